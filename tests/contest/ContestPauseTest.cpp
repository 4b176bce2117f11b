// Pausing the contest: a lost focus, Escape, and the click that resumes.

#include "ContestTestSupport.h"

namespace Vorn::Testing {
namespace {

// Ticks the board has run between two readings of its wrapping tick counter (fewer than 100).
int TicksBetween(int before, int after) { return (after - before + 100) % 100; }

// In a window, a lost focus pauses the board and stops its tick. After focus returns, the board is
// unpaused but does not move for 25 ticks. At the last reading, 41 ticks after activation, about
// 16 of them have run, which is more than the 10 checked.
TEST_F(ContestTest, AFocusLossFreezesTheBoardAndItsReturnCoolsDownFor25TicksInAWindow)
{
    SaucerBoard* board = OpenBoard(0);
    ASSERT_NE(board, nullptr);
    // The test needs the windowed case; the 25-tick cool-down it checks is the windowed behaviour
    // named in the test.
    ASSERT_TRUE(App().mWindowed);
    driver().Deactivate();
    driver().Advance(1);
    EXPECT_TRUE(board->IsPaused());
    const int frozenAt = board->tick;
    driver().Advance(30);
    EXPECT_EQ(board->tick, frozenAt);

    driver().Activate();
    driver().Advance(1);
    EXPECT_FALSE(board->IsPaused());
    EXPECT_TRUE(board->IsCoolingDown());
    driver().Advance(20);
    EXPECT_EQ(board->tick, frozenAt) << "nothing moves while the board cools down";
    driver().Advance(20);
    EXPECT_FALSE(board->IsCoolingDown());
    EXPECT_GT(TicksBetween(frozenAt, board->tick), 10);
}

// While a balloon is up, Escape gives its second answer instead of pausing, and the greeting's
// second answer leads to the farewell. Once the ready banner is done, Escape pauses. The next
// click only resumes and starts the clock, and only the click after that queues a throw.
TEST_F(ContestTest, EscapeAnswersTheBalloonAndPausesOnlyWithoutOneAndAClickOnlyResumes)
{
    SaucerBoard* board = OpenBoard(0);
    ASSERT_NE(board, nullptr);
    TextBalloon* greeting = WaitForBalloon();
    ASSERT_NE(greeting, nullptr);
    driver().TypeText(L"\x1b");
    driver().Advance(1);
    EXPECT_FALSE(board->IsPaused());
    ASSERT_TRUE(WaitForAnsweredBalloonGone(200));
    TextBalloon* goodbye = WaitForBalloon();
    ASSERT_NE(goodbye, nullptr);
    EXPECT_EQ(goodbye->GetId(), SaucerBoard::kFarewellBalloon) << "Escape gave the greeting's second answer";

    board = OpenBoard(0);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Answer(true), SaucerBoard::kOfferBalloon);
    // Escape is sent only once the ready banner has finished, so it meets no balloon and pauses.
    // The wait is bounded at 600 ticks.
    ASSERT_TRUE(driver().RunUntil([&] { return board->readyBanner.done; }, 600));
    driver().TypeText(L"\x1b");
    driver().Advance(1);
    ASSERT_TRUE(board->IsPaused());
    const int timeLeft = board->timeLeft;
    ClickAt(400, 480);
    EXPECT_FALSE(board->IsPaused());
    EXPECT_TRUE(board->smashQueue.IsEmpty()) << "the click that resumes throws nothing";
    EXPECT_LT(board->timeLeft, timeLeft) << "the clock runs again after the click";
    ClickAt(400, 480);
    EXPECT_EQ(board->smashQueue.Count(), 1) << "the next click throws";
}

}  // namespace
}  // namespace Vorn::Testing
