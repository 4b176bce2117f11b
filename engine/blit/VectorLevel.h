#pragma once

namespace Vorn::Blit {

// The widest set of vector instructions the fast paths use. Each fast path keeps its narrower bodies
// and its plain per-pixel loop, so the bodies can be compared with each other on one machine.
enum class VectorLevel { kScalar = 0, kSse2 = 1, kAvx2 = 2 };

// What this machine runs, found once; never above the cap below.
VectorLevel ActiveVectorLevel();

// Lowers (or restores) the level every fast path uses from now on; the tests run each body this way.
void CapVectorLevel(VectorLevel cap);

}  // namespace Vorn::Blit
