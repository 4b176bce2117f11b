// The swinging clown: its swing and sounds, its hit rectangle for each glove, the aim point, punches
// and knock-out, on the swinger with a board double.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "circustargets/CircusTestSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SwingingClown.h"

namespace Vorn::CircusTest {
namespace {

// Single-precision π, used to express the expected swing deflections in the tests below.
constexpr float kPi = 3.14159265f;
// The swing angle of a clown hanging straight down, as HangStill asserts. Deflection measures from
// it, so a deflection of zero is the lowest point of the swing.
constexpr float kUp = 4.712389f;

// Each test starts with a swinger anchored at (400, -32) on the board double, carrying a fresh
// clown. The fixture creates each clown with new and hands it to AttachTarget, and never deletes
// it itself.
class SwingingClownTest : public CircusFixture {
protected:
    void SetUp() override
    {
        CircusFixture::SetUp();
        // The swinger gets the board double's address, so the penalties and the clown count that
        // the tests read land on board.
        swinger = std::make_unique<SwingerObstacle>(&board);
        // The anchor lies above the top edge of the screen. The rope geometry in the aim-point
        // test is measured from this point.
        swinger->SetPosition(400, -32);
        clown = new SwingingClown();
        swinger->AttachTarget(clown);
    }

    // A fresh clown on the swinger in place of the one there.
    void SetUpTestClown()
    {
        // Used inside the case loops so that each case starts from a clown whose phase, speed and
        // hit count are untouched by the case before it.
        clown = new SwingingClown();
        swinger->AttachTarget(clown);
    }

    // Hangs the clown straight down from (400, 100) without moving the swing on.
    void HangStill()
    {
        clown->SetPosition(400.0f, 100.0f);
        // With phase zero, Update(0.0f) recomputes the angle from the current phase without
        // letting any time pass, so the angle lands exactly on kUp.
        clown->wobblePhase = 0.0f;
        clown->Update(0.0f);
        ASSERT_FLOAT_EQ(clown->GetSwingAngle(), kUp);
    }

    // Signed swing away from straight down. On the first update it is π/2 while the centre lies
    // left of x 400, so a positive value means the clown is on the left side.
    float Deflection() const { return clown->GetSwingAngle() - kUp; }

    std::unique_ptr<SwingerObstacle> swinger;
    // Raw pointer to the clown that was last attached.
    SwingingClown* clown = nullptr;
};

// Expected timing: the first swing sound comes on update 1 itself. The quarter swing from π/2 down
// to the lowest point takes 71–73 updates, and each half swing takes about 143 more. So 300
// updates are enough for at least three sounds.
TEST_F(SwingingClownTest, ItSwingsInFromTheLeftAndSoundsAtEveryPassThroughTheLowestPoint)
{
    EXPECT_EQ(clown->GetHitPoints(), 1);
    EXPECT_FLOAT_EQ(clown->wobbleDirection, 1.0f);
    std::vector<int> swingSounds;
    for (int update = 1; update <= 300; ++update) {
        // Called before each update, so PlayedNow is read for the sounds of this update alone.
        NextSoundTick();
        swinger->UpdateMotion(1.0f, 0, 0, 0);
        if (update == 1) {
            EXPECT_NEAR(Deflection(), kPi / 2.0f, 1e-5f) << "starts lying to the left of the anchor";
            EXPECT_LT(clown->GetCentreX(), 400.0f);
        }
        if (PlayedNow(SOUND_SWING))
            swingSounds.push_back(update);
    }
    ASSERT_GE(swingSounds.size(), 3u);
    EXPECT_EQ(swingSounds[0], 1);
    EXPECT_GE(swingSounds[1], 71);
    EXPECT_LE(swingSounds[1], 73);
    EXPECT_NEAR(swingSounds[2] - swingSounds[1], 143, 2) << "half a swing later, the other way";
}

// The clown turns to SWINGING_OUT on update 104–106. It is gone before any swing reaches 3π/5
// (108°), and its escape costs one penalty and leaves no clown on screen. The 3000-update bound
// ends the loop even if the clown never leaves.
TEST_F(SwingingClownTest, AnUnpunchedClownSwingsOutAndGetsAway)
{
    int turned = -1;
    float widest = 0.0f;
    int update = 0;
    while (swinger->target != nullptr && update < 3000) {
        swinger->UpdateMotion(1.0f, 0, 0, 0);
        ++update;
        // Once the swinger has dropped its target, clown is no longer read.
        if (swinger->target == nullptr)
            break;
        widest = std::max(widest, std::fabs(Deflection()));
        if (turned < 0 && clown->GetState() == SwingingClown::SWINGING_OUT)
            turned = update;
    }
    EXPECT_GE(turned, 104);
    EXPECT_LE(turned, 106);
    EXPECT_EQ(swinger->target, nullptr);
    EXPECT_LT(widest, 3.0f * kPi / 5.0f) << "gone at the first swing that reaches 108 degrees";
    EXPECT_EQ(board.penalties, 1);
    EXPECT_EQ(board.clownsOnScreen, 0);
}

// Worked sizes: with glove 0 the rectangle spans picture u 0..126 and v 176..348. Glove 1 widens
// it by 20 pixels on every side (u -20 hits, -21 misses). Glove 2 widens it by 30 (v 146 hits, 145
// misses), and glove 3 by 40 (v 388 hits, 135 misses). Glove 7 keeps the glove-0 size (v 176 hits,
// 175 misses).
TEST_F(SwingingClownTest, TheHitRectangleCoversTheLowerPictureAndGrowsWithTheGlove)
{
    HangStill();
    // Hanging straight, picture pixel (u, v) lies at (328 + u, 98 + v) on the screen.
    struct Case {
        int reach;
        int u;
        int v;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, 176, true},    {0, 126, 348, true},  {0, 127, 250, false}, {0, 60, 175, false},
        {0, 60, 349, false},  {1, -20, 156, true},  {1, -21, 200, false}, {1, 146, 368, true},
        {2, 60, 146, true},   {2, 60, 145, false},  {3, 166, 388, true},  {3, 60, 135, false},
        {7, 60, 175, false},  {7, 60, 176, true},
    };
    for (const Case& c : cases) {
        // HitTest takes screen coordinates, so each picture pixel is shifted by the
        // hanging-straight offset (328, 98).
        EXPECT_EQ(clown->HitTest(328 + c.u, 98 + c.v, c.reach), c.hit) << c.reach << " (" << c.u << ", " << c.v << ")";
    }
}

TEST_F(SwingingClownTest, TheAimPointLiesBelowThePictureCentreAlongTheRope)
{
    // Thirty updates swing the clown far enough (more than 0.3 radians) that the sin and cos terms
    // below actually differ from the straight-down case.
    for (int i = 0; i < 30; ++i)
        clown->Update(1.0f);
    const float t = Deflection();
    ASSERT_GT(std::fabs(t), 0.3f);
    // The aim point sits 48 pixels further down the rope from the centre, along the direction
    // (-sin t, cos t). For example, t = 0.5 puts it about 23 pixels to the left of the centre and
    // 42 below it.
    EXPECT_NEAR(clown->GetAimX(), clown->GetCentreX() - 48.0f * std::sin(t), 1e-3f);
    EXPECT_NEAR(clown->GetAimY(), clown->GetCentreY() + 48.0f * std::cos(t), 1e-3f);
    EXPECT_TRUE(clown->HitTest(static_cast<int>(clown->GetAimX()), static_cast<int>(clown->GetAimY()), 0));
    // The rope's top pixel hangs at the anchor: the picture's centre is 174 pixels down the rope.
    EXPECT_NEAR(clown->GetCentreX(), 400.0f - 174.0f * std::sin(t), 1e-3f);
    EXPECT_NEAR(clown->GetCentreY(), -32.0f + 174.0f * std::cos(t), 1e-3f);

    // Ten pixels off the aim point is still within the 200-pixel range, so the clown becomes one
    // candidate.
    clown->AddIfInRange(&board, static_cast<int>(clown->GetAimX()) + 10, static_cast<int>(clown->GetAimY()), 200.0f);
    EXPECT_EQ(board.candidates.size(), 1u);
    // Counting one hit taken is enough to mark the clown as beaten for the single-hit clown
    // (GetHitPoints is 1).
    clown->AddHitsTaken(1);
    clown->AddIfInRange(&board, static_cast<int>(clown->GetAimX()), static_cast<int>(clown->GetAimY()), 200.0f);
    EXPECT_EQ(board.candidates.size(), 1u) << "a clown already beaten is no aim candidate";
}

// The first three cases punch with gloves 0, 1 and 3 at one hit each. The last case uses 100 hits,
// which the test expects to be reported as a power hit. Every case resets the board double and
// attaches a new clown, so the knock-out and score counts start at zero.
TEST_F(SwingingClownTest, OnePunchOfAnyGloveKnocksItOutForAHundredPoints)
{
    struct Case {
        int reach;
        int hits;
        bool power;
    };
    const Case cases[] = {{0, 1, false}, {1, 1, false}, {3, 1, false}, {0, 100, true}};
    for (const Case& c : cases) {
        board = BoardDouble();
        SetUpTestClown();
        for (int i = 0; i < 20; ++i)
            clown->Update(1.0f);
        const int x = static_cast<int>(clown->GetAimX());
        const int y = static_cast<int>(clown->GetAimY());
        bool touched = false;
        // The test owns the returned Smash through unique_ptr.
        std::unique_ptr<Smash> smash(clown->CreateSmashAt(x, y, c.hits, false, true, c.reach, &touched));
        ASSERT_NE(smash, nullptr);
        EXPECT_TRUE(touched);
        EXPECT_TRUE(HasTarget(smash.get()));
        EXPECT_EQ(smash->gloveKind, c.reach);
        // Counting the hit before Apply is how the pending punch already marks the clown as taken.
        // So the repeat click below must come back without a punch.
        clown->AddHitsTaken(1);
        touched = false;
        EXPECT_EQ(clown->CreateSmashAt(x, y, 1, false, true, c.reach, &touched), nullptr);
        EXPECT_TRUE(touched) << "a second click touches it but sends no second punch";
        EXPECT_TRUE(clown->HitTest(x, y, c.reach)) << "the hover still shows";
        // Clears the sound record so that the away and smack sounds checked below come from Apply.
        NextSoundTick();
        smash->Apply();
        EXPECT_EQ(clown->GetState(), SwingingClown::KNOCKED_OUT);
        EXPECT_EQ(board.knockOuts, 1);
        ASSERT_EQ(board.scores.size(), 1u);
        EXPECT_EQ(board.scores[0].points, 100);
        EXPECT_TRUE(board.scores[0].bigHit);
        EXPECT_EQ(board.scores[0].powerHit, c.power);
        EXPECT_TRUE(PlayedNow(SOUND_CLOWN_AWAY_0) || PlayedNow(SOUND_CLOWN_AWAY_1) || PlayedNow(SOUND_CLOWN_AWAY_2));
        EXPECT_TRUE(PlayedNow(SOUND_SMACK_0) || PlayedNow(SOUND_SMACK_1) || PlayedNow(SOUND_SMACK_2));
    }
}

// After a knock-out, each update pulls the anchor 6 pixels higher and lowers wobbleSpeed by 0.01,
// with 1 as its floor. Starting from 4 it reaches 1 after 300 updates. No swing sound plays and no
// penalty is charged.
TEST_F(SwingingClownTest, TheKnockedOutClownIsPulledUpSilentlyAndCostsNothing)
{
    for (int i = 0; i < 20; ++i)
        swinger->UpdateMotion(1.0f, 0, 0, 0);
    clown->TakePunch(1, true, clown->GetAimX(), clown->GetAimY());
    // Setting the speed above the floor makes the per-update decay measurable.
    clown->wobbleSpeed = 4.0f;
    const float anchorY = clown->anchorY;
    bool swingSound = false;
    int update = 0;
    while (swinger->target != nullptr && update < 3000) {
        NextSoundTick();
        const float speed = clown->wobbleSpeed;
        swinger->UpdateMotion(1.0f, 0, 0, 0);
        ++update;
        swingSound = swingSound || PlayedNow(SOUND_SWING);
        if (swinger->target != nullptr) {
            // The anchor rises linearly: after update n it is 6n pixels above where it was at the
            // punch.
            EXPECT_FLOAT_EQ(clown->anchorY, anchorY - 6.0f * static_cast<float>(update));
            EXPECT_NEAR(clown->wobbleSpeed, std::max(1.0f, speed - 0.01f), 1e-5f);
        }
    }
    EXPECT_EQ(swinger->target, nullptr);
    EXPECT_FALSE(swingSound);
    EXPECT_EQ(board.penalties, 0);
}

// In every case, a punch from the side the clown swings toward reverses its direction and sets the
// speed to 4. A punch from the other side keeps the direction and sets the speed to 2.2. For
// example, phase π with direction 1 gives cos π · 1 = -1, so the clown swings right, and a punch
// from the right (fromLeft false) turns it to -1. Every case expects impactAlpha at 1.
TEST_F(SwingingClownTest, APunchFromTheSideItSwingsTowardTurnsItBack)
{
    struct Case {
        float phase;
        float direction;
        bool fromLeft;
        float newDirection;
        float newSpeed;
    };
    // cos(phase) * direction > 0 while it swings toward the left.
    const Case cases[] = {
        {0.0f, 1.0f, true, -1.0f, 4.0f},   {0.0f, 1.0f, false, 1.0f, 2.2f},
        {kPi, 1.0f, false, -1.0f, 4.0f},   {kPi, 1.0f, true, 1.0f, 2.2f},
        {0.0f, -1.0f, false, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        // A fresh clown per case, so wobbleSpeed and impactAlpha are not left over from the
        // previous case.
        SetUpTestClown();
        clown->wobblePhase = c.phase;
        clown->wobbleDirection = c.direction;
        clown->TakePunch(1, c.fromLeft, 400.0f, 200.0f);
        EXPECT_FLOAT_EQ(clown->wobbleDirection, c.newDirection) << c.phase << " " << c.direction << " " << c.fromLeft;
        EXPECT_FLOAT_EQ(clown->wobbleSpeed, c.newSpeed) << c.phase << " " << c.direction << " " << c.fromLeft;
        EXPECT_FLOAT_EQ(clown->impactAlpha, 1.0f);
    }
}

// While not frozen, the punch follows the clown's aim point to within 2 pixels across 40 updates
// of swing. Once frozen, its position stops changing, and applying it knocks nothing out.
TEST_F(SwingingClownTest, APunchFollowsTheSpotItWasAimedAtAsTheClownSwings)
{
    for (int i = 0; i < 10; ++i)
        clown->Update(1.0f);
    bool touched = false;
    std::unique_ptr<Smash> smash(clown->CreateSmashAt(static_cast<int>(clown->GetAimX()),
                                                      static_cast<int>(clown->GetAimY()), 1, false, false, 0, &touched));
    ASSERT_NE(smash, nullptr);
    for (int i = 0; i < 40; ++i)
        clown->Update(1.0f);
    EXPECT_NEAR(smash->GetX(), clown->GetAimX(), 2.0f);
    EXPECT_NEAR(smash->GetY(), clown->GetAimY(), 2.0f);
    smash->Freeze();
    const int frozenX = smash->GetX();
    clown->Update(1.0f);
    EXPECT_EQ(smash->GetX(), frozenX);
    smash->Apply();
    EXPECT_EQ(board.knockOuts, 0) << "a frozen punch lands on nothing";
}

}  // namespace
}  // namespace Vorn::CircusTest
