/*
 * Checks the demo time parser, the jump target arithmetic and the marker list builder as plain
 * functions, then the jump and marker dialogs on a DialogApp playing a 60000-update demo at update
 * 100. Input for a dialog is posted to the main window before the modal Show call, whose loop
 * reads it. TearDown stops playback and deletes deferred widgets before destroying the app.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/app/DemoDialogs.h"
#include "engine/app/DemoRecorder.h"
#include "engine/widgets/EditWidget.h"
#include "engine/widgets/WidgetAppWiring.h"
#include "engine/widgets/WidgetAppServices.h"

namespace Vorn::Testing {
namespace {

namespace Msg = Platform::Msg;

TEST(DemoJumpTime, TypedTimesAndTheirTargets)
{
    const struct {
        const char* text;
        long long seconds;
    } cases[] = {
        {"1:30", 90}, {"0", 0}, {"1:02:03", 3723}, {"90", 90}, {"x:10", 10}, {"", 0}, {"2:", 120}, {" 7", 7},
        // Far too long a number is held at a bound rather than overflowing.
        {"99999999999999999999999:99999999999999", 1000000000000LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDemoJumpTime(c.text), c.seconds) << c.text;

    // 1:30 at 10 ms per update lands 91 seconds before the end; 0 one second before it.
    EXPECT_EQ(DemoJumpTargetForTime(60000, 90, 10), 60000 - 9100);
    EXPECT_EQ(DemoJumpTargetForTime(60000, 0, 10), 59900);
    // Seconds held at their bound give a target held at INT_MIN.
    EXPECT_EQ(DemoJumpTargetForTime(60000, ParseDemoJumpTime("99999999999999999999"), 10), INT_MIN);
}

TEST(DemoMarkerEntries, OnlyMarkersAheadWithTheirTimeBeforeTheEnd)
{
    // At update 150 only "boss" lies ahead; "now" at 150 counts as passed. Its time before the end
    // is (60000 - 42000) * 10 ms = 180 seconds, 00:03:00.
    const std::vector<DemoMarker> markers = {{"boss", 42000}, {"past", 100}, {"now", 150}, {"start", 0}};
    const std::vector<DemoMarkerEntry> entries = ListDemoMarkers(markers, 150, 60000, 10);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "boss (00:03:00)");
    EXPECT_EQ(entries[0].updateCount, 42000);

    // (400001 - 1) updates * 10 ms = 4000 seconds, 01:06:40.
    const std::vector<DemoMarkerEntry> long_ = ListDemoMarkers({{"a", 1}}, 0, 400001, 10);
    EXPECT_EQ(long_[0].text, "a (01:06:40)");
}

// A playing application with a widget manager and its demo recorder.
class DemoDialogTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        app = std::make_unique<DialogApp>();
        app->Init();
        app->playingDemo = true;
        app->demoLength = 60000;
        app->mUpdateCount = 100;
    }
    void TearDown() override
    {
        app->playingDemo = false;
        app->DeleteDeferredWidgets();
        app.reset();
        SetWidgetAppServices(WidgetAppServices());
        AppFixture::TearDown();
    }

    // Posted messages wait in the queue until a dialog's loop or the app's update step reads them.
    void Post(uint32_t message, Platform::WParam wParam, Platform::LParam lParam = 0)
    {
        Platform::PostMessage(app->mMainWindow.get(), message, wParam, lParam);
    }

    class DialogApp : public VornAppBase {
    public:
        DialogApp()
        {
            mRegistryKey = "VornDemoDialogs";
            mWidth = 800;
            mHeight = 600;
            InstallWidgetManager(this);
            // The recorder pointer is kept before ownership moves into the demo seam.
            auto demo = std::make_unique<DemoRecorder>(*this);
            recorder = demo.get();
            SetDemoSeam(std::move(demo));
        }
        bool HandleChangeDir(const std::string&) override { return true; }
        DemoRecorder* recorder = nullptr;
    };

    std::unique_ptr<DialogApp> app;
};

TEST_F(DemoDialogTest, TypedTimeJumpsAndIsOfferedAgain)
{
    // "1:30" and Return make the dialog return ID_YES with a target of 60000 - (90 + 1) * 100 =
    // 50900 updates.
    for (const wchar_t c : std::wstring(L"1:30"))
        Post(Msg::Char, static_cast<Platform::WParam>(c));
    Post(Msg::KeyDown, Platform::Key::Return);
    EXPECT_EQ(ShowDemoJumpDialog(), Dialog::ID_YES);
    EXPECT_EQ(app->demoJumpTarget, 60000 - 9100);
    EXPECT_EQ(app->GetDialogCount(), 0);
    // The characters typed into the dialog were no playback controls.
    EXPECT_EQ(app->demoSpeed, 1.0);

    // A new dialog starts with the last typed time, fully selected from 0 to 4.
    DemoJumpDialog again;
    EXPECT_EQ(again.edit->text, L"1:30");
    EXPECT_EQ(again.edit->selectionAnchor, 0);
    EXPECT_EQ(again.edit->cursorPos, 4);
}

TEST_F(DemoDialogTest, JKeyDuringPlaybackOpensTheJumpDialog)
{
    // '8' typed into the dialog is a time, not the control that jumps ten seconds before the end.
    Post(Msg::Char, 'j');
    Post(Msg::Char, '8');
    Post(Msg::KeyDown, Platform::Key::Return);
    // The update step reads 'j' and opens the dialog, which takes '8' and Return: 8 seconds gives
    // 60000 - (8 + 1) * 100 = 59100.
    app->UpdateAppStep(nullptr);
    EXPECT_EQ(app->demoJumpTarget, 60000 - 900);
    EXPECT_EQ(app->GetDialogCount(), 0);
}

TEST_F(DemoDialogTest, EscapeClosesWithoutAJump)
{
    // Escape gives ID_NO and leaves the target at 0.
    Post(Msg::Char, '5');
    Post(Msg::KeyDown, Platform::Key::Escape);
    EXPECT_EQ(ShowDemoJumpDialog(), Dialog::ID_NO);
    EXPECT_EQ(app->demoJumpTarget, 0);

    app->recorder->demoMarkers = {{"boss", 42000}};
    Post(Msg::KeyDown, Platform::Key::Escape);
    EXPECT_EQ(ShowDemoMarkerListDialog(), Dialog::ID_NO);
    EXPECT_EQ(app->demoJumpTarget, 0);
    EXPECT_EQ(app->GetDialogCount(), 0);
}

TEST_F(DemoDialogTest, DoubleClickOnAMarkerAheadJumpsToIt)
{
    DemoMarkerListDialog dialog(ListDemoMarkers({{"boss", 42000}, {"later", 50000}}, 100, 60000, 10));
    DemoMarkerList& list = *dialog.list;
    const int row = list.RowHeight();

    // Below the last entry with nothing selected: the list stays open.
    list.MouseDown(5, row * 5, 2);
    EXPECT_EQ(dialog.result, Dialog::NO_RESULT);

    // row + 1 falls in the second entry: one click selects index 1 without closing.
    list.MouseDown(5, row + 1, 1);
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(dialog.result, Dialog::NO_RESULT);
    // A marker the replay has passed meanwhile stays open too.
    app->mUpdateCount = 50000;
    list.MouseDown(5, row + 1, 2);
    EXPECT_EQ(dialog.result, Dialog::NO_RESULT);

    app->mUpdateCount = 100;
    // y = 1 falls in the first entry, "boss", still ahead at update 100, so the double click jumps
    // to it.
    list.MouseDown(5, 1, 2);
    EXPECT_EQ(dialog.result, Dialog::ID_YES);
    EXPECT_EQ(app->demoJumpTarget, 42000);
}

} // namespace
} // namespace Vorn::Testing
