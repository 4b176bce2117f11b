// How images are cut into textures and how texels convert, without a device: the size choice against
// the device's limits, the grid, the limits taken from a device's capabilities, and the texel formats.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TextureData.h"

namespace Vorn {
namespace {

// Device limits for one test, put back afterwards.
class TextureLimits : public ::testing::Test {
protected:
    // SetUp opens the limits wide: 1 to 1024 on each side and an aspect of 65536. TearDown writes
    // 64, 64, 64, 64, 1, which are the same values TakeDeviceLimits gives for all-zero
    // capabilities, so later tests find that state.
    void SetUp() override { Limits(1, 1, 1024, 1024, 65536); }
    void TearDown() override { Limits(64, 64, 64, 64, 1); }

    // These are static fields of D3DInterface, shared by every test in the program, so each call
    // sets all five of them.
    static void Limits(int minW, int minH, int maxW, int maxH, int aspect)
    {
        D3DInterface::minTextureWidth = minW;
        D3DInterface::minTextureHeight = minH;
        D3DInterface::maxTextureWidth = maxW;
        D3DInterface::maxTextureHeight = maxH;
        D3DInterface::maxTextureAspect = aspect;
    }
};

TEST_F(TextureLimits, TextureSizesFollowTheTableTheLimitsAndTheOptions)
{
    struct Case {
        int maxSide, aspect;
        int w, h;
        bool remainder;
        int flags;
        int wantW, wantH;
    };
    // 200x100 goes to 256x128 because the waste of 56 and 28 stays within 64. With an aspect of 1,
    // 256x64 becomes square at 256x256. With an aspect of 2, 64x256 has its width raised to 256 /
    // 2 = 128.
    const Case cases[] = {
        {1024, 65536, 300, 200, false, 0, 256, 256},  // too wasteful to double: a smaller tile
        {1024, 65536, 200, 100, false, 0, 256, 128},  // at most 64 wasted: the next power of two
        {1024, 65536, 44, 256, true, 0, 64, 256},     // a remainder takes the next power of two
        {1024, 65536, 300, 200, false, D3DIMAGEFLAG_MINSUBDIVIDE, 512, 256},
        {1024, 65536, 1000, 30, false, D3DIMAGEFLAG_USE64BY64, 64, 64},
        {256, 65536, 1024, 64, false, 0, 256, 64},    // at the maximum
        {256, 65536, 1000, 64, false, 0, 256, 64},    // beyond it, without consulting the table
        {256, 65536, 232, 64, true, 0, 256, 64},
        {1024, 1, 256, 64, false, 0, 256, 256},       // square textures only
        {1024, 2, 64, 256, false, 0, 128, 256},
    };
    // Each case sets its own limits, because the fixture sets them only once for the whole test.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " max " << c.maxSide << " flags " << c.flags);
        Limits(1, 1, c.maxSide, c.maxSide, c.aspect);
        int w = c.w, h = c.h;
        // ChooseTextureSize reads the image size and writes the chosen texture size through the
        // same two pointers.
        ChooseTextureSize(&w, &h, c.remainder, c.flags);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
    // NextPowerOfTwo(0) gives 1, and IsPowerOfTwo is false for zero and for negative numbers.
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(65), 128);
    EXPECT_FALSE(IsPowerOfTwo(0));
    EXPECT_FALSE(IsPowerOfTwo(-4));
    EXPECT_TRUE(IsPowerOfTwo(1024));
}

TEST_F(TextureLimits, GridCutsTheImageIntoPowerOfTwoPiecesWithSmallRemainders)
{
    struct Case {
        int maxSide, w, h, flags;
        int tileW, tileH, columns, rows;
        int lastW, lastH;  // the corner piece
        float maxU, maxV;
    };
    // In the first case, 300 is covered by a 256 tile plus a 64-wide piece for the 44 left over,
    // and 200 fits in a single row. That gives maxU = 300 / 256 = 1.171875 and maxV = 200 / 256 =
    // 0.78125. In the third case, 1000x10 uses 256x16 tiles, so maxV = 10 / 16 = 0.625.
    const Case cases[] = {
        {1024, 300, 200, 0, 256, 256, 2, 1, 64, 256, 1.171875f, 0.78125f},
        {1024, 64, 64, 0, 64, 64, 1, 1, 64, 64, 1.0f, 1.0f},
        {256, 1000, 10, 0, 256, 16, 4, 1, 256, 16, 3.90625f, 0.625f},
        {1024, 130, 70, D3DIMAGEFLAG_USE64BY64, 64, 64, 3, 2, 64, 64, 2.03125f, 1.09375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Limits(1, 1, c.maxSide, c.maxSide, 65536);
        MemoryImage image(&GetImageSet());
        image.Create(c.w, c.h);
        image.d3dFlags = c.flags;
        TextureData grid;
        grid.CreateTextureGrid(&image);
        EXPECT_EQ(grid.tileWidth, c.tileW);
        EXPECT_EQ(grid.tileHeight, c.tileH);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        // This is an ASSERT so that back() is never called on a vector of the wrong size or an
        // empty one.
        ASSERT_EQ(grid.pieces.size(), static_cast<std::size_t>(c.columns * c.rows));
        EXPECT_EQ(grid.pieces.back().width, c.lastW);
        EXPECT_EQ(grid.pieces.back().height, c.lastH);
        EXPECT_FLOAT_EQ(grid.maxU, c.maxU);
        EXPECT_FLOAT_EQ(grid.maxV, c.maxV);
    }
}

TEST_F(TextureLimits, PiecesAnswerForTheirPartOfTheImage)
{
    MemoryImage image(&GetImageSet());
    image.Create(300, 200);
    TextureData grid;
    grid.CreateTextureGrid(&image);
    int w = 100, h = 50;
    float u0, v0, u1, v1;
    // The image is cut into 256x256 tiles plus a 64-wide remainder. A piece 100 wide starting at x
    // = 200 stops at the first tile's edge, so it is 256 - 200 = 56 wide.
    grid.GetPiece(200, 10, &w, &h, &u0, &v0, &u1, &v1);
    EXPECT_EQ(w, 56) << "cut at the tile's edge";
    EXPECT_EQ(h, 50);
    EXPECT_FLOAT_EQ(u0, 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(u1, 1.0f);
    EXPECT_FLOAT_EQ(v0, 10.0f / 256.0f);
    w = 44;  // to the image's right edge
    h = 200;
    // x = 256 falls in the remainder piece, so u is measured against that piece's width of 64, not
    // against 256.
    grid.GetPiece(256, 0, &w, &h, &u0, &v0, &u1, &v1);
    EXPECT_EQ(w, 44);
    EXPECT_EQ(h, 200);
    EXPECT_FLOAT_EQ(u1, 44.0f / 64.0f) << "the remainder piece is 64 wide";
    EXPECT_FLOAT_EQ(v1, 200.0f / 256.0f);
}

TEST(TextureDeviceLimits, LimitsFromCapabilitiesAreCutAndDefaulted)
{
    struct Case {
        Platform::DeviceCaps caps;
        int minW, minH, maxW, maxH, aspect;
    };
    // All-zero caps fall back to 64, 64, 64, 64, 1. A maximum of 2048 is cut to 1024, and an
    // aspect of 0 becomes 65536. A minimum height of 0 becomes 1.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 64, 64, 64, 64, 1},
        {{1, 1, 2048, 2048, 0, 0}, 1, 1, 1024, 1024, 65536},
        {{8, 0, 512, 256, 4, 0}, 8, 1, 512, 256, 4},
    };
    for (const Case& c : cases) {
        D3DInterface::TakeDeviceLimits(c.caps);
        EXPECT_EQ(D3DInterface::minTextureWidth, c.minW);
        EXPECT_EQ(D3DInterface::minTextureHeight, c.minH);
        EXPECT_EQ(D3DInterface::maxTextureWidth, c.maxW);
        EXPECT_EQ(D3DInterface::maxTextureHeight, c.maxH);
        EXPECT_EQ(D3DInterface::maxTextureAspect, c.aspect);
    }
    // This test has no fixture, so it puts back the fallback limits itself.
    D3DInterface::TakeDeviceLimits({64, 64, 64, 64, 1, 0});
}

TEST(TexelFormats, ConversionsBothWaysAndFormatCodes)
{
    // Alpha 8, red 15, green 4, blue 0 reads back as 128, 240, 64, 0.
    EXPECT_EQ(FromTexel4444(0x8F40), 0x80F04000u);
    EXPECT_EQ(ToTexel4444(0x80F04000u), 0x8F40);
    EXPECT_EQ(ToTexel4444(0x8FF74F0Fu), 0x8F40) << "the low four bits of each channel go";
    // 0xFFFF8040 packs to 565 as red 31, green 32, blue 8, which is 0xFC08. Reading it back gives
    // red F8, green 80, blue 40 and alpha FF, because the low bits of red are lost.
    EXPECT_EQ(ToTexel565(0xFFFF8040u), 0xFC08);
    EXPECT_EQ(FromTexel565(0xFC08), 0xFFF88040u);
    EXPECT_EQ(FromTexel565(ToTexel565(0x00123456u)) >> 24, 0xFFu) << "565 has no alpha: opaque";

    // Each format code is built into a pixel format and read back from it, which must give the
    // same code.
    for (const int code : {TEXFMT_A8R8G8B8, TEXFMT_A4R4G4B4, TEXFMT_R5G6B5, TEXFMT_PALETTE8}) {
        TexturePixelFormat f;
        D3DInterface::MakeTextureFormat(&f, code);
        EXPECT_EQ(D3DInterface::GetTextureFormatCode(f), code);
    }
    TexturePixelFormat bgr;
    D3DInterface::MakeTextureFormat(&bgr, TEXFMT_R5G6B5);
    // With the red and blue masks swapped, the format matches no code, so the lookup returns 0.
    std::swap(bgr.redMask, bgr.blueMask);
    EXPECT_EQ(D3DInterface::GetTextureFormatCode(bgr), 0);
}

}  // namespace
}  // namespace Vorn
