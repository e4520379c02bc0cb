// One loaded level: named objects, links, and the class-wide message queue between them.
#ifndef LEVEL_H
#define LEVEL_H

class CGameObject;
class CLink;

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

class CLevel
{
  public:
    SGameObjectNode* mpsGameObjects;
    SLinkNode* mpsLinks;

    static SMessage sMessageQueue[MESSAGE_QUEUE_SIZE];
    static int iNumMessagesInQueue;

    // Reads the script; always completes, reporting what it could not read.
    explicit CLevel(const char* szFileName);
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
