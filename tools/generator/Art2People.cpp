// The walking people of the balloon board and the peepers of the cake board's wall.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/generator/Art2Kit.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Painters.h"

namespace Vorn::Gen::Art2 {

namespace {

// Pigtails and Curls are painted behind the face in PaintHead. The other kinds are painted over
// the head.
enum class Headwear { None, Mortarboard, Bowler, Boater, Cap, Bun, Pigtails, Spiky, Curls };

// `top` and `legs` have no defaults and come first, so a braced initialiser sets just those two.
struct Look {
    Rgba top;
    Rgba legs;
    Rgba hair = MakeRgb(110, 70, 40);
    Rgba shoes = MakeRgb(50, 35, 30);
    Headwear headwear = Headwear::None;
    float dressTo = 0;  // share of the height a dress or gown reaches down to; 0 for trousers
    bool child = false;
    bool glasses = false;
    bool moustache = false;
};

// Where a standing figure's parts are, from its cel size and where it stands.
struct Body {
    // Vertical positions run top to bottom: head centre, then shoulders, then hips, then feet.
    // bodyW and limbW are widths in pixels.
    float cx, footY, headR, headY, shoulderY, hipY, bodyW, limbW;
};

// For example, an adult with top 14 and footY 148 has height 134, giving headR 10.05, headY 24.05,
// shoulderY 35.6, hipY 75.8, bodyW 21.1 and limbW 5.0. A child gets a head 10% of the height (not
// 7.5%) and a torso 27% (not 30%). limbW never goes below 4.
Body BodyFor(float cx, float top, float footY, bool child) {
    Body b{};
    const float height = footY - top;
    b.cx = cx;
    b.footY = footY;
    b.headR = height * (child ? 0.1f : 0.075f);
    b.headY = top + b.headR;
    b.shoulderY = b.headY + b.headR * 1.15f;
    b.hipY = b.shoulderY + height * (child ? 0.27f : 0.3f);
    b.bodyW = b.headR * 2.1f;
    b.limbW = std::max(4.0f, b.headR * 0.5f);
    return b;
}

// Head facing left (the way the holders walk in their pictures), with hair and headwear.
void PaintHead(Canvas& canvas, const Body& b, const Look& look, bool flinch) {
    const float x = b.cx, y = b.headY, r = b.headR;
    // Pigtails and curls are painted before the skin so the face covers their inner parts.
    if (look.headwear == Headwear::Pigtails) {
        canvas.FillEllipse(x - r * 1.05f, y + r * 0.3f, r * 0.35f, r * 0.55f, look.hair);
        canvas.FillEllipse(x + r * 1.05f, y + r * 0.3f, r * 0.35f, r * 0.55f, look.hair);
    }
    if (look.headwear == Headwear::Curls)
        canvas.FillEllipse(x + r * 0.2f, y - r * 0.1f, r * 1.2f, r * 1.15f, look.hair);
    canvas.FillEllipseShaded(x, y, r, r * 1.05f, kSkin);
    // Hair on the back of the head, a nose to the front.
    canvas.FillShape(x - r, y - r * 1.1f, x + r * 1.05f, y + r * 0.3f,
                         [=](float px, float py) {
                             const float dx = (px - x) / r, dy = (py - y) / (r * 1.05f);
                             return dx * dx + dy * dy <= 1.02f && (py < y - r * 0.45f || px > x + r * 0.35f);
                         },
                         look.hair);
    // The nose sits on the front (left) edge.
    canvas.FillEllipse(x - r * 0.95f, y + r * 0.1f, r * 0.22f, r * 0.2f, Shade(kSkin, 0.9f));
    // When flinching, two crossing strokes replace the eye and the mouth becomes a small open
    // oval.
    if (flinch) {
        canvas.StrokeLine(x - r * 0.6f, y - r * 0.35f, x - r * 0.3f, y - r * 0.1f, std::max(1.2f, r * 0.15f), kInk);
        canvas.StrokeLine(x - r * 0.6f, y - r * 0.05f, x - r * 0.3f, y - r * 0.25f, std::max(1.2f, r * 0.15f), kInk);
        canvas.FillEllipse(x - r * 0.5f, y + r * 0.55f, r * 0.2f, r * 0.22f, kMouth);
    } else {
        // Seen in profile, only one eye shows, 0.45r toward the front, with a small smile arc
        // below it.
        canvas.FillEllipse(x - r * 0.45f, y - r * 0.15f, std::max(1.0f, r * 0.13f), std::max(1.2f, r * 0.17f), kInk);
        StrokeArc(canvas, x - r * 0.45f, y + r * 0.3f, r * 0.3f, r * 0.2f, 0.6f, 2.4f, std::max(1.0f, r * 0.1f),
                  kMouth);
    }
    // A single ring for the glasses, around that one eye.
    if (look.glasses)
        canvas.StrokeEllipse(x - r * 0.45f, y - r * 0.15f, r * 0.3f, r * 0.27f, std::max(1.0f, r * 0.09f), kInk);
    if (look.moustache)
        canvas.FillEllipse(x - r * 0.6f, y + r * 0.3f, r * 0.35f, r * 0.13f, Shade(look.hair, 0.7f));
    const Rgba black = MakeRgb(35, 30, 35);
    switch (look.headwear) {
        // Mortarboard: a cap, a diamond-shaped board, and a gold tassel hanging down on the right.
        case Headwear::Mortarboard:
            canvas.FillRect(x - r * 0.85f, y - r * 1.05f, r * 1.7f, r * 0.4f, black);
            canvas.FillPolygon({{x - r * 1.5f, y - r * 1.1f},
                                {x + r * 0.2f, y - r * 1.45f},
                                {x + r * 1.5f, y - r * 1.1f},
                                {x - r * 0.2f, y - r * 0.8f}},
                               black);
            canvas.StrokeLine(x + r * 0.9f, y - r * 1.15f, x + r * 1.2f, y - r * 0.3f, std::max(1.0f, r * 0.12f),
                              MakeRgb(250, 200, 40));
            break;
        case Headwear::Bowler:
            canvas.FillEllipse(x, y - r * 0.75f, r * 1.3f, r * 0.22f, black);
            canvas.FillEllipseShaded(x, y - r * 0.95f, r * 0.85f, r * 0.65f, black);
            break;
        case Headwear::Boater:
            canvas.FillEllipse(x, y - r * 0.8f, r * 1.4f, r * 0.22f, MakeRgb(235, 200, 110));
            canvas.FillRect(x - r * 0.8f, y - r * 1.35f, r * 1.6f, r * 0.6f, MakeRgb(235, 200, 110));
            canvas.FillRect(x - r * 0.8f, y - r * 1.0f, r * 1.6f, r * 0.2f, MakeRgb(200, 40, 40));
            break;
        case Headwear::Cap:
            canvas.FillEllipseShaded(x, y - r * 0.55f, r * 1.0f, r * 0.6f, MakeRgb(220, 40, 40));
            canvas.FillEllipse(x - r * 1.05f, y - r * 0.45f, r * 0.6f, r * 0.16f, MakeRgb(180, 30, 30));
            break;
        case Headwear::Bun:
            canvas.FillEllipseShaded(x + r * 0.3f, y - r * 1.05f, r * 0.5f, r * 0.42f, look.hair);
            break;
        case Headwear::Spiky:
            // Five spikes 0.4r apart, from x − 0.8r to x + 0.8r.
            for (int i = 0; i < 5; ++i) {
                const float sx = x - r * 0.8f + i * r * 0.4f;
                canvas.FillPolygon({{sx - r * 0.3f, y - r * 0.6f}, {sx + r * 0.3f, y - r * 0.6f}, {sx, y - r * 1.6f}},
                                   look.hair);
            }
            break;
        default: break;
    }
}

// A standing or walking figure: legs swing by `swing` (-1..1); the front arm goes to `hand`.
void PaintFigure(Canvas& canvas, const Body& b, const Look& look, float swing, PointF hand, PointF backHand,
                 bool flinch) {
    // The step is swing·1.1·headR. The feet move symmetrically away from the centre by the step,
    // and a negative swing moves them inward.
    const float step = swing * b.headR * 1.1f;
    // Legs, then the body over them.
    for (const float side : {-1.0f, 1.0f}) {
        const float footX = b.cx + side * b.bodyW * 0.2f + side * step;
        canvas.StrokeLine(b.cx + side * b.bodyW * 0.22f, b.hipY, footX, b.footY - b.limbW * 0.6f, b.limbW * 1.2f,
                          look.dressTo > 0 ? kSkin : look.legs);
        canvas.FillEllipse(footX - b.limbW * 0.5f, b.footY - b.limbW * 0.5f, b.limbW * 1.1f, b.limbW * 0.55f,
                           look.shoes);
    }
    // The back arm starts at the body's centre line and is shaded darker than the top.
    canvas.StrokeLine(b.cx, b.shoulderY + b.limbW, backHand.x, backHand.y, b.limbW, Shade(look.top, 0.8f));
    canvas.FillEllipse(backHand.x, backHand.y, b.limbW * 0.7f, b.limbW * 0.7f, kSkin);
    if (look.dressTo > 0) {
        // The hem falls at `dressTo` of the shoulder-to-foot distance. With shoulderY 35.6, footY
        // 148 and dressTo 0.78, it is at about y 123.3.
        const float hem = b.shoulderY + (b.footY - b.shoulderY) * look.dressTo;
        canvas.FillPolygon({{b.cx - b.bodyW * 0.45f, b.shoulderY},
                            {b.cx + b.bodyW * 0.45f, b.shoulderY},
                            {b.cx + b.bodyW * 0.8f, hem},
                            {b.cx - b.bodyW * 0.8f, hem}},
                           look.top);
    } else {
        // In trousers, the torso reaches one limb width below the hip to cover the tops of the
        // legs.
        canvas.FillRoundRect(b.cx - b.bodyW / 2, b.shoulderY, b.bodyW, b.hipY - b.shoulderY + b.limbW, b.bodyW * 0.25f,
                             look.top);
    }
    PaintHead(canvas, b, look, flinch);
    canvas.StrokeLine(b.cx - b.bodyW * 0.2f, b.shoulderY + b.limbW, hand.x, hand.y, b.limbW, look.top);
    canvas.FillEllipse(hand.x, hand.y, b.limbW * 0.75f, b.limbW * 0.75f, kSkin);
}

PointF AnchorPoint(const ResourceRow& row, const char* name, PointF fallback) {
    const Vorn::Gen::Anchor* at = row.FindAnchor(name);
    // Returns the row's anchor converted to float, or `fallback` when the row has no anchor by
    // that name.
    return at ? PointF{float(at->x), float(at->y)} : fallback;
}

float WalkSwing(int cel) {
    // sin(cel·π/2) cycles 0, 1, 0, −1 every four cels.
    return std::sin(cel * 1.5708f);
}

void PaintUnicyclist(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The wheel touches the bottom edge, 1 px in. The saddle is at half the height.
    const float cx = w / 2, wheelR = 24, wheelY = h - wheelR - 1, seatY = h * 0.5f;
    const Rgba frame = MakeRgb(200, 40, 40);
    canvas.StrokeLine(cx, wheelY, cx, seatY, 5, frame);
    canvas.FillRoundRect(cx - 12, seatY - 4, 24, 7, 3, MakeRgb(40, 40, 45));
    canvas.StrokeEllipse(cx, wheelY, wheelR, wheelR, 5, MakeRgb(40, 40, 45));
    // Four lines through the hub, 45° apart, give eight spoke ends. They turn π/8 per cel, so the
    // pattern repeats every two cels.
    for (int i = 0; i < 4; ++i) {
        const float a = cel * 0.3927f + i * 0.785f;
        canvas.StrokeLine(cx - std::cos(a) * wheelR, wheelY - std::sin(a) * wheelR, cx + std::cos(a) * wheelR,
                          wheelY + std::sin(a) * wheelR, 1.5f, MakeRgb(160, 160, 170));
    }
    // The rider sits on the saddle; his legs reach down the tall frame to the pedals.
    Look look{MakeRgb(250, 200, 40), MakeRgb(60, 110, 230)};
    look.headwear = Headwear::Cap;
    // BodyFor is only used here for the head and torso sizes. The hips are then forced onto the
    // saddle.
    Body b = BodyFor(cx, seatY - 92, seatY + 80, false);
    b.hipY = seatY - 2;
    // The pedal offset cycles 0, 8, 0, −8 every four cels. One foot rises as the other drops, and
    // the arms bob in opposite directions.
    const float pedal = std::sin(cel * 1.5708f) * 8;
    for (const float side : {-1.0f, 1.0f})
        canvas.StrokeLine(cx, seatY, cx + side * (6 + pedal * side), seatY + 70 + side * pedal, b.limbW * 1.1f,
                          look.legs);
    // The torso is drawn directly rather than through PaintFigure, with red stripes every 8 px.
    canvas.FillRoundRect(b.cx - b.bodyW / 2, b.shoulderY, b.bodyW, b.hipY - b.shoulderY + 2, b.bodyW * 0.25f, look.top);
    for (float y = b.shoulderY + 4; y < b.hipY; y += 8)
        canvas.FillRect(b.cx - b.bodyW / 2 + 2, y, b.bodyW - 4, 3, MakeRgb(220, 40, 40));
    PaintHead(canvas, b, look, false);
    // Arms out for balance.
    canvas.StrokeLine(cx - 6, b.shoulderY + 4, cx - 44, b.shoulderY - 6 + pedal, b.limbW, look.top);
    canvas.StrokeLine(cx + 6, b.shoulderY + 4, cx + 44, b.shoulderY - 6 - pedal, b.limbW, look.top);
    canvas.FillEllipse(cx - 44, b.shoulderY - 6 + pedal, 4, 4, kSkin);
    canvas.FillEllipse(cx + 44, b.shoulderY - 6 - pedal, 4, 4, kSkin);
}

void PaintStiltWalker(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float cx = w / 2, hipY = 140;
    // Long striped trousers over the stilts, swinging in step.
    const float swing = std::sin(cel * 6.2832f / 5.0f) * 26;
    for (const float side : {-1.0f, 1.0f}) {
        const float footX = cx + side * swing;
        const float x0 = cx + side * 8;
        const int stripes = 12;
        // Each leg is 12 segments, alternating red and white, from the hip down to 8 px above the
        // bottom edge. The shoes sit on top of them.
        for (int i = 0; i < stripes; ++i) {
            const float t0 = i / float(stripes), t1 = (i + 1) / float(stripes);
            canvas.StrokeLine(x0 + (footX - x0) * t0, hipY + (h - 8 - hipY) * t0, x0 + (footX - x0) * t1,
                              hipY + (h - 8 - hipY) * t1, 14, i % 2 ? MakeRgb(245, 245, 240) : MakeRgb(220, 40, 40));
        }
        canvas.FillEllipse(footX, h - 5, 10, 5, MakeRgb(60, 40, 30));
    }
    Look look{MakeRgb(60, 170, 80), MakeRgb(220, 40, 40)};
    look.child = true;
    look.headwear = Headwear::Spiky;
    look.hair = MakeRgb(240, 160, 40);
    // The body is sized as a child whose feet would be 60 px below the hips, then the hips are
    // fixed at y 140. No legs are drawn from it.
    Body b = BodyFor(cx, 12, hipY + 60, true);
    b.hipY = hipY;
    canvas.FillRoundRect(b.cx - b.bodyW / 2, b.shoulderY, b.bodyW, b.hipY - b.shoulderY + 4, b.bodyW * 0.25f, look.top);
    PaintHead(canvas, b, look, false);
    canvas.StrokeLine(cx - 6, b.shoulderY + 4, cx - 30, b.shoulderY + 40, b.limbW, look.top);
    canvas.StrokeLine(cx + 6, b.shoulderY + 4, cx + 30, b.shoulderY + 40, b.limbW, look.top);
    canvas.FillEllipse(cx - 30, b.shoulderY + 40, 4, 4, kSkin);
    canvas.FillEllipse(cx + 30, b.shoulderY + 40, 4, 4, kSkin);
}

void PaintCandyFloss(Canvas& canvas, PointF at, float size) {
    canvas.StrokeLine(at.x, at.y, at.x, at.y + size * 1.2f, 2, MakeRgb(240, 230, 200));
    canvas.FillEllipse(at.x - size * 0.3f, at.y, size * 0.6f, size * 0.55f, MakeRgb(250, 170, 210));
    canvas.FillEllipse(at.x + size * 0.3f, at.y - size * 0.2f, size * 0.6f, size * 0.55f, MakeRgb(250, 190, 225));
}

void PaintLollipop(Canvas& canvas, PointF at, float r) {
    canvas.StrokeLine(at.x, at.y, at.x, at.y + r * 2.2f, 2, MakeRgb(245, 245, 245));
    canvas.FillEllipse(at.x, at.y, r, r, MakeRgb(240, 80, 160));
    // Two white arcs from 0 to 4.5 rad make the swirl on the candy.
    StrokeArc(canvas, at.x, at.y, r * 0.65f, r * 0.65f, 0, 4.5f, std::max(1.5f, r * 0.2f), kWhite);
    StrokeArc(canvas, at.x, at.y, r * 0.3f, r * 0.3f, 0, 4.5f, std::max(1.0f, r * 0.15f), kWhite);
}

void PaintCamera(Canvas& canvas, PointF at) {
    canvas.FillRoundRect(at.x - 8, at.y - 5, 16, 11, 2, MakeRgb(35, 35, 40));
    canvas.FillRect(at.x - 5, at.y - 9, 7, 4, MakeRgb(220, 220, 225));
    canvas.FillEllipse(at.x - 3, at.y + 1, 3.5f, 3.5f, MakeRgb(120, 160, 220));
}

// The press photographer: 0 standing, 1 camera ready, 2 aiming, 3 the flash with the camera above
// his head, 5-6 walking right, 8-9 walking left, 10 cheering; the spare cels stand.
void PaintPhotographer(const ResourceRow& row, int cel, Canvas& canvas) {
    // Only cels 5 and 6 go through the mirrored branch of PaintMirroredPair (passed as cel 1).
    // Every other cel is painted as is. The flash point falls back to (45, 2).
    const bool walkingRight = cel == 5 || cel == 6;
    const PointF flash = AnchorPoint(row, "flash", {45, 2});
    PaintMirroredPair(canvas, walkingRight ? 1 : 0, [&](Canvas& target) {
        const float w = float(target.Width()), h = float(target.Height());
        Look look{MakeRgb(200, 170, 110), MakeRgb(70, 70, 85)};
        look.headwear = Headwear::Bowler;
        look.moustache = true;
        const Body b = BodyFor(w / 2, 22, h - 2, false);
        const bool walking = walkingRight || cel == 8 || cel == 9;
        // Walking cels (5, 6, 8, 9) alternate feet: odd cels +0.7, even cels −0.7.
        const float swing = walking ? (cel % 2 ? 1.0f : -1.0f) * 0.7f : 0.0f;
        const PointF chest{b.cx - 4, b.shoulderY + 12};
        PointF hand{b.cx - 10, b.hipY}, backHand{b.cx + 10, b.hipY};
        PointF camera = chest;
        // Cels 1–3 bring both hands to the camera. In cel 3 the camera hangs 8 px below the flash
        // point. Cel 10 raises both hands to y 14, and the camera is left out.
        switch (cel) {
            case 1: hand = backHand = chest; break;
            case 2: camera = {b.cx - b.headR * 0.8f, b.headY}; hand = backHand = {camera.x + 2, camera.y + 6}; break;
            case 3: camera = {flash.x, flash.y + 8}; hand = backHand = {camera.x, camera.y + 6}; break;
            case 10: hand = {b.cx - 18, 14}; backHand = {b.cx + 18, 14}; break;
            default: break;
        }
        PaintFigure(target, b, look, swing, hand, backHand, false);
        if (cel != 10)
            PaintCamera(target, camera);
    });
}

}  // namespace

bool PaintWalker(const ResourceRow& row, int cel, Canvas& canvas) {
    const std::string& id = row.id;
    const float w = float(canvas.Width()), h = float(canvas.Height());
    if (id == "IMAGE_BIKER") {
        PaintUnicyclist(cel, canvas);
        return true;
    }
    if (id == "IMAGE_STILT_WALKER") {
        PaintStiltWalker(cel, canvas);
        return true;
    }
    if (id == "IMAGE_CAMERA_MAN") {
        PaintPhotographer(row, cel, canvas);
        return true;
    }
    // The front hand goes to the row's "hand" anchor, or to 20% of the width and 40% of the
    // height.
    const PointF hand = AnchorPoint(row, "hand", {w * 0.2f, h * 0.4f});
    // True only on the second cel of a two-cel row. That cel stops the stride, flinches, and lifts
    // the back hand to head height for the academic and the English holder.
    const bool twoCelHit = row.CelCount() == 2 && cel == 1;
    if (id == "IMAGE_ACADEMIC_BALLOON_HOLDER") {
        Look look{MakeRgb(40, 35, 50), MakeRgb(70, 70, 80)};
        look.headwear = Headwear::Mortarboard;
        look.hair = MakeRgb(200, 200, 205);
        look.glasses = true;
        look.dressTo = 0.78f;
        const Body b = BodyFor(w / 2, 14, h - 2, false);
        PaintFigure(canvas, b, look, twoCelHit ? 0.0f : 0.6f, hand,
                    twoCelHit ? PointF{b.cx - 20, b.headY} : PointF{b.cx + 16, b.hipY}, twoCelHit);
        // A brown case at the academic's hip.
        canvas.FillRoundRect(b.cx + 6, b.hipY - 18, 26, 20, 3, MakeRgb(130, 80, 40));
        return true;
    }
    if (id == "IMAGE_ENGLISH_BALLOON_HOLDER") {
        Look look{MakeRgb(80, 80, 95), MakeRgb(60, 60, 70)};
        look.headwear = Headwear::Bowler;
        look.moustache = true;
        look.hair = MakeRgb(90, 60, 40);
        const Body b = BodyFor(w / 2, 14, h - 2, false);
        const PointF back{b.cx + 18, b.hipY};
        PaintFigure(canvas, b, look, twoCelHit ? 0.0f : 0.5f, hand, twoCelHit ? PointF{b.cx - 18, b.headY} : back,
                    twoCelHit);
        if (!twoCelHit) {
            // A rolled umbrella used as a walking stick.
            canvas.StrokeLine(back.x, back.y, back.x + 10, h - 3, 4, MakeRgb(30, 30, 35));
            StrokeArc(canvas, back.x - 4, back.y, 4, 4, 3.1416f, 6.2832f, 2.5f, MakeRgb(120, 70, 40));
        }
        canvas.FillRect(b.cx - 3, b.shoulderY, 6, 8, kWhite);
        return true;
    }
    if (id == "IMAGE_OLD_WOMAN_BALLOON_HOLDER") {
        Look look{MakeRgb(170, 120, 200), MakeRgb(0, 0, 0)};
        look.headwear = Headwear::Bun;
        look.hair = MakeRgb(215, 215, 220);
        look.glasses = true;
        look.dressTo = 0.8f;
        const Body b = BodyFor(w / 2, 12, h - 2, false);
        const PointF back{b.cx + 18, b.hipY - 6};
        PaintFigure(canvas, b, look, 0.35f, hand, back, false);
        // A handle strap above the handbag, which hangs from the back hand.
        canvas.StrokeLine(back.x - 6, back.y - 2, back.x + 8, back.y - 2, 2, MakeRgb(120, 60, 30));
        canvas.FillRoundRect(back.x - 8, back.y, 20, 16, 4, MakeRgb(160, 60, 40));
        return true;
    }
    if (id == "IMAGE_SALESMAN_BALLOON_HOLDER") {
        Look look{MakeRgb(220, 50, 50), MakeRgb(240, 240, 235)};
        look.headwear = Headwear::Boater;
        look.moustache = true;
        const Body b = BodyFor(w * 0.45f, 16, h - 2, false);
        PaintFigure(canvas, b, look, twoCelHit ? 0.0f : 0.5f, hand, PointF{b.cx - 24, b.hipY}, twoCelHit);
        // White stripes every 8 px over the red top.
        for (float y = b.shoulderY + 4; y < b.hipY; y += 8)
            canvas.FillRect(b.cx - b.bodyW / 2 + 2, y, b.bodyW - 4, 3, kWhite);
        return true;
    }
    if (id == "IMAGE_BOY_BALLOON_HOLDER") {
        Look look{MakeRgb(60, 150, 230), MakeRgb(70, 60, 120)};
        look.child = true;
        look.headwear = Headwear::Cap;
        const Body b = BodyFor(w / 2, 8, h - 2, true);
        // Candy floss travels from the hip up to the mouth and back over the bite animation.
        const float lift = std::sin(std::min(cel, 8) * 3.1416f / 8.0f);
        const PointF flossHand{b.cx - b.headR * 1.6f, b.hipY - lift * (b.hipY - b.headY - b.headR)};
        PaintFigure(canvas, b, look, WalkSwing(cel) * 0.4f, hand, flossHand, false);
        // The floss shrinks by 0.04·headR per cel: 1.2·headR at cel 0 and 1.0·headR at cel 5.
        PaintCandyFloss(canvas, {flossHand.x - 2, flossHand.y - b.headR * 1.4f}, b.headR * (1.2f - 0.04f * cel));
        return true;
    }
    if (id == "IMAGE_LOLLIPOP_BALLOON_HOLDER") {
        Look look{MakeRgb(250, 130, 190), MakeRgb(0, 0, 0)};
        look.child = true;
        look.headwear = Headwear::Pigtails;
        look.hair = MakeRgb(150, 80, 40);
        look.dressTo = 0.62f;
        const Body b = BodyFor(w / 2, 8, h - 2, true);
        const float lift = std::sin(std::min(cel, 8) * 3.1416f / 8.0f);
        const PointF lollyHand{b.cx - b.headR * 1.5f, b.hipY - lift * (b.hipY - b.headY - b.headR * 0.5f)};
        PaintFigure(canvas, b, look, WalkSwing(cel) * 0.4f, hand, lollyHand, false);
        PaintLollipop(canvas, {lollyHand.x - 2, lollyHand.y - b.headR * 1.5f}, b.headR * 0.9f);
        // sin(π/4) ≈ 0.7071 is just above 0.7, so the pink mark shows in cels 2 to 6.
        if (lift > 0.7f)
            canvas.FillEllipse(b.cx - b.headR * 0.85f, b.headY + b.headR * 0.45f, b.headR * 0.2f, b.headR * 0.15f,
                               MakeRgb(240, 100, 120));
        return true;
    }
    if (id == "IMAGE_LOVING_BALLOON_HOLDERS") {
        Look her{MakeRgb(240, 90, 130), MakeRgb(0, 0, 0)};
        her.dressTo = 0.7f;
        her.headwear = Headwear::Curls;
        her.hair = MakeRgb(220, 160, 60);
        // Shorter than the picture, so the raised hand holds the strings above their heads.
        const Body right = BodyFor(w * 0.64f, 58, h - 2, false);
        PaintFigure(canvas, right, her, 0.4f, {right.cx - 22, right.hipY - 12}, {right.cx + 16, right.hipY}, false);
        Look him{MakeRgb(60, 110, 200), MakeRgb(60, 60, 75)};
        const Body left = BodyFor(w * 0.36f, 50, h - 2, false);
        PaintFigure(canvas, left, him, 0.5f, hand, {left.cx + 24, left.hipY - 10}, false);
        // The heart floats between them, 4 px above his head centre.
        FillHeart(canvas, w * 0.5f, left.headY - 4, 14, MakeRgb(230, 40, 70));
        return true;
    }
    if (id == "IMAGE_FLYING_GIRL" || id == "IMAGE_FLYING_GIRL_WALKING") {
        Look look{MakeRgb(250, 200, 50), MakeRgb(0, 0, 0)};
        look.child = true;
        look.headwear = Headwear::Pigtails;
        look.hair = MakeRgb(200, 90, 40);
        look.dressTo = 0.6f;
        // The hanging cel flinches and keeps the anchored front hand. The walking cel sets both
        // hands itself and takes the widest stride.
        if (id == "IMAGE_FLYING_GIRL") {
            // Hanging from the raised hand; legs dangle below. The body keeps to the middle of the
            // picture, where the game's hit test expects her figure from either side.
            const Body b = BodyFor(w * 0.52f, 22, h - 4, true);
            PaintFigure(canvas, b, look, 0.5f, hand, {b.cx - 22, b.shoulderY + 20}, true);
        } else {
            const Body b = BodyFor(w * 0.5f, 22, h - 2, true);
            PaintFigure(canvas, b, look, 1.0f, {b.cx - 26, b.shoulderY + 6}, {b.cx + 24, b.shoulderY + 16}, false);
        }
        return true;
    }
    // Any other id is left to the next painter.
    return false;
}

// ---- peepers ----

namespace {

enum class Expression { Idle, Blink, Flinch, Laugh, Splashed, Open, Chew };

// Each peeper's list gives the face for each cel, wrapping by its length. For example,
// IMAGE_MANAGER_PEEPER cel 3 gives 3 % 2 = 1, Splashed. Ids not in the table are Idle.
Expression FaceOf(const std::string& id, int cel) {
    using E = Expression;
    static const std::vector<std::pair<const char*, std::vector<Expression>>> kCels{
        {"IMAGE_BUSINESS_MAN_PEEPER", {E::Idle, E::Flinch, E::Laugh, E::Splashed}},
        {"IMAGE_CLOWN_PEEPER", {E::Idle, E::Blink, E::Flinch, E::Laugh, E::Splashed}},
        {"IMAGE_COUPLE_PEEPERS", {E::Idle, E::Blink, E::Blink, E::Laugh, E::Splashed}},
        {"IMAGE_HAIR_BOY_PEEPER", {E::Idle, E::Blink, E::Flinch, E::Laugh, E::Splashed, E::Open, E::Chew}},
        {"IMAGE_HAT_BOY_PEEPER", {E::Idle, E::Blink, E::Laugh, E::Splashed}},
        {"IMAGE_HAT_MAN_PEEPER", {E::Idle, E::Blink, E::Flinch, E::Laugh, E::Splashed, E::Open, E::Chew}},
        {"IMAGE_LOLLIPOP_GIRL_PEEPER", {E::Idle, E::Blink, E::Laugh, E::Splashed, E::Open, E::Chew, E::Flinch}},
        {"IMAGE_MANAGER_PEEPER", {E::Idle, E::Splashed}},
        {"IMAGE_OLD_MAN_PEEPER", {E::Idle, E::Blink, E::Flinch, E::Laugh, E::Splashed}},
    };
    // A linear search. The first entry with the same name wins.
    for (const auto& [name, cels] : kCels)
        if (id == name)
            return cels[std::size_t(cel) % cels.size()];
    return Expression::Idle;
}

void PaintPeeperFace(Canvas& canvas, float x, float y, float r, Expression face, bool clown) {
    // Clowns get a white face and a red nose, and everyone else gets skin.
    canvas.FillEllipseShaded(x, y, r, r * 1.08f, clown ? MakeRgb(252, 246, 238) : kSkin);
    // Blink, Laugh and Chew close the eyes, and Flinch squeezes them. Idle, Splashed and Open keep
    // them open.
    const Eyes eyes = face == Expression::Blink || face == Expression::Laugh || face == Expression::Chew ? Eyes::Closed
                      : face == Expression::Flinch                                        ? Eyes::Squeezed
                                                                                    : Eyes::Open;
    PaintEyesAt(canvas, x, y - r * 0.18f, r * 0.38f, r * 0.15f, eyes);
    const float my = y + r * 0.45f;
    switch (face) {
        case Expression::Laugh:
            // Laughing draws a half-disc of radius 0.45r below my − 0.1r.
            canvas.FillShape(x - r * 0.45f, my - r * 0.1f, x + r * 0.45f, my + r * 0.4f,
                             [=](float px, float py) {
                                 const float dx = (px - x) / (r * 0.45f), dy = (py - my + r * 0.1f) / (r * 0.45f);
                                 return py >= my - r * 0.1f && dx * dx + dy * dy <= 1.0f;
                             },
                             kMouth);
            break;
        case Expression::Open: canvas.FillEllipse(x, my, r * 0.3f, r * 0.3f, kMouth); break;
        case Expression::Chew: canvas.FillEllipse(x, my, r * 0.35f, r * 0.1f, kMouth); break;
        case Expression::Flinch: canvas.FillEllipse(x, my + r * 0.05f, r * 0.15f, r * 0.18f, kMouth); break;
        // Idle, Blink and Splashed share the plain smile.
        default:
            StrokeArc(canvas, x, my - r * 0.2f, r * 0.35f, r * 0.25f, 0.5f, 2.6f, std::max(1.5f, r * 0.12f), kMouth);
    }
    if (clown)
        canvas.FillEllipseShaded(x, y + r * 0.12f, r * 0.2f, r * 0.2f, MakeRgb(230, 30, 35));
    // The cream is painted last, over the features.
    if (face == Expression::Splashed)
        PaintCreamOnFace(canvas, x, y, r * 0.75f);
}

// The head reaches from the head-top point down past the face point, but never grows wider than
// the cel.
float HeadRadius(PointF face, PointF top, float celWidth) {
    // For example, a face point at y 40 and a head top at y 20 give 19, which a 40 px cel caps at
    // 16.8. std::clamp needs celWidth·0.42 ≥ 8, so the cel must be at least about 19 px wide.
    return std::clamp((face.y - top.y) * 0.95f, 8.0f, celWidth * 0.42f);
}

}  // namespace

// A person looking out of a hole: head at the face point, shoulders below.
bool PaintBoardPeeper(const ResourceRow& row, int cel, Canvas& canvas) {
    const std::string& id = row.id;
    // Takes ids containing "PEEPER" with no "PEEPER_" anywhere in them. IMAGE_CLOWN_PEEPER passes.
    if (id.find("PEEPER") == std::string::npos || id.find("PEEPER_") != std::string::npos)
        return false;
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The face point falls back to the middle at 40% of the height, and the head top to 16 px
    // above the face.
    const PointF face = AnchorPoint(row, "face", {w / 2, h * 0.4f});
    const PointF top = AnchorPoint(row, "headTop", {face.x, face.y - 16});
    const Expression expression = FaceOf(id, cel);
    // Paints a shirt from just below the chin down to the bottom edge, then the face over it. `x`
    // lets the couple's second person stand elsewhere on the same head line.
    const auto person = [&](float x, const Rgba& shirt, bool clown) {
        const float r = HeadRadius(face, top, w);
        const float headY = top.y + r;
        canvas.FillRoundRect(x - r * 1.35f, headY + r * 0.75f, r * 2.7f, h - headY, r * 0.6f, shirt);
        PaintPeeperFace(canvas, x, headY, r, expression, clown);
        return r;
    };
    const float r = HeadRadius(face, top, w);
    const float headY = top.y + r;
    const float x = face.x;
    if (id == "IMAGE_BUSINESS_MAN_PEEPER") {
        person(x, MakeRgb(50, 60, 100), false);
        canvas.FillPolygon({{x - 6, headY + r * 0.85f}, {x + 6, headY + r * 0.85f}, {x, headY + r * 1.4f}}, kWhite);
        canvas.FillPolygon({{x - 2.5f, headY + r * 0.9f}, {x + 2.5f, headY + r * 0.9f}, {x, h - 4}},
                           MakeRgb(210, 40, 40));
        canvas.FillEllipse(x + r * 0.2f, top.y + r * 0.25f, r * 0.9f, r * 0.35f, MakeRgb(90, 60, 35));
    } else if (id == "IMAGE_CLOWN_PEEPER") {
        canvas.FillEllipse(x - r, headY, r * 0.4f, r * 0.5f, MakeRgb(250, 140, 30));
        canvas.FillEllipse(x + r, headY, r * 0.4f, r * 0.5f, MakeRgb(250, 140, 30));
        person(x, MakeRgb(60, 180, 230), true);
        for (int i = 0; i < 5; ++i)
            canvas.FillEllipse(x - r + i * r * 0.5f, headY + r * 1.05f, r * 0.3f, r * 0.25f, kWhite);
    } else if (id == "IMAGE_COUPLE_PEEPERS") {
        // The partner stands mirrored across the cel's centre. Her hair goes behind her, her
        // fringe on top, and then he is painted.
        const float partner = w - x;
        canvas.FillEllipse(partner, headY + r * 0.2f, r * 1.15f, r * 1.25f, MakeRgb(220, 160, 60));
        person(partner, MakeRgb(230, 90, 140), false);
        canvas.FillEllipse(partner, top.y + r * 0.3f, r * 0.9f, r * 0.4f, MakeRgb(220, 160, 60));
        person(x, MakeRgb(60, 110, 200), false);
        canvas.FillEllipse(x, top.y + r * 0.25f, r * 0.85f, r * 0.32f, MakeRgb(70, 45, 30));
    } else if (id == "IMAGE_HAIR_BOY_PEEPER") {
        person(x, MakeRgb(60, 180, 80), false);
        // Six yellow spikes spread across the top, leaning further out the further they are from
        // the centre.
        for (int i = 0; i < 6; ++i) {
            const float sx = x - r + i * r * 0.4f;
            canvas.FillPolygon({{sx - r * 0.3f, top.y + r * 0.5f}, {sx + r * 0.3f, top.y + r * 0.5f},
                                {sx + (i - 2.5f) * 2, top.y - r * 0.5f}},
                               MakeRgb(240, 180, 40));
        }
    } else if (id == "IMAGE_HAT_BOY_PEEPER") {
        person(x, MakeRgb(240, 140, 40), false);
        canvas.FillEllipseShaded(x, top.y + r * 0.25f, r * 1.02f, r * 0.42f, MakeRgb(40, 90, 210));
        canvas.FillEllipse(x + r * 0.9f, top.y + r * 0.55f, r * 0.7f, r * 0.16f, MakeRgb(30, 70, 170));
    } else if (id == "IMAGE_HAT_MAN_PEEPER") {
        person(x, MakeRgb(120, 90, 60), false);
        canvas.FillEllipse(x - r * 0.6f, headY + r * 0.25f, r * 0.2f, r * 0.15f, MakeRgb(240, 130, 130));
        canvas.FillEllipse(x + r * 0.6f, headY + r * 0.25f, r * 0.2f, r * 0.15f, MakeRgb(240, 130, 130));
        canvas.FillEllipse(x, top.y + r * 0.35f, r * 1.4f, r * 0.2f, MakeRgb(40, 110, 60));
        canvas.FillRoundRect(x - r * 0.75f, top.y - r * 0.5f, r * 1.5f, r * 0.85f, r * 0.2f, MakeRgb(40, 110, 60));
        canvas.FillRect(x - r * 0.75f, top.y + r * 0.05f, r * 1.5f, r * 0.2f, MakeRgb(200, 40, 40));
    } else if (id == "IMAGE_LOLLIPOP_GIRL_PEEPER") {
        canvas.FillEllipse(x - r * 1.05f, headY + r * 0.3f, r * 0.35f, r * 0.6f, MakeRgb(150, 80, 40));
        canvas.FillEllipse(x + r * 1.05f, headY + r * 0.3f, r * 0.35f, r * 0.6f, MakeRgb(150, 80, 40));
        person(x, MakeRgb(250, 120, 190), false);
        canvas.FillEllipse(x, top.y + r * 0.3f, r * 0.9f, r * 0.38f, MakeRgb(150, 80, 40));
        canvas.FillEllipse(x + r * 0.75f, top.y + r * 0.2f, r * 0.25f, r * 0.2f, MakeRgb(240, 60, 90));
    } else if (id == "IMAGE_MANAGER_PEEPER") {
        person(x, MakeRgb(35, 30, 40), false);
        canvas.FillEllipse(x, top.y + r * 0.25f, r * 0.9f, r * 0.32f, MakeRgb(30, 25, 25));
        canvas.FillEllipse(x - r * 0.25f, headY + r * 0.3f, r * 0.3f, r * 0.1f, MakeRgb(30, 25, 25));
        canvas.FillEllipse(x + r * 0.25f, headY + r * 0.3f, r * 0.3f, r * 0.1f, MakeRgb(30, 25, 25));
        // A white shirt strip runs down from the chin, with a red bow tie of two triangles meeting
        // at its top.
        canvas.FillRect(x - 3, headY + r * 1.0f, 6, h, kWhite);
        canvas.FillPolygon({{x - 6, headY + r}, {x, headY + r + 3}, {x - 6, headY + r + 6}}, MakeRgb(200, 30, 40));
        canvas.FillPolygon({{x + 6, headY + r}, {x, headY + r + 3}, {x + 6, headY + r + 6}}, MakeRgb(200, 30, 40));
    } else if (id == "IMAGE_OLD_MAN_PEEPER") {
        person(x, MakeRgb(130, 110, 90), false);
        canvas.FillEllipse(x - r * 0.95f, headY - r * 0.1f, r * 0.25f, r * 0.35f, MakeRgb(220, 220, 225));
        canvas.FillEllipse(x + r * 0.95f, headY - r * 0.1f, r * 0.25f, r * 0.35f, MakeRgb(220, 220, 225));
        canvas.StrokeEllipse(x - r * 0.38f, headY - r * 0.18f, r * 0.25f, r * 0.22f, 1.2f, kInk);
        canvas.StrokeEllipse(x + r * 0.38f, headY - r * 0.18f, r * 0.25f, r * 0.22f, 1.2f, kInk);
        canvas.FillEllipse(x, headY + r * 0.3f, r * 0.45f, r * 0.14f, MakeRgb(220, 220, 225));
    } else {
        // A PEEPER id not named here is left unpainted for the other painters.
        return false;
    }
    return true;
}

}  // namespace Vorn::Gen::Art2
