// Small things of the boards: character balloons, the moon, plants and stones of the wall, the
// board frames with the sockets the game draws into, and the saucer stall's marks, posts and flares.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/generator/Art2Kit.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Painters.h"

namespace Vorn::Gen::Art2 {

namespace {

// ---- board frames ----

enum class Socket { Window, Star, Heart, Well, Dial };

// One part of a board frame; its kind picks the shape that PaintSocket or PaintRaised draws.
struct SocketAt {
    Socket kind;
    float x, y;  // centre
    // Window parts use w and h as full width and height, and Well uses them as ellipse radii.
    // Star, Heart and Dial use only w, and their h is 0 in every table.
    float w, h;  // size (for round sockets w is the radius)
};

struct FrameDesign {
    // The y of the panel's top edge in the frame picture; raised parts above it bulge out of the
    // panel's outline.
    float panelTop;                     // where the plain panel starts
    std::vector<SocketAt> raised;       // round or tall raised parts above the panel (Well = ellipse, Window = box)
    // Painted in list order, so a later socket covers an earlier one where they overlap.
    std::vector<SocketAt> sockets;
};

// Where each board's overlay items are drawn, as centres in the frame picture: scores and counts
// in windows under their text, stars and hearts in shaped recesses, icons in wells, and the
// weapon selector on a dial with a socket at each of its three places.
const FrameDesign& BalloonFrame() {
    // Built on the first call and then shared, with every caller getting the same design by
    // reference. The dial comes before the three wells at its places and the window on its middle,
    // so those are painted over its face.
    static const FrameDesign design{
        38,
        {{Socket::Well, 722, 92, 88, 64}},
        {{Socket::Window, 67, 117, 120, 34},   {Socket::Star, 35, 75, 14, 0},       {Socket::Star, 69, 70, 14, 0},
         {Socket::Star, 103, 75, 14, 0},       {Socket::Heart, 673, 85, 10, 0},     {Socket::Heart, 696, 63, 10, 0},
         {Socket::Heart, 726, 55, 10, 0},      {Socket::Heart, 756, 64, 10, 0},     {Socket::Heart, 777, 87, 10, 0},
         {Socket::Dial, 262, 120, 54, 0},      {Socket::Well, 263, 94, 24, 24},     {Socket::Well, 314, 133, 24, 24},
         {Socket::Well, 208, 133, 24, 24},     {Socket::Window, 257, 116, 46, 24},  {Socket::Window, 392, 88, 104, 60},
         {Socket::Window, 392, 114, 46, 24},   {Socket::Window, 521, 83, 42, 32},   {Socket::Window, 521, 112, 46, 24},
         {Socket::Window, 472, 117, 46, 64},   {Socket::Window, 581, 117, 46, 64}},
    };
    return design;
}

const FrameDesign& CakeFrame() {
    // This frame has no raised parts, just a plain panel from y 50. A 46 by 46 well stands where
    // the balloon frame has its large window.
    static const FrameDesign design{
        50,
        {},
        {{Socket::Window, 65, 128, 120, 34},  {Socket::Star, 37, 73, 14, 0},       {Socket::Star, 66, 68, 14, 0},
         {Socket::Star, 96, 71, 14, 0},       {Socket::Heart, 674, 100, 10, 0},    {Socket::Heart, 694, 76, 10, 0},
         {Socket::Heart, 723, 68, 10, 0},     {Socket::Heart, 753, 77, 10, 0},     {Socket::Heart, 770, 102, 10, 0},
         {Socket::Dial, 246, 172, 56, 0},     {Socket::Well, 247, 147, 24, 24},    {Socket::Well, 304, 185, 24, 24},
         {Socket::Well, 186, 185, 24, 24},    {Socket::Window, 242, 167, 46, 24},  {Socket::Well, 394, 119, 46, 46},
         {Socket::Window, 392, 176, 46, 24},  {Socket::Window, 527, 133, 42, 32},  {Socket::Window, 525, 163, 46, 24},
         {Socket::Window, 474, 172, 46, 64},  {Socket::Window, 583, 172, 46, 64}},
    };
    return design;
}

const FrameDesign& CircusFrame() {
    // This panel starts lower, at y 126. Three raised parts stand above it: a tall box at the left
    // that holds the three stacked stars, a wide well behind the hearts and a well in the middle.
    static const FrameDesign design{
        126,
        {{Socket::Window, 73, 155, 76, 182}, {Socket::Well, 700, 150, 100, 72}, {Socket::Well, 399, 170, 62, 56}},
        {{Socket::Window, 64, 209, 120, 34},  {Socket::Star, 73, 137, 14, 0},      {Socket::Star, 63, 111, 14, 0},
         {Socket::Star, 75, 85, 14, 0},       {Socket::Heart, 649, 136, 10, 0},    {Socket::Heart, 670, 117, 10, 0},
         {Socket::Heart, 695, 102, 10, 0},    {Socket::Heart, 722, 94, 10, 0},     {Socket::Heart, 751, 98, 10, 0},
         {Socket::Dial, 237, 200, 58, 0},     {Socket::Well, 238, 175, 26, 26},    {Socket::Well, 295, 210, 26, 26},
         {Socket::Well, 179, 210, 26, 26},    {Socket::Window, 234, 201, 46, 24},  {Socket::Well, 399, 164, 48, 40},
         {Socket::Window, 398, 210, 46, 24},  {Socket::Window, 561, 168, 42, 32},  {Socket::Window, 559, 197, 46, 24},
         {Socket::Window, 507, 199, 46, 64},  {Socket::Window, 619, 199, 46, 64}},
    };
    return design;
}

// Shared colours: kTrim for rims, kPanel for faces and kRecess for sunken sockets.
const Rgba kPanel = MakeRgb(120, 60, 120);
const Rgba kTrim = MakeRgb(240, 190, 60);
const Rgba kRecess = MakeRgb(55, 25, 50);

// Draws a raised part shrunk by `inset`. A Well's radii drop by inset; any other kind draws as a
// box that loses inset on each side, so 2 * inset in each size.
void PaintRaised(Canvas& canvas, const SocketAt& part, float inset, const Rgba& colour) {
    if (part.kind == Socket::Well)
        canvas.FillEllipse(part.x, part.y, part.w - inset, part.h - inset, colour);
    else
        canvas.FillRoundRect(part.x - part.w / 2 + inset, part.y - part.h / 2 + inset, part.w - 2 * inset,
                             part.h - 2 * inset, 18, colour);
}

void PaintSocket(Canvas& canvas, const SocketAt& socket) {
    switch (socket.kind) {
        case Socket::Window:
            // A trim box 2 px larger on every side, then the dark recess inside it, leaving a 2 px
            // trim rim.
            canvas.FillRoundRect(socket.x - socket.w / 2 - 2, socket.y - socket.h / 2 - 2, socket.w + 4, socket.h + 4,
                                 8, kTrim);
            canvas.FillRoundRect(socket.x - socket.w / 2, socket.y - socket.h / 2, socket.w, socket.h, 7, kRecess);
            break;
        case Socket::Star:
            // The trim star's outer radius is 2 larger and its inner radius 1 larger than the
            // recess it frames.
            canvas.FillStar(socket.x, socket.y, socket.w + 2, socket.w * 0.5f + 1, 5, 0, kTrim);
            canvas.FillStar(socket.x, socket.y, socket.w, socket.w * 0.5f, 5, 0, kRecess);
            break;
        case Socket::Heart:
            // The trim heart is drawn at 2.4 times w and the recess at 2.0 times w, both round the
            // same point.
            FillHeart(canvas, socket.x, socket.y, socket.w * 2.4f, kTrim);
            FillHeart(canvas, socket.x, socket.y, socket.w * 2.0f, kRecess);
            break;
        case Socket::Well:
            canvas.FillEllipse(socket.x, socket.y, socket.w + 2, socket.h + 2, kTrim);
            canvas.FillEllipse(socket.x, socket.y, socket.w, socket.h, kRecess);
            break;
        case Socket::Dial:
            // A dial gets a 3 px trim ring and a shaded face in panel colour instead of a dark
            // recess.
            canvas.FillEllipse(socket.x, socket.y, socket.w + 3, socket.w + 3, kTrim);
            canvas.FillEllipseShaded(socket.x, socket.y, socket.w, socket.w, Shade(kPanel, 0.8f));
            break;
    }
}

// The whole frame of a board, `frameHeight` tall; the picture is rows [top, top + canvas height).
void PaintFrame(Canvas& canvas, const FrameDesign& design, float frameHeight, float top) {
    // The frame is painted on its own canvas, as wide as the target and frameHeight tall, and then
    // a band of it is copied into the target.
    Canvas frame(canvas.Width(), int(frameHeight));
    const float w = float(frame.Width());
    // The step order builds one outline: raised trims, then the panel's trim, then the raised
    // faces inset by 4, then the panel face. Each raised face and the panel face therefore run
    // together inside a shared 4 px trim rim.
    for (const SocketAt& part : design.raised)
        PaintRaised(frame, part, 0, kTrim);
    // The panel runs 20 px past the frame's bottom, so only its top corners are rounded in the
    // picture.
    frame.FillRoundRect(0, design.panelTop, w, frameHeight - design.panelTop + 20, 16, kTrim);
    for (const SocketAt& part : design.raised)
        PaintRaised(frame, part, 4, kPanel);
    // The face sits 4 px inside the trim on the top and sides and ends at frameHeight + 16, also
    // below the bottom.
    frame.FillRoundRect(4, design.panelTop + 4, w - 8, frameHeight - design.panelTop + 12, 13, kPanel);
    for (const SocketAt& socket : design.sockets)
        PaintSocket(frame, socket);
    // Copies from the frame starting at row `top`. The cake board uses one 209-row frame twice,
    // starting at row 0 for the top piece and at row 130 for the other.
    canvas.CopyFrom(frame, 0, int(top), canvas.Width(), canvas.Height(), 0, 0);
}

// ---- small things ----

void PaintGirlBalloon(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba pink = MakeRgb(245, 120, 190), hair = MakeRgb(230, 170, 50);
    // Pigtails go first, then the dress and face over their roots.
    canvas.FillEllipseShaded(w / 2 - 22, h * 0.27f, 8, 14, hair);
    canvas.FillEllipseShaded(w / 2 + 22, h * 0.27f, 8, 14, hair);
    // A dress widening from 0.45 h down to 10 px above the bottom, with a rounded skirt drawn over
    // it.
    canvas.FillPolygon({{w / 2 - 12, h * 0.45f}, {w / 2 + 12, h * 0.45f}, {w / 2 + 30, h - 10}, {w / 2 - 30, h - 10}},
                       pink);
    canvas.FillEllipseShaded(w / 2, h * 0.75f, 26, 16, pink);
    canvas.FillEllipseShaded(w / 2, h * 0.27f, 22, 24, MakeRgb(250, 200, 170));
    // A fringe of hair across the top of the head, then the eyes and smile.
    canvas.FillEllipse(w / 2, h * 0.1f, 20, 8, hair);
    PaintEyesAt(canvas, w / 2, h * 0.25f, 8, 3, Eyes::Open);
    StrokeArc(canvas, w / 2, h * 0.3f, 8, 6, 0.4f, 2.7f, 2, kMouth);
    // A small darker knot at the bottom edge.
    canvas.FillPolygon({{w / 2 - 4, h - 1}, {w / 2 + 4, h - 1}, {w / 2, h - 8}}, Shade(pink, 0.75f));
}

void PaintMoon(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // A glow over the whole picture, a disc at 0.4 of the size, then four craters at fixed
    // fractions of the size.
    canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, MakeRgb(255, 250, 200, 120));
    canvas.FillEllipse(w / 2, h / 2, w * 0.4f, h * 0.4f, MakeRgb(250, 240, 180));
    for (const PointF& crater : {PointF{0.4f, 0.38f}, PointF{0.6f, 0.58f}, PointF{0.42f, 0.64f}, PointF{0.62f, 0.36f}})
        canvas.FillEllipse(w * crater.x, h * crater.y, w * 0.06f, h * 0.06f, MakeRgb(230, 215, 150));
}

void PaintBird(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba yellow = MakeRgb(250, 215, 40);
    // Body, then a head to the upper right, a wing over the body, a tail to the left, an orange
    // beak at the right and one eye.
    canvas.FillEllipseShaded(w * 0.45f, h * 0.58f, w * 0.3f, h * 0.22f, yellow);
    canvas.FillEllipseShaded(w * 0.7f, h * 0.4f, w * 0.15f, w * 0.15f, yellow);
    canvas.FillPolygon({{w * 0.3f, h * 0.5f}, {w * 0.55f, h * 0.45f}, {w * 0.35f, h * 0.25f}}, Shade(yellow, 0.8f));
    canvas.FillPolygon({{w * 0.18f, h * 0.55f}, {w * 0.02f, h * 0.45f}, {w * 0.05f, h * 0.65f}}, Shade(yellow, 0.8f));
    canvas.FillPolygon({{w * 0.83f, h * 0.38f}, {w * 0.98f, h * 0.43f}, {w * 0.83f, h * 0.47f}}, MakeRgb(250, 140, 30));
    canvas.FillEllipse(w * 0.73f, h * 0.37f, 2, 2, kInk);
}

void PaintSmallBalloonAt(Canvas& canvas, float x, float y, float r, const Rgba& colour) {
    // The string runs from the balloon's bottom halfway toward x 32 at y 60, so the strings of a
    // bunch lean together; a balloon at x 20 ends its string at x 26.
    canvas.StrokeLine(x, y + r, x + (32 - x) * 0.5f, 60, 1, MakeRgb(90, 90, 90));
    canvas.FillEllipseShaded(x, y, r * 0.85f, r, colour);
}

void PaintHiddenMarker(bool dropper, Canvas& canvas) {
    const float w = float(canvas.Width());
    // A ghostly balloon bunch or a single balloon dropping, seen only in the level layout.
    if (dropper) {
        PaintSmallBalloonAt(canvas, w / 2, 20, 14, MakeRgb(250, 215, 40, 170));
        canvas.StrokeLine(w / 2, 40, w / 2, 58, 3, MakeRgb(60, 60, 60, 200));
        canvas.FillPolygon({{w / 2 - 7, 52}, {w / 2 + 7, 52}, {w / 2, 62}}, MakeRgb(60, 60, 60, 200));
    } else {
        PaintSmallBalloonAt(canvas, 20, 22, 12, MakeRgb(220, 40, 40, 170));
        PaintSmallBalloonAt(canvas, 44, 22, 12, MakeRgb(50, 110, 230, 170));
        // The top balloon is drawn last, over the two lower ones.
        PaintSmallBalloonAt(canvas, 32, 14, 12, MakeRgb(250, 215, 40, 170));
    }
}

void PaintPottedPlant(int variant, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Variant 1 has a blue pot, darker leaves and pink star flowers; variant 0 has an orange pot
    // and no flowers.
    const Rgba pot = variant ? MakeRgb(70, 120, 200) : MakeRgb(200, 100, 50);
    canvas.FillPolygon({{w * 0.2f, h * 0.62f}, {w * 0.8f, h * 0.62f}, {w * 0.7f, h - 1}, {w * 0.3f, h - 1}}, pot);
    canvas.FillRoundRect(w * 0.15f, h * 0.58f, w * 0.7f, h * 0.08f, 2, Shade(pot, 0.8f));
    const Rgba leaf = variant ? MakeRgb(50, 150, 70) : MakeRgb(80, 170, 60);
    canvas.FillEllipseShaded(w * 0.5f, h * 0.32f, w * 0.4f, h * 0.28f, leaf);
    canvas.FillEllipseShaded(w * 0.3f, h * 0.45f, w * 0.22f, h * 0.15f, leaf);
    canvas.FillEllipseShaded(w * 0.7f, h * 0.45f, w * 0.22f, h * 0.15f, leaf);
    if (variant)
        for (const PointF& flower :
             {PointF{0.35f, 0.25f}, PointF{0.62f, 0.2f}, PointF{0.5f, 0.4f}, PointF{0.72f, 0.38f}})
            canvas.FillStar(w * flower.x, h * flower.y, 5, 2.5f, 5, 0, MakeRgb(250, 120, 170));
}

void PaintStone(int variant, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba stone = variant ? MakeRgb(185, 180, 170) : MakeRgb(150, 150, 155);
    // A darker border 1 px inside the edge, the stone face 3 px in, then a light band along the
    // top.
    canvas.FillRoundRect(1, 1, w - 2, h - 2, 5, Shade(stone, 0.7f));
    canvas.FillRoundRect(3, 3, w - 6, h - 6, 4, stone);
    canvas.FillRect(5, 5, w - 10, 3, Shade(stone, 1.2f));
    // Variant 1 carries a carved star in an oval frame; variant 0 has a crack of two strokes.
    if (variant) {
        // A plaque: a carved star in a frame.
        canvas.StrokeEllipse(w / 2, h / 2, w * 0.3f, h * 0.32f, 2, Shade(stone, 0.7f));
        canvas.FillStar(w / 2, h / 2, h * 0.2f, h * 0.09f, 5, 0, Shade(stone, 0.75f));
    } else {
        canvas.StrokeLine(w * 0.2f, h * 0.7f, w * 0.45f, h * 0.55f, 1.5f, Shade(stone, 0.6f));
        canvas.StrokeLine(w * 0.45f, h * 0.55f, w * 0.55f, h * 0.75f, 1.5f, Shade(stone, 0.6f));
    }
}

void PaintCakeBottom(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // A white plate, the cake, then a band of cream across its middle.
    canvas.FillEllipse(w / 2, h * 0.8f, w * 0.48f, h * 0.18f, MakeRgb(240, 240, 245));
    canvas.FillRoundRect(w * 0.1f, h * 0.2f, w * 0.8f, h * 0.55f, 4, MakeRgb(230, 180, 110));
    canvas.FillRect(w * 0.1f, h * 0.42f, w * 0.8f, h * 0.1f, MakeRgb(250, 245, 235));
}

void PaintHand(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Sleeve, palm, four fingers and a thumb; the two outer fingers start 6 px lower than the
    // inner ones.
    canvas.FillRoundRect(w * 0.3f, h * 0.45f, w * 0.4f, h * 0.5f, 8, MakeRgb(60, 110, 200));
    canvas.FillEllipseShaded(w * 0.5f, h * 0.4f, w * 0.24f, h * 0.2f, kSkin);
    for (int i = 0; i < 4; ++i)
        canvas.FillRoundRect(w * (0.3f + i * 0.1f), h * 0.08f + (i == 0 || i == 3 ? 6 : 0), w * 0.09f, h * 0.3f, 3,
                             kSkin);
    canvas.FillRoundRect(w * 0.12f, h * 0.32f, w * 0.22f, h * 0.09f, 3, kSkin);
}

// ---- saucer stall marks ----

enum class Mark { LongPipe, BrilliantPipe, PipeBattery, LargeCake, SuperCake, WeddingCake, LargeGloves, GoldenGloves,
                  PowerPunch, Heart, AutoAim, MultiAim };

// Draws a symbol about s px across, centred on (cx, cy). Every size and offset is a fraction of s,
// so one drawing serves any size.
void PaintMarkSymbol(Canvas& canvas, Mark mark, float cx, float cy, float s) {
    switch (mark) {
        case Mark::LongPipe:
        case Mark::BrilliantPipe:
            // Pipes are a thick diagonal stroke, blue for the long pipe and gold for the brilliant
            // one. The brilliant pipe also gets a four-point sparkle at its upper end.
            canvas.StrokeLine(cx - s * 0.45f, cy + s * 0.3f, cx + s * 0.45f, cy - s * 0.3f, s * 0.18f,
                              mark == Mark::LongPipe ? MakeRgb(50, 110, 230) : MakeRgb(240, 190, 40));
            if (mark == Mark::BrilliantPipe)
                canvas.FillStar(cx + s * 0.35f, cy - s * 0.3f, s * 0.25f, s * 0.1f, 4, 0, kWhite);
            break;
        case Mark::PipeBattery:
            // Three parallel pipes shifted 0.18 s apart, with hues 0.1, 0.3 and 0.5.
            for (int i = -1; i <= 1; ++i) {
                const float shift = i * s * 0.18f;
                canvas.StrokeLine(cx - s * 0.4f, cy + s * 0.2f + shift, cx + s * 0.4f, cy - s * 0.2f + shift, s * 0.14f,
                                  FromHsv(0.3f + i * 0.2f, 0.7f, 0.9f));
            }
            break;
        case Mark::LargeCake:
        case Mark::SuperCake:
            // Both cakes share a shape and differ in colour, light for the large cake and brown
            // for the super cake; each has cream and a red cherry.
            canvas.FillRoundRect(cx - s * 0.4f, cy - s * 0.1f, s * 0.8f, s * 0.4f, 2,
                                 mark == Mark::LargeCake ? MakeRgb(235, 180, 110) : MakeRgb(120, 70, 40));
            canvas.FillEllipse(cx, cy - s * 0.12f, s * 0.42f, s * 0.14f, kWhite);
            canvas.FillEllipse(cx, cy - s * 0.28f, s * 0.1f, s * 0.1f, MakeRgb(220, 30, 40));
            break;
        case Mark::WeddingCake:
            // Three tiers narrowing upward. The bottom tier is 0.8 s wide at cy + 0.25 s, the top
            // one 0.32 s wide at cy - 0.19 s, and the middle tier is pink.
            for (int i = 0; i < 3; ++i)
                canvas.FillRect(cx - s * (0.4f - i * 0.12f), cy + s * (0.25f - i * 0.22f), s * (0.8f - i * 0.24f),
                                s * 0.2f, i % 2 ? MakeRgb(250, 200, 220) : MakeRgb(250, 250, 245));
            break;
        case Mark::LargeGloves:
        case Mark::GoldenGloves:
        case Mark::PowerPunch: {
            const Rgba glove = mark == Mark::LargeGloves    ? MakeRgb(50, 110, 230)
                               : mark == Mark::GoldenGloves ? MakeRgb(240, 190, 40)
                                                            : MakeRgb(220, 40, 40);
            // A white cuff at the left and the glove to its right; the power punch adds a yellow
            // lightning bolt over the glove.
            canvas.FillRect(cx - s * 0.45f, cy - s * 0.12f, s * 0.25f, s * 0.26f, kWhite);
            canvas.FillEllipseShaded(cx + s * 0.1f, cy, s * 0.35f, s * 0.3f, glove);
            if (mark == Mark::PowerPunch)
                canvas.FillPolygon({{cx + s * 0.15f, cy - s * 0.45f},
                                    {cx, cy + s * 0.05f},
                                    {cx + s * 0.12f, cy + s * 0.05f},
                                    {cx, cy + s * 0.45f},
                                    {cx + s * 0.25f, cy - s * 0.1f},
                                    {cx + s * 0.12f, cy - s * 0.1f}},
                                   MakeRgb(250, 230, 60));
            break;
        }
        case Mark::Heart: FillHeart(canvas, cx, cy, s * 0.75f, MakeRgb(225, 30, 50)); break;
        case Mark::AutoAim:
        case Mark::MultiAim: {
            const Rgba colour = mark == Mark::AutoAim ? MakeRgb(220, 40, 40) : MakeRgb(50, 110, 230);
            // Auto aim is one large crosshair. Multi aim is three smaller ones, with the middle
            // one raised 0.15 s and the outer two 0.12 s low.
            const float r = mark == Mark::AutoAim ? s * 0.32f : s * 0.2f;
            const int count = mark == Mark::AutoAim ? 1 : 3;
            for (int i = 0; i < count; ++i) {
                const float x = count == 1 ? cx : cx + (i - 1) * s * 0.28f;
                const float y = count == 1 ? cy : cy + (i == 1 ? -0.15f : 0.12f) * s;
                // Line widths never drop below 1 px. At s 16 the ring is 1.12 px wide, while the
                // cross lines, at 0.8 px by the ratio, are drawn at 1.
                canvas.StrokeEllipse(x, y, r, r, std::max(1.0f, s * 0.07f), colour);
                canvas.StrokeLine(x - r * 1.3f, y, x + r * 1.3f, y, std::max(1.0f, s * 0.05f), colour);
                canvas.StrokeLine(x, y - r * 1.3f, x, y + r * 1.3f, std::max(1.0f, s * 0.05f), colour);
            }
            break;
        }
    }
}

// Fills the three marks of the first family whose name is found in the id, testing BALLOON_,
// CAKE_, CIRCUS_ and STANDARD_ in that order. With no match it returns false and leaves `marks` as
// it was.
bool MarksOf(const std::string& id, Mark (&marks)[3]) {
    if (id.find("BALLOON_") != std::string::npos) {
        marks[0] = Mark::LongPipe, marks[1] = Mark::BrilliantPipe, marks[2] = Mark::PipeBattery;
    } else if (id.find("CAKE_") != std::string::npos) {
        marks[0] = Mark::LargeCake, marks[1] = Mark::SuperCake, marks[2] = Mark::WeddingCake;
    } else if (id.find("CIRCUS_") != std::string::npos) {
        marks[0] = Mark::LargeGloves, marks[1] = Mark::GoldenGloves, marks[2] = Mark::PowerPunch;
    } else if (id.find("STANDARD_") != std::string::npos) {
        marks[0] = Mark::Heart, marks[1] = Mark::AutoAim, marks[2] = Mark::MultiAim;
    } else {
        return false;
    }
    return true;
}

// A little plate with its symbol; a ghost plate is pale and see-through.
void PaintMarkPlate(Canvas& canvas, Mark mark, float cx, float cy, bool ghost) {
    // The plate is painted on its own 24 by 24 canvas, so the ghost fade below touches only the
    // plate.
    Canvas plate(24, 24);
    plate.FillEllipse(12, 12, 11.5f, 11.5f, MakeRgb(60, 70, 120));
    plate.FillEllipse(12, 12, 10.5f, 10.5f, MakeRgb(245, 240, 225));
    plate.StrokeEllipse(12, 12, 8.5f, 8.5f, 1, MakeRgb(50, 80, 170));
    // The symbol is 16 px across, inside the ring.
    PaintMarkSymbol(plate, mark, 12, 12, 16);
    if (ghost)
        for (int y = 0; y < plate.Height(); ++y)
            for (int x = 0; x < plate.Width(); ++x) {
                Rgba& p = plate.At(x, y);
                // Colour and alpha are scaled alike by 0.35.
                p = Rgba{p.r * 0.35f, p.g * 0.35f, p.b * 0.35f, p.a * 0.35f};
            }
    // The top-left corner is 12 px up and left of (cx, cy), so the plate is centred there.
    canvas.Draw(plate, int(cx) - 12, int(cy) - 12);
}

void PaintPricePlates(const std::string& id, int cel, Canvas& canvas) {
    // Zero-initialised, so when MarksOf finds no family every entry is the first mark, LongPipe.
    Mark marks[3]{};
    MarksOf(id, marks);
    // cel picks one of the three marks, repeating every three cels.
    const Mark mark = marks[cel % 3];
    // An id without EMPTY shows a single plate at (12, 12).
    if (id.find("EMPTY") == std::string::npos) {
        PaintMarkPlate(canvas, mark, 12, 12, false);
        return;
    }
    // Ghost slots for the plates still missing in a prize row.
    const bool standard = id.find("STANDARD_") != std::string::npos;
    // Ghost slots are 14 px apart and run up to slot 4. A standard row shows all five; the others
    // start later. For example, cel 1 gives firstSlot 2 and ghosts at x 40, 54 and 68, while cel 0
    // gives only slots 3 and 4.
    const int firstSlot = standard ? 0 : 3 - cel % 3;
    for (int slot = firstSlot; slot < 5; ++slot)
        PaintMarkPlate(canvas, mark, slot * 14.0f + 12, 12, true);
}

void PaintFlare(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // A soft glow over the cel, then a four-point star that shrinks by 0.06 w and turns by 0.4 rad
    // with each cel: cel 0 reaches 0.5 w and cel 3 reaches 0.32 w.
    canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, MakeRgb(255, 250, 210), 1.5f);
    canvas.FillStar(w / 2, h / 2, w * (0.5f - cel * 0.06f), w * 0.06f, 4, cel * 0.4f, MakeRgb(255, 255, 240));
}

// A stall post with a red curtain tied back, covering the belt's end.
void PaintStallPost(bool right, Canvas& canvas) {
    // The left post is cel 0 and the right post cel 1 of the mirrored pair.
    PaintMirroredPair(canvas, right ? 1 : 0, [](Canvas& target) {
        const float w = float(target.Width()), h = float(target.Height());
        const Rgba velvet = MakeRgb(180, 30, 45);
        // The wooden post fills the right 55 % with a lighter stripe; the curtain, pinched in at
        // mid height, covers the left.
        target.FillRect(w * 0.45f, 0, w * 0.55f, h, MakeRgb(150, 95, 55));
        target.FillRect(w * 0.6f, 0, w * 0.08f, h, MakeRgb(185, 125, 75));
        target.FillPolygon({{0, 0}, {w * 0.75f, 0}, {w * 0.5f, h * 0.45f}, {w * 0.62f, h}, {0, h}}, velvet);
        // Fold lines every 10 px, slanting toward the left as they fall.
        for (float x = 6; x < w * 0.6f; x += 10)
            target.StrokeLine(x, 0, x * 0.7f + 4, h, 2, Shade(velvet, 0.75f));
        // The gold tie-back knob at the pinch, with a short cord hanging from it.
        target.FillEllipseShaded(w * 0.52f, h * 0.47f, 7, 7, MakeRgb(240, 190, 50));
        target.StrokeLine(w * 0.52f, h * 0.5f, w * 0.48f, h * 0.62f, 3, MakeRgb(240, 190, 50));
    });
}

// The ceiling beam of the circus mini game: wooden boards that repeat upward, and a lower edge
// with a fringe and hooks.
void PaintCeilingBeam(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba wood = MakeRgb(160, 100, 55);
    // Boards are 45 px wide, one every 46 px, with their shade cycling 0.9, 1.0 and 1.1 by board
    // number. The 1 px gap at x 45 + 46 k gets a dark seam.
    for (float x = 0; x < w; x += 46)
        canvas.FillRect(x, 0, 45, 52, Shade(wood, 0.9f + 0.1f * float(int(x / 46) % 3)));
    for (float x = 45; x < w; x += 46)
        canvas.FillRect(x, 0, 1, 52, Shade(wood, 0.6f));
    // The lower edge runs from y 52 to 74, with a gold strip near its top.
    canvas.FillRect(0, 52, w, 22, Shade(wood, 0.75f));
    canvas.FillRect(0, 54, w, 4, MakeRgb(240, 190, 60));
    // Tassels every 24 px, centred 12 px in, alternating red and gold and starting with red.
    for (int tassel = 0; tassel * 24.0f < w; ++tassel)
        canvas.FillEllipse(tassel * 24.0f + 12, 74, 12, 10, tassel % 2 ? MakeRgb(240, 190, 60) : MakeRgb(200, 40, 50));
    // Hooks every 100 px from x 50: a wire down to h - 10 and a curled end.
    for (float x = 50; x < w; x += 100) {
        canvas.StrokeLine(x, 74, x, h - 10, 2, MakeRgb(90, 90, 95));
        StrokeArc(canvas, x + 4, h - 8, 4, 5, 3.1416f, 6.8f, 2, MakeRgb(90, 90, 95));
    }
}

// The goal column of the candy game, filled with candy stripes.
void PaintCandyColumn(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The mask accepts every point, so the colour function paints the whole column. Stripes 9 px
    // across follow x + y: white where int((x + y) / 9) is even and pink where it is odd, so 0 to
    // 8 is white and 9 to 17 pink.
    canvas.FillShape(0, 0, w, h, [](float, float) { return true; },
                     [](float x, float y) {
                         return int((x + y) / 9) % 2 ? MakeRgb(250, 110, 180) : MakeRgb(255, 240, 245);
                     });
    // A translucent highlight stripe down the column's left part.
    canvas.FillRect(w * 0.2f, 0, w * 0.15f, h, MakeRgb(255, 255, 255, 110));
}

// A blob of whipped cream, each variant splashed a little differently; near white, since the game
// tints it.
void PaintCreamSpot(int variant, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba cream = MakeRgb(255, 252, 240);
    // The main blob, then five splashes whose angle, distance and size come from hashing the
    // variant with the index.
    canvas.FillEllipse(w / 2, h / 2, w * 0.32f, h * 0.3f, cream);
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t hash = Hash("cream" + std::to_string(variant) + ":" + std::to_string(i));
        // The angle is hash % 628 hundredths, from 0 to 6.27 rad. The reach runs from 0.18 to 0.32
        // of the size, and the radius from 0.08 to 0.15 of the width.
        const float a = float(hash % 628) / 100.0f, reach = 0.18f + float((hash >> 10) % 15) / 100.0f;
        const float r = w * (0.08f + float((hash >> 16) % 8) / 100.0f);
        canvas.FillEllipse(w / 2 + std::cos(a) * w * reach, h / 2 + std::sin(a) * h * reach, r, r, cream);
    }
    // A white highlight at the upper left.
    canvas.FillEllipse(w * 0.42f, h * 0.4f, w * 0.1f, h * 0.07f, kWhite);
}

void PaintCrumbs(Canvas& canvas) {
    for (int i = 0; i < 9; ++i) {
        const std::uint32_t hash = Hash("crumb" + std::to_string(i));
        // Nine crumbs, each with x and y from 4 to 27, placed by hashing the index.
        canvas.FillEllipse(4 + float(hash % 24), 4 + float((hash >> 8) % 24), 2.5f, 2, MakeRgb(220, 170, 100));
    }
}

// A column of falling water: clear blue edges round a paler core, with streaks.
void PaintWaterColumn(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillShape(0, 0, w, h, [](float, float) { return true; },
                     [=](float x, float) {
                         // edge is 0 on the column's centre line and 1 at either side.
                         const float edge = std::fabs(x - w / 2) / (w / 2);
                         Rgba water = Mix(MakeRgb(200, 230, 255), MakeRgb(60, 130, 220), edge);
                         // Opacity falls from 0.85 at the centre to 0 at the sides, as 1 minus
                         // edge squared.
                         water.a = 0.85f * (1.0f - edge * edge);
                         return water;
                     });
    for (int i = 0; i < 12; ++i) {
        const std::uint32_t hash = Hash("stream" + std::to_string(i));
        // Streaks start between 0.25 w and 0.74 w across and at y 0 to 479 whatever the height;
        // each is 40 px long.
        const float x = w * 0.25f + float(hash % 50) / 100.0f * w, y = float((hash >> 8) % 480);
        canvas.StrokeLine(x, y, x, y + 40, 1.5f, MakeRgb(255, 255, 255, 150));
    }
}

// The water bucket hanging by a rope over a hatch: it tips over cel by cel until its mouth points
// down at the stream's start; cel 5 is only the near rim, drawn over the stream.
void PaintTippingBucket(int cel, Canvas& canvas) {
    // Tilt in degrees per cel. cel is clamped to 0..5 before the lookup, and cels 4 and 5 share
    // the last tilt.
    static const float kTurn[6] = {0, 35, 70, 110, 165, 165};
    const float turn = kTurn[std::clamp(cel, 0, 5)] * 3.14159265f / 180.0f;
    const float cx = 32, cy = 34, sn = std::sin(turn), cs = std::cos(turn);
    // Maps a point in the bucket's own frame, with the mouth toward negative y, to the canvas by
    // turning it about (32, 34) by the cel's tilt.
    const auto at = [=](float x, float y) { return PointF{cx + x * cs - y * sn, cy + x * sn + y * cs}; };
    const Rgba metal = MakeRgb(150, 155, 170), band = MakeRgb(100, 105, 120), rimColour = MakeRgb(190, 195, 205);
    // Builds a 24-point ellipse across the bucket at its own height y. It is filled when width is
    // 0 or less; otherwise each edge is stroked, and the last point joins back to the first.
    const auto ellipse = [&](float y, float rx, float ry, const Rgba& colour, float width) {
        std::vector<PointF> points;
        for (int i = 0; i < 24; ++i) {
            const float a = i * 6.2831853f / 24;
            points.push_back(at(std::cos(a) * rx, y + std::sin(a) * ry));
        }
        if (width <= 0) {
            canvas.FillPolygon(points, colour);
            return;
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointF& p = points[i];
            const PointF& q = points[(i + 1) % points.size()];
            canvas.StrokeLine(p.x, p.y, q.x, q.y, width, colour);
        }
    };
    // Cel 5 draws only the rim at the fully tipped angle, so it can go over the stream.
    if (cel == 5) {
        ellipse(-17, 18, 5, rimColour, 3);
        return;
    }
    // The handle's top turns with the bucket while the rope stays tied at (32, 0), so the rope
    // leans as the bucket tips.
    const PointF handleTop = at(0, -34);
    canvas.StrokeLine(32, 0, handleTop.x, handleTop.y, 2, MakeRgb(170, 130, 80));
    const PointF left = at(-18, -17), right = at(18, -17);
    canvas.StrokeLine(left.x, left.y, handleTop.x, handleTop.y, 1.5f, MakeRgb(80, 80, 90));
    canvas.StrokeLine(right.x, right.y, handleTop.x, handleTop.y, 1.5f, MakeRgb(80, 80, 90));
    // The body tapers from 36 px at the mouth to 26 px at the base and has two darker bands.
    canvas.FillPolygon({at(-18, -17), at(18, -17), at(13, 17), at(-13, 17)}, metal);
    canvas.FillPolygon({at(-16.5f, -7), at(16.5f, -7), at(16, -3), at(-16, -3)}, band);
    canvas.FillPolygon({at(-14.5f, 7), at(14.5f, 7), at(14, 11), at(-14, 11)}, band);
    // The mouth shows blue water only at cel 0, when the bucket is upright, and is dark once it
    // tips; the rim is stroked over it.
    ellipse(-17, 18, 5, cel == 0 ? MakeRgb(70, 140, 230) : MakeRgb(60, 60, 70), 0);
    ellipse(-17, 18, 5, rimColour, 2);
}

PointF AnchorOr(const ResourceRow& row, const char* name, PointF fallback) {
    // Uses the row's anchor of that name when FindAnchor finds one, and the fallback point when it
    // gives null.
    const Anchor* at = row.FindAnchor(name);
    return at ? PointF{float(at->x), float(at->y)} : fallback;
}

void PaintKnot(Canvas& canvas, PointF knot, float bottom, const Rgba& colour) {
    // A darker triangle from just below the knot to `bottom`. Both balloon painters pass a bottom
    // above the knot, so the triangle points up into the balloon.
    canvas.FillPolygon({{knot.x - 4, knot.y + 1}, {knot.x + 4, knot.y + 1}, {knot.x, bottom}}, Shade(colour, 0.75f));
}

// Five round petals round a yellow middle, over the knot.
void PaintFlowerBalloon(const ResourceRow& row, Canvas& canvas) {
    // With the fallback points, the centre is at y 38 and the knot's triangle reaches from y 77 up
    // to y 68.
    const PointF knot = AnchorOr(row, "knot", {36, 76}), hit = AnchorOr(row, "hit", {37, 41});
    const Rgba petal = MakeRgb(250, 120, 170);
    const float cy = hit.y - 3, reach = 22, r = 14;
    for (int i = 0; i < 5; ++i) {
        // Petals start straight up at -pi/2 and step by 2 pi / 5, with their centres 22 px from
        // the middle.
        const float a = -1.5708f + i * 1.2566f;
        canvas.FillEllipseShaded(hit.x + std::cos(a) * reach, cy + std::sin(a) * reach, r, r, petal);
    }
    canvas.FillEllipseShaded(hit.x, cy, 14, 14, MakeRgb(250, 215, 40));
    PaintEyesAt(canvas, hit.x, cy - 2, 5, 2, Eyes::Open);
    StrokeArc(canvas, hit.x, cy + 2, 5, 4, 0.4f, 2.7f, 1.5f, kMouth);
    PaintKnot(canvas, knot, cy + reach + r - 6, petal);
}

// A crescent bulging to the left, its hit point in the thick of it.
void PaintMoonBalloon(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width());
    const PointF knot = AnchorOr(row, "knot", {30, 87});
    const Rgba yellow = MakeRgb(250, 225, 90);
    const float cy = 44, r = 40;
    // Only rows above the knot are tested. A point is in the crescent when it lies inside the
    // circle round (35, cy), which has a radius of about 33.9 with r 40, and outside the circle
    // round (55, cy - 6), with a radius of about 29.7. The shade falls from 1.15 at the left to
    // 0.85 at the right.
    canvas.FillShape(0, 0, w, knot.y, [=](float x, float y) {
        const float dx = x - 35, dy = y - cy, ox = x - 55, oy = y - cy + 6;
        return dx * dx + dy * dy <= r * r * 0.72f && ox * ox + oy * oy > r * r * 0.55f;
    },
                     [=](float x, float) { return Shade(yellow, 1.15f - 0.3f * x / w); });
    // The eye and smile sit at x 16, on the bulge.
    canvas.FillEllipse(16, 40, 2.5f, 2.5f, kInk);
    StrokeArc(canvas, 16, 50, 5, 4, 0.3f, 2.2f, 1.5f, kMouth);
    PaintKnot(canvas, knot, knot.y - 8, yellow);
}

// A foreground hill with round bushes and grass tufts on it, kept inside the hill's outline.
void PaintBushyHill(const ResourceRow& row, Canvas& canvas) {
    // The plain hill comes first; the bushes then go on a separate canvas so they can be clipped
    // to it.
    PaintHill(row, canvas);
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Canvas bushes(canvas.Width(), canvas.Height());
    // Seeding from the id gives each hill its own bushes.
    const std::uint32_t seed = Hash(row.id);
    for (int i = 0; i < 7; ++i) {
        const std::uint32_t hash = Hash(std::to_string(seed) + ":" + std::to_string(i));
        // Seven bushes, placed from 10 % to about 89 % across and from 55 % to about 90 % down,
        // with radii from 10 % to 15.4 % of the height; every other bush gets a yellow flower.
        const float x = w * (0.1f + 0.8f * float(hash % 100) / 100.0f);
        const float y = h * (0.55f + 0.35f * float((hash >> 8) % 100) / 100.0f);
        const float r = h * (0.1f + 0.06f * float((hash >> 16) % 10) / 10.0f);
        bushes.FillEllipseShaded(x, y, r * 1.3f, r, MakeRgb(50, 130, 50));
        if (i % 2)
            bushes.FillStar(x + r * 0.4f, y - r * 0.3f, 3, 1.5f, 5, 0, MakeRgb(250, 230, 120));
    }
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgba& b = bushes.At(x, y);
            // A bush pixel goes on only where the hill is at least 0.99 opaque, which keeps the
            // bushes inside its outline. Empty bush pixels are skipped, which also keeps the
            // division below away from zero.
            if (b.a > 0 && canvas.Alpha(x, y) >= 0.99f)
                canvas.Blend(x, y, Rgba{b.r / b.a, b.g / b.a, b.b / b.a, 1}, b.a);
        }
}

// A palm leaf: a curved midrib with leaflets along it.
void PaintPalmLeaf(Canvas& canvas, PointF from, PointF control, PointF to, float width) {
    const Rgba leaf = MakeRgb(60, 160, 70), rib = MakeRgb(40, 110, 50);
    PointF previous = from;
    const int steps = 14;
    // Walks the quadratic curve from `from` through `control` to `to` in 14 steps.
    for (int i = 1; i <= steps; ++i) {
        const float t = i / float(steps), u = 1 - t;
        const PointF p{u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                       u * u * from.y + 2 * u * t * control.y + t * t * to.y};
        // The length never drops below 0.01, so two equal points cannot cause a division by zero.
        const float dx = p.x - previous.x, dy = p.y - previous.y, length = std::max(0.01f, std::hypot(dx, dy));
        // (nx, ny) is the unit normal to the step; the leaflets shrink from `width` at the base to
        // 0.3 of it at the tip.
        const float nx = -dy / length, ny = dx / length, reach = width * (1 - t * 0.7f);
        // Each step gets a leaflet on either side, with its tip pushed one step forward along the
        // rib; the second side is shaded darker.
        canvas.FillPolygon({previous, {p.x + nx * reach + dx, p.y + ny * reach + dy}, p}, leaf);
        canvas.FillPolygon({previous, {p.x - nx * reach + dx, p.y - ny * reach + dy}, p}, Shade(leaf, 0.85f));
        canvas.StrokeLine(previous.x, previous.y, p.x, p.y, 2, rib);
        previous = p;
    }
}

// Palm fronds hanging into the top-left corner of the ring (the right ones are their mirror).
void PaintHangingFronds(bool right, Canvas& canvas) {
    // The left fronds are cel 0 of the mirrored pair and the right ones cel 1: three leaves of
    // decreasing length from the top-left corner.
    PaintMirroredPair(canvas, right ? 1 : 0, [](Canvas& target) {
        PaintPalmLeaf(target, {0, 2}, {70, -6}, {146, 40}, 15);
        PaintPalmLeaf(target, {0, 4}, {50, 10}, {92, 60}, 13);
        PaintPalmLeaf(target, {0, 6}, {20, 24}, {34, 62}, 11);
    });
}

void PaintSmallLeaf(bool right, Canvas& canvas) {
    // One leaf rising from the lower left, mirrored in the same way for the right.
    PaintMirroredPair(canvas, right ? 1 : 0, [](Canvas& target) {
        PaintPalmLeaf(target, {4, 58}, {4, 20}, {28, 2}, 10);
    });
}

// The generic balloon with the animal's own features painted on: big ear flaps for the elephant,
// a crest of spikes and small horns for the dragon.
void PaintAnimalBalloon(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width());
    // The base balloon at cel 0, then the animal's parts over it.
    PaintBalloon(row, 0, canvas);
    // Any id other than the elephant gets the dragon's crest.
    if (row.id == "IMAGE_ELEPHANT_BALLOON") {
        const Rgba ear = MakeRgb(40, 140, 50);
        canvas.FillEllipseShaded(12, 32, 10, 17, ear);
        canvas.FillEllipseShaded(w - 16, 32, 10, 17, ear);
    } else {
        const Rgba crest = MakeRgb(240, 190, 60);
        // Seven spikes along the top, from 0.22 w to 0.76 w in steps of 0.09 w.
        for (int i = 0; i < 7; ++i) {
            const float x = w * 0.22f + i * w * 0.09f;
            canvas.FillPolygon({{x - 6, 16}, {x + 6, 16}, {x, 5}}, crest);
        }
        // Two small horns near the sides.
        canvas.FillPolygon({{w * 0.12f, 30}, {w * 0.05f, 28}, {w * 0.13f, 40}}, Shade(crest, 0.8f));
        canvas.FillPolygon({{w * 0.88f, 30}, {w * 0.95f, 28}, {w * 0.87f, 40}}, Shade(crest, 0.8f));
    }
}

// Day sky with soft clouds that wrap round at the edges.
void PaintWrappingSky(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.VerticalGradient(0, 0, w, h, MakeRgb(90, 160, 235), MakeRgb(220, 235, 250));
    for (int i = 0; i < 7; ++i) {
        const std::uint32_t hash = Hash("wallcloud" + std::to_string(i));
        // One cloud per seventh of the width, nudged right by up to 99 px, at y 40 to 179.
        const float x = i * w / 7 + float(hash % 100), y = 40 + float((hash >> 8) % 140);
        // Each cloud is drawn at -w, 0 and +w, so a part that leaves one side comes back in at the
        // other.
        for (const float shift : {-w, 0.0f, w})
            for (int puff = 0; puff < 3; ++puff)
                canvas.SoftBlob(x + shift + puff * 45.0f, y + (puff == 1 ? -12.0f : 0.0f), 60, 30,
                                MakeRgb(255, 255, 255, 220), 0.6f);
    }
}

}  // namespace

// Paints the board item named by row.id and returns true, or returns false when no branch knows
// the id. Branches are tried in order and the first match wins. Paired ids share one painter and
// pass a flag, or the id's last digit, to choose the variant.
bool PaintBoardThing(const ResourceRow& row, int cel, Canvas& canvas) {
    const std::string& id = row.id;
    // The balloon and circus frames use the canvas height as the frame height, while the two cake
    // pieces share a 209-row frame.
    if (id == "IMAGE_BALLOON_INTERFACE")
        PaintFrame(canvas, BalloonFrame(), float(canvas.Height()), 0);
    else if (id == "IMAGE_CAKE_INTERFACE_TOP")
        PaintFrame(canvas, CakeFrame(), 209, 0);
    else if (id == "IMAGE_CAKE_INTERFACE")
        PaintFrame(canvas, CakeFrame(), 209, 130);
    else if (id == "IMAGE_CIRCUS_INTERFACE")
        PaintFrame(canvas, CircusFrame(), float(canvas.Height()), 0);
    else if (id == "IMAGE_GIRL_BALLOON")
        PaintGirlBalloon(canvas);
    else if (id == "IMAGE_MOON")
        PaintMoon(canvas);
    else if (id == "IMAGE_YELLOW_BIRD")
        PaintBird(canvas);
    else if (id == "IMAGE_HIDDEN_BUNCH" || id == "IMAGE_HIDDEN_DROPPER")
        PaintHiddenMarker(id == "IMAGE_HIDDEN_DROPPER", canvas);
    else if (id == "IMAGE_WALL_PLANT_0" || id == "IMAGE_WALL_PLANT_1")
        PaintPottedPlant(id.back() - '0', canvas);
    else if (id == "IMAGE_WALL_STONE_0" || id == "IMAGE_WALL_STONE_1")
        PaintStone(id.back() - '0', canvas);
    else if (id == "IMAGE_NORMAL_CAKE_BOTTOM")
        PaintCakeBottom(canvas);
    else if (id == "IMAGE_SALESMAN_HAND")
        PaintHand(canvas);
    else if (EndsWith(id, "_PRICE_PLATES"))
        PaintPricePlates(id, cel, canvas);
    else if (id == "IMAGE_ZG_FLARES")
        PaintFlare(cel, canvas);
    else if (id == "IMAGE_ZG_LEFT_FRAME" || id == "IMAGE_ZG_RIGHT_FRAME")
        PaintStallPost(id == "IMAGE_ZG_RIGHT_FRAME", canvas);
    else if (id == "IMAGE_CIM_BAR")
        PaintCeilingBeam(canvas);
    else if (id == "IMAGE_CM_TIME")
        PaintCandyColumn(canvas);
    else if (StartsWith(id, "IMAGE_CAKE_PIECE_"))
        PaintCreamSpot(id.back() - '0', canvas);
    else if (id == "IMAGE_CAKE_BOTTOM_PARTICLES")
        PaintCrumbs(canvas);
    else if (id == "IMAGE_BUCKET_WATER")
        PaintWaterColumn(canvas);
    else if (id == "IMAGE_BUCKET")
        PaintTippingBucket(cel, canvas);
    else if (id == "IMAGE_CIM_LEFT_PALM" || id == "IMAGE_CIM_RIGHT_PALM")
        PaintHangingFronds(id == "IMAGE_CIM_RIGHT_PALM", canvas);
    else if (id == "IMAGE_CIM_LEFT_PALM_2" || id == "IMAGE_CIM_RIGHT_PALM_2")
        PaintSmallLeaf(id == "IMAGE_CIM_RIGHT_PALM_2", canvas);
    else if (id == "IMAGE_ELEPHANT_BALLOON" || id == "IMAGE_DRAGON_BALLOON")
        PaintAnimalBalloon(row, canvas);
    else if (id == "IMAGE_WALL_SKY")
        PaintWrappingSky(canvas);
    else if (id == "IMAGE_FLOWER_BALLOON")
        PaintFlowerBalloon(row, canvas);
    else if (id == "IMAGE_MOON_BALLOON")
        PaintMoonBalloon(row, canvas);
    else if (StartsWith(id, "IMAGE_HILL_") && row.group == "BalloonBoard")
        PaintBushyHill(row, canvas);
    else
        return false;
    return true;
}

}  // namespace Vorn::Gen::Art2
