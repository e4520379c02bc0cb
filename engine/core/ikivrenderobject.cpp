// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/ikivrenderobject"

#include "ikivrenderobject.h"
#include "ckivline.h"
#include "ckivrendertree.h"
#include "ckivsprite.h"
#include "ckivtext.h"
#include "kivlog.h"

// Forwards calls made on public render handles to the engine objects behind them, once the handle
// has proved to be alive. A live handle holds its own address in mpcSelf; CHECK_EXISTS compares
// the two, and on a mismatch it reports and returns false, so that the accessors do nothing or
// return a fallback. Base-class methods find the object through RetRenderObject, while tree,
// sprite, line and text methods use their own typed mpcObject. Those typed methods test the handle
// and not the pointer, so mpcObject must be non-null as long as mpcSelf equals this.
bool IKivRenderObject::CHECK_EXISTS()
{
    if (mpcSelf != this)
    {
        // __LINE__ expands here, so a report names this place and not the accessor that was called
        // on the dead handle.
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

// Quiet counterpart of RetRenderObject: it compares mpcSelf itself, so a dead handle gives null
// without a report. Each kind keeps mpcObject in its own class, so miKind has to pick the
// downcast.
CKivRenderObject* IKivRenderObject::RetLiveObject()
{
    // A dead handle switches on 0 without its miKind being read, so no KIV_HANDLE_ constant may be
    // 0.
    switch (mpcSelf == this ? miKind : 0)
    {
    case KIV_HANDLE_RENDERTREE:
        // The static_cast is unchecked: miKind must match the class the handle was made as. A new
        // kind needs a case of its own, or its live handles give null.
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
    // RetRenderObject tests the handle again, but a dead one leaves here and so is reported once.
    if (!CHECK_EXISTS())
        return;
    CKivRenderObject* pcObject = RetRenderObject();
    // Null is still possible for a live handle, when its miKind has no case in RetLiveObject; the
    // call is then dropped without a report.
    if (pcObject)
        pcObject->SetLayer(iLayer);
}

// A result of 0 can mean layer 0 or no object, so it does not prove that the handle is alive.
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

// False means hidden or gone; callers cannot tell the two apart from the result.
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

void IKivRenderTree::AddRenderObject(const IKivRenderObjectRef& rcHandle)
{
    // An empty reference is turned into null here, so operator-> is used only on one that tests
    // true. The tree gets the raw handle pointer, not the reference.
    if (CHECK_EXISTS())
        mpcObject->AddRenderObject(rcHandle ? rcHandle.operator->() : nullptr);
}

void IKivRenderTree::RemoveRenderObject(const IKivRenderObjectRef& rcHandle)
{
    if (CHECK_EXISTS())
        mpcObject->RemoveRenderObject(rcHandle ? rcHandle.operator->() : nullptr);
}

// Goes straight to the tree's typed mpcObject, where the base version would look the object up by
// kind.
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

// A dead sprite reads as (0, 0), the same as one placed at the origin.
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

// The fallback is (0, 0) and not (1, 1), so a caller that divides by the scale must expect zero.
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
    // Only the sprite's own handle is tested; pcTexture is passed on as given, null included.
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
    // One test covers both ends, so a dead line is reported once, where separate SetStart and
    // SetEnd calls would report twice.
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
    // The fallback is whatever colour the default constructor makes, so it can equal a real text
    // colour.
    return CHECK_EXISTS() ? mpcObject->RetColour() : CKivColour();
}

void IKivText::SetFont(IKivFont* pcFont)
{
    // As with a sprite's texture, the font pointer is passed on untested, null included.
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
    // Null for a dead handle, not an empty string, so test the result before handing it to string
    // functions.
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
