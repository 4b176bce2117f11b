/*
 * Tests the standard question dialog and its name-input variant through the GameDialogTest
 * fixture. Each test opens a dialog with Open, drives it with ticks, typed keys and clicks, then
 * checks its state, its layout or the report the screen records when it closes. FlyIn and FlyOut
 * run the appear and disappear animations, and screen->reports collects the reports, so looped
 * cases clear it first. Layout checks compare widget positions with the dialog's own rectangle and
 * the sizes of catalogue images.
 */
#include <gtest/gtest.h>

#include <string>

#include "DialogTestSupport.h"
#include "engine/resources/Font.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/EditWidget.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::Testing {
namespace {

class StandardDialogTest : public GameDialogTest {
protected:
    // Opens a dialog with id 3; with twoButtons false the second label is empty, and the dialog
    // then has no second button.
    StandardDialog* OpenQuestion(bool twoButtons)
    {
        return Open(new StandardDialog(3, screen.get(), screen.get(), true, L"Quit",
                                       L"Are you sure you want to leave\nZingaroo?", twoButtons ? L"Yes" : L"OK",
                                       twoButtons ? L"No" : L"", true));
    }

    // Opens a name-input dialog with id 2; focusDialog goes to Open so a test can start with focus
    // on the dialog instead of its field.
    StandardInputDialog* OpenNameQuestion(const std::wstring& initial = L"", bool focusDialog = false)
    {
        return Open(new StandardInputDialog(2, screen.get(), screen.get(), true, L"Create Player",
                                            L"Please enter your name", initial, L"Create", L"Cancel"),
                    focusDialog);
    }
};

TEST_F(StandardDialogTest, AnswersByKeyAndButton)
{
    enum class How { Enter, Escape, FirstButton, SecondButton };
    struct Case {
        bool twoButtons;
        How how;
        int expected;
    };
    // With two buttons, Enter and the first button answer 1, and Escape and the second button
    // answer 0; with one button every way of answering gives 1, Escape included.
    const Case cases[] = {
        {true, How::Enter, 1},         {true, How::Escape, 0},  {true, How::FirstButton, 1},
        {true, How::SecondButton, 0},  {false, How::Enter, 1},  {false, How::Escape, 1},
        {false, How::FirstButton, 1},
    };
    for (const Case& c : cases) {
        // Reports pile up across cases, so each case starts empty and front() is its own report.
        screen->reports.clear();
        StandardDialog* dialog = OpenQuestion(c.twoButtons);
        ASSERT_TRUE(FlyIn(dialog));
        switch (c.how) {
        case How::Enter:
            Type(kEnterKey);
            break;
        case How::Escape:
            Type(kEscapeKey);
            break;
        case How::FirstButton:
            Click(dialog->GetFirstButton());
            break;
        case How::SecondButton:
            Click(dialog->GetSecondButton());
            break;
        }
        ASSERT_TRUE(FlyOut(dialog)) << "buttons " << c.twoButtons << " how " << static_cast<int>(c.how);
        EXPECT_EQ(screen->reports.front().result, c.expected)
            << "buttons " << c.twoButtons << " how " << static_cast<int>(c.how);
        // The report carries the id passed to the constructor, 3 here.
        EXPECT_EQ(screen->reports.front().dialogId, 3);
    }
}

TEST_F(StandardDialogTest, OneButtonSitsInTheMiddleTwoAtTheCorners)
{
    StandardDialog* single = OpenQuestion(false);
    const int cw = IMAGE_SMALL_BUTTON->GetCelWidth();
    const int ch = IMAGE_SMALL_BUTTON->GetCelHeight();
    EXPECT_EQ(single->GetSecondButton(), nullptr);
    // A lone button is centred across the dialog, and its top sits 51 pixels plus its own height
    // above the bottom edge.
    EXPECT_EQ(single->GetFirstButton()->x, single->x + (single->width - cw) / 2);
    EXPECT_EQ(single->GetFirstButton()->y, single->y + single->height - 51 - ch);
    EXPECT_EQ(single->GetFirstButton()->label, L"OK");

    StandardDialog* pair = OpenQuestion(true);  // the same id: it replaces the first
    EXPECT_FALSE(IsOpen(single));
    // With two buttons each keeps a 51-pixel margin from its side; the second is measured from its
    // right side by subtracting cw.
    EXPECT_EQ(pair->GetFirstButton()->x, pair->x + 51);
    EXPECT_EQ(pair->GetSecondButton()->x, pair->x + pair->width - 51 - cw);
    EXPECT_EQ(pair->GetLines(), L"Are you sure you want to leave\nZingaroo?");
}

TEST_F(StandardDialogTest, TypedNameIsReadableWhenTheListenerHears)
{
    StandardInputDialog* dialog = OpenNameQuestion(L"Jo");
    EXPECT_EQ(dialog->GetInputText(), L"Jo");
    // Only once the dialog is fully shown is the field expected to hold keyboard focus.
    ASSERT_TRUE(RunUntilShown(dialog));
    EXPECT_EQ(app->widgetManager->focusWidget, dialog->GetField());
    // Clears the initial text so the typed name replaces Jo instead of following it.
    dialog->GetField()->SetText(L"", true);
    Type(L"Joe Smith");
    EXPECT_EQ(dialog->GetInputText(), L"Joe Smith");
    Type(kEnterKey);

    ASSERT_TRUE(RunUntilReported());
    const DialogReport& report = screen->reports.front();
    EXPECT_EQ(report.result, 1);
    EXPECT_EQ(report.inputText, L"Joe Smith");
    // The report is made after the dialog has left the widget manager and focus has gone back to
    // the screen, yet inputText still holds the name.
    EXPECT_FALSE(report.dialogStillInManager);
    EXPECT_EQ(report.focusAtReport, screen.get());
}

TEST_F(StandardDialogTest, InputDialogAnswersEvenWhileFlyingIn)
{
    for (const auto& [key, expected] : {std::pair{kEnterKey, 1}, std::pair{kEscapeKey, 0}}) {
        screen->reports.clear();
        StandardInputDialog* dialog = OpenNameQuestion();
        // Three ticks leave the fly-in unfinished, so the keys arrive while the dialog is still
        // appearing.
        Tick(dialog, 3);
        ASSERT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);
        Type(std::wstring(L"Al") + key);
        // Enter or Escape during the fly-in requests the close at once, and the two letters typed
        // before it still reach the report.
        EXPECT_EQ(dialog->GetState(), GameDialog::STATE_CLOSE_REQUESTED);
        ASSERT_TRUE(FlyOut(dialog));
        EXPECT_EQ(screen->reports.front().result, expected);
        EXPECT_EQ(screen->reports.front().inputText, L"Al");
    }
}

TEST_F(StandardDialogTest, TypingGoesToTheFieldAlsoWhenTheDialogWasFocused)
{
    // Focus starts on the dialog rather than the field, and typed characters must still land in
    // the field.
    StandardInputDialog* dialog = OpenNameQuestion(L"", true);
    ASSERT_TRUE(FlyIn(dialog));
    Type(L"Kim");
    EXPECT_EQ(dialog->GetInputText(), L"Kim");
}

TEST_F(StandardDialogTest, NameRefusesTheSpecialCharacters)
{
    StandardInputDialog* dialog = OpenNameQuestion();
    ASSERT_TRUE(FlyIn(dialog));
    // Every character between A and B is refused, so only the two letters stay.
    Type(L"A\"#$%&/()[]{}='^~B");
    EXPECT_EQ(dialog->GetInputText(), L"AB");
    // Space, dash, dot, ! and ?, underscore, plus, star, @ and digits are all accepted.
    Type(L" -.!?_+*@1");
    EXPECT_EQ(dialog->GetInputText(), L"AB -.!?_+*@1");
}

TEST_F(StandardDialogTest, NameStopsGrowingAtTheFieldWidth)
{
    StandardInputDialog* dialog = OpenNameQuestion();
    ASSERT_TRUE(FlyIn(dialog));
    // Sixty wide characters overflow the field; typing stops once one more W would pass
    // kFieldPixelLimit as measured in FONT_DIALOG.
    Type(std::wstring(60, L'W'));
    const std::wstring typed = dialog->GetInputText();
    ASSERT_FALSE(typed.empty());
    EXPECT_LT(typed.size(), 60u);
    EXPECT_LE(FONT_DIALOG->MeasureString(typed), StandardInputDialog::kFieldPixelLimit);
    EXPECT_GT(FONT_DIALOG->MeasureString(typed + L"W"), StandardInputDialog::kFieldPixelLimit);
    // Narrow characters still fit after the wide ones stopped.
    Type(L"i");
    // The limit is in pixels, not characters, so a narrow i may still fit, but the text never
    // measures past the limit.
    EXPECT_LE(FONT_DIALOG->MeasureString(dialog->GetInputText()), StandardInputDialog::kFieldPixelLimit);
}

TEST_F(StandardDialogTest, FieldSitsUnderThePrompt)
{
    StandardInputDialog* dialog = OpenNameQuestion();
    const int fw = IMAGE_DIALOG_TEXT_FIELD->GetWidth();
    // The field is the text-field image centred in the dialog, inset 20 pixels on each side (so
    // its width is fw - 40), and 90 pixels below the dialog's top.
    EXPECT_EQ(dialog->GetField()->x, dialog->x + (dialog->width - fw) / 2 + 20);
    EXPECT_EQ(dialog->GetField()->y, dialog->y + 90);
    EXPECT_EQ(dialog->GetField()->width, fw - 40);
    EXPECT_EQ(dialog->GetPrompt(), L"Please enter your name");
    // The prompt is held apart from the body lines, which stay empty in the input dialog.
    EXPECT_TRUE(dialog->GetLines().empty());
}

}  // namespace
}  // namespace Vorn::Testing
