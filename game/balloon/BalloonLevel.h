#pragma once
// The balloon board's level data: the level file ("data\balloon<n>.bin") read and checked whole before
// a board is opened, the looks a spawned balloon can wear, and the wave generator that spreads a
// numbered level's balloons over a timeline of holder and passer-by entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vorn {

class Image;

// Ranges of the level file's kinds: sky pieces, scenery, hills.
constexpr int kBalloonSkyKinds = 11;
constexpr int kBalloonSceneryKinds = 19;
constexpr int kBalloonHillKinds = 6;
constexpr int kBalloonMaxHills = 8;
// Coordinates further out than this are no placement on an 800 x 600 screen; refusing them keeps the
// offsets added to them in range.
constexpr int kBalloonMaxCoordinate = 100000;
// Header values (seconds, balloons) above this cannot come from a playable level.
constexpr int kBalloonMaxHeaderValue = 1000000;
// The endless game's level file.
constexpr int kBalloonEndlessLevelFile = 100;

struct BalloonLevelRecord {
    int kind = 0;  // the bunch mode in the bunch section
    int x = 0;
    int y = 0;
};

struct BalloonLevelFile {
    int seconds = 0;
    int balloons = 0;
    std::vector<BalloonLevelRecord> sky;
    std::vector<BalloonLevelRecord> scenery;
    std::vector<BalloonLevelRecord> hills;
    std::vector<BalloonLevelRecord> bunches;
};

// "data\balloon<index>.bin".
std::string BalloonLevelPath(int index);

// Reads a whole level file. Every count is checked against the bytes that are left and every kind
// against the table it picks from; the file must end right after its last record. False, with the
// reason in problem, when the bytes are no balloon level; out is then not to be used.
bool ParseBalloonLevelFile(const std::uint8_t* bytes, std::size_t size, BalloonLevelFile& out, std::string& problem);

// ---- balloon looks ----

enum BalloonLook : int {
    LOOK_YELLOW = 0,
    LOOK_BLUE,
    LOOK_PINK,
    LOOK_RED,
    LOOK_SMALL_YELLOW,
    LOOK_SMALL_BLUE,
    LOOK_SMALL_PINK,
    LOOK_SMALL_RED,
    LOOK_HEART,
    LOOK_FLOWER,
    LOOK_MOON,
    LOOK_ELEPHANT,
    LOOK_FISH,
    LOOK_PIG,
    LOOK_DRAGON,
    LOOK_YELLOW_BIRD,
    LOOK_BLUE_BIRD,
    LOOK_PINK_BIRD,
    LOOK_GREEN_BIRD,
    LOOK_COUNT
};

// The shared balloon hit masks, by shape.
enum BalloonMaskKind : int {
    MASK_YELLOW = 0,
    MASK_SMALL_PINK,
    MASK_HEART,
    MASK_FLOWER,
    MASK_MOON,
    MASK_ELEPHANT,
    MASK_FISH,
    MASK_PIG,
    MASK_DRAGON,
    MASK_GIRL,
    MASK_YELLOW_BIRD,
    MASK_BLUE_BIRD,
    MASK_PINK_BIRD,
    MASK_GREEN_BIRD,
    MASK_KIND_COUNT
};

// Where the resource globals of a look live: they are filled anew whenever the board's group loads.
struct BalloonLookInfo {
    Image** body;
    Image** glow;
    int maskKind;
    int knotX, knotY;
    int hitX, hitY;
    int popColour, cloudColour;
};

const BalloonLookInfo& GetBalloonLook(int look);

// ---- waves ----

// A numbered level's timeline entry: count balloons (1..5) of a holder kind, or a passer-by.
struct BalloonTimelineEntry {
    static constexpr int kBiker = -1;
    static constexpr int kStiltWalker = -2;

    int count = 0;
    int kind = 0;
    int time = 0;  // ticks of the level clock
};

// Holder-kind weights of a level (kinds 0..7).
void BalloonWaveWeights(int level, int weights[8]);

// The timeline of a numbered level, in time order: entryCount holder entries holding targetCount
// balloons between them, and the level's stilt walkers and bikers. Draws the game's random numbers.
std::vector<BalloonTimelineEntry> GenerateBalloonWaves(int level, int entryCount, int targetCount, int levelTicks);

// How rare special balloons are on a level (0: none).
int BalloonSpecialRarity(int level);

}  // namespace Vorn
