/*
 * Pins the 31-bit Mersenne Twister wrapper to std::mt19937 with the top bit masked off. It also
 * tests the wrapper's bounded integer and float draws, the shared generator behind SeedRandom,
 * RandomInt and RandomFloat, and the separate CRand generator with its own seed. Every generator
 * keeps state between calls, so the tests reseed before each comparison.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"

namespace {

using Vorn::MersenneTwister;

// Collects count outputs in a row so that the sequences of two generators can be compared as
// vectors.
std::vector<unsigned> Draw(MersenneTwister& generator, int count) {
    std::vector<unsigned> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(generator.Next());
    }
    return values;
}

TEST(MersenneTwister, MatchesReferenceOutputsWithTopBitCleared) {
    MersenneTwister generator;
    generator.Seed(5489);
    // 5489 is the default seed of std::mt19937.
    EXPECT_EQ(generator.Next(), 1351727964u);
    EXPECT_EQ(generator.Next(), 581869302u);
    EXPECT_EQ(generator.Next(), 1742863086u);

    // Well past several regenerations (624 words each), including the 625th draw.
    generator.Seed(5489);
    std::mt19937 reference(5489);
    // 2000 draws pass several refills of the 624-word state, which catches errors that show only
    // after the first block.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(generator.Next(), reference() & 0x7FFFFFFFu) << "draw " << i;
    }
}

// An unseeded generator and Seed(0) both act as Seed(4357). The 700 draws go past the first
// 624-word block.
TEST(MersenneTwister, SeedZeroFreshAndDefaultSeedAgree) {
    MersenneTwister fresh;
    MersenneTwister zero;
    zero.Seed(0);
    MersenneTwister explicitDefault;
    explicitDefault.Seed(4357);
    const std::vector<unsigned> expected = Draw(explicitDefault, 700);
    EXPECT_EQ(Draw(fresh, 700), expected);
    EXPECT_EQ(Draw(zero, 700), expected);

    std::mt19937 reference(4357);
    EXPECT_EQ(expected[0], reference() & 0x7FFFFFFFu);
}

// NextInt(n) is Next() % n and uses exactly one output whatever n is, including 1 and 0, so a
// plain generator advanced once per bounded call stays in step.
TEST(MersenneTwister, BoundedDrawsConsumeOneOutputEach) {
    MersenneTwister plain;
    MersenneTwister bounded;
    for (int i = 0; i < 50; ++i) {
        plain.Next();
        EXPECT_EQ(bounded.NextInt(1), 0u);
        EXPECT_EQ(plain.Next() % 10, bounded.NextInt(10)) << i;
        // A range of 0 must not divide, and still keeps the sequence in step.
        EXPECT_EQ(bounded.NextInt(0), 0u);
        plain.Next();
        // A "negative" range is 2^31 or more, which leaves the 31-bit output unchanged.
        EXPECT_EQ(plain.Next(), bounded.NextInt(0x80000000u));
    }
}

// NextFloat divides the 31-bit output by 2^31 - 1 in double and multiplies by the scale before
// narrowing, so results lie between 0 and the scale, and a negative scale gives a range below
// zero.
TEST(MersenneTwister, FloatScalesByTwoToThe31MinusOne) {
    MersenneTwister plain;
    MersenneTwister scaled;
    for (int i = 0; i < 20; ++i) {
        const unsigned value = plain.Next();
        const float expected = static_cast<float>(value / 2147483647.0 * 3.5);
        EXPECT_EQ(scaled.NextFloat(3.5f), expected);
    }
    const float negative = scaled.NextFloat(-2.0f);
    EXPECT_LE(negative, 0.0f);
    EXPECT_GE(negative, -2.0f);
}

// Seeding the shared generator restarts it, and RandomInt(n) takes Next() % n from that sequence,
// so a reference seeded with 1234 gives the same first value. RandomInt(-1) is not negative, and
// RandomInt(0) is 0.
TEST(SharedRandom, SeedingReplaysTheSameDraws) {
    Vorn::SeedRandom(1234);
    const int a = Vorn::RandomInt(1000);
    const float b = Vorn::RandomFloat(1.0f);
    const int c = Vorn::RandomInt(-1);
    Vorn::SeedRandom(1234);
    EXPECT_EQ(Vorn::RandomInt(1000), a);
    EXPECT_EQ(Vorn::RandomFloat(1.0f), b);
    EXPECT_EQ(Vorn::RandomInt(-1), c);
    EXPECT_GE(c, 0);
    EXPECT_EQ(Vorn::RandomInt(0), 0);

    MersenneTwister reference;
    reference.Seed(1234);
    EXPECT_EQ(static_cast<unsigned>(a), reference.Next() % 1000);
}

// Each seed resets the sequence completely, the all-ones seed included. Every one of 10000 draws
// stays within 0..CRAND_MAX.
TEST(CRand, FollowsTheClassicLinearCongruentialSequence) {
    struct Case {
        unsigned seed;
        std::vector<int> values;
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
        {0xFFFFFFFFu, {35, 29739, 3374}},
    };
    for (const Case& c : cases) {
        Vorn::CRandSeed(c.seed);
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(Vorn::CRand(), c.values[i]) << "seed " << c.seed << " draw " << i;
        }
    }
    Vorn::CRandSeed(99);
    for (int i = 0; i < 10000; ++i) {
        const int value = Vorn::CRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Vorn::CRAND_MAX);
    }
}

} // namespace
