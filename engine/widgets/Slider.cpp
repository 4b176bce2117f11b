/*
 * Implements the slider: value, from 0 to 1, places the thumb along the track's length less the
 * thumb's, and is centred across. A press on the track jumps the value to the press point. A press
 * on the thumb starts a drag that keeps the grab offset, so the thumb does not jump under the
 * pointer. The listener hears each change during a drag and once more at release. The track image
 * is cut into three equal cells: the two caps drawn at the ends and the middle cell tiled between
 * them.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

namespace {

// Keeps any value, including one from a drag off the track, inside the slider's range.
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

Slider::Slider(Image* track, Image* thumb, int sliderId, SliderListener* sliderListener)
    : listener(sliderListener), id(sliderId), trackImage(track), thumbImage(thumb) {}

int Slider::ThumbWidth() const { return thumbImage != nullptr ? thumbImage->GetWidth() : 0; }

int Slider::ThumbHeight() const { return thumbImage != nullptr ? thumbImage->GetHeight() : 0; }

Point Slider::GetThumbPosition() const {
    if (horizontal) {
        // The thumb travels over the length less its own size; for width 200, a 20-pixel thumb and
        // value 0.5, x is 90.
        return Point(static_cast<int>((width - ThumbWidth()) * value), (height - ThumbHeight()) / 2);
    }
    return Point((width - ThumbWidth()) / 2, static_cast<int>((height - ThumbHeight()) * value));
}

void Slider::SetCursorKind(int kind) {
    if (wantsHandCursor && manager != nullptr) {
        AppSetCursor(manager->app, kind);
    }
}

void Slider::SetValue(double newValue) {
    // Sets without notifying the listener; SetValue called from a press on the track is reported
    // by MouseUpAt at release.
    value = Clamp01(newValue);
    MarkDirtyWithBackground();
}

bool Slider::ReturnsTrue() { return true; }

void Slider::MouseDown(int mouseX, int mouseY, int) {
    const Point thumb = GetThumbPosition();
    const int along = horizontal ? mouseX : mouseY;
    const int thumbStart = horizontal ? thumb.x : thumb.y;
    const int thumbSize = horizontal ? ThumbWidth() : ThumbHeight();
    const int length = horizontal ? width : height;
    if (along < thumbStart || along >= thumbStart + thumbSize) {
        // A slider of no length has no place on the track to jump to.
        if (length > 0) {
            // Jumps by the press point over the whole length, not the travel; a click at 50 on a
            // 200-wide slider gives 0.25.
            SetValue(static_cast<double>(along) / length);
        }
        return;
    }
    SetCursorKind(kCursorDragging);
    dragging = true;
    if (horizontal) {
        // The offset keeps the same point of the thumb under the pointer during the drag.
        grabOffsetX = mouseX - thumb.x;
    } else {
        grabOffsetY = mouseY - thumb.y;
    }
}

void Slider::MouseDrag(int mouseX, int mouseY) {
    if (!dragging) {
        return;
    }
    // The thumb travels over the track's length less its own; with no travel it cannot move.
    const int travel = horizontal ? width - ThumbWidth() : height - ThumbHeight();
    if (travel <= 0) {
        return;
    }
    const int along = horizontal ? mouseX - grabOffsetX : mouseY - grabOffsetY;
    // along is the thumb's new start; with travel 180, mouseX 100 and a grab offset of 10, the
    // value is 90/180 = 0.5.
    const double newValue = Clamp01(static_cast<double>(along) / travel);
    // The listener is called only when the value actually changes.
    if (newValue != value) {
        value = newValue;
        listener->OnSliderChanged(id, value);
        MarkDirtyWithBackground();
    }
}

void Slider::MouseUpAt(int, int) {
    dragging = false;
    SetCursorKind(kCursorArrow);
    // Reports the final value on every release, whether or not a drag took place.
    listener->OnSliderChanged(id, value);
}

void Slider::MouseMove(int mouseX, int mouseY) {
    if (!wantsHandCursor) {
        return;
    }
    const Point thumb = GetThumbPosition();
    const bool overThumb = horizontal ? (mouseX >= thumb.x && mouseX < thumb.x + ThumbWidth())
                                      : (mouseY >= thumb.y && mouseY < thumb.y + ThumbHeight());
    SetCursorKind(overThumb ? kCursorDragging : kCursorArrow);
}

void Slider::MouseLeave() {
    // During a drag the dragging cursor stays even when the pointer leaves the slider.
    if (!dragging) {
        SetCursorKind(kCursorArrow);
    }
}

void Slider::DrawHorizontalTrack(Graphics* g) {
    // The track image is three equal cells wide: left cap, middle, right cap.
    const int cellW = trackImage->GetWidth() / 3;
    const int cellH = trackImage->GetHeight();
    if (cellW <= 0) {
        return;
    }
    const int ty = (height - cellH) / 2;
    g->DrawImageRegion(trackImage, 0, ty, Rect(0, 0, cellW, cellH));
    {
        const std::unique_ptr<Graphics> middle(g->Create());
        middle->ClipRect(cellW, ty, width - 2 * cellW, cellH);
        // Tiles enough middle cells to reach the right cap; with width 100 and 10-pixel cells, 8
        // tiles cover 10 to 90, and the clip stops the last tile at the cap.
        const int count = (width - cellW - 1) / cellW;
        for (int i = 0; i < count; ++i) {
            middle->DrawImageRegion(trackImage, cellW + i * cellW, ty, Rect(cellW, 0, cellW, cellH));
        }
    }
    // The right cap is drawn last, so it sits over the end of the tiled middle.
    g->DrawImageRegion(trackImage, width - cellW, ty, Rect(2 * cellW, 0, cellW, cellH));
}

void Slider::DrawVerticalTrack(Graphics* g) {
    const int cellW = trackImage->GetWidth();
    const int cellH = trackImage->GetHeight() / 3;
    if (cellH <= 0) {
        return;
    }
    g->DrawImageRegion(trackImage, 0, 0, Rect(0, 0, cellW, cellH));
    {
        const std::unique_ptr<Graphics> middle(g->Create());
        middle->ClipRect(0, cellH, cellW, height - 2 * cellH);
        // The same tiling as the horizontal track, counted down the height.
        const int count = (height - cellH - 1) / cellH;
        for (int j = 0; j < count; ++j) {
            middle->DrawImageRegion(trackImage, 0, cellH + j * cellH, Rect(0, cellH, cellW, cellH));
        }
    }
    g->DrawImageRegion(trackImage, 0, height - cellH, Rect(0, 2 * cellH, cellW, cellH));
}

void Slider::Draw(Graphics* g) {
    // The thumb may be larger than the track and reach outside the slider's rectangle.
    g->ClearClipRect();
    if (trackImage != nullptr) {
        if (horizontal) {
            DrawHorizontalTrack(g);
        } else {
            DrawVerticalTrack(g);
        }
    }
    // The thumb is drawn after the track so it sits on top.
    if (thumbImage != nullptr) {
        const Point thumb = GetThumbPosition();
        g->DrawImage(thumbImage, thumb.x, thumb.y);
    }
}

}  // namespace Vorn
