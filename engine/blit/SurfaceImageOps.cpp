// The drawing operations of DDImage: each call chooses between the 3D renderer, a surface-to-surface
// blit, software drawing on the locked surface and the memory image's drawing into its 32-bit bits.
#include "engine/blit/CoverageKernels.h"
#include "engine/blit/ImageSource.h"
#include "engine/blit/LineRouting.h"
#include "engine/blit/MemoryBlitters.h"
#include "engine/blit/RotatedKernels.h"
#include "engine/blit/SurfaceBlitters.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/ImageSet.h"

namespace Vorn {

using namespace Platform;

namespace {

using Blit::MarkDrawn;

// Copies the lock description into the kernels' view. Bits, pitch and masks mean something only
// while a lock is held, because the surface's Lock is what fills surfaceDesc in.
Blit::SurfaceTarget TargetOf(const DDImage& image)
{
    const SurfaceDesc& d = image.surfaceDesc;
    Blit::SurfaceTarget t;
    t.bits = static_cast<std::uint8_t*>(d.surface);
    t.pitchBytes = d.pitch;
    // A surface of any format but 16 or 32 bits is never written: the kernels skip other bit counts.
    t.bitCount = t.bits != nullptr ? static_cast<int>(d.pixelFormat.bitCount) : 0;
    t.rm = d.pixelFormat.redMask;
    t.gm = d.pixelFormat.greenMask;
    t.bm = d.pixelFormat.blueMask;
    t.width = static_cast<int>(d.width);
    t.height = static_cast<int>(d.height);
    return t;
}

// Borrows the display's saturation tables by pointer, so the result is good only while those
// vectors are neither resized nor freed. Callers test HasTables first, because data() of an empty
// vector need not point at anything.
Blit::DisplayChannels ChannelsOf(const DDInterface& d)
{
    Blit::DisplayChannels ch;
    ch.rs = d.redShift;
    ch.gs = d.greenShift;
    ch.bs = d.blueShift;
    ch.rb = d.redBits;
    ch.gb = d.greenBits;
    ch.bb = d.blueBits;
    ch.satR = d.redSaturation.data();
    ch.satG = d.greenSaturation.data();
    ch.satB = d.blueSaturation.data();
    return ch;
}

// True only when the display exists and all three saturation tables have entries. Every kernel
// call that takes ChannelsOf sits behind this test.
bool HasTables(const DDInterface* d)
{
    return d != nullptr && !d->redSaturation.empty() && !d->greenSaturation.empty() && !d->blueSaturation.empty();
}

// Holds one counted surface lock for a scope, or until Release.
class SurfaceLock {
public:
    // Locks at construction. mHeld keeps whether LockSurface succeeded, so only a lock that was
    // taken is ever given back.
    explicit SurfaceLock(DDImage& image) : mImage(image), mHeld(image.LockSurface()) {}
    ~SurfaceLock() { Release(); }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    bool ok() const { return mHeld; }
    // May be called more than once: after the first call mHeld is false, so the destructor's call
    // does nothing. Callers release before DeleteAllNonSurfaceData, so that runs on an unlocked
    // surface.
    void Release()
    {
        if (mHeld)
            mImage.UnlockSurface();
        mHeld = false;
    }

private:
    DDImage& mImage;
    bool mHeld;
};

// Gathers what the native-format kernels read from a memory image: its alpha data in the display's
// format, its colour indices (null unless it has a colour table), the run data the caller passes
// (null where none is needed) and the row width. Callers test native and runs for null before
// drawing.
Blit::NativeSource NativeOf(MemoryImage& s, NativeDisplay* display, const std::uint8_t* runs)
{
    Blit::NativeSource n;
    n.native = s.GetNativeAlphaData(display);
    n.indices = s.colorTable != nullptr ? s.colorIndices : nullptr;
    n.runs = runs;
    n.width = s.width;
    return n;
}

using Blit::ReadableSource;

// Turns a position and size into left, top, right, bottom. For example, (10, 20, 30, 40) gives
// {10, 20, 40, 60}.
RectL RectLOf(int x, int y, int w, int h) { return RectL{x, y, x + w, y + h}; }

}  // namespace

// True for the display's old or new cursor-area image. Blt lets these draw on the surface even
// when the display is in 3D mode.
bool DDImage::IsCursorAreaImage() const
{
    return display != nullptr && (this == display->oldCursorAreaImage || this == display->newCursorAreaImage);
}

// The software surface path is taken only for an image with no alpha and no transparency that is
// not software-only, on a display that is not in 3D. Anything else draws through MemoryImage.
bool DDImage::DrawsOnSurface() const
{
    return !hasAlpha && !hasTrans && !softwareOnly && !Display3D();
}

bool DDImage::Display3D() const
{
    return display != nullptr && display->is3D;
}

// Copies src of the source surface to dst of this one with the hardware blit, using the source's
// colour key when keyed is set. A held lock is given up around the blit and taken again after,
// which refills surfaceDesc. The result is false when either surface is missing or the relock
// fails, and true otherwise, whatever Blt itself returned.
bool DDImage::SurfaceCopyBlt(Surface* source, const RectL& dst, const RectL& src, bool keyed)
{
    Surface* target = GetSurface();
    if (target == nullptr || source == nullptr)
        return false;
    if (lockCount > 0)
        target->Unlock(nullptr);
    // The effects block goes to Blt with only its size set.
    BltFx fx;
    fx.size = kBltFxSize;
    target->Blt(&dst, source, &src, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), &fx);
    if (lockCount > 0 && Failed(target->Lock(nullptr, &surfaceDesc, DDLOCK_WAIT))) {
        // The lock could not be taken back: the count goes, and no stale pointer stays behind.
        lockCount = 0;
        surfaceDesc = SurfaceDesc{};
        return false;
    }
    return true;
}

// ---- routed drawing ------------------------------------------------------------------------------------

bool DDImage::PolyFill3D(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                         int ty, bool)
{
    // Draws only through the 3D renderer, and returns false without drawing when Check3D fails.
    if (!Check3D(this))
        return false;
    display->d3d->FillPoly(vertices, count, clip, color, drawMode, tx, ty);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (Check3D(this)) {
        display->d3d->FillRect(rect, color, drawMode);
        return;
    }
    CommitBits();
    // A corner-keyed image (hasTrans) may still be filled on the surface, which DrawsOnSurface
    // alone refuses. An image with alpha, a software-only image or a 3D display still goes to
    // MemoryImage.
    const bool keyedAllowed = keyFromCorner && !hasAlpha && !softwareOnly && !Display3D();
    if (!DrawsOnSurface() && !keyedAllowed) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    // A draw mode other than normal or additive draws nothing, yet the non-surface data is still
    // dropped below.
    if (drawMode == DRAWMODE_NORMAL)
        NormalFillRect(rect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveFillRect(rect, color);
    DeleteAllNonSurfaceData();
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (Check3D(this)) {
        display->d3d->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    CommitBits();
    if (!DrawsOnSurface()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    // RouteLine picks the normal or additive slot by draw mode. The non-surface data goes only
    // when it returns true.
    if (Blit::RouteLine<DDImage>(*this, x1, y1, x2, y2, color, drawMode, &DDImage::NormalDrawLine,
                                 &DDImage::AdditiveDrawLine))
        DeleteAllNonSurfaceData();
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode)
{
    if (Check3D(this)) {
        display->d3d->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    CommitBits();
    if (!DrawsOnSurface()) {
        MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (Blit::RouteLine<DDImage>(*this, x1, y1, x2, y2, color, drawMode, &DDImage::NormalDrawLineAA,
                                 &DDImage::AdditiveDrawLineAA))
        DeleteAllNonSurfaceData();
}

void DDImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                        const std::uint8_t* coverage, int coverX, int coverY, int coverPitch, int)
{
    // With no spans there is nothing to bound or draw, and no temporary image is made.
    if (count <= 0)
        return;
    if (Check3D(this)) {
        // Drawn into a temporary image of the spans' bounding box, which is then blitted. The spans are
        // read relative to the box's corner instead of being moved in the caller's (const) array.
        const Blit::SpanBounds box = Blit::BoundsOfSpans(spans, count);
        MemoryImage temp(imageSet);
        temp.Create(box.Width(), box.Height());
        std::uint32_t* bits = temp.GetBits();
        Blit::FillSpansWithCoverage(Blit::ArgbView{bits, temp.width, temp.width, temp.height}, spans, count, color,
                                    coverage, coverX, coverY, coverPitch, box.minX, box.minY);
        temp.BitsChanged();
        // Opaque white leaves the colours already drawn into the temporary unchanged; Blt applies
        // the draw mode.
        Blt(&temp, box.minX, box.minY, Rect(0, 0, temp.width, temp.height), gOpaqueWhite, drawMode);
        return;
    }
    // Without a surface there is nothing to lock, and the spans are dropped.
    if (GetSurface() == nullptr)
        return;
    SurfaceLock lock(*this);
    if (!lock.ok())
        return;
    Blit::SurfaceCoverageFill(TargetOf(*this), spans, count, color, coverage, coverX, coverY, coverPitch);
    // Unlocked before the non-surface data is dropped, as in every surface path here.
    lock.Release();
    DeleteAllNonSurfaceData();
}

void DDImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    MarkDrawn(src);
    CommitBits();
    if (Check3D(this)) {
        auto* source = dynamic_cast<DDImage*>(src);
        // In 3D, a plain copy (normal mode, opaque white, no transform) of a DDImage that has a
        // surface and no alpha uses the hardware blit, keyed when the source has transparency. For
        // example, srcRect (5, 5, 10, 10) drawn at (100, 50) copies {5, 5, 15, 15} to {100, 50,
        // 110, 60}.
        if (source != nullptr && source->surface != nullptr && !display->d3d->HasTransform() &&
            drawMode == DRAWMODE_NORMAL && color == gOpaqueWhite && !source->hasAlpha) {
            SurfaceCopyBlt(source->surface, RectLOf(x, y, srcRect.width, srcRect.height),
                           RectLOf(srcRect.x, srcRect.y, srcRect.width, srcRect.height), source->hasTrans);
        } else {
            display->d3d->Blt(src, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
        }
        return;
    }
    const bool keyedAllowed = keyFromCorner && !hasAlpha;
    // MemoryImage draws when this image has alpha, has transparency without a corner key, is
    // software-only, or sits on a 3D display and is not a cursor-area image.
    if (hasAlpha || (hasTrans && !keyedAllowed) || (Display3D() && !IsCursorAreaImage()) || softwareOnly) {
        MemoryImage::Blt(src, x, y, srcRect, color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL)
        NormalBlt(src, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveBlt(src, x, y, srcRect, color);
    DeleteAllNonSurfaceData();
}

void DDImage::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    MarkDrawn(src);
    CommitBits();
    if (Check3D(this)) {
        display->d3d->BltMirror(src, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
        return;
    }
    // Outside 3D the mirror always takes a surface slot, and other draw modes draw nothing.
    if (drawMode == DRAWMODE_NORMAL)
        NormalBltMirror(src, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveBltMirror(src, x, y, srcRect, color);
    DeleteAllNonSurfaceData();
}

void DDImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                   int drawMode)
{
    MarkDrawn(src);
    if (Check3D(this)) {
        const RectD dest(x, y, srcRect.width, srcRect.height);
        // The clip cuts the destination to choose the renderer call: an uncut blit goes to Blt
        // with its last argument true, a partly cut one to BltClipF, and a fully cut one to
        // nothing. For example, dest (10.5, 10, 20, 20) against clip (0, 0, 20, 100) leaves width
        // 9.5, so BltClipF is used.
        const RectD cut = dest.Intersection(RectD(clip.x, clip.y, clip.width, clip.height));
        if (cut.width == dest.width && cut.height == dest.height)
            display->d3d->Blt(src, x, y, srcRect, color, drawMode, true);
        else if (cut.width != 0 && cut.height != 0)
            display->d3d->BltClipF(src, x, y, srcRect, clip, color, drawMode);
        return;
    }
    // Outside 3D, a float blit is a rotated blit at angle 0 about (0, 0).
    BltRotated(src, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, double angle, float centerX, float centerY)
{
    MarkDrawn(src);
    // Returns before any route, the 3D one included, for a video-only image.
    if (videoOnly)
        return;
    CommitBits();
    if (Check3D(this)) {
        display->d3d->BltRotated(src, x, y, &clip, color, drawMode, angle, centerX, centerY, srcRect);
        return;
    }
    if (hasAlpha || hasTrans || Display3D()) {
        MemoryImage::BltRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    RectD area;
    // The clip is first bounded to the image. GetRotatedDestRect then gives the area to cover, and
    // the call returns without drawing when it fails.
    const Rect bounded = clip.Intersection(Rect(0, 0, width, height));
    if (!GetRotatedDestRect(x, y, srcRect, bounded, angle, &area, centerX, centerY))
        return;
    auto* source = dynamic_cast<MemoryImage*>(src);
    // A source that is not a MemoryImage draws nothing, yet the non-surface data is still dropped.
    if (source == nullptr) {
        DeleteAllNonSurfaceData();
        return;
    }
    source->CommitBits();
    Blit::SourceView view;
    if (!ReadableSource(source, &view))
        return;
    SurfaceLock lock(*this);
    if (!lock.ok())
        return;
    // Without saturation tables nothing is drawn, but the lock is still released and the data
    // dropped.
    if (HasTables(display))
        Blit::SurfaceRotated(TargetOf(*this), ChannelsOf(*display), view, x, y, srcRect, area, color, drawMode, angle,
                             centerX, centerY, gDisplayIsRGB);
    lock.Release();
    DeleteAllNonSurfaceData();
}

void DDImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, bool fastStretch)
{
    MarkDrawn(src);
    auto* srcDD = dynamic_cast<DDImage*>(src);
    auto* srcMem = dynamic_cast<MemoryImage*>(src);
    CommitBits();
    if (Check3D(this)) {
        display->d3d->StretchBlt(src, destRect, srcRect, &clip, color, drawMode, fastStretch, false);
        return;
    }
    Rect d;
    RectD f;
    // The clip bounded to the image yields d, the integer destination, and f, the matching source
    // rectangle in floats. On false there is nothing to draw.
    if (!StretchBltClipHelper(srcRect, clip.Intersection(Rect(0, 0, width, height)), destRect, &f, &d))
        return;
    if (fastStretch) {
        // The hardware copy is used only for a DDImage source that has a surface and no alpha,
        // drawn in normal mode with opaque white.
        if (srcDD != nullptr && color == gOpaqueWhite && drawMode == DRAWMODE_NORMAL && !srcDD->hasAlpha &&
            srcDD->GetSurface() != nullptr) {
            const RectL dst = RectLOf(d.x, d.y, d.width, d.height);
            // f is truncated toward zero at both corners. For example, (2.7, 3.2, 10.5, 4.9) gives
            // {2, 3, 13, 8}.
            const RectL from{static_cast<std::int32_t>(f.x), static_cast<std::int32_t>(f.y),
                             static_cast<std::int32_t>(f.x + f.width), static_cast<std::int32_t>(f.y + f.height)};
            // A failed copy returns before the non-surface data is dropped.
            if (!SurfaceCopyBlt(srcDD->surface, dst, from, srcDD->hasTrans))
                return;
        } else if (srcMem != nullptr) {
            srcMem->CommitBits();
            // Takes native data for this display and passes no run data to the stretch kernel.
            const Blit::NativeSource n = NativeOf(*srcMem, display, nullptr);
            SurfaceLock lock(*this);
            if (!lock.ok())
                return;
            if (HasTables(display))
                Blit::SurfaceStretch(TargetOf(*this), ChannelsOf(*display), n, d, f, color, drawMode, false);
        }
    } else {
        if (hasAlpha || hasTrans || Display3D()) {
            MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, false);
            return;
        }
        // The filtered stretch draws into a temporary the size of the destination. That temporary
        // is then blitted at d through Blt with the same colour and mode.
        MemoryImage temp(imageSet);
        temp.Create(d.width, d.height);
        temp.StretchBltFiltered(src, Rect(0, 0, d.width, d.height), f, color, 0);
        Blt(&temp, d.x, d.y, Rect(0, 0, d.width, d.height), color, drawMode);
    }
    DeleteAllNonSurfaceData();
}

void DDImage::StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, bool fastStretch)
{
    MarkDrawn(src);
    auto* srcMem = dynamic_cast<MemoryImage*>(src);
    CommitBits();
    if (Check3D(this)) {
        display->d3d->StretchBlt(src, destRect, srcRect, &clip, color, drawMode, fastStretch, true);
        return;
    }
    Rect d;
    RectD f;
    // When mirrored, software drawing makes no difference between fast and filtered. Any
    // MemoryImage source goes through SurfaceStretch with mirror set, and other sources draw
    // nothing.
    if (!StretchBltMirrorClipHelper(srcRect, clip.Intersection(Rect(0, 0, width, height)), destRect, &f, &d))
        return;
    if (srcMem != nullptr) {
        srcMem->CommitBits();
        const Blit::NativeSource n = NativeOf(*srcMem, display, nullptr);
        SurfaceLock lock(*this);
        if (!lock.ok())
            return;
        if (HasTables(display))
            Blit::SurfaceStretch(TargetOf(*this), ChannelsOf(*display), n, d, f, color, drawMode, true);
    }
    DeleteAllNonSurfaceData();
}

void DDImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend)
{
    MarkDrawn(src);
    if (Check3D(this)) {
        display->d3d->BltTransformed(src, &clip, color, drawMode, srcRect, matrix, blend, x, y, true);
        return;
    }
    // Without a surface there is nothing to lock or draw, and the non-surface data is kept.
    if (GetSurface() == nullptr)
        return;
    SurfaceLock lock(*this);
    if (!lock.ok())
        return;
    // The rasterizer takes any code but 0x565 and 0x555 for 32-bit pixels: a surface of another layout
    // must not reach it.
    if (SurfacePixelFormatCode() != 0)
        BltMatrixHelper(src, x, y, matrix, clip, color, drawMode, srcRect,
                        static_cast<std::uint32_t*>(surfaceDesc.surface), surfaceDesc.pitch, SurfacePixelFormatCode(),
                        blend);
    lock.Release();
    DeleteAllNonSurfaceData();
}

void DDImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                              const Color& color, int drawMode, float tx, float ty, bool blend)
{
    MarkDrawn(texture);
    if (Check3D(this)) {
        display->d3d->DrawTrianglesTex(triangles, count, color, drawMode, texture, tx, ty, blend);
        return;
    }
    if (GetSurface() == nullptr)
        return;
    SurfaceLock lock(*this);
    if (!lock.ok())
        return;
    if (SurfacePixelFormatCode() != 0)
        BltTrianglesTexHelper(texture, triangles, count, clip, color, drawMode,
                              static_cast<std::uint32_t*>(surfaceDesc.surface), surfaceDesc.pitch,
                              SurfacePixelFormatCode(), tx, ty, blend);
    lock.Release();
    DeleteAllNonSurfaceData();
}

// ---- surface slots -------------------------------------------------------------------------------------

void DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    // Each software slot returns at once for a video-only image and draws only under a held lock.
    // The additive slots also need the saturation tables.
    if (videoOnly)
        return;
    SurfaceLock lock(*this);
    if (lock.ok())
        Blit::SurfaceNormalFill(TargetOf(*this), rect, color);
}

void DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    if (videoOnly)
        return;
    SurfaceLock lock(*this);
    if (lock.ok() && HasTables(display))
        Blit::SurfaceAdditiveFill(TargetOf(*this), ChannelsOf(*display), rect, color);
}

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (videoOnly)
        return;
    SurfaceLock lock(*this);
    if (lock.ok())
        Blit::SurfaceNormalLine(TargetOf(*this), x1, y1, x2, y2, color);
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (videoOnly)
        return;
    SurfaceLock lock(*this);
    if (lock.ok() && HasTables(display))
        Blit::SurfaceAdditiveLine(TargetOf(*this), ChannelsOf(*display), x1, y1, x2, y2, color);
}

void DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    // This slot has no video-only test and locks straight away.
    SurfaceLock lock(*this);
    if (lock.ok())
        Blit::SurfaceNormalLineAA(TargetOf(*this), x1, y1, x2, y2, color);
}

// Nothing in the engine draws slanted anti-aliased lines additively; straight ones become additive fills.
void DDImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

// Three routes are tried in order. A volatile white source without a surface of its own is read
// directly. An opaque white source is copied. Any other source is drawn from its run-length alpha
// data, tinted by color.
void DDImage::NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    MarkDrawn(src);
    auto* s = dynamic_cast<MemoryImage*>(src);
    if (s == nullptr)
        return;
    s->CommitBits();
    auto* sDD = dynamic_cast<DDImage*>(src);
    const bool white = color == gOpaqueWhite;
    // When this image is video-only, a volatile source skips this route and meets the later ones,
    // which draw only through a hardware copy.
    if (s->isVolatile && !(sDD != nullptr && sDD->surface != nullptr) && !videoOnly && white) {
        Blit::SourceView view;
        if (!ReadableSource(s, &view))
            return;
        SurfaceLock lock(*this);
        if (lock.ok())
            Blit::SurfaceVolatileBlit(TargetOf(*this), x, y, view, srcRect, gDisplayIsRGB);
        return;
    }
    if (!s->hasAlpha && white) {
        // The hardware copy is used unless the source wants video memory and this image does not.
        // In that case the native copy below is taken instead.
        if (sDD != nullptr && sDD->surface != nullptr && (wantVideoMemory || !sDD->wantVideoMemory)) {
            SurfaceCopyBlt(sDD->GetSurface(), RectLOf(x, y, srcRect.width, srcRect.height),
                           RectLOf(srcRect.x, srcRect.y, srcRect.width, srcRect.height), sDD->hasTrans);
            return;
        }
        if (videoOnly)
            return;
        SurfaceLock lock(*this);
        if (!lock.ok())
            return;
        const Blit::NativeSource n = NativeOf(*s, display, nullptr);
        // Without native data nothing is drawn; hasTrans goes to the copy kernel as it stands.
        if (n.native != nullptr)
            Blit::SurfaceCopyNative(TargetOf(*this), x, y, n, srcRect, s->hasTrans);
        return;
    }
    if (videoOnly)
        return;
    SurfaceLock lock(*this);
    if (!lock.ok())
        return;
    // Run data is needed here, unlike in the opaque copy. Without it, or without native data,
    // nothing is drawn.
    const Blit::NativeSource n = NativeOf(*s, display, s->GetRLAlphaData());
    if (n.native != nullptr && n.runs != nullptr)
        Blit::SurfaceRunBlit(TargetOf(*this), x, y, n, srcRect, color, false);
}

void DDImage::NormalBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    MarkDrawn(src);
    auto* s = dynamic_cast<MemoryImage*>(src);
    if (s == nullptr)
        return;
    s->CommitBits();
    if (videoOnly)
        return;
    SurfaceLock lock(*this);
    if (!lock.ok())
        return;
    const Blit::NativeSource n = NativeOf(*s, display, s->GetRLAlphaData());
    if (n.native != nullptr && n.runs != nullptr)
        Blit::SurfaceRunBlit(TargetOf(*this), x, y, n, srcRect, color, true);
}

namespace {

// Shared by the two additive blit slots. The lock and the saturation tables are checked before the
// source's bits are committed, so a failure returns before CommitBits. The additive run data is
// built for this display.
void AdditiveSurfaceBlit(DDImage& dst, Image* src, int x, int y, const Rect& srcRect, const Color& color, bool mirror)
{
    MarkDrawn(src);
    if (dst.videoOnly)
        return;
    auto* s = dynamic_cast<MemoryImage*>(src);
    if (s == nullptr)
        return;
    SurfaceLock lock(dst);
    if (!lock.ok() || !HasTables(dst.display))
        return;
    s->CommitBits();
    const Blit::NativeSource n = NativeOf(*s, dst.display, s->GetRLAdditiveData(dst.display));
    if (n.native != nullptr && n.runs != nullptr)
        Blit::SurfaceAdditiveBlit(TargetOf(dst), ChannelsOf(*dst.display), x, y, n, srcRect, color, mirror);
}

}  // namespace

void DDImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    AdditiveSurfaceBlit(*this, src, x, y, srcRect, color, false);
}

void DDImage::AdditiveBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color)
{
    AdditiveSurfaceBlit(*this, src, x, y, srcRect, color, true);
}

}  // namespace Vorn
