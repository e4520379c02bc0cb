// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/ikivrenderobject"

#include "ikivrenderobject.h"
#include "ckivline.h"
#include "ckivrendertree.h"
#include "ckivsprite.h"
#include "ckivtext.h"
#include "kivlog.h"

#include <cstdint>
#include <new>

// Forwards calls on public handles to the render objects behind them, and manages the storage
// those handles live in. A forwarding method first runs CHECK_EXISTS, so a dead handle is reported
// and the call becomes a no-op or returns a neutral value. Storage is a table of fixed-size chunks
// with a stack of free slot numbers and a generation per slot. KivAllocHandleStorage gives out a
// slot and its generation, KivReleaseHandleStorage raises the generation, and KivResolveHandle
// accepts a slot number only while its generation still matches.
bool IKivRenderObject::CHECK_EXISTS()
{
    // A live handle points to itself, so zeroed storage fails this test, and so does a handle
    // copied byte by byte to another address.
    if (mpcSelf != this)
    {
        ReportAssertion("mpcSelf == this", KIV_SOURCE_PATH, __LINE__, "IKivRenderObject::CHECK_EXISTS",
                        "[INTERNAL] Trying to access IKivRenderObject that does not exist!");
        return false;
    }
    return true;
}

CKivRenderObject* IKivRenderObject::RetRenderObject()
{
    return CHECK_EXISTS() ? RetLiveObject() : nullptr;
}

CKivRenderObject* IKivRenderObject::RetLiveObject()
{
    // A dead handle is switched on as kind 0, which no case uses, so it falls to the default
    // without a report. The casts are needed because each derived class declares its own
    // mpcObject.
    switch (mpcSelf == this ? miKind : 0)
    {
    case KIV_HANDLE_RENDERTREE:
        return static_cast<IKivRenderTree*>(this)->mpcObject;
    case KIV_HANDLE_SPRITE:
        return static_cast<IKivSprite*>(this)->mpcObject;
    case KIV_HANDLE_LINE:
        return static_cast<IKivLine*>(this)->mpcObject;
    case KIV_HANDLE_TEXT:
        return static_cast<IKivText*>(this)->mpcObject;
    default:
        return nullptr;
    }
}

void IKivRenderObject::SetLayer(int iLayer)
{
    // RetRenderObject below checks again; returning here keeps a dead handle from being reported
    // twice.
    if (!CHECK_EXISTS())
        return;
    CKivRenderObject* pcObject = RetRenderObject();
    if (pcObject)
        pcObject->SetLayer(iLayer);
}

// A dead handle gives 0, which a caller cannot tell from a real layer 0.
int IKivRenderObject::RetLayer()
{
    if (!CHECK_EXISTS())
        return 0;
    CKivRenderObject* pcObject = RetRenderObject();
    return pcObject ? pcObject->RetLayer() : 0;
}

void IKivRenderObject::SetVisible(bool bVisible)
{
    if (!CHECK_EXISTS())
        return;
    CKivRenderObject* pcObject = RetRenderObject();
    if (pcObject)
        pcObject->SetVisible(bVisible);
}

bool IKivRenderObject::RetIsVisible()
{
    if (!CHECK_EXISTS())
        return false;
    CKivRenderObject* pcObject = RetRenderObject();
    return pcObject ? pcObject->RetIsVisible() : false;
}

// Trees

CKivRenderObject* IKivRenderTree::RetRenderObject()
{
    // This hides the base version when called through the derived type, and needs no switch on the
    // kind.
    return CHECK_EXISTS() ? mpcObject : nullptr;
}

void IKivRenderTree::AddRenderObject(const IKivRenderObjectRef& rcHandle)
{
    // A reference that tests false is passed on as null, so operator-> is never called on it.
    if (CHECK_EXISTS())
        mpcObject->AddRenderObject(rcHandle ? rcHandle.operator->() : nullptr);
}

void IKivRenderTree::RemoveRenderObject(const IKivRenderObjectRef& rcHandle)
{
    if (CHECK_EXISTS())
        mpcObject->RemoveRenderObject(rcHandle ? rcHandle.operator->() : nullptr);
}

void IKivRenderTree::SetVisible(bool bVisible)
{
    if (CHECK_EXISTS())
        mpcObject->SetVisible(bVisible);
}

// Sprites

CKivRenderObject* IKivSprite::RetRenderObject()
{
    return CHECK_EXISTS() ? mpcObject : nullptr;
}

void IKivSprite::SetPosition(float fX, float fY)
{
    if (CHECK_EXISTS())
        mpcObject->SetPosition(CKivVector2(fX, fY));
}

void IKivSprite::SetPosition(const CKivVector2& rcPosition)
{
    if (CHECK_EXISTS())
        mpcObject->SetPosition(rcPosition);
}

CKivVector2 IKivSprite::RetPosition()
{
    return CHECK_EXISTS() ? mpcObject->RetPosition() : gcVectorZero;
}

void IKivSprite::SetScale(float fX, float fY)
{
    if (CHECK_EXISTS())
        mpcObject->SetScale(CKivVector2(fX, fY));
}

void IKivSprite::SetScale(const CKivVector2& rcScale)
{
    if (CHECK_EXISTS())
        mpcObject->SetScale(rcScale);
}

CKivVector2 IKivSprite::RetScale()
{
    return CHECK_EXISTS() ? mpcObject->RetScale() : gcVectorZero;
}

void IKivSprite::SetRotation(float fRotation)
{
    if (CHECK_EXISTS())
        mpcObject->SetRotation(fRotation);
}

float IKivSprite::RetRotation()
{
    return CHECK_EXISTS() ? mpcObject->RetRotation() : 0.0f;
}

void IKivSprite::SetColour(const CKivColour& rcColour)
{
    if (CHECK_EXISTS())
        mpcObject->SetColour(rcColour);
}

CKivColour IKivSprite::RetColour()
{
    return CHECK_EXISTS() ? mpcObject->RetColour() : CKivColour();
}

void IKivSprite::SetTexture(IKivTexture* pcTexture)
{
    if (CHECK_EXISTS())
        mpcObject->SetTexture(pcTexture);
}

IKivTexture* IKivSprite::RetTexture()
{
    return CHECK_EXISTS() ? mpcObject->RetTexture() : nullptr;
}

void IKivSprite::SetAlignment(int iAlignment)
{
    if (CHECK_EXISTS())
        mpcObject->SetAlignment(iAlignment);
}

int IKivSprite::RetAlignment()
{
    return CHECK_EXISTS() ? mpcObject->RetAlignment() : 0;
}

bool IKivSprite::RetIsPointInside(const CKivVector2& rcPoint, bool bOnlyIfVisible)
{
    return CHECK_EXISTS() ? mpcObject->RetIsPointInside(rcPoint, bOnlyIfVisible) : false;
}

// Lines

CKivRenderObject* IKivLine::RetRenderObject()
{
    return CHECK_EXISTS() ? mpcObject : nullptr;
}

void IKivLine::SetStart(float fX, float fY)
{
    if (CHECK_EXISTS())
        mpcObject->SetStart(CKivVector2(fX, fY));
}

void IKivLine::SetStart(const CKivVector2& rcStart)
{
    if (CHECK_EXISTS())
        mpcObject->SetStart(rcStart);
}

void IKivLine::SetEnd(float fX, float fY)
{
    if (CHECK_EXISTS())
        mpcObject->SetEnd(CKivVector2(fX, fY));
}

void IKivLine::SetEnd(const CKivVector2& rcEnd)
{
    if (CHECK_EXISTS())
        mpcObject->SetEnd(rcEnd);
}

void IKivLine::SetPoints(float fX1, float fY1, float fX2, float fY2)
{
    // One check covers both ends: a dead line is reported once and neither end is set.
    if (!CHECK_EXISTS())
        return;
    mpcObject->SetStart(CKivVector2(fX1, fY1));
    mpcObject->SetEnd(CKivVector2(fX2, fY2));
}

void IKivLine::SetPoints(const CKivVector2& rcStart, const CKivVector2& rcEnd)
{
    if (!CHECK_EXISTS())
        return;
    mpcObject->SetStart(rcStart);
    mpcObject->SetEnd(rcEnd);
}

void IKivLine::SetThickness(float fThickness)
{
    if (CHECK_EXISTS())
        mpcObject->SetThickness(fThickness);
}

float IKivLine::RetThickness()
{
    return CHECK_EXISTS() ? mpcObject->RetThickness() : 0.0f;
}

void IKivLine::SetExtendEnds(int bExtendEnds)
{
    if (CHECK_EXISTS())
        mpcObject->SetExtendEnds(bExtendEnds);
}

int IKivLine::RetExtendEnds()
{
    return CHECK_EXISTS() ? mpcObject->RetExtendEnds() : 0;
}

void IKivLine::SetColour(const CKivColour& rcColour)
{
    if (CHECK_EXISTS())
        mpcObject->SetColour(rcColour);
}

CKivColour IKivLine::RetColour()
{
    return CHECK_EXISTS() ? mpcObject->RetColour() : CKivColour();
}

// Texts

CKivRenderObject* IKivText::RetRenderObject()
{
    return CHECK_EXISTS() ? mpcObject : nullptr;
}

void IKivText::SetPosition(float fX, float fY)
{
    if (CHECK_EXISTS())
        mpcObject->SetPosition(CKivVector2(fX, fY));
}

void IKivText::SetPosition(const CKivVector2& rcPosition)
{
    if (CHECK_EXISTS())
        mpcObject->SetPosition(rcPosition);
}

void IKivText::SetColour(const CKivColour& rcColour)
{
    if (CHECK_EXISTS())
        mpcObject->SetColour(rcColour);
}

CKivColour IKivText::RetColour()
{
    return CHECK_EXISTS() ? mpcObject->RetColour() : CKivColour();
}

void IKivText::SetFont(IKivFont* pcFont)
{
    if (CHECK_EXISTS())
        mpcObject->SetFont(pcFont);
}

IKivFont* IKivText::RetFont()
{
    return CHECK_EXISTS() ? mpcObject->RetFont() : nullptr;
}

void IKivText::SetText(const char* szText)
{
    if (CHECK_EXISTS())
        mpcObject->SetText(szText);
}

const char* IKivText::RetText()
{
    return CHECK_EXISTS() ? mpcObject->RetText() : nullptr;
}

void IKivText::SetAlignment(int iAlignment)
{
    if (CHECK_EXISTS())
        mpcObject->SetAlignment(iAlignment);
}

int IKivText::RetAlignment()
{
    return CHECK_EXISTS() ? mpcObject->RetAlignment() : 0;
}

// Handle storage. Slots live in chunks that never move, so a live handle keeps its address; a
// released slot is handed out again under the next generation, and a slot whose generation has run
// out is retired. Address space grows only with the most handles alive at once.
static_assert(sizeof(IKivSprite) <= kiKivHandleSlotSize && sizeof(IKivLine) <= kiKivHandleSlotSize &&
                  sizeof(IKivText) <= kiKivHandleSlotSize && sizeof(IKivRenderTree) <= kiKivHandleSlotSize,
              "handle slot size");

namespace
{
// The low 12 bits of a slot number pick the slot within a chunk and the bits above pick the chunk:
// slot 5000 is chunk 1, index 904.
const uint32_t kiChunkBits = 12; // 4096 slots, 128 KiB a chunk
const uint32_t kiChunkSlots = 1u << kiChunkBits;
// At this limit slot numbers stay below 2^28, so giNumChunks * kiChunkSlots cannot overflow 32
// bits.
const uint32_t kiMaxChunks = 1u << 16; // 268 million slots

struct alignas(kiKivHandleSlotSize) SSlot
{
    unsigned char acBytes[kiKivHandleSlotSize];
};

// Generations lie outside the slot bytes, so building a new handle in a slot does not overwrite
// its count.
struct SChunk
{
    SSlot asSlots[kiChunkSlots];
    uint32_t aiGeneration[kiChunkSlots];
};

SChunk** gapsChunks = nullptr; // kiMaxChunks entries once the first handle is made
uint32_t giNumChunks = 0;
uint32_t* gaiFreeSlots = nullptr; // a stack, room for every slot there is
uint32_t giNumFree = 0;
// Slots handed out and not yet released; KivFreeAllHandleStorage frees nothing until this is 0.
uint32_t giNumLive = 0;

// Adds one chunk and pushes its slots on the free stack. On failure it returns false with the
// existing chunks and free stack untouched.
bool AddChunk()
{
    // The table is made once at full size, so adding chunks never has to move it.
    if (!gapsChunks)
        gapsChunks = new (std::nothrow) SChunk*[kiMaxChunks]();
    if (!gapsChunks || giNumChunks == kiMaxChunks)
        return false;
    // Zeroed: a slot never handed out holds no live handle.
    SChunk* psChunk = new (std::nothrow) SChunk();
    // The stack is sized for all slots including the new chunk's, so releasing a handle never has
    // to allocate.
    uint32_t* piFree = new (std::nothrow) uint32_t[(giNumChunks + 1) * kiChunkSlots];
    if (!psChunk || !piFree)
    {
        delete psChunk;
        delete[] piFree;
        return false;
    }
    // KivAllocHandleStorage calls in here only with an empty stack, when this copies nothing; it
    // keeps the entries if slots are still free.
    for (uint32_t i = 0; i < giNumFree; ++i)
        piFree[i] = gaiFreeSlots[i];
    delete[] gaiFreeSlots;
    gaiFreeSlots = piFree;
    // Pushed from the top, so that slots are handed out in order; slot 0 stays the null reference.
    uint32_t iFirst = giNumChunks * kiChunkSlots;
    // The first chunk pushes 4095 down to 1, so slot 1 is popped first; the second pushes 8191
    // down to 4096, so 4096 comes first.
    for (uint32_t i = kiChunkSlots; i-- > 0;)
    {
        // Generations start at 1 and stop at UINT32_MAX without wrapping, so 0 never matches a
        // slot.
        psChunk->aiGeneration[i] = 1;
        if (iFirst + i != 0)
            gaiFreeSlots[giNumFree++] = iFirst + i;
    }
    gapsChunks[giNumChunks++] = psChunk;
    return true;
}

// There is no range check here or in RetGeneration: callers must make sure that iSlot is below
// giNumChunks * kiChunkSlots.
SSlot* RetSlot(uint32_t iSlot)
{
    return &gapsChunks[iSlot >> kiChunkBits]->asSlots[iSlot & (kiChunkSlots - 1)];
}

uint32_t& RetGeneration(uint32_t iSlot)
{
    return gapsChunks[iSlot >> kiChunkBits]->aiGeneration[iSlot & (kiChunkSlots - 1)];
}
} // namespace

// Returns raw storage in which the caller must construct the handle. The slot released last is
// handed out first. If the size does not fit, the result is null and riSlot and riGeneration stay
// unset.
void* KivAllocHandleStorage(unsigned long iSize, uint32_t& riSlot, uint32_t& riGeneration)
{
    if (iSize == 0 || iSize > kiKivHandleSlotSize)
    {
        ReportAssertion("iSize > 0 && iSize <= kiKivHandleSlotSize", KIV_SOURCE_PATH, __LINE__,
                        "KivAllocHandleStorage", "[INTERNAL] Handle size does not fit its storage");
        return nullptr;
    }
    // The pop below needs a filled stack, so a failed AddChunk must end the program here.
    if (giNumFree == 0 && !AddChunk())
        KivExitOutOfMemory("render-object handles");
    riSlot = gaiFreeSlots[--giNumFree];
    riGeneration = RetGeneration(riSlot);
    ++giNumLive;
    return RetSlot(riSlot);
}

// Call this once per allocation, after clearing the handle's mpcSelf, as KivDeleteHandle does. A
// pointer that does not belong to iSlot is ignored, but whether the slot is still in use is not
// checked.
void KivReleaseHandleStorage(void* pStorage, uint32_t iSlot)
{
    if (!gapsChunks || iSlot >= giNumChunks * kiChunkSlots || pStorage != RetSlot(iSlot))
        return;
    --giNumLive;
    uint32_t& riGeneration = RetGeneration(iSlot);
    if (riGeneration == UINT32_MAX)
        return; // every generation used: retired, so no reference of an old one ever matches anew
    // Raising the generation now, not at the next allocation, makes old references stop matching
    // at once.
    ++riGeneration;
    gaiFreeSlots[giNumFree++] = iSlot;
}

// Does nothing while any handle is live, so it must run after the last release.
void KivFreeAllHandleStorage()
{
    // References kept past shutdown then find no slot at all.
    if (giNumLive != 0)
        return;
    for (uint32_t i = 0; i < giNumChunks; ++i)
        delete gapsChunks[i];
    delete[] gapsChunks;
    delete[] gaiFreeSlots;
    gapsChunks = nullptr;
    gaiFreeSlots = nullptr;
    // With no chunks every range check fails, so later lookups return before touching the null
    // table; the next allocation starts afresh with AddChunk.
    giNumChunks = giNumFree = 0;
}

// Returns null without a report for anything that is not a live handle of the wanted kind; iKind 0
// accepts every kind. The range test must come first, because RetGeneration indexes the chunk
// table unchecked.
IKivRenderObject* KivResolveHandle(uint32_t iSlot, uint32_t iGeneration, int iKind)
{
    if (iSlot >= giNumChunks * kiChunkSlots || RetGeneration(iSlot) != iGeneration)
        return nullptr;
    IKivRenderObject* pcHandle = reinterpret_cast<IKivRenderObject*>(RetSlot(iSlot));
    // A retired slot keeps its last generation, so the final reference to it still passes the test
    // above; only the cleared mpcSelf turns it away here.
    if (pcHandle->mpcSelf != pcHandle || (iKind != 0 && pcHandle->miKind != iKind))
        return nullptr;
    return pcHandle;
}

// Counts every slot in the chunks, including slot 0 and free or retired ones, so it bounds slot
// numbers and is not the number of live handles.
uint32_t KivRetHandleSlots()
{
    return giNumChunks * kiChunkSlots;
}

// Gives 0 for a slot beyond the chunks, a value that no existing slot has.
uint32_t KivRetHandleGeneration(uint32_t iSlot)
{
    return iSlot < giNumChunks * kiChunkSlots ? RetGeneration(iSlot) : 0;
}

template <> IKivRenderObject* KivDeadHandle<IKivRenderObject>()
{
    return KivDeadHandle<IKivSprite>();
}
