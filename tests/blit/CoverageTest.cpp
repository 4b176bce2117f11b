/*
 * Checks span filling through a coverage mask against fixed expected words, drawing spans into an
 * image cut to their bounding box, MemoryImage's wrapper over the same fill, and SmallDivide
 * against plain division.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BlitTestSupport.h"
#include "engine/blit/CoverageKernels.h"
#include "engine/blit/Divide.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/graphics/MemoryImage.h"

using namespace Vorn;
using namespace BlitTest;

TEST(CoverageFill, Cases)
{
    struct Case {
        const char* what;
        std::uint8_t cov;
        Color colour;
        std::uint32_t dst, want;
    };
    // The expected words show a full channel landing as 254, so opaque red gives 0xFE red. Zero
    // coverage or zero colour alpha leaves the destination word as it was.
    const Case cases[] = {
        {"full coverage, opaque red over transparent black", 255, Color(255, 0, 0, 255), 0, 0xFFFE0000},
        {"no coverage", 0, Color(255, 0, 0, 255), 0x12345678, 0x12345678},
        {"colour alpha 0", 255, Color(255, 255, 255, 0), 0x40302010, 0x40302010},
        {"half coverage over opaque white", 127, Color(0, 0, 0, 255), 0xFFFFFFFF, 0xFF808080},
        {"half alpha over transparent", 255, Color(0, 255, 0, 128), 0, 0x8000FE00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t px = c.dst;
        const Span span{0, 0, 1};
        Blit::FillSpansWithCoverage(Blit::ArgbView{&px, 1, 1, 1}, &span, 1, c.colour, &c.cov, 0, 0, 1);
        EXPECT_EQ(px, c.want);
    }

    // Destination and coverage advance together, drawn or not.
    Pixels row(6, 0);
    // Coverage is read from x 2, so cov[0] belongs to pixel 2, the span's first; its 0 leaves that
    // pixel untouched while pixels 3 and 4 are filled.
    const std::uint8_t cov[3] = {0, 255, 255};
    const Span span{0, 2, 3};
    Blit::FillSpansWithCoverage(Blit::ArgbView{row.data(), 6, 6, 1}, &span, 1, Color(255, 0, 0, 255), cov, 2, 0, 3);
    EXPECT_EQ(row, (Pixels{0, 0, 0, 0xFFFE0000, 0xFFFE0000, 0}));
}

// Spans drawn into a smaller image that stands for their bounding box, without touching the caller's
// array: the caller keeps its spans unmoved.
TEST(CoverageFill, OffsetIntoBoundingBoxKeepsCallersSpans)
{
    // Span fields are y, x and length: rows 5 and 6 cover x 10 to 13 and x 8 to 10, so the box
    // starts at x 8 and is 6 wide.
    const Span spans[2] = {{5, 10, 4}, {6, 8, 3}};
    const Blit::SpanBounds b = Blit::BoundsOfSpans(spans, 2);
    EXPECT_EQ(b.minX, 8);
    EXPECT_EQ(b.minY, 5);
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Height(), 2);

    std::vector<std::uint8_t> coverage(20 * 10, 255);
    Pixels box(static_cast<std::size_t>(b.Width()) * b.Height(), 0);
    // The last two arguments shift the spans by the box's corner, so row 5 at x 10 lands at box
    // row 0, column 2.
    Blit::FillSpansWithCoverage(Blit::ArgbView{box.data(), b.Width(), b.Width(), b.Height()}, spans, 2,
                                Color(0, 0, 255, 255), coverage.data(), 0, 0, 20, b.minX, b.minY);
    const std::uint32_t blue = 0xFF0000FE;
    EXPECT_EQ(box, (Pixels{0, 0, blue, blue, blue, blue, blue, blue, blue, 0, 0, 0}));
    EXPECT_EQ(spans[0].y, 5);
    EXPECT_EQ(spans[0].x, 10);
    EXPECT_EQ(spans[1].x, 8);

    // The memory image's own operation ignores the mode and marks the image changed even for no spans.
    MemoryImage img;
    img.Create(12, 8);
    int count = img.bitsChangedCount;
    img.FillScanLinesWithCoverage(spans, 0, Color::White, 0, coverage.data(), 0, 0, 20, 0);
    EXPECT_GT(img.bitsChangedCount, count);
    img.FillScanLinesWithCoverage(spans, 2, Color(0, 0, 255, 255), 1, coverage.data(), 0, 0, 20, 0);
    EXPECT_EQ(Pixel(img, 10, 5), blue);
    EXPECT_EQ(Pixel(img, 8, 6), blue);
    EXPECT_EQ(Pixel(img, 8, 5), 0u);
}

TEST(SmallDivide, ExactOverBlendRange)
{
    // FAIL ends the test at the first wrong quotient instead of reporting every failing case of
    // the loop.
    for (std::uint32_t d = 1; d <= 256; ++d)
        for (std::uint32_t n = 0; n < Blit::SmallDivide::kMaxNumerator; ++n)
            if (Blit::SmallDivide::Div(n, d) != n / d)
                FAIL() << n << " / " << d;
    // Two more quotients, one of them with a divisor past the loop's 256.
    EXPECT_EQ(Blit::SmallDivide::Div(300000, 7), 300000u / 7);
    EXPECT_EQ(Blit::SmallDivide::Div(65025, 300), 65025u / 300);
}
