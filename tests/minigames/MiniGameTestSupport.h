#pragma once

// The mini-game tests run the real game headless. Starting it is slow under the sanitizers, so one
// game runs for the whole test program; each test puts a fresh player in front and, where it plays,
// opens the mini game from the park map's panel with a ticket, as a player does.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/GameDriver.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Transition.h"
#include "game/minigames/BalloonMiniGame.h"
#include "game/minigames/CakeMiniGame.h"
#include "game/minigames/CircusMiniGame.h"
#include "minigames/MiniGamePlayers.h"

namespace Vorn::Testing {

// The one game of the test program, started when a test first needs it (tests of plain parts do
// not) and stopped after the last test.
class MiniGameEnvironment : public ::testing::Environment {
public:
    static GameDriver& Game();
    // Ends the game for a test that runs games of its own; the next test that needs it starts it anew.
    static void Stop();
    void TearDown() override;

private:
    static inline GameDriver* driver = nullptr;
};

class MiniGameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GameDriver& driver() { return mOwnGame != nullptr ? *mOwnGame : MiniGameEnvironment::Game(); }
    GameApp& App() { return driver().App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }

    // A player who has played the park a while: the map's intro and ticket hints are given.
    void ResetPlayer();
    // Takes every screen off and lets the deferred deletions run.
    void ClearScreens();
    bool WipeRunning();
    void WaitForWipe();

    // The map in front (returning from a screen), its wipe over.
    Map* OpenMap();
    // Opens the mini game of that panel index from the map with one of its tickets: the map's panel,
    // the game's button, the wipe; returns once the game's own wipe has opened.
    Widget* StartFromPanel(int game);
    // The panel opened and the game's button clicked; returns the map it was chosen on.
    Map* ChooseFromPanel(int game);
    Widget* OpenedMiniGame(int game);
    // A click at the point as a player makes it: move there, press, release.
    void ClickAt(int x, int y);
    void MoveMouseTo(int x, int y);
    void ClickButton(const ButtonWidget* button);
    // Clicks the ready banner away and waits until it has gone.
    template <typename Game>
    void DismissBanner(Game* game)
    {
        ASSERT_TRUE(driver().RunUntil([&] { return game->readyBanner.active; }, 300));
        driver().Advance(5);
        ClickAt(400, 300);
        ASSERT_TRUE(driver().RunUntil([&] { return game->readyBanner.done; }, 300));
    }
    // Waits for a sign's buttons to become usable and clicks the one asked for.
    void ClickSignButton(ButtonWidget* const& button, int maxUpdates = 1500);

    // The mini game of that panel index opened from the map with two tickets (one for the visit).
    template <typename Game>
    Game* StartWithTickets(int game)
    {
        Player().tickets[game] = 2;
        auto* const opened = dynamic_cast<Game*>(StartFromPanel(game));
        EXPECT_NE(opened, nullptr);
        return opened;
    }

    // The test players, each shot after shot until the level is decided: true when it is won.
    bool PlayUntilWon(BalloonMiniGame* game, int maxUpdates);
    bool PlayUntilWon(CakeMiniGame* game, int maxUpdates);
    bool PlayUntilWon(CircusMiniGame* game, int maxUpdates);
    // Until the sign of a won level is up (true) or the level is lost: each round the player makes its
    // move, or the game runs on a few updates while it has none.
    bool PlayUntilDecided(const CompleteEffect& completion, const std::function<bool()>& lost,
                          const std::function<bool()>& move, int idleUpdates, int maxUpdates);

    // A mini game made without the map, out of the widget tree, for tests of its parts; the wipe is
    // left as it was.
    template <typename Game>
    std::unique_ptr<Game> MakeBare()
    {
        return KeepWipe([this] { return std::make_unique<Game>(&App()); });
    }

    // The game made by the maker, the wipe set back to where it stood before.
    template <typename Make>
    auto KeepWipe(const Make& make) -> decltype(make())
    {
        Transition* const wipe = App().transition;
        const int phase = wipe->phase;
        const float openness = wipe->openness;
        TransitionListener* const listener = wipe->listener;
        auto game = make();
        wipe->phase = phase;
        wipe->openness = openness;
        wipe->listener = listener;
        if (phase == Transition::PHASE_IDLE) {
            wipe->SetVisible(false);
            wipe->SetDisabled(true);
        }
        return game;
    }

    // A game of the test's own in place of the shared one (the replays record and play their own).
    GameDriver* mOwnGame = nullptr;
    // Input goes to the main loop, which takes it in its message phase as the program gets it (and a
    // recording holds it), instead of being handed to the game at once between updates.
    bool mInputThroughTheLoop = false;

private:
    void PostToLoop(uint32_t message, uintptr_t flags, int x, int y);
};

// A folder that stands in for the program's working folder: everything of the data set, with some
// files of its "data" folder replaced. The working folder is switched to it while the object lives.
class SubstituteProgramFolder {
public:
    SubstituteProgramFolder(const std::string& replacedDataFile, const std::string& contents);
    ~SubstituteProgramFolder();

private:
    std::filesystem::path root;
    std::filesystem::path previous;
};

}  // namespace Vorn::Testing
