// Clowns, the circus manager, and the people of the balloon and cake boards.

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "tools/generator/Art2Kit.h"
#include "tools/generator/PaintKit.h"

namespace Vorn::Gen::Art2 {

namespace {

// Greasepaint white shared by the board clown faces, the stamina face and the swinging clown's
// head.
const Rgba kClownWhite = MakeRgb(252, 246, 238);
const Rgba kNoseRed = MakeRgb(230, 30, 35);

// The face every board clown shares; what tells them apart is drawn around it.
void PaintClownFace(Canvas& canvas, float cx, float cy, float r, bool laughing, const Rgba& paint) {
    // Layers go from back to front: the white face, the colour patches, the eyes, the mouth and
    // last the nose, so the nose sits over everything. The face is 2% taller than it is wide.
    canvas.FillEllipseShaded(cx, cy, r, r * 1.02f, kClownWhite);
    // Painted patches round the eyes and the mouth, in each clown's own colour.
    canvas.FillEllipse(cx - r * 0.36f, cy - r * 0.2f, r * 0.22f, r * 0.3f, Shade(paint, 1.3f));
    canvas.FillEllipse(cx + r * 0.36f, cy - r * 0.2f, r * 0.22f, r * 0.3f, Shade(paint, 1.3f));
    PaintEyesAt(canvas, cx, cy - r * 0.2f, r * 0.36f, r * 0.12f, laughing ? Eyes::Closed : Eyes::Open);
    if (laughing) {
        // The laughing mouth is an open half-disc. The box spans ±0.55r and runs from 0.2r to 0.8r
        // below the centre, and the test keeps only points at or below cy + 0.25r inside a circle
        // of radius 0.55r. With r = 17 the disc has radius 9.35 and reaches cy + 13.6, which is
        // exactly the box's lower edge.
        canvas.FillShape(
            cx - r * 0.55f, cy + r * 0.2f, cx + r * 0.55f, cy + r * 0.8f,
            [=](float x, float y) {
                const float dx = (x - cx) / (r * 0.55f), dy = (y - (cy + r * 0.25f)) / (r * 0.55f);
                return y >= cy + r * 0.25f && dx * dx + dy * dy <= 1.0f;
            },
            kMouth);
        canvas.FillEllipse(cx, cy + r * 0.62f, r * 0.22f, r * 0.12f, MakeRgb(240, 110, 120));
    } else {
        // With y pointing down, the angles 0.35 to 2.8 rad trace the lower part of the ellipse,
        // which gives a smile. The stroke is at least 2 px wide.
        StrokeArc(canvas, cx, cy + r * 0.2f, r * 0.5f, r * 0.38f, 0.35f, 2.8f, std::max(2.0f, r * 0.14f), kMouth);
    }
    canvas.FillEllipseShaded(cx, cy + r * 0.08f, r * 0.2f, r * 0.2f, kNoseRed);
}

// Each side gets an upper and a lower tuft, mirrored through `side`. They reach out to about 1.3r,
// past the face edge, so they must be painted before the face.
void PaintTufts(Canvas& canvas, float cx, float cy, float r, const Rgba& hair) {
    for (const float side : {-1.0f, 1.0f}) {
        canvas.FillEllipseShaded(cx + side * r * 0.95f, cy - r * 0.15f, r * 0.35f, r * 0.4f, hair);
        canvas.FillEllipseShaded(cx + side * r * 1.05f, cy + r * 0.25f, r * 0.3f, r * 0.35f, hair);
    }
}

// A triangle stands on baseY with its tip `height` above it.
void PaintCone(Canvas& canvas, float cx, float baseY, float halfWidth, float height, const Rgba& a, const Rgba& b) {
    canvas.FillPolygon({{cx - halfWidth, baseY}, {cx + halfWidth, baseY}, {cx, baseY - height}}, a);
    // Two bands across the cone.
    for (const float t : {0.3f, 0.65f}) {
        const float y = baseY - height * t, hw = halfWidth * (1 - t);
        const float y2 = y - height * 0.15f, hw2 = halfWidth * (1 - t - 0.15f);
        canvas.FillPolygon({{cx - hw, y}, {cx + hw, y}, {cx + hw2, y2}, {cx - hw2, y2}}, b);
    }
    // A ball on the tip, 30% of halfWidth across.
    canvas.FillEllipseShaded(cx, baseY - height, halfWidth * 0.3f, halfWidth * 0.3f, b);
}

}  // namespace

// regex_match must match the whole id, so only a single digit 1–8 after the prefix passes.
// IMAGE_CLOWN_3_SMACK and IMAGE_CLOWN_STAMINA fail here and reach their own branches in
// PaintBoardArt. The static regex is built once.
bool IsBoardClown(const std::string& id) {
    static const std::regex clown("IMAGE_CLOWN_[1-8]");
    return std::regex_match(id, clown);
}

// Eight clowns, each with his own hat, hair or collar, so the player learns them apart: 1 the
// sombrero, 2 the pink collar, 3 green tufts and a party hat, 4 the red curly wig, 5 the bowler,
// 6 the striped cone, 7 the blue star-painted one with a bow tie, 8 the jester cap.
void PaintBoardClownHead(int clown, int cel, Canvas& canvas) {
    // The head sits 4 px below the cel's middle to leave room for the hats. Its radius is a fixed
    // 17 px whatever the cel size.
    const float cx = canvas.Width() / 2.0f;
    const float cy = canvas.Height() / 2.0f + 4;
    const float r = 17;
    // Odd cels laugh and even cels don't.
    const bool laughing = cel % 2 == 1;
    // In each case, whatever lies behind the face (tufts, wig curls, collar, bow tie) is painted
    // before PaintClownFace and the hats after it. Any number other than 1–7 gets the jester cap.
    switch (clown) {
        case 1: {
            PaintTufts(canvas, cx, cy, r, MakeRgb(250, 140, 30));
            PaintClownFace(canvas, cx, cy, r, laughing, MakeRgb(250, 200, 60));
            const Rgba straw = MakeRgb(235, 190, 70);
            // Sombrero: a wide brim 31 px each side, a crown above it, a red band, and green dots
            // every 6.5 px along the brim from cx−26 to cx+26.
            canvas.FillEllipseShaded(cx, cy - r * 0.95f, 31, 7, straw);
            canvas.FillEllipseShaded(cx, cy - r * 1.35f, 13, 11, straw);
            canvas.FillRect(cx - 12, cy - r * 1.35f, 24, 4, MakeRgb(210, 40, 40));
            for (float x = cx - 26; x <= cx + 26; x += 6.5f)
                canvas.FillEllipse(x, cy - r * 0.95f + 5, 1.8f, 1.8f, MakeRgb(60, 150, 60));
            break;
        }
        case 2: {
            // This clown sits 2–3 px higher. His collar is seven pink balls 8 px apart along the
            // bottom edge, from cx−24 to cx+24.
            PaintTufts(canvas, cx, cy - 2, r, MakeRgb(60, 110, 230));
            const Rgba pink = MakeRgb(250, 120, 190);
            for (int i = 0; i < 7; ++i) {
                const float x = cx - 24 + i * 8.0f;
                canvas.FillEllipseShaded(x, canvas.Height() - 7.0f, 6, 6, pink);
            }
            PaintClownFace(canvas, cx, cy - 3, r, laughing, pink);
            canvas.FillEllipseShaded(cx, cy - 3 - r * 0.95f, 7, 5, MakeRgb(60, 110, 230));
            break;
        }
        case 3: {
            PaintTufts(canvas, cx, cy, r, MakeRgb(60, 190, 70));
            PaintClownFace(canvas, cx, cy, r, laughing, MakeRgb(120, 210, 120));
            // The party hat is shifted 3 px to the right of the head's centre.
            PaintCone(canvas, cx + 3, cy - r * 0.8f, 9, 20, MakeRgb(60, 110, 230), MakeRgb(250, 220, 60));
            break;
        }
        case 4: {
            const Rgba wig = MakeRgb(215, 40, 40);
            // Nine curls run from 3.3 rad in steps of 0.36 rad up to 6.18 rad. Both ends lie just
            // inside (π, 2π), where the sine is negative, so with y down every curl sits over the
            // top of the head.
            for (int i = 0; i < 9; ++i) {
                const float a = 3.3f + i * 0.36f;
                canvas.FillEllipseShaded(cx + std::cos(a) * r * 1.05f, cy - 2 + std::sin(a) * r * 1.0f, 8, 8, wig);
            }
            // The face is drawn 2 px lower while the wig ring is centred 2 px higher, so the wig
            // frames the brow.
            PaintClownFace(canvas, cx, cy + 2, r, laughing, MakeRgb(240, 120, 120));
            break;
        }
        case 5: {
            PaintTufts(canvas, cx, cy, r, MakeRgb(250, 150, 40));
            PaintClownFace(canvas, cx, cy, r, laughing, MakeRgb(150, 150, 240));
            const Rgba black = MakeRgb(45, 40, 45);
            // Bowler: the brim, then the crown, a red band and a small yellow dot on the crown's
            // right.
            canvas.FillEllipseShaded(cx, cy - r * 0.85f, 22, 4.5f, black);
            canvas.FillEllipseShaded(cx, cy - r * 1.2f, 12, 10, black);
            canvas.FillRect(cx - 12, cy - r * 1.05f, 24, 3, MakeRgb(230, 60, 60));
            canvas.FillEllipse(cx + 9, cy - r * 1.2f, 3, 3, MakeRgb(250, 250, 120));
            break;
        }
        case 6: {
            PaintTufts(canvas, cx, cy, r, MakeRgb(150, 70, 200));
            PaintClownFace(canvas, cx, cy, r, laughing, MakeRgb(200, 150, 240));
            // This cone is taller and wider than clown 3's (12 × 26 against 9 × 20).
            PaintCone(canvas, cx - 2, cy - r * 0.8f, 12, 26, MakeRgb(250, 220, 50), MakeRgb(220, 40, 40));
            break;
        }
        case 7: {
            const Rgba blue = MakeRgb(40, 90, 210);
            // The bow tie is two blue triangles whose points meet at a yellow knot, 8 px above the
            // bottom edge.
            const float knotY = canvas.Height() - 8.0f;
            canvas.FillPolygon({{cx - 16, knotY + 7}, {cx, knotY}, {cx - 16, knotY - 7}}, blue);
            canvas.FillPolygon({{cx + 16, knotY + 7}, {cx, knotY}, {cx + 16, knotY - 7}}, blue);
            canvas.FillEllipse(cx, knotY, 4, 4, MakeRgb(250, 220, 60));
            PaintClownFace(canvas, cx, cy - 4, r, laughing, MakeRgb(250, 220, 60));
            canvas.FillStar(cx + r * 0.42f, cy - 4 - r * 0.5f, 7, 3, 5, 0, blue);
            // One curl on the bald top.
            StrokeArc(canvas, cx, cy - 4 - r * 1.15f, 4, 4, 0.5f, 5.5f, 2.5f, MakeRgb(250, 200, 40));
            break;
        }
        default: {
            PaintTufts(canvas, cx, cy, r, MakeRgb(250, 240, 120));
            PaintClownFace(canvas, cx, cy, r, laughing, MakeRgb(120, 220, 230));
            const Rgba left = MakeRgb(220, 40, 140), right = MakeRgb(40, 180, 200);
            // The two flaps flare out from the brow to tips at ±26 px, 1.75r above the centre. The
            // band and the two bells at the tips are painted over them.
            canvas.FillPolygon({{cx - 16, cy - r * 0.75f}, {cx, cy - r * 0.75f}, {cx - 26, cy - r * 1.75f}}, left);
            canvas.FillPolygon({{cx, cy - r * 0.75f}, {cx + 16, cy - r * 0.75f}, {cx + 26, cy - r * 1.75f}}, right);
            canvas.FillRoundRect(cx - 17, cy - r * 0.95f, 34, 5, 2, MakeRgb(250, 220, 60));
            canvas.FillEllipseShaded(cx - 26, cy - r * 1.75f, 3.5f, 3.5f, MakeRgb(250, 220, 60));
            canvas.FillEllipseShaded(cx + 26, cy - r * 1.75f, 3.5f, 3.5f, MakeRgb(250, 220, 60));
            break;
        }
    }
}

// A small clown face that grimaces more cel by cel.
void PaintClownStamina(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The face radius is 36% of the cel width, so the whole face scales with the canvas.
    const float cx = w / 2, cy = h / 2 + 1, r = w * 0.36f;
    canvas.FillEllipse(cx - r, cy - 1, r * 0.35f, r * 0.45f, MakeRgb(250, 140, 30));
    canvas.FillEllipse(cx + r, cy - 1, r * 0.35f, r * 0.45f, MakeRgb(250, 140, 30));
    canvas.FillEllipseShaded(cx, cy, r, r, kClownWhite);
    // Cel 0 is the fresh face with open eyes and a smile. Every later cel squeezes the eyes and
    // swaps the smile for the grimace.
    PaintEyesAt(canvas, cx, cy - r * 0.25f, r * 0.38f, r * 0.16f, cel == 0 ? Eyes::Open : Eyes::Squeezed);
    if (cel == 0) {
        StrokeArc(canvas, cx, cy + r * 0.1f, r * 0.5f, r * 0.4f, 0.4f, 2.7f, 1.5f, kMouth);
    } else {
        // A wavy grimace that widens as the stamina runs out.
        const float half = r * (0.3f + 0.08f * cel);
        // The walk starts at the left end on the mouth line. Six segments then alternate 1.2 px up
        // and down to form the zigzag.
        float px = cx - half, py = cy + r * 0.5f;
        for (int i = 1; i <= 6; ++i) {
            const float x = cx - half + 2 * half * i / 6.0f, y = cy + r * 0.5f + ((i % 2) ? -1.2f : 1.2f);
            canvas.StrokeLine(px, py, x, y, 1.4f, kMouth);
            px = x;
            py = y;
        }
    }
    // The nose goes on last, over the mouth.
    canvas.FillEllipse(cx, cy + r * 0.1f, r * 0.2f, r * 0.2f, kNoseRed);
}

// One turn of a coil spring seen from the side.
void PaintClownSpring(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    static const Rgba kColours[4] = {MakeRgb(200, 205, 215), MakeRgb(230, 60, 60), MakeRgb(60, 110, 230),
                                     MakeRgb(250, 215, 40)};
    // The colour repeats every four cels.
    const Rgba colour = kColours[cel % 4];
    // With y down, π..2π is the upper half: the back of the coil, darker and thinner. The front
    // half, 0..π, is drawn after it, so it covers the back where the two halves meet.
    StrokeArc(canvas, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 3.1416f, 6.2832f, 3, Shade(colour, 0.6f));
    StrokeArc(canvas, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 0.0f, 3.1416f, 3.5f, colour);
    // A short stroke near the left end, in the colour shaded by 1.4.
    canvas.StrokeLine(4, h / 2 - 1, 8, h / 2 + 2, 1, Shade(colour, 1.4f));
}

// A comic punch burst with the word.
void PaintSmack(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // A red burst with a smaller yellow burst on top, which leaves a red rim.
    canvas.FillStar(w / 2, h / 2, w * 0.49f, w * 0.3f, 10, 0.1f, MakeRgb(230, 50, 30));
    canvas.FillStar(w / 2, h / 2, w * 0.4f, w * 0.24f, 10, 0.1f, MakeRgb(255, 220, 40));
    // The word's box spans 14–86% of the width and 36–64% of the height.
    Label(canvas, "SMACK", w * 0.14f, h * 0.36f, w * 0.72f, h * 0.28f, MakeRgb(230, 50, 30), 16);
}

// The clown holds the rope with one hand above his head; his body hangs in the lower half.
void PaintSwingingClown(Canvas& canvas) {
    // Every coordinate in this picture is a fixed pixel position and is not scaled to the canvas.
    const float cx = 72;
    const Rgba rope = MakeRgb(190, 150, 90);
    // The rope ends at y 196, where the raised hand grips it. Dark ticks every 10 px give it a
    // twist.
    canvas.StrokeLine(cx, 0, cx, 196, 4, rope);
    for (float y = 8; y < 196; y += 10)
        canvas.StrokeLine(cx - 2, y, cx + 2, y + 5, 1, Shade(rope, 0.7f));
    const Rgba suit = MakeRgb(240, 200, 40), spots = MakeRgb(220, 40, 40), skin = kClownWhite;
    // Raised arm to the rope, other arm out for balance.
    canvas.StrokeLine(cx - 10, 252, cx - 2, 196, 9, suit);
    canvas.FillEllipseShaded(cx, 194, 7, 7, kWhite);
    canvas.StrokeLine(cx + 14, 252, cx + 46, 270, 9, suit);
    canvas.FillEllipseShaded(cx + 49, 272, 7, 7, kWhite);
    // Baggy suit with dots, legs and big shoes.
    canvas.StrokeLine(cx - 8, 300, cx - 18, 334, 12, suit);
    canvas.StrokeLine(cx + 8, 300, cx + 20, 332, 12, suit);
    canvas.FillEllipseShaded(cx - 26, 340, 15, 7, MakeRgb(220, 40, 40));
    canvas.FillEllipseShaded(cx + 28, 338, 15, 7, MakeRgb(220, 40, 40));
    canvas.FillEllipseShaded(cx, 276, 22, 32, suit);
    for (const PointF& dot : {PointF{cx - 8, 262}, PointF{cx + 9, 272}, PointF{cx - 5, 290}, PointF{cx + 12, 296},
                              PointF{cx + 2, 252}})
        canvas.FillEllipse(dot.x, dot.y, 3.5f, 3.5f, spots);
    // Ruff collar and head.
    for (int i = 0; i < 5; ++i)
        canvas.FillEllipseShaded(cx - 16 + i * 8.0f, 246, 6, 5, MakeRgb(120, 200, 240));
    // Orange tufts behind the head, then the head, eyes, smile and nose, and last a blue pointed
    // hat.
    canvas.FillEllipse(cx - 17, 222, 7, 8, MakeRgb(250, 140, 30));
    canvas.FillEllipse(cx + 17, 222, 7, 8, MakeRgb(250, 140, 30));
    canvas.FillEllipseShaded(cx, 224, 16, 17, skin);
    PaintEyesAt(canvas, cx, 219, 6, 2.2f, Eyes::Open);
    StrokeArc(canvas, cx, 226, 8, 7, 0.4f, 2.7f, 2.5f, kMouth);
    canvas.FillEllipseShaded(cx, 225, 3.5f, 3.5f, kNoseRed);
    canvas.FillPolygon({{cx - 9, 210}, {cx + 9, 210}, {cx + 2, 192}}, MakeRgb(60, 110, 230));
}

// The manager in tails and top hat: 0 standing, 1 lifting his hat, 2 half bow, 3 full bow. His
// feet stay on the foot point; the bow turns the body about the hips.
void PaintCircusManager(int cel, Canvas& canvas) {
    // The feet stay at (64, 135). The bow pivots about (footX, hipY).
    const float footX = 64, footY = 135, hipY = 92;
    // Cel 2 bows by 0.5 rad and cel 3 by 1.0 rad. Cels 0, 1 and any other cel stand upright.
    const float bow = cel == 2 ? 0.5f : (cel == 3 ? 1.0f : 0.0f);
    const float sn = std::sin(bow), cs = std::cos(bow);
    // Rotates a point about (footX, hipY). With y down, a positive angle moves points above the
    // hip to the right, toward the side the face looks. For example, the head centre (64, 40) at
    // bow 1.0 lands near (107.8, 63.9).
    const auto turn = [=](float x, float y) {
        const float dx = x - footX, dy = y - hipY;
        return PointF{footX + dx * cs - dy * sn, hipY + dx * sn + dy * cs};
    };
    const Rgba black = MakeRgb(35, 30, 40), trousers = MakeRgb(70, 70, 85), red = MakeRgb(200, 30, 40);
    // Legs and shoes do not bow.
    canvas.StrokeLine(footX - 6, hipY, footX - 8, footY - 3, 9, trousers);
    canvas.StrokeLine(footX + 6, hipY, footX + 8, footY - 3, 9, trousers);
    canvas.FillEllipse(footX - 12, footY - 3, 8, 3.5f, black);
    canvas.FillEllipse(footX + 12, footY - 3, 8, 3.5f, black);
    // Takes its points by value, rotates each one, then fills the polygon.
    const auto poly = [&](std::vector<PointF> points, const Rgba& colour) {
        for (PointF& p : points)
            p = turn(p.x, p.y);
        canvas.FillPolygon(points, colour);
    };
    // Coat tails behind, then the coat, shirt front and bow tie.
    poly({{footX - 4, 84}, {footX - 22, 118}, {footX - 12, 120}, {footX + 2, 92}}, black);
    poly({{footX - 14, 52}, {footX + 14, 52}, {footX + 12, 96}, {footX - 12, 96}}, black);
    poly({{footX - 5, 52}, {footX + 5, 52}, {footX + 2, 86}, {footX - 2, 86}}, kWhite);
    poly({{footX - 6, 51}, {footX, 54}, {footX - 6, 57}}, red);
    poly({{footX + 6, 51}, {footX, 54}, {footX + 6, 57}}, red);
    // Head with moustache.
    const PointF head = turn(footX, 40);
    canvas.FillEllipseShaded(head.x, head.y, 11, 12, kSkin);
    const PointF eye = turn(footX + 4, 37);
    canvas.FillEllipse(eye.x, eye.y, 1.8f, 1.8f, kInk);
    const PointF moustache = turn(footX + 2, 45);
    canvas.FillEllipse(moustache.x - 3, moustache.y, 5, 2.2f, black);
    canvas.FillEllipse(moustache.x + 3, moustache.y, 5, 2.2f, black);
    // Arms: the right one lifts the hat in cel 1; in a bow it sweeps across the waist.
    const PointF shoulder = turn(footX + 10, 56);
    // In cel 1 the hand goes to a fixed, unrotated point (footX+26, 28) next to the raised hat.
    // Otherwise it rests at the waist and is rotated with the bow.
    const PointF hand = cel == 1 ? PointF{footX + 26, 28} : turn(footX + 4, 84);
    canvas.StrokeLine(shoulder.x, shoulder.y, hand.x, hand.y, 7, black);
    canvas.FillEllipse(hand.x, hand.y, 4, 4, kWhite);
    const PointF back = turn(footX - 10, 56), backHand = turn(footX - 16, 86);
    canvas.StrokeLine(back.x, back.y, backHand.x, backHand.y, 7, black);
    canvas.FillEllipse(backHand.x, backHand.y, 4, 4, kWhite);
    // Top hat: on the head, or held up above it.
    const PointF hatBase = cel == 1 ? PointF{footX + 22, 26} : turn(footX, 30);
    const float hatTurn = cel == 1 ? -0.3f : bow;
    const float hs = std::sin(hatTurn), hc = std::cos(hatTurn);
    // Maps hat-local offsets (x right, negative y up) onto the canvas, rotated by hatTurn about
    // hatBase.
    const auto hat = [&](float x, float y) { return PointF{hatBase.x + x * hc - y * hs, hatBase.y + x * hs + y * hc}; };
    // A crown 22 px tall, a brim 28 px wide, and a red band just above the brim.
    canvas.FillPolygon({hat(-9, 0), hat(9, 0), hat(8, -22), hat(-8, -22)}, black);
    canvas.FillPolygon({hat(-14, 1), hat(14, 1), hat(14, -3), hat(-14, -3)}, black);
    canvas.FillPolygon({hat(-9, -3), hat(9, -3), hat(9, -7), hat(-9, -7)}, red);
}

}  // namespace Vorn::Gen::Art2
