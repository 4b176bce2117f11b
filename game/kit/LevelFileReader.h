#pragma once
// The reader under the three boards' level files: little-endian signed 32-bit values and records of
// four of them. Nothing is read before its bytes were found to be there; a reader that runs out says
// so, and a count is checked against the bytes left before any record of it is read. The problems it
// names are worded alike for the three files. Header-only, so that a level file's reader builds on its
// own (the fuzz targets do).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/util/Common.h"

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

    // Whether there is anything to read: no bytes at all is an empty file, a null buffer with a size is not.
    static bool HasData(const std::uint8_t* bytes, std::size_t size, std::string& problem)
    {
        if (bytes == nullptr && size != 0) {
            problem = "no data";
            return false;
        }
        return true;
    }

    // A header value within 0..max, named what in the problem.
    bool HeaderValue(const char* what, int max, int& value, std::string& problem)
    {
        if (!Long(value)) {
            problem = StrFormat("the file ends before the %s", what);
            return false;
        }
        if (value < 0 || value > max) {
            problem = StrFormat("the %s %d is outside 0..%d", what, value, max);
            return false;
        }
        return true;
    }

    // The count of a section of records; its range is the caller's to check, then CountFits.
    bool Count(const char* name, int& count, std::string& problem)
    {
        if (Long(count))
            return true;
        problem = StrFormat("the file ends before the %s count", name);
        return false;
    }

    // Whether the bytes left hold the count's records.
    bool CountFits(const char* name, int count, std::string& problem)
    {
        if (HoldsRecords(count))
            return true;
        problem = StrFormat("the %s count %d needs more bytes than the file has", name, count);
        return false;
    }

    // Nothing may follow the last record.
    bool NothingFollows(const char* last, std::string& problem)
    {
        if (Remaining() == 0)
            return true;
        problem = StrFormat("%zu bytes follow the last %s", Remaining(), last);
        return false;
    }

private:
    const std::uint8_t* mBytes;
    std::size_t mSize;
    std::size_t mPos = 0;
};

}  // namespace Vorn
