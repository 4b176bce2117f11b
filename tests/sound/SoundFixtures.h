/*
 * Builds small sound files in memory for the sound tests: little-endian RIFF WAVE files from
 * chunks, big-endian Sun .au files, and a four-channel tracker module. Chunk's pad flag and the
 * size overrides let a test write headers that disagree with their data. The file also holds
 * helpers to write and read bytes, plus two scoped objects: one owns a temporary folder and
 * removes it, and the other switches the working folder and restores it.
 */
#pragma once
// Small sound files built in memory for the sound tests.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace Vorn::SoundTest {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first and drops anything above 16 bits.
inline void PutU16LE(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// For example, 0x12345678 becomes the bytes 78 56 34 12.
inline void PutU32LE(Bytes& out, uint32_t v) {
    PutU16LE(out, v & 0xFFFF);
    PutU16LE(out, v >> 16);
}
// For example, 0x1234 becomes the bytes 12 34.
inline void PutU16BE(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
inline void PutU32BE(Bytes& out, uint32_t v) {
    PutU16BE(out, v >> 16);
    PutU16BE(out, v & 0xFFFF);
}
inline void PutText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

struct Chunk {
    std::string id;
    Bytes body;
    bool padded = true;  // add the zero pad byte after an odd-sized body
    // Zero means the real body size is written. Any other value goes into the size field while the
    // body stays as it is, so a chunk can claim a size it does not have.
    uint32_t sizeOverride = 0;
};

// Block align is channels * bits / 8, and the byte rate is align * rate: stereo 16-bit at 44100
// gives align 4 and 176400 bytes per second. Tag 1 is PCM.
inline Chunk FmtChunk(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1) {
    Bytes body;
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    PutU16LE(body, tag);
    PutU16LE(body, channels);
    PutU32LE(body, rate);
    PutU32LE(body, align * rate);
    PutU16LE(body, align);
    PutU16LE(body, bits);
    return Chunk{"fmt ", body};
}

inline Chunk DataChunk16(const std::vector<int16_t>& samples) {
    Bytes body;
    for (int16_t s : samples) {
        PutU16LE(body, static_cast<uint16_t>(s));
    }
    return Chunk{"data", body};
}

// The RIFF size counts "WAVE", every chunk header and body, and the pad bytes, but not its own
// 8-byte header. Each chunk's size field still records the unpadded body size.
inline Bytes Riff(const std::vector<Chunk>& chunks) {
    Bytes body;
    PutText(body, "WAVE");
    for (const Chunk& chunk : chunks) {
        PutText(body, chunk.id);
        PutU32LE(body, chunk.sizeOverride != 0 ? chunk.sizeOverride : static_cast<uint32_t>(chunk.body.size()));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.padded && (chunk.body.size() & 1) != 0) {
            body.push_back(0);
        }
    }
    Bytes out;
    PutText(out, "RIFF");
    PutU32LE(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The header is six big-endian 32-bit words (24 bytes) followed by the 8-byte "annotate" text,
// which is why the data offset is 32.
inline Bytes SunAu(uint32_t encoding, uint32_t rate, uint32_t channels, const Bytes& data, uint32_t sizeOverride = 0) {
    Bytes out;
    PutText(out, ".snd");
    PutU32BE(out, 32);  // data offset: the header plus an 8-byte annotation
    PutU32BE(out, sizeOverride != 0 ? sizeOverride : static_cast<uint32_t>(data.size()));
    PutU32BE(out, encoding);
    PutU32BE(out, rate);
    PutU32BE(out, channels);
    PutText(out, "annotate");
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A one-pattern, four-channel tracker module playing a looped square wave.
inline Bytes SquareWaveModule() {
    // The file opens with a 20-byte blank title. Each of the 31 sample headers is then 30 bytes: a
    // 22-byte name, then the length in 16-bit words, finetune, volume, loop start and loop length.
    // Only sample 1 is used, 32 words long and looped over its whole length.
    Bytes out(20, 0);
    constexpr uint32_t kSampleWords = 32;
    for (int sample = 0; sample < 31; ++sample) {
        Bytes header(22, 0);
        const bool used = sample == 0;
        PutU16BE(header, used ? kSampleWords : 0);
        header.push_back(0);               // finetune
        header.push_back(used ? 64 : 0);   // volume
        PutU16BE(header, 0);               // loop start
        PutU16BE(header, used ? kSampleWords : 1);
        out.insert(out.end(), header.begin(), header.end());
    }
    out.push_back(1);    // song length
    out.push_back(127);  // restart
    // The 128-entry order table plays pattern 0, and song length 1 means only its first entry is
    // used.
    out.insert(out.end(), 128, 0);
    PutText(out, "M.K.");
    // One pattern holds 64 rows of 4 channels at 4 bytes per note, which is 1024 bytes.
    Bytes pattern(64 * 4 * 4, 0);
    constexpr uint32_t kPeriod = 428;
    // Row 0, channel 0: the sample number is split between the top nibbles of bytes 0 and 2, so
    // 0x01 and 0xAC carry period 428, and the 0x10 in byte 2 selects sample 1.
    pattern[0] = static_cast<uint8_t>(kPeriod >> 8);  // sample 1 (high nibble 0)
    pattern[1] = static_cast<uint8_t>(kPeriod & 0xFF);
    pattern[2] = 0x10;  // sample 1 (low nibble), no effect
    out.insert(out.end(), pattern.begin(), pattern.end());
    // The 64 bytes of sample data are 32 of 0x60 (+96 as signed 8-bit) and then 32 of 0xA0 (-96),
    // which makes one square-wave cycle.
    for (uint32_t i = 0; i < kSampleWords * 2; ++i) {
        out.push_back(i < kSampleWords ? 0x60 : 0xA0);
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a file that failed to open also throws.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A missing file gives an empty result, not an error.
inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorn-sound-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string's own buffer, so pattern then holds the
        // created folder's name.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        mPath = pattern;
    }
    ~TempDir() {
        // Errors are swallowed so that the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& Path() const { return mPath; }
    // Returns a string, for calls that take the file's name as text.
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// Changes the working folder for the life of the object.
class WorkingDir {
public:
    // The old folder is captured before the change, and the destructor goes back to it.
    explicit WorkingDir(const std::filesystem::path& path) : mOld(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingDir() { std::filesystem::current_path(mOld); }

private:
    std::filesystem::path mOld;
};

#ifdef SOUND_FIXTURE_OGG
// This exists only when the build defines SOUND_FIXTURE_OGG.
inline std::string OggFixturePath() {
    return SOUND_FIXTURE_OGG;
}
#endif

}  // namespace Vorn::SoundTest
