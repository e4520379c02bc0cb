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

class IKivRenderObject
{
  public:
    IKivRenderObject* mpcSelf;

    IKivRenderObject() : mpcSelf(this) {}

    virtual CKivRenderObject* RetRenderObject() = 0;

    // Reports a handle that is not alive; false then, and the caller touches nothing.
    bool CHECK_EXISTS();

    void SetLayer(int iLayer);
    int RetLayer();
    void SetVisible(bool bVisible);
    bool RetIsVisible();

  protected:
    ~IKivRenderObject() { mpcSelf = nullptr; }
};

class IKivRenderTree : public IKivRenderObject
{
  public:
    CKivRenderTree* const mpcObject;

    explicit IKivRenderTree(CKivRenderTree* pcObject) : mpcObject(pcObject) {}
    ~IKivRenderTree() {}

    CKivRenderObject* RetRenderObject() override;
    void AddRenderObject(IKivRenderObject* pcHandle);
    void RemoveRenderObject(IKivRenderObject* pcHandle);
    void SetVisible(bool bVisible);
};

class IKivSprite : public IKivRenderObject
{
  public:
    CKivSprite* const mpcObject;

    explicit IKivSprite(CKivSprite* pcObject) : mpcObject(pcObject) {}
    ~IKivSprite() {}

    CKivRenderObject* RetRenderObject() override;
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

    explicit IKivLine(CKivLine* pcObject) : mpcObject(pcObject) {}
    ~IKivLine() {}

    CKivRenderObject* RetRenderObject() override;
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

    explicit IKivText(CKivText* pcObject) : mpcObject(pcObject) {}
    ~IKivText() {}

    CKivRenderObject* RetRenderObject() override;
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

// Handle storage: a destroyed handle's memory waits behind many later releases before it is used
// again, so a stale pointer keeps failing its check in normal play instead of reaching a new object.
void* KivAllocHandleStorage(unsigned long iSize);
void KivReleaseHandleStorage(void* pStorage);
void KivFreeAllHandleStorage();

template <class T, class O> T* KivNewHandle(O* pcObject)
{
    return new (KivAllocHandleStorage(sizeof(T))) T(pcObject);
}
// The handle is not destructed: its storage keeps its type while it waits, and the cleared self
// pointer is what every later call through a stale pointer meets.
template <class T> void KivDeleteHandle(T* pcHandle)
{
    pcHandle->mpcSelf = nullptr;
    KivReleaseHandleStorage(pcHandle);
}

#endif
