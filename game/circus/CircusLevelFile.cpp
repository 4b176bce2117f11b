// The circus level file, read whole and checked before a board is made from it. Kept apart from the
// rest of the level code so that the fuzz targets can build it on its own.

#include "engine/util/Common.h"
#include "game/kit/LevelFileReader.h"
#include "game/circus/CircusLevel.h"

namespace Vorn {

namespace {

using LevelReader = LevelFileReader;

// Both signs share one bound, so x and y may lie up to kCircusMaxCoordinate off either screen
// edge.
bool CoordinateInRange(int value) { return value >= -kCircusMaxCoordinate && value <= kCircusMaxCoordinate; }

// A negative count, or one above kCircusMaxObstacles, is refused before CountFits compares it with
// the bytes left. The reserve in ParseCircusLevelFile therefore only sees counts that passed all
// three checks.
bool ReadRecordCount(LevelReader& reader, int& count, std::string& problem)
{
    if (!reader.Count("prop", count, problem))
        return false;
    if (count < 0) {
        problem = StrFormat("the prop count %d is negative", count);
        return false;
    }
    if (count > kCircusMaxObstacles) {
        problem = StrFormat("%d props, at most %d fit a floor", count, kCircusMaxObstacles);
        return false;
    }
    return reader.CountFits("prop", count, problem);
}

bool ReadRecord(LevelReader& reader, int index, CircusObstacleRecord& record, std::string& problem)
{
    // All four fields are read before any check. A record that fails puts its index and its values
    // in problem.
    reader.Long(record.kind);
    reader.Long(record.x);
    reader.Long(record.y);
    reader.Long(record.throwChoice);
    // The kind must be one of the 17 prop kinds: the floor props 0..12, the two jumpers and the
    // two side walls.
    if (record.kind < 0 || record.kind >= kCircusObstacleKinds) {
        problem = StrFormat("prop record %d has kind %d, outside 0..%d", index, record.kind, kCircusObstacleKinds - 1);
        return false;
    }
    if (!CoordinateInRange(record.x) || !CoordinateInRange(record.y)) {
        problem = StrFormat("prop record %d lies at (%d, %d), far off the screen", index, record.x, record.y);
        return false;
    }
    return true;
}

}  // namespace

std::string CircusLevelPath(int index) { return StrFormat("data\\circus%d.bin", index); }

bool ParseCircusLevelFile(const std::uint8_t* bytes, std::size_t size, CircusLevelFile& out, std::string& problem)
{
    // The header holds the level time in seconds and the clown count, each capped at
    // kCircusMaxHeaderValue.
    if (!LevelReader::HasData(bytes, size, problem))
        return false;
    LevelReader reader(bytes, size);
    if (!reader.HeaderValue("level time", kCircusMaxHeaderValue, out.seconds, problem) ||
        !reader.HeaderValue("clown count", kCircusMaxHeaderValue, out.clownCount, problem))
        return false;
    int count = 0;
    if (!ReadRecordCount(reader, count, problem))
        return false;
    // out is cleared only once the header and the count have passed. A record that fails later
    // leaves out holding the records read so far.
    out.obstacles.clear();
    out.obstacles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CircusObstacleRecord record;
        if (!ReadRecord(reader, i, record, problem))
            return false;
        out.obstacles.push_back(record);
    }
    // Any bytes after the last record make the whole file fail.
    return reader.NothingFollows("prop record", problem);
}

void CircusObstaclePosition(const CircusObstacleRecord& record, int& x, int& y)
{
    // Jumpers and side walls stand at a fixed x just off a screen edge, lower than their record's y.
    struct EdgeSpot {
        int kind;
        int x;
        int below;
    };
    // A right jumper recorded at y 300 stands at (864, 364), and a left side wall at y 300 stands
    // at (-16, 328). Every other kind keeps its record's point.
    constexpr EdgeSpot kEdgeSpots[] = {
        {kCircusLeftJumper, -64, 64},
        {kCircusRightJumper, 864, 64},
        {kCircusLeftSide, -16, 28},
        {kCircusRightSide, 816, 28},
    };
    for (const EdgeSpot& spot : kEdgeSpots) {
        if (record.kind == spot.kind) {
            x = spot.x;
            y = record.y + spot.below;
            return;
        }
    }
    x = record.x;
    y = record.y;
}

}  // namespace Vorn
