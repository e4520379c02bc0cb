// SPDX-License-Identifier: Zlib
#include "replay.h"
#include "game.h"
#include <kiv/kivcommandline.h>
#include <kiv/kivlog.h>
#include "level.h"
#include "progress.h"
#include "zubrules.h"

#include <cstdio>
#include <cstring>

// Turns witness files into one byte of arrow bits a step and plays such lists back to the ship.
// Replay_Init reads a file into gaiReplayFileArrows and settles the level, but starts nothing;
// Replay_Start copies a list into gaiReplayArrows and rewinds, and each Replay_NextArrows call
// takes the next byte. Replay_Init has to run after Progress_Init, which clears gbSingleLevel
// before choosing a level of its own.
const int kiReplayMaxSteps = zubrules::kiFirstPlayStep + zubrules::kiPlaySteps + 2000;

std::vector<uint8_t> gaiAttemptArrows;
bool gbReplaying = false;
bool gbReplayFile = false;
std::vector<uint8_t> gaiReplayFileArrows;
static std::vector<uint8_t> gaiReplayArrows;
static size_t giReplayStep = 0;

// A line "3 LU" adds three bytes of 5 (1 for left, 4 for up). Reading ends at the first bad line,
// and aiArrows then still holds the steps before it, so a caller must go by the result.
bool Replay_ReadWitness(const std::string& sPath, std::vector<uint8_t>& aiArrows, std::string& sError)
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
        // A comment of any length: what did not fit the buffer is skipped with it.
        const bool bWhole = strchr(szLine, '\n') || feof(fh);
        if (szLine[0] == '#')
        {
            for (int c = 0; !bWhole && c != '\n' && c != EOF;)
                c = fgetc(fh);
            continue;
        }
        char szArrows[16];
        long iCount = 0;
        char szExtra[2];
        // The third field is there to catch leftovers: "3 L x" reads three values and is refused,
        // and so is a sixteenth arrow letter, which lands in szExtra.
        int iRead = sscanf(szLine, "%ld %15s %1s", &iCount, szArrows, szExtra);
        if (iRead == EOF)
            continue; // a blank line
        int iArrows = 0;
        // szArrows is filled only when at least two fields were read; bOk keeps the loop below
        // from looking at it otherwise.
        bOk = iRead == 2 && iCount > 0 && bWhole;
        for (const char* p = szArrows; bOk && *p; ++p)
        {
            switch (*p)
            {
            case 'L':
                iArrows |= REPLAY_LEFT;
                break;
            case 'R':
                iArrows |= REPLAY_RIGHT;
                break;
            case 'U':
                iArrows |= REPLAY_UP;
                break;
            case 'D':
                iArrows |= REPLAY_DOWN;
                break;
            case '-':
                // The dash must stand alone: "-L" and "L-" are both refused.
                bOk = p == szArrows && p[1] == 0;
                break;
            default:
                bOk = false;
                break;
            }
        }
        // The limit is 178 + 2251 + 2000 = 4429 steps. The count is compared on its own first, so
        // the sum after it cannot overflow.
        if (!bOk)
            sError = sPath + ":" + std::to_string(iLine) + ": expected COUNT ARROWS";
        else if (iCount > kiReplayMaxSteps || static_cast<long>(aiArrows.size()) + iCount > kiReplayMaxSteps)
        {
            bOk = false;
            sError = sPath + ":" + std::to_string(iLine) + ": longer than " +
                     std::to_string(kiReplayMaxSteps) + " steps in all";
        }
        else
            aiArrows.insert(aiArrows.end(), static_cast<size_t>(iCount), static_cast<uint8_t>(iArrows));
    }
    fclose(fh);
    if (bOk && aiArrows.empty())
    {
        sError = sPath + ": no steps";
        return false;
    }
    return bOk;
}

int Replay_NextArrows()
{
    return giReplayStep < gaiReplayArrows.size() ? gaiReplayArrows[giReplayStep++] : 0;
}

void Replay_Start(const std::vector<uint8_t>& aiArrows)
{
    gaiReplayArrows = aiArrows;
    giReplayStep = 0;
    gbReplaying = true;
}

void Replay_Stop()
{
    gbReplaying = false;
    giReplayStep = 0;
}

bool Replay_Init()
{
    // gbReplayFile turns true only at the very end, so an early return leaves it false even when
    // the arrows were already read.
    gbReplayFile = false;
    gaiReplayFileArrows.clear();
    Replay_Stop();
    const char* szFile = KivRetCommandValue("replay");
    if (!szFile)
        return false;
    std::string sPath = KivRetStartPath(szFile);
    std::string sError;
    SetLogChannel("Game");
    if (!*szFile || !Replay_ReadWitness(sPath, gaiReplayFileArrows, sError))
    {
        LogMessage("Command word replay=%s ignored: %s", szFile, *szFile ? sError.c_str() : "no file named");
        KivNotify("replay=%.30s ignored", szFile);
        return false;
    }
    // The level: the one chosen with level=, else the one the witness is named after.
    if (!gbSingleLevel)
    {
        int iLevel = RetLevelNumberOf(sPath);
        if (iLevel < 0 || !Progress_LevelExists(iLevel))
        {
            LogMessage("Command word replay=%s ignored: name the level with level=, or name the witness "
                       "after its level (LevelNNN.txt)",
                       szFile);
            return false;
        }
        // gsSingleLevelFile stays empty here, so Progress_LevelFile goes by the level number.
        giLevel = iLevel;
        gbSingleLevel = true;
    }
    gbReplayFile = true;
    LogVerbose("Replaying '%s' on level %d", sPath.c_str(), giLevel);
    return true;
}
