#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/Window.h"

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

// A second instance hands over to the first, which comes forward; it ends without an error.
TEST_F(WindowProcTest, SecondInstanceNotifiesTheFirstAndExitsCleanly)
{
    // Forked without a new start, so that the child shares this test's folders and sees the lock.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InputApp second;
            second.Init();
        },
        ::testing::ExitedWithCode(0), "");
    bool notified = false;
    Platform::Message message;
    while (Platform::PeekMessage(message))
        notified = notified || (message.message == app->mNotifyMessage && message.window == app->mMainWindow.get());
    EXPECT_TRUE(notified);
}

} // namespace
} // namespace Vorn::Testing
