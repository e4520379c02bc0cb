// SPDX-License-Identifier: Zlib
// A textured rectangle the size of its texture: positioned, aligned, scaled, rotated and tinted.
#ifndef CKIVSPRITE_H
#define CKIVSPRITE_H

#include "ckivcolour.h"
#include "ckivrenderobject.h"
#include "ckivvector2.h"
#include "kivslab.h"
#include "platform/kivgfx.h"

class IKivTexture;

class CKivSprite final : public CKivRenderObject
{
  public:
    CKivVector2 mcPosition;
    CKivVector2 mcScale;
    int miWidth;
    int miHeight;
    int miAlignment;
    CKivVector2 mcOffset;
    float mfRotation;
    CKivColour mcColour;
    kivplat::VertexBuffer* mpVertexBuffer;
    IKivTexture* mpcTexture;
    bool mbTransformChanged;
    kivplat::Matrix mmatTransform;
    uint64_t miTransformRevision; // the device's revision of mmatTransform as it is
    // Smooth motion: the place at the last two steps ([1] the newer) and whether it was shown there.
    CKivVector2 macStepPosition[2];
    bool mabStepVisible[2];
    bool mbStepNoted;
    kivplat::Matrix mmatBetween; // the transform drawn in between, alive while the device holds it

    CKivSprite();
    // Sprites come and go with every bullet: kept side by side in the order they are made.
    KIV_SLAB_ALLOCATED(CKivSprite)
    ~CKivSprite();

    void SetPosition(const CKivVector2& rcPosition);
    CKivVector2 RetPosition() const { return mcPosition; }
    void SetScale(const CKivVector2& rcScale);
    CKivVector2 RetScale() const { return mcScale; }
    void SetRotation(float fRotation);
    float RetRotation() const { return mfRotation; }
    void SetColour(const CKivColour& rcColour);
    CKivColour RetColour() const { return mcColour; }
    void SetTexture(IKivTexture* pcTexture);
    IKivTexture* RetTexture() const { return mpcTexture; }
    void SetAlignment(int iAlignment);
    int RetAlignment() const { return miAlignment; }
    bool RetIsPointInside(const CKivVector2& rcPoint, bool bOnlyIfVisible) const;
    void Draw() override;
    void NoteStep();

  private:
    void RebuildTransform();
};

#endif
