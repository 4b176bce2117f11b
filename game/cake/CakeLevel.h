#pragma once
// The cake board's level data: the level file ("data\cake<n>.bin") read and checked whole before a
// board is opened, and the people schedule that a numbered level draws when it starts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vorn {

// The endless game's wall.
constexpr int kCakeEndlessLevelFile = 100;
// What one screen of the wall is wide; a screen-by-screen wall is a whole number of them.
constexpr int kCakeScreenWidth = 800;
constexpr int kCakeMaxScreens = 100;
// The longest wall a level can have: as many screens as a screen-by-screen wall may hold.
constexpr int kCakeMaxLength = kCakeScreenWidth * kCakeMaxScreens;
// Wall speed in tenths of a pixel per tick; faster walls leave the screen before anybody can look up.
constexpr int kCakeMaxSpeed = 1000;
// Seconds one screen may stay; the sum of a wall's screens stays far inside an int of ticks.
constexpr int kCakeMaxScreenSeconds = 36000;
// People a door may hold back.
constexpr int kCakeMaxDoorCount = 100;
// Records of one section; far more than a wall of the longest length has room for.
constexpr int kCakeMaxRecords = 1000;
// Coordinates further out than this are no place on a wall.
constexpr int kCakeMaxCoordinate = 100000;

// Table sizes the records pick from.
constexpr int kCakeDecorationKinds = 8;
constexpr int kCakeHatchTypes = 18;
constexpr int kCakeWallTopKinds = 5;

// Hatch types of the file: 0..11 and 17 are wall figures, 12..16 bare holes with a door.
constexpr int kCakeFirstDoorType = 12;
constexpr int kCakeLastDoorType = 16;
constexpr int kCakeSecondOstrichType = 17;

struct CakeLevelRecord {
    int kind = 0;   // decoration kind, hatch type or wall-top kind; 0 for buckets
    int x = 0;      // unused for wall tops, which are laid edge to edge
    int y = 0;
    int value = 0;  // hatches only: the mirror flag of a figure, the door count of a bare hole
};

struct CakeLevelFile {
    int speed = 0;   // tenths of a pixel per tick; 0 or less: screen by screen
    int length = 0;  // pixels
    std::vector<int> screenSeconds;  // screen-by-screen numbered levels only
    std::vector<CakeLevelRecord> decorations;
    std::vector<CakeLevelRecord> hatches;
    std::vector<CakeLevelRecord> wallTops;
    std::vector<CakeLevelRecord> buckets;

    // The people held back behind the doors of the level.
    int DoorTargetCount() const;
};

// "data\cake<index>.bin".
std::string CakeLevelPath(int index);

// Reads a whole level file; the endless wall has neither screen times nor the closing value. Every
// count is checked against the bytes left and every kind against the table it picks from, and the
// file must end right after its last value. False, with the reason in problem, when the bytes are no
// cake level; out is then not to be used.
bool ParseCakeLevelFile(const std::uint8_t* bytes, std::size_t size, bool endless, CakeLevelFile& out,
                        std::string& problem);

// ---- the people schedule ----

enum CakeScheduleKind : int {
    SCHEDULE_OLD_MAN = 0,
    SCHEDULE_HAIR_BOY = 1,
    SCHEDULE_HAT_MAN = 2,
    SCHEDULE_BUSINESS_MAN = 3,
    SCHEDULE_HAT_BOY = 4,
    SCHEDULE_CLOWN = 5,
    SCHEDULE_LOLLIPOP_GIRL = 6,
    SCHEDULE_CAMERAMAN = 8,
    SCHEDULE_MANAGER = 9,
};
constexpr int kCakeRegularKinds = 7;

// Someone who comes out (or the cameraman's walk) once the wall's lead reaches time.
struct CakeScheduleEntry {
    int kind = 0;
    int time = 0;
};

// How often each of the seven regular kinds comes on a level, and the kind that takes what the
// shares leave over.
void CakePeopleWeights(int level, int weights[kCakeRegularKinds], int* remainderKind);

// The regular people of a numbered level in time order: count appearances spread over run (the lead's
// whole course), drawn from a bag of the level's kinds. Draws the game's random numbers.
std::vector<CakeScheduleEntry> GenerateCakeSchedule(int level, int count, float run);

// The cameraman's walks and the managers of a level, each in the middle of one of equal parts of
// wallEnd, put among the regular people by time. Draws the game's random numbers.
void AddCakeCameramenAndManagers(std::vector<CakeScheduleEntry>& schedule, int level, int wallEnd);

// The speed bonuses a numbered level drops. Draws the game's random numbers.
int CakeSpeedBonusCount(int level);

}  // namespace Vorn
