#include "balloonboard/BalloonBoardTestSupport.h"

#include <set>

#include "game/app/InGameMenu.h"

namespace Vorn::Testing {
namespace {

// Four seconds of half a balloon a second make two balloons: one holder entry, fewer than the seven the
// ticket odds divide by.
TEST_F(BalloonBoardTest, WithFewerThanSevenHolderEntriesEveryDropThatComesIsATicket)
{
    Player().completedLevels = 3;
    BalloonBoard* const board = OpenShortLevel(3, 4, 0.5f);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->entryCount, 1);
    board->ticketTaken = false;
    for (int drop = 0; drop < 40; ++drop)
        board->DropHolderPickup(400, 300);
    ASSERT_FALSE(board->pickups.empty());
    std::set<int> kinds;
    for (const Pickup* pickup : board->pickups)
        kinds.insert(pickup->GetKind());
    // Below level 9 only the balloon mini game's tickets come.
    EXPECT_EQ(kinds, std::set<int>{PICKUP_BALLOON_MINI_TICKET});
    EXPECT_EQ(board->bonusesDropped, static_cast<int>(board->pickups.size()));
    EXPECT_EQ(board->tokensDropped, 0);
}

TEST_F(BalloonBoardTest, ALevelWhoseBalloonsRoundDownToNoneHasAFiniteComboWindowAndEnds)
{
    // One second of half a balloon a second: no balloon at all.
    BalloonBoard* const board = OpenShortLevel(0, 1, 0.5f);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->targetCount, 0);
    EXPECT_EQ(board->entryCount, 0);
    EXPECT_TRUE(board->timeline.empty());
    // The level time of a normal player spread over one target: 100 ticks x 1.25.
    EXPECT_EQ(board->comboWindow, 125);
    ASSERT_TRUE(WaitUntilPlayable(board));
    EXPECT_TRUE(driver().RunUntil([&] { return board->result.active; }, 3000));
}

TEST_F(BalloonBoardTest, TheResultWaitsForThePickupsLeftOnTheFloor)
{
    // One second of half a balloon a second: no balloon at all, so the play is over as soon as it starts.
    BalloonBoard* const board = OpenShortLevel(0, 1, 0.5f);
    ASSERT_NE(board, nullptr);
    ExpectTheResultWaitsForTheFloorPickups(board);
}

TEST_F(BalloonBoardTest, ALevelMissingFromTheLevelTableIsNotOpened)
{
    Player().completedLevels = 5;
    const int seconds = App().levelSeconds[5];
    App().levelSeconds[5] = 0;
    EXPECT_EQ(OpenBoard(false, 5), nullptr);
    App().levelSeconds[5] = seconds;
    const auto boxes = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"Level 6"), std::wstring::npos);
    EXPECT_FALSE(Player().playedFlag);
}

// The player picks "Exit to Map" while the won level's closing wipe already runs: the level stays won.
TEST_F(BalloonBoardTest, LeavingFromTheMenuDoesNotOverruleALevelAlreadyClosing)
{
    BalloonBoard* const board = OpenShortLevel(0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    board->exitCode = BalloonBoard::kExitWon;
    App().transition->FadeOut(BalloonBoard::kExitWon, board, 0);
    board->Pause();
    board->OnStandardDialogClosed(nullptr, MenuDialog::kResultExit);
    EXPECT_EQ(board->exitCode, BalloonBoard::kExitWon);
    EXPECT_EQ(board->pause.count, 0);
    ASSERT_TRUE(WaitForHandOver(board));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kLevelWon);
    EXPECT_EQ(Player().completedLevels, 1);
}

// The blowpipe selector of a live board, as the stocks change: it turns the short way round a hundredth a
// tick and lands on the third it aims at, and the icon of the blowpipe in use grows from the small size,
// in the ticks that the hundredths add up to (a third: 33; 0.34, the short way between 0 and 0.66: 34).
TEST_F(BalloonBoardTest, TheSelectorTurnsToTheBlowpipeInUseInTheTicksItsHundredthsAddUpTo)
{
    BalloonBoard* const board = OpenShortLevel(0, 600);
    // Long shots are the large stock, brilliant shots the best; their icons grow from 0.67 in 33 ticks.
    ExpectLiveSelectorTurns(
        board,
        [&](int large, int best) {
            board->longBlowpipes = large;
            board->brilliantBlowpipes = best;
        },
        33);
}

}  // namespace
}  // namespace Vorn::Testing
