#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/FModMusicInterface.h"
#include "engine/sound/VolumeControl.h"
#include "engine/util/Common.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SampleLibrary.h"
#include "sound/SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Vorn {
namespace {

using namespace SoundTest;
namespace fs = std::filesystem;

constexpr int kToneFrames = 44100 / 4;  // the Ogg fixture: a quarter second, mono, 44100 Hz

class FModMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VORN_BACKEND", "headless", 1);
        mSavedDataFolder = GetAppDataFolder();
        SetAppDataFolder((dir.Path() / "appdata").string());
        mixer = Platform::AudioMixer::CreateHeadless();
        music = std::make_unique<FModMusicInterface>(mixer);
        fs::copy_file(OggFixturePath(), dir.Path() / "theme.ogg");
        WriteFile(dir.Path() / "tune.mod", SquareWaveModule());
    }

    void TearDown() override {
        music.reset();
        SetAppDataFolder(mSavedDataFolder);
    }

    Platform::SampleLibrary& Library() { return gFMod->Library(); }

    int ModuleVolume(int songId) { return Library().MasterVolume(music->FindSong(songId)->module); }

    int Peak(int frames) {
        std::vector<int16_t> raw(static_cast<size_t>(frames) * 2);
        mixer->Render(raw.data(), frames);
        int peak = 0;
        for (int16_t s : raw) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return peak;
    }

    fs::path CachedWave(const std::string& stem) const { return dir.Path() / "appdata" / "cached" / (stem + ".wav"); }

    TempDir dir;
    std::shared_ptr<Platform::AudioMixer> mixer;
    std::unique_ptr<FModMusicInterface> music;

private:
    std::string mSavedDataFolder;
};

// A module plays at the volume the music and song volumes make together, pauses, resumes and stops;
// operations on ids that were never loaded change nothing.
TEST_F(FModMusicTest, ModuleSongPlaysAtTheProductOfItsVolumes) {
    ASSERT_TRUE(music->LoadSong(1, dir / "tune.mod"));
    EXPECT_FALSE(music->LoadSong(2, dir / "missing.mod"));
    WriteFile(dir.Path() / "junk.mod", Bytes(64, 0x42));
    EXPECT_FALSE(music->LoadSong(2, dir / "junk.mod"));
    EXPECT_EQ(music->FindSong(2), nullptr);

    music->PlaySong(1, 0, false);
    EXPECT_TRUE(music->IsSongPlaying(1));
    EXPECT_EQ(ModuleVolume(1), 100);
    const int full = Peak(4410);
    EXPECT_GT(full, 0);

    music->SetMusicVolume(0.5);
    EXPECT_EQ(ModuleVolume(1), 50);
    const int half = Peak(4410);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, full);

    music->ChangeSongVolume(1, 0.25);
    EXPECT_EQ(ModuleVolume(1), 12);  // 0.5 x 0.25 x 100, truncated

    music->PauseSong(1);
    EXPECT_EQ(Peak(4410), 0);
    music->ResumeSong(1);
    EXPECT_GT(Peak(4410), 0);

    for (const int unknown : {7, -1}) {
        music->PlaySong(unknown, 0, false);
        music->StopSong(unknown);
        music->FadeSongIn(unknown, 0, 0.1, false);
        music->ChangeSongVolume(unknown, 1.0);
        music->UpdateFades();
        EXPECT_FALSE(music->IsSongPlaying(unknown));
    }

    music->StopSong(1);
    EXPECT_FALSE(music->IsSongPlaying(1));
    EXPECT_EQ(music->FindSong(1)->volume, 0.0);
    EXPECT_EQ(Peak(4410), 0);
}

// A fade out reaches silence on the fourth step of 0.25 and stops the song only on the fifth, when the
// volume would fall below zero; a fade in climbs to the cap and stays there.
TEST_F(FModMusicTest, FadesStepOncePerUpdate) {
    ASSERT_TRUE(music->LoadSong(1, dir / "tune.mod"));
    music->PlaySong(1, 0, false);
    music->FadeSongOut(1, true, 0.25);
    const double expected[] = {0.75, 0.5, 0.25, 0.0};
    for (const double volume : expected) {
        music->UpdateFades();
        EXPECT_DOUBLE_EQ(music->FindSong(1)->volume, volume);
        EXPECT_EQ(ModuleVolume(1), static_cast<int>(volume * 100));
        EXPECT_TRUE(music->IsSongPlaying(1));
    }
    music->UpdateFades();
    EXPECT_FALSE(music->IsSongPlaying(1));
    EXPECT_EQ(music->FindSong(1)->volumeStep, 0.0);

    music->FadeSongIn(1, -1, 0.4, false);
    EXPECT_TRUE(music->IsSongPlaying(1));
    EXPECT_EQ(ModuleVolume(1), 0);
    for (const int volume : {40, 80, 100, 100}) {
        music->UpdateFades();
        EXPECT_EQ(ModuleVolume(1), volume);
    }
    EXPECT_EQ(music->FindSong(1)->volumeStep, 0.0);

    // Without stopWhenSilent the song keeps playing, silent.
    music->FadeAllSongsOut(false, 0.6);
    for (int step = 0; step < 3; ++step) {
        music->UpdateFades();
    }
    EXPECT_EQ(ModuleVolume(1), 0);
    EXPECT_TRUE(music->IsSongPlaying(1));
}

// A sample song decodes its Ogg file once and leaves a WAV in the cache; the next load reads the WAV,
// so the Ogg file is no longer needed.
TEST_F(FModMusicTest, SampleSongIsDecodedOnceAndCachedAsWave) {
    const std::string name = (dir.Path() / "theme").string();
    ASSERT_TRUE(music->LoadSampleSong(3, name, true));
    ASSERT_TRUE(fs::exists(CachedWave("theme")));

    const Bytes wave = ReadFile(CachedWave("theme"));
    ASSERT_GE(wave.size(), 44u);
    const auto u16 = [&wave](size_t at) { return static_cast<uint32_t>(wave[at] | wave[at + 1] << 8); };
    const auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
    EXPECT_EQ(u16(22), 1u);         // channels
    EXPECT_EQ(u32(24), 44100u);     // rate
    EXPECT_EQ(u16(34), 16u);        // bits
    EXPECT_EQ(u32(40), wave.size() - 44);
    EXPECT_EQ(u32(4), u32(40) + 36);
    EXPECT_EQ(u32(40), static_cast<uint32_t>(kToneFrames) * 2);

    fs::remove(dir.Path() / "theme.ogg");
    ASSERT_TRUE(music->LoadSampleSong(4, name, false));
    EXPECT_EQ(Library().SampleGetLength(music->FindSong(4)->sample), static_cast<unsigned>(kToneFrames));
    EXPECT_FALSE(music->LoadSampleSong(5, (dir.Path() / "nothing").string(), false));
    EXPECT_EQ(music->FindSong(5), nullptr);
}

// A sample song plays on the channel of its id at a volume of 0..100 of the library's 255; without the
// loop flag it ends after its length, with it it keeps sounding.
TEST_F(FModMusicTest, SampleSongPlaysOnTheChannelOfItsId) {
    const std::string name = (dir.Path() / "theme").string();
    ASSERT_TRUE(music->LoadSampleSong(3, name, false));
    ASSERT_TRUE(music->LoadSampleSong(4, name, true));

    music->SetMusicVolume(0.5);
    music->PlaySong(3, 0, false);
    EXPECT_EQ(Library().ChannelVolume(3), 50);
    EXPECT_GT(Peak(kToneFrames / 2), 0);
    Peak(kToneFrames);
    EXPECT_FALSE(Library().IsPlaying(3));

    music->PlaySong(4, 0, false);
    Peak(kToneFrames * 3);
    EXPECT_TRUE(Library().IsPlaying(4));
    EXPECT_GT(Peak(1000), 0);
    // Only modules answer whether a song plays.
    EXPECT_FALSE(music->IsSongPlaying(4));
    music->StopSong(4);
    EXPECT_FALSE(Library().IsPlaying(4));
}

// An intro and a loop of one format become one sample looping over the second part; halves of
// different rates are refused and nothing is stored.
TEST_F(FModMusicTest, IntroAndLoopBecomeOneSample) {
    const std::string name = (dir.Path() / "theme").string();
    fs::create_directories(CachedWave("slow").parent_path());
    WriteFile(CachedWave("slow"), Riff({FmtChunk(1, 22050, 16), DataChunk16(std::vector<int16_t>(500, 1000))}));
    WriteFile(CachedWave("short"), Riff({FmtChunk(1, 44100, 16), DataChunk16(std::vector<int16_t>(300, -2000))}));

    EXPECT_FALSE(music->LoadIntroAndLoop(5, (dir.Path() / "slow").string(), name, true));
    EXPECT_EQ(music->FindSong(5), nullptr);

    ASSERT_TRUE(music->LoadIntroAndLoop(6, (dir.Path() / "short").string(), name, true));
    Platform::LibrarySample* combined = music->FindSong(6)->sample;
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(Library().SampleGetLength(combined), 300u + kToneFrames);
    EXPECT_NE(Library().SampleGetMode(combined) & Platform::kSampleLoopNormal, 0u);

    void* bytes = nullptr;
    unsigned length = 0;
    ASSERT_TRUE(Library().SampleLock(combined, 0, 4, &bytes, nullptr, &length, nullptr));
    int16_t first = 0;
    std::memcpy(&first, bytes, sizeof first);
    EXPECT_EQ(first, -2000);
    Library().SampleUnlock(combined, bytes, nullptr, length, 0);

    music->PlaySong(6, 0, false);
    Peak(kToneFrames * 4);
    EXPECT_TRUE(Library().IsPlaying(6));
}

// The application's music switch chooses this interface; without it music goes through the first
// interface, and without sound through the silent base.
TEST_F(FModMusicTest, TheMusicSwitchChoosesTheInterface) {
    const std::unique_ptr<MusicInterface> chosen = CreateMusicInterface(nullptr, false, true);
    EXPECT_NE(dynamic_cast<FModMusicInterface*>(chosen.get()), nullptr);
    EXPECT_EQ(gFModRefCount.load(), 2);
    const std::unique_ptr<MusicInterface> plain = CreateMusicInterface(nullptr, false, false);
    EXPECT_NE(dynamic_cast<BassMusicInterface*>(plain.get()), nullptr);
    const std::unique_ptr<MusicInterface> silent = CreateMusicInterface(nullptr, true, true);
    EXPECT_EQ(dynamic_cast<FModMusicInterface*>(silent.get()), nullptr);
    EXPECT_FALSE(silent->LoadSong(1, dir / "tune.mod"));
}

// The decoder reads WAV, Ogg and MP3 by content whatever the file is called, and refuses the rest.
TEST_F(FModMusicTest, SoundFilesAreToldApartByContent) {
    // MPEG-1 layer III frames, 128 kbit/s, 44100 Hz, mono, carrying silence.
    Bytes mp3;
    for (int frame = 0; frame < 8; ++frame) {
        const Bytes header = {0xFF, 0xFB, 0x90, 0xC0};
        mp3.insert(mp3.end(), header.begin(), header.end());
        mp3.insert(mp3.end(), 417 - 4, 0);
    }
    WriteFile(dir.Path() / "quiet.ogg", mp3);
    WriteFile(dir.Path() / "short.mp3", Riff({FmtChunk(2, 22050, 8), Chunk{"data", Bytes(64, 0x80)}}));
    WriteFile(dir.Path() / "junk.wav", Bytes(300, 0x11));

    struct Case {
        const char* file;
        bool decodes;
        int rate;
        int channels;
        int bits;
    };
    const Case cases[] = {
        {"quiet.ogg", true, 44100, 1, 16},
        {"short.mp3", true, 22050, 2, 8},
        {"theme.ogg", true, 44100, 1, 16},
        {"junk.wav", false, 0, 0, 0},
        {"missing.wav", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Platform::DecodedSound sound;
        ASSERT_EQ(Platform::DecodeSoundFile(dir / c.file, sound), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(sound.rate, c.rate);
            EXPECT_EQ(sound.channels, c.channels);
            EXPECT_EQ(sound.bits, c.bits);
            EXPECT_FALSE(sound.pcm.empty());
        }
    }
}

}  // namespace
}  // namespace Vorn
