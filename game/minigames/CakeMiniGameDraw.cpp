// The picture of "Zavoz Oziv": the shaken field, the candies with their glow, the level number, the
// clock, the goal column, the score and the frame's signs and cover.

#include <algorithm>
#include <cmath>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Common.h"
#include "engine/widgets/WidgetAppServices.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Curves.h"
#include "game/kit/Particles.h"
#include "game/kit/PopupSteps.h"
#include "game/minigames/CakeMiniGame.h"

namespace Vorn {

namespace {

// Used only by DrawClock to turn the timeFlash wobble into an angle.
constexpr float kPi = 3.1415927f;
const Color kWhite(255, 255, 255);

// The candy's hop: up to 8 pixels at the middle of the bounce.
float BounceHeight(float t)
{
    // Assuming standard quadratic Bézier evaluation, the value at t = 0.5 is 0.25·0 + 0.5·(-16) +
    // 0.25·0 = -8. The negative result moves the candy up the screen, and t = 0 and t = 1 give 0,
    // so the hop starts and ends on the cell.
    QuadBezier1D curve;
    curve.SetStart(0.0f);
    curve.SetControl(-16.0f);
    curve.SetEnd(0.0f);
    return curve.Evaluate(t);
}

}  // namespace

void CakeMiniGame::Draw(Graphics* g)
{
    // A negative shake.t means no shake is running; the same flag goes to FinishFrame so the frame
    // can close what BeginShake opened.
    const bool shaking = shake.t >= 0.0f;
    if (shaking) {
        const float e = shake.Strength();
        const float p = shake.phase;
        // Each cos+sin sum lies in [-2, 2], so dx stays within ±40·e and dy within ±30·e. The
        // mismatched factors keep the path from repeating quickly, and the int cast truncates
        // toward zero.
        const int dx = static_cast<int>(e * 20.0f * (std::cos(p) + std::sin(-1.43f * p)));
        const int dy = static_cast<int>(e * 15.0f * (std::cos(-1.74f * p) + std::sin(0.97f * p)));
        BeginShake(g, dx, dy);
    }
    // The colour is set back to white before each plain image, so a tint or alpha left by an
    // earlier draw does not carry over.
    g->SetColor(kWhite);
    if (IMAGE_CM_BACKGROUND != nullptr)
        g->DrawImage(IMAGE_CM_BACKGROUND, 0, 0);
    // The order is back to front: cells, then the level number, clock and goal column, then
    // particles and score pop-ups above them.
    DrawCells(g);
    DrawLevelNumber(g);
    DrawClock(g);
    DrawGoalColumn(g);
    particles->Draw(g);
    DrawShowing(scorePopups, g);
    g->SetColor(kWhite);
    // The bushes come after particles and pop-ups so they cover them in the bottom corners; each
    // is anchored to the bottom edge by subtracting its own height.
    if (IMAGE_CM_BUSH_LEFT != nullptr)
        g->DrawImage(IMAGE_CM_BUSH_LEFT, 0, height - IMAGE_CM_BUSH_LEFT->GetHeight());
    if (IMAGE_CM_BUSH_RIGHT != nullptr)
        g->DrawImage(IMAGE_CM_BUSH_RIGHT, width - IMAGE_CM_BUSH_RIGHT->GetWidth(),
                     height - IMAGE_CM_BUSH_RIGHT->GetHeight());
    // The top score is drawn before the top image and the score line, so both can overlap it.
    DrawTopScore(g, 400, 593);
    g->SetColor(kWhite);
    if (IMAGE_CM_TOP != nullptr)
        g->DrawImage(IMAGE_CM_TOP, 400 - IMAGE_CM_TOP->GetWidth() / 2, 0);
    DrawScore(g, FONT_YELLOW_SCORE, 400, 59);
    FinishFrame(g, shaking);
}

void CakeMiniGame::DrawCells(Graphics* g)
{
    Image* const objects = IMAGE_CM_OBJECTS;
    Image* const glow = IMAGE_CM_OBJECTS_OVER;
    if (objects == nullptr)
        return;
    // The glow shows only for a group of three or more, and only while time is left.
    const bool groupLit = groupSize >= 3 && timeLeft > 0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = CellAt(c, r);
            // Kind 0 or below is an empty cell and alpha 0 or below is invisible; neither is
            // drawn.
            if (cell.kind <= 0 || cell.alpha <= 0)
                continue;
            float dx = 0.0f;
            // A negative bounce means the cell is not hopping; otherwise BounceHeight gives up to
            // 8 pixels of lift.
            float dy = cell.bounce >= 0.0f ? BounceHeight(cell.bounce) : 0.0f;
            // Hourglass cells also wobble on both axes with their own phase. Each sum is within
            // ±2, so the offset reaches at most twice cell.wobble.
            if (cell.kind == kHourglass) {
                const float h = hourglassPhase;
                dx = cell.wobble * (std::cos(-0.79f * h) + std::sin(1.13f * h));
                dy += cell.wobble * (std::cos(h) + std::sin(-1.43f * h));
            }
            // Cells sit on a 48-pixel grid shifted by (-32, -67). For example, column 2, row 1
            // with no offsets is drawn at (64, -19); fallOffset pushes a falling candy further
            // down.
            const int x = 48 * c + static_cast<int>(dx) - 32;
            const int y = 48 * r + cell.fallOffset + static_cast<int>(dy) - 67;
            // Alpha above 255 is capped, so such cells draw fully opaque and are not treated as
            // faded.
            const int alpha = std::min(cell.alpha, 255);
            const bool faded = alpha < 255;
            // Colorizing is switched on only for faded cells, so opaque ones draw without the
            // colour multiply.
            g->SetColorizeImages(faded);
            g->SetColor(Color(255, 255, 255, alpha));
            // Kind 1 is cel 0 of the sheet.
            g->DrawImageCel(objects, x, y, cell.kind - 1);
            if (groupLit && cell.inGroup && glow != nullptr) {
                // The glow is drawn 4 pixels up and left in draw mode 1, and the mode goes back to
                // 0 so later images draw normally.
                g->SetDrawMode(1);
                g->DrawImageCel(glow, x - 4, y - 4, cell.kind - 1);
                g->SetDrawMode(0);
            }
            // Colorizing is cleared after each cell so the next image is not tinted by this cell's
            // alpha.
            g->SetColorizeImages(false);
        }
    }
}

void CakeMiniGame::DrawLevelNumber(Graphics* g)
{
    g->SetFont(FONT_YELLOW_SCORE);
    g->SetColor(kWhite);
    // A negative levelFlash means no pulse, and the number is drawn at scale 1.
    const float scale = levelFlash >= 0.0f ? PulseSwell(3.0f, levelFlash) : 1.0f;
    // The level shown is one-based: levelsAtStart 0 shows "1".
    WritePulsing(g, app, ToWide(StrFormat("%d", levelsAtStart + 1)), 748, 96, scale, 752.0f, 88.0f);
}

void CakeMiniGame::DrawClock(Graphics* g)
{
    Image* const hourglass = IMAGE_CM_HOURGLASS;
    // With the image missing, w and h are 0, and the time text still lands at (15, 55).
    const int w = hourglass != nullptr ? hourglass->GetWidth() : 0;
    const int h = hourglass != nullptr ? hourglass->GetHeight() : 0;
    g->SetColor(kWhite);
    if (hourglass != nullptr) {
        // The rotated form is used only with 3D acceleration; otherwise the hourglass is drawn
        // still at the same place.
        if (timeFlash >= 0.0f && AppIs3DAccelerated(app)) {
            const float t = timeFlash;
            // 2t(1−t) is 0 at t = 0 and t = 1 and peaks at 0.5 when t = 0.5. With cos = 1 the
            // angle there is 0.5·π/8 = π/16, so the tilt never exceeds that in either direction.
            const double angle = 2.0 * t * (1.0 - t) * std::cos(timeWiggle) * kPi / 8.0;
            g->DrawImageRotatedF(hourglass, 18.0f, 43.0f, angle, static_cast<float>(w) / 2.0f,
                                 static_cast<float>(h) / 2.0f, nullptr);
        } else {
            g->DrawImage(hourglass, 18, 43);
        }
    }
    g->SetFont(FONT_YELLOW_SCORE);
    g->SetColor(kWhite);
    // Integer division drops the last two digits: shownTime 1234 shows "12".
    g->WriteString(ToWide(StrFormat("%d", shownTime / 100)), w / 2 + 15, h + 55, -1, 0);
}

void CakeMiniGame::DrawGoalColumn(Graphics* g)
{
    Image* const column = IMAGE_CM_TIME;
    // A goal of zero or less is rejected here because the next lines divide by it.
    if (column == nullptr || goal <= 0)
        return;
    const int h = column->GetHeight();
    // v is how many top rows of the column stay hidden. With h = 200, goal = 50 and shownProgress
    // = 20, v = 200 − 4000/50 = 120, so the bottom 80 rows show. The clamp keeps progress beyond
    // the goal, or below zero, inside 0..h.
    const int v = std::clamp(h - h * shownProgress / goal, 0, h);
    // v equal to h means nothing is filled yet, so nothing is drawn.
    if (v >= h)
        return;
    g->SetColor(kWhite);
    // The region starts at row v and is drawn 132 + v down, so the filled part stays anchored to
    // the bottom and grows upward.
    g->DrawImageRegion(column, 731, 132 + v, Rect(0, v, column->GetWidth(), h - v));
}

}  // namespace Vorn
