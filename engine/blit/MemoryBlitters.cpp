/*
 * Implements the software drawing entry points for 32-bit ARGB memory pixels by dispatching to
 * pixel kernels instantiated for ArgbMemoryFormat. Each blit, stretch and rotated entry classifies
 * its inputs (tint kind, draw mode, source alpha, source form) and indexes a constexpr table of
 * function pointers, so every variant is compiled once and picked without branching in the pixel
 * loop. Unmodulated blits from direct 32-bit words skip the generic loops and go to the row-block
 * vector routines declared in FastComposite.h. Lines walk their pixels through LineKernels with a
 * per-pixel lambda, and stretch clipping feeds the fractional source rectangle that StretchFast
 * and StretchFiltered consume. The only shared state is the saturation table, built once on first
 * use.
 */
#include "engine/blit/MemoryBlitters.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

#include "engine/blit/ArgbMemoryFormat.h"
#include "engine/blit/BlitKernels.h"
#include "engine/blit/CoverageKernels.h"
#include "engine/blit/FastComposite.h"
#include "engine/blit/LineKernels.h"
#include "engine/blit/RotatedKernels.h"
#include "engine/blit/StretchKernels.h"

namespace Vorn::Blit {

namespace {

using Fmt = ArgbMemoryFormat;

// Equal channels let the grey tint carry a single level (the red channel) instead of three.
bool IsGrey(const Color& c) { return c.red == c.green && c.green == c.blue; }

// Each table lists its Bits32Source entry before its PaletteSource one, so FormOf must number the
// forms in that order for FormIndex to pick the right entry.
template <class T>
using FormTable = std::array<T, kSourceFormCount>;

int FormIndex(const SourceView& src) { return static_cast<int>(FormOf(src)); }

// The rectangle r of direct source words laid at (x, y).
RowBlock BlockOf(const ArgbView& d, int x, int y, const SourceView& s, const Rect& r)
{
    // Direct source rows are packed, so the source pitch is the image width; for example r at (2,
    // 3) in a 10-wide source starts 3 * 10 + 2 = 32 words in.
    return {d.Row(y) + x, d.pitch, s.bits + static_cast<std::ptrdiff_t>(r.y) * s.width + r.x, s.width, r.width,
            r.height};
}

// ---- normal blit -----------------------------------------------------------------------------------

using CompositeFn = void (*)(const ArgbView&, int, int, const SourceView&, const Rect&, const Color&);

// Only direct words reach the vector rows; palette indices still need their per-pixel lookup in
// the generic loop.
template <class Source>
void CompositeWhite(const ArgbView& d, int x, int y, const SourceView& s, const Rect& r, const Color& c)
{
    if constexpr (std::is_same_v<Source, Bits32Source>) {
        CompositeWhiteRows(BlockOf(d, x, y, s, r));
    } else {
        CompositeBlitLoop<Fmt, Source>(d, x, y, s, r, WhiteTint{}, U32(c.alpha));
    }
}
// Safe to pass red alone because TintOf only chooses kGrey when all three channels are equal.
template <class Source>
void CompositeGrey(const ArgbView& d, int x, int y, const SourceView& s, const Rect& r, const Color& c)
{
    CompositeBlitLoop<Fmt, Source>(d, x, y, s, r, GreyTint{U32(c.red)}, U32(c.alpha));
}
template <class Source>
void CompositeColour(const ArgbView& d, int x, int y, const SourceView& s, const Rect& r, const Color& c)
{
    CompositeBlitLoop<Fmt, Source>(d, x, y, s, r, ColourTint{U32(c.red), U32(c.green), U32(c.blue)},
                                   U32(c.alpha));
}

// The enumerator values are the outer index into kComposite, so their order must match its rows.
enum TintKind { kWhite = 0, kGrey = 1, kColour = 2 };

constexpr std::array<FormTable<CompositeFn>, 3> kComposite = {{
    {CompositeWhite<Bits32Source>, CompositeWhite<PaletteSource>},
    {CompositeGrey<Bits32Source>, CompositeGrey<PaletteSource>},
    {CompositeColour<Bits32Source>, CompositeColour<PaletteSource>},
}};

using RunStepFn = void (*)(const ArgbView&, int, int, const SourceView&, const Rect&, const std::uint8_t*);

// Direct words need no run walk: every pixel is classed by its own alpha in vector lanes.
void OverOpaqueBits32(const ArgbView& d, int x, int y, const SourceView& s, const Rect& r, const std::uint8_t*)
{
    // The run lengths are not needed here and are ignored.
    OverOpaqueRows(BlockOf(d, x, y, s, r));
}

// Palette sources still walk the alpha runs, which NormalBlit guarantees are present on this path.
constexpr FormTable<RunStepFn> kRunSteps = {OverOpaqueBits32, RunStepBlitLoop<Fmt, PaletteSource>};

// Only exact opaque white counts as unmodulated; white with alpha 128 has equal channels, falls to
// kGrey, and so still has its alpha applied.
TintKind TintOf(const Color& c)
{
    if (c == gOpaqueWhite)
        return kWhite;
    return IsGrey(c) ? kGrey : kColour;
}

// ---- additive blit ---------------------------------------------------------------------------------

using AdditiveFn = void (*)(const ArgbView&, int, int, const SourceView&, const Rect&, const Color&);

AddTintedWithAlpha Premultiplied(const Color& c)
{
    const PremultipliedColour p = Premultiply(c);
    return {p.r, p.g, p.b};
}

// The four cases are resolved at compile time; only the unmodulated direct-word forms reach
// AddWhiteRows, with withAlpha taken from the Amount type.
template <class Source, class Amount>
void Additive(const ArgbView& d, int x, int y, const SourceView& s, const Rect& r, const Color& c)
{
    if constexpr (std::is_same_v<Amount, AddTintedWithAlpha>) {
        AdditiveBlitLoop<Fmt, Source>(d, x, y, s, r, Premultiplied(c));
    } else if constexpr (std::is_same_v<Amount, AddTintedIgnoringAlpha>) {
        // The colour is still premultiplied by its own alpha; what this variant ignores is the
        // source pixel's alpha.
        const AddTintedWithAlpha k = Premultiplied(c);
        AdditiveBlitLoop<Fmt, Source>(d, x, y, s, r, AddTintedIgnoringAlpha{k.r, k.g, k.b});
    } else if constexpr (std::is_same_v<Source, Bits32Source>) {
        const bool withAlpha = std::is_same_v<Amount, AddWhiteWithAlpha>;
        AddWhiteRows(BlockOf(d, x, y, s, r), withAlpha);
    } else {
        AdditiveBlitLoop<Fmt, Source>(d, x, y, s, r, Amount{});
    }
}

// Indexed by [tinted][source alpha looked at][form].
constexpr std::array<std::array<FormTable<AdditiveFn>, 2>, 2> kAdditive = {{
    {{{Additive<Bits32Source, AddWhiteIgnoringAlpha>, Additive<PaletteSource, AddWhiteIgnoringAlpha>},
      {Additive<Bits32Source, AddWhiteWithAlpha>, Additive<PaletteSource, AddWhiteWithAlpha>}}},
    {{{Additive<Bits32Source, AddTintedIgnoringAlpha>, Additive<PaletteSource, AddTintedIgnoringAlpha>},
      {Additive<Bits32Source, AddTintedWithAlpha>, Additive<PaletteSource, AddTintedWithAlpha>}}},
}};

// ---- stretches -------------------------------------------------------------------------------------

using StretchFastFn = void (*)(const ArgbView&, const SourceView&, const Rect&, const RectD&);
using StretchFilteredFn = bool (*)(const ArgbView&, const SourceView&, const Rect&, const RectD&);
// The nearest-pixel stretch's blend is the unmodulated composite (same new alpha, same weight, same
// rounding per channel), so each row gathers its source pixels and composites them in vector lanes. The
// source positions are the loop's own: one running sum per axis, held inside the image.
template <class Source>
void StretchFastRows(const ArgbView& dst, const SourceView& sv, const Rect& d, const RectD& f)
{
    // Besides skipping empty work, a positive source size keeps the clamp bounds below valid,
    // since std::clamp needs its low bound not above its high bound.
    if (d.width <= 0 || d.height <= 0 || sv.width <= 0 || sv.height <= 0)
        return;
    const Source src(sv);
    // Source distance per destination pixel; a 50-wide source part on 100 destination pixels gives
    // 0.5, so the columns run 0, 0, 1, 1 and so on.
    const double stepX = f.width / d.width;
    const double stepY = f.height / d.height;
    // Column positions are the same for every row, so they are computed once here rather than per
    // pixel per row.
    std::vector<int> columns(static_cast<std::size_t>(d.width));
    double sx = f.x;
    for (int c = 0; c < d.width; ++c) {
        // The clamp keeps the accumulated rounding of the running sum from reading past the last
        // source column.
        columns[c] = std::clamp(TruncToInt(sx), 0, sv.width - 1);
        sx += stepX;
    }
    std::vector<std::uint32_t> gathered(static_cast<std::size_t>(d.width));
    double sy = f.y;
    for (int r = 0; r < d.height; ++r) {
        // One source row per destination row, clamped like the columns; rows repeat when stepY is
        // below one.
        const auto srow = src.RowAt(0, std::clamp(TruncToInt(sy), 0, sv.height - 1));
        for (int c = 0; c < d.width; ++c)
            gathered[c] = srow[columns[c]];
        // The gathered copy is a contiguous direct-word row, which is the form the vector
        // composite needs.
        CompositeWhiteRow(dst.Row(d.y + r) + d.x, gathered.data(), d.width);
        sy += stepY;
    }
}

// Fast stretches share the composite rows; filtered ones use the generic filtered loop, which can
// refuse an out-of-image source part.
constexpr FormTable<StretchFastFn> kStretchFast = {StretchFastRows<Bits32Source>, StretchFastRows<PaletteSource>};
constexpr FormTable<StretchFilteredFn> kStretchFiltered = {StretchFilteredLoop<Fmt, Bits32Source>,
                                                           StretchFilteredLoop<Fmt, PaletteSource>};

// ---- rotated blit ----------------------------------------------------------------------------------

using RotatedFn = void (*)(const ArgbView&, const SourceView&, const RotatedSetup&, const Color&);

template <class Source, template <class> class Blend>
void Rotated(const ArgbView& d, const SourceView& s, const RotatedSetup& setup, const Color& c)
{
    using B = Blend<Fmt>;
    // The normal tinted blend receives each colour channel plus one, while the additive tinted
    // blend below receives the premultiplied colour instead.
    if constexpr (std::is_same_v<B, RotatedNormalTinted<Fmt>>) {
        RotatedLoop<Source>(d, s, setup, B{U32(c.red) + 1, U32(c.green) + 1, U32(c.blue) + 1}, U32(c.alpha));
    } else if constexpr (std::is_same_v<B, RotatedAdditiveTinted<Fmt>>) {
        const PremultipliedColour p = Premultiply(c);
        RotatedLoop<Source>(d, s, setup, B{p.r, p.g, p.b}, U32(c.alpha));
    } else {
        RotatedLoop<Source>(d, s, setup, B{}, U32(c.alpha));
    }
}

// Indexed by [additive][tinted][form]: the eight loops of the rotated blit.
constexpr std::array<std::array<FormTable<RotatedFn>, 2>, 2> kRotated = {{
    {{{Rotated<Bits32Source, RotatedNormalWhite>, Rotated<PaletteSource, RotatedNormalWhite>},
      {Rotated<Bits32Source, RotatedNormalTinted>, Rotated<PaletteSource, RotatedNormalTinted>}}},
    {{{Rotated<Bits32Source, RotatedAdditiveWhite>, Rotated<PaletteSource, RotatedAdditiveWhite>},
      {Rotated<Bits32Source, RotatedAdditiveTinted>, Rotated<PaletteSource, RotatedAdditiveTinted>}}},
}};

// Stretch clipping shared by both directions; only the source's left edge differs.
bool ClipStretchImpl(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut, Rect* destOut,
                     bool mirrored)
{
    *destOut = destRect.Intersection(clip);
    // A zero-size destination rectangle has no scale; nothing can be drawn (the ratio would be undefined).
    if (destRect.width == 0 || destRect.height == 0)
        return false;
    // Source pixels per destination pixel on each axis.
    const double sx = static_cast<double>(srcRect.width) / destRect.width;
    const double sy = static_cast<double>(srcRect.height) / destRect.height;
    // Mirrored sources skip what the clip removed at the right of the destination: destRect at x 0
    // width 100 cut to x 10 width 60 skips 10 normally but 100 - 60 - 10 = 30 mirrored.
    const double skipped = mirrored ? (destRect.width - destOut->width) - (destOut->x - destRect.x)
                                    : destOut->x - destRect.x;
    srcOut->x = skipped * sx + srcRect.x;
    srcOut->y = (destOut->y - destRect.y) * sy + srcRect.y;
    // The source width shrinks by the removed destination width scaled back: 200 source pixels
    // over 100, cut to 60, gives (60 - 100) * 2 + 200 = 120.
    srcOut->width = (destOut->width - destRect.width) * sx + srcRect.width;
    srcOut->height = (destOut->height - destRect.height) * sy + srcRect.height;
    // A clip that leaves no destination area yields a non-positive source size, which is the only
    // false result here besides the zero-size check.
    return srcOut->width > 0 && srcOut->height > 0;
}

}  // namespace

// A sum of two bytes is at most 510, so a 512-entry table indexed by the sum gives the channel
// clamped to 255 without a branch; for example entry 300 holds 255.
const std::uint8_t* SaturationTable()
{
    // A function-local static is initialised once, on the first call, and that initialisation is
    // thread-safe in C++11 and later.
    static const std::array<std::uint8_t, 512> table = [] {
        std::array<std::uint8_t, 512> t{};
        for (int i = 0; i < 512; ++i)
            t[i] = static_cast<std::uint8_t>(i < 256 ? i : 255);
        return t;
    }();
    return table.data();
}

// Both ends are truncated and the span is inclusive: a horizontal line from x 3.7 to 8.2 gives
// left 3 and width 8 - 3 + 1 = 6, and the equal coordinates make the other size 1.
bool StraightLineRect(double x1, double y1, double x2, double y2, Rect* out)
{
    if (y1 == y2) {
        const int left = TruncToInt(std::min(x1, x2));
        *out = Rect(left, TruncToInt(y1), TruncToInt(std::max(x1, x2)) - left + 1, TruncToInt(y2 - y1 + 1.0));
        return true;
    }
    if (x1 == x2) {
        const int top = TruncToInt(std::min(y1, y2));
        *out = Rect(TruncToInt(x1), top, TruncToInt(x2 - x1 + 1.0), TruncToInt(std::max(y1, y2)) - top + 1);
        return true;
    }
    return false;
}

// The colour is prepared once outside the walk; the normal line lets the start point's fraction
// shift its first minor step.
void DrawNormalLine(const ArgbView& dst, double x1, double y1, double x2, double y2, const Color& color)
{
    const Fmt::LineColour lc = Fmt::PrepareLine(color);
    WalkPlainLine(x1, y1, x2, y2, true, [&](int x, int y) {
        std::uint32_t& d = dst.At(x, y);
        d = Fmt::LinePixel(d, lc);
    });
}

// The additive line starts its error term without the fractional start.
void DrawAdditiveLine(const ArgbView& dst, double x1, double y1, double x2, double y2, const Color& color)
{
    const Fmt::AddColour ac = Fmt::PrepareAdditiveLine(color);
    WalkPlainLine(x1, y1, x2, y2, false, [&](int x, int y) {
        std::uint32_t& d = dst.At(x, y);
        d = Fmt::AdditiveLinePixel(d, ac);
    });
}

// A translucent colour scales each coverage weight by alpha + 1 then shifts right by 8: alpha 127
// on weight 255 gives 255 * 128 >> 8 = 127, while an opaque colour passes the weight unchanged.
void DrawNormalLineAA(const ArgbView& dst, double x1, double y1, double x2, double y2, const Color& color)
{
    const std::uint32_t colour = Fmt::PrepareLineAA(color);
    const bool opaque = color.alpha == 255;
    const std::uint32_t alpha1 = U32(color.alpha) + 1;
    WalkLineAA(x1, y1, x2, y2, dst.height, dst.width, [&](int x, int y, std::uint32_t weight) {
        const std::uint32_t a = opaque ? weight : (weight * alpha1) >> 8;
        std::uint32_t& d = dst.At(x, y);
        d = Fmt::LineAAPixel(d, colour, a);
    });
}

// The run-step path needs an opaque destination, the exact unmodulated colour and run data;
// without all three it falls back to the composite table by tint and form.
void NormalBlit(const ArgbView& dst, int x, int y, const SourceView& src, const Rect& srcRect, const Color& color,
                bool opaqueDestination, const std::uint8_t* runs)
{
    const TintKind tint = TintOf(color);
    if (opaqueDestination && tint == kWhite && runs != nullptr)
        kRunSteps[FormIndex(src)](dst, x, y, src, srcRect, runs);
    else
        kComposite[tint][FormIndex(src)](dst, x, y, src, srcRect, color);
}

// Any colour other than exact opaque white counts as tinted, including white with partial alpha.
void AdditiveBlit(const ArgbView& dst, int x, int y, const SourceView& src, const Rect& srcRect, const Color& color,
                  bool sourceHasAlpha)
{
    const bool tinted = color != gOpaqueWhite;
    kAdditive[tinted][sourceHasAlpha][FormIndex(src)](dst, x, y, src, srcRect, color);
}

bool ClipStretch(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut, Rect* destOut)
{
    return ClipStretchImpl(srcRect, clip, destRect, srcOut, destOut, false);
}

bool ClipStretchMirrored(const Rect& srcRect, const Rect& clip, const Rect& destRect, RectD* srcOut,
                         Rect* destOut)
{
    return ClipStretchImpl(srcRect, clip, destRect, srcOut, destOut, true);
}

void StretchFast(const ArgbView& dst, const SourceView& src, const Rect& destClip, const RectD& srcClip)
{
    kStretchFast[FormIndex(src)](dst, src, destClip, srcClip);
}

bool StretchFiltered(const ArgbView& dst, const SourceView& src, const Rect& destClip, const RectD& srcClip)
{
    return kStretchFiltered[FormIndex(src)](dst, src, destClip, srcClip);
}

// Any draw mode other than DRAWMODE_NORMAL selects the additive loops.
void BltRotated(const ArgbView& dst, const SourceView& src, float x, float y, const Rect& srcRect,
                const RectD& area, const Color& color, int drawMode, double angle, float centerX, float centerY)
{
    const RotatedSetup setup = MakeRotatedSetup(x, y, srcRect, area, angle, centerX, centerY);
    const bool additive = drawMode != DRAWMODE_NORMAL;
    const bool tinted = color != gOpaqueWhite;
    kRotated[additive][tinted][FormIndex(src)](dst, src, setup, color);
}

void FillSpansWithCoverage(const ArgbView& dst, const Span* spans, int count, const Color& color,
                           const std::uint8_t* coverage, int coverX, int coverY, int coverPitch, int originX,
                           int originY)
{
    CoverageSpanLoop<Fmt>(dst, spans, count, color, coverage, coverX, coverY, coverPitch, originX, originY);
}

}  // namespace Vorn::Blit
