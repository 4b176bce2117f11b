#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/blit/ArgbMemoryFormat.h"
#include "engine/blit/Fixed.h"
#include "engine/blit/PixelView.h"
#include "engine/blit/SourceForms.h"
#include "engine/util/Rect.h"

namespace Vorn::Blit {

// Destination area that a source rectangle turned by `angle` about (centerX, centerY) can touch, clipped.
// False, leaving `out` alone, when nothing of it lies inside the clip.
bool RotatedDestRect(float x, float y, const Rect& srcRect, const Rect& clip, double angle, float centerX,
                     float centerY, RectD* out);

// Everything the row loop needs, solved once per call.
struct RotatedSetup {
    int left = 0;
    int top = 0;
    int last = 0;            // last column index of every row
    double areaHeight = 0;   // rows run while their index is below it
    double cosA = 0, sinA = 0;
    int du = 0, dv = 0;      // 16.16 source steps per destination column
    float x = 0, y = 0, centerX = 0, centerY = 0;
    int srcWidth = 0, srcHeight = 0;  // the source rectangle's size
    int srcX = 0, srcY = 0;           // its top-left pixel in the source image
};

RotatedSetup MakeRotatedSetup(float x, float y, const Rect& srcRect, const RectD& area, double angle, float centerX,
                              float centerY);

// Columns [first, last] of one row whose bilinear footprint lies inside the source rectangle, with the
// row's start position. False when the row draws nothing.
struct RotatedRow {
    int u, v;
    int first, last;
};
bool SolveRotatedRow(const RotatedSetup& s, int row, RotatedRow* out);

// Blends of a footprint into a pixel. Each names the format policy it writes with and whether the
// footprint's alpha weights are first scaled by the colour's alpha.
template <class Format>
struct RotatedNormalWhite {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = false;
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedOver(d, fp.sr >> 8, fp.sg >> 8, fp.sb >> 8, fp.a);
    }
};

template <class Format>
struct RotatedNormalTinted {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = true;
    std::uint32_t r1, g1, b1;  // colour channel + 1
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedOver(d, (fp.sr * r1) >> 16, ((fp.sg >> 8) * g1) >> 8, ((fp.sb >> 8) * b1) >> 8,
                                    fp.a);
    }
};

template <class Format>
struct RotatedAdditiveWhite {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = false;
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedAdd(d, fp.sr >> 8, fp.sg >> 8, fp.sb >> 8);
    }
};

template <class Format>
struct RotatedAdditiveTinted {
    using Pixel = typename Format::Pixel;
    static constexpr bool kScaleWeights = false;
    std::uint32_t kr, kg, kb;  // colour channel premultiplied by its alpha
    void Apply(Pixel& d, const Footprint& fp) const
    {
        if (fp.a != 0)
            d = Format::RotatedAdd(d, ((fp.sr >> 8) * kr) >> 8, (fp.sg * kg) >> 16, (fp.sb * kb) >> 16);
    }
};

// The rows of a rotated blit: per row the column range is solved once, then the source position moves
// by (du, dv) per pixel and every pixel samples its 2 x 2 footprint.
template <class Source, class Blend>
void RotatedLoop(const PixelView<typename Blend::Pixel>& dst, const SourceView& sv, const RotatedSetup& s,
                 const Blend& blend, std::uint32_t colourAlpha)
{
    const Source src(sv);
    for (int i = 0; i < s.areaHeight; ++i) {
        RotatedRow row;
        if (!SolveRotatedRow(s, i, &row))
            continue;
        auto* drow = dst.Row(s.top + i) + s.left;
        int u = row.u;
        int v = row.v;
        for (int k = row.first; k <= row.last; ++k, u += s.du, v += s.dv) {
            const int x0 = u >> 16;
            const int y0 = v >> 16;
            const auto r0 = src.RowAt(s.srcX + x0, s.srcY + y0);
            const auto r1 = src.RowAt(s.srcX + x0, s.srcY + y0 + 1);
            const std::uint32_t c[4] = {r0[0], r0[1], r1[0], r1[1]};

            const std::uint32_t fu = (static_cast<std::uint32_t>(u) & 0xFFFE) + 1;
            const std::uint32_t fv = (static_cast<std::uint32_t>(v) & 0xFFFE) + 1;
            const std::uint32_t w[4] = {((65536 - fu) * (65536 - fv)) >> 16, ((65536 - fv) * fu) >> 16,
                                        ((65536 - fu) * fv) >> 16, (fu * fv) >> 16};
            Footprint fp{0, 0, 0, 0};
            for (int n = 0; n < 4; ++n) {
                std::uint32_t a = ((c[n] >> 24) * w[n]) >> 16;
                if constexpr (Blend::kScaleWeights)
                    a = (a * colourAlpha) >> 8;
                fp.a += a;
                fp.sr += ((c[n] >> 16) & 0xFF) * a;
                fp.sg += ((c[n] >> 8) & 0xFF) * a;
                fp.sb += (c[n] & 0xFF) * a;
            }
            blend.Apply(drow[k], fp);
        }
    }
}

}  // namespace Vorn::Blit
