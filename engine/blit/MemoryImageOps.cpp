// The software drawing operations of MemoryImage. They adapt the image to the blitter entry points
// (a view of its 32-bit bits, its source forms) and keep the image's bookkeeping: the source's drawn flag
// and BitsChanged on the destination after drawing.
#include <typeinfo>

#include "engine/blit/ImageSource.h"
#include "engine/blit/LineRouting.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/blit/RotatedKernels.h"
#include "engine/graphics/MemoryImage.h"

namespace Vorn {

namespace {

// The view's pitch is the image width, so rows are taken as packed: row y starts at bits + y *
// width.
Blit::ArgbView ViewOf(const MemoryImage& image, std::uint32_t* bits)
{
    return Blit::ArgbView{bits, image.width, image.width, image.height};
}

using Blit::MarkDrawn;
using Blit::ReadableSource;

// Operations that take a clip rectangle never draw outside the image, whatever clip they are given.
Rect ClipToImage(const Rect& clip, const Image& image)
{
    // Example: a clip of (-10, -10, 50, 50) on a 32 x 32 image becomes (0, 0, 32, 32).
    return clip.Intersection(Rect(0, 0, image.width, image.height));
}

}  // namespace

// ---- lines ---------------------------------------------------------------------------------------------

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    // RouteLine gets both member bodies and the draw mode; BitsChanged follows only when it
    // returns true, because the bodies never call it themselves.
    if (Blit::RouteLine<MemoryImage>(*this, x1, y1, x2, y2, color, drawMode, &MemoryImage::NormalDrawLine,
                                     &MemoryImage::AdditiveDrawLine))
        BitsChanged();
}

// Same routing for anti-aliased lines, where the additive body draws nothing.
void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (Blit::RouteLine<MemoryImage>(*this, x1, y1, x2, y2, color, drawMode, &MemoryImage::NormalDrawLineAA,
                                     &MemoryImage::AdditiveDrawLineAA))
        BitsChanged();
}

// A null from GetBits means there are no pixels to draw into, so the line is skipped without
// notice.
void MemoryImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (std::uint32_t* bits = GetBits())
        Blit::DrawNormalLine(ViewOf(*this, bits), x1, y1, x2, y2, color);
}

void MemoryImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (std::uint32_t* bits = GetBits())
        Blit::DrawAdditiveLine(ViewOf(*this, bits), x1, y1, x2, y2, color);
}

void MemoryImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    if (std::uint32_t* bits = GetBits())
        Blit::DrawNormalLineAA(ViewOf(*this, bits), x1, y1, x2, y2, color);
}

// Nothing in the engine draws slanted anti-aliased lines additively; straight ones become additive fills.
void MemoryImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

// ---- coverage spans ------------------------------------------------------------------------------------

void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int /*drawMode*/,
                                            const std::uint8_t* coverage, int coverX, int coverY, int coverPitch,
                                            int /*unused*/)
{
    // The draw mode is ignored: every mode goes through the one coverage fill.
    std::uint32_t* bits = GetBits();
    if (bits != nullptr && count > 0)
        Blit::FillSpansWithCoverage(ViewOf(*this, bits), spans, count, color, coverage, coverX, coverY, coverPitch);
    // BitsChanged runs even when nothing was filled, with no bits or a count of zero or less.
    BitsChanged();
}

// ---- blits ---------------------------------------------------------------------------------------------

void MemoryImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    // The source is marked drawn for every mode; a mode other than normal or additive draws
    // nothing else.
    MarkDrawn(src);
    if (drawMode == DRAWMODE_NORMAL)
        NormalBlt(src, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveBlt(src, x, y, srcRect, color);
}

void MemoryImage::NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    MarkDrawn(src);
    // Only memory-image sources are drawn; any other Image, or one that ReadableSource rejects,
    // returns before BitsChanged.
    auto* source = dynamic_cast<MemoryImage*>(src);
    Blit::SourceView view;
    if (source == nullptr || !ReadableSource(source, &view))
        return;
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    // The destination counts as opaque only when both hasAlpha and hasTrans are false.
    const bool opaqueDestination = !hasAlpha && !hasTrans;
    // The source's run-length alpha table is passed only for an opaque destination and the
    // untinted opaque-white colour; in every other case NormalBlit gets null.
    const std::uint8_t* runs =
        opaqueDestination && color == gOpaqueWhite ? source->GetRLAlphaData() : nullptr;
    Blit::NormalBlit(ViewOf(*this, bits), x, y, view, srcRect, color, opaqueDestination, runs);
    BitsChanged();
}

void MemoryImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    MarkDrawn(src);
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    // The source's alpha flag decides the formula, so it must describe the current pixels.
    source->CommitBits();
    Blit::SourceView view;
    if (!ReadableSource(source, &view))
        return;
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    // hasAlpha is read after CommitBits, so it describes the same pixels the view was built from.
    Blit::AdditiveBlit(ViewOf(*this, bits), x, y, view, srcRect, color, source->hasAlpha);
    BitsChanged();
}

void MemoryImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode)
{
    MarkDrawn(src);
    // A fractional position is drawn as a rotation by zero about (0, 0), so it shares BltRotated's
    // clipping and kernel.
    BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

// Mirrored drawing has no memory-image body.
void MemoryImage::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}
void MemoryImage::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

// ---- rotated blit --------------------------------------------------------------------------------------

bool MemoryImage::GetRotatedDestRect(const float& x, const float& y, const Rect& srcRect, const Rect& clip,
                                     double angle, RectD* out, float centerX, float centerY)
{
    return Blit::RotatedDestRect(x, y, srcRect, clip, angle, centerX, centerY, out);
}

void MemoryImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode, double angle, float centerX, float centerY)
{
    MarkDrawn(src);
    RectD area;
    // The clip is cut to the image before the bounds are solved, so the area never leaves the
    // destination; with angle 0, x = 10, y = 5 and a 20 x 10 source rectangle the bounds are (10,
    // 5, 20, 10) before clipping. When nothing is visible, the call returns before the source is
    // even checked.
    if (!GetRotatedDestRect(x, y, srcRect, ClipToImage(clip, *this), angle, &area, centerX, centerY))
        return;
    auto* source = dynamic_cast<MemoryImage*>(src);
    Blit::SourceView view;
    if (source == nullptr || !ReadableSource(source, &view))
        return;
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    Blit::BltRotated(ViewOf(*this, bits), view, x, y, srcRect, area, color, drawMode, angle, centerX, centerY);
    BitsChanged();
}

// ---- stretches -----------------------------------------------------------------------------------------

bool MemoryImage::StretchBltClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut,
                                       Rect* destOut)
{
    // Forwards to ClipStretch; the mirrored helper below differs only in the clipping function it
    // calls.
    return Blit::ClipStretch(srcRect, clip, destRect, srcOut, destOut);
}

bool MemoryImage::StretchBltMirrorClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect,
                                             RectD* srcOut, Rect* destOut)
{
    return Blit::ClipStretchMirrored(srcRect, clip, destRect, srcOut, destOut);
}

void MemoryImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int drawMode, bool fastStretch)
{
    MarkDrawn(src);
    Rect destClip;
    RectD srcClip;
    // The clip is first cut to the image; ClipStretch then gives an integer destination rectangle
    // and a fractional source rectangle, and false means nothing is visible.
    if (!StretchBltClipHelper(srcRect, ClipToImage(clip, *this), destRect, &srcClip, &destClip))
        return;
    // fastStretch chooses nearest-pixel sampling over filtering; both receive the already clipped
    // rectangles.
    if (fastStretch)
        StretchBltFast(src, destClip, srcClip, color, drawMode);
    else
        StretchBltFiltered(src, destClip, srcClip, color, drawMode);
}

void MemoryImage::StretchBltFast(Image* src, const Rect& destClip, const RectD& srcClip, const Color& color,
                                 int /*drawMode*/)
{
    MarkDrawn(src);
    // Unlike the other blits this path fills the view from GetBits instead of ReadableSource, so
    // it only ever holds 32-bit bits.
    if (auto* source = dynamic_cast<MemoryImage*>(src)) {
        std::uint32_t* bits = GetBits();
        Blit::SourceView view;
        view.bits = source->GetBits();  // a palettized source is converted here
        view.width = source->width;
        view.height = source->height;
        // A tinted nearest-pixel stretch into memory has no formula; it draws nothing.
        if (bits != nullptr && view.bits != nullptr && color == gOpaqueWhite)
            Blit::StretchFast(ViewOf(*this, bits), view, destClip, srcClip);
    }
    // BitsChanged runs whatever happened above, including for a non-memory source or a tinted
    // colour that drew nothing.
    BitsChanged();
}

void MemoryImage::StretchBltFiltered(Image* src, const Rect& destClip, const RectD& srcClip, const Color& /*color*/,
                                     int /*drawMode*/)
{
    // Tint and draw mode are ignored here; only the source pixels decide what is composited.
    MarkDrawn(src);
    std::uint32_t* bits = GetBits();
    auto* source = dynamic_cast<MemoryImage*>(src);
    Blit::SourceView view;
    if (bits == nullptr || source == nullptr || !ReadableSource(source, &view))
        return;
    // The change is reported only on StretchFiltered's true result, unlike the fast path, which
    // reports one every time.
    if (Blit::StretchFiltered(ViewOf(*this, bits), view, destClip, srcClip))
        BitsChanged();
}

}  // namespace Vorn
