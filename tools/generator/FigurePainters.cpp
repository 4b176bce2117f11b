// Painters of balloons, people and faces.

#include "tools/generator/Painters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tools/generator/PaintKit.h"

namespace Vorn::Gen {

// Paints a balloon body that runs from y = 2 down to 3 px above the knot anchor, centred on the x
// of the hit anchor (or hit_head). Without a knot anchor the knot sits mid-width, 4 px above the
// bottom. After the body come the features of the id's kind, then the knot.
void PaintBalloon(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Anchor* knot = row.FindAnchor("knot");
    const Anchor* hit = row.FindAnchor("hit");
    if (!hit)
        hit = row.FindAnchor("hit_head");
    const float knotX = knot ? float(knot->x) : w / 2;
    const float knotY = knot ? float(knot->y) : h - 4;
    const float cx = hit ? float(hit->x) : w / 2;
    const float top = 2.0f;
    // Keeps the body at least 8 px tall, so ry is never under 4.
    const float bottom = std::max(top + 8, knotY - 3);
    // The radius stops 2 px short of the nearer side. Example: w = 40 and cx = 15 give min(15, 25)
    // - 2 = 13, with 4 as the floor.
    const float rx = std::max(4.0f, std::min(cx, w - cx) - 2);
    const float ry = (bottom - top) / 2;
    // A row with several cels and no knot anchor passes its cel count to IndexedColour; any other
    // row passes 1.
    Rgba colour = IndexedColour(row, cel, row.CelCount() > 1 && !knot ? row.CelCount() : 1);
    const std::string id = row.id;
    // Deflating animations shrink cel by cel.
    float shrink = 1.0f;
    // Cel 0 is full size and each later cel is smaller. With 5 cels, cel 4 gives 1 - 0.6 * 4 / 5 =
    // 0.52, and the scale never falls to 0.4 because cel stays below the count.
    if (Has(id, "_HIT") && row.CelCount() > 1)
        shrink = 1.0f - 0.6f * cel / float(row.CelCount());
    const float bx = rx * shrink, by = ry * shrink;
    // Measuring the centre up from the fixed bottom keeps a shrinking body resting on its knot
    // instead of shrinking toward the middle.
    const float bcy = bottom - by;
    // Two shaded lobes above a triangle whose point is at the bottom make the heart.
    if (Has(id, "HEART")) {
        canvas.FillEllipseShaded(cx - bx * 0.5f, bcy - by * 0.35f, bx * 0.55f, by * 0.55f, colour);
        canvas.FillEllipseShaded(cx + bx * 0.5f, bcy - by * 0.35f, bx * 0.55f, by * 0.55f, colour);
        canvas.FillPolygon({{cx - bx, bcy - by * 0.2f}, {cx + bx, bcy - by * 0.2f}, {cx, bottom}}, colour);
    } else if (Has(id, "STAR_BALLOON")) {
        // Uses the smaller radius so the five-point star fits both ways.
        canvas.FillStar(cx, bcy, std::min(bx, by), std::min(bx, by) * 0.5f, 5, 0, colour);
    } else {
        canvas.FillEllipseShaded(cx, bcy, bx, by, colour);
    }
    // Features that tell the animal and character balloons apart.
    const Rgba dark = Shade(colour, 0.45f);
    // Only the first test that passes adds features, so an id that matches two kinds gets the
    // earlier kind's look.
    if (Has(id, "BIRD")) {
        canvas.FillPolygon(
            {{cx + bx * 0.8f, bcy - by * 0.2f}, {cx + bx * 1.15f, bcy}, {cx + bx * 0.8f, bcy + by * 0.15f}},
            MakeRgb(250, 160, 30));
        canvas.FillEllipse(cx + bx * 0.4f, bcy - by * 0.3f, 2.5f, 2.5f, kBlack);
    } else if (Has(id, "FISH")) {
        canvas.FillPolygon(
            {{cx - bx * 0.8f, bcy}, {cx - bx * 1.05f, bcy - by * 0.5f}, {cx - bx * 1.05f, bcy + by * 0.5f}}, dark);
        canvas.FillEllipse(cx + bx * 0.45f, bcy - by * 0.2f, 2.5f, 2.5f, kBlack);
    } else if (Has(id, "GLIMBO")) {
        // One big mad eye.
        canvas.FillEllipse(cx, bcy - by * 0.15f, bx * 0.45f, bx * 0.45f, kWhite);
        // The iris and pupil sit right of and below the white's centre, which gives the off-centre
        // stare.
        canvas.FillEllipse(cx + bx * 0.1f, bcy - by * 0.1f, bx * 0.18f, bx * 0.18f, MakeRgb(200, 30, 30));
        canvas.FillEllipse(cx + bx * 0.1f, bcy - by * 0.1f, bx * 0.08f, bx * 0.08f, kBlack);
        canvas.StrokeLine(cx - bx * 0.5f, bcy - by * 0.55f, cx + bx * 0.4f, bcy - by * 0.4f, std::max(2.0f, bx * 0.08f),
                          dark);
        // Shrink is below 1 only on cels after the first of a multi-cel _HIT row, so the mouth
        // line shows only while it deflates.
        if (shrink < 1.0f)
            canvas.StrokeLine(cx - bx * 0.4f, bcy + by * 0.3f, cx + bx * 0.4f, bcy + by * 0.4f, 2, dark);
    } else if (Has(id, "PIG") || Has(id, "ELEPHANT") || Has(id, "DRAGON") || Has(id, "GIRL_BALLOON") ||
               Has(id, "MOON") || Has(id, "FLOWER") || Has(id, "DOG")) {
        // The minimum radii of 2 and 1 px keep the eyes visible on small balloons; the pupils sit
        // slightly lower than the whites.
        canvas.FillEllipse(cx - bx * 0.3f, bcy - by * 0.25f, std::max(2.0f, bx * 0.14f), std::max(2.0f, bx * 0.14f),
                           kWhite);
        canvas.FillEllipse(cx + bx * 0.3f, bcy - by * 0.25f, std::max(2.0f, bx * 0.14f), std::max(2.0f, bx * 0.14f),
                           kWhite);
        canvas.FillEllipse(cx - bx * 0.3f, bcy - by * 0.22f, std::max(1.0f, bx * 0.07f), std::max(1.0f, bx * 0.07f),
                           kBlack);
        canvas.FillEllipse(cx + bx * 0.3f, bcy - by * 0.22f, std::max(1.0f, bx * 0.07f), std::max(1.0f, bx * 0.07f),
                           kBlack);
        if (Has(id, "PIG"))
            canvas.FillEllipse(cx, bcy + by * 0.15f, bx * 0.25f, by * 0.15f, Shade(colour, 0.8f));
        if (Has(id, "ELEPHANT"))
            canvas.StrokeLine(cx, bcy, cx + bx * 0.1f, bcy + by * 0.7f, std::max(3.0f, bx * 0.18f),
                              Shade(colour, 0.85f));
    }
    // The knot at the knot point.
    canvas.FillPolygon({{knotX - 4, knotY + 1}, {knotX + 4, knotY + 1}, {knotX, bottom - 2}}, Shade(colour, 0.75f));
}

// The three layers of the dog balloon, each in the colour of its pop particles (head green,
// front pink, back blue), placed round its hit point.
void PaintDogPart(const ResourceRow& row, Canvas& canvas) {
    // Uses fixed pixel positions, not the canvas size or anchors. A row whose id has neither HEAD
    // nor FRONT gets the blue back layer.
    if (Has(row.id, "HEAD")) {
        const Rgba green = MakeRgb(60, 180, 70);
        canvas.FillEllipseShaded(30, 40, 24, 20, green);
        canvas.FillEllipseShaded(18, 22, 8, 14, green);
        canvas.FillEllipse(22, 36, 3, 3, kBlack);
    } else if (Has(row.id, "FRONT")) {
        const Rgba pink = MakeRgb(245, 120, 190);
        canvas.FillEllipseShaded(44, 72, 24, 13, pink);
        canvas.FillEllipseShaded(32, 94, 7, 12, pink);
        canvas.FillEllipseShaded(46, 94, 7, 12, pink);
    } else {
        const Rgba blue = MakeRgb(50, 110, 230);
        canvas.FillEllipseShaded(72, 70, 22, 13, blue);
        canvas.FillEllipseShaded(70, 90, 7, 12, blue);
        canvas.FillEllipseShaded(88, 60, 6, 14, blue);
    }
}

// Head and shoulders looking out of a hole: the head sits between its top and face anchors
// (the face is what cakes are scored on); a couple has a second person on the right.
void PaintPeeper(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba clothes = MainColour(row);
    const Rgba skin = MakeRgb(250, 205, 165);
    const Anchor* face = row.FindAnchor("face");
    const Anchor* headTop = row.FindAnchor("headTop");
    const float faceX = face ? float(face->x) : w / 2;
    const float faceY = face ? float(face->y) : h * 0.4f;
    // Without a headTop anchor, the top is 0.28 of the smaller side above the face point.
    const float top = headTop ? float(headTop->y) : faceY - std::min(w, h) * 0.28f;
    // Example: top 10 and face 30 give headR 15 and headY 25, so the face point lands 5 px below
    // the head's centre. The radius is never under 6.
    const float headR = std::max(6.0f, (faceY - top) * 0.75f);
    const float headY = top + headR;
    std::vector<float> people{faceX};
    // The partner stands mirrored across the canvas, at w - faceX.
    if (Has(row.id, "COUPLE"))
        people.push_back(w - faceX);
    for (std::size_t i = 0; i < people.size(); ++i) {
        const float x = people[i];
        // The partner's shirt comes from a different string than the first person's colour, so the
        // two are picked apart.
        const Rgba shirt = i == 0 ? clothes : Shade(HashedColour(row.id + "partner"), 0.9f);
        // The shoulders start 0.8 radius below the head's centre, under the chin, and are drawn
        // before the head so the head covers their top.
        canvas.FillRoundRect(x - headR * 1.4f, headY + headR * 0.8f, headR * 2.8f, h - headY, headR * 0.5f, shirt);
        canvas.FillEllipseShaded(x, headY, headR, headR * 1.1f, skin);
        canvas.FillEllipse(x - headR * 0.35f, headY - headR * 0.1f, 2.5f, 2.5f, kBlack);
        canvas.FillEllipse(x + headR * 0.35f, headY - headR * 0.1f, 2.5f, 2.5f, kBlack);
        // Odd cels open the mouth wider to laugh.
        const bool laughing = cel % 2 == 1;
        canvas.FillEllipse(x, headY + headR * 0.45f, headR * 0.35f, laughing ? headR * 0.2f : headR * 0.08f,
                           MakeRgb(150, 30, 30));
        if (Has(row.id, "HAT") || Has(row.id, "MANAGER"))
            canvas.FillRect(x - headR, top - headR * 0.3f, headR * 2, headR * 0.5f, Shade(clothes, 0.5f));
        if (Has(row.id, "CLOWN"))
            canvas.FillEllipse(x, headY + headR * 0.1f, headR * 0.2f, headR * 0.2f, MakeRgb(230, 30, 30));
    }
}

// A hand holding a lollipop.
void PaintLollipopHand(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The stick is drawn first so the sweet and the hand cover its ends.
    canvas.StrokeLine(w / 2, h * 0.85f, w / 2, h * 0.35f, 2, MakeRgb(240, 240, 240));
    canvas.FillEllipseShaded(w / 2, h * 0.25f, w * 0.4f, w * 0.4f, MakeRgb(240, 80, 160));
    canvas.FillEllipseShaded(w / 2, h * 0.8f, w * 0.3f, h * 0.17f, MakeRgb(250, 205, 165));
}

// A black top hat with a red band.
void PaintTopHat(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba black = MakeRgb(40, 40, 50);
    // The crown is drawn first, then the brim across its lower part, then the band over both.
    canvas.FillRoundRect(w * 0.15f, 4, w * 0.7f, h * 0.7f, 8, black);
    canvas.FillRoundRect(2, h * 0.65f, w - 4, h * 0.3f, 10, black);
    canvas.FillRect(w * 0.15f, h * 0.5f, w * 0.7f, h * 0.1f, MakeRgb(200, 40, 40));
}

// Draws a standing figure for the cel, or hands PEEPER rows to PaintPeeper before anything is
// drawn. The legs, body and arms come before the head and the extras, so the extras lie on top.
void PaintPerson(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba clothes = MainColour(row);
    const Rgba skin = MakeRgb(250, 205, 165);
    const Rgba trousers = Shade(HashedColour(row.id + "legs"), 0.6f);
    const bool peeper = Has(row.id, "PEEPER");
    const float cx = w / 2;
    if (peeper) {
        PaintPeeper(row, cel, canvas);
        return;
    }
    // A standing figure whose feet touch the bottom of the cel.
    const float unit = h / 8.0f;
    // The head is sized from the height but is capped at 0.22 of the width, so narrow cels still
    // fit it.
    const float headR = std::min(unit * 0.55f, w * 0.22f);
    const float headY = headR + 1;
    const float shoulderY = headY + headR + unit * 0.2f;
    const float hipY = h * 0.58f;
    const float bodyW = std::min(w * 0.4f, unit * 1.6f);
    // A four-cel walk: cel % 4 of 0 spreads the legs one way, 2 the other way, and 1 and 3 keep
    // them straight.
    const float swing = (cel % 4 == 1 || cel % 4 == 3) ? 0.0f : (cel % 4 == 0 ? 1.0f : -1.0f);
    const float legW = std::max(3.0f, bodyW * 0.28f);
    // The legs end half their width above the bottom, so their round ends just touch it.
    canvas.StrokeLine(cx - bodyW * 0.2f, hipY, cx - bodyW * 0.2f - swing * unit * 0.6f, h - legW / 2, legW, trousers);
    canvas.StrokeLine(cx + bodyW * 0.2f, hipY, cx + bodyW * 0.2f + swing * unit * 0.6f, h - legW / 2, legW, trousers);
    // The body runs 0.3 unit past the hips to cover the tops of the legs.
    canvas.FillRoundRect(cx - bodyW / 2, shoulderY, bodyW, hipY - shoulderY + unit * 0.3f, bodyW * 0.25f, clothes);
    // Arms: one to the hand anchor when there is one.
    const Anchor* hand = row.FindAnchor("hand");
    const float armW = std::max(3.0f, legW * 0.8f);
    if (hand) {
        // The arm toward the hand anchor leaves from the shoulder on the hand's side and ends in a
        // hand at the anchor. The other arm hangs out toward the hip.
        const float sx = hand->x < cx ? cx - bodyW / 2 : cx + bodyW / 2;
        canvas.StrokeLine(sx, shoulderY + armW, float(hand->x), float(hand->y), armW, clothes);
        canvas.FillEllipse(float(hand->x), float(hand->y), armW * 0.7f, armW * 0.7f, skin);
        const float ox = hand->x < cx ? cx + bodyW / 2 : cx - bodyW / 2;
        canvas.StrokeLine(ox, shoulderY + armW, ox + (hand->x < cx ? unit * 0.4f : -unit * 0.4f), hipY, armW, clothes);
    } else {
        canvas.StrokeLine(cx - bodyW / 2, shoulderY + armW, cx - bodyW / 2 - unit * 0.5f, hipY, armW, clothes);
        canvas.StrokeLine(cx + bodyW / 2, shoulderY + armW, cx + bodyW / 2 + unit * 0.5f, hipY, armW, clothes);
    }
    canvas.FillEllipseShaded(cx, headY, headR, headR, skin);
    // A single eye right of the centre.
    canvas.FillEllipse(cx + headR * 0.35f, headY - headR * 0.15f, std::max(1.0f, headR * 0.12f),
                       std::max(1.0f, headR * 0.12f), kBlack);
    if (Has(row.id, "ACADEMIC"))
        canvas.FillRect(cx - headR * 1.2f, headY - headR * 1.2f, headR * 2.4f, headR * 0.35f, kBlack);
    if (Has(row.id, "ENGLISH") || Has(row.id, "SALESMAN"))
        canvas.FillRect(cx - headR * 0.8f, headY - headR * 1.6f, headR * 1.6f, headR * 0.8f, kBlack);
    if (Has(row.id, "OLD_WOMAN") || Has(row.id, "GRANNA"))
        canvas.FillEllipse(cx, headY - headR * 0.8f, headR * 0.6f, headR * 0.4f, MakeRgb(200, 200, 205));
    if (Has(row.id, "BIKER")) {
        // The wheel is sized from the width and the height, whichever is tighter, and rests 1 px
        // above the bottom.
        const float wheelR = std::min(w * 0.35f, unit * 1.2f);
        canvas.StrokeEllipse(cx, h - wheelR - 1, wheelR, wheelR, 3, kBlack);
        // The spoke turns about 0.785 rad, roughly a quarter of pi, from one cel to the next.
        const float angle = cel * 0.785f;
        canvas.StrokeLine(cx - std::cos(angle) * wheelR, h - wheelR - 1 - std::sin(angle) * wheelR,
                          cx + std::cos(angle) * wheelR, h - wheelR - 1 + std::sin(angle) * wheelR, 2, kBlack);
    }
    if (Has(row.id, "CAMERA_MAN")) {
        // Camera at the chest when standing, at the face while aiming, above the head (at the
        // flash point) when the flash goes off.
        const Anchor* flash = row.FindAnchor("flash");
        // Cel 0 holds the camera at the chest. Cel 3 with a flash anchor puts it 4 px below that
        // point. Every other cel holds it at head height, right of the face.
        const float camY = cel == 0 ? shoulderY + unit * 0.5f : (cel == 3 && flash ? float(flash->y) + 4 : headY);
        const float camX = cel == 3 && flash ? float(flash->x) : cx + headR;
        canvas.FillRoundRect(camX - 7, camY - 5, 14, 10, 2, MakeRgb(30, 30, 35));
        canvas.FillEllipse(camX, camY, 3, 3, MakeRgb(120, 160, 220));
    }
    // The stilts run straight from the hips to the bottom, over the swinging legs.
    if (Has(row.id, "STILT")) {
        canvas.StrokeLine(cx - bodyW * 0.2f, hipY, cx - bodyW * 0.2f, h, 3, MakeRgb(120, 80, 40));
        canvas.StrokeLine(cx + bodyW * 0.2f, hipY, cx + bodyW * 0.2f, h, 3, MakeRgb(120, 80, 40));
    }
}

void PaintClownHead(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float cx = w / 2, cy = h / 2;
    const float r = std::min(w, h) * 0.42f;
    // The hat's colour changes with the cel.
    const Rgba hat = CelColour(row, cel);
    canvas.FillEllipseShaded(cx, cy + r * 0.1f, r, r * 0.9f, MakeRgb(250, 240, 230));
    canvas.FillEllipse(cx - r * 0.95f, cy, r * 0.3f, r * 0.35f, MakeRgb(240, 120, 30));
    canvas.FillEllipse(cx + r * 0.95f, cy, r * 0.3f, r * 0.35f, MakeRgb(240, 120, 30));
    canvas.FillPolygon({{cx - r * 0.7f, cy - r * 0.6f}, {cx + r * 0.7f, cy - r * 0.6f}, {cx, cy - r * 1.2f}}, hat);
    canvas.FillEllipse(cx - r * 0.35f, cy - r * 0.15f, r * 0.1f, r * 0.14f, kBlack);
    canvas.FillEllipse(cx + r * 0.35f, cy - r * 0.15f, r * 0.1f, r * 0.14f, kBlack);
    canvas.FillEllipse(cx, cy + r * 0.1f, r * 0.18f, r * 0.18f, MakeRgb(230, 30, 30));
    // Odd cels laugh with a taller mouth.
    const bool laughing = cel % 2 == 1;
    canvas.FillEllipse(cx, cy + r * 0.5f, r * 0.4f, laughing ? r * 0.22f : r * 0.08f, MakeRgb(170, 20, 30));
}

void PaintEyes(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    for (const float x : {w * 0.27f, w * 0.73f}) {
        // Cel 1 draws each eye as a closed line; every other cel draws it open.
        if (cel == 1) {
            canvas.StrokeLine(x - w * 0.18f, h / 2, x + w * 0.18f, h / 2, std::max(1.5f, h * 0.2f),
                              MakeRgb(60, 30, 20));
            continue;
        }
        canvas.FillEllipse(x, h / 2, w * 0.2f, h * 0.45f, kWhite);
        canvas.FillEllipse(x, h / 2, w * 0.08f, h * 0.3f, kBlack);
    }
}

void PaintArm(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Angles are in radians with y pointing down, so negative angles point up and right, and each
    // cel lifts the arm 0.35 rad more. Example: cel 2 gives -1.3 rad, and the hand reaches about
    // (0.36 w, 0.22 h).
    const float angle = -0.6f - 0.35f * cel;
    const float x1 = w * 0.2f + std::cos(angle) * w * 0.6f, y1 = h * 0.8f + std::sin(angle) * h * 0.6f;
    canvas.StrokeLine(w * 0.2f, h * 0.8f, x1, y1, std::max(3.0f, w * 0.18f), MakeRgb(60, 110, 220));
    canvas.FillEllipse(x1, y1, w * 0.12f, w * 0.12f, MakeRgb(250, 205, 165));
}

// A face for the cels 0 neutral, 1 blinking, 2 happy, 3 ouch, 4.. talking.
void PaintFace(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillEllipseShaded(w / 2, h / 2, w * 0.45f, h * 0.46f, MakeRgb(250, 205, 165));
    for (const float x : {w * 0.33f, w * 0.67f}) {
        // Cels 1 and 3 draw the eyes shut.
        if (cel == 1 || cel == 3)
            canvas.StrokeLine(x - w * 0.08f, h * 0.38f, x + w * 0.08f, h * 0.38f, 2, kBlack);
        else
            canvas.FillEllipse(x, h * 0.38f, w * 0.06f, h * 0.07f, kBlack);
    }
    const Rgba mouth = MakeRgb(150, 30, 30);
    switch (cel) {
        case 0: canvas.StrokeLine(w * 0.35f, h * 0.7f, w * 0.65f, h * 0.7f, 3, mouth); break;
        case 2: canvas.FillEllipse(w / 2, h * 0.68f, w * 0.2f, h * 0.1f, mouth); break;
        case 3: canvas.FillEllipse(w / 2, h * 0.72f, w * 0.08f, h * 0.1f, mouth); break;
        // Every cel except 0, 2 and 3 lands here. The mouth height steps through 0.03, 0.06 and
        // 0.09 of h with cel % 3: cel 4 gives 0.06, cel 5 gives 0.09 and cel 6 gives 0.03. The
        // blink cel 1 gets 0.06.
        default: canvas.FillEllipse(w / 2, h * 0.7f, w * 0.15f, h * (0.03f + 0.03f * (cel % 3)), mouth); break;
    }
}

}  // namespace Vorn::Gen
