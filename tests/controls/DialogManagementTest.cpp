/*
 * Checks how the application keeps its dialogs under their ids: how button ids reach it, where an
 * unsized dialog is placed, what a second dialog under a used id does, killing with and without
 * deletion, the modal layer, and deletion of dialogs still open when the application goes. Each
 * test drives the fixture's app and its widget manager and reads back what the app records.
 * KillDialog and KillDialogPtr take a dialog out of the manager and queue it; the delete itself
 * happens in DeleteDeferredWidgets or when the application is destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlsAppSupport.h"
#include "ControlsTestSupport.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/DialogButton.h"

namespace Vorn::Testing {
namespace {

using ::testing::ElementsAre;

class DialogManagementTest : public ControlsAppTest {
protected:
    // Looks only at the second member of each queued entry, so a widget counts as queued whatever
    // the first member holds.
    bool QueuedForDeletion(Widget* widget) const
    {
        return std::any_of(app->mDeferredDeletions.begin(), app->mDeferredDeletions.end(),
                           [widget](const auto& entry) { return entry.second == widget; });
    }

    // Moves before pressing so the pointer is over the button when the press comes; two pixels in
    // from the top-left corner lies inside any button at least three pixels wide and tall.
    void Click(Widget* button)
    {
        const int atX = button->x + 2;
        const int atY = button->y + 2;
        app->widgets->MouseMove(atX, atY);
        app->widgets->MouseDown(atX, atY, 1);
        app->widgets->MouseUp(atX, atY, 1);
    }

    FixedFont font;
};

// Yes comes back as 2000 plus the dialog id and no as 3000 plus it, so id 5 gives 2005 then 3005,
// in both the press and the click lists.
TEST_F(DialogManagementTest, DialogButtonsReachTheApplicationAsTwoAndThreeThousandPlusTheId)
{
    Dialog* dialog = app->DoDialog(5, false, L"Quit?", L"", L"", Dialog::BUTTONS_YES_NO);
    dialog->SetButtonFont(&font);
    Click(dialog->yesButton);
    Click(dialog->noButton);
    EXPECT_THAT(app->presses, ElementsAre(2005, 3005));
    EXPECT_THAT(app->clicks, ElementsAre(2005, 3005));
    EXPECT_EQ(dialog->result, Dialog::ID_NO);

    app->OnDialogButtonClick(5, 1002);  // not a standard button
    EXPECT_EQ(app->clicks.size(), 2u);
}

// On the 800-wide screen the dialog takes half the width, 400, centred at (800 - 400) / 2 = 200,
// and sits a fifth down at 600 / 5 = 120; its height 62 is the header-only preferred height,
// insets 48 plus the font height 14.
TEST_F(DialogManagementTest, AnUnsizedDialogIsCentredAFifthDownAtHalfTheWidth)
{
    Dialog* dialog = app->NewDialog(1, false, L"Header", L"", L"", Dialog::BUTTONS_NONE);
    dialog->SetHeaderFont(&font);
    dialog->SetLinesFont(&font);
    app->AddDialog(dialog);
    EXPECT_EQ(dialog->x, 200);
    EXPECT_EQ(dialog->y, 120);
    EXPECT_EQ(dialog->width, 400);
    EXPECT_EQ(dialog->height, 62);
    EXPECT_TRUE(app->widgets->ContainsWidget(dialog));

    Dialog* sized = app->NewDialog(2, false, L"", L"", L"", Dialog::BUTTONS_NONE);
    sized->Resize(10, 20, 300, 100);
    app->AddDialog(sized);
    EXPECT_TRUE(sized->x == 10 && sized->y == 20 && sized->width == 300 && sized->height == 100);
    EXPECT_EQ(app->GetDialogCount(), 2);
    EXPECT_THAT(app->dialogList, ElementsAre(dialog, sized));
}

TEST_F(DialogManagementTest, ASecondDialogUnderAnIdReplacesTheFirst)
{
    // Both use id 3: the second takes the id, and the first leaves the manager and waits in the
    // deletion queue.
    Dialog* first = app->DoDialog(3, false, L"One", L"", L"", Dialog::BUTTONS_NONE);
    Dialog* second = app->DoDialog(3, false, L"Two", L"", L"", Dialog::BUTTONS_NONE);
    EXPECT_EQ(app->GetDialog(3), second);
    EXPECT_EQ(app->GetDialogCount(), 1);
    EXPECT_FALSE(app->widgets->ContainsWidget(first));
    EXPECT_TRUE(QueuedForDeletion(first));
    app->DeleteDeferredWidgets();  // deletes the first; the sanitizer sees any second deletion
    EXPECT_TRUE(app->widgets->ContainsWidget(second));
}

TEST_F(DialogManagementTest, KillingForgetsRemovesAndDefersTheDeletion)
{
    EXPECT_FALSE(app->KillDialog(42));
    EXPECT_EQ(app->GetDialogCount(), 0);

    Dialog* kept = app->DoDialog(4, false, L"Kept", L"", L"", Dialog::BUTTONS_NONE);
    // With both flags false KillDialogEx only forgets the id: the dialog stays in the manager and
    // is not queued, so the test removes and deletes it itself.
    EXPECT_TRUE(app->KillDialogEx(4, false, false));
    EXPECT_EQ(app->GetDialog(4), nullptr);
    EXPECT_TRUE(app->widgets->ContainsWidget(kept));  // the caller owns it now
    EXPECT_FALSE(QueuedForDeletion(kept));
    app->widgets->RemoveWidget(kept);
    delete kept;

    Dialog* killed = app->DoDialog(6, false, L"Killed", L"", L"", Dialog::BUTTONS_NONE);
    killed->result = -1;
    // Besides removing and queuing the dialog, KillDialogPtr resets its result, here from -1 to 0.
    app->KillDialogPtr(killed);
    EXPECT_EQ(killed->result, 0);
    EXPECT_FALSE(app->widgets->ContainsWidget(killed));
    EXPECT_TRUE(QueuedForDeletion(killed));
}

TEST_F(DialogManagementTest, AModalDialogIsTheModalLayerUntilKilled)
{
    // A modal dialog becomes the manager's base modal widget and the app counts one opening;
    // killing it counts one closing and clears that layer.
    Dialog* modal = app->DoDialog(8, true, L"Modal", L"", L"", Dialog::BUTTONS_OK_CANCEL);
    EXPECT_EQ(app->widgets->baseModalWidget, modal);
    EXPECT_EQ(app->modalOpened, 1);
    app->KillDialog(8);
    EXPECT_EQ(app->modalClosed, 1);
    EXPECT_EQ(app->widgets->baseModalWidget, nullptr);
}

TEST_F(DialogManagementTest, WaitForResultReturnsTheAnswerAndKillsOnRequest)
{
    Dialog* dialog = app->DoDialog(9, true, L"Wait", L"", L"", Dialog::BUTTONS_YES_NO);
    // The result is set before waiting, so WaitForResult returns it; passing true also kills the
    // dialog, which frees id 9.
    dialog->result = Dialog::ID_YES;
    EXPECT_EQ(dialog->WaitForResult(true), Dialog::ID_YES);
    EXPECT_EQ(app->GetDialog(9), nullptr);
}

// Counts its deletions, so that a dialog deleted twice or never shows in the test itself.
struct WatchedDialog : Dialog {
    WatchedDialog(int id, bool modal, int* deletions)
        : Dialog(nullptr, nullptr, id, modal, L"Watched", L"", L"", BUTTONS_NONE), deletions(deletions)
    {
    }
    ~WatchedDialog() override { ++*deletions; }
    int* deletions;
};

// Resetting the app destroys it; each dialog still shown must then be deleted exactly once, modal
// or not, which the counters show.
TEST_F(DialogManagementTest, DialogsStillShownAreDeletedWithTheApplication)
{
    int modalDeletions = 0;
    int plainDeletions = 0;
    app->AddDialogWithId(1, new WatchedDialog(1, true, &modalDeletions));
    app->AddDialogWithId(2, new WatchedDialog(2, false, &plainDeletions));
    app.reset();
    EXPECT_EQ(modalDeletions, 1);
    EXPECT_EQ(plainDeletions, 1);
}

TEST_F(DialogManagementTest, ADialogKilledInTheLastFrameIsDeletedWithTheApplication)
{
    int deletions = 0;
    app->AddDialogWithId(6, new WatchedDialog(6, false, &deletions));
    ASSERT_TRUE(app->KillDialog(6));
    EXPECT_EQ(deletions, 0);  // only queued: no loop step ran since
    app.reset();
    EXPECT_EQ(deletions, 1);
}

} // namespace
} // namespace Vorn::Testing
