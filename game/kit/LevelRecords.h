#pragma once
// The record sections of the board level files: each record is four longs (kind, x, y and a value of
// the board's own), read only once the section's count is known to fit the bytes left.

#include <cstddef>
#include <string>
#include <vector>

#include "game/kit/LevelFileReader.h"

namespace Vorn {

// accept(index, record, value) checks a record read whole (kind, x and y stored, the fourth long in value)
// and says whether it may stand; the first it refuses ends the read.
template <class Record, class Accept>
bool ReadLevelRecords(LevelFileReader& reader, const char* name, int count, std::vector<Record>& out,
                      std::string& problem, Accept accept)
{
    if (!reader.CountFits(name, count, problem))
        return false;
    out.clear();
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Record record;
        int value = 0;
        reader.Long(record.kind);
        reader.Long(record.x);
        reader.Long(record.y);
        reader.Long(value);
        if (!accept(i, record, value))
            return false;
        out.push_back(record);
    }
    return true;
}

}  // namespace Vorn
