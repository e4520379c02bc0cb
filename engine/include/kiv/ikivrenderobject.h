// SPDX-License-Identifier: Zlib
/// @file
/// Public handles of render objects. Every operation checks first that the handle is still alive.
///
/// A game holds sprites, lines, texts and render trees through the references IKivSpriteRef,
/// IKivLineRef, IKivTextRef and IKivRenderTreeRef, made by CKivSystem's Create calls and destroyed by
/// the matching Destroy call (or with the system). A reference used after its destroy, or a null one,
/// reaches a dead handle: the call is reported as an assertion, changes nothing, and a getter returns
/// zero, null or transparent black.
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

/// What a handle stands for; a destroy or a tree checks it so that a handle of one kind can never be
/// taken for another.
enum EKivHandleKind
{
    KIV_HANDLE_RENDERTREE = 1, ///< An IKivRenderTree.
    KIV_HANDLE_SPRITE,         ///< An IKivSprite.
    KIV_HANDLE_LINE,           ///< An IKivLine.
    KIV_HANDLE_TEXT,           ///< An IKivText.
};

/// What every drawable handle can do: a layer and a visible flag. A game reaches it through an
/// IKivRenderObjectRef or any of the typed references, never by making one.
///
/// Handles have no virtual functions: they live in plain slots of handle storage, and a check reads the
/// fields of a slot whatever became of its handle.
class IKivRenderObject
{
  public:
    /// Engine-side: this handle's own address while it is alive, null once it is destroyed.
    IKivRenderObject* mpcSelf;
    SHandleNode* mpsNode; ///< Engine-side: the render manager's list node, for destroying in constant time.
    int miKind;           ///< Engine-side: the EKivHandleKind this handle stands for.
    uint32_t miSlot;      ///< Engine-side: where the handle lives in handle storage.

    static constexpr int kiKind = 0; ///< Any kind: what an IKivRenderObjectRef accepts.

    /// Engine-side: made by the render manager in handle storage, never by a game.
    explicit IKivRenderObject(int iKind) : mpcSelf(this), mpsNode(nullptr), miKind(iKind), miSlot(0) {}

    /// Engine-side: the object behind a live handle, or null after reporting a dead one.
    CKivRenderObject* RetRenderObject();

    /// Reports a handle that is not alive; false then, and the caller touches nothing.
    bool CHECK_EXISTS();

    /// Sets the drawing order within the object's tree: larger layers are drawn first, so smaller
    /// layers end up on top. Any int; 0 by default. Objects of equal layers overlap in no promised order.
    void SetLayer(int iLayer);
    /// The layer; 0 for a dead handle.
    int RetLayer();
    /// Shows or hides the object; a hidden tree hides everything in it. Objects start visible, and a
    /// hidden object keeps its place, layer and settings.
    void SetVisible(bool bVisible);
    /// Whether the object's own flag is set (a tree above it may still hide it); false for a dead handle.
    bool RetIsVisible();

    /// Alive and of the given kind; reports nothing.
    bool RetIsAlive(int iKind) const { return mpcSelf == this && miKind == iKind; }
    /// The object of a live handle, null for any other; reports nothing.
    CKivRenderObject* RetLiveObject();

  protected:
    /// Marks the handle dead; only the render manager destroys handles.
    ~IKivRenderObject() { mpcSelf = nullptr; }
};

/// Engine-side: the live handle in a slot of this generation and kind (0: any kind); null for anything
/// else.
IKivRenderObject* KivResolveHandle(uint32_t iSlot, uint32_t iGeneration, int iKind);
/// Engine-side: the slot's generation of a live handle (0 for a slot that does not exist).
uint32_t KivRetHandleGeneration(uint32_t iSlot);
/// A handle of the kind that is never alive: what a stale or null reference reaches, so that every
/// operation through it fails CHECK_EXISTS and touches nothing.
template <class T> T* KivDeadHandle()
{
    static T* const pcDead = [] {
        static T cDead(nullptr);
        cDead.mpcSelf = nullptr;
        return &cDead;
    }();
    return pcDead;
}
/// The dead handle of IKivRenderObjectRef: a sprite's, which answers as any render object.
template <> IKivRenderObject* KivDeadHandle<IKivRenderObject>();

/// What a game holds for a render object: the handle's slot and the generation the slot had when the
/// object was made. Slots are used again for later objects, under a newer generation, so a reference
/// kept past its destroy reaches the dead handle and is reported, never another object.
///
/// A reference is a plain value: copy it freely; copies name the same object. Destroying the object
/// (CKivSystem's DestroySprite(), DestroyLine(), DestroyText() or DestroyRenderTree()) makes every copy
/// stale at once, and a stale reference still tests true: set it to nullptr after the destroy.
template <class T> class IKivRef
{
  public:
    uint32_t miSlot = 0;       ///< Where the handle lives; 0 is never a slot: the null reference.
    uint32_t miGeneration = 0; ///< The slot's generation when the object was made.

    /// The null reference.
    IKivRef() = default;
    /// The null reference, so that `pcSprite = nullptr` forgets an object.
    IKivRef(std::nullptr_t) {}
    /// Engine-side: the reference to a slot of a generation, as the render manager makes it.
    IKivRef(uint32_t iSlot, uint32_t iGeneration) : miSlot(iSlot), miGeneration(iGeneration) {}
    /// A sprite, line, text or tree reference is also a render-object reference.
    template <class U, class = typename std::enable_if<std::is_base_of<T, U>::value>::type>
    IKivRef(const IKivRef<U>& rcOther) : miSlot(rcOther.miSlot), miGeneration(rcOther.miGeneration)
    {
    }
    /// The reference to a live handle; the null reference for null.
    static IKivRef Of(T* pcHandle)
    {
        return pcHandle ? IKivRef(pcHandle->miSlot, KivRetHandleGeneration(pcHandle->miSlot)) : IKivRef();
    }

    /// The live handle, or null; reports nothing. The way to ask whether the object still exists.
    T* RetLive() const { return static_cast<T*>(KivResolveHandle(miSlot, miGeneration, T::kiKind)); }
    /// The live handle, or for a null or stale reference the dead handle, on which every call is
    /// reported and does nothing; never null, so `pcSprite->SetPosition(...)` is always safe to write.
    T* operator->() const
    {
        T* pcHandle = RetLive();
        return pcHandle ? pcHandle : KivDeadHandle<T>();
    }
    /// True unless the null reference; a stale reference is true too (see RetLive()).
    explicit operator bool() const { return miSlot != 0; }
    /// Both name the same object, or both are null.
    bool operator==(const IKivRef& rcOther) const
    {
        return miSlot == rcOther.miSlot && miGeneration == rcOther.miGeneration;
    }
    /// Not the same object.
    bool operator!=(const IKivRef& rcOther) const { return !(*this == rcOther); }
};

typedef IKivRef<IKivRenderObject> IKivRenderObjectRef; ///< Any render object: what trees take.
typedef IKivRef<IKivRenderTree> IKivRenderTreeRef;     ///< A render tree.
typedef IKivRef<IKivSprite> IKivSpriteRef;             ///< A sprite.
typedef IKivRef<IKivLine> IKivLineRef;                 ///< A line.
typedef IKivRef<IKivText> IKivTextRef;                 ///< A text.

/// A group of render objects drawn together; trees nest. CKivSystem draws one tree each frame, the
/// active one (CKivSystem::SetActiveRenderTree()), and within a tree larger layers are drawn first, so
/// smaller layers end up on top. A nested tree is drawn at its own layer among its siblings.
///
/// An object is in at most one tree at a time. Made by CKivSystem::CreateRenderTree(), destroyed by
/// CKivSystem::DestroyRenderTree(): the objects in it then leave it and live on.
class IKivRenderTree : public IKivRenderObject
{
  public:
    CKivRenderTree* const mpcObject; ///< Engine-side: the tree this handle stands for.
    static constexpr int kiKind = KIV_HANDLE_RENDERTREE; ///< The kind an IKivRenderTreeRef accepts.

    /// Engine-side: made by the render manager in handle storage, never by a game.
    explicit IKivRenderTree(CKivRenderTree* pcObject)
        : IKivRenderObject(KIV_HANDLE_RENDERTREE), mpcObject(pcObject)
    {
    }
    /// Engine-side: only the render manager destroys handles.
    ~IKivRenderTree() {}

    /// Engine-side: the tree object, or null after reporting a dead handle.
    CKivRenderObject* RetRenderObject();
    /// Puts a sprite, line, text or tree in this tree, taking it out of any tree it was in; one already
    /// here stays once. Nothing happens for a null reference. A stale one is reported, and so is a tree
    /// put into itself or into a tree it holds, which is refused.
    void AddRenderObject(const IKivRenderObjectRef& rcHandle);
    /// Takes the object out of this tree; it lives on, to be added again or destroyed. An object that is
    /// not in this tree, a null reference or a stale one is reported and nothing changes.
    void RemoveRenderObject(const IKivRenderObjectRef& rcHandle);
    /// Shows or hides the whole tree, everything in it included.
    void SetVisible(bool bVisible);
};

/// A texture drawn as a rectangle of its size, placed by its position and alignment, then scaled,
/// rotated about its position and tinted. Made by CKivSystem::CreateSprite(), destroyed by
/// CKivSystem::DestroySprite(). A new sprite is at (0, 0), scale 1, no rotation, white, centred
/// (alignment 5) and without a texture, which draws nothing.
class IKivSprite : public IKivRenderObject
{
  public:
    CKivSprite* const mpcObject; ///< Engine-side: the sprite this handle stands for.
    static constexpr int kiKind = KIV_HANDLE_SPRITE; ///< The kind an IKivSpriteRef accepts.

    /// Engine-side: made by the render manager in handle storage, never by a game.
    explicit IKivSprite(CKivSprite* pcObject) : IKivRenderObject(KIV_HANDLE_SPRITE), mpcObject(pcObject) {}
    /// Engine-side: only the render manager destroys handles.
    ~IKivSprite() {}

    /// Engine-side: the sprite object, or null after reporting a dead handle.
    CKivRenderObject* RetRenderObject();
    /// Moves the sprite's anchor, the point its alignment refers to, in pixels from the drawing area's
    /// top-left corner, y downwards. Fractions and points off the area are fine.
    void SetPosition(float fX, float fY);
    /// As SetPosition(float, float).
    void SetPosition(const CKivVector2& rcPosition);
    /// The anchor's position; (0, 0) for a dead handle.
    CKivVector2 RetPosition();
    /// Scales the texture's width and height (1 is its own size); a negative factor mirrors it.
    void SetScale(float fX, float fY);
    /// As SetScale(float, float).
    void SetScale(const CKivVector2& rcScale);
    /// The scale; (0, 0) for a dead handle.
    CKivVector2 RetScale();
    /// Turns the sprite about its position, in radians; positive turns clockwise on screen.
    void SetRotation(float fRotation);
    /// The rotation in radians; 0 for a dead handle.
    float RetRotation();
    /// Multiplies the texture's colours by this colour, alpha included: white draws the texture as it
    /// is, alpha 0.5 half transparent. Components from 0 to 1 (see KivPackColour()).
    void SetColour(const CKivColour& rcColour);
    /// The tint; transparent black for a dead handle.
    CKivColour RetColour();
    /// The texture to draw, from CKivSystem::LoadTexture(); the sprite takes its size from it and keeps
    /// its alignment. The system owns the texture. Null, or a texture that failed to load, draws nothing.
    void SetTexture(IKivTexture* pcTexture);
    /// The texture, or null.
    IKivTexture* RetTexture();
    /// Where the anchor lies on the sprite: horizontal + 4 * vertical, each 0 (left or top edge),
    /// 1 (centre) or 2 (right or bottom edge). 0 is top-left, 5 centred (the default), 10 bottom-right.
    void SetAlignment(int iAlignment);
    /// The alignment; 0 for a dead handle.
    int RetAlignment();
    /// Whether a point, in the same pixels as the position, lies on the sprite as it is drawn: scaled,
    /// rotated and aligned, edges included. False without a texture, and for a hidden sprite when
    /// @p bOnlyIfVisible (only the sprite's own flag counts, not its trees').
    bool RetIsPointInside(const CKivVector2& rcPoint, bool bOnlyIfVisible);
};

/// A solid band of a given thickness between two points. Made by CKivSystem::CreateLine(), destroyed by
/// CKivSystem::DestroyLine(). A new line runs from (0, 0) to (0, 0), which draws nothing, 1 pixel
/// thick, white, its ends not extended.
class IKivLine : public IKivRenderObject
{
  public:
    CKivLine* const mpcObject; ///< Engine-side: the line this handle stands for.
    static constexpr int kiKind = KIV_HANDLE_LINE; ///< The kind an IKivLineRef accepts.

    /// Engine-side: made by the render manager in handle storage, never by a game.
    explicit IKivLine(CKivLine* pcObject) : IKivRenderObject(KIV_HANDLE_LINE), mpcObject(pcObject) {}
    /// Engine-side: only the render manager destroys handles.
    ~IKivLine() {}

    /// Engine-side: the line object, or null after reporting a dead handle.
    CKivRenderObject* RetRenderObject();
    /// Moves the first point, in pixels from the drawing area's top-left corner, y downwards. While both
    /// points coincide, or either is not finite, the line draws nothing.
    void SetStart(float fX, float fY);
    /// As SetStart(float, float).
    void SetStart(const CKivVector2& rcStart);
    /// Moves the second point, as SetStart() moves the first.
    void SetEnd(float fX, float fY);
    /// As SetEnd(float, float).
    void SetEnd(const CKivVector2& rcEnd);
    /// Moves both points at once: (fX1, fY1) to (fX2, fY2).
    void SetPoints(float fX1, float fY1, float fX2, float fY2);
    /// Moves both points at once.
    void SetPoints(const CKivVector2& rcStart, const CKivVector2& rcEnd);
    /// The band's width across the line in pixels, half on either side; 1 by default.
    void SetThickness(float fThickness);
    /// The thickness; 0 for a dead handle.
    float RetThickness();
    /// Non-zero: each end reaches half the thickness past its point, as a square cap does; 0: the band
    /// ends at the points.
    void SetExtendEnds(int bExtendEnds);
    /// Whether the ends are extended; 0 for a dead handle.
    int RetExtendEnds();
    /// The line's colour, alpha included; components from 0 to 1 (see KivPackColour()).
    void SetColour(const CKivColour& rcColour);
    /// The colour; transparent black for a dead handle.
    CKivColour RetColour();
};

/// A string drawn with a font, placed by its position and alignment. Made by CKivSystem::CreateText(),
/// destroyed by CKivSystem::DestroyText(). A new text is at (0, 0), white, centred (alignment 5), with
/// no font and no string: it draws nothing until it has both.
class IKivText : public IKivRenderObject
{
  public:
    CKivText* const mpcObject; ///< Engine-side: the text this handle stands for.
    static constexpr int kiKind = KIV_HANDLE_TEXT; ///< The kind an IKivTextRef accepts.

    /// Engine-side: made by the render manager in handle storage, never by a game.
    explicit IKivText(CKivText* pcObject) : IKivRenderObject(KIV_HANDLE_TEXT), mpcObject(pcObject) {}
    /// Engine-side: only the render manager destroys handles.
    ~IKivText() {}

    /// Engine-side: the text object, or null after reporting a dead handle.
    CKivRenderObject* RetRenderObject();
    /// Moves the text's anchor, the point its alignment refers to, in pixels from the drawing area's
    /// top-left corner, y downwards; drawn at whole pixels.
    void SetPosition(float fX, float fY);
    /// As SetPosition(float, float).
    void SetPosition(const CKivVector2& rcPosition);
    /// The text's colour, alpha included; components from 0 to 1 (see KivPackColour()).
    void SetColour(const CKivColour& rcColour);
    /// The colour; transparent black for a dead handle.
    CKivColour RetColour();
    /// The font to draw with, from CKivSystem::CreateFont(); the system owns it. Null draws nothing.
    void SetFont(IKivFont* pcFont);
    /// The font, or null.
    IKivFont* RetFont();
    /// The string to draw; the text keeps a copy, so @p szText may go at once. Null draws nothing. A
    /// newline starts a new line, tabs are expanded, and bytes outside printable ASCII show as '?'.
    void SetText(const char* szText);
    /// The text's own copy of the string, valid until the next SetText() or the destroy; null when it
    /// has none, and for a dead handle.
    const char* RetText();
    /// Where the anchor lies on the text's measured box: horizontal + 4 * vertical, each 0 (left or top
    /// edge), 1 (centre) or 2 (right or bottom edge). 0 is top-left, 5 centred (the default).
    void SetAlignment(int iAlignment);
    /// The alignment; 0 for a dead handle.
    int RetAlignment();
};

#endif
