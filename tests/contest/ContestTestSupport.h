#pragma once

// The contest tests run the real game headless. Starting the game is slow under the sanitizers, so
// one game runs for the whole test program; each test puts a fresh player and a park map in front
// and opens the contest from the map's tent as a player would.

#include <gtest/gtest.h>

#include <functional>

#include "driver/GameDriver.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TextBalloon.h"
#include "game/contest/Plate.h"
#include "game/contest/SaucerBoard.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Particles.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {

// The one game of the test program, started on first use and stopped after the last test.
GameDriver& ContestGame();

// What the player starts a test with.
struct PlayerSetup {
    int completedLevels = 8;
    int tokens = 500;
    int contestsPlayed = 2;
    int lives = 3;
};

class ContestTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GameDriver& driver() { return *mDriver; }
    GameApp& App() { return mDriver->App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }
    SaucerBoard* Board() { return App().saucerBoard; }

    // A fresh player named Tove with the given progress, already greeted by the map's host.
    void ResetPlayer(const PlayerSetup& setup);
    // Takes every screen off and lets the deferred deletions run.
    void ClearScreens();
    // The map in front, its opening wipe over.
    Map* OpenMap();
    // The map in front, then a click on its contest tent; the contest in front once its wipe is over.
    SaucerBoard* OpenContestFromMap();
    bool WaitForWipe();
    // The contest of a game kind in front as the map would put it there, without the map, once its
    // opening wipe is over.
    SaucerBoard* OpenBoard(int gameKind);

    // The salesman's balloon fully grown (null when none comes).
    TextBalloon* WaitForBalloon(int maxUpdates = 600);
    // Answers the salesman's balloon with Enter (pages on, then the first answer) or, on its last page,
    // Escape (the second answer), then runs until the balloon has gone. The id of the answered balloon.
    int Answer(bool firstAnswer);
    // Runs until the balloon just answered has hidden and been deleted (whatever balloon follows it).
    bool WaitForAnsweredBalloonGone(int maxUpdates);
    // Clicks the centre of a widget as a player would: over it, down, up.
    void ClickWidget(const Widget& widget);
    void ClickAt(int x, int y);

    // Runs until the contest is gone and a park map is in front.
    bool WaitForMap(int maxUpdates = 600);

    // Plays the turn under way to its end with the thrower, clicking where it aims; looks at the board
    // after every update. False when the turn did not end.
    bool PlayTurn(const struct TestThrower& thrower, const std::function<void(SaucerBoard&)>& look = {});

    GameDriver* mDriver = nullptr;
};

// A player at the belt: it throws one ball at each plate of a kind it wants, while the plate is well
// inside the belt.
struct TestThrower {
    // Which kinds it throws at; by default every plate but the fine ones.
    std::function<bool(int kind)> wants = [](int kind) { return !IsFinePlate(kind); };

    // A plate well inside the belt that it wants and has no ball on its way to; null when none.
    Plate* Choose(SaucerBoard& board) const;
};

}  // namespace Vorn::Testing
