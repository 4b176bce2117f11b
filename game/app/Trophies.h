#pragma once
// The fifteen trophies: their names and descriptions, their pictures in the tent and on the award
// notice, and the counter through which each is earned. The counters themselves live in the profile.

#include <string>

#include "game/kit/TrophyIds.h"

namespace Vorn {

class Image;

// What a trophy is earned by.
enum class TrophyCounter {
    FastHits,            // runs of fast hits in a row
    AccurateHits,        // runs of hits without a miss
    TokenLevels,         // levels with enough of their tokens collected
    FriendlyFreeLevels,  // levels ended without hitting a friendly person
    FirstTryLevels,      // levels won on the first try
    ExpertLevels,        // levels with the expert goal reached
    Score                // the game's score passing a million at the end of a won level
};

struct TrophyCondition {
    TrophyCounter counter;
    int prerequisite;  // trophy that must be earned first, -1 for none
    int runLength;     // hits per run for the run counters, 0 otherwise
    int needed;        // runs, levels or points needed
    // Whether the count restarts when the trophy is awarded (runs and token levels) or runs on.
    bool restartsOnAward;
};

struct TrophyInfo {
    const wchar_t* name;
    const wchar_t* secondNameLine;  // the tent writes the name on two lines when set
    const char* descriptionFormat;  // 8-bit; formatted with descriptionNumber when that is not 0
    int descriptionNumber;
    Image** tentPicture;  // in the "TrophyTent" group
    Image** titlePicture;
    Image** noticePicture;  // permanently loaded
    float noticeTitleOffset;  // from the star's y down to the title's centre on the award notice
    // The award notice's message by game kind (shooter, cake thrower, puncher); one text for all when the
    // trophy does not depend on the game. An 8-bit format when noticeNumber is not 0.
    const char* noticeMessages[3];
    int noticeNumber;
    TrophyCondition condition;
};

// The table entry; index is 0..TROPHY_COUNT - 1.
const TrophyInfo& GetTrophyInfo(int index);
bool IsTrophyIndex(int index);
std::wstring TrophyName(int index);
std::wstring TrophyDescription(int index);
// The award notice's message for a board of that game kind (0 shooter, 1 cake thrower, 2 puncher).
std::wstring TrophyNoticeMessage(int index, int gameKind);

}  // namespace Vorn
