// The circus props: their kinds, throws and clown spots, the circus manager's schedule and punches,
// the pickups they hold, clowns attached, replaced and removed, jumpers' rests and the cannons' shots.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "circustargets/CircusTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SpringClown.h"
#include "game/circus/SwingingClown.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn::CircusTest {
namespace {

using ObstacleFactory = std::function<Obstacle*(CircusTargetListener*)>;

// Turns each kind's constructor into an ObstacleFactory for the case tables; the caller owns the
// new prop.
template <typename Kind>
Obstacle* Make(CircusTargetListener* board)
{
    return new Kind(board);
}

class ObstacleTest : public CircusFixture {
protected:
    // Updates the prop until the predicate holds; the number of updates, or -1 past the limit.
    static int UpdatesUntil(Obstacle& prop, const std::function<bool()>& done, int limit)
    {
        // Counting starts at 1, so the result includes the update after which the predicate first
        // held.
        for (int i = 1; i <= limit; ++i) {
            // Every update uses a step of 1.0 and the coordinates -1000, -1000, far from any prop
            // placed in these tests.
            prop.UpdateMotion(1.0f, -1000, -1000, 0);
            if (done())
                return i;
        }
        // -1 tells a predicate that never held apart from any real update count.
        return -1;
    }

    // Shows the manager on the prop unless he is on his way up, and updates until he stands: 40
    // updates of 0.025, or one more where the float sum falls just short of 1.
    static void StandManager(Obstacle& prop)
    {
        // TryShowManager only succeeds while he is hidden; a second call while he rises returns
        // false. So it is only tried from the hidden state.
        if (prop.managerState == MANAGER_HIDDEN) {
            ASSERT_TRUE(prop.TryShowManager());
        }
        // A limit of 100 leaves room above the expected 40 or 41 updates.
        const int updates = UpdatesUntil(prop, [&] { return prop.managerState == MANAGER_STANDING; }, 100);
        ASSERT_GE(updates, 1);
        ASSERT_LE(updates, 41);
    }
};

// ---- kinds ----

TEST_F(ObstacleTest, EveryKindHasItsDepthPlacementPickupsAndManager)
{
    // One row per prop kind, giving what a freshly placed prop reports.
    struct Case {
        const char* name;
        ObstacleFactory make;
        int depthY;  // at y 200
        bool holdsPickups;
        int placement;
        bool occupiedWhenNew;
        bool showsManager;
    };
    // Only the three boxes, the two cannons, both balls, both pedestals and the stand hold
    // pickups, and of these the cannons never show the manager. The step, pin, balls and jumper
    // are already occupied when new.
    const Case cases[] = {
        {"green box", Make<GreenBoxObstacle>, 297, true, PLACEMENT_ORDINARY, false, true},
        {"blue tin", Make<BlueTinObstacle>, 305, true, PLACEMENT_ORDINARY, false, true},
        {"heart box", Make<HeartBoxObstacle>, 295, true, PLACEMENT_ORDINARY, false, true},
        {"right cannon", Make<CannonRightObstacle>, 323, true, PLACEMENT_ORDINARY, false, false},
        {"left cannon", Make<CannonLeftObstacle>, 323, true, PLACEMENT_ORDINARY, false, false},
        {"striped ball", Make<StripedBallObstacle>, 305, true, PLACEMENT_ORDINARY, false, true},
        {"star ball", Make<StarBallObstacle>, 293, true, PLACEMENT_ORDINARY, false, true},
        {"pink pedestal", Make<PinkPedestalObstacle>, 292, true, PLACEMENT_ORDINARY, false, true},
        {"orange pedestal", Make<OrangePedestalObstacle>, 348, true, PLACEMENT_ORDINARY, false, true},
        {"stand", Make<StandObstacle>, 314, true, PLACEMENT_ORDINARY, false, true},
        {"step", Make<StepObstacle>, 241, false, PLACEMENT_ORDINARY, true, false},
        {"pin", Make<PinObstacle>, 264, false, PLACEMENT_ORDINARY, true, false},
        {"balls", Make<BallsObstacle>, 238, false, PLACEMENT_ORDINARY, true, false},
        {"jumper", Make<JumperObstacle>, 200, false, PLACEMENT_JUMPER, true, false},
        {"left side", Make<LeftSideObstacle>, 200, false, PLACEMENT_SIDE, false, false},
        {"right side", Make<RightSideObstacle>, 200, false, PLACEMENT_SIDE, false, false},
        {"swinger", Make<SwingerObstacle>, 600, false, PLACEMENT_SWINGER, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Obstacle> prop(c.make(&board));
        prop->SetPosition(300, 200);
        // The throw choice is set before anything is read, as for a prop on the board.
        prop->SetThrowChoice(0);
        EXPECT_EQ(prop->GetDepthY(), c.depthY) << c.name;
        EXPECT_EQ(prop->holdsPickups, c.holdsPickups) << c.name;
        EXPECT_EQ(prop->placement, c.placement) << c.name;
        EXPECT_EQ(prop->IsOccupied(), c.occupiedWhenNew) << c.name;
        // Showing the manager is tried last, because a successful try changes his state and the
        // prop's occupancy.
        EXPECT_EQ(prop->TryShowManager(), c.showsManager) << c.name;
        // A kind that showed him has him rising at once; every other kind keeps him hidden.
        EXPECT_EQ(prop->managerState, c.showsManager ? MANAGER_RISING : MANAGER_HIDDEN) << c.name;
    }
}

TEST_F(ObstacleTest, ThrowChoicesSelectTheThrowSpeedAndOtherChoicesFollowTheKind)
{
    struct Case {
        const char* name;
        ObstacleFactory make;
        int choice;
        float speed;
        int throwX;
        int throwY;
        int floorOffset;
    };
    // Out-of-range choices behave per kind: the green box keeps speed 0 for 3 and for -1, while
    // the heart box, blue tin and cannons treat them as choice 2. Each floor offset equals the
    // height of the kind's picture in the fixture's table, for example 100 for the green box and
    // 126 for the cannons.
    const Case cases[] = {
        {"green box 1", Make<GreenBoxObstacle>, 1, -1.0f, 46, 12, 100},
        {"green box 2", Make<GreenBoxObstacle>, 2, 1.0f, 46, 12, 100},
        {"green box 3 keeps 0", Make<GreenBoxObstacle>, 3, 0.0f, 46, 12, 100},
        {"green box -1 keeps 0", Make<GreenBoxObstacle>, -1, 0.0f, 46, 12, 100},
        {"heart box 3 as 2", Make<HeartBoxObstacle>, 3, 1.0f, 49, 11, 98},
        {"blue tin 1", Make<BlueTinObstacle>, 1, -1.25f, 78, 8, 108},
        {"blue tin 5 as 2", Make<BlueTinObstacle>, 5, 1.0f, 78, 8, 108},
        {"right cannon 0", Make<CannonRightObstacle>, 0, -1.0f, 192, 23, 126},
        {"right cannon 9 as 2", Make<CannonRightObstacle>, 9, 0.5f, 192, 23, 126},
        {"left cannon 1", Make<CannonLeftObstacle>, 1, -0.5f, 11, 23, 126},
        {"left cannon 4 as 2", Make<CannonLeftObstacle>, 4, 2.8f, 11, 23, 126},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Obstacle> prop(c.make(&board));
        prop->SetPosition(300, 200);
        // The speed and offsets are read after the choice, which may set them.
        prop->SetThrowChoice(c.choice);
        EXPECT_FLOAT_EQ(prop->throwSpeedX, c.speed) << c.name;
        EXPECT_EQ(prop->throwOffsetX, c.throwX) << c.name;
        EXPECT_EQ(prop->throwOffsetY, c.throwY) << c.name;
        EXPECT_EQ(prop->floorOffset, c.floorOffset) << c.name;
    }
}

TEST_F(ObstacleTest, HollowPropsAndCannonsPlaceTheirClownAndTheCannonsFire)
{
    struct Case {
        const char* name;
        ObstacleFactory make;
        int anchorX;
        int anchorY;
        float angle;
        bool fires;
    };
    const Case cases[] = {
        {"green box", Make<GreenBoxObstacle>, 48, 36, 270.0f, false},
        {"heart box", Make<HeartBoxObstacle>, 52, 39, 270.0f, false},
        {"blue tin", Make<BlueTinObstacle>, 77, 32, 270.0f, false},
        {"right cannon", Make<CannonRightObstacle>, 173, 25, 350.0f, true},
        {"left cannon", Make<CannonLeftObstacle>, 27, 25, 190.0f, true},
    };
    for (const Case& c : cases) {
        // A new sound window per case means only this case's attach can count as a cannon shot.
        NextSoundTick();
        std::unique_ptr<Obstacle> prop(c.make(&board));
        prop->SetPosition(300, 200);
        // The prop takes the clown; AttachTarget's own test shows the prop taking it along when it
        // ends.
        auto* const clown = new ClownThree(1.0f);
        prop->AttachTarget(clown);
        // The anchor is the prop's position plus the kind's spot; for the green box that gives 300
        // + 48 = 348 and 200 + 36 = 236.
        EXPECT_FLOAT_EQ(clown->anchorX, 300.0f + static_cast<float>(c.anchorX)) << c.name;
        EXPECT_FLOAT_EQ(clown->anchorY, 200.0f + static_cast<float>(c.anchorY)) << c.name;
        EXPECT_FLOAT_EQ(clown->angle, c.angle) << c.name;
        EXPECT_EQ(clown->GetObstacle(), prop.get()) << c.name;
        // Either cannon sound counts as firing.
        EXPECT_EQ(PlayedNow(SOUND_CANNON_0) || PlayedNow(SOUND_CANNON_1), c.fires) << c.name;
        EXPECT_EQ(prop->particles->Count(), c.fires ? 16 : 0) << c.name << ": two puffs of eight";
    }
}

TEST_F(ObstacleTest, SideChoosingPropsKeepTheirClownsOnTheScreen)
{
    struct Spot {
        int anchorX;
        int anchorY;
        float angle;
        int throwX;
        int throwY;
        float speedForChoice1;
    };
    struct Case {
        const char* name;
        ObstacleFactory make;
        int width;
        Spot sides[3];
    };
    const Case cases[] = {
        {"striped ball", Make<StripedBallObstacle>, 110,
         {{20, 26, 225.0f, 3, 6, -0.25f}, {52, 11, 270.0f, 51, -12, -1.0f}, {85, 26, 315.0f, 99, 6, -1.5f}}},
        {"star ball", Make<StarBallObstacle>, 100,
         {{21, 20, 225.0f, 3, 5, -0.25f}, {47, 8, 270.0f, 45, -11, -1.0f}, {74, 20, 315.0f, 88, 4, -1.5f}}},
        {"pink pedestal", Make<PinkPedestalObstacle>, 128,
         {{30, 37, 225.0f, 4, 28, -0.4f}, {61, 6, 270.0f, 58, -11, -0.9f}, {92, 37, 315.0f, 118, 28, -1.9f}}},
        {"orange pedestal", Make<OrangePedestalObstacle>, 122,
         {{28, 78, 225.0f, 0, 62, -0.4f}, {58, 6, 270.0f, 58, -11, -0.9f}, {89, 78, 325.0f, 116, 62, -1.9f}}},
        {"stand", Make<StandObstacle>, 254,
         {{50, 38, 250.0f, 31, 18, -0.5f}, {124, 8, 270.0f, 116, -14, -1.6f}, {194, 58, 290.0f, 188, 28, -2.8f}}},
    };
    // Left of 128 never on the left side, with the right edge beyond 672 never on the right.
    for (const Case& c : cases) {
        // At x 100 the prop starts left of 128, so the left side is never chosen. At 672 - width +
        // 1 its right edge passes 672, so the right side is never chosen; for the striped ball, x
        // 563 puts the edge at 673. At 300 all three sides are allowed.
        const int positions[] = {100, 672 - c.width + 1, 300};
        const std::set<int> allowed[] = {{SIDE_TOP, SIDE_RIGHT}, {SIDE_LEFT, SIDE_TOP},
                                         {SIDE_LEFT, SIDE_TOP, SIDE_RIGHT}};
        for (int p = 0; p < 3; ++p) {
            std::unique_ptr<Obstacle> prop(c.make(&board));
            // The cast is the only way to read which side the prop picked for its latest clown.
            auto* const chooser = static_cast<SideChoosingObstacle*>(prop.get());
            prop->SetPosition(positions[p], 200);
            prop->SetThrowChoice(1);
            std::set<int> seen;
            // Forty attachments, each replacing the clown before, give the seeded random choice
            // enough tries to reach every allowed side.
            for (int i = 0; i < 40; ++i) {
                auto* const clown = new ClownThree(1.0f);
                prop->AttachTarget(clown);
                seen.insert(chooser->side);
                // The Spot table is indexed by the side value, so its entries follow the order of
                // those values.
                const Spot& spot = c.sides[chooser->side];
                EXPECT_FLOAT_EQ(clown->anchorX, static_cast<float>(positions[p] + spot.anchorX)) << c.name;
                EXPECT_FLOAT_EQ(clown->anchorY, static_cast<float>(200 + spot.anchorY)) << c.name;
                EXPECT_FLOAT_EQ(clown->angle, spot.angle) << c.name;
                EXPECT_EQ(prop->throwOffsetX, spot.throwX) << c.name;
                EXPECT_EQ(prop->throwOffsetY, spot.throwY) << c.name;
                // For the same choice 1, the throw speed still depends on the side in use.
                EXPECT_FLOAT_EQ(prop->throwSpeedX, spot.speedForChoice1) << c.name;
            }
            EXPECT_EQ(seen, allowed[p]) << c.name << " at x " << positions[p];
        }
    }
}

// ---- the manager ----

TEST_F(ObstacleTest, TheManagerRisesBowsAndLeavesAndHoldsThePropMeanwhile)
{
    GreenBoxObstacle box(&board);
    box.SetPosition(300, 300);
    ASSERT_TRUE(box.TryShowManager());
    EXPECT_TRUE(box.IsOccupied());
    // While he rises, a second try fails.
    EXPECT_FALSE(box.TryShowManager());
    const int rise = UpdatesUntil(box, [&] { return box.managerState == MANAGER_STANDING; }, 100);
    // 40 updates of 0.025, or 41 where the float sum falls just short of 1.
    EXPECT_GE(rise, 40);
    EXPECT_LE(rise, 41);
    // Fully risen, his feet stand on the pivot: the cel's centre is 67 pixels above them.
    EXPECT_NEAR(box.managerDrawX, 348.0f, 1e-3f);
    EXPECT_NEAR(box.managerDrawY, 328.0f - 67.0f, 1e-3f);
    const int bow = UpdatesUntil(box, [&] { return box.managerState == MANAGER_LEAVING; }, 400);
    // His bow lasts about 260 updates before he starts to leave.
    EXPECT_GE(bow, 259);
    EXPECT_LE(bow, 261);
    const int leave = UpdatesUntil(box, [&] { return box.managerState == MANAGER_HIDDEN; }, 100);
    EXPECT_GE(leave, 40);
    EXPECT_LE(leave, 41);
    EXPECT_FALSE(box.IsOccupied());
    // Attaching makes the prop occupied again, so the manager cannot come back.
    box.AttachTarget(new ClownThree(1.0f));
    EXPECT_FALSE(box.TryShowManager()) << "a clown on the prop keeps the manager away";
}

TEST_F(ObstacleTest, TheManagerCanBePunchedOnlyWhileHeStands)
{
    struct Case {
        const char* name;
        int dx;
        int reach;
        bool hits;
    };
    // dx is measured from his centre at x 348; each case pairs a distance with a glove reach.
    const Case cases[] = {
        {"centre", 0, 0, true},          {"edge of the normal glove", 60, 0, true},
        {"beyond it", 80, 0, false},     {"larger gloves reach further", 80, 1, true},
        {"every larger glove alike", 80, 3, true}, {"beyond them all", 90, 3, false},
    };
    for (const Case& c : cases) {
        // A fresh board per case keeps one case's forbiddenHit from leaking into the next.
        board = BoardDouble();
        GreenBoxObstacle box(&board);
        box.SetPosition(300, 300);
        ASSERT_TRUE(box.TryShowManager());
        // 348 and 261 are where the manager stands on a box at (300, 300): 300 + 48, and 328 - 67.
        const int px = 348 + c.dx;
        const int py = 261;
        bool touched = false;
        // One update leaves him still rising, when a punch must return nullptr.
        box.UpdateMotion(1.0f, 0, 0, 0);
        EXPECT_EQ(box.Punch(348, py, 1, true, 0, &touched), nullptr) << "rising: " << c.name;
        StandManager(box);
        std::unique_ptr<Smash> smash(box.Punch(px, py, 1, true, c.reach, &touched));
        // touched stays false when a manager is punched.
        EXPECT_FALSE(touched) << c.name;
        // The hit test answers 2 for the manager exactly when the punch produced a smash.
        EXPECT_EQ(box.HitTest(px, py, c.reach), c.hits ? 2 : 0) << c.name;
        EXPECT_EQ(smash != nullptr, c.hits) << c.name;
        EXPECT_EQ(board.forbiddenHit, c.hits) << c.name << ": spoiled as soon as the glove is thrown";
        if (smash != nullptr) {
            // The smash reports no clown target, the punch's own x, and the reach as its glove
            // kind.
            EXPECT_FALSE(HasTarget(smash.get()));
            EXPECT_EQ(smash->GetX(), px);
            EXPECT_EQ(smash->gloveKind, c.reach);
            EXPECT_TRUE(smash->fromLeft);
        }
    }
}

TEST_F(ObstacleTest, APunchedManagerShowsTheWarningSignAndLeaves)
{
    GreenBoxObstacle box(&board);
    box.SetPosition(300, 300);
    StandManager(box);
    bool touched = false;
    std::unique_ptr<Smash> smash(box.Punch(348, 261, 1, false, 0, &touched));
    ASSERT_NE(smash, nullptr);
    NextSoundTick();
    // Applying the smash does the punch's effects: his state turns to hit, the board counts the
    // punch and his sound plays.
    smash->Apply();
    EXPECT_EQ(box.managerState, MANAGER_HIT);
    EXPECT_EQ(board.managerPunches, 1);
    EXPECT_TRUE(PlayedNow(SOUND_MANAGER));
    // After the punch, the sign's alpha reaches full 255 in exactly 16 updates.
    EXPECT_EQ(UpdatesUntil(box, [&] { return box.signAlpha == 255; }, 100), 16);
    const int gone = UpdatesUntil(box, [&] { return box.managerState == MANAGER_LEAVING; }, 400);
    // About 84 + 32 updates pass before he leaves, and the sign has faded back to 0 by then.
    EXPECT_GE(gone, 84 + 32 - 1);
    EXPECT_LE(gone, 84 + 32 + 1);
    EXPECT_EQ(box.signAlpha, 0);
    // Applying the same smash again after he has left must not count a second punch.
    smash->Apply();
    EXPECT_EQ(board.managerPunches, 1) << "a glove that arrives after he left does nothing";
}

TEST_F(ObstacleTest, TheEndlessGameShowsTheOtherWarningSign)
{
    // The sign picture's first 160 columns are painted red and the rest green, so the colour drawn
    // shows which part of the picture the sign used.
    auto* const sign = static_cast<MemoryImage*>(IMAGE_WATCH_OUT);
    std::uint32_t* const bits = sign->GetBits();
    for (int y = 0; y < sign->height; ++y)
        for (int x = 0; x < sign->width; ++x)
            bits[y * sign->width + x] = x < 160 ? 0xFFFF0000u : 0xFF00FF00u;
    sign->SetImageMode(false, false);
    // Pixels were written directly, so the image is told its bits changed before it is drawn.
    sign->BitsChanged();
    for (const bool endless : {false, true}) {
        board.endless = endless;
        GreenBoxObstacle box(&board);
        box.SetPosition(300, 300);
        StandManager(box);
        box.HitManager();
        UpdatesUntil(box, [&] { return box.signAlpha == 255; }, 100);
        MemoryImage screen;
        screen.Create(800, 600);
        std::unique_ptr<Graphics> g(screen.GetGraphics());
        box.DrawManager(g.get());
        // Samples the screen 50 pixels above signY at signX. Red sits in bits 16 to 23 of the
        // pixel and green in bits 8 to 15.
        const std::uint32_t shown = screen.GetBits()[(static_cast<int>(box.signY) - 50) * 800 + static_cast<int>(box.signX)];
        const int red = static_cast<int>((shown >> 16) & 0xFFu);
        const int green = static_cast<int>((shown >> 8) & 0xFFu);
        // The normal game must show red and the endless game green, with the other channel near 0.
        EXPECT_GT(endless ? green : red, 200) << "endless " << endless;
        EXPECT_LT(endless ? red : green, 20) << "endless " << endless;
    }
}

TEST_F(ObstacleTest, ABallShowsTheManagerOnTopWhateverSideItsClownsUsed)
{
    StripedBallObstacle ball(&board);
    ball.SetPosition(300, 300);
    ball.SetThrowChoice(0);
    // Each attach replaces the previous clown, and attaching repeats until the ball has picked its
    // left side.
    do {
        ball.AttachTarget(new ClownThree(1.0f));
    } while (ball.side != SIDE_LEFT);
    // Ending the clown's stay lets the updates take it off the ball, so the manager can be shown.
    ball.target->EndStay();
    ASSERT_GT(UpdatesUntil(ball, [&] { return ball.target == nullptr; }, 1000), 0);
    ASSERT_TRUE(ball.TryShowManager());
    // 352 = 300 + 52 and 311 = 300 + 11, the striped ball's top spot, even though the last clown
    // used the left side.
    EXPECT_FLOAT_EQ(ball.managerX, 352.0f);
    EXPECT_FLOAT_EQ(ball.managerY, 311.0f);
}

// ---- clowns coming and going ----

TEST_F(ObstacleTest, AttachingReplacesTheClownAndTheBoardHearsOfEveryOneThatGoes)
{
    {
        // The inner block ends the box before the final checks, so its destructor's effect on the
        // board can be seen.
        HeartBoxObstacle box(&board);
        box.SetPosition(300, 300);
        auto* const first = new ClownThree(1.0f);
        auto* const second = new ClownFour(1.0f);
        box.AttachTarget(first);
        box.AttachTarget(second);
        // Only the replaced first clown has been reported so far, and the count on screen stays at
        // 1.
        ASSERT_EQ(board.removed.size(), 1u);
        EXPECT_EQ(board.removed[0], first);
        EXPECT_EQ(box.target, second);
        EXPECT_EQ(board.clownsOnScreen, 1);
    }
    EXPECT_EQ(board.removed.size(), 2u) << "the prop's end takes its clown along";
    EXPECT_EQ(board.clownsOnScreen, 0);
    // Neither a replaced clown nor one removed with its prop costs a penalty.
    EXPECT_EQ(board.penalties, 0);
}

TEST_F(ObstacleTest, AKnockedOutClownCostsNothingWhenItIsRemoved)
{
    BlueTinObstacle tin(&board);
    tin.SetPosition(300, 300);
    auto* const clown = new ClownThree(1.0f);
    tin.AttachTarget(clown);
    // The clown is left to reach standing before it is punched at its head.
    UpdatesUntil(tin, [&] { return clown->GetState() == SpringClown::STATE_STANDING; }, 100);
    clown->TakePunch(1, true, clown->GetHeadX(), clown->GetHeadY());
    EXPECT_EQ(board.knockOuts, 1);
    // The knocked-out clown then leaves the tin within 100 updates.
    EXPECT_GT(UpdatesUntil(tin, [&] { return tin.target == nullptr; }, 100), 0);
    EXPECT_EQ(board.penalties, 0);
    EXPECT_EQ(board.clownsOnScreen, 0);
}

TEST_F(ObstacleTest, AJumperRestsAtTheStartAndAfterEachKnockOut)
{
    JumperObstacle jumper(&board);
    jumper.SetPosition(-64, 450);
    EXPECT_FALSE(jumper.TryShowManager());
    // A new jumper starts with a rest, during which it counts as occupied; each TickPickups counts
    // that rest down over these 100 ticks.
    for (int tick = 1; tick <= 100; ++tick) {
        EXPECT_TRUE(jumper.IsOccupied()) << tick;
        jumper.TickPickups();
    }
    EXPECT_FALSE(jumper.IsOccupied());
    std::set<int> rests;
    for (int i = 0; i < 20; ++i) {
        // Each NotifyBoard counts a knock-out on the board and draws a new rest between 500 and
        // 799.
        jumper.NotifyBoard();
        rests.insert(jumper.cooldown);
        EXPECT_GE(jumper.cooldown, 500);
        EXPECT_LE(jumper.cooldown, 799);
    }
    // With more than 10 distinct rests in 20 draws, the rest is drawn afresh each time rather than
    // fixed.
    EXPECT_GT(rests.size(), 10u);
    EXPECT_EQ(board.knockOuts, 20);
    jumper.AttachTarget(new ClownThree(1.0f));
    const int rest = jumper.cooldown;
    // A tick with a clown attached leaves the rest unchanged.
    jumper.TickPickups();
    EXPECT_EQ(jumper.cooldown, rest) << "no rest counts down while a clown is on it";
}

TEST_F(ObstacleTest, TheSwingerHangsItsClownFromItsOwnPoint)
{
    SwingerObstacle swinger(&board);
    swinger.SetPosition(400, -32);
    auto* const clown = new SwingingClown();
    // The swinger's anchor is its own position, with no offset added.
    swinger.AttachTarget(clown);
    EXPECT_FLOAT_EQ(clown->anchorX, 400.0f);
    EXPECT_FLOAT_EQ(clown->anchorY, -32.0f);
    EXPECT_TRUE(swinger.IsOccupied());
    EXPECT_EQ(swinger.GetDepthY(), 600);
}

// ---- pickups ----

TEST_F(ObstacleTest, PickupsLieInOrderOfTheirFloorAndEqualFloorsKeepTheirArrival)
{
    GreenBoxObstacle box(&board);
    box.SetPosition(300, 300);
    box.SetThrowChoice(0);
    std::map<Pickup*, int> arrival;
    // Every pickup added shares the prop's particle system.
    for (int i = 0; i < 40; ++i) {
        auto* const pickup = new Pickup(nullptr, PICKUP_YELLOW_TOKEN);
        arrival[pickup] = i;
        box.AddPickup(pickup);
        EXPECT_EQ(pickup->particles, box.particles);
    }
    ASSERT_EQ(box.pickups.Count(), 40);
    for (int i = 1; i < box.pickups.Count(); ++i) {
        Pickup* const before = box.pickups.GetAt(i - 1);
        Pickup* const after = box.pickups.GetAt(i);
        // Pickups stay sorted by floor, and pickups with equal floors keep the order they arrived
        // in.
        ASSERT_LE(before->floor, after->floor) << i;
        if (before->floor == after->floor) {
            EXPECT_LT(arrival[before], arrival[after]) << i;
        }
    }
    // Floor plus floor offset stays between 400 and 415. A box at y 300 has a floor offset of 100,
    // so the lowest pickup lies at 400 at least.
    const float lowest = box.pickups.GetAt(0)->floor + static_cast<float>(box.pickups.GetAt(0)->floorOffset);
    const float highest = box.pickups.GetAt(39)->floor + static_cast<float>(box.pickups.GetAt(39)->floorOffset);
    EXPECT_GE(lowest, 400.0f);
    EXPECT_LE(highest, 415.0f);
}

TEST_F(ObstacleTest, ThePickupTickHandsCollectedOnesToTheBoardAndDropsTheGone)
{
    GreenBoxObstacle box(&board);
    box.SetPosition(300, 300);
    // The live count is taken first, so only the pickups this test creates are measured.
    const int liveBefore = LivePickupCount;
    Pickup* pickups[4];
    for (Pickup*& pickup : pickups) {
        pickup = new Pickup(nullptr, PICKUP_YELLOW_TOKEN);
        box.AddPickup(pickup);
    }
    // Pickup 1 is marked collected, and pickup 3 is made gone with zero lifetime and scale.
    pickups[1]->collected = true;
    pickups[3]->lifetime = 0.0f;
    pickups[3]->scale = 0.0f;
    box.TickPickups();
    ASSERT_EQ(board.collected.size(), 1u);
    EXPECT_EQ(board.collected[0], pickups[1]);
    // Both the collected and the gone pickup leave the box and are reported as removed, leaving
    // two. Only the collected one goes to the board's collect call.
    EXPECT_EQ(board.removedPickups.size(), 2u);
    EXPECT_EQ(box.pickups.Count(), 2);
    // Of the four created, only the two still in the box remain alive.
    EXPECT_EQ(LivePickupCount, liveBefore + 2);
}

TEST_F(ObstacleTest, AThrownPickupHopsOutOfTheThrowPointOnlyWhenTheBoardGivesOne)
{
    GreenBoxObstacle box(&board);
    box.SetPosition(300, 300);
    box.SetThrowChoice(1);
    // With the board's ration at 0 the throw adds nothing.
    box.ThrowPickup(0, 0, 1);
    EXPECT_EQ(box.pickups.Count(), 0);
    board.pickupsToThrow = 1;
    box.ThrowPickup(0, 0, 1);
    ASSERT_EQ(box.pickups.Count(), 1);
    Pickup* const pickup = box.pickups.Front();
    // The pickup starts at the green box's throw point: 300 + 46 and 300 + 12.
    EXPECT_FLOAT_EQ(pickup->GetCenterX(), 346.0f);
    EXPECT_FLOAT_EQ(pickup->GetCenterY(), 312.0f);
    // Choice 1 gives a throw speed of -1.0, and the start speed may vary by up to 8 percent around
    // it.
    EXPECT_GE(pickup->startVx, -1.08f);
    EXPECT_LE(pickup->startVx, -0.92f);
    EXPECT_FLOAT_EQ(pickup->startVy, -2.0f);
    // The horizontal speed ends at half its start, while the vertical speed goes from -2 up to 4.
    EXPECT_FLOAT_EQ(pickup->endVx, pickup->startVx * 0.5f);
    EXPECT_FLOAT_EQ(pickup->endVy, 4.0f);
}

}  // namespace
}  // namespace Vorn::CircusTest
