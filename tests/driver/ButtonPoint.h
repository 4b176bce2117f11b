#pragma once

#include "engine/graphics/Point.h"
#include "game/kit/AlphaButton.h"

namespace Vorn::Testing {

// A point of the button's box that its hit mask takes, near the middle of the taken points, so that a
// click there lands on the button whatever its shape.
inline Point PointOn(const AlphaButton& button)
{
    long sumX = 0;
    long sumY = 0;
    long count = 0;
    for (int py = button.y; py < button.y + button.height; py += 2) {
        for (int px = button.x; px < button.x + button.width; px += 2) {
            if (button.HitTest(px, py)) {
                sumX += px;
                sumY += py;
                ++count;
            }
        }
    }
    if (count > 0) {
        const Point middle(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
        if (button.HitTest(middle.x, middle.y))
            return middle;
    }
    for (int py = button.y; py < button.y + button.height; ++py) {
        for (int px = button.x; px < button.x + button.width; ++px) {
            if (button.HitTest(px, py))
                return Point(px, py);
        }
    }
    return Point(button.x, button.y);
}

}  // namespace Vorn::Testing
