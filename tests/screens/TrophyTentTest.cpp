/*
 * Tests for the trophy tent screen, driven through the test driver: pointing a trophy lifts it and
 * moving away lets it settle, the trophy earned last flies in once with its stars and lights, a
 * latest trophy outside the range is ignored, leaving returns to the screen that opened the tent,
 * and a paused tent ignores input. The fixture finds points to aim at by testing the mouse
 * position against each slot's picture rectangle. Where pictures overlap, the highest index wins,
 * so a chosen point can be one that a single trophy owns. All screen access goes through
 * App().trophyTent.
 */
#include <algorithm>
#include <climits>
#include <functional>

#include "ScreensTestSupport.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Point.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/app/Map.h"
#include "game/app/Trophies.h"
#include "game/app/TrophyTent.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::Testing {
namespace {

// Fixture that opens the tent in place of the menu and offers hit-testing helpers built on the
// slots' positions and picture sizes.
class TrophyTentTest : public ScreenTest {
protected:
    TrophyTent* Open(int mode)
    {
        return ReplaceMenuWith([&] { return App().trophyTent = new TrophyTent(&App(), mode); });
    }

    TrophyTent* OpenSettled(int mode)
    {
        TrophyTent* tent = Open(mode);
        EXPECT_TRUE(WaitForIdleWipe());
        return tent;
    }

    TrophyTent* Tent() { return App().trophyTent; }

    // Half-open rectangle: the pixel at x + width or y + height is outside, and a slot without a
    // picture takes no point.
    static bool InsidePicture(const TrophyTent::TrophySlot& slot, int x, int y)
    {
        return slot.picture != nullptr && x >= slot.x && x < slot.x + slot.picture->width && y >= slot.y &&
               y < slot.y + slot.picture->height;
    }

    // The trophy whose picture takes the point, the highest index on overlap; -1 for none.
    int TrophyAt(int x, int y)
    {
        // Later indexes overwrite earlier ones, so on overlap the highest index is reported.
        int found = -1;
        for (int i = 0; i < TROPHY_COUNT; ++i) {
            if (InsidePicture(Tent()->GetSlot(i), x, y))
                found = i;
        }
        return found;
    }

    // A point of the trophy's picture that no other picture takes.
    Point PointOn(int trophy)
    {
        const TrophyTent::TrophySlot& slot = Tent()->GetSlot(trophy);
        EXPECT_NE(slot.picture, nullptr);
        // The picture's centre is tried first; if a later trophy covers it, the picture is scanned
        // row by row for the first pixel it owns alone.
        const Point middle(slot.x + slot.picture->width / 2, slot.y + slot.picture->height / 2);
        if (TrophyAt(middle.x, middle.y) == trophy)
            return middle;
        for (int y = slot.y; y < slot.y + slot.picture->height; ++y) {
            for (int x = slot.x; x < slot.x + slot.picture->width; ++x) {
                if (TrophyAt(x, y) == trophy)
                    return Point(x, y);
            }
        }
        ADD_FAILURE() << "trophy " << trophy << " is covered by others";
        return middle;
    }

    // A point of the tent that neither a trophy nor the exit button takes.
    Point EmptyPoint()
    {
        const ButtonWidget* exit = Tent()->GetExitButton();
        // Steps a 10-pixel grid from y = 590 upward and x = 10 rightward, skipping the exit
        // button's rectangle and any trophy picture.
        for (int y = 590; y > 0; y -= 10) {
            for (int x = 10; x < 790; x += 10) {
                const bool onExit = x >= exit->x && x < exit->x + exit->width && y >= exit->y &&
                                    y < exit->y + exit->height;
                if (!onExit && TrophyAt(x, y) == -1)
                    return Point(x, y);
            }
        }
        ADD_FAILURE() << "no empty point";
        return Point(0, 0);
    }

    void MovePointer(const Point& at)
    {
        driver.MoveMouse(at.x, at.y);
        // One tick lets the tent see the new pointer position before the caller checks it.
        driver.Advance(1);
    }

    // The tick on which the sound last played; a change between two reads shows it played again.
    int LastPlayed(int soundId) { return App().soundPlayer->LastPlayedTick(soundId); }

    void ExpectAllResting()
    {
        for (int i = 0; i < TROPHY_COUNT; ++i) {
            EXPECT_EQ(Tent()->GetSlot(i).state, TrophyTent::kResting) << "trophy " << i;
            // A resting trophy with its lights at full alpha 255 is the settled state after any
            // arrival.
            EXPECT_EQ(Tent()->GetLightAlpha(i), 255) << "trophy " << i;
        }
    }
};

TEST_F(TrophyTentTest, PointingLiftsATrophyAndLeavingItLetsItSettle)
{
    // Awarding and then taking the latest trophy leaves none to arrive, so every trophy starts
    // resting.
    Player().AwardTrophy(TROPHY_BLATZER);
    Player().TakeLatestTrophy();
    OpenSettled(TrophyTent::kToMainMenu);
    EXPECT_EQ(Tent()->GetArrivingTrophy(), TrophyTent::kNoTrophy);
    ExpectAllResting();

    // A shadow, an earned trophy, and the trophies at both ends of the shelves.
    for (const int trophy :
         {TROPHY_LIGHTNING_FAST, TROPHY_BLATZER, TROPHY_SUPER_SURVIVER, TROPHY_SPLENDID_SHARP_SHOOTER}) {
        SCOPED_TRACE(testing::Message() << "trophy " << trophy);
        const int soundBefore = LastPlayed(SOUND_OVER_TROPHY);
        MovePointer(PointOn(trophy));
        EXPECT_EQ(Tent()->GetHovered(), trophy);
        EXPECT_EQ(Tent()->GetSlot(trophy).state, TrophyTent::kPointedAt);
        // The lift runs over several ticks; hoverProgress has to reach 1.0 within 100 of them.
        ASSERT_TRUE(driver.RunUntil([&] { return Tent()->GetSlot(trophy).hoverProgress >= 1.0f; }, 100));
        EXPECT_NE(LastPlayed(SOUND_OVER_TROPHY), soundBefore);

        MovePointer(EmptyPoint());
        EXPECT_EQ(Tent()->GetHovered(), -1);
        // Right after the pointer leaves, the trophy is still kPointedAt; it returns to kResting,
        // with progress back at 0, within 200 ticks.
        EXPECT_EQ(Tent()->GetSlot(trophy).state, TrophyTent::kPointedAt);
        ASSERT_TRUE(driver.RunUntil([&] { return Tent()->GetSlot(trophy).state == TrophyTent::kResting; }, 200));
        EXPECT_EQ(Tent()->GetSlot(trophy).hoverProgress, 0.0f);
    }
}

TEST_F(TrophyTentTest, TrophyEarnedLastFliesInOnceAndItsLightsFollow)
{
    Player().AwardTrophy(TROPHY_LIGHTNING_FAST);
    // The trophy awarded last becomes latestTrophy, so SUPER_FAST is the one that arrives.
    Player().AwardTrophy(TROPHY_SUPER_FAST);
    Open(TrophyTent::kToMainMenu);
    // Opening the tent consumes latestTrophy, which is why the next visit shows no arrival.
    EXPECT_EQ(Player().latestTrophy, -1);
    EXPECT_EQ(Tent()->GetArrivingTrophy(), TROPHY_SUPER_FAST);
    EXPECT_EQ(Tent()->GetSlot(TROPHY_SUPER_FAST).state, TrophyTent::kArriving);
    for (int i = 0; i < TROPHY_COUNT; ++i)
        EXPECT_EQ(Tent()->GetLightAlpha(i), i == TROPHY_SUPER_FAST ? 0 : 255) << "trophy " << i;
    ASSERT_TRUE(WaitForIdleWipe());

    // Its place cannot be pointed at while it is on its way.
    MovePointer(PointOn(TROPHY_SUPER_FAST));
    // Checked as not-equal, since another trophy's picture may sit at that point and be hovered
    // instead.
    EXPECT_NE(Tent()->GetHovered(), TROPHY_SUPER_FAST);

    int mostStars = 0;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            // Keeps the largest particle count seen on any tick, because the stars are gone by the
            // time the arrival ends.
            mostStars = std::max(mostStars, Tent()->GetParticleCount());
            return Tent()->GetArrivingTrophy() == TrophyTent::kNoTrophy;
        },
        1000));
    EXPECT_GT(mostStars, 0);
    EXPECT_NE(LastPlayed(SOUND_NEW_TROPHY), -1);
    // It lands only once its stars have faded, and its strings light up from dark.
    EXPECT_EQ(Tent()->GetParticleCount(), 0);
    EXPECT_EQ(Tent()->GetArrivalProgress(), 1.0f);
    EXPECT_EQ(Tent()->GetSlot(TROPHY_SUPER_FAST).state, TrophyTent::kResting);
    // Right after landing, the lights are still almost dark; each later tick may only raise the
    // alpha until it reaches 255.
    EXPECT_LT(Tent()->GetLightAlpha(TROPHY_SUPER_FAST), 10);
    int lastAlpha = Tent()->GetLightAlpha(TROPHY_SUPER_FAST);
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            const int alpha = Tent()->GetLightAlpha(TROPHY_SUPER_FAST);
            EXPECT_GE(alpha, lastAlpha);
            lastAlpha = alpha;
            return alpha == 255;
        },
        300));

    // Landed, it can be pointed at like any other.
    MovePointer(EmptyPoint());
    MovePointer(PointOn(TROPHY_SUPER_FAST));
    EXPECT_EQ(Tent()->GetHovered(), TROPHY_SUPER_FAST);

    // The next visit shows it in its place.
    MovePointer(EmptyPoint());
    ShowFreshMenu();
    OpenSettled(TrophyTent::kToMainMenu);
    EXPECT_EQ(Tent()->GetArrivingTrophy(), TrophyTent::kNoTrophy);
    ExpectAllResting();
}

TEST_F(TrophyTentTest, LatestTrophyOutsideTheTableBringsNothing)
{
    // Values at and past TROPHY_COUNT, negative values and both int limits; each opening must
    // reset latestTrophy to -1 and start nothing.
    for (const int latest : {static_cast<int>(TROPHY_COUNT), 99, -2, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(testing::Message() << "latest " << latest);
        Player().latestTrophy = latest;
        OpenSettled(TrophyTent::kToMainMenu);
        EXPECT_EQ(Tent()->GetArrivingTrophy(), TrophyTent::kNoTrophy);
        EXPECT_EQ(Player().latestTrophy, -1);
        driver.Advance(20);
        ExpectAllResting();
        EXPECT_EQ(Tent()->GetParticleCount(), 0);
        ShowFreshMenu();
    }
}

TEST_F(TrophyTentTest, LeavingReturnsToWhereTheTentWasOpenedFrom)
{
    struct Case {
        int mode;
        bool byExitButton;
        const wchar_t* key;
        bool toMainMenu;
        int mapMode;
    };
    // The main-menu mode leaves by Escape, the map-visit mode by the exit button, and the
    // map-return mode by Enter.
    const Case cases[] = {
        {TrophyTent::kToMainMenu, false, kEscapeChar, true, 0},
        {TrophyTent::kToMapVisit, true, nullptr, false, Map::kVisit},
        {TrophyTent::kToMapReturn, false, kEnterChar, false, Map::kReturn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        TrophyTent* tent = Open(c.mode);
        // Keys wait for the opening wipe.
        driver.TypeText(kEscapeChar);
        driver.Advance(1);
        // One tick after the key, the opening wipe is still running, so the key was not taken as a
        // request to leave.
        EXPECT_EQ(App().transition->phase, Transition::PHASE_OPENING);
        ASSERT_TRUE(WaitForIdleWipe());

        if (c.byExitButton) {
            const int soundBefore = LastPlayed(SOUND_BUTTON);
            ClickWidget(*tent->GetExitButton());
            EXPECT_NE(LastPlayed(SOUND_BUTTON), soundBefore);
        } else {
            driver.TypeText(c.key);
        }
        // Leaving starts the closing wipe at once, tagged with kLeaveChange.
        ASSERT_EQ(App().transition->phase, Transition::PHASE_CLOSING);
        EXPECT_EQ(App().transition->id, TrophyTent::kLeaveChange);
        // The tent is removed only after the closing wipe finishes, which may take up to 400
        // ticks.
        ASSERT_TRUE(driver.RunUntil([&] { return App().trophyTent == nullptr; }, 400));
        if (c.toMainMenu) {
            ASSERT_NE(App().mainMenu, nullptr);
            EXPECT_EQ(driver.CurrentScreen(), App().mainMenu);
        } else {
            ASSERT_NE(App().map, nullptr);
            EXPECT_EQ(driver.CurrentScreen(), App().map);
            EXPECT_EQ(App().map->mode, c.mapMode);
        }
        ShowFreshMenu();
    }
}

TEST_F(TrophyTentTest, PausedTentIgnoresPointerAndKeysUntilResumed)
{
    TrophyTent* tent = OpenSettled(TrophyTent::kToMainMenu);
    // The window is deactivated and the tent paused; below, they are resumed in the opposite
    // order.
    driver.Deactivate();
    tent->Pause();
    const TrophyTent::Lamp lampBefore = tent->GetLamp(0);

    MovePointer(PointOn(TROPHY_BLATZER));
    EXPECT_EQ(tent->GetHovered(), -1);
    driver.TypeText(kEscapeChar);
    driver.Advance(20);
    EXPECT_TRUE(WipeIdle());
    // A frozen lamp countdown shows that the tent's animation stops while it is paused.
    EXPECT_EQ(tent->GetLamp(0).ticksLeft, lampBefore.ticksLeft);

    tent->Resume();
    driver.Activate();
    MovePointer(EmptyPoint());
    // Moving to an empty point first makes the return onto the trophy count as a new hover.
    MovePointer(PointOn(TROPHY_BLATZER));
    EXPECT_EQ(tent->GetHovered(), TROPHY_BLATZER);
    EXPECT_NE(tent->GetLamp(0).ticksLeft, lampBefore.ticksLeft);
}

}  // namespace
}  // namespace Vorn::Testing
