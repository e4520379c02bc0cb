// SPDX-License-Identifier: Zlib
// The play field: level scripts, messages and links, turrets, timers, reverse objects, bullets, ship.
#include "kivharness.h"
#include "kivtest.h"

#include "bulletmanager.h"
#include "ckivinput.h"
#include "ckivline.h"
#include "ckivrendertree.h"
#include "game.h"
#include "gameobject_reverse.h"
#include "gameobject_timer.h"
#include "gameobject_turret.h"
#include "level.h"
#include "levelscript.h"
#include "link.h"
#include "player.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

// The engine with the game's tree and bullet manager, but no state running.
class Playfield : public testing::Test
{
  protected:
    // A member rather than a local of SetUp, so the engine is still there when TearDown deletes
    // the bullet manager; the fixture's members go after TearDown has returned.
    EngineHarness mcEngine;

    void SetUp() override
    {
        // The global pointers are what the game's classes work through, so they are filled in
        // order: the system first, then the tree made from it and set active, then the bullet
        // manager, whose bullets show up as render objects in that tree.
        gpcSystem = mcEngine.System();
        gpcRenderTree = gpcSystem->CreateRenderTree();
        gpcSystem->SetActiveRenderTree(gpcRenderTree);
        gpcBulletManager = new CBulletManager();
        // The queue count is static and outlives any one level, so a count left over from an
        // earlier test would otherwise shift the numbers here.
        CLevel::iNumMessagesInQueue = 0;
    }
    void TearDown() override
    {
        // Deleted while the system and the tree still exist, since bullets hold entries in that
        // tree. The pointers are nulled so that nothing stale is carried into the next test.
        delete gpcBulletManager;
        gpcBulletManager = nullptr;
        gpcSystem = nullptr;
    }
    // Writes the text to a new file and returns its path, since CLevel and ParseLevelScript take
    // file names. The folder is made once and shared by all calls; the running counter keeps the
    // names apart, so several scripts can exist at once.
    std::string Script(const std::string& sText)
    {
        static std::string sDir = MakeTempDir();
        static int iCount = 0;
        std::string sPath = sDir + "/level" + std::to_string(iCount++) + ".txt";
        // Binary mode and an explicit size keep the bytes exactly as given: "\r\n" stays as it is
        // on every platform, and the zero bytes of the garbage case do not cut the text short.
        FILE* pFile = fopen(sPath.c_str(), "wb");
        fwrite(sText.data(), 1, sText.size(), pFile);
        fclose(pFile);
        return sPath;
    }
    static int Count(const CLevel& rcLevel)
    {
        int i = 0;
        for (SGameObjectNode* ps = rcLevel.mpsGameObjects; ps; ps = ps->psNext)
            ++i;
        return i;
    }
    static int Links(const CLevel& rcLevel)
    {
        int i = 0;
        for (SLinkNode* ps = rcLevel.mpsLinks; ps; ps = ps->psNext)
            ++i;
        return i;
    }
};

// A bullet of velocity 1 moves 1.2 a step: from y = 100, a hundred steps cover 120 and end at the
// upper bound of -20. Float rounding leaves it at about -19.99994, just inside, so it lives
// through step 100 and leaves in step 101.
TEST_F(Playfield, BulletLeavesInIts101stStep)
{
    gpcBulletManager->AddBullet(CKivVector2(240.0f, 100.0f), CKivVector2(0.0f, -1.0f));
    for (int i = 0; i < 100; ++i)
        gpcBulletManager->Update();
    ASSERT_TRUE(gpcBulletManager->RetAreBulletsActive());
    float fY = gpcBulletManager->mpsBullets->pcSprite->RetPosition().y;
    EXPECT_GT(fY, -20.0f);
    EXPECT_NEAR(fY, -19.99994f, 1e-5f);
    gpcBulletManager->Update();
    EXPECT_FALSE(gpcBulletManager->RetAreBulletsActive());
    // The sprite has to leave the tree together with its bullet, or dead bullets would go on being
    // drawn.
    EXPECT_EQ(gpcRenderTree->mpcObject->mNumRenderObjects, 0);
}

TEST_F(Playfield, HitTestThreshold)
{
    // With no bullets in the list the answer is simply no hit.
    EXPECT_FALSE(gpcBulletManager->RetIsCollidingWithBullet(CKivVector2(0, 0), 18.0f));
    // (d/2)^2 + 81 = 162: 9 by 9 away is exactly 162, no hit; a hair closer is a hit.
    gpcBulletManager->AddBullet(CKivVector2(109.0f, 109.0f), CKivVector2(0.0f, 0.0f));
    EXPECT_FALSE(gpcBulletManager->RetIsCollidingWithBullet(CKivVector2(100.0f, 100.0f), 18.0f));
    // The distance is now 9 by 8.99, so the squares add up to about 161.82, below 162.
    EXPECT_TRUE(gpcBulletManager->RetIsCollidingWithBullet(CKivVector2(100.0f, 100.01f), 18.0f));
    // Inclusive bounds: a still bullet at x = 500 stays.
    gpcBulletManager->AddBullet(CKivVector2(500.0f, -20.0f), CKivVector2(0.0f, 0.0f));
    // Velocity zero keeps both bullets where they are, so this step tests the bounds alone: x =
    // 500 and y = -20 lie exactly on the edge and still count as inside.
    gpcBulletManager->Update();
    EXPECT_EQ(gpcBulletManager->miNumBullets, 2);
    gpcBulletManager->DestroyAllBullets();
    EXPECT_EQ(gpcBulletManager->miNumBullets, 0);
    EXPECT_EQ(gpcRenderTree->mpcObject->mNumRenderObjects, 0);
}

// Drives the ship through the global key table at 1.8 a step. Its centre stays within 9 to 471 in
// x, and the order inside an update is visible at the edges: left move, clamp, right move, clamp.
TEST_F(Playfield, ShipMovesAndClamps)
{
    CPlayer cPlayer(CKivVector2(240.0f, 480.0f));
    cPlayer.Update();
    EXPECT_EQ(cPlayer.RetPosition().x, 240.0f);

    gbKeyPressed[EKivKey_Left] = true;
    // 128 steps of 1.8 are 230.4, which brings the ship from 240 to about 9.6. The next step would
    // reach 7.8 and is clamped to 9.
    for (int i = 0; i < 128; ++i)
        cPlayer.Update();
    EXPECT_GT(cPlayer.RetPosition().x, 9.0f);
    cPlayer.Update();
    EXPECT_EQ(cPlayer.RetPosition().x, 9.0f);
    cPlayer.Update();
    EXPECT_EQ(cPlayer.RetPosition().x, 9.0f);

    // Left and right together: clamped back to 9 before the right move is added.
    gbKeyPressed[EKivKey_Right] = true;
    cPlayer.Update();
    EXPECT_EQ(cPlayer.RetPosition().x, 10.8f);
    // The state is stable: 10.8 goes left to 9 and right again to 10.8. Were the two moves summed
    // before clamping, the ship would have stayed at 9.
    cPlayer.Update();
    EXPECT_EQ(cPlayer.RetPosition().x, 10.8f);
    gbKeyPressed[EKivKey_Left] = false;
    // 300 steps could cover 540, more than the 460.2 left to the right edge, so the ship ends
    // against the clamp.
    for (int i = 0; i < 300; ++i)
        cPlayer.Update();
    EXPECT_EQ(cPlayer.RetPosition().x, 471.0f);
    gbKeyPressed[EKivKey_Left] = true;
    // At this edge both keys cancel out: left to 469.2, then right to 471, which is within the
    // range.
    cPlayer.Update();
    EXPECT_EQ(cPlayer.RetPosition().x, 471.0f);

    // Two axes at once move 1.8 along each; up goes towards the top.
    gbKeyPressed[EKivKey_Left] = gbKeyPressed[EKivKey_Right] = false;
    gbKeyPressed[EKivKey_Up] = true;
    gbKeyPressed[EKivKey_Left] = true;
    cPlayer.Update();
    EXPECT_FLOAT_EQ(cPlayer.RetPosition().x, 469.2f);
    EXPECT_FLOAT_EQ(cPlayer.RetPosition().y, 478.2f);
    // The keys are global state; held ones would steer the ships of later tests.
    ResetInputState();
}

// Steps (from 1) after whose level update a message waits in the queue.
static std::vector<int> SendingSteps(CLevel& rcLevel, int iSteps)
{
    std::vector<int> aiSteps;
    for (int i = 1; i <= iSteps; ++i)
    {
        // An update hands on what the step before had queued, so whatever waits afterwards was
        // sent in this step. That is why a timer that fires in step 1 is not counted again in step
        // 2.
        rcLevel.Update();
        if (CLevel::iNumMessagesInQueue > 0)
            aiSteps.push_back(i);
    }
    return aiSteps;
}

TEST_F(Playfield, TimerSendingSteps)
{
    {
        CLevel cLevel(Script("timer t 100 100 1 1\n").c_str());
        // The hand turns by speed times 0.02 a step, so a full turn at speed 1 takes about 314.16
        // steps. The one slot fires at the start and then in the first step past each full turn:
        // 315 and 629.
        EXPECT_EQ(SendingSteps(cLevel, 700), (std::vector<int>{1, 315, 629}));
    }
    {
        CLevel cLevel(Script("timer t 100 100 3.14 1010\n").c_str());
        // At speed 3.14 a turn takes about 100.05 steps. Four slots lie a quarter turn apart and
        // the first and third are on, so a trigger comes every half turn, in the first step past
        // 50.03, 100.05 and 150.08.
        EXPECT_EQ(SendingSteps(cLevel, 160), (std::vector<int>{1, 51, 101, 151}));
    }
    // Three ways to stay silent: a hand that stands still, one that turns backwards even with
    // every slot on, and one that turns but has no slot on.
    for (const char* szScript :
         {"timer t 100 100 0 1\n", "timer t 100 100 -1 1111\n", "timer t 100 100 2 0000\n"})
    {
        CLevel cLevel(Script(szScript).c_str());
        EXPECT_TRUE(SendingSteps(cLevel, 400).empty()) << szScript;
    }
}

TEST_F(Playfield, StillTurretFiresAlongItsBarrels)
{
    CGameObject_Turret cTurret(CKivVector2(240.0f, 320.0f), 0.0f, 0.0f, 4);
    // Delivery only marks the turret; the volley comes with its next Update and uses the mark up,
    // which the second Update below confirms.
    cTurret.DeliverMessage(MESSAGE_TRIGGER);
    cTurret.Update();
    ASSERT_EQ(gpcBulletManager->miNumBullets, 4);
    // Newest first: left, down, right, up.
    const float afExpected[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    int i = 0;
    // Barrels are spread evenly over the circle, starting at up and going clockwise, with y
    // growing downwards. The list puts new bullets in front, so walking it gives the barrels in
    // reverse.
    for (SBullet* ps = gpcBulletManager->mpsBullets; ps; ps = ps->psNext, ++i)
    {
        EXPECT_NEAR(ps->cVelocity.x, afExpected[i][0], 1e-5f) << i;
        EXPECT_NEAR(ps->cVelocity.y, afExpected[i][1], 1e-5f) << i;
        EXPECT_EQ(ps->pcSprite->RetPosition().x, 240.0f);
    }
    // No trigger, no volley; a turning turret's barrel 0 follows its angle.
    cTurret.Update();
    EXPECT_EQ(gpcBulletManager->miNumBullets, 4);
    // With no barrels the trigger adds nothing and the count stays at 4, while one step at speed 1
    // still turns the angle by 0.02.
    CGameObject_Turret cTurning(CKivVector2(100.0f, 100.0f), 0.0f, 1.0f, 0);
    cTurning.DeliverMessage(MESSAGE_TRIGGER);
    cTurning.Update();
    EXPECT_FLOAT_EQ(cTurning.mfAngle, 0.02f);
    EXPECT_EQ(gpcBulletManager->miNumBullets, 4);
}

// Follows one trigger from step to step: the timer queues it in step 1, the level hands it to both
// links in step 2, and the links deliver it in step 3, where both single-barrel turrets fire.
TEST_F(Playfield, LinksCarryMessagesWithTheirTiming)
{
    CLevel cLevel(Script("timer t 100 100 1 1\nturret g 200 200 0 1\nturret h 300 200 0 1\n"
                         "link t g\nlink t h\n")
                      .c_str());
    CLink* pcLinkH = cLevel.mpsLinks->pcLink; // newest first
    CLink* pcLinkG = cLevel.mpsLinks->psNext->pcLink;
    std::vector<int> aiBullets;
    for (int i = 1; i <= 3; ++i)
    {
        cLevel.Update();
        aiBullets.push_back(gpcBulletManager->miNumBullets);
        if (i == 2)
        {
            // Both lines flash green in the step between.
            for (CLink* pc : {pcLinkG, pcLinkH})
            {
                CKivColour c = pc->mpcLine->RetColour();
                EXPECT_EQ(c.mfR, 0.0f);
                EXPECT_EQ(c.mfG, 1.0f);
                EXPECT_EQ(c.mfB, 0.0f);
            }
        }
    }
    EXPECT_EQ(aiBullets, (std::vector<int>{0, 0, 2}));

    // The flash fades: red and blue 0.96 after 24 more steps, white from the 25th.
    for (int i = 0; i < 23; ++i)
        cLevel.Update();
    EXPECT_NEAR(pcLinkG->mpcLine->RetColour().mfR, 0.96f, 1e-5f);
    cLevel.Update();
    EXPECT_EQ(pcLinkG->mpcLine->RetColour().mfR, 1.0f);
    EXPECT_EQ(pcLinkG->mpcLine->RetColour().mfB, 1.0f);
}

// Each link costs two steps, one from the queue into the link and one from the link to its target.
// The timer sends in step 1, the reverse object gets it and sends its own message in step 3, and
// the turret turns round in step 5.
TEST_F(Playfield, ReverseChainTurnsTheTurretAtNPlus4)
{
    CLevel cLevel(
        Script("timer t 100 100 1 1\nreverse r 200 200\nturret g 300 300 1 1\nlink t r\nlink r g\n").c_str());
    // The script names it "g"; lookups ignore letter case.
    CGameObject_Turret* pcTurret = static_cast<CGameObject_Turret*>(cLevel.RetGameObject("G"));
    std::vector<float> afSpeed;
    for (int i = 1; i <= 5; ++i)
    {
        cLevel.Update();
        afSpeed.push_back(pcTurret->mfSpeed);
    }
    EXPECT_EQ(afSpeed, (std::vector<float>{1, 1, 1, 1, -1}));
    // The turret has a barrel, so an empty bullet list shows that what arrived was a reverse
    // message and not a trigger.
    EXPECT_EQ(gpcBulletManager->miNumBullets, 0);
}

// A valid level with more timers than the queue's first size: all of them trigger in the first step,
// and every message is queued and handed on, with no report.
TEST_F(Playfield, EveryTimerOfALargeLevelIsHeard)
{
    std::string sText;
    for (int i = 0; i < 150; ++i)
        sText += "timer t" + std::to_string(i) + " " + std::to_string(100 + i) + " 300 1 1\n";
    // The link hangs on the last timer in the script, whose message would be among those lost if
    // the queue held 100 for this level as it does for a small one.
    sText += "turret g 240 100 0 4\nlink t149 g\n";
    AssertRecorder cAsserts;
    CLevel cLevel(Script(sText).c_str());
    cLevel.Update();
    EXPECT_EQ(CLevel::iNumMessagesInQueue, 150);
    cLevel.Update(); // the last timer's trigger reaches the turret's link
    cLevel.Update(); // and the turret fires
    EXPECT_EQ(gpcBulletManager->miNumBullets, 4);
    EXPECT_EQ(cAsserts.Count(), 0);
}

TEST_F(Playfield, MessageQueueOverflowAndDiscardOnDestroy)
{
    AssertRecorder cAsserts;
    {
        CLevel cLevel(Script("reverse a 10 10\nreverse b 20 20\nlink a b\n").c_str());
        CGameObject* pcA = cLevel.RetGameObject("a");
        // This small level's queue takes 100 messages. The 101st is dropped and reported once, and
        // the count stays at 100.
        for (int i = 0; i < 101; ++i)
            CLevel::SendMessageFromGameObject(pcA, MESSAGE_TRIGGER);
        EXPECT_EQ(CLevel::iNumMessagesInQueue, 100);
        EXPECT_EQ(cAsserts.Count(), 1);
        EXPECT_TRUE(cAsserts.Has(
            "Message: Message queue full!\nExpression: iNumMessagesInQueue <= MESSAGE_QUEUE_SIZE\n"
            "File: source/level\n"));
        cAsserts.Clear();
        // All 100 messages come from the same sender and go to its one link. The first finds the
        // link free, the other 99 find a message waiting.
        cLevel.Update();
        // One waiting message per link: the 99 others replace it, each reported.
        EXPECT_EQ(cAsserts.Count(), 99);
        EXPECT_TRUE(
            cAsserts.Has("Message: Link already has a message waiting!\nExpression: mbHasMessage == false\n"
                         "File: source/link\n"));
        // Sent just before the level goes out of scope, so it is still queued when the destructor
        // runs. The queue is static: unless the destructor empties it, the next level would find a
        // message from an object of this one.
        CLevel::SendMessageFromGameObject(pcA, MESSAGE_TRIGGER);
    }
    EXPECT_EQ(CLevel::iNumMessagesInQueue, 0);
}

TEST_F(Playfield, LevelRenderObjectsComeAndGoWithTheLevel)
{
    {
        CLevel cLevel(
            Script("timer t 100 100 1 10\nturret g 200 200 1 3\nreverse r 300 300\nlink t g\n").c_str());
        // Timer: body, hand, two blips; turret: body, three barrels; reverse: body; link: line.
        EXPECT_EQ(gpcRenderTree->mpcObject->mNumRenderObjects, 4 + 4 + 1 + 1);
        // One counter for each layer from 0 to 204. The three counts below add up to the ten
        // objects expected above, so none lies in any other layer.
        int aiLayers[205] = {};
        for (SRenderTreeEntry* ps = gpcRenderTree->mpcObject->mpsFirstEntry; ps; ps = ps->mpsNext)
            ++aiLayers[ps->mpcObject->miLayer];
        EXPECT_EQ(aiLayers[204], 1);
        EXPECT_EQ(aiLayers[203], 5);
        EXPECT_EQ(aiLayers[202], 4);
    }
    EXPECT_EQ(gpcRenderTree->mpcObject->mNumRenderObjects, 0);
}

TEST_F(Playfield, ReaderTable)
{
    // Each row is a whole script with the objects and links that must survive it. A statement
    // short of arguments is dropped, while one with a bad number is kept. A link needs both its
    // ends declared above it, and '#' starts a comment only as the first character of a line.
    const struct
    {
        const char* szName;
        // A std::string and not a char pointer, because the garbage row contains zero bytes and
        // passes its length explicitly.
        std::string sScript;
        int iObjects, iLinks;
        // Pieces of text that must each appear among the reports, not a full list. An empty vector
        // is stricter: the script must raise no report at all.
        std::vector<std::string> asReports;
    } asCases[] = {
        {"empty", "", 0, 0, {}},
        {"comments only", "# a\n#b\n\n   \n", 0, 0, {}},
        {"letter case", "TiMeR Clock 1 2 1 1\nTURRET left 3 4 1 2\nLiNk clock LEFT\n", 2, 1, {}},
        {"hash after blanks",
         "  # not a comment\n",
         0,
         0,
         {"Unknown command in level file\nExpression: 0\n"}},
        {"link before objects",
         "link a b\nreverse a 1 1\nreverse b 2 2\n",
         2,
         0,
         {"Failed to from FROM link for turret\nExpression: psFrom\n",
          "Failed to from TO link for turret\nExpression: psTo\n"}},
        {"extra tokens and no final line end", "reverse a 1 2 3 4 5\nreverse b 1 2", 2, 0, {}},
        {"missing arguments",
         "turret a 1 2 3\ntimer t 1 2\nlink a\nreverse r 1\n",
         0,
         0,
         {"Missing arguments for turret", "Missing arguments for timer", "Missing arguments for link",
          "Missing arguments for reverse"}},
        {"bad numbers",
         "reverse a nan 5\nreverse b 1e999 inf\nturret c 1 2 -inf 3\n",
         3,
         0,
         {"Number in level file is not finite"}},
        {"barrels",
         "turret a 1 2 0 -2\nturret b 1 2 0 2000\n",
         2,
         0,
         {"Negative barrel count in level file", "Barrel count too large in level file"}},
        {"too large to turn",
         "turret g 240 320 3e38 8\nreverse r -1e7 5\n",
         2,
         0,
         {"Number in level file is out of range"}},
        {"not decimal, read as far as decimal", "reverse a 0x10 inf\nreverse b 12abc 0x1p4\n", 2, 0, {}},
        {"byte-order mark, CRLF, no last line end",
         "\xEF\xBB\xBFreverse a 1 2\r\nreverse b 3 4\r\nlink a b",
         2,
         1,
         {}},
        {"mark only at the start",
         "reverse a 1 2\n\xEF\xBB\xBFreverse b 3 4\n",
         1,
         0,
         {"Unknown command in level file"}},
        {"garbage",
         std::string("\x01\x02\0\xff\xfe zz\n\0\0\0\n", 13),
         0,
         0,
         {"Unknown command in level file"}},
    };
    for (const auto& c : asCases)
    {
        AssertRecorder cAsserts;
        CLevel cLevel(Script(c.sScript).c_str());
        EXPECT_EQ(Count(cLevel), c.iObjects) << c.szName;
        EXPECT_EQ(Links(cLevel), c.iLinks) << c.szName;
        if (c.asReports.empty())
        {
            EXPECT_EQ(cAsserts.Count(), 0) << c.szName;
        }
        for (const std::string& s : c.asReports)
            EXPECT_TRUE(cAsserts.Has(s)) << c.szName << ": " << s;
        // Reports are raised by the constructor itself, not by the parser, so they name the same
        // function whatever went wrong.
        for (const std::string& s : cAsserts.Reports())
            EXPECT_NE(s.find("Function: CLevel::CLevel"), std::string::npos) << s;
    }
}

// The parsed script: each report before the statement it was made ahead of (CLevel raises it there),
// a long line's pieces on the line they come from, and every line kept for the lint after the reader
// has stopped.
TEST_F(Playfield, ParsedScriptPlacesReportsAndKeepsEveryLine)
{
    // The reader takes at most 1023 characters at a time. 1020 blanks leave room for "tim", and
    // the next piece starts with "er", so neither is a known command.
    std::string sLong = std::string(1020, ' ') + "timer t 1 2 3 1\n";
    SLevelScript s = ParseLevelScript(
        Script("reverse a 1 2\nbogus\nturret g 1e9 2 3 4\nlink a zz\n" + sLong + "link A g\n").c_str());
    ASSERT_EQ(s.eOpen, ELO_Opened);
    ASSERT_EQ(s.asStatements.size(), 3u);
    EXPECT_EQ(s.asStatements[0].eCommand, ELC_Reverse);
    EXPECT_EQ(s.asStatements[1].iLine, 3);
    // The number out of range becomes 0 and is reported, but the turret itself and its other
    // arguments stay.
    EXPECT_EQ(s.asStatements[1].fX, 0.0f);
    EXPECT_EQ(s.asStatements[1].iBarrels, 4);
    EXPECT_EQ(s.asStatements[2].eCommand, ELC_Link);
    EXPECT_EQ(s.asStatements[2].iLine, 6);
    const struct
    {
        int iLine;
        size_t iBefore;
        const char* szMessage;
    } asWant[] = {
        {2, 1, "Unknown command in level file"},
        {3, 1, "Number in level file is out of range"},
        {4, 2, "Failed to from TO link for turret"},
        {5, 2, "Unknown command in level file"}, // "tim", the end of the first piece
        {5, 2, "Unknown command in level file"}, // "er", the start of the next
    };
    ASSERT_EQ(s.asReports.size(), std::size(asWant));
    for (size_t i = 0; i < std::size(asWant); ++i)
    {
        EXPECT_EQ(s.asReports[i].iLine, asWant[i].iLine) << i;
        EXPECT_EQ(s.asReports[i].iBefore, asWant[i].iBefore) << i;
        EXPECT_EQ(s.asReports[i].sMessage, asWant[i].szMessage) << i;
    }
    ASSERT_EQ(s.asLines.size(), 6u);
    // The pieces matter to the reader alone: the kept line is whole, with its six words intact.
    EXPECT_EQ(s.asLines[4].sText, sLong);
    EXPECT_EQ(s.asLines[4].asWords.size(), 6u);

    std::string sJunk;
    // Two more bad lines than may be reported. The first one over the limit raises the closing
    // report, on line LEVEL_MAX_REPORTS + 1, and reading stops there, so the valid reverse line
    // makes no statement. All lines are still kept: the bad ones and that last one.
    for (int i = 0; i < LEVEL_MAX_REPORTS + 2; ++i)
        sJunk += "bogus\n";
    s = ParseLevelScript(Script(sJunk + "reverse a 1 2\n").c_str());
    EXPECT_TRUE(s.asStatements.empty());
    ASSERT_EQ(s.asReports.size(), static_cast<size_t>(LEVEL_MAX_REPORTS + 1));
    EXPECT_EQ(s.asReports.back().iLine, LEVEL_MAX_REPORTS + 1);
    EXPECT_EQ(s.asLines.size(), static_cast<size_t>(LEVEL_MAX_REPORTS + 3));
}

TEST_F(Playfield, ReaderValues)
{
    AssertRecorder cAsserts;
    CLevel cLevel(Script("turret a 10.5x 2e1 1.5 3.7\nturret a 7 8 0 2.9\ntimer t 1 2 abc 1x1\n"
                         "turret c 1 2 0 nan\nturret d 1 2 0 990\nreverse n 1 nan\n" +
                         std::string(1500, 'x') + "\n")
                      .c_str());
    // Two objects named alike: lookups reach the later one.
    CGameObject_Turret* pcA = static_cast<CGameObject_Turret*>(cLevel.RetGameObject("A"));
    // Barrel counts are cut off, not rounded: 2.9 gives 2, and 3.7 in the first turret gives 3.
    EXPECT_EQ(pcA->miNumBarrels, 2);
    // The first turret can't be reached by name, so it is found by position: the list is newest
    // first and holds six objects, which puts the first one five links behind the head.
    CGameObject_Turret* pcFirst = static_cast<CGameObject_Turret*>(
        cLevel.mpsGameObjects->psNext->psNext->psNext->psNext->psNext->pcGameObject);
    EXPECT_EQ(pcFirst->mcPosition.x, 10.5f);
    EXPECT_EQ(pcFirst->mcPosition.y, 20.0f);
    EXPECT_EQ(pcFirst->mfSpeed, 1.5f);
    EXPECT_EQ(pcFirst->miNumBarrels, 3);
    CGameObject_Timer* pcTimer = static_cast<CGameObject_Timer*>(cLevel.RetGameObject("t"));
    // "abc" has no decimal prefix and reads as 0, while the trigger string is kept as written,
    // even with a character that is neither 0 nor 1.
    EXPECT_EQ(pcTimer->mfSpeed, 0.0f);
    EXPECT_STREQ(pcTimer->mszTriggerString, "1x1");
    EXPECT_EQ(static_cast<CGameObject_Turret*>(cLevel.RetGameObject("c"))->miNumBarrels, 0);
    // The barrels so far are 3, 2 and 0, so 990 more make 995 and stay below the level's limit.
    EXPECT_EQ(static_cast<CGameObject_Turret*>(cLevel.RetGameObject("d"))->miNumBarrels, 990);
    EXPECT_EQ(cLevel.RetGameObject("n")->mcPosition.y, 0.0f);
    // A 1500-character line is read as two lines, each an unknown command.
    int iUnknown = 0;
    // Counted by text, because the nan arguments in the same script raise reports of their own.
    for (const std::string& s : cAsserts.Reports())
        iUnknown += s.find("Unknown command") != std::string::npos;
    EXPECT_EQ(iUnknown, 2);

    AssertRecorder cMissing;
    CLevel cNone("Levels/NoSuchLevel.txt");
    EXPECT_EQ(cNone.mpsGameObjects, nullptr);
    EXPECT_TRUE(cMissing.Has("Message: Failed to open script file for level\nExpression: fhScript != 0\n"
                             "File: source/level\n"));
}

// Numbers are decimal: the longest decimal prefix counts, as far as it goes.
TEST_F(Playfield, ReaderReadsOnlyDecimals)
{
    AssertRecorder cAsserts;
    CLevel cLevel(Script("turret a 0x10 12abc 0x1p4 1e2x\nturret b .5 -3. 2e 1E+1\nturret c + - . e5\n"
                         "turret d 1e-400 +7e0 infinity 1\n")
                      .c_str());
    // In row a, "0x10" stops at the x and gives 0, and "1e2x" gives 100. In row b, "2e" has no
    // exponent digits and gives 2. Signs, a dot or "e5" alone give 0, and so do "infinity" and the
    // underflowing 1e-400.
    const struct
    {
        const char* szName;
        float fX, fY, fSpeed;
        int iBarrels;
    } kaCases[] = {
        {"a", 0.0f, 12.0f, 0.0f, 100},
        {"b", 0.5f, -3.0f, 2.0f, 10},
        {"c", 0.0f, 0.0f, 0.0f, 0},
        {"d", 0.0f, 7.0f, 0.0f, 1},
    };
    for (const auto& c : kaCases)
    {
        const CGameObject_Turret* pc = static_cast<CGameObject_Turret*>(cLevel.RetGameObject(c.szName));
        ASSERT_NE(pc, nullptr) << c.szName;
        EXPECT_EQ(pc->mcPosition.x, c.fX) << c.szName;
        EXPECT_EQ(pc->mcPosition.y, c.fY) << c.szName;
        EXPECT_EQ(pc->mfSpeed, c.fSpeed) << c.szName;
        EXPECT_EQ(pc->miNumBarrels, c.iBarrels) << c.szName;
    }
    // Text without a number and leftover characters pass silently; what gets reported elsewhere is
    // a value such as 1e999 that overflows.
    EXPECT_EQ(cAsserts.Count(), 0);
    // The prefix is "-12.5e-3", sign and signed exponent included; the x ends it.
    EXPECT_EQ(LevelNumberLength("-12.5e-3x"), 8u);
}

// A file of junk gives a few reports and one that says the rest is skipped; nothing after it is read.
TEST_F(Playfield, ReaderStopsAfterAFewReports)
{
    std::string sJunk;
    // The E is spelled \x45 because a plain E right after \x7f would be read as another digit of
    // that escape.
    for (int i = 0; i < 300; ++i)
        sJunk += "\x7f\x45LF junk\n";
    AssertRecorder cAsserts;
    CLevel cLevel(Script(sJunk + "reverse late 1 1\n").c_str());
    ASSERT_EQ(cAsserts.Count(), LEVEL_MAX_REPORTS + 1);
    // The last ordinary report sits just before the closing one, so the full allowance is used up
    // before the reader gives up.
    EXPECT_TRUE(cAsserts.Reports()[LEVEL_MAX_REPORTS - 1].find("Unknown command") != std::string::npos);
    EXPECT_TRUE(cAsserts.Reports().back().find("Message: Too many problems in level file, the rest of it is "
                                               "skipped\n") != std::string::npos);
    EXPECT_EQ(Count(cLevel), 0);
}

// A level's barrels are capped, where memory and step time would run away: the turret that passes the
// cap gets what is left, later ones none.
TEST_F(Playfield, ReaderCapsBarrels)
{
    AssertRecorder cAsserts;
    // The limit is 1000 barrels for a level. a takes 999, b asks for 2 and gets the 1 left, c gets
    // none.
    CLevel cLevel(
        Script("turret a 1 1 0 999.9\nturret b 1 1 0 2\nturret c 1 1 0 1\nturret d 1 1 0 0\n").c_str());
    const struct
    {
        const char* szName;
        int iBarrels;
    } kaCases[] = {{"a", 999}, {"b", 1}, {"c", 0}, {"d", 0}};
    for (const auto& c : kaCases)
        EXPECT_EQ(static_cast<CGameObject_Turret*>(cLevel.RetGameObject(c.szName))->miNumBarrels, c.iBarrels)
            << c.szName;
    // Reports come from b and c, which got fewer than they asked for. d asks for none, so a
    // used-up limit does not concern it.
    EXPECT_EQ(cAsserts.Count(), 2);
    EXPECT_TRUE(cAsserts.Has("Message: Barrel count too large in level file\n"));
}

// Only a regular file of a sane size is a level: anything else named like one reads as missing, and a
// FIFO never blocks (this test would hang).
TEST_F(Playfield, ReaderTakesOnlyRegularFiles)
{
    std::string sDir = MakeTempDir();
    std::vector<std::string> asPaths = {sDir, sDir + "/none.txt"};
#ifndef _WIN32
    // Opening a FIFO for reading normally waits for a writer, and none comes here. /dev/zero is
    // the other trap: it opens at once but has no end.
    std::string sFifo = sDir + "/Level000.txt";
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    asPaths.insert(asPaths.begin() + 1, {sFifo, "/dev/zero"});
#endif
    // Two bytes over the limit, counting the '#' and the line end. Being one long comment, it has
    // nothing else to report but its size.
    std::string sBig = Script("#" + std::string(LEVEL_MAX_FILE_BYTES, 'x') + "\n");
    for (const std::string& sPath : asPaths)
    {
        AssertRecorder cAsserts;
        CLevel cLevel(sPath.c_str());
        EXPECT_FALSE(RetLevelFileExists(sPath.c_str())) << sPath;
        ASSERT_EQ(cAsserts.Count(), 1) << sPath;
        EXPECT_TRUE(cAsserts.Has("Message: Failed to open script file for level\n")) << sPath;
    }
    {
        AssertRecorder cAsserts;
        CLevel cLevel(sBig.c_str());
        // Existence and size are separate questions: the file is there and regular, so it counts
        // as existing, and loading it is what reports the size.
        EXPECT_TRUE(RetLevelFileExists(sBig.c_str()));
        ASSERT_EQ(cAsserts.Count(), 1);
        EXPECT_TRUE(cAsserts.Has("Message: Level file is too large\n"));
    }
    EXPECT_TRUE(RetLevelFileExists(Script("").c_str()));
    // This file lies in the folder Script uses, not in sDir, so it is removed on its own; it is
    // big enough not to leave behind.
    std::filesystem::remove(sBig);
    std::filesystem::remove_all(sDir);
#ifdef _WIN32
    // Stands at the end so that the checks above have already run on Windows too.
    GTEST_SKIP() << "no FIFOs and no /dev/zero on Windows: only the folder and a missing file were tried";
#endif
}

// A bullet whose position is not a number is outside the field: it goes in its first step.
TEST_F(Playfield, BulletThatIsNotANumberLeaves)
{
    // Comparisons with NaN are false, so a bounds check asking whether a bullet is outside would
    // keep such a bullet for ever; it has to ask whether the bullet is inside.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    gpcBulletManager->AddBullet(CKivVector2(240.0f, 100.0f), CKivVector2(fNaN, 0.0f));
    gpcBulletManager->AddBullet(CKivVector2(240.0f, fNaN), CKivVector2(0.0f, 0.0f));
    gpcBulletManager->AddBullet(CKivVector2(240.0f, 100.0f), CKivVector2(0.0f, -fInf));
    // An ordinary bullet as a control: it must survive while the three others are taken out of the
    // same list in the same step.
    gpcBulletManager->AddBullet(CKivVector2(240.0f, 100.0f), CKivVector2(0.0f, 0.0f));
    gpcBulletManager->Update();
    EXPECT_EQ(gpcBulletManager->miNumBullets, 1);
    EXPECT_EQ(gpcRenderTree->mpcObject->mNumRenderObjects, 1);
}
