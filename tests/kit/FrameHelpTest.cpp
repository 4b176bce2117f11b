/*
 * Checks FrameHelp's inclusive box test and TakeTwiceShown, which allows two showings by setting a
 * lower, then an upper flag bit.
 */
#include <gtest/gtest.h>

#include "game/kit/FrameHelp.h"

namespace Vorn {
namespace {

TEST(FrameHelp, TheBoxHoldsItsEdges)
{
    struct Case {
        int x, y;
        bool inside;
    };
    // The box 10..20 across, 30..40 down.
    const Case cases[] = {
        {10, 30, true}, {20, 40, true}, {15, 35, true}, {9, 35, false},
        {21, 35, false}, {15, 29, false}, {15, 41, false},
    };
    // Both edges count as inside: x 10 and 20, and y 30 and 40, hit, while one pixel beyond any
    // edge misses.
    for (const Case& c : cases)
        EXPECT_EQ(FrameHelp::InBox(c.x, c.y, 10, 20, 30, 40), c.inside) << c.x << ", " << c.y;
}

TEST(FrameHelp, ATwiceShownHelpSetsItsLowerThenItsUpperMarkAndKeepsOtherBits)
{
    int flags = 0x100;
    // 0x100 | 0x10 = 0x110, then adding the upper mark gives 0x130. A third call returns false and
    // changes nothing.
    EXPECT_TRUE(FrameHelp::TakeTwiceShown(flags, 0x10, 0x20));
    EXPECT_EQ(flags, 0x110);
    EXPECT_TRUE(FrameHelp::TakeTwiceShown(flags, 0x10, 0x20));
    EXPECT_EQ(flags, 0x130);
    EXPECT_FALSE(FrameHelp::TakeTwiceShown(flags, 0x10, 0x20));
    EXPECT_EQ(flags, 0x130);
    // The upper mark alone already ends the showings.
    int upperOnly = 2;
    EXPECT_FALSE(FrameHelp::TakeTwiceShown(upperOnly, 1, 2));
    EXPECT_EQ(upperOnly, 2);
}

}  // namespace
}  // namespace Vorn
