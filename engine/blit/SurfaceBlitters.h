#pragma once

#include <cstdint>

#include "engine/blit/SourceForms.h"
#include "engine/blit/SurfaceFormats.h"
#include "engine/graphics/Color.h"
#include "engine/util/Rect.h"

namespace Vorn::Blit {

// Software drawing on a locked 16-bit or 32-bit display surface. Every entry draws nothing on any other
// bit count. Rectangles and line ends arrive clipped to the surface.

void SurfaceNormalFill(const SurfaceTarget& t, const Rect& r, const Color& c);
void SurfaceAdditiveFill(const SurfaceTarget& t, const DisplayChannels& ch, const Rect& r, const Color& c);
void SurfaceNormalLine(const SurfaceTarget& t, double x1, double y1, double x2, double y2, const Color& c);
void SurfaceAdditiveLine(const SurfaceTarget& t, const DisplayChannels& ch, double x1, double y1, double x2,
                         double y2, const Color& c);
void SurfaceNormalLineAA(const SurfaceTarget& t, double x1, double y1, double x2, double y2, const Color& c);

// Spans filled with the colour, its alpha scaled per pixel by a coverage byte (the mask's pixel for a
// span pixel (x, y) is at (x - coverX, y - coverY)).
void SurfaceCoverageFill(const SurfaceTarget& t, const Span* spans, int count, const Color& c,
                         const std::uint8_t* coverage, int coverX, int coverY, int coverPitch);

// A source in the display's native form: one premultiplied word per pixel, or per palette entry when
// `indices` is set, with one run-length byte per pixel. Rows are `width` apart.
struct NativeSource {
    const std::uint32_t* native = nullptr;
    const std::uint8_t* indices = nullptr;
    const std::uint8_t* runs = nullptr;
    int width = 0;

    std::uint32_t At(std::ptrdiff_t i) const { return indices ? native[indices[i]] : native[i]; }
};

// Unmodulated copy of native words; with skipTransparent, words of alpha 0 are skipped.
void SurfaceCopyNative(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr,
                       bool skipTransparent);
// Alpha-run blit (runs = alpha run lengths), plain or mirrored left to right, optionally colour-modulated.
void SurfaceRunBlit(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, const Color& c,
                    bool mirror);
// Additive blit (runs = additive run lengths).
void SurfaceAdditiveBlit(const SurfaceTarget& t, const DisplayChannels& ch, int x, int y, const NativeSource& s,
                         const Rect& sr, const Color& c, bool mirror);
// Per-pixel conversion from ARGB, building no cache; pixels of alpha 0 are rewritten unchanged.
void SurfaceVolatileBlit(const SurfaceTarget& t, int x, int y, const SourceView& s, const Rect& sr,
                         bool displayIsRGB);
// Nearest-pixel stretch of the clipped source part F onto the clipped destination D.
void SurfaceStretch(const SurfaceTarget& t, const DisplayChannels& ch, const NativeSource& s, const Rect& d,
                    const RectD& f, const Color& c, int drawMode, bool mirror);
// Rotated blit into the area found by RotatedDestRect.
void SurfaceRotated(const SurfaceTarget& t, const DisplayChannels& ch, const SourceView& s, float x, float y,
                    const Rect& srcRect, const RectD& area, const Color& c, int drawMode, double angle,
                    float centerX, float centerY, bool displayIsRGB);

// The plain per-pixel loops that the entries above must match byte for byte; kept for the tests to
// compare the faster bodies with.
namespace Reference {
void SurfaceNormalFill(const SurfaceTarget& t, const Rect& r, const Color& c);
void SurfaceCopyNative(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr,
                       bool skipTransparent);
void SurfaceRunBlit(const SurfaceTarget& t, int x, int y, const NativeSource& s, const Rect& sr, const Color& c,
                    bool mirror);
void SurfaceStretch(const SurfaceTarget& t, const DisplayChannels& ch, const NativeSource& s, const Rect& d,
                    const RectD& f, const Color& c, int drawMode, bool mirror);
}  // namespace Reference

}  // namespace Vorn::Blit
