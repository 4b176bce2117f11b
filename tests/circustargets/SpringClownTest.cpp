// Spring clowns: the spring's layout, rising, standing, leaving, jumps, punches and knock-outs, laughs
// and hit icons, on a prop with a board double.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "circustargets/CircusTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SpringClown.h"
#include "game/kit/Particles.h"

namespace Vorn::CircusTest {
namespace {

using ClownFactory = std::function<SpringClown*()>;

// Puts spring clowns through a fixture that mounts each one on a prop at (400, 500) and updates it
// until it stands. Case tables cover the spring's segment visibility and geometry, the rising,
// standing, leaving and break-up timings, and head and spring punches with their hit points,
// scores and pickups. Further cases cover jumping clowns, the laugh cooldown shared between
// clowns, and where hit icons are drawn. Board effects are read back from the fixture's board
// double, and particles and pickups from the prop. The Make functions let one table build several
// clown kinds.
SpringClown* MakeClownOne() { return new ClownOne(1.0f); }
SpringClown* MakeClownTwo() { return new ClownTwo(1.0f); }
SpringClown* MakeClownThree() { return new ClownThree(1.0f); }
SpringClown* MakeClownSix() { return new ClownSix(1.0f); }

// A side wall puts its clown at its own position with no offset, so the anchor is where the wall is.
class LeaningWall : public SideWallObstacle {
public:
    LeaningWall(CircusTargetListener* board, float angle) : SideWallObstacle(board, angle) {}
};

// Each call to Stand assigns a fresh prop, so the unique_ptr destroys the one from the previous
// call; loops over cases rely on this to start every case on a new prop.
class SpringClownTest : public CircusFixture {
protected:
    // The clown on a wall at (400, 500) leaning at the angle, risen until it stands.
    SpringClown* Stand(SpringClown* clown, float angle = 270.0f)
    {
        prop = std::make_unique<LeaningWall>(&board, angle);
        prop->SetPosition(400, 500);
        prop->AttachTarget(clown);
        for (int i = 0; i < 50; ++i)
            clown->Update(1.0f);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function; a clown
        // that fails to stand is reported and the test goes on.
        EXPECT_EQ(clown->GetState(), SpringClown::STATE_STANDING);
        return clown;
    }

    // Updates until the clown is finished; the number of updates it took, or -1 past the limit.
    static int UpdatesUntilFinished(SpringClown* clown, int limit)
    {
        // Counting starts at 1, so the result includes the update that returned false: a clown
        // that finishes on its 25th update gives 25.
        for (int i = 1; i <= limit; ++i)
            if (!clown->Update(1.0f))
                return i;
        return -1;
    }

    // A punch from the glove's side at the point, landed at once.
    static bool PunchAt(SpringClown* clown, int x, int y, bool fromLeft, int reach = 0)
    {
        bool touched = false;
        // The touched flag is not looked at; a null smash means nothing was hit and the helper
        // reports false.
        std::unique_ptr<Smash> smash(clown->CreateSmashAt(x, y, 1, false, fromLeft, reach, &touched));
        if (smash == nullptr)
            return false;
        // The smash is applied straight away and then freed by the unique_ptr when the helper
        // returns.
        smash->Apply();
        return true;
    }

    // The prop from the latest Stand, kept so tests can count its particles and pickups.
    std::unique_ptr<Obstacle> prop;
};

// ---- layout ----

TEST_F(SpringClownTest, SegmentsInsideThePropStayHiddenUntilTheyAreOut)
{
    struct Case {
        float extension;
        bool visible[6];
    };
    // Extension is how far the spring is out of its prop: at 0 all six pieces show, at -70 the
    // first three are still inside, at -100 only index 5 shows, and at -200 none do.
    const Case cases[] = {
        {0.0f, {true, true, true, true, true, true}},
        {-70.0f, {false, false, false, true, true, true}},
        {-100.0f, {false, false, false, false, false, true}},
        {-200.0f, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        ClownThree clown(1.0f);
        clown.SetPosition(400.0f, 500.0f);
        clown.extension = c.extension;
        // Writing extension directly moves nothing, so the segments are rebuilt before they are
        // read.
        clown.RebuildSegments();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(clown.segments[i].visible, c.visible[i]) << "extension " << c.extension << " segment " << i;
    }
}

TEST_F(SpringClownTest, TheHeadLiesNinetyTwoPixelsAlongTheSpringFromTheAnchor)
{
    struct Case {
        float angle;
        float dx;
        float dy;
    };
    // The head offset is 92 × (cos a, sin a) with y growing down: at 225 degrees both are 92 ×
    // -0.7071 = -65.05, and at 350 they are 90.6 and -15.98.
    const Case cases[] = {
        {270.0f, 0.0f, -92.0f}, {0.0f, 92.0f, 0.0f}, {180.0f, -92.0f, 0.0f}, {225.0f, -65.05f, -65.05f},
        {350.0f, 90.6f, -15.98f},
    };
    for (const Case& c : cases) {
        ClownThree clown(1.0f);
        clown.extension = 0.0f;
        clown.SetPosition(400.0f, 500.0f);
        clown.SetAngle(c.angle);
        EXPECT_NEAR(clown.GetHeadX() - 400.0f, c.dx, 0.05f) << c.angle;
        EXPECT_NEAR(clown.GetHeadY() - 500.0f, c.dy, 0.05f) << c.angle;
        // The head angle is the spring angle mirrored and in radians: 270 degrees gives (360 -
        // 270) = 90 degrees, about 1.5708.
        EXPECT_NEAR(clown.GetHeadAngle(), (360.0f - c.angle) * 3.14159265f / 180.0f, 1e-4f) << c.angle;
    }
}

TEST_F(SpringClownTest, WobbleBendsEachHigherSegmentFurther)
{
    ClownThree clown(1.0f);
    clown.extension = 0.0f;
    clown.wobbleAmplitude = 10.0f;
    clown.wobblePhase = 90.0f;
    clown.SetPosition(400.0f, 500.0f);
    // Segment i steps 12 pixels from segment i - 1 in the direction 270 + 10·i degrees, so with
    // amplitude 10 at phase 90 the bend grows by 10 degrees per segment, reaching 310 degrees at
    // segment 4.
    for (int i = 1; i < 5; ++i) {
        const float direction = (270.0f + 10.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
        EXPECT_NEAR(clown.segments[i].x - clown.segments[i - 1].x, 12.0f * std::cos(direction), 1e-3f) << i;
        EXPECT_NEAR(clown.segments[i].y - clown.segments[i - 1].y, 12.0f * std::sin(direction), 1e-3f) << i;
    }
    // The head ends up tilted by 40 degrees, the bend of the fourth step.
    EXPECT_NEAR(clown.GetHeadAngle(), 40.0f * 3.14159265f / 180.0f, 1e-4f);
}

// ---- life ----

TEST_F(SpringClownTest, AnUnpunchedClownRisesStandsItsTimeAndSinksBackAsOneThatGotAway)
{
    GreenBoxObstacle box(&board);
    box.SetPosition(300, 300);
    auto* const clown = new ClownFive(1.0f);  // 150 ticks of stay, wobble 15
    box.AttachTarget(clown);
    // Attaching the clown counts it on the board as on screen.
    ASSERT_EQ(board.clownsOnScreen, 1);
    // The update after which each state shows: 50 ticks of rising, 150 of standing, then the wobble
    // dies down over 15 ticks while it sinks by 1, and it sinks by 4 until it is 200 deep.
    const std::pair<int, int> checkpoints[] = {{49, SpringClown::STATE_RISING},
                                               {50, SpringClown::STATE_STANDING},
                                               {199, SpringClown::STATE_STANDING},
                                               {200, SpringClown::STATE_LEAVING},
                                               {261, SpringClown::STATE_LEAVING}};
    int update = 0;
    // The update count carries over between checkpoints, so each while loop only runs the updates
    // up to the next checkpoint.
    for (const auto& [at, state] : checkpoints) {
        while (update < at) {
            box.UpdateMotion(1.0f, 0, 0, 0);
            ++update;
        }
        // ASSERT, so a clown removed too early stops the test before its pointer is read.
        ASSERT_EQ(box.target, clown) << "gone before update " << at;
        EXPECT_EQ(clown->GetState(), state) << "after update " << at;
    }
    // Update 262 ends the sinking: 15 ticks at depth 1 give 15, then 47 ticks at 4 reach 15 + 188
    // = 203, past 200, and 200 + 15 + 47 = 262.
    box.UpdateMotion(1.0f, 0, 0, 0);
    EXPECT_EQ(box.target, nullptr);
    ASSERT_EQ(board.removed.size(), 1u);
    EXPECT_EQ(board.removed[0], clown);
    // A clown that got away costs one penalty and leaves the on-screen count at zero.
    EXPECT_EQ(board.penalties, 1);
    EXPECT_EQ(board.clownsOnScreen, 0);
}

TEST_F(SpringClownTest, StayTimeScalesWithTheFactorAndEndStayCutsItShort)
{
    ClownTwo slow(2.0f);
    // A factor of 2.0 gives ClownTwo 600 ticks of stay.
    EXPECT_FLOAT_EQ(slow.stayTime, 600.0f);
    SpringClown* const clown = Stand(new ClownTwo(1.0f));
    // EndStay only shows on the next update, which moves the clown into leaving.
    clown->EndStay();
    clown->Update(1.0f);
    EXPECT_EQ(clown->GetState(), SpringClown::STATE_LEAVING);
}

TEST_F(SpringClownTest, AKnockedOutClownLosesAPieceEveryFiveTicksAfterTheFirstTen)
{
    struct Case {
        ClownFactory make;
        int segments;
        int ticks;
    };
    // Finishing takes 10 + 5 × (segments - 1) updates: 25, 30 and 35 for four, five and six
    // segments.
    const Case cases[] = {{MakeClownOne, 4, 25}, {MakeClownTwo, 5, 30}, {MakeClownThree, 6, 35}};
    for (const Case& c : cases) {
        SpringClown* const clown = Stand(c.make());
        ASSERT_EQ(clown->segmentCount, c.segments);
        // A punch of 100 knocks out every kind here at once.
        clown->TakePunch(100, true, clown->GetHeadX(), clown->GetHeadY());
        ASSERT_EQ(clown->GetState(), SpringClown::STATE_KNOCKED_OUT);
        const int before = prop->particles->Count();
        EXPECT_EQ(UpdatesUntilFinished(clown, 100), c.ticks) << c.segments << " segments";
        // Particles are counted on the prop, which is where the flying pieces go.
        EXPECT_GT(prop->particles->Count(), before) << "no pieces flew off";
    }
}

// ---- punches ----

TEST_F(SpringClownTest, PunchesCountDownHitPointsAndTheKnockOutScoresTenPerPoint)
{
    struct Case {
        const char* name;
        ClownFactory make;
        int hits;
        int punches;
        int hitsLeft;
        int points;  // 0: no knock-out
        bool power;
    };
    // From the cases, ClownOne takes 3 punches, ClownTwo and ClownSix 2 and ClownThree 1; the
    // knock-out scores 10 per punch the kind needs, so a 100-point power punch on ClownOne still
    // scores 30 and leaves -97.
    const Case cases[] = {
        {"one of three", MakeClownOne, 1, 1, 2, 0, false},
        {"three of three", MakeClownOne, 1, 3, 0, 30, false},
        {"power punch", MakeClownOne, 100, 1, -97, 30, true},
        {"two of two", MakeClownTwo, 1, 2, 0, 20, false},
        {"one of one", MakeClownThree, 1, 1, 0, 10, false},
        {"one of two", MakeClownSix, 1, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        // The board is reset per case so scores, knock-outs and pickups do not carry over from the
        // previous case.
        board = BoardDouble();
        // One pickup waiting on the board, so a knock-out makes the prop throw it.
        board.pickupsToThrow = 1;
        SpringClown* const clown = Stand(c.make());
        const float stay = clown->stayTime;
        for (int i = 0; i < c.punches; ++i)
            clown->TakePunch(c.hits, true, clown->GetHeadX(), clown->GetHeadY());
        EXPECT_EQ(clown->GetHitsLeft(), c.hitsLeft) << c.name;
        // Every punch, landed or knocking out, adds 50 ticks to the stay.
        EXPECT_FLOAT_EQ(clown->stayTime, stay + 50.0f * static_cast<float>(c.punches)) << c.name;
        EXPECT_FLOAT_EQ(clown->impactAlpha, 1.0f) << c.name;
        if (c.points == 0) {
            EXPECT_TRUE(board.scores.empty()) << c.name;
            EXPECT_EQ(board.knockOuts, 0) << c.name;
            EXPECT_EQ(prop->pickups.Count(), 0) << c.name;
            continue;
        }
        EXPECT_EQ(clown->GetState(), SpringClown::STATE_KNOCKED_OUT) << c.name;
        EXPECT_EQ(board.knockOuts, 1) << c.name;
        ASSERT_EQ(board.scores.size(), 1u) << c.name;
        EXPECT_EQ(board.scores[0].points, c.points) << c.name;
        EXPECT_EQ(board.scores[0].powerHit, c.power) << c.name;
        EXPECT_FALSE(board.scores[0].bigHit) << c.name;
        EXPECT_EQ(prop->pickups.Count(), 1) << c.name << ": the prop throws the board's pickup";
    }
}

TEST_F(SpringClownTest, AClownFallingApartIsNotKnockedOutTwice)
{
    SpringClown* const clown = Stand(new ClownThree(1.0f));
    clown->TakePunch(100, true, clown->GetHeadX(), clown->GetHeadY());
    // The second punch lands on a clown already knocked out and must not score or count again.
    clown->TakePunch(1, true, clown->GetHeadX(), clown->GetHeadY());
    EXPECT_EQ(board.knockOuts, 1);
    EXPECT_EQ(board.scores.size(), 1u);
    bool touched = false;
    // Punching a clown that is falling apart makes no smash but still reports it as touched.
    EXPECT_EQ(clown->CreateSmashAt(static_cast<int>(clown->GetHeadX()), static_cast<int>(clown->GetHeadY()), 1,
                                   false, true, 0, &touched),
              nullptr);
    EXPECT_TRUE(touched);
}

TEST_F(SpringClownTest, ALandedPunchRestartsTheComboClockOnlyWhileItIsRecent)
{
    // Pairs of ticks since the last hit, before and after a punch: below 100 the clock goes back
    // to 0, and from 100 up it is left as it was.
    const int cases[][2] = {{0, 0}, {99, 0}, {100, 100}, {250, 250}};
    for (const auto& c : cases) {
        SpringClown* const clown = Stand(new ClownOne(1.0f));
        board.ticksSinceHit = c[0];
        clown->TakePunch(1, true, clown->GetHeadX(), clown->GetHeadY());
        EXPECT_EQ(board.ticksSinceHit, c[1]) << c[0];
    }
}

TEST_F(SpringClownTest, ThePunchTestFindsTheHeadThenTheSpringSegments)
{
    // Upright at (400, 500): segments at y 488, 476, 464, 452, 440 and the head at 408.
    enum Expect { NONE, HEAD, SPRING };
    struct Case {
        const char* name;
        int x;
        int y;
        int reach;
        Expect expect;
        int segment;
        bool touched;
    };
    // Reach 1 stretches the hit area: 50 pixels above the head, or 25 beside the spring, is still
    // a hit, while reach 0 misses both; at (600, 300) even reach 3 misses.
    const Case cases[] = {
        {"head", 410, 413, 0, HEAD, 0, true},
        {"head edge of the large glove", 400, 408 - 50, 1, HEAD, 0, true},
        {"beyond the normal glove's head", 400, 408 - 50, 0, NONE, 0, false},
        {"spring", 400, 470, 0, SPRING, 2, true},
        {"beside the spring", 425, 464, 0, NONE, 0, false},
        {"beside the spring, large glove", 425, 464, 1, SPRING, 4, true},
        {"far away", 600, 300, 3, NONE, 0, false},
    };
    for (const Case& c : cases) {
        SpringClown* const clown = Stand(new ClownThree(1.0f));
        bool touched = false;
        std::unique_ptr<Smash> smash(clown->CreateSmashAt(c.x, c.y, 1, false, true, c.reach, &touched));
        EXPECT_EQ(touched, c.touched) << c.name;
        switch (c.expect) {
        case NONE: EXPECT_EQ(smash, nullptr) << c.name; break;
        case HEAD:
            ASSERT_NE(dynamic_cast<SpringClownSmash*>(smash.get()), nullptr) << c.name;
            // The head smash records the glove's reach as its kind.
            EXPECT_EQ(smash->gloveKind, c.reach) << c.name;
            EXPECT_TRUE(HasTarget(smash.get())) << c.name;
            break;
        case SPRING: {
            auto* const spring = dynamic_cast<SpringClownSpringSmash*>(smash.get());
            ASSERT_NE(spring, nullptr) << c.name;
            EXPECT_EQ(spring->segment, c.segment) << c.name;
            // A spring smash sits on its segment, x 400 and y 488 - 12 × segment, not on the point
            // that was punched.
            EXPECT_EQ(spring->GetX(), 400) << c.name;
            EXPECT_EQ(spring->GetY(), 488 - 12 * c.segment) << c.name;
            break;
        }
        }
    }
}

TEST_F(SpringClownTest, NoPunchReachesAClownDeepInItsPropOrOneWhosePunchesAreCommitted)
{
    ClownThree rising(1.0f);
    rising.SetPosition(400.0f, 500.0f);
    // At -60 the clown is still too deep in its prop: even the largest reach neither hits nor
    // touches it.
    rising.extension = -60.0f;
    rising.RebuildSegments();
    bool touched = false;
    EXPECT_EQ(rising.CreateSmashAt(static_cast<int>(rising.GetHeadX()), static_cast<int>(rising.GetHeadY()), 1, false,
                                   true, 3, &touched),
              nullptr);
    EXPECT_FALSE(touched);

    SpringClown* const clown = Stand(new ClownTwo(1.0f));
    // ClownTwo needs two punches, so taking two already leaves none to land; the head is touched
    // but no smash is made, and it is not hovered either.
    clown->AddHitsTaken(2);
    EXPECT_EQ(clown->CreateSmashAt(400, 413, 1, false, true, 0, &touched), nullptr);
    EXPECT_TRUE(touched);
    EXPECT_FALSE(clown->HitTest(400, 413, 0)) << "a clown already beaten is not hovered";
}

TEST_F(SpringClownTest, AHeadPunchFollowsTheSpotAsTheHeadTurnsUntilFrozen)
{
    SpringClown* const clown = Stand(new ClownThree(1.0f));
    const int headX = static_cast<int>(clown->GetHeadX());
    const int headY = static_cast<int>(clown->GetHeadY());
    bool touched = false;
    // The punch is 10 pixels right of the head and must keep that place on the head as the head
    // turns.
    std::unique_ptr<Smash> smash(clown->CreateSmashAt(headX + 10, headY, 1, false, true, 0, &touched));
    ASSERT_NE(smash, nullptr);
    EXPECT_NEAR(smash->GetX(), headX + 10, 1);
    EXPECT_NEAR(smash->GetY(), headY, 1);
    // Turned a quarter counterclockwise the spring points left; the right side of the head is now on top.
    clown->SetAngle(180.0f);
    EXPECT_NEAR(smash->GetX(), static_cast<int>(clown->GetHeadX()), 1);
    EXPECT_NEAR(smash->GetY(), static_cast<int>(clown->GetHeadY()) - 10, 1);

    const int frozenX = smash->GetX();
    const int frozenY = smash->GetY();
    // Freezing the smash pins its position, so turning the clown back leaves the punch where it
    // was.
    smash->Freeze();
    clown->SetAngle(270.0f);
    EXPECT_EQ(smash->GetX(), frozenX);
    EXPECT_EQ(smash->GetY(), frozenY);
    smash->Apply();
    // ClownThree needs only one punch, so still having one left shows that nothing landed.
    EXPECT_EQ(clown->GetHitsLeft(), 1) << "a frozen punch lands on nothing";
}

TEST_F(SpringClownTest, APunchTurnsTheWobbleAwayFromTheGlove)
{
    struct Case {
        float phase;
        float direction;
        bool fromLeft;
        float expected;
    };
    // From the left glove, wobble phase 0 gives direction 1 and phase 180 gives -1, and the right
    // glove gives the opposite; the starting direction does not change the result.
    const Case cases[] = {
        {0.0f, 1.0f, true, 1.0f},     {0.0f, 1.0f, false, -1.0f},  {180.0f, 1.0f, true, -1.0f},
        {180.0f, 1.0f, false, 1.0f},  {0.0f, -1.0f, true, 1.0f},   {0.0f, -1.0f, false, -1.0f},
    };
    for (const Case& c : cases) {
        SpringClown* const clown = Stand(new ClownOne(1.0f));
        clown->wobblePhase = c.phase;
        clown->wobbleDirection = c.direction;
        // Bounce is cleared first, so the check after the shake sees only what the shake leaves.
        clown->bounceAmplitude = 0.0f;
        ShakeSpringClown(clown, c.fromLeft);
        EXPECT_FLOAT_EQ(clown->wobbleDirection, c.expected) << c.phase << " " << c.direction << " " << c.fromLeft;
        EXPECT_FLOAT_EQ(clown->wobbleSpeed, 8.0f);
        EXPECT_FLOAT_EQ(clown->bounceAmplitude, -4.0f);
    }
}

TEST_F(SpringClownTest, TheHeadFliesAwayFromTheGloveExceptOnTheCannonsAndWalls)
{
    struct Case {
        float angle;
        bool fromLeft;
        bool fliesRight;
    };
    // Upright, the head flies away from the glove; at 190 and 350 degrees it goes the way the
    // spring leans whichever side is punched.
    const Case cases[] = {
        {270.0f, true, true},  {270.0f, false, false}, {190.0f, true, false}, {190.0f, false, false},
        {350.0f, true, true},  {350.0f, false, true},  {22.0f, false, false}, {158.0f, true, false},
    };
    for (const Case& c : cases) {
        SpringClown* const clown = Stand(new ClownThree(1.0f), c.angle);
        const float startX = clown->GetHeadX();
        ASSERT_TRUE(PunchAt(clown, static_cast<int>(clown->GetHeadX()), static_cast<int>(clown->GetHeadY()),
                            c.fromLeft))
            << c.angle;
        ASSERT_EQ(clown->GetState(), SpringClown::STATE_KNOCKED_OUT);
        const float headY = clown->GetHeadY();
        for (int i = 0; i < 5; ++i)
            clown->Update(1.0f);
        EXPECT_EQ(clown->GetHeadX() > startX, c.fliesRight) << c.angle << " from left " << c.fromLeft;
        // Screen y grows down, so a smaller y after five updates means the head went up.
        EXPECT_LT(clown->GetHeadY(), headY) << "the head first flies up";
    }
}

// ---- jumpers ----

TEST_F(SpringClownTest, AJumpingClownLeapsAcrossTheFloorAndAwayUnbeaten)
{
    JumperObstacle jumper(&board);
    // At x 864 the clown starts jumping left; at -64 it starts jumping right.
    jumper.SetPosition(864, 450);
    auto* const clown = new ClownOne(1.0f);
    jumper.AttachTarget(clown);
    EXPECT_EQ(clown->GetState(), SpringClown::STATE_JUMPING_LEFT);
    EXPECT_EQ(clown->GetHitPoints(), 1) << "a jumping clown always needs one punch";
    // Seventy updates keep the clown on the ground; the jump, with its boing sound, starts within
    // the next ten.
    for (int i = 0; i < 70; ++i)
        jumper.UpdateMotion(1.0f, 0, 0, 0);
    EXPECT_FLOAT_EQ(clown->anchorX, 864.0f) << "half the cycle is on the ground";
    EXPECT_FALSE(PlayedEver(SOUND_BOING));
    for (int i = 0; i < 10; ++i)
        jumper.UpdateMotion(1.0f, 0, 0, 0);
    EXPECT_TRUE(PlayedEver(SOUND_BOING));
    EXPECT_LT(clown->anchorX, 864.0f);
    int updates = 80;
    // The 5000-update limit turns a jumper that never leaves into a failure instead of a hang.
    while (jumper.target != nullptr && updates < 5000) {
        jumper.UpdateMotion(1.0f, 0, 0, 0);
        ++updates;
    }
    EXPECT_EQ(jumper.target, nullptr);
    EXPECT_EQ(board.penalties, 1);
    EXPECT_EQ(jumper.cooldown, JumperObstacle::kStartCooldown) << "an unbeaten jumper leaves no rest";
}

TEST_F(SpringClownTest, AJumpingClownKnockedOutThrowsNothingAndRestsItsJumper)
{
    JumperObstacle jumper(&board);
    jumper.SetPosition(-64, 450);
    auto* const clown = new ClownThree(1.0f);
    jumper.AttachTarget(clown);
    EXPECT_EQ(clown->GetState(), SpringClown::STATE_JUMPING_RIGHT);
    board.pickupsToThrow = 1;
    // Cooldown is zeroed first so the range check below sees only what the knock-out wrote.
    jumper.cooldown = 0;
    clown->TakePunch(1, true, clown->GetHeadX(), clown->GetHeadY());
    // Although the board has a pickup waiting, a knocked-out jumper throws none.
    EXPECT_EQ(jumper.pickups.Count(), 0);
    EXPECT_EQ(board.knockOuts, 1);
    EXPECT_GE(jumper.cooldown, 500);
    EXPECT_LE(jumper.cooldown, 799);
}

// ---- laughs ----

TEST_F(SpringClownTest, LaughsShareACooldownAndNeverRepeatTheSameSoundTwiceInARow)
{
    const int laughs[] = {SOUND_CLOWN_LAUGH_0, SOUND_CLOWN_LAUGH_1, SOUND_CLOWN_LAUGH_2,
                          SOUND_CLOWN_LAUGH_3, SOUND_CLOWN_LAUGH_4, SOUND_CLOWN_LAUGH_5};
    // Returns the index of the laugh played this tick, or -1 if there is none; if several play,
    // the last one found is returned.
    auto laughPlayedNow = [&]() {
        int played = -1;
        for (int i = 0; i < 6; ++i)
            if (PlayedNow(laughs[i]))
                played = i;
        return played;
    };
    SpringClown* const clown = Stand(new ClownThree(1.0f));
    ClownFour other(1.0f);
    // Because the index starts at 0, the very first laugh must not be sound 0.
    int last = 0;  // the shared index starts at 0
    for (int round = 0; round < 12; ++round) {
        // Advancing the sound tick means PlayedNow only sees sounds from the call that follows.
        NextSoundTick();
        clown->Laugh();
        const int played = laughPlayedNow();
        ASSERT_GE(played, 0) << round;
        EXPECT_NE(played, last) << round;
        last = played;
        NextSoundTick();
        other.Laugh();
        EXPECT_EQ(laughPlayedNow(), -1) << "another clown within the cooldown laughs silently";
        EXPECT_FALSE(other.laughAnim.IsFinished()) << "but still shows its laughing face";
        // A hundred cooldown ticks free the laugh again before the next round.
        for (int i = 0; i < 100; ++i)
            SpringClown::TickLaughCooldown();
    }
}

// ---- hit icons ----

class HitIconDrawing : public SpringClownTest {
protected:
    // The leftmost and rightmost column where the icons left a mark, or -1. Drawn at sub-pixel heights,
    // an icon's outermost columns may blend away, so callers allow a column either way.
    std::pair<int, int> DrawnColumns(SpringClown* clown)
    {
        auto* const stamina = static_cast<MemoryImage*>(IMAGE_CLOWN_STAMINA);
        // Every stamina pixel is set to opaque white so the icons draw at full colour; BitsChanged
        // is called because the pixels were written directly.
        std::fill(stamina->GetBits(), stamina->GetBits() + stamina->width * stamina->height, 0xFFFFFFFFu);
        stamina->SetImageMode(false, false);
        stamina->BitsChanged();
        MemoryImage screen;
        screen.Create(800, 600);
        std::unique_ptr<Graphics> g(screen.GetGraphics());
        clown->DrawHitIcons(g.get());
        int left = -1;
        int right = -1;
        const std::uint32_t* const bits = screen.GetBits();
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if ((bits[y * 800 + x] & 0x00FFFFFFu) != 0) {
                    left = left < 0 ? x : std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
};

TEST_F(HitIconDrawing, TheIconRowIsCentredOnTheSpringAndKeptOnTheScreen)
{
    struct Case {
        int propX;
        int left;
        int right;
    };
    // Three icons span 72 columns, 364 to 435, centred on the spring at 400; near the edges the
    // row is pushed in to start at 16 or to end at 783.
    const Case cases[] = {{400, 364, 435}, {10, 16, 87}, {790, 712, 783}};
    for (const Case& c : cases) {
        LeaningWall wall(&board, 270.0f);
        wall.SetPosition(c.propX, 500);
        auto* const clown = new ClownOne(1.0f);
        wall.AttachTarget(clown);
        // Forty-eight updates are enough for the icons to reach full opacity.
        for (int i = 0; i < 48; ++i)
            clown->Update(1.0f);
        ASSERT_EQ(clown->iconAlpha, 255);
        const auto columns = DrawnColumns(clown);
        EXPECT_NEAR(columns.first, c.left, 1) << c.propX;
        EXPECT_NEAR(columns.second, c.right, 1) << c.propX;
    }
}

TEST_F(HitIconDrawing, IconsAppearAfterADelayAndTheRowShortensTowardTheAnchor)
{
    LeaningWall wall(&board, 270.0f);
    wall.SetPosition(400, 500);
    auto* const clown = new ClownOne(1.0f);
    wall.AttachTarget(clown);
    for (int i = 0; i < 16; ++i)
        clown->Update(1.0f);
    // The icons are still hidden after 16 updates, so nothing is drawn.
    EXPECT_EQ(DrawnColumns(clown).first, -1) << "no icons during the first 16 updates";
    for (int i = 0; i < 40; ++i)
        clown->Update(1.0f);
    clown->TakePunch(1, true, clown->GetHeadX(), clown->GetHeadY());
    for (int i = 0; i < 12; ++i)
        clown->Update(1.0f);
    const auto columns = DrawnColumns(clown);
    // With one punch taken, ClownOne shows two icons: 48 columns, 376 to 423, each 24 wide as in
    // the three-icon row, still centred on 400.
    EXPECT_NEAR(columns.first, 376, 1) << "two icons centred on the spring after 12 updates";
    EXPECT_NEAR(columns.second, 423, 1);
}

}  // namespace
}  // namespace Vorn::CircusTest
