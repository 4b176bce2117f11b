#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/app/MixerAudio.h"
#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"
#include "platform/audio/AudioMixer.h"

namespace Vorn::Testing {
namespace {

constexpr int16_t kAmplitude = 16000;
constexpr int kBeepId = 0;

// A mono 16-bit wave file at the mixing rate holding one constant sample value.
void WriteConstantWave(const std::filesystem::path& path, int frames)
{
    std::vector<uint8_t> bytes;
    const auto put16 = [&bytes](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto put32 = [&put16](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const auto text = [&bytes](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    text("RIFF");
    put32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(Platform::kMixRate);
    put32(Platform::kMixRate * 2);
    put16(2);
    put16(16);
    text("data");
    put32(dataBytes);
    for (int i = 0; i < frames; ++i)
        put16(static_cast<uint16_t>(kAmplitude));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A one-pattern tracker module that plays a looped square wave for ever.
void WriteSquareWaveModule(const std::filesystem::path& path)
{
    constexpr int kSampleWords = 32;
    constexpr int kPeriod = 428;
    std::vector<uint8_t> bytes(20, 0);
    const auto put16 = [&bytes](int v) {
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v));
    };
    for (int sample = 0; sample < 31; ++sample) {
        const bool used = sample == 0;
        bytes.insert(bytes.end(), 22, 0);
        put16(used ? kSampleWords : 0);
        bytes.push_back(0);              // finetune
        bytes.push_back(used ? 64 : 0);  // volume
        put16(0);                        // loop start
        put16(used ? kSampleWords : 1);  // loop length
    }
    bytes.push_back(1);    // song length
    bytes.push_back(127);  // restart
    bytes.insert(bytes.end(), 128, 0);
    for (const char c : std::string("M.K."))
        bytes.push_back(static_cast<uint8_t>(c));
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    pattern[0] = static_cast<uint8_t>(kPeriod >> 8);
    pattern[1] = static_cast<uint8_t>(kPeriod & 0xFF);
    pattern[2] = 0x10;  // sample 1, no effect
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < kSampleWords * 2; ++i)
        bytes.push_back(i < kSampleWords ? 0x60 : 0xA0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The mixer's gain for a sound-effect volume, as the sound manager hands it on.
double EffectsGain(double volume)
{
    return Platform::AttenuationToGain(DSoundManager::VolumeToAttenuation(volume));
}

struct Peaks {
    int left = 0;
    int right = 0;
};

// Renders the process's shared mixer, where the application's sounds must end up.
Peaks RenderSharedMix(int frames)
{
    const std::shared_ptr<Platform::AudioMixer> mixer = Platform::AcquireSharedMixer();
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mixer->Render(out.data(), frames);
    Peaks peaks;
    for (int i = 0; i < frames; ++i) {
        peaks.left = std::max(peaks.left, std::abs(static_cast<int>(out[2 * i])));
        peaks.right = std::max(peaks.right, std::abs(static_cast<int>(out[2 * i + 1])));
    }
    return peaks;
}

class SoundApp : public VornAppBase {
public:
    SoundApp()
    {
        SetWidgetRootSeam(std::make_unique<CountingWidgetRoot>());
        SetAudioSeam(std::make_unique<MixerAudioSeam>());
    }
    bool HandleChangeDir(const std::string&) override { return true; }
};

class AudioWiringTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The shared mixer then has no device: the tests pull its frames themselves.
        setenv("VORN_BACKEND", "headless", 1);
        AppFixture::SetUp();
        WriteConstantWave(mRoot / "beep.wav", Platform::kMixRate * 30 / 1000);
    }
    void TearDown() override
    {
        Platform::SetWaveOutVolume(65535);
        AppFixture::TearDown();
    }

    std::unique_ptr<SoundApp> StartApp(bool noSound = false)
    {
        auto app = std::make_unique<SoundApp>();
        app->mRegistryKey = "Maker\\Product";
        app->mNoSound = noSound;
        app->Init();
        EXPECT_NE(app->mSoundManager, nullptr);
        if (app->mSoundManager)
            app->mSoundManager->LoadSoundAt(kBeepId, (mRoot / "beep").string());
        return app;
    }

    // Plays the beep afresh through `play` and measures the first frames of the mix.
    static Peaks PlayAndMeasure(SoundApp& app, const std::function<void()>& play)
    {
        app.mSoundManager->StopAllInstances();
        play();
        return RenderSharedMix(64);
    }
};

// Every volume call of the application reaches the mixed output: effects volume, mute count,
// master volume and pan.
TEST_F(AudioWiringTest, VolumeCallsReachTheMix)
{
    auto app = StartApp();
    ASSERT_TRUE(app->mSoundManager->IsReady());
    const double half = kAmplitude * EffectsGain(0.5);
    const double panned = half * Platform::AttenuationToGain(-2000);
    struct Step {
        const char* what;
        std::function<void()> change;
        int pan;
        double left;
        double right;
    };
    const std::vector<Step> steps = {
        {"full effects volume", [&] { app->SetSfxVolume(1.0); }, 0, kAmplitude, kAmplitude},
        {"half effects volume", [&] { app->SetSfxVolume(0.5); }, 0, half, half},
        {"user mute", [&] { app->Mute(false); }, 0, 0, 0},
        {"minimised on top", [&] { app->Mute(true); }, 0, 0, 0},
        {"restored", [&] { app->Unmute(true); }, 0, 0, 0},
        {"user unmute", [&] { app->Unmute(false); }, 0, half, half},
        {"panned right", [] {}, 2000, panned, half},
        {"master volume halved", [&] { app->SetMasterVolume(0.5); }, 0, half / 2, half / 2},
    };
    for (const Step& step : steps) {
        step.change();
        const Peaks peaks = PlayAndMeasure(*app, [&] {
            if (step.pan != 0)
                app->PlaySamplePanned(kBeepId, step.pan);
            else
                app->PlaySample(kBeepId);
        });
        EXPECT_NEAR(peaks.left, step.left, 2.0) << step.what;
        EXPECT_NEAR(peaks.right, step.right, 2.0) << step.what;
    }
    EXPECT_NEAR(app->GetMasterVolume(), 0.5, 1e-4);
    EXPECT_EQ(app->GetSfxVolume(), 0.5) << "the master volume is also the effects volume";
}

// Without a device the mix moves on by one update's worth of frames per update, so a 30 ms
// sound is over after three updates.
TEST_F(AudioWiringTest, HeadlessSoundsEndWithTheUpdates)
{
    auto app = StartApp();
    app->PlaySample(kBeepId);
    app->UpdateFrame();
    app->UpdateFrame();
    EXPECT_GT(RenderSharedMix(1).left, 0) << "still sounding after 20 ms";
    app->UpdateFrame();
    EXPECT_EQ(RenderSharedMix(64).left, 0);
}

// The user's own mute and the effects volume come back from the settings and are applied as
// soon as the sound manager exists; the engine's automatic mutes are not kept.
TEST_F(AudioWiringTest, SettingsRestoreMuteAndVolumeIntoTheMix)
{
    {
        auto app = StartApp();
        app->SetSfxVolume(0.5);
        app->Mute(false);
        app->Mute(true);
    }
    Platform::ForgetCachedSettings();
    auto app = StartApp();
    EXPECT_EQ(app->mVolume.MuteCount(), 1) << "the first focus of the run must not unmute";
    EXPECT_EQ(app->mVolume.AutomaticMuteCount(), 0);
    EXPECT_EQ(PlayAndMeasure(*app, [&] { app->PlaySample(kBeepId); }).left, 0);
    app->Unmute(false);
    EXPECT_FALSE(app->IsMuted());
    EXPECT_NEAR(PlayAndMeasure(*app, [&] { app->PlaySample(kBeepId); }).left, kAmplitude * EffectsGain(0.5), 2.0);
}

// The music volume, the mute count and the fades stepped by the updates all reach the mixed
// music, which follows the music volume linearly.
TEST_F(AudioWiringTest, MusicFollowsVolumeMuteAndFades)
{
    auto app = StartApp();
    WriteSquareWaveModule(mRoot / "song.mod");
    ASSERT_TRUE(app->mMusicInterface->LoadSong(1, (mRoot / "song.mod").string()));
    app->SetMusicVolume(1.0);
    app->mMusicInterface->PlaySong(1, 0, false);
    RenderSharedMix(4096);  // past the start of the note
    const auto level = [] {
        const Peaks peaks = RenderSharedMix(4096);
        return std::max(peaks.left, peaks.right);
    };
    const double full = level();
    ASSERT_GT(full, 1000.0);

    app->SetMusicVolume(0.5);
    EXPECT_NEAR(level(), full / 2, full * 0.03);
    app->Mute(false);
    EXPECT_EQ(level(), 0);
    app->Unmute(false);
    EXPECT_NEAR(level(), full / 2, full * 0.03);

    app->mMusicInterface->StopSong(1);
    app->mMusicInterface->FadeSongIn(1, 0, 0.25, false);
    EXPECT_EQ(level(), 0) << "a fade starts from silence";
    app->UpdateFrame();
    app->UpdateFrame();
    RenderSharedMix(4096);
    EXPECT_NEAR(level(), full / 4, full * 0.03) << "two updates fade in half way";
}

// The demo player's sound key silences the mix; ending the run puts the volumes back.
TEST_F(AudioWiringTest, DemoSoundToggleIsUndoneAtShutdown)
{
    auto app = StartApp();
    app->playingDemo = true;
    app->SetMusicVolume(0.6);
    app->SetSfxVolume(0.5);
    app->ToggleSound();
    EXPECT_EQ(app->GetMusicVolume(), 0.0);
    EXPECT_EQ(PlayAndMeasure(*app, [&] { app->PlaySample(kBeepId); }).left, 0);
    app->Shutdown();
    EXPECT_EQ(app->GetMusicVolume(), 0.6);
    EXPECT_EQ(app->GetSfxVolume(), 0.5);
    EXPECT_NEAR(PlayAndMeasure(*app, [&] { app->PlaySample(kBeepId); }).left, kAmplitude * EffectsGain(0.5), 2.0);
}

// "No sound" gives a silent sound manager and a music interface that plays nothing; playing
// then does nothing and reports nothing.
TEST_F(AudioWiringTest, NoSoundChoosesSilentBackEnds)
{
    for (const bool noSound : {false, true}) {
        auto app = StartApp(noSound);
        EXPECT_EQ(app->mSoundManager->IsReady(), !noSound) << noSound;
        EXPECT_EQ(dynamic_cast<BassMusicInterface*>(app->mMusicInterface) != nullptr, !noSound) << noSound;
        if (noSound) {
            app->PlaySample(kBeepId);
            EXPECT_EQ(RenderSharedMix(64).left, 0);
        }
    }
}

} // namespace
} // namespace Vorn::Testing
