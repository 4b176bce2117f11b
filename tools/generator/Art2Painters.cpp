// Dispatch of the board and mini-game pictures drawn by the Art2 painters, and their shared pieces.

#include "tools/generator/Art2Painters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/generator/Art2Kit.h"
#include "tools/generator/PaintKit.h"

namespace Vorn::Gen {

namespace Art2 {

void StrokeArc(Canvas& canvas, float cx, float cy, float rx, float ry, float a0, float a1, float width,
               const Rgba& colour) {
    // The segment count is about the arc length at the larger radius divided by 3, so each segment
    // is roughly 3 px, with at least 4. For the clown's smile with r = 17: 2.45 rad × 8.5 / 3 ≈
    // 6.9, giving 6 segments. If a1 < a0 the arc is traced backward.
    const int steps = std::max(4, int(std::fabs(a1 - a0) * std::max(rx, ry) / 3.0f));
    float px = cx + std::cos(a0) * rx, py = cy + std::sin(a0) * ry;
    for (int i = 1; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(steps);
        const float x = cx + std::cos(a) * rx, y = cy + std::sin(a) * ry;
        canvas.StrokeLine(px, py, x, y, width, colour);
        px = x;
        py = y;
    }
}

void PaintEyesAt(Canvas& canvas, float cx, float cy, float spread, float size, Eyes eyes) {
    // Strokes for closed and squeezed eyes are half the eye size but at least 1.2 px wide.
    const float width = std::max(1.2f, size * 0.5f);
    for (const float x : {cx - spread, cx + spread}) {
        switch (eyes) {
            case Eyes::Open:
                // A white eyeball with a smaller ink pupil set 0.2·size lower.
                canvas.FillEllipse(x, cy, size, size * 1.25f, kWhite);
                canvas.FillEllipse(x, cy + size * 0.2f, size * 0.6f, size * 0.75f, kInk);
                break;
            // The angles 3.5–5.9 rad trace the upper part of a circle centred half a size below
            // the eye: an upward-bowed lid line.
            case Eyes::Closed: StrokeArc(canvas, x, cy + size * 0.5f, size, size, 3.5f, 5.9f, width, kInk); break;
            case Eyes::Squeezed:
                canvas.StrokeLine(x - size, cy - size, x + size, cy + size, width, kInk);
                canvas.StrokeLine(x - size, cy + size, x + size, cy - size, width, kInk);
                break;
        }
    }
}

void PaintCreamOnFace(Canvas& canvas, float cx, float cy, float r) {
    const Rgba cream = MakeRgb(255, 250, 235);
    // A cream blob, two drips below it and a small red spot on top.
    canvas.FillEllipse(cx, cy, r, r * 0.8f, cream);
    canvas.FillEllipse(cx - r * 0.7f, cy + r * 0.5f, r * 0.35f, r * 0.45f, cream);
    canvas.FillEllipse(cx + r * 0.6f, cy + r * 0.7f, r * 0.25f, r * 0.5f, cream);
    canvas.FillEllipse(cx + r * 0.2f, cy - r * 0.3f, r * 0.2f, r * 0.15f, MakeRgb(220, 30, 40));
}

}  // namespace Art2

// The clown regex is checked first, then the exact ids. After those, the five row-based painters
// are tried in the order written, and the first that returns true claims the cel. An id none of
// them takes returns false.
bool PaintBoardArt(const ResourceRow& row, int cel, Canvas& canvas) {
    using namespace Art2;
    const std::string& id = row.id;
    if (IsBoardClown(id)) {
        // The regex has already guaranteed that the last character is a digit 1–8, so subtracting
        // '0' gives the clown number.
        PaintBoardClownHead(id.back() - '0', cel, canvas);
        return true;
    }
    if (id == "IMAGE_CLOWN_STAMINA") {
        PaintClownStamina(cel, canvas);
        return true;
    }
    if (id == "IMAGE_CLOWN_SPRINGS") {
        PaintClownSpring(cel, canvas);
        return true;
    }
    if (id == "IMAGE_CLOWN_3_SMACK") {
        PaintSmack(canvas);
        return true;
    }
    if (id == "IMAGE_SWINGING_CLOWN") {
        PaintSwingingClown(canvas);
        return true;
    }
    if (id == "IMAGE_CIRCUS_MANAGER") {
        PaintCircusManager(cel, canvas);
        return true;
    }
    if (id == "IMAGE_CIRCUS") {
        PaintCircusInside(canvas);
        return true;
    }
    if (id == "IMAGE_AERO_FAR") {
        PaintAeroplaneRide(canvas);
        return true;
    }
    if (id == "IMAGE_WALL") {
        PaintWallTexture(canvas);
        return true;
    }
    if (id == "IMAGE_SMASHING_SAUCER") {
        PaintSaucerStallScene(canvas);
        return true;
    }
    if (id == "IMAGE_BM_BACKGROUND") {
        PaintCannonField(canvas);
        return true;
    }
    if (id == "IMAGE_CIM_BG") {
        PaintMiniRing(canvas);
        return true;
    }
    return PaintWallCutout(row, cel, canvas) || PaintWalker(row, cel, canvas) ||
           PaintBoardPeeper(row, cel, canvas) || PaintBoardThing(row, cel, canvas) ||
           PaintCircusProp(row, cel, canvas);
}

}  // namespace Vorn::Gen
