// SPDX-License-Identifier: Zlib
// The null backend's audio: no output device, so the service never starts and the engine goes on
// without sound, as on a machine with no sound card. Pause, resume, mute and volume are kept.
#include "kivaudio.h"
#include "kivplatform_common.h"

namespace kivplat::audio
{
// Answers the audio calls from a handful of statics. Calls that need a running service go through
// NotStarted(), so they fail alike whatever handle they are given. The pause state is still
// tracked, and Start() clears it even as it fails; mute and volume stay apart and outlast it.
static int giError = KAE_Ok;
static bool gbOutputPaused = false;
static int giPauses = 0, giResumes = 0;
static bool gbMuted = false;
static int giVolume = 100;

static bool NotStarted()
{
    giError = KAE_NotStarted;
    return false;
}

int LastErrorCode()
{
    return giError;
}

bool Start()
{
    // Reset even though the start fails, so RetOutputCalls() counts from this attempt: two pauses,
    // a Start() and one more pause read as 1.
    gbOutputPaused = false;
    giPauses = giResumes = 0;
    giError = KAE_NoDevice;
    SetLastError("No audio device: the null backend plays nothing");
    return false;
}

bool Free()
{
    return NotStarted();
}

bool RetIsStarted()
{
    return false;
}

void PauseOutput()
{
    ++giPauses;
    gbOutputPaused = true;
    // The pause has taken effect and been counted by now; the error only tells that no output was
    // there to pause.
    giError = KAE_NotStarted;
}

void ResumeOutput()
{
    ++giResumes;
    gbOutputPaused = false;
    giError = KAE_NotStarted;
}

bool RetIsOutputPaused()
{
    return gbOutputPaused;
}

void RetOutputCalls(int& iPauses, int& iResumes)
{
    iPauses = giPauses;
    iResumes = giResumes;
}

uint32_t LoadSample(const char*, int)
{
    NotStarted();
    return 0;
}

uint32_t GetChannel(uint32_t)
{
    NotStarted();
    return 0;
}

uint32_t RetChannelFlags(uint32_t)
{
    NotStarted();
    return 0;
}

bool SetChannelFlags(uint32_t, uint32_t)
{
    return NotStarted();
}

bool SetChannelAttributes(uint32_t, int, int)
{
    return NotStarted();
}

bool RetChannelAttributes(uint32_t, int&, int&)
{
    return NotStarted();
}

bool PlayChannel(uint32_t)
{
    return NotStarted();
}

bool StopChannel(uint32_t)
{
    return NotStarted();
}

bool PauseChannel(uint32_t)
{
    return NotStarted();
}

bool ResumeChannel(uint32_t)
{
    return NotStarted();
}

EChannelState ChannelState(uint32_t)
{
    // Leaves giError as it was, unlike the other channel calls.
    return KAS_Stopped;
}

void SetMuted(bool bMuted)
{
    gbMuted = bMuted;
}

bool RetIsMuted()
{
    return gbMuted;
}

void SetVolume(int iPercent)
{
    // -5 is kept as 0 and 250 as 100.
    giVolume = iPercent < 0 ? 0 : iPercent > 100 ? 100 : iPercent;
}

int RetVolume()
{
    return giVolume;
}
} // namespace kivplat::audio
