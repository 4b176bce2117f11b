// Painters of buttons, words, dialog parts and frames.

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

// First row of the opaque panel of a frame picture, as its alpha description gives it.
float PanelTop(const ResourceRow& row) {
    // Three alpha phrasings are tried in order. "rows 0..15" gives 16, the row after the last
    // clear one, while "upper ~12 rows" or "around row 12" give 12 as written. Any other alpha
    // puts the panel at row 0.
    static const std::regex rowsClear("rows 0\\.\\.([0-9]+)");
    static const std::regex upperClear("upper ~([0-9]+) rows");
    static const std::regex edgeRow("around row ([0-9]+)");
    std::smatch match;
    if (std::regex_search(row.alpha, match, rowsClear))
        return std::stof(match[1].str()) + 1;
    if (std::regex_search(row.alpha, match, upperClear) || std::regex_search(row.alpha, match, edgeRow))
        return std::stof(match[1].str());
    return 0;
}

}  // namespace

void PaintButton(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The button is green when Has finds GREEN in the id and red otherwise. BALLOON is checked
    // last, so it turns the button blue even when GREEN is also present.
    Rgba base = Has(row.id, "GREEN") ? MakeRgb(60, 170, 70) : MakeRgb(200, 70, 40);
    if (Has(row.id, "BALLOON"))
        base = MakeRgb(60, 120, 220);
    // Each cel is a shade of the one base colour, and cels past 3 wrap round: cel 5 takes
    // shades[1], so it is 25% brighter.
    const float shades[] = {1.0f, 1.25f, 0.8f, 0.55f};
    const Rgba colour = Shade(base, shades[cel % 4]);
    // A picture within 4 px of square is drawn as a disc even without "round" in its alpha, for
    // example 40 by 38.
    const bool round = Has(row.alpha, "round") || std::abs(w - h) < 4;
    if (round) {
        canvas.FillEllipseShaded(w / 2, h / 2, w / 2 - 1, h / 2 - 1, colour);
    } else {
        // A darker rectangle goes down first, then the face inset 2 px over it, which leaves a
        // rim.
        canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.3f, Shade(colour, 0.6f));
        canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.25f, colour);
    }
    // Buttons that get their words as a caption, or carry text the game writes on them, stay
    // blank; the others show their words.
    if ((Has(row.depicts, "caption") && !Has(row.depicts, "no caption")) || Has(row.depicts, "blank") ||
        Has(row.depicts, "no text") || Has(row.rule, "=> blank"))
        return;
    // The words sit in the middle 76% of each side, with a 12% margin all round.
    Label(canvas, WordsFor(row, 0), w * 0.12f, h * 0.12f, w * 0.76f, h * 0.76f, kWhite);
}

void PaintText(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Rgba colour = MainColour(row);
    if (colour.r + colour.g + colour.b < 1.2f)
        colour = MakeRgb(255, 220, 60);
    // Greyed-out states of the same words.
    if (Has(row.depicts, "col 1 greyed") && row.cols > 1 && cel % row.cols == 1)
        colour = MakeRgb(150, 150, 150);
    // Only an alpha starting with "opaque" gets a purple gradient behind the words; otherwise the
    // canvas behind them is left as it is.
    const bool opaque = StartsWith(row.alpha, "opaque");
    if (opaque)
        canvas.VerticalGradient(0, 0, w, h, MakeRgb(90, 40, 120), MakeRgb(40, 20, 70));
    // The words are fitted inside a 2 px margin, and their outline is 2 thick on pictures taller
    // than 30 px.
    TextPainter::Instance().DrawFitted(canvas, WordsFor(row, cel), 2, 2, w - 4, h - 4, Face::Bold, colour, kOutline,
                                       h > 30 ? 2 : 1, 96);
}

void PaintInterface(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba wood = MakeRgb(150, 95, 55);
    if (StartsWith(row.alpha, "opaque")) {
        canvas.FillRect(0, 0, w, h, Shade(wood, 0.7f));
        canvas.FillRect(3, 3, w - 6, h - 6, wood);
    } else {
        // The panel starts at the row PanelTop reads from the alpha. It is 20 px taller than the
        // space below that row, so its lower rounded corners fall past the bottom edge. Its radius
        // is capped at half the panel's height.
        const float top = PanelTop(row);
        canvas.FillRoundRect(0, top, w, h - top + 20, std::min(18.0f, (h - top) / 2), Shade(wood, 0.7f));
        canvas.FillRoundRect(3, top + 3, w - 6, h - top + 14, std::min(15.0f, (h - top) / 2), wood);
    }
    for (const Anchor& anchor : row.anchors) {
        // Anchors outside the picture are skipped, and each anchor inside gets a dark round mark.
        if (anchor.x < 0 || anchor.y < 0 || anchor.x >= w || anchor.y >= h)
            continue;
        canvas.FillEllipse(float(anchor.x), float(anchor.y), 12, 12, Shade(wood, 0.5f));
    }
}

void PaintSpeechBalloon(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // With SHADOW in the id the same shapes are drawn in translucent black instead of cream.
    const bool shadow = Has(row.id, "SHADOW");
    const Rgba fill = shadow ? MakeRgb(0, 0, 0, 100) : MakeRgb(255, 252, 235);
    // An ARROW picture is only a triangle whose point lies 30% across the bottom edge, in the fill
    // colour and with no outline.
    if (Has(row.id, "ARROW")) {
        canvas.FillPolygon({{0, 0}, {w, 0}, {w * 0.3f, h}}, fill);
        return;
    }
    canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.25f, MakeRgb(90, 70, 40));
    canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.23f, fill);
}

void PaintGenericShape(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = IndexedColour(row, cel, row.CelCount());
    const std::string& alpha = row.alpha;
    // An alpha of exactly "any" also counts as opaque and gets the full gradient and ring.
    const bool opaque = StartsWith(alpha, "opaque") || alpha == "any";
    if (opaque) {
        canvas.VerticalGradient(0, 0, w, h, Shade(colour, 1.2f), Shade(colour, 0.7f));
        canvas.StrokeEllipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 0, colour);
    } else if (Has(alpha, "soft") || Has(alpha, "round") || Has(alpha, "circle") || Has(alpha, "disc")) {
        canvas.FillEllipseShaded(w / 2, h / 2, w / 2 - 1, h / 2 - 1, colour);
    } else {
        canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.2f, Shade(colour, 0.6f));
        canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.17f, colour);
    }
    if (w >= 24 && h >= 12) {
        std::string words = WordsFor(row, cel);
        // When the row has fewer quoted words than cels, the cel number is appended to keep the
        // cels apart: with 4 cels and 2 quoted words, cel 3 reads as its words followed by " 3".
        if (row.CelCount() > 1 && QuotedWords(row.depicts).size() < static_cast<std::size_t>(row.CelCount()))
            words += " " + std::to_string(cel);
        Label(canvas, words, w * 0.08f, h * 0.15f, w * 0.84f, h * 0.7f, kWhite, 32);
    }
}

void PaintAimArrow(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // The arrow sits 78 px above the centre line. Its shaft runs from 62% to 92% of the width and
    // its head from 90% to the right edge, all in translucent pale.
    const float y = h / 2 - 78;
    canvas.FillRect(w * 0.62f, y - 4, w * 0.3f, 8, MakeRgb(255, 250, 230, 220));
    canvas.FillPolygon({{w * 0.9f, y - 12}, {w - 1, y}, {w * 0.9f, y + 12}}, MakeRgb(255, 250, 230, 220));
}

void PaintDialogBoard(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillRoundRect(0, 0, w, h, 28, MakeRgb(70, 35, 20));
    canvas.FillRoundRect(6, 6, w - 12, h - 12, 24, MakeRgb(120, 40, 90));
    canvas.FillRoundRect(40, 40, w - 80, h - 80, 16, MakeRgb(90, 25, 70));
    // Lamp sockets round the edge.
    for (float x = 26; x < w - 16; x += 26) {
        canvas.FillEllipse(x, 20, 6, 6, MakeRgb(60, 40, 20));
        canvas.FillEllipse(x, h - 20, 6, 6, MakeRgb(60, 40, 20));
    }
    for (float y = 46; y < h - 40; y += 26) {
        canvas.FillEllipse(20, y, 6, 6, MakeRgb(60, 40, 20));
        canvas.FillEllipse(w - 20, y, 6, 6, MakeRgb(60, 40, 20));
    }
}

void PaintBar(Canvas& canvas, bool full) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillRoundRect(0, 0, w, h, h / 2, MakeRgb(50, 30, 20));
    if (full)
        canvas.FillShape(
            2, 2, w - 2, h - 2,
            [=](float px, float py) {
                // The fill keeps points inside a capsule 2 px within the track. px is clamped to
                // the centre line's span, and a point is kept if it lies within r of that clamped
                // point. With h = 20, r is 8 and the line runs from x = 10 to w - 10.
                const float r = (h - 4) / 2;
                const float cx = std::clamp(px, 2 + r, w - 2 - r);
                const float dx = px - cx, dy = py - h / 2;
                return dx * dx + dy * dy <= r * r;
            },
            [=](float, float py) { return Mix(MakeRgb(255, 240, 120), MakeRgb(240, 150, 20), py / h); });
}

void PaintArrowRow(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Rgba colour = MakeRgb(90, 90, 100);
    // The id is checked in order GOAL, EXPERT, then GLOWING or FILLED; an id with none of these
    // stays grey.
    if (Has(row.id, "GOAL"))
        colour = MakeRgb(70, 200, 70);
    else if (Has(row.id, "EXPERT"))
        colour = MakeRgb(250, 200, 40);
    else if (Has(row.id, "GLOWING") || Has(row.id, "FILLED"))
        colour = MakeRgb(255, 150, 40);
    if (Has(row.depicts, "highlight") && cel == 4)
        colour = Shade(colour, 1.4f);
    // Arrows are about square and at least 8 px wide. w = 100 and h = 20 give 5 arrows with a step
    // of 20, while a picture narrower than it is tall gets one arrow across its whole width.
    const int count = std::max(1, int(w / std::max(8.0f, h)));
    const float step = w / count;
    for (int i = 0; i < count; ++i) {
        const float x = i * step;
        canvas.FillPolygon({{x + 1, 1},
                            {x + step * 0.55f, 1},
                            {x + step - 1, h / 2},
                            {x + step * 0.55f, h - 1},
                            {x + 1, h - 1},
                            {x + step * 0.45f, h / 2}},
                           colour);
    }
}

void PaintPointer(const ResourceRow& row, int cel, Canvas& canvas) {
    const Anchor* hot = row.FindAnchor("hot");
    // Without a "hot" anchor the tip goes at (1, 1).
    const float x = hot ? float(hot->x) : 1, y = hot ? float(hot->y) : 1;
    const Rgba fill = cel == 1 ? MakeRgb(255, 220, 60) : MakeRgb(255, 255, 255);
    // The arrow is drawn in black, then a copy scaled to 80% about the tip and shifted 1 px right
    // and 2 px down is drawn over it, leaving a black rim. Cel 1 fills yellow and other cels
    // white.
    const std::vector<PointF> arrow{{x, y},           {x, y + 20},     {x + 5, y + 15}, {x + 9, y + 23},
                                    {x + 12, y + 21}, {x + 8, y + 14}, {x + 15, y + 14}};
    canvas.FillPolygon(arrow, MakeRgb(0, 0, 0));
    std::vector<PointF> inner;
    for (const PointF& p : arrow)
        inner.push_back({x + (p.x - x) * 0.8f + 1, y + (p.y - y) * 0.8f + 2});
    canvas.FillPolygon(inner, fill);
}

void PaintSpeechBalloonWithTail(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Anchor* tip = row.FindAnchor("grow_point");
    const float tx = tip ? float(tip->x) : w * 0.8f, ty = tip ? float(tip->y) : h - 1;
    // The body ends 40 px above the tip but covers at least half the height: h = 100 with the tip
    // at row 99 gives 59.
    const float bodyH = std::max(h * 0.5f, ty - 40);
    // The host on the park map stands 7 px nearer the left edge than the tail's tip lies from the
    // picture's: the body leaves that margin, so its outline stays on the screen.
    const float left = 8;
    // The brown tail is drawn before the body so the body covers its base. The cream inner tail,
    // drawn last, hides the seam where the tail meets the body.
    canvas.FillPolygon({{tx - 50, bodyH - 20}, {tx - 10, bodyH - 20}, {tx, ty}}, MakeRgb(90, 70, 40));
    canvas.FillRoundRect(left, 0, w - left, bodyH, 30, MakeRgb(90, 70, 40));
    canvas.FillRoundRect(left + 3, 3, w - left - 6, bodyH - 6, 27, MakeRgb(255, 252, 235));
    canvas.FillPolygon({{tx - 46, bodyH - 24}, {tx - 13, bodyH - 24}, {tx - 2, ty - 6}}, MakeRgb(255, 252, 235));
}

void PaintSlider(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    if (Has(row.id, "THUMB")) {
        canvas.FillRoundRect(1, 1, w - 2, h - 2, w * 0.4f, MakeRgb(90, 50, 20));
        canvas.FillRoundRect(3, 3, w - 6, h - 6, w * 0.35f, MakeRgb(250, 200, 60));
        return;
    }
    // Left cap, middle tile, right cap: the middle third must tile seamlessly.
    const float third = w / 3;
    // With w = 90 the middle bar covers 30 to 60, and each cap reaches 4 px into it, so the
    // rounded ends lie only in the outer thirds.
    canvas.FillRect(third, h * 0.3f, third, h * 0.4f, MakeRgb(90, 50, 20));
    canvas.FillRoundRect(0, h * 0.3f, third + 4, h * 0.4f, h * 0.2f, MakeRgb(90, 50, 20));
    canvas.FillRoundRect(2 * third - 4, h * 0.3f, third + 4, h * 0.4f, h * 0.2f, MakeRgb(90, 50, 20));
}

// A panel or plate the game writes a number on: its word small in the upper part, room below.
void PaintWordPlate(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = MakeRgb(110, 50, 130);
    if (Has(row.id, "HAT")) {
        PaintTopHat(canvas);
        return;
    }
    canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.2f, Shade(colour, 0.6f));
    canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.18f, colour);
    const std::vector<std::string> quoted = QuotedWords(row.depicts);
    // The word is the first quoted word in the description. If there is none, it is "Level" when
    // Has finds that name; otherwise the plate carries no word.
    std::string word = quoted.empty() ? std::string() : quoted.front();
    if (word.empty() && Has(row.depicts, "Level"))
        word = "Level";
    if (!word.empty())
        Label(canvas, word, w * 0.1f, h * 0.06f, w * 0.8f, h * 0.3f, MakeRgb(255, 230, 120), 20);
}

void PaintAimArrowAcross(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba pale = MakeRgb(255, 240, 240, 200);
    // A pale bar 24% of the height tall is centred vertically across 80% of the width, with a
    // triangular head from 78% of the width to the right edge.
    canvas.FillRect(0, h / 2 - h * 0.12f, w * 0.8f, h * 0.24f, pale);
    canvas.FillPolygon({{w * 0.78f, 1}, {w - 1, h / 2}, {w * 0.78f, h - 1}}, pale);
}

}  // namespace Vorn::Gen
