/*
 * Tests the tutorial dialog, which shows a picture with text, can hold a second page added with
 * SetPicture, and answers through a single button. Through the GameDialogTest fixture the tests
 * check the start delay, during which the dialog ignores input and the pointer stays hidden, how
 * the button and the keys step through the pages or close the dialog, and how the picture offset
 * and the margin move the text rectangle. Each close checked here reports result 0 to the screen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DialogTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/app/TutorialDialog.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Transition.h"

namespace Vorn::Testing {
namespace {

class TutorialDialogTest : public GameDialogTest {
protected:
    // Opens a dialog with id 20 on the tokens picture; continueButton chooses the first label
    // (Continue or Got it!) and withSecondPage adds the tickets page the button can lead to.
    TutorialDialog* OpenTutorial(bool continueButton, bool withSecondPage, int pictureOffset = 0, int margin = 0)
    {
        auto* dialog = new TutorialDialog(20, screen.get(), screen.get(), L"Tokens", L"Pick up the tokens!",
                                          IMAGE_TUT_TOKENS, pictureOffset, continueButton, margin);
        if (withSecondPage)
            dialog->SetPicture(IMAGE_TUT_TICKETS, L"Spend them on tickets.");
        return Open(dialog);
    }

    // The text rectangle of the page on show, measured on a scratch image.
    Rect TextRectOf(TutorialDialog* dialog)
    {
        // GetTextRect needs a Graphics, so a small scratch image supplies one with FONT_DIALOG
        // set; the unique_ptr deletes it on return.
        MemoryImage scratch;
        scratch.Create(8, 8);
        std::unique_ptr<Graphics> g(scratch.GetGraphics());
        g->SetFont(FONT_DIALOG);
        return dialog->GetTextRect(g.get());
    }
};

TEST_F(TutorialDialogTest, StaysInvisibleAndDeafForItsStartDelay)
{
    TutorialDialog* dialog = OpenTutorial(false, false);
    // Clears the cursor so the test can see the dialog put IMAGE_MOUSE_POINTER back when its delay
    // ends.
    app->cursor->SetCursor(nullptr, 0, 0, 0, false, nullptr, 0, 0);
    // One tick short of kStartDelayTicks: progress and the lamp pulse are still zero and the
    // pointer is still cleared.
    Tick(dialog, TutorialDialog::kStartDelayTicks - 1);
    EXPECT_FLOAT_EQ(dialog->GetProgress(), 0.0f);
    EXPECT_EQ(dialog->GetLampPulse().firstLevel, 0);
    EXPECT_EQ(app->cursor->image, nullptr);
    // The key and the click both come during the delay and are ignored, so the state stays
    // STATE_APPEARING.
    Type(kEnterKey);
    Click(dialog->GetButton());
    EXPECT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);

    // The last delay tick is the one that brings the pointer back.
    Tick(dialog, 1);
    EXPECT_EQ(app->cursor->image, IMAGE_MOUSE_POINTER) << "the pointer comes back when the delay ends";
    ASSERT_TRUE(FlyIn(dialog));
    EXPECT_FALSE(dialog->GetButton()->disabled);
}

TEST_F(TutorialDialogTest, ButtonLeadsThroughThePages)
{
    struct Case {
        bool continueButton;
        bool secondPage;
        const wchar_t* firstLabel;
        int clicksToClose;
    };
    // Continue with a second page takes two clicks; without a second page, or with Got it!, one
    // click closes.
    const Case cases[] = {
        {true, true, L"Continue", 2},
        {true, false, L"Continue", 1},
        {false, false, L"Got it!", 1},
    };
    for (const Case& c : cases) {
        screen->reports.clear();
        TutorialDialog* dialog = OpenTutorial(c.continueButton, c.secondPage);
        EXPECT_EQ(dialog->GetButton()->label, c.firstLabel);
        ASSERT_TRUE(FlyIn(dialog));
        EXPECT_EQ(dialog->GetShownText(), L"Pick up the tokens!");
        // Runs only when clicksToClose is 2: the first click swaps in the second page and relabels
        // the button Got it! instead of closing.
        for (int click = 1; click < c.clicksToClose; ++click) {
            Click(dialog->GetButton());
            EXPECT_EQ(dialog->GetState(), GameDialog::STATE_SHOWN);
            EXPECT_TRUE(dialog->IsSecondPageShown());
            EXPECT_EQ(dialog->GetShownText(), L"Spend them on tickets.");
            EXPECT_EQ(dialog->GetShownPicture(), IMAGE_TUT_TICKETS);
            EXPECT_EQ(dialog->GetButton()->label, L"Got it!");
        }
        Click(dialog->GetButton());
        EXPECT_EQ(dialog->GetState(), GameDialog::STATE_CLOSE_REQUESTED) << c.firstLabel << " " << c.secondPage;
        ASSERT_TRUE(FlyOut(dialog));
        EXPECT_EQ(screen->reports.front().result, 0);
        EXPECT_EQ(screen->reports.front().focusAtReport, screen.get());
    }
}

TEST_F(TutorialDialogTest, KeysCloseTheFirstPageWithoutTheSecond)
{
    // Enter and Escape both close straight from the first page, even when a second page is
    // waiting.
    for (const wchar_t* key : {kEnterKey, kEscapeKey}) {
        screen->reports.clear();
        TutorialDialog* dialog = OpenTutorial(true, true);
        ASSERT_TRUE(FlyIn(dialog));
        Type(key);
        EXPECT_FALSE(dialog->IsSecondPageShown());
        ASSERT_TRUE(FlyOut(dialog));
        EXPECT_EQ(screen->reports.front().result, 0);
    }
}

TEST_F(TutorialDialogTest, OffsetMovesThePageAndMarginWidensTheText)
{
    TutorialDialog* plain = OpenTutorial(false, false);
    const Rect base = TextRectOf(plain);
    // With no offset and no margin the text starts kInset from the left and loses kInset on each
    // side.
    EXPECT_EQ(base.x, TutorialDialog::kInset);
    EXPECT_EQ(base.width, plain->width - 2 * TutorialDialog::kInset);

    TutorialDialog* moved = OpenTutorial(false, false, -12, 16);
    const Rect shifted = TextRectOf(moved);
    // An offset of -12 lifts the text by 12; a margin of 16 moves it 16 to the left and widens it
    // by 32, 16 on each side.
    EXPECT_EQ(shifted.y, base.y - 12);
    EXPECT_EQ(shifted.x, base.x - 16);
    EXPECT_EQ(shifted.width, base.width + 32);

    // The second page has its own offset of 16 and no margin.
    TutorialDialog* paged = OpenTutorial(true, true, -12, 16);
    ASSERT_TRUE(FlyIn(paged));
    Click(paged->GetButton());
    ASSERT_TRUE(paged->IsSecondPageShown());
    const Rect second = TextRectOf(paged);
    // The second page drops the first page's margin, so its x and width are back to the plain
    // values.
    EXPECT_EQ(second.x, TutorialDialog::kInset);
    EXPECT_EQ(second.width, base.width);
}

}  // namespace
}  // namespace Vorn::Testing
