// Matrix blits and textured triangles of memory images through the rasterizer.

#include "engine/graphics/MemoryImage.h"
#include "engine/util/Matrix.h"
#include "engine/util/Rect.h"
#include "raster/RasterTestSupport.h"

namespace Vorn {
namespace {

using namespace RasterTest;

// Opaque white draw colour, passed wherever the tint should leave texels unchanged.
const Color kWhiteColor(255, 255, 255, 255);

// A source whose every pixel is distinct and opaque: 0xFF, column, row, 0x5A.
void FillPattern(MemoryImage& image, int width, int height)
{
    // Each pixel is 0xFF00005A with the column in bits 16..23 and the row in bits 8..15, so (3,2)
    // gives 0xFF03025A. Sizes up to 256 keep every pixel distinct.
    image.Create(width, height);
    uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = 0xFF00005Au | (uint32_t(x) << 16) | (uint32_t(y) << 8);
    image.BitsChanged();
}

// Converts to 16.16 fixed point by truncation toward zero, as the vertices arrive at the table
// routines. For example, 14.5 becomes 0xE8000.
std::pair<int32_t, int32_t> Fixed(float x, float y)
{
    return {static_cast<int32_t>(x * 65536.0f), static_cast<int32_t>(y * 65536.0f)};
}

TEST(MatrixBlit, IdentityQuadIsCentredOnThePositionMinusHalfAPixel)
{
    MemoryImage source;
    FillPattern(source, 16, 16);
    MemoryImage dest;
    dest.Create(64, 64);
    Matrix3 identity;

    // With the spy in place no pixels are written, and each triangle's arguments are recorded.
    SlotSpy spy;
    dest.BltMatrix(&source, 20, 30, identity, Rect(0, 0, 64, 64), kWhiteColor, DRAWMODE_NORMAL, Rect(2, 4, 10, 6),
                   false);
    ASSERT_EQ(SlotSpy::calls().size(), 2u);
    const auto& t = SlotSpy::calls()[0].triangle;
    EXPECT_EQ(std::make_pair(t[0].x, t[0].y), Fixed(14.5f, 26.5f));
    EXPECT_EQ(std::make_pair(t[1].x, t[1].y), Fixed(24.5f, 26.5f));
    EXPECT_EQ(std::make_pair(t[2].x, t[2].y), Fixed(14.5f, 32.5f));
    const auto& s = SlotSpy::calls()[1].triangle;
    EXPECT_EQ(std::make_pair(s[1].x, s[1].y), Fixed(24.5f, 32.5f));
    // Texture coordinates of the source rectangle's corners, in texels.
    EXPECT_EQ(t[0].u, 2 * kOne);
    EXPECT_EQ(t[0].v, 4 * kOne);
    EXPECT_EQ(s[1].u, 12 * kOne);
    EXPECT_EQ(s[1].v, 10 * kOne);
    // Opaque source, vertex colours off, opaque white: the plain textured routine of the 0x8888 row.
    EXPECT_EQ(SlotSpy::calls()[0].slot, 16);

    // Odd width keeps the half pixel; a translation in the matrix adds to every corner.
    SlotSpy::calls().clear();
    // A default Matrix3 acts as the identity here. m[2] and m[5] shift x by +3 and y by -2, so the
    // first corner lands at (20.0, 24.5).
    Matrix3 moved;
    moved.m[2] = 3;
    moved.m[5] = -2;
    dest.BltMatrix(&source, 20, 30, moved, Rect(0, 0, 64, 64), kWhiteColor, DRAWMODE_NORMAL, Rect(0, 0, 5, 6),
                   false);
    ASSERT_FALSE(SlotSpy::calls().empty());
    const auto& c = SlotSpy::calls()[0].triangle[0];
    EXPECT_EQ(std::make_pair(c.x, c.y), Fixed(20 - 2.5f + 3 - 0.5f, 30 - 3 - 2 - 0.5f));
}

TEST(MatrixBlit, IdentityBlitCopiesTheSourceRectangle)
{
    EnsureTable();
    MemoryImage source;
    FillPattern(source, 16, 16);
    MemoryImage dest;
    dest.Create(40, 40);
    std::fill(dest.GetBits(), dest.GetBits() + 40 * 40, 0xFF000000u);
    // The count is taken before the blit, so the check below shows that the blit itself marks the
    // destination.
    const int changes = dest.bitsChangedCount;

    dest.BltMatrix(&source, 20, 30, Matrix3(), Rect(0, 0, 40, 40), kWhiteColor, DRAWMODE_NORMAL, Rect(2, 4, 10, 6),
                   false);
    EXPECT_GT(dest.bitsChangedCount, changes);
    EXPECT_NE(source.drawn, 0);
    const uint32_t* bits = dest.GetBits();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Edges at 14.5 and 24.5 cover pixel columns 15..24, and edges at 26.5 and 32.5 cover
            // rows 27..32. Pixel (15,27) therefore receives source texel (2,4).
            const bool inside = x >= 15 && x <= 24 && y >= 27 && y <= 32;
            const uint32_t expected =
                inside ? 0xFF00005Au | (uint32_t(x - 15 + 2) << 16) | (uint32_t(y - 27 + 4) << 8) : 0xFF000000u;
            ASSERT_EQ(bits[y * 40 + x], expected) << x << "," << y;
        }
}

TEST(MatrixBlit, DestinationFormatFollowsTheImageFlags)
{
    MemoryImage source;
    FillPattern(source, 4, 4);
    MemoryImage dest;
    dest.Create(8, 8);
    SlotSpy spy;

    // A forced opaque destination must select row 1, and the recorded pitch is 8 pixels times 4
    // bytes.
    dest.SetImageMode(false, false); // forced opaque
    dest.BltMatrix(&source, 4, 4, Matrix3(), Rect(0, 0, 8, 8), kWhiteColor, DRAWMODE_NORMAL, Rect(0, 0, 4, 4), false);
    ASSERT_FALSE(SlotSpy::calls().empty());
    EXPECT_EQ(SlotSpy::calls()[0].slot / 32, 1);
    EXPECT_EQ(SlotSpy::calls()[0].pitch, 32);

    SlotSpy::calls().clear();
    MemoryImage scanned;
    scanned.Create(8, 8);
    std::fill(scanned.GetBits(), scanned.GetBits() + 64, 0xFF000000u);
    scanned.BitsChanged();
    // An image found opaque by scanning still draws through row 0, which keeps destination alpha.
    scanned.CommitBits(); // flags from scanning: opaque, but not forced
    scanned.BltMatrix(&source, 4, 4, Matrix3(), Rect(0, 0, 8, 8), kWhiteColor, DRAWMODE_NORMAL, Rect(0, 0, 4, 4),
                      false);
    ASSERT_FALSE(SlotSpy::calls().empty());
    EXPECT_EQ(SlotSpy::calls()[0].slot / 32, 0);
}

TEST(MatrixBlit, SourceThatIsNotAMemoryImageDrawsNothingButMarksTheDestination)
{
    // Only the size is set. The helper is expected to skip drawing yet still raise the change
    // count.
    Image plain;
    plain.width = plain.height = 4;
    MemoryImage dest;
    dest.Create(8, 8);
    const int changes = dest.bitsChangedCount;
    SlotSpy spy;
    dest.BltMatrix(&plain, 4, 4, Matrix3(), Rect(0, 0, 8, 8), kWhiteColor, DRAWMODE_NORMAL, Rect(0, 0, 4, 4), false);
    EXPECT_TRUE(SlotSpy::calls().empty());
    EXPECT_GT(dest.bitsChangedCount, changes);
}

TEST(TexturedTriangles, VertexColoursAndTranslation)
{
    MemoryImage texture;
    FillPattern(texture, 8, 8);
    MemoryImage dest;
    dest.Create(32, 32);
    SlotSpy spy;

    const TriVertex tris[3][3] = {
        {{0, 0, 0, 0, 0}, {10, 0, 1, 0, 0}, {0, 10, 0, 1, 0}},                    // no vertex colours
        {{0, 0, 0, 0, 0xFF00FF00u}, {10, 0, 1, 0, 0}, {0, 10, 0, 1, 0}},          // one green vertex
        {{1, 2, 0.5f, 0.5f, 0}, {11, 2, 1, 0.5f, 0}, {1, 12, 0.5f, 1, 0}},
    };
    // Three triangles, offset by (5,7). The offset moves x and y only.
    dest.BltTrianglesTex(&texture, tris, 3, Rect(0, 0, 32, 32), kWhiteColor, DRAWMODE_NORMAL, 5, 7, false);
    ASSERT_EQ(SlotSpy::calls().size(), 3u);
    EXPECT_EQ(SlotSpy::calls()[0].slot & 4, 0);
    EXPECT_EQ(SlotSpy::calls()[1].slot & 4, 4);
    EXPECT_EQ(SlotSpy::calls()[1].triangle[1].a, 0); // a colour of 0 beside a coloured vertex is black, alpha 0
    const auto& moved = SlotSpy::calls()[2].triangle[0];
    // The third triangle's first vertex (1,2) plus (5,7) gives (6,9), and u = 0.5 on an 8-texel
    // texture gives 4 texels.
    EXPECT_EQ(std::make_pair(moved.x, moved.y), Fixed(6, 9));
    EXPECT_EQ(moved.u, 4 * kOne); // u and v are not shifted
    EXPECT_EQ(moved.v, 4 * kOne);
    EXPECT_NE(texture.drawn, 0);

    SlotSpy::calls().clear();
    const int changes = dest.bitsChangedCount;
    // A count of zero records no triangle, but the destination is still marked as changed.
    dest.BltTrianglesTex(&texture, tris, 0, Rect(0, 0, 32, 32), kWhiteColor, DRAWMODE_NORMAL, 0, 0, false);
    EXPECT_TRUE(SlotSpy::calls().empty());
    EXPECT_GT(dest.bitsChangedCount, changes);

    // A texture that is not a memory image: untextured routines.
    Image plain;
    // A single triangle is recorded, and bit 16 of its slot, the textured flag, is clear.
    dest.BltTrianglesTex(&plain, tris, 1, Rect(0, 0, 32, 32), kWhiteColor, DRAWMODE_NORMAL, 0, 0, false);
    ASSERT_EQ(SlotSpy::calls().size(), 1u);
    EXPECT_EQ(SlotSpy::calls()[0].slot & 16, 0);
}

TEST(MatrixBlit, UnknownDestinationFormatsAreNotDrawnInto)
{
    // Bit depth and channel masks map to a format code. Swapped 565, 444 and 24-bit layouts give
    // 0.
    const std::tuple<int, uint32_t, uint32_t, uint32_t, int> surfaces[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, PIXFMT_888},     {16, 0xF800, 0x07E0, 0x001F, PIXFMT_565},
        {16, 0x7C00, 0x03E0, 0x001F, PIXFMT_555},     {16, 0x001F, 0x07E0, 0xF800, 0},
        {16, 0x0F00, 0x00F0, 0x000F, 0},              {24, 0xFF0000, 0xFF00, 0xFF, 0},
    };
    for (const auto& [bits, r, g, b, code] : surfaces)
        EXPECT_EQ(SwRasterSurfaceFormat(bits, r, g, b), code) << bits << " " << r;

    // A 16-bit surface of another layout: 32-bit pixels would run past its rows, so nothing is drawn.
    MemoryImage source;
    FillPattern(source, 4, 4);
    MemoryImage helper;
    // A 16x16 surface of 16-bit pixels, so its pitch is 32 bytes.
    std::vector<uint16_t> surface(16 * 16, 0x1234);
    SlotSpy spy;
    const TriVertex tri[1][3] = {{{0, 0, 0, 0, 0}, {16, 0, 1, 0, 0}, {0, 16, 0, 1, 0}}};
    helper.BltMatrixHelper(&source, 8, 8, Matrix3(), Rect(0, 0, 16, 16), kWhiteColor, DRAWMODE_NORMAL,
                           Rect(0, 0, 4, 4), reinterpret_cast<uint32_t*>(surface.data()), 32, 0, false);
    helper.BltTrianglesTexHelper(&source, tri, 1, Rect(0, 0, 16, 16), kWhiteColor, DRAWMODE_NORMAL,
                                 reinterpret_cast<uint32_t*>(surface.data()), 32, 0, 0, 0, false);
    EXPECT_TRUE(SlotSpy::calls().empty());
    helper.BltMatrixHelper(&source, 8, 8, Matrix3(), Rect(0, 0, 16, 16), kWhiteColor, DRAWMODE_NORMAL,
                           Rect(0, 0, 4, 4), reinterpret_cast<uint32_t*>(surface.data()), 32, PIXFMT_565, false);
    ASSERT_FALSE(SlotSpy::calls().empty());
    // Format 565 selects row 2 of the table.
    EXPECT_EQ(SlotSpy::calls()[0].slot / 32, 2);
}

} // namespace
} // namespace Vorn
