#include "MenuTestSupport.h"
#include "game/app/DifficultyDialog.h"
#include "game/app/StandardDialogs.h"
#include "game/app/TextBalloon.h"

namespace Vorn::Testing {
namespace {

using NewGameTest = MenuTest;

// A new player enters the park from the menu, hears the host out, presses Play Game and picks the
// hardest difficulty: the profile takes it and the first level is on its way.
TEST_F(NewGameTest, DifficultyChosenOnTheMapStartsTheGame)
{
    WaitForMenuSettled();
    ClickMenuButton(MainMenu::kQuestButton);
    ASSERT_NE(WaitForShownDialog<StandardInputDialog>(MainMenu::kCreatePlayerDialog), nullptr);
    driver.TypeText(L"Nina");
    driver.TypeText(kEnterChar);
    ASSERT_TRUE(driver.RunUntil([&] { return App().map != nullptr && !TransitionRunning(); }, 600));
    Map* map = App().map;
    EXPECT_EQ(driver.CurrentScreen(), map);

    ButtonWidget* playGame = map->ScreenButton(Map::kPlayGameButton);
    ASSERT_NE(playGame, nullptr);
    int ticks = 0;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // The host talks first; Enter moves the talk on.
            if (++ticks % 20 == 0 && map->hostBalloon != nullptr &&
                map->hostBalloon->GetState() == TextBalloon::kShown)
                driver.TypeText(kEnterChar);
            return !playGame->disabled && map->hostBalloon == nullptr;
        },
        6000));

    ClickWidget(*playGame);
    auto* dialog = WaitForShownDialog<DifficultyDialog>(DifficultyDialog::kDialogId);
    ASSERT_NE(dialog, nullptr);
    ClickWidget(*dialog->GetBox(2));
    ClickWidget(*dialog->GetContinueButton());
    ASSERT_TRUE(WaitForDialogGone(DifficultyDialog::kDialogId));
    driver.Advance(2);

    EXPECT_EQ(driver.Profile()->GetName(), L"Nina");
    EXPECT_EQ(driver.Profile()->difficulty, 2);
    EXPECT_FLOAT_EQ(gSpeedFactor, 1.3f);
    EXPECT_FLOAT_EQ(gAmountFactor, 1.3f);
    EXPECT_TRUE(TransitionRunning());
    EXPECT_EQ(App().transition->id, Map::kToFirstLevel);
}

}  // namespace
}  // namespace Vorn::Testing
