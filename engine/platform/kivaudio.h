// SPDX-License-Identifier: Zlib
// The audio service under the sound manager: one output device, samples loaded whole from files, and a
// channel per playback with volume, pan and looping. Only files in this folder include SDL headers.
//
// Handles are 32-bit and never 0. A channel handle names one playback: once that playback ends or is
// stopped, or the channel is handed out again, the handle goes stale. A stale handle reports
// KAS_Stopped and every other call on it fails with KAE_BadHandle without touching anything.
#ifndef KIVAUDIO_H
#define KIVAUDIO_H

#include <cstddef>
#include <cstdint>

namespace kivplat::audio
{
// Error codes, as LastErrorCode reports them; the reason's text is in kivplat::LastError().
enum EError
{
    KAE_Ok = 0,
    KAE_NoAudio = 1,  // the audio subsystem would not start (no usable driver)
    KAE_NoDevice = 2, // the default output could not be opened
    KAE_AlreadyStarted = 3,
    KAE_NotStarted = 4, // the call needs a started service
    KAE_BadFile = 5,    // missing, unreadable, truncated or not a sound the mixer knows
    KAE_BadHandle = 6,  // not a handle this service gave out, or a stale one
    KAE_NoChannel = 7,  // no mixer channel left, even after growing
    KAE_PlayFailed = 8, // the mixer refused to start the playback
    KAE_BadArgument = 9,
};

// What ChannelState reports.
enum EChannelState
{
    KAS_Stopped = 0, // never started, ended, stopped, or a stale handle
    KAS_Playing = 1, // also while all output is paused: the playback resumes with it
    KAS_Paused = 3,  // paused on its own through PauseChannel
};

// Channel flags.
const uint32_t KAF_Loop = 4; // repeat until stopped; taken into account when the channel is played

// Code of the last call that failed, KAE_Ok after one that succeeded.
int LastErrorCode();

// Starts the default output at 44100 Hz, 16-bit stereo.
bool Start();
// Stops every playback, frees every sample and closes the output. Samples and channels of the old
// session stay stale for good, even after a new Start.
bool Free();
bool RetIsStarted();

// Pause and resume all output. Playbacks started while output is paused wait for the resume. Work
// (and count) whether or not the service started.
void PauseOutput();
void ResumeOutput();
bool RetIsOutputPaused();
// How many PauseOutput and ResumeOutput calls reached the service since the last Start.
void RetOutputCalls(int& iPauses, int& iResumes);

// Loads a whole file (WAV in 8 or 16 bits, mono or stereo, any common rate) as a sample that at most
// iMaxPlaybacks channels play at a time. 0 on failure.
uint32_t LoadSample(const char* szFile, int iMaxPlaybacks);
// The check LoadSample makes of a file's bytes before the mixer sees them: a RIFF WAVE whose chunk
// sizes, up to and with the data, fit in the file, and whose sound stays a sane size once converted.
bool RetIsSaneWave(const uint8_t* piBytes, size_t iSize);

// A channel for the sample, not playing yet, volume 100 and pan 0. When the sample's limit of
// playbacks is reached, the playback furthest into the sample is stopped and its channel handed out.
// A channel of the sample handed out earlier and never played is taken back first. 0 on failure.
uint32_t GetChannel(uint32_t hSample);

uint32_t RetChannelFlags(uint32_t hChannel);
bool SetChannelFlags(uint32_t hChannel, uint32_t iFlags);

// Volume 0..100 (-1: unchanged), pan -100 left .. 100 right (-101: unchanged). Values outside the
// ranges are recorded as given and reach the mixer clamped.
bool SetChannelAttributes(uint32_t hChannel, int iVolume, int iPan);
// The volume and pan last given for the channel, unclamped. False for a stale handle.
bool RetChannelAttributes(uint32_t hChannel, int& iVolume, int& iPan);

// Plays the channel from the start of its sample, restarting it when it already plays.
bool PlayChannel(uint32_t hChannel);
bool StopChannel(uint32_t hChannel);
bool PauseChannel(uint32_t hChannel);
bool ResumeChannel(uint32_t hChannel);
EChannelState ChannelState(uint32_t hChannel);

// All output silent, or not; holds until changed, across starts.
void SetMuted(bool bMuted);
bool RetIsMuted();
// The master volume in per cent, 0 to 100 (100 at first); muting leaves it as it is.
void SetVolume(int iPercent);
int RetVolume();
} // namespace kivplat::audio

#endif
