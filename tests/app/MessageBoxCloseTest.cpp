#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "platform/Dialogs.h"

namespace Vorn::Testing {
namespace {

// A headless application that asks a question from inside an update, as the game's boxes do, while
// its window is closed.
class BoxApp : public VornAppBase {
public:
    explicit BoxApp(Platform::FakeClock& clock)
    {
        mWidth = 800;
        mHeight = 600;
        auto root = std::make_unique<CountingWidgetRoot>();
        widgets = root.get();
        SetWidgetRootSeam(std::move(root));
        SetDisplaySeam(std::make_unique<TimedDisplay>(clock));
        mLoadingFinished = true;
        mLoadingCompleted = true;
    }
    bool HandleChangeDir(const std::string&) override { return true; }

    void UpdateFrame() override
    {
        VornAppBase::UpdateFrame();
        if (mUpdateCount != 5 || asked)
            return;
        asked = true;
        const int updatesBefore = widgets->updates;
        answer = MsgBoxA("Keep going?", "Question", Platform::MessageBoxFlag::YesNo);
        updatedDuringBox = widgets->updates != updatesBefore;
        shutDownByBox = mShutDown;
        updateAfterBox = mUpdateCount;
    }
    void OnShutdown() override { ++shutdowns; }

    CountingWidgetRoot* widgets = nullptr;
    bool asked = false;
    int answer = 0;
    bool updatedDuringBox = true;
    bool shutDownByBox = true;
    int updateAfterBox = 0;
    int shutdowns = 0;
};

class MessageBoxCloseTest : public AppFixture {};

// The window closed while a box waits: the box goes with the answer closing it stands for, nothing
// of the game runs meanwhile, and the close, still queued, ends the program as a close does once the
// update that asked has returned.
TEST_F(MessageBoxCloseTest, AWindowClosedWhileABoxWaitsEndsTheProgramAsACloseDoes)
{
    BoxApp app(clock);
    app.Init();
    Platform::Headless::PushMessageBoxAnswer(Platform::Headless::kWindowClosedWhileShown);
    app.Start();

    ASSERT_TRUE(app.asked);
    const std::vector<Platform::Headless::ShownMessageBox> shown = Platform::Headless::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Question");
    EXPECT_EQ(app.answer, Platform::MessageBoxAnswer::No);
    EXPECT_FALSE(app.updatedDuringBox);
    EXPECT_FALSE(app.shutDownByBox) << "the box itself does not end the program; the close does";
    EXPECT_TRUE(app.mShutDown);
    EXPECT_EQ(app.shutdowns, 1);
    EXPECT_LE(app.mUpdateCount, app.updateAfterBox + 1) << "the close is read at the next pass of the loop";
}

}  // namespace
}  // namespace Vorn::Testing
