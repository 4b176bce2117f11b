// Sizes written in sound file headers must not drive allocations before the bytes are known to
// exist. The largest single allocation made while loading shows what a header made the loader take.
#include "engine/sound/DSoundManager.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

std::atomic<std::size_t> gLargestAllocation{0};

void NoteAllocation(std::size_t size) {
    std::size_t largest = gLargestAllocation.load();
    while (size > largest && !gLargestAllocation.compare_exchange_weak(largest, size)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    NoteAllocation(size);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

// Libraries allocate with the nothrow forms; they must pair with the deletes below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    NoteAllocation(size);
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace Vorn {
namespace {

using namespace SoundTest;

constexpr std::size_t kModestAllocation = 1 << 20;

// Ogg pages carry a CRC over the page with its own CRC field zeroed.
uint32_t OggPageCrc(const uint8_t* page, std::size_t size) {
    uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint32_t>(i >= 22 && i < 26 ? 0 : page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

void SetOggPageCrc(Bytes& ogg, std::size_t page, std::size_t size) {
    const uint32_t crc = OggPageCrc(ogg.data() + page, size);
    for (int i = 0; i < 4; ++i) {
        ogg[page + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
}

// The fixture tone followed by a copy of its last page whose granule position (the stream's end in
// frames) is forged. The stream's start is read from the first audio page, so the forged end sets
// the length that the decoder reports.
Bytes OggClaimingFrames(uint64_t frames) {
    Bytes ogg = ReadFile(OggFixturePath());
    std::size_t last = 0;
    for (std::size_t i = 0; i + 4 <= ogg.size(); ++i) {
        if (ogg[i] == 'O' && ogg[i + 1] == 'g' && ogg[i + 2] == 'g' && ogg[i + 3] == 'S') {
            last = i;
        }
    }
    const std::size_t pageSize = ogg.size() - last;
    Bytes copy(ogg.begin() + static_cast<long>(last), ogg.end());
    constexpr uint8_t kEndOfStream = 4;
    ogg[last + 5] &= static_cast<uint8_t>(~kEndOfStream);
    SetOggPageCrc(ogg, last, pageSize);
    for (int i = 0; i < 8; ++i) {
        copy[6 + i] = static_cast<uint8_t>(frames >> (8 * i));
    }
    ++copy[18];  // page sequence number
    SetOggPageCrc(copy, 0, copy.size());
    ogg.insert(ogg.end(), copy.begin(), copy.end());
    return ogg;
}

Bytes WavWithDataSize(uint32_t size) {
    Chunk data{"data", {1, 2, 3, 4}};
    data.sizeOverride = size;
    return Riff({FmtChunk(1, 44100, 16), data});
}

TEST(SoundHeaderSizes, SizesPastTheFileAreRefusedWithoutAllocatingThem) {
    const struct {
        const char* what;
        const char* fileName;
        Bytes bytes;
    } cases[] = {
        {"wav data chunk of 256 MiB in a 44-byte file", "s.wav", WavWithDataSize(0x0FFFFFF0u)},
        {"wav data chunk a few bytes past the end", "s.wav", WavWithDataSize(64)},
        {"au of 256 MiB in a tiny file", "s.au", SunAu(2, 44100, 1, {1, 2}, 0x0FFFFFF0u)},
        {"au mu-law of 128 MiB in a tiny file", "s.au", SunAu(1, 44100, 1, {1, 2}, 0x07FFFFF0u)},
        {"au data offset past the end", "s.au",
         [] {
             Bytes au = SunAu(2, 44100, 1, {1, 2});
             au[7] = 0xF0;
             return au;
         }()},
        {"ogg claiming 200 MB of samples", "s.ogg", OggClaimingFrames(100000000)},
        {"ogg length that wraps to a small buffer", "s.ogg", OggClaimingFrames((1ull << 31) + 1000)},
        {"ogg length of 2^62 frames", "s.ogg", OggClaimingFrames(1ull << 62)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / c.fileName, c.bytes);
        DSoundManager manager{Platform::AudioMixer::CreateHeadless()};
        gLargestAllocation = 0;
        EXPECT_FALSE(manager.LoadSoundAt(0, dir / "s")) << c.what;
        EXPECT_LT(gLargestAllocation.load(), kModestAllocation) << c.what;
        EXPECT_EQ(manager.CountLoadedSounds(), 0) << c.what;
    }
}

}  // namespace
}  // namespace Vorn
