/*
 * Keeps one global state and a draw counter: CRand steps the state and counts, while CRandSeed
 * replaces only the state and never resets the count.
 */
#include "engine/util/CRand.h"

#include <cstdint>

namespace Vorn {

namespace {
uint32_t gCRandState = 1;
unsigned long long gCRandDraws = 0;
}

void CRandSeed(unsigned seed) {
    gCRandState = seed;
}

int CRand() {
    ++gCRandDraws;
    gCRandState = gCRandState * 214013u + 2531011u;
    return static_cast<int>((gCRandState >> 16) & 0x7FFFu);
}

unsigned long long CRandDraws() {
    return gCRandDraws;
}

} // namespace Vorn
