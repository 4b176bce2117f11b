#pragma once
// The reader under the three boards' level files: little-endian signed 32-bit values and records of
// four of them. Nothing is read before its bytes were found to be there; a reader that runs out says
// so, and a count is checked against the bytes left before any record of it is read. Header-only, so
// that a level file's reader builds on its own (the fuzz targets do).

#include <cstddef>
#include <cstdint>

namespace Vorn {

class LevelFileReader {
public:
    static constexpr std::size_t kValueBytes = 4;
    static constexpr std::size_t kRecordBytes = 16;

    LevelFileReader(const std::uint8_t* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}

    std::size_t Remaining() const { return mSize - mPos; }

    // Whether the bytes left hold that many records.
    bool HoldsRecords(int count) const { return static_cast<std::size_t>(count) <= Remaining() / kRecordBytes; }

    bool Long(int& value)
    {
        if (Remaining() < kValueBytes)
            return false;
        const std::uint32_t raw = static_cast<std::uint32_t>(mBytes[mPos]) |
                                  static_cast<std::uint32_t>(mBytes[mPos + 1]) << 8 |
                                  static_cast<std::uint32_t>(mBytes[mPos + 2]) << 16 |
                                  static_cast<std::uint32_t>(mBytes[mPos + 3]) << 24;
        value = static_cast<int>(raw);
        mPos += kValueBytes;
        return true;
    }

private:
    const std::uint8_t* mBytes;
    std::size_t mSize;
    std::size_t mPos = 0;
};

}  // namespace Vorn
