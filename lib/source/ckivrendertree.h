// A render tree draws its visible members, larger layers first, so smaller layers end up on top.
#ifndef CKIVRENDERTREE_H
#define CKIVRENDERTREE_H

#include "ckivrenderobject.h"

class IKivRenderObject;

struct SRenderTreeEntry
{
    IKivRenderObject* mpcHandle;
    CKivRenderObject* mpcObject;
    SRenderTreeEntry* mpsNext;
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
