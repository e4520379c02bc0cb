// SPDX-License-Identifier: Zlib
// Image files become textures once per name (letter case ignored); failed loads are cached too.
#ifndef CKIVTEXTUREMANAGER_H
#define CKIVTEXTUREMANAGER_H

namespace kivplat
{
class Texture;
}

#include "kivtexture.h"

class CKivTexture
{
  public:
    int miWidth;
    int miHeight;
    kivplat::Texture* mpTexture;
    IKivTexture* mpcHandle;

    CKivTexture(int iWidth, int iHeight, kivplat::Texture* pTexture);
    ~CKivTexture();
    CKivTexture(const CKivTexture&) = delete;
    CKivTexture& operator=(const CKivTexture&) = delete;
    // Sets the texture on the device unless it is set already.
    void Bind();
};


struct STextureEntry
{
    CKivTexture* mpcTexture;
    char* mszName;
    STextureEntry* mpsNext;
};

class CKivTextureManager
{
  public:
    STextureEntry* mpsTextures;

    CKivTextureManager();
    ~CKivTextureManager();
    CKivTextureManager(const CKivTextureManager&) = delete;
    CKivTextureManager& operator=(const CKivTextureManager&) = delete;
    IKivTexture* LoadTexture(const char* szName);
};

#endif
