#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/GameDriver.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/Loader.h"
#include "game/app/MainMenu.h"
#include "game/app/Splash.h"
#include "game/balloon/BalloonBoard.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/HitMask.h"
#include "game/kit/Transition.h"
#include "gameapp/ProgramFolder.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"

namespace Vorn::Testing {
namespace {

// The splash's own update, as the loop would run it, until it hands over to loading; the number
// of updates that took (-1 when it never did).
int SplashUpdatesUntilLoading(GameApp& app, int limit = 5000)
{
    for (int n = 1; n <= limit; ++n) {
        if (app.splash == nullptr)
            return -1;
        app.splash->Update();
        if (app.loader != nullptr)
            return n;
    }
    return -1;
}

void RunSplash(GameApp& app, int updates)
{
    for (int n = 0; n < updates && app.splash != nullptr; ++n)
        app.splash->Update();
}

TEST(StartUpTest, SplashThenLoadingScreenThenMainMenu)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    ASSERT_NE(app.splash, nullptr);
    EXPECT_EQ(driver.CurrentScreen(), app.splash);
    EXPECT_EQ(app.splash->logoCount, 4);
    EXPECT_GT(app.mLoadingTotal.load(), 0);
    EXPECT_FALSE(app.mLoadingStarted.load());

    // Running to the main menu passes the loading screen, which gets the focus.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            driver.HurrySplash();
            return app.loader != nullptr;
        },
        2000));
    Widget* const loaderSeen = app.loader;
    ASSERT_NE(loaderSeen, nullptr);
    EXPECT_EQ(app.splash, nullptr);
    EXPECT_EQ(driver.CurrentScreen(), loaderSeen);
    EXPECT_EQ(driver.FocusWidget(), loaderSeen);
    // The loading thread has been waited for: everything counted, the screen not yet told.
    EXPECT_EQ(app.mLoadingDone.load(), app.mLoadingTotal.load());
    EXPECT_FALSE(app.loader->finished);
    ASSERT_TRUE(driver.RunToMainMenu());

    EXPECT_EQ(app.loader, nullptr);
    EXPECT_EQ(driver.CurrentScreen(), app.mainMenu);
    EXPECT_EQ(driver.FocusWidget(), app.mainMenu);
    ASSERT_NE(app.cursor, nullptr);
    ASSERT_NE(app.transition, nullptr);
    EXPECT_EQ(app.cursor->zOrder, 100);
    EXPECT_EQ(app.widgetManager->children.back(), app.cursor);
    EXPECT_TRUE(app.widgetManager->ContainsWidget(app.transition));

    // The permanent resources stay; the masks and the loading screen's pictures are gone.
    ResourceManager& resources = *app.GetResourceManager();
    EXPECT_NE(FONT_DIALOG, nullptr);
    EXPECT_NE(IMAGE_AUTO_AIM, nullptr);
    EXPECT_GE(SOUND_BUTTON, 0);
    EXPECT_FALSE(resources.HasLoadedGroup("Loading"));
    EXPECT_THROW(resources.FindImageOrThrow("IMAGE_BIKER_MASK"), ResourceManagerException);
    EXPECT_TRUE(Platform::Headless::TakeShownMessageBoxes().empty());
    EXPECT_EQ(app.ExitStatus(), 0);
    // The shared hit masks were built from the mask pictures before those went, and go at shutdown.
    ASSERT_NE(BalloonBoard::balloonMasks[0][0], nullptr);
    EXPECT_GT(BalloonBoard::balloonMasks[0][0]->width, 0);

    driver.Stop();
    EXPECT_EQ(BalloonBoard::balloonMasks[0][0], nullptr);
}

// Each logo fades in for 128 ticks, holds 100 and fades out for 128; full screen first waits in
// black until the wait counter has reached 300.
TEST(StartUpTest, SplashTiming)
{
    struct Case {
        int logos;
        bool windowed;
        int updatesUntilLoading;
    };
    for (const Case c : {Case{2, true, 712}, Case{2, false, 1013}, Case{0, true, 1}, Case{0, false, 301}}) {
        SCOPED_TRACE(std::to_string(c.logos) + (c.windowed ? " logos, windowed" : " logos, full screen"));
        ProgramFolder folder;
        GameDriverOptions options;
        options.programFolder = folder.WithLogos(c.logos).Build();
        options.windowed = c.windowed;
        GameDriver driver(options);
        GameApp& app = driver.Start();
        ASSERT_NE(app.splash, nullptr);
        EXPECT_EQ(app.splash->logoCount, c.logos);
        EXPECT_EQ(SplashUpdatesUntilLoading(app), c.updatesUntilLoading);
    }
}

TEST(StartUpTest, AtMostFourLogosAreLoaded)
{
    ProgramFolder folder;
    GameDriverOptions options;
    options.programFolder = folder.WithLogos(5).Build();
    GameDriver driver(options);
    EXPECT_EQ(driver.Start().splash->logoCount, 4);
}

// A click hurries the logo into its fade-out from where it stands, but not while the screen is
// still black or the logo barely visible.
TEST(StartUpTest, AClickHurriesAVisibleLogo)
{
    struct Case {
        const char* when;
        bool windowed;
        int updatesBefore;
        int stateAfter;
        int alphaAfter;
    };
    for (const Case c : {Case{"initial wait", false, 10, Splash::kInitialWait, 0},
                         Case{"early fade-in", true, 32, Splash::kFadingIn, 64},
                         Case{"later fade-in", true, 35, Splash::kFadingOut, 70},
                         Case{"hold", true, 130, Splash::kFadingOut, 255}}) {
        SCOPED_TRACE(c.when);
        GameDriverOptions options;
        options.windowed = c.windowed;
        GameDriver driver(options);
        GameApp& app = driver.Start();
        RunSplash(app, c.updatesBefore);
        driver.Click(400, 300);
        ASSERT_NE(app.splash, nullptr);
        EXPECT_EQ(app.splash->state, c.stateAfter);
        EXPECT_EQ(app.splash->alpha, c.alphaAfter);
        if (c.stateAfter == Splash::kFadingOut) {
            app.splash->Update();
            EXPECT_EQ(app.splash->alpha, c.alphaAfter - 2);
        }
    }
}

// The bar picture's upper row is the full bar, its lower row the empty bar: a half-done load
// shows the full bar's left half and the empty bar's right half.
TEST(StartUpTest, LoadingBarShowsTheFullBarUpToTheProgress)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    Loader loader(&app);
    loader.Resize(0, 0, 800, 600);
    loader.coverAlpha = 0;
    ASSERT_NE(IMAGE_LOADING_BAR, nullptr);
    const int barWidth = IMAGE_LOADING_BAR->GetCelWidth();
    const int barHeight = IMAGE_LOADING_BAR->GetCelHeight();

    const auto drawAt = [&](int loaded, int total) {
        app.mLoadingDone = loaded;
        app.mLoadingTotal = total;
        MemoryImage screen;
        screen.Create(800, 600);
        Graphics g(&screen);
        loader.Draw(&g);
        const uint32_t* bits = screen.GetBits();
        return std::vector<uint32_t>(bits, bits + 800 * 600);
    };
    const std::vector<uint32_t> full = drawAt(100, 100);
    const std::vector<uint32_t> empty = drawAt(0, 100);
    const std::vector<uint32_t> half = drawAt(50, 100);
    EXPECT_EQ(drawAt(0, 0), empty);
    ASSERT_NE(full, empty);

    const int filled = barWidth * 50 / 100;
    int differing = 0;
    for (int y = Loader::kBarY; y < Loader::kBarY + barHeight; ++y) {
        for (int x = Loader::kBarX; x < Loader::kBarX + barWidth; ++x) {
            const size_t at = static_cast<size_t>(y) * 800 + x;
            differing += full[at] != empty[at] ? 1 : 0;
            const std::vector<uint32_t>& expected = x < Loader::kBarX + filled ? full : empty;
            ASSERT_EQ(half[at], expected[at]) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(differing, 0);
}

// Loading that ends while the screen is still fading in turns the cover around from where it
// stands; at black the loading screen hands over to the main menu.
TEST(StartUpTest, LoadingScreenFadesOutFromWhereItStands)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    auto* loader = new Loader(&app);
    app.loader = loader;
    app.widgetManager->AddWidget(loader);
    for (int n = 0; n < 10; ++n)
        loader->Update();
    EXPECT_EQ(loader->coverAlpha, 215);
    loader->Finish();
    loader->Update();
    EXPECT_EQ(loader->coverAlpha, 219);
    int updates = 1;
    while (app.loader != nullptr && updates < 100) {
        loader->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(loader->textAlpha, 0);
    EXPECT_FALSE(app.widgetManager->ContainsWidget(loader));
    EXPECT_NE(app.mainMenu, nullptr);
}

// A group that cannot be loaded ends the program after its message, with a failing status, and
// the loading screen is never told to finish.
TEST(StartUpTest, ALoadingFailureEndsTheProgramWithItsMessage)
{
    struct Case {
        const char* what;
        std::function<void(ProgramFolder&)> breakIt;
        std::wstring message;
    };
    const std::vector<Case> cases = {
        {"permanent picture missing", [](ProgramFolder& f) { f.WithMissingFile("IMAGE_BIG_AIM"); },
         L"missing/images/permanent/big_aim"},
        {"mask picture missing", [](ProgramFolder& f) { f.WithMissingFile("IMAGE_BIKER_MASK"); },
         L"missing/images/mask/biker_mask"},
        {"permanent id not in the manifest", [](ProgramFolder& f) { f.WithoutResource("IMAGE_AUTO_AIM"); },
         L"Image resource not found: IMAGE_AUTO_AIM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        c.breakIt(folder);
        GameDriverOptions options;
        options.programFolder = folder.Build();
        GameDriver driver(options);
        GameApp& app = driver.Start();
        EXPECT_FALSE(driver.RunToMainMenu(3000));
        EXPECT_TRUE(app.mShutDown.load());
        EXPECT_NE(app.ExitStatus(), 0);
        EXPECT_EQ(app.mainMenu, nullptr);
        ASSERT_NE(app.loader, nullptr);
        EXPECT_FALSE(app.loader->finished);
        const auto shown = Platform::Headless::TakeShownMessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find(c.message), std::wstring::npos) << Platform::WideToUtf8(shown[0].text);
    }
}

TEST(StartUpTest, AMissingLevelTableIsPassedOver)
{
    ProgramFolder folder;
    GameDriverOptions options;
    options.programFolder = folder.Without("data/levels.dat").Build();
    GameDriver driver(options);
    GameApp& app = driver.Start();
    ASSERT_TRUE(driver.RunToMainMenu());
    EXPECT_TRUE(Platform::Headless::TakeShownMessageBoxes().empty());
    EXPECT_EQ(app.levelRowsRead, 0);
    for (int level = 0; level < kLevelCount; ++level)
        EXPECT_EQ(app.goalPercent[level], 0) << level;
}

// A program that is shutting down stops loading after the resource in hand; that is no failure.
TEST(StartUpTest, ShutdownStopsLoadingAfterTheResourceInHand)
{
    GameDriver driver;
    GameApp& app = driver.Start();
    app.Shutdown();
    app.LoadingThreadProc();
    EXPECT_EQ(app.mLoadingDone.load(), 1);
    EXPECT_FALSE(app.loadingFailed.load());
    EXPECT_EQ(app.ExitStatus(), 0);
    EXPECT_TRUE(Platform::Headless::TakeShownMessageBoxes().empty());
}

}  // namespace
}  // namespace Vorn::Testing
