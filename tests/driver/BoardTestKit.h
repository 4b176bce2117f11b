#pragma once

// What the tests of the three boards share: a fresh player, a clean screen, a board opened as the level
// start opens it, and the waits and clicks of a player. Each board's test support keeps only what is its
// board's own (its test player, its level files) and calls these.

#include <functional>
#include <initializer_list>
#include <string>

#include "driver/GameDriver.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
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
void ClearBoardScreens(GameDriver& driver, std::initializer_list<int> dialogIds, Board*& slot)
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

}  // namespace Vorn::Testing
