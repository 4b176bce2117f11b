// The people who carry balloons across the board: entering, walking with their strings, reacting to
// pops and hits, letting balloons go, fading out and leaving, and the kinds' own behaviour.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balloon/BalloonTestSupport.h"
#include "game/balloon/BalloonHolder.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn::BalloonTest {
namespace {

// The expected layout of one holder kind. The cel width is used to mirror the hand and drop x when
// the holder comes from the left, and the figure height is used to put the feet at y 540.
struct HolderKind {
    const char* name;
    std::function<BalloonHolder*(BalloonTargetListener*)> make;
    int celWidth;
    int handX;
    int dropX;
    int figureHeight;
};

// Builds a new list on every call. The boy is at index 5 and the lollipop girl at index 6; the
// kids test picks them by those positions.
std::vector<HolderKind> AllKinds()
{
    return {
        {"academic", [](BalloonTargetListener* b) { return new AcademicBalloonHolder(b); }, 110, 16, 60, 218},
        {"English", [](BalloonTargetListener* b) { return new EnglishBalloonHolder(b); }, 100, 18, 48, 242},
        {"old woman", [](BalloonTargetListener* b) { return new OldWomanBalloonHolder(b); }, 100, 9, 60, 195},
        {"couple", [](BalloonTargetListener* b) { return new LovingBalloonHolders(b); }, 150, 40, 60, 210},
        {"flying girl", [](BalloonTargetListener* b) { return new FlyingGirlBalloonHolder(b); }, 130, 103, 60, 141},
        {"boy", [](BalloonTargetListener* b) { return new BoyBalloonHolder(b); }, 100, 62, 60, 156},
        {"lollipop girl", [](BalloonTargetListener* b) { return new LollipopBalloonHolder(b); }, 90, 40, 60, 175},
        {"salesman", [](BalloonTargetListener* b) { return new SalesmanBalloonHolder(b); }, 150, 118, 68, 180},
    };
}

class Holders : public BalloonFixture {
protected:
    // The kind masks and the flying girl's walking mask are static. They are cleared here so that
    // nothing keeps pointing at figureMask, which is destroyed together with the fixture.
    void TearDown() override
    {
        for (HitMask*& mask : BalloonHolder::kindMasks)
            mask = nullptr;
        BalloonHolder::flyingGirlWalkingMask = nullptr;
        BalloonFixture::TearDown();
    }

    // Every kind's figure mask: the left half of a box of the figure's size.
    void UseLeftHalfMasks(int width, int height)
    {
        // Opaque only where x is less than width / 2. For a width of 110, that is columns 0 to 54.
        figureMask = MakeMask(width, height, [width](int x, int) { return x < width / 2; });
        for (HitMask*& mask : BalloonHolder::kindMasks)
            mask = figureMask.get();
    }

    void AddBalloons(BalloonHolder* holder, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(holder->AddBalloon(MakePlainBalloon()));
    }

    // Pops the balloon in the slot as a landing shot does.
    static void PopSlot(BalloonHolder* holder, int slot) { holder->balloons[slot]->Pop(false); }

    // Counts the updates that return true, and stops at the first false or at the limit.
    static int Updates(BalloonHolder* holder, int limit)
    {
        int updates = 0;
        while (updates < limit && holder->Update(1.0f))
            ++updates;
        return updates;
    }

    std::unique_ptr<HitMask> figureMask;
};

TEST_F(Holders, EveryKindEntersOffScreenWithItsHandMirroredFromTheLeft)
{
    for (const HolderKind& kind : AllKinds()) {
        for (const bool fromLeft : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (fromLeft ? " from the left" : " from the right"));
            std::unique_ptr<BalloonHolder> holder(kind.make(&board));
            if (fromLeft)
                holder->EnterFromLeft();
            else
                holder->EnterFromRight();
            // Entering from the left starts the holder 200 past the edge of his own width. For the
            // academic that gives x = -110 - 200 = -310. Entering from the right always starts at
            // x 1000.
            EXPECT_FLOAT_EQ(holder->x, fromLeft ? -kind.celWidth - 200.0f : 1000.0f);
            EXPECT_FLOAT_EQ(holder->y, 540.0f - kind.figureHeight);
            // The facing value is 2 for a holder walking right and 1 for one walking left.
            EXPECT_EQ(holder->facing, fromLeft ? 2 : 1);
            // From the left, the hand x is mirrored inside the cel. For the academic it becomes
            // 110 - 16 = 94; from the right it stays 16.
            EXPECT_EQ(holder->hand.x, fromLeft ? kind.celWidth - kind.handX : kind.handX);
            EXPECT_EQ(holder->drop.x, fromLeft ? kind.celWidth - kind.dropX : kind.dropX);
            EXPECT_FLOAT_EQ(holder->speedFactor, 1.0f);
            EXPECT_EQ(holder->GetVelocity() > 0.0f, fromLeft);
        }
    }
}

TEST_F(Holders, TheStringsEndInTheHandAndLeanAgainstTheWalk)
{
    AcademicBalloonHolder holder(&board);
    AddBalloons(&holder, 3);
    EXPECT_EQ(board.balloonsInPlay, 3);
    holder.EnterFromLeft();
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(holder.Update(1.0f));
    // The anchor includes the walking bob, so the strings follow the hand up and down.
    const float handX = holder.x + holder.hand.x;
    const float handY = holder.y + holder.GetBob() + holder.hand.y;
    for (int slot = 0; slot < 3; ++slot) {
        const Balloon* balloon = holder.balloons[slot];
        EXPECT_FLOAT_EQ(balloon->anchorX, handX);
        EXPECT_FLOAT_EQ(balloon->anchorY, handY);
        // Each string's lower end leans against the walk by 2.5 times the velocity, while the tops
        // fan out at slot minus 1: -1, 0 and 1.
        EXPECT_FLOAT_EQ(balloon->bottomDirX, -2.5f * holder.GetVelocity());
        EXPECT_FLOAT_EQ(balloon->topDirX, -1.0f + slot);
    }
    // Even slots take the kind's string points, odd ones two or three more.
    EXPECT_EQ(holder.balloons[0]->pointCount, 7);
    EXPECT_GE(holder.balloons[1]->pointCount, 9);
    EXPECT_LE(holder.balloons[1]->pointCount, 10);
}

TEST_F(Holders, AfterAPopTheHeldBalloonsFanOutAgain)
{
    EnglishBalloonHolder holder(&board);
    AddBalloons(&holder, 3);
    holder.EnterFromRight();
    holder.x = 400.0f;
    ASSERT_TRUE(holder.Update(1.0f));
    // The middle balloon is marked popped directly, without Pop, so RespreadStrings has to be
    // called by hand to fan out the remaining two.
    holder.balloons[1]->popped = true;
    holder.RespreadStrings();
    EXPECT_FLOAT_EQ(holder.balloons[0]->topDirX, -0.5f);
    EXPECT_FLOAT_EQ(holder.balloons[2]->topDirX, 0.5f);
}

TEST_F(Holders, TheLastBalloonOfAnAcademicDropsPickupsFadesHimAndLetsHimGoMidScreen)
{
    AcademicBalloonHolder holder(&board);
    AddBalloons(&holder, 2);
    holder.EnterFromLeft();
    holder.x = 300.0f;
    ASSERT_TRUE(holder.Update(1.0f));

    // One balloon got away; popping the other leaves his hand empty.
    ASSERT_TRUE(holder.ReleaseRandomBalloon());
    // A balloon still held reports state 0, so whichever slot is in that state is the one left in
    // his hand.
    const int heldSlot = holder.balloons[0]->GetState() == 0 ? 0 : 1;
    PopSlot(&holder, heldSlot);
    EXPECT_EQ(holder.heldCount, 0);
    EXPECT_FLOAT_EQ(holder.targetSpeedFactor, 2.5f);
    ASSERT_EQ(board.pickupDrops.size(), 1u);
    // The pickup drops at the mirrored drop point, x + 110 - 60, because the academic entered from
    // the left.
    EXPECT_EQ(board.pickupDrops[0].first, static_cast<int>(holder.x) + 110 - 60);
    EXPECT_EQ(board.pickupDrops[0].second, static_cast<int>(holder.y) + 66);
    EXPECT_EQ(board.targetHits, 1);
    ASSERT_EQ(board.scores.size(), 1u);
    EXPECT_EQ(board.scores[0].points, 10);

    // The balloon that got away is shot too, so nothing of his is left in the air.
    holder.balloons[1 - heldSlot]->Pop(false);
    int updates = 0;
    while (holder.Update(1.0f)) {
        ++updates;
        // The alpha falls by 4 per update and stops at 0.
        ASSERT_EQ(holder.alpha, std::max(255 - 4 * updates, 0)) << "update " << updates;
        ASSERT_LT(updates, 5000);
    }
    // Faded out in 64 updates and removed in the last of them, in the middle of the screen.
    EXPECT_EQ(updates + 1, 64);
    EXPECT_LT(holder.x, 800.0f);
    // Both balloons were popped rather than lost, so there is no escape, and each balloon counts
    // as a target hit.
    EXPECT_EQ(board.escapes, 0);
    EXPECT_EQ(board.targetHits, 2);
    EXPECT_EQ(board.balloonsInPlay, 0);
    EXPECT_EQ(board.removed.size(), 2u);
}

TEST_F(Holders, KidsWithoutBalloonsWalkOnOpaqueToTheFarEdge)
{
    const HolderKind kids[] = {AllKinds()[5], AllKinds()[6]};
    for (const HolderKind& kind : kids) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<BalloonHolder> holder(kind.make(&board));
        holder->EnterFromRight();
        int updates = 0;
        // The 10000 cap stops the loop if the holder never leaves.
        while (holder->Update(1.0f) && updates < 10000) {
            ++updates;
            ASSERT_EQ(holder->alpha, 255);
        }
        // A holder with no balloons keeps full alpha and walks all the way to the far edge; he is
        // only removed past -celWidth.
        EXPECT_LT(holder->x, -kind.celWidth);
    }
}

TEST_F(Holders, AShotAtTheFigureWinsOverTheBalloonInFrontAndStopsTheHolder)
{
    // The masks are the academic's cel size, 110 by 218, with only the left half opaque.
    UseLeftHalfMasks(110, 218);
    AcademicBalloonHolder holder(&board);
    AddBalloons(&holder, 1);
    holder.EnterFromRight();
    holder.x = 400.0f;
    ASSERT_TRUE(holder.Update(1.0f));
    // Put the balloon over the figure's left half.
    Balloon* balloon = holder.balloons[0];
    balloon->centreX = holder.x + 20.0f;
    balloon->centreY = holder.GetY() + 40.0f;
    const int x = static_cast<int>(balloon->centreX);
    const int y = static_cast<int>(balloon->centreY);
    // This confirms the balloon itself would be hit at this point, so the figure being chosen
    // below is a matter of priority and not a miss.
    ASSERT_NE(balloon->HitTest(x, y, 0), 0);

    bool targeted = false;
    std::unique_ptr<Smash> shot(holder.CreateSmashAt(x, y, 0, &targeted));
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(shot->IsBalloonSmash());
    EXPECT_EQ(shot->GetTarget(), &holder);
    EXPECT_EQ(shot->GetX(), x);
    EXPECT_EQ(shot->GetY(), y);
    shot->Apply();
    EXPECT_TRUE(board.forbiddenHit);
    // Being struck stops the holder and sets a reaction of 75 ticks. At 0.01 per update, 50
    // updates bring his speed back up to 0.5.
    EXPECT_FLOAT_EQ(holder.speedFactor, 0.0f);
    EXPECT_EQ(holder.reactionTicks, 75);
    EXPECT_TRUE(Played(SOUND_ACADEMIC_OUCH));
    for (int i = 0; i < 50; ++i)
        holder.Update(1.0f);
    EXPECT_NEAR(holder.speedFactor, 0.5f, 1e-4f);
}

TEST_F(Holders, TheFigureMaskIsMirroredForAHolderWalkingRight)
{
    struct Case {
        bool fromLeft;
        int relativeX;
        bool hitsFigure;
    };
    // The mask's left half is opaque; the mirrored figure has it on the right.
    const Case cases[] = {{false, 10, true}, {false, 90, false}, {true, 10, false}, {true, 90, true}};
    UseLeftHalfMasks(100, 195);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fromLeft ? "from the left " : "from the right ") + std::to_string(c.relativeX));
        // Each case uses its own board, so hits from one case are not recorded on the fixture's
        // board.
        BoardDouble quiet;
        OldWomanBalloonHolder holder(&quiet);
        if (c.fromLeft)
            holder.EnterFromLeft();
        else
            holder.EnterFromRight();
        holder.x = 300.0f;
        std::unique_ptr<Smash> shot(
            holder.CreateSmashAt(300 + c.relativeX, static_cast<int>(holder.GetY()) + 50, 0, nullptr));
        EXPECT_EQ(shot != nullptr, c.hitsFigure);
    }
}

TEST_F(Holders, ABalloonIsLetGoOnlyOnScreenUnlessAnywhere)
{
    AcademicBalloonHolder holder(&board);
    AddBalloons(&holder, 3);
    holder.EnterFromRight();
    // x 1000 is past the 800-wide screen. Only ReleaseBalloons(true) lets balloons go there.
    ASSERT_TRUE(holder.Update(1.0f));  // still off screen at x 1000
    EXPECT_FALSE(holder.ReleaseRandomBalloon());
    holder.ReleaseSomeBalloons();
    holder.ReleaseBalloons(false);
    EXPECT_EQ(holder.heldCount, 3);
    holder.ReleaseBalloons(true);
    EXPECT_EQ(holder.heldCount, 0);
    for (const Balloon* balloon : holder.balloons) {
        if (balloon != nullptr) {
            // A balloon that has been let go reports state 1.
            EXPECT_EQ(balloon->GetState(), 1);
        }
    }
    // Nothing left to let go.
    EXPECT_FALSE(holder.ReleaseRandomBalloon());
    holder.ReleaseSomeBalloons();
}

TEST_F(Holders, AHolderDeletedWithBalloonsTiedChargesOneEscape)
{
    // The holder is deleted while his three balloons are still tied to him.
    auto* holder = new SalesmanBalloonHolder(&board);
    AddBalloons(holder, 3);
    holder->EnterFromRight();
    delete holder;
    // However many balloons are lost with one holder, the board is charged a single escape.
    EXPECT_EQ(board.escapes, 1);
    EXPECT_EQ(board.removed.size(), 3u);
    EXPECT_EQ(board.balloonsInPlay, 0);
}

TEST_F(Holders, EscapesOfOneHolderChargeTheBoardOnce)
{
    AcademicBalloonHolder holder(&board);
    AddBalloons(&holder, 2);
    holder.EnterFromRight();
    holder.x = 400.0f;
    ASSERT_TRUE(holder.Update(1.0f));
    holder.ReleaseBalloons(false);
    // The 3000-update cap stops the loop if the released balloons never leave.
    for (int i = 0; i < 3000 && holder.liveCount > 0; ++i)
        holder.Update(1.0f);
    EXPECT_EQ(holder.liveCount, 0);
    EXPECT_EQ(board.escapes, 1);
    EXPECT_EQ(board.balloonsInPlay, 0);
}

TEST_F(Holders, TheCoupleTurnsBackAndLeavesByTheEdgeItCameFrom)
{
    LovingBalloonHolders couple(&board);
    AddBalloons(&couple, 1);
    couple.EnterFromRight();
    couple.x = 500.0f;
    // A timer of 1 makes the very next update the turning point.
    couple.timer = 1.0f;
    ASSERT_TRUE(couple.Update(1.0f));
    EXPECT_TRUE(couple.turnedBack);
    EXPECT_FLOAT_EQ(couple.targetSpeedFactor, -2.0f);
    for (int i = 1; i < 150; ++i)
        ASSERT_TRUE(couple.Update(1.0f));
    // The speed ramps by 0.01 per update, from 1 toward -2. After 150 updates it is 1 - 1.5 =
    // -0.5; after 301 updates it would be -2.01, so it is held at -2.
    EXPECT_NEAR(couple.speedFactor, -0.5f, 1e-3f);
    for (int i = 150; i < 301; ++i)
        ASSERT_TRUE(couple.Update(1.0f));
    EXPECT_FLOAT_EQ(couple.speedFactor, -2.0f);
    // The x where the couple has reached full reverse speed. It must still be on screen, which
    // shows they turned before reaching the left edge.
    const float lowestX = couple.x;
    int updates = 0;
    while (couple.Update(1.0f) && updates < 5000)
        ++updates;
    EXPECT_GT(couple.x, 800.0f);
    EXPECT_GT(lowestX, 0.0f);
}

TEST_F(Holders, TheFlyingGirlSinksWithEachPopAndFallsWithTheLast)
{
    FlyingGirlBalloonHolder girl(&board);
    AddBalloons(&girl, 7);
    girl.EnterFromRight();
    // The entry height of -100 is what the target formula gives with all seven held: 440 - 540.
    EXPECT_FLOAT_EQ(girl.flightHeight, -100.0f);
    girl.x = 300.0f;
    ASSERT_TRUE(girl.Update(1.0f));
    for (int held = 6; held >= 1; --held) {
        PopSlot(&girl, 6 - held);
        // Each pop lowers the target height by 540 / 7. With 6 held the target is about -22.86;
        // with 1 held it is about 362.86.
        EXPECT_NEAR(girl.targetFlightHeight, 440.0f - held * 540.0f / 7.0f, 1e-3f);
        EXPECT_EQ(girl.phase, FlyingGirlBalloonHolder::FLYING);
    }
    PopSlot(&girl, 6);
    EXPECT_EQ(girl.phase, FlyingGirlBalloonHolder::FALLING);
    EXPECT_TRUE(Played(SOUND_FLYING_GIRL_FALL));
    float lastY = girl.y;
    // She falls exactly 4 per update until she lands with her feet at 540, at y 399, and then
    // walks off at full alpha rather than fading.
    while (girl.phase == FlyingGirlBalloonHolder::FALLING) {
        ASSERT_TRUE(girl.Update(1.0f));
        if (girl.phase == FlyingGirlBalloonHolder::FALLING) {
            ASSERT_FLOAT_EQ(girl.y - lastY, 4.0f);
        }
        lastY = girl.y;
    }
    EXPECT_FLOAT_EQ(girl.y, 540.0f - 141.0f);
    EXPECT_EQ(girl.figureImage, IMAGE_FLYING_GIRL_WALKING);
    EXPECT_FLOAT_EQ(girl.targetSpeedFactor, 2.5f);
    EXPECT_EQ(girl.alpha, 255);
}

TEST_F(Holders, AStruckFlyingGirlLetsGoOfEverythingAndFalls)
{
    FlyingGirlBalloonHolder girl(&board);
    AddBalloons(&girl, 3);
    girl.EnterFromLeft();
    // She is placed past the right edge at x 1200, to show that being struck works wherever she
    // is.
    girl.x = 1200.0f;  // even off screen
    girl.Struck();
    EXPECT_TRUE(board.forbiddenHit);
    EXPECT_EQ(girl.heldCount, 0);
    EXPECT_EQ(girl.phase, FlyingGirlBalloonHolder::FALLING);
    // Being struck makes her drop everything and fall, without changing her speed.
    EXPECT_FLOAT_EQ(girl.speedFactor, 1.0f);
}

TEST_F(Holders, TheBoyPausesToLetABalloonGoAndEatsCandyFloss)
{
    BoyBalloonHolder boy(&board);
    AddBalloons(&boy, 2);
    boy.EnterFromRight();
    boy.x = 400.0f;
    ASSERT_TRUE(boy.Update(1.0f));
    boy.timer = 1.0f;
    // Once the timer has run out, one update lets one balloon go and queues exactly one sound.
    const int queuedBefore = app->soundPlayer->QueuedCount();
    ASSERT_TRUE(boy.Update(1.0f));
    EXPECT_TRUE(boy.animating);
    EXPECT_EQ(boy.heldCount, 1);
    EXPECT_EQ(app->soundPlayer->QueuedCount(), queuedBefore + 1);
    EXPECT_NEAR(boy.speedFactor, 0.01f, 1e-5f);
    EXPECT_GE(boy.timer, 150.0f);
    int updates = 1;
    while (boy.animating) {
        ASSERT_TRUE(boy.Update(1.0f));
        ++updates;
        ASSERT_LT(updates, 1000);
    }
    // The pause lasts 150 updates, counting the update that started it.
    EXPECT_EQ(updates, 150);
}

TEST_F(Holders, TheOldWomanRestsAndWalksOn)
{
    OldWomanBalloonHolder woman(&board);
    AddBalloons(&woman, 1);
    woman.EnterFromRight();
    woman.x = 500.0f;
    woman.timer = 1.0f;
    ASSERT_TRUE(woman.Update(1.0f));
    EXPECT_TRUE(woman.resting);
    for (int i = 0; i < 100; ++i)
        woman.Update(1.0f);
    EXPECT_FLOAT_EQ(woman.speedFactor, 0.0f);
    const float restingX = woman.x;
    woman.timer = 1.0f;
    woman.Update(1.0f);
    EXPECT_FALSE(woman.resting);
    for (int i = 0; i < 100; ++i)
        woman.Update(1.0f);
    EXPECT_FLOAT_EQ(woman.speedFactor, 1.0f);
    EXPECT_LT(woman.x, restingX);
}

TEST_F(Holders, TheSalesmanWalksToAndFroBeforeHeLeaves)
{
    SalesmanBalloonHolder salesman(&board);
    AddBalloons(&salesman, 1);
    // Each salesman starts with a random number of turns, between 3 and 5.
    const int turns = salesman.turnsLeft;
    EXPECT_GE(turns, 3);
    EXPECT_LE(turns, 5);
    salesman.EnterFromRight();
    salesman.x = 500.0f;
    int directionChanges = 0;
    float lastVelocity = salesman.GetVelocity();
    int updates = 0;
    while (salesman.Update(1.0f) && updates < 20000) {
        ++updates;
        const float velocity = salesman.GetVelocity();
        // Zero velocities are skipped, so stopping between two directions still counts as one
        // change of direction.
        if ((velocity > 0.0f) != (lastVelocity > 0.0f) && velocity != 0.0f && lastVelocity != 0.0f)
            ++directionChanges;
        if (velocity != 0.0f)
            lastVelocity = velocity;
        // While turnsLeft is 0 or more, his centre must stay between 50 and 750.
        if (salesman.turnsLeft >= 0) {
            // While selling he keeps to the middle of the screen.
            ASSERT_GT(salesman.GetCentreX(), 50.0f);
            ASSERT_LT(salesman.GetCentreX(), 750.0f);
        }
    }
    EXPECT_EQ(salesman.turnsLeft, -1);
    EXPECT_GE(directionChanges, 1);
    // When he has no turns left he leaves by the left edge, past his width of 150.
    EXPECT_LT(salesman.x, -150.0f);
}

}  // namespace
}  // namespace Vorn::BalloonTest
