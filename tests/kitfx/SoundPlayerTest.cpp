/*
 * Checks SoundPlayer, which drops repeat plays of an id that come within its minimum gap of ticks,
 * applies pan and pitch, queues the delayed candy floss sound and keeps one reusable instance for
 * the bounce sound. Every test runs over a headless mixer. Its sounds are constant-sample wave
 * files written to a temporary folder, so the peak level of a few rendered frames gives the number
 * of voices playing and their pan. The player counts ticks through Update; AdvanceTo moves it to a
 * tick before a play, and Restart gives a fresh player over a silent mix.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/VornAppBase.h"
#include "engine/sound/DSoundManager.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/SoundPlayer.h"
#include "platform/audio/AudioMixer.h"

namespace Vorn::KitFxTest {
namespace {

namespace fs = std::filesystem;

constexpr int kAmplitude = 3000;
constexpr int kLongFrames = Platform::kMixRate;  // one second: sounds that outlast every check
constexpr int kShortFrames = 4410;

constexpr int kLongA = 1;
constexpr int kLongB = 2;
constexpr int kShort = 3;
constexpr int kBounce = 5;
constexpr int kCandyFloss = 6;
// Never loaded, for checking what a failed play does.
constexpr int kNotLoaded = 7;

// A mono 16-bit wave at the mixing rate holding one constant sample value.
void WriteConstantWave(const fs::path& path, int frames)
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
    // Mono 16-bit, so each frame takes 2 bytes; the RIFF size below is this plus the 36 header
    // bytes after it.
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    text("RIFF");
    put32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    put32(16);
    // PCM format, one channel; byte rate is rate * 2 and block align 2 for a single 2-byte sample
    // per frame.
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
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Levels {
    int left = 0;
    int right = 0;
};

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes that run at once from sharing
        // files.
        dir = fs::temp_directory_path() / ("kitfx-sound-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        WriteConstantWave(dir / "long.wav", kLongFrames);
        WriteConstantWave(dir / "short.wav", kShortFrames);
        manager = new DSoundManager(mixer);
        app.mSoundManager = manager;  // the application deletes it
        // Four ids share the long wave, so any of them outlasts every check and adds exactly
        // kAmplitude per unpanned voice.
        for (int id : {kLongA, kLongB, kBounce, kCandyFloss})
            ASSERT_TRUE(manager->LoadSoundAt(id, (dir / "long").string()));
        ASSERT_TRUE(manager->LoadSoundAt(kShort, (dir / "short").string()));
        // The bounce and candy floss helpers read these globals, so they must point at loaded ids
        // before the player is made.
        SOUND_CIM_BOUNCE = kBounce;
        SOUND_CANDY_FLOSS = kCandyFloss;
        player = std::make_unique<SoundPlayer>(&app);
    }
    void TearDown() override
    {
        // The player is destroyed first, so its destructor can silence the kept bounce instance
        // while the manager still exists.
        player.reset();
        SOUND_CIM_BOUNCE = 0;
        SOUND_CANDY_FLOSS = 0;
        fs::remove_all(dir);
    }

    // A fresh player over a silent mix.
    void Restart()
    {
        player.reset();
        // Stopping every instance leaves a silent mix, so Voices counts only what the next plays
        // start.
        manager->StopAllInstances();
        player = std::make_unique<SoundPlayer>(&app);
    }

    void AdvanceTo(int tick)
    {
        while (player->GetTick() < tick)
            player->Update();
    }

    Levels Render(int frames)
    {
        // Stereo output is interleaved, two samples per frame; the peak of each channel is taken
        // separately.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        mixer->Render(out.data(), frames);
        Levels levels;
        for (int i = 0; i < frames; ++i) {
            levels.left = std::max(levels.left, std::abs(static_cast<int>(out[2 * i])));
            levels.right = std::max(levels.right, std::abs(static_cast<int>(out[2 * i + 1])));
        }
        return levels;
    }

    // How many unpanned copies of the constant sounds are playing right now.
    int Voices() { return static_cast<int>(std::lround(Render(4).right / double(kAmplitude))); }

    // Frames until the mix falls silent, in steps of 50.
    int FramesUntilSilent()
    {
        int frames = 0;
        while (frames < 4 * Platform::kMixRate) {
            std::vector<int16_t> out(100);
            mixer->Render(out.data(), 50);
            frames += 50;
            // out[98] is the left sample of the last of the 50 frames; the search gives up after 4
            // seconds of audio and returns -1.
            if (out[98] == 0)
                return frames;
        }
        return -1;
    }

    fs::path dir;
    std::shared_ptr<Platform::AudioMixer> mixer = Platform::AudioMixer::CreateHeadless();
    VornAppBase app;
    DSoundManager* manager = nullptr;
    std::unique_ptr<SoundPlayer> player;
};

TEST_F(SoundPlayerTest, MinimumGapDropsRepeatsAndOnlyPlaysMoveTheRecordedTick)
{
    struct Play {
        int tick;
        int gap;
        bool plays;
    };
    struct Case {
        const char* what;
        std::vector<Play> plays;
    };
    // A play goes through only when the tick is more than the gap past the last one that played.
    // With gap 10 after tick 100, 105 is dropped and 111 plays; with gap 2 after 8, 10 is dropped
    // and 11 plays. A dropped play leaves the recorded tick alone.
    const Case cases[] = {
        {"gap 0: once per tick", {{0, 0, true}, {0, 0, false}, {1, 0, true}, {1, 0, false}, {2, 0, true}}},
        {"gap 10: 101 to 110 dropped", {{100, 10, true}, {105, 10, false}, {111, 10, true}, {115, 10, false}}},
        {"a larger gap later", {{5, 0, true}, {8, 2, true}, {10, 2, false}, {11, 2, true}}},
    };
    for (const Case& c : cases) {
        Restart();
        int lastPlayed = -1;
        for (const Play& p : c.plays) {
            AdvanceTo(p.tick);
            const int before = Voices();
            player->Play(kLongA, p.gap);
            EXPECT_EQ(Voices() - before, p.plays ? 1 : 0) << c.what << ", tick " << p.tick;
            if (p.plays)
                lastPlayed = p.tick;
            EXPECT_EQ(player->LastPlayedTick(kLongA), lastPlayed) << c.what << ", tick " << p.tick;
        }
    }
}

TEST_F(SoundPlayerTest, GapsAreKeptPerSoundId)
{
    player->Play(kLongA, 0);
    player->Play(kLongB, 0);
    // A panned play of kLongA shares that id's gap with the plain play in the same tick, so it is
    // dropped while kLongB still plays.
    player->PlayPanned(kLongA, 0, 0);
    EXPECT_EQ(Voices(), 2);
}

TEST_F(SoundPlayerTest, PanReachesTheMixAndPitchChangesHowLongTheSoundLasts)
{
    player->PlayPanned(kLongA, 2000, 0);
    const Levels panned = Render(16);
    EXPECT_NEAR(panned.right, kAmplitude, 2);
    // Pan 2000 leaves the right channel at full level and lowers the left by the mixer's gain for
    // -2000.
    EXPECT_NEAR(panned.left, kAmplitude * Platform::AttenuationToGain(-2000), 2);

    struct Case {
        int steps;
        int lastsFrames;
    };
    // 12 semitones up halves how long the short sound lasts and 12 down doubles it; 60 frames of
    // slack cover the 50-frame steps of the search.
    for (const Case c : {Case{12, kShortFrames / 2}, Case{0, kShortFrames}, Case{-12, kShortFrames * 2}}) {
        Restart();
        player->PlayPitched(kShort, c.steps);
        EXPECT_NEAR(FramesUntilSilent(), c.lastsFrames, 60) << c.steps << " semitones";
    }
}

TEST_F(SoundPlayerTest, FailedPlaysCountForTheGapExceptPitchedOnes)
{
    player->Update();
    player->Play(kNotLoaded, 0);
    // The id was never loaded, yet a plain play still records tick 1, so it blocks repeats within
    // the gap.
    EXPECT_EQ(player->LastPlayedTick(kNotLoaded), 1);
    player->Update();
    player->PlayPitched(kNotLoaded + 1, 3);
    EXPECT_EQ(player->LastPlayedTick(kNotLoaded + 1), -1);

    // Without a sound manager a pitched play does nothing; a plain one still counts.
    app.mSoundManager = nullptr;
    player->PlayPitched(kLongA, 2);
    EXPECT_EQ(player->LastPlayedTick(kLongA), -1);
    player->Play(kLongB, 0);
    EXPECT_EQ(player->LastPlayedTick(kLongB), 2);
    app.mSoundManager = manager;
    EXPECT_EQ(Voices(), 0);
}

TEST_F(SoundPlayerTest, IdsOutsideTheTablePlayNothing)
{
    // Each id lies below 0 or at or past kSoundIdCount, where every play method, the bounce and
    // the candy floss helper do nothing.
    for (const int id : {-1, SoundPlayer::kSoundIdCount, 100000, INT_MIN}) {
        player->Update();
        player->Play(id, 0);
        player->PlayPanned(id, 100, 0);
        player->PlayPitched(id, 2);
        EXPECT_EQ(player->LastPlayedTick(id), -1) << id;
        SOUND_CIM_BOUNCE = id;
        player->PlayBouncePanned(-50);
        SOUND_CANDY_FLOSS = id;
        player->PlayCandyFlossDelayed();
    }
    // One update more than the candy floss delay would have played anything queued.
    for (int i = 0; i <= SoundPlayer::kCandyFlossDelay; ++i)
        player->Update();
    EXPECT_EQ(player->QueuedCount(), 0);
    EXPECT_EQ(Voices(), 0);
}

TEST_F(SoundPlayerTest, CandyFlossPlaysInThe41stUpdateAndQueuedTwinsCollapse)
{
    player->PlayCandyFlossDelayed();
    // After kCandyFlossDelay updates the sound is still queued; the next update plays it.
    for (int i = 0; i < SoundPlayer::kCandyFlossDelay; ++i)
        player->Update();
    EXPECT_EQ(Voices(), 0);
    EXPECT_EQ(player->QueuedCount(), 1);
    player->Update();
    EXPECT_EQ(Voices(), 1);
    EXPECT_EQ(player->QueuedCount(), 0);

    Restart();
    player->PlayCandyFlossDelayed();
    player->PlayCandyFlossDelayed();
    player->Update();
    // Made one tick after the first pair, this request falls due one update later and plays as a
    // second voice.
    player->PlayCandyFlossDelayed();
    AdvanceTo(SoundPlayer::kCandyFlossDelay + 1);
    EXPECT_EQ(Voices(), 1) << "both fall due in one update; the second is dropped by the gap";
    EXPECT_EQ(player->QueuedCount(), 1);
    player->Update();
    EXPECT_EQ(Voices(), 2);
    EXPECT_EQ(player->QueuedCount(), 0);
}

TEST_F(SoundPlayerTest, BounceRestartsOneKeptInstanceWhoseLastPanStays)
{
    player->PlayBouncePanned(3000);
    // The second play in the same tick leaves a single voice, panned right, so the left is
    // quieter.
    player->PlayBouncePanned(3000);
    Levels levels = Render(4);
    EXPECT_NEAR(levels.right, kAmplitude, 2) << "one voice";
    EXPECT_LT(levels.left, kAmplitude / 2);

    struct Step {
        int pan;
        bool quieterLeft;
    };
    // A pan of 0 leaves the kept instance at its last pan. After 3000 the left stays quieter;
    // after -3000 and then 0, the right does.
    for (const Step step : {Step{0, true}, Step{-3000, false}, Step{0, false}}) {
        player->Update();
        player->PlayBouncePanned(step.pan);
        levels = Render(4);
        EXPECT_EQ(std::max(levels.left, levels.right), kAmplitude) << "still one voice, pan " << step.pan;
        EXPECT_EQ(levels.left < levels.right, step.quieterLeft) << "pan " << step.pan;
    }

    // Plain plays of the id go through the kept instance too; pitched ones never do.
    player->Update();
    player->Play(kBounce, 0);
    levels = Render(4);
    EXPECT_EQ(std::max(levels.left, levels.right), kAmplitude);
    player->Update();
    player->PlayPitched(kBounce, 0);
    levels = Render(4);
    // The pitched play adds a second voice beside the kept instance, doubling the peak.
    EXPECT_EQ(std::max(levels.left, levels.right), 2 * kAmplitude);
}

TEST_F(SoundPlayerTest, DestroyingThePlayerSilencesTheKeptInstance)
{
    player->PlayBouncePanned(0);
    EXPECT_EQ(Voices(), 1);
    // Destroying the player stops the kept bounce instance, so nothing is left playing.
    player.reset();
    EXPECT_EQ(Voices(), 0);
}

}  // namespace
}  // namespace Vorn::KitFxTest
