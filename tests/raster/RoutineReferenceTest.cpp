// Every slot of every row against a slow reference written from the formulas, over random
// triangles, textures, vertex colours, draw colours and destinations (fixed seeds).

#include <algorithm>
#include <random>

#include "raster/RasterTestSupport.h"

namespace Vorn {
namespace {

using namespace RasterTest;

enum class Fmt { k8888, k888, k565, k555 };

// Each row has 32 slots. Slot 75 gives 75/32 = 2, the 565 format, and rows past 3 fall back to
// 8888.
Fmt RowFormat(int slot)
{
    switch (slot / 32) {
    case 1: return Fmt::k888;
    case 2: return Fmt::k565;
    case 3: return Fmt::k555;
    default: return Fmt::k8888;
    }
}

// ---- reference walk: closed forms per row and per pixel ----

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Wraps to 32 bits in two's complement, matching the routines' int32 arithmetic.
int32_t W32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Multiplies in unsigned 64 bits, shifts the signed result arithmetically, then wraps it to 32
// bits. For example, Ms(0x20000, 0x8000, 16) = 0x10000.
int32_t Ms(int64_t p, int64_t q, int s) { return W32(static_cast<int64_t>(static_cast<uint64_t>(p) * static_cast<uint64_t>(q)) >> s); }

struct RefPixel {
    int x;
    int y;
    // Holds up to six interpolated attributes, starting at index first of the vertex arrays.
    uint32_t value[6];
};

// Visits the pixels of the triangle with the attributes first..first+count-1 at each pixel.
std::vector<RefPixel> ReferenceWalk(std::array<std::array<int32_t, 8>, 3> v, int first, int count)
{
    std::vector<RefPixel> out;
    auto& T0 = v[0];
    (void)T0;
    // Three swaps sort the vertices by y into top, middle and bottom.
    if (v[0][1] > v[1][1]) std::swap(v[0], v[1]);
    if (v[1][1] > v[2][1]) std::swap(v[1], v[2]);
    if (v[0][1] > v[1][1]) std::swap(v[0], v[1]);
    const auto& T = v[0];
    const auto& M = v[1];
    const auto& B = v[2];
    // Rows are covered from ceil(y), in pixels, up to but excluding the bottom's ceil. A y of
    // 0x18000 (1.5) gives row 2.
    const int64_t topRow = FloorDiv(static_cast<int64_t>(T[1]) + 0xFFFF, 65536);
    const int64_t midRow = FloorDiv(static_cast<int64_t>(M[1]) + 0xFFFF, 65536);
    const int64_t bottomRow = FloorDiv(static_cast<int64_t>(B[1]) + 0xFFFF, 65536);
    if (topRow == bottomRow)
        return out;
    // 2^48/dy makes Ms(dx, inv, 32) equal dx/dy in 16.16. For example, dx 0x20000 and dy 0x40000
    // give inv 2^30 and a slope of 0x8000, which is 0.5.
    const int64_t invLong = (int64_t{1} << 48) / (B[1] - T[1]);
    const int32_t slopeX = Ms(B[0] - T[0], invLong, 32);
    const int32_t dyMid = M[1] - T[1];
    const int32_t xAtMid = W32(int64_t{T[0]} + Ms(dyMid, slopeX, 16));
    // When the long edge passes through the middle vertex, the triangle has no width and nothing
    // is drawn.
    if (xAtMid == M[0])
        return out;
    // The 16.16 distance from the top vertex down to the first covered row, used to step every
    // attribute onto that row.
    const int32_t pre = W32(topRow * 65536 - T[1]);
    const int64_t invWidth = (int64_t{1} << 48) / (static_cast<int64_t>(M[0]) - xAtMid);
    int32_t slope[6], longStart[6], gradient[6];
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        slope[k] = Ms(B[i] - T[i], invLong, 32);
        longStart[k] = W32(int64_t{T[i]} + Ms(pre, slope[k], 16));
        // The attribute's difference between the middle vertex and the long edge at the same
        // height, computed in 64 bits. Dividing it by the width gives the per-pixel gradient.
        const int64_t across = int64_t{M[i]} - (int64_t{T[i]} + ((int64_t{dyMid} * slope[k]) >> 16));
        gradient[k] = Ms(across, invWidth, 32);
    }
    const int32_t longStartX = W32(int64_t{T[0]} + Ms(pre, slopeX, 16));
    const bool longLeft = xAtMid < M[0];
    for (int64_t row = topRow; row < bottomRow; ++row) {
        const int64_t i = row - topRow;
        const int32_t longX = W32(longStartX + i * slopeX);
        int32_t shortX;
        // Rows above midRow follow the top-to-middle edge. When dyMid is 0, topRow equals midRow,
        // so this division is never reached, and in the same way no row reaches the lower branch
        // when the bottom and middle heights match.
        if (row < midRow) {
            const int32_t s = Ms(M[0] - T[0], (int64_t{1} << 48) / dyMid, 32);
            shortX = W32(int64_t{T[0]} + Ms(s, pre, 16) + i * s);
        } else {
            const int32_t s = Ms(B[0] - M[0], (int64_t{1} << 48) / (B[1] - M[1]), 32);
            const int32_t pre2 = W32(midRow * 65536 - M[1]);
            shortX = W32(int64_t{M[0]} + Ms(s, pre2, 16) + (row - midRow) * s);
        }
        const int64_t left = longLeft ? longX : shortX;
        const int64_t right = longLeft ? shortX : longX;
        // Columns ceil(left) through ceil(right)-1 are covered. For example, 14.5 to 24.5 gives
        // 15..24.
        const int64_t start = FloorDiv(left + 0xFFFF, 65536);
        const int64_t end = FloorDiv(right + 0xFFFF, 65536);
        for (int64_t c = start; c < end; ++c) {
            RefPixel p{static_cast<int>(c), static_cast<int>(row), {}};
            for (int k = 0; k < count; ++k) {
                const int32_t longK = W32(int64_t{longStart[k]} + i * slope[k]);
                // Starts from the long edge's value and adds the gradient times the distance from
                // longX to the first column, then steps by one gradient per column.
                const int32_t firstValue = W32(int64_t{longK} + Ms(gradient[k], W32(start * 65536 - longX), 16));
                p.value[k] = static_cast<uint32_t>(W32(int64_t{firstValue} + (c - start) * gradient[k]));
            }
            out.push_back(p);
        }
    }
    return out;
}

// ---- reference fetches, per channel ----

uint32_t RefTexel(const SwRasterTexture& t, int64_t index)
{
    // Indices outside the texel array read as 0. Indices are linear, so on a width of 3, column 3
    // of row 0 reads texel (0,1).
    return (index >= 0 && index < t.texelCount) ? t.bits[index] : 0u;
}

uint32_t RefNearest(const SwRasterTexture& t, uint32_t u, uint32_t v)
{
    return RefTexel(t, int64_t{v >> 16} * t.width + (u >> 16));
}

uint32_t RefBilinear(const SwRasterTexture& t, uint32_t u, uint32_t v)
{
    // Moving back half a texel puts the weights on texel centres. The weights are odd values from
    // 1 to 65535, so u = 0x18000 gives column 1 with wu = 1.
    const int64_t su = static_cast<int32_t>(u - 0x8000u);
    const int64_t sv = static_cast<int32_t>(v - 0x8000u);
    const int64_t col = FloorDiv(su, 65536);
    const int64_t row = FloorDiv(sv, 65536);
    const uint32_t wu = static_cast<uint32_t>((su - col * 65536) & 0xFFFE) + 1;
    const uint32_t wv = static_cast<uint32_t>((sv - row * 65536) & 0xFFFE) + 1;
    const int64_t base = row * t.width + col;
    const uint32_t texel[4] = {RefTexel(t, base), RefTexel(t, base + 1), RefTexel(t, base + t.width),
                               RefTexel(t, base + t.width + 1)};
    // Each corner's area weight scales its alpha, and each channel is then summed times that
    // scaled alpha. The colours come out premultiplied and are shifted down by 8.
    const uint64_t area[4] = {((65536ull - wu) * (65536ull - wv)) >> 16, ((65536ull - wv) * wu) >> 16,
                              ((65536ull - wu) * wv) >> 16, (uint64_t{wu} * wv) >> 16};
    uint32_t alpha = 0, red = 0, green = 0, blue = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = static_cast<uint32_t>(((texel[i] >> 24) * area[i]) >> 16);
        alpha += w;
        red += ((texel[i] >> 16) & 0xFF) * w;
        green += ((texel[i] >> 8) & 0xFF) * w;
        blue += (texel[i] & 0xFF) * w;
    }
    return (alpha << 24) | ((red >> 8) << 16) | ((green >> 8) << 8) | (blue >> 8);
}

// ---- reference stores ----

uint32_t Channel(uint32_t pixel, int i) { return (pixel >> (16 - 8 * i)) & 0xFF; }

uint32_t RefOpaque(Fmt f, const uint32_t c[3])
{
    switch (f) {
    // 565 and 555 keep the high bits of each channel. For example, (255,128,8) gives 31<<11 |
    // 32<<5 | 1.
    case Fmt::k565: return ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3);
    case Fmt::k555: return ((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3);
    default: return 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
    }
}

// Alpha-keeping blend with the three terms in bits 24..31, 16..23 and 8..15.
uint32_t RefKeepAlpha(uint32_t d, const uint32_t term[3], uint32_t sa)
{
    const uint32_t da = d >> 24;
    // The combined coverage. For example, sa 128 over da 0 gives L = 128 and an output alpha of
    // 127.
    const uint32_t L = 256 - (((256 - sa) * (256 - da)) >> 8);
    // L is 0 only when sa and da are both 0.
    if (L == 0)
        return d; // nothing over nothing
    uint32_t out = (L - 1) << 24;
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const uint32_t weighted = ((Channel(d, i) * da) >> 8) << shift;
        // The destination channel, weighted by its own alpha and by 256-sa, is added to the term,
        // divided by the coverage and masked to its byte lane.
        out |= (((256 - sa) * weighted + term[i]) / L) & (0xFFu << shift);
    }
    return out;
}

// src: 8-bit source channels already carrying their weight.
uint32_t RefBlend(Fmt f, uint32_t d, const uint32_t src[3], uint32_t ma)
{
    if (f == Fmt::k8888) {
        const uint32_t term[3] = {src[0] << 24, src[1] << 16, src[2] << 8};
        return RefKeepAlpha(d, term, ma);
    }
    // 888 forces alpha to 0xFF and adds the weighted source to the destination scaled by 255-ma,
    // shifted down by 8.
    if (f == Fmt::k888) {
        uint32_t out = 0xFF000000u;
        for (int i = 0; i < 3; ++i)
            out |= (src[i] + ((Channel(d, i) * (255 - ma)) >> 8)) << (16 - 8 * i);
        return out;
    }
    // 16-bit rows reduce 255-ma to five bits. For example, ma 0 gives a factor of 31, so a
    // destination channel of 31 becomes 30 plus the source.
    const uint32_t factor = (255 - ma) >> 3;
    const bool six = f == Fmt::k565;
    const uint32_t dr = six ? (d >> 11) & 31 : (d >> 10) & 31;
    const uint32_t dg = six ? (d >> 5) & 63 : (d >> 5) & 31;
    const uint32_t db = d & 31;
    const uint32_t r = (src[0] >> 3) + ((dr * factor) >> 5);
    const uint32_t g = (src[1] >> (six ? 2 : 3)) + ((dg * factor) >> 5);
    const uint32_t b = (src[2] >> 3) + ((db * factor) >> 5);
    return six ? (r << 11) + (g << 5) + b : (r << 10) + (g << 5) + b;
}

// ---- reference pixel steps ----

uint32_t RefVertexColorStep(Fmt f, uint32_t d, const uint32_t* c)
{
    const uint32_t a = c[0], r = c[1], g = c[2], b = c[3];
    // The channels are bytes shifted into 16.16. An alpha above 240 stores opaquely, and an alpha
    // of 8 or less leaves the destination unchanged.
    if (a > 0xF00000u) {
        const uint32_t ch[3] = {(r >> 16) & 0xFF, (g >> 16) & 0xFF, (b >> 16) & 0xFF};
        return RefOpaque(f, ch);
    }
    if (a <= 0x80000u)
        return d;
    const uint32_t A = a >> 16;
    if (f == Fmt::k8888) {
        const uint32_t term[3] = {(r * A) & 0xFF000000u, ((g >> 8) * A) & 0xFF0000u, ((b >> 16) * A) & 0xFF00u};
        return RefKeepAlpha(d, term, A);
    }
    // Red and blue are multiplied by A in one word and masked back to their lanes.
    const uint32_t rb = ((((r & 0xFF0000u) | (b >> 16)) * A) >> 8) & 0xFF00FFu;
    const uint32_t gg = (((g & 0xFF0000u) * A) >> 16) & 0xFF00u;
    const uint32_t src[3] = {rb >> 16, gg >> 8, rb & 0xFF};
    return RefBlend(f, d, src, A);
}

struct Letters {
    // Flag bits 8, 4, 2 and 1 of the slot.
    bool alpha, vertex, color, bilinear;
};

uint32_t RefTexturedStep(Fmt f, Letters l, uint32_t d, const uint32_t* c, const SwRasterTexture& tex,
                         const SwRasterColor& col)
{
    // With vertex colours, u and v follow the four colour attributes.
    const uint32_t u = c[l.vertex ? 4 : 0], v = c[l.vertex ? 5 : 1];
    const uint32_t t = l.bilinear ? RefBilinear(tex, u, v) : RefNearest(tex, u, v);
    const uint32_t ta = t >> 24;
    // Alpha slots skip texels whose alpha is 8 or less.
    if (l.alpha && ta <= 8)
        return d;
    uint32_t mc[3] = {Channel(t, 0), Channel(t, 1), Channel(t, 2)};
    uint32_t ma = ta;
    if (!l.vertex && !l.color) {
        if (!l.alpha)
            return RefOpaque(f, mc);
    } else {
        const uint32_t record[4] = {uint32_t(col.alpha), uint32_t(col.red), uint32_t(col.green), uint32_t(col.blue)};
        uint32_t factor[4];
        for (int i = 0; i < 4; ++i)
            factor[i] = l.vertex && l.color ? (record[i] * c[i]) >> 24 : l.vertex ? c[i] >> 16 : record[i];
        const uint32_t kA = factor[0];
        for (int i = 0; i < 3; ++i) {
            mc[i] = ((mc[i] * factor[i + 1]) >> 8) & 0xFF;
            // Bilinear colours are already premultiplied by texel alpha, so they take kA here.
            // Nearest ones are multiplied by ma further down instead.
            if (l.bilinear)
                mc[i] = ((mc[i] * kA) >> 8) & 0xFF;
        }
        // Slots without alpha treat the texel alpha as 255.
        ma = l.alpha ? (ta * kA) >> 8 : (255 * kA) >> 8;
    }
    // A combined alpha of 240 or more stores opaquely.
    if (ma >= 240)
        return RefOpaque(f, mc);
    uint32_t src[3];
    for (int i = 0; i < 3; ++i)
        src[i] = l.bilinear ? mc[i] : (mc[i] * ma) >> 8;
    return RefBlend(f, d, src, ma);
}

// ---- the comparison ----

struct Scene {
    std::array<SwRasterVertex, 3> tri;
    std::vector<uint32_t> texels;
    SwRasterTexture texture;
    SwRasterColor color;
};

Scene RandomScene(std::mt19937& rng, int size)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto byte = [&]() {
        // A third of the bytes come from values just around the 8/9 and 240/241 thresholds and the
        // ends of the range.
        const int special[] = {0, 1, 8, 9, 128, 239, 240, 241, 254, 255};
        return pick(0, 2) == 0 ? special[pick(0, 9)] : pick(0, 255);
    };
    Scene s{};
    const int w = pick(1, 9), h = pick(1, 9);
    s.texels.resize(static_cast<std::size_t>(w * h));
    for (auto& t : s.texels)
        t = (uint32_t(byte()) << 24) | (uint32_t(byte()) << 16) | (uint32_t(byte()) << 8) | uint32_t(byte());
    s.texture = SwRasterTexture{s.texels.data(), 0, (w - 1) << 16, (h - 1) << 16, w, w * h, h};
    s.color = SwRasterColor{byte(), byte(), byte(), byte()};
    for (auto& v : s.tri) {
        v.x = pick(0, (size - 1) * kOne);
        v.y = pick(0, (size - 1) * kOne);
        v.a = byte() << 16;
        v.r = byte() << 16;
        v.g = byte() << 16;
        v.b = byte() << 16;
        // Texture positions reach half a texture beyond each side, so out-of-range reads are
        // exercised.
        v.u = pick(-w * kOne / 2, w * 3 * kOne / 2);
        v.v = pick(-h * kOne / 2, h * 3 * kOne / 2);
    }
    return s;
}

template <class Pixel>
void CompareSlot(int slot, int scenes, uint32_t seed)
{
    constexpr int kSize = 24;
    const Fmt f = RowFormat(slot);
    const int flags = slot % 32;
    const bool textured = flags & 16, vertex = flags & 4, color = flags & 2;
    const Letters letters{(flags & 8) != 0, vertex, color, (flags & 1) != 0};
    // In these slots, the vertex colours are scaled by the draw colour before the walk. For
    // example, vertex alpha 0x800000 times 255, shifted by 8, gives 0x7F8000.
    const bool prescale = vertex && color && (!textured || f != Fmt::k8888);
    // The seed depends on the slot, so a failing slot reproduces alone.
    std::mt19937 rng(seed + static_cast<uint32_t>(slot));

    for (int n = 0; n < scenes; ++n) {
        const Scene s = RandomScene(rng, kSize);
        Canvas<Pixel> actual(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                actual.At(x, y) = static_cast<Pixel>(rng());
        // Copied before drawing, so both canvases start from the same pixels and guard.
        Canvas<Pixel> expected = actual;

        SwRasterVariantTable[slot](s.tri.data(), actual.Bits(), actual.PitchBytes(), &s.texture, &s.color);

        std::array<std::array<int32_t, 8>, 3> w;
        for (int i = 0; i < 3; ++i) {
            const auto& v = s.tri[i];
            w[i] = {v.x, v.y, v.a, v.r, v.g, v.b, v.u, v.v};
            if (prescale) {
                const uint32_t k[4] = {uint32_t(s.color.alpha), uint32_t(s.color.red), uint32_t(s.color.green),
                                       uint32_t(s.color.blue)};
                for (int j = 0; j < 4; ++j)
                    w[i][2 + j] = static_cast<int32_t>((static_cast<uint32_t>(w[i][2 + j]) * k[j]) >> 8);
            }
        }
        // Attributes are laid out x, y, a, r, g, b, u, v. Vertex slots walk from index 2, adding u
        // and v when textured, and the others walk u and v from index 6.
        const int first = vertex ? 2 : 6;
        const int count = (vertex ? 4 : 0) + (textured ? 2 : 0);
        for (const RefPixel& p : ReferenceWalk(w, first, count)) {
            Pixel& d = expected.At(p.x, p.y);
            // Slots without texture or vertex colours must leave every pixel as it was.
            if (textured)
                d = static_cast<Pixel>(RefTexturedStep(f, letters, d, p.value, s.texture, s.color));
            else if (vertex)
                d = static_cast<Pixel>(RefVertexColorStep(f, d, p.value));
        }
        ASSERT_TRUE(actual.GuardIntact()) << "slot " << slot;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_EQ(actual.At(x, y), expected.At(x, y))
                    << "slot " << slot << " scene " << n << " pixel " << x << "," << y;
    }
}

TEST(RasterRoutines, ThirtyTwoBitRowsMatchTheReference)
{
    EnsureTable();
    // Rows 0 and 1 are the 32-bit ones. Slots 64 to 127 draw 16-bit pixels.
    for (int slot = 0; slot < 64; ++slot)
        CompareSlot<uint32_t>(slot, 40, 1000);
}

TEST(RasterRoutines, SixteenBitRowsMatchTheReference)
{
    EnsureTable();
    for (int slot = 64; slot < 128; ++slot)
        CompareSlot<uint16_t>(slot, 40, 2000);
}

} // namespace
} // namespace Vorn
