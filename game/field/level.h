// SPDX-License-Identifier: Zlib
// One loaded level: named objects, links, and the class-wide message queue between them.
#ifndef LEVEL_H
#define LEVEL_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class CGameObject;
class CLink;
struct SLevelScript;

struct SGameObjectNode
{
    char* szName;
    CGameObject* pcGameObject;
    SGameObjectNode* psNext;
};

struct SLinkNode
{
    CLink* pcLink;
    SLinkNode* psNext;
};

struct SMessage
{
    CGameObject* pcSender;
    int iMessage;
};

const int MESSAGE_QUEUE_SIZE = 100;

// Limits of what the reader takes from a file that may come from anyone.
const long LEVEL_MAX_FILE_BYTES = 1024L * 1024L; // a larger file is refused whole
const int LEVEL_MAX_REPORTS = 10;                // then one last report, and the rest is skipped
const double LEVEL_MAX_MAGNITUDE = 1.0e6;        // a number beyond it is reported and reads 0
const int LEVEL_MAX_BARRELS = 1000;              // all turrets together; beyond it a turret gets what is left

enum ELevelOpen
{
    ELO_Opened,
    ELO_Missing,  // no such file, or not a regular file (a folder, FIFO or device)
    ELO_TooLarge, // over LEVEL_MAX_FILE_BYTES
};
// Opens a level file without ever blocking; null unless ELO_Opened.
FILE* OpenLevelFile(const char* szFileName, ELevelOpen& reResult);
// Whether a level stands under that name (a regular file that can be opened).
bool RetLevelFileExists(const char* szFileName);
// The number NNN of a file named LevelNNN.txt (whatever folder it is in), or -1.
int RetLevelNumberOf(const std::string& sPath);
// Length of the longest decimal number at the start of szToken (sign, digits, point, exponent), 0 when
// there is none: the part of a token the reader reads.
size_t LevelNumberLength(const char* szToken);

class CLevel
{
  public:
    SGameObjectNode* mpsGameObjects;
    SLinkNode* mpsLinks;

    // Every timer and reverse object sends at most one message a step: a level with more of them than
    // MESSAGE_QUEUE_SIZE gets a queue as long as their number, made when it is read, so that a valid
    // level never overflows it.
    static std::vector<SMessage> sMessageQueue;
    static int iMessageQueueSize;
    static int iNumMessagesInQueue;
    // The line of the file the reader is on while it reads (1 for the first), 0 otherwise: the level
    // tool places reports with it.
    static int iReadingLine;

    // Reads the script; always completes, reporting what it could not read.
    explicit CLevel(const char* szFileName);
    // Builds the level of a script already read (ParseLevelScript), raising its reports as reading does.
    explicit CLevel(const SLevelScript& sScript);
    ~CLevel();

    void AddGameObject(const char* szName, CGameObject* pcGameObject);
    CGameObject* RetGameObject(const char* szName) const;
    void AddLink(CLink* pcLink);
    void DestroyGameObjects();
    void DestroyLinks();
    void Update();

    static void SendMessageFromGameObject(CGameObject* pcSender, int iMessage);
};

#endif
