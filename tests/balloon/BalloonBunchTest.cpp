// Bunches of balloons tied to a point of the level: growing out and being pulled back in, rising one
// after the other, and what counts as escaped.

#include <memory>
#include <string>

#include "balloon/BalloonTestSupport.h"
#include "game/balloon/BalloonBunch.h"

namespace Vorn::BalloonTest {
namespace {

class Bunches : public BalloonFixture {
protected:
    // An ASSERT that fails inside this void helper ends the helper only, not the calling test.
    void Fill(BalloonBunch* bunch, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(bunch->AddBalloon(MakePlainBalloon()));
    }

    // Counts the updates that returned true, stopping at limit, and adds one for the last call.
    static int UpdatesUntilDone(BalloonBunch* bunch, int limit)
    {
        int updates = 0;
        while (updates < limit && bunch->Update(1.0f))
            ++updates;
        return updates + 1;
    }
};

TEST_F(Bunches, ASixthBalloonIsRefusedAndStaysWithItsCreator)
{
    BalloonBunch bunch(&board);
    bunch.SetPosition(300, 450);
    bunch.SetMode(false, 500);
    Fill(&bunch, 5);
    std::unique_ptr<Balloon> sixth(MakePlainBalloon());
    // Five is the most a bunch takes. The refused sixth balloon keeps a null bunch pointer, and
    // the board's count stays at 5.
    EXPECT_FALSE(bunch.AddBalloon(sixth.get()));
    EXPECT_EQ(sixth->bunch, nullptr);
    EXPECT_EQ(bunch.GetCount(), 5);
    EXPECT_EQ(board.balloonsInPlay, 5);
    EXPECT_EQ(bunch.GetBalloon(5), nullptr);
    EXPECT_NE(bunch.GetBalloon(4), nullptr);
}

TEST_F(Bunches, BalloonsGrowOutOfTheTiePointInAFan)
{
    BalloonBunch bunch(&board);
    EXPECT_TRUE(bunch.IsDone());
    bunch.SetPosition(300, 450);
    bunch.SetMode(false, 500);
    Fill(&bunch, 5);
    EXPECT_FALSE(bunch.IsDone());
    for (int i = 0; i < 5; ++i) {
        const Balloon* balloon = bunch.GetBalloon(i);
        EXPECT_FLOAT_EQ(balloon->topDirX, -2.0f + i);
        EXPECT_EQ(balloon->pointCount, 5 + i % 2);
        EXPECT_FLOAT_EQ(balloon->anchorX, 300.0f);
        EXPECT_NEAR(balloon->segmentLength, 0.32f, 1e-5f);
        EXPECT_TRUE(balloon->IsStringScaleAnimating());
        EXPECT_FLOAT_EQ(balloon->riseSpeed, gSpeedFactor * 0.6f * LevelSpeedFactor);
    }
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(bunch.Update(1.0f));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(bunch.GetBalloon(i)->IsStringScaleAnimating());
        EXPECT_FLOAT_EQ(bunch.GetBalloon(i)->segmentLength, 32.0f * 1.1f);
    }
}

TEST_F(Bunches, PulledInWithABalloonStillTiedTheBoardIsChargedOnce)
{
    struct Case {
        const char* name;
        bool popLast;
    };
    for (const Case& c : {Case{"intact", false}, Case{"popped moments before", true}}) {
        SCOPED_TRACE(c.name);
        BoardDouble charges;
        BalloonBunch bunch(&charges);
        bunch.SetPosition(300, 450);
        // With the short time of 20, the bunch is pulling in after 25 updates. Whether or not one
        // balloon is popped on the way, one escape is charged and all three balloons are removed.
        bunch.SetMode(false, 20);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(bunch.AddBalloon(MakePlainBalloon()));
        for (int i = 0; i < 25; ++i)
            ASSERT_TRUE(bunch.Update(1.0f));
        ASSERT_EQ(bunch.withdrawing, 1);
        int updates = 0;
        bool popped = false;
        // Capped at 1000 updates, so a bunch that never finishes cannot hang the test.
        while (bunch.Update(1.0f) && updates < 1000) {
            ++updates;
            // Pop one balloon as the strings are nearly in.
            if (c.popLast && !popped && !bunch.GetBalloon(0)->IsStringScaleAnimating()) {
                bunch.GetBalloon(0)->Pop(false);
                popped = true;
            }
        }
        EXPECT_EQ(c.popLast, popped);
        EXPECT_TRUE(bunch.IsDone());
        EXPECT_EQ(charges.escapes, 1);
        EXPECT_EQ(charges.removed.size(), 3u);
        EXPECT_EQ(charges.balloonsInPlay, 0);
        EXPECT_EQ(bunch.GetCount(), 0);
        EXPECT_FALSE(bunch.Update(1.0f));
    }
}

// All balloons popped, one by the battery, so the board scores two hits and charges no escape. An
// empty bunch then yields no smash.
TEST_F(Bunches, ABunchWhoseBalloonsWereAllPoppedFinishesWithoutAnEscape)
{
    BalloonBunch bunch(&board);
    bunch.SetPosition(300, 450);
    bunch.SetMode(false, 5000);
    Fill(&bunch, 2);
    ASSERT_TRUE(bunch.Update(1.0f));
    bunch.GetBalloon(0)->Pop(false);
    bunch.GetBalloon(1)->Pop(true);
    EXPECT_EQ(board.targetHits, 2);
    ASSERT_EQ(board.scores.size(), 2u);
    EXPECT_TRUE(board.scores[1].batteryShot);
    int updates = 0;
    while (bunch.Update(1.0f)) {
        ++updates;
        ASSERT_LT(updates, 1000);
    }
    // Gone in the update that removed the last balloon once its pieces faded.
    EXPECT_EQ(board.removed.size(), 2u);
    EXPECT_EQ(board.escapes, 0);
    EXPECT_TRUE(bunch.IsDone());
    EXPECT_EQ(bunch.CreateSmashAt(300, 300, 0, nullptr), nullptr);
}

// In flying mode the strings are hidden and balloon i starts rising (state 1) at update 1 + 150i;
// balloon 4 at update 601, inside the 700 updates run.
TEST_F(Bunches, AFlyingBunchLetsOneBalloonRiseEveryInterval)
{
    BalloonBunch bunch(&board);
    bunch.SetMode(true, 150);
    bunch.SetPosition(400, 500);
    Fill(&bunch, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(bunch.GetBalloon(i)->stringHidden);
        EXPECT_FALSE(bunch.GetBalloon(i)->IsStringScaleAnimating());
    }
    int releasedAt[5] = {-1, -1, -1, -1, -1};
    for (int update = 1; update <= 700; ++update) {
        bunch.Update(1.0f);
        for (int i = 0; i < 5; ++i)
            if (releasedAt[i] < 0 && bunch.GetBalloon(i) != nullptr && bunch.GetBalloon(i)->GetState() == 1)
                releasedAt[i] = update;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(releasedAt[i], 1 + 150 * i) << "balloon " << i;
}

// One bunch is reused for two rounds; the escape total going to 1 and then to 2 shows that each
// round is charged once.
TEST_F(Bunches, EscapesAreChargedOncePerRound)
{
    BalloonBunch bunch(&board);
    bunch.SetPosition(400, 200);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bunch.SetMode(true, 10);
        Fill(&bunch, 3);
        int updates = 0;
        while (bunch.Update(1.0f) && updates < 5000)
            ++updates;
        EXPECT_EQ(board.escapes, round);
        EXPECT_TRUE(bunch.IsDone());
    }
}

// With both balloons on one spot, the one added last, index 1, answers both the hit test and the
// shot. The caller owns the returned smash, and a point far away finds nothing.
TEST_F(Bunches, TheFrontBalloonAnswersHitsAndShots)
{
    BalloonBunch bunch(&board);
    bunch.SetPosition(400, 400);
    bunch.SetMode(false, 500);
    Fill(&bunch, 2);
    // Both balloons on the same spot.
    for (int i = 0; i < 2; ++i) {
        Balloon* balloon = bunch.GetBalloon(i);
        balloon->centreX = 400.0f;
        balloon->centreY = 300.0f;
    }
    const BalloonHit hit = bunch.FindBalloonAt(400, 300, 0);
    EXPECT_EQ(hit.balloon, bunch.GetBalloon(1));
    EXPECT_EQ(hit.hit, 1);
    std::unique_ptr<Smash> shot(bunch.CreateSmashAt(400, 300, 0, nullptr));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetTarget(), bunch.GetBalloon(1));
    EXPECT_EQ(bunch.FindBalloonAt(10, 10, 0).balloon, nullptr);
}

}  // namespace
}  // namespace Vorn::BalloonTest
