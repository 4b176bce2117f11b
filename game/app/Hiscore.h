#pragma once

// One line of a hiscore table, and its form in the profile file.

#include <string>

namespace Vorn {

class Buffer;
class ProfileFieldReader;

struct HiscoreEntry {
    std::wstring name;
    int score = 0;
    // 0..2, the difficulty under which the score was made.
    int difficulty = 0;
};

// String name, int32 score, int32 difficulty.
void WriteHiscoreEntry(Buffer& buffer, const HiscoreEntry& entry);
// True when the row was read whole with a score of at least 0, a difficulty in 0..2 and a name the
// game could have written; else the row is left as a new entry.
bool ReadHiscoreEntry(ProfileFieldReader& reader, HiscoreEntry& entry);

} // namespace Vorn
