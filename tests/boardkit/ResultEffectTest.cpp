/*
 * Tests ResultEffect, the end-of-level sequence. Start applies the result to the profile at once:
 * difficulty factor, streaks, first tries, expert marks and token counts. After that, each tick
 * calls Update, which returns a nonzero button id when the sequence ends, and UpdateF, which hands
 * over at most one trophy id per call. The tests use the state values the effect exposes: state 2
 * is counting and state 3 follows the pause. Table-driven cases check outcomes and the difficulty
 * factor's clamped range, and the remaining tests time the counting, the clicks and the pause. In
 * the bonus score, each count adds its share of the level score over 800.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "boardkit/BoardKitFixture.h"
#include "game/app/Trophies.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/kit/ResultEffect.h"

namespace Vorn::BoardKitTest {
namespace {

// What RunToEnd saw: the id that ended the sequence, the trophies in the order handed over, and
// whether both buttons were in the widget manager.
struct ResultRun {
    int result = 0;
    std::vector<int> trophies;
    bool buttonsShown = false;
};

class ResultEffectTest : public BoardKitFixture {
protected:
    void SetUp() override
    {
        BoardKitFixture::SetUp();
        // Set after the base setup so the lost-life steps reach the fixture's board double.
        effect.owner = &board;
    }

    // Plays the result tick by tick as a board does: every trophy handed over is awarded, and once the
    // buttons are fully up the given one is clicked.
    ResultRun RunToEnd(int button = ResultEffect::kMapId)
    {
        ResultRun run;
        // Update comes before UpdateF in each tick, as a board would call them. After 20000 ticks
        // without a result, the run is reported as a failure.
        for (int tick = 0; tick < 20000; ++tick) {
            if (const int result = effect.Update(); result != 0) {
                run.result = result;
                return run;
            }
            if (const int trophy = effect.UpdateF(1.0f); trophy >= 0) {
                run.trophies.push_back(trophy);
                // Each trophy is awarded to the profile on the tick it appears, before the
                // effect's next call.
                Profile().AwardTrophy(trophy);
            }
            // Clicks on every tick from the moment the buttons are fully up until Update returns
            // the clicked id.
            if (effect.state == 4 && effect.managerProgress >= 1.0f) {
                run.buttonsShown = manager->ContainsWidget(effect.retryButton) &&
                                   manager->ContainsWidget(effect.mapButton);
                effect.OnButtonClick(button);
            }
        }
        ADD_FAILURE() << "the result never ended";
        return run;
    }

    ResultEffect effect;
};

// One outcome case: the level result given to Start, the profile and replay setup, and what the
// profile and board should hold after the run.
struct OutcomeCase {
    const char* name;
    int progress, goal, expert, level;
    bool replay;
    int profileLives;
    int bestScore;
    int outcome;
    int boardLives;
    bool buttons;
    float factor;
    int expertStreak, goalStreak;
    int firstTries;
    bool expertMarked;
};

// Reading one row: in "lost", progress 40 is under goal 60, so the level fails. The board goes
// from 3 lives to 2, one heart drops, the buttons show, and the factor ends at 0.95. A replay loss
// also costs a life but shows no buttons and leaves the factor at 1.0. With no profile lives left,
// the result is game over and the board keeps its 3 lives.
const OutcomeCase kOutcomes[] = {
    {"lost", 40, 60, 90, 3, false, 3, 0, OUTCOME_LEVEL_FAILED, 2, true, 0.95f, 0, 0, 0, false},
    {"goal", 70, 60, 90, 3, false, 3, 0, OUTCOME_LEVEL_COMPLETED, 3, false, 1.0f, 0, 1, 1, false},
    {"expert", 95, 60, 90, 3, false, 3, 0, OUTCOME_LEVEL_COMPLETED, 3, false, 1.0f, 1, 0, 1, true},
    {"won before, no new best", 70, 60, 90, 3, false, 3, 500, OUTCOME_LEVEL_COMPLETED, 3, false, 1.0f, 0, 1, 0,
     false},
    {"last of an area", 70, 60, 90, 16, false, 3, 0, OUTCOME_AREA_COMPLETED, 3, false, 1.0f, 0, 1, 1, false},
    {"no lives left", 10, 60, 90, 3, false, 0, 0, OUTCOME_GAME_OVER, 3, false, 0.95f, 0, 0, 0, false},
    {"replay lost", 40, 60, 90, 3, true, 3, 500, OUTCOME_LEVEL_FAILED, 2, false, 1.0f, 0, 0, 0, false},
    {"replay of an area's last level", 70, 60, 90, 16, true, 3, 500, OUTCOME_LEVEL_COMPLETED, 3, false, 1.0f, 0, 0,
     0, false},
    {"past the numbered levels", 95, 60, 90, ResultEffect::kFinalLevel, false, 3, 0, OUTCOME_LAST_LEVEL_COMPLETED, 3,
     false, 1.0f, 1, 0, 0, false},
};

TEST_F(ResultEffectTest, OutcomesSetTheProfileAndTheBoard)
{
    for (const OutcomeCase& c : kOutcomes) {
        SCOPED_TRACE(c.name);
        PlayerProfile& profile = Profile();
        // Each case starts from a blank profile and a new board double, so cases cannot affect
        // each other.
        profile = PlayerProfile(PlayerProfile::Blank{});
        profile.lives = c.profileLives;
        // kFinalLevel falls outside the per-level arrays, so bestScore and expertReached are
        // touched only for levels below kLevelCount.
        const bool hasSlot = c.level < kLevelCount;
        if (hasSlot)
            profile.bestScore[c.level] = c.bestScore;
        board = BoardDouble();
        effect.replay = c.replay;
        effect.Reset();
        effect.Start(c.progress, c.goal, c.level, c.expert, 100, 100, 0, 1000, true);
        const ResultRun run = RunToEnd();

        EXPECT_EQ(effect.GetOutcome(), c.outcome);
        EXPECT_EQ(run.result, ResultEffect::kMapId);
        EXPECT_TRUE(effect.finished);
        EXPECT_FALSE(effect.active);
        EXPECT_EQ(board.lives, c.boardLives);
        // Each lost life drops exactly one heart, so the drop count mirrors the lives lost from 3.
        EXPECT_EQ(board.heartsDropped, 3 - c.boardLives);
        EXPECT_EQ(run.buttonsShown, c.buttons);
        // Once the sequence ends, the retry button pointer is cleared.
        EXPECT_EQ(effect.retryButton, nullptr);
        EXPECT_FLOAT_EQ(profile.difficultyFactor, c.factor);
        EXPECT_EQ(profile.expertStreak, c.expertStreak);
        EXPECT_EQ(profile.goalStreak, c.goalStreak);
        EXPECT_EQ(profile.firstTryCount, c.firstTries);
        if (hasSlot) {
            EXPECT_EQ(profile.expertReached[c.level], c.expertMarked);
        }
        EXPECT_EQ(profile.expertCount, c.expertMarked ? 1 : 0);
    }
}

TEST_F(ResultEffectTest, RetryButtonEndsWithTheRetryResult)
{
    // Progress 10 is under goal 60, so the level fails and the buttons appear; clicking retry ends
    // with kRetryId.
    effect.Start(10, 60, 3, 90, 100, 100, 100, 1000, true);
    const ResultRun run = RunToEnd(ResultEffect::kRetryId);
    EXPECT_TRUE(run.buttonsShown);
    EXPECT_EQ(run.result, ResultEffect::kRetryId);
    EXPECT_EQ(effect.GetOutcome(), OUTCOME_LEVEL_FAILED);
}

TEST_F(ResultEffectTest, TrophiesFollowOnePerCallInCheckOrder)
{
    PlayerProfile& profile = Profile();
    profile.friendlyFreeCount = 9;  // the tenth friendly-free level earns "Target Hitter"
    profile.firstTryCount = 9;      // the tenth first try earns "Surviver"
    profile.score = 999000;         // with this level's 2000 the game passes a million
    // The counts here are set one short of each trophy, and this level completes them. The three
    // trophies must arrive one per UpdateF call, in this order. Progress 70 passes goal 60 but not
    // expert 90, so level 5 is counted for tokens but not marked expert.
    effect.Start(70, 60, 5, 90, 100, 100, 90, 2000, false);
    const ResultRun run = RunToEnd();
    EXPECT_EQ(run.trophies, (std::vector<int>{TROPHY_TARGET_HITTER, TROPHY_SURVIVER, TROPHY_SUPER_SCORE}));
    EXPECT_EQ(profile.tokenLevelCount, 1);
    EXPECT_TRUE(profile.tokenCounted[5]);
    EXPECT_FALSE(profile.expertReached[5]);
}

TEST_F(ResultEffectTest, TokensOfALevelCountOnceAcrossReplays)
{
    PlayerProfile& profile = Profile();
    // The same level is won twice, the second time as a replay, yet tokenLevelCount stays at 1.
    for (const bool replay : {false, true}) {
        effect.replay = replay;
        effect.Start(70, 60, 5, 90, 100, 100, 100, 1000, true);
        RunToEnd();
    }
    EXPECT_EQ(profile.tokenLevelCount, 1);
}

TEST_F(ResultEffectTest, ScoreTrophyNeedsAMillionInAll)
{
    // 999000 plus 999 is 999,999, which earns nothing. Plus 1000 is exactly a million, which earns
    // the trophy.
    for (const int levelScore : {999, 1000}) {
        Profile() = PlayerProfile(PlayerProfile::Blank{});
        Profile().score = 999000;
        effect.Start(70, 60, 5, 90, 100, 100, 0, levelScore, true);
        const ResultRun run = RunToEnd();
        EXPECT_EQ(!run.trophies.empty(), levelScore == 1000) << levelScore;
    }
}

struct LevelResult {
    int progress, goal, expert, level;
};

struct FactorCase {
    const char* name;
    float start;
    int expertStreak, goalStreak;
    std::vector<LevelResult> levels;
    float factor;
    int expertStreakAfter, goalStreakAfter;
};

// Factor results after each case's levels. From 1.05, three goal-only levels bring the factor to
// 1.01; from 1.02 they bring it to 1.0. Five expert levels take 1.0 to 1.04. A near miss of 57
// against 60 costs 0.03, where a plain loss costs 0.05. Out-of-range starting factors or streaks
// are pulled back to the 0.85 floor and the 1.12 ceiling, and the streaks are reset.
const FactorCase kFactors[] = {
    {"three goal-only levels from 1.05", 1.05f, 0, 0, {{70, 60, 90, 3}, {70, 60, 90, 4}, {70, 60, 90, 5}}, 1.01f, 0,
     0},
    {"three goal-only levels from 1.02", 1.02f, 0, 0, {{70, 60, 90, 3}, {70, 60, 90, 4}, {70, 60, 90, 5}}, 1.0f, 0,
     0},
    {"the last level of an area lifts a low factor", 0.91f, 0, 0, {{70, 60, 90, 16}}, 1.0f, 0, 0},
    {"five expert levels", 1.0f, 0, 0,
     {{95, 60, 90, 3}, {95, 60, 90, 4}, {95, 60, 90, 5}, {95, 60, 90, 6}, {95, 60, 90, 8}}, 1.04f, 0, 0},
    {"a near miss costs less", 1.0f, 0, 0, {{57, 60, 90, 3}}, 0.97f, 0, 0},
    {"never below the floor", 0.87f, 0, 0, {{10, 60, 90, 3}, {10, 60, 90, 4}}, 0.85f, 0, 0},
    {"damaged: factor far above the ceiling", 2.0f, 0, 0, {{95, 60, 90, 3}}, 1.12f, 1, 0},
    {"damaged: factor far below the floor", 0.5f, 0, 0, {{10, 60, 90, 3}}, 0.85f, 0, 0},
    {"damaged: expert streak past its threshold", 1.0f, 1000, 0, {{95, 60, 90, 3}}, 1.04f, 0, 0},
    {"damaged: goal streak past its threshold", 1.05f, 0, 1000, {{70, 60, 90, 3}}, 1.01f, 0, 0},
};

TEST_F(ResultEffectTest, DifficultyFactorFollowsTheResults)
{
    for (const FactorCase& c : kFactors) {
        SCOPED_TRACE(c.name);
        PlayerProfile& profile = Profile();
        profile.difficultyFactor = c.start;
        profile.expertStreak = c.expertStreak;
        profile.goalStreak = c.goalStreak;
        for (const LevelResult& level : c.levels)
            effect.Start(level.progress, level.goal, level.level, level.expert, 100, 100, 100, 0, true);
        EXPECT_FLOAT_EQ(profile.difficultyFactor, c.factor);
        EXPECT_EQ(profile.expertStreak, c.expertStreakAfter);
        EXPECT_EQ(profile.goalStreak, c.goalStreakAfter);
    }
}

TEST_F(ResultEffectTest, DifficultyFactorStaysInRangeOverLongRuns)
{
    PlayerProfile& profile = Profile();
    unsigned state = 12345;
    for (int i = 0; i < 2000; ++i) {
        // A linear congruential step gives a repeatable sequence. (state >> 16) % 101 yields
        // progress from 0 to 100, over levels 0 to 73.
        state = state * 1103515245u + 12345u;
        const int progress = static_cast<int>((state >> 16) % 101);
        effect.Start(progress, 60, static_cast<int>(i % 74), 90, 100, 100, 100, 0, true);
        ASSERT_GE(profile.difficultyFactor, 0.85f);
        ASSERT_LE(profile.difficultyFactor, 1.12f);
    }
}

TEST_F(ResultEffectTest, ReplayLeavesDifficultyAndStreaksAlone)
{
    PlayerProfile& profile = Profile();
    profile.difficultyFactor = 1.05f;
    profile.goalStreak = 2;
    effect.replay = true;
    // A replay that fails, with progress 10 against goal 60, still changes neither the factor nor
    // the goal streak.
    effect.Start(10, 60, 3, 90, 100, 100, 100, 0, true);
    EXPECT_FLOAT_EQ(profile.difficultyFactor, 1.05f);
    EXPECT_EQ(profile.goalStreak, 2);
}

TEST_F(ResultEffectTest, BonusScoreOfAHugeLevelScoreDoesNotOverflow)
{
    effect.Start(100, 60, 3, 90, 100, 100, 100, INT_MAX, true);
    RunToEnd();
    // All four counts are 100, so the expected bonus is INT_MAX × 400 / 800 worked out in 64 bits,
    // which is 1,073,741,823.
    EXPECT_EQ(effect.GetBonusScore(), static_cast<int>(static_cast<long long>(INT_MAX) * 400 / 800));
}

// Ticks until the counting state begins.
void TickToCounting(ResultEffect& effect)
{
    // Capped at 1000 ticks; the callers check the state themselves.
    for (int i = 0; i < 1000 && effect.state < 2; ++i) {
        effect.Update();
        effect.UpdateF(1.0f);
    }
}

TEST_F(ResultEffectTest, CountingDecidesSuccessAsSoonAsTheGoalIsPassed)
{
    effect.Start(80, 40, 3, 90, 50, 100, 100, 8000, true);
    TickToCounting(effect);
    ASSERT_EQ(effect.state, 2);
    // Counting progress 80 against goal 40 must decide success at the very tick the shown progress
    // reaches 40. At that point the bonus holds only the progress share: 8000 × 40 / 800 = 400.
    while (effect.GetOutcome() == OUTCOME_UNDECIDED && effect.shownProgress < 80)
        effect.Update();
    EXPECT_EQ(effect.GetOutcome(), OUTCOME_LEVEL_COMPLETED);
    EXPECT_EQ(effect.shownProgress, 40);
    EXPECT_EQ(effect.GetBonusScore(), 8000 * 40 / 800);
}

TEST_F(ResultEffectTest, ZeroProgressDecidesOnTheFirstCountingTick)
{
    struct Case {
        int goal;
        int outcome;
    };
    // With nothing to count, the first counting Update decides the outcome. Goal 60 fails and goal
    // 0 completes.
    for (const Case c : {Case{60, OUTCOME_LEVEL_FAILED}, Case{0, OUTCOME_LEVEL_COMPLETED}}) {
        effect.Start(0, c.goal, 3, 90, 50, 100, 100, 0, true);
        TickToCounting(effect);
        effect.Update();
        EXPECT_EQ(effect.GetOutcome(), c.outcome) << c.goal;
    }
}

TEST_F(ResultEffectTest, ClicksSkipTheCountingAndThenThePause)
{
    effect.Start(50, 40, 3, 90, 80, 100, 60, 8000, true);
    // Before counting starts, a click only clears the wait and does not set skip.
    effect.SkipCounting();  // while the board dims: only clears the wait
    EXPECT_FALSE(effect.skip);
    TickToCounting(effect);
    effect.SkipCounting();
    EXPECT_TRUE(effect.skip);
    // With skip set, each Update finishes one count. The first fills progress to 50 while accuracy
    // is still 0, and the next fills accuracy to 80.
    effect.Update();
    EXPECT_EQ(effect.shownProgress, 50);
    EXPECT_EQ(effect.shownAccuracy, 0);
    effect.Update();
    EXPECT_EQ(effect.shownAccuracy, 80);
    effect.Update();
    effect.Update();
    EXPECT_EQ(effect.shownTokens, 60);
    // The total is 8000 × (50 + 80 + 100 + 60) / 800 = 2900.
    EXPECT_EQ(effect.GetBonusScore(), 8000 * (50 + 80 + 100 + 60) / 800);
    // Once the banner is in place, a second click ends the pause after the counting at once.
    for (int i = 0; i < 1000 && effect.outcomeStage < 2; ++i) {
        effect.Update();
        effect.UpdateF(1.0f);
    }
    ASSERT_EQ(effect.state, 2);
    effect.SkipCounting();
    effect.Update();
    EXPECT_EQ(effect.state, 3);
}

TEST_F(ResultEffectTest, WithoutClicksThePauseAfterCountingLastsAHundredTicks)
{
    effect.Start(5, 40, 3, 90, 2, 3, 4, 800, true);
    TickToCounting(effect);
    int pause = 0;
    // A tick counts toward the pause once everything is shown: tokens at 4, outcomeStage 2, and
    // the bonus of 800 × 14 / 800 = 14 fully counted. The check is made before that tick's update.
    // The 101 counted ticks are the tick where counting completes plus a hundred of pause.
    for (int i = 0; i < 2000 && effect.state == 2; ++i) {
        const bool counted = effect.shownTokens == 4 && effect.outcomeStage == 2 &&
                             effect.shownBonusScore == effect.GetBonusScore();
        effect.Update();
        effect.UpdateF(1.0f);
        pause += counted ? 1 : 0;
    }
    EXPECT_EQ(effect.state, 3);
    EXPECT_EQ(pause, 101);
}

}  // namespace
}  // namespace Vorn::BoardKitTest
