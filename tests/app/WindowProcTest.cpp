#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "AppTestSupport.h"
#include "platform/Window.h"
#include "support/Watchdog.h"

namespace Vorn::Testing {
namespace {

namespace Msg = Platform::Msg;

class InputApp : public VornAppBase {
public:
    InputApp()
    {
        auto root = std::make_unique<CountingWidgetRoot>();
        widgets = root.get();
        SetWidgetRootSeam(std::move(root));
    }
    bool HandleChangeDir(const std::string&) override { return true; }
    void OnCloseRequest() override { ++closeRequests; }
    void OnShutdown() override { keysSeenAtShutdown = widgets->keys; }

    void Send(uint32_t message, Platform::WParam wParam = 0, Platform::LParam lParam = 0)
    {
        WindowProc(mMainWindow.get(), message, wParam, lParam);
    }
    std::vector<uint32_t> Queued() const
    {
        std::vector<uint32_t> kinds;
        for (const DeferredMessage& m : DeferredMessages())
            kinds.push_back(m.message);
        return kinds;
    }

    CountingWidgetRoot* widgets = nullptr;
    int closeRequests = 0;
    std::vector<int> keysSeenAtShutdown;
};

class WindowProcTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        app = std::make_unique<InputApp>();
        app->Init();
    }
    void TearDown() override
    {
        app.reset();
        AppFixture::TearDown();
    }
    std::unique_ptr<InputApp> app;
};

TEST_F(WindowProcTest, TimerTicksAndDisplayChangesMergeWhileWaiting)
{
    app->Send(Msg::Timer, 100);
    app->Send(Msg::Timer, 100);
    app->Send(Msg::KeyDown, 'A');
    app->Send(Msg::Timer, 100);
    app->Send(Msg::SysColorChange);
    app->Send(Msg::KeyUp, 'A');
    app->Send(Msg::DisplayChange);
    EXPECT_EQ(app->Queued(), (std::vector<uint32_t>{Msg::Timer, Msg::KeyDown, Msg::Timer, Msg::SysColorChange, Msg::KeyUp}));
}

// Nothing is queued after a close; the messages ahead of it are still handled, then the close
// shuts the application down.
TEST_F(WindowProcTest, CloseIsLastAndHandledAfterWhatCameBefore)
{
    app->Send(Msg::KeyDown, 'X');
    app->Send(Msg::Close);
    app->Send(Msg::KeyDown, 'Y');
    app->Send(Msg::Timer, 100);
    EXPECT_EQ(app->closeRequests, 1);
    EXPECT_EQ(app->Queued(), (std::vector<uint32_t>{Msg::KeyDown, Msg::Close}));
    EXPECT_FALSE(app->mShutDown);

    EXPECT_TRUE(app->ProcessDeferredMessages(true));
    EXPECT_FALSE(app->mShutDown);
    EXPECT_FALSE(app->ProcessDeferredMessages(true));
    EXPECT_TRUE(app->mShutDown);
    EXPECT_TRUE(app->demoCloseRequested);
    EXPECT_EQ(app->keysSeenAtShutdown, std::vector<int>{'X'});
}

// Alt+F4 goes on to the default handling, which closes the window; other Alt keys stop here.
TEST_F(WindowProcTest, AltF4ClosesOtherAltKeysDoNot)
{
    app->Send(Msg::SysKeyDown, 'X');
    Platform::Message message;
    while (Platform::PeekMessage(message))
        ASSERT_NE(message.message, Msg::Close);
    app->Send(Msg::SysKeyDown, Platform::Key::F4);
    bool closed = false;
    while (Platform::PeekMessage(message))
        closed = closed || (message.message == Msg::Close && message.window == app->mMainWindow.get());
    EXPECT_TRUE(closed);
}

// The capture is released only when the last held button goes up.
TEST_F(WindowProcTest, CaptureStaysWhileAnotherButtonIsHeld)
{
    const Platform::LParam at = Platform::MakePointParam(10, 20);
    app->Send(Msg::LButtonDown, Platform::MouseFlag::Left, at);
    app->Send(Msg::RButtonDown, Platform::MouseFlag::Left | Platform::MouseFlag::Right, at);
    app->ProcessDeferredMessages(false);
    EXPECT_EQ(Platform::GetCapture(), app->mMainWindow.get());

    app->Send(Msg::RButtonUp, Platform::MouseFlag::Left, at);
    app->ProcessDeferredMessages(false);
    EXPECT_EQ(Platform::GetCapture(), app->mMainWindow.get());

    app->Send(Msg::LButtonUp, 0, at);
    app->ProcessDeferredMessages(false);
    EXPECT_EQ(Platform::GetCapture(), nullptr);
    EXPECT_EQ(app->widgets->buttons, 0);
}

TEST_F(WindowProcTest, PlaybackKeysSteerTheDemo)
{
    app->playingDemo = true;
    app->demoLength = 100000;
    app->mUpdateCount = 500;
    struct Case {
        wchar_t key;
        double speed;
        int jumpTarget;
    };
    const Case cases[] = {
        {L'+', 1.5, 0},         {L'+', 2.25, 0},          {L'-', 1.5, 0},          {L'=', 1.0, 0},
        {L'0', 1.0, 100000},    {L'4', 1.0, 100000 - 12000}, {L'9', 1.0, 100000 - 500},
        {L'n', 1.0, 501},
    };
    for (const Case& c : cases) {
        app->Send(Msg::Char, static_cast<Platform::WParam>(c.key));
        EXPECT_DOUBLE_EQ(app->demoSpeed, c.speed) << "after " << static_cast<char>(c.key);
        EXPECT_EQ(app->demoJumpTarget, c.jumpTarget) << "after " << static_cast<char>(c.key);
    }
    EXPECT_TRUE(app->demoSingleStep);
    app->Send(Msg::Char, L'P');
    EXPECT_TRUE(app->demoPaused);
    app->Send(Msg::Char, L'p');
    EXPECT_FALSE(app->demoPaused);
    app->Send(Msg::Char, L'M');
    EXPECT_TRUE(app->demoFastForward);
}

// During playback live input changes nothing, but closing the window still ends the program.
TEST_F(WindowProcTest, PlaybackIgnoresLiveInputButNotClose)
{
    app->playingDemo = true;
    app->Send(Msg::KeyDown, 'K');
    app->Send(Msg::LButtonDown, Platform::MouseFlag::Left, Platform::MakePointParam(5, 5));
    app->Send(Msg::Close);
    app->ProcessDeferredMessages(false);
    EXPECT_TRUE(app->widgets->keys.empty());
    EXPECT_EQ(app->widgets->buttons, 0);
    EXPECT_EQ(Platform::GetCapture(), nullptr);
    EXPECT_TRUE(app->mShutDown);
}

// Minimising mutes on the engine's behalf and restoring undoes it; such mutes are not saved.
TEST_F(WindowProcTest, MinimisingMutesAutomatically)
{
    app->Send(Msg::ActivateApp, 1);
    app->ProcessDeferredMessages(false);
    ASSERT_TRUE(app->mHasFocus);
    app->Mute(false);

    app->Send(Msg::Size, Platform::SizeKind::Minimised);
    app->ProcessDeferredMessages(false);
    EXPECT_TRUE(app->mMinimised);
    EXPECT_FALSE(app->mHasFocus);
    EXPECT_EQ(app->mVolume.MuteCount(), 3) << "one for the user, one for minimising, one for the lost focus";
    EXPECT_EQ(app->mVolume.AutomaticMuteCount(), 2);

    app->Send(Msg::Size, Platform::SizeKind::Restored);
    app->ProcessDeferredMessages(false);
    EXPECT_TRUE(app->mHasFocus);
    EXPECT_EQ(app->mVolume.MuteCount(), 1);
    EXPECT_EQ(app->mVolume.AutomaticMuteCount(), 0);
    EXPECT_TRUE(app->IsMuted());
}

// The screen-saver filter swallows the commands that would close or leave the saver, and only those.
TEST_F(WindowProcTest, ScreenSaverSwallowsWindowSwitchingCommands)
{
    app->mScreenSaver = true;
    const struct {
        Platform::WParam command;
        bool swallowed;
    } cases[] = {
        {Platform::SysCmd::ScreenSave, true},        {Platform::SysCmd::Close, true},
        {Platform::SysCmd::NextWindow, true},        {Platform::SysCmd::PrevWindow | 0x3, true},
        {Platform::SysCmd::MonitorPower, false},     {0xF020, false},  // minimise
    };
    for (const auto& c : cases) {
        Platform::MsgResult result = 7;
        EXPECT_EQ(app->ScreenSaverWindowProc(app->mMainWindow.get(), Msg::SysCommand, c.command, 0, &result),
                  c.swallowed)
            << std::hex << c.command;
        if (c.swallowed) {
            EXPECT_EQ(result, 0);
        }
    }
    app->mScreenSaver = false;
}

// A move that arrives together with maximising is not taken as the window's preferred place.
TEST_F(WindowProcTest, OnlyMovesOfANormallyShownWindowSetThePreferredPlace)
{
    ASSERT_TRUE(app->mWindowed);
    Platform::Window* window = app->mMainWindow.get();
    window->Show();
    window->SetPosition(120, 80);
    app->mPreferredX = app->mPreferredY = -1;

    Platform::SendMessage(window, Msg::Move, 0, 0);
    app->ProcessDeferredMessages(false);
    EXPECT_EQ(app->mPreferredX, window->Bounds().x);
    EXPECT_EQ(app->mPreferredY, window->Bounds().y);

    app->mPreferredX = app->mPreferredY = -1;
    Platform::SendMessage(window, Msg::Move, 0, 0);
    Platform::SendMessage(window, Msg::Size, Platform::SizeKind::Maximised, 0);
    ASSERT_TRUE(app->ProcessDeferredMessages(true));
    EXPECT_EQ(app->mPreferredX, -1);
    EXPECT_EQ(app->mPreferredY, -1);
}

// Alt+Enter switches between window and full screen unless one of them was refused.
TEST_F(WindowProcTest, AltEnterSwitchesModesUnlessRefused)
{
    ASSERT_TRUE(app->mWindowed);
    app->Send(Msg::SysKeyDown, Platform::Key::Return);
    app->ProcessDeferredMessages(false);
    EXPECT_FALSE(app->mWindowed);
    EXPECT_FALSE(app->mWindowedWindow);
    EXPECT_TRUE(app->widgets->keys.empty()) << "the key goes no further";

    app->mWindowedRefused = true;
    app->Send(Msg::SysKeyDown, Platform::Key::Return);
    app->ProcessDeferredMessages(false);
    EXPECT_FALSE(app->mWindowed);

    app->Send(Msg::KeyDown, 'Q');
    app->ProcessDeferredMessages(false);
    EXPECT_EQ(app->widgets->keys, std::vector<int>{'Q'});
}

// The main window's 10 ms timer runs from the moment the window exists.
TEST_F(WindowProcTest, MainWindowTimerTicksEveryFrameTime)
{
    auto pump = [] {
        Platform::Message message;
        while (Platform::PeekMessage(message))
            Platform::DispatchMessage(message);
    };
    pump();
    app->ProcessDeferredMessages(false);
    clock.Advance(9);
    pump();
    EXPECT_TRUE(app->DeferredMessages().empty());
    clock.Advance(1);
    pump();
    ASSERT_EQ(app->Queued(), std::vector<uint32_t>{Msg::Timer});
    EXPECT_EQ(app->DeferredMessages().front().window, app->mMainWindow.get());
}

// A second instance hands over to the first, which comes forward; it ends without an error.
TEST_F(WindowProcTest, SecondInstanceNotifiesTheFirstAndExitsCleanly)
{
    // Forked without a new start, so that the child shares this test's folders and sees the lock. This
    // process goes on pumping meanwhile, as the first instance's main loop does: the child waits for
    // its request to be taken.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InputApp second;
        second.Init();
        std::_Exit(3);
    }
    bool notified = false;
    const std::optional<int> status = Testing::WaitForChild(child, std::chrono::seconds(30), [&] {
        Platform::Message message;
        while (Platform::PeekMessage(message))
            notified = notified || (message.message == app->mNotifyMessage && message.window == app->mMainWindow.get());
    });
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Testing::DescribeWaitStatus(status);
    EXPECT_TRUE(notified);
}

} // namespace
} // namespace Vorn::Testing
