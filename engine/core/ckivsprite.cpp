// SPDX-License-Identifier: Zlib
#include "ckivsprite.h"
#include "ckivcolour.h"
#include "ckivrendermanager.h"
#include "ckivtexturemanager.h"
#include "ckivwindow.h"

#include <cmath>

// Draws a textured rectangle by stretching one unit square with a matrix. A new place, scale,
// rotation, alignment or texture only marks the transform as changed; Draw rebuilds the matrix
// when it finds the mark, then hands buffer, matrix and texture to the global device. The colour
// goes straight into the vertices instead. The texture's size gives the alignment offset, which
// the matrix and the hit test share. NoteStep records the place at a step, and with smooth motion
// on Draw may show the sprite between the last two.
CKivSprite::CKivSprite()
    : mcPosition(0.0f, 0.0f), mcScale(1.0f, 1.0f), miWidth(0), miHeight(0), miAlignment(5),
      mcOffset(0.0f, 0.0f), mfRotation(0.0f), mcColour(1.0f, 1.0f, 1.0f, 1.0f), mpVertexBuffer(nullptr),
      mpcTexture(nullptr), mbTransformChanged(true), miTransformRevision(0),
      mabStepVisible{false, false}, mbStepNoted(false)
{
    mpVertexBuffer = gpDevice ? gpDevice->CreateVertexBuffer() : nullptr;
    if (mpVertexBuffer)
    {
        kivplat::Vertex* asV = gpDevice->Lock(mpVertexBuffer);
        // A unit square in model space; vertex 0 is the texture's top-left corner.
        static const float afXY[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, -1.0f}, {0.0f, -1.0f}};
        static const float afUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        for (int i = 0; i < 4; ++i)
        {
            asV[i].x = afXY[i][0];
            asV[i].y = afXY[i][1];
            asV[i].z = 1.0f;
            asV[i].iColour = 0xFFFFFFFFu;
            asV[i].u = afUV[i][0];
            asV[i].v = afUV[i][1];
        }
        gpDevice->Unlock(mpVertexBuffer);
    }
    kivplat::MatrixIdentity(mmatTransform);
}

CKivSprite::~CKivSprite()
{
    if (mpVertexBuffer && gpDevice)
        gpDevice->ReleaseVertexBuffer(mpVertexBuffer);
    mpVertexBuffer = nullptr;
    // The base destructor leaves the holding tree.
}

void CKivSprite::SetPosition(const CKivVector2& rcPosition)
{
    mcPosition = rcPosition;
    mbTransformChanged = true;
}

void CKivSprite::SetScale(const CKivVector2& rcScale)
{
    mcScale = rcScale;
    mbTransformChanged = true;
}

void CKivSprite::SetRotation(float fRotation)
{
    mfRotation = fRotation;
    mbTransformChanged = true;
}

void CKivSprite::SetColour(const CKivColour& rcColour)
{
    mcColour = rcColour;
    if (!mpVertexBuffer)
        return;
    unsigned int iPacked = KivPackColour(mcColour);
    kivplat::Vertex* asV = gpDevice->Lock(mpVertexBuffer);
    for (int i = 0; i < 4; ++i)
        asV[i].iColour = iPacked;
    gpDevice->Unlock(mpVertexBuffer);
}

void CKivSprite::SetTexture(IKivTexture* pcTexture)
{
    mpcTexture = pcTexture;
    // Without a texture the size cannot be read: keep 0 by 0, and the sprite is not drawn.
    miWidth = pcTexture ? pcTexture->RetWidth() : 0;
    miHeight = pcTexture ? pcTexture->RetHeight() : 0;
    // Run again with the same value: the offsets depend on the size just read, and the call also
    // marks the transform as changed.
    SetAlignment(miAlignment);
}

static float AlignmentOffset(int iField, int iSize)
{
    if (iField == 0)
        return static_cast<float>((-iSize) / 2);
    if (iField == 2)
        return static_cast<float>(iSize / 2);
    return 0.0f;
}

// Two bits per axis, the low pair horizontal and the next vertical: 0 puts the left or top edge at
// the position, 2 the right or bottom edge, other values the centre. The default 5 is 1 + 4,
// centred both ways.
void CKivSprite::SetAlignment(int iAlignment)
{
    mcOffset.x = AlignmentOffset(iAlignment & 3, miWidth);
    mcOffset.y = AlignmentOffset((iAlignment >> 2) & 3, miHeight);
    miAlignment = iAlignment;
    mbTransformChanged = true;
}

void CKivSprite::RebuildTransform()
{
    float fW = static_cast<float>(gPresentParams.BackBufferWidth);
    float fH = static_cast<float>(gPresentParams.BackBufferHeight);
    float fWidth = static_cast<float>(miWidth);
    float fHeight = static_cast<float>(miHeight);
    kivplat::Matrix matScaling, matTranslation1, matRotate, matTranslation2, matT;
    kivplat::MatrixScaling(matScaling, fWidth * mcScale.x, fHeight * mcScale.y, 1.0f);
    // Brings the sprite's position to the origin before the rotation, which turns about it. A
    // texture 64 wide with horizontal field 0 has offset -32, giving -(32 - 32) = 0: the left edge
    // is the pivot.
    kivplat::MatrixTranslation(matTranslation1, -(fWidth / 2.0f + mcOffset.x) * mcScale.x,
                               (fHeight / 2.0f + mcOffset.y) * mcScale.y, 0.0f);
    kivplat::MatrixRotationZ(matRotate, -mfRotation);
    // Positions count down from the top left, the world counts up from the centre: on 640 by 480,
    // (100, 50) becomes (-220, 190).
    kivplat::MatrixTranslation(matTranslation2, mcPosition.x - fW / 2.0f, fH - (fH / 2.0f + mcPosition.y),
                               0.0f);
    kivplat::MatrixMultiply(matT, matScaling, matTranslation1);
    mmatTransform = matT;
    kivplat::MatrixMultiply(matT, mmatTransform, matRotate);
    mmatTransform = matT;
    kivplat::MatrixMultiply(matT, mmatTransform, matTranslation2);
    mmatTransform = matT;
    miTransformRevision = gpDevice->NewRevision();
}

void CKivSprite::Draw()
{
    if (!mpcTexture || !mpVertexBuffer)
        return;
    if (mbTransformChanged)
    {
        RebuildTransform();
        mbTransformChanged = false;
    }
    gpDevice->SetStreamSource(mpVertexBuffer);
    if (gbKivSmoothMotion && KivRetDrawsBetween(macStepPosition, mabStepVisible, mcPosition))
    {
        // The same transform, moved back along the last step: translation comes last in it.
        mmatBetween = mmatTransform;
        // At fraction 0.25 a step from x 100 to 108 is taken back by 0.75 * 8 = 6 and drawn at
        // 102. Below, y is added because the world's y points up.
        float fBack = 1.0f - gfKivStepFraction;
        CKivVector2 cBack = (macStepPosition[1] - macStepPosition[0]) * fBack;
        mmatBetween.m[3][0] -= cBack.x;
        mmatBetween.m[3][1] += cBack.y;
        gpDevice->SetWorldTransform(&mmatBetween, gpDevice->NewRevision());
    }
    else
        gpDevice->SetWorldTransform(&mmatTransform, miTransformRevision);
    mpcTexture->mpcObject->Bind();
    gpDevice->DrawTriangleFan();
}

void CKivSprite::NoteStep()
{
    // The first note has no older place, so both entries get the present one and the older counts
    // as not shown.
    macStepPosition[0] = mbStepNoted ? macStepPosition[1] : mcPosition;
    mabStepVisible[0] = mbStepNoted && mabStepVisible[1];
    macStepPosition[1] = mcPosition;
    mabStepVisible[1] = mbVisible && mpcTree;
    mbStepNoted = true;
}

bool CKivSprite::RetIsPointInside(const CKivVector2& rcPoint, bool bOnlyIfVisible) const
{
    if (!mpcTexture)
        return false;
    if (!mbVisible && bOnlyIfVisible)
        return false;
    // The test runs in the sprite's unrotated frame, measured from its centre: left-aligned, 64
    // wide and at scale 1, a point 10 to the right gives -10 + 32 = 22, within 32. Edges count as
    // inside, and fabs admits negative scales.
    CKivVector2 cOffset = mcPosition - rcPoint;
    cOffset.Rotate(-mfRotation);
    cOffset -= CKivVector2(mcOffset.x * mcScale.x, mcOffset.y * mcScale.y);
    return std::fabs(static_cast<float>(miWidth) * mcScale.x * 0.5f) >= std::fabs(cOffset.x) &&
           std::fabs(static_cast<float>(miHeight) * mcScale.y * 0.5f) >= std::fabs(cOffset.y);
}

KIV_SLAB_ALLOCATED_DEFINE(CKivSprite)
