#include "engine/util/CRand.h"

#include <cstdint>

namespace Vorn {

namespace {
uint32_t gCRandState = 1;
}

void CRandSeed(unsigned seed) {
    gCRandState = seed;
}

int CRand() {
    gCRandState = gCRandState * 214013u + 2531011u;
    return static_cast<int>((gCRandState >> 16) & 0x7FFFu);
}

} // namespace Vorn
