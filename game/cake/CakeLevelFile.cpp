// Reading a cake level file. Nothing here trusts the bytes: a value is read only after its bytes were
// found to be there, and every count and kind is checked before the board lays out a single hatch.

#include "game/cake/CakeLevel.h"

#include "engine/util/Common.h"
#include "game/kit/LevelFileReader.h"
#include "game/kit/LevelRecords.h"

namespace Vorn {

namespace {

using LevelReader = LevelFileReader;

// Both bounds are inclusive, so plus and minus kCakeMaxCoordinate are still accepted.
bool CoordinateInRange(int value) { return value >= -kCakeMaxCoordinate && value <= kCakeMaxCoordinate; }

// Types 12 to 16 inclusive are bare holes whose value is a door count.
bool IsDoorType(int type) { return type >= kCakeFirstDoorType && type <= kCakeLastDoorType; }

// One record section: its name for the problem text, the size of the table its kind picks from,
// and whether its x is checked.
struct SectionRule {
    const char* name;
    int kindCount;  // 0: the first value is reserved and not looked at
    bool checkX;  // wall tops keep no x of their own
};

// What a record of the section may hold beyond its kind.
bool CheckRecord(const SectionRule& rule, int index, const CakeLevelRecord& record, std::string& problem)
{
    // Buckets have kindCount 0, so their first value is never checked.
    if (rule.kindCount > 0 && (record.kind < 0 || record.kind >= rule.kindCount)) {
        problem = StrFormat("%s record %d has kind %d, outside 0..%d", rule.name, index, record.kind,
                            rule.kindCount - 1);
        return false;
    }
    // Wall tops skip only the x check; y is checked for every section.
    if ((rule.checkX && !CoordinateInRange(record.x)) || !CoordinateInRange(record.y)) {
        problem = StrFormat("%s record %d lies at (%d, %d), far off the wall", rule.name, index, record.x, record.y);
        return false;
    }
    // Only the hatch section has kindCount equal to kCakeHatchTypes. Within it only door types are
    // limited, because a figure's value is its mirror flag.
    if (rule.kindCount == kCakeHatchTypes && IsDoorType(record.kind) &&
        (record.value < 0 || record.value > kCakeMaxDoorCount)) {
        problem = StrFormat("hatch record %d holds %d people behind its door, outside 0..%d", index, record.value,
                            kCakeMaxDoorCount);
        return false;
    }
    return true;
}

bool ReadSection(LevelReader& reader, const SectionRule& rule, std::vector<CakeLevelRecord>& out,
                 std::string& problem)
{
    int count = 0;
    if (!reader.Count(rule.name, count, problem))
        return false;
    // The count is limited before any record is read, so a corrupt count cannot drive a huge read.
    if (count < 0 || count > kCakeMaxRecords) {
        problem = StrFormat("the %s count %d is outside 0..%d", rule.name, count, kCakeMaxRecords);
        return false;
    }
    // Each record's last value is stored and the record is checked by CheckRecord as it is read.
    return ReadLevelRecords(reader, rule.name, count, out, problem, [&](int i, CakeLevelRecord& record, int value) {
        record.value = value;
        return CheckRecord(rule, i, record, problem);
    });
}

bool ReadHeader(LevelReader& reader, bool endless, CakeLevelFile& out, std::string& problem)
{
    if (!reader.Long(out.speed) || !reader.Long(out.length)) {
        problem = "the file ends before its wall speed and length";
        return false;
    }
    // Only numbered levels have a speed limit. The endless wall's speed is taken as read.
    if (!endless && out.speed > kCakeMaxSpeed) {
        problem = StrFormat("the wall speed %d is above %d", out.speed, kCakeMaxSpeed);
        return false;
    }
    // The length must lie between one screen (800) and 100 screens (80000) pixels.
    if (out.length < kCakeScreenWidth || out.length > kCakeMaxLength) {
        problem = StrFormat("the wall length %d is outside %d..%d", out.length, kCakeScreenWidth, kCakeMaxLength);
        return false;
    }
    // The list is emptied first so that a reused out keeps no screen times from an earlier file.
    out.screenSeconds.clear();
    if (endless || out.speed > 0)
        return true;
    // The number of screens is rounded down. For example, a length of 2000 gives 2 screen times,
    // and the last 400 pixels get none.
    const int screens = out.length / kCakeScreenWidth;
    for (int i = 0; i < screens; ++i) {
        int seconds = 0;
        if (!reader.Long(seconds)) {
            problem = StrFormat("the file ends before the time of screen %d", i);
            return false;
        }
        if (seconds < 0 || seconds > kCakeMaxScreenSeconds) {
            problem = StrFormat("screen %d stays %d seconds, outside 0..%d", i, seconds, kCakeMaxScreenSeconds);
            return false;
        }
        out.screenSeconds.push_back(seconds);
    }
    return true;
}

}  // namespace

// Door holes can hold at most 1000 records of 100 people each, so the sum stays well inside an
// int.
int CakeLevelFile::DoorTargetCount() const
{
    int doors = 0;
    for (const CakeLevelRecord& hatch : hatches) {
        if (IsDoorType(hatch.kind))
            doors += hatch.value;
    }
    return doors;
}

std::string CakeLevelPath(int index) { return StrFormat("data\\cake%d.bin", index); }

bool ParseCakeLevelFile(const std::uint8_t* bytes, std::size_t size, bool endless, CakeLevelFile& out,
                        std::string& problem)
{
    // The order is fixed: the header, then the decoration, hatch, wall top and bucket sections,
    // then the closing value on numbered levels. Nothing may follow.
    if (!LevelReader::HasData(bytes, size, problem))
        return false;
    LevelReader reader(bytes, size);
    if (!ReadHeader(reader, endless, out, problem))
        return false;
    const SectionRule decorations{"decoration", kCakeDecorationKinds, true};
    const SectionRule hatches{"hatch", kCakeHatchTypes, true};
    const SectionRule wallTops{"wall top", kCakeWallTopKinds, false};
    const SectionRule buckets{"bucket", 0, true};
    if (!ReadSection(reader, decorations, out.decorations, problem) ||
        !ReadSection(reader, hatches, out.hatches, problem) || !ReadSection(reader, wallTops, out.wallTops, problem) ||
        !ReadSection(reader, buckets, out.buckets, problem))
        return false;
    int closing = 0;
    // The closing value has to be present, but it is not stored.
    if (!endless && !reader.Long(closing)) {
        problem = "the file ends before its closing value";
        return false;
    }
    return reader.NothingFollows("section", problem);
}

}  // namespace Vorn
