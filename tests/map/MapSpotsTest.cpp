// The level spots along the park's paths and the info box that names what the pointer is on.

#include "MapTestSupport.h"
#include "game/kit/Particles.h"

namespace Vorn::Testing {
namespace {

// kNone is what hoveredSpot and FindLevelSpotAt give when no spot is meant; kFinal is the last
// spot, whose looks have their own Final values.
constexpr int kNone = -1;
constexpr int kFinal = kMapLevelSpotCount - 1;

TEST_F(MapTest, SpotsShowTheStateOfEveryLevelForTheLevelsDone)
{
    struct Case {
        const char* what;
        int completed;
        int pointedSpot;  // where the pointer rests, kNone: on no spot
        int spot;
        MapSpotLook look;
    };
    // Spots below the levels done are Completed, and those beyond the next are Locked. The next
    // spot is Selected while nothing is pointed at and Next while another spot is, and a pointed
    // spot is Selected. The final spot follows the same pattern with the Final looks, and shows
    // FinalDone once all are done.
    const Case cases[] = {
        {"new player: the first spot is next", 0, kNone, 0, MapSpotLook::Selected},
        {"new player: the second is locked", 0, kNone, 1, MapSpotLook::Locked},
        {"new player: the one before the final is locked", 0, kNone, 72, MapSpotLook::Locked},
        {"new player: the final is locked", 0, kNone, kFinal, MapSpotLook::FinalLocked},
        {"last of the first area done", 8, kNone, 7, MapSpotLook::Completed},
        {"first of the second area next", 8, kNone, 8, MapSpotLook::Selected},
        {"beyond it locked", 8, kNone, 9, MapSpotLook::Locked},
        {"next pulses while another is pointed at", 8, 3, 8, MapSpotLook::Next},
        {"the pointed one is selected", 8, 3, 3, MapSpotLook::Selected},
        {"final next and nothing pointed at", 73, kNone, kFinal, MapSpotLook::FinalSelected},
        {"final next pulses while another is pointed at", 73, 40, kFinal, MapSpotLook::FinalNext},
        {"all but the final done", 73, kNone, 72, MapSpotLook::Completed},
        {"park done: the final is done", 74, kNone, kFinal, MapSpotLook::FinalDone},
        {"park done: the final pointed at", 74, kFinal, kFinal, MapSpotLook::FinalSelected},
        {"park done: a small spot", 74, kNone, 0, MapSpotLook::Completed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer();
        Player().completedLevels = c.completed;
        Map* map = OpenMap(Map::kReturn);
        // (790, 590) lies on no spot.
        if (c.pointedSpot == kNone)
            PointAt(790, 590);
        else
            PointAt(MapLevelSpots[c.pointedSpot].x, MapLevelSpots[c.pointedSpot].y);
        // hoveredSpot follows the pointer and is kNone when the pointer rests on no spot.
        EXPECT_EQ(map->hoveredSpot, c.pointedSpot);
        EXPECT_EQ(map->LookOfSpot(c.spot), c.look);
    }
}

TEST_F(MapTest, OnlyTheLevelsDoneAndTheNextCanBePointedAt)
{
    struct Case {
        int completed;
        int spot;
        int found;
    };
    // Only spots up to the levels done can be found: with 8 done, spot 8 answers and spot 9 does
    // not; with 74 done, the final and earlier spots stay reachable.
    const Case cases[] = {
        {0, 0, 0}, {0, 1, kNone},     {8, 8, 8},         {8, 9, kNone},
        {73, kFinal, kFinal}, {74, kFinal, kFinal}, {74, 72, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.completed << " done, spot " << c.spot);
        ResetPlayer();
        Player().completedLevels = c.completed;
        Map* map = OpenMap(Map::kVisit);
        EXPECT_EQ(map->FindLevelSpotAt(MapLevelSpots[c.spot].x, MapLevelSpots[c.spot].y), c.found);
    }
}

TEST_F(MapTest, TheSpotReachEndsBelowASquaredDistanceOf512)
{
    Player().completedLevels = 50;
    Map* map = OpenMap(Map::kVisit);
    // Below and left of spot 10 its neighbours 9 and 11 are farther: 16^2 + 15^2 = 481, 16^2 + 16^2 = 512.
    const Point spot = MapLevelSpots[10];
    EXPECT_EQ(map->FindLevelSpotAt(spot.x - 16, spot.y + 15), 10);
    EXPECT_EQ(map->FindLevelSpotAt(spot.x - 16, spot.y + 16), kNone);
    // Halfway between spots 46 (398, 194) and 47 (422, 194) the lower one wins.
    EXPECT_EQ(map->FindLevelSpotAt(410, 194), 46);
}

TEST_F(MapTest, ADamagedCountOfLevelsDoneIsTakenWithinThePark)
{
    struct Case {
        int stored;
        int taken;
    };
    // Stored counts are clamped to 0..74: -5 gives 0, while 75 and 1000000 give 74.
    const Case cases[] = {{-5, 0}, {75, 74}, {1000000, 74}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ResetPlayer();
        Player().completedLevels = c.stored;
        Map* map = OpenMap(Map::kVisit);
        EXPECT_EQ(map->CompletedLevels(), c.taken);
        // Pointing at the final spot names it only when it is reachable; otherwise the box names
        // the next level, which is Level 1 for a count taken as 0.
        PointAt(MapLevelSpots[kFinal].x, MapLevelSpots[kFinal].y);
        driver().Advance(2);  // drawn with it
        EXPECT_EQ(map->InfoBoxText().lines[0].text, c.taken >= 74 ? L"Level 74" : L"Level 1");
    }
}

TEST_F(MapTest, PointingAtASpotShowsThatLevelsScoresInTheInfoBox)
{
    Player().completedLevels = 10;
    Player().score = 123456;
    Player().difficulty = 2;
    // bestScore and levelTopScores are indexed from 0, so index 3 is Level 4.
    Player().bestScore[3] = 12345;
    App().levelTopScores[3] = 99999;
    Map* map = OpenMap(Map::kVisit);
    ASSERT_EQ(map->difficulty, 2);

    struct Case {
        const char* what;
        Point at;
        std::wstring lines[6];
    };
    // A done level shows its top score and the player's best, and the next level shows zeros when
    // none are stored. A locked spot or no spot shows the next level and the running score.
    // Numbers use comma thousands separators.
    const Case cases[] = {
        {"a level done", MapLevelSpots[3],
         {L"Level 4", L"Top Score", L"99,999", L"Your Score", L"12,345", L"Click to play!"}},
        {"the next level", MapLevelSpots[10], {L"Level 11", L"Top Score", L"0", L"Your Score", L"0", L"Click to play!"}},
        {"a locked level", MapLevelSpots[30], {L"Level 11", L"Zingaroo", L"Score", L"123,456"}},
        {"no spot", Point(700, 80), {L"Level 11", L"Zingaroo", L"Score", L"123,456"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointAt(c.at.x, c.at.y);
        const MapInfoText box = map->InfoBoxText();
        // Lines the box lacks must be empty in the expectation, so a box that is too short cannot
        // pass.
        for (int i = 0; i < box.count; ++i)
            EXPECT_EQ(box.lines[i].text, c.lines[i]) << "line " << i;
        for (int i = box.count; i < 6; ++i)
            EXPECT_TRUE(c.lines[i].empty()) << "missing line " << i;
    }
}

TEST_F(MapTest, InfoBoxSlidesInAndStaysAtItsPlace)
{
    Map* map = OpenMap(Map::kVisit);
    // The opening wipe took a second, over which the box has come part of the way.
    EXPECT_GT(map->infoBoxAppearance, 0.0f);
    // 200 more ticks bring the box fully in, to exactly 1.
    driver().Advance(200);
    EXPECT_EQ(map->infoBoxAppearance, 1.0f);
}

TEST_F(MapTest, EndlessModeNamesTheAreaUnderThePointerAndItsBestPlayer)
{
    Player().completedLevels = 40;  // the balloon, cake and circus areas all reached
    Player().endlessPlayed = true;
    App().smashManiaDifficulty = 0;
    Map* map = OpenMap(Map::kEndless);
    ASSERT_NE(map->areaButtons[1], nullptr);

    PointAt(5, 595);
    MapInfoText box = map->InfoBoxText();
    ASSERT_EQ(box.count, 2);
    EXPECT_EQ(box.lines[0].text, L"Zuziz Udeza");
    EXPECT_EQ(box.lines[1].text, L"Zorezari Zoravo");

    // Sparkles run along an area's route while it is pointed at, one a tick; none are left from before.
    driver().Advance(100);
    // before is taken with no area pointed at; twenty ticks on the cake area must then add at
    // least 15 sparkles.
    const int before = map->particles->Count();
    // PointOnlyOn keeps the point off areas 0 and 2, so hoveredImageButton is the cake area alone.
    const Point cake = PointOnlyOn(*map->areaButtons[1], {map->areaButtons[0], map->areaButtons[2]});
    PointAt(cake.x, cake.y);
    ASSERT_EQ(map->hoveredImageButton, map->areaButtons[1]);
    box = map->InfoBoxText();
    ASSERT_EQ(box.count, 6);
    EXPECT_EQ(box.lines[1].text, L"Cake Throwing");
    EXPECT_EQ(box.lines[5].text, App().GetHiscoreName(2, 0));
    driver().Advance(20);
    EXPECT_GE(map->particles->Count(), before + 15);
}

TEST_F(MapTest, EndlessAreasBeyondThosePlayedCannotBePointedAt)
{
    struct Case {
        const char* what;
        int completed;
        bool cakeFinishedOnce;
        bool cakeOpen;
        bool circusOpen;
    };
    // The cake area opens with 20 levels done or once that area has been finished, and the circus
    // area opens at 31; 10 levels done leaves both closed.
    const Case cases[] = {
        {"in the cake area", 10, false, false, false},
        {"in the circus area", 20, false, true, false},
        {"back at the start, cake once finished", 0, true, true, false},
        {"in the second balloon area", 31, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayer();
        Player().completedLevels = c.completed;
        // kFirstAreaFinishedFlag + 1 is the cake area's finished-once flag.
        Player().onceFlags[Map::kFirstAreaFinishedFlag + 1] = c.cakeFinishedOnce;
        Player().endlessPlayed = true;
        Map* map = OpenMap(Map::kEndless);
        for (const int area : {1, 2}) {
            const AlphaButton& button = *map->areaButtons[area];
            const bool open = area == 1 ? c.cakeOpen : c.circusOpen;
            EXPECT_EQ(button.GetState() != AlphaButton::STATE_DISABLED, open) << "area " << area;
        }
        // A click on a closed area leads nowhere, though its board could be made.
        if (!c.circusOpen) {
            MapScreens::endlessBoards[2] = MakeFakeScreen;
            AlphaButton& circus = *map->areaButtons[2];
            // The circus button is enabled only while PointOnlyOn picks a point on it, and is
            // disabled again before the click.
            circus.SetState(AlphaButton::STATE_NORMAL);
            const Point at = PointOnlyOn(circus, {map->areaButtons[0], map->areaButtons[1]});
            circus.SetState(AlphaButton::STATE_DISABLED);
            // The board factory is set, so only the disabled state can keep this click from
            // leading anywhere.
            ClickAt(at.x, at.y);
            EXPECT_EQ(map->pendingChange, Map::kNoChange);
        }
    }
}

}  // namespace
}  // namespace Vorn::Testing
