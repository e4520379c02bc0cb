// SPDX-License-Identifier: Zlib
// Owner of every render tree, sprite, line, text and font; draws the active tree once per frame.
#ifndef CKIVRENDERMANAGER_H
#define CKIVRENDERMANAGER_H

#include "ckivcolour.h"
#include "ckivvector2.h"
#include "ikivrenderobject.h"

#include <map>

// Smooth motion: frames draw what moves at its place between the last two steps, gfKivStepFraction of the
// way from the older to the newer.
extern bool gbKivSmoothMotion;
extern float gfKivStepFraction;
// While set (a pause screen shows), only the texts that lie in this object are drawn.
class CKivRenderObject;
extern CKivRenderObject* gpcKivTextsOnlyIn;
// Whether a thing noted at two steps, shown at both, is drawn between them rather than where it is now:
// not when it was moved since, nor when it jumped (a thing taken from a pool and placed anew).
bool KivRetDrawsBetween(const CKivVector2* pcSteps, const bool* pbVisible, const CKivVector2& rcNow);

// Doubly linked, so that a handle that knows its node leaves its list in constant time.
struct SHandleNode
{
    void* mpcHandle;
    SHandleNode* mpsNext;
    SHandleNode* mpsPrev;
};

class CKivRenderManager
{
  public:
    SHandleNode* mpsRenderTrees;
    int miNumRenderTrees;
    IKivRenderTree* mpcActiveTree;
    SHandleNode* mpsSprites;
    int miNumSprites;
    SHandleNode* mpsLines;
    int miNumLines;
    SHandleNode* mpsTexts;
    int miNumTexts;
    SHandleNode* mpsFonts;
    int miNumFonts;
    // The font made for each height: one a height, kept until the system goes.
    std::map<int, IKivFont*> mmFonts;
    CKivColour mcClearColour;

    CKivRenderManager();
    ~CKivRenderManager();
    CKivRenderManager(const CKivRenderManager&) = delete;
    CKivRenderManager& operator=(const CKivRenderManager&) = delete;

    IKivRenderTreeRef CreateRenderTree();
    void DestroyRenderTree(const IKivRenderTreeRef& rcTree);
    void SetActiveRenderTree(const IKivRenderTreeRef& rcTree) { mpcActiveTree = rcTree.RetLive(); }
    void SetClearColour(const IKivColour& rcColour) { mcClearColour = CKivColour(rcColour); }
    IKivSpriteRef CreateSprite();
    void DestroySprite(const IKivSpriteRef& rcSprite);
    IKivLineRef CreateLine();
    void DestroyLine(const IKivLineRef& rcLine);
    IKivFont* CreateFont(int iHeight);
    IKivTextRef CreateText();
    void DestroyText(const IKivTextRef& rcText);
    void Render();
    // Notes where every sprite and line stands after a step, for smooth motion.
    void NoteStepPlaces();
    void ForgetStepPlaces();
};

#endif
