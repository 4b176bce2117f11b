// The balloon level file read and checked whole: every count against the bytes left, every kind
// against its table, nothing after the last record.

#include "engine/util/Common.h"
#include "game/kit/LevelFileReader.h"
#include "game/kit/LevelRecords.h"
#include "game/balloon/BalloonLevel.h"

namespace Vorn {

namespace {

using LevelReader = LevelFileReader;

// One section's limits as ReadSection applies them; ParseBalloonLevelFile gives each of the four
// sections its own rule.
struct SectionRule {
    const char* name;
    int kindCount;  // kinds must lie in 0..kindCount-1; 0: any value (the bunch mode)
    int maxCount;   // 0: as many as the file holds
};

// Inclusive on both ends, so with kBalloonMaxCoordinate at 100000 a value of -100000 passes and
// 100001 fails.
bool CoordinateInRange(int value) { return value >= -kBalloonMaxCoordinate && value <= kBalloonMaxCoordinate; }

bool ReadSection(LevelReader& reader, const SectionRule& rule, std::vector<BalloonLevelRecord>& out,
                 std::string& problem)
{
    // The count is checked before any record is read: a negative count is refused, and so is one
    // above maxCount, but only when maxCount is non-zero. Of the four rules, only hills set it,
    // capping them at 8.
    int count = 0;
    if (!reader.Count(rule.name, count, problem))
        return false;
    if (count < 0) {
        problem = StrFormat("the %s count %d is negative", rule.name, count);
        return false;
    }
    if (rule.maxCount > 0 && count > rule.maxCount) {
        problem = StrFormat("%d %s, at most %d fit a level", count, rule.name, rule.maxCount);
        return false;
    }
    // Each record goes through the lambda, and the lambda's third argument is ignored. On any
    // refusal the lambda fills problem with the record's index before returning false.
    return ReadLevelRecords(reader, rule.name, count, out, problem, [&](int i, const BalloonLevelRecord& record, int) {
        // A kindCount of 0 skips the kind test, so any bunch mode passes. For sky, with 11 kinds,
        // kind 11 is refused.
        if (rule.kindCount > 0 && (record.kind < 0 || record.kind >= rule.kindCount)) {
            problem = StrFormat("%s record %d has kind %d, outside 0..%d", rule.name, i, record.kind,
                                rule.kindCount - 1);
            return false;
        }
        if (!CoordinateInRange(record.x) || !CoordinateInRange(record.y)) {
            problem = StrFormat("%s record %d lies at (%d, %d), far off the screen", rule.name, i, record.x, record.y);
            return false;
        }
        return true;
    });
}

}  // namespace

std::string BalloonLevelPath(int index) { return StrFormat("data\\balloon%d.bin", index); }

bool ParseBalloonLevelFile(const std::uint8_t* bytes, std::size_t size, BalloonLevelFile& out, std::string& problem)
{
    if (!LevelReader::HasData(bytes, size, problem))
        return false;
    LevelReader reader(bytes, size);
    // Both header values come before any section, in this order, and each is capped at
    // kBalloonMaxHeaderValue.
    if (!reader.HeaderValue("level time", kBalloonMaxHeaderValue, out.seconds, problem) ||
        !reader.HeaderValue("balloon count", kBalloonMaxHeaderValue, out.balloons, problem))
        return false;
    const SectionRule sky{"sky piece", kBalloonSkyKinds, 0};
    const SectionRule scenery{"scenery", kBalloonSceneryKinds, 0};
    const SectionRule hills{"hill", kBalloonHillKinds, kBalloonMaxHills};
    const SectionRule bunches{"bunch", 0, 0};
    // Sections are read in file order: sky, scenery, hills, bunches. The || chain stops at the
    // first failure, so the sections after it are never read.
    if (!ReadSection(reader, sky, out.sky, problem) || !ReadSection(reader, scenery, out.scenery, problem) ||
        !ReadSection(reader, hills, out.hills, problem) || !ReadSection(reader, bunches, out.bunches, problem))
        return false;
    // Bytes left over after the bunch section make the whole file fail, even if every section read
    // well.
    return reader.NothingFollows("section", problem);
}

}  // namespace Vorn
