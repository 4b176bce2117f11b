#pragma once
// The circus board's level data: the level file ("data\circus<n>.bin") that places the props of the
// floor, read and checked whole before a board is opened; the spring-clown kinds with their size
// classes and endless unlock times; and the plan of a numbered level, a timeline of clowns, swinging
// clowns and manager appearances spread over the level's ticks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vorn {

// Prop kinds of the level records: 0..12 props on the floor, then the jumpers and the side walls.
enum CircusObstacleKind : int {
    kCircusLeftJumper = 13,
    kCircusRightJumper,
    kCircusLeftSide,
    kCircusRightSide,
    kCircusObstacleKinds,  // how many kinds there are
};
static_assert(kCircusObstacleKinds == 17);
// A floor holds about a dozen props; anything far beyond that is no level.
constexpr int kCircusMaxObstacles = 64;
// Coordinates further out than this are no placement on an 800 x 600 screen; refusing them keeps the
// offsets added to them in range.
constexpr int kCircusMaxCoordinate = 100000;
// Header values (seconds, clowns) above this cannot come from a playable level.
constexpr int kCircusMaxHeaderValue = 1000000;
// The endless game plays on the floor of this level.
constexpr int kCircusEndlessLevelFile = 63;

struct CircusObstacleRecord {
    int kind = 0;
    int x = 0;
    int y = 0;
    int throwChoice = 0;
};

struct CircusLevelFile {
    int seconds = 0;
    int clownCount = 0;
    std::vector<CircusObstacleRecord> obstacles;
};

// "data\circus<index>.bin".
std::string CircusLevelPath(int index);

// Reads a whole level file. The record count is checked against the bytes that are left and every
// kind against the prop table; the file must end right after its last record. False, with the reason
// in problem, when the bytes are no circus level; out is then not to be used.
bool ParseCircusLevelFile(const std::uint8_t* bytes, std::size_t size, CircusLevelFile& out, std::string& problem);

// Where the loader puts a prop of the record: the jumpers and side walls stand just off the screen
// edges at the record's height, whatever x the record says.
void CircusObstaclePosition(const CircusObstacleRecord& record, int& x, int& y);

// ---- clowns ----

constexpr int kCircusClownKinds = 8;

// Size class of a spring-clown kind (1 small, 2 middle, 3 large); only small clowns go on jumpers.
int CircusClownSizeClass(int kind);

// The second of the endless game from which a spring-clown kind may come.
float CircusClownEndlessUnlock(int kind);

// ---- the plan of a numbered level ----

// A spawn entry: 0..7 a spring clown of that kind, a swinging clown, or an appearance of the manager.
enum CircusSpawnKind : int { kSpawnSwingingClown = 8, kSpawnManager = 9 };

struct CircusSpawnEntry {
    int kind = 0;
    int tick = 0;
};

// Weights of the spring-clown kinds on a level.
void CircusClownWeights(int level, int weights[kCircusClownKinds]);

// How many clowns of each kind a level of targetCount clowns brings; the rounding remainder goes to
// kind 2, whatever its weight.
void CircusClownCounts(int level, int targetCount, int counts[kCircusClownKinds]);

// The managers and swinging clowns of a level of that many ticks; they draw the game's random
// numbers. Levels too short for them get none.
int CircusManagerCount(int level, int levelTicks);
int CircusSwingerCount(int level, int levelTicks);

// The timeline of a numbered level in tick order: targetCount spring clowns that come closer
// together as the level goes on, then the managers and swinging clowns spread evenly between them.
// Draws the game's and the engine's random numbers.
std::vector<CircusSpawnEntry> BuildCircusTimeline(int level, int targetCount, int levelTicks, int managerCount,
                                                  int swingerCount);

}  // namespace Vorn
