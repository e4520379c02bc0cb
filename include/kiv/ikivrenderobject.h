// SPDX-License-Identifier: Zlib
// Public handles of render objects. Every operation checks first that the handle is still alive.
#ifndef IKIVRENDEROBJECT_H
#define IKIVRENDEROBJECT_H

#include "ckivcolour.h"
#include "ckivvector2.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class CKivRenderObject;
class CKivRenderTree;
class CKivSprite;
class CKivLine;
class CKivText;
class IKivTexture;
class IKivFont;

struct SHandleNode;
class IKivRenderTree;
class IKivSprite;
class IKivLine;
class IKivText;

// What a handle stands for; a destroy or a tree checks it so that a handle of one kind can never be
// taken for another.
enum EKivHandleKind
{
    KIV_HANDLE_RENDERTREE = 1,
    KIV_HANDLE_SPRITE,
    KIV_HANDLE_LINE,
    KIV_HANDLE_TEXT,
};

// Handles have no virtual functions: they live in plain slots of handle storage, and a check reads the
// fields of a slot whatever became of its handle.
class IKivRenderObject
{
  public:
    IKivRenderObject* mpcSelf;
    SHandleNode* mpsNode; // the render manager's list node, for destroying in constant time
    int miKind;
    uint32_t miSlot; // where the handle lives in handle storage

    static constexpr int kiKind = 0; // any kind

    explicit IKivRenderObject(int iKind) : mpcSelf(this), mpsNode(nullptr), miKind(iKind), miSlot(0) {}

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

// The live handle in a slot of this generation and kind (0: any kind); null for anything else.
IKivRenderObject* KivResolveHandle(uint32_t iSlot, uint32_t iGeneration, int iKind);
// The slot's generation of a live handle.
uint32_t KivRetHandleGeneration(uint32_t iSlot);
// A handle of the kind that is never alive: what a stale or null reference reaches, so that every
// operation through it fails CHECK_EXISTS and touches nothing.
template <class T> T* KivDeadHandle()
{
    static T* const pcDead = [] {
        static T cDead(nullptr);
        cDead.mpcSelf = nullptr;
        return &cDead;
    }();
    return pcDead;
}
template <> IKivRenderObject* KivDeadHandle<IKivRenderObject>();

// What a game holds for a render object: the handle's slot and the generation the slot had when the
// object was made. Slots are used again for later objects, under a newer generation, so a reference
// kept past its destroy reaches the dead handle and is reported, never another object.
template <class T> class IKivRef
{
  public:
    uint32_t miSlot = 0; // 0 is never a slot: the null reference
    uint32_t miGeneration = 0;

    IKivRef() = default;
    IKivRef(std::nullptr_t) {}
    IKivRef(uint32_t iSlot, uint32_t iGeneration) : miSlot(iSlot), miGeneration(iGeneration) {}
    // A sprite, line, text or tree reference is also a render-object reference.
    template <class U, class = typename std::enable_if<std::is_base_of<T, U>::value>::type>
    IKivRef(const IKivRef<U>& rcOther) : miSlot(rcOther.miSlot), miGeneration(rcOther.miGeneration)
    {
    }
    // The reference to a live handle.
    static IKivRef Of(T* pcHandle)
    {
        return pcHandle ? IKivRef(pcHandle->miSlot, KivRetHandleGeneration(pcHandle->miSlot)) : IKivRef();
    }

    // The live handle, or null; reports nothing.
    T* RetLive() const { return static_cast<T*>(KivResolveHandle(miSlot, miGeneration, T::kiKind)); }
    T* operator->() const
    {
        T* pcHandle = RetLive();
        return pcHandle ? pcHandle : KivDeadHandle<T>();
    }
    explicit operator bool() const { return miSlot != 0; }
    bool operator==(const IKivRef& rcOther) const
    {
        return miSlot == rcOther.miSlot && miGeneration == rcOther.miGeneration;
    }
    bool operator!=(const IKivRef& rcOther) const { return !(*this == rcOther); }
};

typedef IKivRef<IKivRenderObject> IKivRenderObjectRef;
typedef IKivRef<IKivRenderTree> IKivRenderTreeRef;
typedef IKivRef<IKivSprite> IKivSpriteRef;
typedef IKivRef<IKivLine> IKivLineRef;
typedef IKivRef<IKivText> IKivTextRef;

class IKivRenderTree : public IKivRenderObject
{
  public:
    CKivRenderTree* const mpcObject;
    static constexpr int kiKind = KIV_HANDLE_RENDERTREE;

    explicit IKivRenderTree(CKivRenderTree* pcObject)
        : IKivRenderObject(KIV_HANDLE_RENDERTREE), mpcObject(pcObject)
    {
    }
    ~IKivRenderTree() {}

    CKivRenderObject* RetRenderObject();
    void AddRenderObject(const IKivRenderObjectRef& rcHandle);
    void RemoveRenderObject(const IKivRenderObjectRef& rcHandle);
    void SetVisible(bool bVisible);
};

class IKivSprite : public IKivRenderObject
{
  public:
    CKivSprite* const mpcObject;
    static constexpr int kiKind = KIV_HANDLE_SPRITE;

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
    static constexpr int kiKind = KIV_HANDLE_LINE;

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
    static constexpr int kiKind = KIV_HANDLE_TEXT;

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

#endif
