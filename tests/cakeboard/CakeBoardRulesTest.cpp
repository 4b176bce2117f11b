/*
 * Checks the cake board's rules one at a time, mostly by opening a fixture level, setting board
 * fields directly and calling board methods rather than playing. The rules covered are: how a
 * wall's speed, length and screen times set its end, the target count, the combo window and the
 * bonus-drop spacing; ticket drops; where a press throws a cake; door knocks; the menu button and
 * the help dialog; the manager's splash; and the cameraman's choice of subject. Others are combo
 * scoring, where popups land on screen, the order of pickups, the result waiting on floor pickups,
 * grey life hearts and the turning of the cake selector. Level 14 serves the level-number tests,
 * and level 12 most of the others.
 */
#include "cakeboard/CakeBoardTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/util/CRand.h"
#include "game/cake/PeeperCharacters.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/Particles.h"

namespace Vorn::Testing {
namespace {

// ---- the wall's time and the level's numbers ----

struct WallShape {
    const char* name;
    int speed;
    int length;
    std::vector<int> screens;
    // seconds is the time the wall takes in total, and drives the target and spacing maths below.
    int seconds;      // the wall's time
    // For a scrolling wall this is the final scrollX; for a screen-by-screen wall it is the
    // level's total ticks.
    int wallEnd;      // last scroll offset, or the level's ticks screen by screen
    std::vector<int> screenEnds;
};

class CakeWallShapeTest : public CakeBoardTest, public ::testing::WithParamInterface<WallShape> {};

TEST_P(CakeWallShapeTest, TheWallsTimeSetsTheTargetsAndTheSpeedBonusSpacing)
{
    const WallShape& shape = GetParam();
    CakeFixture fixture = ShortDoorAndBucketWall();
    fixture.speed = shape.speed;
    fixture.length = shape.length;
    fixture.screenSeconds = shape.screens;
    // Buckets are cleared so they do not change the people count.
    fixture.buckets.clear();
    CakeBoard* const board = OpenFixtureLevel(14, fixture);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->wallEnd, shape.wallEnd);
    EXPECT_EQ(board->screenByScreen, !shape.screens.empty());
    for (size_t i = 0; i < shape.screenEnds.size(); ++i)
        EXPECT_EQ(board->screenEndTimes[i], shape.screenEnds[i]) << "screen " << i;
    const int doors = 2;
    // Only the two door people are added on top of the scaled count. With the rate at zero, the
    // next test shows the board falling back to five.
    const int expected =
        static_cast<int>(Player().difficultyFactor * gAmountFactor * App().targetsPerSecond[14] *
                         static_cast<float>(shape.seconds));
    EXPECT_EQ(board->targetCount, expected + doors);
    // The combo window is seconds * 125 / targets; for example, 22 seconds shared by five people
    // gives 550.
    EXPECT_EQ(board->comboWindow, shape.seconds * 125 / expected);
    if (board->bonusDropsLeft > 0) {
        // Bonus drops are spread evenly over seconds * 100 ticks, leaving one gap more than there
        // are drops.
        EXPECT_EQ(board->bonusDropInterval, shape.seconds * 100 / (board->bonusDropsLeft + 1));
    }
    // The schedule reaches over the lead's whole run and holds everybody but the door people.
    int regular = 0;
    for (const CakeScheduleEntry& entry : board->schedule)
        regular += entry.kind != SCHEDULE_CAMERAMAN && entry.kind != SCHEDULE_MANAGER ? 1 : 0;
    EXPECT_EQ(regular, expected - doors);
}

const WallShape kWallShapes[] = {
    // 4000 pixels at 2 a tick: 20 seconds of wall and 10 more.
    {"continuous", 20, 4800, {}, 30, 4000, {}},
    {"three_screens", 0, 2400, {20, 15, 25}, 60, 6000, {2000, 3500, 6000}},
};

INSTANTIATE_TEST_SUITE_P(Walls, CakeWallShapeTest, ::testing::ValuesIn(kWallShapes), CaseName());

TEST_F(CakeBoardTest, ALevelWhoseCountComesToNothingGetsFivePeopleAndAComboWindow)
{
    const float rate = App().targetsPerSecond[14];
    App().targetsPerSecond[14] = 0.0f;
    CakeFixture fixture = ShortDoorAndBucketWall();
    fixture.hatches.clear();
    fixture.buckets.clear();
    // A single hatch is kept, so the five people fall back on one door.
    fixture.hatches.push_back({12, 200, 250, 0});
    CakeBoard* const board = OpenFixtureLevel(14, fixture);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->targetCount, 5);
    // 22 seconds of wall shared by the five.
    EXPECT_EQ(board->comboWindow, 22 * 125 / 5);
    App().targetsPerSecond[14] = rate;
}

TEST_F(CakeBoardTest, AFewPeopleStillDrawForATicketWhichThenAlwaysComes)
{
    Player().completedLevels = 12;
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    // Only three targets are left, which is few people.
    board->targetCount = 3;
    int tickets = 0;
    int drops = 0;
    // Seeds are tried in turn until one gives a ticket. Each seed first clears ticketTaken, and a
    // seed that drops nothing is skipped.
    for (unsigned seed = 1; seed <= 60 && tickets == 0; ++seed) {
        CRandSeed(seed);
        board->ticketTaken = false;
        const size_t before = board->pickups.size();
        board->DropPeeperPickup(static_cast<int>(board->scrollX) + 400, 300);
        if (board->pickups.size() == before)
            continue;
        ++drops;
        for (Pickup* pickup : board->pickups)
            tickets += pickup->GetKind() >= PICKUP_BALLOON_MINI_TICKET && pickup->GetKind() <= PICKUP_CIRCUS_MINI_TICKET
                           ? 1
                           : 0;
    }
    EXPECT_GT(drops, 0);
    EXPECT_GT(tickets, 0);
}

// ---- presses ----

struct Press {
    const char* name;
    int x;
    int y;
    bool throws;
};

class CakePressTest : public CakeBoardTest, public ::testing::WithParamInterface<Press> {};

TEST_P(CakePressTest, WhereAPressLandsDecidesWhetherACakeIsThrown)
{
    const Press& press = GetParam();
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->activePeepers > 0; }, 3000));
    board->ticksSinceHit = 77;
    driver().MoveMouse(press.x, press.y);
    driver().Advance(1);
    board->MouseButtonDown(press.x, press.y, Widget::BUTTON_LEFT, 1);
    EXPECT_EQ(board->cakes.size(), press.throws ? 1u : 0u);
    EXPECT_EQ(board->cakesThrown, press.throws ? 1 : 0);
    board->MouseButtonUp(press.x, press.y, Widget::BUTTON_LEFT, 1);
}

const Press kPresses[] = {
    {"last_row_of_the_wall", 400, 440, true},
    {"first_row_of_the_frame", 400, 441, false},
};

INSTANTIATE_TEST_SUITE_P(Points, CakePressTest, ::testing::ValuesIn(kPresses), CaseName());

TEST_F(CakeBoardTest, AKnockOpensADoorInsteadOfThrowingAndCountsLikeAHit)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->activePeepers > 0; }, 3000));
    // Hatch 7 of the fixture is a closed door.
    Hatch* const door = board->hatches[7];
    ASSERT_EQ(door->doorState, Hatch::DOOR_CLOSED);
    board->ticksSinceHit = 80;
    // Just outside the door's picture still knocks.
    const int x = door->x + door->doorX - 6 - static_cast<int>(board->scrollX);
    const int y = door->y + door->doorY - 6;
    board->MouseButtonDown(x, y, Widget::BUTTON_LEFT, 1);
    board->MouseButtonUp(x, y, Widget::BUTTON_LEFT, 1);
    EXPECT_EQ(door->doorState, Hatch::DOOR_OPENING);
    EXPECT_TRUE(board->cakes.empty());
    // The knock resets ticksSinceHit to 0, as a hit does, and throws no cake.
    EXPECT_EQ(board->ticksSinceHit, 0);
}

TEST_F(CakeBoardTest, TheMenuButtonOpensTheMenuOnReleaseOverIt)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->activePeepers > 0; }, 3000));
    const AlphaButton& button = *board->menuButton;
    const int x = button.x + button.width / 2;
    const int y = button.y + button.height / 2;
    // Released elsewhere: nothing.
    driver().MoveMouse(x, y);
    driver().MouseDown(x, y);
    // Moving off the button before release cancels the press, so no dialog opens.
    driver().MoveMouse(200, 300);
    driver().MouseUp(200, 300);
    driver().Advance(1);
    EXPECT_EQ(App().GetDialog(CakeBoard::kMenuDialogId), nullptr);
    ClickAt(x, y);
    EXPECT_NE(App().GetDialog(CakeBoard::kMenuDialogId), nullptr);
    // A full click opens the menu, pauses the board once and throws no cake.
    EXPECT_EQ(board->pause.count, 1);
    EXPECT_TRUE(board->cakes.empty());
}

TEST_F(CakeBoardTest, TheCakeSelectorsHelpShowsTwiceInTheFirstAreas)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_TRUE(driver().RunUntil([&] { return board->activePeepers > 0; }, 3000));
    // Each press at (200, 520) opens help and sets one more bit in helpSeenA, first 4 and then 8;
    // once both are set, a third press shows nothing.
    for (int expectedMask : {4, 4 | 8}) {
        board->MouseButtonDown(200, 520, Widget::BUTTON_LEFT, 1);
        EXPECT_NE(App().GetDialog(CakeBoard::kHelpDialogId), nullptr);
        EXPECT_EQ(Player().helpSeenA, expectedMask);
        App().KillDialog(CakeBoard::kHelpDialogId);
        // Between presses the dialog is killed, the board resumed and the pause cooldown set back
        // to kResumeDelayFull.
        board->Resume(false);
        board->pause.cooldown = CakeBoard::kResumeDelayFull;
    }
    board->MouseButtonDown(200, 520, Widget::BUTTON_LEFT, 1);
    EXPECT_EQ(App().GetDialog(CakeBoard::kHelpDialogId), nullptr);
}

// ---- what the people ask of the board ----

TEST_F(CakeBoardTest, ASplashedManagerScaresEverybodyOffAndGlaresForAHundredTicks)
{
    CakeBoard* const board = OpenFixtureLevel(13, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    const auto freeHatch = std::find_if(board->hatches.begin(), board->hatches.end(),
                                        [](Hatch* hatch) { return hatch->peeper == nullptr && hatch->IsFree(); });
    ASSERT_NE(freeHatch, board->hatches.end());
    Hatch* const hatch = *freeHatch;
    // A person is put into a free hatch so the manager's splash has someone to scare.
    auto* const other = new OldManPeeper(board, hatch);
    hatch->TakePeeper(other);
    board->ManagerHit(400, 300);
    EXPECT_TRUE(board->forbiddenHit);
    EXPECT_EQ(other->state, Peeper::kStateHiding);
    // The warning holds at 255 through tick 50, then loses 6 a tick. At tick 92, 42 steps on, it
    // is at 255 - 252 = 3, and it is 0 at tick 93.
    const std::vector<std::pair<int, int>> samples = {{25, 255}, {50, 255}, {51, 249}, {92, 3}, {93, 0}};
    int ticks = 0;
    for (const auto& [after, alpha] : samples) {
        driver().Advance(after - ticks);
        ticks = after;
        EXPECT_EQ(board->watchOut.alpha, alpha) << "after " << after << " ticks";
    }
    driver().Advance(100 - ticks);
    EXPECT_FALSE(board->watchOut.active);
}

TEST_F(CakeBoardTest, TheCameramanGoesToTheNearestIdlePersonWithinReach)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    std::vector<Peeper*> people;
    // Four people, at hatches 0, 3, 6 and 12, are made fully out and idle.
    for (int i : {0, 3, 6, 12}) {
        Hatch* const hatch = board->hatches[static_cast<size_t>(i)];
        auto* const person = new OldManPeeper(board, hatch);
        hatch->TakePeeper(person);
        person->state = Peeper::kStateOut;
        person->rise = 0.0f;
        people.push_back(person);
    }
    board->cameraman.x = people[1]->GetCentreX() + 100.0f;
    // The cameraman, 100 right of people[1], picks the nearest person, people[1].
    EXPECT_EQ(board->FindPhotoTarget(), people[1]);
    // Splashed people are no subject.
    people[1]->splashCount = 1;
    EXPECT_EQ(board->FindPhotoTarget(), people[2]);
    // Nobody a thousand pixels off or more.
    board->cameraman.x = people[3]->GetCentreX() + 1000.0f;
    // The reach is strictly under 1000: 1000 away finds nobody and 999 finds people[3].
    EXPECT_EQ(board->FindPhotoTarget(), nullptr);
    board->cameraman.x = people[3]->GetCentreX() + 999.0f;
    EXPECT_EQ(board->FindPhotoTarget(), people[3]);
}

TEST_F(CakeBoardTest, QuickSplashesBuildAComboUpToTwelveThatPaysAndLaunchesAStar)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    board->comboWindow = 100;
    const int start = board->score;
    std::vector<int> combos;
    // Every hit lands within the 100-tick window, so each one extends the combo.
    for (int hit = 0; hit < 12; ++hit) {
        board->ticksSinceHit = 10;
        board->AddHitScore(10, board->scrollX + 400.0f, 300.0f, false, false);
        combos.push_back(board->combo);
    }
    // The combo climbs from 2 to 11. The hit that would make 12 pays at 12, launches a star and
    // resets to 0, and the next hit starts again at 2.
    EXPECT_EQ(combos, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 2}));
    EXPECT_EQ(board->starsInFlight, 1);
    // Every splash paid ten times its combo; the twelfth started over.
    EXPECT_EQ(board->score - start, 10 * (2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12) + 20);

    // A wedding cake's splash never continues a combo, and a photo is not multiplied.
    board->ticksSinceHit = 10;
    board->AddHitScore(10, board->scrollX + 400.0f, 300.0f, false, true);
    EXPECT_EQ(board->combo, 0);
    const int before = board->score;
    board->ticksSinceHit = 10;
    // A photo leaves the score unchanged but still moves the combo from 0 to 2.
    board->AddHitScore(500, board->scrollX + 400.0f, 300.0f, true, false);
    EXPECT_EQ(board->combo, 2);
    EXPECT_EQ(board->score, before);
}

TEST_F(CakeBoardTest, PopUpsShowWhereTheirPointOfTheWallIsOnTheScreen)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    board->scrollX = 1234.0f;
    board->popupIndex = 0;
    board->AddScorePopup(10, 1234.0f + 150.0f, 300.0f, 0, false);
    // Popup x is stored on screen: 1234 + 150 in wall coordinates minus scrollX 1234 gives 150.
    EXPECT_FLOAT_EQ(board->scorePopups[0].x, 150.0f);
    // A picture near the left edge is pushed right until it is whole.
    board->AddImagePopup(0, IMAGE_MISS, 1234.0f + 3.0f, 300.0f, 0, Color(255, 255, 255), nullptr);
    // A picture 3 pixels from the edge is moved to half its cel width from the edge.
    EXPECT_FLOAT_EQ(board->scorePopups[1].x, static_cast<float>(IMAGE_MISS->GetCelWidth() / 2));
}

TEST_F(CakeBoardTest, PickupsStayInFloorOrderAndEqualFloorsGoLast)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    std::vector<Pickup*> made;
    for (float floor : {460.0f, 455.0f, 460.0f, 468.0f, 455.0f}) {
        Pickup* const pickup = new Pickup(nullptr, PICKUP_YELLOW_TOKEN);
        pickup->SetFloor(floor);
        board->AddPickup(pickup);
        made.push_back(pickup);
    }
    const std::vector<Pickup*> order(board->pickups.begin(), board->pickups.end());
    // Pickups are sorted by floor, lowest first, and equal floors keep their order of adding: 455,
    // 455, 460, 460, 468.
    EXPECT_EQ(order, (std::vector<Pickup*>{made[1], made[4], made[0], made[2], made[3]}));
}

TEST_F(CakeBoardTest, TheResultWaitsForThePickupsLeftOnTheFloor)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    ASSERT_EQ(board->activePeepers, 0);
    // Nobody left to come: the play is over once the frame has settled.
    board->schedule.clear();
    ExpectTheResultWaitsForTheFloorPickups(board);
}

TEST_F(CakeBoardTest, ALostLifeDropsAGreyHeartOnlyForASlotThatExists)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    ASSERT_NE(board, nullptr);
    // A heart drops only for lives 0 to 4: 5 lives has no slot for a lost heart, and -1 is past
    // all of them.
    for (const auto& [lives, adds] : std::vector<std::pair<int, int>>{{5, 0}, {-1, 0}, {2, 1}, {0, 1}}) {
        board->lives = lives;
        const int before = board->hudParticles->Count();
        board->DropLifeHeart();
        EXPECT_EQ(board->hudParticles->Count() - before, adds) << "lives " << lives;
    }
    auto* const heart =
        dynamic_cast<FallingHeartParticle*>(board->hudParticles->Items().GetAt(board->hudParticles->Count() - 1));
    ASSERT_NE(heart, nullptr);
    // The last heart dropped, for 0 lives, is grey.
    EXPECT_EQ(heart->colour, Color(128, 128, 128));
}

TEST(CakeSelector, TurnsTheShorterWayAHundredthATick)
{
    struct Turn {
        float from, to;
        int ticks;
    };
    // The angle wraps at 1, and each tick turns 0.01 the shorter way. 0.66 to 0.33 and 0.33 to 0
    // take 33 ticks; 0 to 0.66 goes backwards through the wrap, 0.34, in 34 ticks.
    for (const Turn& turn : {Turn{0.66f, 0.33f, 33}, Turn{0.0f, 0.66f, 34}, Turn{0.33f, 0.0f, 33}}) {
        float angle = turn.from;
        int ticks = 0;
        // The exact comparison ends the loop only if the turn lands exactly on the target; the
        // 200-tick cap stops it otherwise.
        while (angle != turn.to && ticks < 200) {
            angle = CakeBoard::TurnSelectorToward(angle, turn.to, CakeBoard::kSelectorDrift);
            ++ticks;
        }
        EXPECT_EQ(ticks, turn.ticks) << turn.from << " to " << turn.to;
    }
}

// The cake selector of a live board, as the stocks change: it turns the short way round a hundredth a tick
// and lands on the third it aims at, and the icon of the cake in use grows from the small size, in the
// ticks that the hundredths add up to (a third: 33; 0.34, the short way between 0 and 0.66: 34).
TEST_F(CakeBoardTest, TheSelectorTurnsToTheCakeInUseInTheTicksItsHundredthsAddUpTo)
{
    CakeBoard* const board = OpenFixtureLevel(12, ShortDoorAndBucketWall());
    // Their icons grow from 0.67 in 33 ticks.
    ExpectLiveSelectorTurns(
        board,
        [&](int large, int super) {
            board->largeCakes = large;
            board->superCakes = super;
        },
        33);
}

}  // namespace
}  // namespace Vorn::Testing
