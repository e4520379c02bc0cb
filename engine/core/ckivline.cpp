// SPDX-License-Identifier: Zlib
#include "ckivline.h"
#include "ckivcolour.h"
#include "ckivrendermanager.h"
#include "ckivwindow.h"

#include <cmath>

// Draws a thick line as a four-cornered fan in a vertex buffer that the line owns. The setters
// only store a value and mark the vertices as changed, and Draw rebuilds them when needed.
// NoteStep keeps the ends at the last two fixed steps, from which Draw places the line in between
// when smooth motion is on.
CKivLine::CKivLine()
    : mcStart(0.0f, 0.0f), mcEnd(0.0f, 0.0f), mfThickness(1.0f), mbExtendEnds(0),
      mcColour(1.0f, 1.0f, 1.0f, 1.0f), mpVertexBuffer(nullptr), mbVerticesChanged(true),
      mabStepVisible{false, false}, mbStepNoted(false), mbDrawable(false)
{
    mpVertexBuffer = gpDevice ? gpDevice->CreateVertexBuffer() : nullptr;
    // Vertices are stored in screen terms; one fixed translation centres them (the screen never resizes).
    kivplat::MatrixTranslation(mmatFinalTransform, -static_cast<float>(gPresentParams.BackBufferWidth) / 2.0f,
                               -static_cast<float>(gPresentParams.BackBufferHeight) / 2.0f, 0.0f);
    miFinalTransformRevision = gpDevice ? gpDevice->NewRevision() : 0;
}

CKivLine::~CKivLine()
{
    // The buffer can only be given back while the device exists, so both are checked.
    if (mpVertexBuffer && gpDevice)
        gpDevice->ReleaseVertexBuffer(mpVertexBuffer);
    mpVertexBuffer = nullptr;
}

void CKivLine::SetStart(const CKivVector2& rcStart)
{
    mcStart = rcStart;
    mbVerticesChanged = true;
}

void CKivLine::SetEnd(const CKivVector2& rcEnd)
{
    mcEnd = rcEnd;
    mbVerticesChanged = true;
}

void CKivLine::SetThickness(float fThickness)
{
    mfThickness = fThickness;
    mbVerticesChanged = true;
}

void CKivLine::SetExtendEnds(int bExtendEnds)
{
    mbExtendEnds = bExtendEnds;
    mbVerticesChanged = true;
}

void CKivLine::SetColour(const CKivColour& rcColour)
{
    mcColour = rcColour;
    mbVerticesChanged = true;
}

// Fills the buffer from the ends given, which need not be the stored ones, and sets mbDrawable for
// Draw to test. The caller must have checked that the buffer exists.
void CKivLine::BuildVertices(const CKivVector2& rcStart, const CKivVector2& rcEnd)
{
    kivplat::Vertex* asV = gpDevice->Lock(mpVertexBuffer);
    unsigned int iPacked = KivPackColour(mcColour);
    CKivVector2 cNormal = rcEnd - rcStart;
    // Coinciding points give no direction: such a line draws nothing rather than NaN corners.
    mbDrawable = cNormal.RetLengthSquared() > 0.0f;
    if (mbDrawable)
        cNormal.Normalise();
    else
        cNormal = gcVectorZero;
    // Half the thickness to each side: from (0,0) to (10,0) with thickness 4, cRight is (0,2) and
    // cForward (2,0), so extended ends reach from x -2 to 12.
    CKivVector2 cRight = CKivVector2(-cNormal.y, cNormal.x) * mfThickness / 2.0f;
    CKivVector2 cForward = cNormal * mfThickness / 2.0f;

    CKivVector2 acCorners[4] = {rcStart + cRight, rcStart - cRight, rcEnd - cRight, rcEnd + cRight};
    if (mbExtendEnds)
    {
        acCorners[0] -= cForward;
        acCorners[1] -= cForward;
        acCorners[2] += cForward;
        acCorners[3] += cForward;
    }
    static const float afUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    float fH = static_cast<float>(gPresentParams.BackBufferHeight);
    for (int i = 0; i < 4; ++i)
    {
        asV[i].x = acCorners[i].x;
        // Turns y over, as the game's y grows upwards: with a height of 640, y 100 is stored as
        // 540.
        asV[i].y = fH - acCorners[i].y;
        asV[i].z = 1.0f;
        asV[i].iColour = iPacked;
        asV[i].u = afUV[i][0];
        asV[i].v = afUV[i][1];
        // Corners that are infinite or NaN also stop the drawing, but the loop goes on so that the
        // buffer is still unlocked below.
        if (!std::isfinite(asV[i].x) || !std::isfinite(asV[i].y))
            mbDrawable = false;
    }
    gpDevice->Unlock(mpVertexBuffer);
}

void CKivLine::Draw()
{
    if (!mpVertexBuffer)
        return;
    // Both ends must qualify, or the line is drawn at its present place.
    if (gbKivSmoothMotion && KivRetDrawsBetween(macStepStart, mabStepVisible, mcStart) &&
        KivRetDrawsBetween(macStepEnd, mabStepVisible, mcEnd))
    {
        // Counts back from the present end: if a step moved it from 100 to 108 and the fraction is
        // 0.25, it is drawn at 108 - 8 * 0.75 = 102.
        float fBack = 1.0f - gfKivStepFraction;
        BuildVertices(mcStart - (macStepStart[1] - macStepStart[0]) * fBack,
                      mcEnd - (macStepEnd[1] - macStepEnd[0]) * fBack);
        // Built in between: the next frame without smooth motion builds its own.
        mbVerticesChanged = true;
    }
    else if (mbVerticesChanged)
    {
        BuildVertices(mcStart, mcEnd);
        mbVerticesChanged = false;
    }
    if (!mbDrawable)
        return;
    // Lines are untextured. gpBoundTexture records what is bound, so it must change together with
    // the device.
    if (gpBoundTexture)
    {
        gpDevice->SetTexture(nullptr);
        gpBoundTexture = nullptr;
    }
    gpDevice->SetStreamSource(mpVertexBuffer);
    gpDevice->SetWorldTransform(&mmatFinalTransform, miFinalTransformRevision);
    gpDevice->DrawTriangleFan();
}

// Shifts the last step's record back and stores the present one. On the first call both places get
// the present ends, so there is no movement to show, and the earlier step counts as not visible.
void CKivLine::NoteStep()
{
    macStepStart[0] = mbStepNoted ? macStepStart[1] : mcStart;
    macStepEnd[0] = mbStepNoted ? macStepEnd[1] : mcEnd;
    mabStepVisible[0] = mbStepNoted && mabStepVisible[1];
    macStepStart[1] = mcStart;
    macStepEnd[1] = mcEnd;
    // A line outside a tree is not on screen, whatever its own flag says.
    mabStepVisible[1] = mbVisible && mpcTree;
    mbStepNoted = true;
}
