#pragma once

// The balloon board tests run the real game headless on the generated data set. One game runs for the
// whole test program; each test puts a fresh player and a fresh board in front. A small aimer plays
// the board as a player would: it clicks on the balloon nearest to the pointer.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "driver/BoardTestKit.h"
#include "driver/GameDriver.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Pickup.h"
#include "game/kit/Transition.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace Vorn::Testing {

// The static hit masks are built from the mask pictures, which only the loading procedure has loaded.
// A game that does not build them yet gets them here, from the mask group loaded once more.
inline void EnsureBalloonHitMasks(GameApp& app)
{
    if (BalloonBoard::balloonMasks[0][0] != nullptr)
        return;
    ResourceManager& resources = *app.GetResourceManager();
    const bool loaded = resources.HasLoadedGroup("Mask");
    if (!loaded) {
        ASSERT_TRUE(resources.LoadGroup("Mask"));
        ASSERT_TRUE(FetchMaskResources(resources));
    }
    BalloonBoard::CreateHitMasks();
    BalloonHolder::CreateHitMasks();
    DogBalloon::CreateHitMasks();
    GlimboBalloon::CreateHitMasks();
    StarBalloon::CreateHitMasks();
    Biker::CreateHitMask();
    StiltWalker::CreateHitMask();
    Pickup::CreateHitMasks();
    if (!loaded)
        resources.UnloadGroup("Mask");
}

// The one game of the test program, started by the first test that needs it and stopped at the end.
class BalloonGame : public ::testing::Environment {
public:
    static inline GameDriver* driver = nullptr;

    static GameDriver* Get()
    {
        if (driver == nullptr) {
            driver = new GameDriver();
            driver->Start();
            if (!driver->RunToMainMenu())
                ADD_FAILURE() << "the game did not reach its main menu";
            EnsureBalloonHitMasks(driver->App());
        }
        return driver;
    }

    // Another test wants the headless backend to itself.
    static void Stop()
    {
        delete driver;
        driver = nullptr;
    }

    void TearDown() override { Stop(); }
};

struct AimPoint {
    int x = 0;
    int y = 0;
    Balloon* balloon = nullptr;
};

// Points on the balloons of a board that a click there would shoot, nearest to (fromX, fromY) first.
inline std::optional<AimPoint> NearestShootableBalloon(BalloonBoard& board, int fromX, int fromY)
{
    std::optional<AimPoint> best;
    long bestDistance = LONG_MAX;
    const auto consider = [&](Balloon* balloon) {
        if (balloon == nullptr || balloon->IsPopped() || balloon->pendingSmash != nullptr)
            return;
        const int x = static_cast<int>(balloon->GetHitPointX(0));
        const int y = static_cast<int>(balloon->GetHitPointY(0));
        if (x < 8 || x > 792 || y < 8 || y >= BalloonBoard::kFrameTopY - 8)
            return;
        if (board.stiltWalkers.HitTest(x, y) || board.bikers.HitTest(x, y))
            return;
        bool touched = false;
        Smash* const shot = board.FindShotTarget(x, y, 0, &touched);
        const bool onIt = shot != nullptr && shot->IsBalloonSmash() &&
                          static_cast<BalloonSmash*>(shot)->GetBalloon() == balloon;
        delete shot;
        if (!onIt)
            return;
        const long distance = long(x - fromX) * (x - fromX) + long(y - fromY) * (y - fromY);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = AimPoint{x, y, balloon};
        }
    };
    for (BalloonHolder* holder : board.holders) {
        for (Balloon* balloon : holder->balloons)
            consider(balloon);
    }
    for (BalloonBunch* bunch : board.bunches) {
        for (int i = 0; i < bunch->GetCount(); ++i)
            consider(bunch->GetBalloon(i));
    }
    return best;
}

class BalloonBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDriver = BalloonGame::Get();
        ASSERT_NE(mDriver, nullptr);
        ClearScreens();
        ResetPlayer();
        Platform::Headless::TakeShownMessageBoxes();
    }

    void TearDown() override
    {
        // A test that closed the game leaves nothing to clear.
        if (BalloonGame::driver == mDriver)
            ClearScreens();
    }

    GameDriver& driver() { return *mDriver; }
    GameApp& App() { return mDriver->App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }
    BalloonBoard* Board() { return App().balloonBoard; }

    // A new player with the tutorials off, so that the levels start at once.
    void ResetPlayer() { ResetBoardTestPlayer(App(), L"Tove"); }

    void ClearScreens()
    {
        ClearBoardScreens(driver(),
                          {BalloonBoard::kEscapeMenuId, BalloonBoard::kButtonMenuId, BalloonBoard::kLevelStartDialogId,
                           BalloonBoard::kHelpDialogId},
                          App().balloonBoard);
    }

    // Opens a board as the level start does; null when it is refused.
    BalloonBoard* OpenBoard(bool replay, int level, bool endless = false, int difficulty = 0)
    {
        ClearScreens();
        return ShowOpenedBoard(App(), BalloonBoard::Open(&App(), replay, level, endless, difficulty), App().balloonBoard);
    }

    // A numbered level made short and small, so that a whole level plays in a few thousand updates.
    BalloonBoard* OpenShortLevel(int level, int seconds = 20, float targetsPerSecond = 0.0f)
    {
        App().levelSeconds[level] = seconds;
        if (targetsPerSecond > 0.0f)
            App().targetsPerSecond[level] = targetsPerSecond;
        return OpenBoard(false, level);
    }

    // Runs until the opening wipe is over and the Ready sign has gone (a click hurries it).
    bool WaitUntilPlayable(BalloonBoard* board)
    {
        return WaitUntilBoardPlayable(driver(), board, [this](int x, int y) { ClickAt(x, y); });
    }

    void ClickAt(int x, int y, bool right = false) { ClickBoardAt(driver(), x, y, right, mInputThroughTheLoop); }

    // The window's message for the main loop to take in its message phase.
    void PostToLoop(uint32_t message, uintptr_t flags, int x, int y) { PostBoardMessage(driver(), message, flags, x, y); }

    // Plays the board to its end as a player who shoots the nearest balloon (up to a number of shots) and
    // hurries the result, leaving it for the map; returns the board's exit code, or 0 when it did not end
    // within the updates.
    int PlayWithAimer(BalloonBoard* board, int maxUpdates, int* finalScore = nullptr, int shotLimit = INT_MAX)
    {
        int mx = 400;
        int my = 300;
        int exitCode = 0;
        for (int update = 0; update < maxUpdates; update += 3) {
            if (board->exitCode != 0) {
                exitCode = board->exitCode;
                break;
            }
            if (board->result.active) {
                if (board->result.mapButton != nullptr)
                    ClickWidget(*board->result.mapButton);
                else
                    ClickAt(400, 300);
            } else if (board->readyBanner.done && board->shotsFired < shotLimit) {
                if (const std::optional<AimPoint> aim = NearestShootableBalloon(*board, mx, my)) {
                    mx = aim->x;
                    my = aim->y;
                    ClickAt(mx, my);
                }
            }
            driver().Advance(2);
        }
        if (finalScore != nullptr)
            *finalScore = board->score;
        return exitCode;
    }

    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    // Runs until the board has handed over to the next screen (the board is then on its way out).
    bool WaitForHandOver(const BalloonBoard* from, int maxUpdates = 400)
    {
        return driver().RunUntil([&] { return App().balloonBoard != from; }, maxUpdates);
    }

    GameDialog* WaitForShownDialog(int id, int maxUpdates = 400) { return WaitForShownGameDialog(driver(), id, maxUpdates); }

    // Balloons on the board a volley may reach, counted in the shots they take.
    static int VolleyShots(BalloonBoard& board)
    {
        int shots = 0;
        for (BalloonHolder* holder : board.holders) {
            for (Balloon* balloon : holder->balloons) {
                if (balloon != nullptr && !balloon->IsPopped() && balloon->pendingSmash == nullptr &&
                    balloon->GetCentreX() > -16.0f && balloon->GetCentreX() < 816.0f)
                    shots += balloon->hitsToPop;
            }
        }
        for (BalloonBunch* bunch : board.bunches) {
            for (int i = 0; i < bunch->GetCount(); ++i) {
                Balloon* const balloon = bunch->GetBalloon(i);
                if (balloon != nullptr && !balloon->IsPopped() && balloon->pendingSmash == nullptr)
                    shots += balloon->hitsToPop;
            }
        }
        return shots;
    }

    GameDriver* mDriver = nullptr;
    bool mInputThroughTheLoop = false;
};

}  // namespace Vorn::Testing
