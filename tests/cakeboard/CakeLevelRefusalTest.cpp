/*
 * Drives the real board into a refused level file and checks that no board opens, the player is
 * told the file's name, and the program keeps running. Each case damages a data set level written
 * to the test folder and finds section counts through SectionCountOffset. The last test cuts level
 * 8 and starts it through the application rather than opening the board directly.
 */
#include "cakeboard/CakeBoardTestSupport.h"

#include <climits>
#include <functional>
#include <string>

namespace Vorn::Testing {
namespace {

// Where a section's count lies: 0 decorations, 1 hatches, 2 wall tops, 3 buckets.
size_t SectionCountOffset(const Bytes& bytes, bool endless, int section)
{
    size_t offset = 8;
    // Screen times follow the 8-byte header only in a numbered level whose speed is not positive,
    // one per kCakeScreenWidth of wall length.
    if (!endless && LongAt(bytes, 0) <= 0)
        offset += 4 * static_cast<size_t>(LongAt(bytes, 4) / kCakeScreenWidth);
    return OffsetAfterSections(bytes, offset, section);
}

class CakeLevelRefusal : public CakeBoardTest, public ::testing::WithParamInterface<LevelRefusal> {};

TEST_P(CakeLevelRefusal, TheBoardIsNotOpenedAndThePlayerIsTold)
{
    const LevelRefusal& refusal = GetParam();
    const bool endless = refusal.file == kCakeEndlessLevelFile;
    ASSERT_TRUE(Folder().Put(refusal));
    // Makes the refused level the player's next one, as OpenFixtureLevel does; the endless wall
    // needs no such setting.
    if (!endless)
        Player().completedLevels = refusal.file;
    ClearScreens();
    // Counted before opening, so that ExpectLevelRefused can compare against it afterwards.
    const size_t screens = App().widgetManager->children.size();
    // The endless wall opens with level -1 and the endless flag set.
    CakeBoard* const board = OpenBoard(false, endless ? -1 : refusal.file, endless, 1, &Folder());
    EXPECT_EQ(board, nullptr);
    ExpectLevelRefused(L"cake" + std::to_wstring(refusal.file) + L".bin", screens);
    // The program goes on.
    EXPECT_FALSE(driver().HasShutDown());
}

// By file: a level index, or 100 for the endless wall.
const LevelRefusal kRefusals[] = {
    {"missing", 8, nullptr, true},
    {"cut_in_the_header", 8, [](Bytes& b) { b.resize(5); }},
    {"screen_time_negative", 8, [](Bytes& b) { SetLongAt(b, 8, -20); }},
    {"too_many_screens", 11, [](Bytes& b) { SetLongAt(b, 4, 800 * 200); }},
    {"hatch_count_past_the_end", 9, [](Bytes& b) { SetLongAt(b, SectionCountOffset(b, false, 1), 5000); }},
    {"hatch_type_far_out", 12, [](Bytes& b) { SetLongAt(b, SectionCountOffset(b, false, 1) + 4, INT_MAX); }},
    {"door_count_negative", 47,
     [](Bytes& b) {
         // The first hatch of the level is a bare hole with a door.
         SetLongAt(b, SectionCountOffset(b, false, 1) + 4 + 12, -5);
     }},
    {"wall_top_kind_far_out", 45, [](Bytes& b) { SetLongAt(b, SectionCountOffset(b, false, 2) + 4, -1); }},
    {"bucket_count_negative", 45, [](Bytes& b) { SetLongAt(b, SectionCountOffset(b, false, 3), -1); }},
    {"closing_value_cut", 16, [](Bytes& b) { b.resize(b.size() - 2); }},
    {"bytes_left_over", 57, [](Bytes& b) { b.insert(b.end(), {1, 2, 3, 4}); }},
    {"endless_wall_cut", kCakeEndlessLevelFile, [](Bytes& b) { b.resize(b.size() / 2); }},
    {"endless_wall_too_long", kCakeEndlessLevelFile, [](Bytes& b) { SetLongAt(b, 4, INT_MAX); }},
};

INSTANTIATE_TEST_SUITE_P(Files, CakeLevelRefusal, ::testing::ValuesIn(kRefusals), CaseName());

// The park map starts a level through the application; a refused file leaves the map in front.
TEST_F(CakeBoardTest, ALevelStartWithARefusedFileLeavesNoBoard)
{
    Bytes bytes = ReadDataSetLevel("cake", 8);
    // Taking six bytes off the end removes the closing value and two bytes of the last record.
    bytes.resize(bytes.size() - 6);
    Folder().Write(8, bytes);
    Player().completedLevels = 8;
    Folder().Within([&] {
        App().StartLevel(-1);
        return 0;
    });
    EXPECT_EQ(App().cakeBoard, nullptr);
    // Exactly one message box, taken from the headless platform, reports the refusal.
    EXPECT_EQ(Platform::Headless::TakeShownMessageBoxes().size(), 1u);
    driver().Advance(5);
    EXPECT_FALSE(driver().HasShutDown());
}

}  // namespace
}  // namespace Vorn::Testing
