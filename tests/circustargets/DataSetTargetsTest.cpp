// The circus game's static masks built from the mask pictures of the generated data set, and hit tests
// of the clowns, the manager and the swinging clown with the data set's pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "driver/DataSetPictures.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/ObstacleKinds.h"
#include "game/circus/SpringClown.h"
#include "game/circus/SwingingClown.h"
#include "game/kit/HitMask.h"

#ifdef ZG_DATA_SET_FOLDER

namespace Vorn::CircusTest {
namespace {

// The data set's masks and circus-board pictures, loaded once for the suite.
class DataSetTargets : public ::testing::Test {
protected:
    // Loads the pictures once for every test in the suite, then builds the static masks, which
    // read the loaded mask images.
    static void SetUpTestSuite()
    {
        // Two named resource groups, each paired with the function that fetches its resources.
        pictures = new Testing::DataSetPictures(
            ZG_DATA_SET_FOLDER, {{"Mask", FetchMaskResources}, {"CircusBoard", FetchCircusBoardResources}});
        Obstacle::CreateHitMasks();
        SpringClown::CreateHitMasks();
    }

    // Frees the masks before deleting the pictures they came from.
    static void TearDownTestSuite()
    {
        Obstacle::FreeHitMasks();
        SpringClown::FreeHitMasks();
        delete pictures;
        pictures = nullptr;
    }

    // Asserting here stops each test before its body runs when loading failed, and reports the
    // loader's error text.
    void SetUp() override { ASSERT_TRUE(pictures->Loaded()) << pictures->ErrorText(); }

    // Points of a grid around (cx, cy) that the test of the reach takes.
    template <typename Test>
    static int CountHits(int cx, int cy, int reach, Test test)
    {
        // The reach is fixed once, so the grid walker only passes (x, y); the grid extent is 120.
        return Testing::CountGridHits(cx, cy, 120, [&](int x, int y) { return test(x, y, reach); });
    }

    static inline Testing::DataSetPictures* pictures = nullptr;
};

TEST_F(DataSetTargets, EveryMaskIsBuiltToItsPicturesSize)
{
    // Pairs picture i with variant variants[i] and mask size i: variant 1 size 0, variant 2 size
    // 1, variant 5 size 2, variant 8 size 3. Each mask size is thus checked once against its
    // picture.
    Image* const clownMaskPictures[] = {IMAGE_CLOWN_1_MASK_0, IMAGE_CLOWN_2_MASK_1, IMAGE_CLOWN_5_MASK_2,
                                        IMAGE_CLOWN_8_MASK_3};
    const int variants[] = {1, 2, 5, 8};
    for (int i = 0; i < 4; ++i) {
        // The table is indexed first by variant minus one, then by mask size.
        const HitMask* const mask = SpringClown::headMaskTable[variants[i] - 1][i];
        ASSERT_NE(mask, nullptr) << variants[i];
        EXPECT_FALSE(mask->IsEmpty());
        EXPECT_EQ(mask->width, clownMaskPictures[i]->GetWidth());
        EXPECT_EQ(mask->height, clownMaskPictures[i]->GetHeight());
    }
    // Beyond the four sampled entries, no entry of the table may be null.
    for (const auto& masks : SpringClown::headMaskTable)
        for (const HitMask* mask : masks)
            EXPECT_NE(mask, nullptr);
    ASSERT_NE(Obstacle::managerMasks[0], nullptr);
    ASSERT_NE(Obstacle::managerMasks[1], nullptr);
    EXPECT_EQ(Obstacle::managerMasks[0]->width, IMAGE_CIRCUS_MANAGER_MASK->GetWidth());
    EXPECT_EQ(Obstacle::managerMasks[1]->height, IMAGE_CIRCUS_MANAGER_MASK_1->GetHeight());
    ASSERT_NE(SpringClown::staminaTemplate, nullptr);
}

TEST_F(DataSetTargets, EveryClownIsHitAtItsHeadAndWiderWithEachReach)
{
    // Built up front and then handed one by one to a unique_ptr, so each clown is freed at the end
    // of its own iteration.
    SpringClown* const clowns[] = {new ClownOne(1.0f),  new ClownTwo(1.0f), new ClownThree(1.0f),
                                   new ClownFour(1.0f), new ClownFive(1.0f), new ClownSix(1.0f),
                                   new ClownSeven(1.0f), new ClownEight(1.0f)};
    for (int v = 0; v < 8; ++v) {
        SCOPED_TRACE("clown " + std::to_string(v + 1));
        std::unique_ptr<SpringClown> clown(clowns[v]);
        ASSERT_NE(clown->headImage, nullptr);
        clown->extension = 0.0f;
        clown->SetPosition(400.0f, 500.0f);
        const int hx = static_cast<int>(clown->GetHeadX());
        const int hy = static_cast<int>(clown->GetHeadY());
        // The head's own centre must count as a hit with the smallest reach.
        EXPECT_TRUE(clown->HitTest(hx, hy, 0));
        int previous = 0;
        // Each reach from 0 to 3 must take strictly more grid points than the one before it.
        for (int reach = 0; reach < 4; ++reach) {
            const int hits =
                CountHits(hx, hy, reach, [&](int x, int y, int r) { return clown->HitTest(x, y, r); });
            EXPECT_GT(hits, previous) << "reach " << reach;
            previous = hits;
        }
    }
}

TEST_F(DataSetTargets, AStandingManagerIsHitOnHisFigureAndWiderByTheLargerGloves)
{
    // The box has no listener; only its motion and hit test are used.
    GreenBoxObstacle box(nullptr);
    box.SetPosition(300, 300);
    ASSERT_TRUE(box.TryShowManager());
    while (box.managerState != MANAGER_STANDING)
        box.UpdateMotion(1.0f, 0, 0, 0);
    const int cx = static_cast<int>(box.managerDrawX);
    const int cy = static_cast<int>(box.managerDrawY);
    // Only a result of 2, the manager's answer, counts here; hits on the prop itself are ignored.
    const auto test = [&](int x, int y, int reach) { return box.HitTest(x, y, reach) == 2; };
    const int exact = CountHits(cx, cy, 0, test);
    EXPECT_GT(exact, 0);
    EXPECT_GT(CountHits(cx, cy, 1, test), exact);
    // Reach 1 and reach 3 cover the same points, so all larger gloves share a single mask.
    EXPECT_EQ(CountHits(cx, cy, 3, test), CountHits(cx, cy, 1, test)) << "one mask serves every larger glove";
}

TEST_F(DataSetTargets, TheSwingingClownHangsFromItsRopeAndIsHitAtItsAimPoint)
{
    SwingingClown clown;
    clown.SetPosition(400.0f, -32.0f);
    for (int i = 0; i < 40; ++i) {
        clown.Update(1.0f);
        // t is the picture's rotation, derived from the swing angle at this tick.
        const float t = clown.GetSwingAngle() - 4.712389f;
        // The rope's top pixel (72, 2) of the picture hangs at the anchor.
        const float topX = clown.GetCentreX() + (72.0f - IMAGE_SWINGING_CLOWN->GetWidth() / 2.0f) * std::cos(t) -
                           (2.0f - IMAGE_SWINGING_CLOWN->GetHeight() / 2.0f) * std::sin(t);
        // The rope's top pixel, as an offset from the picture's centre, is rotated by t and added
        // to the centre. At every tick the result must land on the anchor (400, -32) within 1e-3.
        const float topY = clown.GetCentreY() + (72.0f - IMAGE_SWINGING_CLOWN->GetWidth() / 2.0f) * std::sin(t) +
                           (2.0f - IMAGE_SWINGING_CLOWN->GetHeight() / 2.0f) * std::cos(t);
        EXPECT_NEAR(topX, 400.0f, 1e-3f) << i;
        EXPECT_NEAR(topY, -32.0f, 1e-3f) << i;
        // The aim point must be a hit with the smallest reach on every tick.
        EXPECT_TRUE(clown.HitTest(static_cast<int>(clown.GetAimX()), static_cast<int>(clown.GetAimY()), 0)) << i;
        // 50 pixels up the rope from the picture's centre.
        const int ropeX = static_cast<int>(clown.GetCentreX() + 50.0f * std::sin(t));
        // This point lies 50 pixels from the centre along the rope's direction at angle t.
        const int ropeY = static_cast<int>(clown.GetCentreY() - 50.0f * std::cos(t));
        EXPECT_FALSE(clown.HitTest(ropeX, ropeY, 3)) << "the rope above the body is no target, even for the largest glove";
    }
}

}  // namespace
}  // namespace Vorn::CircusTest

#endif  // ZG_DATA_SET_FOLDER
