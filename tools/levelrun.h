// Headless play of one level with the game's own code, for the level tool and the level tests:
// the engine and game brought up without a window, the in-game state driven step by step, the
// bullets recorded, and a witness (the arrows held at every step) read, written and replayed.
#ifndef LEVELRUN_H
#define LEVELRUN_H

#include "bulletmanager.h"
#include "ckivsystem.h"
#include "ckivwindow.h"
#include "game.h"
#include "gamestates.h"
#include "ingame.h"
#include "kivlog.h"
#include "level.h"
#include "player.h"

// Only to push key events, as a player's keyboard would.
#include <SDL2/SDL.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zublevel
{
// Arrow bits of one step of a witness.
enum
{
    ARROW_LEFT = 1,
    ARROW_RIGHT = 2,
    ARROW_UP = 4,
    ARROW_DOWN = 8,
};

// Steps of the in-game state before the level first updates: 51 of "GET READY", 126 of countdown.
const int kiFirstPlayStep = 178;
const int kiPlaySteps = 2251;
// Bullets leave the field within about 570 steps of the last volley; this bounds a broken run.
const int kiMaxSteps = kiFirstPlayStep + kiPlaySteps + 2000;

inline std::string ArrowsToText(int iArrows)
{
    std::string s;
    if (iArrows & ARROW_LEFT)
        s += 'L';
    if (iArrows & ARROW_RIGHT)
        s += 'R';
    if (iArrows & ARROW_UP)
        s += 'U';
    if (iArrows & ARROW_DOWN)
        s += 'D';
    return s.empty() ? "-" : s;
}

// Witness file: '#' comment lines, then lines "COUNT ARROWS": hold ARROWS (letters L R U D, or '-'
// for none) for COUNT in-game steps, from the first step after the level is entered. A witness is
// opened as a level is (a regular file of a sane size) and holds at most kiMaxSteps steps in all.
inline bool ReadWitness(const std::string& sPath, std::vector<uint8_t>& aiArrows, std::string& sError)
{
    aiArrows.clear();
    ELevelOpen eOpen;
    FILE* fh = OpenLevelFile(sPath.c_str(), eOpen);
    if (!fh)
    {
        sError = (eOpen == ELO_TooLarge ? "too large: " : "cannot open ") + sPath;
        return false;
    }
    char szLine[256];
    int iLine = 0;
    bool bOk = true;
    while (bOk && fgets(szLine, sizeof(szLine), fh))
    {
        ++iLine;
        if (szLine[0] == '#')
            continue;
        char szArrows[16];
        long iCount = 0;
        char szExtra[2];
        int iRead = sscanf(szLine, "%ld %15s %1s", &iCount, szArrows, szExtra);
        if (iRead <= 0)
            continue;
        int iArrows = 0;
        bOk = iRead == 2 && iCount > 0 && iCount <= kiMaxSteps;
        for (const char* p = szArrows; bOk && *p; ++p)
        {
            switch (*p)
            {
            case 'L':
                iArrows |= ARROW_LEFT;
                break;
            case 'R':
                iArrows |= ARROW_RIGHT;
                break;
            case 'U':
                iArrows |= ARROW_UP;
                break;
            case 'D':
                iArrows |= ARROW_DOWN;
                break;
            case '-':
                bOk = p == szArrows && p[1] == 0;
                break;
            default:
                bOk = false;
                break;
            }
        }
        if (!bOk)
            sError = sPath + ":" + std::to_string(iLine) + ": expected COUNT ARROWS";
        else if (static_cast<long>(aiArrows.size()) + iCount > kiMaxSteps)
        {
            bOk = false;
            sError = sPath + ":" + std::to_string(iLine) + ": longer than " + std::to_string(kiMaxSteps) +
                     " steps in all";
        }
        else
            aiArrows.insert(aiArrows.end(), static_cast<size_t>(iCount), static_cast<uint8_t>(iArrows));
    }
    fclose(fh);
    return bOk;
}

inline bool WriteWitness(const std::string& sPath, const std::vector<uint8_t>& aiArrows,
                         const std::string& sLevel)
{
    FILE* fh = fopen(sPath.c_str(), "w");
    if (!fh)
        return false;
    fprintf(fh, "# %s: arrows held at each in-game step, as COUNT ARROWS (L R U D, '-' for none)\n",
            sLevel.c_str());
    for (size_t i = 0; i < aiArrows.size();)
    {
        size_t j = i;
        while (j < aiArrows.size() && aiArrows[j] == aiArrows[i])
            ++j;
        fprintf(fh, "%zu %s\n", j - i, ArrowsToText(aiArrows[i]).c_str());
        i = j;
    }
    return fclose(fh) == 0;
}

// The number NNN of a file named LevelNNN.txt, or -1.
inline int LevelNumberOf(const std::string& sPath)
{
    size_t iSlash = sPath.find_last_of('/');
    std::string sName = iSlash == std::string::npos ? sPath : sPath.substr(iSlash + 1);
    int iNumber = -1;
    char szTail[8] = {};
    if (sName.size() == 12 && sscanf(sName.c_str(), "Level%3d%4s", &iNumber, szTail) == 2 &&
        strcmp(szTail, ".txt") == 0 && isdigit(static_cast<unsigned char>(sName[5])))
        return iNumber;
    return -1;
}

// Presses and releases arrows through real key events, handed to the engine's window procedure
// as a frame would (without drawing one).
inline void PushKey(int32_t iKeycode, bool bDown)
{
    SDL_Event sEvent = {};
    sEvent.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    sEvent.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    sEvent.key.keysym.sym = iKeycode;
    SDL_PushEvent(&sEvent);
}

inline void SetArrows(int iArrows, int& iHeld)
{
    static const int32_t aiKeycodes[4] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
    if (iArrows == iHeld)
        return;
    for (int i = 0; i < 4; ++i)
        if (((iArrows ^ iHeld) >> i) & 1)
            PushKey(aiKeycodes[i], (iArrows >> i) & 1);
    kivplat::PumpMessages(WindowProc);
    iHeld = iArrows;
}

// What one headless run saw: bullet centres after every in-game step, counted from 1.
struct SRecording
{
    std::vector<uint32_t> aiFirst; // index into acBullets of step s's first bullet, for s in 0..iSteps
    std::vector<CKivVector2> acBullets;
    int iSteps = 0; // steps until "WIN!" (the step that reached EIGP_Won), or until the run stopped
    bool bReachedWin = false;
    int iPeakBullets = 0;
    int iLastBulletStep = 0; // last step with a bullet in flight, 0 when none flew

    int Count(int iStep) const { return static_cast<int>(aiFirst[iStep + 1] - aiFirst[iStep]); }
    const CKivVector2* Bullets(int iStep) const { return acBullets.data() + aiFirst[iStep]; }
};

// The engine and the game, headless: no window to see, no sound to hear.
class CHeadlessGame
{
  public:
    CHeadlessGame()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ResetInputState();
        giLevel = 0;
        gfTimeAccumulator = 0.0f;
        gpcSystem = new CKivSystem("ZUB", 480, 640, EKMM_AbsoluteWithSystemCursor);
        mbStarted = !gpcSystem->RetShouldQuit();
        if (mbStarted)
            Game_Init();
    }
    ~CHeadlessGame()
    {
        SetArrows(0, miHeld);
        if (mbStarted)
            Game_Shutdown();
        delete gpcSystem;
        gpcSystem = nullptr;
    }
    bool Started() const { return mbStarted; }

    // Enters the in-game state for the level file, as the game's state machine does. The game loads
    // Levels/LevelNNN.txt from the working folder; a file elsewhere takes that level's place at once,
    // read by the same reader. What the reader reports is for the checker to say, not the run.
    void EnterLevel(const std::string& sPath)
    {
        SetArrows(0, miHeld);
        // What a "Y" answer or a won level leaves: no bullet in flight.
        gpcBulletManager->DestroyAllBullets();
        int iNumber = LevelNumberOf(sPath);
        giLevel = iNumber < 0 ? 0 : iNumber;
        char szOwn[32];
        snprintf(szOwn, sizeof(szOwn), "Levels/Level%03d.txt", giLevel);
        KivAssertHandler pfnPrevious = KivSetAssertHandler(IgnoreReport);
        GameState_Change(EGS_InGame);
        if (!SameFile(szOwn, sPath))
        {
            delete gpcLevel;
            gpcLevel = new CLevel(sPath.c_str());
        }
        KivSetAssertHandler(pfnPrevious);
    }

    // Plays the level with no arrow held and the ship parked far off the field, so that no bullet
    // can end the run: the bullets never depend on the ship.
    // fAfterStep(step) is called once a step's bullets are recorded; false ends the run there.
    void Record(const std::string& sPath, SRecording& sRec, const std::function<bool(int)>& fAfterStep)
    {
        sRec = SRecording();
        EnterLevel(sPath);
        gpcPlayer->mpcSprite->SetPosition(CKivVector2(-10000.0f, -10000.0f));
        sRec.aiFirst.push_back(0);
        sRec.aiFirst.push_back(0);
        for (int iStep = 1; iStep <= kiMaxSteps && geGameState == EGS_InGame; ++iStep)
        {
            Game_Update();
            int iCount = 0;
            for (SBullet* ps = gpcBulletManager->mpsBullets; ps; ps = ps->psNext, ++iCount)
                sRec.acBullets.push_back(ps->pcSprite->RetPosition());
            sRec.aiFirst.push_back(static_cast<uint32_t>(sRec.acBullets.size()));
            sRec.iSteps = iStep;
            if (iCount > sRec.iPeakBullets)
                sRec.iPeakBullets = iCount;
            if (iCount > 0)
                sRec.iLastBulletStep = iStep;
            if (giInGamePhase == EIGP_Won)
            {
                sRec.bReachedWin = true;
                break;
            }
            if (!fAfterStep(iStep))
                break;
        }
    }

    // Plays the level with the witness's arrows pressed step by step. Returns the step of the hit,
    // 0 when the run reached "WIN!", -1 when it ended otherwise.
    int Replay(const std::string& sPath, const std::vector<uint8_t>& aiArrows,
               CKivVector2* pcHitPos = nullptr)
    {
        EnterLevel(sPath);
        int iResult = -1;
        for (int iStep = 1; iStep <= kiMaxSteps && geGameState == EGS_InGame; ++iStep)
        {
            SetArrows(iStep <= static_cast<int>(aiArrows.size()) ? aiArrows[iStep - 1] : 0, miHeld);
            Game_Update();
            if (giInGamePhase == EIGP_Dead)
            {
                if (pcHitPos)
                    *pcHitPos = gpcPlayer->RetPosition();
                iResult = iStep;
                break;
            }
            if (giInGamePhase == EIGP_Won)
            {
                iResult = 0;
                break;
            }
        }
        SetArrows(0, miHeld);
        return iResult;
    }

  private:
    bool mbStarted = false;
    int miHeld = 0;

    static EKivAssertAction IgnoreReport(const char*) { return EKAA_Ignore; }

    static bool SameFile(const std::string& sA, const std::string& sB)
    {
        char szA[PATH_MAX], szB[PATH_MAX];
        return realpath(sA.c_str(), szA) && realpath(sB.c_str(), szB) && strcmp(szA, szB) == 0;
    }
};
} // namespace zublevel

#endif
