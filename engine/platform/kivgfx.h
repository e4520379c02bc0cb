// SPDX-License-Identifier: Zlib
// The graphics device: four-vertex buffers, transforms, a stage-0 texture and triangle fans, over
// SDL's renderer. Vertices are transformed on the CPU (row vectors: vertex x world x view x projection).
#ifndef KIVGFX_H
#define KIVGFX_H

#include <cstdint>
#include <vector>

struct SDL_FRect;
struct SDL_Vertex;

namespace kivplat
{
struct Matrix
{
    float m[4][4];
};

void MatrixIdentity(Matrix& rOut);
void MatrixScaling(Matrix& rOut, float fX, float fY, float fZ);
void MatrixTranslation(Matrix& rOut, float fX, float fY, float fZ);
// Rotation by t maps (x, y) to (x cos t - y sin t, x sin t + y cos t).
void MatrixRotationZ(Matrix& rOut, float fAngle);
// rOut = rA * rB: rA acts first. rOut may alias neither argument.
void MatrixMultiply(Matrix& rOut, const Matrix& rA, const Matrix& rB);
// Left-handed orthographic projection of a view fW by fH units centred on the origin, y up.
void MatrixOrthoLH(Matrix& rOut, float fW, float fH, float fNear, float fFar);

// 24 bytes: position, packed ARGB colour, texture coordinates.
struct Vertex
{
    float x, y, z;
    uint32_t iColour;
    float u, v;
};
static_assert(sizeof(Vertex) == 24, "vertex layout");

// What the device made of a buffer when it last drew it: kept, and drawn again as it is, while the
// buffer, the world matrix (by its revision), the view and projection and the texture stage's
// emptiness stay the same.
struct DrawPlan
{
    uint64_t iWorld;          // revision of the world matrix
    uint32_t iViewProjection; // the device's count of view and projection changes
    bool bTextured;
    uint8_t iKind;    // what to draw: nothing, a copy, a turned copy, spans or triangles
    uint32_t iColour; // vertex 0's colour
    int aiRect[4];    // a copy: x, y, w, h in whole pixels
    float afRect[4];  // a turned copy: x, y, w, h
    double dAngle;    // a turned copy: degrees, clockwise
    int iFlip;
    float afX[4], afY[4]; // the corners in the renderer's pixels
};

// The plan comes first: a sprite drawn again as it was reads that alone.
struct VertexBuffer
{
    bool bLocked;
    bool bPlanned; // sPlan holds for the vertices as they are
    DrawPlan sPlan;
    Vertex asVertices[4];
};

class Texture;

enum ETransform
{
    ET_World,
    ET_View,
    ET_Projection,
};

struct DeviceStats
{
    long iDrawCalls;      // triangle fans drawn
    long iTextureBinds;   // textures set on stage 0
    long iTextureUnbinds; // stage 0 set to no texture
    long iFrames;         // presents
    uint64_t iPresentedAt; // the performance counter as the last present returned, before any pacing
};

class GfxDevice
{
  public:
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    // For the main window; null with a reason in kivplat::LastError() when no renderer can be had.
    static GfxDevice* Create();
    void Release();

    VertexBuffer* CreateVertexBuffer();
    void ReleaseVertexBuffer(VertexBuffer* pBuffer);
    Vertex* Lock(VertexBuffer* pBuffer);
    void Unlock(VertexBuffer* pBuffer);

    // 32-bit ARGB pixels, row after row; null on failure.
    Texture* CreateTexture(int iWidth, int iHeight, const uint32_t* piPixels);
    // Replaces a rectangle of the texture's pixels; iStride is the source's pixels per row.
    void UpdateTexture(Texture* pTexture, int iX, int iY, int iW, int iH, const uint32_t* piPixels,
                       int iStride);
    void ReleaseTexture(Texture* pTexture);

    void Clear(uint32_t iColour);
    void BeginScene();
    void EndScene();
    // Shows the frame; waits for the display's refresh, or paces itself to it where the renderer
    // does not wait.
    void Present();

    void SetStreamSource(VertexBuffer* pBuffer) { mpStream = pBuffer; }
    void SetTransform(ETransform eTransform, const Matrix& rMatrix);
    // The world matrix by reference, with a revision from NewRevision that the caller takes anew
    // whenever the matrix changes; it stays alive and unchanged while it is set. A buffer drawn again
    // under the revision it was last drawn with is drawn without the matrix being read.
    void SetWorldTransform(const Matrix* pMatrix, uint64_t iRevision);
    uint64_t NewRevision() { return ++miRevisions; }
    void SetTexture(Texture* pTexture);
    // Two triangles from the stream: 0-1-2 and 0-2-3.
    void DrawTriangleFan();

    // Copies part of a texture to whole pixels, tinted by a packed colour (text glyphs).
    void DrawTextureRegion(Texture* pTexture, int iSrcX, int iSrcY, int iW, int iH, int iDstX, int iDstY,
                           uint32_t iColour);
    // As many DrawTextureRegion calls, in order, of one texture and colour; each region is source x, y,
    // width, height and destination x, y.
    void DrawTextureRegions(Texture* pTexture, const int (*aaiRegions)[6], int iCount, uint32_t iColour);

    const DeviceStats& RetStats() const { return msStats; }
    // Whether one-colour quads go to the renderer as triangles (every renderer but SDL's software one).
    bool RetDrawsTriangles() const { return mbSpansAsTriangles; }
    void ResetStats();

    // Presents are paced to the refresh rate unless pacing is off (headless runs).
    void SetPacing(bool bPacing) { mbPacing = bPacing; }

    // When on, every present first copies the frame into a buffer (ARGB, row after row).
    void SetFrameCapture(bool bCapture);
    uint32_t RetCapturedPixel(int iX, int iY) const;
    bool SaveCapturedFrame(const char* szFileName) const;
    // The window as shown, when the frame is scaled up into it (else the frame itself).
    uint32_t RetCapturedWindowPixel(int iX, int iY) const;

  private:
    GfxDevice() {}
    void MakePlan(VertexBuffer* pBuffer);
    // Fills without blending when their colour is opaque: the same pixels, less work.
    void SetFillOpaque(bool bOpaque);
    void FillQuadSpans(const float* afX, const float* afY, uint32_t iColour);
    void FillQuadPieces(const float* afX, const float* afY, uint32_t iColour);
    void ChooseTarget();
    void PresentScaled();

    void* mpRenderer = nullptr;
    int miWidth = 0;
    int miHeight = 0;
    bool mbPacing = true;
    uint64_t miLastPresent = 0;
    uint64_t miMinPresentGap = 0; // nine tenths of the display's refresh, in counter ticks
    VertexBuffer* mpStream = nullptr;
    Texture* mpTexture = nullptr;
    Matrix mmatWorld, mmatView, mmatProjection, mmatViewProjection;
    const Matrix* mpmatWorld = &mmatWorld; // the world matrix in force
    uint64_t miWorld = 0;                  // its revision
    uint64_t miRevisions = 0;              // revisions handed out
    uint32_t miViewProjection = 0;         // changes of the view or the projection
    bool mbFillOpaque = false;             // the renderer's draw blend mode is none rather than blend
    DeviceStats msStats = {};
    uint32_t* mpiCapture = nullptr;
    struct SDL_FRect* mpsSpans = nullptr; // one per row of the back buffer
    void* mpTarget = nullptr;             // the frame at the area's size, while the window is larger
    bool mbScaled = false;
    std::vector<uint32_t> mvWindowCapture;
    int miWindowCaptureW = 0, miWindowCaptureH = 0;
    bool mbSpansAsTriangles = false;              // spans go as triangles rather than rectangles
    struct SDL_Vertex* mpsSpanVertices = nullptr; // four per row, when they do
    int* mpiSpanIndices = nullptr;                // two triangles per row
    struct SpanPiece* mpsPieces = nullptr;        // one per row at most, when they do
    bool mbTrapezoids = false;                    // rows along the same edges may go as one trapezoid
};
} // namespace kivplat

#endif
