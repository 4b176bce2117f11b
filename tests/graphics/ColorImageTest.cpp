/*
 * Tests Color's packed-int form, AnimInfo::Compute, and the cel geometry, copying and default
 * outline of Image, using RecordingImage, which logs draw calls as text.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Color.h"
#include "engine/graphics/Image.h"
#include "graphics/RecordingImage.h"

namespace Vorn {
namespace {

TEST(Color, PackedValuesReadAlphaZeroAsOpaque)
{
    struct Case {
        std::uint32_t packed;
        Color expected;
    };
    // A packed int is read as ARGB with alpha in the top byte, and an alpha byte of 0 is taken as
    // 255. 0x01020304 keeps its alpha of 1.
    const Case cases[] = {
        {0x00FF0000u, Color(255, 0, 0, 255)},
        {0x80FF0000u, Color(255, 0, 0, 128)},
        {0xFFFFFFFFu, Color(255, 255, 255, 255)},
        {0x01020304u, Color(2, 3, 4, 1)},
        {0x00000000u, Color(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        const Color color(static_cast<int>(c.packed));
        EXPECT_EQ(color, c.expected) << std::hex << c.packed;
    }
    EXPECT_EQ(static_cast<std::uint32_t>(Color(255, 255, 255, 255).ToInt()), 0xFFFFFFFFu);
    // ToInt packs alpha into the high byte, so (0x12, 0x34, 0x56, 0x78) becomes 0x78123456.
    EXPECT_EQ(static_cast<std::uint32_t>(Color(0x12, 0x34, 0x56, 0x78).ToInt()), 0x78123456u);
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
    const int rgb[3] = {10, 20, 30};
    EXPECT_EQ(Color(rgb), Color(10, 20, 30, 255));
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
}

TEST(AnimInfo, ComputeBuildsFrameMapsAndDelays)
{
    AnimInfo pingPong;
    pingPong.animType = ANIM_PINGPONG;
    // Ping-pong over 4 frames runs 0, 1, 2, 3 and then back 2, 1 without repeating the ends. That
    // makes six cels, and the expected total time is also 6.
    pingPong.Compute(4, 0, 0);
    EXPECT_EQ(pingPong.frameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(pingPong.numCels, 6);
    EXPECT_EQ(pingPong.totalAnimTime, 6);

    AnimInfo single;
    single.animType = ANIM_PINGPONG;
    single.Compute(1, 0, 0);
    EXPECT_TRUE(single.frameMap.empty());
    EXPECT_EQ(single.numCels, 1);

    AnimInfo delays;
    delays.frameDelay = 2;
    delays.perFrameDelay = {3, 0, 5};
    // The zero entry takes frameDelay 2, so the total is 3 + 2 + 5 = 10.
    delays.Compute(3, 0, 0);
    EXPECT_EQ(delays.perFrameDelay, (std::vector<int>{3, 2, 5}));
    EXPECT_EQ(delays.totalAnimTime, 10);

    AnimInfo plain;
    plain.frameDelay = 2;
    plain.Compute(3, 0, 0);
    EXPECT_EQ(plain.totalAnimTime, 6);

    AnimInfo edges;  // begin and end delays on a count fixed by a frame map; bad counts and delays repaired
    edges.frameDelay = 0;
    edges.frameMap = {2, 0};
    // frameDelay 0 is raised to 1. The count of -5 is overridden by the map's two entries. The
    // first cel gets the begin delay 7 and the last gets the end delay 9, so the total is 16.
    edges.Compute(-5, 7, 9);
    EXPECT_EQ(edges.frameDelay, 1);
    EXPECT_EQ(edges.numCels, 2);
    EXPECT_EQ(edges.perFrameDelay, (std::vector<int>{7, 9}));
    EXPECT_EQ(edges.totalAnimTime, 16);
}

TEST(Image, CelGeometryAndAttributes)
{
    Testing::RecordingImage image(100, 60);
    image.numCols = 4;
    image.numRows = 3;
    EXPECT_EQ(image.GetCelWidth(), 25);
    EXPECT_EQ(image.GetCelHeight(), 20);
    // 100 / 4 = 25 and 60 / 3 = 20. Cel 6 is column 2 of row 1, which gives x = 50 and y = 20.
    EXPECT_EQ(image.GetCelRect(6), Rect(50, 20, 25, 20));

    image.animInfo = new AnimInfo;
    image.animInfo->frameMap = {1, 2};
    image.filePath = "a.png";
    image.drawn = 1;
    // The copy keeps the geometry, drops filePath and drawn, and gets its own AnimInfo with the
    // same frame map.
    const Image copy(image);
    EXPECT_EQ(copy.width, 100);
    EXPECT_EQ(copy.numCols, 4);
    EXPECT_TRUE(copy.filePath.empty());
    EXPECT_EQ(copy.drawn, 0);
    ASSERT_NE(copy.animInfo, nullptr);
    EXPECT_NE(copy.animInfo, image.animInfo);
    EXPECT_EQ(copy.animInfo->frameMap, image.animInfo->frameMap);

    Testing::RecordingImage other(10, 10);
    other.CopyAttributes(&copy);
    EXPECT_EQ(other.numRows, 3);
    ASSERT_NE(other.animInfo, nullptr);
    const Testing::RecordingImage plainImage(1, 1);
    // Copying from an image without AnimInfo clears this image's AnimInfo and takes numRows 1 from
    // it.
    other.CopyAttributes(&plainImage);
    EXPECT_EQ(other.animInfo, nullptr);
    EXPECT_EQ(other.numRows, 1);
}

TEST(Image, DefaultOutlineIsFourFillsCoveringWidthPlusOne)
{
    Testing::RecordingImage image(50, 50);
    // The call is qualified with Image:: so the base outline runs instead of RecordingImage's own
    // DrawRect. For a 5x3 rect, the top and bottom rows are width + 1 = 6 wide at y 10 and 13, and
    // the sides are 2 tall at x 10 and 15.
    image.Image::DrawRect(Rect(10, 10, 5, 3), Color(1, 2, 3), DRAWMODE_ADDITIVE);
    const std::vector<std::string> expected = {
        "FillRect 10,10,6,1 1,2,3,255 m1",
        "FillRect 10,13,6,1 1,2,3,255 m1",
        "FillRect 10,11,1,2 1,2,3,255 m1",
        "FillRect 15,11,1,2 1,2,3,255 m1",
    };
    EXPECT_EQ(image.calls, expected);

    image.calls.clear();
    const Span spans[2] = {{4, 1, 3}, {5, 2, 7}};
    // Each span becomes a one-row fill. From the expected calls, {4, 1, 3} is read as y 4, x 1 and
    // width 3.
    image.FillScanLines(spans, 2, Color(9, 9, 9), DRAWMODE_NORMAL);
    EXPECT_EQ(image.calls, (std::vector<std::string>{"FillRect 1,4,3,1 9,9,9,255 m0", "FillRect 2,5,7,1 9,9,9,255 m0"}));
}

}  // namespace
}  // namespace Vorn
