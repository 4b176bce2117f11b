// What the three mini games share: pausing with the window's focus and the wait after it, the exit
// question, the tutorial of the first visit, the completion sign and the award a won level grants.

#include <climits>
#include <functional>

#include "MiniGameTestSupport.h"
#include "engine/util/CRand.h"
#include "game/app/GameDialog.h"
#include "game/app/StandardDialogs.h"
#include "game/app/TutorialDialog.h"
#include "game/kit/Particles.h"

namespace Vorn::Testing {
namespace {

// Typed through the driver as raw characters. Escape asks the exit question and, once it is up,
// answers "No"; Enter answers "Yes" or closes the tutorial.
constexpr wchar_t kEnter[] = L"\r";
constexpr wchar_t kEscape[] = L"\x1b";

// The three games by panel index.
struct GameAccess {
    const char* name;
    int index;
};

// Each name is used only in SCOPED_TRACE. The index picks the map panel, the ticket slot and the
// opened game.
const GameAccess kGames[] = {
    {"Vivured Urave", kBalloonMiniGameIndex},
    {"Zavoz Oziv", kCakeMiniGameIndex},
    {"Vezad Ezeroz", kCircusMiniGameIndex},
};

// A reference dynamic_cast throws if the widget is not a MiniGame, so a wrong widget fails the
// test instead of being read as one. A count of 1 means paused, 0 means playing.
int PauseCount(Widget* game) { return dynamic_cast<MiniGame&>(*game).pause.count; }

class MiniGameFrameTest : public MiniGameTest {
protected:
    GameDialog* WaitForShownDialog(int id)
    {
        GameDialog* shown = nullptr;
        driver().RunUntil(
            [&] {
                // Looks the dialog up again on every update because it is only created partway
                // through the run.
                shown = dynamic_cast<GameDialog*>(App().GetDialog(id));
                return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN;
            },
            400);
        // Checks again because RunUntil may have stopped at its 400-update limit. A dialog that
        // exists but is not yet fully shown gives null.
        return shown != nullptr && shown->GetState() == GameDialog::STATE_SHOWN ? shown : nullptr;
    }

    // The game of that panel index opened afresh from the map with one ticket.
    Widget* OpenWithOneTicket(int index)
    {
        // Clearing the screens and reopening the map means each iteration starts from the map and
        // not from the previous game.
        ClearScreens();
        OpenMap();
        // One ticket, so the later checks can see that opening the game spends it (0 afterwards).
        Player().tickets[index] = 1;
        return StartFromPanel(index);
    }
};

TEST_F(MiniGameFrameTest, LosingTheFocusPausesPlayUntilTheWaitAfterItsReturnIsOver)
{
    struct Case {
        bool windowed;
        int heldTicks;
    };
    // A window waits 25 updates after focus returns; full screen waits 100.
    for (const Case& c : {Case{true, 25}, Case{false, 100}}) {
        SCOPED_TRACE(c.windowed ? "window" : "full screen");
        const bool wasWindowed = App().mWindowed;
        auto game = MakeBare<CakeMiniGame>();
        // Marks the ready banner done so that, in this bare game, only the focus pause can hold
        // the clock.
        game->readyBanner.done = true;
        // Registers the bare game as the app's cake game so the focus change made through the
        // driver reaches it.
        App().cakeMiniGame = game.get();
        App().mWindowed = c.windowed;
        driver().Deactivate();
        EXPECT_EQ(game->pause.count, 1);
        const int frozen = game->timeLeft;
        // Both per-tick paths run 50 times while paused, and timeLeft must stay unchanged.
        for (int tick = 0; tick < 50; ++tick) {
            game->Update();
            game->UpdateFraction(1.0f);
        }
        EXPECT_EQ(game->timeLeft, frozen);
        driver().Activate();
        EXPECT_EQ(game->pause.count, 0);
        int held = 0;
        // held counts the update that first moves the clock too, so a held of 25 means the clock
        // changed on the 25th update after Activate. The cap of 500 ends the loop if play never
        // resumes.
        while (game->timeLeft == frozen && held < 500) {
            game->Update();
            ++held;
        }
        // The tick that ends the wait is also the first that plays.
        EXPECT_EQ(held, c.heldTicks);
        // The app is shared across tests and the game is freed at the end of the loop, so both
        // settings are put back.
        App().cakeMiniGame = nullptr;
        App().mWindowed = wasWindowed;
    }
}

TEST_F(MiniGameFrameTest, EveryMiniGamePausesWithTheFocusAndResumesWithIt)
{
    for (const GameAccess& access : kGames) {
        SCOPED_TRACE(access.name);
        Widget* game = OpenWithOneTicket(access.index);
        ASSERT_NE(game, nullptr);
        driver().Deactivate();
        EXPECT_EQ(PauseCount(game), 1);
        driver().Activate();
        EXPECT_EQ(PauseCount(game), 0);
    }
}

TEST_F(MiniGameFrameTest, TheExitQuestionAnsweredNoResumesAndYesLeavesForTheMap)
{
    for (const GameAccess& access : kGames) {
        SCOPED_TRACE(access.name);
        Widget* game = OpenWithOneTicket(access.index);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(Player().tickets[access.index], 0);
        driver().TypeText(kEscape);
        GameDialog* question = WaitForShownDialog(kMiniGameExitDialogId);
        ASSERT_NE(question, nullptr);
        // The question itself pauses the game.
        EXPECT_EQ(PauseCount(game), 1);
        driver().TypeText(kEscape);  // "No"
        ASSERT_TRUE(driver().RunUntil([&] { return App().GetDialog(kMiniGameExitDialogId) == nullptr; }, 400));
        EXPECT_EQ(PauseCount(game), 0);
        // Answering "No" must not start the screen wipe that leads back to the map.
        EXPECT_FALSE(WipeRunning());

        driver().TypeText(kEscape);
        ASSERT_NE(WaitForShownDialog(kMiniGameExitDialogId), nullptr);
        driver().TypeText(kEnter);  // "Yes"
        ASSERT_TRUE(driver().RunUntil([&] { return OpenedMiniGame(access.index) == nullptr; }, 600));
        ASSERT_NE(App().map, nullptr);
        // Leaving through "Yes" opens the map in its return mode.
        EXPECT_EQ(App().map->mode, Map::kReturn);
        EXPECT_EQ(Player().tickets[access.index], 0) << "the visit's ticket is not given back";
    }
}

TEST_F(MiniGameFrameTest, TheFirstVisitExplainsTheGameBeforeTheReadyBanner)
{
    const std::pair<int, const wchar_t*> visits[] = {{kBalloonMiniGameIndex, L"Vivured Urave"},
                                                     {kCakeMiniGameIndex, L"Zavoz Oziv"},
                                                     {kCircusMiniGameIndex, L"Vezad Ezeroz"}};
    for (const auto& [index, title] : visits) {
        SCOPED_TRACE(index);
        ClearScreens();
        OpenMap();
        Player().tickets[index] = 1;
        // A level count of 0 makes this the first visit, which is what brings up the tutorial.
        Player().miniGameCounters[index] = 0;
        Widget* game = StartFromPanel(index);
        ASSERT_NE(game, nullptr);
        GameDialog* tutorial = WaitForShownDialog(kMiniGameTutorialDialogId);
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->GetTitle(), title);
        EXPECT_EQ(PauseCount(game), 1);
        driver().TypeText(kEnter);
        ASSERT_TRUE(driver().RunUntil([&] { return App().GetDialog(kMiniGameTutorialDialogId) == nullptr; }, 400));
        EXPECT_EQ(PauseCount(game), 0);
    }
}

TEST_F(MiniGameFrameTest, TheCompletionSignOffersItsButtonsOnlyOnceTheyHaveSlidIn)
{
    struct Case {
        const char* what;
        int tickets;
        bool clickContinue;
        int result;
    };
    const Case cases[] = {{"Continue", 2, true, CompleteEffect::kContinue},
                          {"Not now", 2, false, CompleteEffect::kLeave},
                          {"Sure", 0, false, CompleteEffect::kLeave}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompleteEffect sign;
        // With 0 tickets, only the leave button exists, labelled "Sure" and centred on x 400 (its
        // x plus half its width).
        sign.Start(kAwardExtraLife, IMAGE_RESULT_LEVEL_COMPLETED, c.tickets);
        ASSERT_NE(sign.leaveButton, nullptr);
        EXPECT_EQ(sign.continueButton != nullptr, c.tickets > 0);
        if (c.tickets == 0) {
            EXPECT_EQ(sign.leaveButton->label, L"Sure");
            EXPECT_EQ(sign.leaveButton->x + sign.leaveButton->width / 2, 400);
        }
        int ticks = 0;
        // Runs the sign until its leave button is enabled. That must take more than 300 ticks and
        // fewer than 1000.
        while (sign.leaveButton->disabled && ticks < 1000) {
            sign.Update();
            sign.UpdateF(1.0f);
            ++ticks;
        }
        EXPECT_GT(ticks, 300) << "the buttons come after the lines";
        EXPECT_LT(ticks, 1000);
        ClickButton(c.clickContinue ? sign.continueButton : sign.leaveButton);
        // Clicking disables the buttons at once, so a second click cannot choose again.
        EXPECT_TRUE(sign.leaveButton->disabled) << "a result is chosen once";
        int result = 0;
        // Keeps ticking until Update returns a nonzero result. After that, the sign is finished
        // and inactive and has freed its leave button.
        for (int tick = 0; tick < 1000 && result == 0; ++tick) {
            sign.UpdateF(1.0f);
            result = sign.Update();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(sign.finished);
        EXPECT_FALSE(sign.active);
        EXPECT_EQ(sign.leaveButton, nullptr);
    }
}

TEST_F(MiniGameFrameTest, ThePrizeShowsItsAmountForThePark)
{
    struct Case {
        int kind;
        int area;
        Image* amount;
    };
    // The amount depends on the area as well as the kind: the long blowpipe in area 0 shows x25,
    // while large cakes in area 3 show x50. Kind 12 is expected to give no image.
    const Case cases[] = {
        {kAwardLongBlowpipe, 0, IMAGE_MG_X25}, {kAwardLargeCakes, 3, IMAGE_MG_X50}, {kAwardPowerPunches, 2, IMAGE_MG_X3},
        {kAwardWeddingCakes, 5, IMAGE_MG_X5},  {kAwardAutoAim, 0, IMAGE_MG_X30SEC}, {kAwardMultiAim, 5, IMAGE_MG_X30SEC},
        {kAwardExtraLife, 4, IMAGE_MG_X1},     {12, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteEffect::AmountImageFor(c.kind, c.area), c.amount) << c.kind << " in area " << c.area;
}

// ---- awards ----

PlayerProfile AwardProfile(int lives, int parkLevels, int autoAim, int multiAim, bool firstIntroduced,
                           bool secondIntroduced, int game)
{
    // A blank profile, so only the fields set below can steer the award.
    PlayerProfile profile(PlayerProfile::Blank{});
    profile.lives = lives;
    profile.completedLevels = parkLevels;
    profile.autoStocks[0] = autoAim;
    profile.autoStocks[1] = multiAim;
    // The flag slots come from the game, so each case marks only its own game's items.
    profile.onceFlags[FirstItemIntroducedFlag(game)] = firstIntroduced;
    profile.onceFlags[SecondItemIntroducedFlag(game)] = secondIntroduced;
    return profile;
}

TEST(MiniGameAwardTest, TheLevelCountChoosesTheAwardAndFallsBackWhenItCannotBeGiven)
{
    struct Case {
        const char* what;
        int game;
        int levelsBefore;
        int lives;
        int parkLevels;
        int autoAim;
        bool firstIntroduced;
        bool secondIntroduced;
        int award;
    };
    // As the case names read it, levelsBefore works modulo 5: 5 and 6 act as 0 and 1, and 9 acts
    // as 4.
    const Case cases[] = {
        {"k 0, nothing introduced", kCakeMiniGameIndex, 0, 3, 20, 0, false, false, kAwardLargeCakes},
        {"k 0, first introduced", kCakeMiniGameIndex, 5, 3, 20, 0, true, false, kAwardSuperCakes},
        {"k 1, auto aim", kBalloonMiniGameIndex, 1, 3, 6, 700, false, false, kAwardAutoAim},
        {"k 1, too early for aim", kBalloonMiniGameIndex, 1, 3, 5, 0, false, false, kAwardLongBlowpipe},
        {"k 1, aim time left", kBalloonMiniGameIndex, 6, 3, 20, 701, true, false, kAwardBrilliantBlowpipe},
        {"k 2, second introduced", kCircusMiniGameIndex, 2, 3, 0, 0, true, true, kAwardPowerPunches},
        {"k 2, falls to k 1", kCircusMiniGameIndex, 2, 3, 10, 0, true, false, kAwardAutoAim},
        {"k 3, multi aim", kCircusMiniGameIndex, 3, 3, 15, 0, false, false, kAwardMultiAim},
        {"k 3, too early: down to the first item", kCircusMiniGameIndex, 3, 3, 5, 0, false, false, kAwardLargeGloves},
        {"k 4, a life", kCakeMiniGameIndex, 4, 4, 0, 0, false, false, kAwardExtraLife},
        {"k 4 with five lives", kCakeMiniGameIndex, 9, 5, 15, 0, false, false, kAwardMultiAim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerProfile profile =
            AwardProfile(c.lives, c.parkLevels, c.autoAim, c.autoAim, c.firstIntroduced, c.secondIntroduced, c.game);
        EXPECT_EQ(ChooseAward(profile, c.game, c.levelsBefore), c.award);
    }
}

TEST(MiniGameAwardTest, APlayerWithOneLifeGetsALifeOneTimeInThreeWhateverTheLevel)
{
    const PlayerProfile profile = AwardProfile(1, 0, 0, 0, false, false, kCakeMiniGameIndex);
    int lives = 0;
    const int draws = 300;
    for (int seed = 1; seed <= draws; ++seed) {
        CRandSeed(static_cast<unsigned>(seed));
        // Predicts ChooseAward's first draw from the same seed. Reseeding undoes the draw just
        // taken, so ChooseAward sees the same first number.
        const bool lifeDrawn = CRand() % 3 == 0;
        CRandSeed(static_cast<unsigned>(seed));
        const int award = ChooseAward(profile, kCakeMiniGameIndex, 0);
        EXPECT_EQ(award == kAwardExtraLife, lifeDrawn) << seed;
        lives += award == kAwardExtraLife ? 1 : 0;
    }
    // Out of 300 seeds, between 61 and 149 lives must come up, around the expected 100.
    EXPECT_GT(lives, draws / 5);
    EXPECT_LT(lives, draws / 2);
    // With five lives, no level from 0 to 9 ever gives a life.
    const PlayerProfile healthy = AwardProfile(5, 0, 0, 0, false, false, kCakeMiniGameIndex);
    for (int levels = 0; levels < 10; ++levels)
        EXPECT_NE(ChooseAward(healthy, kCakeMiniGameIndex, levels), kAwardExtraLife);
}

TEST(MiniGameAwardTest, GrantingAddsTheAmountOfTheAreaAndStaysWithinRange)
{
    PlayerProfile profile(PlayerProfile::Blank{});
    const auto grant = [&](int award, int area) {
        // Each grant starts from a fresh profile with 2 lives, so the extra life shows as exactly
        // 3.
        profile = PlayerProfile(PlayerProfile::Blank{});
        profile.lives = 2;
        GrantAward(profile, award, area);
    };
    grant(kAwardLargeCakes, 2);
    EXPECT_EQ(profile.cakeStocks[0], 25);
    grant(kAwardGoldenGloves, 3);
    EXPECT_EQ(profile.circusStocks[1], 50);
    grant(kAwardBlowpipeBattery, 0);
    EXPECT_EQ(profile.balloonStocks[2], 3);
    grant(kAwardPowerPunches, 5);
    EXPECT_EQ(profile.circusStocks[2], 5);
    grant(kAwardAutoAim, 0);
    // Both aim awards add 1000 whatever the area.
    EXPECT_EQ(profile.autoStocks[0], 1000);
    grant(kAwardMultiAim, 0);
    EXPECT_EQ(profile.autoStocks[1], 1000);
    grant(kAwardExtraLife, 0);
    EXPECT_EQ(profile.lives, 3);

    profile = PlayerProfile(PlayerProfile::Blank{});
    profile.balloonStocks[0] = INT_MAX - 10;
    profile.cakeStocks[1] = -7;
    // The long blowpipe adds to balloonStocks[0] and the super cakes add to cakeStocks[1]. The
    // first must saturate at INT_MAX, and the second, starting from −7, must end at the plain
    // area-0 amount of 25.
    GrantAward(profile, kAwardLongBlowpipe, 4);
    GrantAward(profile, kAwardSuperCakes, 0);
    EXPECT_EQ(profile.balloonStocks[0], INT_MAX) << "a huge stock stays the largest number, not a negative one";
    EXPECT_EQ(profile.cakeStocks[1], 25) << "a damaged negative stock counts as none";
}

}  // namespace
}  // namespace Vorn::Testing
