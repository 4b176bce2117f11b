// Stars into the frame's slots, kept by the player from level to level, and the bonus rain that the
// third star of a set brings.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "balloonboard/BalloonBoardTestSupport.h"
#include "engine/util/CRand.h"
#include "game/kit/Pickup.h"

namespace Vorn::Testing {
namespace {

class BalloonStarsTest : public BalloonBoardTest {};

TEST_F(BalloonStarsTest, StarsFlyIntoTheSlotsTheProfileKeepsAcrossLevelsAndTheThirdBringsTheRain)
{
    Player().completedLevels = 5;
    BalloonBoard* board = OpenShortLevel(5);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_NO_FATAL_FAILURE(ExpectStarFillsASlotOnArrival(board));

    // The next level starts with the slot still filled; two more stars complete the set there.
    Player().completedLevels = 6;
    board = OpenShortLevel(6);
    ASSERT_NE(board, nullptr);
    board->ticketTaken = true;
    // From level 1 on, with the level's ticket already taken, the group is three long blowpipes.
    ExpectTheThirdStarRainsTokensAndAGroup(board, PICKUP_LONG_BLOWPIPE);
    // Everything starts above the screen and falls into it.
    for (const Pickup* pickup : board->pickups)
        EXPECT_LT(pickup->GetCenterY(), 0.0f);
}

class BalloonRainGroupTest : public BalloonStarsTest, public ::testing::WithParamInterface<BonusRainCase> {};

TEST_P(BalloonRainGroupTest, TheRainsBonusGroupFollowsTheLevelTheFlagsAndTheTicket)
{
    const BonusRainCase& c = GetParam();
    Player().onceFlags[26] = c.groupMet;
    Player().completedLevels = c.level;
    BalloonBoard* const board = OpenShortLevel(c.level);
    ASSERT_NE(board, nullptr);
    board->ticketTaken = c.ticketGone;
    EXPECT_EQ(RainBonusKinds(*board, BoardPickupKinds<BalloonBoard>), c.bonusKinds);
}

const BonusRainCase kRainCases[] = {
    {"level_0_nothing_met", 0, false, false, {}},
    {"level_0_long_blowpipe_met", 0, false, true, {PICKUP_LONG_BLOWPIPE}},
    {"level_3_ticket_left", 3, false, false, {PICKUP_LONG_BLOWPIPE, PICKUP_BALLOON_MINI_TICKET}},
    {"level_3_ticket_taken", 3, true, false, {PICKUP_LONG_BLOWPIPE}},
};

INSTANTIATE_TEST_SUITE_P(Levels, BalloonRainGroupTest, ::testing::ValuesIn(kRainCases), CaseName());

TEST_F(BalloonStarsTest, TheEndlessGameCountsItsOwnStarsFromNothing)
{
    ExpectEndlessStarsCountedFromNothing(&BalloonBoard::endlessStarSlots);
}

}  // namespace
}  // namespace Vorn::Testing
