/*
 * Reports the vector level the fast paths run at. The machine's own level is probed once, on the
 * first call. It is then lowered to a cap held in an atomic, which starts at the top level, so
 * nothing is capped until CapVectorLevel is called.
 */
#include "engine/blit/VectorLevel.h"

#include <algorithm>
#include <atomic>

namespace Vorn::Blit {

namespace {

VectorLevel MachineLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        return VectorLevel::kAvx2;
#endif
#if defined(__SSE2__)
    return VectorLevel::kSse2;
#else
    return VectorLevel::kScalar;
#endif
}

std::atomic<int> gCap{static_cast<int>(VectorLevel::kAvx2)};

}  // namespace

VectorLevel ActiveVectorLevel()
{
    // The probe runs once, as a function-local static. The cap is read on every call, so a new cap
    // applies from the next call on.
    static const int machine = static_cast<int>(MachineLevel());
    return static_cast<VectorLevel>(std::min(machine, gCap.load(std::memory_order_relaxed)));
}

void CapVectorLevel(VectorLevel cap) { gCap.store(static_cast<int>(cap), std::memory_order_relaxed); }

}  // namespace Vorn::Blit
