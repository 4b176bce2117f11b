/*
 * Holds the one headless game shared by the mini-game tests, and the steps each test uses to put
 * the game in a known state and play it. `MiniGameEnvironment` starts the driver on first use;
 * each `MiniGameTest` then resets player 0, takes every screen off and opens a fresh map. Tests
 * start a game by clicking the map's panel and the game's button, then hand it to
 * `PlayUntilDecided`, which runs a player strategy until the level is won or lost.
 * `SubstituteProgramFolder` builds a temporary working folder of links to the data set, with one
 * data file replaced.
 */
#include "MiniGameTestSupport.h"

#include <fstream>
#include <unistd.h>

#include "game/app/TopBlatzer.h"
#include "game/app/TrophyTent.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace Vorn::Testing {

namespace {

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MiniGameEnvironment);

// Takes a game off the screen along with its exit button, defers its deletion and nulls the app's
// slot so later checks see no game; an empty slot is left alone.
template <typename Game>
void TakeOff(GameApp& app, Game*& slot)
{
    if (slot == nullptr)
        return;
    app.widgetManager->RemoveWidget(slot);
    if (slot->exitButton != nullptr)
        app.widgetManager->RemoveWidget(slot->exitButton);
    app.DeferDeleteWidget(slot);
    slot = nullptr;
}

}  // namespace

// The driver starts on the first call, and later calls return that same driver. A failed run to
// the main menu only records a failure; the driver is still returned.
GameDriver& MiniGameEnvironment::Game()
{
    if (driver == nullptr) {
        driver = new GameDriver();
        driver->Start();
        EXPECT_TRUE(driver->RunToMainMenu()) << "the game did not reach its main menu";
    }
    return *driver;
}

void MiniGameEnvironment::Stop()
{
    delete driver;
    driver = nullptr;
}

void MiniGameEnvironment::TearDown() { Stop(); }

void MiniGameTest::SetUp()
{
    // A failed assert ends setup here; otherwise the player is reset before the screens are
    // cleared and a new map opened.
    ASSERT_TRUE(driver().IsRunning());
    ResetPlayer();
    ClearScreens();
    OpenMap();
}

void MiniGameTest::TearDown()
{
    // The loop ends only once each kill takes the front dialog off the list.
    while (!App().dialogList.empty())
        App().KillDialogPtr(App().dialogList.front());
    driver().Activate();
    ClearScreens();
}

void MiniGameTest::ResetPlayer()
{
    GameApp& app = App();
    PlayerProfile* profile = app.GetProfile(0);
    // Profile 0 is created only when it has no name; it is then reset and renamed either way.
    if (profile->GetName().empty())
        app.CreateProfile(L"Tove");
    profile->Reset(true);
    profile->SetName(L"Tove");
    profile->onceFlags[Map::kIntroGivenFlag] = true;
    for (bool& shown : profile->ticketHintShown)
        shown = true;
    // Played past the tutorials of the mini games.
    for (int& levels : profile->miniGameCounters)
        levels = 1;
    app.SelectProfile(0);
}

void MiniGameTest::ClearScreens()
{
    GameApp& app = App();
    // The screens tell the wipe's listener; none goes while the wipe still reports to it.
    driver().RunUntil([&] { return !WipeRunning(); }, 400);
    if (app.mainMenu != nullptr)
        app.mainMenu->Dismiss();
    if (app.trophyTent != nullptr) {
        app.trophyTent->RemoveFromScreen();
        app.trophyTent = nullptr;
    }
    if (app.topBlatzer != nullptr)
        app.topBlatzer->RemoveFromScreen();
    TakeOff(app, app.balloonMiniGame);
    TakeOff(app, app.cakeMiniGame);
    TakeOff(app, app.circusMiniGame);
    if (app.map != nullptr) {
        // Set before `RemoveFromScreen` so the removal sees it.
        app.map->keepResourceGroups = true;
        app.map->RemoveFromScreen();
        app.map = nullptr;
    }
    // One update after delivering input lets the deferred deletions queued by `TakeOff` run.
    driver().DeliverInput();
    driver().Advance(1);
}

// With no transition at all the wipe counts as not running.
bool MiniGameTest::WipeRunning() { return App().transition != nullptr && !App().transition->IsIdle(); }

void MiniGameTest::WaitForWipe() { EXPECT_TRUE(driver().RunUntil([&] { return !WipeRunning(); }, 400)); }

Map* MiniGameTest::OpenMap()
{
    GameApp& app = App();
    // The map is sized to 800 by 600, added and focused, then the test waits for its wipe.
    Map* map = new Map(&app, Map::kReturn);
    app.map = map;
    map->Resize(0, 0, 800, 600);
    app.widgetManager->AddWidget(map);
    app.widgetManager->SetFocus(map);
    WaitForWipe();
    return app.map;
}

void MiniGameTest::ClickAt(int x, int y)
{
    // Move, press and release each get one update, three in all. Input goes through the main loop
    // or straight to the driver, as `mInputThroughTheLoop` says.
    MoveMouseTo(x, y);
    driver().Advance(1);
    if (mInputThroughTheLoop)
        PostToLoop(Platform::Msg::LButtonDown, Platform::MouseFlag::Left, x, y);
    else
        driver().MouseDown(x, y);
    driver().Advance(1);
    if (mInputThroughTheLoop)
        PostToLoop(Platform::Msg::LButtonUp, 0, x, y);
    else
        driver().MouseUp(x, y);
    driver().Advance(1);
}

void MiniGameTest::MoveMouseTo(int x, int y)
{
    if (mInputThroughTheLoop)
        PostToLoop(Platform::Msg::MouseMove, 0, x, y);
    else
        driver().MoveMouse(x, y);
}

// The windowed game's area is the window's client area.
void MiniGameTest::PostToLoop(uint32_t message, uintptr_t flags, int x, int y)
{
    // The cursor is placed first so it agrees with the position carried in the posted message.
    Platform::Headless::SetCursorPos(x, y, true);
    Platform::PostMessage(App().mMainWindow.get(), message, flags, Platform::MakePointParam(x, y));
}

void MiniGameTest::ClickButton(const ButtonWidget* button)
{
    ASSERT_NE(button, nullptr);
    // Clicks the centre: a button at x 100 with width 50 is clicked at x 125.
    ClickAt(button->x + button->width / 2, button->y + button->height / 2);
}

Map* MiniGameTest::ChooseFromPanel(int game)
{
    Map* map = App().map;
    if (map == nullptr)
        map = OpenMap();
    ButtonWidget* const panelButton = map->ScreenButton(Map::kMiniGamesButton);
    // Without the panel button, the failure is recorded and the map returned unclicked.
    EXPECT_NE(panelButton, nullptr);
    if (panelButton == nullptr)
        return map;
    ClickButton(panelButton);
    // Waits up to 300 updates for the panel to open fully before its game button exists to click.
    EXPECT_TRUE(driver().RunUntil([&] { return map->panelContents >= 1.0f; }, 300));
    ClickButton(map->miniGameButtons[game]);
    return map;
}

Widget* MiniGameTest::OpenedMiniGame(int game)
{
    // Any index other than balloon or cake gives the circus game.
    switch (game) {
    case kBalloonMiniGameIndex:
        return App().balloonMiniGame;
    case kCakeMiniGameIndex:
        return App().cakeMiniGame;
    default:
        return App().circusMiniGame;
    }
}

Widget* MiniGameTest::StartFromPanel(int game)
{
    ChooseFromPanel(game);
    EXPECT_TRUE(driver().RunUntil([&] { return OpenedMiniGame(game) != nullptr; }, 600));
    WaitForWipe();
    return OpenedMiniGame(game);
}

// The pointer is taken by reference so the wait rereads it as the game sets the button.
void MiniGameTest::ClickSignButton(ButtonWidget* const& button, int maxUpdates)
{
    ASSERT_TRUE(driver().RunUntil([&] { return button != nullptr && !button->disabled; }, maxUpdates));
    ClickButton(button);
}

bool MiniGameTest::PlayUntilDecided(const CompleteEffect& completion, const std::function<bool()>& lost,
                                    const std::function<bool()>& move, int idleUpdates, int maxUpdates)
{
    // The deadline is counted in driver updates: at 1000 updates with a maximum of 500, play stops
    // at 1500. Each round checks completion before loss.
    const int until = driver().Updates() + maxUpdates;
    while (driver().Updates() < until) {
        if (completion.active)
            return true;
        if (lost())
            return false;
        // A move returns false when it has nothing to do, and the game then runs `idleUpdates`
        // updates.
        if (!move())
            driver().Advance(idleUpdates);
    }
    return completion.active;
}

bool MiniGameTest::PlayUntilWon(BalloonMiniGame* game, int maxUpdates)
{
    const auto fire = [&] {
        const Apex apex = ReadyToShoot(*game) ? BestApex(*game) : Apex();
        // A shot is made only when the chosen apex hits something.
        if (apex.hits == 0)
            return false;
        MoveMouseTo(apex.x, apex.y);
        driver().Advance(2);
        ClickAt(apex.x, apex.y);
        // Waits up to 300 updates for `flightT` to go negative before the next move.
        driver().RunUntil([&] { return game->flightT < 0.0f; }, 300);
        return true;
    };
    return PlayUntilDecided(game->completeEffect, [&] { return game->failedEffect.active; }, fire, 5, maxUpdates);
}

bool MiniGameTest::PlayUntilWon(CakeMiniGame* game, int maxUpdates)
{
    const auto pick = [&] {
        const CakePick pick = ChooseCakeClick(*game);
        // A pick of size 0 is no move; otherwise the click goes to the centre of cell column `c`,
        // row `r`.
        if (pick.size == 0)
            return false;
        ClickAt(CakeMiniGame::CellCentreX(pick.c), CakeMiniGame::CellCentreY(pick.r));
        driver().Advance(2);
        return true;
    };
    return PlayUntilDecided(game->completeEffect, [&] { return game->failedEffect.active; }, pick, 4, maxUpdates);
}

bool MiniGameTest::PlayUntilWon(CircusMiniGame* game, int maxUpdates)
{
    const auto fire = [&] {
        if (!ReadyToFire(*game))
            return false;
        const Shot shot = BestShot(*game);
        ClickAt(static_cast<int>(shot.x), static_cast<int>(shot.y));
        driver().RunUntil([&] { return game->flyingKind < 0; }, 300);
        return true;
    };
    // The circus game reports a loss through `levelLost`, the others through `failedEffect`.
    return PlayUntilDecided(game->completeEffect, [&] { return game->levelLost; }, fire, 3, maxUpdates);
}

SubstituteProgramFolder::SubstituteProgramFolder(const std::string& replacedName, const std::string& contents)
{
    namespace fs = std::filesystem;
    previous = fs::current_path();
    // The folder is named by process id and emptied first, so leftovers under the same name go.
    root = fs::temp_directory_path() / ("zg-minigames-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    const fs::path dataSet = GameDriver::DataSetFolder();
    for (const fs::directory_entry& entry : fs::directory_iterator(dataSet)) {
        if (entry.path().filename() != "data")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dataSet / "data")) {
        // Every data entry but the replaced one is linked; the replaced file is then written with
        // the given contents.
        if (entry.path().filename() != replacedName)
            fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
    }
    std::ofstream(root / "data" / replacedName, std::ios::binary) << contents;
    // The working folder is switched only after the folder is complete.
    fs::current_path(root);
}

SubstituteProgramFolder::~SubstituteProgramFolder()
{
    std::error_code ignored;
    // The `error_code` overloads keep the destructor from throwing. The working folder is restored
    // before the root is removed.
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(root, ignored);
}

}  // namespace Vorn::Testing
