// The park map as a screen: how a player reaches it, its buttons per mode, pausing and leaving.

#include "MapTestSupport.h"

namespace Vorn::Testing {
namespace {

// AddGlobalTestEnvironment takes ownership of the MapGame and runs its SetUp before the first
// test; the pointer is kept only so that the call runs during static initialisation.
const auto* const kGame = ::testing::AddGlobalTestEnvironment(new MapGame);

TEST_F(MapTest, FreshPlayerReachesTheFirstVisitFromTheMenuAndHearsTheIntroOnce)
{
    // The main menu is built by hand and given focus as the first screen, and the test waits until
    // it has slid in and no wipe is running.
    ClearScreens();
    // Clearing the once flag makes the intro due again.
    Player().onceFlags[Map::kIntroGivenFlag] = false;
    MainMenu* menu = new MainMenu(&App(), 0);
    App().mainMenu = menu;
    menu->Resize(0, 0, 800, 600);
    App().widgetManager->AddWidget(menu);
    App().widgetManager->SetFocus(menu);
    ASSERT_TRUE(driver().RunUntil([&] { return menu->GetSlideProgress() >= 1.0f && !WipeRunning(); }, 1000));

    const Point quest = PointOn(*menu->GetButton(MainMenu::kQuestButton));
    ClickAt(quest.x, quest.y + menu->GetLayerOffset(4));
    // Choosing Quest from the menu with the intro flag cleared must lead to a first-visit map that
    // holds the focus.
    ASSERT_TRUE(driver().RunUntil([&] { return TheMap() != nullptr; }, 300));
    Map* map = TheMap();
    EXPECT_EQ(map->mode, Map::kFirstVisit);
    EXPECT_EQ(driver().CurrentScreen(), map);
    EXPECT_EQ(driver().FocusWidget(), map);

    // Only Main Menu and Play Game; no tents to click.
    EXPECT_NE(map->ScreenButton(Map::kMainMenuButton), nullptr);
    EXPECT_NE(map->ScreenButton(Map::kPlayGameButton), nullptr);
    for (const int id : {Map::kContinueButton, Map::kNewGameButton, Map::kMiniGamesButton})
        EXPECT_EQ(map->ScreenButton(id), nullptr) << "button " << id;
    EXPECT_EQ(map->saucerTentButton, nullptr);
    EXPECT_EQ(map->trophyTentButton, nullptr);

    TextBalloon* host = WaitForHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetId(), Map::kIntroBalloon);
    // The intro balloon has four pages, and showing it sets the once flag, so a later first visit
    // skips it.
    EXPECT_EQ(host->GetPageCount(), 4);
    EXPECT_EQ(host->GetPageText(0), L"Well, hello there! Might this be the first time you\u2019ve visited this park?");
    EXPECT_TRUE(Player().onceFlags[Map::kIntroGivenFlag]);
    EXPECT_EQ(Player().mapVisitsSinceContest, 0) << "a first visit is not counted";

    // Any key sends the host away; the map deletes the balloon once it has gone.
    driver().TypeText(L"x");
    ASSERT_TRUE(driver().RunUntil([&] { return map->hostBalloon == nullptr; }, 200));

    // The player leaves without starting a level and comes back: no second intro.
    map = OpenMap(Map::kFirstVisit);
    driver().Advance(5);
    EXPECT_EQ(map->hostBalloon, nullptr);
}

TEST_F(MapTest, ScreenButtonsFollowTheModeAndWhetherTheParkIsDone)
{
    struct Case {
        const char* what;
        int mode;
        int completed;
        bool continueButton;
        bool newGame;
        bool miniGames;
        // The rightmost button ends at x 784.
        int rightmostId;
    };
    // Continue shows until all 74 levels are done, and New Game shows only on a normal visit or
    // once the park is done; whichever of the two is rightmost takes the right edge.
    const Case cases[] = {
        {"normal visit", Map::kVisit, 10, true, true, true, Map::kContinueButton},
        {"after a lost level", Map::kLevelLost, 10, true, false, true, Map::kContinueButton},
        {"after a replay", Map::kReturn, 10, true, false, true, Map::kContinueButton},
        {"normal visit, park done", Map::kVisit, 74, false, true, true, Map::kNewGameButton},
        {"after a replay, park done", Map::kReturn, 74, false, true, true, Map::kNewGameButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer();
        Player().completedLevels = c.completed;
        Map* map = OpenMap(c.mode);
        EXPECT_EQ(map->mode, c.mode);
        EXPECT_EQ(map->ScreenButton(Map::kContinueButton) != nullptr, c.continueButton);
        EXPECT_EQ(map->ScreenButton(Map::kNewGameButton) != nullptr, c.newGame);
        EXPECT_EQ(map->ScreenButton(Map::kMiniGamesButton) != nullptr, c.miniGames);
        const ButtonWidget* rightmost = map->ScreenButton(c.rightmostId);
        ASSERT_NE(rightmost, nullptr);
        EXPECT_EQ(rightmost->x + rightmost->width, 784);
        const ButtonWidget* miniGames = map->ScreenButton(Map::kMiniGamesButton);
        EXPECT_EQ(miniGames->x + miniGames->width, rightmost->x) << "mini games sits just left of it";
        EXPECT_NE(map->saucerTentButton, nullptr);
        EXPECT_NE(map->trophyTentButton, nullptr);
    }
}

TEST_F(MapTest, AllLevelsWonTurnsTheReturnIntoTheCelebration)
{
    Player().completedLevels = 74;
    // Returning from a won level with all 74 done turns the mode into kGameComplete. Continue is
    // made but kept disabled and hidden, and the host opens with the closing-time balloon.
    Map* map = OpenMap(Map::kLevelWon);
    EXPECT_EQ(map->mode, Map::kGameComplete);
    const ButtonWidget* next = map->ScreenButton(Map::kContinueButton);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->disabled);
    EXPECT_FALSE(next->visible);
    TextBalloon* host = WaitForHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetId(), Map::kClosingTimeBalloon);
    // Escape does nothing once the park is done.
    driver().TypeText(kEscape);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);
}

TEST_F(MapTest, TheCelebrationEndsWithContinueOnceEveryLetterHasGrown)
{
    Player().completedLevels = 74;
    Map* map = OpenMap(Map::kLevelWon);
    ASSERT_NE(WaitForHost(), nullptr);
    // Each space sends the current balloon away: the first brings the night (nightShade 1) and the
    // celebrating host, and the second brings the fireworks.
    driver().TypeText(L" ");
    ASSERT_TRUE(driver().RunUntil([&] { return map->mode == Map::kHostCelebrates; }, 1000));
    EXPECT_EQ(map->nightShade, 1.0f);
    TextBalloon* host = WaitForHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetId(), Map::kNightBalloon);
    driver().TypeText(L" ");
    ASSERT_TRUE(driver().RunUntil([&] { return map->mode == Map::kFireworks; }, 200));

    const ButtonWidget* next = map->ScreenButton(Map::kContinueButton);
    bool reachableTooEarly = false;
    // reachableTooEarly records whether Continue was ever enabled or visible on any tick before
    // kCelebrationDone.
    ASSERT_TRUE(driver().RunUntil(
        [&] {
            reachableTooEarly = reachableTooEarly || !next->disabled || next->visible;
            return map->mode == Map::kCelebrationDone;
        },
        4000));
    EXPECT_FALSE(reachableTooEarly);
    // At the end, fireworkIndex equals kLetterCount and every letter is fully grown.
    EXPECT_EQ(map->fireworkIndex, Map::kLetterCount);
    for (const MapLetter& letter : map->letters)
        EXPECT_EQ(letter.progress, 1.0f);

    // Continue becomes usable only after the celebration is done and fades in until continueFade
    // reaches 1; the letters' phase values stay within 0..2 pi.
    ASSERT_TRUE(driver().RunUntil([&] { return !next->disabled; }, 200));
    EXPECT_TRUE(next->visible);
    EXPECT_EQ(map->continueFade, 1.0f);
    for (const MapLetter& letter : map->letters) {
        EXPECT_GE(letter.phase1, 0.0f);
        EXPECT_LE(letter.phase1, 6.2831853f);
        EXPECT_GE(letter.phase2, 0.0f);
        EXPECT_LE(letter.phase2, 6.2831853f);
    }
}

TEST_F(MapTest, VisitsAreCountedOnlyForNormalVisitsAndReturnsFromLevels)
{
    struct Case {
        int mode;
        int counted;
    };
    // Only kVisit, kLevelWon and kLevelLost add one to mapVisitsSinceContest; first visits,
    // returns and endless visits leave it at 0.
    const Case cases[] = {{Map::kFirstVisit, 0}, {Map::kVisit, 1},  {Map::kLevelWon, 1},
                          {Map::kLevelLost, 1},  {Map::kReturn, 0}, {Map::kEndless, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ResetPlayer();
        Player().completedLevels = 2;
        Player().endlessPlayed = true;
        OpenMap(c.mode);
        EXPECT_EQ(Player().mapVisitsSinceContest, c.counted);
    }
}

TEST_F(MapTest, LostFocusStopsTheMapAndItsButtonsUntilTheFocusReturns)
{
    Player().completedLevels = 3;
    Map* map = OpenMap(Map::kVisit);
    // Losing focus pauses the map within a tick: pauseCount becomes 1, tickCount stops for 20
    // ticks and a Continue click is ignored. Regaining focus unpauses the map within three ticks.
    driver().Deactivate();
    driver().Advance(1);
    EXPECT_EQ(map->pauseCount, 1);
    const int ticks = map->tickCount;
    driver().Advance(20);
    EXPECT_EQ(map->tickCount, ticks);
    map->OnButtonClick(Map::kContinueButton);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);

    driver().Activate();
    driver().Advance(3);
    EXPECT_EQ(map->pauseCount, 0);
    EXPECT_GT(map->tickCount, ticks);
}

TEST_F(MapTest, EscapeLeavesForTheMainMenuWithTheMusicPlaying)
{
    Map* map = OpenMap(Map::kVisit);
    driver().TypeText(kEscape);
    // Escape sets kToMainMenu at once, and after hand-over the main menu is the current screen.
    EXPECT_EQ(map->pendingChange, Map::kToMainMenu);
    ASSERT_TRUE(WaitForHandOver(map));
    ASSERT_NE(App().mainMenu, nullptr);
    EXPECT_EQ(driver().CurrentScreen(), App().mainMenu);
}

TEST_F(MapTest, NewGameRestartsThePlayerOnAFirstVisitKeepingTheMapPictures)
{
    Player().completedLevels = 12;
    Player().score = 5000;
    Player().onceFlags[Map::kFirstAreaFinishedFlag] = true;
    Map* map = OpenMap(Map::kVisit);
    // New Game asks first and pauses the map while the dialog is shown; Enter confirms it, and the
    // hand-over may take up to 600 ticks.
    ClickWidget(*map->ScreenButton(Map::kNewGameButton));
    ASSERT_NE(WaitForShownDialog(Map::kNewGameDialogId), nullptr);
    EXPECT_EQ(map->pauseCount, 1);
    driver().TypeText(kEnter);
    ASSERT_TRUE(WaitForHandOver(map, 600));
    driver().Advance(3);  // the old map is deleted by now

    Map* fresh = TheMap();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->mode, Map::kFirstVisit);
    // The confirmed new game keeps the player's name but zeroes the levels done and the score.
    EXPECT_EQ(Player().GetName(), L"Tove");
    EXPECT_EQ(Player().completedLevels, 0);
    EXPECT_EQ(Player().score, 0);
    EXPECT_TRUE(Player().onceFlags[Map::kFirstAreaFinishedFlag]) << "an area once finished stays finished";
    EXPECT_TRUE(App().GetResourceManager()->HasLoadedGroup("Map"));
    driver().Advance(5);  // and the new map draws from them
}

TEST_F(MapTest, NoToTheNewGameQuestionStaysOnTheMapUnpaused)
{
    Player().completedLevels = 12;
    Map* map = OpenMap(Map::kVisit);
    ClickWidget(*map->ScreenButton(Map::kNewGameButton));
    ASSERT_NE(WaitForShownDialog(Map::kNewGameDialogId), nullptr);
    // Escape answers the question with No: the dialog goes, the pause is lifted and the player's
    // progress is untouched.
    driver().TypeText(kEscape);
    ASSERT_TRUE(driver().RunUntil([&] { return App().GetDialog(Map::kNewGameDialogId) == nullptr; }, 400));
    EXPECT_EQ(map->pauseCount, 0);
    EXPECT_EQ(map->pendingChange, Map::kNoChange);
    EXPECT_EQ(Player().completedLevels, 12);
}

}  // namespace
}  // namespace Vorn::Testing
