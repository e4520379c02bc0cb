// SPDX-License-Identifier: Zlib
// Public handles of render objects. Every operation checks first that the handle is still alive.
#ifndef IKIVRENDEROBJECT_H
#define IKIVRENDEROBJECT_H

#include "ckivcolour.h"
#include "ckivvector2.h"

#include <new>

class CKivRenderObject;
class CKivRenderTree;
class CKivSprite;
class CKivLine;
class CKivText;
class IKivTexture;
class IKivFont;

struct SHandleNode;

// What a handle stands for; a destroy or a tree checks it so that a handle of one kind can never be
// taken for another.
enum EKivHandleKind
{
    KIV_HANDLE_RENDERTREE = 1,
    KIV_HANDLE_SPRITE,
    KIV_HANDLE_LINE,
    KIV_HANDLE_TEXT,
};

// Handles have no virtual functions: a dead handle's storage is given back to the system and reads as
// zeros, which every check must meet as "not alive", never as a broken object.
class IKivRenderObject
{
  public:
    IKivRenderObject* mpcSelf;
    SHandleNode* mpsNode; // the render manager's list node, for destroying in constant time
    int miKind;

    explicit IKivRenderObject(int iKind) : mpcSelf(this), mpsNode(nullptr), miKind(iKind) {}

    CKivRenderObject* RetRenderObject();

    // Reports a handle that is not alive; false then, and the caller touches nothing.
    bool CHECK_EXISTS();

    void SetLayer(int iLayer);
    int RetLayer();
    void SetVisible(bool bVisible);
    bool RetIsVisible();

    // Alive and of the given kind; reports nothing.
    bool RetIsAlive(int iKind) const { return mpcSelf == this && miKind == iKind; }
    // The object of a live handle, null for any other; reports nothing.
    CKivRenderObject* RetLiveObject();

  protected:
    ~IKivRenderObject() { mpcSelf = nullptr; }
};

class IKivRenderTree : public IKivRenderObject
{
  public:
    CKivRenderTree* const mpcObject;

    explicit IKivRenderTree(CKivRenderTree* pcObject)
        : IKivRenderObject(KIV_HANDLE_RENDERTREE), mpcObject(pcObject)
    {
    }
    ~IKivRenderTree() {}

    CKivRenderObject* RetRenderObject();
    void AddRenderObject(IKivRenderObject* pcHandle);
    void RemoveRenderObject(IKivRenderObject* pcHandle);
    void SetVisible(bool bVisible);
};

class IKivSprite : public IKivRenderObject
{
  public:
    CKivSprite* const mpcObject;

    explicit IKivSprite(CKivSprite* pcObject) : IKivRenderObject(KIV_HANDLE_SPRITE), mpcObject(pcObject) {}
    ~IKivSprite() {}

    CKivRenderObject* RetRenderObject();
    void SetPosition(float fX, float fY);
    void SetPosition(const CKivVector2& rcPosition);
    CKivVector2 RetPosition();
    void SetScale(float fX, float fY);
    void SetScale(const CKivVector2& rcScale);
    CKivVector2 RetScale();
    void SetRotation(float fRotation);
    float RetRotation();
    void SetColour(const CKivColour& rcColour);
    CKivColour RetColour();
    void SetTexture(IKivTexture* pcTexture);
    IKivTexture* RetTexture();
    void SetAlignment(int iAlignment);
    int RetAlignment();
    bool RetIsPointInside(const CKivVector2& rcPoint, bool bOnlyIfVisible);
};

class IKivLine : public IKivRenderObject
{
  public:
    CKivLine* const mpcObject;

    explicit IKivLine(CKivLine* pcObject) : IKivRenderObject(KIV_HANDLE_LINE), mpcObject(pcObject) {}
    ~IKivLine() {}

    CKivRenderObject* RetRenderObject();
    void SetStart(float fX, float fY);
    void SetStart(const CKivVector2& rcStart);
    void SetEnd(float fX, float fY);
    void SetEnd(const CKivVector2& rcEnd);
    void SetPoints(float fX1, float fY1, float fX2, float fY2);
    void SetPoints(const CKivVector2& rcStart, const CKivVector2& rcEnd);
    void SetThickness(float fThickness);
    float RetThickness();
    void SetExtendEnds(int bExtendEnds);
    int RetExtendEnds();
    void SetColour(const CKivColour& rcColour);
    CKivColour RetColour();
};

class IKivText : public IKivRenderObject
{
  public:
    CKivText* const mpcObject;

    explicit IKivText(CKivText* pcObject) : IKivRenderObject(KIV_HANDLE_TEXT), mpcObject(pcObject) {}
    ~IKivText() {}

    CKivRenderObject* RetRenderObject();
    void SetPosition(float fX, float fY);
    void SetPosition(const CKivVector2& rcPosition);
    void SetColour(const CKivColour& rcColour);
    CKivColour RetColour();
    void SetFont(IKivFont* pcFont);
    IKivFont* RetFont();
    void SetText(const char* szText);
    const char* RetText();
    void SetAlignment(int iAlignment);
    int RetAlignment();
};

// Handle storage. No address is ever handed out twice, so a stale handle can never reach a newer
// object; the memory of released handles goes back to the system a page at a time.
constexpr unsigned long kiKivHandleSlotSize = 32;
void* KivAllocHandleStorage(unsigned long iSize);
void KivReleaseHandleStorage(void* pStorage);
void KivFreeAllHandleStorage();

template <class T, class O> T* KivNewHandle(O* pcObject)
{
    static_assert(sizeof(T) <= kiKivHandleSlotSize, "handle larger than its storage slot");
    void* pStorage = KivAllocHandleStorage(sizeof(T));
    return pStorage ? new (pStorage) T(pcObject) : nullptr;
}
template <class T> void KivDeleteHandle(T* pcHandle)
{
    pcHandle->mpcSelf = nullptr;
    pcHandle->mpsNode = nullptr;
    KivReleaseHandleStorage(pcHandle);
}

#endif
