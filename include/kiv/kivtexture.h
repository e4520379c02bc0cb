// SPDX-License-Identifier: Zlib
// Textures and fonts as a game holds them: made by the system once per name or size, and kept until
// the system goes.
#ifndef KIVTEXTURE_H
#define KIVTEXTURE_H

class CKivTexture;
class CKivFont;

class IKivTexture
{
  public:
    CKivTexture* mpcObject;

    explicit IKivTexture(CKivTexture* pcObject) : mpcObject(pcObject) {}
    int RetWidth() const;
    int RetHeight() const;
};

class IKivFont
{
  public:
    CKivFont* mpcObject;

    explicit IKivFont(CKivFont* pcObject) : mpcObject(pcObject) {}
    // Width of the widest line and height of all lines of szText, in pixels.
    void MeasureString(const char* szText, int& iWidth, int& iHeight) const;
};

#endif
