// Reads the input as a profile file and as one player record. Whatever the reader makes of a
// damaged file must be written back in a form that reads again without anything to mend, and as
// the same state: a mended file stays as it was mended.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/util/Buffer.h"
#include "game/app/PlayerProfile.h"

namespace {

Vorn::Buffer BufferOf(const std::uint8_t* data, std::size_t size) {
    Vorn::Buffer buffer;
    buffer.SetData(data, static_cast<int>(size));
    return buffer;
}

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// The factor is stored in ten-thousandths with the fraction cut off, so a round trip may lower it
// by one unit; every other value must come back exactly.
void RequireSameProfile(const Vorn::PlayerProfile& a, const Vorn::PlayerProfile& b) {
    Vorn::Buffer first;
    Vorn::Buffer second;
    Vorn::PlayerProfile aa = a;
    Vorn::PlayerProfile bb = b;
    Require(std::fabs(aa.difficultyFactor - bb.difficultyFactor) < 0.00015f);
    aa.difficultyFactor = bb.difficultyFactor = 1.0f;
    aa.Write(first);
    bb.Write(second);
    Require(first.data == second.data && aa.name == bb.name);
}

void CheckWholeFile(const std::uint8_t* data, std::size_t size) {
    Vorn::Buffer input = BufferOf(data, size);
    Vorn::ProfileFileContents contents;
    Vorn::ProfileFileSalvage salvage;
    const bool usable = Vorn::ReadProfileFile(input, contents, &salvage);
    Require(usable == !salvage.unusable);
    Require(contents.currentProfile >= 0 && contents.currentProfile < Vorn::kProfileCount);
    Require(contents.profiles.size() == static_cast<std::size_t>(Vorn::kProfileCount));
    if (!usable)
        return;
    Vorn::Buffer written;
    Vorn::WriteProfileFile(written, contents);
    Vorn::ProfileFileContents again;
    Vorn::ProfileFileSalvage second;
    Require(Vorn::ReadProfileFile(written, again, &second) && !second.damaged);
    Require(again.currentProfile == contents.currentProfile);
    for (int i = 0; i < Vorn::kProfileCount; ++i)
        RequireSameProfile(contents.profiles[static_cast<std::size_t>(i)], again.profiles[static_cast<std::size_t>(i)]);
    for (int table = 0; table < Vorn::kHiscoreTables; ++table) {
        for (int rank = 0; rank < Vorn::kHiscoreRanks; ++rank) {
            const Vorn::HiscoreEntry& a = contents.hiscores[table][rank];
            const Vorn::HiscoreEntry& b = again.hiscores[table][rank];
            Require(a.name == b.name && a.score == b.score && a.difficulty == b.difficulty);
        }
    }
    for (int level = 0; level < Vorn::kLevelCount; ++level)
        Require(contents.levelTopScores[level] == again.levelTopScores[level]);
    const Vorn::MiniGameTopScore* const tops[3][2] = {{&contents.cakeMiniTop, &again.cakeMiniTop},
                                                      {&contents.balloonMiniTop, &again.balloonMiniTop},
                                                      {&contents.circusMiniTop, &again.circusMiniTop}};
    for (const auto& pair : tops)
        Require(pair[0]->score == pair[1]->score && pair[0]->name == pair[1]->name);
}

void CheckOneRecord(const std::uint8_t* data, std::size_t size) {
    Vorn::Buffer input = BufferOf(data, size);
    Vorn::ProfileFieldReader reader(input);
    Vorn::PlayerProfile profile{Vorn::PlayerProfile::Blank{}};
    if (!profile.Read(reader))
        return;
    Vorn::Buffer written;
    profile.Write(written);
    Vorn::PlayerProfile again{Vorn::PlayerProfile::Blank{}};
    Require(again.Read(written));
    RequireSameProfile(profile, again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20))
        return 0;
    CheckWholeFile(data, size);
    CheckOneRecord(data, size);
    return 0;
}
