#pragma once

#include <cstdint>

namespace Vorn {

// MT19937 whose outputs are cut to 31 bits. Demo files rely on the exact sequence.
class MersenneTwister {
public:
    static constexpr int STATE_SIZE = 624;
    static constexpr unsigned DEFAULT_SEED = 4357;

    MersenneTwister();

    // A seed of 0 means DEFAULT_SEED.
    void Seed(unsigned seed);
    // 0 .. 2^31 - 1.
    unsigned Next();
    // Next() mod range; a range of 0 still draws once and yields 0.
    unsigned NextInt(unsigned range);
    // Next() / (2^31 - 1) * range, so range itself is reachable.
    float NextFloat(float range);

private:
    void Regenerate();

    uint32_t x[STATE_SIZE];
    int index = STATE_SIZE;
};

// The shared generator (seeded with 4357 before main).
void SeedRandom(unsigned seed);
// The range is taken as unsigned: a negative one yields Next() unchanged.
int RandomInt(int range);
float RandomFloat(float range);

} // namespace Vorn
