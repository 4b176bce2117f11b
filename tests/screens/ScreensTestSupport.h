#pragma once

// Shared steps of the hiscore-screen and trophy-tent tests: the real game run headless to its main
// menu with a player, then the menu replaced by the screen under test the way a screen change does it.

#include <gtest/gtest.h>

#include <string>

#include "driver/GameDriver.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/TopBlatzer.h"
#include "game/app/TrophyTent.h"
#include "game/app/PlayerProfile.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {

constexpr wchar_t kEnterChar[] = L"\r";
constexpr wchar_t kEscapeChar[] = L"\x1b";
constexpr int kBackspaceKey = 8;

class ScreenTest : public ::testing::Test {
protected:
    static constexpr const wchar_t* kPlayerName = L"Greta";

    void SetUp() override
    {
        driver.Start();
        ASSERT_TRUE(driver.RunToMainMenu());
        ASSERT_NE(App().mainMenu, nullptr);
        const int slot = App().CreateProfile(kPlayerName);
        ASSERT_GE(slot, 0);
        App().SelectProfile(slot);
        ASSERT_TRUE(WaitForIdleWipe());
    }

    // The screens under test go before the application does, with any dialog they opened.
    void TearDown() override
    {
        if (!driver.IsRunning())
            return;
        for (const int dialogId : {TopBlatzer::kClearDialog, TopBlatzer::kNameDialog})
            App().KillDialog(dialogId);
        ShowFreshMenu();
    }

    GameApp& App() { return driver.App(); }
    PlayerProfile& Player() { return *App().GetCurrentProfile(); }

    bool WipeIdle() { return App().transition == nullptr || App().transition->IsIdle(); }
    bool WaitForIdleWipe() { return driver.RunUntil([&] { return WipeIdle(); }, 400); }

    // Hands over from the main menu to the screen that make creates, as a screen change does: the wipe
    // closes over the menu, the menu goes, the new screen comes and opens the wipe again.
    template <typename Make>
    auto ReplaceMenuWith(Make make) -> decltype(make())
    {
        MainMenu* menu = App().mainMenu;
        EXPECT_NE(menu, nullptr);
        App().transition->FadeOut(0, nullptr, 0);
        EXPECT_TRUE(driver.RunUntil([&] { return App().transition->phase == Transition::PHASE_CLOSED; }, 200));
        if (menu != nullptr)
            menu->Dismiss();
        // The menu's deletion is due now, before the next screen loads its groups.
        driver.DeliverInput();
        auto* screen = make();
        screen->Resize(0, 0, 800, 600);
        App().widgetManager->AddWidget(screen);
        App().widgetManager->SetFocus(screen);
        return screen;
    }

    // Whatever screen is in front goes, a fresh main menu comes, and the hiscore tables are back at
    // their defaults: the start of the next case of a table.
    void ShowFreshMenu()
    {
        GameApp& app = App();
        if (app.topBlatzer != nullptr)
            app.topBlatzer->RemoveFromScreen();
        if (app.trophyTent != nullptr) {
            app.trophyTent->RemoveFromScreen();
            app.trophyTent = nullptr;
        }
        if (app.map != nullptr)
            app.map->RemoveFromScreen();
        if (app.mainMenu != nullptr)
            app.mainMenu->Dismiss();
        // Their deletion is due now, before the next screen loads the groups they unload.
        driver.DeliverInput();
        app.mainMenu = new MainMenu(&app, 0);
        app.mainMenu->Resize(0, 0, 800, 600);
        app.widgetManager->AddWidget(app.mainMenu);
        app.widgetManager->SetFocus(app.mainMenu);
        app.ResetHiscores(-1);
        ASSERT_TRUE(WaitForIdleWipe());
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

    void ClickWidget(const Widget& widget) { ClickAt(widget.x + widget.width / 2, widget.y + widget.height / 2); }

    // The game dialog registered under the id, once it has flown in; null when it does not come.
    GameDialog* WaitForShownDialog(int id, int maxUpdates = 400)
    {
        GameDialog* shown = nullptr;
        driver.RunUntil(
            [&] {
                shown = dynamic_cast<GameDialog*>(App().GetDialog(id));
                return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN;
            },
            maxUpdates);
        return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN ? shown : nullptr;
    }

    bool WaitForDialogGone(int id) { return driver.RunUntil([&] { return App().GetDialog(id) == nullptr; }, 400); }

    GameDriver driver;
};

}  // namespace Vorn::Testing
