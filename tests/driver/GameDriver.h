#pragma once

// The game test driver: runs the real game application on the headless backend, on a fake clock,
// in private settings and data folders, over the generated data set of the build. It steps the
// application's own main loop update by update without real time passing, feeds mouse, keys and
// typed text through the window's message path, and shows what a test needs to look at: the
// application, the screen in front and the current player.
//
//     GameDriver driver;
//     driver.Start();                        // Init: profiles read, splash shown
//     driver.RunToMainMenu();                // splash, loading screen, main menu
//     driver.Click(400, 300);
//     driver.Advance(100);
//     driver.Restart();                      // the same folders: what persisted comes back

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/app/GameApp.h"
#include "platform/Clock.h"

namespace Vorn {
class Widget;
class PlayerProfile;
}

namespace Vorn::Testing {

struct GameDriverOptions {
    // The folder the program runs in (its data files and songs); empty: the build's generated data set.
    std::filesystem::path programFolder;
    // Windowed skips the 300 black ticks that full screen starts with; a stored screen mode of an
    // earlier run (after Restart) still wins, as it does for the program.
    bool windowed = true;
    // The loading thread is waited for as soon as it has started, so that loading always ends
    // before the next update and every run is the same.
    bool waitForLoading = true;
    // Called after the program's seams are installed and before Init, on every start.
    std::function<void(GameApp&)> beforeInit;
};

class GameDriver {
public:
    explicit GameDriver(GameDriverOptions options = {});
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // The build's generated data set, the default program folder.
    static std::filesystem::path DataSetFolder();

    // Makes the application and runs Init: the splash screen shows.
    GameApp& Start();
    // Closes the window as the user would, runs the loop to its end and destroys the application.
    void Stop();
    // Stop, then Start again over the same folders.
    GameApp& Restart();
    bool IsRunning() const { return mApp != nullptr; }

    GameApp& App() const;
    // The screen in front: the topmost full-screen widget of the widget manager apart from the
    // cursor and the screen transition; null when there is none.
    Widget* CurrentScreen() const;
    // The widget with the keyboard focus.
    Widget* FocusWidget() const;
    // The current player's record (null before the profiles are read).
    PlayerProfile* Profile() const;
    int Updates() const;
    bool HasShutDown() const;

    // Runs the main loop until this many more updates have run (or the application shuts down).
    void Advance(int updates);
    // Runs updates until the predicate holds, checking it before each update; false when it still
    // does not hold after maxUpdates updates or the application has shut down.
    bool RunUntil(const std::function<bool()>& done, int maxUpdates);
    // Runs the start-up sequence on to its hand-over: splash, loading screen, main menu. Each
    // splash logo is clicked away as soon as a click hurries it, as an impatient player does.
    bool RunToMainMenu(int maxUpdates = 6000);
    // Clicks the splash logo on screen away when a click hurries it (held, or faded in enough).
    void HurrySplash();

    // Input, in the 800 x 600 game area, through the window's messages.
    void MoveMouse(int x, int y);
    void MouseDown(int x, int y, bool right = false);
    void MouseUp(int x, int y, bool right = false);
    // Press and release at one point.
    void Click(int x, int y, bool right = false);
    void KeyDown(int key);
    void KeyUp(int key);
    // Key down and up of a virtual-key code (Platform::Key, or an upper-case letter or digit).
    void PressKey(int key);
    // One character message per character, as typing produces.
    void TypeText(const std::wstring& text);
    // The application window loses or regains the focus.
    void Deactivate();
    void Activate();
    // Hands the posted messages to the application now, without an update.
    void DeliverInput();

    Platform::FakeClock& Clock() { return mClock; }
    // The private folders: the settings store and the application-data folder (profiles), and the
    // runtime folder, where the program's files go when the data folder cannot take them.
    std::filesystem::path ConfigHome() const { return mRoot / "config"; }
    std::filesystem::path DataHome() const { return mRoot / "data"; }
    std::filesystem::path RuntimeFolder() const { return mRoot / "run"; }
    std::filesystem::path AppDataFolder() const;

private:
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void PostMouse(uint32_t message, uintptr_t flags, int x, int y);
    // One pass of the main loop; lets a millisecond pass when the loop spins without sleeping.
    void Step();
    void AwaitLoadingThread();
    // The rest of what Start does once the main loop has ended.
    void FinishMainLoop();

    GameDriverOptions mOptions;
    std::filesystem::path mRoot;
    std::filesystem::path mPreviousFolder;
    std::string mPreviousConfigHome;
    std::string mPreviousDataHome;
    std::string mPreviousRuntimeFolder;
    bool mHadConfigHome = false;
    bool mHadDataHome = false;
    bool mHadRuntimeFolder = false;
    Platform::FakeClock mClock{100000};
    std::unique_ptr<GameApp> mApp;
    int mIdleSteps = 0;
};

}  // namespace Vorn::Testing
