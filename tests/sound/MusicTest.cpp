/*
 * Tests BassMusicInterface on the headless backend, with songs copied or written into a fresh
 * temporary folder. Loading picks a stream for .ogg files and a tracker module for other names.
 * What is heard is measured by rendering the shared mixer and taking the peak sample, while fade
 * and cap steps are read back as the library module's channel volume. The library instance gBass
 * is shared by every interface through gBassRefCount, and the last interface to go releases it.
 */
#include "engine/sound/BassMusicInterface.h"
#include "platform/audio/AudioMixer.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace Vorn {
namespace {

using namespace SoundTest;
namespace fs = std::filesystem;

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend choice is put in the environment before the interface and the mixer are
        // created below.
        setenv("VORN_BACKEND", "headless", 1);
        music = std::make_unique<BassMusicInterface>(nullptr);
        // Songs play into this shared mixer, which is why rendering it in Peak is how the tests
        // hear them.
        mixer = Platform::AcquireSharedMixer();
        fs::copy_file(OggFixturePath(), dir / "menu.ogg");
        // The upper-case extension still loads as a module, as the first test checks.
        WriteFile(dir / "tune.XM", SquareWaveModule());
    }

    // Reads the channel volume in percent: a cap of 0.5 reads as 50.
    int Volume(int songId) const {
        return gBass->module->ChannelVolume(music->FindSong(songId)->Channel());
    }

    // The mixer renders interleaved stereo, so raw holds two samples per frame, and the peak
    // covers both channels. The cast to int before std::abs lets -32768 come out as 32768.
    int Peak(int frames) {
        std::vector<int16_t> raw(static_cast<size_t>(frames) * 2);
        mixer->Render(raw.data(), frames);
        int peak = 0;
        for (int16_t s : raw) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return peak;
    }

    TempDir dir;
    std::unique_ptr<BassMusicInterface> music;
    std::shared_ptr<Platform::AudioMixer> mixer;
};

TEST_F(MusicTest, OggIsAStreamAndOtherFilesAreModules) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    ASSERT_TRUE(music->LoadSong(2, dir / "tune.XM"));
    EXPECT_NE(music->FindSong(1)->hStream, 0u);
    EXPECT_EQ(music->FindSong(1)->hMusic, 0u);
    EXPECT_NE(music->FindSong(2)->hMusic, 0u);
    EXPECT_EQ(music->FindSong(2)->hStream, 0u);

    WriteFile(dir / "junk.ogg", Bytes(100, 0x42));
    WriteFile(dir / "junk.mod", Bytes(100, 0x42));
    EXPECT_FALSE(music->LoadSong(3, dir / "missing.ogg"));
    EXPECT_FALSE(music->LoadSong(3, dir / "missing.it"));
    EXPECT_FALSE(music->LoadSong(3, dir / "junk.ogg"));
    EXPECT_FALSE(music->LoadSong(3, dir / "junk.mod"));
    EXPECT_EQ(music->FindSong(3), nullptr);
    // Only the two good loads hold channels, so each failed load leaves nothing behind.
    EXPECT_EQ(gBass->module->ChannelCount(), 2u);
}

TEST_F(MusicTest, ReusedSongIdKeepsTheFirstSongAndReleasesTheNew) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    const Platform::MusicHandle first = music->FindSong(1)->hStream;
    // The second load still reports success, but the song already under id 1 is kept and the
    // module made for tune.XM is released, so one channel is left.
    EXPECT_TRUE(music->LoadSong(1, dir / "tune.XM"));
    EXPECT_EQ(music->FindSong(1)->hStream, first);
    EXPECT_EQ(music->FindSong(1)->hMusic, 0u);
    EXPECT_EQ(gBass->module->ChannelCount(), 1u);

    music->UnloadAllSongs();
    EXPECT_EQ(gBass->module->ChannelCount(), 0u);
    EXPECT_EQ(music->FindSong(1), nullptr);
}

TEST_F(MusicTest, SongsAreHeardAtTheirVolume) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    ASSERT_TRUE(music->LoadSong(2, dir / "tune.XM"));
    // Loading alone does not start playback.
    EXPECT_EQ(Peak(256), 0);

    music->PlaySong(1, 0, false);
    EXPECT_TRUE(music->IsSongPlaying(1));
    const int full = Peak(4410);
    EXPECT_GT(full, 8000);
    music->SetMusicVolume(0.5);
    // Halving the volume roughly halves the peak, within a fifth of the full level.
    EXPECT_NEAR(Peak(4410), full / 2, full / 5);
    music->SetMusicVolume(0.0);
    EXPECT_EQ(Peak(256), 0);
    music->SetMusicVolume(1.0);
    music->StopSong(1);
    EXPECT_FALSE(music->IsSongPlaying(1));
    EXPECT_EQ(Peak(256), 0);

    music->PlaySong(2, 0, false);
    // The tracker module's square wave is heard through the same mixer.
    EXPECT_GT(Peak(4410), 1000);
}

TEST_F(MusicTest, OneShotStreamEndsAndLoopingStreamGoesOn) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    ASSERT_TRUE(music->LoadSong(2, dir / "menu.ogg"));
    // With true the song plays once and with false it loops: after one second of rendering, the
    // quarter-second tone has ended only for song 1.
    music->PlaySong(1, 0, true);
    music->PlaySong(2, 0, false);
    Peak(44100);  // the tone lasts a quarter of a second
    EXPECT_FALSE(music->IsSongPlaying(1));
    EXPECT_TRUE(music->IsSongPlaying(2));
}

TEST_F(MusicTest, PlaySongUsesTheCap) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    music->SetSongVolumeCap(1, 0.5);
    music->PlaySong(1, 0, false);
    EXPECT_EQ(Volume(1), 50);
    // Changing the cap of a song that is already playing lowers its volume at once.
    music->SetSongVolumeCap(1, 0.25);
    EXPECT_EQ(Volume(1), 25);
    music->ChangeSongVolume(1, 0.75);  // not capped
    EXPECT_EQ(Volume(1), 75);
}

TEST_F(MusicTest, FadesStepOncePerUpdate) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    ASSERT_TRUE(music->LoadSong(2, dir / "menu.ogg"));
    ASSERT_TRUE(music->LoadSong(3, dir / "menu.ogg"));

    // Song 1 is stopped first, and FadeSongIn starts it again itself, at volume 0.
    music->StopSong(1);
    music->FadeSongIn(1, 0, 0.25, false);
    EXPECT_TRUE(music->IsSongPlaying(1));
    EXPECT_EQ(Volume(1), 0);

    music->PlaySong(2, 0, false);
    // With true the song stops once it has faded out, while song 3, faded with false, stays
    // playing at volume 0.
    music->FadeSongOut(2, true, 0.5);
    music->PlaySong(3, 0, false);
    music->FadeSongOut(3, false, 0.5);

    struct Step {
        int volume1, volume2, volume3;
        bool playing2, playing3;
    };
    const Step steps[] = {
        {25, 50, 50, true, true},
        {50, 0, 0, true, true},
        {75, 0, 0, false, true},  // song 2 stops in the update where it would fall below zero
        {100, 0, 0, false, true},
        {100, 0, 0, false, true},
    };
    // Each UpdateFades moves every fade by one step: song 1 rises by 25 per update (0.25) until it
    // holds at 100, and songs 2 and 3 fall by 50 per update (0.5), from 100 to 50 to 0.
    for (size_t i = 0; i < std::size(steps); ++i) {
        music->UpdateFades();
        EXPECT_EQ(Volume(1), steps[i].volume1) << "update " << i + 1;
        EXPECT_EQ(Volume(2), steps[i].volume2) << "update " << i + 1;
        EXPECT_EQ(Volume(3), steps[i].volume3) << "update " << i + 1;
        EXPECT_EQ(music->IsSongPlaying(2), steps[i].playing2) << "update " << i + 1;
        EXPECT_EQ(music->IsSongPlaying(3), steps[i].playing3) << "update " << i + 1;
    }
}

TEST_F(MusicTest, FadingOutSilentSongs) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    ASSERT_TRUE(music->LoadSong(2, dir / "menu.ogg"));
    music->PlaySong(1, 0, false);
    music->ChangeSongVolume(1, 0.0);
    music->FadeSongOut(1, true, 0.1);  // silent already: nothing to fade
    music->UpdateFades();
    EXPECT_TRUE(music->IsSongPlaying(1));

    music->PlaySong(2, 0, false);
    music->ChangeSongVolume(2, 0.0);
    // Unlike the single fade-out above, fading all songs stops the silent ones as well: both songs
    // have stopped after one update.
    music->FadeAllSongsOut(true, 0.1);
    music->UpdateFades();
    EXPECT_FALSE(music->IsSongPlaying(1));
    EXPECT_FALSE(music->IsSongPlaying(2));
}

TEST_F(MusicTest, ResumeAllResumesOnlyWhatWasPlaying) {
    ASSERT_TRUE(music->LoadSong(1, dir / "menu.ogg"));
    ASSERT_TRUE(music->LoadSong(2, dir / "menu.ogg"));
    music->PlaySong(1, 0, false);
    music->PauseAllSongs();
    EXPECT_FALSE(music->IsSongPlaying(1));
    EXPECT_EQ(Peak(256), 0);
    // Only song 1, which PauseAllSongs paused, comes back, and song 2, which was never played,
    // stays stopped.
    music->ResumeAllSongs();
    EXPECT_TRUE(music->IsSongPlaying(1));
    EXPECT_FALSE(music->IsSongPlaying(2));
    EXPECT_GT(Peak(4410), 1000);

    // Pausing and resuming a single song also leaves it playing.
    music->PauseSong(1);
    music->ResumeSong(1);
    EXPECT_TRUE(music->IsSongPlaying(1));
}

// Every call with an id that was never loaded is ignored without failing.
TEST_F(MusicTest, UnknownIdsAreIgnored) {
    music->PlaySong(9, 0, false);
    music->FadeSongIn(9, -1, 0.1, true);
    music->FadeSongOut(9, true, 0.1);
    music->SetSongVolumeCap(9, 0.1);
    music->SetSongAmplify(9, 0.1);
    music->UnloadSong(9);
    music->UpdateFades();
    EXPECT_FALSE(music->IsSongPlaying(9));
}

TEST(MusicLibraryShareTest, LastInterfaceReleasesTheLibrary) {
    setenv("VORN_BACKEND", "headless", 1);
    auto first = std::make_unique<BassMusicInterface>(nullptr);
    BASS_INSTANCE* library = gBass;
    ASSERT_NE(library, nullptr);
    auto second = std::make_unique<BassMusicInterface>(nullptr);
    EXPECT_EQ(gBass, library);
    EXPECT_EQ(gBassRefCount.load(), 2);
    // Releasing one of two interfaces keeps the library, and releasing the last one sets gBass
    // back to null and the count to 0.
    second.reset();
    EXPECT_EQ(gBass, library);
    first.reset();
    EXPECT_EQ(gBass, nullptr);
    EXPECT_EQ(gBassRefCount.load(), 0);
}

TEST(MusicLibraryShareTest, StartingTheLibraryKeepsTheMasterVolume) {
    setenv("VORN_BACKEND", "headless", 1);
    Platform::SetWaveOutVolume(12345);
    {
        BassMusicInterface music(nullptr);
        // Creating the interface leaves the wave-out volume set before it unchanged.
        EXPECT_EQ(Platform::GetWaveOutVolume(), 12345u);
    }
    // Puts the process-wide level back to 65535, so later tests do not start from 12345.
    Platform::SetWaveOutVolume(65535);
}

}  // namespace
}  // namespace Vorn
