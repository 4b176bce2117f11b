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

bool IsToken(int kind) { return kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN; }

std::multiset<int> PickupKinds(const BalloonBoard& board)
{
    std::multiset<int> kinds;
    for (const Pickup* pickup : board.pickups)
        kinds.insert(pickup->GetKind());
    return kinds;
}

// The pickups that came since the kinds were taken.
std::multiset<int> NewKinds(const BalloonBoard& board, const std::multiset<int>& before)
{
    std::multiset<int> after = PickupKinds(board);
    for (int kind : before)
        after.erase(after.find(kind));
    return after;
}

class BalloonStarsTest : public BalloonBoardTest {};

TEST_F(BalloonStarsTest, StarsFlyIntoTheSlotsTheProfileKeepsAcrossLevelsAndTheThirdBringsTheRain)
{
    Player().completedLevels = 5;
    BalloonBoard* board = OpenShortLevel(5);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    board->LaunchStar(400, 300);
    EXPECT_EQ(board->starsInFlight, 1);
    EXPECT_EQ(Player().starSlot, 0) << "the slot fills on arrival, not at the launch";
    ASSERT_TRUE(driver().RunUntil([&] { return board->starsInFlight == 0; }, 600));
    EXPECT_EQ(Player().starSlot, 1);
    EXPECT_EQ(board->bonusRainTicks, 0);

    // The next level starts with the slot still filled; two more stars complete the set there.
    Player().completedLevels = 6;
    board = OpenShortLevel(6);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Player().starSlot, 1);
    board->ticketTaken = true;
    board->StarArrived();
    EXPECT_EQ(Player().starSlot, 2);
    EXPECT_EQ(board->pendingStarBursts, 0);
    const std::multiset<int> before = PickupKinds(*board);
    const int tokensBefore = board->tokensDropped;
    board->StarArrived();
    EXPECT_EQ(Player().starSlot, 0) << "the third star empties the slots";
    EXPECT_EQ(board->pendingStarBursts, 3);
    EXPECT_EQ(board->starBurstTimer, 50);
    EXPECT_EQ(board->bonusRainTicks, 400);
    const std::multiset<int> rain = NewKinds(*board, before);
    const int tokens = static_cast<int>(std::count_if(rain.begin(), rain.end(), IsToken));
    EXPECT_GE(tokens, 8);
    EXPECT_LE(tokens, 13);
    EXPECT_EQ(board->tokensDropped - tokensBefore, tokens);
    // From level 1 on, with the level's ticket already taken, the group is three long blowpipes.
    EXPECT_EQ(rain.count(PICKUP_LONG_BLOWPIPE), 3u);
    EXPECT_EQ(rain.size(), static_cast<size_t>(tokens) + 3u);
    // Everything starts above the screen and falls into it.
    for (const Pickup* pickup : board->pickups)
        EXPECT_LT(pickup->GetCenterY(), 0.0f);
}

struct RainCase {
    const char* name;
    int level;
    bool ticketTaken;
    bool longBlowpipeMet;
    std::set<int> bonusKinds;  // the kinds a rain may bring besides tokens; empty: none
};

class BalloonRainGroupTest : public BalloonStarsTest, public ::testing::WithParamInterface<RainCase> {};

TEST_P(BalloonRainGroupTest, TheRainsBonusGroupFollowsTheLevelTheFlagsAndTheTicket)
{
    const RainCase& c = GetParam();
    Player().onceFlags[26] = c.longBlowpipeMet;
    Player().completedLevels = c.level;
    BalloonBoard* const board = OpenShortLevel(c.level);
    ASSERT_NE(board, nullptr);
    board->ticketTaken = c.ticketTaken;
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CRandSeed(seed);
        const std::multiset<int> before = PickupKinds(*board);
        board->StartBonusRain();
        for (int kind : NewKinds(*board, before)) {
            if (!IsToken(kind))
                seen.insert(kind);
        }
    }
    EXPECT_EQ(seen, c.bonusKinds);
}

const RainCase kRainCases[] = {
    {"level_0_nothing_met", 0, false, false, {}},
    {"level_0_long_blowpipe_met", 0, false, true, {PICKUP_LONG_BLOWPIPE}},
    {"level_3_ticket_left", 3, false, false, {PICKUP_LONG_BLOWPIPE, PICKUP_BALLOON_MINI_TICKET}},
    {"level_3_ticket_taken", 3, true, false, {PICKUP_LONG_BLOWPIPE}},
};

INSTANTIATE_TEST_SUITE_P(Levels, BalloonRainGroupTest, ::testing::ValuesIn(kRainCases),
                         [](const ::testing::TestParamInfo<RainCase>& info) { return std::string(info.param.name); });

TEST_F(BalloonStarsTest, TheEndlessGameCountsItsOwnStarsFromNothing)
{
    Player().starSlot = 2;
    BalloonBoard* const board = OpenBoard(false, -1, true, 1);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->endlessStarSlots, 0);
    board->StarArrived();
    board->StarArrived();
    EXPECT_EQ(board->endlessStarSlots, 2);
    EXPECT_EQ(board->bonusRainTicks, 0);
    board->StarArrived();
    EXPECT_EQ(board->endlessStarSlots, 0);
    EXPECT_EQ(board->bonusRainTicks, 400);
    EXPECT_EQ(Player().starSlot, 2) << "the player's slots are the numbered levels' own";
}

}  // namespace
}  // namespace Vorn::Testing
