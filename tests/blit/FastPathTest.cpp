// The faster bodies of the blitters against the plain per-pixel loops they replace: same bytes for every
// alpha pair, width, offset, source form and destination format.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/blit/ArgbMemoryFormat.h"
#include "engine/blit/BlitKernels.h"
#include "engine/blit/FastComposite.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/blit/RotatedKernels.h"
#include "engine/blit/StretchKernels.h"
#include "engine/blit/SurfaceBlitters.h"
#include "engine/blit/VectorLevel.h"

namespace {

using Vorn::Color;
using Vorn::Rect;
using namespace Vorn::Blit;
using Words = std::vector<std::uint32_t>;

// Runs `check` once per vector body (plain loop, SSE2, AVX2 where the machine has it), the level given
// for the messages, and leaves the widest body in place afterwards.
template <class Check>
void ForEachVectorLevel(const Check& check)
{
    for (const VectorLevel level : {VectorLevel::kScalar, VectorLevel::kSse2, VectorLevel::kAvx2}) {
        CapVectorLevel(level);
        check(static_cast<int>(level));
    }
    CapVectorLevel(VectorLevel::kAvx2);
}

Words RandomWords(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Words out(n);
    for (auto& w : out) {
        // Alphas 0 and 255 as often as all the others together, in runs, as sprites have them.
        const unsigned kind = rng() % 4;
        const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
        w = a << 24 | (rng() & 0xFFFFFF);
    }
    return out;
}

// One run byte per pixel: pixels left in the run of the same alpha class (transparent, opaque, partial).
std::vector<std::uint8_t> AlphaRuns(const Words& px, int w, int h)
{
    const auto cls = [](std::uint32_t p) { return (p >> 24) == 0 ? 0 : (p >> 24) == 255 ? 1 : 2; };
    std::vector<std::uint8_t> runs(px.size());
    for (int y = 0; y < h; ++y) {
        int remaining = 0, next = -1;
        for (int x = w - 1; x >= 0; --x) {
            const int c = cls(px[static_cast<std::size_t>(y) * w + x]);
            remaining = c == next ? remaining + 1 : 1;
            next = c;
            runs[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(std::min(remaining, 255));
        }
    }
    return runs;
}

// ---- memory image composite ------------------------------------------------------------------------------

TEST(FastComposite, EveryAlphaPairGivesTheReferenceBytes)
{
    // Row pixel i covers destination alpha i >> 8 under source alpha i & 255, with random colours.
    Words dst = RandomWords(65536, 1), src = RandomWords(65536, 2);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        dst[i] = (i >> 8) << 24 | (dst[i] & 0xFFFFFF);
        src[i] = (i & 0xFF) << 24 | (src[i] & 0xFFFFFF);
    }
    Words expected = dst;
    const SourceView sv{src.data(), nullptr, nullptr, 256, 256};
    CompositeBlitLoop<ArgbMemoryFormat, Bits32Source>(ArgbView{expected.data(), 256, 256, 256}, 0, 0, sv,
                                                      Rect(0, 0, 256, 256), WhiteTint{}, 255);
    ForEachVectorLevel([&](int level) {
        Words out = dst;
        NormalBlit(ArgbView{out.data(), 256, 256, 256}, 0, 0, sv, Rect(0, 0, 256, 256), Color::White, false, nullptr);
        for (std::uint32_t i = 0; i < 65536; ++i)
            ASSERT_EQ(out[i], expected[i]) << "level " << level << ", destination alpha " << (i >> 8)
                                           << ", source alpha " << (i & 0xFF);
    });
}

TEST(FastComposite, WidthsAndOffsetsAroundTheVectorWidth)
{
    constexpr int kW = 23, kH = 9;
    const Words src = RandomWords(kW * kH, 3);
    const SourceView sv{src.data(), nullptr, nullptr, kW, kH};
    const Rect cases[] = {{0, 0, 1, 1}, {0, 0, 3, 2}, {1, 1, 4, 3}, {2, 0, 5, 9}, {3, 4, 7, 5},
                          {0, 0, 8, 8}, {5, 2, 9, 7}, {0, 0, 23, 9}, {6, 3, 17, 6}};
    for (const Rect& r : cases) {
        for (const bool opaqueFrame : {false, true}) {
            Words frame = RandomWords(30 * 12, 4 + r.width);
            if (opaqueFrame)
                for (auto& p : frame)
                    p |= 0xFF000000u;
            Words expected = frame;
            const int x = 30 - r.width - 1, y = 12 - r.height;
            CompositeBlitLoop<ArgbMemoryFormat, Bits32Source>(ArgbView{expected.data(), 30, 30, 12}, x, y, sv, r,
                                                              WhiteTint{}, 255);
            ForEachVectorLevel([&](int level) {
                Words out = frame;
                NormalBlit(ArgbView{out.data(), 30, 30, 12}, x, y, sv, r, Color::White, false, nullptr);
                EXPECT_EQ(out, expected) << "level " << level << " " << r.x << "," << r.y << " " << r.width << "x"
                                         << r.height;
            });
        }
    }
}

// Sprite bodies: runs of full and of no coverage (some longer than a vector, some shorter, unaligned)
// over destinations of every alpha, where the vector bodies skip the division.
TEST(FastComposite, RunsOfFullCoverageOverPartialAlpha)
{
    constexpr int kW = 97, kH = 6;
    Words src = RandomWords(kW * kH, 7), frame = RandomWords(kW * kH, 8);
    int run = 0, length = 5;
    std::uint32_t alpha = 255;
    for (int i = 0; i < kW * kH; ++i) {
        if (++run > length) {
            run = 0;
            length = 3 + (length * 7) % 17;
            alpha = alpha == 255 ? (i % 3 == 0 ? 0 : 255) : 255;
            if (i % 5 == 0)
                alpha = 128;
        }
        src[i] = alpha << 24 | (src[i] & 0xFFFFFF);
        if (i / kW == 2)
            frame[i] |= 0xFF000000u;  // a row of full destination under partial coverage
    }
    const SourceView sv{src.data(), nullptr, nullptr, kW, kH};
    Words expected = frame;
    CompositeBlitLoop<ArgbMemoryFormat, Bits32Source>(ArgbView{expected.data(), kW, kW, kH}, 0, 0, sv,
                                                      Rect(0, 0, kW, kH), WhiteTint{}, 255);
    ForEachVectorLevel([&](int level) {
        Words out = frame;
        NormalBlit(ArgbView{out.data(), kW, kW, kH}, 0, 0, sv, Rect(0, 0, kW, kH), Color::White, false, nullptr);
        EXPECT_EQ(out, expected) << "level " << level;
    });
}

// ---- display surfaces ------------------------------------------------------------------------------------

struct SurfaceFormat {
    const char* name;
    int bits;
    std::uint32_t rm, gm, bm;
};
constexpr SurfaceFormat kFormats[] = {
    {"x888", 32, 0xFF0000, 0xFF00, 0xFF},
    {"565", 16, 0xF800, 0x7E0, 0x1F},
    {"555", 16, 0x7C00, 0x3E0, 0x1F},
    {"444", 16, 0xF00, 0xF0, 0xF},
};

// A surface of random bytes with a pitch wider than its width, so row steps are exercised.
struct TestSurface {
    static constexpr int kW = 37, kH = 11, kPitchPixels = 40;
    SurfaceFormat format;
    std::vector<std::uint8_t> bytes;

    TestSurface(const SurfaceFormat& f, unsigned seed) : format(f)
    {
        bytes.resize(static_cast<std::size_t>(kPitchPixels) * kH * (f.bits / 8));
        std::mt19937 rng(seed);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
    }
    SurfaceTarget Target()
    {
        return SurfaceTarget{bytes.data(), kPitchPixels * format.bits / 8, format.bits, format.rm, format.gm,
                             format.bm, kW, kH};
    }
};

struct SourceCase {
    const char* name;
    bool indexed;
};
constexpr SourceCase kSources[] = {{"direct", false}, {"palette", true}};

// A native source of kSrcW x kSrcH pixels in both forms, with its alpha runs.
struct NativeFixture {
    static constexpr int kSrcW = 29, kSrcH = 7;
    Words native, palette;
    std::vector<std::uint8_t> indices, runs, paletteRuns;

    explicit NativeFixture(unsigned seed)
    {
        native = RandomWords(kSrcW * kSrcH, seed);
        palette = RandomWords(256, seed + 1);
        std::mt19937 rng(seed + 2);
        indices.resize(native.size());
        Words expanded(native.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // Long stretches of one index so the palette form has runs of every class too.
            indices[i] = static_cast<std::uint8_t>(i % 5 == 0 ? rng() : (i == 0 ? 0 : indices[i - 1]));
            expanded[i] = palette[indices[i]];
        }
        runs = AlphaRuns(native, kSrcW, kSrcH);
        paletteRuns = AlphaRuns(expanded, kSrcW, kSrcH);
    }
    NativeSource Source(bool indexed) const
    {
        return indexed ? NativeSource{palette.data(), indices.data(), paletteRuns.data(), kSrcW}
                       : NativeSource{native.data(), nullptr, runs.data(), kSrcW};
    }
};

// Source rectangles and destination corners: widths around the vector width, every surface edge reached.
struct Placement {
    Rect src;
    int x, y;
};
const Placement kPlacements[] = {
    {{0, 0, 1, 1}, 0, 0},   {{0, 0, 29, 7}, 0, 0},   {{0, 0, 29, 7}, 8, 4},  {{3, 1, 5, 3}, 32, 8},
    {{1, 2, 16, 5}, 21, 0}, {{7, 0, 13, 7}, 0, 4},   {{2, 3, 4, 4}, 33, 7},  {{0, 6, 29, 1}, 4, 10},
};

TEST(FastSurface, CopyNativeMatchesReference)
{
    const NativeFixture fx(10);
    for (const SurfaceFormat& f : kFormats)
        for (const SourceCase& sc : kSources)
            for (const bool skip : {false, true})
                for (const Placement& p : kPlacements) {
                    TestSurface fast(f, 20), ref(f, 20);
                    SurfaceCopyNative(fast.Target(), p.x, p.y, fx.Source(sc.indexed), p.src, skip);
                    Reference::SurfaceCopyNative(ref.Target(), p.x, p.y, fx.Source(sc.indexed), p.src, skip);
                    EXPECT_EQ(fast.bytes, ref.bytes) << f.name << " " << sc.name << " skip " << skip << " at "
                                                     << p.x << "," << p.y << " width " << p.src.width;
                }
}

TEST(FastSurface, WhiteRunBlitMatchesReference)
{
    const NativeFixture fx(30);
    for (const SurfaceFormat& f : kFormats)
        for (const SourceCase& sc : kSources)
            for (const bool mirror : {false, true})
                for (const Placement& p : kPlacements) {
                    TestSurface fast(f, 40), ref(f, 40);
                    SurfaceRunBlit(fast.Target(), p.x, p.y, fx.Source(sc.indexed), p.src, Color::White, mirror);
                    Reference::SurfaceRunBlit(ref.Target(), p.x, p.y, fx.Source(sc.indexed), p.src, Color::White,
                                              mirror);
                    EXPECT_EQ(fast.bytes, ref.bytes) << f.name << " " << sc.name << " mirror " << mirror << " at "
                                                     << p.x << "," << p.y << " width " << p.src.width;
                }
}

TEST(FastSurface, NormalFillMatchesReference)
{
    const Color colours[] = {Color(255, 255, 255, 255), Color(12, 200, 99, 255), Color(0, 0, 0, 255),
                             Color(12, 200, 99, 128), Color(255, 0, 255, 1), Color(80, 80, 80, 0)};
    const Rect rects[] = {{0, 0, 37, 11}, {0, 0, 1, 1},   {36, 10, 1, 1}, {3, 2, 5, 7},
                          {30, 0, 7, 11}, {1, 1, 8, 3},   {20, 5, 17, 6}, {4, 0, 16, 11},
                          {0, 9, 9, 2},   {19, 2, 15, 9}};
    for (const SurfaceFormat& f : kFormats)
        for (const Color& c : colours)
            for (const Rect& r : rects) {
                TestSurface fast(f, 50), ref(f, 50);
                SurfaceNormalFill(fast.Target(), r, c);
                Reference::SurfaceNormalFill(ref.Target(), r, c);
                EXPECT_EQ(fast.bytes, ref.bytes) << f.name << " alpha " << c.alpha << " rect " << r.x << ","
                                                 << r.y << " " << r.width << "x" << r.height;
            }
}

}  // namespace

namespace {

// Over an opaque frame the run walk is replaced by a per-pixel class test; every source alpha, widths
// around the vector widths and offsets inside both images.
TEST(FastComposite, OpaqueFrameMatchesTheRunWalk)
{
    constexpr int kW = 256 + 19, kH = 5;
    Words src = RandomWords(kW * kH, 60);
    for (int i = 0; i < 256; ++i)
        src[i] = static_cast<std::uint32_t>(i) << 24 | (src[i] & 0xFFFFFF);
    const std::vector<std::uint8_t> runs = AlphaRuns(src, kW, kH);
    const SourceView sv{src.data(), nullptr, nullptr, kW, kH};
    const Rect cases[] = {{0, 0, kW, kH}, {0, 0, 1, 1}, {1, 1, 3, 2}, {2, 0, 7, 5}, {5, 2, 9, 3}, {0, 3, 17, 2},
                          {250, 0, 25, 5}};
    for (const Rect& r : cases) {
        Words frame = RandomWords(static_cast<std::size_t>(kW + 3) * (kH + 2), 61);
        for (auto& p : frame)
            p |= 0xFF000000u;
        Words expected = frame;
        const ArgbView fast{frame.data(), kW + 3, kW + 3, kH + 2}, ref{expected.data(), kW + 3, kW + 3, kH + 2};
        const int x = kW + 3 - r.width, y = kH + 2 - r.height;
        RunStepBlitLoop<ArgbMemoryFormat, Bits32Source>(ref, x, y, sv, r, runs.data());
        const Words before = frame;
        ForEachVectorLevel([&](int level) {
            frame = before;
            NormalBlit(fast, x, y, sv, r, Color::White, true, runs.data());
            EXPECT_EQ(frame, expected) << "level " << level << " " << r.x << "," << r.y << " " << r.width << "x"
                                       << r.height;
        });
    }
}

// Every source alpha over channel values at the ends of the byte and around its middle, in source and
// destination, where a sum of products that overflowed its lane or a rounding taken in the wrong place
// would show; each channel gets other values, so a channel landing in another's place shows too.
TEST(FastComposite, OpaqueFrameEveryAlphaOverChannelExtremes)
{
    const std::uint32_t values[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
    constexpr int kN = sizeof(values) / sizeof(values[0]);
    constexpr int kW = 256, kH = kN * kN;
    Words src(kW * kH), frame(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int a = 0; a < kW; ++a) {
            const std::uint32_t d = values[y / kN], c = values[y % kN];
            const auto other = [&](int k) { return values[(y + k * (a + 1)) % kN]; };
            src[static_cast<std::size_t>(y) * kW + a] = static_cast<std::uint32_t>(a) << 24 | c << 16 | other(1) << 8 | c;
            frame[static_cast<std::size_t>(y) * kW + a] = 0xFF000000u | d << 16 | other(2) << 8 | d;
        }
    const std::vector<std::uint8_t> runs = AlphaRuns(src, kW, kH);
    const SourceView sv{src.data(), nullptr, nullptr, kW, kH};
    Words expected = frame;
    RunStepBlitLoop<ArgbMemoryFormat, Bits32Source>(ArgbView{expected.data(), kW, kW, kH}, 0, 0, sv,
                                                    Rect(0, 0, kW, kH), runs.data());
    ForEachVectorLevel([&](int level) {
        Words out = frame;
        NormalBlit(ArgbView{out.data(), kW, kW, kH}, 0, 0, sv, Rect(0, 0, kW, kH), Color::White, true, runs.data());
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], expected[i]) << "level " << level << ", source " << std::hex << src[i] << " over "
                                           << frame[i];
    });
}

}  // namespace

namespace {

// The vector footprint against the per-texel one: random texels and fractions, with the extreme
// fractions and the alphas 0 and 255 in every corner, and with and without the colour's alpha.
TEST(FastFootprint, MatchesThePerTexelSums)
{
    std::mt19937 rng(70);
    const std::uint32_t fractions[] = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    const std::uint32_t alphas[] = {0, 1, 128, 254, 255};
    const auto check = [](const std::uint32_t (&c)[4], std::uint32_t u, std::uint32_t v, std::uint32_t ca) {
        const Footprint a = FootprintOf<false>(c, u, v, ca), b = ScalarFootprint<false>(c, u, v, ca);
        const Footprint sa = FootprintOf<true>(c, u, v, ca), sb = ScalarFootprint<true>(c, u, v, ca);
        ASSERT_TRUE(a.a == b.a && a.sr == b.sr && a.sg == b.sg && a.sb == b.sb) << u << " " << v;
        ASSERT_TRUE(sa.a == sb.a && sa.sr == sb.sr && sa.sg == sb.sg && sa.sb == sb.sb) << u << " " << v << " " << ca;
    };
    for (int n = 0; n < 20000; ++n) {
        std::uint32_t c[4];
        for (auto& t : c)
            t = (n % 3 == 0 ? alphas[rng() % 5] : rng() & 0xFF) << 24 | (rng() & 0xFFFFFF);
        const std::uint32_t u = n % 2 == 0 ? fractions[rng() % 7] : rng();
        const std::uint32_t v = n % 4 < 2 ? fractions[rng() % 7] : rng();
        check(c, u, v, alphas[rng() % 5]);
        check(c, u, v, 300);  // beyond a byte: the scalar sums are kept
    }
}

}  // namespace

namespace {

// Additive rows against the per-pixel saturated sums: every source alpha, channels near saturation on
// both sides, widths around the vector width, and destinations with and without alpha.
TEST(FastAdditive, MatchesThePerPixelSums)
{
    constexpr int kW = 256 + 7, kH = 3;
    Words src = RandomWords(kW * kH, 80);
    for (int i = 0; i < 256; ++i)
        src[i] = static_cast<std::uint32_t>(i) << 24 | (i % 2 == 0 ? 0xFFFEFD : 0x010203);
    // A stretch of transparent pixels longer than two vectors, not aligned to them, with colour in it.
    for (int i = kW + 5; i < kW + 30; ++i)
        src[i] &= 0x00FFFFFF;
    // Transparent pixels over several steps of sixteen, which are skipped whole, with one opaque and one
    // partial pixel in a step of their own further on; rows are read from several starting columns.
    for (int i = 2 * kW + 3; i < 2 * kW + 70; ++i)
        src[i] &= 0x00FFFFFF;
    src[2 * kW + 45] |= 0xFF000000u;
    src[2 * kW + 62] = (src[2 * kW + 62] & 0x00FFFFFF) | 0x01000000u;
    const SourceView sv{src.data(), nullptr, nullptr, kW, kH};
    const Rect cases[] = {{0, 0, kW, kH}, {0, 0, 1, 1},   {3, 1, 5, 2},  {250, 0, 13, 3}, {1, 2, 8, 1},
                          {0, 1, 40, 1},  {6, 1, 31, 2},  {0, 2, kW, 1}, {3, 2, 48, 1},   {4, 2, 33, 1},
                          {19, 2, 16, 1}, {7, 2, 70, 1}};
    for (const bool withAlpha : {false, true})
        for (const Rect& r : cases) {
            Words frame = RandomWords(static_cast<std::size_t>(kW) * kH, 81);
            Words expected = frame;
            const ArgbView fast{frame.data(), kW, kW, kH}, ref{expected.data(), kW, kW, kH};
            const int x = kW - r.width, y = kH - r.height;
            if (withAlpha)
                AdditiveBlitLoop<ArgbMemoryFormat, Bits32Source>(ref, x, y, sv, r, AddWhiteWithAlpha{});
            else
                AdditiveBlitLoop<ArgbMemoryFormat, Bits32Source>(ref, x, y, sv, r, AddWhiteIgnoringAlpha{});
            const Words before = frame;
            ForEachVectorLevel([&](int level) {
                frame = before;
                AdditiveBlit(fast, x, y, sv, r, Color::White, withAlpha);
                EXPECT_EQ(frame, expected) << "level " << level << " alpha " << withAlpha << " " << r.x << ","
                                           << r.y << " " << r.width << "x" << r.height;
            });
        }
}

}  // namespace

namespace {

// The gathered nearest-pixel stretch against the per-pixel loop, shrinking and growing, with source
// parts reaching past the image edge, over destinations with alpha; both source forms.
TEST(FastStretch, NearestMatchesThePerPixelLoop)
{
    constexpr int kW = 21, kH = 13;
    Words src = RandomWords(kW * kH, 90);
    std::vector<std::uint8_t> indices(src.size());
    Words palette = RandomWords(256, 91);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(src[i] >> 3);
    const SourceView forms[] = {{src.data(), nullptr, nullptr, kW, kH}, {nullptr, palette.data(), indices.data(), kW, kH}};
    struct Case {
        Rect dest;
        Vorn::RectD part;
    };
    const Case cases[] = {{{0, 0, 30, 20}, {0, 0, 21, 13}},      {{2, 3, 7, 5}, {0.5, 0.25, 21, 13}},
                          {{0, 0, 1, 1}, {3, 3, 2, 2}},          {{5, 1, 25, 19}, {-2.5, -1, 24, 15}},
                          {{1, 0, 13, 9}, {10.75, 6.5, 3.3, 2.2}}, {{0, 4, 29, 3}, {0, 12, 21, 1}}};
    for (const SourceView& sv : forms)
        for (const Case& c : cases) {
            Words frame = RandomWords(30 * 20, 92), expected = frame;
            if (sv.IsPalettized())
                StretchFastLoop<ArgbMemoryFormat, PaletteSource>(ArgbView{expected.data(), 30, 30, 20}, sv, c.dest, c.part);
            else
                StretchFastLoop<ArgbMemoryFormat, Bits32Source>(ArgbView{expected.data(), 30, 30, 20}, sv, c.dest, c.part);
            const Words before = frame;
            ForEachVectorLevel([&](int level) {
                frame = before;
                StretchFast(ArgbView{frame.data(), 30, 30, 20}, sv, c.dest, c.part);
                EXPECT_EQ(frame, expected) << "level " << level << " palette " << sv.IsPalettized() << " dest " << c.dest.x << "," << c.dest.y
                                       << " " << c.dest.width << "x" << c.dest.height;
            });
        }
}

}  // namespace

namespace {

// The filtered stretch against its reference loop: shrinking, growing and both mixed, widths around the
// vector widths, fractional parts, parts reaching past the image edges and destinations at every edge of
// a frame with alpha; both source forms. One after another, so each call starts from working rows that
// an earlier call of another size left behind.
TEST(FastStretch, FilteredMatchesTheReferenceLoop)
{
    constexpr int kW = 23, kH = 14, kFW = 40, kFH = 24;
    Words src = RandomWords(kW * kH, 95);
    std::vector<std::uint8_t> indices(src.size());
    Words palette = RandomWords(256, 96);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(src[i] >> 5);
    const SourceView forms[] = {{src.data(), nullptr, nullptr, kW, kH},
                                {nullptr, palette.data(), indices.data(), kW, kH}};
    struct Case {
        Rect dest;
        Vorn::RectD part;
    };
    const Case cases[] = {
        {{0, 0, 40, 24}, {0, 0, 23, 14}},          {{0, 0, 9, 5}, {0, 0, 23, 14}},
        {{3, 2, 17, 9}, {0.5, 0.25, 22, 13}},      {{39, 23, 1, 1}, {3, 3, 2, 2}},
        {{0, 0, 1, 1}, {0, 0, 23, 14}},            {{31, 0, 9, 24}, {-2.5, -1, 24, 15}},
        {{1, 0, 16, 3}, {10.75, 6.5, 3.3, 2.2}},   {{0, 20, 40, 4}, {0, 12, 23, 2}},
        {{5, 4, 8, 20}, {4.2, 0, 19, 3.5}},        {{0, 7, 33, 2}, {1, 1.5, 7.25, 11}},
        {{2, 1, 4, 4}, {20, 11, 9, 9}},            {{0, 0, 15, 15}, {0.1, 0.9, 15, 15}},
        {{20, 3, 7, 12}, {22.5, 13.5, 4, 4}},      {{0, 0, 40, 24}, {30, 0, 5, 5}},
    };
    for (const SourceView& sv : forms)
        for (const Case& c : cases) {
            Words frame = RandomWords(kFW * kFH, 97), expected = frame;
            const ArgbView ref{expected.data(), kFW, kFW, kFH}, fast{frame.data(), kFW, kFW, kFH};
            const bool drewRef = sv.IsPalettized()
                                     ? StretchFilteredReferenceLoop<ArgbMemoryFormat, PaletteSource>(ref, sv, c.dest, c.part)
                                     : StretchFilteredReferenceLoop<ArgbMemoryFormat, Bits32Source>(ref, sv, c.dest, c.part);
            const Words before = frame;
            ForEachVectorLevel([&](int level) {
                frame = before;
                const bool drew = StretchFiltered(fast, sv, c.dest, c.part);
                EXPECT_EQ(drew, drewRef);
                EXPECT_EQ(frame, expected) << "level " << level << " palette " << sv.IsPalettized() << " dest "
                                           << c.dest.x << "," << c.dest.y << " " << c.dest.width << "x"
                                           << c.dest.height << " part " << c.part.x << "," << c.part.y << " "
                                           << c.part.width << "x" << c.part.height;
            });
        }
}

// Channel layout of a test surface format, with saturation tables as the display builds them.
struct TestChannels {
    std::vector<int> sat[3];
    DisplayChannels ch;
    explicit TestChannels(const SurfaceFormat& f)
    {
        const std::uint32_t masks[3] = {f.rm, f.gm, f.bm};
        int shift[3], bits[3];
        for (int q = 0; q < 3; ++q) {
            shift[q] = __builtin_ctz(masks[q]);
            bits[q] = __builtin_popcount(masks[q]);
            const int top = (1 << bits[q]) - 1;
            sat[q].resize(static_cast<std::size_t>(2 * top + 2));
            for (int i = 0; i < static_cast<int>(sat[q].size()); ++i)
                sat[q][static_cast<std::size_t>(i)] = std::min(i, top);
        }
        ch = DisplayChannels{shift[0], shift[1], shift[2], bits[0], bits[1], bits[2],
                             sat[0].data(), sat[1].data(), sat[2].data()};
    }
};

// The surface stretch against its per-pixel loop in every drawing mode, white and tinted (alpha 0, a
// part and 255), mirrored or not, growing and shrinking, destinations at every surface edge.
TEST(FastSurface, StretchMatchesReference)
{
    NativeFixture fx(40);
    const Color colours[] = {Color::White, Color(12, 200, 99, 255), Color(255, 255, 255, 128),
                             Color(90, 10, 240, 77), Color(80, 80, 80, 0)};
    struct Case {
        Rect dest;
        Vorn::RectD part;
    };
    const Case cases[] = {{{0, 0, 37, 11}, {0, 0, 29, 7}},       {{3, 2, 5, 3}, {2.5, 1.25, 20, 5.5}},
                          {{0, 0, 1, 1}, {3, 3, 2, 2}},          {{36, 10, 1, 1}, {28, 6, 1, 1}},
                          {{21, 0, 16, 11}, {0, 0, 29, 7}},      {{0, 4, 17, 7}, {10.75, 0.5, 8.2, 6.4}},
                          {{4, 0, 9, 11}, {0, 0, 9, 7}},         {{0, 3, 8, 1}, {0, 6, 29, 1}}};
    for (const SurfaceFormat& f : kFormats) {
        // Native words in the surface's own width, so the 16-bit forms see what the display gives them.
        NativeFixture local = fx;
        if (f.bits == 16)
            for (auto* words : {&local.native, &local.palette})
                for (auto& w : *words)
                    w &= 0xFF00FFFFu;
        const TestChannels tc(f);
        for (const SourceCase& sc : kSources)
            for (const Color& c : colours)
                for (const int mode : {0, 1})
                    for (const bool mirror : {false, true})
                        for (const Case& k : cases) {
                            TestSurface fast(f, 41), ref(f, 41);
                            SurfaceStretch(fast.Target(), tc.ch, local.Source(sc.indexed), k.dest, k.part, c, mode,
                                           mirror);
                            Reference::SurfaceStretch(ref.Target(), tc.ch, local.Source(sc.indexed), k.dest, k.part,
                                                      c, mode, mirror);
                            EXPECT_EQ(fast.bytes, ref.bytes)
                                << f.name << " " << sc.name << " alpha " << c.alpha << " mode " << mode
                                << " mirror " << mirror << " dest " << k.dest.x << "," << k.dest.y << " "
                                << k.dest.width << "x" << k.dest.height;
                        }
    }
}

}  // namespace

namespace {

// Long opaque runs (copied as they are, eight words at a time into 16-bit rows) broken by a partial
// or transparent pixel now and then, with every bit of the high halves set at random.
TEST(FastSurface, LongOpaqueRunsMatchReference)
{
    NativeFixture fx(50);
    for (std::size_t i = 0; i < fx.native.size(); ++i)
        if (i % 13 != 5)
            fx.native[i] |= 0xFF000000u;
    fx.runs = AlphaRuns(fx.native, NativeFixture::kSrcW, NativeFixture::kSrcH);
    for (const SurfaceFormat& f : kFormats)
        for (const bool mirror : {false, true})
            for (const Placement& p : kPlacements) {
                TestSurface fast(f, 51), ref(f, 51);
                SurfaceRunBlit(fast.Target(), p.x, p.y, fx.Source(false), p.src, Color::White, mirror);
                Reference::SurfaceRunBlit(ref.Target(), p.x, p.y, fx.Source(false), p.src, Color::White, mirror);
                EXPECT_EQ(fast.bytes, ref.bytes) << f.name << " mirror " << mirror << " at " << p.x << "," << p.y
                                                 << " width " << p.src.width;
            }
}

}  // namespace
