/*
 * Tests DSoundManager and its sound instances on a headless mixer. WAV, Sun AU and Ogg files are
 * written into a temporary folder, loaded into numbered ids and played through instances, and the
 * mixer's stereo output is read back as left-channel samples. Each fixture has its own folder,
 * mixer and manager, so ids and instance slots start empty in every test. Calls must go in the
 * order load, then NewInstance and Start, then Render. The cached-WAV tests also change the
 * working directory, because the cached file and its recorded source are named relative to it.
 */
#include "engine/sound/DSoundInstance.h"
#include "engine/sound/DSoundManager.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace Vorn {
namespace {

using namespace SoundTest;
namespace fs = std::filesystem;

class SoundManagerTest : public ::testing::Test {
protected:
    // Left-channel samples of the next `frames` frames of the mix.
    std::vector<int> Render(int frames) {
        // The mixer writes interleaved stereo, two int16 values per frame. For 8 frames the buffer
        // holds 16 values, and the left samples sit at the even indexes.
        std::vector<int16_t> raw(static_cast<size_t>(frames) * 2);
        mixer->Render(raw.data(), frames);
        std::vector<int> left(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            left[i] = raw[2 * i];
        }
        return left;
    }

    // Loads `name` into id 0, plays it once and returns what it sounds like.
    std::vector<int> PlayToEnd(const std::string& name, int frames) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void. After a failed load, NewInstance(0) finds nothing in the slot, so the null
        // check below returns an empty vector.
        EXPECT_TRUE(manager.LoadSoundAt(0, dir / name)) << name;
        SoundInstance* instance = manager.NewInstance(0);
        EXPECT_NE(instance, nullptr);
        if (instance == nullptr) {
            return {};
        }
        // First argument false means play once, and the second turns on auto release.
        // AutoReleaseAfterTheEnd shows that such an instance discards itself after its end.
        instance->Start(false, true);
        return Render(frames);
    }

    void WriteWav(const std::string& name, const std::vector<Chunk>& chunks) { WriteFile(dir / (name + ".wav"), Riff(chunks)); }

    TempDir dir;
    std::shared_ptr<Platform::AudioMixer> mixer = Platform::AudioMixer::CreateHeadless();
    // Members are built in declaration order, so mixer already exists when it is handed to the
    // manager.
    DSoundManager manager{mixer};
};

// Six 16-bit mono samples, which is 12 bytes of sample data. That is the DataLength most WAV cases
// expect.
const std::vector<int16_t> kRamp = {100, -200, 300, -400, 500, -600};

TEST_F(SoundManagerTest, WavChunkLayoutsThatLoad) {
    // Every byte of the data chunk is XORed with 0x3C. The "scrambled" case puts a "xor " chunk
    // holding 0x3C before it and expects the plain ramp back, so the loader must undo the XOR with
    // that key.
    Bytes scrambled = DataChunk16(kRamp).body;
    for (uint8_t& b : scrambled) {
        b ^= 0x3C;
    }
    struct Case {
        const char* what;
        std::vector<Chunk> chunks;
    };
    // Each layout must decode to the same ramp. Chunks of odd size are written both with and
    // without the pad byte after them, and an unknown chunk may come before fmt.
    const Case cases[] = {
        {"plain", {FmtChunk(1, 44100, 16), DataChunk16(kRamp)}},
        {"odd chunk with pad byte", {FmtChunk(1, 44100, 16), Chunk{"LIST", {1, 2, 3}}, DataChunk16(kRamp)}},
        {"odd chunk without pad byte", {FmtChunk(1, 44100, 16), Chunk{"xor ", {0}, false}, DataChunk16(kRamp)}},
        {"scrambled", {FmtChunk(1, 44100, 16), Chunk{"xor ", {0x3C}, false}, Chunk{"data", scrambled}}},
        {"unknown chunk first", {Chunk{"junk", Bytes(10, 0xEE)}, FmtChunk(1, 44100, 16), DataChunk16(kRamp)}},
    };
    for (const Case& c : cases) {
        WriteWav("s", c.chunks);
        // Eight frames for six samples: the last two frames check that the sound goes silent once
        // its data ends.
        const std::vector<int> out = PlayToEnd("s", 8);
        ASSERT_EQ(out.size(), 8u);
        for (size_t i = 0; i < kRamp.size(); ++i) {
            EXPECT_EQ(out[i], kRamp[i]) << c.what << " sample " << i;
        }
        EXPECT_EQ(out[6], 0) << c.what;
        EXPECT_EQ(manager.DataLength(0), 12u) << c.what;
    }
}

TEST_F(SoundManagerTest, BrokenFilesFailWithoutLeavingASound) {
    // Breaking the first byte of the RIFF tag is enough to refuse an otherwise valid file.
    Bytes notRiff = Riff({FmtChunk(1, 44100, 16), DataChunk16(kRamp)});
    notRiff[0] = 'X';
    Chunk truncated = DataChunk16(kRamp);
    // The header claims 400 bytes while the body holds 12, so the file ends before its data does.
    truncated.sizeOverride = 400;
    const std::pair<const char*, Bytes> cases[] = {
        {"not RIFF", notRiff},
        {"float samples", Riff({FmtChunk(1, 44100, 32, 3), DataChunk16(kRamp)})},
        {"no data chunk", Riff({FmtChunk(1, 44100, 16)})},
        {"data shorter than its size", Riff({FmtChunk(1, 44100, 16), truncated})},
        {"three channels", Riff({FmtChunk(3, 44100, 16), DataChunk16(kRamp)})},
        {"empty file", Bytes{}},
    };
    for (const auto& [what, bytes] : cases) {
        WriteFile(dir / "bad.wav", bytes);
        // Id 7 must stay empty after every failure. No partly loaded sound may be counted or get
        // an instance.
        EXPECT_FALSE(manager.LoadSoundAt(7, dir / "bad")) << what;
        EXPECT_EQ(manager.CountLoadedSounds(), 0) << what;
        EXPECT_EQ(manager.NewInstance(7), nullptr) << what;
    }
    EXPECT_FALSE(manager.LoadSoundAt(7, dir / "no-such-file"));
}

TEST_F(SoundManagerTest, AuMuLawAndSignedLinearSamples) {
    // mu-law: 0xFF and 0x7F are silence, 0x80 and 0x00 the largest magnitudes.
    WriteFile(dir / "mu.au", SunAu(1, 44100, 1, {0xFF, 0x7F, 0x80, 0x00, 0xF0, 0x70}));
    // Six one-byte mu-law samples decode to the expected values. DataLength is 12, so each decoded
    // sample counts as two bytes.
    EXPECT_EQ(PlayToEnd("mu", 6), (std::vector<int>{0, 0, 31616, -31616, 120, -120}));
    EXPECT_EQ(manager.DataLength(0), 12u);

    // 8-bit linear AU samples are signed.
    WriteFile(dir / "lin.au", SunAu(2, 44100, 1, {0x40, 0xC0, 0x00, 0x7F}));
    // Each byte is read as signed and scaled by 256. For example, 0xC0 is -64, which gives -16384.
    EXPECT_EQ(PlayToEnd("lin", 4), (std::vector<int>{64 * 256, -64 * 256, 0, 127 * 256}));
}

TEST_F(SoundManagerTest, AuFilesThatAreRefused) {
    const std::pair<const char*, Bytes> cases[] = {
        {"16-bit linear encoding", SunAu(3, 44100, 1, {0, 1, 0, 2})},
        {"size that would overflow the buffer length", SunAu(1, 44100, 1, {0xFF, 0xFF}, 0x80000002u)},
        {"size past the end of the file", SunAu(1, 44100, 1, {0xFF, 0xFF}, 64)},
        {"bad magic", Bytes{'.', 's', 'n', 'x', 0, 0, 0, 24}},
    };
    for (const auto& [what, bytes] : cases) {
        WriteFile(dir / "bad.au", bytes);
        EXPECT_FALSE(manager.LoadSoundAt(3, dir / "bad")) << what;
        EXPECT_EQ(manager.CountLoadedSounds(), 0) << what;
    }
}

TEST_F(SoundManagerTest, OggDecodesToTheWholeTone) {
    fs::copy_file(OggFixturePath(), dir / "tone.ogg");
    // 11025 frames, a quarter second at 44100 Hz. DataLength expects 22050 bytes of 16-bit mono.
    constexpr int kFrames = 44100 / 4;
    const std::vector<int> out = PlayToEnd("tone", kFrames + 10);
    EXPECT_EQ(manager.DataLength(0), static_cast<uint32_t>(kFrames * 2));
    // Lossy, but close to the 441 Hz sine it was made from.
    double dot = 0, energyOut = 0, energyRef = 0;
    // Normalised correlation with the reference sine, so the overall gain of the decoder does not
    // matter. At 441 Hz and 44100 Hz, one cycle is exactly 100 samples.
    for (int i = 0; i < kFrames; ++i) {
        const double reference = 0.5 * 32767 * std::sin(2 * M_PI * 441.0 * i / 44100);
        dot += out[i] * reference;
        energyOut += static_cast<double>(out[i]) * out[i];
        energyRef += reference * reference;
    }
    EXPECT_GT(dot / std::sqrt(energyOut * energyRef), 0.99);
    // Ten extra frames were rendered, and one of them must be silent after the tone ends.
    EXPECT_EQ(out[kFrames + 5], 0);
}

TEST_F(SoundManagerTest, WavIsPreferredAndBrokenOggIsRefused) {
    fs::copy_file(OggFixturePath(), dir / "both.ogg");
    WriteWav("both", {FmtChunk(1, 44100, 16), DataChunk16(kRamp)});
    // Both both.ogg and both.wav exist. A DataLength of 12, the ramp's size rather than the tone's
    // 22050, shows the WAV was the one loaded.
    ASSERT_TRUE(manager.LoadSoundAt(1, dir / "both"));
    EXPECT_EQ(manager.DataLength(1), 12u);

    Bytes garbage = ReadFile(OggFixturePath());
    // Keeps the first third of the file and flips every seventh byte from offset 40 on, so the
    // stream cannot be decoded.
    garbage.resize(garbage.size() / 3);
    for (size_t i = 40; i < garbage.size(); i += 7) {
        garbage[i] ^= 0xA5;
    }
    WriteFile(dir / "broken.ogg", garbage);
    EXPECT_FALSE(manager.LoadSoundAt(2, dir / "broken"));
    WriteFile(dir / "text.ogg", Bytes{'n', 'o', 't', ' ', 'o', 'g', 'g'});
    EXPECT_FALSE(manager.LoadSoundAt(2, dir / "text"));
}

TEST_F(SoundManagerTest, CachedWavMustMatchItsSourceInsideTheDataFolder) {
    fs::create_directory(dir.Path() / "data");
    WriteFile(dir.Path() / "data" / "src.mp3", Bytes{1, 2, 3});
    WriteFile(dir.Path() / "outside.mp3", Bytes{1, 2, 3});
    WorkingDir cwd(dir.Path() / "data");
    // A zero time would make the "missing source" case look like a match, so both times must be
    // nonzero.
    const uint64_t sourceTime = DSoundManager::GetSourceFileTime("src.mp3");
    ASSERT_NE(sourceTime, 0u);
    uint64_t outsideTime = 0;
    {
        WorkingDir parent(dir.Path());
        outsideTime = DSoundManager::GetSourceFileTime("outside.mp3");
    }
    ASSERT_NE(outsideTime, 0u);

    // Body layout: a 16-bit name length, the name, and the 64-bit time as a low then a high 32-bit
    // half.
    auto depChunk = [](const std::string& name, uint64_t time) {
        Bytes body;
        PutU16LE(body, static_cast<uint32_t>(name.size()));
        PutText(body, name);
        PutU32LE(body, static_cast<uint32_t>(time));
        PutU32LE(body, static_cast<uint32_t>(time >> 32));
        return Chunk{"dep ", body};
    };
    struct Case {
        const char* what;
        std::string name;
        uint64_t time;
        bool loads;
    };
    // Only the matching source loads, in either slash form. A changed time, a missing file, a
    // parent folder or an absolute path are all refused.
    const Case cases[] = {
        {"matching source", "src.mp3", sourceTime, true},
        {"source in backslash form", ".\\src.mp3", sourceTime, true},
        {"changed source", "src.mp3", sourceTime + 1, false},
        {"missing source", "gone.mp3", 0, false},
        {"parent folder", "../outside.mp3", outsideTime, false},
        {"parent folder, backslashes", "..\\outside.mp3", outsideTime, false},
        {"absolute path", (dir.Path() / "outside.mp3").string(), outsideTime, false},
    };
    for (const Case& c : cases) {
        // Written into the data folder, which is the working directory here, and overwritten for
        // each case.
        WriteFile("cached.wav", Riff({FmtChunk(1, 44100, 16), depChunk(c.name, c.time), DataChunk16(kRamp)}));
        EXPECT_EQ(manager.LoadSoundAt(4, "cached"), c.loads) << c.what;
    }

    // A refused cache falls through to the other formats.
    WriteFile("cached.au", SunAu(2, 8000, 1, {1, 2, 3, 4}));
    EXPECT_TRUE(manager.LoadSoundAt(4, "cached"));
    // Four 8-bit linear samples give 4 bytes. Unlike mu-law, these are counted one byte each.
    EXPECT_EQ(manager.DataLength(4), 4u);
}

TEST_F(SoundManagerTest, CachedWaveRoundTrip) {
    WriteFile(dir / "orig.au", SunAu(1, 22050, 1, {0x80, 0x00, 0xF0, 0x70}));
    WorkingDir cwd(dir.Path());
    ASSERT_TRUE(manager.LoadSoundAt(5, "orig"));
    // An empty target name must fail.
    EXPECT_FALSE(manager.WriteCachedWave(5, "", "orig.au"));
    ASSERT_TRUE(manager.WriteCachedWave(5, "copy.wav", "orig.au"));
    // After a successful write, no .tmp file may be left beside the result.
    EXPECT_FALSE(fs::exists("copy.wav.tmp"));
    ASSERT_TRUE(manager.LoadSoundAt(6, "copy"));
    // Four mu-law samples were cached as 16-bit, so the reloaded copy holds 8 bytes.
    EXPECT_EQ(manager.DataLength(6), 8u);
    SoundInstance* instance = manager.NewInstance(6);
    instance->ShiftPitch(12);  // 22050 Hz doubled to the mix rate: one output frame per sample
    instance->Start(false, false);
    const std::vector<int> out = Render(4);
    EXPECT_EQ(out, (std::vector<int>{31616, -31616, 120, -120}));
}

TEST_F(SoundManagerTest, IdsAndInstanceSlots) {
    WriteWav("a", {FmtChunk(1, 44100, 16), DataChunk16(kRamp)});
    WriteWav("b", {FmtChunk(1, 44100, 16), DataChunk16(kRamp)});
    // Ids handed out by path start at 255 and count down. Asking for the same path again returns
    // the same id.
    EXPECT_EQ(manager.FindOrLoadSound(dir / "a"), 255);
    EXPECT_EQ(manager.FindOrLoadSound(dir / "a"), 255);
    EXPECT_EQ(manager.FindOrLoadSound(dir / "b"), 254);
    // FindFreeSoundId still reports 0, the lowest empty id, while FindOrLoadSound fills ids from
    // the top.
    EXPECT_EQ(manager.FindFreeSoundId(), 0);
    EXPECT_EQ(manager.CountLoadedSounds(), 2);
    manager.UnloadSound(254);
    EXPECT_EQ(manager.CountLoadedSounds(), 1);
    // An unloaded id is free again, and reloading b takes 254 back.
    EXPECT_EQ(manager.FindOrLoadSound(dir / "b"), 254);

    // Id 256 is outside the table and is refused.
    EXPECT_EQ(manager.NewInstance(256), nullptr);
    EXPECT_EQ(manager.NewInstance(3), nullptr);  // no sound loaded there
    EXPECT_FALSE(manager.SetSoundDefaultVolume(256, 0.5));
    EXPECT_FALSE(manager.SetSoundDefaultPan(256, 100));

    std::vector<SoundInstance*> held;
    // Fill every instance slot. The next request must fail, and discarding one instance frees
    // exactly one slot.
    for (int i = 0; i < kMaxSoundInstances; ++i) {
        held.push_back(manager.NewInstance(255));
        ASSERT_NE(held.back(), nullptr) << i;
    }
    EXPECT_EQ(manager.NewInstance(255), nullptr);
    held[9]->Discard();
    EXPECT_NE(manager.NewInstance(255), nullptr);
    EXPECT_EQ(manager.NewInstance(255), nullptr);
}

TEST_F(SoundManagerTest, SilentManagerAcceptsEverything) {
    // Silent manager: loads report success even for a missing file, but nothing is counted. The
    // instance it hands out accepts calls yet never starts or sounds.
    DSoundManager silent(nullptr, false);
    WriteWav("a", {FmtChunk(1, 44100, 16), DataChunk16(kRamp)});
    EXPECT_FALSE(silent.IsReady());
    EXPECT_TRUE(silent.LoadSoundAt(0, dir / "a"));
    EXPECT_TRUE(silent.LoadSoundAt(9, dir / "missing"));
    EXPECT_EQ(silent.FindFreeSoundId(), 0);
    EXPECT_EQ(silent.CountLoadedSounds(), 0);
    SoundInstance* instance = silent.NewInstance(0);
    ASSERT_NE(instance, nullptr);
    instance->ChangeVolume(0.5);
    instance->ShiftPitch(3);
    EXPECT_FALSE(instance->Start(true, false));
    EXPECT_FALSE(instance->IsSounding());
    EXPECT_FALSE(instance->IsDiscarded());
}

TEST(VolumeToAttenuationTest, Curve) {
    // Attenuation for each volume. 0.0433 still gives -1999, but 0.043 and everything below,
    // negatives included, drop straight to the -10000 floor.
    const std::pair<double, int> cases[] = {
        {1.0, 0}, {0.5, -605}, {0.25, -1138}, {0.05, -1956}, {0.0433, -1999},
        {0.043, -10000}, {0.0, -10000}, {-0.5, -10000}, {-3.0, -10000},
    };
    for (const auto& [volume, attenuation] : cases) {
        EXPECT_EQ(DSoundManager::VolumeToAttenuation(volume), attenuation) << volume;
    }
}

class SoundInstanceTest : public SoundManagerTest {
protected:
    void SetUp() override {
        // Id 1 holds 100 frames at 1000 and 44100 Hz. Id 2 holds the ramp at 22050 Hz.
        WriteWav("short", {FmtChunk(1, 44100, 16), DataChunk16(std::vector<int16_t>(100, 1000))});
        ASSERT_TRUE(manager.LoadSoundAt(1, dir / "short"));
        WriteWav("slow", {FmtChunk(1, 22050, 16), DataChunk16(kRamp)});
        ASSERT_TRUE(manager.LoadSoundAt(2, dir / "slow"));
    }
    static uint32_t Frequency(SoundInstance* instance) {
        uint32_t hz = 0;
        // Assumes every instance the manager hands out is a DSoundInstance. Reads the rate
        // actually set on its platform buffer.
        static_cast<DSoundInstance*>(instance)->Buffer()->GetFrequency(&hz);
        return hz;
    }
    static int32_t Volume(SoundInstance* instance) {
        int32_t volume = 0;
        static_cast<DSoundInstance*>(instance)->Buffer()->GetVolume(&volume);
        return volume;
    }
};

TEST_F(SoundInstanceTest, VolumeIsTheProductOfThreeFactors) {
    manager.SetSoundDefaultVolume(1, 0.5);
    SoundInstance* instance = manager.NewInstance(1);
    instance->ChangeVolume(0.5);
    // Default 0.5 times instance 0.5 is 0.25, which maps to -1138 as in the curve test.
    // CurrentVolume still reports the instance factor alone.
    EXPECT_EQ(Volume(instance), -1138);
    EXPECT_EQ(instance->CurrentVolume(), 0.5);
    instance->Start(true, false);
    EXPECT_GT(Render(4)[0], 0);
    // The effects volume is the third factor. At 0 the buffer goes to -10000 and the output is
    // silent.
    manager.SetEffectsVolume(0.0);
    EXPECT_EQ(Volume(instance), -10000);
    EXPECT_EQ(Render(4)[0], 0);
}

TEST_F(SoundInstanceTest, PitchShiftsFromTheOwnRate) {
    struct Case {
        unsigned int id;
        double steps;
        uint32_t hz;
    };
    // Rate is the sound's own rate times 2^(steps/12), truncated and held between 100 and 100000
    // Hz. For example, 22050 times 2^(0.5/12) is about 22696.1, which gives 22696. In the other
    // direction, 44100 times 2^(-120/12) is about 43, which is raised to 100.
    const Case cases[] = {
        // Truncated toward zero: an octave down from 44100 Hz lands just below 22050.
        {2, 12, 44100}, {2, 0, 22050}, {1, -120, 100}, {1, 40, 100000}, {1, -12, 22049}, {2, 0.5, 22696},
    };
    SoundInstance* instance = nullptr;
    for (const Case& c : cases) {
        instance = manager.NewInstance(c.id);
        instance->ShiftPitch(c.steps);
        EXPECT_EQ(Frequency(instance), c.hz) << c.steps;
        instance->Discard();
    }
    instance = manager.NewInstance(2);
    instance->ShiftPitch(12);
    instance->ShiftPitch(12);
    // A second ShiftPitch(12) still gives 44100, so each shift is measured from the sound's own
    // rate and does not add to the one before.
    EXPECT_EQ(Frequency(instance), 44100u);
}

TEST_F(SoundInstanceTest, PanCombinesDefaultAndOffset) {
    // The default pan of -10000 plus the offset of 10000 is centre, and both channels get the full
    // 1000. With offset 0, the default leaves the right channel silent.
    manager.SetSoundDefaultPan(1, -10000);
    SoundInstance* instance = manager.NewInstance(1);
    instance->ChangePan(10000);
    instance->Start(true, false);
    std::vector<int16_t> raw(8);
    mixer->Render(raw.data(), 4);
    EXPECT_EQ(raw[0], 1000);
    EXPECT_EQ(raw[1], 1000);
    instance->ChangePan(0);
    mixer->Render(raw.data(), 4);
    EXPECT_EQ(raw[0], 1000);
    EXPECT_EQ(raw[1], 0);
}

TEST_F(SoundInstanceTest, AutoReleaseAfterTheEnd) {
    SoundInstance* once = manager.NewInstance(1);
    SoundInstance* looping = manager.NewInstance(1);
    SoundInstance* halted = manager.NewInstance(1);
    once->Start(false, true);
    looping->Start(true, true);
    halted->Start(false, true);
    halted->Halt();
    EXPECT_TRUE(once->IsSounding());
    EXPECT_FALSE(once->IsDiscarded());
    // 1000 frames is well past the 100-frame sound. The one-shot instance discards itself, the
    // looping one keeps sounding, and the halted one waits for Discard.
    Render(1000);
    EXPECT_FALSE(once->IsSounding());
    EXPECT_TRUE(once->IsDiscarded());
    EXPECT_TRUE(looping->IsSounding());
    EXPECT_FALSE(looping->IsDiscarded());
    EXPECT_FALSE(halted->IsDiscarded());
    halted->Discard();
    EXPECT_TRUE(halted->IsDiscarded());
}

TEST_F(SoundInstanceTest, StopAllKeepsAutoRelease) {
    SoundInstance* released = manager.NewInstance(1);
    SoundInstance* kept = manager.NewInstance(1);
    released->Start(true, true);
    kept->Start(true, false);
    // Stops everything, but only instances started with auto release are discarded.
    manager.StopAllInstances();
    EXPECT_FALSE(released->IsSounding());
    EXPECT_FALSE(kept->IsSounding());
    EXPECT_TRUE(released->IsDiscarded());
    EXPECT_FALSE(kept->IsDiscarded());
    EXPECT_EQ(Render(4)[0], 0);
}

TEST_F(SoundInstanceTest, FailedDuplicateIsReportedNotFatal) {
    auto otherMixer = Platform::AudioMixer::CreateHeadless();
    std::unique_ptr<Platform::SoundBuffer> foreign;
    ASSERT_EQ(otherMixer->CreateBuffer(Platform::PcmFormat{44100, 16, 1}, 64, &foreign), Platform::AUDIO_OK);
    // The buffer comes from another mixer. The instance must record the failure and refuse to
    // start, not abort.
    DSoundInstance instance(&manager, foreign.get());
    EXPECT_TRUE(instance.DuplicateFailed());
    EXPECT_FALSE(instance.Start(false, false));
    EXPECT_FALSE(instance.IsSounding());
}

}  // namespace
}  // namespace Vorn
