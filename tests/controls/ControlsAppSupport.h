/*
 * Gives each test a fresh ControlsApp on the headless backend, with its own temporary settings,
 * data and working folders under a unique root and a fake clock installed as the time source.
 * SetUp chooses the backend, prepares the folders and environment variables, drops cached
 * settings, sets the clock and working folder, and only then builds the app. ControlsApp installs
 * a widget manager in its constructor and records button presses and clicks and modal dialog open
 * and close counts for the tests to check. TearDown runs deferred deletions, destroys the app,
 * then restores the services, clock and folder and removes the root.
 */
#pragma once

// A headless application with a widget manager on an 800 x 600 screen, a fake clock and private settings,
// data and working folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/widgets/WidgetAppWiring.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Settings.h"

namespace Vorn::Testing {

class ControlsApp : public VornAppBase {
public:
    ControlsApp() { widgets = InstallWidgetManager(this); }
    // Accepts any folder change without acting on it.
    bool HandleChangeDir(const std::string&) override { return true; }
    void OnButtonPress(int id) override { presses.push_back(id); }
    void OnButtonClick(int id) override { clicks.push_back(id); }
    void OnModalDialogOpened() override { ++modalOpened; }
    void OnModalDialogClosed() override { ++modalClosed; }

    WidgetManager* widgets = nullptr;
    std::vector<int> presses;
    std::vector<int> clicks;
    int modalOpened = 0;
    int modalClosed = 0;
};

class ControlsAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SelectBackend(Platform::BackendKind::Headless);
        Platform::Headless::Reset();
        // The process id and the per-process counter make each test's root unique; remove_all
        // clears anything left there by an earlier process with the same id.
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("vctl-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "work");
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        // Run after the two setenv calls, so the next settings lookup uses the new folders instead
        // of cached ones.
        Platform::ForgetCachedSettings();
        Platform::SetClockSource(&clock);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(root / "work");
        app = MakeApp();
    }

    void TearDown() override
    {
        // A running loop deletes what was queued; the tests run no loop.
        if (app != nullptr)
            app->DeleteDeferredWidgets();
        // The app is destroyed while the clock and widget services are still in place; only
        // afterwards are they reset.
        app.reset();
        SetWidgetAppServices(WidgetAppServices());
        Platform::SetClockSource(nullptr);
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(root);
    }

    std::unique_ptr<ControlsApp> MakeApp()
    {
        auto made = std::make_unique<ControlsApp>();
        // Init runs before the size is set. The identity 800 x 600 mapping makes screen and widget
        // coordinates the same.
        made->Init();
        made->mWidth = 800;
        made->mHeight = 600;
        made->widgets->SetScreenMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        return made;
    }

    std::filesystem::path root;
    std::filesystem::path previousFolder;
    Platform::FakeClock clock{100000};
    std::unique_ptr<ControlsApp> app;
};

} // namespace Vorn::Testing
