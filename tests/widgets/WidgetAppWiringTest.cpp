/*
 * Runs a headless application with a widget manager installed and sends raw window messages
 * through the app's window procedure. It checks that mouse and key input reach a RecordingWidget
 * in its local coordinates, and that the widget's hand cursor reaches the application. Each test
 * gets a fresh backend, a fake clock, and private config and data folders under a temp root for
 * the process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "RecordingWidget.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Settings.h"

namespace Vorn::Testing {
namespace {

namespace Msg = Platform::Msg;

class WidgetApp : public VornAppBase {
public:
    WidgetApp() { widgets = InstallWidgetManager(this); }
    bool HandleChangeDir(const std::string&) override { return true; }

    // Processing deferred messages right after the window procedure makes each message's effects
    // visible before the next check.
    void Send(uint32_t message, Platform::WParam wParam, Platform::LParam lParam) {
        WindowProc(mMainWindow.get(), message, wParam, lParam);
        ProcessDeferredMessages(false);
    }

    WidgetManager* widgets = nullptr;
};

// A headless application on a fake clock with private settings and data folders.
class WidgetAppWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SelectBackend(Platform::BackendKind::Headless);
        Platform::Headless::Reset();
        // The process id keeps runs running at the same time apart, and removing the folder first
        // clears anything left by an earlier run.
        root_ = std::filesystem::temp_directory_path() / ("vwid-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        // Drops any settings read earlier so that the new XDG_CONFIG_HOME is used.
        Platform::ForgetCachedSettings();
        // The fake clock is installed before the app is built and initialised.
        Platform::SetClockSource(&clock_);
        app = std::make_unique<WidgetApp>();
        app->Init();
    }
    void TearDown() override {
        // The app is destroyed first, then the services and the clock source are reset to their
        // defaults.
        app.reset();
        SetWidgetAppServices(WidgetAppServices());
        Platform::SetClockSource(nullptr);
        std::filesystem::remove_all(root_);
    }

    std::unique_ptr<WidgetApp> app;

private:
    std::filesystem::path root_;
    Platform::FakeClock clock_{100000};
};

TEST_F(WidgetAppWiringTest, WindowInputReachesWidgetsAndTheHandCursorReachesTheApplication) {
    EventLog log;
    RecordingWidget link("link", &log, 10, 20, 100, 30);
    link.wantsHandCursor = true;
    app->widgets->AddWidget(&link);
    EXPECT_EQ(app->widgets->width, app->widgets->logicalRect.width);

    // (15,25) lies inside link, which is 100×30 at (10,20), and is (5,5) in its local coordinates.
    const Platform::LParam over = Platform::MakePointParam(15, 25);
    app->Send(Msg::MouseMove, 0, over);
    // Hovering over a widget with wantsHandCursor sets the application's cursor to the hand, and
    // leaving it restores the pointer.
    EXPECT_EQ(app->mCursorKind, CURSOR_HAND);
    app->Send(Msg::LButtonDown, Platform::MouseFlag::Left, over);
    app->Send(Msg::LButtonUp, 0, over);
    app->Send(Msg::MouseMove, 0, Platform::MakePointParam(300, 300));
    EXPECT_EQ(app->mCursorKind, CURSOR_POINTER);
    // The window side moves the pointer to the event's position before every button event: with the button
    // held, that move is a drag.
    EXPECT_EQ(log, (EventLog{"link:enter", "link:move 5,5", "link:down 5,5 1", "link:drag 5,5", "link:up 5,5 1",
                             "link:leave"}));

    app->widgets->SetFocus(&link);
    log.clear();
    // 'A' arrives as key 65 and 'a' as character 97, reaching the focused widget in the order
    // down, char, up.
    app->Send(Msg::KeyDown, 'A', 0);
    app->Send(Msg::Char, 'a', 0);
    app->Send(Msg::KeyUp, 'A', 0);
    EXPECT_EQ(log, (EventLog{"link:key+65", "link:char 97", "link:key-65"}));
    // The widget lives on the stack, so it is removed before it goes out of scope.
    app->widgets->RemoveWidget(&link);
}

}  // namespace
}  // namespace Vorn::Testing
