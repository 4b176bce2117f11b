#pragma once

#include <cstdint>

#include "engine/blit/PixelView.h"
#include "engine/graphics/Color.h"

namespace Vorn::Blit {

// Smallest rectangle holding a set of spans: minX and minY from the spans' starts, maxX from their last
// pixels, maxY from their rows.
struct SpanBounds {
    int minX, minY, maxX, maxY;
    int Width() const { return maxX - minX + 1; }
    int Height() const { return maxY - minY + 1; }
};
// count must be at least 1.
SpanBounds BoundsOfSpans(const Span* spans, int count);

// Fills spans with a colour whose alpha is scaled per pixel by a coverage byte. Span and coverage
// coordinates are those of the caller; the destination view's pixel (0, 0) stands for the caller's
// (originX, originY). That lets a caller draw the spans into a smaller temporary image without moving
// (or copying) its span array.
template <class Format>
void CoverageSpanLoop(const PixelView<typename Format::Pixel>& dst, const Span* spans, int count, const Color& color,
                      const std::uint8_t* coverage, int coverX, int coverY, int coverPitch, int originX, int originY)
{
    const std::uint32_t packed = static_cast<std::uint32_t>(color.ToInt());
    for (int n = 0; n < count; ++n) {
        const Span& span = spans[n];
        auto* drow = dst.Row(span.y - originY) + (span.x - originX);
        const std::uint8_t* crow =
            coverage + (span.x - coverX) + static_cast<std::ptrdiff_t>(span.y - coverY) * coverPitch;
        for (int i = 0; i < span.width; ++i) {
            const int sa = ((crow[i] + 1) * color.alpha) >> 8;
            if (sa != 0)
                drow[i] = Format::CoveragePixel(drow[i], packed, static_cast<std::uint32_t>(sa));
        }
    }
}

}  // namespace Vorn::Blit
