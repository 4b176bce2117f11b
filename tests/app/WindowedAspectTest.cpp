// The window's own aspect correction: the window's client area takes the corrected ratio around its
// centre, and the game's picture is centred in it or stretched to it.

#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "engine/app/DisplayWiring.h"
#include "engine/graphics/DDInterface.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "platform/display/DirectDraw.h"

namespace Vorn::Testing {
namespace {

class AspectApp : public VornAppBase {
public:
    AspectApp()
    {
        mWidth = 800;
        mHeight = 600;
        InstallWidgetManager(this);
        display = InstallSoftwareDisplay(*this, nullptr);
    }
    bool HandleChangeDir(const std::string&) override { return true; }

    SoftwareDisplaySeam* display = nullptr;
};

class WindowedAspectTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Platform::DisplayEnvironment::Reset();
    }
    void TearDown() override
    {
        app.reset();
        SetWidgetAppServices(WidgetAppServices());
        Platform::DisplayEnvironment::Reset();
        AppFixture::TearDown();
    }

    std::unique_ptr<AspectApp> app;
};

// An 800 x 600 game with a 16:9 window: after start-up the client area is 1066 x 600, and the picture
// sits in its middle unscaled or fills it when stretched.
TEST_F(WindowedAspectTest, TheWindowTakesTheRatioAfterStartUp)
{
    for (const bool stretch : {false, true}) {
        SCOPED_TRACE(stretch ? "stretched" : "centred");
        app = std::make_unique<AspectApp>();
        app->mWindowedAspectCorrection = true;
        app->mWindowedAspect = Ratio(16, 9);
        app->mStretchToAspect = stretch;
        app->Init();
        ASSERT_NE(app->mMainWindow, nullptr);
        const Platform::Rect32 client = app->mMainWindow->Bounds();
        EXPECT_EQ(client.width, 1066);
        EXPECT_EQ(client.height, 600);
        const DDInterface& display = app->display->Display();
        EXPECT_TRUE(display.aspectCorrected);
        EXPECT_EQ(display.presentRect, stretch ? Rect(0, 0, 1066, 600) : Rect(133, 0, 800, 600));
        EXPECT_EQ(display.width, stretch ? 1066 : 800);
        app.reset();
    }
}

TEST_F(WindowedAspectTest, OffByDefaultAndWithTheGamesOwnRatio)
{
    for (const Ratio ratio : {Ratio(16, 9), Ratio(4, 3)}) {
        app = std::make_unique<AspectApp>();
        app->mWindowedAspect = ratio;
        app->mWindowedAspectCorrection = ratio.numerator == 4;
        app->Init();
        const Platform::Rect32 client = app->mMainWindow->Bounds();
        EXPECT_EQ(client.width, 800);
        EXPECT_EQ(client.height, 600);
        EXPECT_FALSE(app->display->Display().aspectCorrected);
        app.reset();
    }
}

// The client area grows around its centre; the frame never starts left of or above the desktop, and
// a window already corrected stays where it is when the display initialises again.
TEST_F(WindowedAspectTest, TheClientAreaKeepsItsCentre)
{
    ASSERT_TRUE(Platform::InitBackend());
    struct Case {
        int x, y;
        Ratio ratio;
        Platform::Rect32 expected;
    } cases[] = {
        {300, 100, Ratio(16, 9), {167, 100, 1066, 600}},
        {50, 40, Ratio(16, 9), {0, 40, 1066, 600}},
        {300, 100, Ratio(1, 1), {400, 100, 600, 600}},
    };
    for (const Case& c : cases) {
        Platform::WindowDesc desc;
        desc.x = c.x;
        desc.y = c.y;
        desc.width = 800;
        desc.height = 600;
        auto window = Platform::CreateAppWindow(desc);
        ASSERT_NE(window, nullptr);
        DisplayHost host;
        host.windowedAspectCorrection = true;
        host.windowedAspect = c.ratio;
        DDInterface display(&host);
        ASSERT_EQ(display.Init(window.get(), true), RESULT_OK) << display.errorText;
        const Platform::Rect32 first = window->Bounds();
        EXPECT_EQ(first.x, c.expected.x);
        EXPECT_EQ(first.y, c.expected.y);
        EXPECT_EQ(first.width, c.expected.width);
        EXPECT_EQ(first.height, c.expected.height);
        ASSERT_EQ(display.Init(window.get(), true), RESULT_OK);
        const Platform::Rect32 again = window->Bounds();
        EXPECT_EQ(again.x, first.x);
        EXPECT_EQ(again.width, first.width);
    }
}

} // namespace
} // namespace Vorn::Testing
