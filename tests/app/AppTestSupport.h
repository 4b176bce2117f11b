#pragma once

// A headless application object on a fake clock, with its own settings and data folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/app/VornAppBase.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/Settings.h"
#include "support/ScratchFolder.h"

namespace Vorn::Testing {

// A widget root that counts what the loop asks of it.
class CountingWidgetRoot : public WidgetRootSeam {
public:
    bool UpdateFrame() override
    {
        ++updates;
        return changes;
    }
    void UpdateFrameFraction(float step) override { fractions.push_back(step); }
    bool DrawScreen() override { return changes; }
    void MouseDown(int, int, int clickCode) override { buttons |= ButtonBit(clickCode); }
    void MouseUp(int, int, int clickCode) override { buttons &= ~ButtonBit(clickCode); }
    int DownButtons() const override { return buttons; }
    void KeyDown(int key) override { keys.push_back(key); }
    void DestroyWidget(Widget* widget) override { destroyed.push_back(widget); }

    static int ButtonBit(int clickCode) { return clickCode > 0 ? (clickCode == 3 ? 4 : 1) : 2; }

    int updates = 0;
    bool changes = true;
    int buttons = 0;
    std::vector<float> fractions;
    std::vector<int> keys;
    std::vector<Widget*> destroyed;
};

// A display whose present takes a set time on the fake clock.
class TimedDisplay : public DisplaySeam {
public:
    explicit TimedDisplay(Platform::FakeClock& clock) : mClock(clock) {}
    bool Present(const Rect*) override
    {
        ++presents;
        mClock.Advance(presentMs);
        return true;
    }
    int RefreshRate() override { return rate; }
    int MillisecondsPerRefresh() override { return 1000 / rate; }

    uint32_t presentMs = 0;
    int rate = 100;
    int presents = 0;

private:
    Platform::FakeClock& mClock;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::SelectBackend(Platform::BackendKind::Headless);
        Platform::Headless::Reset();
        // Short, so that socket paths below it stay within the system's limit.
        mScratch = std::make_unique<ScratchFolder>("vapp");
        mRoot = mScratch->Path();
        setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
        Platform::ForgetCachedSettings();
        Platform::SetClockSource(&clock);
    }

    void TearDown() override
    {
        Platform::SetClockSource(nullptr);
        mScratch.reset();
    }

    std::unique_ptr<ScratchFolder> mScratch;
    std::filesystem::path mRoot;
    Platform::FakeClock clock{100000};
};

} // namespace Vorn::Testing
