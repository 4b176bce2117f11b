/*
 * Runs the game inside a sandbox that the driver sets up and then undoes. The constructor picks
 * the headless backend, points the XDG variables at fresh private folders and installs the fake
 * clock; the destructor restores each of these. Start builds the GameApp and does the program's
 * own pre-loop work. Step runs one pass of the real loop, and Advance and RunUntil count updates
 * over many Steps. Input is posted as window messages and dispatched right away by DeliverInput.
 * Stop closes the window, steps to shutdown and then runs FinishMainLoop before the application is
 * destroyed.
 */
#include "driver/GameDriver.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "engine/app/ProgramWiring.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/PlayerProfile.h"
#include "game/app/Splash.h"
#include "platform/Backend.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace Vorn::Testing {

namespace {

namespace Msg = Platform::Msg;

// Generous: an update takes a handful of loop passes, a few hundred while the loop waits.
constexpr int kStepsPerUpdate = 20000;
// A loop that spins this many passes without the clock moving is given a millisecond.
constexpr int kIdleStepsPerMillisecond = 8;

// The process id and a counter shared by the whole process keep parallel test processes and
// successive drivers apart (for example "zgd-4242-1", then "zgd-4242-2"). Any leftover folder of
// that name is removed first, so each driver starts with empty settings and profiles.
std::filesystem::path MakePrivateRoot()
{
    // Short, so that the single-instance socket path below it stays within the system's limit.
    static std::atomic<int> counter{0};
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("zgd-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
}

// Returns whether the variable was set and leaves value untouched when it was not. This lets
// RestoreEnv unset a variable that was absent instead of setting it to an empty string.
bool SaveEnv(const char* name, std::string& value)
{
    const char* current = std::getenv(name);
    if (current == nullptr)
        return false;
    value = current;
    return true;
}

void RestoreEnv(const char* name, bool had, const std::string& value)
{
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

// Matches only a widget that covers exactly the 800 x 600 game area at the origin.
bool IsFullScreen(const Widget* widget)
{
    return widget->x == 0 && widget->y == 0 && widget->width == 800 && widget->height == 600;
}

} // namespace

// The variables are set before ForgetCachedSettings, so the next read of the settings goes to the
// private config home. The runtime folder gets owner-only permissions, replacing whatever the
// default was.
GameDriver::GameDriver(GameDriverOptions options) : mOptions(std::move(options))
{
    if (mOptions.programFolder.empty())
        mOptions.programFolder = DataSetFolder();
    Platform::SelectBackend(Platform::BackendKind::Headless);
    Platform::Headless::Reset();
    mRoot = MakePrivateRoot();
    mHadConfigHome = SaveEnv("XDG_CONFIG_HOME", mPreviousConfigHome);
    mHadDataHome = SaveEnv("XDG_DATA_HOME", mPreviousDataHome);
    mHadRuntimeFolder = SaveEnv("XDG_RUNTIME_DIR", mPreviousRuntimeFolder);
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
    std::filesystem::create_directory(RuntimeFolder());
    std::filesystem::permissions(RuntimeFolder(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
    Platform::ForgetCachedSettings();
    Platform::SetClockSource(&mClock);
    mPreviousFolder = std::filesystem::current_path();
}

// Every step runs even when an earlier one fails, because errors go into an error_code, so the
// destructor never throws. Settings are forgotten again after the variables are restored, so later
// code reads the real store.
GameDriver::~GameDriver()
{
    if (mApp)
        Stop();
    Platform::SetClockSource(nullptr);
    std::error_code ignored;
    std::filesystem::current_path(mPreviousFolder, ignored);
    RestoreEnv("XDG_CONFIG_HOME", mHadConfigHome, mPreviousConfigHome);
    RestoreEnv("XDG_DATA_HOME", mHadDataHome, mPreviousDataHome);
    RestoreEnv("XDG_RUNTIME_DIR", mHadRuntimeFolder, mPreviousRuntimeFolder);
    Platform::ForgetCachedSettings();
    std::filesystem::remove_all(mRoot, ignored);
}

std::filesystem::path GameDriver::DataSetFolder()
{
#ifdef ZG_DATA_SET_FOLDER
    return ZG_DATA_SET_FOLDER;
#else
    return {};
#endif
}

std::filesystem::path GameDriver::AppDataFolder() const { return DataHome() / "KESTAL" / "Zingaroo"; }

// A single argument, the program name, is passed as the command line. The seams are installed
// before the program folder and beforeInit, so the hook sees the wired application. mWindowed is
// only ever forced on and is never cleared.
GameApp& GameDriver::Start()
{
    if (mApp)
        throw std::logic_error("the game is already running");
    mApp = std::make_unique<GameApp>();
    GameApp& app = *mApp;
    app.SetCommandLineArgs(1, std::array<const char*, 1>{"zingaroo"}.data());
    app.widgetManager = InstallProgramSeams(app);
    app.mProgramFolder = mOptions.programFolder.string();
    if (mOptions.windowed)
        app.mWindowed = true;
    if (mOptions.beforeInit)
        mOptions.beforeInit(app);
    app.Init();
    // What Start does before its loop; the cursor thread is left out, as it only polls the real
    // pointer for the display.
    if (app.mMainWindow)
        app.mMainWindow->Show();
    app.mMainLoopRunning = true;
    // Taken from the fake clock, so the first update does not see a gap since some earlier tick.
    app.lastTimerTick = Platform::GetTicks();
    mIdleSteps = 0;
    return app;
}

void GameDriver::Stop()
{
    if (!mApp)
        return;
    if (!mApp->mShutDown) {
        Post(Msg::Close, 0, 0);
        // Stops at kStepsPerUpdate passes (20000) so that a close the game ignores cannot hang the
        // test.
        for (int guard = 0; !mApp->mShutDown && guard < kStepsPerUpdate; ++guard)
            Step();
        // A loop that did not get there is ended as the program's own shutdown would.
        mApp->Shutdown();
    }
    FinishMainLoop();
    mApp.reset();
    // WriteSettings has just stored this run's settings; forgetting the cache lets a Restart read
    // them back.
    Platform::ForgetCachedSettings();
}

GameApp& GameDriver::Restart()
{
    Stop();
    return Start();
}

// The running flag is cleared before the loading thread is joined, and settings are written last,
// after OnMainLoopEnded.
void GameDriver::FinishMainLoop()
{
    GameApp& app = *mApp;
    app.DeleteDeferredWidgets();
    app.mMainLoopRunning = false;
    app.WaitForLoadingThread();
    app.OnMainLoopEnded();
    app.WriteSettings();
}

GameApp& GameDriver::App() const
{
    if (!mApp)
        throw std::logic_error("the game is not running");
    return *mApp;
}

Widget* GameDriver::CurrentScreen() const
{
    const GameApp& app = App();
    if (app.widgetManager == nullptr)
        return nullptr;
    const auto& children = app.widgetManager->children;
    // Walks the children from the back, so the last-added (topmost) screen wins. The casts to
    // void* let the cursor and the transition, which have other types, be compared by address.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget* const widget = *it;
        const bool overlay = static_cast<const void*>(widget) == static_cast<const void*>(app.cursor) ||
                             static_cast<const void*>(widget) == static_cast<const void*>(app.transition);
        if (!overlay && IsFullScreen(widget))
            return widget;
    }
    return nullptr;
}

Widget* GameDriver::FocusWidget() const
{
    const GameApp& app = App();
    return app.widgetManager != nullptr ? app.widgetManager->focusWidget : nullptr;
}

PlayerProfile* GameDriver::Profile() const { return App().GetCurrentProfile(); }

int GameDriver::Updates() const { return App().mUpdateCount; }

bool GameDriver::HasShutDown() const { return App().mShutDown; }

// ---- running the loop ----

void GameDriver::Step()
{
    GameApp& app = App();
    const uint32_t before = mClock.Now();
    app.UpdateAppStep(nullptr);
    if (mOptions.waitForLoading)
        AwaitLoadingThread();
    // The counter resets whenever the update moved the clock. After 8 idle passes in a row a
    // millisecond passes, so a loop waiting 10 ms without sleeping gets there in about 80 passes.
    mIdleSteps = mClock.Now() == before ? mIdleSteps + 1 : 0;
    if (mIdleSteps >= kIdleStepsPerMillisecond) {
        mClock.Advance(1);
        mIdleSteps = 0;
    }
}

void GameDriver::AwaitLoadingThread()
{
    GameApp& app = App();
    if (app.mLoadingStarted && !app.mLoadingFinished)
        app.WaitForLoadingThread();
}

void GameDriver::Advance(int updates)
{
    GameApp& app = App();
    // For example, Advance(100) at count 40 stops at 140, at shutdown, or after 2,000,000 passes.
    // A count of zero or less runs nothing.
    const int target = app.mUpdateCount + updates;
    for (int guard = 0; app.mUpdateCount < target && !app.mShutDown && guard < kStepsPerUpdate * updates; ++guard)
        Step();
}

bool GameDriver::RunUntil(const std::function<bool()>& done, int maxUpdates)
{
    // The predicate is checked up to maxUpdates + 1 times. With maxUpdates 2 the order is check,
    // update, check, update, check, and then false.
    for (int i = 0; i <= maxUpdates; ++i) {
        if (done())
            return true;
        if (i == maxUpdates || HasShutDown())
            return false;
        Advance(1);
    }
    return false;
}

void GameDriver::HurrySplash()
{
    const Splash* const splash = App().splash;
    // The click goes to the middle of the game area, and only while the logo is holding or has
    // faded in past kHurryAlpha.
    if (splash != nullptr && (splash->state == Splash::kHolding ||
                              (splash->state == Splash::kFadingIn && splash->alpha > Splash::kHurryAlpha)))
        Click(400, 300);
}

bool GameDriver::RunToMainMenu(int maxUpdates)
{
    GameApp& app = App();
    return RunUntil(
        [&] {
            HurrySplash();
            // The menu alone is not enough: loading must also have completed for the hand-over to
            // count.
            return app.mainMenu != nullptr && app.mLoadingCompleted;
        },
        maxUpdates);
}

// ---- input ----

void GameDriver::Post(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    Platform::PostMessage(App().mMainWindow.get(), message, wParam, lParam);
}

void GameDriver::PostMouse(uint32_t message, uintptr_t flags, int x, int y)
{
    // From the game area to the window's client area: the inverse of the widget manager's mapping.
    int windowX = x;
    int windowY = y;
    if (const WidgetManager* widgets = App().widgetManager) {
        const Rect& logical = widgets->logicalRect;
        const Rect& window = widgets->windowRect;
        if (logical.width != 0 && logical.height != 0) {
            // The multiplication is done in long long so large coordinates cannot overflow. With
            // logical 0,0,800,600 and window 0,0,1600,1200, (400,300) maps to (800,600). A
            // zero-sized logical rectangle leaves the point as given.
            windowX = window.x + static_cast<int>(static_cast<long long>(x - logical.x) * window.width / logical.width);
            windowY = window.y + static_cast<int>(static_cast<long long>(y - logical.y) * window.height / logical.height);
        }
    }
    // The pointer stays over the window, so the window's timer does not report it gone.
    Platform::Headless::SetCursorPos(windowX, windowY, true);
    Post(message, flags, Platform::MakePointParam(windowX, windowY));
    DeliverInput();
}

void GameDriver::MoveMouse(int x, int y) { PostMouse(Msg::MouseMove, 0, x, y); }

void GameDriver::MouseDown(int x, int y, bool right)
{
    // Only the press carries the button flag; the release is posted with no flags.
    PostMouse(right ? Msg::RButtonDown : Msg::LButtonDown, right ? Platform::MouseFlag::Right : Platform::MouseFlag::Left,
              x, y);
}

void GameDriver::MouseUp(int x, int y, bool right) { PostMouse(right ? Msg::RButtonUp : Msg::LButtonUp, 0, x, y); }

void GameDriver::Click(int x, int y, bool right)
{
    MouseDown(x, y, right);
    MouseUp(x, y, right);
}

void GameDriver::KeyDown(int key)
{
    Post(Msg::KeyDown, static_cast<uintptr_t>(key), 0);
    DeliverInput();
}

void GameDriver::KeyUp(int key)
{
    Post(Msg::KeyUp, static_cast<uintptr_t>(key), 0);
    DeliverInput();
}

void GameDriver::PressKey(int key)
{
    KeyDown(key);
    KeyUp(key);
}

void GameDriver::TypeText(const std::wstring& text)
{
    // Every character is queued first and then handed over in one delivery.
    for (const wchar_t c : text)
        Post(Msg::Char, static_cast<uintptr_t>(c), 0);
    DeliverInput();
}

void GameDriver::Deactivate()
{
    // wParam 0 means the window lost the focus; Activate sends 1.
    Post(Msg::ActivateApp, 0, 0);
    DeliverInput();
}

void GameDriver::Activate()
{
    Post(Msg::ActivateApp, 1, 0);
    DeliverInput();
}

void GameDriver::DeliverInput()
{
    GameApp& app = App();
    Platform::Message message;
    // Dispatching stops as soon as a message shuts the application down. Deferred messages and
    // widget deletions then run as a loop pass would, but no update is counted.
    while (!app.mShutDown && Platform::PeekMessage(message))
        Platform::DispatchMessage(message);
    app.ProcessDeferredMessages(false);
    app.DeleteDeferredWidgets();
}

}  // namespace Vorn::Testing
