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

bool IsToken(int kind) { return kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN; }

std::multiset<int> PickupKinds(const CakeBoard& board)
{
    std::multiset<int> kinds;
    for (const Pickup* pickup : board.pickups)
        kinds.insert(pickup->GetKind());
    return kinds;
}

// The pickups that came since the kinds were taken.
std::multiset<int> NewKinds(const CakeBoard& board, const std::multiset<int>& before)
{
    std::multiset<int> after = PickupKinds(board);
    for (int kind : before)
        after.erase(after.find(kind));
    return after;
}

class CakeStarsTest : public CakeBoardTest {};

TEST_F(CakeStarsTest, StarsFlyIntoTheSlotsTheProfileKeepsAcrossLevelsAndTheThirdBringsTheRain)
{
    CakeBoard* board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    board->LaunchStar(400, 300);
    EXPECT_EQ(board->starsInFlight, 1);
    EXPECT_EQ(Player().starSlot, 0) << "the slot fills on arrival, not at the launch";
    ASSERT_TRUE(driver().RunUntil([&] { return board->starsInFlight == 0; }, 600));
    EXPECT_EQ(Player().starSlot, 1);
    EXPECT_EQ(board->bonusRainTicks, 0);

    // The next level starts with the slot still filled; two more stars complete the set there.
    board = OpenFixtureLevel(13, ShortDoorAndBucketWall());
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
    // From level 10 on, with the level's ticket already taken, the group is three large cakes.
    EXPECT_EQ(rain.count(PICKUP_LARGE_CAKES), 3u);
    EXPECT_EQ(rain.size(), static_cast<size_t>(tokens) + 3u);
    for (const Pickup* pickup : board->pickups) {
        EXPECT_LT(pickup->GetCenterY(), 0.0f) << "the rain starts above the wall";
        EXPECT_GE(pickup->GetCenterX(), board->scrollX + 150.0f - 32.0f);
        EXPECT_LT(pickup->GetCenterX(), board->scrollX + 650.0f + 32.0f);
    }
}

struct RainCase {
    const char* name;
    int level;
    bool ticketTaken;
    bool largeCakeMet;
    std::set<int> bonusKinds;  // the kinds a rain may bring besides tokens; empty: none
};

class CakeRainGroupTest : public CakeStarsTest, public ::testing::WithParamInterface<RainCase> {};

TEST_P(CakeRainGroupTest, TheRainsBonusGroupFollowsTheLevelTheFlagsAndTheTicket)
{
    const RainCase& c = GetParam();
    Player().onceFlags[29] = c.largeCakeMet;
    CakeBoard* const board = OpenFixtureLevel(c.level, ShortDoorAndBucketWall());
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
    {"level_8_nothing_met", 8, false, false, {}},
    {"level_8_large_cake_met", 8, false, true, {PICKUP_LARGE_CAKES}},
    {"level_9_ticket_left", 9, false, false, {PICKUP_CAKE_MINI_TICKET}},
    {"level_12_ticket_left", 12, false, false, {PICKUP_LARGE_CAKES, PICKUP_CAKE_MINI_TICKET}},
    {"level_12_ticket_taken", 12, true, false, {PICKUP_LARGE_CAKES}},
};

INSTANTIATE_TEST_SUITE_P(Levels, CakeRainGroupTest, ::testing::ValuesIn(kRainCases),
                         [](const ::testing::TestParamInfo<RainCase>& info) { return std::string(info.param.name); });

TEST_F(CakeStarsTest, TheEndlessGameCountsItsOwnStarsFromNothing)
{
    Player().starSlot = 2;
    CakeBoard* const board = OpenBoard(false, -1, true, 1);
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
