// SPDX-License-Identifier: Zlib
#include "pausescreen.h"
#include "game.h"
#include "level.h"
#include "progress.h"

#include <cstdio>
#include <cstring>

// Builds the pause screen once, as a dim panel and texts in a render tree of their own, and hands
// that tree to the system with the letters it accepts while paused. The other calls then only
// switch those controls, or reword the lines for the current state and level, so creation must
// come first. The caption for a level is put together separately, from its number or short name
// and a title read out of the level file's first comment.
static IKivRenderTreeRef gpcPauseTree = nullptr;
static IKivLineRef gpcPausePanel = nullptr;
static IKivTextRef gpcPausedText = nullptr;
IKivTextRef gpcPauseLevelText = nullptr;
static IKivTextRef gapcPauseKeyTexts[3] = {};

static IKivTextRef AddText(float fY, IKivFont* pcFont, const char* szText)
{
    IKivTextRef pcText = gpcSystem->CreateText(CKivVector2(240.0f, fY), 5, pcFont, szText);
    pcText->SetColour(gcColourWhite);
    pcText->SetLayer(1);
    gpcPauseTree->AddRenderObject(pcText);
    return pcText;
}

void PauseScreen_Create()
{
    gpcPauseTree = gpcSystem->CreateRenderTree();
    gpcPauseTree->SetLayer(1);
    gpcRenderTree->AddRenderObject(gpcPauseTree);

    // The field stays in sight, dimmed, so that the texts read over anything.
    gpcPausePanel = gpcSystem->CreateLine(CKivVector2(240.0f, 0.0f), CKivVector2(240.0f, 640.0f), 0);
    // A vertical line at x = 240, as thick as the field is wide, serves as a filled rectangle.
    gpcPausePanel->SetThickness(480.0f);
    gpcPausePanel->SetColour(CKivColour(0.75f, 0.0f, 0.0f, 0.0f));
    gpcPausePanel->SetLayer(2);
    gpcPauseTree->AddRenderObject(gpcPausePanel);

    gpcPausedText = AddText(320.0f, gpcSystem->CreateFont(70), "PAUSED");
    IKivFont* pcSmall = gpcSystem->CreateFont(24);
    // Has no text until PauseScreen_SetLevel gives it a line.
    gpcPauseLevelText = AddText(390.0f, pcSmall, nullptr);
    gapcPauseKeyTexts[0] = AddText(450.0f, pcSmall, "P or Esc: go on      M: mute");
    gapcPauseKeyTexts[1] = AddText(485.0f, pcSmall, "R: restart level   T: title   O: options");
#ifdef __EMSCRIPTEN__
    // A page is left by its tab, not by a key.
    gapcPauseKeyTexts[2] = AddText(520.0f, pcSmall, "F11: full screen");
#else
    gapcPauseKeyTexts[2] = AddText(520.0f, pcSmall, "F11: full screen      Q: quit");
#endif
    // Last, when the tree that is handed over has its panel and texts.
    PauseScreen_EnableControls(true);
}

void PauseScreen_EnableControls(bool bEnable)
{
    if (!bEnable)
    {
        gpcSystem->DisablePlayerControls();
        return;
    }
    gpcSystem->EnablePlayerControls(gpcPauseTree);
    // These letters are the ones named in the second key line; change both together. They are set
    // again at each enabling, as the options screen switches the controls off while it shows.
    gpcSystem->SetPauseChoices("RTO");
}

void PauseScreen_ShowChoices(EGameState eState)
{
    // The full line serves any state but the two below, which offer no restart.
    const char* szLine = "R: restart level   T: title   O: options";
    if (eState == EGS_FrontEnd)
        szLine = "O: options";
    else if (eState == EGS_GameComplete)
        szLine = "T: title      O: options";
    gapcPauseKeyTexts[1]->SetText(szLine);
}

void PauseScreen_Destroy()
{
    // The system was given the tree, so the controls go first, before anything in it is destroyed.
    gpcSystem->DisablePlayerControls();
    gpcSystem->DestroyText(gpcPausedText);
    gpcSystem->DestroyText(gpcPauseLevelText);
    for (IKivTextRef& rpcText : gapcPauseKeyTexts)
    {
        gpcSystem->DestroyText(rpcText);
        rpcText = nullptr;
    }
    gpcSystem->DestroyLine(gpcPausePanel);
    gpcSystem->DestroyRenderTree(gpcPauseTree);
    gpcPausedText = gpcPauseLevelText = nullptr;
    gpcPausePanel = nullptr;
    gpcPauseTree = nullptr;
}

void PauseScreen_SetLevel(const std::string& sLine)
{
    // An empty line becomes null, the same as when the text was created.
    gpcPauseLevelText->SetText(sLine.empty() ? nullptr : sLine.c_str());
}

// The first comment line of a level file up to a colon ("# Two Rings: rings of 17 from ..."), without
// its '#' and blanks; printable ASCII only, and short enough for the field.
static std::string RetLevelName(const std::string& sFile)
{
    ELevelOpen eResult;
    FILE* fh = OpenLevelFile(sFile.c_str(), eResult);
    if (!fh)
        return std::string();
    std::string sName;
    char szLine[256];
    // Reads at most 1000 pieces of up to 255 characters, so a long file with no comment cannot
    // hold things up.
    for (int i = 0; i < 1000 && fgets(szLine, sizeof(szLine), fh); ++i)
    {
        // Skips blanks and the bytes of a UTF-8 byte order mark, which would otherwise hide a '#'
        // at the very start of the file.
        const char* p = szLine + strspn(szLine, " \t\r\n\xEF\xBB\xBF");
        if (*p != '#')
            continue;
        for (++p; *p == ' ' || *p == '\t' || *p == '#'; ++p)
        {
        }
        // Stops at 28 characters. Each byte outside printable ASCII becomes a '?', so an accented
        // letter stored as two UTF-8 bytes gives two.
        for (; *p && *p != '\r' && *p != '\n' && *p != ':' && sName.size() < 28; ++p)
            sName += (*p >= 32 && *p < 127) ? *p : '?';
        // Removes spaces left before the colon or by the cut: "# Two Rings : x" gives "Two Rings".
        while (!sName.empty() && sName.back() == ' ')
            sName.pop_back();
        // The first comment line decides, even if it holds no name; the result is then empty.
        break;
    }
    fclose(fh);
    return sName;
}

// Level 7, from a numbered file that starts "# Two Rings: rings of 17", gives "LEVEL 007  Two
// Rings"; without a name in the file, just "LEVEL 007".
std::string RetLevelCaption(int iLevel)
{
    std::string sFile = Progress_LevelFile(iLevel);
    std::string sCaption;
    // A negative result means the file's name holds no number, so its short name stands in for
    // "LEVEL" and the digits.
    if (RetLevelNumberOf(sFile) < 0)
        sCaption = Progress_LevelShortName();
    else
    {
        char szNumber[32];
        snprintf(szNumber, sizeof(szNumber), "LEVEL %03d", iLevel);
        sCaption = szNumber;
    }
    std::string sName = RetLevelName(sFile);
    return sName.empty() ? sCaption : sCaption + "  " + sName;
}
