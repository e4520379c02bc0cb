// SPDX-License-Identifier: Zlib
// What players of small games expect and a game may ask for: a user data folder for its settings and
// progress, written so that a crash never loses them; pause, mute and full screen keys.
#ifndef KIVPLAYER_H
#define KIVPLAYER_H

#include <string>

// Names the game's user data folder (under the XDG data folder on Linux) and the bitmap for the window's
// icon. Called before the system is made; without it nothing of the player's is read or written.
void KivSetApplication(const char* szApp, const char* szIconBitmap);
const char* KivRetIconBitmap();

// Full path of a file in the user data folder; empty when there is none. The folder is made only for
// a file about to be written (bForWriting).
std::string KivRetUserFilePath(const char* szName, bool bForWriting = false);
// The whole text to a temporary file beside the path, then renamed over it: either the old file or
// the new one, never half of one.
bool KivWriteFileAtomically(const std::string& sPath, const std::string& sText);
// Anything of that name: a file, a folder or something else.
bool KivRetPathExists(const std::string& sPath);
// A small text file whole; false when missing, unreadable, not a regular file or over iMaxBytes.
bool KivReadSmallFile(const std::string& sPath, std::string& sText, unsigned long iMaxBytes);

// "settings.txt": one "name = value" a line. Unknown and broken lines are logged and ignored.
struct SKivSettings
{
    bool bFullScreen = false;
    int iScale = 1; // 0: the largest that fits the desktop
    bool bMuted = false;
    int iVolume = 100; // per cent
    bool bFit = false; // full screen fills the screen by any factor, not only whole ones
    // Keys that steer as well as the arrows, left, right, up and down: letters or digits.
    char acSteerKeys[4] = {'A', 'D', 'W', 'S'};
};
// Keys the game uses for something else, which a steering key may not take ("CNY"); the engine's own
// P, M and Q never may.
void KivSetKeysInUse(const char* szKeys);
SKivSettings KivLoadSettings();
bool KivSaveSettings(const SKivSettings& rsSettings);

// Splits "name = value" lines, skipping blank lines, # comments and a byte-order mark. Calls pfnLine
// for each pair, the name in lower case; a line that is not a pair, or that pfnLine refuses, is
// logged with szFile and its number (null: not logged, the caller says what it makes of the file).
// Returns the number of such lines.
int KivReadNameValueLines(const std::string& sText, const char* szFile,
                          bool (*pfnLine)(const std::string& sName, const std::string& sValue,
                                          void* pContext),
                          void* pContext);
// A player's file the game could not read is never overwritten: it is renamed to PATH.bad (replacing
// an older one), and one log line says why and where it went. False when it could not be moved.
bool KivKeepAside(const std::string& sPath, const char* szWhy);

#endif
