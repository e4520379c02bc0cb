// SPDX-License-Identifier: Zlib
// A render tree draws its visible members, larger layers first, so smaller layers end up on top.
#ifndef CKIVRENDERTREE_H
#define CKIVRENDERTREE_H

#include "ckivrenderobject.h"

class IKivRenderObject;

// Doubly linked, and known to the object it holds, so that an object leaves its tree in constant time.
struct SRenderTreeEntry
{
    IKivRenderObject* mpcHandle;
    CKivRenderObject* mpcObject;
    SRenderTreeEntry* mpsNext;
    SRenderTreeEntry* mpsPrev;
};

class CKivRenderTree final : public CKivRenderObject
{
  public:
    SRenderTreeEntry* mpsFirstEntry;
    int mNumRenderObjects;
    bool mbNeedsSort;

    CKivRenderTree();
    ~CKivRenderTree();

    void AddRenderObject(IKivRenderObject* pcHandle);
    void RemoveRenderObject(IKivRenderObject* pcHandle);
    void RemoveRenderObject(CKivRenderObject* pcObject);
    void RemoveAllRenderObjects();
    void Draw() override;
    void SortRenderObjects();
    // Whether this tree is pcTree or holds it, directly or through nested trees.
    bool RetContainsTree(const CKivRenderTree* pcTree) const;

  private:
    SRenderTreeEntry* RetEntry(CKivRenderObject* pcObject) const;
    void UnlinkEntry(SRenderTreeEntry* psEntry);

    struct SSortRecord
    {
        IKivRenderObject* mpcHandle;
        CKivRenderObject* mpcObject;
        int miLayer;
    };
    // Grown as entries are added and kept between sorts, so that drawing never allocates.
    SSortRecord* mpsSortRecords;
    int miSortCapacity;
};

#endif
