// SPDX-License-Identifier: Zlib
#include "ckivtexturemanager.h"
#include "ckivwindow.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "kivstring.h"
#include "platform/kivimage.h"

#include <cstdlib>
#include <cstring>

// Loads an image once per name and hands out a shared handle to it. The manager keeps a linked
// list of names and textures; a texture owns both its handle and its platform texture, and the
// handle points back to it. Handles stay valid until the manager is deleted, so users must not
// free them. Bind skips a texture that is already set on the device.
CKivTexture::CKivTexture(int iWidth, int iHeight, kivplat::Texture* pTexture)
    : miWidth(iWidth), miHeight(iHeight), mpTexture(pTexture), mpcHandle(nullptr)
{
    mpcHandle = new IKivTexture(this);
}

CKivTexture::~CKivTexture()
{
    if (mpTexture && gpDevice)
        gpDevice->ReleaseTexture(mpTexture);
    // Cleared so that a later texture at the same address is not taken for one already bound.
    if (gpBoundTexture == mpTexture)
        gpBoundTexture = nullptr;
    delete mpcHandle;
}

int IKivTexture::RetWidth() const
{
    return mpcObject->miWidth;
}

int IKivTexture::RetHeight() const
{
    return mpcObject->miHeight;
}

void CKivTexture::Bind()
{
    kivplat::Texture* pTexture = mpTexture;
    if (pTexture && pTexture != gpBoundTexture)
    {
        gpDevice->SetTexture(pTexture);
        gpBoundTexture = pTexture;
    }
}

CKivTextureManager::CKivTextureManager() : mpsTextures(nullptr)
{
    SetLogChannel("TextureManager");
    LogVerbose("Texture manager initialised");
}

CKivTextureManager::~CKivTextureManager()
{
    while (mpsTextures)
    {
        STextureEntry* psNext = mpsTextures->mpsNext;
        delete mpsTextures->mpcTexture;
        free(mpsTextures->mszName);
        delete mpsTextures;
        mpsTextures = psNext;
    }
    SetLogChannel("TextureManager");
    LogVerbose("Texture manager freed");
}

IKivTexture* CKivTextureManager::LoadTexture(const char* szName)
{
    // Names match without regard to case. Failed loads are in the list too, so a missing file is
    // tried and logged once.
    for (STextureEntry* ps = mpsTextures; ps; ps = ps->mpsNext)
        if (KivCompareNoCase(ps->mszName, szName) == 0)
            return ps->mpcTexture->mpcHandle;

    int iWidth = 0, iHeight = 0;
    uint32_t* piPixels = nullptr;
    kivplat::Texture* pTexture = nullptr;
    if (gpDevice && kivplat::LoadImageARGB(KivRetDataPath(szName).c_str(), iWidth, iHeight, &piPixels))
    {
        pTexture = gpDevice->CreateTexture(iWidth, iHeight, piPixels);
        kivplat::FreeImage(piPixels);
    }

    CKivTexture* pcTexture;
    if (!pTexture)
    {
        SetLogChannel("TextureManager");
        LogMessage("Failed to load texture '%s'", szName);
        // A failed load still yields a handle, of size 0 by 0, so callers get no null and a sprite
        // using it shrinks to nothing.
        pcTexture = new CKivTexture(0, 0, nullptr);
    }
    else
    {
        SetLogChannel("TextureManager");
        LogVerbose("Loaded texture '%s' (%dx%d)", szName, iWidth, iHeight);
        pcTexture = new CKivTexture(iWidth, iHeight, pTexture);
    }

    STextureEntry* psEntry = new STextureEntry;
    psEntry->mpcTexture = pcTexture;
    // The copy from strdup is malloc memory, hence free for the name but delete for the entry in
    // the destructor.
    psEntry->mszName = strdup(szName);
    psEntry->mpsNext = mpsTextures;
    mpsTextures = psEntry;
    return pcTexture->mpcHandle;
}
