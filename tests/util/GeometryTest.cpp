/*
 * Tests the value types Rect, RectD and Ratio, and the reentrant CriticalSection. Rect containment
 * is half-open. Intersections are the same whichever operand comes first. Ratio::Set reduces a
 * fraction by its greatest common divisor and moves the sign to the numerator.
 */
#include <climits>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/util/CriticalSection.h"
#include "engine/util/Rect.h"

namespace {

using Vorn::Rect;
using Vorn::RectD;

TEST(Rect, ConstructionAndContainment) {
    const Rect empty;
    EXPECT_EQ(empty, Rect(0, 0, 0, 0));

    const Rect r(10, 20, 5, 3);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.height, 3);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_TRUE(r.Contains(14, 22));
    EXPECT_FALSE(r.Contains(15, 20)); // right edge is outside
    EXPECT_FALSE(r.Contains(10, 23)); // bottom edge is outside
    EXPECT_FALSE(r.Contains(9, 21));

    // A negative width contains no points.
    const Rect negative(0, 0, -4, 4);
    EXPECT_EQ(negative.width, -4);
    EXPECT_FALSE(negative.Contains(-1, 1));
}

TEST(Rect, IntersectionAndOverlap) {
    struct Case {
        Rect a;
        Rect b;
        Rect expected;
        bool overlaps;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5), true},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), Rect(10, 0, 0, 5), false}, // touching edge
        {Rect(0, 0, 10, 10), Rect(20, 0, 5, 5), Rect(0, 0, 0, 0), false},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.expected);
        EXPECT_EQ(c.b.Intersection(c.a), c.expected);
        EXPECT_EQ(c.a.Intersects(c.b), c.overlaps);
    }
    EXPECT_EQ(RectD(0, 0, 1.5, 1).Intersection(RectD(0.5, 0.25, 4, 4)), RectD(0.5, 0.25, 1, 0.75));
    EXPECT_EQ(RectD(0, 0, 1, 1).Intersection(RectD(2, 0, 1, 1)), RectD(0, 0, 0, 0));
}

TEST(Ratio, ReducesByTheGreatestCommonDivisor) {
    struct Case {
        int n;
        int d;
        int numerator;
        int denominator;
    };
    // 5/0 reduces by gcd 5 to 1/0, and 0/5 to 0/1. 4/-6 reduces by 2 and moves the sign up, giving
    // -2/3.
    const Case cases[] = {
        {800, 600, 4, 3}, {5, 0, 1, 0}, {0, 5, 0, 1}, {-4, 6, -2, 3}, {4, -6, -2, 3}, {1280, 720, 16, 9},
        {INT_MIN, -1, INT_MIN, 1}, // the 64-bit remainder keeps this from trapping
        {0, 0, 0, 0},              // nothing to reduce; must not divide by zero
    };
    for (const Case& c : cases) {
        Vorn::Ratio ratio;
        ratio.Set(c.n, c.d);
        EXPECT_EQ(ratio.numerator, c.numerator) << c.n << "/" << c.d;
        EXPECT_EQ(ratio.denominator, c.denominator) << c.n << "/" << c.d;
    }
    // A default Ratio is 1/1.
    const Vorn::Ratio fresh;
    EXPECT_EQ(fresh.numerator, 1);
    EXPECT_EQ(fresh.denominator, 1);
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
    Vorn::CriticalSection section;
    section.Enter();
    {
        // The owning thread enters a second time without blocking, and the other thread's TryEnter
        // still fails.
        Vorn::ScopedCriticalSection again(section);
        bool otherGotIn = true;
        std::thread other([&] { otherGotIn = section.TryEnter(); });
        other.join();
        EXPECT_FALSE(otherGotIn);
    }
    section.Leave();

    // After the two entries are balanced by the scope's exit and Leave, another thread can take
    // the section.
    bool otherGotIn = false;
    std::thread other([&] {
        otherGotIn = section.TryEnter();
        if (otherGotIn) {
            section.Leave();
        }
    });
    other.join();
    EXPECT_TRUE(otherGotIn);
}

} // namespace
