// SPDX-License-Identifier: Zlib
// A link carries messages from one object to another; its line flashes green as one passes.
#ifndef LINK_H
#define LINK_H

#include <kiv/ckivsystem.h>

class CGameObject;

class CLink
{
  public:
    IKivLineRef mpcLine;
    CGameObject* mpcFrom;
    CGameObject* mpcTo;
    bool mbHasMessage;
    int miMessage;
    float mfFlash;

    CLink(CGameObject* pcFrom, CGameObject* pcTo);
    ~CLink();
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    CGameObject* RetFrom() const { return mpcFrom; }
    void ReceiveMessage(int iMessage);
    void Update();
};

#endif
