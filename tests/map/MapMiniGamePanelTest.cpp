// The mini-game panel: opening it, its buttons by ticket, closing it, and spending a ticket.

#include "MapTestSupport.h"

namespace Vorn::Testing {
namespace {

class MapPanelTest : public MapTest {
protected:
    // Opens the map in kReturn mode with 10 levels done and the given tickets for kinds 0, 1 and
    // 2, then clicks Mini Games.
    Map* OpenPanel(int balloonTickets, int cakeTickets, int circusTickets)
    {
        Player().completedLevels = 10;
        Player().tickets[0] = balloonTickets;
        Player().tickets[1] = cakeTickets;
        Player().tickets[2] = circusTickets;
        // The ticket hints have been given, so the host keeps quiet.
        for (bool& shown : Player().ticketHintShown)
            shown = true;
        Map* map = OpenMap(Map::kReturn);
        ClickWidget(*map->ScreenButton(Map::kMiniGamesButton));
        return map;
    }

    void WaitForPanelShown(Map* map)
    {
        // panelContents reaches 1.0 once the panel is fully shown; the wait gives up after 300
        // ticks.
        ASSERT_TRUE(driver().RunUntil([&] { return map->panelContents >= 1.0f; }, 300));
    }
};

TEST_F(MapPanelTest, WithoutATicketTheHostExplainsInsteadOfOpeningThePanel)
{
    // With no ticket at all, the panel stays closed and its buttons are never made.
    Map* map = OpenPanel(0, 0, 0);
    EXPECT_EQ(map->panelState, Map::kPanelClosed);
    EXPECT_EQ(map->miniGameButtons[0], nullptr);
    TextBalloon* host = WaitForHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetPageText(0),
              L"I'm sorry, but in order to play a ^4040e0^mini game^oldclr^ you need a ^4040e0^ticket.^oldclr^");
}

TEST_F(MapPanelTest, OnlyTheMiniGamesWithATicketCanBeChosen)
{
    // Only the cake kind has tickets, so buttons 0 and 2 exist but are disabled.
    Map* map = OpenPanel(0, 3, 0);
    ASSERT_EQ(map->panelState, Map::kPanelOpen);
    for (int kind = 0; kind < 3; ++kind) {
        ASSERT_NE(map->miniGameButtons[kind], nullptr);
        EXPECT_EQ(map->miniGameButtons[kind]->disabled, kind != 1) << "kind " << kind;
    }
    // The three sit side by side with Zavoz Oziv in the middle of the screen.
    const ButtonWidget& middle = *map->miniGameButtons[1];
    EXPECT_EQ(middle.x + middle.width / 2, 400);
    EXPECT_EQ(map->miniGameButtons[0]->x + middle.width, middle.x);
    EXPECT_EQ(map->miniGameButtons[2]->x, middle.x + middle.width);
    // The screen buttons and the tents wait under the panel.
    EXPECT_TRUE(map->ScreenButton(Map::kContinueButton)->disabled);
    EXPECT_EQ(map->trophyTentButton->GetState(), AlphaButton::STATE_DISABLED);
}

TEST_F(MapPanelTest, EscapeOrAPressOnTheMapClosesThePanelAndGivesTheMapBack)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "press on the map");
        ResetPlayer();
        Map* map = OpenPanel(1, 0, 0);
        WaitForPanelShown(map);
        if (byKey) {
            // The first Escape starts closing at once; a second Escape during closing must not
            // turn into leaving the map.
            driver().TypeText(kEscape);
            EXPECT_EQ(map->panelState, Map::kPanelClosing);
            driver().TypeText(kEscape);  // a second Escape changes nothing
            EXPECT_EQ(map->pendingChange, Map::kNoChange);
        } else {
            // A press at (400, 550) counts as a press on the map rather than on the panel.
            ClickAt(400, 550);
        }
        EXPECT_EQ(map->panelState, Map::kPanelClosing);
        ASSERT_TRUE(driver().RunUntil([&] { return map->panelState == Map::kPanelClosed; }, 300));
        // Once the panel is closed, the mini-game buttons are deleted, and the screen buttons and
        // the trophy tent take input again.
        EXPECT_EQ(map->miniGameButtons[0], nullptr);
        EXPECT_FALSE(map->ScreenButton(Map::kContinueButton)->disabled);
        EXPECT_TRUE(map->ScreenButton(Map::kContinueButton)->mouseHittable);
        EXPECT_EQ(map->trophyTentButton->GetState(), AlphaButton::STATE_NORMAL);
        EXPECT_EQ(map->pendingChange, Map::kNoChange);
    }
}

TEST_F(MapPanelTest, ChoosingAMiniGameSpendsItsTicketWhenTheGameStarts)
{
    MapScreens::miniGames[1] = MakeFakeScreen;
    // Only the cake ticket should be spent; the circus ticket shows that the other kinds are left
    // alone.
    Map* map = OpenPanel(0, 3, 1);
    WaitForPanelShown(map);
    ClickWidget(*map->miniGameButtons[1]);
    EXPECT_EQ(map->pendingChange, Map::kToCakeMiniGame);
    // The shown row drops at once, while Player().tickets stays at 3 until the hand-over; every
    // mini-game button is disabled so that no second choice can be made.
    EXPECT_EQ(map->ShownTicketCount(1), 2) << "the spent ticket has left the row";
    for (const ButtonWidget* button : map->miniGameButtons)
        EXPECT_TRUE(button->disabled);
    // The ticket falls for a while before the wipe closes; it is still the player's until then.
    driver().Advance(45);
    EXPECT_EQ(App().transition->phase, Transition::PHASE_CLOSING);
    EXPECT_EQ(Player().tickets[1], 3);
    ASSERT_TRUE(WaitForHandOver(map));
    EXPECT_EQ(Log().made, 1);
    EXPECT_EQ(driver().CurrentScreen(), Log().screen);
    EXPECT_EQ(Player().tickets[1], 2);
    EXPECT_EQ(Player().tickets[2], 1);
}

TEST_F(MapPanelTest, AMiniGameNotInTheGameYetKeepsItsTicket)
{
    // A null factory stands for a mini game the game lacks. The click sets no change, keeps the
    // panel open and keeps both tickets, even 200 ticks later.
    MapScreens::miniGames[0] = nullptr;
    Map* map = OpenPanel(2, 0, 0);
    WaitForPanelShown(map);
    ClickWidget(*map->miniGameButtons[0]);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);
    EXPECT_FALSE(WipeRunning());
    EXPECT_EQ(map->panelState, Map::kPanelOpen);
    driver().Advance(200);
    EXPECT_EQ(Player().tickets[0], 2);
    EXPECT_EQ(TheMap(), map);
}

TEST_F(MapPanelTest, ADamagedTicketCountIsShownWithinTheScreen)
{
    Map* map = OpenPanel(0, 0, 2000000000);
    WaitForPanelShown(map);
    // TicketCount caps the stored count at kMaxShownTickets, so drawing the row stays bounded.
    EXPECT_EQ(map->TicketCount(2), Map::kMaxShownTickets);
    driver().Advance(3);  // drawn without taking forever
    EXPECT_EQ(map->panelState, Map::kPanelOpen);
}

}  // namespace
}  // namespace Vorn::Testing
