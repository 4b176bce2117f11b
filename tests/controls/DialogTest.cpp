/*
 * Tests the Dialog widget on its own, in a WidgetManager mapped to an 800 x 600 screen, with
 * FixedFont giving 6-pixel characters, ascent 10 and height 14, so every position can be worked
 * out by hand. Make builds each dialog with that font for header, body and buttons; the tests then
 * resize it, sometimes add it to the manager, and drive it with mouse calls or Draw. Dialogs live
 * in unique_ptr, and each one added to the manager is removed again before it goes out of scope.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogButton.h"

namespace Vorn::Testing {
namespace {

using ::testing::ElementsAre;

// Records each (dialog id, button id) pair in call order, presses and clicks apart.
class DialogLog : public DialogListener {
public:
    void OnDialogButtonPress(int dialogId, int buttonId) override { presses.emplace_back(dialogId, buttonId); }
    void OnDialogButtonClick(int dialogId, int buttonId) override { clicks.emplace_back(dialogId, buttonId); }
    std::vector<std::pair<int, int>> presses;
    std::vector<std::pair<int, int>> clicks;
};

bool Placed(const Widget* widget, int x, int y, int width, int height)
{
    return widget->x == x && widget->y == y && widget->width == width && widget->height == height;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpScreen(&manager); }

    // A dialog with the fixed font for its header, body and buttons.
    std::unique_ptr<Dialog> Make(int mode, const std::wstring& footer = L"", Image* buttonImage = nullptr)
    {
        // Id 5, not modal; with no button image the buttons are 24 pixels high, while the 60 x 30
        // image used below makes them 30.
        auto dialog = std::make_unique<Dialog>(nullptr, buttonImage, 5, false, L"Head", L"Body text", footer, mode);
        dialog->SetHeaderFont(&font);
        dialog->SetLinesFont(&font);
        dialog->SetButtonFont(&font);
        return dialog;
    }

    std::vector<DrawnText> texts;
    // Every text the font draws lands in texts, with the graphics translation added to its
    // position.
    FixedFont font{&texts};
    WidgetManager manager{nullptr};
};

TEST_F(DialogTest, ButtonsFollowTheModeAndTheLayout)
{
    const auto yesNo = Make(Dialog::BUTTONS_YES_NO);
    yesNo->Resize(100, 50, 400, 300);
    ASSERT_NE(yesNo->noButton, nullptr);
    EXPECT_EQ(yesNo->yesButton->label, L"YES");
    EXPECT_EQ(yesNo->noButton->label, L"NO");
    // w = (400 - 24 - 24 - 8) / 2 = 172, bottom edge 24 above the dialog's
    EXPECT_TRUE(Placed(yesNo->yesButton, 124, 302, 172, 24));
    // NO starts one button width and an 8-pixel gap after YES: 124 + 172 + 8 = 304.
    EXPECT_TRUE(Placed(yesNo->noButton, 304, 302, 172, 24));
    // The buttons follow a move: 304 - 100 = 204 and 302 - 50 = 252.
    yesNo->Move(0, 0);
    EXPECT_TRUE(Placed(yesNo->noButton, 204, 252, 172, 24));

    const auto okCancel = Make(Dialog::BUTTONS_OK_CANCEL);
    EXPECT_EQ(okCancel->yesButton->label, L"OK");
    EXPECT_EQ(okCancel->noButton->label, L"CANCEL");

    // The footer mode makes one button labelled with the footer text and spanning both columns:
    // 400 - 24 - 24 = 352 wide.
    const auto single = Make(Dialog::BUTTONS_FOOTER, L"Continue");
    single->Resize(100, 50, 400, 300);
    EXPECT_EQ(single->noButton, nullptr);
    EXPECT_EQ(single->yesButton->label, L"Continue");
    EXPECT_TRUE(Placed(single->yesButton, 124, 302, 352, 24));

    // An unknown mode such as 7 gives no buttons, the same as BUTTONS_NONE.
    for (const int mode : {Dialog::BUTTONS_NONE, 7}) {
        const auto none = Make(mode);
        EXPECT_EQ(none->yesButton, nullptr);
        EXPECT_EQ(none->noButton, nullptr);
    }
}

TEST_F(DialogTest, ButtonsAreTopLevelWidgetsAboveTheDialog)
{
    const auto dialog = Make(Dialog::BUTTONS_YES_NO);
    dialog->Resize(100, 50, 400, 300);
    // Adding the dialog puts its buttons straight into the manager above the dialog, and removing
    // the dialog takes them out too.
    manager.AddWidget(dialog.get());
    EXPECT_EQ(dialog->yesButton->parent, &manager);
    EXPECT_TRUE(manager.IsBelow(dialog.get(), dialog->yesButton));
    EXPECT_TRUE(manager.IsBelow(dialog.get(), dialog->noButton));
    manager.RemoveWidget(dialog.get());
    EXPECT_FALSE(manager.ContainsWidget(dialog->yesButton));
    EXPECT_FALSE(manager.ContainsWidget(dialog->noButton));
}

TEST_F(DialogTest, ClicksSetTheResultAndReachTheListener)
{
    DialogLog log;
    const auto dialog = Make(Dialog::BUTTONS_YES_NO);
    dialog->dialogListener = &log;
    dialog->Resize(100, 50, 400, 300);
    manager.AddWidget(dialog.get());
    EXPECT_EQ(dialog->result, Dialog::NO_RESULT);

    // NO spans x 304 to 476 and y 302 to 326, so (310, 310) hits it; its button id is 1001.
    manager.MouseMove(310, 310);  // on NO
    manager.MouseDown(310, 310, 1);
    manager.MouseUp(310, 310, 1);
    EXPECT_EQ(dialog->result, Dialog::ID_NO);
    EXPECT_THAT(log.presses, ElementsAre(std::pair{5, 1001}));
    EXPECT_THAT(log.clicks, ElementsAre(std::pair{5, 1001}));

    // Other ids are not the dialog's.
    dialog->OnButtonClick(17);
    EXPECT_EQ(dialog->result, Dialog::ID_NO);

    // Without any listener a click still answers the dialog.
    dialog->dialogListener = nullptr;
    // (130, 310) lies in YES, which spans x 124 to 296.
    manager.MouseMove(130, 310);
    manager.MouseDown(130, 310, 1);
    manager.MouseUp(130, 310, 1);
    EXPECT_EQ(dialog->result, Dialog::ID_YES);
    manager.RemoveWidget(dialog.get());
}

TEST_F(DialogTest, DrawsHeaderBodyAndFooterText)
{
    RecordingImage screen(800, 600);
    Graphics g(&screen);
    const auto withFooter = Make(Dialog::BUTTONS_YES_NO, L"Foot");
    withFooter->Resize(0, 0, 400, 300);
    withFooter->Draw(&g);
    std::vector<std::wstring> drawn;
    for (const DrawnText& text : texts)
        drawn.push_back(text.text);
    EXPECT_THAT(drawn, ElementsAre(L"Head", L"Body text", L"Foot"));
    // header baseline 24 + 10; the body starts below the rest of the header's height and 10 of space, its
    // first baseline an ascent further down
    EXPECT_EQ(texts[0].y, 34);
    // Head is 4 characters, 24 pixels, centred across the full width of 400.
    EXPECT_EQ(texts[0].x, (400 - 24) / 2);
    EXPECT_EQ(texts[1].y, 34 + 4 + 10 + 10);
    EXPECT_EQ(texts[1].x, 26 + (400 - 52 - 54) / 2);  // centred in the body's width
    EXPECT_TRUE(SameColor(texts[1].color, Color(255, 255, 0)));

    texts.clear();
    const auto footerButton = Make(Dialog::BUTTONS_FOOTER, L"Foot");
    footerButton->Resize(0, 0, 400, 300);
    footerButton->Draw(&g);
    EXPECT_EQ(texts.size(), 2u);  // the footer is the button's label, not a line of text
}

TEST_F(DialogTest, PreferredHeightAddsWhatIsShown)
{
    // header alone: insets 48 + height 14 - padding 0
    const auto headerOnly = std::make_unique<Dialog>(nullptr, nullptr, 1, false, L"Head", L"", L"", 0);
    headerOnly->SetHeaderFont(&font);
    headerOnly->SetLinesFont(&font);
    EXPECT_EQ(headerOnly->GetPreferredHeight(400), 62);

    // Mode 1 adds the button row: 8 above it, the button height 24, and 8 below.
    const auto withButtons = std::make_unique<Dialog>(nullptr, nullptr, 1, false, L"Head", L"", L"", 1);
    withButtons->SetHeaderFont(&font);
    withButtons->SetLinesFont(&font);
    EXPECT_EQ(withButtons->GetPreferredHeight(400), 62 + 8 + 24 + 8);

    // one body line: 10 after the header, then ascent 10 + descent 4
    const auto dialog = Make(Dialog::BUTTONS_NONE);
    EXPECT_EQ(dialog->GetPreferredHeight(400), 62 + 10 + 14);
    // narrow enough for one word per line: a second line adds the line spacing of 14
    EXPECT_EQ(dialog->GetPreferredHeight(48 + 4 + 30), 62 + 10 + 14 + 14);
}

TEST_F(DialogTest, ButtonColoursComeFromTheDialog)
{
    SizedImage buttonImage(60, 30);
    const auto drawn = Make(Dialog::BUTTONS_YES_NO);
    // Without a button image the yes button's colour 0 is black and the height 24; with the 60 x
    // 30 image the height becomes 30 and the no button's colour 1 white.
    EXPECT_TRUE(SameColor(drawn->yesButton->GetColor(0), Color(0, 0, 0)));
    EXPECT_EQ(drawn->buttonHeight, 24);
    const auto pictured = Make(Dialog::BUTTONS_YES_NO, L"", &buttonImage);
    EXPECT_TRUE(SameColor(pictured->noButton->GetColor(1), Color(255, 255, 255)));
    EXPECT_EQ(pictured->buttonHeight, 30);

    // Dialog colour 3 becomes the yes button's colour 0 and dialog colour 4 the no button's colour
    // 1.
    pictured->SetColor(3, Color(255, 0, 0));
    pictured->SetColor(4, Color(0, 255, 0));
    EXPECT_TRUE(SameColor(pictured->yesButton->GetColor(0), Color(255, 0, 0)));
    EXPECT_TRUE(SameColor(pictured->noButton->GetColor(1), Color(0, 255, 0)));
}

TEST_F(DialogTest, DraggingStopsEightPixelsPastTheScreenEdges)
{
    const auto dialog = Make(Dialog::BUTTONS_NONE);
    dialog->Resize(100, 100, 300, 200);
    manager.AddWidget(dialog.get());

    manager.MouseMove(150, 110);
    manager.MouseDown(150, 110, 1);  // grabbed at (50, 10)
    ASSERT_TRUE(dialog->dragging);
    // Following the pointer to x 0 would put the dialog at -50; it stops at -8, eight past the
    // left edge.
    manager.MouseDrag(0, 110);
    EXPECT_EQ(dialog->x, -8);
    EXPECT_EQ(dialog->dragGrabX, 8);  // the grab point followed the pointer as far as the dialog allows
    // Unclamped the dialog would reach (782, 580); it stops at 800 - 300 + 8 = 508 and 600 - 200 +
    // 8 = 408.
    manager.MouseDrag(790, 590);
    EXPECT_EQ(dialog->x, 800 - 300 + 8);
    EXPECT_EQ(dialog->y, 600 - 200 + 8);
    manager.MouseUp(790, 590, 1);
    EXPECT_FALSE(dialog->dragging);

    // Grabbed again, it moves from the new grab point.
    manager.MouseMove(600, 500);
    manager.MouseDown(600, 500, 1);
    // The new grab point is (600 - 508, 500 - 408) = (92, 92), so the pointer at (500, 400) puts
    // the dialog at (408, 308).
    manager.MouseDrag(500, 400);
    EXPECT_EQ(dialog->x, 408);
    EXPECT_EQ(dialog->y, 308);
    manager.MouseUp(500, 400, 1);

    // A double click does not start a drag.
    manager.MouseDown(500, 400, 2);
    EXPECT_FALSE(dialog->dragging);
    manager.MouseUp(500, 400, 2);
    manager.RemoveWidget(dialog.get());
}

TEST_F(DialogTest, NarrowDialogsDragToo)
{
    // Each width is grabbed at the dialog's top-left corner, so the dialog tracks the pointer
    // exactly until the left limit stops it at -8.
    for (const int width : {16, 10, 1}) {
        SCOPED_TRACE(width);
        const auto dialog = Make(Dialog::BUTTONS_NONE);
        dialog->Resize(100, 100, width, width);
        manager.AddWidget(dialog.get());
        manager.MouseMove(100, 100);
        manager.MouseDown(100, 100, 1);
        manager.MouseDrag(50, 60);
        EXPECT_EQ(dialog->x, 50);
        EXPECT_EQ(dialog->y, 60);
        manager.MouseDrag(-100, -100);
        EXPECT_EQ(dialog->x, -8);
        // The pointer is far to the left of the dialog here, yet the grab offset must not go
        // negative.
        EXPECT_GE(dialog->dragGrabX, 0);
        manager.MouseUp(-100, -100, 1);
        manager.RemoveWidget(dialog.get());
    }
}

} // namespace
} // namespace Vorn::Testing
