// The sound manager's second-library mode: MP3 sound effects, decoded by that library, play through
// the shared mixer like any other sound.

#include "engine/sound/DSoundInstance.h"
#include "engine/sound/DSoundManager.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace Vorn {
namespace {

using namespace SoundTest;
namespace fs = std::filesystem;

constexpr int kToneFrames = 44100 / 4;

struct Stereo {
    std::vector<int> left;
    std::vector<int> right;
};

double Rms(const std::vector<int>& samples) {
    double sum = 0;
    for (const int s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Swings from clearly above zero to clearly below and back; the quiet start an encoder puts before
// the sound does not count.
int SignChanges(const std::vector<int>& samples) {
    int changes = 0;
    int side = 0;
    for (const int s : samples) {
        const int now = s > 1000 ? 1 : (s < -1000 ? -1 : 0);
        if (now != 0 && side != 0 && now != side) {
            ++changes;
        }
        if (now != 0) {
            side = now;
        }
    }
    return changes;
}

class Mp3ModeTest : public ::testing::Test {
protected:
    void SetUp() override { fs::copy_file(SOUND_FIXTURE_MP3, dir / "tone.mp3"); }

    Stereo Render(int frames) {
        std::vector<int16_t> raw(static_cast<size_t>(frames) * 2);
        mixer->Render(raw.data(), frames);
        Stereo out;
        for (int i = 0; i < frames; ++i) {
            out.left.push_back(raw[2 * i]);
            out.right.push_back(raw[2 * i + 1]);
        }
        return out;
    }

    TempDir dir;
    std::shared_ptr<Platform::AudioMixer> mixer = Platform::AudioMixer::CreateHeadless();
};

TEST_F(Mp3ModeTest, AnMp3ToneLoadsAndPlaysOnTheMixer) {
    DSoundManager manager(mixer, true);
    ASSERT_TRUE(manager.LoadSoundAt(0, dir / "tone"));
    // Mono 16-bit: about a quarter second, give or take the encoder's padding.
    const uint32_t length = manager.DataLength(0);
    EXPECT_GE(length, static_cast<uint32_t>(kToneFrames * 2 * 9 / 10));
    EXPECT_LE(length, static_cast<uint32_t>((kToneFrames + 4 * 1152) * 2));

    SoundInstance* instance = manager.NewInstance(0);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Start(false, false));
    const Stereo played = Render(static_cast<int>(length / 2));
    // A 441 Hz sine at half scale: about 220 sign changes in the quarter second, and its level once the
    // encoder's quiet start is past.
    EXPECT_NEAR(SignChanges(played.left), 2 * 441 / 4, 6);
    const std::vector<int> middle(played.left.begin() + 4096, played.left.begin() + 8192);
    EXPECT_NEAR(Rms(middle), 0.5 * 32767 / std::sqrt(2.0), 1500);
    EXPECT_EQ(played.left, played.right);
    // Played to its end, it is silent.
    EXPECT_EQ(Rms(Render(64).left), 0.0);
}

TEST_F(Mp3ModeTest, VolumePanFrequencyAndStopApply) {
    DSoundManager manager(mixer, true);
    ASSERT_TRUE(manager.LoadSoundAt(3, dir / "tone"));
    SoundInstance* instance = manager.NewInstance(3);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Start(true, false));
    Render(4096);  // past the encoder's quiet start
    const double full = Rms(Render(2048).left);
    ASSERT_GT(full, 5000);

    instance->ChangeVolume(0.5);
    const double half = Rms(Render(2048).left);
    EXPECT_GT(half, 0.0);
    EXPECT_LT(half, full * 0.7);
    instance->ChangeVolume(1.0);

    instance->ChangePan(-10000);
    const Stereo left = Render(2048);
    EXPECT_GT(Rms(left.left), 5000);
    EXPECT_EQ(Rms(left.right), 0.0);
    instance->ChangePan(0);

    instance->ShiftPitch(12);
    uint32_t hz = 0;
    static_cast<DSoundInstance*>(instance)->Buffer()->GetFrequency(&hz);
    EXPECT_EQ(hz, 88200u);
    // An octave up, one whole loop of the sound takes half its length: all its 220 swings in that time.
    const int loopFrames = static_cast<int>(manager.DataLength(3) / 2);
    EXPECT_NEAR(SignChanges(Render(loopFrames / 2).left), 2 * 441 / 4, 6);

    instance->Halt();
    EXPECT_EQ(Rms(Render(256).left), 0.0);
    EXPECT_FALSE(instance->IsSounding());
}

TEST_F(Mp3ModeTest, OnlyTheSecondModeReadsMp3AndAMissingFileFails) {
    DSoundManager plain(mixer);
    EXPECT_FALSE(plain.LoadSoundAt(0, dir / "tone"));
    EXPECT_EQ(plain.CountLoadedSounds(), 0);

    DSoundManager manager(mixer, true);
    EXPECT_FALSE(manager.LoadSoundAt(1, dir / "missing"));
    WriteFile(dir / "broken.mp3", Bytes(600, 0x5A));
    EXPECT_FALSE(manager.LoadSoundAt(2, dir / "broken"));
    EXPECT_EQ(manager.CountLoadedSounds(), 0);
    EXPECT_EQ(manager.DataLength(1), 0u);
}

}  // namespace
}  // namespace Vorn
