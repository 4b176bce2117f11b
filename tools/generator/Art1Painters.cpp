// Menu, map and screen pictures drawn as what they show: pennants and goal flags, the map's
// info board, gate and tent front, the mini-game buttons, the contest salesman, the main-menu
// people and coaster, sign boards and the small HUD pieces.

#include "tools/generator/Art1Painters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/app/MapSpotTable.h"
#include "tools/generator/CuePainters.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Painters.h"

namespace Vorn::Gen {

namespace {

// Colours shared by several painters, so wooden boards, skin and gold trims match across pictures.
const Rgba kSkin = MakeRgb(250, 205, 165);
const Rgba kWood = MakeRgb(150, 95, 55);
const Rgba kDarkWood = MakeRgb(90, 52, 28);
const Rgba kGold = MakeRgb(240, 190, 50);

// Looks up a row by id in the built-in resource table. A missing id yields a default-constructed
// row held in a function-local static, so the returned reference stays valid for the whole run.
const ResourceRow& RowOf(const char* id) {
    static const ResourceRow empty;
    const ResourceRow* row = ResourceTable::BuiltIn().Find(id);
    return row ? *row : empty;
}

// Shrinks a picture painted at its own size into a box, centred.
void DrawFitted(Canvas& canvas, const Canvas& picture, float x, float y, float w, float h) {
    // The scaled picture is truncated to whole pixels and offset by half the leftover space on
    // each axis. A result 40 wide in a 50-wide box at x 10 lands at 10 + (50 - 40) / 2 = 15.
    const Canvas scaled = picture.ScaledToFit(int(w), int(h));
    canvas.Draw(scaled, int(x + (w - scaled.Width()) / 2), int(y + (h - scaled.Height()) / 2));
}

// Turns every pixel grey and dim, the look of a button that cannot be pressed.
void Greyed(Canvas& canvas) {
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            Rgba& pixel = canvas.At(x, y);  // premultiplied
            // The weights 0.3, 0.59 and 0.11 sum to 1, so grey is at most 0.7 of the largest
            // channel. Alpha is untouched, so with premultiplied colour no channel can exceed
            // alpha afterwards.
            const float grey = (pixel.r * 0.3f + pixel.g * 0.59f + pixel.b * 0.11f) * 0.7f;
            pixel.r = pixel.g = pixel.b = grey;
        }
}

// A wooden sign board: dark rim, lighter face, a nail in each corner.
void WoodenBoard(Canvas& canvas, float x, float y, float w, float h, float radius) {
    canvas.FillRoundRect(x, y, w, h, radius, kDarkWood);
    // The face is inset 3 pixels. Its radius is shrunk by 2 but kept at least 1, so a small board
    // radius never reaches zero or below.
    canvas.FillRoundRect(x + 3, y + 3, w - 6, h - 6, std::max(1.0f, radius - 2), kWood);
    // Grain lines run every 9 pixels, starting 9 below the top and stopping 6 above the bottom,
    // each 8 pixels in from the sides.
    for (float grain = y + 9; grain < y + h - 6; grain += 9)
        canvas.StrokeLine(x + 8, grain, x + w - 8, grain, 1, Shade(kWood, 0.85f));
    // Places one nail 7 pixels in from each of the four corners.
    for (const float nx : {x + 7, x + w - 7})
        for (const float ny : {y + 7, y + h - 7})
            canvas.FillEllipse(nx, ny, 1.6f, 1.6f, MakeRgb(60, 60, 60));
}

// A small sign with words on it.
void WordSign(Canvas& canvas, const std::string& words) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The board fills the canvas less a 1-pixel margin, with corner radius 7. The words get a box
    // 8 pixels in from each side and 3 from the top and bottom.
    WoodenBoard(canvas, 1, 1, w - 2, h - 2, 7);
    Label(canvas, words, 8, 3, w - 16, h - 6, MakeRgb(255, 240, 190), 22);
}

void WrappedCandy(Canvas& canvas, float cx, float cy, float size, const Rgba& colour) {
    const Rgba wrap = Shade(colour, 0.8f);
    // The two twist triangles go first, reaching from 0.45 to 1.0 of size on each side. The body
    // ellipse drawn next covers their inner tips.
    canvas.FillPolygon({{cx - size * 0.45f, cy}, {cx - size, cy - size * 0.4f}, {cx - size, cy + size * 0.4f}}, wrap);
    canvas.FillPolygon({{cx + size * 0.45f, cy}, {cx + size, cy - size * 0.4f}, {cx + size, cy + size * 0.4f}}, wrap);
    canvas.FillEllipseShaded(cx, cy, size * 0.55f, size * 0.45f, colour);
    // Adds a short diagonal highlight across the body in a shade of the colour.
    canvas.StrokeLine(cx - size * 0.2f, cy - size * 0.3f, cx + size * 0.1f, cy + size * 0.35f, 2,
                      Shade(colour, 1.5f));
}

void Lollipop(Canvas& canvas, float cx, float cy, float r, const Rgba& colour) {
    // The stick goes first, leaning slightly right and 2.2 radii long, so the candy disc covers
    // its top end.
    canvas.StrokeLine(cx, cy, cx + r * 0.3f, cy + r * 2.2f, 3, MakeRgb(245, 245, 240));
    canvas.FillEllipseShaded(cx, cy, r, r, colour);
    canvas.StrokeEllipse(cx, cy, r * 0.55f, r * 0.55f, 2, kWhite);
}

void StringBalloon(Canvas& canvas, float cx, float cy, float r, const Rgba& colour, float knotX, float knotY) {
    // The string runs from just under the balloon's lower edge (its vertical radius is 1.15 r) to
    // the knot point. It is drawn first so the balloon hides its upper end.
    canvas.StrokeLine(cx, cy + r * 1.15f, knotX, knotY, 1, MakeRgb(240, 240, 240));
    canvas.FillEllipseShaded(cx, cy, r, r * 1.15f, colour);
    // The small triangle under the balloon is the tied neck, in a shade of the balloon's colour.
    canvas.FillPolygon({{cx - 3, cy + r * 1.25f}, {cx + 3, cy + r * 1.25f}, {cx, cy + r * 1.1f}}, Shade(colour, 0.7f));
}

// A cannon on a wheel, barrel raised to the upper right.
void Cannon(Canvas& canvas, float x, float y, float size) {
    // In canvas coordinates y grows downward. The negative angle makes sin negative, which points
    // the barrel up and to the right.
    const float angle = -0.75f;
    // The muzzle sits 1.4 × size from the pivot along that angle. The barrel is a thick line from
    // just behind the pivot to the muzzle, and two discs form its mouth.
    const float mx = x + std::cos(angle) * size * 1.4f, my = y + std::sin(angle) * size * 1.4f;
    canvas.StrokeLine(x - size * 0.2f, y + size * 0.15f, mx, my, size * 0.55f, MakeRgb(55, 55, 65));
    canvas.FillEllipse(mx, my, size * 0.32f, size * 0.32f, MakeRgb(35, 35, 40));
    canvas.FillEllipse(mx, my, size * 0.18f, size * 0.18f, MakeRgb(10, 10, 10));
    canvas.FillEllipseShaded(x, y + size * 0.35f, size * 0.45f, size * 0.45f, MakeRgb(140, 85, 40));
    canvas.FillEllipse(x, y + size * 0.35f, size * 0.12f, size * 0.12f, MakeRgb(70, 40, 20));
}

// Big mini-game buttons: one row per game, columns normal, lit and unavailable.
void PaintMiniGameButton(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Cels run three per game. Cel 7, for example, is game 2 (7 / 3) in state 1 (7 % 3), the lit
    // one. State 0 is normal and state 2 is the greyed, unavailable look.
    const int game = cel / 3, state = cel % 3;
    static const Rgba kPanels[3] = {MakeRgb(110, 185, 240), MakeRgb(245, 170, 205), MakeRgb(170, 40, 50)};
    // Only the lit state gets a yellow rim and a lighter panel. The other two states keep dark
    // wood and the plain panel colour.
    const Rgba rim = state == 1 ? MakeRgb(255, 235, 120) : kDarkWood;
    canvas.FillRoundRect(3, 3, w - 6, h - 6, 18, rim);
    const Rgba panel = state == 1 ? Shade(kPanels[game], 1.25f) : kPanels[game];
    // The inner panel is filled with a vertical blend between two shades of the panel colour. The
    // fraction (py - 8) / (h - 16) runs from 0 at y 8 to 1 at h - 8.
    canvas.FillShape(8, 8, w - 8, h - 8, [&](float px, float py) { return px >= 8 && py >= 8; },
                     [&](float, float py) { return Mix(Shade(panel, 1.15f), Shade(panel, 0.8f), (py - 8) / (h - 16)); });
    // Game 0 shows a cannon aimed at three balloons and game 1 shows sweets. Every other row shows
    // three clown heads.
    if (game == 0) {
        canvas.FillEllipse(w * 0.5f, h - 10, w * 0.45f, 14, MakeRgb(90, 170, 70));
        Cannon(canvas, w * 0.28f, h * 0.68f, h * 0.2f);
        canvas.FillEllipseShaded(w * 0.45f, h * 0.38f, 6, 6, MakeRgb(40, 40, 45));
        const Rgba colours[3] = {MakeRgb(230, 40, 40), MakeRgb(250, 210, 40), MakeRgb(60, 120, 235)};
        // Balloons sit at 0.62, 0.73 and 0.84 of the width, and the middle one (odd i) hangs 0.1
        // of the height lower. Every string ends 3 pixels right of its balloon, at 0.78 of the
        // height.
        for (int i = 0; i < 3; ++i)
            StringBalloon(canvas, w * (0.62f + 0.11f * i), h * (0.3f + 0.1f * (i % 2)), 13, colours[i],
                          w * (0.62f + 0.11f * i) + 3, h * 0.78f);
    } else if (game == 1) {
        const Rgba colours[4] = {MakeRgb(230, 50, 60), MakeRgb(60, 180, 80), MakeRgb(250, 200, 40),
                                 MakeRgb(150, 70, 210)};
        WrappedCandy(canvas, w * 0.27f, h * 0.28f, 26, colours[0]);
        WrappedCandy(canvas, w * 0.7f, h * 0.24f, 22, colours[1]);
        WrappedCandy(canvas, w * 0.47f, h * 0.66f, 28, colours[2]);
        Lollipop(canvas, w * 0.8f, h * 0.52f, 16, colours[3]);
        Lollipop(canvas, w * 0.17f, h * 0.58f, 13, colours[0]);
    } else {
        canvas.FillEllipse(w * 0.5f, h - 12, w * 0.42f, 16, MakeRgb(200, 160, 90));
        // Borrows the clown head painter with its own row. Cels 0, 2 and 4 are painted into 64 x
        // 64 pictures and fitted into boxes spaced 0.28 of the width apart, with the middle head
        // raised.
        const ResourceRow& clowns = RowOf("IMAGE_CIM_CLOWNS");
        for (int i = 0; i < 3; ++i) {
            Canvas head(64, 64);
            PaintClownHead(clowns, i * 2, head);
            DrawFitted(canvas, head, w * (0.08f + 0.28f * i), h * (i == 1 ? 0.14f : 0.32f), w * 0.28f, h * 0.5f);
        }
    }
    // The frame goes over the picture's edges.
    canvas.FillRoundRect(3, 3, w - 6, 5, 2, rim);
    // Bars 5 pixels thick on the top, bottom, left and right repaint the rim. They cover anything
    // drawn past the panel's edge, such as the ground ellipses near the bottom.
    canvas.FillRoundRect(3, h - 8, w - 6, 5, 2, rim);
    canvas.FillRect(3, 3, 5, h - 6, rim);
    canvas.FillRect(w - 8, 3, 5, h - 6, rim);
    // Greying comes last so it covers the frame as well as the picture.
    if (state == 2)
        Greyed(canvas);
}

// A pennant: a hoist band on the left and a striped triangle flying to the right.
void PaintPennant(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The red triangle spans the full height, with its tip at mid-height on the right edge. The
    // yellow one covers the middle third of the hoist and reaches two thirds across.
    canvas.FillPolygon({{0, 0}, {w, h / 2}, {0, h}}, MakeRgb(220, 40, 50));
    canvas.FillPolygon({{0, h * 0.33f}, {w * 0.66f, h * 0.5f}, {0, h * 0.67f}}, MakeRgb(255, 215, 60));
    canvas.FillRect(0, 0, 5, h, kWhite);
}

// A small flag on a pole that stands up from the picture's centre; the lower half stays clear.
void PaintGoalFlag(const ResourceRow& row, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The expert flag row is drawn orange and the plain goal flag green. Both ids are routed to
    // this painter.
    const Rgba colour = Has(row.id, "EXPERT") ? MakeRgb(250, 160, 30) : MakeRgb(60, 200, 70);
    // The pole runs from y 4 to half the height, where the clear lower half starts. The flag spans
    // y 6 to 17, from the pole to the right edge.
    const float poleX = w / 2 - 1;
    canvas.FillRect(poleX - 1, 4, 2.5f, h / 2 - 4, MakeRgb(90, 80, 70));
    canvas.FillEllipse(poleX, 4, 2.5f, 2.5f, kGold);
    canvas.FillPolygon({{poleX + 1, 6}, {w - 1, 10}, {poleX + 1, 17}}, colour);
    canvas.StrokeLine(poleX + 1, 6, w - 1, 10, 1, Shade(colour, 0.6f));
    canvas.StrokeLine(w - 1, 10, poleX + 1, 17, 1, Shade(colour, 0.6f));
}

// The life heart: an empty outline, then the full heart.
void PaintLifeHeart(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Cel 0 draws a dark red heart with a smaller, half-transparent dark heart inside it. The
    // inner one is 0.62 instead of 0.95 of the width and half a pixel higher, so only a rim of the
    // outer heart shows.
    if (cel == 0) {
        FillHeart(canvas, w / 2, h / 2, w * 0.95f, MakeRgb(120, 30, 40));
        FillHeart(canvas, w / 2, h / 2 - 0.5f, w * 0.62f, MakeRgb(60, 40, 45, 150));
        return;
    }
    // Cel 1 is the full red heart with a small light highlight near its upper left.
    FillHeart(canvas, w / 2, h / 2, w * 0.95f, MakeRgb(225, 30, 50));
    canvas.FillEllipse(w * 0.3f, h * 0.32f, 1.5f, 1.2f, MakeRgb(255, 210, 210));
}

// The map's info board: a dark panel in a gold-edged wooden frame, light words go on it.
void PaintInfoBoard(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Four nested layers are inset 1, 5, 11 and 13 pixels: dark wood, wood, gold and the blue
    // panel. The gold therefore shows as a 2-pixel edge round the panel.
    canvas.FillRoundRect(1, 1, w - 2, h - 2, 16, kDarkWood);
    canvas.FillRoundRect(5, 5, w - 10, h - 10, 13, kWood);
    canvas.FillRoundRect(11, 11, w - 22, h - 22, 9, kGold);
    // The blend fraction is y / h over the whole canvas height, not the panel's, so the panel uses
    // only part of the range.
    canvas.FillShape(13, 13, w - 13, h - 13, [](float, float) { return true; },
                     [&](float, float y) { return Mix(MakeRgb(40, 50, 110), MakeRgb(25, 25, 60), y / h); });
    // Gold nails sit 8 pixels in from each corner, on the wooden band.
    for (const float nx : {8.0f, w - 8})
        for (const float ny : {8.0f, h - 8})
            canvas.FillEllipse(nx, ny, 2, 2, kGold);
}

// A bullseye on a short pin.
void PaintTargetMarker(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The bullseye's radius is half the width less 1, and its centre sits at r + 1, so its top
    // touches row 1. The pin runs from that centre to the bottom, with a shadow ellipse at its
    // foot.
    const float r = w / 2 - 1;
    canvas.FillRect(w / 2 - w * 0.05f, r, w * 0.1f, h - r, MakeRgb(120, 120, 130));
    canvas.FillEllipse(w / 2, h - w * 0.06f, w * 0.18f, w * 0.06f, MakeRgb(80, 80, 90));
    const Rgba rings[4] = {MakeRgb(210, 30, 40), kWhite, MakeRgb(210, 30, 40), kWhite};
    // Four rings shrink by 0.22 of r each, to 1.0, 0.78, 0.56 and 0.34 of r, alternating red and
    // white. A red dot of 0.15 r goes on top.
    for (int i = 0; i < 4; ++i)
        canvas.FillEllipse(w / 2, r + 1, r * (1.0f - 0.22f * i), r * (1.0f - 0.22f * i), rings[i]);
    canvas.FillEllipse(w / 2, r + 1, r * 0.15f, r * 0.15f, MakeRgb(210, 30, 40));
}

void PaintTestCard(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colours[4] = {MakeRgb(230, 40, 40), MakeRgb(40, 200, 60), MakeRgb(40, 90, 230), MakeRgb(250, 220, 40)};
    // i % 2 picks the column and i / 2 the row: red top left, green top right, blue bottom left,
    // yellow bottom right.
    for (int i = 0; i < 4; ++i)
        canvas.FillRect((i % 2) * w / 2, (i / 2) * h / 2, w / 2, h / 2, colours[i]);
    canvas.StrokeEllipse(w / 2, h / 2, w * 0.3f, h * 0.3f, 2, kWhite);
}

void PaintDialogClown(const ResourceRow& row, int, Canvas& canvas) {
    // Dialog clown ids in which Has finds NEW get clown cel 2, and the others get cel 0. The head
    // is painted straight at the canvas size, using the clowns row looked up by id.
    PaintClownHead(RowOf("IMAGE_CIM_CLOWNS"), Has(row.id, "NEW") ? 2 : 0, canvas);
}

// The contest salesman from the hat down to the waist. His face is a separate picture drawn
// over (39,90)..(111,170), so the body only gives it ears, hair and a hat.
void PaintSalesmanBody(const ResourceRow&, int, Canvas& canvas) {
    const float h = float(canvas.Height());
    // The face centre (75, 130) is the middle of the face picture's box: (39 + 111) / 2 = 75 and
    // (90 + 170) / 2 = 130. Every part below is placed from it. Only the canvas height is read,
    // for the body's lower edge.
    const float faceX = 75, faceY = 130;
    const Rgba shirt = MakeRgb(250, 245, 235), stripe = MakeRgb(215, 50, 60), vest = MakeRgb(40, 110, 70);
    // Arms first, so the body covers the shoulders.
    for (const float side : {-1.0f, 1.0f}) {
        const float shoulderX = faceX + side * 52;
        // Each arm has an upper arm from the shoulder, 52 pixels out at y 205, to an elbow 70 out
        // at y 290. A forearm runs back to 40 out at y 340, and the hand sits 36 out.
        canvas.StrokeLine(shoulderX, 205, faceX + side * 70, 290, 24, shirt);
        canvas.StrokeLine(faceX + side * 70, 290, faceX + side * 40, 340, 22, shirt);
        canvas.FillEllipse(faceX + side * 36, 344, 13, 11, kSkin);
    }
    canvas.FillRoundRect(faceX - 58, 185, 116, h - 185, 26, shirt);
    // Red stripes 4 pixels wide run every 14 pixels over the shirt front, starting 52 left of the
    // centre.
    for (float x = faceX - 52; x < faceX + 58; x += 14)
        canvas.FillRect(x, 190, 4, h - 190, stripe);
    // The two vest panels leave a strip of shirt 24 pixels wide at the top, narrowing to 12 at the
    // bottom.
    canvas.FillPolygon({{faceX - 58, 200}, {faceX - 12, 200}, {faceX - 6, h}, {faceX - 58, h}}, vest);
    canvas.FillPolygon({{faceX + 58, 200}, {faceX + 12, 200}, {faceX + 6, h}, {faceX + 58, h}}, vest);
    // Gold buttons sit every 32 pixels from y 230, 18 right of centre, on the right vest panel.
    for (float y = 230; y < h - 10; y += 32)
        canvas.FillEllipse(faceX + 18, y, 3, 3, kGold);
    // Draws the neck, then a red bow tie of two triangles meeting at a knot at y 190.
    canvas.FillRect(faceX - 14, 162, 28, 28, kSkin);
    canvas.FillPolygon({{faceX, 190}, {faceX - 20, 180}, {faceX - 20, 200}}, MakeRgb(200, 30, 40));
    canvas.FillPolygon({{faceX, 190}, {faceX + 20, 180}, {faceX + 20, 200}}, MakeRgb(200, 30, 40));
    canvas.FillEllipse(faceX, 190, 5, 5, MakeRgb(160, 20, 30));
    // Head behind the face: ears, sideburns and the face's own backing.
    canvas.FillEllipse(faceX - 37, faceY + 2, 7, 11, Shade(kSkin, 0.92f));
    canvas.FillEllipse(faceX + 37, faceY + 2, 7, 11, Shade(kSkin, 0.92f));
    // The hair ellipse (35 x 40) sits behind the skin one (31 x 37), which is shifted 2 down. Hair
    // shows 5 pixels above the face (90 against 95), about 1 below, and 4 at each side.
    canvas.FillEllipse(faceX, faceY, 35, 40, MakeRgb(110, 70, 40));
    canvas.FillEllipse(faceX, faceY + 2, 31, 37, kSkin);
    // A straw boater with a red band.
    const Rgba straw = MakeRgb(235, 205, 120);
    // The boater is built from the bottom up: brim at y 96, crown from 58 to 96, red band from 78
    // to 88, and a lighter top ellipse at 58.
    canvas.FillEllipse(faceX, 96, 62, 10, Shade(straw, 0.85f));
    canvas.FillRoundRect(faceX - 40, 58, 80, 38, 6, straw);
    canvas.FillRect(faceX - 40, 78, 80, 10, MakeRgb(200, 40, 50));
    canvas.FillEllipse(faceX, 58, 40, 6, Shade(straw, 1.1f));
}

// A person drawn simply: legs, body, arms to the given hands, head.
struct Figure {
    // x is the figure's centre line, headY the head centre and headR its radius. shoulderY, hipY
    // and footY are the rows where the torso starts, the legs start and the feet rest. bodyW is
    // the torso width, which also sets limb thickness.
    float x = 0, headY = 0, headR = 10, shoulderY = 0, hipY = 0, footY = 0, bodyW = 20;
    Rgba top, legs;
    // With a skirt, the legs are drawn skin-coloured and the legs colour fills the skirt polygon
    // instead.
    bool skirt = false;
};

void PaintFigure(Canvas& canvas, const Figure& f, PointF leftHand, PointF rightHand) {
    // Limb thickness follows the torso width with a floor of 3: bodyW 26 gives 7.28 and bodyW 10
    // gives 3. Later parts cover earlier ones, so the order is legs, shoes, skirt, torso, arms,
    // neck, head.
    const float legW = std::max(3.0f, f.bodyW * 0.28f);
    for (const float side : {-1.0f, 1.0f})
        canvas.StrokeLine(f.x + side * f.bodyW * 0.2f, f.hipY, f.x + side * f.bodyW * 0.22f, f.footY - legW / 2, legW,
                          f.skirt ? kSkin : f.legs);
    for (const float side : {-1.0f, 1.0f})
        canvas.FillEllipse(f.x + side * f.bodyW * 0.25f, f.footY - legW * 0.4f, legW * 0.8f, legW * 0.45f,
                           MakeRgb(50, 35, 30));
    if (f.skirt)
        canvas.FillPolygon({{f.x - f.bodyW * 0.45f, f.hipY - 6},
                            {f.x + f.bodyW * 0.45f, f.hipY - 6},
                            {f.x + f.bodyW * 0.75f, f.hipY + (f.footY - f.hipY) * 0.55f},
                            {f.x - f.bodyW * 0.75f, f.hipY + (f.footY - f.hipY) * 0.55f}},
                           f.legs);
    canvas.FillRoundRect(f.x - f.bodyW / 2, f.shoulderY, f.bodyW, f.hipY - f.shoulderY, f.bodyW * 0.3f, f.top);
    const float armW = legW * 0.85f;
    const PointF hands[2] = {leftHand, rightHand};
    for (int i = 0; i < 2; ++i) {
        // Each arm starts half an arm width inside the torso's side edge, so its stroke stays
        // within the shoulder.
        const float sx = f.x + (i == 0 ? -1.0f : 1.0f) * (f.bodyW / 2 - armW / 2);
        canvas.StrokeLine(sx, f.shoulderY + armW * 0.6f, hands[i].x, hands[i].y, armW, Shade(f.top, 0.9f));
        canvas.FillEllipse(hands[i].x, hands[i].y, armW * 0.6f, armW * 0.6f, kSkin);
    }
    // The neck is drawn after the arms, so it and the head sit over the arm tops. It starts 0.7
    // head radii below the head centre and extends downward by shoulderY - headY.
    canvas.FillRect(f.x - f.headR * 0.3f, f.headY + f.headR * 0.7f, f.headR * 0.6f, f.shoulderY - f.headY, kSkin);
    // The head ellipse is 8% taller than it is wide.
    canvas.FillEllipseShaded(f.x, f.headY, f.headR, f.headR * 1.08f, kSkin);
}

// The couple in the main menu. Their eyes are a separate picture at (38,16)..(78,26): the
// man's face on the left of it, the woman's on the right. The man holds the balloon string
// at (4,64).
void PaintMenuCouple(const ResourceRow&, int, Canvas& canvas) {
    const float h = float(canvas.Height());
    // Aggregate order is x, headY, headR, shoulderY, hipY, footY, bodyW, top, legs, skirt. footY
    // is the canvas height, so both figures stand on the bottom edge.
    Figure man{47, 22, 11, 36, 84, h, 26, MakeRgb(60, 100, 190), MakeRgb(60, 55, 70), false};
    Figure woman{71, 22, 10, 36, 80, h, 22, MakeRgb(230, 80, 120), MakeRgb(230, 80, 120), true};
    // The hair behind the woman goes first, so her head covers all but its edges.
    canvas.FillEllipse(woman.x, woman.headY + 4, 13, 17, MakeRgb(150, 80, 30));  // long hair behind
    // The woman is drawn before the man, so he overlaps her where their inner hands meet near (60,
    // 62).
    PaintFigure(canvas, woman, {60, 62}, {84, 80});
    PaintFigure(canvas, man, {4, 64}, {62, 60});
    // Hair caps go 8 pixels above each head centre, over the heads already drawn.
    canvas.FillEllipse(man.x, man.headY - 8, 10, 5, MakeRgb(70, 45, 25));
    canvas.FillEllipse(woman.x, woman.headY - 8, 10, 5, MakeRgb(150, 80, 30));
    // Adds a short red mouth 6 pixels below each head centre.
    for (const Figure* f : {&man, &woman})
        canvas.StrokeLine(f->x - 3, f->headY + 6, f->x + 3, f->headY + 6, 1.5f, MakeRgb(170, 60, 60));
}

// Two pairs of eyes: open, then blinking.
void PaintCoupleEyes(const ResourceRow&, int cel, Canvas& canvas) {
    const float h = float(canvas.Height());
    // Eye centres are at 5 and 13 for the man and 29 and 37 for the woman. Cel 1 replaces each eye
    // with a short closed line.
    for (const float x : {5.0f, 13.0f, 29.0f, 37.0f}) {
        if (cel == 1) {
            canvas.StrokeLine(x - 3, h / 2, x + 3, h / 2, 1.5f, MakeRgb(60, 30, 20));
            continue;
        }
        canvas.FillEllipse(x, h / 2, 3, 3.5f, kWhite);
        canvas.FillEllipse(x + 0.5f, h / 2, 1.5f, 2, kBlack);
    }
}

// Granny on the right (her eyes are drawn at (56,23)..(80,33)) with her grandson on the left,
// whose waving arm is drawn behind him from (6,74).
void PaintMenuGranny(const ResourceRow&, int, Canvas& canvas) {
    const float h = float(canvas.Height());
    // Granny has a skirt, so her legs colour fills it and her legs are drawn in skin.
    Figure granny{66, 31, 11, 45, 88, h, 26, MakeRgb(140, 80, 170), MakeRgb(90, 70, 120), true};
    PaintFigure(canvas, granny, {50, 86}, {78, 84});
    // The handbag hangs at her left hand, placed at (50, 86).
    canvas.FillRoundRect(42, 80, 14, 12, 3, MakeRgb(160, 40, 40));  // handbag
    canvas.FillEllipse(granny.x + 1, granny.headY - 11, 10, 5, MakeRgb(215, 215, 220));
    canvas.FillEllipse(granny.x + 1, granny.headY - 16, 5, 4, MakeRgb(215, 215, 220));
    // Spectacle rings at x 62.5 and 73.5, y 28, fall inside the box her separate eye picture
    // covers.
    for (const float ex : {62.5f, 73.5f})
        canvas.StrokeEllipse(ex, 28, 4.5f, 4, 1, MakeRgb(90, 70, 50));
    canvas.StrokeLine(granny.x - 3, granny.headY + 7, granny.x + 3, granny.headY + 7, 1.5f, MakeRgb(170, 60, 60));
    // The boy is smaller than granny; his cap, eyes and mouth are drawn here on his head.
    Figure boy{14, 62, 8, 73, 104, h, 18, MakeRgb(60, 110, 220), MakeRgb(200, 150, 80), false};
    PaintFigure(canvas, boy, {6, 76}, {22, 102});
    canvas.FillEllipse(boy.x, boy.headY - 5, 8, 4, MakeRgb(220, 50, 50));  // cap
    canvas.FillRect(boy.x, boy.headY - 5, 9, 2.5f, MakeRgb(220, 50, 50));
    canvas.FillEllipse(boy.x - 3, boy.headY, 1.2f, 1.5f, kBlack);
    canvas.FillEllipse(boy.x + 3, boy.headY, 1.2f, 1.5f, kBlack);
    canvas.StrokeLine(boy.x - 2.5f, boy.headY + 4, boy.x + 2.5f, boy.headY + 4, 1, MakeRgb(170, 60, 60));
}

// A roller coaster: a red track climbing to a crest on lattice supports, a car near the top.
void PaintRollerCoaster(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const auto trackY = [&](float x) {
        const float t = x / w;
        // t runs from 0 to 1 across the width. At t = 0, sin 0.2 ≈ 0.2, so the track sits at about
        // (1 - 0.2) × 0.4 × 0.75 + 0.15 ≈ 0.39 of the height. The crest, about 0.15, comes near t
        // = 0.485, where the sine peaks. At t = 1 the track falls to about 0.81.
        return h * (0.15f + 0.75f * (1 - std::sin(t * 3.1416f * 0.9f + 0.2f)) * (0.4f + 0.6f * t));
    };
    const Rgba support = MakeRgb(235, 235, 240), track = MakeRgb(210, 40, 40);
    // Posts stand every 18 pixels from x 6, reaching from the track to the ground. Cross braces
    // are drawn only where the next post still lies inside the canvas.
    for (float x = 6; x < w; x += 18) {
        canvas.StrokeLine(x, trackY(x), x, h, 3, support);
        if (x + 18 < w) {
            canvas.StrokeLine(x, trackY(x) + 10, x + 18, h, 1.5f, support);
            canvas.StrokeLine(x + 18, trackY(x + 18) + 10, x, h, 1.5f, support);
        }
    }
    // The track is drawn as one-pixel segments, each 5 thick, so it follows the curve.
    for (float x = 0; x < w - 1; x += 1)
        canvas.StrokeLine(x, trackY(x), x + 1, trackY(x + 1), 5, track);
    // The car sits at 0.42 of the width, 3 to 16 pixels above the track there, with two riders'
    // heads 19 above it.
    const float carX = w * 0.42f, carY = trackY(carX);
    canvas.FillRoundRect(carX - 14, carY - 16, 28, 13, 4, MakeRgb(40, 120, 220));
    for (const float px : {carX - 7, carX + 6})
        canvas.FillEllipse(px, carY - 19, 4, 4, kSkin);
}

// The hiscore sign: the menu writes the best name, "Scored" and the score from 100 px down to the bottom,
// so the dark panel fills the lower part of the board and a trophy the upper.
void PaintHiscoreSign(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The dark panel runs from 0.54 of the height to 10 above the bottom. The red trophy panel
    // above it stops 4 pixels short, leaving a gold gap.
    const float panelTop = h * 0.54f, panelBottom = h - 10;
    canvas.FillRoundRect(2, 12, w - 4, h - 13, 12, kDarkWood);
    canvas.FillRoundRect(6, 16, w - 12, h - 21, 9, kGold);
    canvas.FillRoundRect(11, 21, w - 22, panelTop - 25, 6, MakeRgb(150, 35, 45));
    canvas.FillRoundRect(11, panelTop, w - 22, panelBottom - panelTop, 6, MakeRgb(50, 30, 70));
    // The cup sits between y 30 and 22 above the panel line. It has ring handles 17 pixels to
    // either side, a 7-pixel stem and a foot plate.
    const float cx = w / 2, cupTop = 30, cupBottom = panelTop - 22;
    canvas.StrokeEllipse(cx - 17, cupTop + 10, 7, 8, 3, kGold);
    canvas.StrokeEllipse(cx + 17, cupTop + 10, 7, 8, 3, kGold);
    canvas.FillPolygon({{cx - 18, cupTop}, {cx + 18, cupTop}, {cx + 7, cupBottom}, {cx - 7, cupBottom}}, kGold);
    canvas.FillRect(cx - 3, cupBottom, 6, 7, kGold);
    canvas.FillRoundRect(cx - 13, cupBottom + 6, 26, 6, 2, kGold);
    canvas.FillStar(cx, cupTop + 11, 7, 3, 5, 0, MakeRgb(150, 35, 45));
    // A larger gold star, centred on the board's top edge at y 12, crowns the sign.
    canvas.FillStar(w / 2, 12, 11, 5, 5, 0, kGold);
}

// The player's sign: a plank hanging from two ropes; cel 1 a bright glow of the same shape.
void PaintPlayerSign(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Cel 1 is the glow. It uses the same outer round rectangle as the board in cel 0 (6, 14, w -
    // 12, h - 20, radius 14), without the ropes.
    if (cel == 1) {
        // A bright rim of the sign's shape and a faint wash, so the words stay readable.
        const auto inRoundRect = [](float x, float y, float l, float t, float rw, float rh, float r) {
            // A point is inside a rounded rectangle when it lies within r of the nearest point of
            // the rectangle shrunk by r on every side. The corner point (l, t) clamps to (l + r, t
            // + r), r√2 away, so it counts as outside.
            const float cx = std::clamp(x, l + r, l + rw - r), cy = std::clamp(y, t + r, t + rh - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        };
        // The rim is the band between the outer shape and one inset 6 pixels with radius 9, filled
        // nearly opaque. The inside then gets only a faint wash.
        canvas.FillShape(6, 14, w - 6, h - 6,
                         [&](float x, float y) {
                             return inRoundRect(x, y, 6, 14, w - 12, h - 20, 14) &&
                                    !inRoundRect(x, y, 12, 20, w - 24, h - 32, 9);
                         },
                         MakeRgb(255, 250, 200, 220));
        canvas.FillRoundRect(12, 20, w - 24, h - 32, 9, MakeRgb(255, 250, 200, 40));
        return;
    }
    // Two ropes at 0.2 and 0.8 of the width run from the top to y 18, overlapping the board, which
    // starts at 14.
    canvas.StrokeLine(w * 0.2f, 0, w * 0.2f, 18, 2, MakeRgb(200, 180, 130));
    canvas.StrokeLine(w * 0.8f, 0, w * 0.8f, 18, 2, MakeRgb(200, 180, 130));
    WoodenBoard(canvas, 6, 14, w - 12, h - 20, 14);
}

// ---- the park map (800 x 600) ----

// The level spots the game draws on the map, in level order; the path runs through them.
const std::vector<PointF>& MapSpots() {
    // Built once, on the first call, from the level spot table converted to floats. The static
    // keeps it for all later calls.
    static const std::vector<PointF> spots = [] {
        std::vector<PointF> points;
        for (const MapSpotXY& spot : kMapSpotTable)
            points.push_back({static_cast<float>(spot.x), static_cast<float>(spot.y)});
        return points;
    }();
    return spots;
}

// A round-topped tent with vertical stripes, a door and a pennant, filling the box.
void MapTent(Canvas& canvas, float x, float y, float w, float h, const Rgba& stripe) {
    const Rgba light = MakeRgb(250, 245, 235);
    // The walls start at 0.42 of the height and are inset 8% on each side. Of their seven equal
    // columns, 0, 2, 4 and 6 get the stripe colour.
    const float wallTop = y + h * 0.42f;
    canvas.FillRect(x + w * 0.08f, wallTop, w * 0.84f, y + h - wallTop, light);
    for (int i = 0; i < 7; i += 2)
        canvas.FillRect(x + w * 0.08f + w * 0.84f * i / 7, wallTop, w * 0.84f / 7, y + h - wallTop, stripe);
    canvas.FillPolygon({{x + w * 0.42f, y + h}, {x + w * 0.5f, wallTop + h * 0.12f}, {x + w * 0.58f, y + h}},
                       MakeRgb(60, 30, 30));
    // Draws the roof triangle from 2 pixels below the wall top up to 0.1 of the height, then a
    // light middle panel over it.
    canvas.FillPolygon({{x, wallTop + 2}, {x + w * 0.5f, y + h * 0.1f}, {x + w, wallTop + 2}}, stripe);
    canvas.FillPolygon({{x + w * 0.3f, wallTop + 2}, {x + w * 0.5f, y + h * 0.1f}, {x + w * 0.7f, wallTop + 2}},
                       light);
    // Six scallops run along the eave, with centres from 0.08 to 0.08 + 5 × 0.168 = 0.92 of the
    // width, matching the walls' span.
    for (int i = 0; i < 6; ++i)
        canvas.FillEllipse(x + w * (0.08f + 0.168f * i), wallTop + 2, w * 0.085f, h * 0.05f, stripe);
    // The pole runs from the roof peak to the top edge and carries a yellow pennant 14 pixels
    // long.
    canvas.StrokeLine(x + w * 0.5f, y + h * 0.1f, x + w * 0.5f, y, 2, MakeRgb(80, 60, 40));
    canvas.FillPolygon({{x + w * 0.5f, y}, {x + w * 0.5f + 14, y + 4}, {x + w * 0.5f, y + 8}}, MakeRgb(250, 210, 40));
}

// An open-sided marquee the path runs under: a striped roof, a scalloped valance and two poles
// in front; the valance and poles stand in front of the path.
void Marquee(Canvas& canvas, bool frontOnly) {
    const Rgba orange = MakeRgb(240, 150, 40), light = MakeRgb(250, 245, 235);
    // The roof and its pennant are drawn only for the full map. With frontOnly set, only the
    // valance and poles are painted, the parts that stand in front of the path.
    if (!frontOnly) {
        canvas.FillPolygon({{590, 324}, {622, 276}, {654, 324}}, orange);
        canvas.FillPolygon({{606, 324}, {622, 276}, {638, 324}}, light);
        canvas.StrokeLine(622, 276, 622, 266, 2, MakeRgb(80, 60, 40));
        canvas.FillPolygon({{622, 266}, {634, 269}, {622, 273}}, MakeRgb(250, 210, 40));
    }
    // PaintMapOverlay crops the tent overlay from the valance's top-left corner (597, 323), so the
    // overlay lines up with the map.
    canvas.FillRect(597, 323, 50, 6, orange);
    for (int i = 0; i < 5; ++i)
        canvas.FillEllipse(602 + i * 10.0f, 329, 5, 4, i % 2 ? light : orange);
    for (const float x : {598.0f, 642.0f})
        canvas.FillRect(x, 329, 5, 34, MakeRgb(120, 80, 45));
}

// The park entrance: two posts and an arch that the path passes under.
void EntranceGate(Canvas& canvas) {
    const Rgba post = MakeRgb(200, 60, 60), cap = kGold;
    // Posts 8 pixels wide stand at x 219 and 265, with gold caps.
    for (const float x : {219.0f, 265.0f}) {
        canvas.FillRect(x, 330, 8, 42, post);
        canvas.FillEllipse(x + 4, 330, 6, 5, cap);
    }
    canvas.FillShape(214, 320, 276, 336,
                     [](float px, float py) {
                         const float dx = (px - 245) / 31, dy = (py - 336) / 14;
                         // The arch is the upper half of an ellipse centred at (245, 336) with
                         // radii 31 and 14, minus an inner ellipse squashed by 1.6. At (245, 322),
                         // dy is -1: inside the outer ellipse and outside the inner, so it is
                         // drawn. At (245, 333), dy is about -0.21, and (1.6 × 0.21)² ≈ 0.12 is
                         // below 0.45, so it is left open.
                         return dx * dx + dy * dy <= 1 && py <= 336 && dx * dx + (dy * 1.6f) * (dy * 1.6f) >= 0.45f;
                     },
                     MakeRgb(60, 110, 210));
}

void ParkTree(Canvas& canvas, float x, float y, float size) {
    // The trunk runs down 0.7 of size from y. The crown is centred 0.2 of size above y.
    canvas.FillRect(x - size * 0.12f, y, size * 0.24f, size * 0.7f, MakeRgb(110, 75, 40));
    canvas.FillEllipseShaded(x, y - size * 0.2f, size * 0.6f, size * 0.55f, MakeRgb(50, 130, 55));
}

void BalloonStall(Canvas& canvas, float x, float y) {
    const Rgba colours[5] = {MakeRgb(230, 40, 40), MakeRgb(250, 210, 40), MakeRgb(60, 120, 235), MakeRgb(240, 110, 190),
                             MakeRgb(80, 200, 90)};
    canvas.FillRoundRect(x - 22, y + 10, 44, 22, 4, MakeRgb(150, 95, 55));
    canvas.FillRect(x - 24, y + 8, 48, 6, MakeRgb(230, 60, 60));
    for (int i = 0; i < 5; ++i) {
        // Five balloons sit 10 pixels apart, every other one 10 pixels lower. All their strings
        // are tied at the counter top, (x, y + 8).
        const float bx = x - 20 + i * 10, by = y - 28 + (i % 2) * 10;
        StringBalloon(canvas, bx, by, 8, colours[i], x, y + 8);
    }
}

void CakeBooth(Canvas& canvas, float x, float y, float s) {
    // s scales positions and sizes; the corner radii stay at 3 and 2.
    canvas.FillRoundRect(x - 30 * s, y, 60 * s, 26 * s, 3, MakeRgb(150, 95, 55));
    for (int i = 0; i < 6; ++i)
        canvas.FillPolygon({{x + (-34 + i * 12.0f) * s, y - 12 * s},
                            {x + (-22 + i * 12.0f) * s, y - 12 * s},
                            {x + (-28 + i * 12.0f) * s, y - 2 * s}},
                           i % 2 ? kWhite : MakeRgb(240, 110, 170));
    canvas.FillRect(x - 34 * s, y - 20 * s, 72 * s, 9 * s, MakeRgb(240, 110, 170));
    canvas.FillRoundRect(x - 16 * s, y - 2 * s, 32 * s, 14 * s, 3, MakeRgb(250, 240, 230));
    canvas.FillRoundRect(x - 16 * s, y + 6 * s, 32 * s, 8 * s, 2, MakeRgb(150, 90, 50));
    canvas.FillEllipse(x, y - 4 * s, 3 * s, 3 * s, MakeRgb(220, 30, 40));
}

void PaintParkMapPicture(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Paint order decides the overlaps: grass, area patches, trees, the path, stalls and tents,
    // then the marquee and gate over the path, and the button strip last.
    canvas.VerticalGradient(0, 0, w, h, MakeRgb(120, 190, 90), MakeRgb(80, 150, 60));
    // The three areas as light patches on the grass, exactly where their hover masks lie.
    canvas.FillEllipse(90 + 140, 159 + 125, 140, 125, MakeRgb(150, 200, 240, 70));
    // Each patch is given as its box's left and top plus the radii, so the first one spans 90..370
    // by 159..409.
    canvas.FillEllipse(308 + 186, 138 + 97, 186, 97, MakeRgb(245, 170, 200, 70));
    canvas.FillEllipse(354 + 203, 204 + 140, 203, 140, MakeRgb(250, 220, 110, 70));
    for (const PointF& tree : std::vector<PointF>{{40, 70}, {110, 60}, {60, 140}, {750, 70}, {700, 110}, {40, 460},
                                                   {110, 490}, {770, 480}, {200, 470}, {300, 60}, {470, 470}})
        ParkTree(canvas, tree.x, tree.y, 26);
    const std::vector<PointF>& spots = MapSpots();
    // The whole path is drawn twice: 20 wide and dark, then 14 wide and light, leaving a 3-pixel
    // border on each side. Drawing every dark segment first keeps the light cores from being
    // covered at the joints.
    for (std::size_t i = 1; i < spots.size(); ++i)
        canvas.StrokeLine(spots[i - 1].x, spots[i - 1].y, spots[i].x, spots[i].y, 20, MakeRgb(175, 140, 90));
    for (std::size_t i = 1; i < spots.size(); ++i)
        canvas.StrokeLine(spots[i - 1].x, spots[i - 1].y, spots[i].x, spots[i].y, 14, MakeRgb(230, 205, 150));
    BalloonStall(canvas, 115, 300);
    CakeBooth(canvas, 625, 140, 1.4f);
    MapTent(canvas, 650, 380, 120, 100, MakeRgb(220, 50, 50));  // the circus big top
    MapTent(canvas, 291, 167, 180, 110, MakeRgb(70, 150, 230));  // the contest tent, sign below
    MapTent(canvas, 270, 388, 165, 96, MakeRgb(150, 80, 190));   // the trophy tent, sign over its foot
    Marquee(canvas, false);
    EntranceGate(canvas);
    // The strip for the buttons.
    canvas.FillRect(0, 520, w, h - 520, MakeRgb(110, 70, 40));
    // The button strip runs from y 520 to the bottom, with a 5-pixel dark top edge and boards
    // every 40 pixels.
    canvas.FillRect(0, 520, w, 5, MakeRgb(70, 40, 20));
    for (float x = 0; x < w; x += 40)
        canvas.FillRect(x, 525, 2, h - 525, MakeRgb(90, 55, 30));
}

// Scenery that stands in front of the path, cut from the same drawing as the map.
void PaintMapOverlay(const ResourceRow& row, int, Canvas& canvas) {
    // The scenery is drawn into a full 800 x 600 scene using the map's own coordinates. It is then
    // cropped to this canvas's size from (left, top), so the overlay matches the map pixel for
    // pixel.
    Canvas scene(800, 600);
    // The default crop is for the entrance gate. Ids in which Has finds TENT crop the marquee
    // front at its valance corner instead.
    int left = 215, top = 322;
    if (Has(row.id, "TENT")) {
        Marquee(scene, true);
        left = 597;
        top = 323;
    } else {
        EntranceGate(scene);
    }
    canvas.Draw(scene.Crop(left, top, canvas.Width(), canvas.Height()), 0, 0);
}

// ---- trophies: one cup shape and emblem per title ----

enum class Emblem { Lightning, Token, Star, Chest, Bullseye, Heart, Crosshair, Balloon, Crown };

struct TrophyLook {
    // IMAGE_TROPHY_<n> ids are found by position in the list, and IMAGE_<title>_TROPHY ids by this
    // title.
    const char* title;  // words of the id before _TROPHY
    Emblem emblem;
    int shape;  // 0 cup with handles, 1 tall goblet, 2 star on a column
};

const std::vector<TrophyLook>& TrophyLooks() {
    // In trophy order: IMAGE_TROPHY_n of the tent shows trophy n.
    static const std::vector<TrophyLook> looks{
        {"LIGHTNING_FAST", Emblem::Lightning, 1},     {"TOKEN_COLLECTOR", Emblem::Token, 0},
        {"ULTRA_FAST", Emblem::Lightning, 2},         {"SUPER_SCORE", Emblem::Star, 0},
        {"TREASURE_COLLECTOR", Emblem::Chest, 0},     {"SUPER_FAST", Emblem::Lightning, 0},
        {"TARGET_HITTER", Emblem::Bullseye, 1},       {"IMMORTALITY", Emblem::Heart, 2},
        {"SUPER_SURVIVER", Emblem::Heart, 1},         {"BLATZER", Emblem::Balloon, 0},
        {"SHARP_SHOOTER", Emblem::Crosshair, 0},      {"ZINGAROO", Emblem::Crown, 2},
        {"TERRIFIC_TARGET_HITTER", Emblem::Bullseye, 2}, {"SURVIVER", Emblem::Heart, 0},
        {"SPLENDID_SHARP_SHOOTER", Emblem::Crosshair, 1},
    };
    return looks;
}

void PaintEmblem(Canvas& canvas, Emblem emblem, float cx, float cy, float r) {
    const Rgba red = MakeRgb(220, 40, 50), white = kWhite;
    // Every emblem sits on a cream disc with a brown rim at least 1 pixel thick. The emblem is
    // drawn within e, three quarters of the radius, so it stays inside the disc.
    canvas.FillEllipse(cx, cy, r, r, MakeRgb(255, 245, 215));
    canvas.StrokeEllipse(cx, cy, r, r, std::max(1.0f, r * 0.1f), MakeRgb(170, 120, 30));
    const float e = r * 0.75f;
    switch (emblem) {
        case Emblem::Lightning:
            canvas.FillPolygon({{cx + e * 0.2f, cy - e}, {cx - e * 0.55f, cy + e * 0.15f}, {cx - e * 0.05f, cy + e * 0.1f},
                                {cx - e * 0.25f, cy + e}, {cx + e * 0.55f, cy - e * 0.2f}, {cx + e * 0.05f, cy - e * 0.15f}},
                               MakeRgb(60, 120, 230));
            break;
        case Emblem::Token: PaintToken(canvas, cx, cy, e * 1.1f, 0); break;
        case Emblem::Star: canvas.FillStar(cx, cy, e, e * 0.42f, 5, 0, MakeRgb(240, 170, 20)); break;
        case Emblem::Chest:
            canvas.FillRoundRect(cx - e, cy - e * 0.3f, e * 2, e * 1.1f, e * 0.15f, MakeRgb(140, 80, 40));
            canvas.FillEllipse(cx, cy - e * 0.3f, e, e * 0.5f, MakeRgb(160, 95, 45));
            canvas.FillRect(cx - e, cy - e * 0.1f, e * 2, e * 0.18f, MakeRgb(250, 200, 40));
            canvas.FillEllipse(cx - e * 0.4f, cy - e * 0.75f, e * 0.2f, e * 0.2f, MakeRgb(60, 200, 90));
            canvas.FillEllipse(cx + e * 0.3f, cy - e * 0.8f, e * 0.2f, e * 0.2f, MakeRgb(230, 50, 80));
            break;
        case Emblem::Bullseye:
            // Rings at 1.0, 0.67 and 0.34 of e, coloured red, white, red.
            for (int i = 0; i < 3; ++i)
                canvas.FillEllipse(cx, cy, e * (1.0f - 0.33f * i), e * (1.0f - 0.33f * i), i % 2 ? white : red);
            break;
        case Emblem::Heart: FillHeart(canvas, cx, cy, e * 1.8f, red); break;
        case Emblem::Crosshair:
            canvas.StrokeEllipse(cx, cy, e * 0.7f, e * 0.7f, std::max(1.5f, e * 0.15f), red);
            canvas.StrokeLine(cx - e, cy, cx + e, cy, std::max(1.0f, e * 0.12f), red);
            canvas.StrokeLine(cx, cy - e, cx, cy + e, std::max(1.0f, e * 0.12f), red);
            break;
        case Emblem::Balloon:
            canvas.StrokeLine(cx, cy + e * 0.5f, cx + e * 0.2f, cy + e, 1, MakeRgb(120, 120, 120));
            canvas.FillEllipseShaded(cx, cy - e * 0.15f, e * 0.6f, e * 0.75f, red);
            break;
        case Emblem::Crown:
            canvas.FillPolygon({{cx - e, cy + e * 0.5f}, {cx - e, cy - e * 0.5f}, {cx - e * 0.5f, cy},
                                {cx, cy - e * 0.7f}, {cx + e * 0.5f, cy}, {cx + e, cy - e * 0.5f}, {cx + e, cy + e * 0.5f}},
                               MakeRgb(240, 170, 20));
            canvas.FillEllipse(cx, cy + e * 0.15f, e * 0.15f, e * 0.15f, red);
            break;
    }
}

// A trophy filling the cel: a base, a stem and the cup (or star), the title's emblem on it.
void PaintTitledTrophy(Canvas& canvas, const TrophyLook& look) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba gold = MakeRgb(240, 190, 40), dark = MakeRgb(180, 130, 25), wood = MakeRgb(110, 60, 30);
    // The wooden base (0.86 to 0.99 of the height) and the dark plinth just above it are shared by
    // every shape.
    canvas.FillRoundRect(w * 0.22f, h * 0.86f, w * 0.56f, h * 0.13f, 3, wood);
    canvas.FillRect(w * 0.3f, h * 0.82f, w * 0.4f, h * 0.05f, dark);
    float emblemY = 0, emblemR = 0;
    // Shape 2 is a column with a star on top. The star's outer radius is the smaller of 0.48 of
    // the width and 0.26 of the height, and the emblem is 0.38 of that.
    if (look.shape == 2) {
        canvas.FillRect(w * 0.44f, h * 0.45f, w * 0.12f, h * 0.38f, gold);
        canvas.FillRect(w * 0.4f, h * 0.42f, w * 0.2f, h * 0.05f, dark);
        const float r = std::min(w * 0.48f, h * 0.26f);
        canvas.FillStar(w / 2, h * 0.24f, r, r * 0.5f, 5, 0, gold);
        emblemY = h * 0.25f;
        emblemR = r * 0.38f;
    } else {
        const bool tall = look.shape == 1;
        // The tall goblet is narrower (half-width 0.28 against 0.36 of the width) and deeper (down
        // to 0.5 against 0.46 of the height). Only the wide cup gets ring handles.
        const float cupTop = h * 0.06f, cupBottom = tall ? h * 0.5f : h * 0.46f;
        const float half = tall ? w * 0.28f : w * 0.36f;
        canvas.FillRect(w * 0.45f, cupBottom, w * 0.1f, h * 0.82f - cupBottom, gold);
        canvas.FillEllipse(w / 2, h * 0.66f, w * 0.1f, h * 0.03f, dark);
        if (!tall) {
            canvas.StrokeEllipse(w / 2 - half, h * 0.2f, w * 0.11f, h * 0.1f, std::max(2.0f, w * 0.04f), gold);
            canvas.StrokeEllipse(w / 2 + half, h * 0.2f, w * 0.11f, h * 0.1f, std::max(2.0f, w * 0.04f), gold);
        }
        canvas.FillShape(w / 2 - half, cupTop, w / 2 + half, cupBottom,
                         [&](float x, float y) {
                             const float t = (y - cupTop) / (cupBottom - cupTop);
                             // The half-width at row y is half × sqrt(1 - k t²), with t running
                             // 0..1 down the bowl and k 0.95 for the wide cup or 0.85 for the
                             // goblet. At the bottom the wide cup narrows to sqrt(0.05) ≈ 0.22 of
                             // half and the goblet to sqrt(0.15) ≈ 0.39. The max with 0 keeps the
                             // root defined.
                             const float reach = half * std::sqrt(std::max(0.0f, 1.0f - t * t * (tall ? 0.85f : 0.95f)));
                             return std::fabs(x - w / 2) <= reach;
                         },
                         [&](float x, float) { return Mix(Shade(gold, 1.25f), dark, std::fabs(x - w / 2 + half * 0.3f) / half); });
        // A darker ellipse across the top of the bowl forms its rim.
        canvas.FillEllipse(w / 2, cupTop + 1, half, h * 0.025f, Shade(gold, 0.7f));
        emblemY = (cupTop + cupBottom) / 2;
        // The emblem goes halfway down the bowl, no larger than 0.55 of the half-width or 0.32 of
        // the bowl's depth.
        emblemR = std::min(half * 0.55f, (cupBottom - cupTop) * 0.32f);
    }
    PaintEmblem(canvas, look.emblem, w / 2, emblemY, emblemR);
}

// Two id forms are recognised. IMAGE_TROPHY_ followed only by digits indexes TrophyLooks:
// IMAGE_TROPHY_3 gives SUPER_SCORE, and an index past the end gives null. Any other suffix after
// that prefix, such as IMAGE_TROPHY_TENT, also gives null, so that id falls through to the painter
// map. Otherwise the id must equal IMAGE_ + title + _TROPHY exactly.
const TrophyLook* TrophyLookOf(const std::string& id) {
    const std::vector<TrophyLook>& looks = TrophyLooks();
    const std::string tent = "IMAGE_TROPHY_";
    // rfind starting at position 0 can only match at the start, which makes it a prefix test.
    if (id.rfind(tent, 0) == 0) {
        const std::string number = id.substr(tent.size());
        if (!number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const std::size_t index = std::stoul(number);
            return index < looks.size() ? &looks[index] : nullptr;
        }
        return nullptr;
    }
    for (const TrophyLook& look : looks)
        if (id == std::string("IMAGE_") + look.title + "_TROPHY")
            return &look;
    return nullptr;
}

// ---- tickets, arrow buttons, shout sign, speech balloon ----

// A ticket with notched ends and a perforated stub, the mini game's sign on it: a balloon, a
// candy or a clown's face; yellow, green and blue for the three games.
void PaintTicket(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    static const Rgba kPapers[3] = {MakeRgb(250, 210, 50), MakeRgb(90, 200, 90), MakeRgb(80, 150, 240)};
    // cel % 3 chooses the paper colour here and the sign below: 0 a balloon, 1 a candy, 2 a
    // clown's face.
    const Rgba paper = kPapers[cel % 3];
    const float top = h * 0.15f, height = h * 0.7f;
    // The ticket spans 15% to 85% of the height and is inset 2% from each side. Semicircle notches
    // of 0.16 of its height are cut at mid-height, centred on the canvas edges rather than the
    // inset edges.
    canvas.FillShape(0, top, w, top + height,
                     [&](float x, float y) {
                         const float notch = height * 0.16f;
                         const float mid = top + height / 2;
                         const bool leftNotch = (x * x + (y - mid) * (y - mid)) < notch * notch;
                         const bool rightNotch = ((w - x) * (w - x) + (y - mid) * (y - mid)) < notch * notch;
                         return x >= w * 0.02f && x <= w * 0.98f && y >= top && y <= top + height && !leftNotch &&
                                !rightNotch;
                     },
                     paper);
    const float stubX = w * 0.3f;
    // Perforation dots run every 3 pixels down the stub line at 0.3 of the width.
    for (float y = top + 2; y < top + height - 1; y += 3)
        canvas.FillRect(stubX, y, 1, 1.5f, Shade(paper, 0.55f));
    canvas.StrokeLine(w * 0.06f, top + 2, w * 0.94f, top + 2, std::max(1.0f, h * 0.03f), Shade(paper, 1.3f));
    // The sign is centred between the stub line and the right end, at (0.3 + 0.98) / 2 = 0.64 of
    // the width.
    const float cx = (stubX + w * 0.98f) / 2, cy = top + height / 2, r = std::min(w * 0.22f, height * 0.34f);
    switch (cel % 3) {
        case 0:
            canvas.FillEllipseShaded(cx, cy - r * 0.1f, r * 0.75f, r * 0.9f, MakeRgb(220, 40, 40));
            canvas.StrokeLine(cx, cy + r * 0.8f, cx, cy + r * 1.2f, 1, MakeRgb(90, 60, 40));
            break;
        case 1: WrappedCandy(canvas, cx, cy, r * 1.1f, MakeRgb(220, 50, 120)); break;
        default:
            canvas.FillEllipse(cx, cy, r * 0.8f, r * 0.8f, kWhite);
            canvas.FillEllipse(cx, cy + r * 0.05f, r * 0.22f, r * 0.22f, MakeRgb(220, 30, 30));
            canvas.FillPolygon({{cx - r * 0.6f, cy - r * 0.5f}, {cx + r * 0.6f, cy - r * 0.5f}, {cx, cy - r * 1.2f}},
                               MakeRgb(230, 50, 50));
            break;
    }
    // A small star on the stub.
    canvas.FillStar(stubX / 2 + w * 0.01f, cy, std::min(stubX * 0.35f, height * 0.3f),
                    std::min(stubX * 0.15f, height * 0.13f), 5, 0, Shade(paper, 0.6f));
}

// Round arrow buttons: cels 0 and 1 point right (normal, lit), 2 and 3 point left.
void PaintRoundArrowButton(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Odd cels are lit, and cels from 2 on point left, so cel 3 is a lit left arrow.
    const bool lit = cel % 2 == 1, left = cel >= 2;
    const float r = std::min(w, h) / 2 - 1;
    canvas.FillEllipse(w / 2, h / 2, r, r, kDarkWood);
    canvas.FillEllipseShaded(w / 2, h / 2, r - 2.5f, r - 2.5f, lit ? MakeRgb(110, 170, 255) : MakeRgb(50, 110, 220));
    // d flips the arrow's direction. A right arrow has its tip half the radius right of centre and
    // its base 0.3 of the radius left of it.
    const float d = left ? -1.0f : 1.0f, a = r * 0.5f;
    canvas.FillPolygon({{w / 2 + d * a, h / 2}, {w / 2 - d * a * 0.6f, h / 2 - a}, {w / 2 - d * a * 0.6f, h / 2 + a}},
                       lit ? MakeRgb(255, 255, 200) : kWhite);
}

// The manager's shout: a jagged white sign whose pointer ends at (57,91), the shout on it.
void PaintShoutSign(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width());
    // The burst centre is fixed at y 38 with a vertical radius of 34, so the canvas height is
    // never read.
    const float cx = w / 2, cy = 38, rx = w / 2 - 3, ry = 34;
    std::vector<PointF> burst;
    for (int i = 0; i < 28; ++i) {
        const float angle = i * 6.2832f / 28;
        // The 28 vertices alternate between 0.86 and the full radius, giving 14 spikes.
        const float reach = i % 2 ? 1.0f : 0.86f;
        burst.push_back({cx + std::cos(angle) * rx * reach, cy + std::sin(angle) * ry * reach});
    }
    // The pointer and burst are first filled in the outline colour. The burst is then shrunk
    // toward its centre (95% across, 92% down) and the pointer narrowed, and both are filled
    // light, so the outline shows as a band. At the pointer's tip the band is 3 pixels, 91 against
    // 88.
    canvas.FillPolygon({{50, 60}, {70, 62}, {57, 91}}, kOutline);
    canvas.FillPolygon(burst, kOutline);
    for (PointF& p : burst) {
        p.x = cx + (p.x - cx) * 0.95f;
        p.y = cy + (p.y - cy) * 0.92f;
    }
    canvas.FillPolygon({{52, 60}, {68, 62}, {57, 88}}, MakeRgb(255, 245, 200));
    canvas.FillPolygon(burst, MakeRgb(255, 245, 200));
    // Cel 0 says "Watch out!"; any other cel says "Hurry up!".
    Label(canvas, cel == 0 ? "Watch out!" : "Hurry up!", cx - rx * 0.65f, cy - ry * 0.55f, rx * 1.3f, ry * 1.1f,
          MakeRgb(220, 40, 40), 30);
}

// A white comic speech balloon with its tail at the lower right.
void PaintSpeechBalloonLowerRightTail(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float bodyH = h * 0.78f;
    // The body spans the top 78% of the height. It is drawn dark first, then a white copy inset 2
    // pixels goes over it; the tail, which reaches the bottom, is done the same way.
    canvas.FillRoundRect(2, 2, w - 4, bodyH - 2, bodyH * 0.4f, MakeRgb(60, 60, 60));
    canvas.FillPolygon({{w * 0.66f, bodyH * 0.8f}, {w * 0.8f, bodyH * 0.72f}, {w * 0.9f, h - 1}}, MakeRgb(60, 60, 60));
    canvas.FillRoundRect(4, 4, w - 8, bodyH - 6, bodyH * 0.4f - 2, kWhite);
    canvas.FillPolygon({{w * 0.67f, bodyH * 0.78f}, {w * 0.79f, bodyH * 0.7f}, {w * 0.88f, h - 4}}, kWhite);
}

// ---- main menu front scenery: the two booths and the flag poles ----

struct BoothSpan {
    // The left and right screen x of a booth, and its roof colour.
    float left, right;
    Rgba roof;
};

// Both menu front pictures use these spans, so the roofs in the upper picture and the counters in
// the lower one line up.
const BoothSpan kMenuBooths[2] = {{262, 402, MakeRgb(220, 50, 60)}, {406, 540, MakeRgb(60, 120, 220)}};

// Upper part (drawn at the top of the screen): poles of the two waving flags, and each booth's
// striped gable roof, posts and dark inside with prizes on a shelf.
void PaintMenuFrontUpper(const ResourceRow&, int, Canvas& canvas) {
    for (const PointF& flag : {PointF{208, 30}, PointF{590, 32}}) {
        // Each pole runs from 4 pixels above its flag point down to y 356.
        canvas.FillRect(flag.x - 5, flag.y - 4, 5, 360 - flag.y, MakeRgb(110, 75, 45));
        canvas.FillEllipse(flag.x - 2.5f, flag.y - 6, 4, 4, kGold);
    }
    for (const BoothSpan& booth : kMenuBooths) {
        const float mid = (booth.left + booth.right) / 2;
        // The dark inside spans y 266 to 360, with a shelf at 318. Six prizes sit at y 308, spread
        // in five equal steps over the booth less 24 pixels on each side, their hues stepping by a
        // sixth.
        canvas.FillRect(booth.left + 10, 266, booth.right - booth.left - 20, 94, MakeRgb(70, 40, 35));
        canvas.FillRect(booth.left + 14, 318, booth.right - booth.left - 28, 5, kWood);
        for (int i = 0; i < 6; ++i) {
            const float x = booth.left + 24 + i * (booth.right - booth.left - 48) / 5;
            canvas.FillEllipseShaded(x, 308, 7, 9, FromHsv(i / 6.0f, 0.7f, 0.95f));
        }
        canvas.FillRect(booth.left + 2, 262, 9, 98, kWood);
        canvas.FillRect(booth.right - 11, 262, 9, 98, kWood);
        // The gable roof rises from eaves at y 268, 8 pixels past each side, to an apex at y 218.
        canvas.FillPolygon({{booth.left - 8, 268}, {mid, 218}, {booth.right + 8, 268}}, booth.roof);
        // White slices 1, 3, 5 and 7 of the eight laid over the roof make the stripes.
        for (int i = 1; i < 8; i += 2) {
            const float t0 = i / 8.0f, t1 = (i + 1) / 8.0f;
            canvas.FillPolygon({{mid, 218},
                                {booth.left - 8 + (booth.right - booth.left + 16) * t0, 268},
                                {booth.left - 8 + (booth.right - booth.left + 16) * t1, 268}},
                               MakeRgb(250, 245, 235));
        }
        // Eight scallops run along the eave, each with radius span / 16 so neighbours touch,
        // alternating between roof colour and white.
        const float span = booth.right - booth.left + 16;
        for (int i = 0; i < 8; ++i)
            canvas.FillEllipse(booth.left - 8 + span * (i + 0.5f) / 8, 268, span / 16, 7,
                               i % 2 ? MakeRgb(250, 245, 235) : booth.roof);
    }
}

// Lower part: the grass in front with a sandy walk, and the two booths' counters.
void PaintMenuFrontLower(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.VerticalGradient(0, 0, w, h, MakeRgb(110, 180, 80), MakeRgb(70, 130, 50));
    // A sandy oval walk with a darker border 30 pixels wide at the sides and 12 at the top and
    // bottom.
    canvas.FillEllipse(400, 150, 330, 60, MakeRgb(215, 190, 135));
    canvas.FillEllipse(400, 150, 300, 48, MakeRgb(230, 205, 150));
    for (const BoothSpan& booth : kMenuBooths) {
        // Counters fill each booth span from y 6 to 78, with plank lines every 14 pixels. A dark
        // top bar extends 4 pixels past each side, and a dark strip runs along the lower edge.
        canvas.FillRect(booth.left, 6, booth.right - booth.left, 72, kWood);
        for (float x = booth.left + 12; x < booth.right - 4; x += 14)
            canvas.FillRect(x, 12, 1.5f, 64, Shade(kWood, 0.8f));
        canvas.FillRect(booth.left - 4, 0, booth.right - booth.left + 8, 9, kDarkWood);
        canvas.FillRect(booth.left, 74, booth.right - booth.left, 6, kDarkWood);
    }
}

// ---- dialogs, HUD bar, manager with his board ----

// Top-left corners of the dialog lamps (24 x 24 cels), as the dialogs place them.
const std::vector<PointF>& DialogLampCorners(bool large) {
    // Small dialogs have 12 lamps and large ones 16, ordered round the frame.
    static const std::vector<PointF> small{{12, 13},  {109, 13},  {207, 13}, {304, 13}, {401, 13}, {400, 110},
                                           {401, 207}, {304, 207}, {206, 207}, {110, 207}, {12, 207}, {12, 110}};
    static const std::vector<PointF> largeLamps{{14, 12},  {111, 12},  {208, 12},  {305, 12}, {402, 12},  {402, 109},
                                                {402, 206}, {402, 303}, {402, 400}, {305, 400}, {208, 400}, {111, 400},
                                                {14, 400},  {14, 303},  {14, 206},  {14, 109}};
    return large ? largeLamps : small;
}

// The dialog board: a framed panel with a lamp socket wherever a lamp is drawn.
void PaintDialogFrame(const ResourceRow& row, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillRoundRect(0, 0, w, h, 28, MakeRgb(70, 35, 20));
    canvas.FillRoundRect(6, 6, w - 12, h - 12, 24, MakeRgb(120, 40, 90));
    canvas.FillRoundRect(40, 40, w - 80, h - 80, 16, MakeRgb(90, 25, 70));
    // Only the exact id IMAGE_LARGE_DIALOG takes the large set. Each socket is centred 12 pixels
    // into its lamp's 24 x 24 cel.
    for (const PointF& corner : DialogLampCorners(row.id == "IMAGE_LARGE_DIALOG")) {
        canvas.FillEllipse(corner.x + 12, corner.y + 12, 10, 10, kGold);
        canvas.FillEllipse(corner.x + 12, corner.y + 12, 8, 8, MakeRgb(60, 40, 20));
    }
}

// Dialog lamps: cel 0 bulb A, 1 its glow, 2 bulb B, 3 its glow; a glow shares its bulb's cel.
void PaintDialogLamp(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Cels 0 and 1 are yellow, 2 and 3 red-orange. An odd cel draws only the soft glow; an even
    // one draws the bulb with a highlight.
    const Rgba colour = cel < 2 ? MakeRgb(255, 220, 70) : MakeRgb(255, 110, 90);
    if (cel % 2 == 1) {
        canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, Shade(colour, 1.2f), 1.3f);
        return;
    }
    canvas.FillEllipseShaded(w / 2, h / 2, w * 0.3f, h * 0.3f, Shade(colour, 0.85f));
    canvas.FillEllipse(w * 0.42f, h * 0.4f, w * 0.08f, h * 0.08f, MakeRgb(255, 255, 230));
}

// Glow round the highlighted progress arrow: cel 0 goal (green), cel 1 expert (orange).
void PaintArrowGlow(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = cel == 0 ? MakeRgb(150, 255, 150) : MakeRgb(255, 200, 110);
    // Two blobs of the same colour: a wide one over the whole cel and a smaller one 0.3 of its
    // size.
    canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, colour, 1.0f);
    canvas.SoftBlob(w / 2, h / 2, w * 0.3f, h * 0.3f, colour, 1.5f);
}

// The top HUD bar: wood with rivets, the level number's box at the left, the sunken arrow
// track (x 93..539, y 18..42) and a plain stretch at the right under the Menu button.
void PaintHudBar(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The wood is blended from a lighter shade at the top to a darker one at the bottom, with
    // 3-pixel dark strips along the top and bottom.
    canvas.FillShape(0, 0, w, h, [](float, float) { return true; },
                     [&](float, float y) { return Mix(Shade(kWood, 1.15f), Shade(kWood, 0.75f), y / h); });
    canvas.FillRect(0, 0, w, 3, kDarkWood);
    canvas.FillRect(0, h - 3, w, 3, kDarkWood);
    canvas.FillRoundRect(4, 14, 42, 36, 8, kGold);
    canvas.FillRoundRect(7, 17, 36, 30, 6, MakeRgb(50, 30, 20));
    // The arrow track is a dark wood frame with a sunken inside inset 3 pixels.
    canvas.FillRoundRect(88, 14, 456, 32, 10, kDarkWood);
    canvas.FillRoundRect(91, 17, 450, 26, 8, MakeRgb(45, 28, 18));
    // Gold rivets sit at these x positions, 10 pixels from the top and the bottom.
    for (const float x : {60.0f, 74.0f, 560.0f, 574.0f, 630.0f})
        for (const float y : {10.0f, h - 10})
            canvas.FillEllipse(x, y, 2.2f, 2.2f, kGold);
}

// The circus manager holding up a big board with both hands: head and top hat above, the
// board's face left plain for the two buttons drawn on it.
void PaintManagerWithBoard(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float cx = w / 2;
    const Rgba coat = MakeRgb(40, 35, 45), red = MakeRgb(200, 30, 40);
    // The coat body starts at y 118. The shirt front, red tie, bow tie, neck and head follow, each
    // later part sitting over the earlier ones.
    canvas.FillRoundRect(cx - 70, 118, 140, h - 118, 40, coat);
    canvas.FillPolygon({{cx - 30, 118}, {cx + 30, 118}, {cx, 180}}, kWhite);
    canvas.FillPolygon({{cx - 14, 124}, {cx + 14, 124}, {cx, 170}}, red);
    canvas.FillPolygon({{cx, 128}, {cx - 16, 120}, {cx - 16, 136}}, kBlack);
    canvas.FillPolygon({{cx, 128}, {cx + 16, 120}, {cx + 16, 136}}, kBlack);
    canvas.FillRect(cx - 10, 100, 20, 22, kSkin);
    canvas.FillEllipseShaded(cx, 78, 34, 38, kSkin);
    for (const float side : {-1.0f, 1.0f}) {
        canvas.FillEllipse(cx + side * 12, 72, 4, 5, kBlack);
        canvas.FillEllipse(cx + side * 13, 58, 9, 2.5f, MakeRgb(60, 40, 30));
        canvas.FillEllipse(cx + side * 13, 96, 14, 5, MakeRgb(60, 40, 30));  // moustache
        canvas.FillEllipse(cx + side * 34, 80, 6, 9, Shade(kSkin, 0.9f));
    }
    canvas.FillEllipse(cx, 84, 6, 6, Shade(kSkin, 0.85f));
    canvas.FillEllipse(cx, 44, 56, 9, kBlack);
    // The top hat has its brim at y 44 and a crown starting at y -2, so it runs off the top edge;
    // the red band spans 30 to 39.
    canvas.FillRoundRect(cx - 34, -2, 68, 48, 6, kBlack);
    canvas.FillRect(cx - 34, 30, 68, 9, red);
    // The board he holds up, and his hands on its top corners.
    const float top = 168, left = 16, right = w - 16;
    // The board runs from y 168 to 6 above the bottom, 16 pixels in from each side, in three
    // nested layers. Its plain face is left free for the buttons.
    canvas.FillRoundRect(left, top, right - left, h - top - 6, 14, kDarkWood);
    canvas.FillRoundRect(left + 6, top + 6, right - left - 12, h - top - 18, 10, MakeRgb(240, 225, 180));
    canvas.FillRoundRect(left + 14, top + 14, right - left - 28, h - top - 34, 8, MakeRgb(250, 240, 205));
    for (const float side : {-1.0f, 1.0f}) {
        const float handX = cx + side * (w / 2 - 40);
        // The arms are drawn after the board, from the shoulders (60 pixels out at y 140) to hands
        // 40 in from the sides at the board's top. This puts the white gloves on the board's edge.
        canvas.StrokeLine(cx + side * 60, 140, handX, top + 4, 22, coat);
        canvas.FillEllipse(handX, top + 6, 13, 11, kWhite);  // gloves
    }
}

// A Ferris-wheel gondola: a round-bottomed car under a hanger bar, red or blue.
void PaintGondola(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Odd cels are blue, even cels red.
    const Rgba colour = cel % 2 ? MakeRgb(60, 120, 230) : MakeRgb(220, 50, 50);
    canvas.StrokeLine(w / 2, 2, w / 2, h * 0.4f, 2.5f, MakeRgb(90, 90, 100));
    canvas.FillEllipse(w / 2, 3, 3, 3, MakeRgb(90, 90, 100));
    canvas.FillShape(w * 0.1f, h * 0.38f, w * 0.9f, h * 0.95f,
                     [&](float x, float y) {
                         // The car is the lower half of an ellipse centred at 0.4 of the height,
                         // with radii of 0.4 of the width and 0.55 of the height. The bar drawn
                         // next covers its flat top.
                         const float dx = (x - w / 2) / (w * 0.4f), dy = (y - h * 0.4f) / (h * 0.55f);
                         return y >= h * 0.4f && dx * dx + dy * dy <= 1;
                     },
                     colour);
    canvas.FillRect(w * 0.08f, h * 0.36f, w * 0.84f, h * 0.08f, Shade(colour, 0.6f));
    canvas.FillRect(w * 0.2f, h * 0.55f, w * 0.6f, h * 0.05f, Shade(colour, 1.4f));
}

// The hiscore wheel: a double rim with spokes and lights (no gondolas).
void PaintBigWheelRim(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The radius is fixed at 162, whatever the canvas size.
    const float cx = w / 2, cy = h / 2, r = 162;
    const Rgba steel = MakeRgb(235, 235, 245);
    for (int i = 0; i < 16; ++i) {
        const float a = i * 6.2832f / 16;
        canvas.StrokeLine(cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, 2.5f, steel);
    }
    canvas.StrokeEllipse(cx, cy, r, r, 5, steel);
    canvas.StrokeEllipse(cx, cy, r - 14, r - 14, 3, steel);
    for (int i = 0; i < 32; ++i) {
        // 32 lights sit at half steps, (i + 0.5) / 32 of a turn, while the spokes fall on whole
        // steps of 2 / 32, so no light sits on a spoke. The lights run between the two rims, at r
        // - 7.
        const float a = (i + 0.5f) * 6.2832f / 32;
        canvas.FillEllipse(cx + std::cos(a) * (r - 7), cy + std::sin(a) * (r - 7), 3, 3,
                           i % 2 ? MakeRgb(255, 220, 80) : MakeRgb(255, 120, 160));
    }
}

// Inside the trophy tent: soft canvas stripes darkening toward the floor, a scalloped canopy
// at the top, two shelves for the trophies and the two unlit bulb strings over them.
void PaintTrophyTentInterior(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Ten stripes 80 pixels wide cover 800 pixels, each blended to a darker shade at the bottom.
    for (int i = 0; i < 10; ++i) {
        const Rgba stripe = i % 2 ? MakeRgb(190, 70, 70) : MakeRgb(235, 215, 185);
        canvas.FillShape(i * 80.0f, 0, i * 80.0f + 80, h, [](float, float) { return true; },
                         [&](float, float y) { return Mix(stripe, Shade(stripe, 0.55f), y / h); });
    }
    // Floor boards start at y 540.
    canvas.FillRect(0, 540, w, h - 540, MakeRgb(120, 80, 45));
    for (float x = 0; x < w; x += 60)
        canvas.FillRect(x, 540, 2, h - 540, MakeRgb(95, 60, 35));
    // The canopy band is 40 high, with 16 scallops every 50 pixels and gold dots under them.
    canvas.FillRect(0, 0, w, 40, MakeRgb(170, 40, 50));
    for (int i = 0; i < 16; ++i)
        canvas.FillEllipse(25 + i * 50.0f, 40, 26, 16, i % 2 ? MakeRgb(235, 215, 185) : MakeRgb(170, 40, 50));
    for (int i = 0; i < 16; ++i)
        canvas.FillEllipse(25 + i * 50.0f, 56, 4, 4, kGold);
    // Shelves sit at y 296 and 490, each with three triangular brackets.
    for (const float shelf : {296.0f, 490.0f}) {
        canvas.FillRect(40, shelf, 720, 16, MakeRgb(130, 80, 40));
        canvas.FillRect(40, shelf, 720, 4, MakeRgb(170, 115, 65));
        for (const float x : {70.0f, 400.0f, 730.0f})
            canvas.FillPolygon({{x - 8, shelf + 16}, {x + 8, shelf + 16}, {x, shelf + 36}}, MakeRgb(100, 60, 30));
    }
    // Bulb wires hang at y 149 and 319, with bulbs every 50 pixels from x 40.
    for (const float wire : {149.0f, 319.0f}) {
        canvas.StrokeLine(20, wire, 780, wire, 2, MakeRgb(60, 40, 20));
        for (float x = 40; x < 780; x += 50)
            canvas.FillEllipse(x, wire + 6, 6, 8, MakeRgb(150, 130, 90));
    }
}

// The loading screen: the fairground under a blue sky, a big top and a Ferris wheel behind the
// title, bunting at the top left, and the ground left plain where the progress bar goes.
void PaintLoadingScreen(const ResourceRow&, int, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Sky covers the top 70% of the height and grass the rest.
    canvas.VerticalGradient(0, 0, w, h * 0.7f, MakeRgb(90, 160, 235), MakeRgb(190, 225, 250));
    canvas.VerticalGradient(0, h * 0.7f, w, h * 0.3f, MakeRgb(100, 175, 80), MakeRgb(60, 125, 50));
    // Ferris wheel on the right.
    const float wx = 640, wy = 250, wr = 130;
    // The wheel's legs run from the hub at (640, 250) to 0.72 of the height. Each of the 12 spokes
    // has a coloured gondola hanging at its rim end.
    canvas.StrokeLine(wx, wy, wx - 70, h * 0.72f, 8, MakeRgb(200, 60, 70));
    canvas.StrokeLine(wx, wy, wx + 70, h * 0.72f, 8, MakeRgb(200, 60, 70));
    for (int i = 0; i < 12; ++i) {
        const float a = i * 6.2832f / 12;
        canvas.StrokeLine(wx, wy, wx + std::cos(a) * wr, wy + std::sin(a) * wr, 2, kWhite);
        canvas.FillRoundRect(wx + std::cos(a) * wr - 9, wy + std::sin(a) * wr, 18, 14, 4, FromHsv(i / 12.0f, 0.7f, 0.95f));
    }
    canvas.StrokeEllipse(wx, wy, wr, wr, 4, kWhite);
    canvas.FillEllipse(wx, wy, 9, 9, kGold);
    // Tents on the left and in the middle.
    MapTent(canvas, 40, 230, 220, 190, MakeRgb(220, 50, 50));
    MapTent(canvas, 300, 300, 150, 120, MakeRgb(60, 130, 230));
    // Bunting across the top left; the top right stays clear for the loading text.
    for (int i = 0; i < 8; ++i) {
        // Eight pennants sit 50 pixels apart, their tops following a small sine wave, under a
        // string running from y 18 to 22.
        const float x = 10 + i * 50.0f, y = 18 + 10 * std::sin(i * 0.8f);
        canvas.FillPolygon({{x, y}, {x + 40, y + 4}, {x + 20, y + 30}}, FromHsv(i / 8.0f, 0.75f, 0.95f));
    }
    canvas.StrokeLine(0, 18, 420, 22, 2, MakeRgb(90, 70, 50));
    // The title is written in gold in a large box over the middle of the scene.
    Label(canvas, "Zingaroo", 150, 120, 500, 140, MakeRgb(255, 220, 60), 96);
}

// The badge under each mini-game button: a ribbon promising prizes, in the game's ticket colour;
// the second column greyed for a game without tickets.
void PaintPrizeRibbon(const ResourceRow&, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    static const Rgba kColours[3] = {MakeRgb(230, 170, 20), MakeRgb(60, 170, 70), MakeRgb(50, 120, 220)};
    // cel / 2 picks the game's colour and cel % 2 the column, so cel 5 is game 2, greyed.
    const Rgba colour = kColours[(cel / 2) % 3];
    // Ribbon tails 22 wide at each end, with a V cut 8 pixels deep at mid-height, go under the
    // main band.
    canvas.FillPolygon({{0, 4}, {22, 4}, {22, h - 2}, {0, h - 2}, {8, h / 2 + 1}}, Shade(colour, 0.7f));
    canvas.FillPolygon({{w, 4}, {w - 22, 4}, {w - 22, h - 2}, {w, h - 2}, {w - 8, h / 2 + 1}}, Shade(colour, 0.7f));
    canvas.FillRoundRect(14, 1, w - 28, h - 5, 4, colour);
    Label(canvas, "Win prizes!", 20, 2, w - 40, h - 7, kWhite, 18);
    if (cel % 2 == 1)
        Greyed(canvas);
}

using CelPainter = std::function<void(const ResourceRow&, int, Canvas&)>;

// Maps each resource id to its painter and is built once. Several ids share a painter, which then
// tells them apart by id or cel. Trophy ids are not keys here; PaintScreenArtCel looks them up
// first.
const std::map<std::string, CelPainter>& Painters() {
    static const std::map<std::string, CelPainter> painters{
        {"IMAGE_MINI_GAME_BUTTONS", PaintMiniGameButton},
        {"IMAGE_MM_FLAG", PaintPennant},
        {"IMAGE_GOAL_REACHED_FLAG", PaintGoalFlag},
        {"IMAGE_EXPERT_GOAL_REACHED_FLAG", PaintGoalFlag},
        {"IMAGE_HEART", PaintLifeHeart},
        {"IMAGE_MAP_BOX", PaintInfoBoard},
        {"IMAGE_TARGET", PaintTargetMarker},
        {"IMAGE_TARGET_LARGE", PaintTargetMarker},
        {"IMAGE_TEST", PaintTestCard},
        {"IMAGE_DIALOG_CLOWN", PaintDialogClown},
        {"IMAGE_DIALOG_CLOWN_NEW", PaintDialogClown},
        {"IMAGE_SALESMAN_NORMAL", PaintSalesmanBody},
        {"IMAGE_MM_COUPLE", PaintMenuCouple},
        {"IMAGE_MM_COUPLE_EYES", PaintCoupleEyes},
        {"IMAGE_MM_GRANNA", PaintMenuGranny},
        {"IMAGE_MM_ROLLER", PaintRollerCoaster},
        {"IMAGE_MM_TOP_BLATZER_BUTTON", PaintHiscoreSign},
        {"IMAGE_MM_PLAYER_BUTTON", PaintPlayerSign},
        {"IMAGE_MAP", PaintParkMapPicture},
        {"IMAGE_MAP_WINS", PaintPrizeRibbon},
        {"IMAGE_LOADING", PaintLoadingScreen},
        {"IMAGE_TROPHY_TENT", PaintTrophyTentInterior},
        {"IMAGE_TOP_BLATZER_WHEEL_BOWL", PaintGondola},
        {"IMAGE_TOP_BLATZER_WHEEL", PaintBigWheelRim},
        {"IMAGE_LARGE_DIALOG", PaintDialogFrame},
        {"IMAGE_SMALL_DIALOG", PaintDialogFrame},
        {"IMAGE_DIALOG_LAMPS", PaintDialogLamp},
        {"IMAGE_GLOWING_ARROWS", PaintArrowGlow},
        {"IMAGE_INTERFACE", PaintHudBar},
        {"IMAGE_RESULT_MANAGER", PaintManagerWithBoard},
        {"IMAGE_MM_FRONT_TOP", PaintMenuFrontUpper},
        {"IMAGE_MM_FRONT", PaintMenuFrontLower},
        {"IMAGE_TICKET_BONUS", PaintTicket},
        {"IMAGE_MINI_GAME_TICKETS", PaintTicket},
        {"IMAGE_SMALL_MG_TICKETS", PaintTicket},
        {"IMAGE_BALLOON_NEXT_BUTTON", PaintRoundArrowButton},
        {"IMAGE_WATCH_OUT", PaintShoutSign},
        {"IMAGE_SMALL_TEXT_BALLOON", PaintSpeechBalloonLowerRightTail},
        {"IMAGE_MAP_ENTRE_OVERLAY", PaintMapOverlay},
        {"IMAGE_MAP_TENT_OVERLAY", PaintMapOverlay},
        {"IMAGE_MAP_START_SMASH_MANIA",
         [](const ResourceRow& row, int cel, Canvas& c) {
             // Writes the text WordsFor returns for this row and cel over the whole canvas, less 2
             // pixels all round.
             Label(c, WordsFor(row, cel), 2, 2, float(c.Width() - 4), float(c.Height() - 4), MakeRgb(255, 235, 110), 26);
         }},
        {"IMAGE_MAP_SMASHING_SAUCER_SIGN", [](const ResourceRow& row, int cel, Canvas& c) { WordSign(c, WordsFor(row, cel)); }},
        {"IMAGE_MAP_TROPHY_TENT_SIGN", [](const ResourceRow& row, int cel, Canvas& c) { WordSign(c, WordsFor(row, cel)); }},
    };
    return painters;
}

}  // namespace

// Trophy ids are checked first because they are not keys in the painter map. IMAGE_TROPHY_TENT is
// not a trophy id to TrophyLookOf, so it reaches the map. Any other unknown id returns false and
// leaves the canvas untouched.
bool PaintScreenArtCel(const ResourceRow& row, int cel, Canvas& canvas) {
    if (const TrophyLook* look = TrophyLookOf(row.id)) {
        PaintTitledTrophy(canvas, *look);
        return true;
    }
    // Painters() returns the same static map on every call, so comparing against its end() is
    // valid.
    const auto found = Painters().find(row.id);
    if (found == Painters().end())
        return false;
    found->second(row, cel, canvas);
    return true;
}

}  // namespace Vorn::Gen
