/*
 * Computes the bounding rectangle of a span array by seeding it from the first span and widening
 * it with each later span's start, last pixel and row.
 */
#include "engine/blit/CoverageKernels.h"

#include <algorithm>

namespace Vorn::Blit {

SpanBounds BoundsOfSpans(const Span* spans, int count)
{
    // maxX is inclusive: a span at x = 3 with width 4 ends at pixel 6. The first span is read
    // unconditionally, so an empty array would be read past.
    SpanBounds b{spans[0].x, spans[0].y, spans[0].x + spans[0].width - 1, spans[0].y};
    for (int n = 1; n < count; ++n) {
        b.minX = std::min(b.minX, spans[n].x);
        b.minY = std::min(b.minY, spans[n].y);
        b.maxX = std::max(b.maxX, spans[n].x + spans[n].width - 1);
        b.maxY = std::max(b.maxY, spans[n].y);
    }
    return b;
}

}  // namespace Vorn::Blit
