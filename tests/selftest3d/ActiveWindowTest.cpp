// A window the display starts on is active only when the window system gives it the focus: at start-up
// behind another program the game starts without the focus, and a mode switch takes the focus state
// of the new window.

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"

namespace Vorn {
namespace {

class FocusApp : public VornAppBase {
public:
    FocusApp() { mSingleInstance = false; }
    bool HandleChangeDir(const std::string&) override { return true; }
    void GotFocus() override { ++gained; }
    void LostFocus() override { ++lost; }
    int gained = 0;
    int lost = 0;
};

class ActiveWindow : public Testing::AppFixture {};

TEST_F(ActiveWindow, TheNewWindowsFocusDecidesWhetherTheAppIsActive)
{
    struct Case {
        const char* name;
        bool focusedAtStart;
        bool focusedAtSwitch;
        bool activeAfterStart;
        bool activeAfterSwitch;
        int gained;
        int lost;
    };
    const Case cases[] = {
        {"focused throughout", true, true, true, true, 1, 0},
        {"started behind another program", false, false, false, false, 0, 0},
        {"focus given before a mode switch", false, true, false, true, 1, 0},
        {"focus taken before a mode switch", true, false, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Headless::SetWindowsFocused(c.focusedAtStart);
        FocusApp app;
        app.Init();
        EXPECT_EQ(app.mActive, c.activeAfterStart);
        Platform::Headless::SetWindowsFocused(c.focusedAtSwitch);
        app.SetWindowed(!app.mWindowed);
        EXPECT_EQ(app.mActive, c.activeAfterSwitch);
        EXPECT_EQ(app.gained, c.gained);
        EXPECT_EQ(app.lost, c.lost);
    }
}

}  // namespace
}  // namespace Vorn
