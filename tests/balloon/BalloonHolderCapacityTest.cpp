// A holder's hand has eight slots: a ninth balloon is refused and changes nothing of the eight.

#include <memory>

#include "balloon/BalloonTestSupport.h"
#include "game/balloon/BalloonHolder.h"

namespace Vorn::BalloonTest {
namespace {

class HolderCapacity : public BalloonFixture {};

TEST_F(HolderCapacity, AHandTakesEightBalloonsAndRefusesANinth)
{
    AcademicBalloonHolder holder(&board);
    holder.EnterFromLeft();
    Balloon* held[BalloonHolder::kMaxBalloons] = {};
    for (Balloon*& balloon : held) {
        balloon = MakePlainBalloon();
        ASSERT_TRUE(holder.AddBalloon(balloon));
    }
    std::unique_ptr<Balloon> ninth(MakePlainBalloon());
    EXPECT_FALSE(holder.AddBalloon(ninth.get()));
    EXPECT_FALSE(holder.AddBalloon(nullptr));
    EXPECT_EQ(ninth->holder, nullptr) << "the refused balloon is nobody's";
    EXPECT_EQ(holder.slotCount, BalloonHolder::kMaxBalloons);
    EXPECT_EQ(holder.liveCount, BalloonHolder::kMaxBalloons);
    EXPECT_EQ(holder.heldCount, BalloonHolder::kMaxBalloons);
    EXPECT_EQ(board.balloonsInPlay, BalloonHolder::kMaxBalloons) << "the refused balloon is not in play";
    for (int slot = 0; slot < BalloonHolder::kMaxBalloons; ++slot)
        EXPECT_EQ(holder.balloons[slot], held[slot]) << "slot " << slot;
    // The eight walk on in the hand, the refused one stays the caller's.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(holder.Update(1.0f));
    EXPECT_EQ(holder.heldCount, BalloonHolder::kMaxBalloons);
}

}  // namespace
}  // namespace Vorn::BalloonTest
