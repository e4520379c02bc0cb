// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "source/link"

#include "link.h"
#include "field.h"
#include "gameobject.h"
#include <kiv/kivlog.h>

// Holds at most one message between two objects and hands it to mpcTo on the next Update, which
// also flashes and fades the line drawn between them. The line's ends are set here, and Update
// does not move them.
CLink::CLink(CGameObject* pcFrom, CGameObject* pcTo)
    : mpcLine(nullptr), mpcFrom(pcFrom), mpcTo(pcTo), mbHasMessage(false), miMessage(0), mfFlash(0.0f)
{
    mpcLine = gpcSystem->CreateLine();
    mpcLine->SetPoints(mpcFrom->RetPosition(), mpcTo->RetPosition());
    mpcLine->SetThickness(2.0f);
    mpcLine->SetLayer(204);
    gpcRenderTree->AddRenderObject(mpcLine);
}

CLink::~CLink()
{
    gpcSystem->DestroyLine(mpcLine);
}

void CLink::ReceiveMessage(int iMessage)
{
    KIV_ASSERT(mbHasMessage == false, "Link already has a message waiting!");
    mbHasMessage = true;
    miMessage = iMessage;
}

void CLink::Update()
{
    if (mbHasMessage)
    {
        mpcTo->DeliverMessage(miMessage);
        mbHasMessage = false;
        mfFlash = 1.0f;
    }
    mpcLine->SetColour(CKivColour(1.0f, 1.0f - mfFlash, 1.0f, 1.0f - mfFlash));
    // The flash starts at 1.0, so it fades out in about 25 updates.
    mfFlash -= 0.04f;
    if (mfFlash < 0.0f)
        mfFlash = 0.0f;
}
