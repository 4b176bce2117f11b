// The vector bilinear fetch against the per-texel one: random textures of odd sizes, positions inside,
// on the edges and outside (where missing texels read as zero), and alphas 0 and 255 in every corner.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/raster/SwRasterKernel.h"

namespace {

using Vorn::SwRasterTexture;

TEST(FastFetch, BilinearMatchesThePerTexelSums)
{
    std::mt19937 rng(5);
    const std::uint32_t alphas[] = {0, 1, 128, 254, 255};
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 5}, {16, 16}, {7, 1}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = (i % 3 == 0 ? alphas[rng() % 5] : rng() & 0xFF) << 24 | (rng() & 0xFFFFFF);
        const SwRasterTexture texture{bits.data(), 16, (w - 1) << 16, (h - 1) << 16, w, w * h, h};
        for (int n = 0; n < 20000; ++n) {
            // Mostly inside, a share of whole and half texel positions, some beyond every edge.
            const int32_t u = n % 5 == 0 ? static_cast<int32_t>(rng() % (w + 2) - 1) << 16 | (n % 2 ? 0x8000 : 0)
                                         : static_cast<int32_t>(rng() % (static_cast<std::uint32_t>(w + 1) << 16));
            const int32_t v = n % 7 == 0 ? static_cast<int32_t>(rng() % (h + 2) - 1) << 16
                                         : static_cast<int32_t>(rng() % (static_cast<std::uint32_t>(h + 1) << 16));
            ASSERT_EQ(Vorn::SwRasterKernel::FetchBilinear(texture, u, v),
                      Vorn::SwRasterKernel::FetchBilinearScalar(texture, u, v))
                << w << "x" << h << " at " << u << "," << v;
        }
    }
}

}  // namespace
