// SPDX-License-Identifier: Zlib
// The game without a window: see headless.h.
#include "headless.h"
#include "bulletmanager.h"
#include <kiv/ckivsystem.h>
#include "game.h"
#include "gamestates.h"
#include "ingame.h"
#include <kiv/kivcommandline.h>
#include <kiv/kivlog.h>
#include <kiv/kivmain.h>
#include "level.h"
#include "levelscript.h"
#include "player.h"
#include <kiv/kivfile.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Runs the game one step at a time without a window, with injected arrow keys and a level of the
// caller's choice. Headless_Start creates gpcSystem and sets up the game, Headless_EnterLevel puts
// a level in play, Headless_Step advances it by one Game_Update, and Headless_Stop takes
// everything down. The ship and the bullets can be read between steps. giHeld remembers which
// arrows are down, and assertion reports gather in one list.
bool gbStarted = false;
int giHeld = 0;

std::vector<SHeadlessReport>& Reports()
{
    static std::vector<SHeadlessReport> asReports;
    return asReports;
}

// Keeps the report's message line; the game then goes on as after "Ignore".
EKivAssertAction CollectReport(const char* szReport)
{
    // The label is nine characters long, so the text starts at p + 9 and runs to the end of that
    // line; a report without the label is kept whole.
    const char* p = strstr(szReport, "Message: ");
    std::string sMessage = p ? std::string(p + 9, strcspn(p + 9, "\n")) : std::string(szReport);
    Reports().push_back({CLevel::iReadingLine, sMessage});
    return EKAA_Ignore;
}

EKivAssertAction IgnoreReport(const char*)
{
    return EKAA_Ignore;
}

void DropLogLine(const char*, const char*) {}

} // namespace

void Headless_ChooseDataFolder()
{
    const SKivGameInfo& rsGame = KIV_GameInfo();
    KivChooseDataFolder(rsGame.apszDataEntries, rsGame.szDataFromExecutable);
}

void Headless_Quiet()
{
    KivSetLogHandler(DropLogLine);
    KivSetAssertHandler(CollectReport);
}

std::vector<SHeadlessReport> Headless_TakeReports()
{
    std::vector<SHeadlessReport> as;
    // The swap leaves the shared list empty, so a report is handed out once.
    as.swap(Reports());
    return as;
}

bool Headless_Start()
{
    KivUseHeadlessDrivers();
    giHeld = 0;
    giLevel = 0;
    gfTimeAccumulator = 0.0f;
    gpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
    // On failure gpcSystem still exists and Headless_Stop has to delete it; gbStarted then keeps
    // it from calling Game_Shutdown without a Game_Init.
    gbStarted = !gpcSystem->RetShouldQuit();
    if (gbStarted)
        Game_Init();
    return gbStarted;
}

void Headless_Stop()
{
    if (!gpcSystem)
        return;
    // Keys are released through gpcSystem, so this comes before the delete.
    Headless_HoldArrows(0, giHeld);
    if (gbStarted)
        Game_Shutdown();
    delete gpcSystem;
    gpcSystem = nullptr;
    gbStarted = false;
}

namespace
{
// With no script given, a file that is not the game's own level is read here.
void EnterLevel(const std::string& sPath, const SLevelScript* psScript, bool bGhost)
{
    Headless_HoldArrows(0, giHeld);
    // What a "Y" answer or a won level leaves: no bullet in flight.
    gpcBulletManager->DestroyAllBullets();
    int iNumber = RetLevelNumberOf(sPath);
    giLevel = iNumber < 0 ? 0 : iNumber;
    char szOwn[32];
    snprintf(szOwn, sizeof(szOwn), "Levels/Level%03d.txt", giLevel);
    // The reader's reports are the script's to give, not the run's.
    KivAssertHandler pfnPrevious = KivSetAssertHandler(IgnoreReport);
    GameState_Change(EGS_InGame);
    // The number alone cannot decide: a Level003.txt in another folder gives level 3 too, so the
    // files themselves are compared. For the game's own file the level already entered stays and
    // psScript is not used.
    if (!KivRetIsSameFile(KivRetDataPath(szOwn), sPath))
    {
        delete gpcLevel;
        gpcLevel = psScript ? new CLevel(*psScript) : new CLevel(sPath.c_str());
    }
    KivSetAssertHandler(pfnPrevious);
    // The ship stays out there only while neither left nor up is held: right and down add 1.8 a
    // step, but left or up clamps its coordinate straight to 9.
    if (bGhost)
        gpcPlayer->mpcSprite->SetPosition(CKivVector2(-10000.0f, -10000.0f));
}
} // namespace

void Headless_EnterLevel(const std::string& sPath, bool bGhost)
{
    EnterLevel(sPath, nullptr, bGhost);
}

void Headless_EnterLevel(const std::string& sPath, const SLevelScript& sScript, bool bGhost)
{
    EnterLevel(sPath, &sScript, bGhost);
}

EHeadlessStep Headless_Step(int iArrows)
{
    if (geGameState != EGS_InGame)
        return EHS_Left;
    Headless_HoldArrows(iArrows, giHeld);
    Game_Update();
    // The update itself may leave the level, and the phase is read only while it has not.
    if (geGameState != EGS_InGame)
        return EHS_Left;
    if (giInGamePhase == EIGP_Dead)
        return EHS_Hit;
    if (giInGamePhase == EIGP_Won)
        return EHS_Won;
    return EHS_Running;
}

int Headless_AppendBullets(std::vector<SHeadlessPoint>& asOut)
{
    int iCount = 0;
    // Adds to what asOut already holds; the result counts only this call's bullets.
    for (SBullet* ps = gpcBulletManager->mpsBullets; ps; ps = ps->psNext, ++iCount)
    {
        CKivVector2 c = ps->pcSprite->RetPosition();
        asOut.push_back({c.x, c.y});
    }
    return iCount;
}

SHeadlessPoint Headless_Ship()
{
    CKivVector2 c = gpcPlayer->RetPosition();
    return {c.x, c.y};
}

std::vector<SHeadlessReport> Headless_ReadLevel(const std::string& sPath)
{
    KivAssertHandler pfnPrevious = KivSetAssertHandler(CollectReport);
    // With 2 reports waiting and 3 made by this level, the last 3 are returned and the list is cut
    // back to 2, so earlier reports stay for Headless_TakeReports.
    size_t iBefore = Reports().size();
    delete new CLevel(sPath.c_str());
    std::vector<SHeadlessReport> asNew(Reports().begin() + static_cast<long>(iBefore), Reports().end());
    Reports().resize(iBefore);
    KivSetAssertHandler(pfnPrevious);
    return asNew;
}

void Headless_HoldArrows(int iArrows, int& iHeld)
{
    static const EKivKey aeKeys[4] = {EKivKey_Left, EKivKey_Right, EKivKey_Up, EKivKey_Down};
    // Only arrows that changed are injected: from 1 (left) to 5 (left and up) the difference is 4,
    // so up is pressed and left stays down untouched.
    for (int i = 0; i < 4; ++i)
        if (((iArrows ^ iHeld) >> i) & 1)
            gpcSystem->InjectKey(aeKeys[i], (iArrows >> i) & 1);
    iHeld = iArrows;
}
