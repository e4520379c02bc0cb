// SPDX-License-Identifier: Zlib
#include "kivaudio.h"
#include "kivplatform_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace kivplat::audio
{
// A channel handle: low bits the mixer channel + 1, high bits the generation it was handed out with.
static const int kChannelBits = 12;
// The low 12 bits, 0xFFF or 4095.
static const uint32_t kChannelMask = (1u << kChannelBits) - 1;
// An index is stored plus one, so the highest is 4094. Low bits of 0 name no channel, which leaves
// handle 0 free to mean failure.
static const int kMaxChannels = static_cast<int>(kChannelMask);
// The 20 bits left above the channel number. Generations wrap inside this mask so the shift into a
// handle loses nothing.
static const uint32_t kGenerationMask = 0xFFFFFFFFu >> kChannelBits;
static const int kFirstChannelCount = 256;

// Owned by gvSamples from LoadSample until Free. Channels keep plain pointers to it, which hold
// because no sample is deleted while the output runs.
struct SSample
{
    uint32_t hHandle;
    Mix_Chunk* pChunk;
    int iMaxPlaybacks;
    uint64_t iFrames;
};

enum EUse
{
    EU_Free,     // nobody holds it
    EU_Reserved, // handed out, not played yet
    EU_Started,  // played; free again once the mixer reports it ended
};

// One per mixer channel, same index.
struct SChannel
{
    EUse eUse = EU_Free;
    uint32_t iGeneration = 0;
    SSample* pSample = nullptr;
    // Read when playback starts, so a change made during playback waits for the next PlayChannel.
    uint32_t iFlags = 0;
    int iVolume = 100;
    int iPan = 0;
    // Whether the current playback loops, fixed at its start whatever happens to iFlags later.
    bool bLooping = false;
    // Paused through PauseChannel, kept apart from the pause of the whole output so that
    // ResumeOutput can leave this channel silent.
    bool bPausedSelf = false;
    // Positions in mixed frames, for choosing the playback furthest into its sample.
    uint64_t iStartFrame = 0;
    // Meaningful only while bPausedSelf is set.
    uint64_t iPauseFrame = 0;
    // Sum of the pauses already ended in this playback.
    uint64_t iPausedFrames = 0;
};

static bool gbStarted = false;
bool RetIsMuted();
static int RetMasterVolume();
static int giError = KAE_Ok;
static std::vector<SSample*> gvSamples;
// Kept the same size as the mixer's channel list. Growing it may move the elements, so take
// references again after GrowChannels.
static std::vector<SChannel> gvChannels;
// Generations and sample handles run on across sessions, so old handles never match new ones.
static uint32_t giNextGeneration = 0;
static uint32_t giLastSample = 0;
static int giPauses = 0;
static int giResumes = 0;
// Bytes in one output frame, a sample for every output channel. Start replaces it with the size
// the device really uses.
static int giFrameBytes = 4;

// Written on the mixer's thread.
static std::atomic<bool> gbOutputPaused(false);
// Serves as the clock for playback positions. It stands still while output is paused.
static std::atomic<uint64_t> giMixedFrames(0);

// Every failure records its code, and the platform's reason text as every other service does.
static void Record(int iError)
{
    // Indexed by error code, so the order must follow the KAE_ values.
    static const char* const aszReasons[] = {"no error",
                                             "the audio subsystem would not start",
                                             "the default output could not be opened",
                                             "audio already started",
                                             "audio not started",
                                             "missing, unreadable or not a sound the mixer knows",
                                             "not a live handle",
                                             "no mixer channel left",
                                             "the mixer refused to play",
                                             "bad argument"};
    giError = iError;
    if (iError > 0 && iError < static_cast<int>(sizeof(aszReasons) / sizeof(aszReasons[0])))
        SetLastError("audio: %s", aszReasons[iError]);
}

static bool Fail(int iError)
{
    Record(iError);
    return false;
}

// With SDL's own words after ours.
static bool FailWithReason(int iError, const char* szReason)
{
    Record(iError);
    // Record has just set the platform's text, so it is copied into a string of its own before
    // SetLastError replaces it. Passing the result through "%s" keeps percent signs in SDL's words
    // from being read as formatting.
    std::string sText = std::string(LastError()) + ": " + szReason;
    SetLastError("%s", sText.c_str());
    return false;
}

// For functions that return a handle or flags, where 0 stands for failure.
static uint32_t FailHandle(int iError)
{
    Record(iError);
    return 0;
}

// Clears the code but leaves the text of the last failure in place.
static bool Succeed()
{
    giError = KAE_Ok;
    return true;
}

// Runs after each mixed buffer. With 4-byte frames, a buffer of 4096 bytes moves the clock on by
// 1024.
static void SDLCALL CountMixedFrames(void*, Uint8*, int iLen)
{
    // Paused output moves no playback forward.
    if (!gbOutputPaused.load())
        giMixedFrames += static_cast<uint64_t>(iLen / giFrameBytes);
}

static int Clamp(int iValue, int iMin, int iMax)
{
    return iValue < iMin ? iMin : (iValue > iMax ? iMax : iValue);
}

static void ApplyVolume(int iIndex, int iVolume)
{
    // Scales percent to the mixer's range, where MIX_MAX_VOLUME is 128: 50 becomes 64, and 150 is
    // held at 128.
    Mix_Volume(iIndex, Clamp(iVolume, 0, 100) * MIX_MAX_VOLUME / 100);
}

static void ApplyPan(int iIndex, int iPan)
{
    // Pan only lowers the side it moves away from. At -50 the left stays at 255 and the right
    // drops to 255 * 50 / 100 = 127; at 0 both are full.
    int iClamped = Clamp(iPan, -100, 100);
    int iLeft = iClamped <= 0 ? 255 : 255 * (100 - iClamped) / 100;
    int iRight = iClamped >= 0 ? 255 : 255 * (100 + iClamped) / 100;
    Mix_SetPanning(iIndex, static_cast<Uint8>(iLeft), static_cast<Uint8>(iRight));
}

static SSample* FindSample(uint32_t hSample)
{
    if (hSample == 0)
        return nullptr;
    for (SSample* pSample : gvSamples)
        if (pSample->hHandle == hSample)
            return pSample;
    return nullptr;
}

// Does not halt the mixer, so a caller must do that first if the channel may still be playing. The
// generation can stay, because EU_Free alone makes the old handle fail.
static void Release(int iIndex)
{
    gvChannels[iIndex].eUse = EU_Free;
    gvChannels[iIndex].pSample = nullptr;
}

// A started channel the mixer no longer plays has ended: its handle goes stale.
static bool RetHasEnded(int iIndex)
{
    // The mixer counts a paused channel as playing, so a pause does not end it. Reserved channels
    // are left out, since they are silent without having ended.
    return gvChannels[iIndex].eUse == EU_Started && !Mix_Playing(iIndex);
}

// Turns a handle into an index, or -1 if it is stale. It also frees a channel whose playback has
// ended, so even a plain query can retire the handle it was given.
static int FindChannelIndex(uint32_t hChannel)
{
    if (!gbStarted)
        return -1;
    int iIndex = static_cast<int>(hChannel & kChannelMask) - 1;
    if (iIndex < 0 || iIndex >= static_cast<int>(gvChannels.size()))
        return -1;
    SChannel& sChannel = gvChannels[iIndex];
    if (sChannel.eUse == EU_Free || sChannel.iGeneration != (hChannel >> kChannelBits))
        return -1;
    if (RetHasEnded(iIndex))
    {
        Release(iIndex);
        return -1;
    }
    return iIndex;
}

static uint64_t RetPosition(const SChannel& sChannel)
{
    // The clock runs on while a single channel is paused, so its position is frozen at the frame
    // where the pause began. Started at 1000, now at 9000 with 2000 paused, the position is 6000.
    uint64_t iNow = sChannel.bPausedSelf ? sChannel.iPauseFrame : giMixedFrames.load();
    uint64_t iPosition = iNow - sChannel.iStartFrame - sChannel.iPausedFrames;
    // A loop counts from its latest pass: 6000 in a sample of 4000 frames gives 2000. The length
    // test prevents a division by zero.
    if (sChannel.bLooping && sChannel.pSample->iFrames > 0)
        iPosition %= sChannel.pSample->iFrames;
    return iPosition;
}

static int GrowChannels()
{
    int iOld = static_cast<int>(gvChannels.size());
    if (iOld >= kMaxChannels)
        return -1;
    // Doubles up to the limit: 256, 512, 1024, 2048, then 4095.
    int iNew = iOld * 2 < kMaxChannels ? iOld * 2 : kMaxChannels;
    if (Mix_AllocateChannels(iNew) != iNew)
        return -1;
    gvChannels.resize(iNew);
    // The old size is the index of the first new channel, which is free.
    return iOld;
}

int LastErrorCode()
{
    return giError;
}

bool Start()
{
    if (gbStarted)
        return Fail(KAE_AlreadyStarted);
    gbOutputPaused = false;
    giPauses = 0;
    giResumes = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return FailWithReason(KAE_NoAudio, SDL_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        // Recorded before the subsystem is shut down, while Mix_GetError still holds the cause.
        FailWithReason(KAE_NoDevice, Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int iFrequency = 0;
    int iOutChannels = 0;
    Uint16 iFormat = 0;
    // The device may not run with the values asked for, so the frame size comes from what was
    // opened: 16 bits in stereo give 16 / 8 * 2 = 4.
    Mix_QuerySpec(&iFrequency, &iFormat, &iOutChannels);
    giFrameBytes = SDL_AUDIO_BITSIZE(iFormat) / 8 * iOutChannels;
    // Both the frame counter and LoadSample divide by this.
    if (giFrameBytes <= 0)
        giFrameBytes = 4;
    // Without this a WAV cut short inside its data would load as far as it goes.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");

    // Applies muting or a volume chosen before the output was started.
    Mix_MasterVolume(RetMasterVolume());
    int iCount = Mix_AllocateChannels(kFirstChannelCount);
    gvChannels.assign(iCount, SChannel());
    // Zeroed before the callback is registered, so no counted frames are lost.
    giMixedFrames = 0;
    Mix_SetPostMix(CountMixedFrames, nullptr);
    gbStarted = true;
    return Succeed();
}

bool Free()
{
    if (!gbStarted)
        return Fail(KAE_NotStarted);
    // Order matters: playback stops and the callback is removed before the chunks are freed, and
    // the mixer closes after that.
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (SSample* pSample : gvSamples)
    {
        Mix_FreeChunk(pSample->pChunk);
        delete pSample;
    }
    gvSamples.clear();
    gvChannels.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gbStarted = false;
    gbOutputPaused = false;
    return Succeed();
}

bool RetIsStarted()
{
    return gbStarted;
}

void PauseOutput()
{
    // Counted even when audio is not started; Start sets both counts back to 0.
    ++giPauses;
    gbOutputPaused = true;
    if (gbStarted)
        Mix_Pause(-1);
    giError = gbStarted ? KAE_Ok : KAE_NotStarted;
}

void ResumeOutput()
{
    ++giResumes;
    gbOutputPaused = false;
    if (gbStarted)
    {
        // Resumed one by one, because resuming all at once would also wake channels paused through
        // PauseChannel.
        for (int i = 0; i < static_cast<int>(gvChannels.size()); ++i)
            if (gvChannels[i].eUse == EU_Started && !gvChannels[i].bPausedSelf)
                Mix_Resume(i);
    }
    giError = gbStarted ? KAE_Ok : KAE_NotStarted;
}

bool RetIsOutputPaused()
{
    return gbOutputPaused.load();
}

void RetOutputCalls(int& iPauses, int& iResumes)
{
    iPauses = giPauses;
    iResumes = giResumes;
}

// A sound file, its headers checked before the mixer sees any of it: the mixer trusts the sizes a WAV
// file states, and asks for whatever memory they add up to.
static const long kiMaxSoundFileBytes = 16L * 1024L * 1024L;

uint32_t LoadSample(const char* szFile, int iMaxPlaybacks)
{
    if (!gbStarted)
        return FailHandle(KAE_NotStarted);
    if (!szFile || iMaxPlaybacks < 1)
        return FailHandle(KAE_BadArgument);
    std::vector<uint8_t> aiBytes;
    if (ReadRegularFile(szFile, aiBytes, kiMaxSoundFileBytes) != EFR_Read ||
        !RetIsSaneWave(aiBytes.data(), aiBytes.size()))
        return FailHandle(KAE_BadFile);
    // The mixer reads straight from aiBytes, which must live until this call returns. The chunk
    // holds its own converted data, and the final 1 makes the mixer close the SDL_RWops.
    Mix_Chunk* pChunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(aiBytes.data(), static_cast<int>(aiBytes.size())), 1);
    if (!pChunk)
        return FailHandle(KAE_BadFile);

    SSample* pSample = new SSample;
    // Skips 0 when the counter wraps, as 0 means no sample.
    if (++giLastSample == 0)
        ++giLastSample;
    pSample->hHandle = giLastSample;
    pSample->pChunk = pChunk;
    pSample->iMaxPlaybacks = iMaxPlaybacks;
    // The chunk is already in the output format, so its length is in the same frames as
    // giMixedFrames: 176400 bytes at 4 per frame are 44100 frames.
    pSample->iFrames = pChunk->alen / static_cast<uint32_t>(giFrameBytes);
    gvSamples.push_back(pSample);
    Succeed();
    return pSample->hHandle;
}

// Reserves a channel for a sample. It prefers one already reserved for that sample, then takes
// over a playback if the limit is reached, then uses a free channel, and grows the list last.
// PlayChannel must follow to make it heard.
uint32_t GetChannel(uint32_t hSample)
{
    if (!gbStarted)
        return FailHandle(KAE_NotStarted);
    SSample* pSample = FindSample(hSample);
    if (!pSample)
        return FailHandle(KAE_BadHandle);

    int iActive = 0;
    int iFurthest = -1;
    uint64_t iFurthestPosition = 0;
    int iReserved = -1;
    int iFree = -1;
    for (int i = 0; i < static_cast<int>(gvChannels.size()); ++i)
    {
        // Done before counting, so finished playbacks do not use up the sample's limit and their
        // channels can be reused.
        if (RetHasEnded(i))
            Release(i);
        SChannel& sChannel = gvChannels[i];
        if (sChannel.eUse == EU_Free)
        {
            if (iFree < 0)
                iFree = i;
            continue;
        }
        if (sChannel.pSample != pSample)
            continue;
        if (sChannel.eUse == EU_Reserved)
        {
            // Handed out but never played: take it back rather than hold a second one.
            if (iReserved < 0)
                iReserved = i;
            continue;
        }
        // Paused playbacks count towards the limit too.
        ++iActive;
        uint64_t iPosition = RetPosition(sChannel);
        if (iFurthest < 0 || iPosition > iFurthestPosition)
        {
            iFurthest = i;
            iFurthestPosition = iPosition;
        }
    }

    int iIndex = iReserved;
    // With a limit of 3 and playbacks at 500, 9000 and 1200, the one at 9000 is halted and its
    // channel reused. The limit is at least 1, so iFurthest is set whenever this branch runs.
    if (iIndex < 0 && iActive >= pSample->iMaxPlaybacks)
    {
        iIndex = iFurthest;
        Mix_HaltChannel(iIndex);
    }
    if (iIndex < 0)
        iIndex = iFree >= 0 ? iFree : GrowChannels();
    if (iIndex < 0)
        return FailHandle(KAE_NoChannel);

    SChannel& sChannel = gvChannels[iIndex];
    // Back to volume 100, centre pan and no flags. The new generation makes any earlier handle to
    // this channel stale, including one reserved but not played.
    sChannel = SChannel();
    sChannel.eUse = EU_Reserved;
    sChannel.iGeneration = giNextGeneration;
    giNextGeneration = (giNextGeneration + 1) & kGenerationMask;
    sChannel.pSample = pSample;
    Succeed();
    // Generation 5 on index 2 gives 5 * 4096 + 3 = 20483.
    return (sChannel.iGeneration << kChannelBits) | static_cast<uint32_t>(iIndex + 1);
}

uint32_t RetChannelFlags(uint32_t hChannel)
{
    int iIndex = FindChannelIndex(hChannel);
    // Flags may also be 0 on success, so a caller needs LastErrorCode to tell the two apart.
    if (iIndex < 0)
        return FailHandle(KAE_BadHandle);
    Succeed();
    return gvChannels[iIndex].iFlags;
}

bool SetChannelFlags(uint32_t hChannel, uint32_t iFlags)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0)
        return Fail(KAE_BadHandle);
    gvChannels[iIndex].iFlags = iFlags;
    return Succeed();
}

bool SetChannelAttributes(uint32_t hChannel, int iVolume, int iPan)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0)
        return Fail(KAE_BadHandle);
    SChannel& sChannel = gvChannels[iIndex];
    // -1 leaves the volume as it is, and -101, just below the pan range, does the same for pan.
    // Other values are stored unclamped and limited only when applied, so RetChannelAttributes
    // returns what was set.
    if (iVolume != -1)
    {
        sChannel.iVolume = iVolume;
        ApplyVolume(iIndex, iVolume);
    }
    if (iPan != -101)
    {
        sChannel.iPan = iPan;
        ApplyPan(iIndex, iPan);
    }
    return Succeed();
}

bool RetChannelAttributes(uint32_t hChannel, int& iVolume, int& iPan)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0)
        return Fail(KAE_BadHandle);
    iVolume = gvChannels[iIndex].iVolume;
    iPan = gvChannels[iIndex].iPan;
    return Succeed();
}

bool PlayChannel(uint32_t hChannel)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0)
        return Fail(KAE_BadHandle);
    SChannel& sChannel = gvChannels[iIndex];
    // Playing a started channel again restarts it under the same handle.
    if (sChannel.eUse == EU_Started)
        Mix_HaltChannel(iIndex);

    // Set for every start: the mixer keeps a channel's volume from its last playback and drops the
    // panning when a playback ends. A start while output is paused stays silent until it is paused.
    bool bOutputPaused = gbOutputPaused.load();
    // The mixer's thread could mix a little sound between the play and pause calls, so the volume
    // is 0 until the pause is in place.
    ApplyVolume(iIndex, bOutputPaused ? 0 : sChannel.iVolume);
    ApplyPan(iIndex, sChannel.iPan);
    int iLoops = (sChannel.iFlags & KAF_Loop) ? -1 : 0;
    bool bPlaying = Mix_PlayChannel(iIndex, sChannel.pSample->pChunk, iLoops) >= 0;
    if (bOutputPaused)
    {
        if (bPlaying)
            Mix_Pause(iIndex);
        ApplyVolume(iIndex, sChannel.iVolume);
    }
    if (!bPlaying)
    {
        // Keeps the handle live for another try. Left as started, the silent channel would be
        // taken for ended and freed.
        sChannel.eUse = EU_Reserved;
        return Fail(KAE_PlayFailed);
    }

    sChannel.eUse = EU_Started;
    sChannel.bLooping = iLoops != 0;
    sChannel.bPausedSelf = false;
    sChannel.iStartFrame = giMixedFrames.load();
    sChannel.iPausedFrames = 0;
    return Succeed();
}

bool StopChannel(uint32_t hChannel)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0)
        return Fail(KAE_BadHandle);
    if (gvChannels[iIndex].eUse == EU_Started)
        Mix_HaltChannel(iIndex);
    // The handle is stale from here on; playing again needs a new one from GetChannel.
    Release(iIndex);
    return Succeed();
}

bool PauseChannel(uint32_t hChannel)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0 || gvChannels[iIndex].eUse != EU_Started)
        return Fail(KAE_BadHandle);
    SChannel& sChannel = gvChannels[iIndex];
    // A second pause must not move iPauseFrame, or the time already paused would count as played.
    if (!sChannel.bPausedSelf)
    {
        Mix_Pause(iIndex);
        sChannel.bPausedSelf = true;
        sChannel.iPauseFrame = giMixedFrames.load();
    }
    return Succeed();
}

bool ResumeChannel(uint32_t hChannel)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0 || gvChannels[iIndex].eUse != EU_Started)
        return Fail(KAE_BadHandle);
    SChannel& sChannel = gvChannels[iIndex];
    if (sChannel.bPausedSelf)
    {
        sChannel.bPausedSelf = false;
        // Paused at 5000 and resumed at 8000 adds 3000, which RetPosition takes off.
        sChannel.iPausedFrames += giMixedFrames.load() - sChannel.iPauseFrame;
        // With the output still paused, clearing bPausedSelf is enough: ResumeOutput will wake the
        // channel.
        if (!gbOutputPaused.load())
            Mix_Resume(iIndex);
    }
    return Succeed();
}

// A reserved channel and an ended one both read as stopped; the error code is KAE_Ok for the first
// and KAE_BadHandle for the second.
EChannelState ChannelState(uint32_t hChannel)
{
    int iIndex = FindChannelIndex(hChannel);
    if (iIndex < 0)
    {
        giError = KAE_BadHandle;
        return KAS_Stopped;
    }
    giError = KAE_Ok;
    const SChannel& sChannel = gvChannels[iIndex];
    if (sChannel.eUse != EU_Started)
        return KAS_Stopped;
    return sChannel.bPausedSelf ? KAS_Paused : KAS_Playing;
}

// Muting and the volume hold across starts: the player's choice outlives the output.
static bool gbMuted = false;
static int giVolume = 100;

static int RetMasterVolume()
{
    // Muting leaves giVolume alone, so unmuting brings back the old level.
    return gbMuted ? 0 : giVolume * MIX_MAX_VOLUME / 100;
}

void SetMuted(bool bMuted)
{
    gbMuted = bMuted;
    if (gbStarted)
        Mix_MasterVolume(RetMasterVolume());
}

void SetVolume(int iPercent)
{
    giVolume = std::max(0, std::min(iPercent, 100));
    if (gbStarted)
        Mix_MasterVolume(RetMasterVolume());
}

int RetVolume()
{
    return giVolume;
}

bool RetIsMuted()
{
    return gbMuted;
}
} // namespace kivplat::audio
