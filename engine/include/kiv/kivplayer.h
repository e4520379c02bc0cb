// SPDX-License-Identifier: Zlib
/// @file
/// What players of small games expect and a game may ask for: a user data folder for its settings and
/// progress, written so that a crash never loses them; pause, mute and full screen keys
/// (CKivSystem::EnablePlayerControls()).
#ifndef KIVPLAYER_H
#define KIVPLAYER_H

#include <string>

/// Names the game's user data folder (under the XDG data folder on Linux) and the bitmap for the window's
/// icon. Called before the system is made; without it nothing of the player's is read or written.
/// The folder is $XDG_DATA_HOME/APP or ~/.local/share/APP (APP in the APPDATA folder on Windows); the
/// icon is a path in the data folder, null for none. Null @p szApp: no user data folder.
void KivSetApplication(const char* szApp, const char* szIconBitmap);
/// The icon bitmap's path as KivSetApplication() was given it, or null.
const char* KivRetIconBitmap();

/// Full path of a file in the user data folder; empty when there is none. The folder is made only for
/// a file about to be written (bForWriting). Empty without KivSetApplication(), and when no folder
/// can be had (no HOME, say: logged once).
std::string KivRetUserFilePath(const char* szName, bool bForWriting = false);
/// The most KivWriteFileAtomically() writes at once.
const size_t kiKivMaxWriteBytes = 64u * 1024 * 1024;
/// The one way anything is written: the whole text to a temporary file beside the path, made
/// exclusively and never through a link, then renamed over the path: either the old file or the new
/// one, never half of one, and a link or FIFO that stood there is replaced, not followed. With
/// @p bThroughLink (a player's own file), a path that is a link to a regular file stays a link and its
/// target is replaced so. False, leaving the old file, when it could not be written, the path is
/// empty, the text is over kiKivMaxWriteBytes, or the file could not be kept aside (KivKeepAside()).
bool KivWriteFileAtomically(const std::string& sPath, const std::string& sText, bool bThroughLink = false);
/// Removes from the folder the temporaries KivWriteFileAtomically() left behind when a process was
/// ended in the middle of a write ("NAME.txt.XXXXXX"), those at least @p iMinAgeSeconds old: a younger
/// one may be another game's write under way. Returns how many went.
int KivPruneTemporaries(const std::string& sFolder, int iMinAgeSeconds);
/// Anything of that name: a file, a folder or something else. False for an empty path.
bool KivRetPathExists(const std::string& sPath);
/// A small text file whole; false when missing, unreadable, not a regular file or over iMaxBytes.
/// @p sText is emptied first, and stays empty on failure.
bool KivReadSmallFile(const std::string& sPath, std::string& sText, unsigned long iMaxBytes);

/// "settings.txt": one "name = value" a line. Unknown and broken lines are logged and ignored.
/// The player's settings as the engine keeps them in the user data folder; the defaults below hold
/// for anything the file does not say.
struct SKivSettings
{
    bool bFullScreen = false; ///< Full screen, as the player last left it.
    /// The window's size in whole multiples of the game's, 1 to 16; 0: the largest that fits the desktop.
    int iScale = 1;
    bool bMuted = false;      ///< All sound muted ("mute = 1").
    int iVolume = 100;        ///< The master volume in per cent, 0 to 100.
    bool bFit = false;        ///< Full screen fills the screen by any factor, not only whole ones.
    /// Keys that steer as well as the arrows, left, right, up and down: letters or digits.
    char acSteerKeys[4] = {'A', 'D', 'W', 'S'};
    bool bSmooth = false;     ///< Smooth motion (CKivSystem::SetSmoothMotion()), "smooth = 1".
    /// The game's assist speed in per cent, 50 to 100 ("speed = N", written only below 100).
    int iSpeed = 100;
};
/// Keys the game uses for something else, which a steering key may not take ("CNY"); the engine's own
/// P, M and Q never may. A steering key in settings.txt that breaks this counts as a broken line.
void KivSetKeysInUse(const char* szKeys);
/// The settings from the user's settings.txt; the defaults without one or without a user data folder.
/// A file that cannot be read, or that has lines the game does not take, is kept aside (KivKeepAside())
/// and, in the second case, what it did take is saved anew at once.
SKivSettings KivLoadSettings();
/// Writes the settings to the user's settings.txt, atomically. False when there is no user data folder
/// or the file could not be written (logged).
bool KivSaveSettings(const SKivSettings& rsSettings);

/// Splits "name = value" lines, skipping blank lines, # comments and a byte-order mark. Calls pfnLine
/// for each pair, the name in lower case; a line that is not a pair, or that pfnLine refuses, is
/// logged with szFile and its number (null: not logged, the caller says what it makes of the file).
/// Returns the number of such lines. Names and values come trimmed of blanks; at most ten lines of a
/// file are logged, then one more says the rest are not shown. @p pContext is passed to pfnLine as is.
int KivReadNameValueLines(const std::string& sText, const char* szFile,
                          bool (*pfnLine)(const std::string& sName, const std::string& sValue,
                                          void* pContext),
                          void* pContext);
/// The most files kept aside under one name: PATH.bad, PATH.bad2 ... PATH.bad99.
const int kiKivMaxAside = 99;
/// A player's file the game could not read is never overwritten: it is renamed to PATH.bad, or to
/// PATH.bad2 and on when that is taken (an older one is never replaced), and one log line says why
/// and where it went. False when it could not be moved: the path is then held, and
/// KivWriteFileAtomically() refuses it until a later keeping aside succeeds.
bool KivKeepAside(const std::string& sPath, const char* szWhy);
/// Whether the path is held: a file there could not be kept aside, so it is never written.
bool KivRetIsHeld(const std::string& sPath);

#endif
