// Stars into the frame's slots, kept by the player from level to level, and the bonus rain of the
// third; and cakes on their way to a person who leaves the wall before they land.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cakeboard/CakeBoardTestSupport.h"
#include "engine/util/CRand.h"
#include "game/cake/CakeThrow.h"
#include "game/kit/Pickup.h"

namespace Vorn::Testing {
namespace {

class CakeStarsTest : public CakeBoardTest {};

TEST_F(CakeStarsTest, StarsFlyIntoTheSlotsTheProfileKeepsAcrossLevelsAndTheThirdBringsTheRain)
{
    CakeBoard* board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_NO_FATAL_FAILURE(ExpectStarFillsASlotOnArrival(board));

    // The next level starts with the slot still filled; two more stars complete the set there.
    board = OpenFixtureLevel(13, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    board->ticketTaken = true;
    // From level 10 on, with the level's ticket already taken, the group is three large cakes.
    ExpectTheThirdStarRainsTokensAndAGroup(board, PICKUP_LARGE_CAKES);
    for (const Pickup* pickup : board->pickups) {
        EXPECT_LT(pickup->GetCenterY(), 0.0f) << "the rain starts above the wall";
        EXPECT_GE(pickup->GetCenterX(), board->scrollX + 150.0f - 32.0f);
        EXPECT_LT(pickup->GetCenterX(), board->scrollX + 650.0f + 32.0f);
    }
}

class CakeRainGroupTest : public CakeStarsTest, public ::testing::WithParamInterface<BonusRainCase> {};

TEST_P(CakeRainGroupTest, TheRainsBonusGroupFollowsTheLevelTheFlagsAndTheTicket)
{
    const BonusRainCase& c = GetParam();
    Player().onceFlags[29] = c.groupMet;
    CakeBoard* const board = OpenFixtureLevel(c.level, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    board->ticketTaken = c.ticketGone;
    EXPECT_EQ(RainBonusKinds(*board, BoardPickupKinds<CakeBoard>), c.bonusKinds);
}

const BonusRainCase kRainCases[] = {
    {"level_8_nothing_met", 8, false, false, {}},
    {"level_8_large_cake_met", 8, false, true, {PICKUP_LARGE_CAKES}},
    {"level_9_ticket_left", 9, false, false, {PICKUP_CAKE_MINI_TICKET}},
    {"level_12_ticket_left", 12, false, false, {PICKUP_LARGE_CAKES, PICKUP_CAKE_MINI_TICKET}},
    {"level_12_ticket_taken", 12, true, false, {PICKUP_LARGE_CAKES}},
};

INSTANTIATE_TEST_SUITE_P(Levels, CakeRainGroupTest, ::testing::ValuesIn(kRainCases), CaseName());

TEST_F(CakeStarsTest, TheEndlessGameCountsItsOwnStarsFromNothing)
{
    ExpectEndlessStarsCountedFromNothing(&CakeBoard::endlessStarSlots);
}

// ---- a person who leaves before the cakes meant for them land ----

TEST_F(CakeBoardTest, CakesOnTheirWayToAPersonWhoLeftAreMeantForNobodyAndStillLand)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    Peeper* person = nullptr;
    ASSERT_TRUE(driver().RunUntil([&] { return board->cakes.empty() && (person = PersonToSplash(*board)) != nullptr; },
                                  3000));
    Hatch* const hatch = person->hatch;
    ASSERT_NE(hatch, nullptr);
    // The front cake hangs in the air, so that the two automatic throws behind it wait for the person.
    auto* const front = new CakeSmash(static_cast<int>(board->scrollX) + 400, 100, kNormalCakeSize, nullptr, false);
    front->progressStep = 0.0f;
    board->cakes.push_back(front);
    const int x = hatch->GetCentreX();
    const int y = hatch->GetCentreY() - 32;
    for (int i = 0; i < 2; ++i) {
        auto* const cake = new CakeSmash(x, y, kNormalCakeSize, person, true);
        cake->progressStep = 0.06f;
        board->cakes.push_back(cake);
    }
    person->StartHiding(false);
    person = nullptr;  // watched through its hatch from here on
    // Gone once the hatch is empty or holds somebody new (who rises).
    ASSERT_TRUE(driver().RunUntil(
        [&] { return hatch->peeper == nullptr || hatch->peeper->state != Peeper::kStateHiding; }, 600))
        << "the person left the wall";
    ASSERT_EQ(board->cakes.size(), 3u);
    for (size_t i = 1; i < board->cakes.size(); ++i)
        EXPECT_EQ(board->cakes[i]->GetPeeper(), nullptr) << "cake " << i << " still meant for the person who left";
    // Let the queue go: the cakes fly on to their point and land.
    front->progressStep = 0.1f;
    EXPECT_TRUE(driver().RunUntil([&] { return board->cakes.empty(); }, 600));
}

}  // namespace
}  // namespace Vorn::Testing
