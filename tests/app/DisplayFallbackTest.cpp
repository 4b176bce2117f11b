#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "app/AppTestSupport.h"

namespace Vorn::Testing {
namespace {

// Refuses the modes its script says, in order, and accepts everything after.
class RefusingDisplay : public TimedDisplay {
public:
    RefusingDisplay(Platform::FakeClock& clock, std::deque<int> results) : TimedDisplay(clock), mResults(std::move(results))
    {
    }
    int Init(Platform::Window* window, bool windowed) override
    {
        modesAsked.push_back(windowed);
        if (presentIn && app)
            app->mPresentationRect = *presentIn;
        if (mResults.empty())
            return TimedDisplay::Init(window, windowed);
        const int result = mResults.front();
        mResults.pop_front();
        return result;
    }
    std::vector<bool> modesAsked;
    // Where an initialisation says the picture goes, as the display's host is told.
    std::optional<Rect> presentIn;
    VornAppBase* app = nullptr;

private:
    std::deque<int> mResults;
};

class FallbackApp : public VornAppBase {
public:
    FallbackApp(Platform::FakeClock& clock, std::deque<int> results, bool windowed)
    {
        auto display = std::make_unique<RefusingDisplay>(clock, std::move(results));
        this->display = display.get();
        SetDisplaySeam(std::move(display));
        mWindowed = windowed;
    }
    bool HandleChangeDir(const std::string&) override { return true; }
    RefusingDisplay* display = nullptr;
};

class MappingRoot : public WidgetRootSeam {
public:
    void SetScreenMapping(const Rect& shown, const Rect& drawn) override
    {
        this->shown = shown;
        this->drawn = drawn;
    }
    Rect shown;
    Rect drawn;
};

class DisplayFallbackTest : public AppFixture {};

// The widgets map the pointer through the rectangle the display presents in, which aspect
// correction offsets from the window's origin.
TEST_F(DisplayFallbackTest, TheWidgetsGetTheDisplaysPresentationRectangle)
{
    FallbackApp app(clock, {}, true);
    auto root = std::make_unique<MappingRoot>();
    MappingRoot* mapping = root.get();
    app.SetWidgetRootSeam(std::move(root));
    app.display->app = &app;
    app.display->presentIn = Rect(100, 0, 600, 600);
    app.Init();
    EXPECT_EQ(mapping->shown, Rect(100, 0, 600, 600));
    EXPECT_EQ(mapping->drawn, Rect(0, 0, app.display->Width(), app.display->Height()));
}

// A refused mode at start-up falls back to the other one instead of ending the program.
TEST_F(DisplayFallbackTest, ARefusedModeFallsBackToTheOther)
{
    constexpr int kExclusiveRefused = 4;
    constexpr int kModeChangeRefused = 5;
    constexpr int kDepthRefusedInWindow = 6;
    const struct {
        const char* what;
        bool windowedWanted;
        int refusal;
        bool windowedAfter;
    } cases[] = {
        {"desktop depth unusable in a window", true, kDepthRefusedInWindow, false},
        {"exclusive mode refused", false, kExclusiveRefused, true},
        {"mode change refused", false, kModeChangeRefused, true},
    };
    for (const auto& c : cases) {
        FallbackApp app(clock, {c.refusal}, c.windowedWanted);
        app.Init();
        EXPECT_EQ(app.mWindowed, c.windowedAfter) << c.what;
        EXPECT_EQ(app.mWindowedWindow, c.windowedAfter) << c.what;
        EXPECT_EQ(app.mWindowedRefused, c.windowedWanted) << c.what;
        EXPECT_EQ(app.mFullScreenRefused, !c.windowedWanted) << c.what;
        EXPECT_EQ(app.display->modesAsked, (std::vector<bool>{c.windowedWanted, c.windowedAfter})) << c.what;
        EXPECT_NE(app.mMainWindow, nullptr) << c.what;
    }
}

// With full screen refused as well, the window's refusal ends the program with the depth message.
TEST_F(DisplayFallbackTest, BothModesRefusedEndTheProgramWithTheDepthMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FallbackApp app(clock, {4, 6}, false);
            app.Init();
            std::exit(0);
        },
        ::testing::ExitedWithCode(kFatalExitCode), "Please set your desktop color depth to 16 bit\\.");
}

}  // namespace
}  // namespace Vorn::Testing
