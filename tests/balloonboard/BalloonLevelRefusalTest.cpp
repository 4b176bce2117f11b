/*
 * Checks that the board refuses to open on a bad level file and that the player is told. Each row
 * writes a level file into a temporary balloon level folder, either damaged or not written at all.
 * The test then opens the board on that file inside the folder, expects a null board, and compares
 * the refusal it finds against the screen count taken before.
 */
#include "balloonboard/BalloonBoardTestSupport.h"

#include <climits>
#include <functional>
#include <string>

namespace Vorn::Testing {
namespace {

// Where the hill section's count lies in a level file: after the sky and the scenery.
size_t HillCountOffset(const Bytes& bytes) { return OffsetAfterSections(bytes, 8, 2); }

class BalloonLevelRefusal : public BalloonBoardTest, public ::testing::WithParamInterface<LevelRefusal> {};

TEST_P(BalloonLevelRefusal, TheBoardIsNotOpenedAndThePlayerIsTold)
{
    const LevelRefusal& refusal = GetParam();
    // The endless row opens level -1 with the endless flag, as the play tests do.
    const bool endless = refusal.file == kBalloonEndlessLevelFile;
    LevelFolder folder("balloon", LevelFolder::kAlone);
    ASSERT_TRUE(folder.Put(refusal));
    if (!endless)
        Player().completedLevels = refusal.file;
    // The screen count is taken before the board opens, so ExpectLevelRefused can compare against
    // it.
    const size_t screens = App().widgetManager->children.size();
    ClearScreens();
    BalloonBoard* const board =
        folder.Within([&] { return BalloonBoard::Open(&App(), false, endless ? -1 : refusal.file, endless, 1); });
    EXPECT_EQ(board, nullptr);
    // Deleting a null board does nothing; the delete only matters if a board opened despite the
    // damage.
    delete board;
    ExpectLevelRefused(L"balloon" + std::to_wstring(refusal.file) + L".bin", screens);
}

// By file: a level index, or 100 for the endless game.
const LevelRefusal kRefusals[] = {
    {"missing", 0, nullptr, true},
    {"cut_in_the_header", 0, [](Bytes& b) { b.resize(5); }},
    {"last_record_cut", 0, [](Bytes& b) { b.resize(b.size() - 3); }},
    {"sky_count_past_the_end", 0, [](Bytes& b) { SetLongAt(b, 8, 1000); }},
    {"sky_count_negative", 31, [](Bytes& b) { SetLongAt(b, 8, -3); }},
    {"nine_hills", 31, [](Bytes& b) { SetLongAt(b, HillCountOffset(b), 9); }},
    {"hill_kind_far_out", 3, [](Bytes& b) { SetLongAt(b, HillCountOffset(b) + 4, INT_MAX); }},
    {"sky_kind_far_out", 3, [](Bytes& b) { SetLongAt(b, 12, -2000000000); }},
    {"bytes_left_over", 44, [](Bytes& b) { b.insert(b.end(), {1, 2, 3, 4}); }},
    {"endless_level_cut", kBalloonEndlessLevelFile, [](Bytes& b) { b.resize(b.size() / 2); }},
    {"endless_balloon_count_negative", kBalloonEndlessLevelFile, [](Bytes& b) { SetLongAt(b, 4, -1); }},
};

// Each refusal row runs as a board test of its own.
INSTANTIATE_TEST_SUITE_P(Files, BalloonLevelRefusal, ::testing::ValuesIn(kRefusals), CaseName());

}  // namespace
}  // namespace Vorn::Testing
