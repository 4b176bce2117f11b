/*
 * Exercises the software mixer through its public calls. Tests fill 16-bit or 8-bit PCM buffers
 * between Lock and Unlock, start voices, then pull interleaved stereo frames with Render and
 * compare single samples against volume, pan, resampling and looping arithmetic. A stream channel
 * is fed by a counting ramp source to check resampling, pausing, ending and looping by rewind. The
 * shared-mixer tests switch the backend and environment variables through scoped override objects
 * that put back the previous values when destroyed, so each test leaves that process-wide state as
 * it found it.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SystemSound.h"
#include "platform/Backend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Vorn::Platform {
namespace {

// One interleaved stereo output frame, left sample first, the order in which RenderFrames reads
// the raw pairs.
struct Frame {
    int16_t left;
    int16_t right;
};

// Fills the raw buffer with 12345 first, so a test can tell that Render writes every sample,
// silence included, instead of adding into what was there. The buffer needs two int16 values per
// frame.
std::vector<Frame> RenderFrames(AudioMixer& mixer, int frames) {
    std::vector<int16_t> raw(static_cast<size_t>(frames) * 2, 12345);
    mixer.Render(raw.data(), frames);
    std::vector<Frame> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        out[i] = Frame{raw[2 * i], raw[2 * i + 1]};
    }
    return out;
}

// Creates a mono 16-bit buffer of two bytes per sample and copies the samples in between Lock and
// Unlock, using the byte count Lock reports. The checks use EXPECT, because a gtest ASSERT cannot
// be used in a function that returns a value.
std::unique_ptr<SoundBuffer> MakeMono16(AudioMixer& mixer, uint32_t rate, const std::vector<int16_t>& samples) {
    std::unique_ptr<SoundBuffer> buffer;
    EXPECT_EQ(mixer.CreateBuffer(PcmFormat{rate, 16, 1}, static_cast<uint32_t>(samples.size() * 2), &buffer), AUDIO_OK);
    void* data = nullptr;
    uint32_t bytes = 0;
    EXPECT_EQ(buffer->Lock(&data, &bytes), AUDIO_OK);
    std::memcpy(data, samples.data(), bytes);
    buffer->Unlock();
    return buffer;
}

// Sample i holds i * step, so a rendered value shows which source sample was played; with step 10,
// the value 500 is sample 50.
std::vector<int16_t> Ramp(int count, int step) {
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(i * step);
    }
    return samples;
}

// Each test gets its own headless mixer and drives it by calling Render itself.
class MixerTest : public ::testing::Test {
protected:
    // The wave-out volume lives outside the mixer object, so it goes back to the maximum, 65535,
    // after every test, whichever test lowered it.
    void TearDown() override { SetWaveOutVolume(65535); }
    std::shared_ptr<AudioMixer> mixer = AudioMixer::CreateHeadless();
};

// With no voice playing, all 64 frames must read 0, although RenderFrames filled them with 12345
// beforehand.
TEST_F(MixerTest, SilentWithoutVoicesAndOverwritesOutput) {
    for (const Frame& frame : RenderFrames(*mixer, 64)) {
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.right, 0);
    }
}

TEST_F(MixerTest, VolumeAndPanAttenuateInHundredthsOfDecibels) {
    struct Case {
        int32_t volume;
        int32_t pan;
        int16_t left;
        int16_t right;
    };
    // Gain is 10^(hundredths of dB / 2000). For volume -600 and pan -2000, both sides get 10^-0.3
    // = 0.501 and the right side a further 10^-1 = 0.1, so 10000 becomes 5012 on the left and 501
    // on the right.
    const Case cases[] = {
        {0, 0, 10000, 10000},
        {-600, 0, 5012, 5012},       // 10000 * 10^(-600/2000)
        {-10000, 0, 0, 0},           // the lowest volume is silence
        {0, -10000, 10000, 0},       // fully left
        {0, 10000, 0, 10000},        // fully right
        {0, 2000, 1000, 10000},      // pan right attenuates only the left side
        {-600, -2000, 5012, 501},
    };
    // The buffer is destroyed at the end of each iteration, so only one voice plays at a time and
    // earlier cases add nothing to the mix.
    for (const Case& c : cases) {
        auto buffer = MakeMono16(*mixer, kMixRate, std::vector<int16_t>(256, 10000));
        ASSERT_EQ(buffer->SetVolume(c.volume), AUDIO_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), AUDIO_OK);
        ASSERT_EQ(buffer->Play(false), AUDIO_OK);
        const Frame frame = RenderFrames(*mixer, 8)[4];
        EXPECT_EQ(frame.left, c.left) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_EQ(frame.right, c.right) << "volume " << c.volume << " pan " << c.pan;
    }
}

TEST_F(MixerTest, EightBitSamplesAreUnsignedAndStereoKeepsItsSides) {
    std::unique_ptr<SoundBuffer> buffer;
    // Two channels of one byte each make 2-byte frames, so 64 bytes hold 32 frames.
    ASSERT_EQ(mixer->CreateBuffer(PcmFormat{kMixRate, 8, 2}, 64, &buffer), AUDIO_OK);
    void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_EQ(buffer->Lock(&data, &bytes), AUDIO_OK);
    auto* samples = static_cast<uint8_t*>(data);
    // Each stereo frame is a left byte and then a right byte; unsigned 0xC0 - 0x80 = 64 is scaled
    // by 256 to the 16-bit 16384.
    for (uint32_t i = 0; i < bytes; i += 2) {
        samples[i] = 0xC0;      // +64 around the 0x80 midpoint
        samples[i + 1] = 0x40;  // -64
    }
    buffer->Unlock();
    buffer->Play(false);
    const Frame frame = RenderFrames(*mixer, 4)[1];
    EXPECT_EQ(frame.left, 64 * 256);
    EXPECT_EQ(frame.right, -64 * 256);
}

// At twice the mix rate the voice moves two source samples per output frame, so frame k lands
// exactly on ramp[2k] with nothing to interpolate. The 100 frames use 200 of the 1000 samples.
TEST_F(MixerTest, FrequencyResamplesLinearly) {
    const std::vector<int16_t> ramp = Ramp(1000, 10);
    auto fast = MakeMono16(*mixer, kMixRate, ramp);
    ASSERT_EQ(fast->SetFrequency(2 * kMixRate), AUDIO_OK);
    fast->Play(false);
    std::vector<Frame> out = RenderFrames(*mixer, 100);
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(out[k].left, ramp[2 * k]) << k;
    }
    // Stopped so that this voice adds nothing while the half-rate check runs.
    fast->Stop();

    // A 22050 Hz sound at its own rate takes two output frames per sample.
    auto slow = MakeMono16(*mixer, kMixRate / 2, ramp);
    slow->Play(false);
    out = RenderFrames(*mixer, 100);
    // Odd frames lie midway between neighbours: out[3] = (ramp[1] + ramp[2]) / 2 = (10 + 20) / 2 =
    // 15. For k = 49 the neighbour is ramp[50], which is still inside the ramp.
    for (int k = 0; k < 50; ++k) {
        ASSERT_EQ(out[2 * k].left, ramp[k]) << k;
        ASSERT_EQ(out[2 * k + 1].left, (ramp[k] + ramp[k + 1]) / 2) << k;
    }
}

TEST_F(MixerTest, FrequencyLimitsAndOriginalRate) {
    auto buffer = MakeMono16(*mixer, 22050, Ramp(16, 1));
    uint32_t hz = 0;
    // One past either limit is refused and the limit itself is accepted. kFrequencyOriginal then
    // puts back the creation rate, which GetFrequency reports as 22050.
    EXPECT_EQ(buffer->SetFrequency(kFrequencyMin - 1), AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer->SetFrequency(kFrequencyMax + 1), AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer->SetFrequency(kFrequencyMax), AUDIO_OK);
    EXPECT_EQ(buffer->SetFrequency(kFrequencyOriginal), AUDIO_OK);
    buffer->GetFrequency(&hz);
    EXPECT_EQ(hz, 22050u);
}

// 100 samples looped over 250 frames wrap twice: out[205] is ramp[5] = 35. The status reports both
// the playing and the looping flags.
TEST_F(MixerTest, LoopingWrapsAndOneShotStopsAtItsEnd) {
    const std::vector<int16_t> ramp = Ramp(100, 7);
    auto looping = MakeMono16(*mixer, kMixRate, ramp);
    looping->Play(true);
    std::vector<Frame> out = RenderFrames(*mixer, 250);
    for (int i = 0; i < 250; ++i) {
        ASSERT_EQ(out[i].left, ramp[i % 100]) << i;
    }
    uint32_t status = 0;
    looping->GetStatus(&status);
    EXPECT_EQ(status, kStatusPlaying | kStatusLooping);
    looping->Stop();

    // A one-shot voice plays sample 99 and is silent from then on. Its status drops to 0 and its
    // position returns to 0; position starts at 1 so that the 0 must come from the call.
    auto once = MakeMono16(*mixer, kMixRate, ramp);
    once->Play(false);
    out = RenderFrames(*mixer, 150);
    EXPECT_EQ(out[99].left, ramp[99]);
    for (int i = 100; i < 150; ++i) {
        ASSERT_EQ(out[i].left, 0) << i;
    }
    once->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    uint32_t position = 1;
    once->GetCurrentPosition(&position);
    EXPECT_EQ(position, 0u);
}

TEST_F(MixerTest, StopKeepsPositionAndPlayContinues) {
    const std::vector<int16_t> ramp = Ramp(100, 3);
    auto buffer = MakeMono16(*mixer, kMixRate, ramp);
    buffer->Play(false);
    RenderFrames(*mixer, 40);
    buffer->Stop();
    uint32_t position = 0;
    buffer->GetCurrentPosition(&position);
    EXPECT_EQ(position, 80u);  // 40 frames of 2 bytes
    // Right after Stop the voice is silent, and Play resumes from the kept position, which is
    // sample 40.
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, 0);
    buffer->Play(false);
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, ramp[40]);
    // Positions are byte offsets. The buffer holds 100 samples, that is 200 bytes, so 200 is
    // refused, while 20 moves playback to sample 10.
    EXPECT_EQ(buffer->SetCurrentPosition(200), AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer->SetCurrentPosition(20), AUDIO_OK);
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, ramp[10]);
}

// A duplicate reads the original's samples: 1234, written through the original, comes out of the
// copy. Pan and play state stay separate, so the original never starts and the copy alone is hard
// left.
TEST_F(MixerTest, DuplicatesShareSamplesButNotState) {
    auto original = MakeMono16(*mixer, kMixRate, std::vector<int16_t>(64, 8000));
    std::unique_ptr<SoundBuffer> copy;
    ASSERT_EQ(mixer->DuplicateBuffer(*original, &copy), AUDIO_OK);
    void* data = nullptr;
    uint32_t bytes = 0;
    original->Lock(&data, &bytes);
    static_cast<int16_t*>(data)[0] = 1234;
    original->Unlock();
    copy->SetPan(kPanLeft);
    copy->Play(false);
    const Frame first = RenderFrames(*mixer, 1)[0];
    EXPECT_EQ(first.left, 1234);
    EXPECT_EQ(first.right, 0);
    uint32_t status = 1;
    original->GetStatus(&status);
    EXPECT_EQ(status, 0u);

    // The copy outlives its original.
    original.reset();
    // The copy goes on to sample 1, which is 8000, after its original is destroyed.
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, 8000);

    auto other = AudioMixer::CreateHeadless();
    std::unique_ptr<SoundBuffer> foreign;
    // A buffer can only be duplicated by a mixer of its own; on failure the out pointer stays
    // null.
    EXPECT_TRUE(AudioFailed(other->DuplicateBuffer(*copy, &foreign)));
    EXPECT_EQ(foreign, nullptr);
}

TEST_F(MixerTest, MixesVoicesWithMasterGainAndClips) {
    auto a = MakeMono16(*mixer, kMixRate, std::vector<int16_t>(32, 20000));
    auto b = MakeMono16(*mixer, kMixRate, std::vector<int16_t>(32, 20000));
    a->Play(true);
    b->Play(true);
    // Two voices of 20000 sum to 40000, which clips to the 16-bit maximum of 32767.
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, 32767);
    SetWaveOutVolume(65535 / 4);
    // A quarter of the master volume scales the unclipped sum: 40000 * 16383 / 65535 is about
    // 10000, within 1 for rounding.
    EXPECT_NEAR(RenderFrames(*mixer, 1)[0].left, 10000, 1);
    SetWaveOutVolume(0);
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, 0);
    // Values above 65535 are clamped to 65535.
    SetWaveOutVolume(70000);
    EXPECT_EQ(GetWaveOutVolume(), 65535u);
}

TEST_F(MixerTest, RejectsBadFormatsSizesAndRanges) {
    std::unique_ptr<SoundBuffer> buffer;
    // Bit depths other than 8 and 16, zero or three channels, and a rate of 50 are refused, as are
    // the sizes 2 and kBufferBytesMax + 1. The out pointer stays null throughout.
    EXPECT_EQ(mixer->CreateBuffer(PcmFormat{22050, 12, 1}, 64, &buffer), AUDIO_E_BADFORMAT);
    EXPECT_EQ(mixer->CreateBuffer(PcmFormat{22050, 16, 3}, 64, &buffer), AUDIO_E_BADFORMAT);
    EXPECT_EQ(mixer->CreateBuffer(PcmFormat{22050, 16, 0}, 64, &buffer), AUDIO_E_BADFORMAT);
    EXPECT_EQ(mixer->CreateBuffer(PcmFormat{50, 16, 1}, 64, &buffer), AUDIO_E_BADFORMAT);
    EXPECT_EQ(mixer->CreateBuffer(PcmFormat{22050, 16, 1}, 2, &buffer), AUDIO_E_INVALIDARG);
    EXPECT_EQ(mixer->CreateBuffer(PcmFormat{22050, 16, 1}, kBufferBytesMax + 1, &buffer), AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer, nullptr);

    // A size that is not a whole number of frames keeps the whole frames.
    ASSERT_EQ(mixer->CreateBuffer(PcmFormat{22050, 16, 2}, 11, &buffer), AUDIO_OK);
    // Stereo 16-bit frames are 4 bytes, so 11 bytes keep two whole frames, 8 bytes.
    EXPECT_EQ(buffer->SizeBytes(), 8u);
    // Volume must lie within -10000..0 and pan within -10000..10000. After refused calls the
    // volume reads back as the default 0; it starts at 7 so that the 0 must come from GetVolume.
    EXPECT_EQ(buffer->SetVolume(1), AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer->SetVolume(-10001), AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer->SetPan(10001), AUDIO_E_INVALIDARG);
    int32_t volume = 7;
    buffer->GetVolume(&volume);
    EXPECT_EQ(volume, 0);
}

// A mono ramp at 22050 Hz that ends after `frames` frames.
class RampStream : public AudioStream {
public:
    explicit RampStream(int frames) : mFrames(frames) {}
    uint32_t Rate() const override { return 22050; }
    int Channels() const override { return 1; }
    // Writes sample values position * 100 until mFrames is reached. Near the end it returns fewer
    // frames than asked for, and 0 afterwards.
    int Read(int16_t* out, int frames) override {
        int written = 0;
        while (written < frames && mPosition < mFrames) {
            out[written++] = static_cast<int16_t>(mPosition++ * 100);
        }
        return written;
    }
    // Starts the ramp again from 0 and counts the call, so the looping test can see how often the
    // mixer rewound.
    bool Rewind() override {
        mPosition = 0;
        ++rewinds;
        return true;
    }
    int rewinds = 0;

private:
    int mFrames;
    int mPosition = 0;
};

TEST_F(MixerTest, StreamChannelResamplesPausesAndEnds) {
    auto stream = std::make_unique<RampStream>(50);
    auto channel = mixer->CreateStreamChannel(std::move(stream));
    ASSERT_NE(channel, nullptr);
    channel->SetGain(0.5f);
    channel->Play(false);
    // The stream runs at half the mix rate, so stream frame n = 100n appears at output frame 2n,
    // halved to 50n. out[1] = 25 lies between frames 0 and 1, and out[4] = 100 on the right shows
    // that the mono source feeds both sides.
    std::vector<Frame> out = RenderFrames(*mixer, 10);
    // Two output frames per stream frame, interpolated, at half gain, on both sides.
    EXPECT_EQ(out[0].left, 0);
    EXPECT_EQ(out[1].left, 25);
    EXPECT_EQ(out[2].left, 50);
    EXPECT_EQ(out[4].right, 100);

    channel->Pause();
    EXPECT_EQ(channel->State(), StreamState::Paused);
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, 0);
    channel->Play(false);
    // Ten output frames used five stream frames, so playback resumes at 500 * 0.5 = 250.
    EXPECT_EQ(RenderFrames(*mixer, 1)[0].left, 250);  // continues at stream frame 5

    // The 50 stream frames need 100 output frames, so 200 more frames certainly reach the end, and
    // the state is then Stopped.
    RenderFrames(*mixer, 200);
    EXPECT_EQ(channel->State(), StreamState::Stopped);
}

TEST_F(MixerTest, StreamChannelLoopsByRewinding) {
    auto stream = std::make_unique<RampStream>(10);
    RampStream* ramp = stream.get();
    auto channel = mixer->CreateStreamChannel(std::move(stream));
    channel->SetLooping(true);
    channel->Play(true);
    // One pass of 10 stream frames lasts 20 output frames, so 100 frames need at least four
    // rewinds, and frame 40 repeats frame 0.
    const std::vector<Frame> out = RenderFrames(*mixer, 100);
    EXPECT_EQ(channel->State(), StreamState::Playing);
    EXPECT_GE(ramp->rewinds, 4);
    EXPECT_EQ(out[40].left, out[0].left);
    EXPECT_EQ(out[42].left, out[2].left);
}

class EnvironmentOverride {
public:
    // The old value is copied into a string before setenv, because the pointer getenv returns need
    // not survive a later change to the environment.
    EnvironmentOverride(const char* name, const char* value) : mName(name) {
        const char* old = std::getenv(name);
        mHadValue = old != nullptr;
        if (mHadValue) {
            mOld = old;
        }
        setenv(name, value, 1);
    }
    // Restores the old value, or unsets the name if it was unset, so overrides nested in one scope
    // unwind in reverse order of construction.
    ~EnvironmentOverride() {
        if (mHadValue) {
            setenv(mName.c_str(), mOld.c_str(), 1);
        } else {
            unsetenv(mName.c_str());
        }
    }

private:
    std::string mName;
    std::string mOld;
    bool mHadValue = false;
};

// Selects a backend in code for one test and puts the previous one back.
class BackendOverride {
public:
    explicit BackendOverride(BackendKind kind) : mOld(ActiveBackend()) { SelectBackend(kind); }
    ~BackendOverride() { SelectBackend(mOld); }

private:
    BackendKind mOld;
};

TEST(SharedMixerTest, HeadlessBackendHasNoDeviceAndIsShared) {
    BackendOverride backend(BackendKind::Headless);
    AudioResult result = AUDIO_E_FAIL;
    auto first = AcquireSharedMixer(&result);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(result, AUDIO_OK);
    EXPECT_FALSE(first->HasDevice());
    // A second acquisition returns the same mixer object.
    EXPECT_EQ(AcquireSharedMixer(), first);
}

// Choosing the device says at most one line, however many devices the sound libraries try
// and fail to open on the way (the ALSA driver on a machine without a sound card).
TEST(SharedMixerTest, ChoosingTheDeviceIsQuiet) {
    // Each iteration's overrides are destroyed at its end, so the next driver starts from the
    // original environment. Output may be a single line only if no device opened.
    for (const char* driver : {"alsa", "no-such-driver"}) {
        BackendOverride backend(BackendKind::Sdl);
        EnvironmentOverride chosen("SDL_AUDIODRIVER", driver);
        testing::internal::CaptureStderr();
        const bool opened = AcquireSharedMixer() != nullptr;
        const std::string said = testing::internal::GetCapturedStderr();
        const auto lines = std::count(said.begin(), said.end(), '\n');
        EXPECT_LE(lines, opened ? 0 : 1) << driver << ":\n" << said;
    }
}

// A run without a sound device says so once: the sound effects, the music and the debug keys'
// click each ask for the output, and none of them searches the devices again.
TEST(SharedMixerTest, NoDeviceIsToldOncePerRun) {
    BackendOverride backend(BackendKind::Sdl);
    // A driver choice of this test's own: no other test of the process has tried it before.
    EnvironmentOverride chosen("SDL_AUDIODRIVER", "none-for-the-run-test");
    testing::internal::CaptureStderr();
    const bool effects = AcquireSharedMixer() != nullptr;
    const bool music = AcquireSharedMixer() != nullptr;
    // The click of the debug keys also fails without a device, but adds no second message.
    const bool click = PlaySystemSoundAsync("");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(effects || music || click);
    EXPECT_EQ(said, "No sound device could be opened; sound is off.\n");
}

// The backend chosen in code decides, whatever the environment asked for at start-up.
TEST(SharedMixerTest, TheSelectedBackendDecidesOverTheEnvironment) {
    {
        EnvironmentOverride environment("VORN_BACKEND", "sdl");
        EnvironmentOverride driver("SDL_AUDIODRIVER", "dummy");
        BackendOverride backend(BackendKind::Headless);
        auto mixer = AcquireSharedMixer();
        ASSERT_NE(mixer, nullptr);
        EXPECT_FALSE(mixer->HasDevice());
    }
    EnvironmentOverride environment("VORN_BACKEND", "headless");
    EnvironmentOverride driver("SDL_AUDIODRIVER", "dummy");
    BackendOverride backend(BackendKind::Sdl);
    auto mixer = AcquireSharedMixer();
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->HasDevice());
}

TEST(SharedMixerTest, HeadlessAudioAdvancesOnRequest) {
    BackendOverride backend(BackendKind::Headless);
    auto mixer = AcquireSharedMixer();
    auto buffer = MakeMono16(*mixer, kMixRate, std::vector<int16_t>(441, 100));
    buffer->Play(false);
    // 441 samples at the mix rate: after 440 frames the voice still plays, and the 441st frame
    // ends it.
    AdvanceHeadlessAudio(440);
    uint32_t status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, kStatusPlaying);
    AdvanceHeadlessAudio(1);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

// Playback is driven by the device thread, so this polls the status every 10 ms for up to 5
// seconds and reports whether the voice stopped.
bool WaitUntilStopped(SoundBuffer& buffer) {
    uint32_t status = kStatusPlaying;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((status & kStatusPlaying) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        buffer.GetStatus(&status);
    }
    return (status & kStatusPlaying) == 0;
}

// A twentieth of a second of sound that flips between +6000 and -6000 every 50 samples.
std::vector<int16_t> SquareWave() {
    std::vector<int16_t> square(kMixRate / 20);
    for (size_t i = 0; i < square.size(); ++i) {
        square[i] = (i / 50) % 2 == 0 ? 6000 : -6000;
    }
    return square;
}

// SDL's file-writing driver stands in for a sound card: what reaches it is what would be heard.
// Where SDL was built without it, its dummy driver still pulls the mix from the device thread, so
// the path through SDL runs either way; only the check of what was heard needs the file.
TEST(SharedMixerTest, SdlBackendDeliversTheMixToTheDevice) {
    // mkdtemp replaces the XXXXXX in the array itself, so the array must be writable.
    char folder[] = "/tmp/vorn-audio-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string capture = std::string(folder) + "/out.raw";
    bool captured = false;
    {
        BackendOverride backend(BackendKind::Sdl);
        EnvironmentOverride driver("SDL_AUDIODRIVER", "disk");
        EnvironmentOverride file("SDL_DISKAUDIOFILE", capture.c_str());
        EnvironmentOverride delay("SDL_DISKAUDIODELAY", "1");
        AudioResult result = AUDIO_E_FAIL;
        auto mixer = AcquireSharedMixer(&result);
        captured = mixer != nullptr;
        if (!captured) {
            // This override is undone at the end of the if block, after the dummy device has been
            // opened.
            EnvironmentOverride dummy("SDL_AUDIODRIVER", "dummy");
            mixer = AcquireSharedMixer(&result);
        }
        ASSERT_NE(mixer, nullptr) << "neither the disk nor the dummy driver opened";
        EXPECT_TRUE(mixer->HasDevice());
        auto buffer = MakeMono16(*mixer, kMixRate, SquareWave());
        buffer->SetPan(kPanRight);
        buffer->Play(false);
        EXPECT_TRUE(WaitUntilStopped(*buffer)) << "the device thread never pulled the mix";
    }
    // With the dummy driver there is no file to read, so only the folder is removed.
    if (!captured) {
        rmdir(folder);
        return;
    }
    FILE* file = std::fopen(capture.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Reads at most 1 << 20 samples, then shrinks the vector to the number actually read.
    std::vector<int16_t> written(1 << 20);
    written.resize(std::fread(written.data(), sizeof(int16_t), written.size(), file));
    std::fclose(file);
    std::remove(capture.c_str());
    rmdir(folder);
    int leftPeak = 0;
    int rightPeak = 0;
    // Samples alternate left and right. Panned hard right, the square wave must leave the left
    // side at 0 and reach 6000 on the right.
    for (size_t i = 0; i + 1 < written.size(); i += 2) {
        leftPeak = std::max(leftPeak, std::abs(static_cast<int>(written[i])));
        rightPeak = std::max(rightPeak, std::abs(static_cast<int>(written[i + 1])));
    }
    EXPECT_EQ(leftPeak, 0);
    EXPECT_EQ(rightPeak, 6000);
}

TEST(SharedMixerTest, SdlBackendOpensTheDeviceAndPlaysASound) {
    BackendOverride backend(BackendKind::Sdl);
    EnvironmentOverride driver("SDL_AUDIODRIVER", "dummy");
    AudioResult result = AUDIO_E_FAIL;
    auto mixer = AcquireSharedMixer(&result);
    ASSERT_NE(mixer, nullptr) << std::hex << result;
    EXPECT_EQ(result, AUDIO_OK);
    EXPECT_TRUE(mixer->HasDevice());

    // The device pulls frames by itself: a tenth of a second of sound runs out.
    auto buffer = MakeMono16(*mixer, kMixRate, std::vector<int16_t>(kMixRate / 10, 3000));
    buffer->Play(false);
    EXPECT_TRUE(WaitUntilStopped(*buffer));
}

TEST(AttenuationTest, GainCurve) {
    // 0 is full gain and kVolumeSilent is exactly 0. -2000 is one factor of ten down, 0.1, and
    // -600 gives 10^-0.3 = 0.501187.
    EXPECT_EQ(AttenuationToGain(0), 1.0f);
    EXPECT_EQ(AttenuationToGain(kVolumeSilent), 0.0f);
    EXPECT_NEAR(AttenuationToGain(-2000), 0.1f, 1e-6f);
    EXPECT_NEAR(AttenuationToGain(-600), 0.501187f, 1e-5f);
}

}  // namespace
}  // namespace Vorn::Platform
