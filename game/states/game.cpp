// SPDX-License-Identifier: Zlib
#include "game.h"
#include "bulletmanager.h"
#include "endless.h"
#include <kiv/kivsound.h>
#include <kiv/kivmain.h>
#include <kiv/kivlog.h>
#include <kiv/kivcommandline.h>
#include <kiv/kivplayer.h>
#include "options.h"
#include "pausescreen.h"
#include "player.h"
#include "progress.h"
#include "records.h"
#include "replay.h"

#include <cstdio>

// The build names the version and where the installed data lies from the installed executable.
#ifndef ZUB_VERSION
#define ZUB_VERSION "unknown"
#endif
#ifndef ZUB_DATA_FROM_BIN
#define ZUB_DATA_FROM_BIN "../share/zub"
#endif

// A folder is the game's data only with all of these: the bundled face too, which a level author's
// folder of levels, pictures and sounds does not have.
static const char* const kaszZubData[] = {"Levels/", "Levels/Level000.txt",           "Gfx/",
                                          "Audio/",  "Fonts/LiberationSans-Bold.ttf", nullptr};

// The ranges written here are plain text: speed's 50 to 100 repeats the limits ReadAssistSpeed
// parses with, so a change to one needs a change to the other.
static const char* const kszZubHelp =
    "Usage: zub [verbose] [scale=N] [volume=N] [speed=N] [smooth] [level=N | level=FILE]\n"
    "           [replay=FILE] [endless=SEED]\n"
    "       zub version | help\n"
    "\n"
    "Command words, in any letter case:\n"
    "  verbose         write the engine's progress lines to standard error too\n"
    "  scale=N         open the window N times 480 by 640 (1 to 16, as far as the desktop\n"
    "                  holds; 0 or auto: the largest that fits; fit: full screen filled by\n"
    "                  any factor); remembered\n"
    "  volume=N        the master volume in per cent, 0 to 100; remembered\n"
    "  speed=N         run the game at N per cent of real time, 50 to 100; its records\n"
    "                  are kept apart\n"
    "  smooth          draw motion between the game's steps, even on any screen;\n"
    "                  smooth=0 turns it off; remembered\n"
    "  level=N         go straight to level N's intro; level=FILE plays any level file\n"
    "  replay=FILE     play a witness file from its level's intro\n"
    "  endless=SEED    play the endless run of that seed (0 to 999999999) from its\n"
    "                  first level again\n"
    "  version         print the name and version, and exit\n"
    "  help            print this, and exit\n"
    "\n"
    "Keys:\n"
    "  Return          start a game on the title; start a level once its prompt shows\n"
    "  C               on the title: continue at the furthest level reached, or at\n"
    "                  the one chosen there with Left and Right\n"
    "  E               on the title: an endless run of levels made as you play, of\n"
    "                  rising difficulty, its seed new (shown on each level's intro)\n"
    "  Arrow keys      steer the ship; so do W, A, S and D, or the keys settings.txt names\n"
    "  Y, N            after a hit: play the level again (Return too), or go back to\n"
    "                  the title\n"
    "  R               after a hit: replay the attempt's last 8 seconds\n"
    "  O               on the title or the pause screen: the options (volume, mute,\n"
    "                  window size, full screen, smooth motion, steering keys, assist\n"
    "                  speed), saved in settings.txt\n"
    "  P, Escape       pause, and go on; on the pause screen R plays the level again,\n"
    "                  T goes to the title, Q quits\n"
    "  M               mute and unmute all sound\n"
    "  Minus, Plus     the volume down and up by 10 %\n"
    "  F11, Alt+Enter  full screen and back\n"
    "Game controllers: the D-pad and left stick steer, A and Start act as Return, B is No,\n"
    "Back opens the options.\n"
    "\n"
    "Files:\n"
    "  Levels/LevelNNN.txt  in the data folder: the levels, played in order\n"
    "  settings.txt         full screen, scale, mute, volume, steering keys, smooth\n"
    "                       motion and assist speed;\n"
    "  progress.txt         the furthest level reached;\n"
    "  records.txt          attempts, wins and the longest time survived for each level,\n"
    "                       and completions;\n"
    "  endless.txt          the furthest endless level reached with each seed, whose\n"
    "                       levels are kept in endless/SEED/; all in the player's folder,\n"
    "                       $XDG_DATA_HOME/zub or ~/.local/share/zub (%APPDATA%\\zub on\n"
    "                       Windows)\n";

// The reference stays valid for the whole run: the structure is a function static built on the
// first call, and it points at the strings and the list above.
const SKivGameInfo& KIV_GameInfo()
{
    // The first level, the bitmaps and the sounds make a folder the game's.
    static const SKivGameInfo ksInfo = {"ZUB", ZUB_VERSION, kszZubHelp, kaszZubData, ZUB_DATA_FROM_BIN};
    return ksInfo;
}

// A const at file scope is private to its file unless declared extern first; the declaration in
// game.h, included above, is what lets other files link to this one.
const char kszZubKeysInUse[] = "CENRY";

// Null until a speed below 100 first needs showing; after that the text is kept and only hidden or
// shown.
static IKivTextRef gpcAssistText = nullptr;
// Kept apart from giAssistSpeed, the speed in use. A choice made in the options waits here until
// the title or a level's intro is entered, so that a level runs at one speed throughout.
static int giAssistSpeedChosen = 100;

// The settings' speed, or speed=N, 50 to 100: the fixed steps run that much slower in real time, and
// the field says so.
static void ReadAssistSpeed(int iSaved)
{
    // Both speeds take the saved value first, so a missing or rejected command word leaves the
    // settings' speed in force. An accepted word replaces both.
    giAssistSpeed = giAssistSpeedChosen = iSaved;
    const char* szSpeed = KivRetCommandValue("speed");
    if (!szSpeed)
        return;
    int iSpeed = 0;
    if (!KivParseNumber(szSpeed, 50, 100, iSpeed))
    {
        SetLogChannel("Game");
        LogMessage("Command word speed=%s ignored: give a whole number from 50 to 100", szSpeed);
        // The word is cut to 20 characters so that the notice fits the 64 bytes Game_ShowNotices
        // reads it into: 6 + 20 + 24 characters and the terminator make 51.
        KivNotify("speed=%.20s ignored: give 50 to 100", szSpeed);
        return;
    }
    giAssistSpeed = giAssistSpeedChosen = iSpeed;
}

// "ASSIST 70%" in the corner while the speed is below 100.
static void ShowAssistSpeed()
{
    if (giAssistSpeed >= 100)
    {
        if (gpcAssistText)
            gpcAssistText->SetVisible(false);
        return;
    }
    char szText[32];
    snprintf(szText, sizeof(szText), "ASSIST %d%%", giAssistSpeed);
    // Game_RetFont(20) must have its font by now, which is why Game_Init makes the fonts before it
    // calls this function.
    if (!gpcAssistText)
    {
        gpcAssistText = gpcSystem->CreateText(CKivVector2(420.0f, 622.0f), 5, Game_RetFont(20), szText);
        gpcAssistText->SetColour(CKivColour(1.0f, 1.0f, 0.8f, 0.2f));
        gpcAssistText->SetLayer(2);
        gpcRenderTree->AddRenderObject(gpcAssistText);
    }
    gpcAssistText->SetText(szText);
    gpcAssistText->SetVisible(true);
}

int Game_RetChosenAssistSpeed()
{
    return giAssistSpeedChosen;
}

void Game_ChooseAssistSpeed(int iSpeed)
{
    giAssistSpeedChosen = iSpeed;
}

void Game_UseChosenAssistSpeed()
{
    if (giAssistSpeed == giAssistSpeedChosen)
        return;
    giAssistSpeed = giAssistSpeedChosen;
    ShowAssistSpeed();
}

static IKivFont* gapcGameFonts[3] = {};

IKivFont* Game_RetFont(int iHeight)
{
    // The indices follow the order in which Game_Init fills the array: 20, 24, then 40 for any
    // other height. Before Game_Init the entries are null.
    return gapcGameFonts[iHeight == 20 ? 0 : iHeight == 24 ? 1 : 2];
}

IKivTextRef gpcNoticeText = nullptr;
// 0 while no notice is up; otherwise 1 on the step a notice appeared, and one more on each step
// after it.
static int giNoticeSteps = 0;

// A notice appears with the count at 1, so the count passes 50 after 50 more steps (one second at
// 0.02 s) and 100 after 100 (two seconds). The count is in game steps: at an assist speed of 50 a
// notice stays twice as long in real time.
void Game_ShowNotices()
{
    if (!gpcNoticeText)
        return;
    // Counting comes before the tests below, and 0 is left alone because it means that nothing is
    // shown.
    if (giNoticeSteps > 0)
        ++giNoticeSteps;
    char szNotice[64];
    // Two seconds each, cut to one while another waits.
    if ((giNoticeSteps == 0 || giNoticeSteps > 50) && KivTakeNotice(szNotice, sizeof(szNotice)))
    {
        gpcNoticeText->SetText(szNotice);
        gpcNoticeText->SetVisible(true);
        giNoticeSteps = 1;
    }
    else if (giNoticeSteps > 100)
    {
        gpcNoticeText->SetVisible(false);
        giNoticeSteps = 0;
    }
}

// Time that does not fill a step stays in the accumulator for the next turn: 0.05 s runs two steps
// and leaves about 0.01 s. A long turn catches up on all its steps in this one call.
int Game_RunSteps(float fSeconds)
{
    int iSteps = 0;
    gfTimeAccumulator += fSeconds;
    while (gfTimeAccumulator > FIXED_TIME_STEP)
    {
        Game_Update();
        gfTimeAccumulator -= FIXED_TIME_STEP;
        ++iSteps;
    }
    return iSteps;
}

void Game_RunTurn()
{
    gpcSystem->DispatchMessages();
    // Only the time is scaled, never the step: at speed 50, 0.04 s of real time counts as 0.02 s,
    // so the game's own arithmetic is the same at every speed.
    Game_RunSteps(Game_RetAssistedTime(gpcSystem->RetTimeSinceLastCall()));
    // RunSteps leaves at most one step in the accumulator, so this fraction does not exceed 1.
    gpcSystem->SetStepFraction(gfTimeAccumulator / FIXED_TIME_STEP);
    gpcSystem->RunFrame();
}

void Game_Init()
{
    gpcRenderTree = gpcSystem->CreateRenderTree();
    gpcSystem->SetActiveRenderTree(gpcRenderTree);
    gpcSystem->SetClearColour(gcColourBlack);

    IKivTexture* pcOverlayTexture = gpcSystem->LoadTexture("Gfx/Overlay.bmp");
    gpcOverlay = gpcSystem->CreateSprite(CKivVector2(240.0f, 320.0f), 5, pcOverlayTexture);
    gpcOverlay->SetLayer(0);
    gpcOverlay->SetColour(CKivColour(0.2f, 1.0f, 1.0f, 1.0f));
    gpcRenderTree->AddRenderObject(gpcOverlay);

    // Needed before any state is entered: the states update and clear their bullets through it.
    gpcBulletManager = new CBulletManager();

    // Played once per run of the game, not on each return to the title; FrontEnd_Exit stops it.
    gpcSystem->LoadSound("Audio/AndIllKillAnyone.WAV")->Play(1.0f, 0.0f);

    // Made once: every font stays until the engine goes.
    gapcGameFonts[0] = gpcSystem->CreateFont(20);
    gapcGameFonts[1] = gpcSystem->CreateFont(24);
    gapcGameFonts[2] = gpcSystem->CreateFont(40);
    PauseScreen_Create();
    SKivSettings sSettings = KivLoadSettings();
    ReadAssistSpeed(sSettings.iSpeed);
    ShowAssistSpeed();
    SetSteerKeys(sSettings.acSteerKeys);
    // At the top, where no screen of the game writes.
    gpcNoticeText = gpcSystem->CreateText(CKivVector2(240.0f, 16.0f), 5, Game_RetFont(20), "");
    gpcNoticeText->SetColour(CKivColour(1.0f, 1.0f, 0.85f, 0.2f));
    gpcNoticeText->SetLayer(2);
    gpcNoticeText->SetVisible(false);
    gpcRenderTree->AddRenderObject(gpcNoticeText);
    // The count is a static that outlives Game_Shutdown, so a second Game_Init has to clear it.
    giNoticeSteps = 0;

    // Temporaries of saves a killed game left; one younger than a minute may be another game's.
    const std::string sUserFolder = KivRetUserFilePath("");
    if (!sUserFolder.empty())
        KivPruneTemporaries(sUserFolder, 60);
    // A level chosen on the command line is introduced at once.
    bool bChosen = Progress_Init();
    // The call stands left of || so that it runs even when a level is already chosen; the other
    // way round, a true bChosen would skip the initialisation. The same holds for Endless_Init
    // below, which is also told whether something was chosen before it.
    bChosen = Replay_Init() || bChosen;
    bChosen = Endless_Init(bChosen) || bChosen;
    Records_Init();
    // Enter rather than Change, as there is no earlier state to leave. It comes last because the
    // states use the fonts, the bullets, the progress and the records set up above.
    GameState_Enter(bChosen ? EGS_LevelIntro : EGS_FrontEnd);
}

// The state is left while the overlay, the bullet manager and the texts still exist, since a
// state's exit may clear bullets through the manager. Deleting the manager earlier would leave
// that exit with a dead pointer.
void Game_Shutdown()
{
    Options_Close();
    GameState_Exit(geGameState);
    Endless_Leave();
    gpcSystem->DestroySprite(gpcOverlay);
    gpcOverlay = nullptr;
    PauseScreen_Destroy();
    // The assist text exists only if the speed was below 100 at some time.
    if (gpcAssistText)
        gpcSystem->DestroyText(gpcAssistText);
    gpcAssistText = nullptr;
    gpcSystem->DestroyText(gpcNoticeText);
    gpcNoticeText = nullptr;
    delete gpcBulletManager;
    gpcBulletManager = nullptr;
}

bool Game_RetShouldQuit()
{
    return false;
}
