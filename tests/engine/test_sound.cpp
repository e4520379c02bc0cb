// SPDX-License-Identifier: Zlib
// The audio service and the sound manager, headless: SDL's dummy driver plays in real time, the disk
// driver records what was mixed.
#include "ckivsoundmanager.h"
#include "kivlog.h"
#include "kivtest.h"
#include "platform/kivaudio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Writes a PCM WAV holding a sine at half of full scale.
void WriteWav(const std::string& sPath, int iRate, int iChannels, int iBits, int iFrames, double dFrequency)
{
    // The samples are built before the header, because both size fields in the header depend on
    // how many bytes they take.
    std::vector<unsigned char> vData;
    for (int i = 0; i < iFrames; ++i)
    {
        // One value is computed per frame and repeated for each channel, so a stereo file carries
        // the same signal on both sides.
        double dValue = 0.5 * std::sin(2.0 * kdPi * dFrequency * i / iRate);
        for (int c = 0; c < iChannels; ++c)
        {
            // WAV stores 8-bit samples unsigned around 128 and 16-bit samples signed. At half
            // scale, 8-bit peaks lie near 128 + 64 = 192 and 128 - 64 = 64, and 16-bit peaks near
            // 16384 either way.
            if (iBits == 8)
                vData.push_back(static_cast<unsigned char>(128 + std::lround(dValue * 127)));
            else
            {
                // The low byte goes first, as WAV requires. Masking also splits negative values
                // correctly: -2 becomes 0xFE, 0xFF.
                int iSample = static_cast<int>(std::lround(dValue * 32767));
                vData.push_back(static_cast<unsigned char>(iSample & 0xFF));
                vData.push_back(static_cast<unsigned char>((iSample >> 8) & 0xFF));
            }
        }
    }
    // Both helpers emit the lowest byte first by shifting, so the file does not depend on the byte
    // order of the host.
    auto U32 = [](std::string& s, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto U16 = [](std::string& s, uint32_t v)
    {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    // Bytes per frame across the channels: 16-bit stereo gives 2 * 16 / 8 = 4. The byte rate in
    // the header is this times the sample rate.
    int iBlock = iChannels * iBits / 8;
    std::string s = "RIFF";
    // The RIFF size leaves out the 8 bytes of the tag and the size itself. That makes 36 bytes of
    // remaining header plus the samples, for a full header of 44 bytes.
    U32(s, 36 + static_cast<uint32_t>(vData.size()));
    s += "WAVEfmt ";
    // A plain PCM format chunk is 16 bytes long, and the format tag 1 that follows means PCM.
    U32(s, 16);
    U16(s, 1);
    U16(s, iChannels);
    U32(s, iRate);
    U32(s, iRate * iBlock);
    U16(s, iBlock);
    U16(s, iBits);
    s += "data";
    U32(s, static_cast<uint32_t>(vData.size()));
    // The length is passed explicitly because samples contain zero bytes, which would end a C
    // string.
    s.append(reinterpret_cast<const char*>(vData.data()), vData.size());
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the function returns and can be loaded at once.
    std::ofstream(sPath, std::ios::binary) << s;
}

void WriteText(const std::string& sPath, const std::string& sText)
{
    // Binary mode keeps newlines from being translated, which matters because WriteCut sends WAV
    // bytes through here.
    std::ofstream(sPath, std::ios::binary) << sText;
}

// The first iBytes of a file, as a new file.
void WriteCut(const std::string& sFrom, const std::string& sTo, size_t iBytes)
{
    std::ifstream in(sFrom, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header bytes that survive are left unchanged, so a cut file still announces its original
    // length. A count beyond the end of the file copies it whole.
    WriteText(sTo, s.substr(0, iBytes));
}

void SleepMs(int iMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(iMs));
}

// The service started for one scope, so that a failed assertion leaves no session behind.
class ServiceSession
{
  public:
    // A failed start is recorded and not reported here, so each test has to assert mbStarted
    // before it uses the service.
    ServiceSession() { mbStarted = kivplat::audio::Start(); }
    ~ServiceSession()
    {
        // A test may already have called Free itself. A second call would fail and overwrite the
        // last error code, so the state is asked first.
        if (kivplat::audio::RetIsStarted())
            kivplat::audio::Free();
    }
    bool mbStarted;
};

// Gives each test its own directory with one long and one short sound. Managers and sessions are
// locals of the test bodies, so they are gone before TearDown deletes the files.
class SoundTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // gbVerbose is global and decides which log lines appear. It is saved here and restored in
        // TearDown so that a test which turns it on does not affect the next one.
        mbOldVerbose = gbVerbose;
        gbVerbose = false;
        msDir = MakeTempDir();
        msLong = msDir + "/Long.wav"; // 1 s: plays throughout a test
        WriteWav(msLong, 22050, 1, 16, 22050, 440.0);
        msShort = msDir + "/Short.wav"; // 10 ms: ends at once
        WriteWav(msShort, 22050, 1, 16, 220, 440.0);
    }
    void TearDown() override
    {
        gbVerbose = mbOldVerbose;
        std::filesystem::remove_all(msDir);
    }

    // The playback id held by a slot, or -1 when the slot is free.
    static int Slot(CKivSound* pcSound, int iSlot) { return pcSound->mpsChannels[iSlot].miChannelId; }

    // Volume and pan that reached the service for the playback in a slot.
    static std::pair<int, int> Attributes(CKivSound* pcSound, int iSlot)
    {
        // Values outside the range of real settings. The call's result is not looked at, so a
        // handle the service no longer knows shows up as -999 in both places.
        int iVolume = -999;
        int iPan = -999;
        kivplat::audio::RetChannelAttributes(pcSound->mpsChannels[iSlot].mhChannel, iVolume, iPan);
        return {iVolume, iPan};
    }

    bool mbOldVerbose = false;
    std::string msDir;
    std::string msLong;
    std::string msShort;
};

// ---- The audio service ----

TEST_F(SoundTest, ServiceLoadsCommonWavFormatsAndPlaysThem)
{
    struct
    {
        int iRate, iChannels, iBits;
    } asCases[] = {{22050, 1, 8}, {44100, 2, 16}, {11025, 1, 16}, {48000, 2, 8}};
    ServiceSession cSession;
    ASSERT_TRUE(cSession.mbStarted);
    for (const auto& c : asCases)
    {
        SCOPED_TRACE(testing::Message() << c.iRate << " Hz, " << c.iChannels << " ch, " << c.iBits << " bit");
        std::string sPath = msDir + "/Format.wav";
        // The same path is overwritten on each pass with half a second of sound, e.g. 11025 frames
        // at 22050 Hz. That is long enough to be still playing when its state is read.
        WriteWav(sPath, c.iRate, c.iChannels, c.iBits, c.iRate / 2, 440.0);
        uint32_t hSample = kivplat::audio::LoadSample(sPath.c_str(), 50);
        ASSERT_NE(hSample, 0u);
        uint32_t hChannel = kivplat::audio::GetChannel(hSample);
        ASSERT_NE(hChannel, 0u);
        EXPECT_EQ(kivplat::audio::ChannelState(hChannel), kivplat::audio::KAS_Stopped); // not played yet
        EXPECT_TRUE(kivplat::audio::PlayChannel(hChannel));
        EXPECT_EQ(kivplat::audio::ChannelState(hChannel), kivplat::audio::KAS_Playing);
    }
    // Freeing succeeds once, and a second call reports that nothing is started. The session's
    // destructor then finds the service stopped and leaves it alone.
    EXPECT_TRUE(kivplat::audio::Free());
    EXPECT_FALSE(kivplat::audio::Free());
    EXPECT_EQ(kivplat::audio::LastErrorCode(), kivplat::audio::KAE_NotStarted);
}

TEST_F(SoundTest, ServiceRejectsFilesThatAreNotWholeSounds)
{
    std::string sCut = msDir + "/Cut.wav";
    std::string sText = msDir + "/Text.wav";
    WriteText(sText, "This is not a sound, only some words in a file.\n");
    std::string sEmpty = msDir + "/Empty.wav";
    WriteText(sEmpty, "");

    ServiceSession cSession;
    ASSERT_TRUE(cSession.mbStarted);
    // The first cut keeps the whole 44-byte header and 1000 of the 44100 data bytes, so the
    // announced size cannot be met. The second ends at byte 30, inside the format chunk.
    struct
    {
        const char* szWhat;
        std::string sPath;
        size_t iCut; // bytes of Long.wav kept, 0: the file as it is
    } asCases[] = {
        {"missing", msDir + "/Nothing.wav", 0},
        {"text", sText, 0},
        {"empty", sEmpty, 0},
        {"cut inside the data", sCut, 44 + 1000},
        {"cut inside the header", sCut, 30},
    };
    for (const auto& c : asCases)
    {
        SCOPED_TRACE(c.szWhat);
        if (c.iCut)
            WriteCut(msLong, c.sPath, c.iCut);
        EXPECT_EQ(kivplat::audio::LoadSample(c.sPath.c_str(), 50), 0u);
        EXPECT_EQ(kivplat::audio::LastErrorCode(), kivplat::audio::KAE_BadFile);
    }
    // 0 is what a failed load returns. Asking for a channel with it must fail too, but as a bad
    // handle and not as a bad file.
    EXPECT_EQ(kivplat::audio::GetChannel(0), 0u);
    EXPECT_EQ(kivplat::audio::LastErrorCode(), kivplat::audio::KAE_BadHandle);
}

TEST_F(SoundTest, ServiceStaleHandleTouchesNothingOfTheNextPlayback)
{
    // Both handles are declared outside the inner scope because they are tried again after the
    // first session has ended.
    uint32_t hSample = 0;
    uint32_t hNew = 0;
    {
        ServiceSession cSession;
        ASSERT_TRUE(cSession.mbStarted);
        hSample = kivplat::audio::LoadSample(msLong.c_str(), 50);
        uint32_t hOld = kivplat::audio::GetChannel(hSample);
        // Settings that differ from the defaults of 100 and 0, so that a missing reset on the
        // reused mixer channel would be visible below.
        ASSERT_TRUE(kivplat::audio::SetChannelAttributes(hOld, 30, -40));
        ASSERT_TRUE(kivplat::audio::PlayChannel(hOld));
        ASSERT_TRUE(kivplat::audio::StopChannel(hOld));

        // The same mixer channel comes back under a new handle, with its settings reset.
        hNew = kivplat::audio::GetChannel(hSample);
        ASSERT_NE(hNew, hOld);
        // The low 12 bits of a handle identify the mixer channel and the rest tells playbacks on
        // it apart. Equal low bits in unequal handles prove that the channel was reused.
        EXPECT_EQ(hNew & 0xFFF, hOld & 0xFFF);
        int iVolume = 0, iPan = 0;
        ASSERT_TRUE(kivplat::audio::RetChannelAttributes(hNew, iVolume, iPan));
        EXPECT_EQ(iVolume, 100);
        EXPECT_EQ(iPan, 0);
        ASSERT_TRUE(kivplat::audio::PlayChannel(hNew));

        // From here on each call through the old handle must fail, although its mixer channel is
        // busy again. The new playback is then checked to be still running at 100 and 0, without
        // the 5, 5 or the loop flag just tried.
        EXPECT_EQ(kivplat::audio::ChannelState(hOld), kivplat::audio::KAS_Stopped);
        EXPECT_FALSE(kivplat::audio::SetChannelAttributes(hOld, 5, 5));
        EXPECT_EQ(kivplat::audio::LastErrorCode(), kivplat::audio::KAE_BadHandle);
        EXPECT_FALSE(kivplat::audio::StopChannel(hOld));
        EXPECT_FALSE(kivplat::audio::PlayChannel(hOld));
        EXPECT_FALSE(kivplat::audio::SetChannelFlags(hOld, kivplat::audio::KAF_Loop));
        EXPECT_EQ(kivplat::audio::ChannelState(hNew), kivplat::audio::KAS_Playing);
        ASSERT_TRUE(kivplat::audio::RetChannelAttributes(hNew, iVolume, iPan));
        EXPECT_EQ(iVolume, 100);
        EXPECT_EQ(iPan, 0);
        EXPECT_EQ(kivplat::audio::RetChannelFlags(hNew), 0u);
        EXPECT_EQ(kivplat::audio::ChannelState(0), kivplat::audio::KAS_Stopped);
    }

    // Nor does a handle of an earlier session reach into the next one.
    ServiceSession cSession;
    ASSERT_TRUE(cSession.mbStarted);
    uint32_t hSample2 = kivplat::audio::LoadSample(msLong.c_str(), 50);
    // The same file loaded in a new session gets a different sample handle, so the old one cannot
    // pass for it by accident.
    EXPECT_NE(hSample2, hSample);
    EXPECT_EQ(kivplat::audio::GetChannel(hSample), 0u);
    uint32_t hNext = kivplat::audio::GetChannel(hSample2);
    // The new playback runs first, so that stopping through the handle from the earlier session
    // would have something to hit by mistake.
    ASSERT_TRUE(kivplat::audio::PlayChannel(hNext));
    EXPECT_EQ(kivplat::audio::ChannelState(hNew), kivplat::audio::KAS_Stopped);
    EXPECT_FALSE(kivplat::audio::StopChannel(hNew));
    EXPECT_EQ(kivplat::audio::ChannelState(hNext), kivplat::audio::KAS_Playing);
}

TEST_F(SoundTest, ServiceAtItsLimitTakesOverThePlaybackFurthestIn)
{
    ServiceSession cSession;
    ASSERT_TRUE(cSession.mbStarted);
    // At most 3 playbacks of this sample can run at once, so the fourth request below has to take
    // one over.
    uint32_t hSample = kivplat::audio::LoadSample(msLong.c_str(), 3);
    auto Start = [&]
    {
        // The checks here are EXPECT because ASSERT returns without a value, which a lambda
        // returning a handle does not allow.
        uint32_t h = kivplat::audio::GetChannel(hSample);
        EXPECT_TRUE(kivplat::audio::PlayChannel(h));
        return h;
    };
    uint32_t hFirst = Start();
    uint32_t hOldest = Start();
    SleepMs(150);
    // Stopping the first playback frees the lowest mixer channel for hLowest. The three playbacks
    // are then about 150, 0 and 0 ms in, with the oldest one not on the lowest channel. A choice
    // by channel number would therefore take the wrong one.
    kivplat::audio::StopChannel(hFirst);
    uint32_t hLowest = Start(); // back on the first mixer channel, just started
    uint32_t hNewest = Start();

    uint32_t hTaken = kivplat::audio::GetChannel(hSample);
    ASSERT_NE(hTaken, 0u);
    EXPECT_EQ(hTaken & 0xFFF, hOldest & 0xFFF);
    EXPECT_EQ(kivplat::audio::ChannelState(hOldest), kivplat::audio::KAS_Stopped);
    EXPECT_EQ(kivplat::audio::ChannelState(hLowest), kivplat::audio::KAS_Playing);
    EXPECT_EQ(kivplat::audio::ChannelState(hNewest), kivplat::audio::KAS_Playing);
}

TEST_F(SoundTest, ServiceGrowsItsMixerChannels)
{
    ServiceSession cSession;
    ASSERT_TRUE(cSession.mbStarted);
    // The limit is raised to 600 so that the sample's own limit does not interfere and the number
    // of mixer channels has to grow.
    uint32_t hSample = kivplat::audio::LoadSample(msLong.c_str(), 600);
    std::vector<uint32_t> vChannels;
    for (int i = 0; i < 600; ++i)
    {
        vChannels.push_back(kivplat::audio::GetChannel(hSample));
        ASSERT_TRUE(kivplat::audio::PlayChannel(vChannels.back())) << i;
    }
    // Checked after the last start, so growing must not have cut off earlier playbacks. The sound
    // lasts one second, and the loop above has to finish well within it.
    for (uint32_t h : vChannels)
        EXPECT_EQ(kivplat::audio::ChannelState(h), kivplat::audio::KAS_Playing);
}

TEST_F(SoundTest, ServicePausedChannelStaysPausedThroughOutputPause)
{
    ServiceSession cSession;
    ASSERT_TRUE(cSession.mbStarted);
    uint32_t hSample = kivplat::audio::LoadSample(msLong.c_str(), 50);
    uint32_t hPaused = kivplat::audio::GetChannel(hSample);
    kivplat::audio::PlayChannel(hPaused);
    uint32_t hOther = kivplat::audio::GetChannel(hSample);
    kivplat::audio::PlayChannel(hOther);
    ASSERT_TRUE(kivplat::audio::PauseChannel(hPaused));
    EXPECT_EQ(kivplat::audio::ChannelState(hPaused), kivplat::audio::KAS_Paused);

    kivplat::audio::PauseOutput();
    // Pausing the output does not alter the state of a channel: a running playback still reports
    // Playing, and only PauseChannel makes it Paused.
    EXPECT_EQ(kivplat::audio::ChannelState(hOther), kivplat::audio::KAS_Playing);
    kivplat::audio::ResumeOutput();
    EXPECT_EQ(kivplat::audio::ChannelState(hPaused), kivplat::audio::KAS_Paused);
    // Asks SDL_mixer directly, apart from the service's own bookkeeping. The low bits hold the
    // mixer channel plus one, hence the subtraction. Resuming the output must not wake a channel
    // that was paused on its own.
    EXPECT_TRUE(Mix_Paused(static_cast<int>(hPaused & 0xFFF) - 1));
    EXPECT_FALSE(Mix_Paused(static_cast<int>(hOther & 0xFFF) - 1));
    ASSERT_TRUE(kivplat::audio::ResumeChannel(hPaused));
    EXPECT_EQ(kivplat::audio::ChannelState(hPaused), kivplat::audio::KAS_Playing);
    EXPECT_FALSE(Mix_Paused(static_cast<int>(hPaused & 0xFFF) - 1));
}

// ---- The sound manager ----

TEST_F(SoundTest, IdsCountFromOneWrapAfter65535AndSkipHeldIds)
{
    CKivSoundManager cManager;
    CKivSound* pcSound = cManager.LoadSound(msLong.c_str(), 50)->mpcObject;
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 1);
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 2);
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 3);

    // Sets the counter just short of the wrap, which saves tens of thousands of plays. The next
    // ids are 65534 + 1 = 65535 and then 0.
    pcSound->miLastChannelId = 65534;
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 65535);
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 0);
    EXPECT_EQ(pcSound->miLastChannelId, 0);

    // 0 and 1 are still held, 2 is free, and 3 held after it.
    pcSound->Stop(2);
    pcSound->miLastChannelId = 65535;
    // The search starts at 0 after the wrap: 0 and 1 are held, so 2 is given. The next play passes
    // over 3, which is held, and gets 4.
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 2);
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 4);
    EXPECT_EQ(Slot(pcSound, 1), 2); // the slot freed by the stop was the first candidate
}

TEST_F(SoundTest, APlayWithEverySlotPlayingStopsSlotZeroAndReusesIt)
{
    CKivSoundManager cManager;
    // 50 slots meet the sample's own limit of playbacks; 3 leave it far off.
    for (int iSlots : {50, 3})
    {
        SCOPED_TRACE(iSlots);
        std::string sPath = msDir + "/Slots" + std::to_string(iSlots) + ".wav";
        WriteWav(sPath, 22050, 1, 16, 22050, 440.0);
        IKivSound* pcHandle = cManager.LoadSound(sPath.c_str(), iSlots);
        // Fills the slots in order, so slot 0 ends up with id 1, the one the next play must push
        // out.
        for (int i = 1; i <= iSlots; ++i)
            ASSERT_EQ(pcHandle->Play(1.0f, 0.0f), i);
        // The handle is copied now because the next play overwrites it in the slot, and the old
        // playback must be shown to have stopped.
        uint32_t hSlot0 = pcHandle->mpcObject->mpsChannels[0].mhChannel;

        // With 3 slots holding ids 1, 2 and 3, this play gets id 4 in slot 0. Id 1 is then gone
        // while 2, 3 and 4 play on.
        EXPECT_EQ(pcHandle->Play(1.0f, 0.0f), iSlots + 1);
        EXPECT_EQ(Slot(pcHandle->mpcObject, 0), iSlots + 1);
        EXPECT_FALSE(pcHandle->RetIsPlaying(1));
        EXPECT_EQ(kivplat::audio::ChannelState(hSlot0), kivplat::audio::KAS_Stopped);
        for (int i = 2; i <= iSlots + 1; ++i)
            EXPECT_TRUE(pcHandle->RetIsPlaying(i)) << i;
    }
}

TEST_F(SoundTest, APlaybackThatEndedLeavesItsSlotToTheNextPlay)
{
    // Verbose output is on so that the quiet stop at the end proves something.
    gbVerbose = true;
    CKivSoundManager cManager;
    CKivSound* pcSound = cManager.LoadSound(msShort.c_str(), 4)->mpcObject;
    int iId = pcSound->Play(1.0f, 0.0f, false);
    ASSERT_EQ(iId, 1);
    // Polls for up to about a second (100 * 10 ms) and leaves as soon as the sound has ended,
    // which avoids relying on a fixed delay.
    for (int i = 0; i < 100 && pcSound->RetIsPlaying(iId); ++i)
        SleepMs(10);
    ASSERT_FALSE(pcSound->RetIsPlaying(iId));
    EXPECT_EQ(Slot(pcSound, 0), 1);                // ended, not freed
    EXPECT_EQ(Attributes(pcSound, 0).first, -999); // the service forgot the playback

    // The ended slot is chosen again, and the id it still holds is skipped.
    pcSound->miLastChannelId = 0;
    EXPECT_EQ(pcSound->Play(1.0f, 0.0f, false), 2);
    EXPECT_EQ(Slot(pcSound, 0), 2);
    // Slot 1 is still unused, so the play reused the ended slot 0 and did not move on to a fresh
    // one.
    EXPECT_EQ(Slot(pcSound, 1), -1);

    // Stopping a playback that ended frees its slot quietly.
    for (int i = 0; i < 100 && pcSound->RetIsPlaying(2); ++i)
        SleepMs(10);
    LogCapture cLog;
    pcSound->Stop(2);
    EXPECT_EQ(cLog.Take(), "");
    EXPECT_EQ(Slot(pcSound, 0), -1);
    // Stop clears the handle together with the id. A slot with an id but no handle would trip the
    // assertion in RetIsChannelPlaying.
    EXPECT_EQ(pcSound->mpsChannels[0].mhChannel, 0u);
}

TEST_F(SoundTest, VolumeAndPanReachTheServiceAsPercentages)
{
    CKivSoundManager cManager;
    CKivSound* pcSound = cManager.LoadSound(msLong.c_str(), 50)->mpcObject;
    // Values are scaled by 100 and cut, not rounded: 0.257 gives 25. Play lets a volume above 1
    // through, so 2.0 arrives as 200, while negative volumes become 0 and pans below -1 become
    // -100.
    struct
    {
        float fVolume, fPan;
        int iVolume, iPan;
    } asPlays[] = {
        {1.0f, 0.0f, 100, 0}, {0.5f, -0.5f, 50, -50}, {2.0f, 0.0f, 200, 0},
        // Just below the range: silence and the far left, not the service's "unchanged".
        {-0.015f, -1.015f, 0, -100}, {-3.0f, -7.0f, 0, -100}, {0.257f, 1.0f, 25, 100}};
    for (const auto& c : asPlays)
    {
        SCOPED_TRACE(testing::Message() << "Play(" << c.fVolume << ", " << c.fPan << ")");
        // Empties the slots first, so that each play lands in slot 0, where its attributes are
        // read.
        pcSound->StopAll();
        pcSound->Play(c.fVolume, c.fPan, false);
        EXPECT_EQ(Attributes(pcSound, 0), (std::pair<int, int>{c.iVolume, c.iPan}));
    }

    // The last play, at volume 25 and pan 100, is kept running as the starting point for the
    // setters.
    int iId = Slot(pcSound, 0);
    // The rows build on each other, since setting one value must leave the other as it was: the
    // first row changes only the volume and the pan stays at 100. SetVolume stops at 100, unlike
    // Play.
    struct
    {
        bool bVolume;
        float fValue;
        std::pair<int, int> sExpected;
    } asSets[] = {{true, 1.5f, {100, 100}},
                  {true, -0.2f, {0, 100}},
                  {false, -3.0f, {0, -100}},
                  {false, 0.25f, {0, 25}},
                  {true, 0.75f, {75, 25}}};
    for (const auto& c : asSets)
    {
        SCOPED_TRACE(testing::Message() << (c.bVolume ? "SetVolume " : "SetPan ") << c.fValue);
        if (c.bVolume)
            pcSound->SetVolume(iId, c.fValue);
        else
            pcSound->SetPan(iId, c.fValue);
        EXPECT_EQ(Attributes(pcSound, 0), c.sExpected);
    }

    // Looping reaches the channel's flags only for a looped play.
    EXPECT_EQ(kivplat::audio::RetChannelFlags(pcSound->mpsChannels[0].mhChannel), 0u);
    // Slot 0 is still occupied, so the looped playback goes into slot 1.
    pcSound->mpcHandle->PlayLooped(1.0f, 0.0f);
    EXPECT_EQ(kivplat::audio::RetChannelFlags(pcSound->mpsChannels[1].mhChannel), kivplat::audio::KAF_Loop);
}

TEST_F(SoundTest, UnknownAndStoppedIdsDoNothing)
{
    gbVerbose = true;
    CKivSoundManager cManager;
    IKivSound* pcHandle = cManager.LoadSound(msLong.c_str(), 3);
    // Volume and pan are both at 50, so any change made through a wrong id would show when they
    // are read again below.
    int iKept = pcHandle->Play(0.5f, 0.5f);
    int iStopped = pcHandle->Play(1.0f, 0.0f);
    // Read before the stop, which clears the slot. The service is asked through this copy whether
    // the playback really ended.
    uint32_t hStopped = pcHandle->mpcObject->mpsChannels[1].mhChannel;
    pcHandle->Stop(iStopped);
    EXPECT_EQ(Slot(pcHandle->mpcObject, 1), -1);
    EXPECT_EQ(kivplat::audio::ChannelState(hStopped), kivplat::audio::KAS_Stopped);

    LogCapture cLog;
    // -1 is also what free slots hold, so a plain search for it would find slots 1 and 2. 999 was
    // not given out, and iStopped was valid until the stop.
    for (int iId : {-1, 999, iStopped})
    {
        SCOPED_TRACE(iId);
        pcHandle->Stop(iId);
        pcHandle->SetVolume(iId, 0.1f);
        pcHandle->SetPan(iId, -1.0f);
        EXPECT_FALSE(pcHandle->RetIsPlaying(iId));
    }
    EXPECT_EQ(cLog.Take(), "");
    EXPECT_TRUE(pcHandle->RetIsPlaying(iKept));
    EXPECT_EQ(Attributes(pcHandle->mpcObject, 0), (std::pair<int, int>{50, 50}));

    pcHandle->StopAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(pcHandle->mpcObject, i), -1);
    EXPECT_FALSE(pcHandle->RetIsPlaying(iKept));
}

TEST_F(SoundTest, ASlotWithAnIdButNoChannelAssertsAndIsNotPlaying)
{
    CKivSoundManager cManager;
    CKivSound* pcSound = cManager.LoadSound(msLong.c_str(), 2)->mpcObject;
    // Puts the slot by hand into a state with id 7 and no channel handle, to reach the internal
    // check.
    pcSound->mpsChannels[1] = {7, 0};
    AssertRecorder cAsserts;
    EXPECT_FALSE(pcSound->RetIsPlaying(7));
    ASSERT_EQ(cAsserts.Count(), 1);
    EXPECT_TRUE(cAsserts.Has("Message: [INTERNAL] Invalid sound channel handle\n"
                             "Expression: psChannelInfo->mhChannel != 0\n"
                             "File: lib/source/ckivsoundmanager\n"));
    EXPECT_TRUE(cAsserts.Has("Function: CKivSound::RetIsChannelPlaying"));
    // Slot 0 is free and holds -1 itself. Asking for that id must return false without looking at
    // its empty handle, so the assertion count stays at 1.
    EXPECT_FALSE(pcSound->RetIsPlaying(-1));
    EXPECT_EQ(cAsserts.Count(), 1);
}

TEST_F(SoundTest, LoadsAreCachedByNameIgnoringCase)
{
    gbVerbose = true;
    std::string sTick = msDir + "/Tick.wav";
    WriteWav(sTick, 22050, 1, 8, 2205, 880.0);
    std::string sMissing = msDir + "/Missing.wav";

    LogCapture cLog;
    // Allocated with new so that it can be deleted before the log is read, which lets the closing
    // line be checked too.
    CKivSoundManager* pcManager = new CKivSoundManager();
    IKivSound* pcTick = pcManager->LoadSound(sTick.c_str(), 50);
    EXPECT_EQ(pcManager->LoadSound(sTick.c_str(), 50), pcTick);
    std::string sUpper = msDir + "/TICK.WAV";
    // The cached sound is returned by name alone, so this works even where file names are
    // case-sensitive and no such file exists. The count of 10 is ignored and the sound keeps its
    // 50 channels.
    EXPECT_EQ(pcManager->LoadSound(sUpper.c_str(), 10), pcTick);
    EXPECT_EQ(pcTick->mpcObject->miNumChannels, 50);
    EXPECT_NE(pcTick->mpcObject->mhSample, 0u);

    // A failed load still yields a usable handle and is cached as well, so the file is not tried
    // again. Its sample handle is 0, and Play returns -1 without occupying a slot.
    IKivSound* pcMissing = pcManager->LoadSound(sMissing.c_str(), 50);
    EXPECT_EQ(pcManager->LoadSound(sMissing.c_str(), 50), pcMissing);
    EXPECT_NE(pcMissing, pcTick);
    EXPECT_EQ(pcMissing->mpcObject->mhSample, 0u);
    EXPECT_EQ(pcMissing->Play(1.0f, 0.0f), -1);
    EXPECT_EQ(pcMissing->mpcObject->mpsChannels[0].miChannelId, -1);
    // Newest first.
    EXPECT_STREQ(pcManager->mpsSounds->mszName, sMissing.c_str());
    EXPECT_STREQ(pcManager->mpsSounds->mpsNext->mszName, sTick.c_str());
    delete pcManager;

    // Each sound appears once although both were requested more than once: cache hits write
    // nothing.
    EXPECT_EQ(cLog.Take(), "[SoundManager] Sound manager initialised\n"
                           "[SoundManager] Loaded sound '" +
                               sTick +
                               "'\n"
                               "[SoundManager] Failed to load sound '" +
                               sMissing +
                               "'\n"
                               "[SoundManager] Sound manager freed\n");

    // Without verbose output only the failure is written.
    gbVerbose = false;
    LogCapture cQuiet;
    {
        CKivSoundManager cManager;
        cManager.LoadSound(sTick.c_str(), 50);
        cManager.LoadSound(sMissing.c_str(), 50)->Play(1.0f, 0.0f);
    }
    EXPECT_EQ(cQuiet.Take(), "[SoundManager] Failed to load sound '" + sMissing + "'\n");
}

TEST_F(SoundTest, WithoutAudioEverythingFailsQuietlyAndSafely)
{
    gbVerbose = true;
    std::string sLog;
    {
        // An unknown driver name makes SDL fail to open audio. The manager is declared after this
        // object and so is destroyed before the setting is undone.
        ScopedEnv cDriver("SDL_AUDIODRIVER", "nonexistent");
        LogCapture cLog;
        CKivSoundManager cManager;
        EXPECT_FALSE(cManager.mbInitialised);
        IKivSound* pcSound = cManager.LoadSound(msLong.c_str(), 50);
        EXPECT_EQ(cManager.LoadSound(msLong.c_str(), 50), pcSound);
        EXPECT_EQ(pcSound->Play(1.0f, 0.0f), -1);
        EXPECT_EQ(pcSound->PlayLooped(1.0f, 0.0f), -1);
        pcSound->StopAll();
        EXPECT_FALSE(pcSound->RetIsPlaying(1));
        // The flag follows the request even though there is no output to pause.
        cManager.SetPaused(true);
        EXPECT_TRUE(cManager.mbPaused);
        cManager.SetPaused(false);
        // Taken while the manager is still alive, so nothing its destructor may write is included.
        sLog = cLog.Take();
    }
    char szStart[128];
    snprintf(szStart, sizeof(szStart),
             "[SoundManager] Failed to initialise sound manager ( Error code: %d )\n",
             kivplat::audio::KAE_NoAudio);
    // The reason once, SDL's own; then no word about each sound.
    std::string sReason = "[SoundManager] No sound (";
    ASSERT_EQ(sLog.compare(0, strlen(szStart), szStart), 0) << sLog;
    ASSERT_EQ(sLog.compare(strlen(szStart), sReason.size(), sReason), 0) << sLog;
    // The driver name set above must appear in the message, which shows that the reason comes from
    // SDL.
    EXPECT_NE(sLog.find("nonexistent"), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find('\n'), strlen(szStart) - 1);
    // The second line break is also the last character, so exactly two lines were written, even
    // with verbose output on and after the load and both plays failed to produce sound.
    EXPECT_EQ(sLog.find("\n", strlen(szStart)), sLog.size() - 1) << "two lines only: " << sLog;

    // The next manager finds audio again.
    CKivSoundManager cManager;
    EXPECT_TRUE(cManager.mbInitialised);
    EXPECT_EQ(cManager.LoadSound(msLong.c_str(), 50)->Play(1.0f, 0.0f), 1);
}

TEST_F(SoundTest, PausingActsOnlyOnAChange)
{
    CKivSoundManager cManager;
    IKivSound* pcSound = cManager.LoadSound(msLong.c_str(), 50);
    // The counts are running totals. The first step asks for the state already in force and must
    // leave both at 0; a repeated true or false adds nothing, and the final true brings the pauses
    // to 2.
    struct
    {
        bool bPaused;
        int iPauses, iResumes;
    } asSteps[] = {{false, 0, 0}, {true, 1, 0}, {true, 1, 0}, {false, 1, 1}, {false, 1, 1}, {true, 2, 1}};
    for (const auto& c : asSteps)
    {
        cManager.SetPaused(c.bPaused);
        int iPauses = 0, iResumes = 0;
        kivplat::audio::RetOutputCalls(iPauses, iResumes);
        EXPECT_EQ(iPauses, c.iPauses);
        EXPECT_EQ(iResumes, c.iResumes);
        EXPECT_EQ(cManager.mbPaused, c.bPaused);
        EXPECT_EQ(kivplat::audio::RetIsOutputPaused(), c.bPaused);
    }
    // A play while paused counts as playing: it is heard once output resumes.
    int iId = pcSound->Play(1.0f, 0.0f);
    EXPECT_TRUE(pcSound->RetIsPlaying(iId));
}

TEST_F(SoundTest, CapturedOutputFollowsPlayPauseAndStop)
{
    std::string sCapture = msDir + "/capture.raw";
    std::string sLow = msDir + "/Low.wav";
    std::string sHigh = msDir + "/High.wav";
    WriteWav(sLow, 44100, 1, 16, 44100 / 2, 441.0);
    WriteWav(sHigh, 44100, 1, 16, 44100 / 2, 661.5);
    {
        // SDL reads these variables when the audio device is opened, so they must be set before
        // the manager is created. The manager goes first at the end of the block, which closes the
        // capture before it is read.
        ScopedEnv cDriver("SDL_AUDIODRIVER", "disk");
        ScopedEnv cFile("SDL_DISKAUDIOFILE", sCapture);
        CKivSoundManager cManager;
        ASSERT_TRUE(cManager.mbInitialised);
        IKivSound* pcLow = cManager.LoadSound(sLow.c_str(), 50);
        IKivSound* pcHigh = cManager.LoadSound(sHigh.c_str(), 50);
        // Each phase lasts 200 ms, about 20 analysis windows, which leaves ample room above the 5
        // windows a run needs to count.
        const int iStep = 200;
        pcLow->PlayLooped(1.0f, -1.0f); // left only
        SleepMs(iStep);
        cManager.SetPaused(true);
        pcHigh->PlayLooped(0.5f, 0.0f); // started while paused: waits for the resume
        SleepMs(iStep);
        cManager.SetPaused(false);
        SleepMs(iStep);
        pcLow->StopAll();
        pcHigh->StopAll();
        SleepMs(iStep);
        // The hard left pan of the first playback must not carry over to this one.
        pcLow->PlayLooped(0.5f, 0.0f); // the first mixer channel again, centred this time
        SleepMs(iStep);
        pcLow->StopAll();
        SleepMs(iStep);
    }

    std::ifstream in(sCapture, std::ios::binary);
    std::vector<char> vBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half a second of frames at 4 bytes each, 88200 bytes. The six phases should give about 1.2
    // s, so this only rules out an empty or badly shortened capture.
    ASSERT_GT(vBytes.size(), 44100u * 4 / 2);
    // The capture is read as interleaved 16-bit stereo: the left sample of frame i is at 2 * i and
    // the right one at 2 * i + 1.
    const int16_t* piFrames = reinterpret_cast<const int16_t*>(vBytes.data());
    size_t iFrames = vBytes.size() / 4;

    // Stretches of 10 ms, each classed by which sides are heard; runs shorter than 50 ms are seams.
    const size_t iWindow = 441;
    // The levels are mean squares, so the threshold, an RMS of 500, is squared too and no root is
    // needed.
    const double dHeard = 500.0 * 500.0;
    struct SLevel // mean square of each side
    {
        double dLeft, dRight;
    };
    struct SRun
    {
        char cKind; // 'S' silent, 'L' left only, 'B' both sides
        size_t iFirst, iCount;
        SLevel sLevel; // over the run's inner windows, which the seams do not touch
    };
    std::vector<SLevel> vLevels;
    std::vector<SRun> vRuns;
    // A window left incomplete at the end of the capture is dropped.
    for (size_t iStart = 0; iStart + iWindow <= iFrames; iStart += iWindow)
    {
        SLevel sLevel = {0.0, 0.0};
        for (size_t i = iStart; i < iStart + iWindow; ++i)
        {
            sLevel.dLeft += double(piFrames[2 * i]) * piFrames[2 * i] / iWindow;
            sLevel.dRight += double(piFrames[2 * i + 1]) * piFrames[2 * i + 1] / iWindow;
        }
        bool bLeft = sLevel.dLeft > dHeard;
        bool bRight = sLevel.dRight > dHeard;
        // Sound on the right alone gets 'R'. The expected pattern has no such stretch, so swapped
        // sides would fail the test.
        char cKind = bLeft && bRight ? 'B' : bLeft ? 'L' : bRight ? 'R' : 'S';
        if (!vRuns.empty() && vRuns.back().cKind == cKind)
            ++vRuns.back().iCount;
        else
            vRuns.push_back({cKind, vLevels.size(), 1, {0.0, 0.0}});
        // Added only after the run was updated, because a new run takes vLevels.size() as the
        // index of this very window.
        vLevels.push_back(sLevel);
    }
    // Averages each run without its first and last window: a run of 20 is averaged over 18. For
    // runs of 1 or 2 windows the inner loop does not execute, so the divisor iCount - 2 is not
    // used when it would be zero or wrap.
    for (SRun& sRun : vRuns)
        for (size_t i = sRun.iFirst + 1; i + 1 < sRun.iFirst + sRun.iCount; ++i)
        {
            sRun.sLevel.dLeft += vLevels[i].dLeft / (sRun.iCount - 2);
            sRun.sLevel.dRight += vLevels[i].dRight / (sRun.iCount - 2);
        }
    std::string sPattern;
    std::vector<SRun> vLong;
    // Drops short runs and the silence before the first sound. A run of the same kind as the last
    // one kept is skipped, so a stretch split by a brief seam gives one letter and is measured by
    // its first part.
    for (const SRun& sRun : vRuns)
        if (sRun.iCount >= 5 && (sPattern.empty() ? sRun.cKind != 'S' : sPattern.back() != sRun.cKind))
        {
            sPattern += sRun.cKind;
            vLong.push_back(sRun);
        }
    // Left alone, silence while paused, both after the resume, silence, both (centred), silence.
    ASSERT_EQ(sPattern, "LSBSBS");
    // vLong matches sPattern letter by letter, so index 0 is the 'L' stretch. A mean square below
    // 1 means practically nothing leaked to the right.
    EXPECT_LT(vLong[0].sLevel.dRight, 1.0);
    // After the resume the left side carries both sounds, the right only the second at half volume.
    EXPECT_GT(vLong[2].sLevel.dLeft, 3.0 * vLong[2].sLevel.dRight);
    // The reused channel plays centred at half volume: a quarter of the power on each side.
    EXPECT_NEAR(vLong[4].sLevel.dLeft / vLong[4].sLevel.dRight, 1.0, 0.05);
    // Half the amplitude is 0.5 * 0.5 = 0.25 of the power. By the same reckoning the stretch after
    // the resume has about 1 + 0.25 on the left against 0.25 on the right, a ratio near 5 and well
    // over the 3 asked for.
    EXPECT_NEAR(vLong[4].sLevel.dLeft / vLong[0].sLevel.dLeft, 0.25, 0.05);
    // Ten windows are 100 ms, half of the final 200 ms phase, which leaves slack for timing.
    EXPECT_GE(vLong[5].iCount, 10u); // stopped for good
}
} // namespace
