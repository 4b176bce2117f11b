#include "circusboard/CircusBoardTestSupport.h"

#include <string>

#include "engine/resources/ResourceManager.h"
#include "game/app/InGameMenu.h"
#include "game/app/TutorialDialog.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {
namespace {

// ---- damaged level files ----

std::vector<std::uint8_t> KindOutOfTable()
{
    // One record of prop kind 40, which no table holds.
    return {55, 0, 0, 0, 28, 0, 0, 0, 1, 0, 0, 0, 40, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0};
}

TEST_F(CircusBoardTest, ADamagedLevelFileIsRefusedWithAMessageAndNoBoardOpens)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } damages[] = {
        {"empty", {}},
        {"count beyond the bytes", {55, 0, 0, 0, 28, 0, 0, 0, 9, 0, 0, 0}},
        {"kind out of the table", KindOutOfTable()},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        const ReplacedLevelFile replaced(CircusGame::Folder(), "circus", 17, damage.bytes);
        Platform::Headless::TakeShownMessageBoxes();
        Widget* const before = driver().CurrentScreen();
        App().StartLevel(17);
        EXPECT_EQ(Board(), nullptr);
        EXPECT_EQ(driver().CurrentScreen(), before);
        const auto shown = Platform::Headless::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown.front().text.find(L"circus17.bin"), std::wstring::npos) << shown.front().text;
        driver().Advance(5);
    }
    // The real file plays again.
    App().StartLevel(17);
    EXPECT_NE(Board(), nullptr);
}

TEST_F(CircusBoardTest, TheMapStaysWhenTheEndlessFloorIsDamaged)
{
    const ReplacedLevelFile replaced(CircusGame::Folder(), "circus", kCircusEndlessLevelFile, KindOutOfTable());
    ASSERT_NE(MapScreens::endlessBoards[2], nullptr);
    EXPECT_EQ(MapScreens::endlessBoards[2](&App(), 1), nullptr);
    EXPECT_EQ(Board(), nullptr);
    EXPECT_EQ(Platform::Headless::TakeShownMessageBoxes().size(), 1u);
}

// ---- the floor of a level ----

TEST_F(CircusBoardTest, SideWallsEndTheFloorInReverseFileOrderAndTheRopeComesLast)
{
    CircusLevelFile file;
    file.obstacles = {{kCircusLeftSide, 300, 100, 0},
                      {2, 503, 248, 0},
                      {kCircusRightSide, 300, 160, 0},
                      {0, 193, 240, 0},
                      {kCircusLeftJumper, 0, 396, 0}};
    CircusBoard board(&App(), false, 17, false, 0, file);
    ASSERT_EQ(board.obstacles.size(), 6u);
    // The floor props by depth (a box is 97 deep, a heart box 95, a jumper 0), then the side walls in
    // reverse, then the rope.
    EXPECT_EQ(board.obstacles[0]->x, 193);
    EXPECT_EQ(board.obstacles[1]->x, 503);
    EXPECT_EQ(board.obstacles[2]->x, -64);
    EXPECT_EQ(board.obstacles[2]->y, 460);
    EXPECT_EQ(board.obstacles[3]->x, 816);
    EXPECT_EQ(board.obstacles[3]->y, 188);
    EXPECT_EQ(board.obstacles[4]->x, -16);
    EXPECT_EQ(board.obstacles[4]->y, 128);
    EXPECT_EQ(board.obstacles[5], board.swinger);
    EXPECT_EQ(board.swinger->placement, PLACEMENT_SWINGER);
}

// ---- leaving ----

TEST_F(CircusBoardTest, ExitToMapFromTheMenuLeavesTheLevelWithoutCost)
{
    CircusBoard* const board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(WaitForClown(board).has_value());
    const std::optional<PunchPoint> aim = NearestPunchableClown(*board, 400, 300);
    ASSERT_TRUE(aim.has_value());
    ClickAt(aim->x, aim->y);
    driver().TypeText(L"\x1b");
    GameDialog* const menu = WaitForShownDialog(CircusBoard::kMenuDialogId);
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(board->pause.count, 1);
    ButtonWidget* const exit = static_cast<MenuDialog*>(menu)->GetButton(MenuDialog::kExitToMap);
    ASSERT_NE(exit, nullptr);
    ClickWidget(*exit);
    ASSERT_TRUE(driver().RunUntil([&] { return board->exitCode != 0; }, 200));
    EXPECT_EQ(board->exitCode, CircusBoard::kExitToMap);
    ASSERT_TRUE(WaitForHandOver(board, 600));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kReturn);
    EXPECT_EQ(Player().lives, 3);
    EXPECT_EQ(Player().completedLevels, 17);
    EXPECT_EQ(Player().score, 0);
    EXPECT_FALSE(App().GetResourceManager()->HasLoadedGroup(CircusBoard::kResourceGroup));
    // The board is gone, and nothing calls back into it.
    driver().Advance(200);
}

TEST_F(CircusBoardTest, ARetryKeepsTheBoardsPicturesLoadedForTheNextBoard)
{
    CircusBoard* const board = OpenShortLevel(17, 8);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->result.active && board->result.retryButton != nullptr; }, 4000));
    ASSERT_EQ(board->result.GetOutcome(), OUTCOME_LEVEL_FAILED);
    ASSERT_TRUE(driver().RunUntil(
        [&] {
            if (board->exitCode == 0 && board->result.retryButton != nullptr)
                ClickWidget(*board->result.retryButton);
            return board->exitCode != 0;
        },
        2000));
    EXPECT_EQ(board->exitCode, CircusBoard::kExitRetry);
    ASSERT_TRUE(WaitForHandOver(board, 600));
    CircusBoard* const next = Board();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->level, 17);
    EXPECT_EQ(Player().lives, 2);
    // The old board is deleted by now; the new one found the group loaded and plays.
    driver().Advance(20);
    EXPECT_TRUE(App().GetResourceManager()->HasLoadedGroup(CircusBoard::kResourceGroup));
    EXPECT_NE(IMAGE_CIRCUS_INTERFACE, nullptr);
}

TEST_F(CircusBoardTest, ClosingTheWindowMidLevelWithGlovesInFlightEndsCleanly)
{
    Player().circusStocks[CircusBoard::kPowerPunchStock] = 1;
    CircusBoard* const board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    const std::optional<PunchPoint> aim = WaitForClown(board);
    ASSERT_TRUE(aim.has_value());
    ClickAt(aim->x, aim->y);
    ClickAt(20, 200);
    driver().TypeText(L" ");
    driver().Advance(1);
    EXPECT_GE(board->gloves.size(), 2u);
    CircusGame::Stop();
}

TEST_F(CircusBoardTest, ClosingTheWindowWithTheMenuOpenEndsCleanly)
{
    CircusBoard* const board = OpenBoard(false, -1, true, 0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    driver().Advance(300);
    driver().TypeText(L"\x1b");
    ASSERT_NE(WaitForShownDialog(CircusBoard::kMenuDialogId), nullptr);
    CircusGame::Stop();
}

// ---- level-start pop-ups ----

TEST_F(CircusBoardTest, ALevelTutorialSeenWithTutorialsOffIsNeverShownAndTheNextRuleFollows)
{
    CircusBoard* board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(driver().RunUntil([&] { return board->readyBanner.active; }, 600));
    EXPECT_TRUE(Player().onceFlags[CircusBoard::kClownBoxingFlag]);
    EXPECT_EQ(App().GetDialog(CircusBoard::kLevelStartDialogId), nullptr);

    // Tutorials on again: the first circus level skips its seen tutorial and congratulates on the
    // large gloves instead; closing that starts the Ready sign.
    Player().showTutorials = true;
    Player().circusStocks[CircusBoard::kLargeGloveStock] = 10;
    board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    GameDialog* const shown = WaitForShownDialog(CircusBoard::kLevelStartDialogId, 600);
    ASSERT_NE(shown, nullptr);
    const auto* const tutorial = dynamic_cast<TutorialDialog*>(shown);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_NE(tutorial->GetText().find(L"Large Gloves"), std::wstring::npos);
    EXPECT_TRUE(Player().onceFlags[CircusBoard::kLargeGlovesFlag]);
    EXPECT_EQ(board->pause.count, 1);
    ClickWidget(*tutorial->GetButton());
    ASSERT_TRUE(driver().RunUntil([&] { return board->readyBanner.active; }, 600));
    EXPECT_EQ(board->pause.count, 0);
}

// ---- the endless game's misses ----

TEST_F(CircusBoardTest, AnEndlessMissCostsAHundredButNeverMoreThanTheScoreOrAPassedHiscore)
{
    CircusBoard* const board = OpenBoard(false, -1, true, 0);
    ASSERT_NE(board, nullptr);
    // The lowest two entries of the circus table: the one passed last and the next to beat.
    const int passed = App().GetHiscoreScore(kHiscoreRanks - 1, CircusBoard::kEndlessHiscoreTable);
    const int next = App().GetHiscoreScore(kHiscoreRanks - 2, CircusBoard::kEndlessHiscoreTable);
    ASSERT_GT(next - passed, 200);
    struct Case {
        int score;
        int after;
    };
    const Case cases[] = {{50, 0}, {passed + 150, passed + 50}, {passed + 30, passed}, {0, 0}};
    for (const Case& c : cases) {
        board->score = c.score;
        board->OnMissedPunch(300, 200);
        EXPECT_EQ(board->score, c.after) << "from " << c.score;
    }
    EXPECT_EQ(board->ticksSinceHit, board->comboWindow);
}

// The glove carousel of a live board, as the gloves change: it turns the short way round a hundredth a
// tick and lands on the third it aims at, and the icon of the glove in use grows from the small size
// (0.75) in 25 ticks, in the ticks that the hundredths add up to (a third: 33; 0.34, the short way
// between 0 and 0.66: 34).
TEST_F(CircusBoardTest, TheCarouselTurnsToTheGloveInUseInTheTicksItsHundredthsAddUpTo)
{
    CircusBoard* const board = OpenShortLevel(17, 600);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_EQ(board->ringAngle, 0.0f);
    ASSERT_EQ(board->iconScale[0], 1.0f);
    ASSERT_EQ(board->iconScale[1], kCarouselSmallScale);
    ASSERT_EQ(board->iconScale[2], kCarouselSmallScale);
    // Large gloves are the large stock, golden gloves the best; their icons grow from 0.75 in 25 ticks.
    ExpectSelectorTurns(
        driver(),
        [&](int large, int golden) {
            board->largeGloves = large;
            board->goldenGloves = golden;
        },
        board->ringAngle, board->ringTarget, board->iconScale, 25);
}

}  // namespace
}  // namespace Vorn::Testing
