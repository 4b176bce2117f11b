// Painters of backdrops and scenery.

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

namespace {

// Upper edge of wall top n at x: crenellations, arches, waves, steps or spikes.
float WallTopEdge(int n, float x, float h) {
    // Gives the y of the top edge at x, as a fraction of h; the wall top number modulo 5 picks the
    // shape. In case 0, x=50 falls in block 1 (odd), which gives the high merlon at 0.2h, while
    // x=10 gives the low gap at 0.45h.
    switch (n % 5) {
        case 0: return (int(x / 40) % 2) ? h * 0.2f : h * 0.45f;
        // Arches with a 100-px period: at x=0 the sine is 0, so the edge is at 0.55h; at x=50 the
        // sine is 1, so the edge rises to 0.25h.
        case 1: return h * 0.25f + h * 0.3f * (1 - std::fabs(std::sin(x * 3.14159265f / 100)));
        case 2: return h * 0.35f + h * 0.15f * std::sin(x * 3.14159265f / 50);
        // Steps 50 px wide that cycle through 0.15h, 0.25h, 0.35h and 0.45h.
        case 3: return h * (0.15f + 0.1f * (int(x / 50) % 4));
        // A sawtooth with a 30-px period: for x=20, 20%30 is at least 15, so the offset is
        // 15-5=10, and the edge is 0.45h-10h/60.
        default: return h * 0.45f - ((int(x) % 30) < 15 ? float(int(x) % 15) : float(15 - int(x) % 15)) * h / 60;
    }
}

// Reads the number after WALL_TOP_, or 0 when there is none. For "IMAGE_WALL_TOP_7" the result is
// 7, which WallTopEdge turns into shape 2, the waves.
int WallTopNumber(const std::string& id) {
    static const std::regex number("WALL_TOP_([0-9]+)");
    std::smatch match;
    return std::regex_search(id, match, number) ? std::stoi(match[1].str()) : 0;
}

// Paints into a fresh canvas of the given size, so a painter that fills its whole canvas can be
// placed anywhere with Draw.
Canvas SubPicture(int w, int h, const std::function<void(Canvas&)>& paint) {
    Canvas sub(w, h);
    paint(sub);
    return sub;
}

// The hiscore board of the hiscore screen; its right part is also a picture of its own.
constexpr float kBoardLeft = 150, kBoardTop = 123, kBoardRight = 670, kBoardBottom = 500;

}  // namespace

void PaintBackdrop(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string id = row.id;
    // NIGHT is tested first, so an id that also contains SKY or WALL is painted as a night sky.
    if (Has(id, "NIGHT")) {
        canvas.VerticalGradient(0, 0, w, h, MakeRgb(10, 15, 50), MakeRgb(40, 50, 110));
        for (int i = 0; i < 60; ++i) {
            // Star positions come from a hash of the id and the star index, so they repeat on
            // every run. y is taken modulo 70% of the height, which keeps the stars in the upper
            // part. max(1, …) avoids a modulo by zero on very small canvases.
            const std::uint32_t hash = Hash(id + std::to_string(i));
            canvas.FillStar(float(hash % 997 % int(std::max(1.0f, w))),
                            float((hash >> 10) % 991 % int(std::max(1.0f, h * 0.7f))), 2.5f, 1.0f, 4, 0,
                            MakeRgb(255, 255, 220));
        }
    } else if (Has(id, "SKY")) {
        canvas.VerticalGradient(0, 0, w, h, MakeRgb(90, 160, 235), MakeRgb(220, 235, 250));
    } else if (Has(id, "WALL")) {
        canvas.FillRect(0, 0, w, h, MakeRgb(180, 120, 80));
        // Brick courses are 20 px high, and every odd course is shifted by 20 px. Each 38x18 brick
        // leaves 1 px of the darker base showing as mortar.
        for (float y = 0; y < h; y += 20)
            for (float x = (int(y / 20) % 2) * 20.0f; x < w; x += 40)
                canvas.FillRect(x + 1, y + 1, 38, 18, MakeRgb(195, 135, 90));
    } else {
        const Rgba colour = MainColour(row);
        canvas.VerticalGradient(0, 0, w, h, Shade(colour, 1.3f), Shade(colour, 0.6f));
        // Both ellipse centres sit below the bottom edge, so only their tops show, as hills.
        canvas.FillEllipse(w * 0.3f, h * 1.05f, w * 0.5f, h * 0.35f, MakeRgb(90, 170, 70));
        canvas.FillEllipse(w * 0.8f, h * 1.1f, w * 0.45f, h * 0.3f, MakeRgb(70, 150, 60));
    }
    // The caption is drawn only on canvases of at least 120x40, never on SKY or INTERFACE ids, and
    // its height is capped at 40 px.
    if (w >= 120 && h >= 40 && !Has(id, "SKY") && !Has(id, "INTERFACE"))
        Label(canvas, WordsFor(row, cel), w * 0.05f, h * 0.05f, w * 0.9f, std::min(h * 0.2f, 40.0f), kWhite, 28);
}

void PaintHill(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::uint32_t hash = Hash(row.id);
    const bool blurry = Has(row.id, "BLURRY");
    // Ground ids always get the same green. For other ids the red and green vary with the id hash,
    // so neighbouring hills differ.
    const Rgba green = Has(row.id, "GROUND") ? MakeRgb(80, 160, 60) : MakeRgb(70 + hash % 40, 150 + hash % 50, 60);
    // The outline starts and ends at the bottom corners, so the polygon closes along the bottom
    // edge.
    std::vector<PointF> outline{{0, h}};
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float x = w * i / steps;
        const float t = float(i) / steps;
        // For hills the crest is lowest at both ends (sin 0 gives 0.85h) and highest in the middle
        // (t=0.5 gives 0.15h). Ground stays flat at 0.2h.
        const float crest = Has(row.id, "GROUND") ? h * 0.2f : h * (0.15f + 0.7f * (1 - std::sin(3.14159265f * t)));
        // A 0..6 px bump comes from the hash shifted by the step index. It is stretched by 1.5 on
        // ground, and min(h, …) keeps the outline on the canvas.
        const float bump = ((hash >> (i % 24)) % 7) * (Has(row.id, "GROUND") ? 1.5f : 1.0f);
        outline.push_back({x, std::min(h, crest + bump)});
    }
    outline.push_back({w, h});
    // The blurry variant paints the sharp shape on a scratch canvas and then averages its alpha.
    if (blurry) {
        Canvas sharp(canvas.Width(), canvas.Height());
        sharp.FillPolygon(outline, green);
        // Soft edge: average over a small square.
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                float a = 0;
                int n = 0;
                // Samples 5x5 points two pixels apart (offsets −4..4). Coordinates are clamped at
                // the edges, so the divisor n is always 25.
                for (int dy = -4; dy <= 4; dy += 2)
                    for (int dx = -4; dx <= 4; dx += 2) {
                        const int sx = std::clamp(x + dx, 0, canvas.Width() - 1);
                        const int sy = std::clamp(y + dy, 0, canvas.Height() - 1);
                        a += sharp.Alpha(sx, sy);
                        ++n;
                    }
                // The colour is flat and slightly lighter; only the alpha carries the softened
                // silhouette.
                Rgba colour = Shade(green, 1.15f);
                colour.a = a / n;
                canvas.Set(x, y, colour);
            }
    } else {
        canvas.FillPolygon(outline, green);
    }
}

void PaintMenuFront(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.VerticalGradient(0, 0, w, h, MakeRgb(110, 180, 80), MakeRgb(70, 130, 50));
    // Booth counters under the two booth signs.
    for (const float x : {249.0f, 459.0f}) {
        canvas.FillRect(x, 30, 100, 70, MakeRgb(170, 110, 60));
        canvas.FillRect(x - 5, 24, 110, 10, MakeRgb(120, 70, 40));
    }
}

void PaintMenuFrontTop(Canvas& canvas) {
    // Roofs and posts of the two booths; the rest stays clear for the layers behind.
    for (const float x : {249.0f, 459.0f}) {
        canvas.StrokeLine(x + 4, 240, x + 4, 360, 6, MakeRgb(120, 70, 40));
        canvas.StrokeLine(x + 96, 240, x + 96, 360, 6, MakeRgb(120, 70, 40));
        // Six pennants alternate red and cream. Their bases run from x−10 to x+110, and all of
        // them meet at one apex above the booth.
        for (int i = 0; i < 6; ++i)
            canvas.FillPolygon({{x - 10 + i * 20.0f, 250}, {x + 10 + i * 20.0f, 250}, {x + 50, 200}},
                               i % 2 ? MakeRgb(230, 60, 60) : MakeRgb(250, 240, 220));
    }
    canvas.StrokeLine(60, 360, 60, 120, 4, MakeRgb(120, 70, 40));
    canvas.StrokeLine(740, 360, 740, 120, 4, MakeRgb(120, 70, 40));
}

void PaintTent(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba stripe = Has(row.id, "CIRCUS") ? MakeRgb(230, 60, 60) : MainColour(row);
    const Rgba light = MakeRgb(250, 245, 235);
    canvas.FillRect(w * 0.12f, h * 0.45f, w * 0.76f, h * 0.55f, light);
    // Only the columns i = 0, 2 and 4 of six are filled, which gives alternating stripes over the
    // light body.
    for (int i = 0; i < 6; i += 2)
        canvas.FillRect(w * 0.12f + w * 0.76f * i / 6, h * 0.45f, w * 0.76f / 6, h * 0.55f, stripe);
    canvas.FillPolygon({{w * 0.04f, h * 0.5f}, {w * 0.5f, h * 0.1f}, {w * 0.96f, h * 0.5f}}, stripe);
    // A lighter inner triangle over the stripe-coloured roof.
    canvas.FillPolygon({{w * 0.3f, h * 0.5f}, {w * 0.5f, h * 0.1f}, {w * 0.7f, h * 0.5f}}, light);
    canvas.FillPolygon({{w * 0.42f, h}, {w * 0.5f, h * 0.62f}, {w * 0.58f, h}}, MakeRgb(60, 30, 30));
    // The pole runs from the roof apex up to y=1, where the yellow pennant hangs.
    canvas.StrokeLine(w * 0.5f, h * 0.1f, w * 0.5f, 1, 2, MakeRgb(80, 60, 40));
    canvas.FillPolygon({{w * 0.5f, 1}, {w * 0.62f, h * 0.04f}, {w * 0.5f, h * 0.08f}}, MakeRgb(250, 210, 40));
}

void PaintCastle(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba stone = Shade(MainColour(row), 1.5f);
    const Rgba roof = MakeRgb(200, 70, 120);
    canvas.FillRect(w * 0.15f, h * 0.4f, w * 0.7f, h * 0.6f, stone);
    // Five merlons sit along the top of the wall, spaced across its 0.7w width.
    for (int i = 0; i < 5; ++i)
        canvas.FillRect(w * 0.15f + w * 0.7f * i / 5, h * 0.34f, w * 0.07f, h * 0.07f, stone);
    // The two towers stand at the left and right edges. Each roof overhangs its tower by 2 px on
    // both sides.
    for (const float x : {0.02f, 0.78f}) {
        canvas.FillRect(w * x, h * 0.25f, w * 0.2f, h * 0.75f, Shade(stone, 0.9f));
        canvas.FillPolygon({{w * x - 2, h * 0.26f}, {w * (x + 0.1f), h * 0.02f}, {w * (x + 0.2f) + 2, h * 0.26f}},
                           roof);
    }
    canvas.FillRoundRect(w * 0.42f, h * 0.7f, w * 0.16f, h * 0.3f, w * 0.08f, MakeRgb(90, 60, 40));
}

// The main menu's palm at the right edge stands in front of the Options and Exit signs (its
// picture's x 4..134, y 190..290 where the menu draws it): the trunk hugs the picture's right
// edge and the crown spreads above the signs, so the palm frames the scene and the signs stay
// readable.
void PaintEdgePalm(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba bark = MakeRgb(120, 80, 45);
    // The trunk polygon is pinned to the right edge and widens from 9 px at the top to 26 px at
    // the bottom.
    canvas.FillPolygon({{w - 9, 70}, {w, 70}, {w, h}, {w - 26, h}, {w - 14, h * 0.82f}, {w - 11, 180}},
                       bark);
    for (float y = 90; y < h; y += 22)
        canvas.StrokeLine(w - 11 - (y > 300 ? (y - 300) * 0.2f : 0), y, w, y + 4, 1.5f, Shade(bark, 0.7f));
    const Rgba leaves = MakeRgb(60, 165, 60);
    const float cx = w - 6, cy = 62;
    for (int i = 0; i < 7; ++i) {
        // Seven fronds fan out from 3.3 rad (pointing left) down to about 0.78 rad. The first two
        // reach 0.85w and the rest 0.6w.
        const float angle = 3.3f - i * 0.42f;
        const float reach = i < 2 ? w * 0.85f : w * 0.6f;
        const float tipX = cx + std::cos(angle) * reach, tipY = cy - std::sin(angle) * 46 + 40;
        // Each frond is two strokes: up to a midpoint 16 px above the higher of the tip and the
        // crown, then down to the tip, whose y is capped at 150.
        canvas.StrokeLine(cx, cy, (cx + tipX) / 2, std::min(tipY, cy) - 16, 9, Shade(leaves, 1.0f + i * 0.03f));
        canvas.StrokeLine((cx + tipX) / 2, std::min(tipY, cy) - 16, tipX, std::min(tipY, 150.0f), 7,
                          Shade(leaves, 1.0f + i * 0.03f));
    }
    canvas.FillEllipseShaded(cx - 4, cy, 12, 10, MakeRgb(110, 70, 35));
}

void PaintTree(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // This one id gets the edge palm instead of the generic tree.
    if (row.id == "IMAGE_MM_LEFT_PALM") {
        PaintEdgePalm(canvas);
        return;
    }
    const bool palm = Has(row.id, "PALM");
    canvas.FillPolygon({{w * 0.44f, h}, {w * 0.47f, h * 0.35f}, {w * 0.53f, h * 0.35f}, {w * 0.56f, h}},
                       MakeRgb(120, 80, 45));
    // The id hash raises the leaf shade by 0 to 19%, so trees differ slightly.
    const Rgba leaves = Shade(MakeRgb(60, 160, 60), 1.0f + (Hash(row.id) % 20) / 100.0f);
    if (palm) {
        for (int i = 0; i < 6; ++i) {
            // Six fronds from −2.6 rad in steps of 0.45 fan over the upper half. The extra 0.12h
            // makes them droop, and the stroke is never thinner than 4 px.
            const float angle = -2.6f + i * 0.45f;
            canvas.StrokeLine(w * 0.5f, h * 0.35f, w * 0.5f + std::cos(angle) * w * 0.45f,
                              h * 0.35f + std::sin(angle) * h * 0.25f + h * 0.12f, std::max(4.0f, w * 0.08f), leaves);
        }
    } else {
        canvas.FillEllipseShaded(w * 0.5f, h * 0.35f, w * 0.45f, h * 0.33f, leaves);
        canvas.FillEllipseShaded(w * 0.32f, h * 0.45f, w * 0.25f, h * 0.2f, leaves);
        canvas.FillEllipseShaded(w * 0.68f, h * 0.45f, w * 0.25f, h * 0.2f, leaves);
    }
}

void PaintWheel(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) * 0.42f;
    // The centre is capped at r+2 from the top, so on a tall canvas the wheel sits near the top
    // and the legs reach down to the bottom.
    const float cx = w / 2, cy = std::min(h / 2, r + 2);
    const Rgba frame = Shade(MainColour(row), 1.3f);
    canvas.StrokeLine(cx, cy, cx - r * 0.6f, h - 1, 4, frame);
    canvas.StrokeLine(cx, cy, cx + r * 0.6f, h - 1, 4, frame);
    canvas.StrokeEllipse(cx, cy, r, r, std::max(2.0f, r * 0.04f), frame);
    for (int i = 0; i < 8; ++i) {
        // Eight spokes 45° apart, each with a gondola whose hue is i/8.
        const float angle = 0.785398f * i;
        canvas.StrokeLine(cx, cy, cx + std::cos(angle) * r, cy + std::sin(angle) * r, 1.5f, frame);
        canvas.FillRoundRect(cx + std::cos(angle) * r - r * 0.1f, cy + std::sin(angle) * r, r * 0.2f, r * 0.16f, 2,
                             FromHsv(i / 8.0f, 0.5f, 0.95f));
    }
}

void PaintCoaster(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba track = Shade(MainColour(row), 1.2f);
    PointF previous{0, h * 0.6f};
    for (int i = 1; i <= 40; ++i) {
        const float x = w * i / 40;
        // y is h times (0.35 + 0.35·sin(0.35i)), so the track swings between the top and 0.7h. The
        // first segment starts from 0.6h at x=0.
        const float y = h * (0.45f + 0.35f * std::sin(i * 0.35f)) - h * 0.1f;
        canvas.StrokeLine(previous.x, previous.y, x, y, 3, track);
        // Every fourth point gets a support down to the bottom edge.
        if (i % 4 == 0)
            canvas.StrokeLine(x, y, x, h, 1.5f, Shade(track, 0.7f));
        previous = {x, y};
    }
}

void PaintFlags(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.StrokeLine(0, h * 0.15f, w, h * 0.15f, 1.5f, MakeRgb(80, 60, 40));
    // One flag per 24 px, but never fewer than three. w=120 gives five flags 24 px wide.
    const int count = std::max(3, int(w / 24));
    for (int i = 0; i < count; ++i) {
        const float x = w * i / count;
        // Each flag is a triangle hanging from the line, 1 px narrower on both sides than its
        // slot.
        canvas.FillPolygon({{x + 1, h * 0.15f}, {x + w / count - 1, h * 0.15f}, {x + w / count / 2, h * 0.8f}},
                           FromHsv(i / float(count), 0.6f, 0.95f));
    }
}

void PaintCarousel(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba roof = Shade(MainColour(row), 1.2f);
    canvas.FillPolygon({{w * 0.05f, h * 0.35f}, {w * 0.5f, h * 0.05f}, {w * 0.95f, h * 0.35f}}, roof);
    for (int i = 0; i < 5; ++i)
        canvas.StrokeLine(w * (0.12f + 0.19f * i), h * 0.35f, w * (0.12f + 0.19f * i), h * 0.85f, 2,
                          MakeRgb(230, 200, 80));
    canvas.FillRoundRect(w * 0.05f, h * 0.85f, w * 0.9f, h * 0.15f, 4, Shade(roof, 0.7f));
}

// Round or rectangular opening; `shape` as the hole ids say.
bool HoleIsRound(const std::string& id) {
    return Has(id, "CIRCULAR") || Has(id, "ELIPTIC");
}

void PaintHole(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba dark = MakeRgb(25, 15, 15);
    if (HoleIsRound(row.id)) {
        // The brown rim is 4 px wide around a dark inside. The outer ellipse is 0.5 px smaller
        // than the canvas, so its edge stays inside.
        canvas.FillEllipse(w / 2, h / 2, w / 2 - 0.5f, h / 2 - 0.5f, MakeRgb(120, 80, 50));
        canvas.FillEllipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4, dark);
    } else {
        canvas.FillRect(0, 0, w, h, MakeRgb(120, 80, 50));
        canvas.FillRect(4, 4, w - 8, h - 8, dark);
    }
}

void PaintHatch(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const bool round = HoleIsRound(row.id);
    const bool twoDoors = Has(row.id, "DOUBLE");
    const Rgba wood = MakeRgb(160, 105, 60);
    const Rgba dark = MakeRgb(25, 15, 15);
    const auto insideHole = [=](float px, float py) {
        if (!round)
            return px >= 2 && py >= 2 && px < w - 2 && py < h - 2;
        // Round holes are tested against an ellipse inset 2 px from the canvas edges; rectangular
        // ones use a 2-px inset rectangle.
        const float dx = (px - w / 2) / (w / 2 - 2), dy = (py - h / 2) / (h / 2 - 2);
        return dx * dx + dy * dy <= 1.0f;
    };
    // How far the door is open: closed in cel 0, open in cels 1 and 2, opening over cels 3..11.
    float open = 0.0f;
    // Opening cels run from cel 3 to the last cel. With 12 cels, cel 3 gives 1/9 and cel 11 gives
    // 1. max(1, …) avoids a division by zero when there are fewer than four cels.
    if (cel == 1 || cel == 2)
        open = 1.0f;
    else if (cel >= 3)
        open = std::min(1.0f, (cel - 2) / float(std::max(1, row.CelCount() - 3)));
    // Only cels 1 and 2 paint the dark opening; cel 2 is the opening and nothing else.
    if (cel == 1 || cel == 2)
        canvas.FillShape(0, 0, w, h, insideHole, dark);
    if (cel == 2)
        return;
    // Double doors each start at half the width and shrink toward their own edges.
    const float doorWidth = (twoDoors ? w / 2 : w) * (1.0f - open);
    // Once the door has shrunk below a pixel, the opening cels paint nothing. Cel 1 has a width of
    // zero too, but it goes on to paint the folded door.
    if (doorWidth < 1.0f && cel != 1)
        return;
    const auto insideDoor = [=](float px, float py) {
        if (!insideHole(px, py))
            return false;
        if (twoDoors)
            return px < doorWidth || px >= w - doorWidth;
        return px < doorWidth;
    };
    // The folded door is a 4-px strip at the left edge, with a matching strip at the right edge
    // for double doors.
    if (cel == 1) {
        // Open: the door folded back at the edge of the dark opening.
        canvas.FillRect(0, 2, 4, h - 4, wood);
        if (twoDoors)
            canvas.FillRect(w - 4, 2, 4, h - 4, wood);
        return;
    }
    // The door is clipped to the hole shape and drawn as 8-px planks in alternating shades.
    canvas.FillShape(0, 0, w, h, insideDoor,
                     [=](float px, float) { return int(px / 8) % 2 ? wood : Shade(wood, 0.85f); });
}

// The face hole of a painted wall figure, from its rule text "face hole at (x,y)".
bool FaceHole(const ResourceRow& row, int& x, int& y) {
    // Only plain integers with no spaces inside the parentheses match. "face hole at (40,12)"
    // gives 40 and 12, but "(40, 12)" does not match, and then x and y are left unchanged.
    static const std::regex hole("face hole at \\((-?[0-9]+),(-?[0-9]+)\\)");
    std::smatch match;
    if (!std::regex_search(row.rule, match, hole))
        return false;
    x = std::stoi(match[1].str());
    y = std::stoi(match[2].str());
    return true;
}

void PaintWallFigure(const ResourceRow& row, int holeX, int holeY, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = HashedColour(row.id);
    // A painted board: a body below the face hole, framed in wood.
    canvas.FillRoundRect(1, std::max(0.0f, holeY + 40.0f), w - 2, h - std::max(0.0f, holeY + 40.0f), 16,
                         Shade(colour, 0.6f));
    canvas.FillRoundRect(4, std::max(3.0f, holeY + 43.0f), w - 8, h - std::max(3.0f, holeY + 43.0f) - 3, 14, colour);
    // The 64-px hole is centred at hole + 32, and this 40-px ellipse around it forms the head.
    canvas.FillEllipse(holeX + 32.0f, holeY + 32.0f, 40, 40, Shade(colour, 1.2f));
    Label(canvas, IdWords(row.id), 6, h - 40, w - 12, 34, kWhite, 20);
    // The face hole itself stays clear: a person peeks out of it.
    for (int y = std::max(0, holeY); y < std::min(int(h), holeY + 64); ++y)
        for (int x = std::max(0, holeX); x < std::min(int(w), holeX + 64); ++x) {
            // The test uses pixel centres, so a 32-px circle clears exactly the pixels whose
            // centres lie inside it.
            const float dx = x + 0.5f - (holeX + 32.0f), dy = y + 0.5f - (holeY + 32.0f);
            if (dx * dx + dy * dy <= 32.0f * 32.0f)
                canvas.Set(x, y, Rgba{0, 0, 0, 0});
        }
}

void PaintWallTop(const ResourceRow& row, Canvas& canvas, bool solid) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const int n = WallTopNumber(row.id);
    const Rgba trim = MakeRgb(230, 200, 120);
    canvas.FillShape(
        0, 0, w, h,
        [=](float px, float py) {
            const float edge = WallTopEdge(n, px, h);
            // When solid is set, everything below the edge is filled white. Otherwise only a 12-px
            // trim band that follows the edge is filled.
            return py >= edge && (solid || py < edge + 12);
        },
        solid ? kWhite : trim);
}

void PaintParkMap(const ResourceRow& row, Canvas& canvas) {
    // All positions are fixed for an 800x600 canvas and do not scale with the canvas size.
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(120, 190, 90), MakeRgb(80, 150, 60));
    const Rgba path = MakeRgb(220, 190, 130);
    // Paths from the entrance to the three areas and the tents.
    canvas.StrokeLine(215, 322, 100, 250, 14, path);
    canvas.StrokeLine(215, 322, 380, 240, 14, path);
    canvas.StrokeLine(380, 240, 600, 150, 14, path);
    canvas.StrokeLine(380, 240, 620, 420, 14, path);
    canvas.StrokeLine(215, 322, 350, 446, 14, path);
    // Three translucent ellipses mark the three areas named by the labels below.
    canvas.FillEllipse(150, 280, 140, 120, MakeRgb(150, 200, 240, 160));
    canvas.FillEllipse(620, 140, 150, 100, MakeRgb(250, 180, 210, 160));
    canvas.FillEllipse(630, 420, 150, 90, MakeRgb(250, 230, 120, 160));
    Label(canvas, "Balloons", 70, 170, 160, 30, kWhite, 26);
    Label(canvas, "Cakes", 560, 60, 140, 30, kWhite, 26);
    Label(canvas, "Circus", 570, 440, 140, 30, kWhite, 26);
    // The tent painter receives a copy of the row with each tent's id in place of the map's, so it
    // picks that id's colour.
    ResourceRow tent = row;
    tent.id = "IMAGE_CONTEST_TENT";
    // Each tent is painted at its own size and then placed at its map position.
    canvas.Draw(SubPicture(180, 144, [&](Canvas& c) { PaintTent(tent, c); }), 291, 167);
    tent.id = "IMAGE_TROPHY_TENT_ON_MAP";
    canvas.Draw(SubPicture(186, 120, [&](Canvas& c) { PaintTent(tent, c); }), 259, 388);
    canvas.FillRoundRect(180, 300, 70, 44, 8, MakeRgb(200, 60, 60));
    Label(canvas, "Entrance", 184, 306, 62, 32, kWhite, 14);
    canvas.FillRect(0, 520, 800, 80, MakeRgb(60, 40, 30));
}

void PaintTrophyTentInside(Canvas& canvas) {
    // Ten stripes 80 px wide cover the 800-px width.
    for (int i = 0; i < 10; ++i)
        canvas.FillRect(i * 80.0f, 0, 80, 600, i % 2 ? MakeRgb(200, 60, 60) : MakeRgb(240, 220, 190));
    for (const float shelf : {296.0f, 490.0f})
        canvas.FillRect(40, shelf, 720, 16, MakeRgb(130, 80, 40));
    // Two wires carry a hook every 50 px, drawn 6 px below the wire.
    for (const float wire : {149.0f, 319.0f}) {
        canvas.StrokeLine(20, wire, 780, wire, 2, MakeRgb(60, 40, 20));
        for (float x = 40; x < 780; x += 50)
            canvas.FillEllipse(x, wire + 6, 6, 8, MakeRgb(150, 130, 90));
    }
}

void PaintSaucerStall(Canvas& canvas) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(60, 40, 90), MakeRgb(30, 20, 50));
    // Three 80-px belts are centred on the given y values.
    for (const float belt : {221.0f, 315.0f, 401.0f})
        canvas.FillRect(183, belt - 40, 440, 80, MakeRgb(90, 90, 100));
    canvas.FillRoundRect(-2, 225, 178, 215, 10, MakeRgb(130, 80, 40));
    canvas.FillRoundRect(300, 20, 200, 140, 16, MakeRgb(200, 60, 60));
    canvas.FillRoundRect(340, 110, 120, 44, 8, MakeRgb(240, 230, 200));
    canvas.FillRect(620, 300, 180, 300, MakeRgb(150, 95, 55));
    canvas.FillRect(0, 540, 620, 60, MakeRgb(120, 75, 40));
}

void PaintCandyField(Canvas& canvas) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(250, 200, 220), MakeRgb(200, 140, 190));
    // A checkerboard of 48-px squares, 12 by 9, starting at (112, 125).
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            canvas.FillRect(112 + x * 48.0f, 125 + y * 48.0f, 48, 48,
                            (x + y) % 2 ? MakeRgb(255, 235, 245) : MakeRgb(245, 215, 235));
    canvas.FillRoundRect(731, 132, 26, 340, 12, MakeRgb(90, 60, 90));
    canvas.FillRoundRect(716, 50, 64, 56, 10, MakeRgb(120, 60, 120));
    Label(canvas, "Level", 720, 52, 56, 20, kWhite, 14);
}

void PaintCircusRing(Canvas& canvas) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(60, 20, 60), MakeRgb(140, 40, 60));
    canvas.FillRect(0, 0, 106, 600, MakeRgb(170, 40, 40));
    canvas.FillRect(694, 0, 106, 600, MakeRgb(170, 40, 40));
    canvas.FillRect(106, 508, 588, 4, MakeRgb(250, 230, 120));
    canvas.FillEllipse(403, 540, 50, 40, MakeRgb(90, 90, 100));
}

void PaintFairgroundSky(Canvas& canvas, bool withCannonHill) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(90, 160, 235), MakeRgb(220, 235, 250));
    canvas.FillEllipse(150, 620, 260, 160, MakeRgb(90, 170, 70));
    // With the cannon hill a flat band fills everything from y 508 down; without it a second hill
    // rises at the right.
    if (withCannonHill)
        canvas.FillRect(0, 508, 800, 92, MakeRgb(70, 130, 60));
    else
        canvas.FillEllipse(600, 640, 320, 140, MakeRgb(80, 160, 65));
}

void PaintBush(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba leaves = MakeRgb(60, 150, 60);
    canvas.FillEllipseShaded(w * 0.5f, h * 0.6f, w * 0.45f, h * 0.38f, leaves);
    canvas.FillEllipseShaded(w * 0.3f, h * 0.4f, w * 0.28f, h * 0.28f, Shade(leaves, 1.1f));
    canvas.FillEllipseShaded(w * 0.68f, h * 0.38f, w * 0.26f, h * 0.26f, Shade(leaves, 1.2f));
}

void PaintHiscoreScreen(Canvas& canvas) {
    PaintFairgroundSky(canvas, false);
    // The board is drawn as an 8-px frame around a purple inner panel, both taken from the kBoard
    // constants.
    canvas.FillRoundRect(kBoardLeft, kBoardTop, kBoardRight - kBoardLeft, kBoardBottom - kBoardTop, 16,
                         MakeRgb(90, 50, 25));
    canvas.FillRoundRect(kBoardLeft + 8, kBoardTop + 8, kBoardRight - kBoardLeft - 16, kBoardBottom - kBoardTop - 16,
                         12, MakeRgb(60, 30, 70));
}

void PaintBoardPiece(Canvas& canvas, int left, int top) {
    // The whole hiscore screen is painted first and then copied from, so the piece matches the
    // screen pixel for pixel.
    Canvas screen(800, 600);
    PaintHiscoreScreen(screen);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const float sx = float(left + x) + 0.5f, sy = float(top + y) + 0.5f;
            // A pixel is copied only if its centre lies left of the board's right edge and above
            // its bottom edge, and inside 800x600; other pixels keep what the canvas had. With
            // left=400, x=300 has sx=700.5, which is past 670, so it is skipped.
            if (sx < kBoardRight && sy < kBoardBottom && left + x < 800 && top + y < 600)
                canvas.At(x, y) = screen.At(left + x, top + y);
        }
}

void PaintWatermark(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Canvas picture(canvas.Width(), canvas.Height());
    for (int i = 0; i < 3; ++i) {
        // Three square items fill thirds of the width. Each is 90% of the smaller of a third of
        // the width and the height, and is centred vertically.
        const int size = int(std::min(w / 3, h) * 0.9f);
        Canvas item(size, size);
        ResourceRow thing = row;
        if (Has(row.id, "BALLOONS")) {
            item.FillEllipseShaded(size / 2.0f, size * 0.45f, size * 0.35f, size * 0.42f,
                                   FromHsv(i / 3.0f, 0.6f, 0.95f));
        } else {
            // For anything but balloons, an item painter draws the cake or the glove by giving it
            // a row with that id.
            thing.id = Has(row.id, "CAKES") ? "IMAGE_LARGE_CAKE_BONUS" : "IMAGE_NORMAL_GLOVE";
            PaintItem(thing, ItemKindOf(thing.id), 0, item);
        }
        picture.Draw(item, int(i * w / 3), int((h - size) / 2));
    }
    // Faint, so the rows written over it stay readable.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgba& p = picture.At(x, y);
            // Colour and alpha are all scaled to 30%.
            canvas.At(x, y) = {p.r * 0.3f, p.g * 0.3f, p.b * 0.3f, p.a * 0.3f};
        }
}

void PaintWheelRim(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The radius leaves 8 px inside the canvas, so the 4-px outer stroke is not cut off at the
    // edges.
    const float r = std::min(w, h) / 2 - 8;
    const Rgba frame = MakeRgb(240, 240, 250);
    canvas.StrokeEllipse(w / 2, h / 2, r, r, 4, frame);
    canvas.StrokeEllipse(w / 2, h / 2, r * 0.8f, r * 0.8f, 2, frame);
    // Twelve spokes 30° apart.
    for (int i = 0; i < 12; ++i) {
        const float angle = 0.5235988f * i;
        canvas.StrokeLine(w / 2, h / 2, w / 2 + std::cos(angle) * r, h / 2 + std::sin(angle) * r, 2, frame);
    }
}

void PaintWheelStand(Canvas& canvas, float hubX, float hubY) {
    const float h = float(canvas.Height());
    const Rgba frame = MakeRgb(200, 60, 60);
    canvas.StrokeLine(hubX, hubY, hubX - 120, h - 2, 8, frame);
    // The right leg's foot is capped 6 px inside the right edge; the left leg always ends 120 px
    // left of the hub.
    canvas.StrokeLine(hubX, hubY, std::min(float(canvas.Width()) - 6, hubX + 50), h - 2, 8, frame);
    canvas.FillEllipseShaded(hubX, hubY, 14, 14, MakeRgb(240, 190, 40));
}

void PaintHoleGradient(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const bool round = HoleIsRound(row.id);
    canvas.FillShape(
        0, 0, w, h,
        [=](float px, float py) {
            if (!round)
                return true;
            // Round ids are clipped to an ellipse that touches all four canvas edges, and
            // rectangular ids fill the whole canvas.
            const float dx = (px - w / 2) / (w / 2), dy = (py - h / 2) / (h / 2);
            return dx * dx + dy * dy <= 1.0f;
        },
        [=](float, float py) { return Rgba{0, 0, 0, 0.1f + 0.75f * py / h}; });
}

}  // namespace Vorn::Gen
