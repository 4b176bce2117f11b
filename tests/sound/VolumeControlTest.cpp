/*
 * Tests VolumeControl attached to a DSoundManager on a headless mixer and to a music interface
 * that records each volume it is given. Mute state and saved volumes decide what reaches the back
 * ends, and the tests read both the control's view and the values the back ends received. TearDown
 * puts the wave-out volume back because SetMasterVolume changes it.
 */
#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/VolumeControl.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vorn {
namespace {

using namespace SoundTest;

class RecordingMusic : public MusicInterface {
public:
    // Every call is appended in order, so tests can check the last value or the whole sequence.
    void SetMusicVolume(double volume) override { volumes.push_back(volume); }
    std::vector<double> volumes;
};

class VolumeControlTest : public ::testing::Test {
protected:
    void SetUp() override { control.Attach(&sounds, &music); }
    void TearDown() override { Platform::SetWaveOutVolume(65535); }

    std::shared_ptr<Platform::AudioMixer> mixer = Platform::AudioMixer::CreateHeadless();
    DSoundManager sounds{mixer};
    RecordingMusic music;
    VolumeControl control;
};

TEST_F(VolumeControlTest, MuteCountsAndTheMutedSetting) {
    struct Step {
        bool mute;
        bool automatic;
        int count;
        int automaticCount;
        int setting;
    };
    // Mutes nest as a count, and automatic mutes are also counted apart. The saved muted setting
    // is 1 only while the user's own mute is in place, and unmuting at zero stays at zero.
    const Step steps[] = {
        {true, false, 1, 0, 1},   // the user's own mute
        {true, true, 2, 1, 1},    // minimised on top of it
        {false, true, 1, 0, 1},
        {false, false, 0, 0, 0},
        {false, false, 0, 0, 0},  // nothing left to unmute
        {true, true, 1, 1, 0},    // engine mutes alone are not saved
        {true, true, 2, 2, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        s.mute ? control.Mute(s.automatic) : control.Unmute(s.automatic);
        EXPECT_EQ(control.MuteCount(), s.count) << "step " << i;
        EXPECT_EQ(control.AutomaticMuteCount(), s.automaticCount) << "step " << i;
        EXPECT_EQ(control.MutedSettingValue(), s.setting) << "step " << i;
        EXPECT_EQ(control.IsMuted(), s.count > 0) << "step " << i;
    }
}

TEST_F(VolumeControlTest, MutedVolumesReachTheBackEndsAsZero) {
    control.Mute(false);
    EXPECT_EQ(music.volumes.back(), 0.0);
    EXPECT_EQ(sounds.EffectsVolume(), 0.0);
    // While muted, the setters store and report the new volumes, but the back ends keep getting 0.
    control.SetMusicVolume(0.5);
    control.SetSfxVolume(0.4);
    EXPECT_EQ(control.GetMusicVolume(), 0.5);
    EXPECT_EQ(control.GetSfxVolume(), 0.4);
    EXPECT_EQ(music.volumes.back(), 0.0);
    EXPECT_EQ(sounds.EffectsVolume(), 0.0);

    control.Unmute(false);
    EXPECT_EQ(music.volumes.back(), 0.5);
    EXPECT_EQ(sounds.EffectsVolume(), 0.4);

    // Unmuting with nothing muted still hands the volumes over again.
    music.volumes.clear();
    control.Unmute(false);
    EXPECT_EQ(music.volumes, std::vector<double>{0.5});
}

TEST_F(VolumeControlTest, MasterVolumeIsTheMixerAndTheEffectsVolume) {
    control.SetMasterVolume(0.3);
    EXPECT_EQ(control.GetSfxVolume(), 0.3);
    // 0.3 times 65535 is 19660.5, which truncates to 19660. GetMasterVolume reads the integer
    // back, hence the tolerance.
    EXPECT_EQ(Platform::GetWaveOutVolume(), static_cast<uint32_t>(0.3 * 65535));
    EXPECT_NEAR(control.GetMasterVolume(), 0.3, 1e-4);
    control.SetMasterVolume(-2.0);
    // A negative master volume gives 0.
    EXPECT_EQ(Platform::GetWaveOutVolume(), 0u);
}

TEST_F(VolumeControlTest, ToggleSoundPutsVolumesAsideAndBack) {
    control.SetMusicVolume(0.6);
    control.SetSfxVolume(0.7);
    control.ToggleSound();
    EXPECT_EQ(control.GetMusicVolume(), 0.0);
    EXPECT_EQ(control.GetSfxVolume(), 0.0);
    control.ToggleSound();
    EXPECT_EQ(control.GetMusicVolume(), 0.6);
    EXPECT_EQ(control.GetSfxVolume(), 0.7);
    control.ToggleSound();
    control.SetMusicVolume(0.2);
    // Restores the volumes saved by the toggle, 0.6 and 0.7, over the 0.2 set meanwhile.
    control.RestoreSavedVolumes();
    EXPECT_EQ(control.GetMusicVolume(), 0.6);
    EXPECT_EQ(control.GetSfxVolume(), 0.7);
}

TEST_F(VolumeControlTest, PlaySampleStartsAnAutoReleasedInstance) {
    TempDir dir;
    WriteFile(dir / "beep.wav", Riff({FmtChunk(1, 44100, 16), DataChunk16(std::vector<int16_t>(64, 2000))}));
    ASSERT_TRUE(sounds.LoadSoundAt(3, dir / "beep"));
    // Full-left pan: the left channel gets the full 2000 and the right gets nothing.
    control.PlaySamplePanned(3, -10000);
    std::vector<int16_t> raw(8);
    mixer->Render(raw.data(), 4);
    EXPECT_EQ(raw[0], 2000);
    EXPECT_EQ(raw[1], 0);
    std::vector<int16_t> rest(200);
    // 100 more frames carry the 64-frame sample past its end.
    mixer->Render(rest.data(), 100);
    // Finished, it gives its slot back by itself.
    for (int i = 0; i < kMaxSoundInstances; ++i) {
        ASSERT_NE(sounds.NewInstance(3), nullptr) << i;
    }

    control.PlaySample(200);  // nothing loaded there: silently nothing
    VolumeControl detached;
    // A control with nothing attached must accept calls and report a master volume of 0.
    detached.PlaySample(3);
    detached.SetMusicVolume(0.1);
    EXPECT_EQ(detached.GetMasterVolume(), 0.0);
}

TEST(CreateAudioBackEndsTest, NoSoundGivesSilentBackEnds) {
    // Arguments as in the test name: without sound, the sound manager is not ready and the music
    // interface is not the BASS one.
    auto sounds = CreateSoundManager(nullptr, true, false);
    EXPECT_FALSE(sounds->IsReady());
    auto music = CreateMusicInterface(nullptr, true, false);
    EXPECT_FALSE(music->LoadSong(1, "data/music/menu.ogg"));
    EXPECT_EQ(dynamic_cast<BassMusicInterface*>(music.get()), nullptr);
}

}  // namespace
}  // namespace Vorn
