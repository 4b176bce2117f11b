// The polygon entry: strips, clipping, fixed-point conversion, flags and fans.

#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include "engine/graphics/MemoryImage.h"
#include "engine/util/Rect.h"
#include "raster/RasterTestSupport.h"

namespace Vorn {
namespace {

using namespace RasterTest;

// Arguments come in the order x, y, colour, u, v, but TriVertex is filled as x, y, u, v, colour.
// Colour defaults to 0, so such a vertex has alpha 0 as well as black.
TriVertex V(float x, float y, uint32_t color = 0, float u = 0, float v = 0) { return TriVertex{x, y, u, v, color}; }

const Color kWhiteColor(255, 255, 255, 255);

// Every test that calls Draw keeps a SlotSpy alive and checks only the recorded calls, never this
// static four-word buffer with pitch 400. The default clip is 100 by 100, with the 8888 format,
// nearest sampling and no vertex colours.
void Draw(const std::vector<TriVertex>& list, MemoryImage* texture = nullptr, const Color& color = kWhiteColor,
          const Rect& clip = Rect(0, 0, 100, 100), int format = PIXFMT_8888, bool bilinear = false,
          bool vertexColors = false)
{
    static uint32_t pixels[4];
    SwRasterDrawPolygon(list.data(), static_cast<int>(list.size()), texture, color, DRAWMODE_NORMAL, clip, pixels,
                        400, format, bilinear, vertexColors);
}

// Reduces a recorded call to the fixed-point x, y of its three vertices, so whole triangles
// compare in one EXPECT_EQ.
std::array<std::pair<int32_t, int32_t>, 3> Positions(const SlotSpy::Call& call)
{
    return {{{call.triangle[0].x, call.triangle[0].y},
             {call.triangle[1].x, call.triangle[1].y},
             {call.triangle[2].x, call.triangle[2].y}}};
}

std::pair<int32_t, int32_t> P(float x, float y)
{
    return {static_cast<int32_t>(x * 65536.0f), static_cast<int32_t>(y * 65536.0f)};
}

// Triangle i uses vertices i, i+1 and i+2, and odd triangles swap their last two. With four
// vertices the second triangle is (1, 3, 2). With five the third is (2, 3, 4) in order. Fewer than
// three vertices draw nothing.
TEST(RasterEntry, ReadsTheVertexListAsAStrip)
{
    SlotSpy spy;
    Draw({V(0, 0), V(10, 0), V(0, 10), V(10, 10)});
    ASSERT_EQ(SlotSpy::calls().size(), 2u);
    EXPECT_EQ(Positions(SlotSpy::calls()[0]), (std::array{P(0, 0), P(10, 0), P(0, 10)}));
    EXPECT_EQ(Positions(SlotSpy::calls()[1]), (std::array{P(10, 0), P(10, 10), P(0, 10)}));

    SlotSpy::calls().clear();
    Draw({V(0, 0), V(10, 0), V(0, 10), V(10, 10), V(20, 20)});
    ASSERT_EQ(SlotSpy::calls().size(), 3u);
    EXPECT_EQ(Positions(SlotSpy::calls()[2]), (std::array{P(0, 10), P(10, 10), P(20, 20)}));

    SlotSpy::calls().clear();
    Draw({V(0, 0), V(10, 0)});
    EXPECT_TRUE(SlotSpy::calls().empty());
}

// Width and height act as exclusive limits, so the largest x kept is width - 1. The clipped
// polygon is drawn as a fan from its first vertex: triangle k is (0, k+1, k+2).
TEST(RasterEntry, ClipsToTheInclusiveRectangleAndDrawsAFan)
{
    SlotSpy spy;
    // Inside, one vertex exactly on the right bound (799 for width 800): passed through unchanged.
    Draw({V(10, 10), V(799, 10), V(10, 599)}, nullptr, kWhiteColor, Rect(0, 0, 800, 600));
    ASSERT_EQ(SlotSpy::calls().size(), 1u);
    EXPECT_EQ(Positions(SlotSpy::calls()[0]), (std::array{P(10, 10), P(799, 10), P(10, 599)}));

    // One corner beyond the right bound: a quadrilateral drawn as (0,1,2), (0,2,3).
    SlotSpy::calls().clear();
    // With width 11 the bound is x = 10. Vertex (20, 5) lies outside, and the two edges crossing x
    // = 10 turn the triangle into four vertices.
    Draw({V(0, 0), V(20, 5), V(0, 10)}, nullptr, kWhiteColor, Rect(0, 0, 11, 100));
    ASSERT_EQ(SlotSpy::calls().size(), 2u);
    const auto first = Positions(SlotSpy::calls()[0]);
    const auto second = Positions(SlotSpy::calls()[1]);
    // The fan shares vertex 0, and the second triangle starts where the first one ended.
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[2], second[1]);
    for (const auto& call : SlotSpy::calls())
        for (const auto& v : call.triangle)
            EXPECT_LE(v.x, 10 * kOne);

    // Empty clip rectangle: nothing.
    SlotSpy::calls().clear();
    // Width 0 leaves no column at all, so not even a vertex at x = 0 is drawn.
    Draw({V(0, 0), V(20, 5), V(0, 10)}, nullptr, kWhiteColor, Rect(0, 0, 0, 100));
    EXPECT_TRUE(SlotSpy::calls().empty());
}

// Each of the four bounds can add at most one vertex to the polygon, so a triangle grows to no
// more than 7. The fixed seed makes the 4000 cases repeat exactly, and the last check proves that
// 7 is actually reached.
TEST(RasterClip, PolygonsStayInsideTheBoundsWithAtMostSevenVertices)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-40, 60);
    int largest = 0;
    for (int n = 0; n < 4000; ++n) {
        const TriVertex a = V(coord(rng), coord(rng)), b = V(coord(rng), coord(rng)), c = V(coord(rng), coord(rng));
        const TriVertex* const tri[3] = {&a, &b, &c};
        SwRasterClipPool pool;
        const TriVertex* out[kSwRasterMaxPolygon];
        // The bounds are inclusive on both axes, from 0 to 19.
        const int count = SwRasterClipTriangle(pool, out, tri, 0, 19, 0, 19);
        ASSERT_TRUE(count == 0 || (count >= 3 && count <= 7)) << count;
        // The output list ends with a null entry after the last vertex, even when no vertex is
        // left.
        ASSERT_EQ(out[count], nullptr);
        largest = std::max(largest, count);
        for (int i = 0; i < count; ++i) {
            ASSERT_GE(out[i]->x, 0.0f);
            ASSERT_LE(out[i]->x, 19.0f);
            ASSERT_GE(out[i]->y, 0.0f);
            ASSERT_LE(out[i]->y, 19.0f);
        }
    }
    EXPECT_EQ(largest, 7);
}

TEST(RasterClip, NewVerticesInterpolateEveryField)
{
    TriVertex made{};
    const TriVertex inside = V(2, 4, 0xFF00FF10u, 1.0f, 0.5f);
    const TriVertex outside = V(-2, 0, 0x00FF0000u, 0.0f, 0.0f);
    // The cut at x = 0 lies halfway from x = 2 to x = -2, so t = 0.5. That gives y = 4 - 2 = 2, u
    // = 0.5 and v = 0.25, and each colour byte is the average of its two ends.
    SwRasterLerpAtX(&made, &inside, &outside, 0);
    EXPECT_FLOAT_EQ(made.x, 0);
    EXPECT_FLOAT_EQ(made.y, 2);
    EXPECT_FLOAT_EQ(made.u, 0.5f);
    EXPECT_FLOAT_EQ(made.v, 0.25f);
    EXPECT_EQ(made.color, 0x7F7F7F08u); // each byte cut toward zero: 127.5 -> 127, 8 -> 8
}

TEST(RasterClip, CoordinatesFarOutsideAreCutAtTheBound)
{
    // Rounding on a coordinate of 1e9 could otherwise leave the cut point pixels beyond the bound.
    TriVertex made{};
    const TriVertex inside = V(0, 0);
    const TriVertex outside = V(1.0e9f, 3.0f);
    SwRasterLerpAtX(&made, &inside, &outside, 799);
    EXPECT_LE(made.x, 799.0f);
    // The cut point must still be close to the bound, not pulled back toward the inside vertex.
    EXPECT_GT(made.x, 700.0f);
}

TEST(RasterClip, TrianglesWithCoordinatesThatAreNotNumbersAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::array<std::array<TriVertex, 3>, 4> cases = {{
        {V(nan, 5), V(10, 0), V(0, 10)},
        {V(5, 5), V(10, nan), V(0, 10)},
        {V(5, 5), V(10, 0), V(inf, 10)},
        {V(5, 5), V(10, 0), V(0, -inf)},
    }};
    SlotSpy spy;
    // Each case is checked twice: directly with SwRasterClipTriangle, which must return 0, and
    // through the full entry, which must reach no routine.
    for (const auto& tri : cases) {
        const TriVertex* const in[3] = {&tri[0], &tri[1], &tri[2]};
        SwRasterClipPool pool;
        const TriVertex* out[kSwRasterMaxPolygon];
        EXPECT_EQ(SwRasterClipTriangle(pool, out, in, 0, 99, 0, 99), 0);
        Draw({tri[0], tri[1], tri[2]});
    }
    EXPECT_TRUE(SlotSpy::calls().empty());
}

TEST(RasterEntry, PassesFlagsRecordsAndFixedPointValues)
{
    MemoryImage texture;
    texture.Create(64, 32);
    texture.SetImageMode(false, false); // opaque: no texture alpha unless bilinear

    SlotSpy spy;
    // u and v are scaled by the texture size into fixed point. For example, u 1.0 on width 64
    // becomes 64 * kOne, and v 0.5 on height 32 becomes 16 * kOne. The vertex colour 0x80FF0000 is
    // split into channels shifted left by 16.
    Draw({V(0, 0, 0x80FF0000u, 1.0f, 0.5f), V(10, 0, 0, 0.5f, 0.25f), V(0, 10, 0, 0, 1.0f)}, &texture,
         Color(255, 255, 255, 254), Rect(0, 0, 100, 100), PIXFMT_565, false, true);
    ASSERT_EQ(SlotSpy::calls().size(), 1u);
    const SlotSpy::Call& call = SlotSpy::calls()[0];
    EXPECT_EQ(call.slot, 64 + 16 + 4 + 2); // 5-6-5, textured, vertex colours, tint
    EXPECT_EQ(call.triangle[0].u, 64 * kOne);
    EXPECT_EQ(call.triangle[0].v, 16 * kOne);
    EXPECT_EQ(call.triangle[1].u, 32 * kOne);
    EXPECT_EQ(call.triangle[1].v, 8 * kOne);
    EXPECT_EQ(call.triangle[0].a, 128 << 16);
    EXPECT_EQ(call.triangle[0].r, 255 << 16);
    EXPECT_EQ(call.triangle[0].g, 0);
    EXPECT_EQ(call.triangle[0].b, 0);
    EXPECT_EQ(call.pitch, 400);
    EXPECT_EQ(call.texture.bits, texture.GetBits());
    EXPECT_EQ(call.texture.width, 64);
    EXPECT_EQ(call.texture.height, 32);
    EXPECT_EQ(call.texture.texelCount, 64 * 32);
    EXPECT_EQ(call.texture.shift, 10);
    // The largest coordinates are the last column and row, (width - 1) and (height - 1), in 16.16.
    EXPECT_EQ(call.texture.maxU, 63 << 16);
    EXPECT_EQ(call.texture.maxV, 31 << 16);
    EXPECT_EQ(call.color.alpha, 254);
    EXPECT_EQ(call.color.red, 255);

    struct FlagCase {
        bool trans, alpha, bilinear;
        int format;
        int slot;
    };
    // From these cases the slot reads as a format row (0 for 8888 or unknown, 32 for 888, 64 for
    // 5-6-5, 96 for 5-5-5) plus flag bits. The bits are 16 textured, 8 texture alpha, 4 vertex
    // colours, 2 tint and 1 bilinear. For example, bilinear on 8888 gives 0 + 16 + 8 + 1 = 25.
    const FlagCase flagCases[] = {
        {false, false, true, PIXFMT_8888, 25},  // bilinear always takes a texture-alpha routine
        {true, false, false, PIXFMT_888, 56},   // transparent pixels
        {false, true, false, 0, 24},            // partial alpha; an unknown format takes row 0
        {false, false, false, PIXFMT_555, 112}, // opaque
    };
    for (const auto& c : flagCases) {
        SlotSpy::calls().clear();
        texture.SetImageMode(c.trans, c.alpha);
        Draw({V(0, 0), V(10, 0), V(0, 10)}, &texture, kWhiteColor, Rect(0, 0, 100, 100), c.format, c.bilinear);
        ASSERT_EQ(SlotSpy::calls().size(), 1u);
        EXPECT_EQ(SlotSpy::calls()[0].slot, c.slot);
    }

    SlotSpy::calls().clear();
    // Without a texture the bilinear bit is still set. A colour other than opaque white adds the
    // tint bit, so 888 gives 32 + 2 + 1 = 35.
    Draw({V(0, 0), V(10, 0), V(0, 10)}, nullptr, Color(1, 2, 3, 4), Rect(0, 0, 100, 100), PIXFMT_888, true);
    ASSERT_EQ(SlotSpy::calls().size(), 1u);
    EXPECT_EQ(SlotSpy::calls()[0].slot, 32 + 2 + 1);
}

TEST(RasterEntry, EveryTriangleOfAFanGetsTheSameTintedColours)
{
    EnsureTable();
    // White opaque vertices tinted with alpha 128 blend at 127 everywhere, also where the fan
    // reuses its first vertex.
    Canvas<uint32_t> canvas(40, 40, 0xFF000000u);
    // The triangle reaches past the 40 by 40 target on three sides, so it is clipped into a
    // polygon of several fan triangles.
    const std::vector<TriVertex> tri = {V(-10, -5, 0xFFFFFFFFu), V(60, 10, 0xFFFFFFFFu), V(5, 60, 0xFFFFFFFFu)};
    SwRasterDrawPolygon(tri.data(), 3, nullptr, Color(255, 255, 255, 128), DRAWMODE_NORMAL, Rect(0, 0, 40, 40),
                        static_cast<uint32_t*>(canvas.Bits()), canvas.PitchBytes(), PIXFMT_888, false, true);
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (canvas.At(x, y) != 0xFF000000u) {
                ++drawn;
                // 0x7E is the same value the examples test expects for "888 VC colour alpha 128"
                // on a single pixel.
                ASSERT_EQ(canvas.At(x, y), 0xFF7E7E7Eu) << x << "," << y;
            }
    // The fan must cover a large area, so that the equality check above runs over more than 500
    // pixels.
    EXPECT_GT(drawn, 500);
    // GuardIntact checks the canvas's guard area, so any pixel written outside the 32-bit rows
    // fails here.
    EXPECT_TRUE(canvas.GuardIntact());
}

TEST(RasterEntry, ClippedDrawingNeverLeavesTheDestination)
{
    EnsureTable();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-300, 300);
    MemoryImage texture;
    texture.Create(5, 3);
    for (int n = 0; n < 300; ++n) {
        Canvas<uint32_t> canvas(32, 24);
        // Coordinates reach ten times past the 32 by 24 target in every direction, and the vertex
        // alphas range from 0x20 to 0xFF.
        const std::vector<TriVertex> list = {V(coord(rng), coord(rng), 0xFF8040C0u, 0, 0),
                                             V(coord(rng), coord(rng), 0x80FFFFFFu, 1, 0),
                                             V(coord(rng), coord(rng), 0xFF000000u, 0, 1),
                                             V(coord(rng), coord(rng), 0x20FFFFFFu, 1, 1)};
        // Odd n draws with the 5 by 3 texture, which is not a power of two; even n draws
        // untextured. Every third n is bilinear, so all combinations of the two occur.
        SwRasterDrawPolygon(list.data(), 4, n % 2 ? &texture : nullptr, Color(200, 255, 255, 255),
                            DRAWMODE_NORMAL, Rect(0, 0, 32, 24), static_cast<uint32_t*>(canvas.Bits()),
                            canvas.PitchBytes(), PIXFMT_8888, n % 3 == 0, true);
        ASSERT_TRUE(canvas.GuardIntact()) << n;
    }
}

TEST(RasterEntry, DrawsFromSeveralThreadsAtOnce)
{
    EnsureTable();
    // Clipping keeps its vertices per call, so concurrent draws into separate pixels agree with
    // a lone draw.
    auto drawScene = [](std::vector<uint32_t>& pixels) {
        std::mt19937 rng(21);
        std::uniform_real_distribution<float> coord(-20, 60);
        for (int n = 0; n < 400; ++n) {
            const std::vector<TriVertex> list = {V(coord(rng), coord(rng), 0xFFFF0000u),
                                                 V(coord(rng), coord(rng), 0x8000FF00u),
                                                 V(coord(rng), coord(rng), 0xC00000FFu)};
            SwRasterDrawPolygon(list.data(), 3, nullptr, kWhiteColor, DRAWMODE_NORMAL, Rect(0, 0, 40, 40),
                                pixels.data(), 160, PIXFMT_888, false, true);
        }
    };
    std::vector<uint32_t> alone(1600, 0);
    drawScene(alone);
    // Four buffers, one per thread. They must be separate because only the destination pixels
    // differ between the threads.
    std::vector<std::vector<uint32_t>> results(4, std::vector<uint32_t>(1600, 0));
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back(drawScene, std::ref(r));
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, alone);
}

} // namespace
} // namespace Vorn
