// Water buckets (tipping, pouring, drenching and falling away) and wall tops (their picture cut from
// the wall texture, the wall below them and where they are solid for cakes).

#include <cstdint>
#include <memory>

#include "caketargets/CakeTestSupport.h"
#include "engine/graphics/Graphics.h"
#include "game/cake/Hatch.h"
#include "game/cake/PeeperCharacters.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/HitMask.h"

namespace Vorn::CakeTest {
namespace {

// A round hatch at (1000, 300): its centre x is 1032 and the old man in it stands with his picture's
// top at 278 when fully out, his head top at 306.
class BucketTest : public CakeFixture {
protected:
    void SetUp() override
    {
        CakeFixture::SetUp();
        hatch = std::make_unique<Hatch>(&board);
        hatch->SetKind(0, 1000, 300, false);
        hatch->AddBucket(1000, 100);
        bucket = hatch->bucket;
    }

    void TearDown() override
    {
        hatch.reset();
        CakeFixture::TearDown();
    }

    // Updates the bucket until its state changes; the updates it took, or -1 past the limit.
    int RunUntilStateChanges(int limit = 1000)
    {
        const int from = bucket->GetState();
        for (int tick = 1; tick <= limit; ++tick) {
            EXPECT_TRUE(bucket->Update());
            if (bucket->GetState() != from)
                return tick;
        }
        return -1;
    }

    std::unique_ptr<Hatch> hatch;
    WaterBucket* bucket = nullptr;
};

TEST_F(BucketTest, ClickAreaReachesEightPixelsAroundTheBucket)
{
    struct Case {
        float bucketX;
        int px;
        int py;
        bool hit;
    };
    // The bucket cel is 64 x 72.
    const Case cases[] = {
        {1000.0f, 992, 92, true},   {1000.0f, 991, 120, false}, {1000.0f, 1071, 179, true},
        {1000.0f, 1072, 150, false}, {1000.0f, 1030, 180, false}, {1000.5f, 992, 150, false},
        {1000.5f, 993, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bucketX << " " << c.px << "," << c.py);
        bucket->SetPosition(c.bucketX, 100.0f);
        EXPECT_EQ(bucket->HitTest(c.px, c.py), c.hit);
    }
}

TEST_F(BucketTest, TipsPoursOntoTheFloorAndFallsAway)
{
    TickSounds();
    EXPECT_FALSE(bucket->Hit(900, 150));
    EXPECT_EQ(bucket->GetState(), WaterBucket::HANGING);
    ASSERT_TRUE(bucket->Hit(1030, 150));
    EXPECT_EQ(bucket->GetState(), WaterBucket::TIPPING);
    EXPECT_TRUE(PlayedNow(SOUND_BUCKET));
    EXPECT_TRUE(PlayedNow(SOUND_WATER_OUT));

    EXPECT_EQ(RunUntilStateChanges(), 50);
    EXPECT_EQ(bucket->GetState(), WaterBucket::POURING);
    // The stream (32 wide) is centred under the bucket (64 wide) and starts inside it.
    EXPECT_FLOAT_EQ(bucket->streamX, 1016.0f);
    EXPECT_LE(bucket->streamY + 480.0f, 100.0f + 54.0f + 6.0f);

    // Nobody in the hatch: the water reaches the floor line.
    while (!bucket->splashing)
        ASSERT_TRUE(bucket->Update());
    EXPECT_GE(bucket->streamY + 480.0f, 450.0f);
    EXPECT_LT(bucket->streamY + 480.0f - 6.0f, 450.0f);
    EXPECT_EQ(bucket->splashX, 1032);
    EXPECT_EQ(bucket->splashY, 450);
    EXPECT_TRUE(PlayedEver(SOUND_WATER_HIT));

    // The splash plays 50 ticks, counting the one on which the water arrived.
    EXPECT_EQ(RunUntilStateChanges(), 49);
    EXPECT_EQ(bucket->GetState(), WaterBucket::FALLING);
    EXPECT_FALSE(bucket->splashing);
    EXPECT_TRUE(hatch->IsBucketBusy());

    float lastY = bucket->y;
    int ticks = 0;
    while (bucket->Update()) {
        EXPECT_GT(bucket->y, lastY);
        EXPECT_LE(bucket->fallSpeed, 6.0f);
        lastY = bucket->y;
        ASSERT_LT(++ticks, 1000);
    }
    EXPECT_FLOAT_EQ(bucket->y, 430.0f);

    // The hatch lets go of a bucket that has fallen away.
    hatch->AddBucket(1000, 100);
    hatch->bucket->state = WaterBucket::FALLING;
    hatch->bucket->y = 429.95f;
    hatch->Update(1.0f, true);
    EXPECT_EQ(hatch->bucket, nullptr);
    EXPECT_FALSE(hatch->IsBucketBusy());
}

TEST_F(BucketTest, WaterDrenchesARisingOrStandingPersonButPassesAHidingOne)
{
    struct Case {
        const char* name;
        int state;
        float rise;
        bool drenched;
        int splashY;
    };
    const Case cases[] = {
        {"out", Peeper::kStateOut, 0.0f, true, 306},
        {"still rising, half in the hole", Peeper::kStateRising, 40.0f, true, 346},
        {"hiding", Peeper::kStateHiding, 10.0f, false, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = WallDouble();
        hatch->AddBucket(1000, 100);
        bucket = hatch->bucket;
        auto* const person = new OldManPeeper(&board, hatch.get());
        hatch->TakePeeper(person);
        person->state = c.state;
        person->rise = c.rise;

        ASSERT_TRUE(bucket->Hit(1030, 150));
        while (!bucket->splashing)
            ASSERT_TRUE(bucket->Update());
        EXPECT_EQ(bucket->splashY, c.splashY);
        EXPECT_EQ(person->finished, c.drenched);
        EXPECT_EQ(board.scores.size(), c.drenched ? 1u : 0u);
        EXPECT_EQ(board.goalHits, c.drenched ? 1 : 0);
        hatch->TakePeeper(nullptr);
    }
}

// ---- wall tops ----

// Wall texture 800 x 600 in three bands of columns: blue below 100, red from 600, green between.
class WallTopTest : public CakeFixture {
protected:
    void SetUp() override
    {
        CakeFixture::SetUp();
        auto* const wall = MakeImage(800, 600);
        std::uint32_t* const bits = wall->GetBits();
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                bits[y * 800 + x] = x < 100 ? kBlue : (x >= 600 ? kRed : kGreen);
        wall->BitsChanged();
        SetImage(&IMAGE_WALL, wall);

        // The top's shape: solid from its row 50 down.
        shape = MakeImage(400, 100);
        std::uint32_t* const shapeBits = shape->GetBits();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 400; ++x)
                shapeBits[y * 400 + x] = y >= 50 ? 0xFFFF0000u : 0xFF000000u;
        shape->BitsChanged();

        // The top's own picture: transparent but for a white square at (4, 4).
        topImage = MakeImage(400, 100);
        std::uint32_t* const topBits = topImage->GetBits();
        for (int y = 4; y < 8; ++y)
            for (int x = 4; x < 8; ++x)
                topBits[y * 400 + x] = 0xFFFFFFFFu;
        topImage->BitsChanged();

        hitMask.width = 400;
        hitMask.height = 100;
        hitMask.data.assign(400 * 100, 0);
        for (int i = 50 * 400; i < 400 * 100; ++i)
            hitMask.data[i] = 255;
    }

    static constexpr std::uint32_t kBlue = 0xFF0000F0u;
    static constexpr std::uint32_t kGreen = 0xFF00F000u;
    static constexpr std::uint32_t kRed = 0xFFF00000u;

    // Which band a drawn pixel shows: 'b', 'g', 'r', 'w' (white), '-' (transparent) or '?'.
    static char Band(std::uint32_t pixel)
    {
        if ((pixel >> 24) < 0x10u)
            return '-';
        const std::uint32_t r = (pixel >> 16) & 0xFFu;
        const std::uint32_t g = (pixel >> 8) & 0xFFu;
        const std::uint32_t b = pixel & 0xFFu;
        if (r > 0xC0u && g > 0xC0u && b > 0xC0u)
            return 'w';
        if (r > 0xC0u && g < 0x40u && b < 0x40u)
            return 'r';
        if (g > 0xC0u && r < 0x40u && b < 0x40u)
            return 'g';
        if (b > 0xC0u && r < 0x40u && g < 0x40u)
            return 'b';
        return '?';
    }

    MemoryImage* shape = nullptr;
    MemoryImage* topImage = nullptr;
    HitMask hitMask;
};

TEST_F(WallTopTest, BuildCutsTheTextureToTheShapeAndContinuesItAcrossTheSeam)
{
    WallTop top;
    ASSERT_TRUE(top.Build(&hitMask, topImage, shape, 600, 150));
    EXPECT_EQ(top.width, 400);
    EXPECT_EQ(top.height, 100);
    ASSERT_NE(top.image, nullptr);
    const std::uint32_t* const bits = top.image->GetBits();
    const auto at = [bits](int x, int y) { return Band(bits[y * 400 + x]); };
    EXPECT_EQ(at(10, 70), 'r');   // wall column 610
    EXPECT_EQ(at(199, 70), 'r');  // wall column 799
    EXPECT_EQ(at(200, 70), 'b');  // wall column 0: the texture starts again
    EXPECT_EQ(at(350, 70), 'g');  // wall column 150
    EXPECT_EQ(at(10, 20), '-');   // outside the shape
    EXPECT_EQ(at(5, 5), 'w');     // the top's picture over it
}

TEST_F(WallTopTest, WithinItsColumnsItIsSolidBelowItsPictureAndWhereItsMaskIsSet)
{
    WallTop top;
    top.Build(&hitMask, topImage, shape, 600, 150);
    struct Case {
        const char* name;
        int x;
        int y;
        bool solid;
    };
    const Case cases[] = {
        {"left of it", 599, 220, false},       {"right of it", 1000, 220, false},
        {"above it", 700, 149, false},         {"in the picture, mask clear", 700, 160, false},
        {"in the picture, mask set", 700, 210, true}, {"just below the picture", 700, 251, true},
        {"far below", 999, 590, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(top.HitTest(c.x, c.y), c.solid);
    }
}

TEST_F(WallTopTest, DrawsTheWallBelowItDownToRow300)
{
    WallTop top;
    top.Build(&hitMask, topImage, shape, 600, 150);
    auto* const world = MakeImage(1100, 400);
    std::unique_ptr<Graphics> g(world->GetGraphics());
    top.Draw(g.get());
    const std::uint32_t* const bits = world->GetBits();
    const auto at = [bits](int x, int y) { return Band(bits[y * 1100 + x]); };
    EXPECT_EQ(at(610, 220), 'r');  // the built picture
    EXPECT_EQ(at(610, 140), '-');
    EXPECT_EQ(at(610, 260), 'r');  // the band below it, wall columns 610 ..
    EXPECT_EQ(at(850, 299), 'b');  // .. continued from column 0
    EXPECT_EQ(at(950, 260), 'g');
    EXPECT_EQ(at(610, 300), '-');
    EXPECT_EQ(at(1000, 260), '-');
}

}  // namespace
}  // namespace Vorn::CakeTest
