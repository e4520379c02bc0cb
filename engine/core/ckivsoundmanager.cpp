// SPDX-License-Identifier: Zlib
#define KIV_SOURCE_PATH "lib/source/ckivsoundmanager"
#include "ckivsoundmanager.h"
#include "kivcommandline.h"
#include "kivlog.h"
#include "platform/kivaudio.h"
#include "platform/kivplatform.h"

#include <cctype>
#include <climits>
#include <cstring>

// Every sample allows this many simultaneous playbacks, whatever a sound's slot count.
static const int kMaxSamplePlaybacks = 50;

// Volume or pan times 100, truncated toward zero. Products beyond int saturate rather than overflow.
static int ToPercent(float fValue)
{
    float fProduct = fValue * 100.0f;
    // Only a NaN differs from itself; it must not reach the cast, whose result would be undefined.
    if (fProduct != fProduct)
        return 0;
    if (fProduct >= 2147483520.0f)
        return INT_MAX;
    if (fProduct <= -2147483648.0f)
        return INT_MIN;
    // The cast drops the fraction: 0.756 gives 75 and -0.756 gives -75.
    return static_cast<int>(fProduct);
}

static bool RetIsSameName(const char* szA, const char* szB)
{
    for (; *szA && *szB; ++szA, ++szB)
        if (std::tolower(static_cast<unsigned char>(*szA)) != std::tolower(static_cast<unsigned char>(*szB)))
            return false;
    // Equal only if both names ended together: "boom" against "Boom2" stops at the terminator and
    // the 2, and so differs.
    return *szA == *szB;
}

// The interface passes its calls on to the CKivSound behind it. The id returned names this
// playback in the later calls, and -1 means that nothing was started.
int IKivSound::Play(float fVolume, float fPan)
{
    return mpcObject->Play(fVolume, fPan, false);
}

int IKivSound::PlayLooped(float fVolume, float fPan)
{
    return mpcObject->Play(fVolume, fPan, true);
}

void IKivSound::Stop(int iId)
{
    mpcObject->Stop(iId);
}

void IKivSound::StopAll()
{
    mpcObject->StopAll();
}

void IKivSound::SetVolume(int iId, float fVolume)
{
    mpcObject->SetVolume(iId, fVolume);
}

void IKivSound::SetPan(int iId, float fPan)
{
    mpcObject->SetPan(iId, fPan);
}

bool IKivSound::RetIsPlaying(int iId)
{
    return mpcObject->RetIsPlaying(iId);
}

CKivSound::CKivSound(uint32_t hSample, int iNumChannels)
{
    mhSample = hSample;
    miNumChannels = iNumChannels > 0 ? iNumChannels : 0;
    // A count of zero or less leaves no usable slot, yet the array still gets one element. Play
    // checks miNumChannels before it touches a slot.
    mpsChannels = new SChannelInfo[miNumChannels > 0 ? miNumChannels : 1];
    for (int i = 0; i < miNumChannels; ++i)
    {
        mpsChannels[i].miChannelId = -1;
        mpsChannels[i].mhChannel = 0;
    }
    miLastChannelId = 0;
    // The handle belongs to this sound and goes with it, so a pointer got from LoadSound lasts as
    // long as the manager.
    mpcHandle = new IKivSound(this);
}

CKivSound::~CKivSound()
{
    delete mpcHandle;
    delete[] mpsChannels;
}

int CKivSound::Play(float fVolume, float fPan, bool bLoop)
{
    // A sound that did not load was reported then; it plays nothing, quietly.
    if (miNumChannels == 0 || mhSample == 0)
        return -1;

    SChannelInfo* psChannel = nullptr;
    for (int i = 0; i < miNumChannels && !psChannel; ++i)
        if (!RetIsChannelPlaying(&mpsChannels[i]))
            psChannel = &mpsChannels[i];
    if (!psChannel)
    {
        // With every slot busy, slot 0 is the one cut off, whichever playback began first.
        psChannel = &mpsChannels[0];
        Stop(psChannel->miChannelId);
    }

    psChannel->mhChannel = kivplat::audio::GetChannel(mhSample);
    if (psChannel->mhChannel == 0)
    {
        SetLogChannel("Sound");
        LogVerbose("Failed to get a channel for playing a sound on");
        // The slot is marked free because its channel is 0; a kept id would trip the assertion in
        // RetIsChannelPlaying.
        psChannel->miChannelId = -1;
        return -1;
    }
    if (bLoop)
    {
        // The present flags are read first so that adding the loop flag keeps the others.
        uint32_t iFlags = kivplat::audio::RetChannelFlags(psChannel->mhChannel);
        kivplat::audio::SetChannelFlags(psChannel->mhChannel, iFlags | kivplat::audio::KAF_Loop);
    }
    // Nothing below silence or the far left: a value just below would round to the audio service's
    // "unchanged" (-1 and -101) and play at full volume or centred.
    fVolume = fVolume < 0.0f ? 0.0f : fVolume;
    fPan = fPan < -1.0f ? -1.0f : fPan;
    kivplat::audio::SetChannelAttributes(psChannel->mhChannel, ToPercent(fVolume), ToPercent(fPan));
    kivplat::audio::PlayChannel(psChannel->mhChannel);

    // Ids are unique among the slots; the chosen slot still holds its old id here.
    bool bHeld;
    do
    {
        // The mask makes 0 follow 65535, so an id is never -1, the mark of a free slot. If 7 was
        // the last id and a looping slot still holds 8, the new playback gets 9.
        miLastChannelId = (miLastChannelId + 1) & 0xFFFF;
        bHeld = false;
        for (int i = 0; i < miNumChannels && !bHeld; ++i)
            bHeld = mpsChannels[i].miChannelId == miLastChannelId;
    } while (bHeld);

    psChannel->miChannelId = miLastChannelId;
    return miLastChannelId;
}

void CKivSound::Stop(int iId)
{
    SChannelInfo* psChannel = FindChannel(iId);
    if (!psChannel)
        return;
    // A playback that ended by itself needs no stop call. The slot is freed in either case, even
    // when stopping fails.
    if (RetIsChannelPlaying(psChannel) && !kivplat::audio::StopChannel(psChannel->mhChannel))
    {
        SetLogChannel("Sound");
        LogVerbose("Failed to stop a channel that was playing");
    }
    psChannel->miChannelId = -1;
    psChannel->mhChannel = 0;
}

void CKivSound::StopAll()
{
    // Free slots pass -1, which Stop ignores.
    for (int i = 0; i < miNumChannels; ++i)
        Stop(mpsChannels[i].miChannelId);
}

void CKivSound::SetVolume(int iId, float fVolume)
{
    SChannelInfo* psChannel = FindChannel(iId);
    // An unknown id gives a null slot, which counts as not playing, so old ids are ignored.
    if (!RetIsChannelPlaying(psChannel))
        return;
    if (fVolume < 0.0f)
        fVolume = 0.0f;
    if (fVolume > 1.0f)
        fVolume = 1.0f;
    // The -101 leaves the pan as it is; a volume of 0.5 is sent as 50.
    kivplat::audio::SetChannelAttributes(psChannel->mhChannel, ToPercent(fVolume), -101);
}

void CKivSound::SetPan(int iId, float fPan)
{
    SChannelInfo* psChannel = FindChannel(iId);
    if (!RetIsChannelPlaying(psChannel))
        return;
    if (fPan < -1.0f)
        fPan = -1.0f;
    if (fPan > 1.0f)
        fPan = 1.0f;
    // Here -1 leaves the volume as it is, and a pan of -0.5 is sent as -50.
    kivplat::audio::SetChannelAttributes(psChannel->mhChannel, -1, ToPercent(fPan));
}

bool CKivSound::RetIsPlaying(int iId)
{
    return RetIsChannelPlaying(FindChannel(iId));
}

SChannelInfo* CKivSound::FindChannel(int iId)
{
    // Free slots hold -1 themselves, so without this test the search would return one as a match.
    if (iId == -1)
        return nullptr;
    for (int i = 0; i < miNumChannels; ++i)
        if (mpsChannels[i].miChannelId == iId)
            return &mpsChannels[i];
    return nullptr;
}

bool CKivSound::RetIsChannelPlaying(SChannelInfo* psChannelInfo)
{
    if (!psChannelInfo || psChannelInfo->miChannelId == -1)
        return false;
    KIV_ASSERT(psChannelInfo->mhChannel != 0, "[INTERNAL] Invalid sound channel handle");
    // A paused channel counts as not playing; output paused as a whole still plays.
    return kivplat::audio::ChannelState(psChannelInfo->mhChannel) == kivplat::audio::KAS_Playing;
}

CKivSoundManager::CKivSoundManager()
{
    mpsSounds = nullptr;
    mbInitialised = false;
    mbPaused = false;
    SetLogChannel("SoundManager");
    if (kivplat::audio::Start())
    {
        LogVerbose("Sound manager initialised");
        mbInitialised = true;
    }
    else
    {
        // A failed start is not fatal: mbInitialised stays false, which spares the destructor the
        // call to Free and keeps LoadSound from logging each failure.
        LogMessage("Failed to initialise sound manager ( Error code: %d )", kivplat::audio::LastErrorCode());
        LogMessage("No sound (%s): the game goes on in silence", kivplat::LastError());
    }
}

CKivSoundManager::~CKivSoundManager()
{
    while (mpsSounds)
    {
        // The next entry is read before this one is deleted. All sounds go before the audio
        // service is freed below.
        SSoundEntry* psNext = mpsSounds->mpsNext;
        delete mpsSounds->mpcSound;
        delete[] mpsSounds->mszName;
        delete mpsSounds;
        mpsSounds = psNext;
    }
    if (!mbInitialised)
        return;
    SetLogChannel("SoundManager");
    if (kivplat::audio::Free())
        LogVerbose("Sound manager freed");
    else
        LogMessage("Failed to free sound manager ( Error code: %d )", kivplat::audio::LastErrorCode());
    mbInitialised = false;
}

IKivSound* CKivSoundManager::LoadSound(const char* szName, int iNumChannels)
{
    // A name already listed returns its first handle, and iNumChannels is then ignored: the first
    // load fixes the number of slots.
    for (SSoundEntry* psEntry = mpsSounds; psEntry; psEntry = psEntry->mpsNext)
        if (RetIsSameName(psEntry->mszName, szName))
            return psEntry->mpcSound->mpcHandle;

    uint32_t hSample = kivplat::audio::LoadSample(KivRetDataPath(szName).c_str(), kMaxSamplePlaybacks);
    SetLogChannel("SoundManager");
    if (hSample)
        LogVerbose("Loaded sound '%s'", szName);
    else if (mbInitialised) // without sound at all, that was said once already
        LogMessage("Failed to load sound '%s'", szName);

    // A sample that failed to load is listed too. The caller still gets a handle, whose Play
    // returns -1, and asking for the name again does not retry the load.
    SSoundEntry* psEntry = new SSoundEntry;
    psEntry->mpcSound = new CKivSound(hSample, iNumChannels);
    size_t iLength = strlen(szName);
    // The entry keeps its own copy of the name, terminator included, so the caller's string need
    // not last.
    psEntry->mszName = new char[iLength + 1];
    memcpy(psEntry->mszName, szName, iLength + 1);
    psEntry->mpsNext = mpsSounds;
    mpsSounds = psEntry;
    return psEntry->mpcSound->mpcHandle;
}

void CKivSoundManager::SetPaused(bool bPaused)
{
    // Pauses do not nest: after two calls with true, one call with false resumes the output.
    if (bPaused == mbPaused)
        return;
    if (bPaused)
        kivplat::audio::PauseOutput();
    else
        kivplat::audio::ResumeOutput();
    mbPaused = bPaused;
}
