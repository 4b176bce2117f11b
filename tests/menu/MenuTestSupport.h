#pragma once

// Shared steps of the menu tests. Starting the real game is slow, so one game, run headless to its main
// menu, serves every test of the binary: each test begins on a fresh main menu with no players and no
// dialogs. The helpers find where to click on the menu's picture buttons and wait for the game's dialogs.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver/ButtonPoint.h"
#include "driver/GameDriver.h"
#include "engine/graphics/Point.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {

constexpr wchar_t kEnterChar[] = L"\r";
constexpr wchar_t kEscapeChar[] = L"\x1b";

// The one game of the test binary, started on first use and again after a test has shut it down.
GameDriver& SharedGame();

class MenuTest : public ::testing::Test {
protected:
    MenuTest() : driver(SharedGame()) {}

    void SetUp() override { FreshMenu(); }

    GameApp& App() { return driver.App(); }
    MainMenu* Menu() { return App().mainMenu; }

    // Every dialog gone, every player deleted, the focus back, and a new main menu in front.
    void FreshMenu()
    {
        ASSERT_TRUE(driver.IsRunning());
        driver.Activate();
        driver.MouseUp(5, 5);
        driver.MoveMouse(5, 5);
        std::map<int, Dialog*> open = App().dialogMap;
        for (const auto& [id, dialog] : open)
            App().KillDialog(id);
        while (!NameIn(0).empty())
            App().DeleteProfile(0);
        App().SelectProfile(0);
        App().smashManiaDifficulty = 1;

        // Whatever screen is in front goes; the wipe forgets it as its listener.
        App().transition->listener = nullptr;
        App().transition->phase = 0;
        RemoveScreen(App().mainMenu);
        RemoveScreen(App().map);
        App().mainMenu = nullptr;
        App().map = nullptr;
        // Queued from outside the main loop, they would wait for a loop level that never comes back.
        App().DeleteDeferredWidgets();
        driver.Advance(1);

        auto* menu = new MainMenu(&App(), 0);
        // One long frame slides the scene into place, so that tests need not wait two seconds for it.
        menu->UpdateFraction(200.0f);
        App().mainMenu = menu;
        menu->Resize(0, 0, 800, 600);
        App().widgetManager->AddWidget(menu);
        App().widgetManager->SetFocus(menu);
        driver.Advance(1);
    }

    void RemoveScreen(Widget* screen)
    {
        if (screen == nullptr)
            return;
        App().widgetManager->RemoveWidget(screen);
        App().DeferDeleteWidget(screen);
    }

    // The menu fully slid in and its opening wipe finished, so that buttons sit where they are drawn and
    // keys are taken.
    void WaitForMenuSettled()
    {
        ASSERT_TRUE(driver.RunUntil(
            [&] { return Menu() != nullptr && Menu()->GetSlideProgress() >= 1.0f && !TransitionRunning(); }, 1000));
    }

    bool TransitionRunning() { return App().transition != nullptr && App().transition->phase != 0; }

    // Moves onto the menu button, lets the menu see it, then presses and releases there.
    void ClickMenuButton(int id)
    {
        AlphaButton* button = Menu()->GetButton(id);
        ASSERT_NE(button, nullptr);
        const Point at = PointOn(*button);
        ClickAt(at.x, at.y + Menu()->GetLayerOffset(4));
    }

    void ClickAt(int x, int y)
    {
        driver.MoveMouse(x, y);
        driver.Advance(2);
        driver.MouseDown(x, y);
        driver.Advance(2);
        driver.MouseUp(x, y);
        driver.Advance(1);
    }

    // Clicks a control in its middle.
    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    // The game dialog registered under the id, once it has flown in; null when it does not come.
    template <typename DialogType = GameDialog>
    DialogType* WaitForShownDialog(int id)
    {
        DialogType* shown = nullptr;
        driver.RunUntil(
            [&] {
                shown = dynamic_cast<DialogType*>(App().GetDialog(id));
                return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN;
            },
            400);
        return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN ? shown : nullptr;
    }

    bool WaitForDialogGone(int id)
    {
        return driver.RunUntil([&] { return App().GetDialog(id) == nullptr; }, 400);
    }

    // Makes a player directly through the application, as an earlier run would have left it.
    int AddPlayer(const std::wstring& name)
    {
        const int slot = App().CreateProfile(name);
        EXPECT_GE(slot, 0);
        return slot;
    }

    std::wstring NameIn(int slot) { return App().GetProfile(slot)->GetName(); }

    GameDriver& driver;
};

// The profile file as written: the current index and the seven names.
struct ProfileFileNames {
    bool read = false;
    int current = -1;
    std::wstring names[kProfileCount];
};

// Saves the profiles the way the game does and reads the names back from the file's bytes.
ProfileFileNames SaveAndReadProfileFile(GameDriver& driver);

}  // namespace Vorn::Testing
