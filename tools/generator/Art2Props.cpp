// The props on the circus floor that clowns spring out of, with the front rims drawn over the springs.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/generator/Art2Kit.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Painters.h"

namespace Vorn::Gen::Art2 {

namespace {

// Where a prop's front rim sits on the prop, and the row above which its clown shows.
struct PropLayout {
    const char* body;
    int width, height;
    int overlayX, overlayY;
    int clipRow;  // -1: the clown shows beside the rim rather than above it
};

const std::vector<PropLayout>& PropLayouts() {
    static const std::vector<PropLayout> layouts{
        {"IMAGE_GREEN_BOX_OBSTACLE", 102, 100, 3, 13, 28},     {"IMAGE_HEART_BOX_OBSTACLE", 110, 98, 3, 12, 29},
        {"IMAGE_BLUE_TIN_OBSTACLE", 160, 108, 35, 14, 26},     {"IMAGE_CANNON_LEFT_OBSTACLE", 212, 126, 14, 3, -1},
        {"IMAGE_CANNON_RIGHT_OBSTACLE", 212, 126, 177, 3, -1},
    };
    return layouts;
}

const PropLayout* LayoutOf(const std::string& id) {
    for (const PropLayout& layout : PropLayouts())
        if (id == layout.body)
            return &layout;
    return nullptr;
}

// An open box: the back edge, the dark inside down to the opening row, and the planked front.
void PaintOpenBox(Canvas& canvas, const PropLayout& layout, const Rgba& wood, bool hearts) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float left = float(layout.overlayX), right = w - float(layout.overlayX);
    const float top = float(layout.overlayY) + 1, front = float(layout.clipRow);
    canvas.FillRect(left, top, right - left, 5, Shade(wood, 1.25f));
    canvas.FillRect(left + 3, top + 5, right - left - 6, front - top - 5, MakeRgb(40, 30, 25));
    canvas.FillRect(left, front, right - left, h - 2 - front, wood);
    canvas.FillRect(left, front, right - left, 4, Shade(wood, 1.3f));
    for (float y = front + 16; y < h - 6; y += 16)
        canvas.FillRect(left, y, right - left, 2, Shade(wood, 0.75f));
    canvas.FillRect(left, top, 6, h - 2 - top, Shade(wood, 0.8f));
    canvas.FillRect(right - 6, top, 6, h - 2 - top, Shade(wood, 0.8f));
    if (hearts) {
        const float middle = (front + h) / 2;
        FillHeart(canvas, w / 2, middle, 30, MakeRgb(230, 40, 70));
        FillHeart(canvas, left + 20, middle + 16, 14, MakeRgb(250, 120, 170));
        FillHeart(canvas, right - 20, middle + 16, 14, MakeRgb(250, 120, 170));
    }
}

// A wide tin drum with a round hole in its lid.
void PaintTin(Canvas& canvas, const PropLayout& layout) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba blue = MakeRgb(50, 110, 230);
    const float cx = w / 2, lidY = 24, holeRx = (w - 2 * layout.overlayX) / 2.0f;
    canvas.FillEllipse(cx, h - 10, w / 2 - 5, 8, Shade(blue, 0.7f));
    canvas.FillRect(5, lidY, w - 10, h - 10 - lidY, blue);
    canvas.FillRect(5, lidY + 20, w - 10, 6, Shade(blue, 0.7f));
    canvas.FillRect(5, h - 34, w - 10, 6, Shade(blue, 0.7f));
    canvas.FillStar(cx, (lidY + h) / 2 + 6, 16, 7, 5, 0, MakeRgb(250, 215, 40));
    canvas.FillEllipse(cx, lidY, w / 2 - 5, 12, Shade(blue, 1.3f));
    canvas.FillEllipse(cx, lidY, holeRx, 10, MakeRgb(200, 205, 215));
    canvas.FillEllipse(cx, lidY, holeRx - 4, 7.5f, MakeRgb(25, 25, 40));
}

// A circus cannon on a wheeled carriage, its muzzle at the left.
void PaintCannonLeft(Canvas& canvas) {
    const Rgba red = MakeRgb(200, 40, 45), gold = MakeRgb(240, 190, 60);
    canvas.FillPolygon({{92, 84}, {196, 70}, {204, 122}, {100, 122}}, MakeRgb(120, 70, 40));
    // Barrel from the breech down at the right to the muzzle at (24, 26).
    const PointF muzzle{24, 26}, breech{176, 58};
    const float dx = breech.x - muzzle.x, dy = breech.y - muzzle.y, length = std::sqrt(dx * dx + dy * dy);
    const float nx = -dy / length, ny = dx / length;
    canvas.FillPolygon({{muzzle.x + nx * 21, muzzle.y + ny * 21},
                        {breech.x + nx * 28, breech.y + ny * 28},
                        {breech.x - nx * 28, breech.y - ny * 28},
                        {muzzle.x - nx * 21, muzzle.y - ny * 21}},
                       red);
    canvas.FillEllipseShaded(breech.x, breech.y, 28, 28, red);
    for (const float t : {0.3f, 0.7f}) {
        const float x = muzzle.x + dx * t, y = muzzle.y + dy * t, r = 21 + 7 * t;
        canvas.StrokeLine(x + nx * r, y + ny * r, x - nx * r, y - ny * r, 6, gold);
    }
    canvas.FillStar(muzzle.x + dx * 0.5f, muzzle.y + dy * 0.5f, 10, 4.5f, 5, 0, gold);
    canvas.FillEllipse(muzzle.x, muzzle.y, 10, 23, gold);
    canvas.FillEllipse(muzzle.x, muzzle.y, 6, 18, MakeRgb(30, 25, 30));
    // The wheel.
    canvas.FillEllipse(132, 94, 30, 30, MakeRgb(110, 65, 35));
    canvas.FillEllipse(132, 94, 24, 24, MakeRgb(200, 150, 80));
    for (int i = 0; i < 8; ++i) {
        const float a = i * 0.785f;
        canvas.StrokeLine(132, 94, 132 + std::cos(a) * 24, 94 + std::sin(a) * 24, 3, MakeRgb(110, 65, 35));
    }
    canvas.FillEllipse(132, 94, 6, 6, gold);
}

void PaintPropBody(const std::string& id, const PropLayout& layout, Canvas& canvas) {
    if (id == "IMAGE_GREEN_BOX_OBSTACLE")
        PaintOpenBox(canvas, layout, MakeRgb(60, 160, 70), false);
    else if (id == "IMAGE_HEART_BOX_OBSTACLE")
        PaintOpenBox(canvas, layout, MakeRgb(40, 200, 170), true);
    else if (id == "IMAGE_BLUE_TIN_OBSTACLE")
        PaintTin(canvas, layout);
    else
        PaintMirroredPair(canvas, id == "IMAGE_CANNON_RIGHT_OBSTACLE" ? 1 : 0, PaintCannonLeft);
}

// The rim is cut from the prop itself, so it lies exactly over what it covers; above the opening
// (or beside the muzzle) it is clear so the clown shows there.
void PaintPropRim(const PropLayout& layout, Canvas& canvas) {
    Canvas body(layout.width, layout.height);
    PaintPropBody(layout.body, layout, body);
    canvas.CopyFrom(body, layout.overlayX, layout.overlayY, canvas.Width(), canvas.Height(), 0, 0);
    const bool left = std::string(layout.body) == "IMAGE_CANNON_LEFT_OBSTACLE";
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            bool clear;
            if (layout.clipRow >= 0)
                clear = y + layout.overlayY < layout.clipRow;
            else
                clear = left ? x + layout.overlayX < 24 : x + layout.overlayX > layout.width - 25;
            if (clear)
                canvas.Set(x, y, Rgba{0, 0, 0, 0});
        }
}

// A pedestal in tiers: each tier's top is where a clown springs out.
struct Tier {
    float left, right, top;
};

void PaintTiers(Canvas& canvas, const std::vector<Tier>& tiers, const Rgba& colour, bool drum) {
    const float h = float(canvas.Height());
    const Rgba gold = MakeRgb(240, 190, 60);
    for (const Tier& tier : tiers) {
        const float cx = (tier.left + tier.right) / 2, rx = (tier.right - tier.left) / 2;
        if (drum) {
            canvas.FillRect(tier.left, tier.top, tier.right - tier.left, h - 6 - tier.top, colour);
            canvas.FillEllipse(cx, h - 6, rx, 5, Shade(colour, 0.8f));
            canvas.FillRect(tier.left, tier.top + 8, tier.right - tier.left, 4, gold);
            canvas.FillEllipse(cx, tier.top, rx, 5, Shade(colour, 1.3f));
        } else {
            canvas.FillRect(tier.left, tier.top, tier.right - tier.left, h - tier.top, colour);
            canvas.FillRect(tier.left, tier.top, tier.right - tier.left, 5, gold);
        }
        if (tier.right - tier.left > 40)
            canvas.FillStar(cx, (tier.top + h) / 2 + 4, std::min(14.0f, rx * 0.4f), std::min(6.0f, rx * 0.17f), 5, 0,
                            gold);
    }
}

}  // namespace

bool PaintCircusProp(const ResourceRow& row, int, Canvas& canvas) {
    const std::string& id = row.id;
    if (const PropLayout* layout = LayoutOf(id)) {
        PaintPropBody(id, *layout, canvas);
        return true;
    }
    if (EndsWith(id, "_OVERLAY")) {
        if (const PropLayout* layout = LayoutOf(id.substr(0, id.size() - std::string("_OVERLAY").size()))) {
            PaintPropRim(*layout, canvas);
            return true;
        }
        return false;
    }
    if (id == "IMAGE_ORANGE_PEDESTAL_OBSTACLE") {
        PaintTiers(canvas, {{3, 119, 81}, {31, 92, 9}}, MakeRgb(250, 140, 30), false);
    } else if (id == "IMAGE_PINK_PEDESTAL_OBSTACLE") {
        PaintTiers(canvas, {{6, 122, 40}, {33, 95, 9}}, MakeRgb(245, 120, 190), true);
    } else if (id == "IMAGE_STAND_OBSTACLE") {
        // A winners' podium: the middle highest, the left second, the right third.
        PaintTiers(canvas, {{20, 90, 41}, {164, 234, 61}, {88, 166, 11}}, MakeRgb(60, 110, 230), false);
    } else {
        return false;
    }
    return true;
}

}  // namespace Vorn::Gen::Art2
