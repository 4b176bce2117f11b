// The vector bilinear fetches against the per-texel one: random textures of odd sizes, positions inside,
// on the edges and outside (where missing texels read as zero), and alphas 0 and 255 in every corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/blit/VectorLevel.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/raster/SwRasterKernel.h"
#include "engine/util/Rect.h"
#include "raster/RasterTestSupport.h"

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

namespace Vorn {
namespace {

using Blit::CapVectorLevel;
using Blit::VectorLevel;

// A texture whose alpha comes in blocks (transparent, opaque, partial, mixed) wider than eight pixels and
// narrower, so that runs of eight filtered texels are all skipped, all stored, or mixed.
std::vector<uint32_t> BlockTexture(int w, int h, std::mt19937& rng)
{
    std::vector<uint32_t> bits(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int kind = (x / 11 + y / 7) % 4;
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? 200 + rng() % 40 : rng() & 0xFF;
            bits[static_cast<std::size_t>(y) * w + x] = a << 24 | (rng() & 0xFFFFFF);
        }
    return bits;
}

#if defined(VORN_SWRASTER_AVX2)
__attribute__((target("avx2"))) bool Fetch8(const SwRasterTexture& texture, const int32_t (&u)[8], const int32_t (&v)[8],
                                            uint32_t (&out)[8])
{
    __m256i texels;
    if (!SwRasterKernel::FetchBilinear8(texture, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v)), &texels))
        return false;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), texels);
    return true;
}

// Eight fetches in lanes against eight per-texel ones, wherever the lanes take the footprints (and the
// lanes must take every footprint well inside).
TEST(FastFetch, EightLanesMatchThePerTexelSums)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2 on this machine";
    std::mt19937 rng(17);
    const int sizes[][2] = {{2, 2}, {3, 5}, {16, 16}, {37, 29}, {1, 9}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const std::vector<uint32_t> bits = BlockTexture(w, h, rng);
        const SwRasterTexture texture{bits.data(), 16, (w - 1) << 16, (h - 1) << 16, w, w * h, h};
        int taken = 0;
        for (int n = 0; n < 5000; ++n) {
            int32_t u[8], v[8];
            uint32_t lanes[8];
            for (int i = 0; i < 8; ++i) {
                u[i] = static_cast<int32_t>(rng() % (static_cast<uint32_t>(w + 1) << 16)) - (n % 9 == 0 ? 0x10000 : 0);
                v[i] = static_cast<int32_t>(rng() % (static_cast<uint32_t>(h + 1) << 16));
                if (n % 4 == 0)
                    u[i] = (u[i] & ~0xFFFF) | (n % 8 == 0 ? 0x8000 : 0x7FFF);
            }
            const bool inside = [&] {
                for (int i = 0; i < 8; ++i)
                    if (u[i] < 0x18000 || v[i] < 0x18000 || u[i] >= (w - 1) << 16 || v[i] >= (h - 1) << 16)
                        return false;
                return true;
            }();
            if (!Fetch8(texture, u, v, lanes)) {
                ASSERT_FALSE(inside) << w << "x" << h << " sample " << n;
                continue;
            }
            ++taken;
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(lanes[i], SwRasterKernel::FetchBilinearScalar(texture, u[i], v[i]))
                    << w << "x" << h << " at " << u[i] << "," << v[i];
        }
        if (w >= 16) {
            EXPECT_GT(taken, 100) << w << "x" << h;
        }
    }
}
#endif

// Filtered triangles drawn with runs of eight texels against the same triangles drawn pixel by pixel:
// every filtered routine without vertex colours in every destination format, over random triangles whose
// rows run from one pixel to several vectors, with texture positions inside, on and beyond the edges.
template <class Pixel>
void CompareFilteredRows(int row, std::mt19937& rng)
{
    constexpr int kW = 64, kH = 40, kTexW = 37, kTexH = 29;
    const std::vector<uint32_t> bits = BlockTexture(kTexW, kTexH, rng);
    const SwRasterTexture texture{bits.data(), 16, (kTexW - 1) << 16, (kTexH - 1) << 16, kTexW, kTexW * kTexH, kTexH};
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int flags : {17, 19, 25, 27}) {
        const int slot = row * 32 + flags;
        for (int n = 0; n < 60; ++n) {
            const SwRasterColor color = n % 3 == 0 ? SwRasterColor{255, 255, 255, 255}
                                                   : SwRasterColor{pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255)};
            std::array<SwRasterVertex, 3> tri{};
            const bool beyond = n % 5 == 0;
            for (auto& v : tri) {
                v.x = pick(0, (kW - 1) << 16);
                v.y = pick(0, (kH - 1) << 16);
                v.u = beyond ? pick(-(2 << 16), (kTexW + 2) << 16) : pick(1 << 16, (kTexW - 2) << 16);
                v.v = beyond ? pick(-(2 << 16), (kTexH + 2) << 16) : pick(1 << 16, (kTexH - 2) << 16);
            }
            RasterTest::Canvas<Pixel> lanes(kW, kH), single(kW, kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    lanes.At(x, y) = single.At(x, y) = static_cast<Pixel>(rng());
            CapVectorLevel(VectorLevel::kSse2);
            SwRasterVariantTable[slot](tri.data(), single.Bits(), single.PitchBytes(), &texture, &color);
            CapVectorLevel(VectorLevel::kAvx2);
            SwRasterVariantTable[slot](tri.data(), lanes.Bits(), lanes.PitchBytes(), &texture, &color);
            ASSERT_TRUE(lanes.GuardIntact()) << "slot " << slot << " triangle " << n;
            ASSERT_EQ(lanes.Storage(), single.Storage()) << "slot " << slot << " triangle " << n;
        }
    }
}

TEST(FastRaster, FilteredRowsMatchThePerPixelWalk)
{
    RasterTest::EnsureTable();
    std::mt19937 rng(23);
    CompareFilteredRows<uint32_t>(0, rng);
    CompareFilteredRows<uint32_t>(1, rng);
    CompareFilteredRows<uint16_t>(2, rng);
    CompareFilteredRows<uint16_t>(3, rng);
}

// A turned, scaled sprite cut by a clip rectangle on every side, through the entry point: the lanes
// meet the clipped row ends exactly where the per-pixel walk does.
TEST(FastRaster, ClippedTurnedSpriteMatchesThePerPixelWalk)
{
    RasterTest::EnsureTable();
    std::mt19937 rng(29);
    constexpr int kTex = 40;
    MemoryImage sprite;
    sprite.Create(kTex, kTex);
    const std::vector<uint32_t> bits = BlockTexture(kTex, kTex, rng);
    std::copy(bits.begin(), bits.end(), sprite.GetBits());
    sprite.BitsChanged();
    constexpr int kW = 90, kH = 70;
    const Rect clips[] = {{0, 0, kW, kH}, {7, 5, 61, 50}, {30, 0, 9, kH}, {0, 33, kW, 1}};
    for (const double angle : {0.0, 0.3, 1.1, 2.9, 4.0})
        for (const Rect& clip : clips) {
            const float c = static_cast<float>(std::cos(angle)) * 1.7f, s = static_cast<float>(std::sin(angle)) * 1.7f;
            const auto corner = [&](float x, float y, float u, float v) {
                return TriVertex{45 + c * x - s * y, 35 + s * x + c * y, u, v, 0xFFFFFFFFu};
            };
            const float h = kTex / 2.0f;
            const TriVertex quad[4] = {corner(-h, -h, 0, 0), corner(h, -h, 1, 0), corner(-h, h, 0, 1), corner(h, h, 1, 1)};
            for (const Color& tint : {Color(255, 255, 255, 255), Color(200, 90, 255, 160)}) {
                RasterTest::Canvas<uint32_t> lanes(kW, kH, 0x40102030u), single(kW, kH, 0x40102030u);
                CapVectorLevel(VectorLevel::kSse2);
                SwRasterDrawPolygon(quad, 4, &sprite, tint, 0, clip, static_cast<uint32_t*>(single.Bits()),
                                    single.PitchBytes(), PIXFMT_8888, true, false);
                CapVectorLevel(VectorLevel::kAvx2);
                SwRasterDrawPolygon(quad, 4, &sprite, tint, 0, clip, static_cast<uint32_t*>(lanes.Bits()),
                                    lanes.PitchBytes(), PIXFMT_8888, true, false);
                ASSERT_TRUE(lanes.GuardIntact());
                ASSERT_EQ(lanes.Storage(), single.Storage()) << "angle " << angle << " clip " << clip.x << ","
                                                             << clip.y << " " << clip.width << "x" << clip.height;
            }
        }
}

}  // namespace
}  // namespace Vorn
