/*
 * Implements an MT19937 generator whose 624-word state is refilled all at once, tempered on each
 * draw and cut to 31 bits. Seed fills the state and sets index to STATE_SIZE, so the first Next
 * regenerates the whole block before returning anything. Range helpers reduce the draw by modulo
 * or by scaling. One shared instance sits behind SeedRandom, RandomInt and RandomFloat.
 */
#include "engine/util/Random.h"

namespace Vorn {

namespace {

constexpr int SHIFT_SIZE = 397;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;

uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t shifted) {
    // Joins the top bit of one word with the low 31 bits of the next, then mixes in the word
    // SHIFT_SIZE ahead.
    const uint32_t y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
    const uint32_t mag = (y & 1u) ? 0x9908B0DFu : 0u;
    return shifted ^ (y >> 1) ^ mag;
}

MersenneTwister& SharedGenerator() {
    static MersenneTwister generator;
    return generator;
}

} // namespace

MersenneTwister::MersenneTwister() {
    Seed(DEFAULT_SEED);
}

void MersenneTwister::Seed(unsigned seed) {
    // A seed of 0 is replaced, so the state never starts from zero.
    x[0] = seed != 0 ? seed : DEFAULT_SEED;
    for (int i = 1; i < STATE_SIZE; ++i) {
        x[i] = 1812433253u * (x[i - 1] ^ (x[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    index = STATE_SIZE;
}

void MersenneTwister::Regenerate() {
    int i = 0;
    for (; i < STATE_SIZE - SHIFT_SIZE; ++i) {
        x[i] = Twist(x[i], x[i + 1], x[i + SHIFT_SIZE]);
    }
    for (; i < STATE_SIZE - 1; ++i) {
        // Past STATE_SIZE - SHIFT_SIZE the partner index wraps to the front, reading words already
        // refreshed in this pass.
        x[i] = Twist(x[i], x[i + 1], x[i + SHIFT_SIZE - STATE_SIZE]);
    }
    // The last word pairs with x[0] as its successor, closing the ring.
    x[STATE_SIZE - 1] = Twist(x[STATE_SIZE - 1], x[0], x[SHIFT_SIZE - 1]);
    index = 0;
}

unsigned MersenneTwister::Next() {
    if (index >= STATE_SIZE) {
        Regenerate();
    }
    uint32_t y = x[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    // Masking drops the top bit, limiting results to 0 .. 2^31 - 1.
    return y & LOWER_MASK;
}

unsigned MersenneTwister::NextInt(unsigned range) {
    const unsigned value = Next();
    // Draw even for an empty range so the sequence stays aligned with recorded demos.
    return range != 0 ? value % range : 0;
}

float MersenneTwister::NextFloat(float range) {
    return static_cast<float>(static_cast<double>(Next()) / 2147483647.0 * static_cast<double>(range));
}

void SeedRandom(unsigned seed) {
    SharedGenerator().Seed(seed);
}

int RandomInt(int range) {
    return static_cast<int>(SharedGenerator().NextInt(static_cast<unsigned>(range)));
}

float RandomFloat(float range) {
    return SharedGenerator().NextFloat(range);
}

} // namespace Vorn
