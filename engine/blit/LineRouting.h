#pragma once
// The routing that every image kind gives a line once it has decided to draw it in software: a
// horizontal or vertical line is exactly its one-pixel rectangle, so it becomes that fill; any other
// line goes to the image's slot for the draw mode.

#include "engine/blit/MemoryBlitters.h"
#include "engine/graphics/Image.h"

namespace Vorn::Blit {

template <typename ImageKind>
using LineSlot = void (ImageKind::*)(double, double, double, double, const Color&);

// True when a slot drew (or the draw mode has none), so the caller still has to note the change; false
// when the fill took the line and kept its own bookkeeping.
template <typename ImageKind>
bool RouteLine(ImageKind& image, double x1, double y1, double x2, double y2, const Color& color, int drawMode,
               LineSlot<ImageKind> normal, LineSlot<ImageKind> additive)
{
    Rect straight;
    if (StraightLineRect(x1, y1, x2, y2, &straight)) {
        image.FillRect(straight, color, drawMode);
        return false;
    }
    if (drawMode == DRAWMODE_NORMAL)
        (image.*normal)(x1, y1, x2, y2, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        (image.*additive)(x1, y1, x2, y2, color);
    return true;
}

}  // namespace Vorn::Blit
