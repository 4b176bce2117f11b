/*
 * Checks MemoryImage's pixel forms against each other and against hand-worked values: the 32-bit
 * bits with their end sentinel, the palette, the premultiplied native form for a display layout,
 * and the per-row alpha run lengths. Most tests build an image with MakeImage, which commits the
 * pixels so the alpha flags are already scanned. They then move it between forms with Palletize,
 * PurgeBits, GetBits and the Get*Data builders and compare the results. ReferenceFill restates the
 * fill blend so FillRect can be checked pixel by pixel over many destination and colour alphas.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"

namespace Vorn {
namespace {

// The fill blend written per channel from its definition: new alpha n = D + (255 - D) * A / 255, colour
// weight d = A * 255 / n, channel = (dest * (256 - d) + colour * d) >> 8. Both alphas 0 leave the pixel.
std::uint32_t ReferenceFill(std::uint32_t dest, const Color& c)
{
    // An opaque colour replaces the pixel outright, whatever its old alpha.
    if (c.alpha == 255)
        return static_cast<std::uint32_t>(c.ToInt());
    const int dA = static_cast<int>(dest >> 24);
    const int n = dA + (255 - dA) * c.alpha / 255;
    // Returning here also keeps the division below from dividing by zero.
    if (n == 0)
        return dest;
    // Worked: white at alpha 128 over 0x80FF0000 gives n = 128 + 127 * 128 / 255 = 191 and d =
    // 32640 / 191 = 170. Red stays 255, and green and blue become 255 * 170 >> 8 = 169, so the
    // result is 0xBFFFA9A9.
    const int d = c.alpha * 255 / n;
    auto channel = [&](int shift, int value) {
        const int old = static_cast<int>((dest >> shift) & 0xFF);
        return static_cast<std::uint32_t>(((old * (256 - d) + value * d) >> 8) & 0xFF) << shift;
    };
    return static_cast<std::uint32_t>(n) << 24 | channel(16, c.red) | channel(8, c.green) | channel(0, c.blue);
}

// Returns a new image the caller owns. The final true commits the bits, so hasTrans and hasAlpha
// are already scanned when the tests read them.
MemoryImage* MakeImage(int w, int h, const std::vector<std::uint32_t>& pixels)
{
    auto* image = new MemoryImage;
    image->SetBits(pixels.data(), w, h, true);
    return image;
}

// Goes through GetBits, so a purged or palettized image is first rebuilt into 32-bit pixels; only
// width * height of them are copied, leaving out the sentinel.
std::vector<std::uint32_t> Pixels(MemoryImage& image)
{
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits, bits + image.width * image.height);
}

// Widens each byte to int so gtest prints failures as numbers rather than characters.
std::vector<int> Bytes(const std::uint8_t* data, int count)
{
    return std::vector<int>(data, data + count);
}

// Create zero-fills width * height pixels and writes SENTINEL one past them. Both flags read true
// until CommitBits scans the all-zero pixels and finds alpha 0 but nothing in between.
TEST(MemoryImage, CreateMakesZeroPixelsWithSentinelAndKeepsFlagsUntilRescan)
{
    MemoryImage image;
    image.Create(4, 4);
    const std::uint32_t* bits = image.GetBits();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], 0u);
    EXPECT_EQ(bits[16], MemoryImage::SENTINEL);
    EXPECT_TRUE(image.hasTrans);
    EXPECT_TRUE(image.hasAlpha);
    image.CommitBits();
    EXPECT_TRUE(image.hasTrans);
    EXPECT_FALSE(image.hasAlpha);
}

TEST(MemoryImage, CommitBitsScansAlphaClasses)
{
    struct Case {
        std::vector<std::uint32_t> pixels;
        bool trans;
        bool alpha;
    };
    // hasTrans follows any pixel of alpha 0, and hasAlpha any alpha strictly between 0 and 255.
    // The last two cases separate them: 0x01 and 0xFE set only hasAlpha, while a 0 among opaque
    // pixels sets only hasTrans.
    const Case cases[] = {
        {{0x00FFFFFF, 0xFF000000, 0x80000000}, true, true},
        {{0xFF123456, 0xFFFFFFFF, 0xFF000000}, false, false},
        {{0x01000000, 0xFE000000, 0xFF000000}, false, true},
        {{0x00000000, 0xFF000000, 0xFFFFFFFF}, true, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MemoryImage> image(MakeImage(3, 1, c.pixels));
        EXPECT_EQ(image->hasTrans, c.trans);
        EXPECT_EQ(image->hasAlpha, c.alpha);
        // The palettized form answers the same from its colour table.
        ASSERT_TRUE(image->Palletize());
        // BitsChanged marks the image dirty so CommitBits rescans, this time from the palettized
        // form.
        image->BitsChanged();
        image->CommitBits();
        EXPECT_EQ(image->hasAlpha, c.alpha);
    }
}

TEST(MemoryImage, ForcedModeSurvivesDrawing)
{
    MemoryImage image;
    image.Create(3, 3);
    // Forcing both flags off makes CommitBits leave them off, even after a translucent fill.
    image.SetImageMode(false, false);
    image.FillRect(Rect(0, 0, 2, 2), Color(1, 2, 3, 100), DRAWMODE_NORMAL);
    image.CommitBits();
    EXPECT_FALSE(image.hasTrans);
    EXPECT_FALSE(image.hasAlpha);
}

TEST(MemoryImage, FillRectMatchesReferenceBlend)
{
    // Destination alphas 0, 1, 0x7F, 0x80, 0xFE and 0xFF each meet every colour alpha, including
    // 0, where the blend must keep the pixel.
    const std::uint32_t destinations[] = {0x00000000, 0x00FFFFFF, 0x01804020, 0x80FF0000, 0xFE102030,
                                          0xFF000000, 0xFFFFFFFF, 0x7F00FF7F};
    const Color colours[] = {Color(255, 255, 255, 128), Color(0, 0, 0, 0),     Color(255, 0, 128, 1),
                             Color(10, 200, 30, 254),   Color(40, 50, 60, 255), Color(255, 255, 255, 0),
                             Color(0, 255, 0, 127)};
    for (const Color& colour : colours) {
        std::vector<std::uint32_t> pixels(std::begin(destinations), std::end(destinations));
        std::unique_ptr<MemoryImage> image(MakeImage(8, 1, pixels));
        image->FillRect(Rect(0, 0, 8, 1), colour, DRAWMODE_NORMAL);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(image->mBits[i], ReferenceFill(destinations[i], colour))
                << std::hex << destinations[i] << " colour alpha " << std::dec << colour.alpha;
    }
    // White at alpha 128 over transparent black: the colour gets all the weight, 255 * 255 >> 8 = 254.
    EXPECT_EQ(ReferenceFill(0, Color(255, 255, 255, 128)), 0x80FEFEFEu);
}

TEST(MemoryImage, FillAndClearTouchOnlyTheirRectangle)
{
    std::unique_ptr<MemoryImage> image(MakeImage(4, 3, std::vector<std::uint32_t>(12, 0xFF112233)));
    // One FillRect call counts as one bits change, however many pixels it touches.
    const int before = image->bitsChangedCount;
    // The height of 5 from row 1 runs past the 3-row image, so only rows 1 and 2, columns 1 and 2,
    // are filled.
    image->FillRect(Rect(1, 1, 2, 5), Color(0xAA, 0xBB, 0xCC), DRAWMODE_ADDITIVE);  // mode is not looked at
    EXPECT_EQ(image->bitsChangedCount, before + 1);
    // Rect(-1, 0, 2, 1) clips to column 0 of row 0, which becomes 0.
    image->ClearRect(Rect(-1, 0, 2, 1));
    const std::uint32_t o = 0xFF112233, f = 0xFFAABBCC;
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0, o, o, o, o, f, f, o, o, f, f, o}));
    EXPECT_EQ(image->mBits[12], MemoryImage::SENTINEL);
}

TEST(MemoryImage, AlphaRunLengthsPerRow)
{
    std::unique_ptr<MemoryImage> row(
        MakeImage(5, 2, {0x00000000, 0x00FFFFFF, 0xFF000000, 0xFF0000FF, 0xFFFFFFFF,  //
                         0x80000000, 0x81000000, 0x00000000, 0xFF000000, 0x7F000000}));
    // Each byte counts the pixels left in its run of one alpha class (transparent, translucent,
    // opaque) within the row. In row two, 0x80 and 0x81 share a translucent run of 2.
    EXPECT_EQ(Bytes(row->GetRLAlphaData(), 10), (std::vector<int>{2, 1, 3, 2, 1, 2, 1, 1, 1, 1}));

    // The same bytes come from the palettized and from the native form.
    std::vector<int> expected = Bytes(row->rlAlphaData, 10);
    ASSERT_TRUE(row->Palletize());
    row->BitsChanged();
    EXPECT_EQ(Bytes(row->GetRLAlphaData(), 10), expected);
    // GetBits rebuilds the 32-bit pixels from the palette, and PurgeBits then drops them, leaving
    // the native form as the only source.
    row->GetBits();
    row->PurgeBits();
    ASSERT_EQ(row->mBits, nullptr);
    delete[] row->rlAlphaData;  // drop only the run lengths: BitsChanged would drop the native form too
    row->rlAlphaData = nullptr;
    EXPECT_EQ(Bytes(row->GetRLAlphaData(), 10), expected);

    // A run of 300 counts 255 down 46 times before it counts 254 .. 1.
    std::unique_ptr<MemoryImage> longRun(MakeImage(300, 1, std::vector<std::uint32_t>(300, 0xFF000000)));
    const std::vector<int> bytes = Bytes(longRun->GetRLAlphaData(), 300);
    // The stored count is the number of pixels left, capped at 255. Pixel 45 has 300 - 45 = 255
    // left, so pixel 46 is the first below the cap.
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(bytes[i], 255) << i;
    for (int i = 46; i < 300; ++i)
        EXPECT_EQ(bytes[i], 300 - i) << i;

    // A one-pixel-wide column shows that runs end at each row: the two transparent pixels give 1
    // and 1, not 2 and 1.
    std::unique_ptr<MemoryImage> column(MakeImage(1, 3, {0, 0, 0xFF000000}));
    EXPECT_EQ(Bytes(column->GetRLAlphaData(), 3), (std::vector<int>{1, 1, 1}));
}

TEST(MemoryImage, NativeFormForDisplayFormats)
{
    // p = 0x80FF8040: channels scaled by alpha + 1 = 129 give red 128, green 64, blue 32 before cutting.
    struct Case {
        NativeDisplay display;
        std::uint32_t expected;
    };
    // The 16-bit cases keep each channel's top bits, 565 dropping 3, 2 and 3 bits and 555 dropping
    // 3 from each. Alpha stays in the top byte.
    const Case cases[] = {
        {NativeDisplay(32, 0xFF0000, 0xFF00, 0xFF), 0x80804020u},
        {NativeDisplay(16, 0xF800, 0x07E0, 0x001F), 0x80000000u | (128 >> 3) << 11 | (64 >> 2) << 5 | (32 >> 3)},
        {NativeDisplay(16, 0x7C00, 0x03E0, 0x001F), 0x80000000u | (128 >> 3) << 10 | (64 >> 3) << 5 | (32 >> 3)},
        {NativeDisplay(32, 0xFF, 0xFF00, 0xFF0000), 0x80204080u},
    };
    for (const Case& c : cases) {
        NativeDisplay display = c.display;
        std::unique_ptr<MemoryImage> image(MakeImage(2, 1, {0x80FF8040, 0x00FFFFFF}));
        const std::uint32_t* native = image->GetNativeAlphaData(&display);
        EXPECT_EQ(native[0], c.expected) << std::hex << c.display.redMask;
        // The second pixel is transparent, so its native alpha byte must be 0 whatever its colour
        // was.
        EXPECT_EQ(native[1] & 0xFF000000u, 0u);
        // Additive classes: colour bits zero (the transparent pixel premultiplies to black) or not.
        EXPECT_EQ(Bytes(image->GetRLAdditiveData(&display), 2), (std::vector<int>{1, 1}));
    }
    // greenBits counts the set bits of 0x07E0 (bits 5 to 10, so 6), and redShift is the lowest set
    // bit of 0xF800.
    EXPECT_EQ(NativeDisplay(16, 0xF800, 0x07E0, 0x001F).greenBits, 6);
    EXPECT_EQ(NativeDisplay(16, 0xF800, 0x07E0, 0x001F).redShift, 11);
}

// The whole-image build of the native form against the per-pixel conversion: every alpha with every
// level of one channel (and random others), in each display layout, odd lengths included.
TEST(MemoryImage, NativeRowBuildMatchesThePerPixelConversion)
{
    std::vector<std::uint32_t> argb;
    // A fixed seed makes the random channels the same on every run.
    std::uint32_t seed = 12345;
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t v = 0; v < 256; ++v) {
            seed = seed * 1664525u + 1013904223u;
            // One pixel puts level v in blue with random red and green; the next puts it in red
            // with random green and blue. That is 131072 pixels in all.
            argb.push_back(a << 24 | ((seed >> 8) & 0xFFFF00u) | v);
            argb.push_back(a << 24 | v << 16 | ((seed >> 16) & 0xFFFFu));
        }
    const NativeDisplay displays[] = {NativeDisplay(32, 0xFF0000, 0xFF00, 0xFF), NativeDisplay(16, 0xF800, 0x07E0, 0x001F),
                                      NativeDisplay(16, 0x7C00, 0x03E0, 0x001F), NativeDisplay(32, 0xFF, 0xFF00, 0xFF0000),
                                      NativeDisplay(16, 0xF00, 0xF0, 0xF)};
    for (const NativeDisplay& d : displays)
        for (const std::size_t count : {argb.size(), std::size_t{1}, std::size_t{7}, std::size_t{9}, std::size_t{17}}) {
            // One extra guard word past count must come through untouched, which shows the row
            // build writes exactly count pixels.
            std::vector<std::uint32_t> out(count + 1, 0xDEADBEEFu);
            ToNativePixels(argb.data(), out.data(), count, d);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(out[i], ToNativePixel(argb[i], d)) << std::hex << d.redMask << " pixel " << argb[i];
            EXPECT_EQ(out[count], 0xDEADBEEFu);
        }
}

TEST(MemoryImage, PurgedImageRebuildsOpaqueBitsExactly)
{
    const std::vector<std::uint32_t> pixels = {0xFF000000, 0xFF123456, 0xFFFFFFFF, 0xFF80FF01};
    std::unique_ptr<MemoryImage> image(MakeImage(2, 2, pixels));
    // With no texture, PurgeBits keeps the native form and frees the 32-bit bits. The next GetBits
    // rebuilds them with the sentinel in place.
    image->PurgeBits();
    EXPECT_TRUE(image->purgeBits);
    EXPECT_EQ(image->mBits, nullptr);
    ASSERT_NE(image->nativeAlphaData, nullptr);
    EXPECT_EQ(Pixels(*image), pixels);
    EXPECT_EQ(image->mBits[4], MemoryImage::SENTINEL);

    // Translucent pixels come back through the un-premultiply of the native form.
    std::unique_ptr<MemoryImage> translucent(MakeImage(1, 1, {0x80FF8040}));
    translucent->PurgeBits();
    // One step of precision is lost per channel: red 0xFF premultiplies to 128 and comes back as
    // 0xFE, green 0x80 as 0x7F, and blue 0x40 as 0x3F.
    EXPECT_EQ(Pixels(*translucent)[0], 0x80FE7F3Fu);
}

TEST(MemoryImage, PalettizeKeepsFirstAppearanceOrderUpTo256Colours)
{
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 256; ++i)
        pixels.push_back(0xFF000000u | ((255 - i) * 0x010101u));  // descending, so sorting would reorder them
    // A repeat of pixel 7 adds no colour, so 256 distinct colours still fit and that pixel's index
    // is 7.
    pixels.push_back(pixels[7]);
    std::unique_ptr<MemoryImage> image(MakeImage(257, 1, pixels));
    ASSERT_TRUE(image->Palletize());
    // Palletize frees the 32-bit bits and records the request in wantPalettize.
    EXPECT_TRUE(image->wantPalettize);
    EXPECT_EQ(image->mBits, nullptr);
    ASSERT_NE(image->colorTable, nullptr);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(image->colorTable[i], pixels[static_cast<std::size_t>(i)]);
    EXPECT_EQ(image->colorIndices[256], 7);
    EXPECT_TRUE(image->Palletize());  // already palettized

    EXPECT_EQ(Pixels(*image), pixels);  // back to 32 bits; the palette is dropped
    EXPECT_EQ(image->colorTable, nullptr);

    pixels.back() = 0xFF000001;  // a 257th colour
    std::unique_ptr<MemoryImage> tooMany(MakeImage(257, 1, pixels));
    // A failed attempt clears the request and leaves the 32-bit bits as they were.
    tooMany->wantPalettize = true;
    EXPECT_FALSE(tooMany->Palletize());
    EXPECT_FALSE(tooMany->wantPalettize);
    EXPECT_EQ(tooMany->colorTable, nullptr);
    EXPECT_EQ(Pixels(*tooMany), pixels);
}

TEST(MemoryImage, ReInitRepeatsPalettizeAndPurge)
{
    std::unique_ptr<MemoryImage> image(MakeImage(2, 1, {0xFF0000FF, 0xFF00FF00}));
    ASSERT_TRUE(image->Palletize());
    image->GetBits();  // a display change brought the 32-bit form back
    // purgeBits asks ReInit to purge again once it has rebuilt the palette.
    image->purgeBits = true;
    image->ReInit();
    // ReInit redoes both steps because the flags outlive the forms GetBits undid.
    EXPECT_NE(image->colorTable, nullptr);
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_NE(image->nativeAlphaData, nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFF0000FF, 0xFF00FF00}));
}

TEST(MemoryImage, PurgedPalettizedImageWithTextureDropsPaletteSizedNativeForm)
{
    // Freeing the palette must not leave a 256-entry native form that GetBits would read per pixel.
    std::vector<std::uint32_t> pixels(400, 0xFF336699);
    std::unique_ptr<MemoryImage> image(MakeImage(20, 20, pixels));
    ASSERT_TRUE(image->Palletize());
    // A non-null d3dData makes the image count as textured. It is reset before the local int goes
    // out of scope.
    int texture = 0;
    image->d3dData = &texture;
    image->PurgeBits();
    EXPECT_EQ(image->colorTable, nullptr);
    EXPECT_EQ(image->nativeAlphaData, nullptr);
    EXPECT_NE(image->GetBits(), nullptr);  // no renderer to read back from: zero pixels, nothing out of bounds
    image->d3dData = nullptr;
}

TEST(MemoryImage, CopyTakesEveryFormAndRegisters)
{
    // MakeImage registers the source with the default set, so the copy brings the count to before
    // + 2 and its destructor lowers it by one.
    ImageSet& set = GetImageSet();
    const std::size_t before = set.GetImageCount();
    std::unique_ptr<MemoryImage> source(MakeImage(3, 1, {0xFF010203, 0x80000000, 0xFF010203}));
    source->numCols = 3;
    ASSERT_TRUE(source->Palletize());
    // Building the native form and run lengths first gives the copy every form to duplicate.
    source->GetNativeAlphaData(nullptr);
    source->GetRLAlphaData();
    {
        MemoryImage copy(*source);
        EXPECT_EQ(set.GetImageCount(), before + 2);
        EXPECT_TRUE(set.Contains(&copy));
        EXPECT_EQ(copy.numCols, 3);
        ASSERT_NE(copy.colorTable, nullptr);
        // A different table pointer shows the palette is duplicated, not shared.
        EXPECT_NE(copy.colorTable, source->colorTable);
        // Pixels 0 and 2 share a colour, so both use entry 0. The run lengths are 1, 1, 1 because
        // the translucent middle pixel splits the opaque ones.
        EXPECT_EQ(Bytes(copy.colorIndices, 3), (std::vector<int>{0, 1, 0}));
        EXPECT_EQ(copy.nativeAlphaData[1], source->nativeAlphaData[1]);
        EXPECT_EQ(Bytes(copy.rlAlphaData, 3), (std::vector<int>{1, 1, 1}));
        EXPECT_TRUE(copy.wantPalettize);
    }
    EXPECT_EQ(set.GetImageCount(), before + 1);

    // A source held only in its native form lends 32-bit pixels to the copy and stays purged itself.
    std::unique_ptr<MemoryImage> purged(MakeImage(2, 1, {0xFF102030, 0xFF405060}));
    purged->PurgeBits();
    MemoryImage copy(*purged);
    EXPECT_EQ(purged->mBits, nullptr);
    ASSERT_NE(copy.mBits, nullptr);
    EXPECT_EQ(Pixels(copy), (std::vector<std::uint32_t>{0xFF102030, 0xFF405060}));
}

TEST(MemoryImage, SetBitsAndClear)
{
    MemoryImage image;
    const std::uint32_t first[2] = {0xFF000001, 0xFF000002};
    image.SetBits(first, 2, 1, false);
    EXPECT_TRUE(image.bitsChanged);  // not committed
    image.SetBits(image.mBits, 2, 1, true);  // its own buffer: nothing happens
    EXPECT_TRUE(image.bitsChanged);

    const std::uint32_t second[6] = {1, 0x80000002, 3, 4, 5, 0xFF000000};
    // Pixels 1, 3, 4 and 5 have alpha 0 and 0x80000002 is translucent, so committing sets both
    // flags.
    image.SetBits(second, 3, 2, true);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.mBits[6], MemoryImage::SENTINEL);
    EXPECT_FALSE(image.bitsChanged);
    EXPECT_TRUE(image.hasTrans);
    EXPECT_TRUE(image.hasAlpha);

    image.GetNativeAlphaData(nullptr);
    // Clear drops the native form and zeroes the pixels but keeps the 3 by 2 size.
    image.Clear();
    EXPECT_EQ(image.nativeAlphaData, nullptr);
    EXPECT_EQ(Pixels(image), std::vector<std::uint32_t>(6, 0));
}

TEST(MemoryImage, BufferDroppingKeepsAPixelForm)
{
    std::unique_ptr<MemoryImage> image(MakeImage(2, 1, {0xFF0000FF, 0xFF00FF00}));
    image->PurgeBits();
    image->GetRLAlphaData();
    image->GetRLAdditiveData(nullptr);
    image->DeleteNativeData();  // rebuilds the bits first, keeps the alpha run lengths
    EXPECT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->nativeAlphaData, nullptr);
    EXPECT_EQ(image->rlAdditiveData, nullptr);
    EXPECT_NE(image->rlAlphaData, nullptr);

    image->PurgeBits();
    // On a purged image, DeleteExtraBuffers also rebuilds the bits before freeing the run lengths.
    image->DeleteExtraBuffers();
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFF0000FF, 0xFF00FF00}));
    EXPECT_EQ(image->rlAlphaData, nullptr);
}

}  // namespace
}  // namespace Vorn
