#pragma once

// What the tests of the three boards share: the one game of a test program, a fresh player, a clean
// screen, a board opened as the level start opens it, the waits and clicks of a player, and a test player's
// round of a whole board. Each board's test support says what is its board's own in a kind (its board
// class, its slot in the application, its dialogs, its player) and keeps its own helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/GameDriver.h"
#include "driver/LevelFileKit.h"
#include "engine/resources/ResourceManager.h"
#include "engine/util/CRand.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/kit/MainBoard.h"
#include "game/kit/Pickup.h"
#include "game/kit/ResultEffect.h"
#include "game/kit/StockSelector.h"
#include "gameapp/ProgramFolder.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace Vorn::Testing {

// The first player, reset to a new player of that name with the tutorials off (so that levels start at
// once); completedLevels when not negative.
inline void ResetBoardTestPlayer(GameApp& app, const std::wstring& name, int completedLevels = -1)
{
    PlayerProfile* profile = app.GetProfile(0);
    if (profile->GetName().empty())
        app.CreateProfile(name);
    profile->Reset(true);
    profile->SetName(name);
    profile->onceFlags[Map::kIntroGivenFlag] = true;
    profile->showTutorials = false;
    if (completedLevels >= 0)
        profile->completedLevels = completedLevels;
    app.SelectProfile(0);
    app.SetDifficulty(1);
}

// The board's dialogs killed, the main menu, hiscores and map taken away, and the board in the slot
// deleted here and now: a deletion asked for outside the main loop would wait for the loop to end, and
// the board would take its pictures with it while the next one uses them.
template <class Board>
void ClearBoardScreens(GameDriver& driver, const std::vector<int>& dialogIds, Board*& slot)
{
    GameApp& app = driver.App();
    for (int id : dialogIds)
        app.KillDialog(id);
    if (app.mainMenu != nullptr)
        app.mainMenu->Dismiss();
    if (app.topBlatzer != nullptr)
        app.topBlatzer->RemoveFromScreen();
    if (app.map != nullptr) {
        app.map->keepResourceGroups = true;
        app.map->RemoveFromScreen();
    }
    if (Board* const board = slot) {
        app.widgetManager->RemoveWidget(board);
        slot = nullptr;
        delete board;
    }
    driver.Advance(2);
}

// A board just opened put on the screen as the level start does: stored, sized, added and focused.
template <class Board>
Board* ShowOpenedBoard(GameApp& app, Board* board, Board*& slot)
{
    if (board == nullptr)
        return nullptr;
    slot = board;
    board->Resize(0, 0, 800, 600);
    app.widgetManager->AddWidget(board);
    app.widgetManager->SetFocus(board);
    return board;
}

// The window's message for the main loop to take in its message phase, as the program gets its input
// (the driver's own input calls hand it over at once, between an update and its fractional step). The
// game area is the window's client area in the windowed 800 x 600 game.
inline void PostBoardMessage(GameDriver& driver, uint32_t message, uintptr_t flags, int x, int y)
{
    Platform::Headless::SetCursorPos(x, y, true);
    Platform::PostMessage(driver.App().mMainWindow.get(), message, flags, Platform::MakePointParam(x, y));
}

// A press and release at one point, through the driver (at once) or, as a recording sees it, posted to
// the main loop's message phase; then one update.
inline void ClickBoardAt(GameDriver& driver, int x, int y, bool right = false, bool throughTheLoop = false)
{
    if (throughTheLoop) {
        const auto post = [&](uint32_t message, uintptr_t flags) { PostBoardMessage(driver, message, flags, x, y); };
        post(Platform::Msg::MouseMove, 0);
        post(right ? Platform::Msg::RButtonDown : Platform::Msg::LButtonDown,
             right ? Platform::MouseFlag::Right : Platform::MouseFlag::Left);
        post(right ? Platform::Msg::RButtonUp : Platform::Msg::LButtonUp, 0);
    } else {
        driver.MoveMouse(x, y);
        driver.MouseDown(x, y, right);
        driver.MouseUp(x, y, right);
    }
    driver.Advance(1);
}

// Runs until the opening wipe is over and the Ready sign has gone (a click hurries it).
template <class Board>
bool WaitUntilBoardPlayable(GameDriver& driver, Board* board, const std::function<void(int, int)>& click)
{
    if (!driver.RunUntil([&] { return board->readyBanner.active; }, 600))
        return false;
    click(400, 300);
    return driver.RunUntil([&] { return board->readyBanner.done; }, 600);
}

// The updates a frame's stock selector takes, after the stocks changed, to turn onto its target angle and
// to grow the icon of the stock in use to full size; 0 for what did not come within maxUpdates.
struct SelectorTicks {
    int turn = 0;
    int grow = 0;
};

inline SelectorTicks CountSelectorTicks(GameDriver& driver, const float& angle, float target, const float& iconInUse,
                                        int maxUpdates = 100)
{
    SelectorTicks ticks;
    for (int update = 1; update <= maxUpdates && (ticks.turn == 0 || ticks.grow == 0); ++update) {
        driver.Advance(1);
        if (ticks.turn == 0 && angle == target)
            ticks.turn = update;
        if (ticks.grow == 0 && iconInUse == 1.0f)
            ticks.grow = update;
    }
    return ticks;
}

// A change of a board's two larger stocks (large: the middle one, best: the best one) and the updates its
// selector then takes to turn onto the angle of the stock in use: a third of a turn in 33, the short way
// between 0 and 0.66 (0.34 of a turn) in 34.
struct SelectorTurn {
    const char* what;
    int large;
    int best;
    float angle;
    int turnTicks;
};

inline constexpr SelectorTurn kSelectorTurns[] = {
    {"the best stock won: down through 0", 3, 1, 0.66f, 34},
    {"the last of the best used with the large left", 3, 0, 0.33f, 33},
    {"the large stock gone", 0, 0, 0.0f, 33},
    {"the best stock again", 0, 2, 0.66f, 34},
    {"none left: up through 1", 0, 0, 0.0f, 34},
};

// Each turn of kSelectorTurns on a live board: setStocks(large, best) gives the board its stocks, and the
// selector's angle, target and icon scales are watched; the icon in use grows to full in growTicks.
template <class SetStocks>
void ExpectSelectorTurns(GameDriver& driver, SetStocks setStocks, const float& angle, const float& target,
                         const float (&iconScales)[3], int growTicks)
{
    for (const SelectorTurn& turn : kSelectorTurns) {
        setStocks(turn.large, turn.best);
        const int inUse = turn.best > 0 ? 2 : (turn.large > 0 ? 1 : 0);
        const SelectorTicks ticks = CountSelectorTicks(driver, angle, turn.angle, iconScales[inUse]);
        EXPECT_EQ(ticks.turn, turn.turnTicks) << turn.what;
        EXPECT_EQ(ticks.grow, growTicks) << turn.what;
        EXPECT_EQ(target, turn.angle) << turn.what;
    }
}

// The dialog of that id once it is fully shown; null when it is not within the updates.
inline GameDialog* WaitForShownGameDialog(GameDriver& driver, int id, int maxUpdates = 400)
{
    GameDialog* shown = nullptr;
    driver.RunUntil(
        [&] {
            shown = dynamic_cast<GameDialog*>(driver.App().GetDialog(id));
            return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN;
        },
        maxUpdates);
    return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN ? shown : nullptr;
}

// How a test player plays a board to its end: one move at a time while the board is playable, a look at
// the board before each, and the result left by its map button (or by a click anywhere).
template <class Board>
struct BoardPlay {
    std::function<void(Board&)> move;
    std::function<void(Board&)> watch;
    bool leaveByMapButton = true;
};

// Plays until the board has its exit code, a round of a move or a click and two updates at a time; the
// exit code, 0 when the board is still on after the updates.
template <class Board>
int PlayBoardToEnd(GameDriver& driver, Board& board, int maxUpdates, const BoardPlay<Board>& play,
                   const std::function<void(int, int)>& click)
{
    for (int update = 0; update < maxUpdates; update += 3) {
        if (board.exitCode != 0)
            return board.exitCode;
        if (play.watch)
            play.watch(board);
        if (board.result.active) {
            const Widget* const mapButton = play.leaveByMapButton ? board.result.mapButton : nullptr;
            if (mapButton != nullptr)
                click(mapButton->x + mapButton->width / 2, mapButton->y + mapButton->height / 2);
            else
                click(400, 300);
        } else if (board.readyBanner.done) {
            play.move(board);
        }
        driver.Advance(2);
    }
    return board.exitCode;
}

// A test player who clicks on the target nearest to its last click, starting from the middle; find gives
// the nearest target's point (with x and y) from a point, or nothing.
template <class Board, class Find>
std::function<void(Board&)> FollowNearestTarget(Find find, std::function<void(int, int)> click)
{
    auto last = std::make_shared<std::pair<int, int>>(400, 300);
    return [find, click, last](Board& board) {
        if (const auto aim = find(board, last->first, last->second)) {
            *last = {aim->x, aim->y};
            click(aim->x, aim->y);
        }
    };
}

inline bool IsTokenPickup(int kind) { return kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN; }

// The kinds of the pickups the board holds itself (the circus's props hold their own).
template <class Board>
std::multiset<int> BoardPickupKinds(const Board& board)
{
    std::multiset<int> kinds;
    for (const Pickup* pickup : board.pickups)
        kinds.insert(pickup->GetKind());
    return kinds;
}

// The kinds of the later pickups that the earlier did not have.
inline std::multiset<int> NewKinds(std::multiset<int> after, const std::multiset<int>& before)
{
    for (int kind : before)
        after.erase(after.find(kind));
    return after;
}

// A case of the bonus rain's group: the level, whether the level's ticket is gone (taken, or none to
// give), whether the player has met the group's kind, and the kinds a rain may bring besides tokens
// (empty: none).
struct BonusRainCase {
    const char* name;
    int level;
    bool ticketGone;
    bool groupMet;
    std::set<int> bonusKinds;
};

// The new pickups of a bonus rain: eight to thirteen tokens, each counted as dropped, and a group of
// three of the kind.
inline void ExpectTokensAndAGroupOfThree(const std::multiset<int>& rain, int tokensDropped, int groupKind)
{
    const int tokens = static_cast<int>(std::count_if(rain.begin(), rain.end(), IsTokenPickup));
    EXPECT_GE(tokens, 8);
    EXPECT_LE(tokens, 13);
    EXPECT_EQ(tokensDropped, tokens);
    EXPECT_EQ(rain.count(groupKind), 3u);
    EXPECT_EQ(rain.size(), static_cast<size_t>(tokens) + 3u);
}

// What a board's kind says unless it says otherwise: the player starts with the levels a new player has,
// and the game runs from the data set's own folder and needs nothing more.
struct BoardKindDefaults {
    static constexpr int kCompletedLevels = -1;
    static constexpr bool kOwnProgramFolder = false;
    static void PrepareGame(GameApp&) {}
};

// The one game of a board's test program, started by the first test that needs it and stopped at the
// end. A kind that wants a program folder of its own gets one that mirrors the data set, with a data
// folder of its own whose level files are links that a test may replace.
template <class Kind>
class BoardGame : public ::testing::Environment {
public:
    static inline GameDriver* driver = nullptr;
    static inline ProgramFolder* folder = nullptr;
    static inline std::filesystem::path folderPath;

    static GameDriver* Get()
    {
        if (driver == nullptr) {
            GameDriverOptions options;
            if constexpr (Kind::kOwnProgramFolder) {
                if (folder == nullptr) {
                    folder = new ProgramFolder();
                    // Naming a file of the data folder gives the mirror a data folder of its own;
                    // nothing of that name exists.
                    folder->Without("data/no-such-file");
                    folderPath = folder->Build();
                }
                options.programFolder = folderPath;
            }
            driver = new GameDriver(options);
            driver->Start();
            if (!driver->RunToMainMenu())
                ADD_FAILURE() << "the game did not reach its main menu";
            Kind::PrepareGame(driver->App());
        }
        return driver;
    }

    static const std::filesystem::path& Folder() { return folderPath; }

    // Closes the game as the user would; the next test that needs it starts it anew.
    static void Stop()
    {
        delete driver;
        driver = nullptr;
    }

    void TearDown() override
    {
        Stop();
        delete folder;
        folder = nullptr;
    }
};

// The fixture of a board's tests: the program's one game, and a fresh player and a clean screen in front
// of each test.
template <class Kind>
class BoardTest : public ::testing::Test {
protected:
    using BoardType = typename Kind::Board;
    using Game = BoardGame<Kind>;

    void SetUp() override
    {
        mDriver = Game::Get();
        ASSERT_NE(mDriver, nullptr);
        ClearScreens();
        ResetPlayer();
        Platform::Headless::TakeShownMessageBoxes();
    }

    void TearDown() override
    {
        // A test that closed the game leaves nothing to clear.
        if (Game::driver == mDriver && mDriver->IsRunning())
            ClearScreens();
    }

    GameDriver& driver() { return *mDriver; }
    GameApp& App() { return mDriver->App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }
    BoardType* Board() { return Kind::Slot(App()); }

    // A new player with the tutorials off, so that the levels start at once.
    void ResetPlayer(int completedLevels = Kind::kCompletedLevels)
    {
        ResetBoardTestPlayer(App(), Kind::kPlayerName, completedLevels);
    }

    void ClearScreens() { ClearBoardScreens(driver(), Kind::DialogIds(), Kind::Slot(App())); }

    // Opens a board as the level start does (from the folder when one is given); null when refused.
    BoardType* OpenBoard(bool replay, int level, bool endless = false, int difficulty = Kind::kDifficulty,
                         LevelFolder* folder = nullptr)
    {
        ClearScreens();
        GameApp& app = App();
        const auto open = [&] { return BoardType::Open(&app, replay, level, endless, difficulty); };
        return ShowOpenedBoard(app, folder != nullptr ? folder->Within(open) : open(), Kind::Slot(app));
    }

    // Runs until the opening wipe is over and the Ready sign has gone (a click hurries it).
    bool WaitUntilPlayable(BoardType* board)
    {
        return WaitUntilBoardPlayable(driver(), board, [this](int x, int y) { ClickAt(x, y); });
    }

    void ClickAt(int x, int y, bool right = false) { ClickBoardAt(driver(), x, y, right, mInputThroughTheLoop); }

    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    // The window's message for the main loop to take in its message phase.
    void PostToLoop(uint32_t message, uintptr_t flags, int x, int y) { PostBoardMessage(driver(), message, flags, x, y); }

    // Plays the board to its end as the test player says; the exit code, 0 when it is still on.
    int PlayToEnd(BoardType* board, int maxUpdates, const BoardPlay<BoardType>& play)
    {
        return PlayBoardToEnd<BoardType>(driver(), *board, maxUpdates, play, [this](int x, int y) { ClickAt(x, y); });
    }

    // The click of a test player.
    std::function<void(int, int)> Clicker()
    {
        return [this](int x, int y) { ClickAt(x, y); };
    }

    // Runs until the board has handed over to the next screen (the board is then on its way out).
    bool WaitForHandOver(const BoardType* from, int maxUpdates = 400)
    {
        return driver().RunUntil([&] { return Kind::Slot(App()) != from; }, maxUpdates);
    }

    GameDialog* WaitForShownDialog(int id, int maxUpdates = 400) { return WaitForShownGameDialog(driver(), id, maxUpdates); }

    // A refused level file: no board, one message that names the file, and nothing of the player or the
    // screens changed.
    void ExpectLevelRefused(const std::wstring& file, size_t screensBefore)
    {
        const auto boxes = Platform::Headless::TakeShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(file), std::wstring::npos) << std::string(boxes[0].text.begin(), boxes[0].text.end());
        EXPECT_FALSE(Player().playedFlag);
        EXPECT_FALSE(Player().endlessPlayed);
        EXPECT_EQ(Kind::Slot(App()), nullptr);
        EXPECT_EQ(App().widgetManager->children.size(), screensBefore);
        EXPECT_FALSE(App().GetResourceManager()->HasLoadedGroup(BoardType::kResourceGroup));
    }

    // ---- flows every board has ----

    // A level won: the hand-over to the map, which shows the win, and the player's record of the level,
    // its score and bonus among it.
    void ExpectWonLevelRecorded(const BoardType* board, int level, int score, int bonus)
    {
        ASSERT_TRUE(WaitForHandOver(board));
        ASSERT_NE(App().map, nullptr);
        EXPECT_EQ(App().map->mode, Map::kLevelWon);
        EXPECT_EQ(Player().completedLevels, level + 1);
        EXPECT_EQ(Player().score, score + bonus);
        EXPECT_EQ(Player().bestScore[level], score + bonus);
        EXPECT_EQ(Player().lives, 3);
        EXPECT_FALSE(Player().lastAttemptFailed);
    }

    // A level left alone to its end: failed, left by the result's map button, a life lost and the level
    // still to do (completedLevels the player's count after). atTheResult looks at the board when the
    // result shows.
    void ExpectUnplayedLevelLost(BoardType* board, int maxUpdates, int completedLevels,
                                 const std::function<void()>& atTheResult)
    {
        ASSERT_TRUE(
            driver().RunUntil([&] { return board->result.active && board->result.mapButton != nullptr; }, maxUpdates));
        EXPECT_EQ(board->result.GetOutcome(), OUTCOME_LEVEL_FAILED);
        atTheResult();
        ASSERT_TRUE(driver().RunUntil(
            [&] {
                if (board->exitCode == 0 && board->result.mapButton != nullptr)
                    ClickWidget(*board->result.mapButton);
                return board->exitCode != 0;
            },
            2000));
        EXPECT_EQ(board->exitCode, BoardType::kExitLost);

        ASSERT_TRUE(WaitForHandOver(board));
        ASSERT_NE(App().map, nullptr);
        EXPECT_EQ(App().map->mode, Map::kLevelLost);
        EXPECT_EQ(Player().lives, 2);
        EXPECT_EQ(Player().completedLevels, completedLevels);
        EXPECT_TRUE(Player().lastAttemptFailed);
    }

    // The hard endless game left alone: it starts with three lives, the tokens pay for the first two
    // escapes, and the escapes after cost a life each until the game is lost and the hiscores follow.
    void ExpectEndlessEscapesPaidThenLost(BoardType* board)
    {
        ASSERT_EQ(board->lives, 3);
        board->tokens = 250;

        std::vector<std::pair<int, int>> steps{{board->lives, board->tokens}};
        ASSERT_TRUE(driver().RunUntil(
            [&] {
                if (board->lives != steps.back().first || board->tokens != steps.back().second)
                    steps.emplace_back(board->lives, board->tokens);
                return board->exitCode != 0;
            },
            20000));
        const std::vector<std::pair<int, int>> expected{{3, 250}, {3, 150}, {3, 50}, {2, 50},
                                                        {1, 50},  {0, 50},  {-1, 50}};
        EXPECT_EQ(steps, expected);
        EXPECT_EQ(board->exitCode, BoardType::kExitLost);

        ASSERT_TRUE(WaitForHandOver(board));
        EXPECT_NE(App().topBlatzer, nullptr);
        EXPECT_EQ(App().map, nullptr);
    }

    // A star launched on a playable board flies into the player's first slot, which fills on arrival.
    void ExpectStarFillsASlotOnArrival(BoardType* board)
    {
        board->LaunchStar(400, 300);
        EXPECT_EQ(board->starsInFlight, 1);
        EXPECT_EQ(Player().starSlot, 0) << "the slot fills on arrival, not at the launch";
        ASSERT_TRUE(driver().RunUntil([&] { return board->starsInFlight == 0; }, 600));
        EXPECT_EQ(Player().starSlot, 1);
        EXPECT_EQ(board->bonusRainTicks, 0);
    }

    // On a board opened with the first slot still filled, two more stars complete the set: the third
    // empties the slots, bursts and starts the rain. beforeTheThird takes what the test compares after.
    void ExpectTheThirdStarBringsTheRain(BoardType* board, const std::function<void()>& beforeTheThird)
    {
        EXPECT_EQ(Player().starSlot, 1);
        board->StarArrived();
        EXPECT_EQ(Player().starSlot, 2);
        EXPECT_EQ(board->pendingStarBursts, 0);
        beforeTheThird();
        board->StarArrived();
        EXPECT_EQ(Player().starSlot, 0) << "the third star empties the slots";
        EXPECT_EQ(board->pendingStarBursts, 3);
        EXPECT_EQ(board->starBurstTimer, 50);
        EXPECT_EQ(board->bonusRainTicks, 400);
    }

    // The third star's rain on a board that holds its pickups itself: tokens and a group of three of the
    // kind.
    void ExpectTheThirdStarRainsTokensAndAGroup(BoardType* board, int groupKind)
    {
        std::multiset<int> before;
        int tokensBefore = 0;
        ExpectTheThirdStarBringsTheRain(board, [&] {
            before = BoardPickupKinds(*board);
            tokensBefore = board->tokensDropped;
        });
        ExpectTokensAndAGroupOfThree(NewKinds(BoardPickupKinds(*board), before), board->tokensDropped - tokensBefore,
                                     groupKind);
    }

    // The endless game, opened with the player's slots part filled, counts its own stars from nothing.
    void ExpectEndlessStarsCountedFromNothing(int BoardType::*endlessStars)
    {
        Player().starSlot = 2;
        BoardType* const board = OpenBoard(false, -1, true, 1);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->*endlessStars, 0);
        board->StarArrived();
        board->StarArrived();
        EXPECT_EQ(board->*endlessStars, 2);
        EXPECT_EQ(board->bonusRainTicks, 0);
        board->StarArrived();
        EXPECT_EQ(board->*endlessStars, 0);
        EXPECT_EQ(board->bonusRainTicks, 400);
        EXPECT_EQ(Player().starSlot, 2) << "the player's slots are the numbered levels' own";
    }

    // A board whose play is about to be over, with a pickup left on its floor (well away from the pointer,
    // whose magnet would take it, and with a lifetime that outlasts the play): the first look at the
    // level's end cuts what is left of that lifetime to a quarter, a token's share, and the result waits
    // until the pickup has gone.
    void ExpectTheResultWaitsForTheFloorPickups(BoardType* board)
    {
        ASSERT_FALSE(board->pickupsFading);
        ASSERT_FALSE(board->result.active);
        driver().MoveMouse(700, 500);
        auto* const pickup = new Pickup(nullptr, PICKUP_YELLOW_TOKEN);
        pickup->SetCenter(100.0f, 150.0f);
        pickup->lifetime = 2000.0f;
        board->AddPickup(pickup);
        float lifetimeBefore = pickup->lifetime;
        ASSERT_TRUE(driver().RunUntil(
            [&] {
                if (board->pickupsFading || board->pickups.empty())
                    return true;
                lifetimeBefore = pickup->lifetime;
                return false;
            },
            4000));
        ASSERT_EQ(board->pickups.size(), 1u) << "the pickup went before the play was over";
        EXPECT_FALSE(board->result.active);
        EXPECT_LE(pickup->lifetime, lifetimeBefore * 0.25f);

        bool resultWithAPickup = false;
        ASSERT_TRUE(driver().RunUntil(
            [&] {
                resultWithAPickup = resultWithAPickup || (board->result.active && !board->pickups.empty());
                return board->result.active;
            },
            2000));
        EXPECT_FALSE(resultWithAPickup);
    }

    // The frame's stock selector of a board just opened, once it is playable: it rests on the first stock,
    // whose icon is full size and the others small; then each turn of kSelectorTurns (setStocks(large,
    // best) gives the board its stocks), the icon in use growing to full in growTicks.
    template <class SetStocks>
    void ExpectLiveSelectorTurns(BoardType* board, SetStocks setStocks, int growTicks)
    {
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(WaitUntilPlayable(board));
        StockSelector& selector = board->selector;
        ASSERT_EQ(selector.angle, 0.0f);
        ASSERT_EQ(selector.iconScales[0], 1.0f);
        ASSERT_EQ(selector.iconScales[1], MainBoard::kSmallIconScale);
        ASSERT_EQ(selector.iconScales[2], MainBoard::kSmallIconScale);
        ExpectSelectorTurns(driver(), setStocks, selector.angle, selector.target, selector.iconScales, growTicks);
    }

    // The kinds besides tokens that the bonus rains of forty seeds bring; each rain's new pickups go to
    // eachRain first when given.
    static std::set<int> RainBonusKinds(BoardType& board, const std::function<std::multiset<int>(const BoardType&)>& kinds,
                                        const std::function<void(const std::multiset<int>&)>& eachRain = {})
    {
        std::set<int> seen;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            CRandSeed(seed);
            const std::multiset<int> before = kinds(board);
            board.StartBonusRain();
            const std::multiset<int> rain = NewKinds(kinds(board), before);
            for (int kind : rain) {
                if (!IsTokenPickup(kind))
                    seen.insert(kind);
            }
            if (eachRain)
                eachRain(rain);
        }
        return seen;
    }

    GameDriver* mDriver = nullptr;
    bool mInputThroughTheLoop = false;
};

}  // namespace Vorn::Testing
