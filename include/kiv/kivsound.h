// SPDX-License-Identifier: Zlib
// A loaded sound as a game holds it: each play gets an id for stopping it or changing it later.
#ifndef KIVSOUND_H
#define KIVSOUND_H

class CKivSound;

class IKivSound
{
  public:
    CKivSound* mpcObject;

    explicit IKivSound(CKivSound* pcObject) : mpcObject(pcObject) {}
    int Play(float fVolume, float fPan);
    int PlayLooped(float fVolume, float fPan);
    void Stop(int iId);
    void StopAll();
    void SetVolume(int iId, float fVolume);
    void SetPan(int iId, float fPan);
    bool RetIsPlaying(int iId);
};

#endif
