// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/ckivrendermanager"

#include "ckivrendermanager.h"
#include "ckivline.h"
#include "ckivrendertree.h"
#include "ckivsprite.h"
#include "ckivtext.h"
#include "ckivwindow.h"
#include "kivhandlestorage.h"
#include "kivlog.h"
#include "platform/kivfont.h"


// Makes, lists, draws and destroys the objects of a scene. CreateListed joins an object to its
// handle and lists the handle through PushNode; the handle keeps its node, so destroying it needs
// no search. Sprites, lines and texts are destroyed through DestroyListed, trees by a path of
// their own, and fonts stay until the manager goes. Render prepares the glyphs of texts in view,
// then clears, draws the active tree and presents. NoteStepPlaces has sprites and lines record a
// step, and KivRetDrawsBetween judges whether two recorded steps still fit the present place.
static SHandleNode* PushNode(SHandleNode*& rpsHead, void* pcHandle)
{
    SHandleNode* psNode = new SHandleNode;
    psNode->mpcHandle = pcHandle;
    psNode->mpsNext = rpsHead;
    psNode->mpsPrev = nullptr;
    if (rpsHead)
        rpsHead->mpsPrev = psNode;
    rpsHead = psNode;
    return psNode;
}

// Frees the node but not the handle it lists. A node without a predecessor is the head, so the
// list's own pointer moves on instead.
static void UnlinkNode(SHandleNode*& rpsHead, SHandleNode* psNode)
{
    if (psNode->mpsPrev)
        psNode->mpsPrev->mpsNext = psNode->mpsNext;
    else
        rpsHead = psNode->mpsNext;
    if (psNode->mpsNext)
        psNode->mpsNext->mpsPrev = psNode->mpsPrev;
    delete psNode;
}

// The node of a live handle of this kind, or null. Nothing is read through a handle that is not alive,
// and a dead handle reads as not alive whatever became of its storage.
static SHandleNode* RetListedNode(IKivRenderObject* pcHandle, int iKind)
{
    if (!pcHandle || !pcHandle->RetIsAlive(iKind))
        return nullptr;
    // The node must name this handle in return; otherwise the handle counts as not listed and the
    // caller reports it.
    SHandleNode* psNode = pcHandle->mpsNode;
    return psNode && psNode->mpcHandle == pcHandle ? psNode : nullptr;
}

// A new object of a kind with its handle, listed at the head.
template <class THandle, class TObject>
static IKivRef<THandle> CreateListed(SHandleNode*& rpsList, int& riCount)
{
    TObject* pcObject = new TObject();
    IKivRef<THandle> cHandle = KivNewHandle<THandle>(pcObject);
    THandle* pcHandle = cHandle.RetLive();
    if (!pcHandle)
    {
        // Without a live handle nothing else owns the object, so it is freed here and the caller
        // gets an empty reference.
        delete pcObject;
        return nullptr;
    }
    pcHandle->mpsNode = PushNode(rpsList, pcHandle);
    ++riCount;
    return cHandle;
}

// The wording of DestroyListed's two reports, so that one template serves three kinds and each
// report still names the right function.
struct SDestroyTexts
{
    const char* szFunction;
    const char* szNotFound;
    const char* szCountExpression;
    const char* szCountMessage;
};

// Takes the handle out of its list, then destroys its object (which leaves its tree) and the handle.
template <class THandle>
static void DestroyListed(SHandleNode*& rpsList, int& riCount, const IKivRef<THandle>& rcHandle, int iKind,
                          const SDestroyTexts& rsTexts)
{
    THandle* pcHandle = rcHandle.RetLive();
    SHandleNode* psNode = RetListedNode(pcHandle, iKind);
    if (!psNode)
    {
        ReportAssertion("0", KIV_SOURCE_PATH, __LINE__, rsTexts.szFunction, rsTexts.szNotFound);
        return;
    }
    // The list lets go first, so that no walk of it meets a handle whose object is gone. The
    // object goes before the handle because mpcObject is read through the handle.
    UnlinkNode(rpsList, psNode);
    delete pcHandle->mpcObject;
    KivDeleteHandle(pcHandle);
    --riCount;
    if (riCount < 0)
        ReportAssertion(rsTexts.szCountExpression, KIV_SOURCE_PATH, __LINE__, rsTexts.szFunction,
                        rsTexts.szCountMessage);
}

CKivRenderManager::CKivRenderManager()
    : mpsRenderTrees(nullptr), miNumRenderTrees(0), mpcActiveTree(nullptr), mpsSprites(nullptr),
      miNumSprites(0), mpsLines(nullptr), miNumLines(0), mpsTexts(nullptr), miNumTexts(0), mpsFonts(nullptr),
      miNumFonts(0), mcClearColour(1.0f, 0.0f, 0.0f, 1.0f)
{
    SetLogChannel("RenderManager");
    LogVerbose("Render manager initialised");
}

CKivRenderManager::~CKivRenderManager()
{
    // Everything still listed goes now, before the device: objects first, then trees, then fonts.
    while (mpsSprites)
        DestroySprite(IKivSpriteRef::Of(static_cast<IKivSprite*>(mpsSprites->mpcHandle)));
    while (mpsLines)
        DestroyLine(IKivLineRef::Of(static_cast<IKivLine*>(mpsLines->mpcHandle)));
    while (mpsTexts)
        DestroyText(IKivTextRef::Of(static_cast<IKivText*>(mpsTexts->mpcHandle)));
    while (mpsRenderTrees)
        DestroyRenderTree(IKivRenderTreeRef::Of(static_cast<IKivRenderTree*>(mpsRenderTrees->mpcHandle)));
    while (mpsFonts)
    {
        // The handle is read out before UnlinkNode frees its node. The list head is passed by
        // reference and the node by value, so one pointer can serve as both.
        IKivFont* pcFont = static_cast<IKivFont*>(mpsFonts->mpcHandle);
        UnlinkNode(mpsFonts, mpsFonts);
        delete pcFont->mpcObject;
        delete pcFont;
        --miNumFonts;
    }
    mmFonts.clear();
    kivplat::FreeAllFontFaces(gpDevice);
    // Handle storage goes last, because the destroy calls above still ask handles whether they are
    // alive.
    KivFreeAllHandleStorage();
    SetLogChannel("RenderManager");
    LogVerbose("Render manager freed");
}

IKivRenderTreeRef CKivRenderManager::CreateRenderTree()
{
    return CreateListed<IKivRenderTree, CKivRenderTree>(mpsRenderTrees, miNumRenderTrees);
}

void CKivRenderManager::DestroyRenderTree(const IKivRenderTreeRef& rcTree)
{
    IKivRenderTree* pcTree = rcTree.RetLive();
    SHandleNode* psNode = RetListedNode(pcTree, KIV_HANDLE_RENDERTREE);
    if (!psNode)
    {
        ReportAssertion("0", KIV_SOURCE_PATH, __LINE__, "CKivRenderManager::DestroyRenderTree",
                        "[INTERNAL] Failed to find render tree");
        return;
    }
    CKivRenderTree* pcObject = pcTree->mpcObject;
    // Members are let go, not destroyed: they stay in the manager's lists and can be put into
    // another tree.
    pcObject->RemoveAllRenderObjects();
    UnlinkNode(mpsRenderTrees, psNode);
    delete pcObject;
    KivDeleteHandle(pcTree);
    --miNumRenderTrees;
    // A destroyed tree must not stay active, or the next Render would draw through a dead handle.
    if (mpcActiveTree == pcTree)
        mpcActiveTree = nullptr;
}

IKivSpriteRef CKivRenderManager::CreateSprite()
{
    return CreateListed<IKivSprite, CKivSprite>(mpsSprites, miNumSprites);
}

void CKivRenderManager::DestroySprite(const IKivSpriteRef& rcSprite)
{
    DestroyListed(mpsSprites, miNumSprites, rcSprite, KIV_HANDLE_SPRITE,
                  {"CKivRenderManager::DestroySprite", "[INTERNAL] Failed to find sprite",
                   "miNumSprites >= 0", "[INTERNAL] Sprite count corrupted"});
}

IKivLineRef CKivRenderManager::CreateLine()
{
    return CreateListed<IKivLine, CKivLine>(mpsLines, miNumLines);
}

void CKivRenderManager::DestroyLine(const IKivLineRef& rcLine)
{
    DestroyListed(mpsLines, miNumLines, rcLine, KIV_HANDLE_LINE,
                  {"CKivRenderManager::DestroyLine", "[INTERNAL] Failed to find line", "miNumLines >= 0",
                   "[INTERNAL] Line count corrupted"});
}

IKivFont* CKivRenderManager::CreateFont(int iHeight)
{
    // A screen entered again asks again: it gets the font it had.
    auto it = mmFonts.find(iHeight);
    if (it != mmFonts.end())
        return it->second;
    // Callers that ask for the same height share this one pointer and do not own it. It is deleted
    // in the manager's destructor, which finds it through mpsFonts.
    IKivFont* pcHandle = new IKivFont(new CKivFont(iHeight));
    PushNode(mpsFonts, pcHandle);
    ++miNumFonts;
    mmFonts[iHeight] = pcHandle;
    return pcHandle;
}

IKivTextRef CKivRenderManager::CreateText()
{
    return CreateListed<IKivText, CKivText>(mpsTexts, miNumTexts);
}

void CKivRenderManager::DestroyText(const IKivTextRef& rcText)
{
    DestroyListed(mpsTexts, miNumTexts, rcText, KIV_HANDLE_TEXT,
                  {"CKivRenderManager::DestroyText", "[INTERNAL] Failed to find Text", "miNumTexts >= 0",
                   "[INTERNAL] Text count corrupted"});
}

// Whether the active tree's drawing reaches the object: it and every tree above it up to the active
// one are visible.
static bool RetWillShow(const CKivRenderObject* pcObject, const CKivRenderTree* pcActive)
{
    // Climbs from the object through its holders. Visibility is tested before the match, so a
    // hidden active tree shows nothing. For a text in a tree inside the active one, three passes
    // test the text, the inner tree and the active tree. Running out of holders means the object
    // hangs outside the active tree.
    for (;;)
    {
        if (!pcObject->mbVisible)
            return false;
        if (pcObject == pcActive)
            return true;
        if (!pcObject->mpcTree)
            return false;
        pcObject = pcObject->mpcTree;
    }
}

void CKivRenderManager::Render()
{
    if (!gpDevice)
        return;
    // The glyphs of the texts about to show are rasterised before drawing starts, never during it; a
    // face whose texts all stay hidden is never opened.
    if (mpcActiveTree)
        for (SHandleNode* ps = mpsTexts; ps; ps = ps->mpsNext)
        {
            const CKivText* pcText = static_cast<IKivText*>(ps->mpcHandle)->mpcObject;
            if (pcText->mpcFont && pcText->mszText && RetWillShow(pcText, mpcActiveTree->mpcObject))
                kivplat::PrepareText(pcText->mpcFont->mpcObject->mpFont, pcText->mszText);
        }
    gpDevice->Clear(KivPackColour(mcClearColour));
    gpDevice->BeginScene();
    // Without an active tree the frame is still cleared and presented, so it shows just the clear
    // colour.
    if (mpcActiveTree)
        mpcActiveTree->mpcObject->Draw();
    gpDevice->EndScene();
    gpDevice->Present();
}

bool gbKivSmoothMotion = false;
// At 1 the drawn place is that of the newer step.
float gfKivStepFraction = 1.0f;

bool KivRetDrawsBetween(const CKivVector2* pcSteps, const bool* pbVisible, const CKivVector2& rcNow)
{
    // Further than anything moves in a step: a jump, drawn where it landed.
    const float kfJump = 48.0f;
    // The exact comparison is meant: any difference from the newer noted place shows that the
    // object was moved after the step.
    if (!pbVisible[0] || !pbVisible[1] || rcNow.x != pcSteps[1].x || rcNow.y != pcSteps[1].y)
        return false;
    CKivVector2 cStep = pcSteps[1] - pcSteps[0];
    // Squared lengths spare a square root. A step of (30, 30) gives 1800, below 48 * 48 = 2304,
    // and is drawn between; (40, 40) gives 3200 and counts as a jump. A length of zero has nothing
    // in between.
    return cStep.RetLengthSquared() > 0.0f && cStep.RetLengthSquared() < kfJump * kfJump;
}

void CKivRenderManager::NoteStepPlaces()
{
    // Walks the manager's lists rather than the active tree, so hidden objects and those in no
    // tree are noted too.
    for (SHandleNode* ps = mpsSprites; ps; ps = ps->mpsNext)
        static_cast<IKivSprite*>(ps->mpcHandle)->mpcObject->NoteStep();
    for (SHandleNode* ps = mpsLines; ps; ps = ps->mpsNext)
        static_cast<IKivLine*>(ps->mpcHandle)->mpcObject->NoteStep();
}

void CKivRenderManager::ForgetStepPlaces()
{
    // Lowers only the mark on each object; the places already stored are left as they are.
    for (SHandleNode* ps = mpsSprites; ps; ps = ps->mpsNext)
        static_cast<IKivSprite*>(ps->mpcHandle)->mpcObject->mbStepNoted = false;
    for (SHandleNode* ps = mpsLines; ps; ps = ps->mpsNext)
        static_cast<IKivLine*>(ps->mpcHandle)->mpcObject->mbStepNoted = false;
}
