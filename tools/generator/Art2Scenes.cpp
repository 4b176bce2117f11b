// The circus ring, the far fairground rides, the cake board's wall and its painted cut-out figures.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/generator/Art2Kit.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Painters.h"

namespace Vorn::Gen::Art2 {

namespace {

// A dark rim of `width` pixels round everything drawn, as on a painted plywood cut-out.
void OutlineDrawing(Canvas& canvas, int width, const Rgba& colour) {
    const int w = canvas.Width(), h = canvas.Height();
    // Marks which pixels get rim, worked out in a first pass over the untouched canvas, so rim
    // painted in the second pass never counts as drawing and the rim grows by `width` only once.
    std::vector<bool> near(static_cast<std::size_t>(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels at least half opaque belong to the drawing itself and never get rim; only
            // fainter or empty pixels are tested.
            if (canvas.Alpha(x, y) >= 0.5f)
                continue;
            bool found = false;
            // Searches a disc of radius `width` round the pixel and stops at the first drawn
            // neighbour. With width 2, the offset (2, 0) counts because 4 <= 4, while (2, 1) does
            // not because 5 > 4.
            for (int dy = -width; dy <= width && !found; ++dy)
                for (int dx = -width; dx <= width && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds test comes first, so Alpha is never asked for a pixel outside the
                    // canvas.
                    found = nx >= 0 && ny >= 0 && nx < w && ny < h && dx * dx + dy * dy <= width * width &&
                            canvas.Alpha(nx, ny) >= 0.5f;
                }
            near[static_cast<std::size_t>(y) * w + x] = found;
        }
    // Second pass: paint the rim into every marked pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (near[static_cast<std::size_t>(y) * w + x]) {
                const float a = canvas.Alpha(x, y);
                Rgba under = colour;
                under.a = 1.0f;
                // The rim goes under what is already there.
                const Rgba top = canvas.At(x, y);
                canvas.Set(x, y, under);
                // Only a pixel with some coverage has anything to put back; this also keeps the
                // division below away from zero.
                if (a > 0.0f) {
                    // The stored colour is divided by its alpha to get the straight colour, then
                    // blended back at that same alpha over the rim.
                    const Rgba straight{top.r / a, top.g / a, top.b / a, 1.0f};
                    canvas.Blend(x, y, straight, a);
                }
            }
}

// Cuts a fully transparent disc of radius 32 round (cx, cy). The loops cover cx-33 to cx+33,
// clamped to the canvas. Distances are taken from pixel centres, so a pixel is cleared when its
// centre lies within the circle.
void ClearFaceHole(Canvas& canvas, float cx, float cy) {
    for (int y = std::max(0, int(cy - 33)); y < std::min(canvas.Height(), int(cy + 34)); ++y)
        for (int x = std::max(0, int(cx - 33)); x < std::min(canvas.Width(), int(cx + 34)); ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= 32.0f * 32.0f)
                canvas.Set(x, y, Rgba{0, 0, 0, 0});
        }
}

// A stroked segment with a round cap at its start point only. The cap's radius is half the stroke
// width, so it matches the stroke, and the end point gets no cap.
void Limb(Canvas& canvas, float x0, float y0, float x1, float y1, float width, const Rgba& colour) {
    canvas.StrokeLine(x0, y0, x1, y1, width, colour);
    canvas.FillEllipse(x0, y0, width / 2, width / 2, colour);
}

// Scatters spots over the box starting at (left, top) of size w by h. The count is w*h/(14 r²):
// the strong woman's 68 by 80 box with r 4 gives 5440/224, so 24 spots. Each spot's place comes
// from hashing the seed with its index, taking x from the low bits and y from the bits above bit
// 10, so the same seed gives the same spots.
void Spots(Canvas& canvas, float left, float top, float w, float h, float r, const Rgba& colour, unsigned seed) {
    for (int i = 0; i < int(w * h / (r * r * 14)); ++i) {
        const std::uint32_t hash = Hash(std::to_string(seed) + ":" + std::to_string(i));
        canvas.FillEllipse(left + float(hash % 1000) / 1000.0f * w, top + float((hash >> 10) % 1000) / 1000.0f * h, r,
                           r * 0.8f, colour);
    }
}

// Each cut-out is drawn round its face hole (centre c, radius 32).
void PaintCutoutFigure(const std::string& id, float w, float h, PointF c, Canvas& canvas) {
    // The hole's radius is 32, so `neck` is the y of its lower edge. Bodies hang from there, while
    // feet are placed from the picture's bottom h.
    const float cx = c.x, cy = c.y, neck = c.y + 32;
    if (id == "IMAGE_WALL_ALIEN") {
        const Rgba green = MakeRgb(120, 210, 80), suit = MakeRgb(140, 80, 200);
        // Antennae run from the head out to two yellow balls; they are drawn before the head so
        // the head covers their roots.
        canvas.StrokeLine(cx - 30, cy - 8, cx - 56, cy - 26, 4, green);
        canvas.StrokeLine(cx + 30, cy - 8, cx + 56, cy - 26, 4, green);
        canvas.FillEllipseShaded(cx - 56, cy - 26, 6, 6, MakeRgb(250, 220, 60));
        canvas.FillEllipseShaded(cx + 56, cy - 26, 6, 6, MakeRgb(250, 220, 60));
        canvas.FillEllipse(cx, cy, 40, 38, green);
        // The suit runs from neck+4 down to h-30, leaving room for the legs drawn from h-34 to
        // h-6.
        canvas.FillRoundRect(cx - 38, neck + 4, 76, h - neck - 34, 18, suit);
        canvas.FillStar(cx, neck + 36, 14, 6, 5, 0, MakeRgb(250, 220, 60));
        Limb(canvas, cx - 34, neck + 16, cx - 56, neck + 70, 12, green);
        Limb(canvas, cx + 34, neck + 16, cx + 56, neck + 70, 12, green);
        Limb(canvas, cx - 16, h - 34, cx - 20, h - 6, 14, suit);
        Limb(canvas, cx + 16, h - 34, cx + 20, h - 6, 14, suit);
        canvas.FillEllipse(cx - 24, h - 5, 12, 5, green);
        canvas.FillEllipse(cx + 24, h - 5, 12, 5, green);
    } else if (id == "IMAGE_WALL_ASTRONAUT") {
        const Rgba suit = MakeRgb(240, 240, 245), grey = MakeRgb(150, 155, 170);
        // A grey backpack goes behind, then the helmet ellipse round the face hole, then the suit
        // over both.
        canvas.FillRoundRect(cx - 50, neck - 4, 100, 80, 14, grey);
        canvas.FillEllipse(cx, cy, 44, 44, MakeRgb(200, 205, 220));
        canvas.FillRoundRect(cx - 40, neck + 2, 80, 88, 20, suit);
        canvas.FillRoundRect(cx - 16, neck + 20, 32, 22, 4, MakeRgb(60, 110, 230));
        canvas.FillRect(cx - 12, neck + 24, 24, 4, MakeRgb(220, 40, 40));
        Limb(canvas, cx - 36, neck + 14, cx - 58, neck + 70, 16, suit);
        Limb(canvas, cx + 36, neck + 14, cx + 58, neck + 70, 16, suit);
        canvas.FillEllipse(cx - 58, neck + 74, 9, 9, MakeRgb(250, 140, 30));
        canvas.FillEllipse(cx + 58, neck + 74, 9, 9, MakeRgb(250, 140, 30));
        Limb(canvas, cx - 18, neck + 84, cx - 22, h - 10, 20, suit);
        Limb(canvas, cx + 18, neck + 84, cx + 22, h - 10, 20, suit);
        canvas.FillRoundRect(cx - 40, h - 14, 30, 13, 5, grey);
        canvas.FillRoundRect(cx + 10, h - 14, 30, 13, 5, grey);
    } else if (id == "IMAGE_WALL_CLOWN") {
        const Rgba suit = MakeRgb(60, 180, 230), hair = MakeRgb(250, 140, 30);
        // A pointed hat whose tip touches the top edge of the picture, with a bobble at the tip.
        canvas.FillPolygon({{cx - 26, cy - 26}, {cx + 26, cy - 26}, {cx, 0}}, MakeRgb(220, 40, 40));
        canvas.FillEllipse(cx, 4, 6, 6, MakeRgb(250, 220, 60));
        canvas.FillEllipse(cx - 36, cy, 14, 18, hair);
        canvas.FillEllipse(cx + 36, cy, 14, 18, hair);
        // The suit ends at h-34; the spots stay 8 px in from its sides, 14 px below its top and 10
        // px above its bottom.
        canvas.FillRoundRect(cx - 44, neck + 6, 88, h - neck - 40, 24, suit);
        Spots(canvas, cx - 36, neck + 20, 72, h - neck - 64, 5, MakeRgb(250, 220, 60), 7);
        // A ruff of seven white puffs 12 px apart along the neckline, from cx-36 to cx+36.
        for (int i = 0; i < 7; ++i)
            canvas.FillEllipse(cx - 36 + i * 12.0f, neck + 6, 8, 7, kWhite);
        Limb(canvas, cx - 40, neck + 20, cx - 70, neck + 60, 14, suit);
        Limb(canvas, cx + 40, neck + 20, cx + 70, neck + 60, 14, suit);
        canvas.FillEllipse(cx - 72, neck + 62, 8, 8, kWhite);
        canvas.FillEllipse(cx + 72, neck + 62, 8, 8, kWhite);
        canvas.FillEllipse(cx - 28, h - 8, 26, 8, MakeRgb(220, 40, 40));
        canvas.FillEllipse(cx + 28, h - 8, 26, 8, MakeRgb(220, 40, 40));
    } else if (id == "IMAGE_WALL_COWBOY") {
        const Rgba hat = MakeRgb(150, 95, 50), shirt = MakeRgb(220, 60, 50), vest = MakeRgb(110, 70, 40);
        // The hat brim lies across the top of the hole, and the crown reaches the top edge of the
        // picture.
        canvas.FillEllipse(cx, cy - 24, 64, 12, hat);
        canvas.FillRoundRect(cx - 30, 0, 60, 20, 8, hat);
        canvas.FillPolygon({{cx - 20, neck - 2}, {cx + 20, neck - 2}, {cx, neck + 18}}, MakeRgb(60, 110, 230));
        canvas.FillRoundRect(cx - 40, neck + 6, 80, 80, 14, shirt);
        canvas.FillRect(cx - 40, neck + 10, 22, 72, vest);
        canvas.FillRect(cx + 18, neck + 10, 22, 72, vest);
        canvas.FillStar(cx - 28, neck + 30, 7, 3, 5, 0, MakeRgb(250, 210, 60));
        canvas.FillRect(cx - 40, neck + 78, 80, 10, MakeRgb(60, 40, 25));
        Limb(canvas, cx - 38, neck + 18, cx - 62, neck + 74, 14, shirt);
        // The right arm is raised to the side, holding the lasso loop drawn next to it.
        Limb(canvas, cx + 38, neck + 18, cx + 70, neck + 40, 14, shirt);
        canvas.StrokeEllipse(cx + 84, neck + 30, 14, 22, 3, MakeRgb(200, 170, 100));
        Limb(canvas, cx - 18, neck + 88, cx - 22, h - 12, 18, MakeRgb(60, 80, 140));
        Limb(canvas, cx + 18, neck + 88, cx + 22, h - 12, 18, MakeRgb(60, 80, 140));
        canvas.FillRoundRect(cx - 40, h - 14, 28, 14, 5, vest);
        canvas.FillRoundRect(cx + 12, h - 14, 28, 14, 5, vest);
    } else if (id == "IMAGE_WALL_DIVER") {
        const Rgba brass = MakeRgb(210, 160, 60), suit = MakeRgb(170, 160, 140);
        // The suit goes first so the brass helmet sits over its collar.
        canvas.FillRoundRect(cx - 72, neck + 10, 144, h - neck - 50, 30, suit);
        canvas.FillEllipseShaded(cx, cy - 4, 62, 64, brass);
        canvas.FillRoundRect(cx - 66, neck + 4, 132, 20, 8, Shade(brass, 0.8f));
        // Eight bolts round the helmet window, 0.785 rad (a quarter of pi) apart, on a circle of
        // radius 40 just outside the face hole.
        for (int i = 0; i < 8; ++i) {
            const float a = i * 0.785f;
            canvas.FillEllipse(cx + std::cos(a) * 40, cy + std::sin(a) * 40, 4, 4, Shade(brass, 0.6f));
        }
        Limb(canvas, cx - 66, neck + 30, cx - 84, neck + 66, 24, suit);
        Limb(canvas, cx + 66, neck + 30, cx + 84, neck + 66, 24, suit);
        canvas.FillEllipse(cx - 86, neck + 72, 14, 12, MakeRgb(120, 90, 60));
        canvas.FillEllipse(cx + 86, neck + 72, 14, 12, MakeRgb(120, 90, 60));
        // The air hose from the back of the helmet.
        StrokeArc(canvas, cx + 78, cy - 20, 36, 44, -2.4f, 0.9f, 8, MakeRgb(90, 90, 95));
        // Wide legs ending in dark boots that span the bottom 16 rows.
        Limb(canvas, cx - 30, h - 40, cx - 34, h - 14, 30, suit);
        Limb(canvas, cx + 30, h - 40, cx + 34, h - 14, 30, suit);
        canvas.FillRoundRect(cx - 60, h - 16, 50, 16, 5, MakeRgb(60, 60, 65));
        canvas.FillRoundRect(cx + 10, h - 16, 50, 16, 5, MakeRgb(60, 60, 65));
    } else if (id == "IMAGE_WALL_LION") {
        const Rgba mane = MakeRgb(190, 100, 30), fur = MakeRgb(235, 180, 80);
        // The mane is a 16-pointed star between radii 44 and 56 round the face hole.
        canvas.FillStar(cx, cy, 56, 44, 16, 0, mane);
        canvas.FillEllipse(cx - 34, cy - 34, 10, 10, fur);
        canvas.FillEllipse(cx + 34, cy - 34, 10, 10, fur);
        canvas.FillRoundRect(cx - 36, neck + 8, 72, h - neck - 20, 20, fur);
        canvas.FillEllipse(cx, neck + 40, 20, 26, Shade(fur, 1.2f));
        canvas.FillEllipse(cx - 34, h - 8, 16, 9, fur);
        canvas.FillEllipse(cx + 34, h - 8, 16, 9, fur);
        // The tail curls up at the right, with a tuft of mane at its tip.
        StrokeArc(canvas, cx + 50, neck + 20, 12, 30, -1.6f, 1.6f, 4, fur);
        canvas.FillEllipse(cx + 50, neck - 10, 6, 6, mane);
    } else if (id == "IMAGE_WALL_MONKEY" || id == "IMAGE_WALL_MONKEYS" || id == "IMAGE_WALL_MONKEYS_2") {
        const Rgba fur = MakeRgb(130, 80, 40), belly = MakeRgb(230, 190, 140);
        // The upper monkey is painted first, so the lower monkey's ears and head drawn next
        // overlap its hands.
        if (id == "IMAGE_WALL_MONKEYS_2") {
            // A second monkey sits on the shoulders of the one with the face hole.
            const float tx = cx, ty = 40;
            canvas.FillEllipse(tx - 30, ty, 10, 10, fur);
            canvas.FillEllipse(tx + 30, ty, 10, 10, fur);
            canvas.FillEllipseShaded(tx, ty, 26, 26, fur);
            canvas.FillEllipse(tx, ty + 6, 18, 14, belly);
            PaintEyesAt(canvas, tx, ty - 6, 8, 3, Eyes::Open);
            StrokeArc(canvas, tx, ty + 6, 8, 6, 0.4f, 2.7f, 2, kInk);
            canvas.FillEllipseShaded(tx, ty + 50, 28, 30, fur);
            Limb(canvas, tx - 24, ty + 44, tx - 44, cy - 6, 10, fur);
            Limb(canvas, tx + 24, ty + 44, tx + 44, cy - 6, 10, fur);
        }
        canvas.FillEllipse(cx - 40, cy, 12, 13, fur);
        canvas.FillEllipse(cx + 40, cy, 12, 13, fur);
        canvas.FillEllipse(cx - 40, cy, 7, 8, belly);
        canvas.FillEllipse(cx + 40, cy, 7, 8, belly);
        canvas.FillEllipse(cx, cy, 38, 38, fur);
        // The body ends at neck+96 unless that would come within 14 px of the bottom. With the
        // hole centre at y 100 and h 300, neck is 132, so the body ends at min(286, 228) = 228.
        const float bodyBottom = std::min(h - 14, neck + 96);
        canvas.FillRoundRect(cx - 34, neck - 4, 68, bodyBottom - neck + 4, 26, fur);
        // The belly is centred 4 px below the body's middle, and its half height is 6 less than
        // half the span from neck to body bottom.
        canvas.FillEllipse(cx, (neck + bodyBottom) / 2 + 4, 20, (bodyBottom - neck) / 2 - 6, belly);
        Limb(canvas, cx - 30, neck + 12, cx - 56, neck + 50, 11, fur);
        Limb(canvas, cx + 30, neck + 12, cx + 56, neck + 40, 11, fur);
        // A banana in the raised hand.
        StrokeArc(canvas, cx + 56, neck + 26, 10, 14, 1.2f, 4.0f, 6, MakeRgb(250, 220, 60));
        Limb(canvas, cx - 18, bodyBottom - 6, cx - 24, h - 6, 12, fur);
        Limb(canvas, cx + 18, bodyBottom - 6, cx + 24, h - 6, 12, fur);
        StrokeArc(canvas, cx - 46, bodyBottom - 20, 14, 18, 0.2f, 3.5f, 5, fur);
        // The baby is drawn last, so it covers the top of the right arm.
        if (id == "IMAGE_WALL_MONKEYS") {
            // A baby monkey clings to the shoulder.
            const float bx = cx + 42, by = neck + 6;
            canvas.FillEllipseShaded(bx, by, 14, 14, fur);
            canvas.FillEllipse(bx, by + 3, 9, 7, belly);
            PaintEyesAt(canvas, bx, by - 3, 4.5f, 1.8f, Eyes::Open);
        }
    } else if (id == "IMAGE_WALL_OSTRICH" || id == "IMAGE_WALL_OSTRICH_2") {
        const Rgba feathers = MakeRgb(50, 45, 55), pink = MakeRgb(240, 160, 150);
        // The two ostriches differ in where the body sits and where the neck goes. The first neck
        // runs to the top edge of the picture. The second runs to just below the hole's centre,
        // where a pink head with a beak is drawn round the hole.
        const bool first = id == "IMAGE_WALL_OSTRICH";
        const float bodyX = first ? 72 : 76, bodyY = first ? 110 : 140;
        // Long neck to the face hole.
        const float nx = first ? cx + 6 : cx + 20, ny = first ? 0 : cy + 18;
        canvas.StrokeLine(bodyX - 24, bodyY - 16, nx, ny, 14, pink);
        Limb(canvas, bodyX - 12, bodyY + 20, bodyX - 18, h - 10, 7, pink);
        Limb(canvas, bodyX + 12, bodyY + 20, bodyX + 16, h - 10, 7, pink);
        canvas.FillEllipse(bodyX - 24, h - 6, 11, 5, pink);
        canvas.FillEllipse(bodyX + 10, h - 6, 11, 5, pink);
        canvas.FillEllipseShaded(bodyX, bodyY, 44, 32, feathers);
        // Four white tail plumes run down the body's right side, each 9 px lower and 2 px further
        // right than the one before.
        for (int i = 0; i < 4; ++i)
            canvas.FillEllipse(bodyX + 36 + i * 2.0f, bodyY - 24 + i * 9.0f, 12, 6, kWhite);
        canvas.FillEllipse(bodyX - 4, bodyY + 4, 22, 12, Shade(feathers, 1.5f));
        if (!first) {
            canvas.FillEllipse(cx, cy, 36, 36, pink);
            canvas.FillPolygon({{cx - 38, cy - 6}, {cx - 54, cy + 2}, {cx - 38, cy + 8}}, MakeRgb(250, 180, 60));
        }
    } else if (id == "IMAGE_WALL_STRONG_WOMAN") {
        const Rgba skin = kSkin, leotard = MakeRgb(240, 150, 40), hair = MakeRgb(120, 60, 30);
        canvas.FillEllipse(cx, cy + 4, 42, 40, hair);
        // The barbell bar crosses the picture near the top, 8 px in from each side.
        canvas.FillRoundRect(8, 10, w - 16, 8, 4, MakeRgb(120, 120, 130));
        // One weight hangs at each end; the smaller inner plate is shifted 16 px toward the middle
        // on either side.
        for (const float x : {22.0f, w - 22.0f}) {
            canvas.FillEllipseShaded(x, 14, 18, 26, MakeRgb(40, 40, 45));
            canvas.FillEllipseShaded(x + (x < cx ? 16 : -16), 14, 12, 20, MakeRgb(60, 60, 65));
        }
        // The arms reach up to the bar's ends, where the hands are drawn over it.
        Limb(canvas, cx - 34, neck + 20, cx - 70, 14, 16, skin);
        Limb(canvas, cx + 34, neck + 20, cx + 70, 14, 16, skin);
        canvas.FillEllipse(cx - 70, 14, 10, 10, skin);
        canvas.FillEllipse(cx + 70, 14, 10, 10, skin);
        canvas.FillRoundRect(cx - 40, neck + 4, 80, 92, 24, leotard);
        Spots(canvas, cx - 34, neck + 10, 68, 80, 4, MakeRgb(120, 60, 20), 11);
        Limb(canvas, cx - 20, neck + 90, cx - 34, h - 8, 18, skin);
        Limb(canvas, cx + 20, neck + 90, cx + 34, h - 8, 18, skin);
        canvas.FillEllipse(cx - 40, h - 6, 14, 6, MakeRgb(220, 40, 40));
        canvas.FillEllipse(cx + 40, h - 6, 14, 6, MakeRgb(220, 40, 40));
    } else {
        // A woman in a long dress; her head is above the picture's top.
        const Rgba dress = MakeRgb(220, 50, 90), hair = MakeRgb(240, 200, 80);
        // Only the neck shows at the top edge; the hair falls as two strands beside it.
        canvas.FillRect(cx - 8, 0, 16, 14, kSkin);
        canvas.FillRect(cx - 30, 0, 10, 30, hair);
        canvas.FillRect(cx + 20, 0, 10, 30, hair);
        canvas.FillPolygon({{cx - 20, 10}, {cx + 20, 10}, {cx + 36, h - 26}, {cx - 36, h - 26}}, dress);
        // A yellow belt across the dress at y 58.
        canvas.FillRect(cx - 20, 58, 40, 6, MakeRgb(250, 220, 60));
        Limb(canvas, cx - 18, 16, cx - 30, 70, 8, kSkin);
        Limb(canvas, cx + 18, 16, cx + 30, 70, 8, kSkin);
        Limb(canvas, cx - 10, h - 28, cx - 12, h - 8, 7, kSkin);
        Limb(canvas, cx + 10, h - 28, cx + 12, h - 8, 7, kSkin);
        canvas.FillEllipse(cx - 16, h - 5, 9, 4, MakeRgb(200, 30, 60));
        canvas.FillEllipse(cx + 16, h - 5, 9, 4, MakeRgb(200, 30, 60));
    }
}

}  // namespace

// A sawdust ring inside the big top: striped tent walls, a rope along the top and the ring's red
// curb on the floor where the props stand.
void PaintCircusInside(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba red = MakeRgb(180, 30, 40), cream = MakeRgb(245, 225, 190);
    canvas.FillRect(0, 0, w, h, MakeRgb(60, 20, 35));
    // Canvas stripes that gather toward the pole above the middle.
    for (int i = 0; i < 16; ++i) {
        // Each stripe is 62.5 wide at y 300 and is squeezed toward x 400 by a factor of 0.35 at
        // the top. The first stripe runs from x -100 to -37.5 at the bottom and from 225 to about
        // 246.9 at the top. The sixteen stripes reach from -100 to 900, alternating red and cream.
        const float x0 = -100 + i * 62.5f, x1 = x0 + 62.5f;
        const float topX0 = 400 + (x0 - 400) * 0.35f, topX1 = 400 + (x1 - 400) * 0.35f;
        canvas.FillPolygon({{topX0, 0}, {topX1, 0}, {x1, 300}, {x0, 300}}, i % 2 ? cream : red);
    }
    // Darkens the upper tent, from a dark tint at the top to none at y 300.
    canvas.VerticalGradient(0, 0, w, 300, MakeRgb(0, 0, 0, 110), MakeRgb(0, 0, 0, 0));
    // The rope line with its little pennants.
    StrokeArc(canvas, 400, -380, 560, 430, 0.55f, 2.6f, 5, MakeRgb(200, 170, 110));
    // Thirteen pennants are placed on the same ellipse as the rope, at angles 0.62 to 2.42 rad, so
    // each hangs from it. Near pi/2, in the middle, the rope is at y 50. Their hues step round the
    // colour wheel by index.
    for (int i = 0; i < 13; ++i) {
        const float a = 0.62f + i * 0.15f;
        const float x = 400 + std::cos(a) * 560, y = -380 + std::sin(a) * 430;
        canvas.FillPolygon({{x - 8, y}, {x + 8, y}, {x, y + 18}}, FromHsv(i / 13.0f, 0.7f, 1.0f));
    }
    // Stands with the audience.
    canvas.FillRect(0, 250, w, 80, MakeRgb(70, 35, 45));
    // Three rows of 40 heads, 20 px apart, with every other row shifted 10 px. The hash key
    // row*40+i differs for every head, so each head gets its own hue.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 40; ++i) {
            const std::uint32_t hash = Hash("crowd" + std::to_string(row * 40 + i));
            const float x = 10 + i * 20.0f + (row % 2) * 10, y = 264 + row * 22.0f;
            canvas.FillEllipse(x, y, 6, 7, Shade(FromHsv(float(hash % 100) / 100.0f, 0.5f, 0.8f), 0.8f));
        }
    // Sawdust floor and the ring's curb.
    canvas.VerticalGradient(0, 320, w, h - 320, MakeRgb(205, 160, 100), MakeRgb(170, 120, 70));
    // The red curb, then a thin yellow line along its middle on the same ellipse.
    canvas.StrokeEllipse(400, 470, 430, 140, 18, red);
    canvas.StrokeEllipse(400, 470, 430, 140, 4, MakeRgb(250, 220, 80));
    // Two soft patches of light on the sawdust inside the ring.
    canvas.SoftBlob(250, 470, 160, 60, MakeRgb(255, 250, 210, 90));
    canvas.SoftBlob(560, 460, 160, 60, MakeRgb(255, 250, 210, 90));
}

// A far-away aeroplane ride: planes hang from arms round a central tower.
void PaintAeroplaneRide(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The tower's top is at y 18, and the arms start just below it.
    const float cx = w / 2, topY = 18;
    const Rgba tower = MakeRgb(235, 225, 245), arm = MakeRgb(215, 205, 235);
    // The tower tapers from 12 px wide at the top to 20 px near the bottom and stands on a base.
    canvas.FillPolygon({{cx - 6, topY}, {cx + 6, topY}, {cx + 10, h - 12}, {cx - 10, h - 12}}, tower);
    canvas.FillRoundRect(cx - 40, h - 14, 80, 12, 4, MakeRgb(220, 200, 230));
    canvas.FillPolygon({{cx - 22, topY + 6}, {cx + 22, topY + 6}, {cx, 2}}, MakeRgb(255, 190, 200));
    // Plane offsets from the tower come in symmetric pairs; the outer pair hangs higher than the
    // inner one.
    static const float kPlaneX[4] = {-62, -30, 30, 62};
    static const float kPlaneY[4] = {62, 76, 76, 62};
    for (int i = 0; i < 4; ++i) {
        const float px = cx + kPlaneX[i], py = kPlaneY[i];
        canvas.StrokeLine(cx, topY + 4, px, py - 6, 2, arm);
        // Hue steps by 0.22 per plane from 0.05; the low saturation of 0.35 keeps the planes pale.
        const Rgba body = FromHsv(i * 0.22f + 0.05f, 0.35f, 1.0f);
        // dir is -1 for planes left of the tower and +1 to the right. The tail goes on the side
        // toward the tower and the white spot at the outer end of the body.
        const float dir = kPlaneX[i] < 0 ? -1.0f : 1.0f;
        canvas.FillEllipse(px, py, 14, 5, body);
        canvas.FillRoundRect(px - 3, py - 12, 6, 24, 2, Shade(body, 0.9f));
        canvas.FillPolygon({{px - dir * 12, py}, {px - dir * 17, py - 7}, {px - dir * 17, py + 2}}, body);
        canvas.FillEllipse(px + dir * 14, py, 2, 5, MakeRgb(250, 250, 255));
    }
}

// Brick courses that wrap seamlessly left to right, with no seam of mortar at either edge.
void PaintWallTexture(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba mortar = MakeRgb(175, 120, 85), brick = MakeRgb(196, 132, 90);
    canvas.FillRect(0, 0, w, h, mortar);
    // Courses are 20 px tall. Each brick is 38 by 18 inside a 40 by 20 cell, leaving 1 px of
    // mortar on each side, so neighbours are 2 px apart.
    for (int course = 0; course * 20.0f < h; ++course) {
        const float y = course * 20.0f;
        // Odd courses start half a brick to the left, at -20, to stagger the bricks; their first
        // brick is partly off the canvas.
        for (float x = (course % 2) ? -20.0f : 0.0f; x < w; x += 40) {
            const std::uint32_t hash = Hash("brick" + std::to_string(course) + ":" + std::to_string(int(x)));
            // Each brick's tint is 0.93 plus hash % 13 hundredths, so it lies between 0.93 and
            // 1.05, keyed by course and x.
            const float tint = 0.93f + float(hash % 13) / 100.0f;
            canvas.FillRect(x + 1, y + 1, 38, 18, Shade(brick, tint));
        }
    }
}

// A string of light bulbs between two points.
void PaintBulbs(Canvas& canvas, PointF from, PointF to, int count) {
    for (int i = 0; i < count; ++i) {
        // Bulbs are spread from `from` to `to` with both ends included: count 5 gives t = 0, 0.25,
        // 0.5, 0.75 and 1. A single bulb goes to the midpoint, and count 0 draws none.
        const float t = count > 1 ? i / float(count - 1) : 0.5f;
        const float x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t;
        // A soft glow first, then the bulb over it.
        canvas.SoftBlob(x, y, 9, 9, MakeRgb(255, 230, 150, 160));
        canvas.FillEllipseShaded(x, y, 4, 4, MakeRgb(255, 235, 160));
    }
}

// The saucer stall: an awning over a dark back wall, the prize board at the left, three conveyor
// belts the plates ride on, the time plate under the sign, lamps, the counter at the right where
// the salesman stands and the item shelf along the bottom.
void PaintSaucerStallScene(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba wood = MakeRgb(150, 95, 55), darkWood = MakeRgb(100, 60, 35);
    canvas.VerticalGradient(0, 0, w, h, MakeRgb(70, 45, 95), MakeRgb(35, 22, 55));
    // Sixteen awning panels 50 px wide, alternating red and white, each with a scalloped edge
    // below.
    for (int i = 0; i < 16; ++i) {
        const float x = i * 50.0f;
        canvas.FillRect(x, 0, 50, 26, i % 2 ? MakeRgb(245, 240, 230) : MakeRgb(200, 40, 50));
        canvas.FillEllipse(x + 25, 26, 25, 12, i % 2 ? MakeRgb(245, 240, 230) : MakeRgb(200, 40, 50));
    }
    // Lamps where the flares sparkle.
    PaintBulbs(canvas, {10, 106}, {10, 41}, 5);
    // The strings share their corner points, (10, 41) and (796, 35), so a bulb is drawn twice at
    // each corner.
    PaintBulbs(canvas, {10, 41}, {188, 41}, 8);
    PaintBulbs(canvas, {626, 35}, {796, 35}, 8);
    PaintBulbs(canvas, {796, 35}, {796, 106}, 5);
    PaintBulbs(canvas, {193, 98}, {290, 98}, 5);
    PaintBulbs(canvas, {518, 98}, {617, 98}, 5);
    // Time plate under the sign.
    canvas.FillRoundRect(330, 112, 140, 46, 12, MakeRgb(240, 190, 60));
    // Leaves a 4 px gold border round the dark face.
    canvas.FillRoundRect(334, 116, 132, 38, 10, MakeRgb(50, 30, 45));
    // Three belts with rollers at their ends.
    for (const float row : {221.0f, 315.0f, 401.0f}) {
        // Each belt is centred on its row: a light rail, 76 px of dark belt, then a darker rail
        // below.
        canvas.FillRect(170, row - 44, 466, 6, MakeRgb(170, 170, 180));
        canvas.FillRect(170, row - 38, 466, 76, MakeRgb(60, 60, 68));
        // Slats run every 22 px across the belt, from 183 up to just before 623.
        for (float x = 183; x < 623; x += 22)
            canvas.FillRect(x, row - 38, 2, 76, MakeRgb(80, 80, 90));
        canvas.FillRect(170, row + 38, 466, 6, MakeRgb(120, 120, 130));
        // Rollers sit at both ends of the belt, at x 176 and 630.
        canvas.FillEllipseShaded(176, row, 10, 40, MakeRgb(150, 150, 160));
        canvas.FillEllipseShaded(630, row, 10, 40, MakeRgb(150, 150, 160));
    }
    // Prize board: a chalk board in a wooden frame, one line per prize row.
    // The slots of the rows start at x -2 (off the screen's edge) and reach y 228..437, the amounts
    // end near x 172: the board runs on past the left edge, so only its top, right and bottom frame
    // show.
    canvas.FillRoundRect(-20, 212, 200, 242, 8, wood);
    // The chalk face sits 8 px inside the wooden frame.
    canvas.FillRoundRect(-12, 220, 184, 226, 6, MakeRgb(40, 70, 55));
    // Five ruled lines at y 258, 295, 332, 369 and 406, 37 px apart.
    for (int i = 1; i < 6; ++i)
        canvas.FillRect(0, 221.0f + i * 37, 166, 1.5f, MakeRgb(70, 105, 85));
    // Counter at the right, with the salesman behind it.
    canvas.FillRect(620, 440, 180, 160, wood);
    // A darker lip on top of the counter, then four striped panels alternating yellow and red.
    canvas.FillRect(620, 432, 180, 12, darkWood);
    for (int i = 0; i < 4; ++i)
        canvas.FillRect(632 + i * 44.0f, 456, 30, 130, i % 2 ? MakeRgb(200, 40, 50) : MakeRgb(240, 190, 60));
    // Item shelf along the bottom.
    canvas.FillRect(0, 546, 620, 54, wood);
    canvas.FillRect(0, 546, 620, 6, darkWood);
    // Hollows run every 68 px from x 16 while x is below 580, which gives nine of them.
    for (float x = 16; x < 580; x += 68)
        canvas.FillEllipse(x + 24, 574, 26, 20, Shade(wood, 0.8f));
}

// The balloon mini game: open sky above a far fairground, the cannon's hill at the lower left and
// the lawn strip along the bottom behind the score, the top score and the Exit button.
void PaintCannonField(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The sky ends at y 470, where the fairground and lawn start.
    canvas.VerticalGradient(0, 0, w, 470, MakeRgb(90, 160, 235), MakeRgb(220, 235, 250));
    // Far rides in the haze on the horizon.
    const Rgba haze = MakeRgb(200, 205, 230);
    // A far wheel: a rim of radius 60 and eight spokes a quarter of pi apart.
    canvas.StrokeEllipse(660, 420, 60, 60, 4, haze);
    for (int i = 0; i < 8; ++i) {
        const float a = i * 0.785f;
        canvas.StrokeLine(660, 420, 660 + std::cos(a) * 60, 420 + std::sin(a) * 60, 1.5f, haze);
    }
    // Tent tops standing on the horizon at y 470.
    canvas.FillPolygon({{300, 470}, {340, 420}, {380, 470}}, MakeRgb(230, 190, 200));
    canvas.FillPolygon({{440, 470}, {495, 405}, {550, 470}}, MakeRgb(200, 210, 240));
    canvas.FillPolygon({{560, 470}, {590, 440}, {620, 470}}, MakeRgb(230, 220, 180));
    // A lawn strip, then the cannon's hill as two green mounds at the lower left.
    canvas.FillRect(0, 460, w, 50, MakeRgb(110, 180, 90));
    canvas.FillEllipse(90, 520, 230, 120, MakeRgb(80, 160, 70));
    canvas.FillEllipse(70, 500, 150, 70, MakeRgb(95, 175, 80));
    // The foreground lawn from y 508 down, with a darker line along its top.
    canvas.FillRect(0, 508, w, h - 508, MakeRgb(70, 140, 60));
    canvas.FillRect(0, 508, w, 4, MakeRgb(50, 110, 45));
}

// The circus mini game's ring: striped walls left and right where the clowns bounce, the tent
// behind, the launcher at the bottom centre, a rope marking the losing line, and the sawdust.
void PaintMiniRing(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.VerticalGradient(0, 0, w, h, MakeRgb(70, 25, 50), MakeRgb(120, 40, 60));
    // Twelve faint stripes 24.5 px wide, one every 49 px from x 106, fill the gap between the two
    // walls above the sawdust.
    for (int i = 0; i < 12; ++i)
        canvas.FillRect(106 + i * 49.0f, 0, 24.5f, 508, MakeRgb(255, 255, 255, 18));
    canvas.FillRect(0, 508, w, h - 508, MakeRgb(200, 155, 95));
    // A darker band of sawdust along the bottom 30 rows.
    canvas.FillRect(0, 570, w, 30, MakeRgb(160, 115, 65));
    // The walls are 106 px wide, at x 0 and x 694, so the ring between them runs from 106 to 694.
    for (const float left : {0.0f, 694.0f}) {
        canvas.FillRect(left, 0, 106, h, MakeRgb(180, 30, 45));
        // Gold stars every 60 px down the middle of each wall.
        for (float y = 0; y < h; y += 60)
            canvas.FillStar(left + 53, y + 30, 14, 6, 5, 0, MakeRgb(240, 190, 60));
        // A gold edge on the ring side of each wall: x 100 to 106 on the left and 694 to 700 on
        // the right.
        canvas.FillRect(left == 0.0f ? 100 : 694, 0, 6, h, MakeRgb(240, 190, 60));
    }
    // The losing line: a red and white rope.
    for (float x = 106; x < 694; x += 16)
        canvas.StrokeLine(x, 508, x + 8, 508, 4, int(x / 16) % 2 ? MakeRgb(250, 250, 250) : MakeRgb(220, 40, 40));
    // Launcher: a drum with a spring on top.
    canvas.FillRoundRect(373, 512, 60, 40, 6, MakeRgb(60, 110, 230));
    canvas.FillEllipse(403, 512, 30, 8, MakeRgb(100, 150, 250));
    // Three spring coils stacked 6 px apart above the drum.
    for (int i = 0; i < 3; ++i)
        StrokeArc(canvas, 403, 506 - i * 6.0f, 12, 3, 0, 3.1416f, 2.5f, MakeRgb(200, 205, 215));
}

// Paints a cut-out only for ids starting with IMAGE_WALL_ for which FaceHole gives a hole;
// otherwise it returns false and leaves the canvas untouched.
bool PaintWallCutout(const ResourceRow& row, int cel, Canvas& canvas) {
    int holeX = 0, holeY = 0;
    if (!StartsWith(row.id, "IMAGE_WALL_") || !FaceHole(row, holeX, holeY))
        return false;
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // FaceHole gives the top-left corner of the hole, so its centre is 32 px in on both axes.
    const PointF centre{holeX + 32.0f, holeY + 32.0f};
    // Inside the callback the order matters: the figure, then the rim, then the hole. The hole is
    // cut last, so the rim pass sees that area covered by the figure and puts no rim round the
    // hole.
    PaintMirroredPair(canvas, cel, [&](Canvas& target) {
        PaintCutoutFigure(row.id, w, h, centre, target);
        OutlineDrawing(target, 2, MakeRgb(60, 35, 20));
        ClearFaceHole(target, centre.x, centre.y);
    });
    return true;
}

}  // namespace Vorn::Gen::Art2
