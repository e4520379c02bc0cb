// SPDX-License-Identifier: Zlib
// What every backend's device does alike: its vertex buffers, its transforms, the texture stage's
// record, the counts and the captured frame.
#include "kivgfx.h"

#include <cstring>

namespace kivplat
{
// Holds the state a draw reads and the marks that tell whether a buffer's kept draw plan still
// fits. Changed vertices clear the plan's flag through Lock() and Unlock(); a changed matrix
// instead brings a new revision or count, which no longer matches the one in the plan.
VertexBuffer* GfxDevice::CreateVertexBuffer()
{
    VertexBuffer* pBuffer = new VertexBuffer();
    memset(pBuffer, 0, sizeof(*pBuffer));
    return pBuffer;
}

void GfxDevice::ReleaseVertexBuffer(VertexBuffer* pBuffer)
{
    if (mpStream == pBuffer)
        mpStream = nullptr;
    delete pBuffer;
}

Vertex* GfxDevice::Lock(VertexBuffer* pBuffer)
{
    pBuffer->bLocked = true;
    pBuffer->bPlanned = false;
    return pBuffer->asVertices;
}

void GfxDevice::Unlock(VertexBuffer* pBuffer)
{
    pBuffer->bLocked = false;
    // Cleared again, as a plan made since Lock() may predate later writes.
    pBuffer->bPlanned = false;
}

void GfxDevice::SetTransform(ETransform eTransform, const Matrix& rMatrix)
{
    switch (eTransform)
    {
    case ET_World:
        mmatWorld = rMatrix;
        // Back to the device's own copy, in case SetWorldTransform() had pointed it at a caller's
        // matrix.
        mpmatWorld = &mmatWorld;
        miWorld = NewRevision();
        return;
    case ET_View:
        mmatView = rMatrix;
        break;
    case ET_Projection:
        mmatProjection = rMatrix;
        break;
    }
    ++miViewProjection;
    MatrixMultiply(mmatViewProjection, mmatView, mmatProjection);
}

void GfxDevice::SetWorldTransform(const Matrix* pMatrix, uint64_t iRevision)
{
    mpmatWorld = pMatrix;
    miWorld = iRevision;
}

void GfxDevice::SetTexture(Texture* pTexture)
{
    mpTexture = pTexture;
    // Counts calls, not changes: setting the same texture twice adds two.
    if (pTexture)
        ++msStats.iTextureBinds;
    else
        ++msStats.iTextureUnbinds;
}

void GfxDevice::ResetStats()
{
    memset(&msStats, 0, sizeof(msStats));
}

void GfxDevice::SetFrameCapture(bool bCapture)
{
    if (bCapture && !mpiCapture)
    {
        // Zeroed, so pixels read 0 until a frame is copied in.
        mpiCapture = new uint32_t[static_cast<size_t>(miWidth) * static_cast<size_t>(miHeight)]();
    }
    else if (!bCapture && mpiCapture)
    {
        delete[] mpiCapture;
        mpiCapture = nullptr;
    }
}

uint32_t GfxDevice::RetCapturedPixel(int iX, int iY) const
{
    if (!mpiCapture || iX < 0 || iY < 0 || iX >= miWidth || iY >= miHeight)
        return 0;
    // Rows lie end to end: at width 640, pixel (3, 2) is entry 1283.
    return mpiCapture[iY * miWidth + iX];
}
} // namespace kivplat
