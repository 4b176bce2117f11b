#pragma once

// The park map tests run the real game headless. Starting the game is slow under the sanitizers, so
// one game runs for the whole test program; each test puts a fresh player and a fresh map in front.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "driver/ButtonPoint.h"
#include "driver/GameDriver.h"
#include "engine/graphics/Point.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TextBalloon.h"
#include "game/app/TopBlatzer.h"
#include "game/app/TrophyTent.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {

constexpr wchar_t kEnter[] = L"\r";
constexpr wchar_t kEscape[] = L"\x1b";

// A stand-in for a screen the map leads to that is not part of the game yet.
class FakeScreen : public Widget {
public:
    explicit FakeScreen(int made) : argument(made) {}
    int argument;
};

// What the fake makers and level starter saw.
struct HandOverLog {
    int made = 0;
    int argument = -100;
    int level = -100;
    FakeScreen* screen = nullptr;
};

inline HandOverLog& Log()
{
    static HandOverLog log;
    return log;
}

// Forgets what was seen, keeping the fake screen on the screen for ClearScreens to take off.
inline void ResetLog()
{
    FakeScreen* const shown = Log().screen;
    Log() = HandOverLog();
    Log().screen = shown;
}

inline Widget* MakeFakeScreen(GameApp*, int argument)
{
    ++Log().made;
    Log().argument = argument;
    Log().screen = new FakeScreen(argument);
    return Log().screen;
}

inline bool FakeLevelStart(GameApp*, int level)
{
    ++Log().made;
    Log().level = level;
    return true;
}

// The one game of the test program, started before the first test and stopped after the last.
// A point that the target takes and none of the others does, near the middle of such points.
inline Point PointOnlyOn(const AlphaButton& target, std::initializer_list<const AlphaButton*> others)
{
    const auto takes = [&](int px, int py) {
        if (!target.HitTest(px, py))
            return false;
        for (const AlphaButton* other : others) {
            if (other != nullptr && other->HitTest(px, py))
                return false;
        }
        return true;
    };
    long sumX = 0;
    long sumY = 0;
    long count = 0;
    for (int py = target.y; py < target.y + target.height; ++py) {
        for (int px = target.x; px < target.x + target.width; ++px) {
            if (takes(px, py)) {
                sumX += px;
                sumY += py;
                ++count;
            }
        }
    }
    if (count == 0)
        return Point(-1, -1);
    const int middleX = static_cast<int>(sumX / count);
    const int middleY = static_cast<int>(sumY / count);
    Point best(-1, -1);
    long bestDistance = -1;
    for (int py = target.y; py < target.y + target.height; ++py) {
        for (int px = target.x; px < target.x + target.width; ++px) {
            const long distance = long(px - middleX) * (px - middleX) + long(py - middleY) * (py - middleY);
            if (takes(px, py) && (bestDistance < 0 || distance < bestDistance)) {
                best = Point(px, py);
                bestDistance = distance;
            }
        }
    }
    return best;
}

class MapGame : public ::testing::Environment {
public:
    static inline GameDriver* driver = nullptr;

    void SetUp() override
    {
        driver = new GameDriver();
        driver->Start();
        ASSERT_TRUE(driver->RunToMainMenu());
    }

    void TearDown() override
    {
        delete driver;
        driver = nullptr;
    }
};

class MapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDriver = MapGame::driver;
        ASSERT_NE(mDriver, nullptr);
        mSavedScreens = std::make_unique<SavedScreens>();
        Log() = HandOverLog();
        ResetPlayer();
    }

    void TearDown() override
    {
        mSavedScreens.reset();
        ClearScreens();
    }

    GameDriver& driver() { return *mDriver; }
    GameApp& App() { return mDriver->App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }
    Map* TheMap() { return App().map; }

    // A player who has just been created, whose intro has been given unless a test wants it.
    void ResetPlayer()
    {
        PlayerProfile* profile = App().GetProfile(0);
        if (profile->GetName().empty())
            App().CreateProfile(L"Tove");
        profile->Reset(true);
        profile->SetName(L"Tove");
        profile->onceFlags[Map::kIntroGivenFlag] = true;
        App().SelectProfile(0);
        App().smashManiaDifficulty = 1;
    }

    // Takes every screen off and lets the deferred deletions run.
    void ClearScreens()
    {
        GameApp& app = App();
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        if (app.trophyTent != nullptr) {
            app.trophyTent->RemoveFromScreen();
            app.trophyTent = nullptr;
        }
        if (app.topBlatzer != nullptr)
            app.topBlatzer->RemoveFromScreen();
        if (app.map != nullptr) {
            // The next map keeps using the groups this one loaded.
            app.map->keepResourceGroups = true;
            app.map->RemoveFromScreen();
        }
        if (Log().screen != nullptr) {
            app.widgetManager->RemoveWidget(Log().screen);
            app.DeferDeleteWidget(Log().screen);
            Log().screen = nullptr;
        }
        // Deletions queued from outside the main loop wait for it: the screens go now, and unload their
        // groups, before the next screen loads them.
        driver().DeliverInput();
        driver().Advance(1);
    }

    // The map in front in a mode, as the screen before it would hand over, once its opening wipe is over.
    Map* OpenMap(int mode)
    {
        ClearScreens();
        GameApp& app = App();
        Map* map = new Map(&app, mode);
        app.map = map;
        map->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(map);
        app.widgetManager->SetFocus(map);
        WaitForWipe();
        return app.map;
    }

    bool WipeRunning() { return App().transition != nullptr && !App().transition->IsIdle(); }

    void WaitForWipe() { EXPECT_TRUE(driver().RunUntil([&] { return !WipeRunning(); }, 400)); }

    // The host's balloon fully grown, so that it takes answers.
    TextBalloon* WaitForHost()
    {
        driver().RunUntil(
            [&] {
                return TheMap() != nullptr && TheMap()->hostBalloon != nullptr &&
                       TheMap()->hostBalloon->GetState() == TextBalloon::kShown;
            },
            400);
        return TheMap() != nullptr ? TheMap()->hostBalloon : nullptr;
    }

    // Moves onto the point, lets the map see it, then presses and releases there.
    void ClickAt(int x, int y)
    {
        driver().MoveMouse(x, y);
        driver().Advance(2);
        driver().MouseDown(x, y);
        driver().Advance(2);
        driver().MouseUp(x, y);
        driver().Advance(1);
    }

    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    void PointAt(int x, int y)
    {
        driver().MoveMouse(x, y);
        driver().Advance(1);
    }

    GameDialog* WaitForShownDialog(int id)
    {
        GameDialog* shown = nullptr;
        driver().RunUntil(
            [&] {
                shown = dynamic_cast<GameDialog*>(App().GetDialog(id));
                return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN;
            },
            400);
        return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN ? shown : nullptr;
    }

    // Runs until the map has handed over (the map in front is another one, or none).
    bool WaitForHandOver(const Map* from, int maxUpdates = 300)
    {
        return driver().RunUntil([&] { return App().map != from; }, maxUpdates);
    }

private:
    // The makers of the screens that are not in the game yet, put back after each test.
    struct SavedScreens {
        MapLevelStarter levelStarter = MapScreens::levelStarter;
        MapScreenMaker mainMenu = MapScreens::mainMenu;
        MapScreenMaker hiscoreScreen = MapScreens::hiscoreScreen;
        MapScreenMaker miniGames[3] = {MapScreens::miniGames[0], MapScreens::miniGames[1], MapScreens::miniGames[2]};
        MapScreenMaker contest = MapScreens::contest;
        MapScreenMaker trophyTent = MapScreens::trophyTent;
        MapScreenMaker endlessBoards[3] = {MapScreens::endlessBoards[0], MapScreens::endlessBoards[1],
                                           MapScreens::endlessBoards[2]};
        ~SavedScreens()
        {
            MapScreens::levelStarter = levelStarter;
            MapScreens::mainMenu = mainMenu;
            MapScreens::hiscoreScreen = hiscoreScreen;
            MapScreens::contest = contest;
            MapScreens::trophyTent = trophyTent;
            for (int i = 0; i < 3; ++i) {
                MapScreens::miniGames[i] = miniGames[i];
                MapScreens::endlessBoards[i] = endlessBoards[i];
            }
        }
    };

    GameDriver* mDriver = nullptr;
    std::unique_ptr<SavedScreens> mSavedScreens;
};

}  // namespace Vorn::Testing
