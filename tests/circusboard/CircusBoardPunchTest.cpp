/*
 * Checks how one click becomes a punch for each glove kind, and how the power punch sweeps the
 * floor. The glove tests set the large and golden stocks, which decides the current glove. They
 * then wait for a point that only a glove of the wanted reach takes, click there, and check the
 * punch object, the stock spent, and the hit or miss once the punch has played out. The power
 * punch is fired by typing a space and is checked against the clowns that stood just before it.
 */
#include "circusboard/CircusBoardTestSupport.h"

#include <map>
#include <optional>

#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusPunch.h"

namespace Vorn::Testing {
namespace {

// One parameter row: the case name, the large and golden glove stocks given to the player, and the
// glove kind those stocks should make current.
struct Glove {
    const char* name;
    int large;
    int golden;
    int kind;
};

class CircusGloveTest : public CircusBoardTest, public ::testing::WithParamInterface<Glove> {};

// A point near a clown that a punch with the glove's reach takes and a smaller glove's does not.
std::optional<PunchPoint> PointOnlyInReach(CircusBoard& board, int reach)
{
    // Scans each prop that has a standing clown on a 3-pixel grid out to 90 pixels around the
    // clown's aim point, and returns the first point that fits.
    for (Obstacle* obstacle : board.obstacles) {
        SpringClown* const clown = obstacle->target;
        if (clown == nullptr || clown->GetState() != SpringClown::STATE_STANDING)
            continue;
        const int cx = static_cast<int>(clown->GetAimX());
        const int cy = static_cast<int>(clown->GetAimY());
        for (int dy = -90; dy <= 90; dy += 3) {
            for (int dx = -90; dx <= 90; dx += 3) {
                const int x = cx + dx;
                const int y = cy + dy;
                // Skips points off the 800-pixel-wide screen, above y 90, or below the strip's top
                // edge.
                if (x < 0 || x >= 800 || y < 90 || y > CircusBoard::kStripTopY)
                    continue;
                // The point must be reached with this reach, but not with one less and not with
                // none. The tests pass glove kind + 1 as the reach.
                if (PunchReaches(board, x, y, reach, clown) && !PunchReaches(board, x, y, reach - 1, clown) &&
                    !PunchReaches(board, x, y, 0, clown))
                    return PunchPoint{x, y, clown};
            }
        }
    }
    // Null while no standing clown offers such a point; the callers keep updating the game until
    // one does.
    return std::nullopt;
}

TEST_P(CircusGloveTest, TheBestGlovePunchesWithItsReachAndSpendsItsOwnStock)
{
    const Glove& glove = GetParam();
    // The two stocks pick the glove: both zero gives the normal glove, ten large gives the large
    // one, and ten of each gives the golden one, as the rows below list.
    Player().circusStocks[CircusBoard::kLargeGloveStock] = glove.large;
    Player().circusStocks[CircusBoard::kGoldenGloveStock] = glove.golden;
    CircusBoard* const board = OpenShortLevel(17, 40);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    EXPECT_EQ(board->CurrentGloveKind(), glove.kind);

    std::optional<PunchPoint> aim;
    // Updates for at most 3000 updates until such a point appears, because clowns come and stand
    // up over time; aim is filled inside the predicate.
    ASSERT_TRUE(driver().RunUntil([&] { return (aim = PointOnlyInReach(*board, glove.kind + 1)).has_value(); }, 3000));
    const int normalBefore = board->normalGloves;
    // A press followed by a release at the same point makes one punch.
    board->MouseButtonDown(aim->x, aim->y, Widget::BUTTON_LEFT, 1);
    board->MouseButtonUp(aim->x, aim->y, Widget::BUTTON_LEFT, 1);
    ASSERT_EQ(board->gloves.size(), 1u);
    const auto* const punch = dynamic_cast<ClownSmash*>(board->gloves.back());
    ASSERT_NE(punch, nullptr);
    EXPECT_EQ(punch->clown, aim->clown);
    EXPECT_EQ(punch->gloveKind, glove.kind);
    EXPECT_EQ(board->punches, 1);
    // Only the stock of the glove used drops by one; the normal count is compared with its value
    // before the click.
    EXPECT_EQ(board->normalGloves, normalBefore - (glove.kind == GLOVE_NORMAL ? 1 : 0));
    EXPECT_EQ(board->largeGloves, glove.large - (glove.kind == GLOVE_LARGE ? 1 : 0));
    EXPECT_EQ(board->goldenGloves, glove.golden - (glove.kind == GLOVE_GOLDEN ? 1 : 0));

    // Two updates later the strip shows the image of the glove kind that was used.
    driver().Advance(2);
    EXPECT_EQ(board->gloveImage, *GetGloveLook(glove.kind).image);
    const int scoreBefore = board->score;
    // The punch leaves the gloves list once it has played out, within 100 updates; the hit and the
    // score are checked after that.
    ASSERT_TRUE(driver().RunUntil([&] { return board->gloves.empty(); }, 100));
    EXPECT_EQ(board->misses, 0);
    EXPECT_EQ(board->goalHits, 1);
    EXPECT_GT(board->score, scoreBefore);
}

TEST_P(CircusGloveTest, APunchBeyondTheGlovesReachLandsAsAMiss)
{
    const Glove& glove = GetParam();
    // The golden glove has the largest reach, so there is no larger reach to aim beyond it.
    if (glove.kind == GLOVE_GOLDEN)
        GTEST_SKIP() << "no glove reaches beyond the golden one";
    Player().circusStocks[CircusBoard::kLargeGloveStock] = glove.large;
    Player().circusStocks[CircusBoard::kGoldenGloveStock] = glove.golden;
    CircusBoard* const board = OpenShortLevel(17, 40);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));

    // A point the next larger glove would reach, which this one does not.
    std::optional<PunchPoint> aim;
    // Reach kind + 2 is the next larger glove's reach, so the point is one that glove takes and
    // this one does not.
    ASSERT_TRUE(driver().RunUntil([&] { return (aim = PointOnlyInReach(*board, glove.kind + 2)).has_value(); }, 3000));
    board->MouseButtonDown(aim->x, aim->y, Widget::BUTTON_LEFT, 1);
    board->MouseButtonUp(aim->x, aim->y, Widget::BUTTON_LEFT, 1);
    ASSERT_EQ(board->gloves.size(), 1u);
    // The click still counts as a punch, but it makes a miss object instead of a ClownSmash.
    EXPECT_NE(dynamic_cast<GloveMissSmash*>(board->gloves.back()), nullptr);
    EXPECT_EQ(board->punches, 1);
    ASSERT_TRUE(driver().RunUntil([&] { return board->gloves.empty(); }, 100));
    EXPECT_EQ(board->misses, 1);
    EXPECT_EQ(board->goalHits, 0);
}

INSTANTIATE_TEST_SUITE_P(Gloves, CircusGloveTest,
                         ::testing::Values(Glove{"Normal", 0, 0, GLOVE_NORMAL}, Glove{"Large", 10, 0, GLOVE_LARGE},
                                           Glove{"Golden", 10, 10, GLOVE_GOLDEN}), CaseName());

// ---- the power punch ----

TEST_F(CircusBoardTest, ThePowerPunchSweepsEveryStandingClownAndCountsAsOneMiss)
{
    // Two power punches are in stock, so the second key press is held back by the cool-down and
    // not by an empty stock.
    Player().circusStocks[CircusBoard::kPowerPunchStock] = 2;
    CircusBoard* const board = OpenShortLevel(17, 40);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(WaitUntilPlayable(board));
    // Maps each prop to its standing clown that still has hits left. The prop is the key, so the
    // clown can later be looked up through the prop without using a clown pointer that may have
    // been deleted.
    const auto standing = [&] {
        std::map<Obstacle*, SpringClown*> found;
        for (Obstacle* obstacle : board->obstacles) {
            SpringClown* const clown = obstacle->target;
            if (clown != nullptr && clown->GetState() == SpringClown::STATE_STANDING && clown->GetHitsLeft() > 0)
                found[obstacle] = clown;
        }
        return found;
    };
    // At least two clowns must stand, so that the sweep covers more than one.
    ASSERT_TRUE(driver().RunUntil([&] { return standing().size() >= 2; }, 4000));
    const std::map<Obstacle*, SpringClown*> hit = standing();

    // A space typed as text fires the power punch, and one update lets the board act on it.
    driver().TypeText(L" ");
    driver().Advance(1);
    EXPECT_EQ(board->powerPunches, 1);
    EXPECT_EQ(board->powerPunchesUsed, 1);
    ASSERT_EQ(board->gloves.size(), 1u);
    EXPECT_EQ(board->gloves.front()->gloveKind, GLOVE_POWER_PUNCH);
    // A second one waits for the cool-down.
    driver().TypeText(L" ");
    driver().Advance(1);
    EXPECT_EQ(board->powerPunches, 1);
    EXPECT_EQ(board->gloves.size(), 1u);
    EXPECT_GE(board->shake.t, 0.0f);

    // No newcomer may take a swept prop, so that each prop holds its swept clown or nothing.
    board->timeline.clear();
    // Allows up to 200 updates for the sweep to play out.
    ASSERT_TRUE(driver().RunUntil([&] { return board->gloves.empty(); }, 200));
    for (const auto& entry : hit) {
        // Either still falling apart on its prop, or already gone after the knock-out: looked at
        // through the prop, never through the clown, which may have been deleted.
        const SpringClown* const now = entry.first->target;
        if (now != nullptr) {
            EXPECT_LE(now->GetHitsLeft(), 0);
        }
    }
    // At least every clown that stood was knocked out; clowns that came later may add hits.
    EXPECT_GE(board->goalHits, static_cast<int>(hit.size()));
    // The whole sweep counts as one miss, and punches stays zero, so it is not counted as a punch.
    EXPECT_EQ(board->misses, 1);
    EXPECT_EQ(board->punches, 0);
}

}  // namespace
}  // namespace Vorn::Testing
