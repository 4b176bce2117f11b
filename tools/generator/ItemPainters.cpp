// Painters of items, plates, particles and lamps.

#include "tools/generator/Painters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tools/generator/CuePainters.h"
#include "tools/generator/PaintKit.h"

namespace Vorn::Gen {

// Two shaded circles make the lobes and a triangle the point. For size 40: lobes of radius 10.8 at
// cx±10, 6 above centre; triangle base 3.2 above centre, tip 18 below.
void FillHeart(Canvas& canvas, float cx, float cy, float size, const Rgba& colour) {
    canvas.FillEllipseShaded(cx - size * 0.25f, cy - size * 0.15f, size * 0.27f, size * 0.27f, colour);
    canvas.FillEllipseShaded(cx + size * 0.25f, cy - size * 0.15f, size * 0.27f, size * 0.27f, colour);
    canvas.FillPolygon(
        {{cx - size * 0.5f, cy - size * 0.08f}, {cx + size * 0.5f, cy - size * 0.08f}, {cx, cy + size * 0.45f}},
        colour);
}

// Ring radius is half the shorter side less 2, with stroke width 2 or 8% of the radius, whichever
// is larger. Four ticks run from the rim halfway in on each axis: a 40×40 canvas gives r 18,
// stroke 2, ticks from 18 to 9 pixels out.
void PaintRing(Canvas& canvas, const Rgba& colour) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) / 2 - 2;
    canvas.StrokeEllipse(w / 2, h / 2, r, r, std::max(2.0f, r * 0.08f), colour);
    canvas.StrokeLine(w / 2, h / 2 - r, w / 2, h / 2 - r * 0.5f, 2, colour);
    canvas.StrokeLine(w / 2, h / 2 + r * 0.5f, w / 2, h / 2 + r, 2, colour);
    canvas.StrokeLine(w / 2 - r, h / 2, w / 2 - r * 0.5f, h / 2, 2, colour);
    canvas.StrokeLine(w / 2 + r * 0.5f, h / 2, w / 2 + r, h / 2, 2, colour);
}

// The round plate itself; heart plates carry their heart, fine plates a gold rim. Plates of
// the items get the item's symbol afterwards (PaintItemPlate).
void PaintPlate(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) / 2 - 0.5f;
    canvas.FillEllipse(w / 2, h / 2, r, r, MakeRgb(235, 235, 225));
    canvas.StrokeEllipse(w / 2, h / 2, r * 0.82f, r * 0.82f, 2, MakeRgb(60, 90, 170));
    // HEART is tested before FINE, so an id holding both gets only the heart.
    if (Has(row.id, "HEART"))
        FillHeart(canvas, w / 2, h / 2, r * 0.95f, MakeRgb(220, 30, 40));
    else if (Has(row.id, "FINE"))
        canvas.StrokeEllipse(w / 2, h / 2, r * 0.5f, r * 0.5f, 2, MakeRgb(200, 160, 40));
}

void PaintParticles(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const int colourRows = row.rows;
    // With more than one row, each row of cels shares one colour; otherwise every cel gets its
    // own. With 3 rows of 4 columns, cel 6 takes colour 1 of 3.
    const int colourIndex = row.rows > 1 ? cel / row.cols : cel;
    const int colourCount = row.rows > 1 ? colourRows : row.CelCount();
    const Rgba colour = IndexedColour(row, colourIndex, colourCount);
    const std::string id = row.id;
    // Feeding id and cel number to Hash gives each cel its own variation of shape and placement.
    const std::uint32_t hash = Hash(id + std::to_string(cel));
    // Puffs are tested first, then sparkles, and anything else becomes a shard. SMOKE ignores the
    // indexed colour and uses light grey.
    if (Has(id, "SMOKE") || Has(id, "CLOUDS") || Has(id, "FUZZ") || Has(row.alpha, "puff")) {
        const Rgba puff = Has(id, "SMOKE") ? MakeRgb(230, 230, 230) : colour;
        canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, puff, 1.2f);
        // hash % 30 puts the second puff between 0.35 and 0.64 of the width.
        canvas.SoftBlob(w * (0.35f + (hash % 30) / 100.0f), h * 0.45f, w * 0.3f, h * 0.3f, puff, 1.0f);
    } else if (Has(id, "STAR") || Has(id, "BLING") || Has(id, "SPARK") || Has(id, "FIREWORKS")) {
        canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, colour, 2.0f);
        // Only STAR_4 ids get four points; each cel turns the star by a further 0.3 radians.
        canvas.FillStar(w / 2, h / 2, std::min(w, h) / 2 - 1, std::min(w, h) / 5, Has(id, "STAR_4") ? 4 : 5, cel * 0.3f,
                        Shade(colour, 1.3f));
    } else {
        // Torn pieces / crumbs / confetti: a small irregular polygon.
        std::vector<PointF> points;
        // Five to seven corners. The whole shape is turned by 0–0.99 radians, and three hash bits
        // per corner set a radius between 0.25 and about 0.47 of the shorter side.
        const int corners = 5 + int(hash % 3);
        for (int i = 0; i < corners; ++i) {
            const float angle = 6.2831853f * i / corners + (hash % 100) / 100.0f;
            const float radius = std::min(w, h) * (0.25f + ((hash >> (i * 3)) % 8) / 32.0f);
            points.push_back({w / 2 + radius * std::cos(angle), h / 2 + radius * std::sin(angle)});
        }
        canvas.FillPolygon(points, colour);
    }
}

void PaintTrophy(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba gold = Has(row.alpha, "silhouette") ? MakeRgb(240, 190, 40) : MakeRgb(240, 190, 40);
    canvas.FillPolygon({{w * 0.2f, h * 0.1f}, {w * 0.8f, h * 0.1f}, {w * 0.62f, h * 0.55f}, {w * 0.38f, h * 0.55f}},
                       gold);
    canvas.StrokeEllipse(w * 0.2f, h * 0.28f, w * 0.1f, h * 0.12f, 3, gold);
    canvas.StrokeEllipse(w * 0.8f, h * 0.28f, w * 0.1f, h * 0.12f, 3, gold);
    canvas.FillRect(w * 0.45f, h * 0.55f, w * 0.1f, h * 0.2f, Shade(gold, 0.8f));
    canvas.FillRoundRect(w * 0.25f, h * 0.75f, w * 0.5f, h * 0.2f, 4, Shade(gold, 0.6f));
    // The label takes the first words WordsFor gives for the row and is written inside the base.
    Label(canvas, WordsFor(row, 0), w * 0.27f, h * 0.77f, w * 0.46f, h * 0.16f, kWhite, 14);
}

void PaintLamps(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string& id = row.id;
    // Any one test lights the lamp, so in a two-cel row without the other markers, cel 0 is dark
    // and cel 1 lit.
    const bool lit = Has(id, "_ON") || Has(row.alpha, "glow") || cel % 2 == 1 || Has(id, "LIGHT");
    const Rgba colour = lit ? MakeRgb(255, 240, 120) : MakeRgb(150, 120, 60);
    // Bulb strings run in a line; the bulbs of the menu signs and the dialog frame run round an
    // arch or a ring, the second set of a pair sitting between the bulbs of the first.
    const bool around = Has(id, "MM_") || Has(row.depicts, "around") || Has(row.depicts, "arch");
    const bool secondSet = Has(id, "LAMPS_1");
    std::vector<PointF> bulbs;
    // Ring bulbs take at least 3 pixels or 5% of the shorter side. Line bulbs take 0.35 of the
    // smallest of width, height and an eighth of the longer side. A 200×20 string gives min(200,
    // 20, 25) × 0.35 = 7, with 200/24 = 8 bulbs spaced 25 apart.
    const float r = around ? std::max(3.0f, std::min(w, h) * 0.05f) : std::min({w, h, std::max(w, h) / 8}) * 0.35f;
    if (around) {
        const int count = 16;
        for (int i = 0; i < count; ++i) {
            // Sixteen bulbs on an ellipse inset by two radii. The second set is turned half a step
            // (11.25°) so its bulbs fall between the first set's.
            const float angle = 6.2831853f * (i + (secondSet ? 0.5f : 0.0f)) / count;
            bulbs.push_back({w / 2 + (w / 2 - r * 2) * std::cos(angle), h / 2 + (h / 2 - r * 2) * std::sin(angle)});
        }
    } else {
        const int count = std::max(1, int(std::max(w, h) / 24));
        for (int i = 0; i < count; ++i)
            bulbs.push_back({w >= h ? (i + 0.5f) * w / count : w / 2, w >= h ? h / 2 : (i + 0.5f) * h / count});
    }
    // A string between two trophies lights the half next to either, or all of it.
    const bool halves = Has(id, "IMAGE_LIGHT_") && row.CelCount() == 3;
    for (const PointF& bulb : bulbs) {
        // For the three-cel light strings, cel 0 lights the left half, cel 1 the right half and
        // cel 2 every bulb.
        const bool bulbLit = !halves ? lit : (cel == 2 || (cel == 0) == (bulb.x < w / 2));
        if (!bulbLit) {
            canvas.FillEllipseShaded(bulb.x, bulb.y, r, r, MakeRgb(150, 120, 60));
            continue;
        }
        // The glow is drawn before the bulb so the bulb sits on top of it.
        if (lit)
            canvas.SoftBlob(bulb.x, bulb.y, r * 1.8f, r * 1.8f, MakeRgb(255, 230, 120), 1.5f);
        canvas.FillEllipseShaded(bulb.x, bulb.y, r, r, colour);
    }
}

void PaintSplat(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::uint32_t hash = Hash(row.id + std::to_string(cel));
    // WATER splats use a partly transparent blue (alpha 200); all others are cream.
    const Rgba cream = Has(row.id, "WATER") ? MakeRgb(120, 180, 250, 200) : MakeRgb(255, 250, 235);
    canvas.SoftBlob(w / 2, h / 2, w * 0.32f, h * 0.32f, cream, 0.3f);
    // Seven blobs ring the centre, spaced evenly but turned by a hashed amount. Each blob's
    // distance (0.18–0.33 of the width) and radius (0.06–0.11 of the width) come from shifted hash
    // bits.
    for (int i = 0; i < 7; ++i) {
        const float angle = 6.2831853f * i / 7 + (hash % 100) / 50.0f;
        const float d = w * (0.18f + ((hash >> (i * 4)) % 10) / 60.0f);
        const float r = w * (0.06f + ((hash >> (i * 3)) % 5) / 80.0f);
        canvas.SoftBlob(w / 2 + std::cos(angle) * d, h / 2 + std::sin(angle) * d, r * 1.3f, r * 1.3f, cream, 0.4f);
    }
}

ItemKind ItemKindOf(const std::string& id) {
    // Obstacle ids are settled first, and within them the first word found wins in the order
    // listed, so an obstacle id with both CANNON and BALL is a Cannon. An obstacle with none of
    // these words is a Pedestal.
    if (Has(id, "OBSTACLE")) {
        if (Has(id, "BOX"))
            return ItemKind::Box;
        if (Has(id, "TIN"))
            return ItemKind::Tin;
        if (Has(id, "CANNON"))
            return ItemKind::Cannon;
        if (Has(id, "PIN"))
            return ItemKind::Pin;
        if (Has(id, "BALL"))
            return ItemKind::Ball;
        return ItemKind::Pedestal;
    }
    if (Has(id, "AUTO_AIM") || Has(id, "MULTI_AIM"))
        return ItemKind::Crosshair;
    if (Has(id, "BATTERY"))
        return ItemKind::Battery;
    if (Has(id, "BLOWPIPE") || Has(id, "BLOW_PIPE") || Has(id, "IF_PEAS"))
        return ItemKind::Pipe;
    if (Has(id, "PUNCH"))
        return ItemKind::Fist;
    if (Has(id, "GLOVE"))
        return ItemKind::Glove;
    // WEDDING_CAKE must be tested before the general cake rule, which would otherwise claim it.
    if (Has(id, "WEDDING_CAKE"))
        return ItemKind::WeddingCake;
    // A plain CAKE id counts only with one of these markers or as one of the two exact ids.
    if ((Has(id, "CAKE") && (Has(id, "_BONUS") || Has(id, "IF_CAKE") || Has(id, "_ICON") || Has(id, "_SYMBOL") ||
                             Has(id, "MISSING") || Has(id, "TOP_BLATZER"))) ||
        id == "IMAGE_CAKE" || id == "IMAGE_CAKE_BLUR")
        return ItemKind::Cake;
    if (Has(id, "SLOT_MACHINE"))
        return ItemKind::SlotMachine;
    if (Has(id, "TICKET") && !Has(id, "TEXT"))
        return ItemKind::Ticket;
    if (Has(id, "IMAGE_PEA"))
        return ItemKind::Pea;
    if (Has(id, "CANNON_BALL") || id == "IMAGE_BALL" || id == "IMAGE_BALL_BLUR")
        return ItemKind::Ball;
    if (id == "IMAGE_BUCKET")
        return ItemKind::Bucket;
    if (Has(id, "HOURGLASS"))
        return ItemKind::Hourglass;
    if (Has(id, "FAST_BONUS"))
        return ItemKind::Fast;
    if (Has(id, "IF_STAR"))
        return ItemKind::Star;
    return ItemKind::None;
}

// BLUR ids paint into a scratch canvas and are smeared onto the target at the end; all others
// paint straight onto the target. m, the shorter side, scales the round shapes.
void PaintItem(const ResourceRow& row, ItemKind kind, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string& id = row.id;
    const bool blur = Has(id, "BLUR");
    Canvas item(canvas.Width(), canvas.Height());
    Canvas& c = blur ? item : canvas;
    const float m = std::min(w, h);
    const float cx = w / 2, cy = h / 2;
    const Rgba gold = MakeRgb(240, 190, 40);
    switch (kind) {
        case ItemKind::Pipe: {
            // Colour rule: BRILLIANT or _2 gives gold, otherwise LONG or _1 gives blue, otherwise
            // green. LONG and _1 also set the length to 95% of the width instead of 75%.
            const Rgba colour = Has(id, "BRILLIANT") || Has(id, "_2")
                                    ? gold
                                    : (Has(id, "LONG") || Has(id, "_1") ? MakeRgb(60, 130, 220) : MakeRgb(60, 170, 70));
            const float length = Has(id, "LONG") || Has(id, "_1") ? 0.95f : 0.75f;
            // The same line is stroked twice, wide and dark first, then narrower in full colour,
            // so the pipe gets a dark edge.
            c.StrokeLine(cx - w * length / 2, cy + h * 0.2f, cx + w * length / 2, cy - h * 0.2f,
                         std::max(3.0f, m * 0.16f), Shade(colour, 0.6f));
            c.StrokeLine(cx - w * length / 2, cy + h * 0.2f, cx + w * length / 2, cy - h * 0.2f,
                         std::max(2.0f, m * 0.1f), colour);
            c.FillEllipseShaded(cx + w * length / 2 - m * 0.05f, cy - h * 0.2f, m * 0.1f, m * 0.1f,
                                MakeRgb(90, 200, 60));
            break;
        }
        case ItemKind::Battery:
            // Three diagonal strokes in hues 0.3, 0.45 and 0.6, crossed by a partly transparent
            // red band.
            for (int i = 0; i < 3; ++i)
                c.StrokeLine(cx - w * 0.35f, cy + h * (0.25f - 0.12f * i), cx + w * 0.35f, cy - h * (0.05f + 0.12f * i),
                             std::max(3.0f, m * 0.12f), FromHsv(0.3f + i * 0.15f, 0.6f, 0.9f));
            c.FillRect(cx - w * 0.12f, cy - h * 0.3f, w * 0.24f, h * 0.6f, MakeRgb(200, 60, 60, 200));
            break;
        case ItemKind::Glove:
        case ItemKind::Fist: {
            // Same order as the pipe: GOLDEN or _2 gives gold, then LARGE or _1 gives blue,
            // otherwise red.
            const Rgba colour =
                Has(id, "GOLDEN") || Has(id, "_2")
                    ? gold
                    : (Has(id, "LARGE") || Has(id, "_1") ? MakeRgb(60, 110, 230) : MakeRgb(220, 40, 40));
            c.FillRoundRect(w * 0.05f, cy - h * 0.18f, w * 0.3f, h * 0.36f, m * 0.06f, MakeRgb(245, 245, 240));
            c.FillEllipseShaded(w * 0.58f, cy, w * 0.36f, h * 0.38f, colour);
            c.FillEllipseShaded(w * 0.5f, cy - h * 0.28f, w * 0.16f, h * 0.14f, colour);
            // Only the fist gets the yellow jagged bolt over the glove.
            if (kind == ItemKind::Fist)
                c.FillPolygon({{w * 0.55f, h * 0.05f},
                               {w * 0.7f, h * 0.45f},
                               {w * 0.6f, h * 0.45f},
                               {w * 0.75f, h * 0.95f},
                               {w * 0.45f, h * 0.4f},
                               {w * 0.55f, h * 0.4f}},
                              MakeRgb(255, 240, 80));
            break;
        }
        case ItemKind::Cake: {
            // SUPER or _2 gives a dark sponge. LARGE, _1 or SUPER widen the cake to 95% of the
            // canvas; its height is 55% of the scaled height.
            const Rgba sponge = Has(id, "SUPER") || Has(id, "_2") ? MakeRgb(120, 70, 40) : MakeRgb(230, 180, 110);
            const float scale = Has(id, "LARGE") || Has(id, "_1") || Has(id, "SUPER") ? 0.95f : 0.8f;
            const float cw = w * scale, ch = h * scale * 0.55f;
            c.FillRoundRect(cx - cw / 2, cy - ch * 0.2f, cw, ch, m * 0.08f, sponge);
            c.FillEllipse(cx, cy - ch * 0.2f, cw / 2, ch * 0.35f, MakeRgb(255, 250, 240));
            c.FillEllipse(cx, cy - ch * 0.55f, m * 0.08f, m * 0.08f, MakeRgb(220, 30, 40));
            break;
        }
        case ItemKind::WeddingCake:
            // Tiers narrow from 0.9 to 0.65 to 0.4 of the width and rise by 0.24 of the height
            // each, with a pink line across each middle.
            for (int tier = 0; tier < 3; ++tier) {
                const float tw = w * (0.9f - 0.25f * tier), th = h * 0.22f;
                c.FillRoundRect(cx - tw / 2, h * (0.72f - 0.24f * tier), tw, th, m * 0.04f, MakeRgb(255, 250, 240));
                c.StrokeLine(cx - tw / 2, h * (0.72f - 0.24f * tier) + th * 0.5f, cx + tw / 2,
                             h * (0.72f - 0.24f * tier) + th * 0.5f, 2, MakeRgb(250, 160, 200));
            }
            break;
        case ItemKind::SlotMachine:
            c.FillRoundRect(w * 0.08f, h * 0.05f, w * 0.84f, h * 0.9f, m * 0.1f, MakeRgb(200, 40, 40));
            for (int i = 0; i < 3; ++i)
                c.FillRoundRect(w * (0.15f + 0.24f * i), h * 0.3f, w * 0.2f, h * 0.3f, 3, MakeRgb(255, 250, 235));
            for (int i = 0; i < 3; ++i)
                c.FillEllipse(w * (0.25f + 0.24f * i), h * 0.45f, m * 0.06f, m * 0.06f, MakeRgb(240, 190, 40));
            break;
        case ItemKind::Ticket: {
            // Ticket colours per cel when the description names them (yellow, green, blue).
            const Rgba paper = CelColour(row, cel);
            // The cel colour is used only when the description names a colour for every cel and
            // there is more than one cel; otherwise the ticket is plain yellow.
            const bool named = ColoursInOrder(row.depicts).size() >= static_cast<std::size_t>(row.CelCount());
            c.FillRoundRect(w * 0.05f, h * 0.2f, w * 0.9f, h * 0.6f, m * 0.05f,
                            named && row.CelCount() > 1 ? paper : MakeRgb(250, 200, 60));
            c.StrokeLine(w * 0.3f, h * 0.22f, w * 0.3f, h * 0.78f, 1, MakeRgb(120, 80, 40));
            Label(c, "TICKET", w * 0.33f, h * 0.3f, w * 0.6f, h * 0.4f, MakeRgb(160, 40, 40), 18);
            break;
        }
        case ItemKind::Pea: c.FillEllipseShaded(cx, cy, m * 0.45f, m * 0.45f, MakeRgb(90, 190, 60)); break;
        case ItemKind::Ball:
            // Obstacle ball rows show three balls in hues 0, 1/3 and 2/3.
            if (Has(id, "OBSTACLE") && Has(id, "BALLS")) {
                for (int i = 0; i < 3; ++i)
                    c.FillEllipseShaded(w * (0.2f + 0.3f * i), h * 0.6f, h * 0.38f, h * 0.38f,
                                        FromHsv(i / 3.0f, 0.7f, 0.95f));
            } else {
                const Rgba colour = Has(id, "CANNON") ? MakeRgb(40, 40, 45)
                                                      : (Has(id, "STAR") ? MakeRgb(60, 90, 220) : MakeRgb(220, 60, 60));
                c.FillEllipseShaded(cx, cy, m * 0.47f, m * 0.47f, colour);
                if (Has(id, "STAR"))
                    c.FillStar(cx, cy, m * 0.3f, m * 0.13f, 5, 0, MakeRgb(255, 230, 80));
                if (Has(id, "STRIPED"))
                    c.StrokeLine(cx - m * 0.45f, cy, cx + m * 0.45f, cy, m * 0.12f, MakeRgb(255, 255, 255));
            }
            break;
        case ItemKind::Bucket: {
            // Each cel tips further. Every row shifts right by int(tilt × (h − y) × 0.3), most at
            // the top. With h 40 and cel 2 (tilt 0.7), row 0 moves 8 pixels and row 39 none;
            // pixels whose source falls off the canvas stay as they were.
            const float tilt = 0.35f * cel;
            Canvas upright(canvas.Width(), canvas.Height());
            upright.FillPolygon(
                {{w * 0.2f, h * 0.2f}, {w * 0.8f, h * 0.2f}, {w * 0.7f, h * 0.9f}, {w * 0.3f, h * 0.9f}},
                MakeRgb(150, 155, 165));
            upright.FillEllipse(w * 0.5f, h * 0.2f, w * 0.3f, h * 0.06f, MakeRgb(60, 110, 200));
            // Tipping: shear the bucket sideways cel by cel.
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x) {
                    const int sx = x - int(tilt * (h - y) * 0.3f);
                    if (sx >= 0 && sx < canvas.Width())
                        c.At(x, y) = upright.At(sx, y);
                }
            break;
        }
        case ItemKind::Hourglass:
            c.FillPolygon({{w * 0.2f, h * 0.08f},
                           {w * 0.8f, h * 0.08f},
                           {w * 0.52f, h * 0.5f},
                           {w * 0.8f, h * 0.92f},
                           {w * 0.2f, h * 0.92f},
                           {w * 0.48f, h * 0.5f}},
                          MakeRgb(230, 220, 190));
            c.FillPolygon(
                {{w * 0.32f, h * 0.78f}, {w * 0.68f, h * 0.78f}, {w * 0.75f, h * 0.9f}, {w * 0.25f, h * 0.9f}},
                MakeRgb(240, 190, 60));
            c.FillRect(w * 0.15f, h * 0.04f, w * 0.7f, h * 0.06f, MakeRgb(130, 80, 40));
            c.FillRect(w * 0.15f, h * 0.9f, w * 0.7f, h * 0.06f, MakeRgb(130, 80, 40));
            break;
        case ItemKind::Fast:
            c.FillEllipseShaded(cx, cy, m * 0.45f, m * 0.45f, MakeRgb(60, 180, 230));
            c.FillPolygon({{cx + m * 0.05f, cy - m * 0.4f},
                           {cx - m * 0.2f, cy + m * 0.05f},
                           {cx, cy + m * 0.05f},
                           {cx - m * 0.08f, cy + m * 0.4f},
                           {cx + m * 0.22f, cy - m * 0.08f},
                           {cx + m * 0.02f, cy - m * 0.08f}},
                          MakeRgb(255, 240, 80));
            break;
        case ItemKind::Star: c.FillStar(cx, cy, m * 0.47f, m * 0.2f, 5, 0, gold); break;
        case ItemKind::Box: {
            const Rgba colour = MainColour(row);
            // Overlays are only a flat, darker rounded block, and the break skips the box body.
            if (Has(id, "OVERLAY")) {
                c.FillRoundRect(0, 0, w, h, 3, Shade(colour, 0.8f));
                break;
            }
            c.FillRect(w * 0.05f, h * 0.25f, w * 0.9f, h * 0.75f, colour);
            c.FillRect(w * 0.05f, h * 0.25f, w * 0.9f, h * 0.08f, Shade(colour, 0.7f));
            if (Has(id, "HEART"))
                FillHeart(c, cx, h * 0.62f, m * 0.35f, MakeRgb(230, 40, 60));
            break;
        }
        case ItemKind::Tin: {
            const Rgba colour = MainColour(row);
            if (Has(id, "OVERLAY")) {
                c.FillEllipse(cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, Shade(colour, 0.8f));
                break;
            }
            c.FillRect(w * 0.08f, h * 0.25f, w * 0.84f, h * 0.7f, colour);
            c.FillEllipse(cx, h * 0.95f - 1, w * 0.42f, h * 0.05f, colour);
            c.FillEllipse(cx, h * 0.25f, w * 0.42f, h * 0.1f, Shade(colour, 0.5f));
            break;
        }
        case ItemKind::Cannon: {
            const bool left = Has(id, "LEFT");
            if (Has(id, "OVERLAY")) {
                c.FillEllipse(cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, MakeRgb(60, 60, 70));
                break;
            }
            // The cannon is drawn facing right on its own canvas, mirrored for LEFT ids, then
            // drawn onto the target.
            Canvas right(canvas.Width(), canvas.Height());
            right.FillPolygon(
                {{w * 0.1f, h * 0.55f}, {w * 0.95f, h * 0.1f}, {w * 0.99f, h * 0.35f}, {w * 0.2f, h * 0.8f}},
                MakeRgb(200, 50, 50));
            right.FillEllipseShaded(w * 0.35f, h * 0.75f, h * 0.22f, h * 0.22f, MakeRgb(240, 190, 40));
            if (left)
                right = right.MirroredX();
            c.Draw(right, 0, 0);
            break;
        }
        case ItemKind::Pedestal: {
            const Rgba colour = MainColour(row);
            c.FillPolygon({{w * 0.15f, h * 0.1f}, {w * 0.85f, h * 0.1f}, {w * 0.95f, h}, {w * 0.05f, h}}, colour);
            c.FillRect(w * 0.1f, h * 0.05f, w * 0.8f, h * 0.12f, Shade(colour, 1.3f));
            break;
        }
        case ItemKind::Pin:
            c.FillEllipseShaded(cx, h * 0.65f, w * 0.4f, h * 0.32f, MakeRgb(250, 250, 245));
            c.FillEllipseShaded(cx, h * 0.2f, w * 0.22f, h * 0.18f, MakeRgb(250, 250, 245));
            c.FillRect(cx - w * 0.3f, h * 0.38f, w * 0.6f, h * 0.05f, MakeRgb(220, 40, 40));
            break;
        case ItemKind::Crosshair:
            PaintRing(c, Has(id, "MULTI") ? MakeRgb(60, 120, 240) : MakeRgb(230, 50, 50));
            if (Has(id, "MULTI"))
                c.StrokeEllipse(cx, cy, m * 0.2f, m * 0.2f, std::max(1.5f, m * 0.06f), MakeRgb(60, 120, 240));
            break;
        case ItemKind::None: break;
    }
    if (blur) {
        // A motion trail: the item smeared to the left, fading out.
        for (int i = 5; i >= 0; --i) {
            Canvas faded = item;
            for (int y = 0; y < faded.Height(); ++y)
                for (int x = 0; x < faded.Width(); ++x) {
                    Rgba& p = faded.At(x, y);
                    const float keep = (6 - i) / 10.0f;
                    p = {p.r * keep, p.g * keep, p.b * keep, p.a * keep};
                }
            canvas.Draw(faded, -i * canvas.Width() / 12, 0);
        }
    }
}

// The bomb and hourglass cels are drawn only when the description names them; the word test uses
// the lower-cased text, while the colours come from the original.
void PaintCandy(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string depicts = Lower(row.depicts);
    // The description lists the candies first, then the bomb and the hourglass.
    const std::vector<Rgba> colours = ColoursInOrder(row.depicts);
    if (cel == 4 && Has(depicts, "bomb")) {
        canvas.FillEllipseShaded(w / 2, h * 0.55f, w * 0.36f, h * 0.36f, MakeRgb(40, 40, 45));
        canvas.StrokeLine(w * 0.6f, h * 0.25f, w * 0.75f, h * 0.1f, 2, MakeRgb(150, 110, 60));
        canvas.SoftBlob(w * 0.77f, h * 0.09f, 5, 5, MakeRgb(255, 200, 60), 1.0f);
        return;
    }
    if (cel == 5 && Has(depicts, "hourglass")) {
        // The copy carries a plain hourglass id, so id checks inside PaintItem such as BLUR read
        // that id rather than the candy row's.
        ResourceRow hourglass = row;
        hourglass.id = "IMAGE_HOURGLASS";
        PaintItem(hourglass, ItemKind::Hourglass, 0, canvas);
        return;
    }
    // Cels past the named colours fall back to a colour hashed from the id.
    const Rgba colour =
        cel < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(cel)] : HashedColour(row.id);
    canvas.FillPolygon({{w * 0.05f, h * 0.3f}, {w * 0.3f, h * 0.5f}, {w * 0.05f, h * 0.7f}}, Shade(colour, 0.8f));
    canvas.FillPolygon({{w * 0.95f, h * 0.3f}, {w * 0.7f, h * 0.5f}, {w * 0.95f, h * 0.7f}}, Shade(colour, 0.8f));
    canvas.FillEllipseShaded(w / 2, h / 2, w * 0.28f, h * 0.3f, colour);
}

void PaintCannonBarrel(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Pivot at the centre, muzzle at the right edge; a short breech on the left.
    canvas.FillRoundRect(w * 0.4f, h * 0.2f, w * 0.6f, h * 0.6f, h * 0.15f, MakeRgb(60, 60, 70));
    // The muzzle band is a fixed 8 pixels wide on the right edge.
    canvas.FillRect(w - 8, h * 0.12f, 8, h * 0.76f, MakeRgb(40, 40, 45));
    canvas.FillEllipseShaded(w * 0.42f, h / 2, h * 0.4f, h * 0.4f, MakeRgb(80, 80, 90));
}

void PaintCannonCarriage(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Cel 0 is a slanted wooden beam; every other cel is a wheel with rim and hub.
    if (cel == 0) {
        canvas.FillPolygon({{w * 0.1f, h * 0.95f}, {w * 0.5f, h * 0.1f}, {w * 0.7f, h * 0.2f}, {w * 0.35f, h * 0.95f}},
                           MakeRgb(130, 80, 40));
        return;
    }
    canvas.FillEllipse(w / 2, h * 0.6f, w * 0.4f, w * 0.4f, MakeRgb(130, 80, 40));
    canvas.StrokeEllipse(w / 2, h * 0.6f, w * 0.33f, w * 0.33f, 3, MakeRgb(90, 50, 25));
    canvas.FillEllipse(w / 2, h * 0.6f, w * 0.1f, w * 0.1f, MakeRgb(60, 60, 70));
}

// A plate with the symbol of the item it wins painted in its middle.
void PaintItemPlate(const ResourceRow& row, Canvas& canvas) {
    PaintPlate(row, canvas);
    const ItemKind kind = ItemKindOf(row.id);
    // Heart, empty and fine plates and ids with no item kind keep the bare plate.
    if (kind == ItemKind::None || Has(row.id, "HEART") || Has(row.id, "EMPTY") || Has(row.id, "FINE"))
        return;
    // The symbol is half the shorter side, always painted as cel 0 and centred on the plate.
    const int size = std::min(canvas.Width(), canvas.Height()) / 2;
    Canvas symbol(size, size);
    PaintItem(row, kind, 0, symbol);
    canvas.Draw(symbol, (canvas.Width() - size) / 2, (canvas.Height() - size) / 2);
}

void PaintPrize(const ResourceRow& row, int cel, Canvas& canvas) {
    // The description lists the prizes as "0 Long Blowpipe, 1 Brilliant Blowpipe, ...".
    static const std::regex entry("([0-9]+) ([A-Za-z -]+)");
    std::string name;
    // Every match is checked, so when a number appears twice the last entry wins.
    for (auto it = std::sregex_iterator(row.depicts.begin(), row.depicts.end(), entry); it != std::sregex_iterator();
         ++it) {
        if (std::stoi((*it)[1].str()) == cel)
            name = (*it)[2].str();
    }
    std::string key = "IMAGE_";
    // Spaces and hyphens become underscores and letters are upper-cased: "Long Blowpipe" gives
    // "IMAGE_LONG_BLOWPIPE".
    for (const char c : name)
        key += c == ' ' || c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (Has(key, "LIFE")) {
        FillHeart(canvas, canvas.Width() / 2.0f, canvas.Height() / 2.0f, canvas.Width() * 0.8f, MakeRgb(225, 30, 50));
        return;
    }
    if (Has(key, "TOKEN")) {
        const float w = float(canvas.Width()), h = float(canvas.Height());
        PaintToken(canvas, w / 2, h / 2, std::min(w, h) * 0.45f, 0);
        return;
    }
    // Adding _BONUS lets the bonus rules of ItemKindOf and PaintItem apply.
    // "IMAGE_LONG_BLOWPIPE_BONUS" is a Pipe, and its LONG makes it the long blue one.
    const ItemKind kind = Has(key, "SPEED") ? ItemKind::Fast : ItemKindOf(key + "_BONUS");
    ResourceRow item = row;
    item.id = key + "_BONUS";
    PaintItem(item, kind, 0, canvas);
}

void PaintFlash(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba light = MakeRgb(255, 250, 220);
    // Eight translucent rays 45° apart, drawn under a soft central glow.
    for (int i = 0; i < 8; ++i) {
        const float angle = 0.785398f * i;
        canvas.StrokeLine(w / 2, h / 2, w / 2 + std::cos(angle) * w * 0.48f, h / 2 + std::sin(angle) * h * 0.48f,
                          std::max(2.0f, std::min(w, h) * 0.04f), MakeRgb(255, 240, 180, 120));
    }
    canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, light, 1.5f);
}

// Black everywhere except a five-pointed star cut out of the middle.
void PaintStarHole(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Canvas star(canvas.Width(), canvas.Height());
    const float outer = std::min(w, h) * 0.49f;
    // Inner radius 0.4 × outer always exceeds 0.38 × outer, so the max always picks 0.4 × outer.
    star.FillStar(w / 2, h / 2, outer, std::max(outer * 0.4f, 95.0f * outer / 250.0f), 5, 0, kWhite);
    // Alpha is inverted: opaque black outside the star and clear inside it.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Set(x, y, Rgba{0, 0, 0, 1.0f - star.Alpha(x, y)});
}

void PaintStarSlot(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) / 2 - 1;
    // Cel 0 is a filled gold star; other cels show an empty slot as a translucent dark star with a
    // smaller, lighter one inside.
    if (cel == 0) {
        canvas.FillStar(w / 2, h / 2, r, r * 0.45f, 5, 0, MakeRgb(250, 210, 40));
        return;
    }
    canvas.FillStar(w / 2, h / 2, r, r * 0.45f, 5, 0, MakeRgb(60, 40, 30, 160));
    canvas.FillStar(w / 2, h / 2, r * 0.7f, r * 0.3f, 5, 0, MakeRgb(120, 90, 60, 160));
}

void PaintInfinity(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Two stroked ellipses centred at 0.3 and 0.7 of the width. The stroke is 16% of the height
    // but at least 1.5 pixels.
    const float width = std::max(1.5f, h * 0.16f);
    canvas.StrokeEllipse(w * 0.3f, h / 2, w * 0.22f, h * 0.32f, width, kWhite);
    canvas.StrokeEllipse(w * 0.7f, h / 2, w * 0.22f, h * 0.32f, width, kWhite);
}

// Level markers of the park map: locked (grey), done (gold) and a glow.
void PaintMarker(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const bool selected = Has(row.id, "SELECTED");
    // Cel 2 is only a soft glow.
    if (cel == 2) {
        canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, MakeRgb(255, 255, 230), 1.0f);
        return;
    }
    // Cel 0 is grey, or light blue when selected; any other cel is gold, or orange when selected.
    const Rgba colour = cel == 0 ? (selected ? MakeRgb(120, 200, 255) : MakeRgb(150, 150, 150))
                                 : (selected ? MakeRgb(255, 120, 60) : MakeRgb(240, 190, 40));
    canvas.FillEllipseShaded(w / 2, h / 2, w / 2 - 1, h / 2 - 1, colour);
}

}  // namespace Vorn::Gen
