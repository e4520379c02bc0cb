// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/ckivrendertree"

#include "ckivrendertree.h"
#include "ikivrenderobject.h"
#include "kivlog.h"

#include <cstdlib>

// Keeps the members of a tree in a linked list and draws them in layer order. AddRenderObject puts
// an entry at the head and marks the list for sorting; Draw sorts only when that mark is set. Each
// object points back to its tree and its entry, and these must agree with the list for RetEntry to
// find it. Leaving runs through the object's SetTree, which calls back into RemoveRenderObject and
// so to UnlinkEntry.
CKivRenderTree::CKivRenderTree()
    : mpsFirstEntry(nullptr), mNumRenderObjects(0), mbNeedsSort(false), mpsSortRecords(nullptr),
      miSortCapacity(0)
{
    mbIsTree = true;
}

CKivRenderTree::~CKivRenderTree()
{
    // Members call back into this tree as they leave, so they go while its list is still whole.
    RemoveAllRenderObjects();
    free(mpsSortRecords);
    // The base destructor leaves the holding tree.
}

bool CKivRenderTree::RetContainsTree(const CKivRenderTree* pcTree) const
{
    if (pcTree == this)
        return true;
    for (SRenderTreeEntry* ps = mpsFirstEntry; ps; ps = ps->mpsNext)
    {
        // mbIsTree guards the cast, as plain objects share the list. The search goes down through
        // every nested tree until one matches.
        if (ps->mpcObject->mbIsTree && static_cast<CKivRenderTree*>(ps->mpcObject)->RetContainsTree(pcTree))
            return true;
    }
    return false;
}

void CKivRenderTree::AddRenderObject(IKivRenderObject* pcHandle)
{
    if (!pcHandle)
        return;
    CKivRenderObject* pcObject = pcHandle->RetRenderObject();
    if (!pcObject)
        return;
    // Already here: the tree stays as it is, apart from the sort it is due.
    if (pcObject->mpcTree == this && pcObject->mpsEntry)
    {
        mbNeedsSort = true;
        return;
    }
    // A tree inside itself would never finish drawing.
    if (pcObject->mbIsTree && static_cast<CKivRenderTree*>(pcObject)->RetContainsTree(this))
    {
        // If A holds B, putting A into B is refused here, since A already contains B. Putting A
        // into A is caught by the first test of RetContainsTree.
        ReportAssertion("!pcTree->RetContainsTree(this)", KIV_SOURCE_PATH, __LINE__,
                        "CKivRenderTree::AddRenderObject",
                        "Cannot put a render tree into itself or into a tree it holds");
        return;
    }

    // The sort's records grow here, with the entries, so that drawing never allocates.
    if (mNumRenderObjects + 1 > miSortCapacity)
    {
        // Room for twice the new count keeps reallocations rare: the first member makes room for
        // 2, the third for 6, the seventh for 14.
        int iCapacity = (mNumRenderObjects + 1) * 2;
        SSortRecord* ps = static_cast<SSortRecord*>(realloc(mpsSortRecords, sizeof(SSortRecord) * iCapacity));
        // When realloc fails the old block stays valid and nothing has changed yet, so the object
        // simply is not added and keeps its former tree.
        if (!ps)
            return;
        mpsSortRecords = ps;
        miSortCapacity = iCapacity;
    }

    SRenderTreeEntry* psEntry = new SRenderTreeEntry;
    psEntry->mpcHandle = pcHandle;
    psEntry->mpcObject = pcObject;
    psEntry->mpsNext = mpsFirstEntry;
    psEntry->mpsPrev = nullptr;
    if (mpsFirstEntry)
        mpsFirstEntry->mpsPrev = psEntry;
    mpsFirstEntry = psEntry;
    mbNeedsSort = true;
    ++mNumRenderObjects;
    // Leaves the tree it was in first.
    pcObject->SetTree(this);
    // Stored only after SetTree. A former tree finds its entry through mpsEntry, so with the new
    // entry already there it would unlink that one instead of its own.
    pcObject->mpsEntry = psEntry;
}

// The entry of this tree that holds the object, or null.
SRenderTreeEntry* CKivRenderTree::RetEntry(CKivRenderObject* pcObject) const
{
    if (!pcObject || pcObject->mpcTree != this)
        return nullptr;
    SRenderTreeEntry* psEntry = pcObject->mpsEntry;
    return psEntry && psEntry->mpcObject == pcObject ? psEntry : nullptr;
}

void CKivRenderTree::RemoveRenderObject(IKivRenderObject* pcHandle)
{
    SRenderTreeEntry* psEntry = pcHandle ? RetEntry(pcHandle->RetLiveObject()) : nullptr;
    // The entry must hold this very handle too. SetTree then does the work and ends in
    // UnlinkEntry, which frees the entry, so it is not touched afterwards.
    if (psEntry && psEntry->mpcHandle == pcHandle)
    {
        psEntry->mpcObject->SetTree(nullptr);
        return;
    }
    ReportAssertion("0", KIV_SOURCE_PATH, __LINE__, "CKivRenderTree::RemoveRenderObject",
                    "[INTERNAL] Failed to find render object");
}

void CKivRenderTree::RemoveRenderObject(CKivRenderObject* pcObject)
{
    SRenderTreeEntry* psEntry = RetEntry(pcObject);
    if (!psEntry)
    {
        ReportAssertion("0", KIV_SOURCE_PATH, __LINE__, "CKivRenderTree::RemoveRenderObject",
                        "[INTERNAL] Failed to find render object");
        return;
    }
    // The object's mpcTree is left alone here; SetTree clears it once this returns.
    UnlinkEntry(psEntry);
    KIV_ASSERT(mNumRenderObjects >= 0, "[INTERNAL] Render object count corrupted");
}

void CKivRenderTree::UnlinkEntry(SRenderTreeEntry* psEntry)
{
    if (psEntry->mpsPrev)
        psEntry->mpsPrev->mpsNext = psEntry->mpsNext;
    else
        mpsFirstEntry = psEntry->mpsNext;
    if (psEntry->mpsNext)
        psEntry->mpsNext->mpsPrev = psEntry->mpsPrev;
    if (psEntry->mpcObject->mpsEntry == psEntry)
        psEntry->mpcObject->mpsEntry = nullptr;
    delete psEntry;
    --mNumRenderObjects;
}

void CKivRenderTree::RemoveAllRenderObjects()
{
    while (mpsFirstEntry)
    {
        SRenderTreeEntry* psHead = mpsFirstEntry;
        // Normally this frees psHead and moves the list on, so the pointer is followed again only
        // if it is still the head.
        psHead->mpcObject->SetTree(nullptr);
        // An entry whose object did not name this tree would stay; drop it rather than loop forever.
        if (mpsFirstEntry == psHead)
            UnlinkEntry(psHead);
    }
}

void CKivRenderTree::Draw()
{
    // Nested trees are drawn through this same call, so each sorts its own members just before
    // they are drawn.
    if (!mbVisible)
        return;
    if (mbNeedsSort)
    {
        SortRenderObjects();
        mbNeedsSort = false;
    }
    for (SRenderTreeEntry* ps = mpsFirstEntry; ps; ps = ps->mpsNext)
        if (ps->mpcObject->mbVisible)
            ps->mpcObject->Draw();
}

void CKivRenderTree::SortRenderObjects()
{
    int n = mNumRenderObjects;
    if (n <= 1)
        return;
    if (n > miSortCapacity)
        return; // room is made when entries are added
    SSortRecord* asRecords = mpsSortRecords;
    int k = 0;
    for (SRenderTreeEntry* ps = mpsFirstEntry; ps && k < n; ps = ps->mpsNext, ++k)
    {
        asRecords[k].mpcHandle = ps->mpcHandle;
        asRecords[k].mpcObject = ps->mpcObject;
        asRecords[k].miLayer = ps->mpcObject->miLayer;
    }
    // Exchange sort into descending layers; its exact exchanges decide the order of equal layers.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (asRecords[i].miLayer < asRecords[j].miLayer)
            {
                // Layers 1, 3, 2 become 3, 1, 2 and then 3, 2, 1. Equal layers can change places
                // when a larger one passes: A1, B1, C3 becomes C3, B1, A1. A stable sort would
                // give another drawing order.
                SSortRecord sSwap = asRecords[i];
                asRecords[i] = asRecords[j];
                asRecords[j] = sSwap;
            }
    k = 0;
    for (SRenderTreeEntry* ps = mpsFirstEntry; ps && k < n; ps = ps->mpsNext, ++k)
    {
        // The entries keep their places and only their contents move, so every object must be
        // pointed at its new entry or RetEntry would no longer find it.
        ps->mpcHandle = asRecords[k].mpcHandle;
        ps->mpcObject = asRecords[k].mpcObject;
        ps->mpcObject->mpsEntry = ps;
    }
}
