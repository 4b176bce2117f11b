// Hatches: the kinds and their holes, placing people, doors that are knocked open and close again,
// the couple's one chance, the aim glow, the hole overlay and hatches whose kind was refused.

#include <cstdint>
#include <memory>

#include "caketargets/CakeTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/util/CRand.h"
#include "game/cake/Hatch.h"
#include "game/cake/PeeperCharacters.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::CakeTest {
namespace {

// Builds hatches on the fixture's board. This class's Fill(Hatch*) hides the base
// Fill(MemoryImage*, uint32), so filling an image from inside the class needs CakeFixture::Fill.
class HatchTest : public CakeFixture {
protected:
    std::unique_ptr<Hatch> MakeHatch(int kind, int x = 1000, int y = 200, bool mirrored = false)
    {
        // A refused kind fails the test through EXPECT_TRUE, yet the hatch is still returned, so
        // the test can go on.
        auto hatch = std::make_unique<Hatch>(&board);
        EXPECT_TRUE(hatch->SetKind(kind, x, y, mirrored));
        return hatch;
    }

    // A person for the hatch, placed; returns it (the hatch owns it).
    Peeper* Fill(Hatch* hatch)
    {
        auto* const person = new OldManPeeper(&board, hatch);
        hatch->TakePeeper(person);
        return person;
    }

    // Ticks the hatch until its person has gone; the ticks it took, or -1 past the limit.
    static int RunUntilEmpty(Hatch* hatch, int limit = 5000)
    {
        // Ticks are counted from 1, so the result is the number of updates up to and including the
        // one that emptied the hatch.
        for (int tick = 1; tick <= limit; ++tick) {
            hatch->Update(1.0f, true);
            if (hatch->peeper == nullptr)
                return tick;
        }
        return -1;
    }

    static void Tick(Hatch* hatch, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            hatch->Update(1.0f, true);
    }
};

// holeX and holeY are the hole's offset from the hatch position; peeperOffsetY moves the person's
// feet against the hole's bottom. Kinds 0 to 3 are bare holes with open doors; the later kinds
// carry a figure. Kind 4 at (1000, 200), for example, centres at 1000 + 6 + 32 = 1038, giving the
// person x 1038 - 24 = 1014 and feet at 200 - 55 + 64 - 6 = 203.
TEST_F(HatchTest, EveryKindCentresOnItsHoleAndPlacesPeopleInIt)
{
    struct Case {
        int kind;
        int holeX;
        int holeY;
        int holeWidth;
        int holeHeight;
        int peeperOffsetY;
        int doorState;
    };
    const Case cases[] = {
        {0, 0, 0, 64, 64, -6, Hatch::DOOR_OPEN},    {1, 0, 0, 80, 96, -6, Hatch::DOOR_OPEN},
        {2, 0, 0, 96, 88, -3, Hatch::DOOR_OPEN},    {3, 0, 0, 120, 88, -3, Hatch::DOOR_OPEN},
        {4, 6, -55, 64, 64, -6, Hatch::DOOR_NONE},  {7, -9, -47, 64, 64, -6, Hatch::DOOR_NONE},
        {10, 99, 86, 64, 64, -6, Hatch::DOOR_NONE}, {14, 38, 123, 64, 64, -6, Hatch::DOOR_NONE},
        {16, -13, 75, 64, 64, -6, Hatch::DOOR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto hatch = MakeHatch(c.kind);
        EXPECT_EQ(hatch->holeX, c.holeX);
        EXPECT_EQ(hatch->holeY, c.holeY);
        EXPECT_EQ(hatch->GetHoleLeft(), 1000 + c.holeX);
        EXPECT_EQ(hatch->doorState, c.doorState);
        EXPECT_EQ(hatch->figureImage != nullptr, c.kind >= 4);
        EXPECT_TRUE(hatch->IsFree());
        // The masks are wider than the holes by as much as their offsets move them left.
        EXPECT_EQ(hatch->GetCentreX(), 1000 + c.holeX + c.holeWidth / 2);

        Peeper* const person = Fill(hatch.get());
        EXPECT_FALSE(hatch->IsFree());
        // The old man's cel is 48 wide, so his left edge sits 24 px left of the hole's centre.
        EXPECT_EQ(person->x, 1000 + c.holeX + c.holeWidth / 2 - 24);
        EXPECT_EQ(person->y + 80, 200 + c.holeY + c.holeHeight + c.peeperOffsetY);
        EXPECT_FALSE(person->hatchBound);
    }
}

// Both sides of the table's range and a far value are refused. A refused hatch keeps x 0 and has
// no hole image, so it never reports itself free. The calls after the door is set must simply run
// and draw nothing harmful.
TEST_F(HatchTest, KindsOutsideTheTableAreRefusedAndTheHatchStaysInert)
{
    for (const int kind : {-1, Hatch::kKindCount, 1000}) {
        SCOPED_TRACE(kind);
        Hatch hatch(&board);
        EXPECT_FALSE(Hatch::IsKnownKind(kind));
        EXPECT_FALSE(hatch.SetKind(kind, 500, 200, false));
        EXPECT_EQ(hatch.x, 0);
        EXPECT_EQ(hatch.holeImage, nullptr);
        EXPECT_FALSE(hatch.IsFree());

        // A level file may still give it a door; everything else passes over it.
        hatch.SetDoor(0, 2);
        hatch.BuildHoleOverlay();
        EXPECT_EQ(hatch.holeOverlay, nullptr);
        EXPECT_FALSE(hatch.IsFree());
        hatch.Update(1.0f, false);
        auto* const screen = MakeImage(64, 64);
        std::unique_ptr<Graphics> g(screen->GetGraphics());
        hatch.DrawFront(g.get());
        hatch.DrawInside(g.get());
        hatch.DrawHearts(g.get());
    }
    // Every kind from 0 up to kKindCount must be accepted.
    for (int kind = 0; kind < Hatch::kKindCount; ++kind)
        EXPECT_TRUE(Hatch::IsKnownKind(kind));
}

TEST_F(HatchTest, MirroredFigureMovesItsHoleAndDrawsItsSecondCel)
{
    // A two-cel sheet, each cel 120 wide: the left cel red, the right cel blue.
    auto* const ostrich = MakeImage(240, 200, 2);
    std::uint32_t* const bits = ostrich->GetBits();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 240; ++x)
            bits[y * 240 + x] = x < 120 ? 0xFFFF0000u : 0xFF0000FFu;
    ostrich->BitsChanged();
    SetImage(&IMAGE_WALL_OSTRICH, ostrich);

    auto plain = MakeHatch(7, 100, 100, false);
    auto mirrored = MakeHatch(7, 100, 100, true);
    EXPECT_EQ(plain->holeX, -9);
    // Mirroring reflects the hole across the 120-wide cel: 120 - 64 + 9 = 65. The centre becomes
    // 100 + 65 + 32 = 197.
    EXPECT_EQ(mirrored->holeX, 120 - 64 + 9);
    EXPECT_EQ(mirrored->maskOffsetX, -22);
    EXPECT_EQ(mirrored->GetCentreX(), 100 + 65 + 32);
    EXPECT_EQ(mirrored->doorState, Hatch::DOOR_NONE);

    auto* const screen = MakeImage(400, 400);
    std::unique_ptr<Graphics> g(screen->GetGraphics());
    mirrored->DrawFront(g.get());
    // The pixel at (150, 150) falls inside the drawn figure. Blue there means the mirrored hatch
    // drew its second cel.
    const std::uint32_t shown = screen->GetBits()[150 * 400 + 150];
    EXPECT_GT(shown & 0xFFu, 0xF0u);  // the blue cel 1, not the red cel 0
    EXPECT_LT((shown >> 16) & 0xFFu, 0x10u);
}

TEST_F(HatchTest, DoorIsKnockedOpenAndClosesBehindEachDoorBoundPerson)
{
    // SetDoor(0, 2) gives the door two people to close behind. doorTargets counts down as they are
    // placed.
    auto hatch = MakeHatch(0, 1000, 200);
    hatch->SetDoor(0, 2);
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_CLOSED);
    EXPECT_FALSE(hatch->IsFree());
    // The door cel is 68 x 68 at (998, 198); a click counts 8 px around it.
    EXPECT_FALSE(hatch->IsKnockable(989, 230));
    EXPECT_FALSE(hatch->Knock(989, 230));
    EXPECT_FALSE(hatch->Knock(1000 + 66 + 8, 230));
    EXPECT_TRUE(hatch->IsKnockable(990, 190));
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_CLOSED);

    TickSounds();
    ASSERT_TRUE(hatch->Knock(990, 190));
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_OPENING);
    EXPECT_TRUE(PlayedNow(SOUND_KNOCK));
    EXPECT_TRUE(PlayedNow(SOUND_HATCH_OPEN_0) || PlayedNow(SOUND_HATCH_OPEN_1));
    EXPECT_FALSE(hatch->Knock(1020, 220));  // a moving door takes no click
    // The door takes 45 ticks to open and another 45 to close.
    Tick(hatch.get(), 44);
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_OPENING);
    Tick(hatch.get(), 1);
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_OPEN);
    EXPECT_FALSE(hatch->Knock(1020, 220));
    EXPECT_TRUE(hatch->IsFree());

    Peeper* const first = Fill(hatch.get());
    EXPECT_TRUE(first->hatchBound);
    EXPECT_EQ(hatch->doorTargets, 1);
    ASSERT_GT(RunUntilEmpty(hatch.get()), 0);
    // After its person leaves, the door closes and the hatch is taken until the door has shut.
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_CLOSING);
    EXPECT_FALSE(hatch->IsFree());
    TickSounds();
    Tick(hatch.get(), 44);
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_CLOSING);
    Tick(hatch.get(), 1);
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_CLOSED);
    EXPECT_TRUE(PlayedEver(SOUND_HATCH_CLOSE));

    // The second door-bound person uses up the last target. After him the door stays open, and the
    // third person is not door-bound.
    ASSERT_TRUE(hatch->Knock(1020, 220));
    Tick(hatch.get(), 45);
    Peeper* const second = Fill(hatch.get());
    EXPECT_TRUE(second->hatchBound);
    EXPECT_EQ(hatch->doorTargets, 0);
    ASSERT_GT(RunUntilEmpty(hatch.get()), 0);
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_OPEN);  // nobody owed any more: it stays open

    Peeper* const third = Fill(hatch.get());
    EXPECT_FALSE(third->hatchBound);
}

TEST_F(HatchTest, PeopleBehindAClosedOrMovingDoorStandStill)
{
    auto hatch = MakeHatch(0);
    Peeper* const person = Fill(hatch.get());
    // The door is closed over a person already placed. After 100 ticks his rise is still 80.
    hatch->SetDoor(1, 1);
    Tick(hatch.get(), 100);
    EXPECT_FLOAT_EQ(person->rise, 80.0f);
}

// The couple kind, 3, yields true once in a hundred calls and then drops its chance. The round
// hatch must consume no random number: the next CRand after the same seed has to match.
TEST_F(HatchTest, CoupleHatchOffersItsCoupleOnlyOnce)
{
    auto couple = MakeHatch(3);
    auto round = MakeHatch(0);
    int offers = 0;
    for (int placement = 0; placement < 100; ++placement)
        offers += couple->TakeCoupleChance() ? 1 : 0;
    EXPECT_EQ(offers, 1);
    EXPECT_FALSE(couple->coupleChance);

    // A hatch without the chance draws no random number for it.
    CRandSeed(7);
    const int expected = CRand();
    CRandSeed(7);
    EXPECT_FALSE(round->TakeCoupleChance());
    EXPECT_EQ(CRand(), expected);
}

// Aimed at, the glow climbs 32 per tick and is clamped at 255 (7 × 32 = 224, then 256 clamps to
// 255). Unaimed, it falls 8 per tick (255 - 31 × 8 = 7, then 0). Half a tick gives 16. With the
// person gone it still falls by 8.
TEST_F(HatchTest, GlowFollowsTheAimAtTheGameSpeed)
{
    auto hatch = MakeHatch(0);
    Peeper* const person = Fill(hatch.get());
    person->highlighted = true;
    Tick(hatch.get(), 7);
    EXPECT_FLOAT_EQ(hatch->glowAlpha, 224.0f);
    Tick(hatch.get(), 1);
    EXPECT_FLOAT_EQ(hatch->glowAlpha, 255.0f);

    person->highlighted = false;
    Tick(hatch.get(), 31);
    EXPECT_FLOAT_EQ(hatch->glowAlpha, 7.0f);
    Tick(hatch.get(), 1);
    EXPECT_FLOAT_EQ(hatch->glowAlpha, 0.0f);

    person->highlighted = true;
    hatch->Update(0.5f, true);
    EXPECT_FLOAT_EQ(hatch->glowAlpha, 16.0f);
    hatch->TakePeeper(nullptr);  // gone: it fades all the same
    hatch->Update(1.0f, true);
    EXPECT_FLOAT_EQ(hatch->glowAlpha, 8.0f);
}

TEST_F(HatchTest, HoleOverlayCopiesTheWallWhereTheMaskIsRed)
{
    // The circular mask (108 x 40): red on its left half only.
    auto* const mask = MakeImage(108, 40);
    std::uint32_t* const maskBits = mask->GetBits();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 108; ++x)
            maskBits[y * 108 + x] = x < 54 ? 0xFFFF0000u : 0xFF000000u;
    mask->BitsChanged();
    SetImage(&IMAGE_CIRCULAR_HOLE_MASK, mask);

    // The snapshot fills the world green and puts one blue dot at world (994, 210). This is
    // overlay (10, 30), counted from the mask's corner.
    auto hatch = MakeHatch(4, 1000, 200);  // hole at (1006, 145); mask from (984, 180)
    int calls = 0;
    board.snapshot = [&calls](Graphics* g) {
        ++calls;
        g->SetColor(Color(0, 200, 0));
        g->FillRect(0, 0, 4000, 600);
        g->SetColor(Color(0, 0, 200));
        g->FillRect(984 + 10, 180 + 30, 1, 1);
    };
    hatch->BuildHoleOverlay();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(hatch->holeOverlay, nullptr);
    ASSERT_EQ(hatch->holeOverlay->GetWidth(), 108);
    ASSERT_EQ(hatch->holeOverlay->GetHeight(), 40);

    const std::uint32_t* const bits = hatch->holeOverlay->GetBits();
    // The blue dot and the green are copied where the mask is red. The right half, black in the
    // mask, stays fully transparent.
    EXPECT_EQ(bits[30 * 108 + 10], 0xFF0000C8u);  // the world point landed at its place in the overlay
    EXPECT_EQ(bits[35 * 108 + 20], 0xFF00C800u);
    EXPECT_EQ(bits[35 * 108 + 80] >> 24, 0u);
}

TEST_F(HatchTest, BusyBucketKeepsTheHatchTakenAndThePersonWaiting)
{
    auto hatch = MakeHatch(0, 1000, 200);
    Peeper* const person = Fill(hatch.get());
    // The person is updated until he is up, so his stay timer is running when the bucket is added.
    while (person->state == Peeper::kStateRising)
        hatch->Update(1.0f, true);
    hatch->AddBucket(1000, 40);
    ASSERT_NE(hatch->bucket, nullptr);
    EXPECT_FALSE(hatch->IsBucketBusy());

    // The bucket is 64 x 72 at (1000, 40): the click comes 8 px above it.
    ASSERT_TRUE(hatch->Knock(1010, 32));
    EXPECT_TRUE(hatch->IsBucketBusy());
    EXPECT_FALSE(hatch->Knock(1010, 60));
    EXPECT_FALSE(hatch->IsKnockable(1010, 60));
    const float stay = person->stayTime;
    Tick(hatch.get(), 10);
    EXPECT_FLOAT_EQ(person->stayTime, stay);
}

TEST_F(HatchTest, ClickOnADoorAndItsBucketOpensOnlyTheDoor)
{
    auto hatch = MakeHatch(0, 1000, 200);
    hatch->SetDoor(0, 1);
    hatch->AddBucket(1000, 150);  // overlaps the door's click area
    // The click falls on both the door and the bucket. The first click opens only the door; once
    // the door is moving, the same click goes to the bucket.
    ASSERT_TRUE(hatch->Knock(1010, 200));
    EXPECT_EQ(hatch->doorState, Hatch::DOOR_OPENING);
    EXPECT_EQ(hatch->bucket->GetState(), WaterBucket::HANGING);
    EXPECT_TRUE(hatch->Knock(1010, 200));  // the door moves: now the bucket takes the click
    EXPECT_EQ(hatch->bucket->GetState(), WaterBucket::TIPPING);
}

TEST_F(HatchTest, BucketsComeBackOnlyWhereThereWasOne)
{
    auto withBucket = MakeHatch(0);
    auto without = MakeHatch(0);
    withBucket->AddBucket(990, 60);
    // The bucket is removed by hand, as if used up, so RespawnBucket has something to bring back.
    delete withBucket->bucket;
    withBucket->bucket = nullptr;

    // Only the hatch that had a bucket gets one back, at its old place (990, 60). Respawning while
    // a bucket exists leaves that same bucket in place.
    withBucket->RespawnBucket();
    without->RespawnBucket();
    ASSERT_NE(withBucket->bucket, nullptr);
    EXPECT_FLOAT_EQ(withBucket->bucket->x, 990.0f);
    EXPECT_FLOAT_EQ(withBucket->bucket->y, 60.0f);
    EXPECT_EQ(without->bucket, nullptr);

    WaterBucket* const kept = withBucket->bucket;
    withBucket->RespawnBucket();
    EXPECT_EQ(withBucket->bucket, kept);
}

}  // namespace
}  // namespace Vorn::CakeTest
