#pragma once

#include <cstdint>
#include <cstring>

#include "engine/blit/PixelView.h"
#include "engine/blit/SourceForms.h"
#include "engine/util/Rect.h"

namespace Vorn::Blit {

// Blit loops, written once over a destination pixel-format policy, a source form and the per-pixel
// variant; the callers pick instantiations from tables. Rectangles arrive clipped: srcRect lies inside
// the source and (x, y, srcRect size) inside the destination.

// Every pixel composited with its coverage under the tint; coverage 0 leaves the destination.
template <class Format, class Source, class Tint>
void CompositeBlitLoop(const PixelView<typename Format::Pixel>& dst, int x, int y, const SourceView& sv,
                       const Rect& sr, const Tint& tint, std::uint32_t colourAlpha)
{
    const Source src(sv);
    for (int j = 0; j < sr.height; ++j) {
        const auto srow = src.RowAt(sr.x, sr.y + j);
        auto* drow = dst.Row(y + j) + x;
        for (int i = 0; i < sr.width; ++i) {
            const std::uint32_t s = srow[i];
            const std::uint32_t f = Format::BlitCoverage(s, tint, colourAlpha);
            if (f != 0)
                drow[i] = Format::BlitComposite(drow[i], s, f, tint);
        }
    }
}

// Run steps over an opaque destination: opaque runs copied, transparent runs skipped, the rest blended.
template <class Format, class Source>
void RunStepBlitLoop(const PixelView<typename Format::Pixel>& dst, int x, int y, const SourceView& sv,
                     const Rect& sr, const std::uint8_t* runs)
{
    const Source src(sv);
    for (int j = 0; j < sr.height; ++j) {
        const auto srow = src.RowAt(sr.x, sr.y + j);
        auto* drow = dst.Row(y + j) + x;
        const std::uint8_t* rrow = runs + static_cast<std::ptrdiff_t>(sr.y + j) * sv.width + sr.x;
        ForEachRunStep(rrow, sr.width, [&](int first, int count) {
            const std::uint32_t a = srow[first] >> 24;
            if (a == 0)
                return;
            if (a == 255) {
                srow.CopyTo(drow, first, count);
                return;
            }
            for (int i = first; i < first + count; ++i)
                drow[i] = Format::BlitOverOpaque(drow[i], srow[i]);
        });
    }
}

// Amounts an additive blit adds per channel, by tint and by whether the source's alpha is looked at.
struct AddAmount {
    std::uint32_t r, g, b;
};
struct AddWhiteWithAlpha {
    AddAmount operator()(std::uint32_t s) const
    {
        const std::uint32_t a = s >> 24;
        return {(((s >> 16) & 0xFF) * a) >> 8, (((s >> 8) & 0xFF) * a) >> 8, ((s & 0xFF) * a) >> 8};
    }
};
struct AddWhiteIgnoringAlpha {
    AddAmount operator()(std::uint32_t s) const { return {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF}; }
};
struct AddTintedWithAlpha {
    std::uint32_t r, g, b;  // the colour premultiplied by its alpha
    AddAmount operator()(std::uint32_t s) const
    {
        const std::uint32_t a = s >> 24;
        return {(r * ((s >> 16) & 0xFF) * a) >> 16, (g * ((s >> 8) & 0xFF) * a) >> 16,
                (((b * (s & 0xFF)) >> 8) * a) >> 8};
    }
};
struct AddTintedIgnoringAlpha {
    std::uint32_t r, g, b;
    AddAmount operator()(std::uint32_t s) const
    {
        return {(r * ((s >> 16) & 0xFF)) >> 8, (g * ((s >> 8) & 0xFF)) >> 8, (b * (s & 0xFF)) >> 8};
    }
};

template <class Format, class Source, class Amount>
void AdditiveBlitLoop(const PixelView<typename Format::Pixel>& dst, int x, int y, const SourceView& sv,
                      const Rect& sr, const Amount& amount)
{
    const Source src(sv);
    for (int j = 0; j < sr.height; ++j) {
        const auto srow = src.RowAt(sr.x, sr.y + j);
        auto* drow = dst.Row(y + j) + x;
        for (int i = 0; i < sr.width; ++i) {
            const AddAmount e = amount(srow[i]);
            drow[i] = Format::BlitAdd(drow[i], e.r, e.g, e.b);
        }
    }
}

}  // namespace Vorn::Blit
