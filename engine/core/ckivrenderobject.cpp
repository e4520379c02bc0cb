// SPDX-License-Identifier: Zlib
#include "ckivrenderobject.h"
#include "ckivrendertree.h"

// Ties an object to at most one tree, which a layer change marks for sorting and destruction
// leaves.
void CKivRenderObject::SetLayer(int iLayer)
{
    miLayer = iLayer;
    if (mpcTree)
        mpcTree->mbNeedsSort = true;
}

void CKivRenderObject::SetTree(CKivRenderTree* pcTree)
{
    if (pcTree)
    {
        if (mpcTree)
            SetTree(nullptr);
        mpcTree = pcTree;
    }
    else if (mpcTree)
    {
        // mpcTree is cleared after the removal, because RetEntry finds nothing for an object that
        // no longer names the tree.
        mpcTree->RemoveRenderObject(this);
        mpcTree = nullptr;
    }
}

CKivRenderObject::~CKivRenderObject()
{
    if (mpcTree)
        SetTree(nullptr);
}
