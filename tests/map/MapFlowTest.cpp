// Where the map leads: levels, the contest, the trophy tent, endless boards; and what the host says.

#include "MapTestSupport.h"

#include <vector>

namespace Vorn::Testing {
namespace {

TEST_F(MapTest, ChoosingALevelStartsItThroughTheApplication)
{
    // spot indexes MapLevelSpots, and change is both the expected pendingChange and the transition
    // id. level is what the fake starter logs: -1 for the next level and the spot's index for a
    // replay.
    struct Case {
        const char* what;
        int spot;  // -1: Enter instead of a click
        int change;
        int level;
    };
    const Case cases[] = {
        {"the next level's spot", 12, Map::kToNextLevel, -1},
        {"Enter", -1, Map::kToNextLevel, -1},
        {"a level done before", 5, Map::kToReplay, 5},
        {"the first level", 0, Map::kToReplay, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer();
        ResetLog();
        MapScreens::levelStarter = FakeLevelStart;
        // With 12 levels done, spot 12 is the next level and spots 0..11 are replays.
        Player().completedLevels = 12;
        Map* map = OpenMap(Map::kVisit);
        if (c.spot < 0)
            driver().TypeText(kEnter);
        else
            ClickAt(MapLevelSpots[c.spot].x, MapLevelSpots[c.spot].y);
        // The change is recorded by the click itself, before the wipe runs. The level starter is
        // called only at hand-over, exactly once, and after that the app holds no map.
        EXPECT_EQ(map->pendingChange, c.change);
        EXPECT_EQ(App().transition->id, c.change);
        ASSERT_TRUE(WaitForHandOver(map));
        EXPECT_EQ(Log().made, 1);
        EXPECT_EQ(Log().level, c.level);
        EXPECT_EQ(App().map, nullptr);
    }
}

// The tents' hit areas are invisible shapes over the park picture, and some spots lie on them; a click on
// such a spot starts its level, not the tent behind it.
TEST_F(MapTest, ASpotOverATentsHitAreaStartsItsLevelAndNotTheTent)
{
    MapScreens::levelStarter = FakeLevelStart;
    Player().completedLevels = 73;
    Map* map = OpenMap(Map::kVisit);
    // This collects the spots that either tent's HitTest also claims; every spot is reachable
    // because 73 levels are done.
    std::vector<int> covered;
    for (int spot = 0; spot < 73; ++spot) {
        const Point at = MapLevelSpots[spot];
        if (map->saucerTentButton->HitTest(at.x, at.y) || map->trophyTentButton->HitTest(at.x, at.y))
            covered.push_back(spot);
    }
    ASSERT_FALSE(covered.empty()) << "no spot lies on a tent's hit area: this test shows nothing";
    for (const int spot : covered) {
        SCOPED_TRACE(spot);
        ResetLog();
        // Making the covered spot the next level means a click on it must give kToNextLevel and
        // log -1, and neither tent screen may be made.
        Player().completedLevels = spot;
        Player().mapVisitsSinceContest = 0;  // no invitation from the host in between
        map = OpenMap(Map::kVisit);
        ClickAt(MapLevelSpots[spot].x, MapLevelSpots[spot].y);
        EXPECT_EQ(map->pendingChange, Map::kToNextLevel);
        ASSERT_TRUE(WaitForHandOver(map));
        EXPECT_EQ(Log().made, 1);
        EXPECT_EQ(Log().level, -1);
        EXPECT_EQ(App().saucerBoard, nullptr);
        EXPECT_EQ(App().trophyTent, nullptr);
    }
}

TEST_F(MapTest, ClicksOnASpotNeedTheSameSpotUnderPressAndRelease)
{
    MapScreens::levelStarter = FakeLevelStart;
    Player().completedLevels = 12;
    Map* map = OpenMap(Map::kVisit);
    const Point from = MapLevelSpots[4];
    const Point to = MapLevelSpots[6];
    // The press lands on spot 4 and the release on spot 6, with two ticks after each event; the
    // map must drop the press rather than start either level.
    driver().MoveMouse(from.x, from.y);
    driver().Advance(2);
    driver().MouseDown(from.x, from.y);
    driver().Advance(2);
    driver().MoveMouse(to.x, to.y);
    driver().Advance(2);
    driver().MouseUp(to.x, to.y);
    driver().Advance(2);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);
    EXPECT_EQ(map->pressedSpot, -1);
}

TEST_F(MapTest, SpotsOfAFirstVisitGlowButLeadNowhere)
{
    MapScreens::levelStarter = FakeLevelStart;
    Map* map = OpenMap(Map::kFirstVisit);
    // On a first visit the click still marks spot 0 as hovered but sets no change.
    ClickAt(MapLevelSpots[0].x, MapLevelSpots[0].y);
    EXPECT_EQ(map->hoveredSpot, 0);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);
}

TEST_F(MapTest, ALevelTheApplicationCannotStartBringsTheMapBack)
{
    // A starter that returns false makes the start fail after hand-over.
    MapScreens::levelStarter = [](GameApp*, int level) {
        Log().level = level;
        return false;
    };
    Player().completedLevels = 3;
    Map* map = OpenMap(Map::kVisit);
    driver().TypeText(kEnter);
    ASSERT_TRUE(WaitForHandOver(map));
    // The failed start opens a new map in kReturn mode as the current screen, and the Map picture
    // group must still be loaded after the old map is gone.
    Map* back = TheMap();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mode, Map::kReturn);
    EXPECT_EQ(driver().CurrentScreen(), back);
    driver().Advance(3);  // the old map is gone and the pictures are still there
    EXPECT_TRUE(App().GetResourceManager()->HasLoadedGroup("Map"));
    WaitForWipe();
    EXPECT_EQ(back->pendingChange, Map::kNoChange);
}

TEST_F(MapTest, ScreensNotInTheGameYetAreRefusedOnTheMap)
{
    // A null factory stands for a screen the game lacks, so the click must neither set a change
    // nor start a wipe.
    MapScreens::trophyTent = nullptr;
    Player().completedLevels = 10;
    Map* map = OpenMap(Map::kVisit);
    const Point tent = PointOn(*map->trophyTentButton);
    ClickAt(tent.x, tent.y);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);
    EXPECT_FALSE(WipeRunning());
    EXPECT_EQ(TheMap(), map);
}

TEST_F(MapTest, TheTrophyTentAndTheHiscoreScreenOpenFromTheMap)
{
    Player().completedLevels = 3;
    Map* map = OpenMap(Map::kVisit);
    const Point tent = PointOn(*map->trophyTentButton);
    ClickAt(tent.x, tent.y);
    ASSERT_TRUE(WaitForHandOver(map));
    ASSERT_NE(App().trophyTent, nullptr);
    EXPECT_EQ(driver().CurrentScreen(), App().trophyTent);

    // After the whole park, Continue leads to the hiscore table with the run's score.
    ResetPlayer();
    Player().completedLevels = 74;
    Player().score = 4321;
    map = OpenMap(Map::kGameComplete);
    // OnButtonClick is called directly rather than through a click on the button; in
    // kGameComplete, Continue leads to the hiscore screen instead of a level.
    map->OnButtonClick(Map::kContinueButton);
    EXPECT_EQ(map->pendingChange, Map::kToNextLevel);
    ASSERT_TRUE(WaitForHandOver(map));
    ASSERT_NE(App().topBlatzer, nullptr);
    EXPECT_EQ(driver().CurrentScreen(), App().topBlatzer);
}

TEST_F(MapTest, TheTentsLeadToTheContestAndTheTrophyTent)
{
    // mode is how the map is opened, and argument is what the fake screen factory receives.
    struct Case {
        const char* what;
        int mode;
        int completed;
        int bestAtCompleted;
        bool trophyTent;
        int change;
        int argument;
    };
    // The contest argument depends on both the levels done and the best score at the next level:
    // with 8 done it is 0, or 1 once bestScore[8] is nonzero. The trophy tent gets 1 from a visit
    // and 2 after a lost level.
    const Case cases[] = {
        {"contest right after the balloons", Map::kVisit, 8, 0, false, Map::kToContest, 0},
        {"contest once the cakes have begun", Map::kVisit, 8, 500, false, Map::kToContest, 1},
        {"contest right after the cakes", Map::kVisit, 17, 0, false, Map::kToContest, 1},
        {"contest in the third area", Map::kVisit, 20, 0, false, Map::kToContest, 2},
        {"contest after the third area", Map::kReturn, 31, 0, false, Map::kToContest, 0},
        {"trophy tent from a visit", Map::kVisit, 3, 0, true, Map::kToTrophyTent, 1},
        {"trophy tent after a lost level", Map::kLevelLost, 3, 0, true, Map::kToTrophyTent, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer();
        ResetLog();
        MapScreens::contest = MakeFakeScreen;
        MapScreens::trophyTent = MakeFakeScreen;
        Player().completedLevels = c.completed;
        // bestScore is indexed by level, so index completed is the level to play next.
        Player().bestScore[c.completed] = c.bestAtCompleted;
        Player().contestsPlayed = 1;
        Map* map = OpenMap(c.mode);
        // Some modes and counts open with the host talking; a space dismisses the balloon so that
        // the tent can be clicked.
        if (map->hostBalloon != nullptr) {
            ASSERT_NE(WaitForHost(), nullptr);
            driver().TypeText(L" ");
            ASSERT_TRUE(driver().RunUntil([&] { return map->hostBalloon == nullptr; }, 200));
        }
        // The count is set after opening, so the last check shows that the contest tent resets it
        // to 0 while the trophy tent leaves it at 2.
        Player().mapVisitsSinceContest = 2;
        const Point at = PointOn(c.trophyTent ? *map->trophyTentButton : *map->saucerTentButton);
        ClickAt(at.x, at.y);
        EXPECT_EQ(map->pendingChange, c.change);
        ASSERT_TRUE(WaitForHandOver(map));
        EXPECT_EQ(Log().made, 1);
        EXPECT_EQ(Log().argument, c.argument);
        EXPECT_EQ(driver().CurrentScreen(), Log().screen);
        EXPECT_EQ(Player().mapVisitsSinceContest, c.trophyTent ? 2 : 0);
    }
}

TEST_F(MapTest, TheContestTentStaysClosedBeforeSixLevels)
{
    MapScreens::contest = MakeFakeScreen;
    // Five levels done is one short of the six the contest needs, so the host explains instead of
    // setting a change.
    Player().completedLevels = 5;
    Map* map = OpenMap(Map::kVisit);
    const Point at = PointOn(*map->saucerTentButton);
    ClickAt(at.x, at.y);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);
    TextBalloon* host = WaitForHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetPageText(0),
              L"Sorry, but the Rezuzodu Rerezo Contest hasn't opened yet. Please come back later!");
}

TEST_F(MapTest, EndlessAreasStartTheirBoardAtTheChosenDifficulty)
{
    for (int i = 0; i < 3; ++i)
        MapScreens::endlessBoards[i] = MakeFakeScreen;
    Player().completedLevels = 40;
    Player().endlessPlayed = true;
    // The app's stored difficulty decides which box starts ticked.
    App().smashManiaDifficulty = 1;
    Map* map = OpenMap(Map::kEndless);
    ASSERT_TRUE(map->difficultyBoxes[1]->checked);
    // The boxes act as a single choice: ticking box 2 moves both map->difficulty and the app's
    // stored difficulty to 2, and unticks box 1.
    ClickWidget(*map->difficultyBoxes[2]);
    EXPECT_EQ(map->difficulty, 2);
    EXPECT_EQ(App().smashManiaDifficulty, 2);
    EXPECT_FALSE(map->difficultyBoxes[1]->checked);
    EXPECT_TRUE(map->difficultyBoxes[2]->checked);
    // A second click on the ticked box leaves it ticked.
    ClickWidget(*map->difficultyBoxes[2]);
    EXPECT_TRUE(map->difficultyBoxes[2]->checked);

    // PointOnlyOn picks a point on the circus area that lies outside areas 0 and 1, so only that
    // button can take the click; the factory then receives area index 2.
    const Point circus = PointOnlyOn(*map->areaButtons[2], {map->areaButtons[0], map->areaButtons[1]});
    ClickAt(circus.x, circus.y);
    EXPECT_EQ(map->pendingChange, Map::kToCircusArea);
    ASSERT_TRUE(WaitForHandOver(map));
    EXPECT_EQ(Log().argument, 2);
}

TEST_F(MapTest, TheHostGreetsByTheFirstRuleThatApplies)
{
    // visitsBefore and visitsAfter are mapVisitsSinceContest before and after opening the map.
    struct Case {
        const char* what;
        int mode;
        int completed;
        int balloonTickets;
        bool hintShown;
        int contests;
        int visitsBefore;
        bool endlessPlayed;
        const wchar_t* firstPage;  // null: no greeting
        int visitsAfter;
    };
    // A counted visit adds one before the host decides. With six levels done, 2 becomes 3, which
    // brings the invitation and resets the count to 0; with five done it stays 3. After a contest,
    // the fifth visit (4 + 1) brings the reminder. Endless visits are not counted, and finishing
    // the first area outranks the ticket greeting.
    const Case cases[] = {
        {"first area done, with a ticket", Map::kLevelWon, 8, 1, false, 0, 0, false,
         L"Ah, I see that you're done popping balloons.\nI hope you enjoyed it!", 1},
        {"a ticket not yet explained", Map::kLevelWon, 9, 1, false, 0, 0, false,
         L"Look at that! You've picked up a ^4040e0^ticket for the Vivured Urave mini game.^oldclr^", 1},
        {"a ticket explained before", Map::kVisit, 9, 1, true, 0, 0, false, nullptr, 1},
        {"third visit without a contest", Map::kVisit, 6, 0, false, 0, 2, false,
         L"Hello there!\nSay, would you be interested in winning some ^4040e0^fabulous prizes?^oldclr^", 0},
        {"invitation needs six levels", Map::kVisit, 5, 0, false, 0, 2, false, nullptr, 3},
        {"after a contest, fifth visit", Map::kLevelLost, 7, 0, false, 1, 4, false,
         L"Hi there!\nI hope you haven't forgotten about all these ^4040e0^nice prizes!^oldclr^", 0},
        {"after a contest, fourth visit", Map::kLevelLost, 7, 0, false, 1, 3, false, nullptr, 4},
        {"endless mode the first time", Map::kEndless, 20, 1, false, 0, 0, false,
         L"Hello there!\nSo this is the first time you've tried Zuziz Udeza?", 0},
        {"endless mode again, even with a ticket", Map::kEndless, 20, 1, false, 0, 9, true, nullptr, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer();
        Player().completedLevels = c.completed;
        Player().tickets[0] = c.balloonTickets;
        Player().ticketHintShown[0] = c.hintShown;
        Player().contestsPlayed = c.contests;
        Player().mapVisitsSinceContest = c.visitsBefore;
        Player().endlessPlayed = c.endlessPlayed;
        Map* map = OpenMap(c.mode);
        if (c.firstPage == nullptr) {
            EXPECT_EQ(map->hostBalloon, nullptr);
        } else {
            ASSERT_NE(map->hostBalloon, nullptr);
            EXPECT_EQ(map->hostBalloon->GetPageText(0), c.firstPage);
        }
        EXPECT_EQ(Player().mapVisitsSinceContest, c.visitsAfter);
    }
}

}  // namespace
}  // namespace Vorn::Testing
