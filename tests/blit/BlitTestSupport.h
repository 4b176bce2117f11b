/*
 * Shared by the blitter tests: builds random pixel buffers with controlled alpha classes, reads
 * images back as words, and computes expected 0xAARRGGBB results for the normal, tinted and
 * additive blends. Each reference takes a destination word, a source word and, where tinted, a
 * Color, and returns the new destination word for the tests to compare against a kernel's output.
 */
#pragma once

// Fixtures and slow references for the blitter tests. The references follow the pixel formulas one pixel
// at a time with plain integers, without the kernels' tables, lanes of loops or run walking.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/MemoryImage.h"

namespace BlitTest {

using Pixels = std::vector<std::uint32_t>;

// Each input must fit in a byte; a larger value would spill into the next channel's bits.
inline std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}
inline std::uint32_t A(std::uint32_t p) { return p >> 24; }
inline std::uint32_t R(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::uint32_t G(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::uint32_t B(std::uint32_t p) { return p & 0xFF; }
inline std::uint32_t Sat(std::uint32_t v) { return v > 255 ? 255 : v; }

// Pixels whose alphas come in runs of transparent, opaque and partial values, so that run steps of every
// class occur.
inline Pixels MixedPixels(int w, int h, unsigned seed, bool partialAlpha = true)
{
    std::mt19937 rng(seed);
    Pixels out(static_cast<std::size_t>(w) * h);
    std::uint32_t alpha = 255;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Each pixel has a one-in-five chance to start a new run by picking a class; the buffer
        // begins in an opaque run.
        if (rng() % 5 == 0) {
            const unsigned kind = rng() % (partialAlpha ? 3 : 2);
            alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + rng() % 254;
        }
        // Inside a partial run each pixel draws its own alpha from 1 to 254, so the class stays
        // fixed while the value varies.
        const std::uint32_t a = (alpha != 0 && alpha != 255) ? 1 + rng() % 254 : alpha;
        out[i] = Argb(a, rng() & 0xFF, rng() & 0xFF, rng() & 0xFF);
    }
    return out;
}

// A few distinct colours only, so that the image can be palettized.
inline Pixels FewColourPixels(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uint32_t palette[12];
    for (int i = 0; i < 12; ++i) {
        const std::uint32_t a = i < 3 ? 0 : i < 7 ? 255 : 1 + rng() % 254;
        palette[i] = Argb(a, rng() & 0xFF, rng() & 0xFF, rng() & 0xFF);
    }
    Pixels out(static_cast<std::size_t>(w) * h);
    for (auto& p : out)
        p = palette[rng() % 12];
    return out;
}

inline std::uint32_t Pixel(const Vorn::MemoryImage& img, int x, int y) { return img.mBits[y * img.width + x]; }

inline Pixels Snapshot(Vorn::MemoryImage& img)
{
    const std::uint32_t* bits = img.GetBits();
    return Pixels(bits, bits + img.width * img.height);
}

// ---- memory blit (normal) ------------------------------------------------------------------------------
inline std::uint32_t RefBlitOverOpaque(std::uint32_t d, std::uint32_t s)
{
    // Source-over onto an opaque destination, with red and blue weighted together in one word
    // through the 0xFF00FF mask. v = 256 - sa, so sa 0 gives v 256 and returns the destination
    // unchanged, while sa 255 still leaves the destination a weight of 1/256.
    const std::uint32_t sa = A(s), v = 256 - sa;
    const std::uint32_t rb = ((((d & 0xFF00FF) * v) >> 8) + ((sa * (s & 0xFF00FF)) >> 8)) & 0xFF00FF;
    const std::uint32_t g = ((((d & 0xFF00) * v) >> 8) + sa * G(s)) & 0xFF00;
    return rb | g | 0xFF000000;
}

inline std::uint32_t RefComposite(std::uint32_t d, std::uint32_t s, const Vorn::Color& c)
{
    const bool white = c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255;
    const std::uint32_t f = white ? A(s) : static_cast<std::uint32_t>(c.alpha) * A(s) / 255;
    if (f == 0)
        return d;
    const std::uint32_t da = A(d);
    // na is the over-blended destination alpha, at least 1 whenever f is nonzero, and w is the
    // source's share of the colour. For example, da 0 and f 128 give na 128, w 255 and v 1, so the
    // source nearly replaces the destination; da 255 gives na 255 and w = f.
    const std::uint32_t na = da + (255 - da) * f / 255;
    const std::uint32_t w = f * 255 / na, v = 256 - w;
    std::uint32_t part;
    if (white) {
        part = (((((d & 0xFF00FF) * v) >> 8) + (((s & 0xFF00FF) * w) >> 8)) & 0xFF00FF) |
               (((((d & 0xFF00) * v) >> 8) + (((s & 0xFF00) * w) >> 8)) & 0xFF00);
    } else if (c.red == c.green && c.green == c.blue) {
        // A grey tint scales all three channels by the one factor k, with red and blue still
        // handled together.
        const std::uint32_t k = c.red;
        part = (((((d & 0xFF00FF) * v) >> 8) + ((((((s & 0xFF00FF) * k) >> 8) & 0xFF00FF) * w) >> 8)) & 0xFF00FF) |
               (((((d & 0xFF00) * v) >> 8) + (((s & 0xFF00) * k * w) >> 16)) & 0xFF00);
    } else {
        // Any other tint scales each channel on its own, and the order of shifts differs per
        // channel, which fixes the exact bytes.
        const std::uint32_t blue = ((((d & 0xFF) * v) >> 8) + ((B(s) * w * c.blue) >> 16)) & 0xFF;
        const std::uint32_t green = ((((d & 0xFF00) * v) >> 8) + (((s & 0xFF00) * w * c.green) >> 16)) & 0xFF00;
        const std::uint32_t red = ((((d & 0xFF0000) * v) >> 8) + (((((s & 0xFF0000) * w) >> 8) * c.red) >> 8)) & 0xFF0000;
        part = red | green | blue;
    }
    return na << 24 | part;
}

// ---- memory blit (additive) ----------------------------------------------------------------------------
inline std::uint32_t RefAdditive(std::uint32_t d, std::uint32_t s, const Vorn::Color& c, bool sourceHasAlpha)
{
    const bool white = c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255;
    std::uint32_t er, eg, eb;
    const std::uint32_t sa = A(s);
    if (white) {
        // At full white with source alpha, a channel of 255 at alpha 255 adds 254, since 255 * 255
        // >> 8 is 254.
        er = sourceHasAlpha ? (R(s) * sa) >> 8 : R(s);
        eg = sourceHasAlpha ? (G(s) * sa) >> 8 : G(s);
        eb = sourceHasAlpha ? (B(s) * sa) >> 8 : B(s);
    } else {
        // The tint is first premultiplied by its own alpha; for example, alpha 128 and red 255
        // give pr 128.
        const std::uint32_t pr = c.alpha * c.red / 255, pg = c.alpha * c.green / 255, pb = c.alpha * c.blue / 255;
        if (sourceHasAlpha) {
            er = (pr * R(s) * sa) >> 16;
            eg = (pg * G(s) * sa) >> 16;
            eb = (((pb * B(s)) >> 8) * sa) >> 8;
        } else {
            er = (pr * R(s)) >> 8;
            eg = (pg * G(s)) >> 8;
            eb = (pb * B(s)) >> 8;
        }
    }
    return Argb(A(d), Sat(R(d) + er), Sat(G(d) + eg), Sat(B(d) + eb));
}

}  // namespace BlitTest
