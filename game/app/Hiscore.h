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
// Refuses a negative score, a difficulty outside 0..2 and an over-long name.
bool ReadHiscoreEntry(ProfileFieldReader& reader, HiscoreEntry& entry);

} // namespace Vorn
