#pragma once

#include <cstdint>

#include "engine/blit/PixelView.h"
#include "engine/blit/SourceForms.h"
#include "engine/graphics/Color.h"
#include "engine/util/Rect.h"

namespace Vorn {
struct Span;
}

namespace Vorn::Blit {

// Software drawing into 32-bit ARGB memory pixels. These entry points take plain views, so that they
// serve every class that holds such pixels; each picks its pixel loop from a table of instantiations of
// the kernels by source form and variant. Callers clip as each comment says.

// A line whose end points share a row or a column is drawn as a fill: the rectangle it covers. False for
// a slanted line.
bool StraightLineRect(double x1, double y1, double x2, double y2, Rect* out);

// Lines between end points inside the destination that are neither on one row nor on one column.
void DrawNormalLine(const ArgbView& dst, double x1, double y1, double x2, double y2, const Color& color);
void DrawAdditiveLine(const ArgbView& dst, double x1, double y1, double x2, double y2, const Color& color);
void DrawNormalLineAA(const ArgbView& dst, double x1, double y1, double x2, double y2, const Color& color);

// Blits of srcRect (inside the source) to (x, y) (the rectangle inside the destination).
// `opaqueDestination` (no pixel of the destination below alpha 255) together with an unmodulated colour
// lets the normal blit walk the source's alpha run lengths `runs`, which it then needs.
void NormalBlit(const ArgbView& dst, int x, int y, const SourceView& src, const Rect& srcRect, const Color& color,
                bool opaqueDestination, const std::uint8_t* runs);
// `sourceHasAlpha`: some source pixel has partial alpha; without it source alpha is not looked at.
void AdditiveBlit(const ArgbView& dst, int x, int y, const SourceView& src, const Rect& srcRect, const Color& color,
                  bool sourceHasAlpha);

// Stretch clipping: the destination rectangle cut by the clip and the fractional source part that maps
// onto what is left. False when nothing is left. The mirrored form skips at the left of the source what
// is cut off at the right of the destination.
bool ClipStretch(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut, Rect* destOut);
bool ClipStretchMirrored(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut,
                         Rect* destOut);
// Stretches of the clipped source part onto the clipped destination rectangle (inside the destination).
void StretchFast(const ArgbView& dst, const SourceView& src, const Rect& destClip, const RectD& srcClip);
// False, drawing nothing, when the source part lies outside the source image.
bool StretchFiltered(const ArgbView& dst, const SourceView& src, const Rect& destClip, const RectD& srcClip);

// Rotated blit into the area found by RotatedDestRect (which must lie inside the destination). Any draw
// mode other than 0 is additive.
void BltRotated(const ArgbView& dst, const SourceView& src, float x, float y, const Rect& srcRect,
                const RectD& area, const Color& color, int drawMode, double angle, float centerX, float centerY);

// Coverage-scaled span fill; see CoverageSpanLoop for the origin.
void FillSpansWithCoverage(const ArgbView& dst, const Span* spans, int count, const Color& color,
                           const std::uint8_t* coverage, int coverX, int coverY, int coverPitch, int originX = 0,
                           int originY = 0);

}  // namespace Vorn::Blit
