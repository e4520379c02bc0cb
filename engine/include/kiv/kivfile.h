// SPDX-License-Identifier: Zlib
/// @file
/// Files and paths as every system has them: UTF-8 paths, either slash on Windows, binary mode always.
#ifndef KIVFILE_H
#define KIVFILE_H

#include <cstdio>
#include <string>
#include <vector>

/// What became of an attempt to open a file with KivOpenRegularFile().
enum EKivFileResult
{
    EKFR_Read,       ///< Opened: the whole file may be read.
    EKFR_Missing,    ///< Nothing of that name.
    EKFR_NotRegular, ///< A folder, FIFO or device: never opened, so never blocks.
    EKFR_TooLarge,   ///< Larger than the limit asked for.
    EKFR_Failed,     ///< There, but it could not be opened.
};

/// Opens a file with a UTF-8 path in binary mode, whatever @p szMode says ("r", "w" or "a").
/// @return the open file, which the caller closes with fclose(), or null.
FILE* KivOpenFile(const char* szPath, const char* szMode);
/// Opens a regular file of at most @p iMaxBytes for reading, without ever blocking on a FIFO or a
/// device. @p reResult tells why there is no file; the file is open only when it is EKFR_Read.
FILE* KivOpenRegularFile(const char* szPath, long iMaxBytes, EKivFileResult& reResult);
/// Where a path's file name starts: just after its last folder separator (0 when there is none).
size_t KivRetFileNameStart(const std::string& sPath);
/// True when both paths name one existing file, however each is written.
bool KivRetIsSameFile(const std::string& sA, const std::string& sB);
/// The path as it is when rooted, else from the working folder; names are not resolved.
std::string KivAbsolutePath(const std::string& sPath);
/// The program's arguments as UTF-8 words, the program's name first (on Windows from the wide
/// command line). Called once, by a program with its own main().
std::vector<std::string> KivRetArguments(int argc, char** argv);
/// Sets an environment variable for this process and the libraries it uses; a value already set is
/// kept unless @p bReplace. False when it could not be set.
bool KivSetEnvironment(const char* szName, const char* szValue, bool bReplace);
/// Before the system is made: a run with no screen and no sound card, for tools and tests. The
/// engine over SDL takes drivers that show and play nothing, unless the run chose others; the null
/// engine (the kiv_null library) needs no choice.
void KivUseHeadlessDrivers();
/// The folder of the running program, ending in a separator; empty when the system cannot tell.
std::string KivExecutableFolder();
/// Makes the folder and every missing folder on the way to it (UTF-8 path). True when it stands as
/// a folder afterwards, made now or before.
bool KivMakeFolders(const std::string& sPath);
/// Renames a file, replacing whatever has the new name; both paths should be in one folder tree of one
/// disk. False when it could not be moved.
bool KivMoveFile(const std::string& sFrom, const std::string& sTo);
/// Makes one folder (UTF-8 path), only when nothing has its name yet: 1 made, 0 something stands there
/// already, -1 it could not be made.
int KivMakeFolderExclusively(const std::string& sPath);
/// One entry of a folder (KivListFolder()).
struct SKivFolderEntry
{
    std::string sName;  ///< The entry's name, UTF-8.
    bool bFolder;       ///< A folder (a link to one is a link).
    bool bRegularFile;  ///< A regular file (a link to one is a link).
    bool bLink;         ///< A symbolic link, not followed.
    double dAgeSeconds; ///< Seconds since it was last written.
};
/// A folder's entries; empty when it cannot be read.
std::vector<SKivFolderEntry> KivListFolder(const std::string& sFolder);
/// Removes a file, or a folder and everything in it; links are removed, never followed.
void KivRemoveTree(const std::string& sPath);

#endif
