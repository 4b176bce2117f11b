/*
 * Tests for the board kit's animated signs (the times-up sign, the ready banner and the goal
 * banner), for the failed effect with its retry and leave buttons, and for the trophy notice. Each
 * test drives its object as the game would, calling Update and then UpdateF(1.0f) once per tick.
 * Along the way it records each change of the state field, and then checks the order of those
 * states, a range of tick counts and the done flag. Most objects are given a ParticleList through
 * SetParticleList, and several tests check that particles were left in it. Sounds, draw calls and
 * widgets come from the BoardKitFixture helpers Played, DrawLog and manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "boardkit/BoardKitFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/kit/Banners.h"
#include "game/kit/FailedEffect.h"
#include "game/kit/Particles.h"
#include "game/kit/TrophyNotice.h"
#include "game/app/Trophies.h"

namespace Vorn::BoardKitTest {
namespace {

using SignsTest = BoardKitFixture;

TEST_F(SignsTest, TimesUpSignRunsInRestsAndLeaves)
{
    TimesUpSign sign;
    ParticleList particles;
    sign.SetParticleList(&particles);
    // Update returns true for a sign that was never started, so its return value alone does not
    // separate idle from running.
    EXPECT_TRUE(sign.Update());  // never started
    // Start(false) picks the game-over picture and plays no sound; Start(true) below plays the
    // time-up sound.
    sign.Start(false);
    EXPECT_FALSE(Played(SOUND_TIME_UP));
    EXPECT_EQ(sign.image, IMAGE_SM_GAME_OVER);
    sign.Start(true);
    EXPECT_TRUE(Played(SOUND_TIME_UP));
    // After Start the sign sits at x = -300, the position it runs in from.
    EXPECT_EQ(sign.x, -300.0f);
    std::vector<int> states{sign.state};
    int ticks = 0;
    // Because of the short circuit, ticks counts only the ticks on which Update still returned
    // true; the 1000 cap keeps a sign that never finishes from hanging the test.
    while (sign.Update() && ticks++ < 1000) {
        sign.UpdateF(1.0f);
        // A state is recorded only when it changes, so states holds each state once, in the order
        // reached.
        if (states.back() != sign.state)
            states.push_back(sign.state);
    }
    // All four states occur in order, with none skipped or revisited.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GE(ticks, 265);
    EXPECT_LE(ticks, 272);
    EXPECT_TRUE(sign.done);
    // The sign leaves particles behind in the list it was given.
    EXPECT_FALSE(particles.IsEmpty());
}

TEST_F(SignsTest, ReadyBannerShowsReadyThenKestalInOrder)
{
    ReadyBanner banner;
    ParticleList particles;
    banner.SetParticleList(&particles);
    banner.Start(240);
    std::vector<int> states{banner.state};
    int ticks = 0;
    // The loop runs while the banner is active; Update comes before UpdateF on each tick, the same
    // order the game uses.
    while (banner.active && ticks++ < 1000) {
        banner.Update();
        banner.UpdateF(1.0f);
        if (states.back() != banner.state)
            states.push_back(banner.state);
    }
    // In this run state 3 never shows: the banner goes straight from 2 to 4.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 4, 5, 6}));
    EXPECT_TRUE(banner.done);
    // With Start(240) the whole run takes between 201 and 279 ticks.
    EXPECT_GT(ticks, 200);
    EXPECT_LT(ticks, 280);
}

TEST_F(SignsTest, ReadyBannerFadesColourisedAfterAClick)
{
    ReadyBanner banner;
    ParticleList particles;
    banner.SetParticleList(&particles);
    banner.Start(240);
    DrawLog opaque;
    Graphics g1(&opaque);
    // Before any Update, the banner draws the READY picture once at full alpha.
    banner.Draw(&g1);
    ASSERT_EQ(opaque.CallsOf(IMAGE_READY).size(), 1u);
    EXPECT_EQ(opaque.CallsOf(IMAGE_READY)[0].color.alpha, 255);
    banner.FadeAway();
    // One Update after FadeAway lowers READY's alpha from 255 to 249, six less.
    banner.Update();
    DrawLog faded;
    Graphics g2(&faded);
    banner.Draw(&g2);
    ASSERT_EQ(faded.CallsOf(IMAGE_READY).size(), 1u);
    EXPECT_EQ(faded.CallsOf(IMAGE_READY)[0].color.alpha, 249);
    // ticks starts at 1 so that it counts the Update already made after FadeAway.
    int ticks = 1;
    while (banner.active && ticks++ < 200) {
        banner.Update();
        banner.UpdateF(1.0f);
    }
    EXPECT_TRUE(banner.done);
    // A banner faded by a click finishes within 51 ticks, much sooner than the full run above.
    EXPECT_LE(ticks, 51);
}

TEST_F(SignsTest, GoalBannerSwellsInPlaceAndShrinksAway)
{
    struct Case {
        int startX;
    };
    // The banner starts at 400 in one case and at 605 in the other.
    for (const Case c : {Case{400}, Case{605}}) {
        GoalBanner banner;
        ParticleList particles;
        banner.SetParticleList(&particles);
        banner.StartFrom(c.startX);
        int ticks = 0;
        float largest = 0.0f;
        while (banner.active && ticks++ < 1000) {
            banner.UpdateF(1.0f);
            // SparkleGoalReached is called on every tick, and the banner keeps running.
            banner.SparkleGoalReached();
            // The peak of Size() over the run is kept, so the check below shows the banner swells
            // to exactly 1.0 and no further.
            largest = std::max(largest, banner.Size());
            // A banner started at 400 never leaves 400, on any tick.
            if (c.startX == 400) {
                ASSERT_NEAR(banner.x, 400.0f, 0.001f);
            }
            // A banner started at 605 has reached 400 by tick 100.
            if (ticks == 100) {
                EXPECT_NEAR(banner.x, 400.0f, 0.001f);
            }
        }
        EXPECT_FLOAT_EQ(largest, 1.0f);
        EXPECT_GE(ticks, 270);
        EXPECT_LE(ticks, 274);
        EXPECT_TRUE(banner.done);
        EXPECT_FALSE(particles.IsEmpty());
    }
}

// A mini game's use of the failed sign: a retry spends a ticket and plays again, leaving goes to the map.
struct MiniGameDouble {
    // tickets has no default; the test sets it by aggregate initialisation, as in game{1}.
    int tickets;
    int gamesStarted = 0;
    bool leftForMap = false;

    // Any result other than kRetry or kLeave, including 0, leaves the double unchanged.
    void Handle(int result)
    {
        if (result == FailedEffect::kRetry) {
            --tickets;
            ++gamesStarted;
        } else if (result == FailedEffect::kLeave) {
            leftForMap = true;
        }
    }
};

class FailedEffectTest : public BoardKitFixture {
protected:
    // Ticks until the buttons can be used; false when they never can.
    bool TickUntilUsable(FailedEffect& effect)
    {
        // On every tick Update must return 0, because no result may be reported while the buttons
        // are still coming in.
        for (int tick = 0; tick < 1000; ++tick) {
            EXPECT_EQ(effect.Update(), 0);
            effect.UpdateF(1.0f);
            // The right button is checked because it is the only button that always exists: with
            // no tickets there is no left button.
            if (effect.rightButton != nullptr && !effect.rightButton->disabled)
                return true;
        }
        return false;
    }

    // Ticks until the effect reports; counts the reports.
    int TickToResult(FailedEffect& effect, MiniGameDouble& game, int& reports)
    {
        // The loop runs all 2000 ticks, even after a report, so a second report would be counted
        // and seen by the caller.
        int last = 0;
        for (int tick = 0; tick < 2000; ++tick) {
            if (const int result = effect.Update(); result != 0) {
                ++reports;
                last = result;
                game.Handle(result);
            }
            effect.UpdateF(1.0f);
        }
        return last;
    }
};

TEST_F(FailedEffectTest, RetrySpendsATicketAndSureLeavesForTheMap)
{
    MiniGameDouble game{1};
    FailedEffect effect;
    // The second argument is the ticket count; with one ticket the effect offers both Retry and
    // Not now.
    effect.Start(200, game.tickets);
    ASSERT_NE(effect.leftButton, nullptr);
    ASSERT_NE(effect.rightButton, nullptr);
    EXPECT_EQ(effect.leftButton->label, L"Retry");
    EXPECT_EQ(effect.rightButton->label, L"Not now");
    // The buttons are added to the fixture's widget manager, and they start disabled.
    EXPECT_TRUE(manager->ContainsWidget(effect.leftButton));
    EXPECT_TRUE(effect.leftButton->disabled);
    ASSERT_TRUE(TickUntilUsable(effect));
    EXPECT_TRUE(Played(SOUND_LOSE));
    EXPECT_FALSE(effect.leftButton->disabled);
    // Clicking Retry disables both buttons at once, so a second click cannot be taken while the
    // effect plays out.
    effect.OnButtonClick(FailedEffect::kRetryId);
    EXPECT_TRUE(effect.leftButton->disabled);
    EXPECT_TRUE(effect.rightButton->disabled);
    int reports = 0;
    EXPECT_EQ(TickToResult(effect, game, reports), FailedEffect::kRetry);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(game.tickets, 0);
    EXPECT_EQ(game.gamesStarted, 1);
    // Once the result is reported, both button pointers are cleared.
    EXPECT_EQ(effect.leftButton, nullptr);
    EXPECT_EQ(effect.rightButton, nullptr);

    // Lost again, now without a ticket: one centred "Sure" that leads to the map.
    effect.Start(182, game.tickets);
    // With zero tickets there is no left button. The single right button is 80 wide and placed at
    // 400 - 40 = 360, which centres it on 400.
    EXPECT_EQ(effect.leftButton, nullptr);
    ASSERT_NE(effect.rightButton, nullptr);
    EXPECT_EQ(effect.rightButton->label, L"Sure");
    EXPECT_EQ(effect.rightButton->id, FailedEffect::kLeaveId);
    EXPECT_EQ(effect.rightButton->x, 400 - 80 / 2);
    ASSERT_TRUE(TickUntilUsable(effect));
    effect.OnButtonClick(FailedEffect::kLeaveId);
    reports = 0;
    EXPECT_EQ(TickToResult(effect, game, reports), FailedEffect::kLeave);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(game.leftForMap);
    EXPECT_EQ(game.gamesStarted, 1);
}

TEST_F(FailedEffectTest, ButtonsStayDisabledUntilFullyIn)
{
    FailedEffect effect;
    effect.Start(200, 2);
    int ticks = 0;
    // buttons is the fraction of the buttons' run-in, and the right button stays disabled until it
    // reaches 1.0.
    while (effect.buttons < 1.0f && ticks++ < 1000) {
        EXPECT_TRUE(effect.rightButton->disabled) << ticks;
        effect.Update();
        effect.UpdateF(1.0f);
    }
    EXPECT_FALSE(effect.rightButton->disabled);
    // Making the buttons usable takes more than 217 ticks.
    EXPECT_GT(ticks, 67 + 150);
}

TEST_F(FailedEffectTest, WaitsForTheSignsStarsBeforeReporting)
{
    FailedEffect effect;
    effect.Start(200, 1);
    ASSERT_TRUE(TickUntilUsable(effect));
    effect.OnButtonClick(FailedEffect::kLeaveId);
    int result = 0;
    int waitedForStars = 0;
    // The effect owns its own particle list here, reached through effect.particles, since no list
    // was passed in.
    for (int tick = 0; tick < 2000 && result == 0; ++tick) {
        result = effect.Update();
        // settled holds when the sign has finished (t at 1) and the buttons and both text lines
        // are all at 0.
        const bool settled = effect.t == 1.0f && effect.buttons == 0.0f && effect.line1 == 0.0f &&
                             effect.line2 == 0.0f;
        // A tick that is settled, has no result yet and still has particles shows that the report
        // waits for the stars.
        if (result == 0 && settled && !effect.particles->IsEmpty())
            ++waitedForStars;
        if (result != 0) {
            // By the time a result is reported, the particle list is empty.
            EXPECT_TRUE(effect.particles->IsEmpty());
        }
        effect.UpdateF(1.0f);
    }
    EXPECT_GT(waitedForStars, 0);
    EXPECT_EQ(result, FailedEffect::kLeave);
}

TEST_F(SignsTest, AwardNoticeWordsSpeedTrophiesByGame)
{
    struct Case {
        int trophy;
        int gameKind;
        const wchar_t* message;
    };
    // Speed trophies join the speed word to the game's noun, with the article matching the word
    // ("a super", "an ultra"). The other trophies get a fixed sentence whatever the game.
    const Case cases[] = {
        {TROPHY_LIGHTNING_FAST, TrophyNotice::kShooter, L"You're a lightning fast shooter!"},
        {TROPHY_ULTRA_FAST, TrophyNotice::kCakeThrower, L"You're an ultra fast cake thrower!"},
        {TROPHY_SUPER_FAST, TrophyNotice::kPuncher, L"You're a super fast puncher!"},
        {TROPHY_TOKEN_COLLECTOR, TrophyNotice::kPuncher, L"You almost never miss a token!"},
        {TROPHY_IMMORTALITY, TrophyNotice::kCakeThrower, L"You've completed 40 levels on the first try!"},
        {TROPHY_SURVIVER, TrophyNotice::kShooter, L"You've completed 10 levels on the first try!"},
    };
    for (const Case& c : cases) {
        TrophyNotice notice;
        notice.gameKind = c.gameKind;
        notice.Start(c.trophy);
        EXPECT_EQ(notice.message, c.message);
        // The title picture is taken from the trophy's info.
        EXPECT_EQ(notice.titleImage, *GetTrophyInfo(c.trophy).titlePicture);
    }
    // Played is checked once, after the loop, because the trophy sound is played on Start.
    EXPECT_TRUE(Played(SOUND_TROPHY));
}

TEST_F(SignsTest, AwardNoticeTakesClicksOnlyWhileWaiting)
{
    TrophyNotice notice;
    ParticleList particles;
    notice.SetParticleList(&particles);
    // HandleClick returns true when the notice does not take the click, so the board gets it; an
    // idle notice never takes it.
    EXPECT_TRUE(notice.HandleClick());  // idle: the board gets the click
    notice.Start(TROPHY_BLATZER);
    std::vector<int> passedOn;
    std::vector<int> states;
    for (int tick = 0; tick < 2000 && notice.active; ++tick) {
        // The click is tried once on entry to each new state, and a 1 is recorded when it was
        // passed on.
        if (states.empty() || states.back() != notice.state) {
            states.push_back(notice.state);
            const int before = notice.state;
            passedOn.push_back(notice.HandleClick() ? 1 : 0);
            // A click taken in state 3 moves the notice on to state 4 at once, and the next pass
            // records 4.
            if (before == 3) {
                EXPECT_EQ(notice.state, 4);
            }
        }
        notice.Update();
        notice.UpdateF(1.0f);
        // While sliding in (state 0) or out (state 5), the time scale is 1 - slide. In states 2
        // and 3 game time is fully stopped.
        if (notice.state == 0 || notice.state == 5) {
            EXPECT_FLOAT_EQ(notice.GetTimeScale(), 1.0f - notice.slide);
        }
        if (notice.state == 2 || notice.state == 3) {
            EXPECT_EQ(notice.GetTimeScale(), 0.0f);
        }
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Only states 0 and 5 pass clicks on; states 1 to 4 take them.
    EXPECT_EQ(passedOn, (std::vector<int>{1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(notice.done);
    EXPECT_FALSE(particles.IsEmpty());  // the confetti fall on after the notice has closed
}

TEST_F(SignsTest, AwardNoticeWithoutConfettiPicturesRunsToItsEndThrowingNone)
{
    // The three confetti picture globals are saved so they can be put back after the notice has
    // run with them null.
    Image* const kept[3] = {IMAGE_BIG_CONFETTI, IMAGE_CONFETTI, IMAGE_SMALL_CONFETTI};
    IMAGE_BIG_CONFETTI = IMAGE_CONFETTI = IMAGE_SMALL_CONFETTI = nullptr;
    {
        TrophyNotice notice;
        ParticleList particles;
        notice.SetParticleList(&particles);
        notice.Start(TROPHY_BLATZER);
        for (int tick = 0; tick < 2000 && notice.active; ++tick) {
            // A click on every tick gets the notice past its waiting state.
            notice.HandleClick();
            notice.Update();
            notice.UpdateF(1.0f);
        }
        EXPECT_TRUE(notice.done);
        EXPECT_TRUE(particles.IsEmpty());
    }
    IMAGE_BIG_CONFETTI = kept[0];
    IMAGE_CONFETTI = kept[1];
    IMAGE_SMALL_CONFETTI = kept[2];
}

}  // namespace
}  // namespace Vorn::BoardKitTest
