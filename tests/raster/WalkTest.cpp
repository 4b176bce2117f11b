// Coverage of the triangle walk, the fixed-point floor and the routine table.

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <unordered_set>

#include "raster/RasterTestSupport.h"

namespace Vorn {
namespace {

using namespace RasterTest;
using PixelSet = std::set<std::pair<int, int>>; // (column, row)

// The exact 888 pixel an opaque white vertex-colour fill is expected to leave. Cover counts a
// pixel as covered only if it holds this value, and requires every other pixel to stay zero.
constexpr uint32_t kMark = 0xFFFFFFFFu;

// Pixels that a triangle covers, drawn with opaque white vertex colours into a guarded canvas.
PixelSet Cover(std::array<SwRasterVertex, 3> tri, int width = 64, int height = 64)
{
    // Vertex colours are 16.16, so 255 << 16 is a full 255 in every channel, which makes each
    // covered pixel come out as kMark.
    for (auto& v : tri) {
        v.a = v.r = v.g = v.b = 255 << 16;
    }
    Canvas<uint32_t> canvas(width, height);
    const SwRasterTexture texture{};
    const SwRasterColor color{255, 255, 255, 255};
    // Calls the 888 vertex-colour routine directly, bypassing the table and dispatch, so these
    // tests measure the walk alone.
    SwRasterTri_888_V(tri.data(), canvas.Bits(), canvas.PitchBytes(), &texture, &color);
    EXPECT_TRUE(canvas.GuardIntact());
    PixelSet covered;
    // Every pixel is checked, so a partial or stray write that is neither kMark nor zero fails the
    // test instead of counting as uncovered.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.At(x, y) == kMark)
                covered.insert({x, y});
            else
                EXPECT_EQ(canvas.At(x, y), 0u) << x << "," << y;
    return covered;
}

// Spans are inclusive at both ends; {2, 0, 1} adds (0, 2) and (1, 2).
PixelSet Rows(std::initializer_list<std::array<int, 3>> rowSpans) // {row, first column, last column}
{
    PixelSet set;
    for (const auto& span : rowSpans)
        for (int x = span[1]; x <= span[2]; ++x)
            set.insert({x, span[0]});
    return set;
}

TEST(RasterWalk, CoversTheDocumentedPixelSets)
{
    // Sampling is at integer corners, with left and top inclusive. Row r of this triangle runs
    // from x = 0 up to but excluding x = 4 - r, giving 4, 3, 2 and 1 pixels.
    EXPECT_EQ(Cover({PixelVertex(0, 0), PixelVertex(4, 0), PixelVertex(0, 4)}),
              Rows({{0, 0, 3}, {1, 0, 2}, {2, 0, 1}, {3, 0, 0}}));
    // Row 3 is empty because at y = 3 both edges start at x = 2. At y = 4 the left edge is at 2.33
    // and the right edge at 9, so row 4 covers columns 3 to 8.
    EXPECT_EQ(Cover({PixelVertex(2, 3), PixelVertex(9, 4), PixelVertex(4, 9)}),
              Rows({{4, 3, 8}, {5, 3, 7}, {6, 3, 6}, {7, 4, 5}, {8, 4, 4}}));
    // Top exactly on row 10, bottom exactly on row 12: rows 10 and 11 only.
    const PixelSet tall = Cover({PixelVertex(5, 10), PixelVertex(20, 12), PixelVertex(2, 12)});
    ASSERT_FALSE(tall.empty());
    for (const auto& p : tall)
        EXPECT_TRUE(p.second == 10 || p.second == 11);
}

TEST(RasterWalk, DrawsNothingForDegenerateTriangles)
{
    // Between two rows; a middle vertex exactly on the long edge; three equal points.
    EXPECT_TRUE(Cover({PixelVertex(1, 10.25), PixelVertex(30, 10.5), PixelVertex(3, 10.75)}).empty());
    // This one also holds no integer row, since y runs from 2.2 to 2.8.
    EXPECT_TRUE(Cover({PixelVertex(1, 2.2), PixelVertex(30, 2.5), PixelVertex(3, 2.8)}).empty());
    // Collinear points: the middle vertex lies on the long edge, so each row's span is empty.
    EXPECT_TRUE(Cover({PixelVertex(2, 2), PixelVertex(10, 10), PixelVertex(20, 20)}).empty());
    EXPECT_TRUE(Cover({PixelVertex(5, 5), PixelVertex(5, 5), PixelVertex(5, 5)}).empty());
}

TEST(RasterWalk, FlatTopAndFlatBottomUseTheirSingleHalf)
{
    // 4 + 3 + 2 + 1 = 10. The flat top at y = 0 falls in the lower half, so only that half draws.
    EXPECT_EQ(Cover({PixelVertex(0, 0), PixelVertex(4, 0), PixelVertex(0, 4)}).size(), 10u);
    // Flat bottom: row r spans [0, r), so row 0 is empty and the right edge is never drawn.
    EXPECT_EQ(Cover({PixelVertex(0, 0), PixelVertex(4, 4), PixelVertex(0, 4)}),
              Rows({{1, 0, 0}, {2, 0, 1}, {3, 0, 2}}));
}

// The two halves of the 4 by 4 square share the diagonal from (4, 0) to (0, 4). Each diagonal
// pixel goes only to the triangle whose left edge it lies on, so the totals are 10 + 6 = 16.
TEST(RasterWalk, SharedDiagonalIsDrawnOnce)
{
    const PixelSet a = Cover({PixelVertex(0, 0), PixelVertex(4, 0), PixelVertex(0, 4)});
    const PixelSet b = Cover({PixelVertex(4, 0), PixelVertex(4, 4), PixelVertex(0, 4)});
    PixelSet both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(both, both.begin()));
    EXPECT_TRUE(both.empty());
    EXPECT_EQ(a.size() + b.size(), 16u);
}

// Exact coverage by the documented rule, from the 16.16 vertices in double precision. Returns
// 1 covered, 0 not covered, -1 too close to an edge to tell (the walk's slopes may drift there).
int ExactCoverage(const std::array<SwRasterVertex, 3>& tri, int column, int row)
{
    std::array<SwRasterVertex, 3> s = tri;
    if (s[0].y > s[1].y) std::swap(s[0], s[1]);
    if (s[1].y > s[2].y) std::swap(s[1], s[2]);
    if (s[0].y > s[1].y) std::swap(s[0], s[1]);
    // Pixels are sampled at their top-left corner, the integer point, in 16.16 units.
    const double y = row * 65536.0;
    const double x = column * 65536.0;
    // Top is inclusive and bottom exclusive. This also guarantees s[2].y > s[0].y, so the long
    // edge's division below is never by zero.
    if (y < s[0].y || y >= s[2].y)
        return 0;
    auto edgeX = [&](const SwRasterVertex& p, const SwRasterVertex& q) {
        return p.x + (static_cast<double>(q.x) - p.x) * (y - p.y) / (static_cast<double>(q.y) - p.y);
    };
    const double longX = edgeX(s[0], s[2]);
    // A row exactly at the middle vertex's y belongs to the lower half.
    const bool upper = y < s[1].y;
    // A flat half has no rows, and returning here keeps its short edge from dividing by zero.
    if ((upper && s[1].y == s[0].y) || (!upper && s[2].y == s[1].y))
        return 0;
    const double shortX = upper ? edgeX(s[0], s[1]) : edgeX(s[1], s[2]);
    // The middle vertex can lie on either side of the long edge, so the two edge positions are
    // ordered here.
    const double left = std::min(longX, shortX);
    const double right = std::max(longX, shortX);
    // The allowed drift, in 16.16 units, grows by 4 per row below the top vertex: 6 on the top
    // row, 46 ten rows down.
    const double tolerance = 4.0 * (1.0 + (y - s[0].y) / 65536.0) + 2.0;
    if (std::abs(x - left) <= tolerance || std::abs(x - right) <= tolerance)
        return -1;
    return (x >= left && x < right) ? 1 : 0;
}

TEST(RasterWalk, RandomTrianglesMatchExactCoverageAwayFromEdges)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int32_t> coord(0, 60 * kOne);
    std::uniform_int_distribution<int32_t> grid(0, 240); // quarter pixels: many pixels lie on edges
    for (int n = 0; n < 300; ++n) {
        std::array<SwRasterVertex, 3> tri;
        for (auto& v : tri)
            v = n % 2 ? Vertex(coord(rng), coord(rng)) : Vertex(grid(rng) * kOne / 4, grid(rng) * kOne / 4);
        const PixelSet covered = Cover(tri);
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column) {
                const int exact = ExactCoverage(tri, column, row);
                if (exact >= 0) {
                    ASSERT_EQ(covered.count({column, row}), static_cast<std::size_t>(exact))
                        << "triangle " << n << " pixel " << column << "," << row;
                }
            }
    }
}

TEST(RasterWalk, ConvexQuadSplitOnADiagonalCoversEachPixelOnce)
{
    // Four sorted angles on a circle of radius 25 around (30, 30) give a convex quad with its
    // vertices in order, inside the 64 by 64 canvas.
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    for (int n = 0; n < 200; ++n) {
        std::array<double, 4> a = {angle(rng), angle(rng), angle(rng), angle(rng)};
        std::sort(a.begin(), a.end());
        std::array<SwRasterVertex, 4> q;
        for (int i = 0; i < 4; ++i)
            q[i] = PixelVertex(30 + 25 * std::cos(a[i]), 30 + 25 * std::sin(a[i]));
        const PixelSet first = Cover({q[0], q[1], q[2]});
        const PixelSet second = Cover({q[0], q[2], q[3]});
        for (const auto& p : first)
            ASSERT_EQ(second.count(p), 0u) << "quad " << n << " pixel " << p.first << "," << p.second;
        // A pixel well inside the quad belongs to one of the two halves.
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column) {
                const int inFirst = ExactCoverage({q[0], q[1], q[2]}, column, row);
                const int inSecond = ExactCoverage({q[0], q[2], q[3]}, column, row);
                // Only pixels that both exact tests decide are checked, so pixels near the shared
                // diagonal, which report -1, are skipped.
                if (inFirst + inSecond == 1 && inFirst >= 0 && inSecond >= 0) {
                    ASSERT_EQ(first.count({column, row}) + second.count({column, row}), 1u);
                }
            }
    }
}

TEST(RasterWalk, FlatSliversStayInsideTheirVerticesColumnsAndRows)
{
    // Horizontal extents far beyond 32768 times the height make the 32-bit slopes wrap.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> column(0, 63 * kOne);
    std::uniform_int_distribution<int32_t> lift(0, 3);
    for (int n = 0; n < 2000; ++n) {
        // The base lies 1 to 4 units above a row line, and the other vertices lie 1 to 5 units
        // below the base. The sliver can therefore only cover the row at the ceiling of baseY.
        const int32_t baseY = (10 + n % 40) * kOne - 1 - lift(rng);
        std::array<SwRasterVertex, 3> tri = {Vertex(column(rng), baseY), Vertex(column(rng), baseY + lift(rng) + 1),
                                             Vertex(column(rng), baseY + lift(rng) + 2)};
        const PixelSet covered = Cover(tri); // also checks the guard band
        const int32_t minX = std::min({tri[0].x, tri[1].x, tri[2].x});
        const int32_t maxX = std::max({tri[0].x, tri[1].x, tri[2].x});
        for (const auto& p : covered) {
            ASSERT_GE(p.first, minX >> 16);
            ASSERT_LE(p.first, (maxX + 0xFFFF) >> 16);
            // Example: for n = 0 with lift 0, baseY is 655359, and (655359 + 65535) >> 16 = 10.
            ASSERT_EQ(p.second, (baseY + 0xFFFF) >> 16);
        }
    }
}

// An 802-byte pitch is 200.5 pixels of 4 bytes, and 401 bytes is 200.5 pixels of 2 bytes. Each
// routine must step 200 whole pixels per row, or the second row lands at the wrong index.
TEST(RasterWalk, PitchIsCutToWholePixels)
{
    const SwRasterTexture texture{};
    const SwRasterColor color{255, 255, 255, 255};
    // Rows 1 and 2 are sampled. Row 1 spans x in [0, 2) and row 2 spans [0, 1), giving indices
    // 200, 201 and 400.
    std::array<SwRasterVertex, 3> tri = {PixelVertex(0, 1), PixelVertex(2, 1), PixelVertex(0, 3)};
    for (auto& v : tri)
        v.a = v.r = v.g = v.b = 255 << 16;

    std::vector<uint32_t> wide(1000, 0); // 802-byte pitch: rows 200 pixels apart
    SwRasterTri_888_V(tri.data(), wide.data(), 802, &texture, &color);
    EXPECT_EQ(wide[200], kMark);
    EXPECT_EQ(wide[201], kMark);
    EXPECT_EQ(wide[400], kMark);
    EXPECT_EQ(std::count(wide.begin(), wide.end(), kMark), 3);

    std::vector<uint16_t> narrow(1000, 0); // 401-byte pitch: rows 200 pixels apart
    SwRasterTri_565_V(tri.data(), narrow.data(), 401, &texture, &color);
    EXPECT_EQ(narrow[200], 0xFFFF);
    EXPECT_EQ(narrow[201], 0xFFFF);
    EXPECT_EQ(narrow[400], 0xFFFF);
    EXPECT_EQ(std::count(narrow.begin(), narrow.end(), 0xFFFF), 3);
}

// Every slot runs on the same records, texture and colour. A fresh canvas per slot ties any guard
// failure to that slot.
TEST(RasterWalk, RoutinesLeaveTheirVertexRecordsUnchanged)
{
    EnsureTable();
    std::array<SwRasterVertex, 3> tri = {SwRasterVertex{0, 0, 200 << 16, 9 << 16, 8 << 16, 7 << 16, 0, 0},
                                         SwRasterVertex{20 * kOne, 3 * kOne, 255 << 16, 1, 2, 3, 4 * kOne, kOne},
                                         SwRasterVertex{4 * kOne, 20 * kOne, 17 << 16, 0, 0, 0, 0, 3 * kOne}};
    const auto before = tri;
    const uint32_t texels[4] = {0xFF102030u, 0x80FFFFFFu, 0x00000000u, 0xF0123456u};
    const SwRasterTexture texture{texels, 15, kOne, kOne, 2, 4, 2};
    const SwRasterColor color{128, 100, 200, 50};
    for (int slot = 0; slot < kSwRasterTableSize; ++slot) {
        Canvas<uint32_t> canvas(32, 32);
        SwRasterVariantTable[slot](tri.data(), canvas.Bits(), canvas.PitchBytes(), &texture, &color);
        // memcmp compares raw bytes, so any change left in a record's bytes fails.
        ASSERT_EQ(std::memcmp(tri.data(), before.data(), sizeof(tri)), 0) << "slot " << slot;
        ASSERT_TRUE(canvas.GuardIntact()) << "slot " << slot;
    }
}

TEST(RasterFixedFloor, ClearsTheFractionTowardMinusInfinity)
{
    // 1.5 floors to 1.0 and -1.5 to -2.0. -0x8000 (-0.5) goes to -0x10000 rather than 0, which
    // separates flooring from truncation.
    const std::pair<int32_t, int32_t> cases[] = {{0x18000, 0x10000},   {0x10000, 0x10000},   {0, 0},
                                                 {-1, -0x10000},        {-0x8000, -0x10000},  {-0x10000, -0x10000},
                                                 {-0x18000, -0x20000}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SwRasterFixedFloor(in), out) << in;
}

TEST(RasterTable, EverySlotIsFilledWithTheSharedRoutinesWhereTheyBelong)
{
    EnsureTable();
    // Counts the different function pointers in the table. Slots share routines, so adding or
    // merging a routine changes the 72 below.
    std::unordered_set<SwRasterFunc> distinct;
    for (int slot = 0; slot < kSwRasterTableSize; ++slot) {
        ASSERT_NE(SwRasterVariantTable[slot], nullptr) << slot;
        distinct.insert(SwRasterVariantTable[slot]);
    }
    EXPECT_EQ(distinct.size(), 72u);

    // Slot bits, as the dispatch test shows: 16 textured, 8 alpha, 4 vertex, 2 modulate, 1
    // bilinear, plus 0, 32, 64 or 96 for 8888, 888, 565 and 555. These slots are untextured and
    // without vertex colour.
    for (int slot : {0, 1, 2, 3, 8, 9, 10, 11, 32, 33, 34, 35, 40, 41, 42, 43})
        EXPECT_EQ(SwRasterVariantTable[slot], SwRasterTri_32_Null) << slot;
    // The same flag combinations in 565 and 555 share one routine.
    for (int slot : {64, 65, 66, 67, 72, 73, 74, 75, 96, 97, 98, 99, 104, 105, 106, 107})
        EXPECT_EQ(SwRasterVariantTable[slot], SwRasterTri_16_Null) << slot;
    // Plain textured slots 16 and 48 share a routine across 8888 and 888, as do their bilinear
    // twins 17 and 49.
    EXPECT_EQ(SwRasterVariantTable[16], SwRasterTri_32_T);
    EXPECT_EQ(SwRasterVariantTable[48], SwRasterTri_32_T);
    EXPECT_EQ(SwRasterVariantTable[17], SwRasterTri_32_TB);
    EXPECT_EQ(SwRasterVariantTable[49], SwRasterTri_32_TB);

    // For example, slots 36, 37 and 45 all map to SwRasterTri_888_V, so untextured vertex colour
    // in 888 ignores the bilinear and alpha bits.
    const std::pair<int, SwRasterFunc> named[] = {
        {4, SwRasterVertexColor8888},      {13, SwRasterVertexColor8888},   {7, SwRasterVertexColorTint8888},
        {18, SwRasterTexTint8888},         {22, SwRasterTexVertexColorTint8888}, {24, SwRasterTexAlpha8888},
        {31, SwRasterTexAlphaVertexColorTintBilinear8888},
        {36, SwRasterTri_888_V},           {37, SwRasterTri_888_V},         {45, SwRasterTri_888_V},
        {39, SwRasterTri_888_VC},          {50, SwRasterTri_888_TC},        {55, SwRasterTri_888_TVCB},
        {56, SwRasterTri_888_TA},          {63, SwRasterTri_888_TAVCB},     {68, SwRasterTri_565_V},
        {79, SwRasterTri_565_VC},          {80, SwRasterTri_565_T},         {81, SwRasterTri_565_TB},
        {87, SwRasterTri_565_TVCB},        {88, SwRasterTri_565_TA},        {95, SwRasterTri_565_TAVCB},
        {100, SwRasterTri_555_V},          {111, SwRasterTri_555_VC},       {112, SwRasterTri_555_T},
        {113, SwRasterTri_555_TB},         {119, SwRasterTri_555_TVCB},     {120, SwRasterTri_555_TA},
        {127, SwRasterTri_555_TAVCB},
    };
    for (const auto& [slot, routine] : named)
        EXPECT_EQ(SwRasterVariantTable[slot], routine) << slot;
}

TEST(RasterDispatch, ComposesTheSlotFromFlagsAndFormat)
{
    struct Case {
        bool textured, alpha, vertex, modulate;
        int format;
        bool bilinear;
        int slot;
    };
    // Worked case: all flags in 565 with bilinear gives 64 + 16 + 8 + 4 + 2 + 1 = 95. A format of
    // 0 or an unknown value such as 0x1234 adds nothing, giving 26.
    const Case cases[] = {
        {false, false, false, false, PIXFMT_8888, false, 0}, {false, false, true, false, PIXFMT_888, true, 37},
        {true, true, false, false, PIXFMT_888, true, 57},    {true, false, false, false, PIXFMT_888, true, 49},
        {true, true, true, true, PIXFMT_565, true, 95},      {true, false, true, true, PIXFMT_555, false, 118},
        {true, true, false, true, 0, false, 26},             {true, true, false, true, 0x1234, false, 26},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SwRasterSlotIndex(c.textured, c.alpha, c.vertex, c.modulate, c.format, c.bilinear), c.slot);

    SlotSpy spy;
    const std::array<SwRasterVertex, 3> tri = {PixelVertex(0, 0), PixelVertex(1, 0), PixelVertex(0, 1)};
    const SwRasterTexture texture{};
    const SwRasterColor color{1, 2, 3, 4};
    for (const auto& c : cases)
        SwRasterDispatch(c.textured, c.alpha, c.vertex, c.modulate, tri.data(), nullptr, 4, &texture, &color,
                         c.format, c.bilinear);
    ASSERT_EQ(SlotSpy::calls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SlotSpy::calls()[i].slot, cases[i].slot);
}

TEST(RasterDispatch, AnEmptySlotDrawsNothing)
{
    EnsureTable();
    SwRasterFunc saved[kSwRasterTableSize];
    std::memcpy(saved, SwRasterVariantTable, sizeof(saved));
    // With every slot emptied, this call selects slot 36 (888 + vertex), which must then draw
    // nothing rather than call through a null pointer.
    std::fill(std::begin(SwRasterVariantTable), std::end(SwRasterVariantTable), nullptr);
    Canvas<uint32_t> canvas(8, 8);
    std::array<SwRasterVertex, 3> tri = {PixelVertex(0, 0), PixelVertex(8, 0), PixelVertex(0, 8)};
    for (auto& v : tri)
        v.a = v.r = v.g = v.b = 255 << 16;
    const SwRasterTexture texture{};
    const SwRasterColor color{255, 255, 255, 255};
    SwRasterDispatch(false, false, true, false, tri.data(), canvas.Bits(), canvas.PitchBytes(), &texture, &color,
                     PIXFMT_888, false);
    // The table is restored before the check so later tests see it filled.
    std::memcpy(SwRasterVariantTable, saved, sizeof(saved));
    EXPECT_EQ(canvas.At(0, 0), 0u);
}

} // namespace
} // namespace Vorn
