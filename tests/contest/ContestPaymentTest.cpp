// Who may play, what a turn costs and when it is paid: the first turn ever is free, every later one
// costs the price, a player short of it is sent away, and nothing is paid for a turn that never began.

#include <string>

#include "ContestTestSupport.h"

namespace Vorn::Testing {
namespace {

// One visit: price is the board's expected price, refused says the player is sent away, and
// rulesAsked says the rules question comes up. tokensAfter is the balance back on the map. The
// cases whose PlayerSetup starts with 31 expect the night price of 300; the others expect 200.
struct PriceCase {
    const char* what;
    PlayerSetup player;
    int price;
    bool refused;
    bool rulesAsked;
    int tokensAfter;
};

class ContestPriceTest : public ContestTest {
protected:
    // The player accepts the greeting; a player who may play leaves in the middle of the turn.
    void Visit(const PriceCase& c)
    {
        SCOPED_TRACE(c.what);
        ResetPlayer(c.player);
        SaucerBoard* board = OpenBoard(0);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->price, c.price);
        TextBalloon* greeting = WaitForBalloon();
        ASSERT_NE(greeting, nullptr);
        const std::wstring& offer = greeting->GetPageText(greeting->GetPageCount() - 1);
        // A player with no contests played is offered a free turn, and everyone else an offer in
        // tokens.
        EXPECT_NE(offer.find(c.player.contestsPlayed == 0 ? L"free" : L"tokens"), std::wstring::npos);
        EXPECT_EQ(Answer(true), SaucerBoard::kOfferBalloon);

        if (c.refused) {
            TextBalloon* refusal = WaitForBalloon();
            ASSERT_NE(refusal, nullptr);
            EXPECT_EQ(refusal->GetId(), SaucerBoard::kFarewellBalloon);
            EXPECT_EQ(refusal->GetPageCount(), 1);
            EXPECT_NE(refusal->GetPageText(0).find(std::to_wstring(c.price)), std::wstring::npos)
                << "the salesman names the price";
            EXPECT_EQ(Answer(true), SaucerBoard::kFarewellBalloon);
        } else {
            if (c.rulesAsked) {
                // Answering the rules question with "No" must put the board straight into
                // kPlaying, which the assertion below requires.
                EXPECT_EQ(Answer(false), SaucerBoard::kRulesQuestionBalloon) << "\"No\" starts the turn at once";
            }
            ASSERT_EQ(board->state, SaucerBoard::kPlaying);
            // Leaving in the middle of the turn gives nothing back.
            driver().Advance(50);
            ClickWidget(*board->exitButton);
        }
        ASSERT_TRUE(WaitForMap());
        EXPECT_EQ(Player().tokens, c.tokensAfter);
        // The contest count rises by one for every turn that began, free or paid, and stays put
        // for a refusal.
        EXPECT_EQ(Player().contestsPlayed, c.player.contestsPlayed + (c.refused ? 0 : 1));
    }
};

TEST_F(ContestPriceTest, APlayerShortOfThePriceIsSentAwayAndPaysNothing)
{
    const PriceCase cases[] = {
        {"one token short", {8, 199, 1, 3}, 200, true, false, 199},
        {"no tokens after a free turn", {20, 0, 1, 3}, 200, true, false, 0},
        {"one token short of the night price", {31, 299, 3, 3}, 300, true, false, 299},
    };
    // Each case is one token or more short of its price, so the tokens are left as they were.
    for (const PriceCase& c : cases)
        Visit(c);
}

TEST_F(ContestPriceTest, EveryTurnButTheFirstEverCostsThePriceOnce)
{
    // The rules question comes up while one or fewer contests have been played. Tokens drop by
    // exactly the price (350 becomes 150), and the first turn ever costs nothing even with 0
    // tokens.
    const PriceCase cases[] = {
        {"the first turn ever, without tokens", {8, 0, 0, 3}, 200, false, true, 0},
        {"the second turn ever, asked about the rules again", {8, 350, 1, 3}, 200, false, true, 150},
        {"exactly the price", {8, 200, 2, 3}, 200, false, false, 0},
        {"the night price", {31, 300, 3, 3}, 300, false, false, 0},
    };
    for (const PriceCase& c : cases)
        Visit(c);
}

// The stages before the turn at which the player leaves, in the order they come.
enum LeaveAt { kDecline, kExitAtRulesQuestion, kExitDuringRules, kExitAtGetReady };

class ContestLeaveTest : public ContestTest {
protected:
    // A player who has played once and would pay for this turn leaves before it begins.
    void LeaveBeforeTheTurn(LeaveAt leave)
    {
        // The player has played once and has 500 tokens, so this turn would cost the price.
        // Keeping 500 tokens and a contest count of 1 shows that nothing was charged or counted.
        ResetPlayer({8, 500, 1, 3});
        SaucerBoard* board = OpenBoard(0);
        ASSERT_NE(board, nullptr);
        if (leave == kDecline) {
            EXPECT_EQ(Answer(false), SaucerBoard::kOfferBalloon);
            EXPECT_EQ(Answer(true), SaucerBoard::kFarewellBalloon);
        } else {
            EXPECT_EQ(Answer(true), SaucerBoard::kOfferBalloon);
            TextBalloon* question = WaitForBalloon();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->GetId(), SaucerBoard::kRulesQuestionBalloon);
            if (leave != kExitAtRulesQuestion) {
                EXPECT_EQ(Answer(true), SaucerBoard::kRulesQuestionBalloon);
                EXPECT_EQ(board->plateRows[1].Count(), 3) << "three plates roll in to show the rules";
            }
            if (leave == kExitAtGetReady) {
                EXPECT_EQ(Answer(true), SaucerBoard::kFirstRulesBalloon);
                EXPECT_EQ(Answer(true), SaucerBoard::kSecondRulesBalloon);
                TextBalloon* ready = WaitForBalloon();
                ASSERT_NE(ready, nullptr);
                EXPECT_EQ(ready->GetId(), SaucerBoard::kGetReadyBalloon);
            }
            // At every exit point the board is still talking, not playing.
            EXPECT_EQ(board->state, SaucerBoard::kTalking);
            ClickWidget(*board->exitButton);
        }
        ASSERT_TRUE(WaitForMap());
        EXPECT_EQ(Player().tokens, 500);
        EXPECT_EQ(Player().contestsPlayed, 1);
    }
};

TEST_F(ContestLeaveTest, DecliningOrLeavingAtTheRulesQuestionCostsNothing)
{
    {
        SCOPED_TRACE("declining the offer");
        LeaveBeforeTheTurn(kDecline);
    }
    {
        SCOPED_TRACE("the exit button while the rules question is up");
        LeaveBeforeTheTurn(kExitAtRulesQuestion);
    }
}

TEST_F(ContestLeaveTest, LeavingWhileTheRulesAreToldCostsNothing)
{
    {
        SCOPED_TRACE("the exit button while the plates show the rules");
        LeaveBeforeTheTurn(kExitDuringRules);
    }
    {
        SCOPED_TRACE("the exit button at the last words before the turn");
        LeaveBeforeTheTurn(kExitAtGetReady);
    }
}

TEST_F(ContestTest, AWindowClosedBeforeTheTurnBeginsCostsNothing)
{
    ResetPlayer({8, 500, 1, 3});
    ASSERT_NE(OpenBoard(0), nullptr);
    EXPECT_EQ(Answer(true), SaucerBoard::kOfferBalloon);
    TextBalloon* question = WaitForBalloon();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetId(), SaucerBoard::kRulesQuestionBalloon);

    // The shutdown saves the profiles; the next start reads what was saved.
    driver().Restart();
    ASSERT_TRUE(driver().RunToMainMenu());
    EXPECT_EQ(Player().GetName(), L"Tove");
    EXPECT_EQ(Player().tokens, 500);
    EXPECT_EQ(Player().contestsPlayed, 1);
}

TEST_F(ContestTest, TheFirstTurnEverIsFreeAndTheRulesAreShownWithPlates)
{
    ResetPlayer({8, 0, 0, 3});
    // Opened from the map, unlike the other tests, which use OpenBoard.
    SaucerBoard* board = OpenContestFromMap();
    ASSERT_NE(board, nullptr);
    TextBalloon* welcome = WaitForBalloon();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetPageCount(), 2);
    // A find result of 0 means the first page begins with the welcome text.
    EXPECT_EQ(welcome->GetPageText(0).find(L"Welcome to the Rezuzodu Rerezo Challenge"), 0u);
    EXPECT_EQ(Answer(true), SaucerBoard::kOfferBalloon);
    EXPECT_EQ(Answer(true), SaucerBoard::kRulesQuestionBalloon);

    // Three plates roll in from the left and stop; the last one brings the first rules.
    SList<Plate*>& middle = board->plateRows[1];
    ASSERT_EQ(middle.Count(), 3);
    EXPECT_EQ(middle.GetAt(2)->kind, PLATE_LONG_BLOW_PIPE) << "the balloon game's first item";
    TextBalloon* rules = WaitForBalloon();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetId(), SaucerBoard::kFirstRulesBalloon);
    // The three plates stop 80 pixels apart, with element 0 rightmost at x 484 and the last added
    // at x 324.
    EXPECT_FLOAT_EQ(middle.GetAt(0)->x, 484.0f);
    EXPECT_FLOAT_EQ(middle.GetAt(1)->x, 404.0f);
    EXPECT_FLOAT_EQ(middle.GetAt(2)->x, 324.0f);

    // They roll back out while three fine plates roll in from the right.
    EXPECT_EQ(Answer(true), SaucerBoard::kFirstRulesBalloon);
    TextBalloon* fine = WaitForBalloon();
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->GetId(), SaucerBoard::kSecondRulesBalloon);
    // The middle row holds only the three fine plates once the first three have left. The newest
    // fine plate, element 2, stops at x 484.
    ASSERT_EQ(middle.Count(), 3) << "the first plates have left the belt";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsFinePlate(middle.GetAt(i)->kind)) << i;
    EXPECT_FLOAT_EQ(middle.GetAt(2)->x, 484.0f);

    EXPECT_EQ(Answer(true), SaucerBoard::kSecondRulesBalloon);
    EXPECT_EQ(Answer(true), SaucerBoard::kGetReadyBalloon);
    EXPECT_EQ(board->state, SaucerBoard::kPlaying);
    // The first turn ever leaves tokens at 0 yet counts as a contest played.
    EXPECT_EQ(Player().tokens, 0);
    EXPECT_EQ(Player().contestsPlayed, 1);
    // Within 400 ticks of the turn starting, the middle row must be empty.
    EXPECT_TRUE(driver().RunUntil([&] { return board->plateRows[1].IsEmpty(); }, 400))
        << "the fine plates roll out to the right";
}

}  // namespace
}  // namespace Vorn::Testing
