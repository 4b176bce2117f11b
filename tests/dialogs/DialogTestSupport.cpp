#include "DialogTestSupport.h"

#include "engine/app/DisplayCapabilities.h"
#include "game/app/MainMenu.h"
#include "game/app/PlayerProfile.h"

namespace Vorn::Testing {

namespace {

class SharedGameEnvironment : public ::testing::Environment {
public:
    // Nothing to stop if no test ever asked for the game or it already ended; otherwise the main
    // menu removed in Game is added back first.
    void TearDown() override
    {
        if (driver == nullptr || !driver->IsRunning())
            return;
        GameApp& app = driver->App();
        if (app.mainMenu != nullptr && !app.widgetManager->ContainsWidget(app.mainMenu))
            app.widgetManager->AddWidget(app.mainMenu);
        driver->Stop();
        driver.reset();
    }

    // Starts the game only on the first call; later calls return the same driver.
    GameDriver& Game()
    {
        if (driver == nullptr) {
            driver = std::make_unique<GameDriver>();
            GameApp& app = driver->Start();
            // A click hurries each logo of the splash screen along.
            while ((app.mainMenu == nullptr || !app.mLoadingCompleted) && driver->Updates() < 6000 &&
                   !driver->HasShutDown()) {
                if (app.splash != nullptr)
                    driver->Click(400, 300);
                driver->Advance(5);
            }
            if (app.mainMenu != nullptr)
                app.widgetManager->RemoveWidget(app.mainMenu);
        }
        return *driver;
    }

    std::unique_ptr<GameDriver> driver;
};

// Registered during static initialisation; the test framework takes ownership of the environment.
SharedGameEnvironment* gEnvironment =
    static_cast<SharedGameEnvironment*>(::testing::AddGlobalTestEnvironment(new SharedGameEnvironment));

// The settings a test may change, as the game had them before the first test.
struct SettingsAtStart {
    bool windowed;
    bool windowedRefused;
    bool aspectCorrection;
    double musicVolume;
    double sfxVolume;
};

}  // namespace

GameDriver& SharedGame() { return gEnvironment->Game(); }

void GameDialogTest::SetUp()
{
    driver = &SharedGame();
    ASSERT_TRUE(driver->IsRunning());
    app = &driver->App();
    ASSERT_NE(app->mainMenu, nullptr) << "the game did not reach its main menu";
    // Static, so it is captured once, on the first SetUp, and every later test restores the values
    // from before any test changed them.
    static const SettingsAtStart start{app->mWindowed, app->mWindowedRefused, app->mAspectCorrection,
                                       app->GetMusicVolume(), app->GetSfxVolume()};
    app->mWindowedRefused = start.windowedRefused;
    // The screen mode is switched only when it differs, avoiding a mode change on each test.
    if (app->mWindowed != start.windowed)
        app->SwitchScreenMode(start.windowed, false, false);
    app->mAspectCorrection = start.aspectCorrection;
    app->SetMusicVolume(start.musicVolume);
    app->SetSfxVolume(start.sfxVolume);
    SetDisplayCapabilitiesProbe(nullptr);
    screen = std::make_unique<ScreenStandIn>(*app);
    app->widgetManager->AddWidget(screen.get());
    app->widgetManager->SetFocus(screen.get());
}

void GameDialogTest::TearDown()
{
    // Null when SetUp failed before the app was assigned, so there is nothing to undo.
    if (app == nullptr)
        return;
    // Dialogs still up go before the screen they report to.
    while (!app->dialogList.empty())
        app->KillDialogPtr(app->dialogList.front());
    // Deferred deletions from the killed dialogs are flushed while the screen is still in the
    // manager.
    app->DeleteDeferredWidgets();
    app->widgetManager->RemoveWidget(screen.get());
    SetDisplayCapabilitiesProbe(nullptr);
}

bool GameDialogTest::RunUntilShown(GameDialog* dialog, int maxUpdates)
{
    return driver->RunUntil([dialog] { return dialog->GetState() == GameDialog::STATE_SHOWN; }, maxUpdates);
}

bool GameDialogTest::RunUntilReported(size_t count, int maxUpdates)
{
    return driver->RunUntil([this, count] { return screen->reports.size() >= count; }, maxUpdates);
}

void GameDialogTest::Tick(GameDialog* dialog, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        dialog->Update();
        // One tick is a whole update followed by a fraction of exactly one tick.
        dialog->UpdateFraction(1.0f);
    }
}

bool GameDialogTest::FlyIn(GameDialog* dialog)
{
    // Checks before each tick, so a dialog already shown takes no tick; gives up after 500.
    for (int guard = 0; guard < 500; ++guard) {
        if (dialog->GetState() == GameDialog::STATE_SHOWN)
            return true;
        Tick(dialog, 1);
    }
    return false;
}

bool GameDialogTest::FlyOut(GameDialog* dialog)
{
    const size_t before = screen->reports.size();
    // Done when a report beyond those already collected arrives.
    return StepUntil(dialog, [this, before] { return screen->reports.size() > before; });
}

bool GameDialogTest::StepUntil(GameDialog* dialog, const std::function<bool()>& done)
{
    // Ticks before each check, so at least one tick always runs.
    for (int guard = 0; guard < 500; ++guard) {
        Tick(dialog, 1);
        if (done())
            return true;
    }
    return false;
}

void GameDialogTest::Click(Widget* widget)
{
    // Clicks at the widget's centre, after moving the mouse there first.
    const int atX = widget->x + widget->width / 2;
    const int atY = widget->y + widget->height / 2;
    driver->MoveMouse(atX, atY);
    driver->Click(atX, atY);
}

}  // namespace Vorn::Testing
