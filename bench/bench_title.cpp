// SPDX-License-Identifier: Zlib
// The title screen's picture as a list of draws, for the plain SDL program that bench/bench_idle.sh
// sets against the game: one picture every 10 fixed steps of the title (a fifth of a second) from the
// start, in draw order. Lines of the list:
//   F                                        a new picture
//   S file cx cy w h degrees a r g b         a sprite: its rectangle's centre and size, turned
//                                            clockwise about that centre, tinted
//   L x0 y0 x1 y1 thickness extend a r g b   a line
//   T height x y alignment a r g b text      a text (to the end of the line)
//   build/bench_title [pictures] > title.txt
#include "kivharness.h"

#include "ckivline.h"
#include "ckivrendertree.h"
#include "ckivsprite.h"
#include "ckivtext.h"
#include "ckivtexturemanager.h"
#include "game.h"
#include "ikivrenderobject.h"
#include "platform/kivfont.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

static const char* TextureName(const IKivTexture* pcTexture)
{
    for (STextureEntry* ps = gpcSystem->mpcTextureManager->mpsTextures; ps; ps = ps->mpsNext)
        if (ps->mpcTexture == pcTexture->mpcObject)
            return ps->mszName;
    return "?";
}

static void Colour(const IKivColour& rcColour)
{
    float fA, fR, fG, fB;
    rcColour.RetARGB(fA, fR, fG, fB);
    printf(" %g %g %g %g", fA, fR, fG, fB);
}

static void Describe(const CKivRenderTree* pcTree)
{
    for (const SRenderTreeEntry* ps = pcTree->mpsFirstEntry; ps; ps = ps->mpsNext)
    {
        const CKivRenderObject* pcObject = ps->mpcObject;
        if (!pcObject->mbVisible)
            continue;
        switch (ps->mpcHandle->miKind)
        {
        case KIV_HANDLE_RENDERTREE:
            Describe(static_cast<const CKivRenderTree*>(pcObject));
            break;
        case KIV_HANDLE_SPRITE:
        {
            const CKivSprite* pc = static_cast<const CKivSprite*>(pcObject);
            if (!pc->mpcTexture)
                break;
            // The pivot is the centre for every sprite of the game (alignment 5).
            float fW = static_cast<float>(pc->miWidth) * pc->mcScale.x;
            float fH = static_cast<float>(pc->miHeight) * pc->mcScale.y;
            printf("S %s %g %g %g %g %g", TextureName(pc->mpcTexture),
                   pc->mcPosition.x - pc->mcOffset.x * pc->mcScale.x,
                   pc->mcPosition.y - pc->mcOffset.y * pc->mcScale.y, std::fabs(fW), std::fabs(fH),
                   pc->mfRotation * 180.0 / M_PI);
            Colour(pc->mcColour);
            printf("\n");
            break;
        }
        case KIV_HANDLE_LINE:
        {
            const CKivLine* pc = static_cast<const CKivLine*>(pcObject);
            printf("L %g %g %g %g %g %d", pc->mcStart.x, pc->mcStart.y, pc->mcEnd.x, pc->mcEnd.y,
                   pc->mfThickness, pc->mbExtendEnds ? 1 : 0);
            Colour(pc->mcColour);
            printf("\n");
            break;
        }
        case KIV_HANDLE_TEXT:
        {
            const CKivText* pc = static_cast<const CKivText*>(pcObject);
            if (!pc->mpcFont || !pc->mszText || !pc->mpcFont->mpcObject->mpFont)
                break;
            printf("T %d %g %g %d", kivplat::RetCellHeight(pc->mpcFont->mpcObject->mpFont), pc->mcPosition.x,
                   pc->mcPosition.y, pc->miAlignment);
            Colour(pc->mcColour);
            printf(" %s\n", pc->mszText);
            break;
        }
        }
    }
}

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int iPictures = argc > 1 ? atoi(argv[1]) : 60;
    GameHarness cGame;
    for (int i = 0; i < iPictures; ++i)
    {
        // Drawn first, so that the tree is in its draw order.
        cGame.Frame();
        printf("F\n");
        Describe(gpcRenderTree->mpcObject);
        cGame.Step(10);
    }
    return 0;
}
