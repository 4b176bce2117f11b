/*
 * Rasterises anti-aliased shapes and text into an in-memory grid of float RGBA pixels stored with
 * premultiplied alpha. Each shape call reduces to FillShape, which walks a clamped bounding box,
 * asks an inside-test callback for coverage and a paint callback for colour, and composites
 * through Blend; Set, Draw and CopyFrom write pixels directly. ToArgb converts the grid back to
 * straight-alpha 32-bit pixels. TextPainter is one shared FreeType wrapper that caches rendered
 * glyphs and fits, centres and outlines text inside a box, reporting each request to an optional
 * observer.
 */
#include "tools/generator/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Vorn::Gen {

namespace {

float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

int ClampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// Edge pixels are sampled on a 4×4 grid, so coverage comes in steps of 1/16.
constexpr int kSamples = 4;

}  // namespace

// Converts 0..255 components to 0..1; values outside that range are not clamped.
Rgba MakeRgb(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Interpolates all four channels linearly; t is not clamped, so values outside 0..1 extrapolate.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Factors up to 1 darken by scaling RGB; above 1, factor − 1 (capped at 1) is the fraction moved
// toward white, so 1.45 goes 45% of the way and 2 or more gives white. Alpha is untouched.
Rgba Shade(const Rgba& colour, float factor) {
    if (factor <= 1.0f)
        return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
    const float t = Clamp01(factor - 1.0f);
    return {colour.r + (1.0f - colour.r) * t, colour.g + (1.0f - colour.g) * t, colour.b + (1.0f - colour.b) * t,
            colour.a};
}

// Negative sizes become zero and leave an empty pixel buffer; the product is taken in size_t to
// avoid int overflow.
Canvas::Canvas(int width, int height)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mPixels(static_cast<std::size_t>(mWidth) * mHeight) {}

// Goes through Set, so the colour replaces pixels rather than blending, and is stored
// premultiplied.
void Canvas::Clear(const Rgba& colour) {
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            Set(x, y, colour);
}

// Composites a straight-alpha colour source-over onto the premultiplied pixel; coverage scales
// alpha, so an opaque colour at 0.5 coverage gives an even mix.
void Canvas::Blend(int x, int y, const Rgba& colour, float coverage) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    // Clamping keeps alpha in 0..1 even if coverage exceeds 1.
    const float alpha = Clamp01(colour.a * coverage);
    if (alpha <= 0.0f)
        return;
    Rgba& dst = At(x, y);
    const float keep = 1.0f - alpha;
    dst.r = colour.r * alpha + dst.r * keep;
    dst.g = colour.g * alpha + dst.g * keep;
    dst.b = colour.b * alpha + dst.b * keep;
    dst.a = alpha + dst.a * keep;
}

// Stores the colour premultiplied: (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5).
void Canvas::Set(int x, int y, const Rgba& colour) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    const float alpha = Clamp01(colour.a);
    At(x, y) = {colour.r * alpha, colour.g * alpha, colour.b * alpha, alpha};
}

// The bounds are widened by one pixel so pixels straddling the box edge are still tested, then
// clamped to the canvas; x1 and y1 are exclusive.
void Canvas::FillShape(float left, float top, float right, float bottom, const InsideTest& inside, const Paint& paint) {
    const int x0 = ClampInt(static_cast<int>(std::floor(left)) - 1, 0, mWidth);
    const int y0 = ClampInt(static_cast<int>(std::floor(top)) - 1, 0, mHeight);
    const int x1 = ClampInt(static_cast<int>(std::ceil(right)) + 1, 0, mWidth);
    const int y1 = ClampInt(static_cast<int>(std::ceil(bottom)) + 1, 0, mHeight);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Pixels whose corners and centre agree are taken as wholly in or out; only the
            // others, along the edges, are sampled on the full grid.
            const bool centre = inside(x + 0.5f, y + 0.5f);
            // Interior pixels cost five inside calls instead of sixteen.
            const bool uniform = inside(float(x), float(y)) == centre && inside(x + 1.0f, float(y)) == centre &&
                                 inside(float(x), y + 1.0f) == centre && inside(x + 1.0f, y + 1.0f) == centre;
            int hits = 0;
            if (uniform) {
                hits = centre ? kSamples * kSamples : 0;
            } else {
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float px = x + (sx + 0.5f) / kSamples;
                        const float py = y + (sy + 0.5f) / kSamples;
                        hits += inside(px, py) ? 1 : 0;
                    }
                }
            }
            // Coverage is the fraction of samples inside, so 10 hits give 10/16 = 0.625; paint is
            // evaluated once per pixel, at its centre.
            if (hits > 0)
                Blend(x, y, paint(x + 0.5f, y + 0.5f), hits / float(kSamples * kSamples));
        }
    }
}

void Canvas::FillShape(float left, float top, float right, float bottom, const InsideTest& inside, const Rgba& colour) {
    // Wraps the solid colour as a paint that ignores position.
    FillShape(left, top, right, bottom, inside, [&colour](float, float) { return colour; });
}

void Canvas::FillRect(float x, float y, float w, float h, const Rgba& colour) {
    // The half-open test means a rect at x 2 with width 3 fully covers pixels 2, 3 and 4.
    FillShape(
        x, y, x + w, y + h, [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; }, colour);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, const Rgba& colour) {
    // Zero or negative radii draw nothing, which also avoids dividing by zero below.
    if (rx <= 0 || ry <= 0)
        return;
    FillShape(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float px, float py) {
            const float dx = (px - cx) / rx;
            const float dy = (py - cy) / ry;
            // Normalised distance: points with dx² + dy² ≤ 1 lie on or inside the ellipse.
            return dx * dx + dy * dy <= 1.0f;
        },
        colour);
}

void Canvas::FillEllipseShaded(float cx, float cy, float rx, float ry, const Rgba& colour) {
    if (rx <= 0 || ry <= 0)
        return;
    // The highlight is 45% toward white and the shadow is at 70% brightness.
    const Rgba light = Shade(colour, 1.45f);
    const Rgba dark = Shade(colour, 0.7f);
    FillShape(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float px, float py) {
            const float dx = (px - cx) / rx;
            const float dy = (py - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        },
        [=](float px, float py) {
            // The highlight centre is offset by 0.35·rx and 0.4·ry toward smaller x and y.
            const float hx = (px - (cx - rx * 0.35f)) / rx;
            const float hy = (py - (cy - ry * 0.4f)) / ry;
            const float d = std::sqrt(hx * hx + hy * hy);
            // Within 0.35 of the highlight centre the colour blends from light to the base; beyond
            // that it darkens, reaching full dark at distance 1.45 and staying there.
            if (d < 0.35f)
                return Mix(light, colour, d / 0.35f);
            return Mix(colour, dark, Clamp01((d - 0.35f) / 1.1f));
        });
}

void Canvas::FillRoundRect(float x, float y, float w, float h, float radius, const Rgba& colour) {
    // The radius is capped at half the shorter side, so a 20×10 rect with radius 8 gets 5, making
    // a pill shape.
    radius = std::min(radius, std::min(w, h) / 2.0f);
    FillShape(
        x, y, x + w, y + h,
        [=](float px, float py) {
            if (px < x || py < y || px >= x + w || py >= y + h)
                return false;
            // Clamping to the inner rectangle finds the nearest point of the straight-edged core;
            // only corner points end up more than `radius` away from it.
            const float cx = std::clamp(px, x + radius, x + w - radius);
            const float cy = std::clamp(py, y + radius, y + h - radius);
            const float dx = px - cx;
            const float dy = py - cy;
            return dx * dx + dy * dy <= radius * radius;
        },
        colour);
}

void Canvas::FillPolygon(const std::vector<PointF>& points, const Rgba& colour) {
    // Fewer than three points enclose no area.
    if (points.size() < 3)
        return;
    float left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const PointF& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    FillShape(
        left, top, right, bottom,
        [&points](float px, float py) {
            bool inside = false;
            // Even-odd crossing test: each edge crossed by the ray toward larger x flips the
            // result, so self-overlapping regions alternate in and out. The division only runs for
            // edges that straddle py, so b.y − a.y is never zero there.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const PointF& a = points[i];
                const PointF& b = points[j];
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside;
        },
        colour);
}

void Canvas::FillStar(float cx, float cy, float outer, float inner, int spikes, float turn, const Rgba& colour) {
    std::vector<PointF> points;
    // 2·spikes vertices alternate between outer and inner radius, π/spikes apart; −π/2 points the
    // first spike toward smaller y, and `turn` rotates in radians. One spike or fewer gives under
    // three points, so nothing is drawn.
    for (int i = 0; i < spikes * 2; ++i) {
        const float angle = turn + 3.14159265f * i / spikes - 3.14159265f / 2.0f;
        const float radius = (i % 2 == 0) ? outer : inner;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    FillPolygon(points, colour);
}

void Canvas::StrokeLine(float x0, float y0, float x1, float y1, float width, const Rgba& colour) {
    const float half = width / 2.0f;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    FillShape(
        std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
        [=](float px, float py) {
            // Projects the point onto the segment and clamps it to the ends, which gives round
            // caps; a zero-length line becomes a disc of radius width/2.
            float t = lengthSquared > 0 ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0.0f;
            t = Clamp01(t);
            const float ex = px - (x0 + t * dx);
            const float ey = py - (y0 + t * dy);
            return ex * ex + ey * ey <= half * half;
        },
        colour);
}

void Canvas::StrokeEllipse(float cx, float cy, float rx, float ry, float width, const Rgba& colour) {
    const float half = width / 2.0f;
    FillShape(
        cx - rx - half, cy - ry - half, cx + rx + half, cy + ry + half,
        [=](float px, float py) {
            const float ox = (px - cx) / (rx + half);
            const float oy = (py - cy) / (ry + half);
            // Points outside the ellipse grown by half the width are never covered.
            if (ox * ox + oy * oy > 1.0f)
                return false;
            // Once the width reaches a radius there is no hole, and the whole inner area is
            // filled.
            if (rx - half <= 0 || ry - half <= 0)
                return true;
            const float ix = (px - cx) / (rx - half);
            const float iy = (py - cy) / (ry - half);
            return ix * ix + iy * iy >= 1.0f;
        },
        colour);
}

// Colour depends only on y at the pixel centre, going from `top` at y to `bottom` at y + h;
// heights of 1 or less use `top` throughout.
void Canvas::VerticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom) {
    FillShape(
        x, y, x + w, y + h, [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; },
        [=](float, float py) { return Mix(top, bottom, h > 1 ? Clamp01((py - y) / h) : 0.0f); });
}

void Canvas::SoftBlob(float cx, float cy, float rx, float ry, const Rgba& colour, float power) {
    if (rx <= 0 || ry <= 0)
        return;
    // There is no supersampling and no box widening; coverage falls from the centre to 0 at the
    // rim as (1 − d)^power, so power 2 gives 0.25 at half the radius.
    const int x0 = ClampInt(static_cast<int>(std::floor(cx - rx)), 0, mWidth);
    const int x1 = ClampInt(static_cast<int>(std::ceil(cx + rx)), 0, mWidth);
    const int y0 = ClampInt(static_cast<int>(std::floor(cy - ry)), 0, mHeight);
    const int y1 = ClampInt(static_cast<int>(std::ceil(cy + ry)), 0, mHeight);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float dx = (x + 0.5f - cx) / rx;
            const float dy = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 1.0f)
                Blend(x, y, colour, std::pow(1.0f - d, power));
        }
    }
}

// Source-over with both sides premultiplied, so the source colour is added unscaled; pixels that
// land off this canvas are skipped.
void Canvas::Draw(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy) {
        for (int sx = 0; sx < source.Width(); ++sx) {
            const int dx = x + sx;
            const int dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= mWidth || dy >= mHeight)
                continue;
            const Rgba& src = source.At(sx, sy);
            Rgba& dst = At(dx, dy);
            const float keep = 1.0f - src.a;
            dst.r = src.r + dst.r * keep;
            dst.g = src.g + dst.g * keep;
            dst.b = src.b + dst.b * keep;
            dst.a = src.a + dst.a * keep;
        }
    }
}

// Copies raw pixels, replacing rather than blending; positions outside either canvas are skipped,
// so a partly off-canvas copy keeps the overlapping part.
void Canvas::CopyFrom(const Canvas& source, int sx, int sy, int w, int h, int x, int y) {
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int fx = sx + col, fy = sy + row, tx = x + col, ty = y + row;
            if (fx < 0 || fy < 0 || fx >= source.Width() || fy >= source.Height())
                continue;
            if (tx < 0 || ty < 0 || tx >= mWidth || ty >= mHeight)
                continue;
            At(tx, ty) = source.At(fx, fy);
        }
    }
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    // Parts of the crop that fall outside this canvas keep the new canvas's initial pixels.
    out.CopyFrom(*this, x, y, w, h, 0, 0);
    return out;
}

Canvas Canvas::MirroredX() const {
    Canvas out(mWidth, mHeight);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            out.At(mWidth - 1 - x, y) = At(x, y);
    return out;
}

Canvas Canvas::ScaledToFit(int maxWidth, int maxHeight) const {
    // The scale never exceeds 1, so images are shrunk to fit but never enlarged, and the aspect
    // ratio is kept; max(1, …) guards empty canvases.
    const float scale =
        std::min({1.0f, maxWidth / float(std::max(1, mWidth)), maxHeight / float(std::max(1, mHeight))});
    const int w = std::max(1, int(mWidth * scale));
    const int h = std::max(1, int(mHeight * scale));
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel averages the box of source pixels it covers; fitting 100×50 into
            // 50×50 gives scale 0.5 and a 50×25 result, each pixel the mean of a 2×2 block.
            const int x0 = int(x / scale), x1 = std::max(x0 + 1, int((x + 1) / scale));
            const int y0 = int(y / scale), y1 = std::max(y0 + 1, int((y + 1) / scale));
            Rgba sum;
            int n = 0;
            for (int sy = y0; sy < std::min(y1, mHeight); ++sy)
                for (int sx = x0; sx < std::min(x1, mWidth); ++sx) {
                    const Rgba& p = At(sx, sy);
                    sum.r += p.r;
                    sum.g += p.g;
                    sum.b += p.b;
                    sum.a += p.a;
                    ++n;
                }
            // n is zero only when the box starts past the source edge; that pixel then keeps its
            // initial value.
            if (n > 0)
                out.At(x, y) = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
        }
    return out;
}

std::vector<std::uint32_t> Canvas::ToArgb() const {
    std::vector<std::uint32_t> out(mPixels.size());
    for (std::size_t i = 0; i < mPixels.size(); ++i) {
        const Rgba& p = mPixels[i];
        const float a = Clamp01(p.a);
        const auto channel = [a](float premultiplied) {
            // Divides by alpha to undo premultiplication, clamping to 0..1 before scaling to
            // 0..255.
            const float straight = a > 0.0f ? Clamp01(premultiplied / a) : 0.0f;
            return static_cast<std::uint32_t>(std::lround(straight * 255.0f));
        };
        const std::uint32_t alpha = static_cast<std::uint32_t>(std::lround(a * 255.0f));
        // Packed as 0xAARRGGBB; any pixel whose alpha rounds to 0 becomes 0, whatever its colour.
        out[i] = alpha == 0 ? 0u : (alpha << 24) | (channel(p.r) << 16) | (channel(p.g) << 8) | channel(p.b);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

struct TextPainter::Impl {
    FT_Library library = nullptr;
    FT_Face regular = nullptr;
    FT_Face bold = nullptr;
    FT_Face condensed = nullptr;
    // Rendered glyphs keyed by character code, pixel size and face, including glyphs that failed
    // to load.
    std::map<std::tuple<int, int, int>, Glyph> cache;

    FT_Face FaceFor(Face face, int pixelSize) {
        FT_Face chosen = regular;
        if (face == Face::Bold && bold)
            chosen = bold;
        if (face == Face::Condensed && condensed)
            chosen = condensed;
        // Missing bold or condensed faces fall back to regular. The size is set on the shared face
        // on every call, so a glyph load or metrics read must follow directly, before another size
        // is chosen.
        FT_Set_Pixel_Sizes(chosen, 0, static_cast<FT_UInt>(pixelSize));
        return chosen;
    }
};

TextPainter& TextPainter::Instance() {
    // Created on first use and shared for the rest of the program.
    static TextPainter painter;
    return painter;
}

TextPainter::TextPainter() : mImpl(new Impl) {
    // If the library or the regular face fails, construction stops before mReady is set, and the
    // drawing and measuring calls then do nothing.
    if (FT_Init_FreeType(&mImpl->library) != 0)
        return;
    if (FT_New_Face(mImpl->library, ZG_GEN_FONT_FILE, 0, &mImpl->regular) != 0)
        return;
    // Bold and condensed are optional; on failure their handles are reset so FaceFor and the
    // destructor skip them.
    if (FT_New_Face(mImpl->library, ZG_GEN_BOLD_FONT_FILE, 0, &mImpl->bold) != 0)
        mImpl->bold = nullptr;
    if (FT_New_Face(mImpl->library, ZG_GEN_CONDENSED_FONT_FILE, 0, &mImpl->condensed) != 0)
        mImpl->condensed = nullptr;
    mReady = true;
}

TextPainter::~TextPainter() {
    // Faces are released before the library that owns them.
    if (mImpl->bold)
        FT_Done_Face(mImpl->bold);
    if (mImpl->condensed)
        FT_Done_Face(mImpl->condensed);
    if (mImpl->regular)
        FT_Done_Face(mImpl->regular);
    if (mImpl->library)
        FT_Done_FreeType(mImpl->library);
    delete mImpl;
}

TextPainter::Glyph TextPainter::RenderGlyph(unsigned char latin1Code, int pixelSize, Face face) {
    Glyph glyph;
    // When the painter is not ready or the size is not positive, an empty glyph is returned
    // without caching.
    if (!mReady || pixelSize <= 0)
        return glyph;
    const auto key = std::make_tuple(static_cast<int>(latin1Code), pixelSize, static_cast<int>(face));
    const auto cached = mImpl->cache.find(key);
    if (cached != mImpl->cache.end())
        return cached->second;
    FT_Face ftFace = mImpl->FaceFor(face, pixelSize);
    // The Latin-1 byte is passed directly as the character code for the face's charmap; if loading
    // fails, the empty glyph is still cached and the load is not retried.
    if (FT_Load_Char(ftFace, latin1Code, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = ftFace->glyph;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // The advance is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
        // so 600 (9.375 px) gives 9.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        // Copied row by row because the bitmap pitch can differ from its width.
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    }
    mImpl->cache[key] = glyph;
    return glyph;
}

void TextPainter::FaceMetrics(int pixelSize, Face face, int& ascender, int& descender) {
    ascender = descender = 0;
    if (!mReady)
        return;
    FT_Face ftFace = mImpl->FaceFor(face, pixelSize);
    // 26.6 values are rounded to pixels; the descender is negative in FreeType and is negated, so
    // both outputs are positive distances from the baseline.
    ascender = static_cast<int>((ftFace->size->metrics.ascender + 32) >> 6);
    descender = static_cast<int>((-ftFace->size->metrics.descender + 32) >> 6);
}

int TextPainter::MeasureWidth(const std::string& text, int pixelSize, Face face) {
    int width = 0;
    // Sums rounded advances with no kerning; each byte counts as one Latin-1 character.
    for (const char c : text)
        width += RenderGlyph(static_cast<unsigned char>(c), pixelSize, face).advance;
    return width;
}

void TextPainter::DrawLine(Canvas& canvas, const std::string& text, float x, float baseline, int pixelSize, Face face,
                           const Rgba& colour, const Rgba& outlineColour, int outline) {
    // Draws the whole line once, shifted by (ox, oy); the pen starts at x and moves by each
    // glyph's rounded advance.
    const auto drawPass = [&](float ox, float oy, const Rgba& passColour) {
        float pen = x;
        for (const char c : text) {
            const Glyph glyph = RenderGlyph(static_cast<unsigned char>(c), pixelSize, face);
            const int left = static_cast<int>(std::lround(pen + ox)) + glyph.left;
            const int top = static_cast<int>(std::lround(baseline + oy)) - glyph.top;
            for (int gy = 0; gy < glyph.height; ++gy)
                for (int gx = 0; gx < glyph.width; ++gx) {
                    const std::uint8_t value = glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx];
                    if (value)
                        canvas.Blend(left + gx, top + gy, passColour, value / 255.0f);
                }
            pen += glyph.advance;
        }
    };
    if (outline > 0) {
        // The outline stamps the text at every offset in a square of side 2·outline + 1 except the
        // centre, which is 8 passes for outline 1, and the fill pass is drawn on top.
        for (int oy = -outline; oy <= outline; ++oy)
            for (int ox = -outline; ox <= outline; ++ox)
                if (ox != 0 || oy != 0)
                    drawPass(float(ox), float(oy), outlineColour);
    }
    drawPass(0, 0, colour);
}

namespace {
// A function-local static, so the observer exists before first use; it is empty until
// SetTextObserver is called.
std::function<void(const std::string&)>& TextObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

void SetTextObserver(std::function<void(const std::string&)> observer) {
    TextObserver() = std::move(observer);
}

void TextPainter::DrawFitted(Canvas& canvas, const std::string& text, float x, float y, float w, float h, Face face,
                             const Rgba& colour, const Rgba& outlineColour, int outline, int maxPixelSize) {
    // The observer sees every requested text, including texts not drawn because the box is too
    // small or the fonts failed to load.
    if (TextObserver())
        TextObserver()(text);
    // Boxes with w or h of 2 or less are rejected.
    if (!mReady || text.empty() || w <= 2 || h <= 2)
        return;
    // Candidate layouts: the whole text on one line, or split at the space nearest the middle.
    std::vector<std::vector<std::string>> layouts{{text}};
    std::size_t best = std::string::npos;
    // Finds the space closest to the middle, and ties keep the earlier space; for "Play Game Now"
    // (13 chars, middle 6) the spaces at 4 and 9 are 2 and 3 away, so the lines are "Play" and
    // "Game Now".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && (best == std::string::npos ||
                               std::abs(int(i) - int(text.size() / 2)) < std::abs(int(best) - int(text.size() / 2))))
            best = i;
    }
    if (best != std::string::npos)
        layouts.push_back({text.substr(0, best), text.substr(best + 1)});

    int bestSize = 0;
    // Points into `layouts`, which is not changed after this, so the pointer stays valid.
    const std::vector<std::string>* bestLayout = &layouts[0];
    for (const auto& lines : layouts) {
        // Sizes are tried from min(maxPixelSize, h) down to 6; the first one that fits is the
        // largest for that layout, so the loop breaks there. The two-line layout wins only with a
        // strictly larger size.
        for (int size = std::min(maxPixelSize, int(h)); size >= 6; --size) {
            int ascender = 0, descender = 0;
            FaceMetrics(size, face, ascender, descender);
            const float lineHeight = float(ascender + descender);
            // The outline adds its thickness on both sides of the text block.
            const float totalHeight = lineHeight * lines.size() + 2 * outline;
            int widest = 0;
            for (const std::string& line : lines)
                widest = std::max(widest, MeasureWidth(line, size, face));
            if (widest + 2 * outline <= w && totalHeight <= h) {
                if (size > bestSize) {
                    bestSize = size;
                    bestLayout = &lines;
                }
                break;
            }
        }
    }
    // If nothing fits even at 6 px, the single-line layout is drawn at 6 px and may overflow the
    // box.
    if (bestSize == 0)
        bestSize = 6;
    int ascender = 0, descender = 0;
    FaceMetrics(bestSize, face, ascender, descender);
    const float lineHeight = float(ascender + descender);
    // Vertical centring uses ascender + descender per line and leaves out the outline; each line
    // is also centred horizontally, with positions floored to whole pixels.
    const float top = y + (h - lineHeight * bestLayout->size()) / 2.0f;
    for (std::size_t i = 0; i < bestLayout->size(); ++i) {
        const std::string& line = (*bestLayout)[i];
        const float width = float(MeasureWidth(line, bestSize, face));
        // The baseline sits one ascender below the top of its line.
        DrawLine(canvas, line, std::floor(x + (w - width) / 2.0f), std::floor(top + lineHeight * i + ascender),
                 bestSize, face, colour, outlineColour, outline);
    }
}

}  // namespace Vorn::Gen
