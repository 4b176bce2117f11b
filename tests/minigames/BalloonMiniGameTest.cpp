// "Vivured Urave": a level of three waves played from the park map to its award; the points and bonus
// balls of a shot; the cannon's aim; balls on their way that save a level; "Retry" at the level's first
// wave; a damaged layout file that keeps the map and the ticket.

#include <cmath>
#include <string>
#include <vector>

#include "MiniGameTestSupport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/util/Common.h"
#include "game/kit/Curves.h"
#include "game/kit/Particles.h"
#include "platform/Headless.h"

namespace Vorn::Testing {
namespace {

constexpr float kPivotX = BalloonMiniGame::kPivot.x;
constexpr float kPivotY = BalloonMiniGame::kPivot.y;

class BalloonMiniGameTest : public MiniGameTest {
protected:
    // Opens the game straight on the app rather than from the park map, so a test can set its
    // fields before any tick runs.
    std::unique_ptr<BalloonMiniGame> MakeBareBalloon()
    {
        return KeepWipe([this] { return std::unique_ptr<BalloonMiniGame>(BalloonMiniGame::Open(&App())); });
    }

    // Goes through the park map with tickets, like a player; kBalloonMiniGameIndex selects the
    // panel entry, the tickets and the profile slots.
    BalloonMiniGame* Start() { return StartWithTickets<BalloonMiniGame>(kBalloonMiniGameIndex); }

    // Balloons hanging one on the other at a point, so that one ball there meets them all at once.
    static void HangBalloonsAt(BalloonMiniGame& game, int count, float x, float y)
    {
        for (int i = 0; i < count; ++i) {
            // Kinds cycle 0, 1, 2, 3, so up to four balloons at the point differ in kind.
            auto* balloon = new MiniGameBalloon(i % 4, x, y);
            balloon->rise = 1.0f;
            game.balloons.PushBack(balloon);
        }
    }

    static void ClearBalloons(BalloonMiniGame& game)
    {
        // Each balloon is deleted before the list is cleared; clearing first would leave no way to
        // reach them.
        for (SList<MiniGameBalloon*>::Iterator it(game.balloons); it.Get() != nullptr; it.Next())
            delete it.Get();
        game.balloons.Clear();
    }

    // Runs the bare game's ticks and frames until the condition holds.
    static bool Tick(BalloonMiniGame& game, const std::function<bool()>& done, int maxTicks)
    {
        for (int tick = 0; tick < maxTicks; ++tick) {
            // The condition is checked before every tick, so a condition that already holds costs
            // no tick, and once more after the last one.
            if (done())
                return true;
            game.Update();
            game.UpdateFraction(1.0f);
        }
        return done();
    }
};

TEST_F(BalloonMiniGameTest, APlayerClearsTheThreeWavesOfALevelAndWinsItsAward)
{
    BalloonMiniGame* game = Start();
    ASSERT_NE(game, nullptr);
    // Levels are three waves long, so the second level starts at wave 3.
    EXPECT_EQ(game->wave, 3) << "a player with one level won starts the second";
    EXPECT_EQ(game->balls.left, 6);
    DismissBanner(game);
    ASSERT_TRUE(PlayUntilWon(game, 8000));

    PlayerProfile& player = Player();
    // Winning the level cleared waves 3, 4 and 5.
    EXPECT_EQ(game->wave, 6);
    EXPECT_EQ(player.miniGameCounters[kBalloonMiniGameIndex], 2);
    EXPECT_EQ(player.miniGameLastScores[kBalloonMiniGameIndex], game->score);
    EXPECT_EQ(game->completeEffect.awardKind, kAwardLongBlowpipe);
    EXPECT_EQ(player.balloonStocks[0], 25);
    EXPECT_EQ(game->completeEffect.signImage, IMAGE_BM_AREA_COMPLETED);

    ClickSignButton(game->completeEffect.continueButton);
    ASSERT_TRUE(driver().RunUntil([&] { return !game->levelOver; }, 600));
    EXPECT_EQ(Player().tickets[kBalloonMiniGameIndex], 0) << "Continue spends a ticket";
    EXPECT_EQ(game->shownWave, 6);
    // Continue starts the next level at wave 6, whose allowance the table below gives as 9.
    EXPECT_EQ(game->balls.left, BalloonMiniGame::LevelAllowance(6));
    EXPECT_FALSE(game->balloons.IsEmpty());
}

TEST_F(BalloonMiniGameTest, AShotScoresByEachBalloonsPlaceAndBigShotsWinBallsBack)
{
    struct Case {
        int balloons;
        int points;
        int bonusBalls;
    };
    // Each row: balloons met by one ball, the points the shot scores from zero, and the bonus
    // balls sent once it ends; five or fewer win none.
    const Case cases[] = {{1, 1, 0}, {5, 91, 0}, {6, 166, 1}, {8, 366, 2}, {9, 466, 2}, {10, 566, 3}, {12, 766, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balloons);
        auto game = MakeBareBalloon();
        ClearBalloons(*game);
        const float w = static_cast<float>(IMAGE_MINI_GAME_BALLOONS->GetCelWidth());
        const float h = static_cast<float>(IMAGE_MINI_GAME_BALLOONS->GetCelHeight());
        // Offsetting by half a cel centres the balloons' picture on (400, 300), where the ball
        // stands.
        HangBalloonsAt(*game, c.balloons, 400.0f - w / 2.0f, 300.0f - h / 2.0f);
        // A ball standing still at (400, 300), then one below the screen to end the shot.
        game->flightCurve.SetStart(400.0f, 300.0f);
        game->flightCurve.SetControl(400.0f, 300.0f);
        game->flightCurve.SetEnd(400.0f, 300.0f);
        game->flightLength = 200.0f;
        game->flightT = 0.0f;
        game->hitsThisShot = 0;
        game->score = 0;
        game->FlightStep();
        EXPECT_EQ(game->score, c.points);
        EXPECT_TRUE(game->balloons.IsEmpty());
        // Moving the whole curve to y = 700, below the screen, makes the next step end the shot.
        game->flightCurve.SetStart(400.0f, 700.0f);
        game->flightCurve.SetControl(400.0f, 700.0f);
        game->flightCurve.SetEnd(400.0f, 700.0f);
        game->FlightStep();
        // A flightT of -1 means no ball is in flight.
        EXPECT_EQ(game->flightT, -1.0f);
        // Bonus balls are counted in inFlight, not in left, until they arrive.
        EXPECT_EQ(game->balls.inFlight, c.bonusBalls);
    }
}

TEST_F(BalloonMiniGameTest, TheCannonFiresOnlyUpwardFarEnoughAndNotTooSteep)
{
    struct Case {
        const char* what;
        int x;
        int y;
        bool blocked;
    };
    // Cases at x 64 or y 411 lie on the pivot's column or row; "too near" and "straight up" are
    // refused for distance and steepness.
    const Case cases[] = {
        {"level with the pivot", 300, 411, true}, {"below the pivot", 300, 500, true},
        {"on the pivot", 64, 411, true},          {"too near", 150, 350, true},
        {"straight up", 64, 100, true},           {"a long shot up and right", 500, 150, false},
        {"flat and far", 700, 400, false},
    };
    auto game = MakeBareBalloon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->mouse.x = c.x;
        game->mouse.y = c.y;
        game->Aim();
        game->BuildAimCurve();
        EXPECT_EQ(game->aimBlocked, c.blocked);
        // Any aim at or below the pivot row leaves the angle at zero.
        if (c.y >= 411) {
            EXPECT_EQ(game->aimAngle, 0.0f);
        }
        if (c.blocked)
            continue;
        // The arc's top is the point aimed at.
        float x = 0.0f;
        float y = 0.0f;
        // Half way along x, the arc's point should be within 0.01 of the mouse.
        game->aimCurve.EvaluateLinearX(0.5f, &x, &y);
        EXPECT_NEAR(x, static_cast<float>(c.x), 0.01f);
        EXPECT_NEAR(y, static_cast<float>(c.y), 0.01f);
    }
    game->mouse.x = 64;
    game->mouse.y = 100;
    game->Aim();
    EXPECT_EQ(game->aimAngle, BalloonMiniGame::kSteepestAim) << "a steeper aim is held at the limit";
}

TEST_F(BalloonMiniGameTest, EveryLevelHasItsBallsAndNeverTooManyLater)
{
    // Each pair is a level's first wave, always a multiple of three, and its balls: waves 0 and 3
    // both get 6.
    const std::pair<int, int> firstLevels[] = {{0, 6}, {3, 6}, {6, 9}, {9, 11}, {12, 10}, {15, 10}, {18, 5}, {24, 8}};
    for (const auto& [wave, balls] : firstLevels)
        EXPECT_EQ(BalloonMiniGame::LevelAllowance(wave), balls) << wave;
    // Checks the first wave of every level from 54 to 399 and keeps the allowance between 5 and 8.
    for (int wave = 54; wave < 400; wave += 3) {
        EXPECT_LE(BalloonMiniGame::LevelAllowance(wave), 8) << wave;
        EXPECT_GE(BalloonMiniGame::LevelAllowance(wave), 5) << wave;
    }
}

TEST_F(BalloonMiniGameTest, BallsOnTheirWaySaveTheLevelUntilTheyArrive)
{
    auto game = MakeBareBalloon();
    // Marking the banner done lets UpdateFraction judge the level at once.
    game->readyBanner.done = true;
    game->balls.left = 0;
    game->balls.inFlight = 2;
    // No ball is flying, and balloons remain; only the two balls on their way keep the level open.
    game->flightT = -1.0f;
    ASSERT_FALSE(game->balloons.IsEmpty());
    game->UpdateFraction(1.0f);
    EXPECT_FALSE(game->failedEffect.active);
    // Arriving balls move from inFlight to left, and the counter's pulse restarts from 0.
    game->TrailArrived(2);
    EXPECT_EQ(game->balls.left, 2);
    EXPECT_EQ(game->balls.inFlight, 0);
    EXPECT_EQ(game->counterPulseT, 0.0f);
    game->UpdateFraction(1.0f);
    EXPECT_FALSE(game->failedEffect.active);
    game->balls.left = 0;
    game->UpdateFraction(1.0f);
    EXPECT_TRUE(game->failedEffect.active) << "no ball left, none coming, balloons left";
    EXPECT_TRUE(game->levelOver);
}

TEST_F(BalloonMiniGameTest, RetryStartsTheLostLevelAgainAtItsFirstWave)
{
    Player().tickets[kBalloonMiniGameIndex] = 1;
    Player().miniGameLastScores[kBalloonMiniGameIndex] = 120;
    auto game = MakeBareBalloon();
    ASSERT_EQ(game->wave, 3);
    game->readyBanner.done = true;
    // Wave 5 is the last of the level that started at 3; LoadLayout brings in that wave's
    // balloons.
    game->wave = 5;
    game->LoadLayout();
    game->score = 400;
    game->balls.left = 0;
    game->UpdateFraction(1.0f);
    ASSERT_TRUE(game->failedEffect.active);
    // A loss drops the level's points back to the banked 120.
    EXPECT_EQ(game->score, 120);
    game->failedEffect.OnButtonClick(FailedEffect::kRetryId);
    // Retry spends the only ticket; the ticks run until the failure sign has gone.
    ASSERT_TRUE(Tick(*game, [&] { return !game->failedEffect.active; }, 600));
    EXPECT_EQ(game->wave, 3);
    EXPECT_EQ(game->shownWave, 3);
    EXPECT_EQ(game->balls.left, 6);
    EXPECT_EQ(game->score, 120);
    EXPECT_EQ(Player().tickets[kBalloonMiniGameIndex], 0);
    EXPECT_FALSE(game->levelOver);
}

TEST_F(BalloonMiniGameTest, ADamagedLayoutKeepsThePlayerOnTheMapWithTheTicketAndSaysWhy)
{
    Player().tickets[kBalloonMiniGameIndex] = 2;
    // Draining the message boxes first leaves only the one this choice shows.
    Platform::Headless::TakeShownMessageBoxes();
    ResourceManager& resources = *App().GetResourceManager();
    {
        // The substituted bm5.txt holds five numbers and then a word, so the parse fails on the
        // sixth value.
        SubstituteProgramFolder folder("bm5.txt", "0 0 0 1 2 oops");
        const Map* chosenOn = ChooseFromPanel(kBalloonMiniGameIndex);
        // Waits until the map the game was chosen on has been replaced, then for the wipe, while
        // the substituted folder is still in place.
        ASSERT_TRUE(driver().RunUntil([&] { return App().map != chosenOn; }, 600));
        WaitForWipe();
    }
    EXPECT_EQ(App().balloonMiniGame, nullptr);
    ASSERT_NE(App().map, nullptr);
    // The refused layout spends no ticket.
    EXPECT_EQ(Player().tickets[kBalloonMiniGameIndex], 2);
    EXPECT_FALSE(resources.HasLoadedGroup("BalloonMiniGame")) << "the group loaded to check the kinds goes again";
    const std::vector<Platform::Headless::ShownMessageBox> shown = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(L"data/bm5.txt"), std::wstring::npos) << ToNarrow(shown[0].text);
    EXPECT_NE(shown[0].text.find(L"not a whole number"), std::wstring::npos) << ToNarrow(shown[0].text);
}

}  // namespace
}  // namespace Vorn::Testing
