/*
 * Tests hit masks built from small pictures: plain hits at a placed position, mirrored reads,
 * reads rotated about the mask's centre, masks cut from one cel of a strip, masks with no bytes,
 * and rotated point-in-rectangle checks against the swinging clown image. Picture turns rows of
 * characters into a MemoryImage, HitMask::Create reads it into bytes, and each test queries those
 * bytes before HitMask::Free releases them. The last test swaps the global IMAGE_SWINGING_CLOWN
 * and restores it, so other tests see it unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/MemoryImage.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/HitMask.h"

namespace Vorn {
namespace {

// Pictures drawn as text: '.' transparent, '#' opaque black (blue byte 0), '+' half-transparent white,
// 'W' opaque white, 'K' opaque black.
std::uint32_t PixelOf(char c)
{
    // The top byte is alpha and the low byte blue, as the picture comments describe, so '#' and
    // 'K' give the same pixel; '.' and any unlisted character give a fully transparent pixel.
    switch (c) {
    case '#': return 0xFF000000u;
    case '+': return 0x80FFFFFFu;
    case 'W': return 0xFFFFFFFFu;
    case 'K': return 0xFF000000u;
    default: return 0x00000000u;
    }
}

// Pixels are pushed row by row, and the width comes from the first row, so every row must be as
// long as the first and rows must not be empty.
std::unique_ptr<MemoryImage> Picture(const std::vector<std::string>& rows)
{
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : rows)
        for (char c : row)
            pixels.push_back(PixelOf(c));
    auto image = std::make_unique<MemoryImage>();
    image->SetBits(pixels.data(), static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), true);
    return image;
}

// Both full and partial transparency: the mask comes from the alpha. Opaque pixels here are black, so
// a mask read from the blue byte would miss them.
const std::vector<std::string> SHAPE = {
    "#....",
    "##...",
    "..#.#",
    "....+",
    "..###",
};

// No partial transparency: the mask comes from the blue byte, white being the hit area.
const std::vector<std::string> BLACK_AND_WHITE = {
    "KWK",
    "WKK",
};

enum class Probe { Plain, Mirrored, Rotated };

struct Case {
    std::string name;
    const std::vector<std::string>* picture;
    Probe probe;
    // Plain probes place the mask's top-left corner at (10, 20), so the point (14, 23) reads byte
    // (4, 3), the '+' of SHAPE. Rotated probes measure from the centre of the 5 x 5 SHAPE, (2, 2),
    // so offsets from -2 to 2 reach every edge.
    int x, y;         // point (plain: placed at (10, 20); rotated: offset from the centre)
    float degrees;    // rotated only
    bool expected;
};

// Mirrored probes count any nonzero byte as a hit, to match what the plain and rotated probes
// return.
bool Ask(const HitMask& mask, const Case& c)
{
    switch (c.probe) {
    case Probe::Plain: return mask.HitTestAt(c.x, c.y, 10, 20);
    case Probe::Mirrored: return mask.GetAlphaMirrored(c.x, c.y) != 0;
    case Probe::Rotated: return mask.HitTestRotatedLocal(c.x, c.y, c.degrees);
    }
    // Reached only for a value outside the enum.
    return false;
}

TEST(HitMask, PlainMirroredAndRotatedTests)
{
    // Mirrored (0, 2) reads column 4 of row 2, the '#' of "..#.#". In the rotated cases, a
    // 90-degree offset (2, 0) reads two pixels below the centre, (2, 4), which is '#'. Offset (0,
    // -2) reads (4, 2), also '#'. Offsets past 2, or the huge ones, fall outside the mask.
    const std::vector<Case> cases = {
        {"top-left corner is byte (0, 0)", &SHAPE, Probe::Plain, 10, 20, 0, true},
        {"right of the mask", &SHAPE, Probe::Plain, 15, 20, 0, false},
        {"left of the mask", &SHAPE, Probe::Plain, 9, 20, 0, false},
        {"below the mask", &SHAPE, Probe::Plain, 12, 25, 0, false},
        {"above the mask", &SHAPE, Probe::Plain, 10, 19, 0, false},
        {"transparent pixel", &SHAPE, Probe::Plain, 11, 20, 0, false},
        {"half-transparent pixel hits", &SHAPE, Probe::Plain, 14, 23, 0, true},
        {"opaque black hits", &SHAPE, Probe::Plain, 12, 22, 0, true},
        {"white of a black-and-white picture", &BLACK_AND_WHITE, Probe::Plain, 11, 20, 0, true},
        {"black of a black-and-white picture", &BLACK_AND_WHITE, Probe::Plain, 10, 20, 0, false},

        {"mirrored left column is the right one", &SHAPE, Probe::Mirrored, 0, 2, 0, true},
        {"mirrored right column is the left one", &SHAPE, Probe::Mirrored, 4, 0, 0, true},
        {"mirrored transparent", &SHAPE, Probe::Mirrored, 0, 0, 0, false},
        {"mirrored left of the mask", &SHAPE, Probe::Mirrored, -1, 2, 0, false},
        {"mirrored right of the mask", &SHAPE, Probe::Mirrored, 5, 0, 0, false},
        {"mirrored below the mask", &SHAPE, Probe::Mirrored, 2, 5, 0, false},

        {"centre at 0 degrees", &SHAPE, Probe::Rotated, 0, 0, 0, true},
        {"centre at any angle", &SHAPE, Probe::Rotated, 0, 0, 37, true},
        {"0 degrees, below the centre", &SHAPE, Probe::Rotated, 0, 2, 0, true},
        {"0 degrees, above the centre", &SHAPE, Probe::Rotated, 0, -2, 0, false},
        {"0 degrees, top-left corner", &SHAPE, Probe::Rotated, -2, -2, 0, true},
        {"90 degrees, right goes down", &SHAPE, Probe::Rotated, 2, 0, 90, true},
        {"90 degrees, left goes up", &SHAPE, Probe::Rotated, -2, 0, 90, false},
        {"90 degrees, up goes right", &SHAPE, Probe::Rotated, 0, -2, 90, true},
        {"90 degrees, down goes left", &SHAPE, Probe::Rotated, 0, 2, 90, false},
        {"180 degrees, up is down", &SHAPE, Probe::Rotated, 0, -2, 180, true},
        {"180 degrees, left is right", &SHAPE, Probe::Rotated, -2, 0, 180, true},
        {"180 degrees, right is left", &SHAPE, Probe::Rotated, 2, 0, 180, false},
        {"270 degrees, down goes right", &SHAPE, Probe::Rotated, 0, 2, 270, true},
        {"270 degrees, up goes left", &SHAPE, Probe::Rotated, 0, -2, 270, false},
        {"rotated just past the right edge", &SHAPE, Probe::Rotated, 3, 0, 0, false},
        {"rotated just past the top edge", &SHAPE, Probe::Rotated, 0, -3, 0, false},
        {"rotated far outside", &SHAPE, Probe::Rotated, 100, -100, 45, false},
        {"rotated huge offset", &SHAPE, Probe::Rotated, 2000000000, 2000000000, 30, false},
    };
    // Each case builds its own picture and mask, so a case's result never depends on an earlier
    // one.
    for (const Case& c : cases) {
        const std::unique_ptr<MemoryImage> picture = Picture(*c.picture);
        HitMask mask;
        HitMask::Create(&mask, picture.get());
        EXPECT_EQ(Ask(mask, c), c.expected) << c.name;
        // Freed every pass, because Create fills a new set of bytes for each case.
        HitMask::Free(&mask);
    }
}

// The loops go one row and two columns past each side. Columns outside 0..4 must read 0, and each
// column inside must equal column 4 - x of the plain mask, so mirrored (0, y) equals plain (4, y).
TEST(HitMask, MirroredMaskIsTheMaskReadFromTheRight)
{
    const std::unique_ptr<MemoryImage> picture = Picture(SHAPE);
    HitMask mask;
    HitMask::Create(&mask, picture.get());
    // width is a field, while the height is read through GetHeight.
    ASSERT_EQ(mask.width, 5);
    ASSERT_EQ(mask.GetHeight(), 5);
    for (int y = -1; y <= 5; ++y) {
        for (int x = -2; x <= 6; ++x) {
            const bool inside = x >= 0 && x < 5;
            EXPECT_EQ(mask.GetAlphaMirrored(x, y), inside ? mask.GetAlpha(4 - x, y) : 0) << x << "," << y;
        }
    }
}

// The strip is 6 x 2 pixels in three 2 x 2 cels. Cel 1 covers pixel columns 2 and 3, with alphas
// 0x80, 0x40 / 0x00, 0xC0, which give the bytes 128, 64, 0, 192.
TEST(HitMask, BytesAreForcedTo255FromAWholePictureAndKeptFromACel)
{
    // Three 2 x 2 cels in one row; the middle one has graded alpha.
    const std::uint32_t pixels[12] = {
        0xFF000000u, 0x00000000u, 0x80FFFFFFu, 0x40FFFFFFu, 0x00000000u, 0xFF000000u,
        0x00000000u, 0x00000000u, 0x00000000u, 0xC0FFFFFFu, 0xFF000000u, 0x00000000u,
    };
    MemoryImage strip;
    strip.SetBits(pixels, 6, 2, true);
    // Set after SetBits, so each cel is 6 / 3 = 2 pixels wide.
    strip.numCols = 3;

    HitMask whole;
    HitMask::Create(&whole, &strip);
    // Pixel (3, 0) has alpha 0x40 and pixel (3, 1) has alpha 0xC0, yet both read 255: a
    // whole-picture mask stores 255 for any nonzero alpha, while a cel mask keeps the alpha as it
    // is.
    EXPECT_EQ(whole.GetAlpha(3, 0), 255);
    EXPECT_EQ(whole.GetAlpha(3, 1), 255);
    EXPECT_EQ(whole.GetAlpha(1, 0), 0);

    struct Case {
        int column;
        std::vector<int> bytes;  // row by row; empty for an empty mask
    };
    // Columns 3 and -1 lie outside the three cels, so they give an empty mask rather than reading
    // past the strip.
    const std::vector<Case> cases = {
        {0, {255, 0, 0, 0}},
        {1, {128, 64, 0, 192}},
        {2, {0, 255, 255, 0}},
        {3, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        HitMask cel;
        HitMask::CreateFromCel(&cel, &strip, c.column);
        // Bytes are turned into ints so the row-by-row list compares directly with the expected
        // values.
        EXPECT_EQ(std::vector<int>(cel.data.begin(), cel.data.end()), c.bytes) << c.column;
        if (c.bytes.empty()) {
            EXPECT_TRUE(cel.IsEmpty()) << c.column;
            // An empty mask answers false even at its own origin.
            EXPECT_FALSE(cel.HitTestAt(0, 0, 0, 0)) << c.column;
        } else {
            EXPECT_EQ(cel.width, 2);
            EXPECT_EQ(cel.GetHeight(), 2);
        }
    }
}

// Three masks without bytes must answer 0 or false for every query: one with no picture, one from
// an Image that has a size but no pixels in memory, and one freed after it was built.
TEST(HitMask, MaskWithoutPictureHitsNothing)
{
    Image notInMemory;
    notInMemory.width = 8;
    notInMemory.height = 8;
    const std::unique_ptr<MemoryImage> picture = Picture(SHAPE);
    HitMask freed;
    HitMask::Create(&freed, picture.get());
    HitMask::Free(&freed);  // its box stays, its bytes are gone

    struct Case {
        std::string name;
        HitMask mask;
    };
    // Three default masks are made first, then filled one by one below.
    std::vector<Case> cases(3);
    cases[0].name = "missing picture";
    HitMask::Create(&cases[0].mask, nullptr);
    cases[1].name = "picture without pixels in memory";
    HitMask::Create(&cases[1].mask, &notInMemory);
    cases[2].name = "freed mask";
    // The freed mask is copied in with its box still set, so the queries must look at the missing
    // bytes and not just at the size.
    cases[2].mask = freed;
    for (const Case& c : cases) {
        EXPECT_TRUE(c.mask.IsEmpty()) << c.name;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_FALSE(c.mask.HitTestAt(x, y, 0, 0)) << c.name << " " << x << "," << y;
                EXPECT_EQ(c.mask.GetAlpha(x, y), 0) << c.name;
                EXPECT_EQ(c.mask.GetAlphaMirrored(x, y), 0) << c.name;
                EXPECT_FALSE(c.mask.HitTestRotated(x, y, 2, 2, 45.0f)) << c.name;
            }
        }
    }
}

TEST(HitMask, RotatedPointInRectangleOfAnImage)
{
    MemoryImage clown;
    clown.Create(20, 10);
    // If Rect is read as x, y, width, height, then x spans 12..15 and y spans 5..7. From the
    // centre (10, 5), offset dx 2 lands on x 12, which is inside, while dx 6 lands on x 16, past
    // the right edge. At 90 degrees, offset (0, -3) reads (13, 5), which is inside, and offset (3,
    // 0) reads (10, 8), below the rectangle.
    const Rect hand(12, 5, 4, 3);  // the image's centre is (10, 5)
    struct Case {
        std::string name;
        int dx, dy;
        float degrees;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"inside, unrotated", 3, 0, 0, true},
        {"left edge is inside", 2, 0, 0, true},
        {"right edge is outside", 6, 0, 0, false},
        {"bottom edge is outside", 3, 3, 0, false},
        {"above turned to the right", 0, -3, 90, true},
        {"right turned down", 3, 0, 90, false},
    };
    // HitTestSwingingClownRect reads the global image, so it is swapped for the 20 x 10 test
    // image. The same cases are then asked as absolute points around the centre (300, 200) and
    // must agree with the offset form.
    Image* const saved = IMAGE_SWINGING_CLOWN;
    IMAGE_SWINGING_CLOWN = &clown;
    for (const Case& c : cases) {
        EXPECT_EQ(RotatedPointInImageRect(&clown, &hand, c.dx, c.dy, c.degrees), c.expected) << c.name;
        EXPECT_EQ(HitTestSwingingClownRect(300 + c.dx, 200 + c.dy, &hand, 300, 200, c.degrees), c.expected)
            << c.name;
    }
    // With no global image, the absolute form answers false even for a point that was inside.
    IMAGE_SWINGING_CLOWN = nullptr;
    EXPECT_FALSE(HitTestSwingingClownRect(303, 200, &hand, 300, 200, 0)) << "no picture loaded";
    // A missing rectangle gives false.
    EXPECT_FALSE(RotatedPointInImageRect(&clown, nullptr, 3, 0, 0));
    // Restored so later tests see the image they started with.
    IMAGE_SWINGING_CLOWN = saved;
}

}  // namespace
}  // namespace Vorn
