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
// True when the row was read whole; a score below 0, a difficulty outside 0..2 or a name longer than
// the game writes goes back to its default (the name is cut) and the rest of the row stands. A row
// cut short by the end of the data is left as a new entry.
bool ReadHiscoreEntry(ProfileFieldReader& reader, HiscoreEntry& entry);

} // namespace Vorn
