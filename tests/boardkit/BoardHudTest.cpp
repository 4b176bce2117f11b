/*
 * Checks BoardHud's progress bar, goal and expert marks, banners, hiscore chase bar and fast
 * bonus. Each test calls its methods and steps Update, then inspects public fields, sounds through
 * Played, the particle count and draw calls recorded by DrawLog. Before each test the fixture
 * wires the hud to its own particle list and to the fixture's board, so banners land in
 * board.banners and bursts in particles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "boardkit/BoardKitFixture.h"
#include "engine/graphics/Graphics.h"
#include "game/kit/BoardHud.h"
#include "game/kit/Particles.h"

namespace Vorn::BoardKitTest {
namespace {

class BoardHudTest : public BoardKitFixture {
protected:
    void SetUp() override
    {
        BoardKitFixture::SetUp();
        hud.SetParticleList(&particles);
        hud.SetBalloonBoard(&board);
    }

    // Ticks until the bar has caught up and no mark animation runs.
    int Settle()
    {
        // Capped at 20000 ticks, so a hud that never settles fails the checks instead of hanging.
        int ticks = 0;
        do {
            hud.Update(0);
            ++ticks;
        } while (!hud.IsSettled() && ticks < 20000);
        return ticks;
    }

    ParticleList particles;
    BoardHud hud;
};

// One score scenario: goal and expert as percentages of total, the hits added, and the expected
// arrows, percent, marks reached and banner kinds.
struct BarCase {
    int total, goalPercent, expertPercent, hits;
    int filledArrows;
    int progressPercent;
    bool goal, expert, all;
    std::vector<int> banners;
};

// The expected arrows follow hits * 48 / total truncated: 10 of 50 gives 9, and 4 of 7 gives 27.
const BarCase kBars[] = {
    {50, 60, 90, 10, 9, 20, false, false, false, {}},
    {50, 60, 90, 35, 33, 70, true, false, false, {1}},
    {50, 60, 90, 46, 44, 92, true, true, false, {1, 2}},
    {50, 60, 90, 50, 48, 100, true, true, true, {1, 2, 3}},
    {7, 50, 80, 4, 27, 57, true, false, false, {1}},
};

TEST_F(BoardHudTest, BarFillsAndMarksPassForTheScore)
{
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(testing::Message() << c.hits << " of " << c.total);
        // A fresh board per case, so banners from earlier rows do not carry over.
        board = BoardDouble();
        const int goalCount = c.total * c.goalPercent / 100;
        const int expertCount = c.total * c.expertPercent / 100;
        hud.SetGoals(expertCount, c.total, goalCount);
        // A goal of 30 of 50 gives 30 * 48 / 50 = 28, then (28 + 12) * 9 = 360, plus 23 = 383.
        EXPECT_EQ(hud.goal.x, 23 + (goalCount * 48 / c.total + 12) * 9);
        EXPECT_EQ(hud.GetGoalPercent(), goalCount * 100 / c.total);
        int filled = 0;
        for (int i = 0; i < c.hits; ++i)
            filled = hud.AddProgress();
        EXPECT_EQ(filled, c.filledArrows);
        EXPECT_EQ(hud.GetProgressPercent(), c.progressPercent);
        Settle();
        // After settling, the drawn bar stands at the hit share of 408 pixels.
        EXPECT_FLOAT_EQ(hud.drawnBar, static_cast<float>(c.hits) / static_cast<float>(c.total) * 408.0f);
        EXPECT_EQ(hud.goal.reached, c.goal);
        EXPECT_EQ(hud.expert.reached, c.expert);
        EXPECT_EQ(hud.maxReached, c.all);
        std::vector<int> kinds;
        for (const auto& banner : board.banners)
            kinds.push_back(banner.first);
        EXPECT_EQ(kinds, c.banners);
    }
}

TEST_F(BoardHudTest, BannerStartsAtTheMarkerAfterTheFirstPulse)
{
    hud.SetGoals(45, 50, 30);
    for (int i = 0; i < 30; ++i)
        hud.AddProgress();
    int ticks = 0;
    while (!hud.goal.reached && ticks++ < 5000)
        hud.Update(0);
    EXPECT_TRUE(Played(SOUND_GOAL_REACHED));
    // For 31 ticks after the mark is reached no banner shows; the next tick posts one.
    for (int i = 0; i < 31; ++i)
        hud.Update(0);
    EXPECT_TRUE(board.banners.empty());
    hud.Update(0);
    ASSERT_EQ(board.banners.size(), 1u);
    EXPECT_EQ(board.banners[0].second, 64 + 110 + static_cast<int>(hud.drawnBar) + 46 / 2);
}

TEST_F(BoardHudTest, GoalOfZeroIsPassedOnTheFirstGrowingTick)
{
    hud.SetGoals(10, 20, 0);
    // With goal 0 the marker formula gives (0 + 12) * 9 = 108.
    EXPECT_EQ(hud.goal.x, 23 + 108);
    hud.Update(0);
    EXPECT_FALSE(hud.goal.reached);  // the bar has not moved yet
    hud.AddProgress();
    hud.Update(0);
    EXPECT_TRUE(hud.goal.reached);
}

TEST_F(BoardHudTest, MarksOnOneArrowPassTogetherAndOnlyTheExpertBannerShows)
{
    // Goal and expert share the count 30, so both marks pass on the same arrow.
    hud.SetGoals(30, 48, 30);
    for (int i = 0; i < 30; ++i)
        hud.AddProgress();
    int ticks = 0;
    while (!hud.goal.reached && ticks++ < 5000)
        hud.Update(0);
    EXPECT_TRUE(hud.expert.reached);
    EXPECT_TRUE(Played(SOUND_GOAL_REACHED));
    EXPECT_TRUE(Played(SOUND_EXPERT_REACHED));
    // Passing both marks leaves 80 particles at this point.
    EXPECT_EQ(particles.Count(), 80);
    Settle();
    ASSERT_EQ(board.banners.size(), 1u);
    EXPECT_EQ(board.banners[0].first, 2);
}

TEST_F(BoardHudTest, ProgressNeverFallsBelowAReachedMark)
{
    hud.SetGoals(45, 50, 30);
    for (int i = 0; i < 30; ++i)
        hud.AddProgress();
    Settle();
    ASSERT_TRUE(hud.goal.reached);
    // Removing at the reached count is refused, and so is going back below it after one more hit.
    hud.RemoveProgress();
    EXPECT_EQ(hud.count, 30);
    hud.AddProgress();
    hud.RemoveProgress();
    EXPECT_EQ(hud.count, 30);
}

TEST_F(BoardHudTest, DrawnBarShowsTheFilledArrowsUpToItsTip)
{
    hud.SetGoals(45, 50, 30);
    for (int i = 0; i < 20; ++i)
        hud.AddProgress();
    Settle();
    DrawLog screen;
    Graphics g(&screen);
    hud.Draw(&g);
    const auto filled = screen.CallsOf(IMAGE_FILLED_ARROWS);
    ASSERT_EQ(filled.size(), 1u);
    // The filled strip is 13 pixels wider than the drawn bar.
    EXPECT_EQ(filled[0].rect.width, static_cast<int>(hud.drawnBar) + 13);
    EXPECT_EQ(filled[0].x, 64 + 120);
    EXPECT_TRUE(screen.CallsOf(IMAGE_GOAL_ARROWS).empty());  // no mark reached yet
    const auto target = screen.CallsOf(IMAGE_TARGET);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target[0].x, 64 + static_cast<int>(hud.drawnBar) + 110);
}

TEST_F(BoardHudTest, HiscoreChaseWithNothingToBeatStaysDefined)
{
    // A next hiscore of 0 gives no score share to follow; chaseBar must stay 0 and later remain
    // finite.
    hud.SetGoals(0, 1, 0);
    hud.SetNextHiscore(0, 0, L"Nobody");
    ASSERT_TRUE(hud.chase);
    for (int i = 0; i < 100; ++i)
        hud.Update(0);
    EXPECT_EQ(hud.chaseBar, 0.0f);
    hud.SetHiscoreRank(-1, 500, false);
    // Rank -1 shows as place 1 here, and rank 4 as place 5 in the next test.
    EXPECT_EQ(hud.place, 1);
    for (int i = 0; i < 2000; ++i)
        hud.Update(0);
    EXPECT_TRUE(std::isfinite(hud.chaseBar));
    EXPECT_FLOAT_EQ(hud.chaseBar, 1.0f);
    DrawLog screen;
    Graphics g(&screen);
    hud.Draw(&g);
    const auto bar = screen.CallsOf(IMAGE_INTERFACE_SM_BAR);
    ASSERT_FALSE(bar.empty());
    for (const DrawCall& call : bar)
        EXPECT_LE(call.rect.x + call.rect.width, 421);
}

TEST_F(BoardHudTest, ChaseBarFollowsTheScoreShare)
{
    hud.SetNextHiscore(0, 1000, L"Ann");
    hud.SetHiscoreRank(4, 250, false);
    EXPECT_EQ(hud.place, 5);
    for (int i = 0; i < 400; ++i)
        hud.Update(0);
    EXPECT_NEAR(hud.chaseBar, 0.25f, 0.0005f);
}

TEST_F(BoardHudTest, FastBonusFliesToTheTipThenBeatsEverySeventyFiveTicks)
{
    hud.SetGoals(45, 50, 30);
    // The flight loop ends once flight turns negative, capped at 200 ticks.
    hud.StartFastBonus(600, 400, 10, 8);
    int flightTicks = 0;
    while (hud.flight >= 0.0f && flightTicks++ < 200)
        hud.Update(5);
    EXPECT_GE(flightTicks, 66);
    EXPECT_LE(flightTicks, 68);
    EXPECT_EQ(hud.digit, 5);
    // After landing, 74 ticks pass without the heart sound, and the 75th plays it.
    for (int i = 0; i < 74; ++i)
        hud.Update(5);
    EXPECT_FALSE(Played(SOUND_ZINGAROO_HEART));
    hud.Update(5);
    EXPECT_TRUE(Played(SOUND_ZINGAROO_HEART));
    const int before = particles.Count();
    hud.EndFastBonus();
    EXPECT_FALSE(hud.fastBonus);
    EXPECT_EQ(particles.Count(), before + 41);  // 40 red stars and the fading icon
}

}  // namespace
}  // namespace Vorn::BoardKitTest
