// The cameraman: entering the wall, strolling, photo stops, waiting for cream, the picture and its
// flash, cheering, turning about and leaving.

#include <cmath>
#include <memory>
#include <set>

#include "caketargets/CakeTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/util/CRand.h"
#include "game/cake/Cameraman.h"
#include "game/cake/PeeperCharacters.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::CakeTest {
namespace {

// The board's scroll. The tests treat the visible wall as world x kScroll to kScroll + 800.
constexpr float kScroll = 1000.0f;
constexpr float kSpriteWidth = 80.0f;  // IMAGE_CAMERA_MAN cel width

// Gives each test a cameraman attached to the board scrolled to kScroll. The helpers write his
// fields directly to put him mid-walk or mid-wait, instead of driving him there through many
// updates.
class CameramanTest : public CakeFixture {
protected:
    void SetUp() override
    {
        CakeFixture::SetUp();
        board.scrollX = kScroll;
        cameraman.SetBoard(&board);
    }

    // Walking right toward x + 1 from x, with what is left of his walk.
    void WalkingNear(float x, int stops, int pauses)
    {
        // With the target 1 px ahead and speed 3, a single Update arrives, so the test sees what
        // he decides on arrival.
        cameraman.state = Cameraman::WALKING;
        cameraman.x = x;
        cameraman.targetX = x + 1.0f;
        cameraman.walkDir = Cameraman::WALK_RIGHT;
        cameraman.speed = cameraman.targetSpeed = 3.0f;
        cameraman.stops = stops;
        cameraman.pauses = pauses;
    }

    // An old man fully out with his face at world x 1400.
    std::unique_ptr<Peeper> PersonOut(bool splashed)
    {
        // No hatch is given. The loop updates the person until he has finished rising, so his head
        // is in its final place.
        auto person = std::make_unique<OldManPeeper>(&board, nullptr);
        person->PlaceInHatch(300, 1400);
        while (person->state == Peeper::kStateRising)
            person->Update(1.0f, true);
        if (splashed) {
            bool touched = false;
            // The splash is aimed at his face, world x 1400 at head height, with a reach of 36.
            // Whether it touched is not checked here.
            person->TrySplash(1400, person->y + person->headY, 36, &touched);
        }
        // Any points from the splash are dropped, so the scores seen later come only from the
        // photo.
        board.scores.clear();
        return person;
    }

    // Standing at the person's face, waiting for the picture.
    void WaitingAt(Peeper* person)
    {
        // He is already at the person's centre with two stops left, so Approach finds him arrived
        // and he waits at once, as the assert checks.
        WalkingNear(person->GetCentreX(), 2, 0);
        cameraman.Approach(person);
        ASSERT_EQ(cameraman.GetState(), Cameraman::WAITING);
    }

    void Run(int updates)
    {
        // Each update is one whole step of 1.0, so update counts in the tests are tick counts.
        for (int i = 0; i < updates; ++i)
            cameraman.Update(1.0f);
    }

    Cameraman cameraman;
};

TEST_F(CameramanTest, StartEntersFromEitherSideAtFullSpeedWithoutAHop)
{
    std::set<int> sides;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        Cameraman walker;
        walker.SetBoard(&board);
        CRandSeed(seed);
        // The sound clock is ticked before Start, so PlayedNow sees the running sound from this
        // very tick.
        TickSounds();
        walker.Start();
        EXPECT_EQ(walker.GetState(), Cameraman::WALKING);
        EXPECT_TRUE(walker.stops == 2 || walker.stops == 3);
        EXPECT_TRUE(walker.pauses == 1 || walker.pauses == 2);
        EXPECT_GE(walker.targetX, kScroll + 100.0f);
        EXPECT_LT(walker.targetX, kScroll + 700.0f);
        EXPECT_FALSE(walker.hopping);
        EXPECT_EQ(walker.target, nullptr);
        EXPECT_TRUE(PlayedNow(SOUND_CAMERAMAN_RUN));
        if (walker.walkDir == Cameraman::WALK_RIGHT) {
            // Entering from the left he starts half a sprite off the edge (1000 - 40 = 960).
            // Entering from the right he starts half a sprite past x 1800 (1840).
            EXPECT_FLOAT_EQ(walker.x, kScroll - kSpriteWidth / 2);
            EXPECT_FLOAT_EQ(walker.speed, 3.0f);
        } else {
            EXPECT_FLOAT_EQ(walker.x, kScroll + 800.0f + kSpriteWidth / 2);
            EXPECT_FLOAT_EQ(walker.speed, -3.0f);
        }
        EXPECT_FLOAT_EQ(walker.targetSpeed, walker.speed);
        sides.insert(walker.walkDir);

        // A start while he is on the wall is lost.
        const float x = walker.x;
        const int stops = walker.stops;
        // He is already walking, so this second Start must change neither his place nor his stops.
        walker.Start();
        EXPECT_FLOAT_EQ(walker.x, x);
        EXPECT_EQ(walker.stops, stops);
    }
    // Over sixteen seeds, both entry sides have to come up.
    EXPECT_EQ(sides.size(), 2u);
}

// With a pause left, arriving spends it on a stroll to a new spot inside 64 px of each screen
// edge, with no search for a subject. With no pause left he searches once. The stop is used up
// even though photoTarget is null, and his pauses are refilled to 1 or 2.
TEST_F(CameramanTest, StrollsBeforeEachStopAndAStopWithNobodyIdleIsUsedUp)
{
    WalkingNear(1200.0f, 1, 1);
    Run(1);
    EXPECT_EQ(cameraman.pauses, 0);
    EXPECT_EQ(board.photoSearches, 0);
    EXPECT_GE(cameraman.targetX, kScroll + 64.0f);
    EXPECT_LT(cameraman.targetX, kScroll + 736.0f);

    WalkingNear(1200.0f, 1, 0);
    Run(1);
    EXPECT_EQ(board.photoSearches, 1);
    EXPECT_EQ(cameraman.stops, 0);
    EXPECT_EQ(cameraman.GetState(), Cameraman::WALKING);
    EXPECT_TRUE(cameraman.pauses == 1 || cameraman.pauses == 2);
    EXPECT_GE(cameraman.targetX, kScroll + 100.0f);
}

// With no stops left he turns toward world x 920, a whole sprite off the left edge. He stays there
// for 2000 updates. A 1 px scroll of the wall is enough to send him AWAY.
TEST_F(CameramanTest, AfterHisLastStopHeWaitsOutOfSightUntilTheWallMovesOn)
{
    WalkingNear(1200.0f, 0, 0);
    Run(1);
    EXPECT_FLOAT_EQ(cameraman.targetX, kScroll - kSpriteWidth);
    EXPECT_EQ(cameraman.walkDir, Cameraman::WALK_LEFT);
    EXPECT_TRUE(cameraman.hopping);  // he turned about
    Run(2000);
    EXPECT_EQ(cameraman.GetState(), Cameraman::WALKING);
    EXPECT_FLOAT_EQ(cameraman.x, kScroll - kSpriteWidth);

    board.scrollX = kScroll + 1.0f;
    Run(1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::AWAY);
}

// The update that finds the splashed person starts PHOTOGRAPHING. The 500 points arrive on the
// 31st update of the shot. flashT moves from -1 to 0 on the update after that, which is when the
// shutter sound plays.
TEST_F(CameramanTest, SplashedPersonIsPhotographedAtOnceWithAFlashAndACheer)
{
    auto person = PersonOut(true);
    WaitingAt(person.get());
    EXPECT_TRUE(person->waitingForPhoto);
    Run(1);
    ASSERT_EQ(cameraman.GetState(), Cameraman::PHOTOGRAPHING);

    Run(29);
    EXPECT_TRUE(board.scores.empty());
    Run(1);  // the camera comes up to the eye: the picture
    ASSERT_EQ(board.scores.size(), 1u);
    EXPECT_EQ(board.scores[0].points, 500);
    EXPECT_FALSE(person->waitingForPhoto);
    EXPECT_FLOAT_EQ(cameraman.flashT, -1.0f);

    TickSounds();
    Run(1);  // then the shutter and the flash
    EXPECT_TRUE(PlayedNow(SOUND_CAMERA));
    EXPECT_FLOAT_EQ(cameraman.flashT, 0.0f);
    EXPECT_EQ(cameraman.flashX, 1400 + 5);
    EXPECT_EQ(cameraman.flashY, 314);

    // 120 - 31 - 1 = 88 more updates brings the shot to 120 updates, and he is still
    // photographing. One more update ends it.
    Run(120 - 31 - 1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::PHOTOGRAPHING);
    Run(1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::CHEERING);
    EXPECT_EQ(cameraman.stops, 1);
    EXPECT_EQ(cameraman.target, nullptr);
    // The cheer lasts 75 updates. After that he walks on, and the score list still holds only the
    // one picture.
    Run(74);
    EXPECT_EQ(cameraman.GetState(), Cameraman::CHEERING);
    Run(1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::WALKING);
    EXPECT_EQ(board.scores.size(), 1u);
}

// The dry person is photographed only after a 100-update wait. The 120-update shot then ends
// straight in WALKING, with no score and no cheer, though a stop is still used.
TEST_F(CameramanTest, UnsplashedPersonIsPhotographedAfterHisWaitAndThePictureFails)
{
    auto person = PersonOut(false);
    WaitingAt(person.get());
    Run(99);
    EXPECT_EQ(cameraman.GetState(), Cameraman::WAITING);
    Run(1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::PHOTOGRAPHING);
    Run(119);
    EXPECT_EQ(cameraman.GetState(), Cameraman::PHOTOGRAPHING);
    Run(1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::WALKING);  // no cheer
    EXPECT_EQ(cameraman.stops, 1);
    EXPECT_TRUE(board.scores.empty());
    EXPECT_FALSE(person->waitingForPhoto);
}

// Forgetting while he waits returns him to walking on the next update. Forgetting mid-shot lets
// the shot run its 120 updates, but no score is given.
TEST_F(CameramanTest, PersonWhoLeavesIsForgottenAndNotPhotographed)
{
    auto person = PersonOut(true);
    WaitingAt(person.get());
    cameraman.ForgetTarget();
    Run(1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::WALKING);

    WaitingAt(person.get());
    Run(1);
    ASSERT_EQ(cameraman.GetState(), Cameraman::PHOTOGRAPHING);
    cameraman.ForgetTarget();
    Run(120);
    EXPECT_TRUE(board.scores.empty());
    EXPECT_EQ(cameraman.GetState(), Cameraman::WALKING);
}

// Approach raises the target speed from 3 to 4.5 and heads for the person's centre, x 1400. Once
// he has a subject, has no stops left, or is cheering, CanTakeRequest is false.
TEST_F(CameramanTest, WalksFasterToAPersonAndOnlyStrollingWithStopsLeftTakesRequests)
{
    auto person = PersonOut(false);
    WalkingNear(1200.0f, 1, 0);
    EXPECT_TRUE(cameraman.CanTakeRequest());
    cameraman.Approach(person.get());
    EXPECT_FLOAT_EQ(cameraman.targetSpeed, 4.5f);
    EXPECT_FLOAT_EQ(cameraman.targetX, 1400.0f);
    EXPECT_TRUE(person->waitingForPhoto);
    EXPECT_FALSE(cameraman.CanTakeRequest());

    WalkingNear(1200.0f, 0, 0);
    EXPECT_FALSE(cameraman.CanTakeRequest());
    WalkingNear(1200.0f, 2, 0);
    cameraman.state = Cameraman::CHEERING;
    EXPECT_FALSE(cameraman.CanTakeRequest());

    // Arriving with a person to see, he waits for the picture.
    WalkingNear(1399.5f, 1, 0);
    cameraman.Approach(person.get());
    Run(1);
    EXPECT_EQ(cameraman.GetState(), Cameraman::WAITING);
    EXPECT_FLOAT_EQ(cameraman.x, 1400.0f);
}

TEST_F(CameramanTest, TurningAboutEasesTheSpeedAndHopsOnce)
{
    // Eleven opaque white cels of 80 x 128, so any drawn pixel shows where his sprite's top edge
    // is.
    auto* const sheet = MakeImage(80 * 11, 128, 11);
    Fill(sheet, 0xFFFFFFFFu);
    SetImage(&IMAGE_CAMERA_MAN, sheet);

    WalkingNear(1200.0f, 1, 1);
    cameraman.targetX = 1500.0f;
    // The new target, 1100, lies behind him while he heads right, so this is a turn. He hops, and
    // his speed starts at +3 to ease toward -3.
    cameraman.WalkTo(1100.0f);
    EXPECT_TRUE(cameraman.hopping);
    EXPECT_FLOAT_EQ(cameraman.speed, 3.0f);
    EXPECT_FLOAT_EQ(cameraman.targetSpeed, -3.0f);

    Run(15);
    // Half way through the hop he is highest: 16 px above his place.
    auto* const world = MakeImage(1400, 500);
    std::unique_ptr<Graphics> g(world->GetGraphics());
    cameraman.Draw(g.get());
    const int column = static_cast<int>(cameraman.x);
    // The sprite's top row rises by sin(hopPhase) * 16 above its rest row. After 15 updates the
    // test wants at least 15 px of lift, with opaque pixels on that row and transparent ones just
    // above it.
    const int top = 312 - static_cast<int>(std::sin(cameraman.hopPhase) * 16.0f);
    EXPECT_GE(312 - top, 15);
    EXPECT_NE(world->GetBits()[top * 1400 + column] >> 24, 0u);
    EXPECT_EQ(world->GetBits()[(top - 1) * 1400 + column] >> 24, 0u);

    Run(14);
    // The speed eases by 0.2 per update, 6 over 30 updates: after 29 updates it is 3 - 5.8 = -2.8,
    // and after the 30th it reaches -3.
    EXPECT_NEAR(cameraman.speed, -2.8f, 1e-4f);
    Run(1);
    EXPECT_FLOAT_EQ(cameraman.speed, -3.0f);
    EXPECT_TRUE(cameraman.hopping);
    Run(1);
    EXPECT_TRUE(cameraman.hopping);
    Run(1);
    EXPECT_FALSE(cameraman.hopping);  // 32 steps of 0.1 pass pi
    Run(1);
    EXPECT_FLOAT_EQ(cameraman.speed, -3.0f);

    // Walking on in the same direction is no turn.
    cameraman.WalkTo(cameraman.x - 50.0f);
    EXPECT_FALSE(cameraman.hopping);
}

}  // namespace
}  // namespace Vorn::CakeTest
