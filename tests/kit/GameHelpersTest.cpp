/*
 * Checks FormatNumberWithCommas, StepCounterToward, PointInRotatedRect and GlowPulse against
 * tables of expected values. It also checks that the counter reaches any target, even across the
 * whole int range, in steps that never grow and never pass the target.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "game/kit/GameHelpers.h"

namespace Vorn {
namespace {

TEST(GameHelpers, NumbersGetACommaEveryThreeDigits)
{
    struct Case {
        int value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, "0"},          {12, "12"},          {999, "999"},
        {1000, "1,000"},   {123456, "123,456"}, {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {-1234, "-1,234"}, {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        // Filled with 'x' first so that a missing terminator or a stray write shows in the string.
        // 16 bytes hold the longest case, "-2,147,483,648", plus its terminator.
        char out[16];
        std::memset(out, 'x', sizeof out);
        FormatNumberWithCommas(out, c.value);
        EXPECT_EQ(std::string(out), c.text) << c.value;
    }
}

TEST(GameHelpers, CounterStepsTowardItsTarget)
{
    struct Case {
        int current, target, next;
    };
    // Every move is a run of ones. 0 to 21 moves 1 but 0 to 22 moves 11, 0 to 1000 moves 111 while
    // 0 to 3000 moves 1111, and 300 to 0 moves 111 down to 189. An equal current and target stays
    // put.
    const std::vector<Case> cases = {
        {5, 5, 5},     {0, 15, 1},        {0, 25, 11},      {0, 300, 111},
        {300, 0, 189}, {0, 3000, 1111},   {0, 1000, 111},   {0, 21, 1},
        {0, 22, 11},   {-50, -10, -39},   {0, 5000000, 1111111},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepCounterToward(c.current, c.target), c.next) << c.current << " -> " << c.target;
}

TEST(GameHelpers, CounterArrivesWithoutOvershootingAndSlowsDown)
{
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{
             {0, 1000}, {0, 987654321}, {987654321, 0}, {-300000, 4500001}, {INT_MAX - 5, INT_MIN + 5}}) {
        int shown = from;
        int lastStep = INT_MAX;
        int calls = 0;
        // The 10000-call limit keeps a counter that never arrives from hanging the test.
        while (shown != to && calls < 10000) {
            const int next = StepCounterToward(shown, to);
            // Computed in long long because the last pair spans almost the whole int range, where
            // a difference of two ints would overflow.
            const long long step = next > shown ? static_cast<long long>(next) - shown
                                                : static_cast<long long>(shown) - next;
            ASSERT_GT(step, 0) << from << " -> " << to;
            ASSERT_LE(step, lastStep) << "the counter slows down as it nears the target";
            ASSERT_TRUE(to > from ? next <= to : next >= to) << "never past the target";
            lastStep = static_cast<int>(step);
            shown = next;
            ++calls;
        }
        EXPECT_EQ(shown, to) << from << " -> " << to;
    }
}

TEST(GameHelpers, PointInRotatedRectangle)
{
    struct Case {
        std::string name;
        int x, y;
        float radians;
        bool expected;
    };
    // 40 wide, 10 high, centred at (100, 100).
    const std::vector<Case> cases = {
        {"centre", 100, 100, 0.0f, true},
        {"last column", 119, 100, 0.0f, true},
        {"right edge outside", 120, 100, 0.0f, false},
        {"first column", 80, 100, 0.0f, true},
        {"left of it", 79, 100, 0.0f, false},
        {"below", 100, 105, 0.0f, false},
        {"turned: far below the centre is inside", 100, 119, 1.5707964f, true},
        {"turned: too far below", 100, 121, 1.5707964f, false},
        {"turned: right of the narrow side", 105, 100, 1.5707964f, false},
        {"turned: inside the narrow side", 104, 100, 1.5707964f, true},
    };
    // Columns 80 to 119 are inside and 120 is not, so the left edge is included and the right edge
    // excluded. After a quarter turn the 40-pixel side runs vertically, so y 119 is inside while x
    // 105 is outside.
    for (const Case& c : cases)
        EXPECT_EQ(PointInRotatedRect(100, 100, 10, 40, c.x, c.y, c.radians), c.expected) << c.name;
}

TEST(GameHelpers, GlowPulseLightsTheFirstPartThenAlternates)
{
    GlowPulse glow;
    std::vector<int> first;
    std::vector<int> second;
    for (int tick = 1; tick <= 100; ++tick) {
        glow.Update(true);
        first.push_back(glow.firstLevel);
        second.push_back(glow.secondLevel);
    }
    for (int tick = 1; tick <= 15; ++tick)
        EXPECT_EQ(first[tick - 1], 16 * tick) << tick;
    EXPECT_EQ(first[15], 255) << "full from the 16th tick";
    EXPECT_EQ(first[18], 255);
    EXPECT_EQ(second[18], 0);
    // Tick 20: the parts change over.
    EXPECT_EQ(first[19], 247);
    EXPECT_EQ(second[19], 16);
    // Then every 40 ticks: back on tick 60, again on tick 100.
    EXPECT_EQ(second[58], 255);
    EXPECT_EQ(first[58], 0);
    EXPECT_EQ(first[59], 16);
    EXPECT_EQ(second[59], 247);
    EXPECT_EQ(second[99], 16);

    std::vector<int> fading;
    for (int tick = 0; tick < 40; ++tick) {
        glow.Update(false);
        fading.push_back(glow.secondLevel);
    }
    EXPECT_FALSE(glow.firstOn || glow.secondOn);
    // Once switched off, the second part falls from 16 to 8 and then to 0. Both parts end up off,
    // with both levels at 0.
    EXPECT_EQ(fading[0], 8);
    EXPECT_EQ(fading[1], 0);
    EXPECT_EQ(glow.firstLevel, 0);
    EXPECT_EQ(glow.secondLevel, 0);

    glow.Update(true);
    EXPECT_TRUE(glow.firstOn) << "switched on again, the first part leads";
    EXPECT_EQ(glow.firstLevel, 16);
}

}  // namespace
}  // namespace Vorn
