// A whole visit of the contest as a player makes it: from the map's tent, through the salesman's
// greeting and the payment, a turn of thrown balls, and back to the map.

#include <algorithm>

#include "ContestTestSupport.h"

namespace Vorn::Testing {
namespace {

TEST_F(ContestTest, APaidTurnBreaksPlatesWinsPrizesAndCostsItsPriceOnce)
{
    PlayerSetup setup;
    setup.tokens = 500;
    setup.contestsPlayed = 2;
    setup.completedLevels = 8;
    ResetPlayer(setup);
    SaucerBoard* board = OpenContestFromMap();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(driver().CurrentScreen(), board);
    EXPECT_EQ(driver().FocusWidget(), board);
    EXPECT_EQ(board->gameKind, 0) << "right after the balloon area the plates are the balloon game's";
    EXPECT_EQ(board->price, 200);
    EXPECT_EQ(Player().tokens, 500) << "nothing is taken before the player agrees";

    // A player who has played twice before starts the turn at once, without the rules.
    EXPECT_EQ(Answer(true), SaucerBoard::kOfferBalloon);
    ASSERT_EQ(board->state, SaucerBoard::kPlaying);
    EXPECT_EQ(board->salesmanBalloon, nullptr);
    EXPECT_EQ(Player().tokens, 300);
    EXPECT_EQ(Player().contestsPlayed, 3);

    // A turn of 15 seconds instead of 60 keeps the test quick.
    board->timeLeft = 1500;
    // The player smashes everything but the fine plates, the time plates and the plain plates, so that
    // the tokens show only what the turn cost.
    TestThrower thrower;
    thrower.wants = [](int kind) { return SaucerBoard::PrizeRowOfKind(kind) >= 0; };
    int mostPieces = 0;
    int plainPlatesSeen = 0;
    int finePlatesSeen = 0;
    ASSERT_TRUE(PlayTurn(thrower, [&](SaucerBoard& b) {
        mostPieces = std::max(mostPieces, b.pieceParticles->Count());
        for (SList<Plate*>& row : b.plateRows) {
            for (SList<Plate*>::Iterator it(row); it.current != nullptr; it.Next()) {
                plainPlatesSeen += it.Get()->kind == PLATE_EMPTY ? 1 : 0;
                finePlatesSeen += IsFinePlate(it.Get()->kind) ? 1 : 0;
            }
        }
    }));
    EXPECT_GT(plainPlatesSeen, 0);
    EXPECT_GT(finePlatesSeen, 0);
    EXPECT_GE(mostPieces, Plate::kPieceCount) << "a broken plate flies apart in its ten pieces";
    EXPECT_EQ(board->finePlatesHit, 0);
    EXPECT_GT(board->prizesThisTurn, 0);
    EXPECT_GT(Player().balloonStocks[0], 0) << "two Long Blowpipe plates win ten shots";
    EXPECT_EQ(Player().balloonStocks[0] % 10, 0);
    EXPECT_EQ(Player().tokens, 300) << "the price was taken once and the plain plates were left alone";
    EXPECT_EQ(Player().contestsPlayed, 3);
    EXPECT_TRUE(board->IsBeltEmpty());

    // The salesman comments and offers another turn; the player declines and says goodbye.
    TextBalloon* offer = WaitForBalloon();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetId(), SaucerBoard::kOfferBalloon);
    EXPECT_EQ(offer->GetPageCount(), 2);
    EXPECT_NE(offer->GetPageText(1).find(L"200 tokens"), std::wstring::npos) << "the offer names the price";
    EXPECT_EQ(Answer(false), SaucerBoard::kOfferBalloon);
    EXPECT_EQ(Answer(true), SaucerBoard::kFarewellBalloon);
    ASSERT_TRUE(WaitForMap());
    EXPECT_EQ(App().map->mode, Map::kReturn);
    EXPECT_EQ(driver().CurrentScreen(), App().map);
    EXPECT_EQ(Player().tokens, 300);
}

}  // namespace
}  // namespace Vorn::Testing
