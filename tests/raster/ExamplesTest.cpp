// Worked pixel values of the routines: thresholds, blends and packings on one pixel with constant
// attributes, so that a misreading shared by the routines and the reference shows up.

#include "raster/RasterTestSupport.h"

namespace Vorn {
namespace {

using namespace RasterTest;

// Each case fixes the variant slot and constant attributes, then expects one exact pixel value.
// For 16-bit slots, before and after hold the 16-bit pixel in their low half.
struct PixelCase {
    const char* what;
    int slot;
    uint32_t texel;        // a 1x1 texture, sampled at its centre
    uint32_t vertexArgb;   // the same colour at all three vertices
    // The constant colour handed to the routine, listed from alpha down to blue, as used in cases
    // such as {128, 255, 255, 255} for a half-alpha white tint.
    SwRasterColor color;
    uint32_t before;
    uint32_t after;
};

// Draws a triangle covering pixel (1, 1) with constant attributes and returns that pixel.
uint32_t DrawOnePixel(const PixelCase& c)
{
    EnsureTable();
    // The triangle (0,0), (8,0), (0,8) covers pixel (1, 1) well inside its edges, so no edge rule
    // decides the result.
    std::array<SwRasterVertex, 3> tri = {PixelVertex(0, 0), PixelVertex(8, 0), PixelVertex(0, 8)};
    for (auto& v : tri) {
        // Each ARGB byte becomes a 16.16 channel value. For example, 0x80 becomes 128 << 16.
        v.a = static_cast<int32_t>(((c.vertexArgb >> 24) & 0xFF) << 16);
        v.r = static_cast<int32_t>(((c.vertexArgb >> 16) & 0xFF) << 16);
        v.g = static_cast<int32_t>(((c.vertexArgb >> 8) & 0xFF) << 16);
        v.b = static_cast<int32_t>((c.vertexArgb & 0xFF) << 16);
        // 0x8000 is half a texel in 16.16, the centre of the 1 by 1 texture, so bilinear slots
        // also see the texel unmixed.
        v.u = v.v = 0x8000;
    }
    // The largest u and v are 0 because width - 1 and height - 1 are both 0.
    const SwRasterTexture texture{&c.texel, 16, 0, 0, 1, 1, 1};
    // Slots 64 and above are the 5-6-5 and 5-5-5 rows, which write 16-bit pixels. The others write
    // 32-bit pixels.
    if (c.slot >= 64) {
        Canvas<uint16_t> canvas(10, 10, static_cast<uint16_t>(c.before));
        SwRasterVariantTable[c.slot](tri.data(), canvas.Bits(), canvas.PitchBytes(), &texture, &c.color);
        return canvas.At(1, 1);
    }
    Canvas<uint32_t> canvas(10, 10, c.before);
    SwRasterVariantTable[c.slot](tri.data(), canvas.Bits(), canvas.PitchBytes(), &texture, &c.color);
    return canvas.At(1, 1);
}

// Packs channels already reduced to their bit widths: 5, 6 and 5 bits for 5-6-5, and three 5-bit
// channels for 5-5-5. For example, full white in 5-6-5 is Rgb565(31, 63, 31) = 0xFFFF.
constexpr uint32_t Rgb565(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }
constexpr uint32_t Rgb555(uint32_t r, uint32_t g, uint32_t b) { return (r << 10) | (g << 5) | b; }
constexpr SwRasterColor kWhite{255, 255, 255, 255};
constexpr uint32_t kBlack888 = 0xFF000000u;

TEST(RasterExamples, PixelValues)
{
    // The thresholds differ by routine. The 888 texture-alpha slot leaves the pixel at alpha 8,
    // blends from 9 to 239 and overwrites at 240. Vertex alpha 240 on 5-6-5 still blends, giving
    // (29, 59, 29) rather than full white.
    const PixelCase cases[] = {
        // Untextured vertex colours, 0x888 and 16-bit.
        {"888 V half blend", 36, 0, 0x80C86432u, kWhite, 0xFF102030u, 0xFF6B4130u},
        {"565 V alpha 240 blends", 68, 0, 0xF0FFFFFFu, kWhite, 0, Rgb565(29, 59, 29)},
        {"565 V alpha 8 leaves", 68, 0, 0x08FFFFFFu, kWhite, 0x1234, 0x1234},
        {"565 V half, white over black", 68, 0, 0x80FFFFFFu, kWhite, 0, Rgb565(15, 31, 15)},
        {"565 V half, white over white", 68, 0, 0x80FFFFFFu, kWhite, 0xFFFF, Rgb565(29, 60, 29)},
        {"565 V half, black over white", 68, 0, 0x80000000u, kWhite, 0xFFFF, Rgb565(14, 29, 14)},
        {"555 V half, white over black", 100, 0, 0x80FFFFFFu, kWhite, 0, Rgb555(15, 15, 15)},
        {"555 V half, black over 0xFFFF", 100, 0, 0x80000000u, kWhite, 0xFFFF, Rgb555(14, 14, 14)},
        {"888 VC colour alpha 128", 38, 0, 0xFFFFFFFFu, {128, 255, 255, 255}, kBlack888, 0xFF7E7E7Eu},
        // 0x888 texture alpha.
        {"888 TA alpha 8 leaves", 56, 0x08FFFFFFu, 0, kWhite, 0xFF123456u, 0xFF123456u},
        {"888 TA alpha 9", 56, 0x09FFFFFFu, 0, kWhite, kBlack888, 0xFF080808u},
        {"888 TA alpha 128 over black", 56, 0x80FFFFFFu, 0, kWhite, kBlack888, 0xFF7F7F7Fu},
        {"888 TA alpha 128 over white", 56, 0x80FFFFFFu, 0, kWhite, 0xFFFFFFFFu, 0xFFFDFDFDu},
        {"888 TA ignores the destination alpha", 56, 0x80FFFFFFu, 0, kWhite, 0x00FFFFFFu, 0xFFFDFDFDu},
        {"888 TA alpha 239", 56, 0xEFFFFFFFu, 0, kWhite, kBlack888, 0xFFEEEEEEu},
        {"888 TA alpha 240 overwrites", 56, 0xF0102030u, 0, kWhite, 0xFFFFFFFFu, 0xFF102030u},
        {"888 TAC colour alpha 0 still blends", 58, 0xFFFFFFFFu, 0, {0, 255, 255, 255}, 0xFFFFFFFFu, 0xFFFEFEFEu},
        {"888 TAC alpha 255, texel 240", 58, 0xF0FFFFFFu, 0, kWhite, kBlack888, 0xFFEDEDEDu},
        {"888 TAVC colour acts twice", 62, 0xFFFFFFFFu, 0xFFFFFFFFu, {128, 255, 255, 255}, kBlack888, 0xFF3D3D3Du},
        {"888 TC modulated opaque", 50, 0xFFC86432u, 0, {255, 128, 255, 0}, 0, 0xFF646300u},
        {"888 TC colour alpha 240", 50, 0xFFFFFFFFu, 0, {240, 255, 255, 255}, kBlack888, 0xFFEDEDEDu},
        {"888 TVC colour acts twice", 54, 0xFFFFFFFFu, 0xFFFFFFFFu, {255, 128, 128, 128}, 0, 0xFF3E3E3Eu},
        {"32 TB on a texel centre", 49, 0xFFFFFFFFu, 0, kWhite, 0, 0xFFFDFDFDu},
        // 16-bit textures.
        {"565 T drops low bits", 80, 0xFF102030u, 0, kWhite, 0, Rgb565(2, 8, 6)},
        {"565 TA alpha 128", 88, 0x80FFFFFFu, 0, kWhite, 0, Rgb565(15, 31, 15)},
        {"565 TA alpha 9", 88, 0x09FFFFFFu, 0, kWhite, 0, Rgb565(1, 2, 1)},
        {"565 TCB alpha 241", 83, 0xFFFFFFFFu, 0, {241, 255, 255, 255}, 0xFFFF, Rgb565(29, 59, 29)},
        {"565 TC colour alpha 0", 82, 0xFFFFFFFFu, 0, {0, 255, 255, 255}, 0xFFFF, Rgb565(30, 61, 30)},
        {"555 T clears bit 15", 112, 0x00FFFFFFu, 0, kWhite, 0xFFFF, 0x7FFF},
        {"555 TA alpha 128 over 0xFFFF", 120, 0x80FFFFFFu, 0, kWhite, 0xFFFF, Rgb555(29, 29, 29)},
        {"555 TAB on a texel centre", 121, 0xFF101010u, 0, kWhite, 0, Rgb555(1, 1, 1)},
        // 32-bit destinations that keep alpha.
        {"8888 TexAlpha over transparent", 24, 0x64FFFFFFu, 0, kWhite, 0x00000000u, 0x63FDFDFDu},
        {"8888 Tex writes alpha-0 texel opaque", 16, 0x00102030u, 0, kWhite, 0, 0xFF102030u},
        {"8888 TexTint alpha 254 is opaque", 18, 0x80102030u, 0, {254, 255, 255, 255}, 0, 0xFF0F1F2Fu},
        {"8888 TexTint alpha 240 blends over opaque", 18, 0xFFFFFFFFu, 0, {240, 255, 255, 255}, kBlack888,
         0xFFEDEDEDu},
        {"8888 TexAlphaVertexColorTint", 30, 0xFFFFFFFFu, 0xFFFFFFFFu, {128, 255, 255, 255}, kBlack888,
         0xFF7C7C7Cu},
    };
    // Each failure prints the case's description, so one table run shows every mismatching case.
    for (const PixelCase& c : cases)
        EXPECT_EQ(DrawOnePixel(c), c.after) << c.what;
}

TEST(RasterExamples, NothingOverNothingLeavesTheTransparentPixel)
{
    // A source alpha of 0 over a destination alpha of 0 leaves no alpha to divide the colour by.
    const PixelCase cases[] = {
        {"tint alpha 1", 18, 0xFFFFFFFFu, 0, {1, 255, 255, 255}, 0x00123456u, 0x00123456u},
        {"tint alpha 0 with texture alpha", 26, 0xFFFFFFFFu, 0, {0, 255, 255, 255}, 0x00ABCDEFu, 0x00ABCDEFu},
        {"vertex alpha 0", 28, 0xFFFFFFFFu, 0x00FFFFFFu, kWhite, 0x00000000u, 0x00000000u},
        {"vertex alpha 0, bilinear", 29, 0xFFFFFFFFu, 0x00FFFFFFu, kWhite, 0x00010203u, 0x00010203u},
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(DrawOnePixel(c), c.after) << c.what;

    // Over an opaque pixel the same source still blends: L = 255, so alpha and colour become 254.
    PixelCase opaque = cases[0];
    opaque.before = 0xFFFFFFFFu;
    EXPECT_EQ(DrawOnePixel(opaque), 0xFEFEFEFEu);
}

} // namespace
} // namespace Vorn

namespace Vorn {
namespace {

// Stores only the pointer from texels.data(), so the vector must outlive the descriptor. The
// height is size / width rounded down, the largest coordinates are (width - 1) << 16 and (height -
// 1) << 16, and the field Draw-made textures fill with 10 for a width of 64 is 0 here.
SwRasterTexture Texture(const std::vector<uint32_t>& texels, int width)
{
    const int height = static_cast<int>(texels.size()) / width;
    return SwRasterTexture{texels.data(), 0, (width - 1) << 16, (height - 1) << 16, width, width * height, height};
}

// Texel i holds i + 1 with full alpha, so a fetch of 0 can only mean a read outside the texture.
std::vector<uint32_t> Numbered(int count)
{
    std::vector<uint32_t> texels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    return texels;
}

TEST(RasterFetch, NearestTakesTheTexelWhoseSquareHoldsThePoint)
{
    const auto small = Numbered(16), medium = Numbered(64), large = Numbered(256 * 256);
    const SwRasterTexture t4 = Texture(small, 4), t8 = Texture(medium, 8), t256 = Texture(large, 256);
    // The integer parts 3 and 1 pick index 1 * 4 + 3 = 7. Fractions just under a whole texel never
    // round up.
    EXPECT_EQ(SwRasterFetchNearest(t4, 0x3FFFF, 0x1FFFF), small[7]);
    EXPECT_EQ(SwRasterFetchNearest(t4, 4 << 16, 1 << 16), small[8]);  // past the row: next row's first texel
    EXPECT_EQ(SwRasterFetchNearest(t4, 4 << 16, 3 << 16), 0u);        // past the last texel
    // The column is the top 16 bits of u, so -1 reads as 0xFFFF. Only the index row * width +
    // column is checked against the texel count: 3 * 8 + 65535 is far beyond 64.
    EXPECT_EQ(SwRasterFetchNearest(t8, -1, 3 << 16), 0u);             // column 0xFFFF, far outside
    EXPECT_EQ(SwRasterFetchNearest(t256, -1, 0), large[65535]);       // column 0xFFFF is still inside
}

TEST(RasterFetch, BilinearWeightsEachTexelByItsAlpha)
{
    const std::vector<uint32_t> single = {0xFF804020u};
    // A sample at the centre of a single opaque texel still loses one step per channel, so
    // 0xFF804020 comes back as 0xFE7F3F1F.
    EXPECT_EQ(SwRasterFetchBilinear(Texture(single, 1), 0x8000, 0x8000), 0xFE7F3F1Fu);

    const std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    EXPECT_EQ(SwRasterFetchBilinear(Texture(white, 2), 0x10000, 0x10000), 0xFCFBFBFBu);

    const std::vector<uint32_t> redThenClear = {0xFFFF0000u, 0x00FFFFFFu};
    // At u 1.0 the two texels weigh half each. The clear texel adds no colour because colour is
    // weighted by alpha, so red stays near full (0x7E) while alpha drops to 0x7F.
    EXPECT_EQ(SwRasterFetchBilinear(Texture(redThenClear, 2), 0x10000, 0x8000), 0x7F7E0000u);

    // Right of the last column of row 1: the next row's first texels.
    std::vector<uint32_t> grid(16, 0);
    grid[7] = 0xFF0000FFu;
    grid[8] = 0xFF00FF00u;
    // u 4.0 lies past the last column of a 4-wide row, and v 1.5 sits on row 1's centre. The pair
    // read is index 7 (blue) and index 8 (green, the first texel of row 2), each at about half
    // weight.
    EXPECT_EQ(SwRasterFetchBilinear(Texture(grid, 4), 0x40000, 0x18000), 0xFE007E7Eu);

    // A quarter texel before the top-left corner: only texel 0 lies inside.
    const std::vector<uint32_t> opaque(4, 0xFFFFFFFFu);
    // At 0.25 texel the sample lies a quarter before texel 0's centre, so texel 0 weighs about
    // 0.75 on each axis. That is about 0.5625 of 255, which the test checks as 143.
    EXPECT_EQ(SwRasterFetchBilinear(Texture(opaque, 2), 0x4000, 0x4000) >> 24, 143u);
}

} // namespace
} // namespace Vorn
