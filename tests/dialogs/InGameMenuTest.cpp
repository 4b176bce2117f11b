/*
 * Checks the pause menu that a board opens with Escape. The screen's openOnEscape builds a
 * MenuDialog with id 0, and the screen's KeyChar registers it, focuses it and counts one pause.
 * The menu's report lowers the pause count again, and the screen counts active ticks only while
 * unpaused, so the tests can tell whether the board ran while the menu was up. The options dialog
 * and the guide that the menu opens are found in the application's registry by their ids, and
 * closing them must leave the menu shown, focused and dimmed again with no report reaching the
 * screen.
 */
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "game/app/HelpDialog.h"
#include "game/app/InGameMenu.h"
#include "game/app/OptionsDialog.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::Testing {
namespace {

// The screen stands in for a board: Escape pauses it and opens the menu, the menu's report resumes it.
class InGameMenuTest : public GameDialogTest {
protected:
    void SetUp() override
    {
        GameDialogTest::SetUp();
        // This is set after the base SetUp has made the screen. The menu gets id 0, which is how
        // PauseWithEscape finds it.
        screen->openOnEscape = [](ScreenStandIn* board) -> Dialog* { return new MenuDialog(0, board, board, L"Menu"); };
    }

    MenuDialog* PauseWithEscape()
    {
        Type(kEscapeKey);
        // Null when Escape opened nothing, as happens when the screen is already paused, because
        // KeyChar only opens a menu at a pause count of 0.
        return dynamic_cast<MenuDialog*>(app->GetDialog(0));
    }

    template <typename D>
    D* SubDialog(int id)
    {
        // Null when no dialog has that id or the dialog is of another type.
        return dynamic_cast<D*>(app->GetDialog(id));
    }
};

TEST_F(InGameMenuTest, PausesTheBoardUntilTheMenuHasFlownOut)
{
    MenuDialog* menu = PauseWithEscape();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(screen->pauseCount, 1);
    EXPECT_EQ(app->widgetManager->focusWidget, menu);
    // The ticks counted before the pause; the report must carry the same number, so no active tick
    // ran between the pause and the report.
    const int activeBefore = screen->activeTicks;

    driver->Advance(3);
    // Three frames in, the menu is still appearing, and an Escape then leaves it appearing.
    Type(kEscapeKey);  // while it flies in: nothing
    EXPECT_EQ(menu->GetState(), GameDialog::STATE_APPEARING);
    ASSERT_TRUE(RunUntilShown(menu));
    // Once the menu is shown, Escape starts the close; five frames later it is still flying out,
    // so the board must still be paused.
    Type(kEscapeKey);
    driver->Advance(5);
    EXPECT_EQ(screen->pauseCount, 1) << "resumed before the menu had gone";
    ASSERT_TRUE(RunUntilReported());
    EXPECT_EQ(screen->reports.front().result, MenuDialog::kResultResume);
    EXPECT_EQ(screen->pauseCount, 0);
    EXPECT_EQ(screen->reports.front().screenActiveTicks, activeBefore) << "the board ran while paused";
    // The focus is back on the screen only a few frames after the report, and only then do the
    // active ticks grow again.
    driver->Advance(3);
    EXPECT_EQ(app->widgetManager->focusWidget, screen.get());
    EXPECT_GT(screen->activeTicks, activeBefore);
}

TEST_F(InGameMenuTest, ButtonsAnswerResumeOrExit)
{
    struct Case {
        int button;
        int result;
    };
    // Resume answers 0 and Exit to Map answers 1. A fresh menu can open each round because the
    // previous menu's report brought the pause count back to 0.
    for (const Case c : {Case{MenuDialog::kResume, 0}, Case{MenuDialog::kExitToMap, 1}}) {
        screen->reports.clear();
        MenuDialog* menu = PauseWithEscape();
        ASSERT_TRUE(FlyIn(menu));
        Click(menu->GetButton(c.button));
        // The click moves the menu straight to STATE_CLOSE_REQUESTED and disables all four
        // buttons, ids 0 to 3.
        EXPECT_EQ(menu->GetState(), GameDialog::STATE_CLOSE_REQUESTED);
        for (int id = 0; id < 4; ++id)
            EXPECT_TRUE(menu->GetButton(id)->disabled);
        ASSERT_TRUE(FlyOut(menu));
        EXPECT_EQ(screen->reports.front().result, c.result);
        EXPECT_EQ(screen->pauseCount, 0);
    }
}

TEST_F(InGameMenuTest, CancelledOptionsReturnToTheMenu)
{
    MenuDialog* menu = PauseWithEscape();
    ASSERT_TRUE(FlyIn(menu));
    Click(menu->GetButton(MenuDialog::kOptions));
    auto* options = SubDialog<OptionsDialog>(MenuDialog::kOptionsDialogId);
    ASSERT_NE(options, nullptr);
    // With options on top, the menu's dim is off and the options dialog's dim does not follow its
    // progress.
    EXPECT_FALSE(menu->IsDimOn());
    EXPECT_FALSE(options->DimFollowsProgress());
    EXPECT_EQ(app->widgetManager->focusWidget, options);
    // Options holds the focus, so this click on the menu beneath it leaves the menu shown.
    Click(menu->GetButton(MenuDialog::kResume));  // under the modal options: not reached
    EXPECT_EQ(menu->GetState(), GameDialog::STATE_SHOWN);

    ASSERT_TRUE(FlyIn(options));
    Type(kEscapeKey);
    // Escape cancels options. The test steps until its id is no longer registered, and then the
    // menu is dimmed and focused again while the screen has heard no report.
    ASSERT_TRUE(StepUntil(options, [this] { return app->GetDialog(MenuDialog::kOptionsDialogId) == nullptr; }));
    EXPECT_TRUE(menu->IsDimOn());
    EXPECT_TRUE(screen->reports.empty());
    EXPECT_EQ(app->widgetManager->focusWidget, menu);

    Click(menu->GetButton(MenuDialog::kExitToMap));
    ASSERT_TRUE(FlyOut(menu));
    EXPECT_EQ(screen->reports.front().result, MenuDialog::kResultExit);
}

TEST_F(InGameMenuTest, OptionsWarningLeavesTheMenuInPlace)
{
    // With windowed mode refused and the game in full screen, clicking the Full Screen box opens a
    // warning on top of options.
    app->mWindowedRefused = true;
    app->SwitchScreenMode(false, false, false);
    MenuDialog* menu = PauseWithEscape();
    ASSERT_TRUE(FlyIn(menu));
    Click(menu->GetButton(MenuDialog::kOptions));
    auto* options = SubDialog<OptionsDialog>(MenuDialog::kOptionsDialogId);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(FlyIn(options));
    Checkbox* fullScreen = options->GetCheckbox(OptionsDialog::kFullScreenBox);
    // Clicks inside the box itself, 5 pixels in from its corner.
    driver->Click(fullScreen->x + 5, fullScreen->y + 5);
    Dialog* warning = options->GetOpenWarning();
    ASSERT_NE(warning, nullptr);
    // The warning leaves both the menu (id 0) and options registered under their ids.
    EXPECT_EQ(app->GetDialog(0), menu);
    EXPECT_EQ(app->GetDialog(MenuDialog::kOptionsDialogId), options);

    auto* box = dynamic_cast<StandardDialog*>(warning);
    ASSERT_TRUE(FlyIn(box));
    // Each Enter closes the topmost dialog once the one above it has gone: first the warning, then
    // options, then the menu, which answers kResultResume.
    Type(kEnterKey);
    ASSERT_TRUE(StepUntil(box, [options] { return options->GetOpenWarning() == nullptr; }));
    Type(kEnterKey);
    ASSERT_TRUE(StepUntil(options, [this] { return app->GetDialog(MenuDialog::kOptionsDialogId) == nullptr; }));
    EXPECT_TRUE(menu->IsDimOn());
    Type(kEnterKey);
    ASSERT_TRUE(FlyOut(menu));
    EXPECT_EQ(screen->reports.front().result, MenuDialog::kResultResume);
}

TEST_F(InGameMenuTest, HelpOpensTheGuideOnTopOfTheMenu)
{
    MenuDialog* menu = PauseWithEscape();
    ASSERT_TRUE(FlyIn(menu));
    Click(menu->GetButton(MenuDialog::kHelp));
    auto* help = SubDialog<HelpDialog>(HelpDialog::kDialogId);
    ASSERT_NE(help, nullptr);
    // No board is running here, so the guide is the circus's for a numbered level.
    EXPECT_EQ(help->GetGame(), HelpDialog::kClowns);
    // Four pages: the level guide's count, not the three of the endless guide.
    EXPECT_EQ(help->GetPageCount(), 4);
    // The guide records the menu as its focus widget, and the application focus is on the menu
    // again after the guide closes.
    EXPECT_EQ(help->GetFocusWidget(), menu);
    EXPECT_FALSE(menu->IsDimOn());

    ASSERT_TRUE(FlyIn(help));
    Click(help->GetButton(HelpDialog::kClose));
    ASSERT_TRUE(StepUntil(help, [this] { return app->GetDialog(HelpDialog::kDialogId) == nullptr; }));
    EXPECT_TRUE(menu->IsDimOn());
    EXPECT_EQ(app->widgetManager->focusWidget, menu);
    EXPECT_EQ(menu->GetState(), GameDialog::STATE_SHOWN);
}

TEST_F(InGameMenuTest, ButtonsInTwoRows)
{
    MenuDialog* menu = PauseWithEscape();
    // Checked straight after opening, before any fly-in. The top row holds the large Resume and
    // Exit to Map buttons, 51 in from each side and 72 down. The bottom row holds the small
    // Options and Help buttons, a further 15 in and 68 up from the bottom. Right-hand buttons are
    // placed by their right edge: Exit's x is menu x + width - 51 - large cel width.
    const int lw = IMAGE_LARGE_BUTTON->GetCelWidth();
    const int sw = IMAGE_SMALL_BUTTON->GetCelWidth();
    const int sh = IMAGE_SMALL_BUTTON->GetCelHeight();
    EXPECT_EQ(menu->GetButton(MenuDialog::kResume)->x, menu->x + 51);
    EXPECT_EQ(menu->GetButton(MenuDialog::kResume)->y, menu->y + 72);
    EXPECT_EQ(menu->GetButton(MenuDialog::kExitToMap)->x, menu->x + menu->width - 51 - lw);
    EXPECT_EQ(menu->GetButton(MenuDialog::kOptions)->x, menu->x + 51 + 15);
    EXPECT_EQ(menu->GetButton(MenuDialog::kHelp)->x, menu->x + menu->width - 51 - sw - 15);
    EXPECT_EQ(menu->GetButton(MenuDialog::kHelp)->y, menu->y + menu->height - 68 - sh);
    EXPECT_EQ(menu->GetButton(MenuDialog::kResume)->label, L"Resume Game");
    EXPECT_EQ(menu->GetButton(MenuDialog::kExitToMap)->label, L"Exit to Map");
}

}  // namespace
}  // namespace Vorn::Testing
