// SPDX-License-Identifier: Zlib
// Engine-side base of everything drawn: visible flag, layer and the tree that holds it.
#ifndef CKIVRENDEROBJECT_H
#define CKIVRENDEROBJECT_H

class CKivRenderTree;
struct SRenderTreeEntry;

class CKivRenderObject
{
  public:
    bool mbVisible;
    int miLayer;
    CKivRenderTree* mpcTree;
    bool mbIsTree;              // set by trees, so that nesting can be checked without RTTI
    SRenderTreeEntry* mpsEntry; // the entry of mpcTree that holds this object, for leaving in constant time

    CKivRenderObject() : mbVisible(true), miLayer(0), mpcTree(nullptr), mbIsTree(false), mpsEntry(nullptr) {}
    CKivRenderObject(const CKivRenderObject&) = delete;
    CKivRenderObject& operator=(const CKivRenderObject&) = delete;

    virtual void Draw() = 0;

    void SetLayer(int iLayer);
    int RetLayer() const { return miLayer; }
    void SetVisible(bool bVisible) { mbVisible = bVisible; }
    bool RetIsVisible() const { return mbVisible; }
    void SetTree(CKivRenderTree* pcTree);

  protected:
    // Destroyed through the concrete type only; leaves its tree.
    ~CKivRenderObject();
};

#endif
