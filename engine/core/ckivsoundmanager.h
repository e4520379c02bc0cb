// SPDX-License-Identifier: Zlib
// Sounds loaded once per name (letter case ignored), each with a fixed number of playback slots.
#ifndef CKIVSOUNDMANAGER_H
#define CKIVSOUNDMANAGER_H

#include "kivsound.h"

#include <cstdint>

struct SChannelInfo
{
    int miChannelId;    // playback id, -1 when the slot is free
    uint32_t mhChannel; // the audio service's channel, 0 when free
};


class CKivSound
{
  public:
    uint32_t mhSample;
    int miNumChannels;
    SChannelInfo* mpsChannels;
    int miLastChannelId;
    IKivSound* mpcHandle;

    CKivSound(uint32_t hSample, int iNumChannels);
    ~CKivSound();
    CKivSound(const CKivSound&) = delete;
    CKivSound& operator=(const CKivSound&) = delete;

    int Play(float fVolume, float fPan, bool bLoop);
    void Stop(int iId);
    void StopAll();
    void SetVolume(int iId, float fVolume);
    void SetPan(int iId, float fPan);
    bool RetIsPlaying(int iId);
    SChannelInfo* FindChannel(int iId);
    bool RetIsChannelPlaying(SChannelInfo* psChannelInfo);
};

struct SSoundEntry
{
    CKivSound* mpcSound;
    char* mszName;
    SSoundEntry* mpsNext;
};

class CKivSoundManager
{
  public:
    SSoundEntry* mpsSounds;
    bool mbInitialised;
    bool mbPaused;

    CKivSoundManager();
    ~CKivSoundManager();
    CKivSoundManager(const CKivSoundManager&) = delete;
    CKivSoundManager& operator=(const CKivSoundManager&) = delete;
    IKivSound* LoadSound(const char* szName, int iNumChannels);
    void SetPaused(bool bPaused);
};

#endif
