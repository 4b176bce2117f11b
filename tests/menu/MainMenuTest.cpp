/*
 * Runs the main menu on the game started for the test program, through the MenuTest fixture. It
 * covers the welcome texts with and without a player, the hint's delay and its stepwise typing,
 * and the lock on the endless booth. It also covers creating a player from the quest button and a
 * press released over another button. Further tests check which button is lit after a dialog, the
 * exit question, Enter with a player, keys sent during the opening wipe, and the pause on losing
 * focus. Parameterised cases pair each setup with its expected outcome.
 */
#include <set>

#include "MenuTestSupport.h"
#include "game/app/StandardDialogs.h"

namespace Vorn::Testing {
namespace {

using MainMenuTest = MenuTest;

// With no player the welcome ends in an exclamation mark and the name line is empty. After
// AddPlayer the welcome loses the mark and the call text changes from create to change.
TEST_F(MainMenuTest, ReachedAfterLoadingWithoutPlayerItOffersToCreateOne)
{
    EXPECT_EQ(driver.CurrentScreen(), Menu());
    EXPECT_EQ(Menu()->GetWelcomeText(), L"Welcome!");
    EXPECT_EQ(Menu()->GetPlayerNameText(), L"");
    EXPECT_EQ(Menu()->GetPlayerCallText(), L"Click here to create player");
    // All seven buttons must exist from the start.
    for (const int id : {MainMenu::kPlayerButton, MainMenu::kQuestButton, MainMenu::kManiaButton,
                         MainMenu::kHiscoreButton, MainMenu::kTrophyTentButton, MainMenu::kOptionsButton,
                         MainMenu::kExitButton})
        EXPECT_NE(Menu()->GetButton(id), nullptr) << "button " << id;

    AddPlayer(L"Greta");
    EXPECT_EQ(Menu()->GetWelcomeText(), L"Welcome");
    EXPECT_EQ(Menu()->GetPlayerNameText(), L"Greta");
    EXPECT_EQ(Menu()->GetPlayerCallText(), L"Click here to change player");
}

TEST_F(MainMenuTest, HintWaitsItsDelayAndTypesColourCodesInOneStep)
{
    const std::wstring& text = Menu()->GetHintText();
    const size_t opening = text.find(L'^');
    // With no caret in the text, opening is npos and opening + 1 wraps to 0, so closing is also
    // npos and the assert stops the test.
    const size_t closing = text.find(L'^', opening + 1);
    ASSERT_NE(closing, std::wstring::npos);

    // The counter rises once for each check of the condition, so reaching 150 shows the hint
    // waited at least that many checks with a negative alpha.
    int ticks = 0;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            ++ticks;
            return Menu()->GetHintAlpha() >= 0;
        },
        400));
    EXPECT_GE(ticks, 150);
    // The kid walks to its spot before the balloon fades in.
    EXPECT_EQ(Menu()->GetHintAlpha(), 0);

    // Records every character count the hint passes through until the whole text is shown or 2000
    // updates have run.
    std::set<int> shownCounts;
    const int length = static_cast<int>(text.size());
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            shownCounts.insert(Menu()->GetHintCharacters());
            return Menu()->GetHintCharacters() >= length;
        },
        2000));
    EXPECT_EQ(Menu()->GetHintAlpha(), 255);
    // The shown part never ends inside the code: the code comes with the character before it, its
    // closing caret one step later.
    for (int inside = static_cast<int>(opening) + 1; inside < static_cast<int>(closing); ++inside)
        EXPECT_EQ(shownCounts.count(inside), 0u) << "stopped inside the colour code at " << inside;
    // For a text like L"Hi ^7^there", opening is 3 and closing is 5. The count may reach 5 but is
    // never 3 or 4.
    EXPECT_EQ(shownCounts.count(static_cast<int>(closing)), 1u);
    EXPECT_EQ(shownCounts.count(static_cast<int>(opening)), 0u);
}

// The hint is taken as fully shown at alpha 255 before the booth is clicked.
TEST_F(MainMenuTest, ClickOnEndlessBoothWhileHintIsShownOnlyPutsTheHintAway)
{
    ASSERT_TRUE(driver.RunUntil([&] { return Menu()->GetHintAlpha() == 255; }, 2000));
    WaitForMenuSettled();

    ClickMenuButton(MainMenu::kManiaButton);
    EXPECT_TRUE(Menu()->IsHintDismissed());
    EXPECT_EQ(App().GetDialog(MainMenu::kManiaLockedDialog), nullptr);
    // The block count is still 0, so this first click opened no dialog.
    EXPECT_EQ(Menu()->GetBlockCount(), 0);

    // The next click is a click: without a player the booth stays closed.
    ClickMenuButton(MainMenu::kManiaButton);
    auto* notice = WaitForShownDialog<StandardDialog>(MainMenu::kManiaLockedDialog);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetTitle(), L"Zuziz Udeza");
    EXPECT_EQ(notice->GetLines(),
              L"Sorry, but you can't play\nZuziz Udeza until you've finished\nthe first Vivor Evevi area!");
    // The shown notice raises the menu's block count to 1.
    EXPECT_EQ(Menu()->GetBlockCount(), 1);
}

struct EndlessBoothCase {
    const char* what;
    bool makePlayer;
    int completedLevels;
    bool balloonAreaFinished;
    bool opens;
};

class EndlessBoothTest : public MenuTest, public ::testing::WithParamInterface<EndlessBoothCase> {};

// Seven completed levels keep the booth closed and eight open it. A player with zero levels still
// gets in when once-flag 41 carries balloonAreaFinished.
TEST_P(EndlessBoothTest, OpensOnlyForAPlayerPastTheFirstArea)
{
    const EndlessBoothCase& c = GetParam();
    if (c.makePlayer) {
        AddPlayer(L"Ida");
        App().GetProfile(0)->completedLevels = c.completedLevels;
        App().GetProfile(0)->onceFlags[41] = c.balloonAreaFinished;
    }
    WaitForMenuSettled();
    ClickMenuButton(MainMenu::kManiaButton);
    if (c.opens) {
        // An open booth starts the transition at phase 1, tagged with the booth button's id, and
        // shows no notice.
        EXPECT_EQ(App().transition->phase, 1);
        EXPECT_EQ(App().transition->id, MainMenu::kManiaButton);
        EXPECT_EQ(App().GetDialog(MainMenu::kManiaLockedDialog), nullptr);
        return;
    }
    auto* notice = WaitForShownDialog<StandardDialog>(MainMenu::kManiaLockedDialog);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Menu()->GetBlockCount(), 1);
    // Answering the notice must bring the block count back to 0 without starting any transition.
    ClickWidget(*notice->GetFirstButton());
    ASSERT_TRUE(WaitForDialogGone(MainMenu::kManiaLockedDialog));
    EXPECT_EQ(Menu()->GetBlockCount(), 0);
    EXPECT_FALSE(TransitionRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Players, EndlessBoothTest,
    ::testing::Values(EndlessBoothCase{"no player", false, 0, false, false},
                      EndlessBoothCase{"player in the first area", true, 7, false, false},
                      EndlessBoothCase{"player in the second area", true, 8, false, true},
                      EndlessBoothCase{"restarted player whose first area was once finished", true, 0, true, true}));

struct MenuCreateCase {
    const char* what;
    int playersBefore;
    int currentBefore;
    std::wstring typed;
    std::wstring noticeLines;  // empty: no notice
    int createdSlot;           // -1: nobody is created
};

class MenuCreatePlayerTest : public MenuTest, public ::testing::WithParamInterface<MenuCreateCase> {};

TEST_P(MenuCreatePlayerTest, TypedNameEntersTheParkOrIsRefused)
{
    const MenuCreateCase& c = GetParam();
    // Supplies names for at most two existing players, so playersBefore must not exceed 2.
    const std::wstring names[] = {L"Ann", L"Bob"};
    for (int i = 0; i < c.playersBefore; ++i)
        AddPlayer(names[i]);
    // Selecting slot 4 while slots 0 and 1 hold Ann and Bob is the case where the new player is
    // expected in slot 2.
    App().SelectProfile(c.currentBefore);
    WaitForMenuSettled();

    ClickMenuButton(MainMenu::kQuestButton);
    auto* input = WaitForShownDialog<StandardInputDialog>(MainMenu::kCreatePlayerDialog);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetTitle(), L"Create Player");
    EXPECT_EQ(input->GetPrompt(), L"Please enter your name");
    driver.TypeText(c.typed);
    driver.TypeText(kEnterChar);
    ASSERT_TRUE(WaitForDialogGone(MainMenu::kCreatePlayerDialog));
    driver.Advance(2);

    if (c.createdSlot >= 0) {
        EXPECT_EQ(NameIn(c.createdSlot), c.typed);
        // The park is entered with the new player.
        EXPECT_EQ(App().GetCurrentProfileIndex(), c.createdSlot);
        EXPECT_EQ(App().transition->phase, 1);
        EXPECT_EQ(App().transition->id, MainMenu::kQuestButton);
        // The saved profile file must agree with the running game on both the current slot and the
        // new name.
        const ProfileFileNames file = SaveAndReadProfileFile(driver);
        ASSERT_TRUE(file.read);
        EXPECT_EQ(file.current, c.createdSlot);
        EXPECT_EQ(file.names[c.createdSlot], c.typed);
        return;
    }
    EXPECT_FALSE(TransitionRunning());
    // A refused name leaves the next free slot, playersBefore, empty.
    EXPECT_EQ(NameIn(c.playersBefore), L"");
    if (c.noticeLines.empty()) {
        EXPECT_EQ(Menu()->GetBlockCount(), 0);
        EXPECT_EQ(App().dialogMap.size(), 0u);
        return;
    }
    ASSERT_EQ(App().dialogMap.size(), 1u);
    // The only open dialog is taken from dialogMap because its id is not named here. The
    // dynamic_cast yields null if that dialog is not a StandardDialog.
    auto* notice = dynamic_cast<StandardDialog*>(App().dialogMap.begin()->second);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetTitle(), L"Sorry");
    EXPECT_EQ(notice->GetLines(), c.noticeLines);
    EXPECT_EQ(Menu()->GetBlockCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MenuCreatePlayerTest,
    ::testing::Values(
        MenuCreateCase{"first player", 0, 0, L"Ann", L"", 0},
        MenuCreateCase{"empty name", 0, 0, L"", L"", -1},
        MenuCreateCase{"current slot empty while others hold players", 2, 4, L"Cid", L"", 2},
        MenuCreateCase{"name taken by a player of another slot", 2, 4, L"Bob",
                       L"There is already a player with this name!\nPlease choose another one.", -1}));

// Presses on Options, moves the pointer to Exit and releases there. Neither dialog may open and no
// button may stay pressed.
TEST_F(MainMenuTest, PressOnOneButtonAndReleaseOnAnotherDoesNothing)
{
    WaitForMenuSettled();
    const Point options = PointOn(*Menu()->GetButton(MainMenu::kOptionsButton));
    const Point exit = PointOn(*Menu()->GetButton(MainMenu::kExitButton));
    driver.MoveMouse(options.x, options.y);
    driver.Advance(2);
    driver.MouseDown(options.x, options.y);
    driver.Advance(2);
    driver.MoveMouse(exit.x, exit.y);
    driver.Advance(2);
    driver.MouseUp(exit.x, exit.y);
    driver.Advance(5);
    EXPECT_EQ(App().GetDialog(MainMenu::kOptionsDialog), nullptr);
    EXPECT_EQ(App().GetDialog(MainMenu::kExitDialog), nullptr);
    EXPECT_EQ(Menu()->GetBlockCount(), 0);
    EXPECT_EQ(Menu()->GetPressed(), nullptr);
}

TEST_F(MainMenuTest, AfterADialogTheButtonUnderThePointerIsTheOneLitAndPressed)
{
    WaitForMenuSettled();
    ClickMenuButton(MainMenu::kExitButton);
    auto* question = WaitForShownDialog<StandardDialog>(MainMenu::kExitDialog);
    ASSERT_NE(question, nullptr);
    // The pointer leaves Exit for the dialog's No; the menu hears of it only when the dialog has gone.
    ClickWidget(*question->GetSecondButton());
    ASSERT_TRUE(WaitForDialogGone(MainMenu::kExitDialog));
    driver.Advance(3);
    AlphaButton* exitButton = Menu()->GetButton(MainMenu::kExitButton);
    // Right after the dialog has gone, Exit must not be the hovered button, even though the
    // pointer left it only while the dialog was open.
    EXPECT_NE(Menu()->GetHovered(), exitButton);
    EXPECT_NE(exitButton->GetState(), AlphaButton::STATE_HOVERED);

    // Moved and pressed within one frame, as a quick hand or a scripted pointer does: the press belongs to
    // the button under it.
    const Point options = PointOn(*Menu()->GetButton(MainMenu::kOptionsButton));
    const int y = options.y + Menu()->GetLayerOffset(4);
    driver.MoveMouse(options.x, y);
    driver.MouseDown(options.x, y);
    driver.MouseUp(options.x, y);
    EXPECT_NE(WaitForShownDialog(MainMenu::kOptionsDialog), nullptr);
    EXPECT_EQ(App().GetDialog(MainMenu::kExitDialog), nullptr);
}

TEST_F(MainMenuTest, EscapeAsksBeforeLeavingAndNoStaysOnTheMenu)
{
    WaitForMenuSettled();
    driver.TypeText(kEscapeChar);
    auto* question = WaitForShownDialog<StandardDialog>(MainMenu::kExitDialog);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetTitle(), L"Exit Game");
    EXPECT_EQ(question->GetLines(), L"Are you sure you want to leave\nZingaroo?");

    // Keys reach the dialog, not the menu: a second Escape answers No instead of asking again.
    driver.TypeText(kEscapeChar);
    ASSERT_TRUE(WaitForDialogGone(MainMenu::kExitDialog));
    // Sixty more updates give a wrongly started shutdown time to happen and the focus time to
    // settle back on the menu.
    driver.Advance(60);
    EXPECT_FALSE(driver.HasShutDown());
    EXPECT_EQ(Menu()->GetBlockCount(), 0);
    EXPECT_EQ(driver.FocusWidget(), Menu());
}

TEST_F(MainMenuTest, YesToTheExitQuestionShutsDownAfterTheWipe)
{
    WaitForMenuSettled();
    ClickMenuButton(MainMenu::kExitButton);
    auto* question = WaitForShownDialog<StandardDialog>(MainMenu::kExitDialog);
    ASSERT_NE(question, nullptr);
    ClickWidget(*question->GetFirstButton());
    // Yes must lead to shutdown within 400 updates, which leaves room for the wipe to run first.
    EXPECT_TRUE(driver.RunUntil([&] { return driver.HasShutDown(); }, 400));
}

TEST_F(MainMenuTest, EnterWithAPlayerGoesStraightIntoThePark)
{
    AddPlayer(L"Otto");
    WaitForMenuSettled();
    driver.TypeText(kEnterChar);
    driver.Advance(1);
    // With a player present, Enter starts the quest transition at once and opens no create-player
    // dialog.
    EXPECT_EQ(App().transition->phase, 1);
    EXPECT_EQ(App().transition->id, MainMenu::kQuestButton);
    EXPECT_EQ(App().dialogMap.size(), 0u);
}

TEST_F(MainMenuTest, KeysWaitForTheOpeningWipe)
{
    // As after a screen change: the menu opens behind a black screen.
    App().transition->openness = 0.0f;
    App().transition->FadeIn(Menu());
    driver.Advance(1);
    ASSERT_TRUE(TransitionRunning());
    driver.TypeText(kEscapeChar);
    driver.Advance(2);
    EXPECT_EQ(App().GetDialog(MainMenu::kExitDialog), nullptr);
    EXPECT_EQ(Menu()->GetBlockCount(), 0);
}

TEST_F(MainMenuTest, LosingTheFocusStopsTheMenuUntilItComesBack)
{
    // Waits until the hint delay is above 20, so that a frozen delay can be told apart from one
    // that has not started.
    ASSERT_TRUE(driver.RunUntil([&] { return Menu()->GetHintDelay() > 20; }, 200));
    driver.Deactivate();
    driver.Advance(1);
    // Deactivation blocks the menu, and the hint delay then holds its value across 50 updates.
    EXPECT_EQ(Menu()->GetBlockCount(), 1);
    const int delayWhilePaused = Menu()->GetHintDelay();
    driver.Advance(50);
    EXPECT_EQ(Menu()->GetHintDelay(), delayWhilePaused);

    driver.Activate();
    driver.Advance(10);
    EXPECT_EQ(Menu()->GetBlockCount(), 0);
    // Within ten updates of reactivation the block is lifted and the delay is counting again.
    EXPECT_GT(Menu()->GetHintDelay(), delayWhilePaused);
}

}  // namespace
}  // namespace Vorn::Testing
