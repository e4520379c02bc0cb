// SPDX-License-Identifier: Zlib
#include "kivplayer.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "platform/kivplatform.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>
#include <vector>

static std::string gsApp;
static std::string gsIcon;

void KivSetApplication(const char* szApp, const char* szIconBitmap)
{
    gsApp = szApp ? szApp : "";
    gsIcon = szIconBitmap ? szIconBitmap : "";
}

const char* KivRetIconBitmap()
{
    return gsIcon.empty() ? nullptr : gsIcon.c_str();
}

std::string KivRetUserFilePath(const char* szName, bool bForWriting)
{
    if (gsApp.empty())
        return std::string();
    std::string sFolder = kivplat::UserDataFolder(gsApp.c_str(), bForWriting);
    if (sFolder.empty())
    {
        // Said once: nothing of the player's is kept this time.
        static bool bSaid = false;
        if (!bSaid)
        {
            bSaid = true;
            SetLogChannel("System");
            LogMessage("No folder for the player's files (is HOME or XDG_DATA_HOME set to a folder?): "
                       "settings and progress are not kept");
        }
        return sFolder;
    }
    return sFolder + szName;
}

// Player's files that could not be kept aside: never written, so that nothing unread is lost.
static std::set<std::string> gasHeld;

bool KivWriteFileAtomically(const std::string& sPath, const std::string& sText, bool bThroughLink)
{
    if (sPath.empty() || sText.size() > kiKivMaxWriteBytes || gasHeld.count(sPath))
        return false;
    std::string sTarget = sPath;
    // A player's file linked elsewhere (into a synced folder) stays a link: its target is replaced.
    if (bThroughLink && kivplat::RetIsLink(sPath.c_str()))
    {
        sTarget = kivplat::CanonicalPath(sPath);
        if (sTarget.empty() || !kivplat::RetIsRegularFile(sTarget.c_str()))
            return false;
    }
    return kivplat::ReplaceFileAtomically(sTarget.c_str(), sText.data(), sText.size());
}

// A temporary of the safe write: NAME.XXXXXX here, NAME.PID-TICKS-TRY.new on Windows.
static bool IsTemporaryName(const std::string& sName)
{
    size_t iDot = sName.rfind('.');
    if (iDot == std::string::npos || iDot == 0)
        return false;
    std::string sTail = sName.substr(iDot + 1);
    if (sTail == "new")
    {
        size_t iStart = sName.rfind('.', iDot - 1);
        return iStart != std::string::npos && iStart > 0 &&
               sName.find_first_not_of("0123456789-", iStart + 1) == iDot;
    }
    if (sTail.size() != 6)
        return false;
    for (char c : sTail)
        if (!isalnum(static_cast<unsigned char>(c)))
            return false;
    // The name before it is one the game writes: it ends in .txt.
    return iDot >= 4 && sName.compare(iDot - 4, 4, ".txt") == 0;
}

int KivPruneTemporaries(const std::string& sFolder, int iMinAgeSeconds)
{
    int iRemoved = 0;
    const std::string sIn =
        sFolder.empty() || sFolder.back() == '/' || sFolder.back() == '\\' ? sFolder : sFolder + "/";
    for (const kivplat::FolderEntry& s : kivplat::ListFolder(sFolder))
        // One younger may be another game's save under way.
        if (s.bRegularFile && IsTemporaryName(s.sName) && s.dAgeSeconds >= iMinAgeSeconds &&
            kivplat::RemovePath(sIn + s.sName))
            ++iRemoved;
    return iRemoved;
}

bool KivRetPathExists(const std::string& sPath)
{
    return !sPath.empty() && kivplat::RetPathExists(sPath.c_str());
}

bool KivReadSmallFile(const std::string& sPath, std::string& sText, unsigned long iMaxBytes)
{
    sText.clear();
    std::vector<uint8_t> aiBytes;
    if (sPath.empty() ||
        kivplat::ReadRegularFile(sPath.c_str(), aiBytes, static_cast<long>(iMaxBytes)) != kivplat::EFR_Read)
        return false;
    sText.assign(aiBytes.begin(), aiBytes.end());
    return true;
}

static std::string Trim(const std::string& s)
{
    size_t iStart = s.find_first_not_of(" \t\r");
    if (iStart == std::string::npos)
        return std::string();
    size_t iEnd = s.find_last_not_of(" \t\r");
    return s.substr(iStart, iEnd - iStart + 1);
}

bool KivKeepAside(const std::string& sPath, const char* szWhy)
{
    SetLogChannel("System");
    // NAME.bad, else NAME.bad2 and on: an older one is never replaced.
    for (int i = 1; i <= kiKivMaxAside; ++i)
    {
        std::string sAside = sPath + ".bad" + (i == 1 ? std::string() : std::to_string(i));
        if (kivplat::MoveFileKeeping(sPath.c_str(), sAside.c_str()))
        {
            gasHeld.erase(sPath);
            LogMessage("%s: '%s' is kept as '%s'", szWhy, sPath.c_str(), sAside.c_str());
            KivNotify("%.40s SET ASIDE AS %s", sPath.c_str() + kivplat::RetFileNameStart(sPath),
                      sAside.c_str() + sPath.size());
            return true;
        }
        if (!KivRetPathExists(sAside))
            break;
    }
    gasHeld.insert(sPath);
    LogMessage("%s: '%s' could not be kept aside and is left as it is: the game will not write it", szWhy,
               sPath.c_str());
    return false;
}

bool KivRetIsHeld(const std::string& sPath)
{
    return gasHeld.count(sPath) != 0;
}

// Ignored lines shown of one file, as many as a level file's reports.
static const int kiMaxIgnoredShown = 10;

int KivReadNameValueLines(const std::string& sText, const char* szFile,
                          bool (*pfnLine)(const std::string& sName, const std::string& sValue,
                                          void* pContext),
                          void* pContext)
{
    int iIgnored = 0;
    // A byte-order mark, as some editors write one, is not part of the first name.
    size_t iStart = sText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (int iLine = 1; iStart < sText.size(); ++iLine)
    {
        size_t iEnd = sText.find('\n', iStart);
        if (iEnd == std::string::npos)
            iEnd = sText.size();
        std::string sLine = Trim(sText.substr(iStart, iEnd - iStart));
        iStart = iEnd + 1;
        if (sLine.empty() || sLine[0] == '#')
            continue;
        size_t iEquals = sLine.find('=');
        // A line with a zero byte in it is no setting, whatever comes before the zero.
        if (sLine.find('\0') != std::string::npos)
            iEquals = std::string::npos;
        std::string sName = iEquals == std::string::npos ? std::string() : Trim(sLine.substr(0, iEquals));
        // Names in any letter case.
        for (char& c : sName)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        bool bTaken =
            iEquals != std::string::npos && pfnLine(sName, Trim(sLine.substr(iEquals + 1)), pContext);
        if (!bTaken)
            ++iIgnored;
        // As many as a level file's reports, then one line for the rest; bytes that are no text are
        // shown as '?'.
        if (!bTaken && szFile && iIgnored <= kiMaxIgnoredShown + 1)
        {
            for (char& c : sLine)
                if (static_cast<unsigned char>(c) < 32)
                    c = '?';
            SetLogChannel("System");
            if (iIgnored <= kiMaxIgnoredShown)
                LogMessage("%s, line %d ignored: '%.60s'", szFile, iLine, sLine.c_str());
            else
                LogMessage("%s: the lines ignored after these are not shown", szFile);
        }
    }
    return iIgnored;
}

// A whole decimal number from lo to hi, and nothing else.
static bool ReadInt(const std::string& sValue, int iLow, int iHigh, int& riValue)
{
    return sValue.find('\0') == std::string::npos && KivParseNumber(sValue.c_str(), iLow, iHigh, riValue);
}

static std::string gsKeysInUse;

void KivSetKeysInUse(const char* szKeys)
{
    gsKeysInUse = szKeys ? szKeys : "";
}

static const char* const kaszSteerNames[4] = {"left", "right", "up", "down"};

// One letter or digit that neither the engine nor the game uses otherwise, in capitals.
static bool ReadSteerKey(const std::string& sValue, char& rcKey)
{
    if (sValue.size() != 1 || !isalnum(static_cast<unsigned char>(sValue[0])))
        return false;
    char c = static_cast<char>(toupper(static_cast<unsigned char>(sValue[0])));
    if (strchr("PMQ", c) || gsKeysInUse.find(c) != std::string::npos)
        return false;
    rcKey = c;
    return true;
}

static bool SettingsLine(const std::string& sName, const std::string& sValue, void* pContext)
{
    SKivSettings& rs = *static_cast<SKivSettings*>(pContext);
    for (int k = 0; k < 4; ++k)
        if (sName == kaszSteerNames[k])
            return ReadSteerKey(sValue, rs.acSteerKeys[k]);
    int i = 0;
    if (sName == "fullscreen" && ReadInt(sValue, 0, 1, i))
        rs.bFullScreen = i == 1;
    else if (sName == "mute" && ReadInt(sValue, 0, 1, i))
        rs.bMuted = i == 1;
    else if (sName == "scale" && ReadInt(sValue, 0, 16, i))
        rs.iScale = i;
    else if (sName == "volume" && ReadInt(sValue, 0, 100, i))
        rs.iVolume = i;
    else if (sName == "fit" && ReadInt(sValue, 0, 1, i))
        rs.bFit = i == 1;
    else if (sName == "smooth" && ReadInt(sValue, 0, 1, i))
        rs.bSmooth = i == 1;
    else if (sName == "speed" && ReadInt(sValue, 50, 100, i))
        rs.iSpeed = i;
    else
        return false;
    return true;
}

SKivSettings KivLoadSettings()
{
    SKivSettings sSettings;
    std::string sPath = KivRetUserFilePath("settings.txt");
    std::string sText;
    if (sPath.empty())
        return sSettings;
    // A file the game cannot read whole goes aside, never to be overwritten, and so does one with lines
    // it does not take: what it took is saved anew at once, so that nothing sound is lost either.
    if (!KivReadSmallFile(sPath, sText, 4096))
    {
        if (KivRetPathExists(sPath))
            KivKeepAside(sPath, "The settings file cannot be read");
        return sSettings;
    }
    int iIgnored = KivReadNameValueLines(sText, sPath.c_str(), SettingsLine, &sSettings);
    // Two directions on one key steer neither: the four go back to their defaults.
    const SKivSettings sDefaults;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (sSettings.acSteerKeys[i] == sSettings.acSteerKeys[j] &&
                memcmp(sSettings.acSteerKeys, sDefaults.acSteerKeys, 4) != 0)
            {
                SetLogChannel("System");
                LogMessage("%s: %s and %s are both %c: the steering keys are the defaults", sPath.c_str(),
                           kaszSteerNames[i], kaszSteerNames[j], sSettings.acSteerKeys[i]);
                memcpy(sSettings.acSteerKeys, sDefaults.acSteerKeys, 4);
                ++iIgnored;
            }
    if (iIgnored > 0 && KivKeepAside(sPath, "The settings file has lines the game does not take"))
        KivSaveSettings(sSettings);
    return sSettings;
}

bool KivSaveSettings(const SKivSettings& rsSettings)
{
    char szText[352];
    snprintf(szText, sizeof(szText),
             "# Player settings, written by the game\nfullscreen = %d\nscale = %d\nfit = %d\nmute = "
             "%d\nvolume = %d\n"
             "# Keys that steer as well as the arrows\nleft = %c\nright = %c\nup = %c\ndown = %c\n",
             rsSettings.bFullScreen ? 1 : 0, rsSettings.iScale, rsSettings.bFit ? 1 : 0,
             rsSettings.bMuted ? 1 : 0, rsSettings.iVolume, rsSettings.acSteerKeys[0],
             rsSettings.acSteerKeys[1], rsSettings.acSteerKeys[2], rsSettings.acSteerKeys[3]);
    // Written only once chosen, so that a file saved without it reads as before.
    if (rsSettings.bSmooth)
        snprintf(szText + strlen(szText), sizeof(szText) - strlen(szText), "smooth = 1\n");
    if (rsSettings.iSpeed >= 50 && rsSettings.iSpeed < 100)
        snprintf(szText + strlen(szText), sizeof(szText) - strlen(szText), "speed = %d\n", rsSettings.iSpeed);
    std::string sPath = KivRetUserFilePath("settings.txt", true);
    if (sPath.empty())
        return false;
    if (KivWriteFileAtomically(sPath, szText, true))
        return true;
    SetLogChannel("System");
    LogMessage("Settings file '%s' could not be written", sPath.c_str());
    return false;
}
