// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/ikivrenderobject"

#include "ikivrenderobject.h"
#include "ckivline.h"
#include "ckivrendertree.h"
#include "ckivsprite.h"
#include "ckivtext.h"
#include "kivlog.h"
#include "platform/kivplatform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KIV_HAVE_LSAN 1
#endif
#endif
#if !defined(KIV_HAVE_LSAN) && defined(__SANITIZE_ADDRESS__)
#define KIV_HAVE_LSAN 1
#endif
#if KIV_HAVE_LSAN
#include <sanitizer/lsan_interface.h>
#endif

bool IKivRenderObject::CHECK_EXISTS()
{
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
    if (!CHECK_EXISTS())
        return;
    CKivRenderObject* pcObject = RetRenderObject();
    if (pcObject)
        pcObject->SetLayer(iLayer);
}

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
    return CHECK_EXISTS() ? mpcObject : nullptr;
}

void IKivRenderTree::AddRenderObject(IKivRenderObject* pcHandle)
{
    if (CHECK_EXISTS())
        mpcObject->AddRenderObject(pcHandle);
}

void IKivRenderTree::RemoveRenderObject(IKivRenderObject* pcHandle)
{
    if (CHECK_EXISTS())
        mpcObject->RemoveRenderObject(pcHandle);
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

// Handle storage. Slots are handed out in address order from regions of reserved address space and
// never handed out again. A region's first pages count the live handles of each of its other pages;
// when the last handle of a full page is released, the page's memory goes back to the system and the
// page reads as zeros from then on, so every stale handle in it meets a null mpcSelf. Pages are the
// system's own, whatever their size: returning one must never take a live neighbour with it.
static const unsigned long kiRegionSize = 16ul << 20; // about half a million handles
static_assert(sizeof(IKivSprite) <= kiKivHandleSlotSize && sizeof(IKivLine) <= kiKivHandleSlotSize &&
                  sizeof(IKivText) <= kiKivHandleSlotSize && sizeof(IKivRenderTree) <= kiKivHandleSlotSize,
              "handle slot size");

static unsigned long giPageSize = 0;     // the system's, asked once
static unsigned long giCounterBytes = 0; // the pages at a region's start that hold the counters
static char* gpRegion = nullptr;         // the region slots are taken from
static unsigned long giRegionUsed = 0;

static char* MapRegion()
{
    if (giPageSize == 0)
    {
        giPageSize = static_cast<unsigned long>(kivplat::RetPageSize());
        // Handles never straddle a page, and a page's count fits its counter.
        if (giPageSize < kiKivHandleSlotSize || (giPageSize & (giPageSize - 1)) != 0 ||
            giPageSize > kiRegionSize / 4 || giPageSize / kiKivHandleSlotSize > UINT16_MAX)
            return nullptr;
        unsigned long iCounters = kiRegionSize / giPageSize * sizeof(uint16_t);
        giCounterBytes = (iCounters + giPageSize - 1) / giPageSize * giPageSize;
    }
    // Aligned to its size, so that any handle finds its region's counters from its own address.
    // Committed whole at once: pages cost memory only when touched, and no step pays for a commit.
    char* p = static_cast<char*>(kivplat::ReservePages(kiRegionSize, kiRegionSize));
    if (!p || !kivplat::CommitPages(p, kiRegionSize))
        return nullptr;
#if KIV_HAVE_LSAN
    // Handles point at the objects they stand for: the leak checker must see them.
    __lsan_register_root_region(p, kiRegionSize);
#endif
    return p;
}

void* KivAllocHandleStorage(unsigned long iSize)
{
    if (iSize == 0 || iSize > kiKivHandleSlotSize)
    {
        ReportAssertion("iSize > 0 && iSize <= kiKivHandleSlotSize", KIV_SOURCE_PATH, __LINE__,
                        "KivAllocHandleStorage", "[INTERNAL] Handle size does not fit its storage");
        return nullptr;
    }
    if (!gpRegion || giRegionUsed == kiRegionSize)
    {
        gpRegion = MapRegion();
        if (!gpRegion)
        {
            perror("Handle storage");
            abort();
        }
        giRegionUsed = giCounterBytes;
    }
    char* pSlot = gpRegion + giRegionUsed;
    giRegionUsed += kiKivHandleSlotSize;
    uint16_t* piLive = reinterpret_cast<uint16_t*>(gpRegion);
    ++piLive[(pSlot - gpRegion) / giPageSize];
    return pSlot;
}

void KivReleaseHandleStorage(void* pStorage)
{
    uintptr_t iAddress = reinterpret_cast<uintptr_t>(pStorage);
    char* pRegion = reinterpret_cast<char*>(iAddress & ~(uintptr_t)(kiRegionSize - 1));
    unsigned long iPage = (iAddress - reinterpret_cast<uintptr_t>(pRegion)) / giPageSize;
    uint16_t* piLive = reinterpret_cast<uint16_t*>(pRegion);
    if (--piLive[iPage] != 0)
        return;
    // Only a page with no slot left to hand out: a later handle would otherwise land on a freed page.
    bool bFull = pRegion != gpRegion || (iPage + 1) * giPageSize <= giRegionUsed;
    if (bFull)
        kivplat::ReturnPages(pRegion + iPage * giPageSize, giPageSize);
}

void KivFreeAllHandleStorage()
{
    // Close the partly used page, so that its memory can go back once its handles are released.
    if (!gpRegion || giRegionUsed % giPageSize == 0)
        return;
    unsigned long iPage = giRegionUsed / giPageSize;
    giRegionUsed = (iPage + 1) * giPageSize;
    if (reinterpret_cast<uint16_t*>(gpRegion)[iPage] == 0)
        kivplat::ReturnPages(gpRegion + iPage * giPageSize, giPageSize);
}
