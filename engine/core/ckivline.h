// SPDX-License-Identifier: Zlib
// A solid band of a given thickness between two points, drawn as one quad.
#ifndef CKIVLINE_H
#define CKIVLINE_H

#include "ckivcolour.h"
#include "ckivrenderobject.h"
#include "ckivvector2.h"
#include "platform/kivgfx.h"

class CKivLine final : public CKivRenderObject
{
  public:
    CKivVector2 mcStart;
    CKivVector2 mcEnd;
    float mfThickness;
    int mbExtendEnds;
    CKivColour mcColour;
    kivplat::VertexBuffer* mpVertexBuffer;
    bool mbVerticesChanged;
    kivplat::Matrix mmatFinalTransform;
    uint64_t miFinalTransformRevision; // the device's revision of it, which never changes
    // Smooth motion: the ends at the last two steps ([1] the newer) and whether it was shown there.
    CKivVector2 macStepStart[2];
    CKivVector2 macStepEnd[2];
    bool mabStepVisible[2];
    bool mbStepNoted;

    CKivLine();
    ~CKivLine();

    void SetStart(const CKivVector2& rcStart);
    void SetEnd(const CKivVector2& rcEnd);
    void SetThickness(float fThickness);
    float RetThickness() const { return mfThickness; }
    void SetExtendEnds(int bExtendEnds);
    int RetExtendEnds() const { return mbExtendEnds; }
    void SetColour(const CKivColour& rcColour);
    CKivColour RetColour() const { return mcColour; }
    void Draw() override;
    void NoteStep();

  private:
    void BuildVertices(const CKivVector2& rcStart, const CKivVector2& rcEnd);
    // False while the two points coincide (or are not finite): such a line has no direction.
    bool mbDrawable;
};

#endif
