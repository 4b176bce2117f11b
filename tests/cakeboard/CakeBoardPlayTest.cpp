/*
 * Plays the cake-throwing board through the shared CakeGame environment, using the test driver to
 * advance ticks, move and press the mouse, and type keys. The tests cover whole levels won and
 * lost, screen-by-screen walls, cake sizes and their flight, wedding cakes, the auto shooter,
 * endless-mode misses and escapes, and leaving by the menu or by closing the window. Each test
 * opens a board, from a fixture wall through OpenFixtureLevel or OpenBoard or through
 * App().StartLevel. It then waits with WaitUntilPlayable before acting, and reads results from the
 * board's fields and from Player(). The last test stops the driver and the game.
 */
#include "cakeboard/CakeBoardTestSupport.h"

#include <algorithm>
#include <utility>

#include "game/app/InGameMenu.h"
#include "game/kit/AlphaButton.h"
#include "platform/Messages.h"

namespace Vorn::Testing {
namespace {

// Registering the environment at namespace scope adds it before the tests run; gtest takes
// ownership of the pointer.
const ::testing::Environment* const kGame = ::testing::AddGlobalTestEnvironment(new CakeGame());

using PlayLog = CakeAimerLog;

class CakePlayTest : public CakeBoardTest {
protected:
    // Plays the board to its end as a player who knocks on closed doors, tips buckets over people,
    // throws at whoever is out (one cake at a time) and hurries the result.
    PlayLog PlayWithAimer(CakeBoard* board, int maxUpdates)
    {
        PlayLog log;
        BoardPlay<CakeBoard> play;
        play.leaveByMapButton = false;
        // watch runs on every tick and keeps the largest scrollX seen. move runs one aimer step
        // with the driver and a clicker, writing its counts into the same log.
        play.watch = [&](CakeBoard& playing) { log.widestScroll = std::max(log.widestScroll, playing.scrollX); };
        play.move = [&](CakeBoard& playing) { CakeAimerStep(playing, driver(), Clicker(), &log); };
        // The exit code returned by PlayToEnd is kept in the log, so callers check win or loss
        // from the log alone.
        log.exitCode = PlayToEnd(board, maxUpdates, play);
        return log;
    }
};

// ---- whole levels ----

TEST_F(CakePlayTest, AnAimerWinsALevelKnockingOnDoorsAndTippingABucketAndTheProfileRecordsIt)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->screenByScreen);
    ASSERT_TRUE(WaitUntilPlayable(board));

    const PlayLog log = PlayWithAimer(board, 12000);
    ASSERT_EQ(log.exitCode, CakeBoard::kExitWon);
    // The fixture wall has two doors, and the aimer knocks on each once.
    EXPECT_EQ(log.knocks, 2);
    EXPECT_GE(log.bucketsTipped, 1);
    EXPECT_GE(log.drenched, 1);
    EXPECT_GT(log.throws, 0);
    // The wall ran to its end and stayed there.
    EXPECT_EQ(log.widestScroll, static_cast<float>(board->wallEnd));
    // The wall's farthest scroll equals wallEnd, and the board is still there when play ends.
    EXPECT_EQ(board->scrollX, static_cast<float>(board->wallEnd));
    // Every splash is worth ten, a drenching hundreds more.
    const int hits = board->cakesThrown - board->cakesMissed;
    // hits counts the cakes thrown that did not miss.
    EXPECT_GT(board->score, 10 * hits + 500);
    ExpectWonLevelRecorded(board, 12, board->score, board->result.GetBonusScore());
}

TEST_F(CakePlayTest, ALevelPlayedWithoutThrowsIsLostAndCostsALife)
{
    CakeFixture fixture = ShortDoorAndBucketWall();
    // 800 + 2 * 100 * 6 makes the wall 2000 long.
    fixture.length = 800 + 2 * 100 * 6;  // ten seconds and a bit of wall
    CakeBoard* const board = OpenFixtureLevel(10, fixture);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ExpectUnplayedLevelLost(board, 9000, 10, [&] { EXPECT_EQ(board->cakesThrown, 0); });
}

TEST_F(CakePlayTest, TheFirstCakeLevelOfTheDataSetStartsFromTheLevelStartScreenByScreen)
{
    Player().completedLevels = 8;
    // With -1 the board's level follows the profile: 8 completed levels give level 8.
    App().StartLevel(-1);
    CakeBoard* const board = App().cakeBoard;
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->level, 8);
    EXPECT_TRUE(board->screenByScreen);
    EXPECT_EQ(board->screenCount, 3);
    // The screen end times are cumulative ticks: the first screen ends at 2000 and the third at
    // 6000.
    EXPECT_EQ(board->screenEndTimes[0], 2000);
    EXPECT_EQ(board->screenEndTimes[2], 6000);
    EXPECT_TRUE(board->forbiddenHit);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // Most of the first screen's time gone at once.
    board->wallLead = 1800.0f;
    // The first screen holds still until its time is up and everybody has gone in.
    ASSERT_TRUE(driver().RunUntil([&] { return board->peeperShowing; }, 400));
    // The board moves on to screen 1 only after wallLead has passed 2000, no person is still
    // showing and no pickup is left alive.
    ASSERT_TRUE(driver().RunUntil([&] { return board->currentScreen == 1; }, 3000));
    EXPECT_GE(board->wallLead, 2000.0f);
    EXPECT_FALSE(board->peeperShowing);
    EXPECT_EQ(LivePickupCount, 0);
    ASSERT_TRUE(driver().RunUntil([&] { return !board->wallMoving; }, 400));
    // After the move, the wall stops at scroll 800.
    EXPECT_EQ(board->scrollX, 800.0f);
}

// ---- cakes ----

struct CakeSize {
    // name labels the test case. large and super are the stocks given to the player, size is the
    // cake expected from them, and step is the flight's expected progress step.
    const char* name;
    int large;
    int super;
    int size;
    float step;
};

class CakeSizeTest : public CakePlayTest, public ::testing::WithParamInterface<CakeSize> {};

TEST_P(CakeSizeTest, APressThrowsTheBiggestCakeInStockWhichSplashesThePerson)
{
    const CakeSize& cake = GetParam();
    // Stocks are set on the profile before the board opens, so the board starts with them.
    Player().cakeStocks[CakeBoard::kLargeStock] = cake.large;
    Player().cakeStocks[CakeBoard::kSuperStock] = cake.super;
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // The board picks the biggest size in stock: normal with none, large with five large, and
    // super as soon as super cakes are there.
    EXPECT_EQ(board->NextCakeSize(), cake.size);

    Peeper* person = nullptr;
    // person is assigned inside the predicate, so it holds the person found when the wait ends.
    ASSERT_TRUE(driver().RunUntil([&] { return (person = PersonToSplash(*board)) != nullptr; }, 3000));
    const auto [x, y] = FaceOnScreen(*board, *person);
    driver().MoveMouse(x, y);
    driver().Advance(1);
    board->MouseButtonDown(x, y, Widget::BUTTON_LEFT, 1);
    board->MouseButtonUp(x, y, Widget::BUTTON_LEFT, 1);
    ASSERT_EQ(board->cakes.size(), 1u);
    const CakeSmash& thrown = *board->cakes.front();
    EXPECT_EQ(thrown.size, cake.size);
    EXPECT_FLOAT_EQ(thrown.progressStep, cake.step);
    // The cake's x is in wall coordinates, the pressed screen x plus scrollX.
    EXPECT_EQ(thrown.x, x + static_cast<int>(board->scrollX));
    // Only the stock of the size thrown drops, by one; normal cakes stay at the starting count.
    EXPECT_EQ(board->largeCakes, cake.large - (cake.size == kLargeCakeSize ? 1 : 0));
    EXPECT_EQ(board->superCakes, cake.super - (cake.size == kSuperCakeSize ? 1 : 0));
    EXPECT_EQ(board->normalCakes, CakeBoard::kStartingNormalCakes);

    // The flight starts at the bottom centre at the size's start scale and shrinks to the end scale.
    driver().Advance(1);
    ASSERT_NE(board->cakeCurve, nullptr);
    const CakeFlightScale scale = CakeFlightScaleOf(cake.size);
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    // At t = 0 the flight curve is at y = 600 with the size's start scale as z.
    board->cakeCurve->Evaluate(0.0f, &sx, &sy, &sz);
    EXPECT_FLOAT_EQ(sy, 600.0f);
    EXPECT_FLOAT_EQ(sz, scale.start);

    const int scoreBefore = board->score;
    ASSERT_TRUE(driver().RunUntil([&] { return board->cakes.empty(); }, 100));
    EXPECT_GT(person->splashCount, 0);
    // The single cake hit, so nothing is counted as missed and the score rose.
    EXPECT_EQ(board->cakesMissed, 0);
    EXPECT_EQ(board->hitCount, 1);
    EXPECT_GT(board->score, scoreBefore);
}

// Bigger sizes move along their flight in larger steps: 0.06, 0.08 and 0.1.
const CakeSize kCakeSizes[] = {
    {"normal", 0, 0, kNormalCakeSize, 0.06f},
    {"large", 5, 0, kLargeCakeSize, 0.08f},
    {"super", 5, 3, kSuperCakeSize, 0.1f},
};

INSTANTIATE_TEST_SUITE_P(Sizes, CakeSizeTest, ::testing::ValuesIn(kCakeSizes), CaseName());

TEST_F(CakePlayTest, AWeddingCakeSplashesEveryoneOnTheWallOncePerCooldownAndSendsTheManagerIn)
{
    Player().cakeStocks[CakeBoard::kWeddingStock] = 2;
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil(
        [&] {
            int out = 0;
            for (Hatch* hatch : board->hatches)
                out += hatch->peeper != nullptr && hatch->peeper->state == Peeper::kStateOut ? 1 : 0;
            return out >= 2;
        },
        4000));
    // They stay out until the cake has landed.
    std::vector<Peeper*> out;
    for (Hatch* hatch : board->hatches) {
        if (hatch->peeper != nullptr && hatch->peeper->state == Peeper::kStateOut) {
            // stayTime is raised so the people cannot go back in before the wedding cake lands.
            hatch->peeper->stayTime = 10000.0f;
            out.push_back(hatch->peeper);
        }
    }
    const int thrownBefore = board->cakesThrown;
    ClickAt(400, 300, true);
    // The second click comes within the cooldown, so only one wedding cake leaves stock.
    ClickAt(400, 300, true);
    EXPECT_EQ(board->weddingCakes, 1);
    EXPECT_EQ(board->weddingCakesUsed, 1);
    // A wedding cake does not count in cakesThrown. It flies over the wall top, and its landing
    // splashes everyone out and shakes the board.
    EXPECT_EQ(board->cakesThrown, thrownBefore);
    ASSERT_EQ(board->cakes.size(), 1u);
    EXPECT_EQ(board->cakes.front()->size, kWeddingCakeSize);
    EXPECT_TRUE(board->cakes.front()->overWallTop);

    ASSERT_TRUE(driver().RunUntil([&] { return board->cakes.empty(); }, 200));
    for (Peeper* person : out)
        EXPECT_GT(person->splashCount, 0);
    EXPECT_TRUE(board->shake.Active());
    // The cool-down has run out: the space bar throws the last one.
    driver().Advance(CakeBoard::kWeddingCakeCooldown);
    driver().TypeText(L" ");
    driver().Advance(1);
    EXPECT_EQ(board->weddingCakes, 0);
}

TEST_F(CakePlayTest, TheAutoShooterQueuesNoMoreCakesThanThePersonStillNeeds)
{
    // A large auto stock gives the board rapid-fire kind 1.
    Player().autoStocks[CakeBoard::kAutoAimStock] = 2000;
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    EXPECT_EQ(board->rapidFireKind, 1);
    Peeper* person = nullptr;
    ASSERT_TRUE(driver().RunUntil([&] { return (person = PersonToSplash(*board)) != nullptr; }, 3000));
    // A hungry person needs three cakes.
    person->SetHitsNeeded(3);
    const auto [x, y] = FaceOnScreen(*board, *person);
    driver().MoveMouse(x, y);
    driver().MouseDown(x, y);
    int mostInFlight = 0;
    const int ticksBefore = board->largeRapidTicks;
    // The mouse is held for up to 40 ticks; the loop stops early once aimedPeeper is cleared.
    for (int i = 0; i < 40; ++i) {
        driver().Advance(1);
        int inFlight = 0;
        for (CakeSmash* cake : board->cakes)
            inFlight += cake->GetPeeper() == person ? 1 : 0;
        mostInFlight = std::max(mostInFlight, inFlight);
        if (board->aimedPeeper == nullptr)
            break;
    }
    driver().MouseUp(x, y);
    EXPECT_GE(mostInFlight, 1);
    EXPECT_LE(mostInFlight, 3);
    // Auto fire spends largeRapidTicks, and large cakes stay at 0.
    EXPECT_LT(board->largeRapidTicks, ticksBefore);
    EXPECT_EQ(board->largeCakes, 0);
}

// ---- the endless game ----

struct MissCost {
    const char* name;
    int score;
    // hiscore is the score of the lowest table entry, which the player has already passed; -1
    // leaves all entries far above.
    int hiscore;  // the entry the player has passed, or -1
    int expected;
};

class EndlessMissTest : public CakePlayTest, public ::testing::WithParamInterface<MissCost> {};

TEST_P(EndlessMissTest, AMissCostsAHundredButNeverAPlaceInTheTable)
{
    const MissCost& cost = GetParam();
    // Every entry of the endless table far above the player, but the one passed.
    for (int rank = 0; rank < kHiscoreRanks; ++rank)
        App().hiscores[CakeBoard::kEndlessHiscoreTable][rank]->score = 1000000 - rank;
    if (cost.hiscore >= 0)
        App().hiscores[CakeBoard::kEndlessHiscoreTable][kHiscoreRanks - 1]->score = cost.hiscore;
    CakeBoard* const board = OpenBoard(false, -1, true, 1);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // A press throws only while somebody is on the wall.
    ASSERT_TRUE(driver().RunUntil([&] { return board->activePeepers > 0; }, 2000));
    board->score = cost.score;
    // hitCount is set to 1 before the miss.
    board->hitCount = 1;
    // The sky over the wall holds nobody.
    ClickAt(400, 110);
    ASSERT_EQ(board->cakes.size(), 1u);
    ASSERT_TRUE(driver().RunUntil([&] { return board->cakes.empty(); }, 100));
    EXPECT_EQ(board->score, cost.expected);
    EXPECT_EQ(board->cakesMissed, 1);
    EXPECT_EQ(board->combo, 0);
    // A miss ends the combo: combo goes to 0 and ticksSinceHit is at least the combo window.
    EXPECT_GE(board->ticksSinceHit, board->comboWindow);
}

// A miss costs 100: 5000 goes to 4900. 60 stops at 0, not -40. 1050 stops at the passed 1000, not
// 950. 5000 over a passed 1000 still drops the full 100.
const MissCost kMissCosts[] = {
    {"plain", 5000, -1, 4900},
    {"not_below_nothing", 60, -1, 0},
    {"stops_at_a_passed_hiscore", 1050, 1000, 1000},
    {"passed_hiscore_far_below", 5000, 1000, 4900},
};

INSTANTIATE_TEST_SUITE_P(Costs, EndlessMissTest, ::testing::ValuesIn(kMissCosts), CaseName());

TEST_F(CakePlayTest, EndlessEscapesCostTokensThenLivesThenEndTheGame)
{
    CakeBoard* const board = OpenBoard(false, -1, true, 0);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // An endless board starts with 5 lives.
    ASSERT_EQ(board->lives, 5);
    board->tokens = 250;
    std::vector<std::pair<int, int>> steps{{board->lives, board->tokens}};
    for (int escape = 0; escape < 9; ++escape) {
        // A person leaving unsplashed is an escape. activePeepers is raised after every call, as
        // if another person had come out.
        board->PeeperRemoved(nullptr, false);
        ++board->activePeepers;
        if (board->lives != steps.back().first || board->tokens != steps.back().second)
            steps.emplace_back(board->lives, board->tokens);
    }
    // The first two escapes each cost 100 tokens (250 to 150 to 50). With 50 left, each escape
    // costs a life instead, down to -1. The ninth escape changes nothing.
    const std::vector<std::pair<int, int>> expected{{5, 250}, {5, 150}, {5, 50}, {4, 50}, {3, 50},
                                                    {2, 50},  {1, 50},  {0, 50}, {-1, 50}};
    EXPECT_EQ(steps, expected);
    // The times-up sign is already running once lives reach -1.
    EXPECT_TRUE(board->timesUpSign.active);
    // A splashed person going in costs nothing.
    board->PeeperRemoved(nullptr, true);
    EXPECT_EQ(board->lives, -1);

    // The lost exit follows on its own within 3000 ticks. After the hand-over the top-scores
    // screen exists and the profile marks endless as played.
    ASSERT_TRUE(driver().RunUntil([&] { return board->exitCode != 0; }, 3000));
    EXPECT_EQ(board->exitCode, CakeBoard::kExitLost);
    ASSERT_TRUE(WaitForHandOver(board));
    ASSERT_NE(App().topBlatzer, nullptr);
    EXPECT_TRUE(Player().endlessPlayed);
}

// ---- leaving ----

TEST_F(CakePlayTest, EscOpensTheMenuWhoseExitLeavesForTheMap)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->activePeepers > 0; }, 3000));
    // "\x1b" is the Esc key; it pauses the board once and opens the menu dialog.
    driver().TypeText(L"\x1b");
    driver().Advance(1);
    EXPECT_EQ(board->pause.count, 1);
    auto* const menu = dynamic_cast<MenuDialog*>(App().GetDialog(CakeBoard::kMenuDialogId));
    ASSERT_NE(menu, nullptr);
    // Button 1 of the menu exits; the board ends with kExitToMap, and the map opens in return
    // mode.
    menu->OnButtonClick(1);
    ASSERT_TRUE(driver().RunUntil([&] { return board->exitCode != 0; }, 400));
    EXPECT_EQ(board->exitCode, CakeBoard::kExitToMap);
    ASSERT_TRUE(WaitForHandOver(board));
    ASSERT_NE(App().map, nullptr);
    EXPECT_EQ(App().map->mode, Map::kReturn);
    // The profile keeps its 12 completed levels and its 3 lives.
    EXPECT_EQ(Player().completedLevels, 12);
    EXPECT_EQ(Player().lives, 3);
}

// Runs last in its program: it closes the game's window, which ends the shared game.
TEST_F(CakePlayTest, ZClosingTheWindowMidLevelTearsTheBoardDown)
{
    Player().cakeStocks[CakeBoard::kWeddingStock] = 1;
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->activePeepers > 1; }, 3000));
    // A wedding cake is thrown and three ticks run, so the window closes while the cake is still
    // in play.
    ClickAt(400, 300, true);
    driver().Advance(3);
    driver().Stop();
    EXPECT_FALSE(driver().IsRunning());
    // Stopping the game here ends the environment shared by the whole program.
    CakeGame::Stop();
}

}  // namespace
}  // namespace Vorn::Testing
