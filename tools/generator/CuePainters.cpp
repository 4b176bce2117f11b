// The aim's looks and the token.

#include "tools/generator/CuePainters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/generator/PaintKit.h"
#include "tools/generator/Painters.h"

namespace Vorn::Gen {

namespace {

constexpr float kDiagonal = 0.70710678f;

struct Direction {
    float x, y;
};
constexpr Direction kAxes[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// ---- the aim ----------------------------------------------------------------------------------

// One look of an aim ring. Every stroke is laid twice, first a little wider in a dark outline so
// the ring shows on a pale sky as well as on the night sky, then in the look's colour. The centre
// stays clear: the hot spot is what the player aims with.
void PaintAimRing(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float cx = w / 2, cy = h / 2, size = std::min(w, h);
    const float line = std::max(2.5f, size * 0.07f);
    const float edge = 1.0f;
    const float ring = size / 2 - line / 2 - edge - 0.25f;
    const AimLook look = AimLookOfCel(cel);
    const Rgba colour = AimLookColour(look);
    const Rgba outline = MakeRgb(25, 20, 20, 230);
    // The running shooters keep a shape of their own, whatever the look: a second, thin ring just
    // inside for the auto aim, a small ring round the centre for the multi aim.
    const bool autoAim = Has(row.id, "AUTO_AIM"), multiAim = Has(row.id, "MULTI_AIM");
    for (int pass = 0; pass < 2; ++pass) {
        const float grow = pass == 0 ? 2 * edge : 0.0f;
        const Rgba paint = pass == 0 ? outline : colour;
        canvas.StrokeEllipse(cx, cy, ring, ring, line + grow, paint);
        if (autoAim)
            canvas.StrokeEllipse(cx, cy, ring - line * 1.6f, ring - line * 1.6f, line * 0.4f + grow, paint);
        if (multiAim)
            canvas.StrokeEllipse(cx, cy, ring * 0.42f, ring * 0.42f, line * 0.5f + grow, paint);
        const float tick = line * 0.75f + grow;
        switch (look) {
            case AimLook::Neutral:
            case AimLook::Pickup:
                for (const Direction& d : kAxes)
                    canvas.StrokeLine(cx + d.x * ring, cy + d.y * ring, cx + d.x * ring * 0.55f,
                                      cy + d.y * ring * 0.55f, tick, paint);
                break;
            case AimLook::Target:
                // Locked on: the ticks run further in and end in arrowheads pointing at the centre.
                for (const Direction& d : kAxes) {
                    const float tipX = cx + d.x * ring * 0.22f, tipY = cy + d.y * ring * 0.22f;
                    const float baseX = cx + d.x * ring * 0.5f, baseY = cy + d.y * ring * 0.5f;
                    const float spread = ring * 0.2f;
                    canvas.StrokeLine(cx + d.x * ring, cy + d.y * ring, tipX, tipY, tick, paint);
                    canvas.StrokeLine(tipX, tipY, baseX - d.y * spread, baseY + d.x * spread, tick, paint);
                    canvas.StrokeLine(tipX, tipY, baseX + d.y * spread, baseY - d.x * spread, tick, paint);
                }
                break;
            case AimLook::Forbidden: {
                // A "no" sign: one bar from the upper left to the lower right, broken at the hot spot.
                const float bar = line * 1.1f + grow;
                // The bar's round ends reach half its width past their points.
                const float gap = std::max(3.0f, ring * 0.16f) + bar / 2;
                for (const float side : {-1.0f, 1.0f})
                    canvas.StrokeLine(cx + side * kDiagonal * ring, cy + side * kDiagonal * ring,
                                      cx + side * kDiagonal * gap, cy + side * kDiagonal * gap, bar, paint);
                break;
            }
        }
        if (look == AimLook::Pickup) {
            // Sparkles on the ring's diagonals, the pickup's glint.
            const float outer = line * 1.9f + grow, inner = line * 0.45f + grow * 0.5f;
            for (const Direction& d : {Direction{1, -1}, Direction{-1, 1}, Direction{-1, -1}, Direction{1, 1}})
                canvas.FillStar(cx + d.x * kDiagonal * ring, cy + d.y * kDiagonal * ring, outer, inner, 4, 0,
                                pass == 0 ? outline : MakeRgb(255, 235, 120));
        }
    }
}

// Cel k of a time gauge shows (k + 1) / cels of a ring, clockwise from twelve o'clock: a soft band
// under the aim's ring that shows inside it and just past its edge.
void PaintAimTime(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float cx = w / 2, cy = h / 2;
    const float outer = std::min(w, h) / 2 - 0.5f;
    const float inner = outer * 0.62f;
    const float peak = outer - std::max(2.5f, outer * 0.12f);
    const float sweep = 2 * kPi * float(cel + 1) / float(std::max(1, row.CelCount()));
    const Rgba colour = Has(row.id, "MULTI") ? MakeRgb(185, 85, 255) : MakeRgb(50, 135, 255);
    canvas.FillShape(
        cx - outer, cy - outer, cx + outer, cy + outer,
        [=](float px, float py) {
            const float dx = px - cx, dy = py - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < inner || d > outer)
                return false;
            float angle = std::atan2(dx, -dy);
            if (angle < 0)
                angle += 2 * kPi;
            return angle <= sweep;
        },
        [=](float px, float py) {
            const float d = std::hypot(px - cx, py - cy);
            const float t = d < peak ? (d - inner) / (peak - inner) : (outer - d) / (outer - peak);
            Rgba soft = colour;
            soft.a = std::clamp(t, 0.0f, 1.0f);
            return soft;
        });
}

// ---- the token --------------------------------------------------------------------------------

Rgba TokenColour(int kind) {
    switch (kind) {
        case 1: return MakeRgb(60, 185, 75);
        case 2: return MakeRgb(225, 55, 55);
        case 3: return MakeRgb(60, 115, 230);
        default: return MakeRgb(245, 190, 40);
    }
}

// "Tokens" on the result panel, with the token before the word.
void PaintTokensLabel(const ResourceRow& row, int cel, Canvas& canvas) {
    Canvas words(canvas.Width(), canvas.Height());
    PaintText(row, cel, words);
    int left = words.Width(), right = 0;
    for (int y = 0; y < words.Height(); ++y)
        for (int x = 0; x < words.Width(); ++x)
            if (words.Alpha(x, y) > 0.1f) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    const float r = canvas.Height() * 0.36f;
    const int gap = 6;
    const int coin = int(std::ceil(2 * r)) + gap;
    if (right <= left || right - left + coin > canvas.Width()) {
        canvas.Draw(words, 0, 0);
        return;
    }
    const int start = (canvas.Width() - (right - left + coin)) / 2;
    PaintToken(canvas, start + r, canvas.Height() / 2.0f, r, 0);
    canvas.Draw(words, start + coin - left, 0);
}

}  // namespace

AimLook AimLookOfCel(int cel) {
    switch (cel) {
        case 1: return AimLook::Target;
        case 2: return AimLook::Forbidden;
        case 3: return AimLook::Pickup;
        default: return AimLook::Neutral;
    }
}

Rgba AimLookColour(AimLook look) {
    switch (look) {
        case AimLook::Target: return MakeRgb(70, 225, 70);
        case AimLook::Forbidden: return MakeRgb(240, 40, 40);
        case AimLook::Pickup: return MakeRgb(255, 195, 30);
        default: return MakeRgb(250, 250, 250);
    }
}

void PaintToken(Canvas& canvas, float cx, float cy, float r, int kind) {
    if (r <= 0)
        return;
    const Rgba base = TokenColour(kind);
    // A dark milled edge, the shaded face, the ring struck round it and the raised star.
    canvas.FillEllipse(cx, cy, r, r, Shade(base, 0.45f));
    canvas.FillEllipseShaded(cx, cy, r * 0.9f, r * 0.9f, base);
    canvas.StrokeEllipse(cx, cy, r * 0.68f, r * 0.68f, std::max(1.0f, r * 0.1f), Shade(base, 0.65f));
    canvas.FillStar(cx, cy, r * 0.46f, r * 0.2f, 5, 0, Shade(base, 1.35f));
    canvas.SoftBlob(cx - r * 0.4f, cy - r * 0.45f, r * 0.25f, r * 0.25f, MakeRgb(255, 255, 255, 200), 1.5f);
}

bool PaintCueArt(const ResourceRow& row, int cel, Canvas& canvas) {
    const std::string& id = row.id;
    if (EndsWith(id, "_AIM_TIME")) {
        PaintAimTime(row, cel, canvas);
        return true;
    }
    if (EndsWith(id, "_AIM") && row.CelCount() == 4) {
        PaintAimRing(row, cel, canvas);
        return true;
    }
    const float w = float(canvas.Width()), h = float(canvas.Height());
    if (id == "IMAGE_TOKENS") {
        PaintToken(canvas, w / 2, h / 2, std::min(w, h) / 2 - 0.5f, cel);
        return true;
    }
    if (id == "IMAGE_MAP_TOKENS") {
        // The count is written from 4 pixels before the icon's right edge: the coin keeps left of it.
        const float r = std::min(w - 6, h) / 2;
        PaintToken(canvas, r + 0.5f, h / 2, r, 0);
        return true;
    }
    if (id == "IMAGE_IF_TOKENS" || id == "IMAGE_TOKENS_ICON") {
        PaintToken(canvas, w / 2, h / 2, std::min(w, h) / 2 - 0.5f, 0);
        return true;
    }
    if (id == "IMAGE_RESULT_TOKENS") {
        PaintTokensLabel(row, cel, canvas);
        return true;
    }
    return false;
}

}  // namespace Vorn::Gen
