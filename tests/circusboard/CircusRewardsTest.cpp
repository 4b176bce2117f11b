// What the circus board hands out: stars into the strip's slots and the bonus rain of the third, the
// pickups the props throw (with the ticket's chance, also in levels of very few clowns), the prop a
// falling pickup lands on, and the endless game's spawner clock.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "circusboard/CircusBoardTestSupport.h"
#include "engine/util/CRand.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SwingingClown.h"
#include "game/kit/Pickup.h"

namespace Vorn::Testing {
namespace {

bool IsTicket(int kind) { return kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET; }

// Every pickup lying on or falling to a prop, by kind.
std::multiset<int> PickupKinds(const CircusBoard& board)
{
    std::multiset<int> kinds;
    for (const Obstacle* obstacle : board.obstacles) {
        SList<Pickup*>::Iterator it(obstacle->pickups);
        for (Pickup* pickup = it.Get(); pickup != nullptr; pickup = it.Next() ? it.Get() : nullptr)
            kinds.insert(pickup->GetKind());
    }
    return kinds;
}

int PickupsOn(const Obstacle& obstacle) { return obstacle.pickups.Count(); }

class CircusRewardsTest : public CircusBoardTest {
protected:
    // The kinds the props throw in many draws (null draws left out), each pickup freed at once.
    std::vector<int> ThrownKinds(CircusBoard& board, int draws)
    {
        std::vector<int> kinds;
        for (int i = 0; i < draws; ++i) {
            Pickup* const pickup = board.MakeThrowPickup();
            if (pickup == nullptr)
                continue;
            kinds.push_back(pickup->GetKind());
            delete pickup;
        }
        return kinds;
    }
};

// ---- stars and the bonus rain ----

TEST_F(CircusRewardsTest, StarsFlyIntoTheSlotsTheProfileKeepsAcrossLevelsAndTheThirdBringsTheRain)
{
    CircusBoard* board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // A star flies from the hit to the slot and fills it when it arrives.
    ASSERT_NO_FATAL_FAILURE(ExpectStarFillsASlotOnArrival(board));

    // The next level starts with the slot still filled; two more stars complete the set there.
    board = OpenShortLevel(18);
    ASSERT_NE(board, nullptr);
    board->noTickets = true;
    int tokensBefore = 0;
    int bonusBefore = 0;
    ExpectTheThirdStarBringsTheRain(board, [&] {
        tokensBefore = board->tokensDropped;
        bonusBefore = board->bonusDropped;
    });
    // Eight to thirteen tokens and, from level 18 without a ticket to give, the three large gloves.
    const int tokens = board->tokensDropped - tokensBefore;
    EXPECT_GE(tokens, 8);
    EXPECT_LE(tokens, 13);
    EXPECT_EQ(board->bonusDropped - bonusBefore, 3);
    const std::multiset<int> kinds = PickupKinds(*board);
    EXPECT_EQ(kinds.count(PICKUP_LARGE_GLOVES), 3u);
    EXPECT_EQ(static_cast<int>(std::count_if(kinds.begin(), kinds.end(), IsTokenPickup)), tokens);
    for (const Obstacle* obstacle : board->obstacles)
        EXPECT_TRUE(obstacle->holdsPickups || PickupsOn(*obstacle) == 0) << "rain only lands on props that hold it";
}

class CircusRainGroupTest : public CircusRewardsTest, public ::testing::WithParamInterface<BonusRainCase> {};

TEST_P(CircusRainGroupTest, TheRainsBonusGroupFollowsTheLevelTheFlagsAndTheTicket)
{
    const BonusRainCase& c = GetParam();
    Player().onceFlags[CircusBoard::kLargeGlovesFlag] = c.groupMet;
    CircusBoard* const board = OpenShortLevel(c.level);
    ASSERT_NE(board, nullptr);
    board->noTickets = c.ticketGone;
    const std::set<int> seen = RainBonusKinds(*board, PickupKinds, [](const std::multiset<int>& rain) {
        // A group is three large gloves, or one ticket of the circus's own mini game.
        const size_t gloves = rain.count(PICKUP_LARGE_GLOVES);
        EXPECT_TRUE(gloves == 0 || gloves == 3) << gloves;
        EXPECT_LE(rain.count(PICKUP_CIRCUS_MINI_TICKET), 1u);
    });
    EXPECT_EQ(seen, c.bonusKinds);
}

const BonusRainCase kRainCases[] = {
    {"level_17_nothing_met", 17, false, false, {}},
    {"level_17_large_gloves_met", 17, true, true, {PICKUP_LARGE_GLOVES}},
    {"level_18_without_ticket", 18, true, false, {PICKUP_LARGE_GLOVES}},
    {"level_18_with_ticket", 18, false, false, {PICKUP_LARGE_GLOVES, PICKUP_CIRCUS_MINI_TICKET}},
};

INSTANTIATE_TEST_SUITE_P(Levels, CircusRainGroupTest, ::testing::ValuesIn(kRainCases), CaseName());

TEST_F(CircusRewardsTest, TheEndlessGameCountsItsOwnStarsFromNothing)
{
    ExpectEndlessStarsCountedFromNothing(&CircusBoard::endlessStars);
}

// ---- where a falling pickup lands ----

TEST_F(CircusRewardsTest, AFallingPickupGoesToThePropWhoseLandingPointIsNearest)
{
    CircusBoard* const board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    std::vector<Obstacle*> holders;
    for (Obstacle* obstacle : board->obstacles) {
        if (obstacle->holdsPickups)
            holders.push_back(obstacle);
    }
    ASSERT_GE(holders.size(), 2u);
    const auto landing = [](const Obstacle* o) { return o->x + o->throwOffsetX + static_cast<int>(64.0f * o->throwSpeedX); };
    for (const Obstacle* target : holders) {
        for (const int offset : {0, 3}) {
            const int x = landing(target) + offset;
            // The prop that should take it: nearest landing point, the first of equals.
            const Obstacle* expected = nullptr;
            int best = 10000;
            for (const Obstacle* o : holders) {
                if (std::abs(landing(o) - x) < best) {
                    best = std::abs(landing(o) - x);
                    expected = o;
                }
            }
            std::vector<int> counts;
            for (const Obstacle* o : board->obstacles)
                counts.push_back(PickupsOn(*o));
            board->GivePickupToNearestObstacle(new Pickup(nullptr, PICKUP_YELLOW_TOKEN), x);
            for (size_t i = 0; i < board->obstacles.size(); ++i) {
                const Obstacle* const o = board->obstacles[i];
                EXPECT_EQ(PickupsOn(*o), counts[i] + (o == expected ? 1 : 0)) << "prop " << i << " for x " << x;
            }
        }
    }
    // Without a prop that holds pickups the pickup is simply gone (freed, nothing lands anywhere).
    for (Obstacle* obstacle : board->obstacles)
        obstacle->holdsPickups = false;
    const std::multiset<int> before = PickupKinds(*board);
    board->GivePickupToNearestObstacle(new Pickup(nullptr, PICKUP_RED_TOKEN), 400);
    EXPECT_EQ(PickupKinds(*board), before);
    for (Obstacle* obstacle : holders)
        obstacle->holdsPickups = true;
}

// ---- what the props throw ----

struct ThrowCase {
    const char* name;
    int level;
    std::set<int> kinds;
};

class CircusThrowTest : public CircusRewardsTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(CircusThrowTest, APropThrowsOnceInSixAKindTheLevelAllows)
{
    const ThrowCase& c = GetParam();
    Player().completedLevels = c.level;
    CircusBoard* const board = OpenBoard(false, c.level);
    ASSERT_NE(board, nullptr);
    board->noTickets = true;
    board->bonusDropsLeft = 0;
    CRandSeed(7);
    const int draws = 6000;
    const std::vector<int> thrown = ThrownKinds(*board, draws);
    const std::set<int> kinds(thrown.begin(), thrown.end());
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_NEAR(static_cast<double>(thrown.size()) / draws, 1.0 / 6.0, 0.03);
}

const ThrowCase kThrowCases[] = {
    {"level_17", 17,
     {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN, PICKUP_RED_TOKEN, PICKUP_BLUE_TOKEN, PICKUP_SLOT_MACHINE}},
    {"level_18", 18,
     {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN, PICKUP_RED_TOKEN, PICKUP_BLUE_TOKEN, PICKUP_SLOT_MACHINE,
      PICKUP_LARGE_GLOVES}},
    {"level_58", 58,
     {PICKUP_YELLOW_TOKEN, PICKUP_GREEN_TOKEN, PICKUP_RED_TOKEN, PICKUP_BLUE_TOKEN, PICKUP_SLOT_MACHINE,
      PICKUP_LARGE_GLOVES, PICKUP_GOLDEN_GLOVES}},
};

INSTANTIATE_TEST_SUITE_P(Levels, CircusThrowTest, ::testing::ValuesIn(kThrowCases), CaseName());

TEST_F(CircusRewardsTest, TheTicketComesOnceInASeventhOfTheClownsAndAlwaysInALevelOfFewerThanSeven)
{
    CircusBoard* const board = OpenShortLevel(18);
    ASSERT_NE(board, nullptr);
    board->noTickets = false;
    board->bonusDropsLeft = 0;
    const auto ticketShare = [&](int targets) {
        board->targetCount = targets;
        CRandSeed(11);
        const std::vector<int> thrown = ThrownKinds(*board, 6000);
        const auto tickets = std::count_if(thrown.begin(), thrown.end(), IsTicket);
        return thrown.empty() ? 0.0 : static_cast<double>(tickets) / static_cast<double>(thrown.size());
    };
    // 70 clowns: one throw in ten is a ticket.
    EXPECT_NEAR(ticketShare(70), 0.1, 0.04);
    // Fewer than seven clowns: every throw that comes is a ticket (and nothing divides by zero).
    for (const int targets : {0, 1, 6})
        EXPECT_DOUBLE_EQ(ticketShare(targets), 1.0) << targets << " clowns";
    // No tickets before the third level, and none while every stock is full.
    Player().completedLevels = 2;
    EXPECT_DOUBLE_EQ(ticketShare(3), 0.0);
    Player().completedLevels = 18;
    for (int& stock : Player().tickets)
        stock = 5;
    EXPECT_DOUBLE_EQ(ticketShare(3), 0.0);
}

TEST_F(CircusRewardsTest, TicketsOfTheFirstAreasFollowTheLevelsThePlayerHasDone)
{
    CircusBoard* const board = OpenShortLevel(17);
    ASSERT_NE(board, nullptr);
    ASSERT_LE(App().GetCurrentArea(), 2);
    board->noTickets = false;
    board->bonusDropsLeft = 0;
    board->targetCount = 3;
    struct Case {
        int completed;
        std::set<int> tickets;
    };
    const Case cases[] = {
        {8, {PICKUP_BALLOON_MINI_TICKET}},
        {9, {PICKUP_BALLOON_MINI_TICKET, PICKUP_CAKE_MINI_TICKET}},
        {18, {PICKUP_BALLOON_MINI_TICKET, PICKUP_CAKE_MINI_TICKET, PICKUP_CIRCUS_MINI_TICKET}},
        // From the fourth area on every mini game's ticket, each once.
        {31, {PICKUP_BALLOON_MINI_TICKET, PICKUP_CAKE_MINI_TICKET, PICKUP_CIRCUS_MINI_TICKET}},
    };
    for (const Case& c : cases) {
        Player().completedLevels = c.completed;
        CRandSeed(5);
        std::map<int, int> counts;
        for (int kind : ThrownKinds(*board, 3000))
            ++counts[kind];
        std::set<int> kinds;
        for (const auto& [kind, count] : counts)
            kinds.insert(kind);
        EXPECT_EQ(kinds, c.tickets) << c.completed << " levels done";
        if (c.completed == 18) {
            // In the first areas the circus ticket is in the list twice.
            EXPECT_GT(counts[PICKUP_CIRCUS_MINI_TICKET], counts[PICKUP_BALLOON_MINI_TICKET] * 3 / 2);
        } else if (c.completed == 31) {
            EXPECT_LT(counts[PICKUP_CIRCUS_MINI_TICKET], counts[PICKUP_BALLOON_MINI_TICKET] * 3 / 2);
        }
    }
}

// ---- the endless spawner's clock ----

class CircusEndlessSpawnerTest : public CircusRewardsTest {
protected:
    CircusBoard* OpenEndless()
    {
        CircusBoard* const board = OpenBoard(false, -1, true, 1);
        if (board != nullptr) {
            // Only the spawner's own calls run: the board itself is never updated here.
            board->nextSwingTime = 1.0e6f;
            board->nextManagerTime = 1.0e6f;
        }
        return board;
    }

    // One clown's turn at the clock: the kind it chose and the prop that took it (null: none).
    static std::pair<int, Obstacle*> SpawnAt(CircusBoard& board, float clock)
    {
        std::vector<bool> occupied;
        for (Obstacle* obstacle : board.obstacles)
            occupied.push_back(obstacle->IsOccupied());
        board.timelineClock = clock;
        board.nextSpawnTime = clock;
        board.UpdateEndlessSpawner(0.0f);
        for (size_t i = 0; i < occupied.size(); ++i) {
            if (!occupied[i] && board.obstacles[i]->IsOccupied())
                return {board.endlessKind, board.obstacles[i]};
        }
        return {board.endlessKind, nullptr};
    }
};

TEST_F(CircusEndlessSpawnerTest, EachClownKindComesFromItsOwnSecond)
{
    // Kind k may come from the second in this table on.
    const float unlock[8] = {120, 30, 0, 0, 0, 180, 60, 0};
    CircusBoard* const board = OpenEndless();
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->nextSpawnTime, 1.0f);
    for (const float clock : {0.0f, 29.9f, 30.0f, 59.9f, 60.0f, 119.9f, 120.0f, 179.9f, 180.0f}) {
        std::set<int> expected;
        for (int kind = 0; kind < 8; ++kind) {
            if (unlock[kind] <= clock)
                expected.insert(kind);
        }
        std::set<int> seen;
        CRandSeed(3);
        for (int draw = 0; draw < 200; ++draw) {
            board->lastObstacle = nullptr;
            seen.insert(SpawnAt(*board, clock).first);
        }
        EXPECT_EQ(seen, expected) << "at second " << clock;
    }
}

TEST_F(CircusEndlessSpawnerTest, SideWallsTakeClownsFromSixtySecondsAndJumpersOnlySmallOnesFromHundredTwenty)
{
    // The size class of each kind; only class 1 fits a jumper.
    const int sizeClass[8] = {3, 2, 1, 1, 1, 2, 1, 1};
    struct Phase {
        float clock;
        bool sideWalls;
        bool jumpers;
    };
    for (const Phase phase : {Phase{59.9f, false, false}, Phase{60.0f, true, false}, Phase{120.0f, true, true}}) {
        SCOPED_TRACE(phase.clock);
        CircusBoard* const board = OpenEndless();
        ASSERT_NE(board, nullptr);
        int sides = 0;
        int jumpers = 0;
        for (const Obstacle* obstacle : board->obstacles) {
            sides += obstacle->placement == PLACEMENT_SIDE ? 1 : 0;
            jumpers += obstacle->placement == PLACEMENT_JUMPER ? 1 : 0;
        }
        ASSERT_GT(sides, 0) << "the endless floor has side walls";
        ASSERT_GT(jumpers, 0) << "the endless floor has jumpers";
        // A jumper rests a while before its first clown; here it is ready at once.
        for (Obstacle* obstacle : board->obstacles) {
            if (auto* const jumper = dynamic_cast<JumperObstacle*>(obstacle))
                jumper->cooldown = 0;
        }
        CRandSeed(9);
        int sideClowns = 0;
        int jumperClowns = 0;
        // Spawn until the floor is full: every prop that may take a clown ends up with one.
        for (int draw = 0; draw < 400; ++draw) {
            const auto [kind, taken] = SpawnAt(*board, phase.clock);
            if (taken == nullptr)
                continue;
            EXPECT_NE(taken->placement, PLACEMENT_SWINGER) << "the rope is the swinging clown's";
            if (taken->placement == PLACEMENT_SIDE) {
                EXPECT_TRUE(phase.sideWalls) << "a side wall took a clown";
                ++sideClowns;
            }
            if (taken->placement == PLACEMENT_JUMPER) {
                EXPECT_TRUE(phase.jumpers) << "a jumper took a clown";
                EXPECT_EQ(sizeClass[kind], 1) << "kind " << kind << " on a jumper";
                ++jumperClowns;
            }
        }
        EXPECT_EQ(sideClowns > 0, phase.sideWalls);
        EXPECT_EQ(jumperClowns > 0, phase.jumpers);
        EXPECT_FALSE(board->swinger->IsOccupied());
    }
}

TEST_F(CircusEndlessSpawnerTest, TheSwingingClownComesAtNinetySecondsAndTheManagerAtHundredForty)
{
    CircusBoard* const board = OpenBoard(false, -1, true, 1);
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->nextSwingTime, 90.0f);
    EXPECT_FLOAT_EQ(board->nextManagerTime, 140.0f);
    board->nextSpawnTime = 1.0e6f;  // no spring clowns in the way
    const auto managersShown = [&] {
        int shown = 0;
        for (const Obstacle* obstacle : board->obstacles)
            shown += obstacle->managerState != MANAGER_HIDDEN ? 1 : 0;
        return shown;
    };
    // A tick at a time up to the second before each; then over it.
    board->timelineClock = 89.5f;
    while (board->timelineClock < 89.98f)
        board->UpdateEndlessSpawner(1.0f);
    EXPECT_FALSE(board->swinger->IsOccupied());
    board->UpdateEndlessSpawner(1.0f);
    board->UpdateEndlessSpawner(1.0f);
    ASSERT_TRUE(board->swinger->IsOccupied());
    EXPECT_NE(dynamic_cast<SwingingClown*>(board->swinger->target), nullptr);
    EXPECT_GE(board->nextSwingTime, 100.0f);
    EXPECT_LT(board->nextSwingTime, 110.1f);
    // While the rope is taken the next swing is looked at again five seconds later.
    board->timelineClock = board->nextSwingTime;
    board->UpdateEndlessSpawner(0.0f);
    EXPECT_NEAR(board->nextSwingTime, board->timelineClock + 5.0f, 0.001f);

    board->nextSwingTime = 1.0e6f;
    board->timelineClock = 139.5f;
    while (board->timelineClock < 139.98f)
        board->UpdateEndlessSpawner(1.0f);
    EXPECT_EQ(managersShown(), 0);
    board->UpdateEndlessSpawner(1.0f);
    board->UpdateEndlessSpawner(1.0f);
    ASSERT_NE(board->lastObstacle, nullptr);
    EXPECT_EQ(board->lastObstacle->placement, PLACEMENT_ORDINARY) << "the manager shows on an ordinary prop";
    EXPECT_EQ(managersShown(), board->lastObstacle->managerState != MANAGER_HIDDEN ? 1 : 0);
    EXPECT_GE(board->nextManagerTime, 150.0f);
    EXPECT_LT(board->nextManagerTime, 160.1f);
    // Later calls go to another ordinary prop each time, ten to twenty seconds apart, five when every
    // prop is taken; the props that have him show him.
    for (int call = 0; call < 30; ++call) {
        const Obstacle* const previous = board->lastObstacle;
        board->timelineClock = board->nextManagerTime;
        board->UpdateEndlessSpawner(0.0f);
        const float wait = board->nextManagerTime - board->timelineClock;
        if (std::fabs(wait - 5.0f) < 0.001f) {
            EXPECT_EQ(board->lastObstacle, previous) << "call " << call;
            continue;
        }
        EXPECT_GE(wait, 10.0f) << "call " << call;
        EXPECT_LT(wait, 20.0f) << "call " << call;
        EXPECT_NE(board->lastObstacle, previous) << "call " << call;
        EXPECT_EQ(board->lastObstacle->placement, PLACEMENT_ORDINARY) << "call " << call;
    }
    EXPECT_GT(managersShown(), 0);
}

}  // namespace
}  // namespace Vorn::Testing
