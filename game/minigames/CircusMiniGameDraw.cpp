// The picture of "Vezad Ezeroz": the shaken ring with its clowns, the launcher, the ceiling bar, the
// decoration, the score lines, the level number and the frame's signs and cover.

#include <algorithm>
#include <cmath>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/WidgetAppServices.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/PopupSteps.h"
#include "game/minigames/CircusMiniGame.h"

namespace Vorn {

namespace {

const Color kWhite(255, 255, 255);

// There is one tint per 0-based kind index, 0..4; DrawLauncher colours the aim arrow with the
// loaded kind's entry.
const Color kArrowTints[CircusMiniGame::kKindCount] = {Color(255, 64, 64), Color(64, 128, 255), Color(255, 255, 64),
                                                       Color(64, 255, 64), Color(255, 64, 255)};

// Launcher kinds (loadedKind, nextKind, flyingKind) are 0-based, unlike ClownCell.kind, which is
// 1-based; -1 means none.
bool ValidKindIndex(int kind) { return kind >= 0 && kind < CircusMiniGame::kKindCount; }

}  // namespace

void CircusMiniGame::Draw(Graphics* g)
{
    // The wobble is the same as in the cake game: each sum is within ±2, giving up to ±20 and ±15
    // pixels before strength scales it.
    const bool shaking = shake.t >= 0.0f;
    if (shaking) {
        const float a = shake.phase;
        const float x = 20.0f * (std::cos(a) + std::sin(-1.43f * a));
        const float y = 15.0f * (std::cos(-1.74f * a) + std::sin(0.97f * a));
        const float e = shake.Strength();
        BeginShake(g, static_cast<int>(x * e), static_cast<int>(y * e));
    }
    // The background is drawn first, then the clowns, with the launcher above them.
    g->SetColor(kWhite);
    if (IMAGE_CIM_BG != nullptr)
        g->DrawImage(IMAGE_CIM_BG, 0, 0);
    DrawClowns(g);
    // The launcher and its arrow are hidden while a lost level collapses and rises.
    if (!levelLost)
        DrawLauncher(g);
    DrawCeiling(g);
    DrawDecor(g);
    // The top score is drawn before the particles, so smoke and stars pass over it.
    DrawTopScore(g, 400, 582);
    particles->Draw(g);
    DrawLevelNumber(g);
    DrawShowing(scorePopups, g);
    g->SetColor(kWhite);
    // The hat is anchored to the bottom-left edge and drawn after the pop-ups, so it covers them.
    if (IMAGE_CIM_HAT != nullptr)
        g->DrawImage(IMAGE_CIM_HAT, 0, height - IMAGE_CIM_HAT->GetHeight());
    // The score goes last, above the hat.
    DrawScore(g, FONT_GREEN_SCORE, 63, 580);
    FinishFrame(g, shaking);
}

void CircusMiniGame::DrawClowns(Graphics* g)
{
    Image* const clowns = IMAGE_CIM_CLOWNS;
    if (clowns == nullptr)
        return;
    for (int row = 0; row < kGridSize; ++row) {
        for (int col = 0; col < kGridSize; ++col) {
            const ClownCell& cell = grid[col][row];
            // Only kinds 1..5 are drawn; empty cells and values outside that range are skipped.
            if (cell.kind < 1 || cell.kind > kKindCount)
                continue;
            // Odd rows shift right by half a column width (28 of 56), which gives the hexagonal
            // layout. Column 2 of row 1 is drawn at x = 106 + 112 + 28 = 246, at gridTop + 52.
            const int x = 106 + kGrid.columnWidth * col + (IsOddRow(row) ? 28 : 0);
            const int y = gridTop + kGrid.rowHeight * row;
            const bool fading = cell.fade < 255;
            g->SetColorizeImages(fading);
            // A fade at or below zero gives alpha 0, so a freshly dealt clown is invisible until
            // StepAppearFades raises it. Colorizing is on only while fading.
            g->SetColor(Color(255, 255, 255, std::max(cell.fade, 0)));
            g->DrawImageCel(clowns, x, y, cell.kind - 1);
            g->SetColorizeImages(false);
        }
    }
}

void CircusMiniGame::DrawLauncher(Graphics* g)
{
    Image* const clowns = IMAGE_CIM_CLOWNS;
    Image* const small = IMAGE_CIM_CLOWNS_SMALL;
    if (ValidKindIndex(loadedKind) && IMAGE_CIM_AIM != nullptr) {
        // The aim is measured from (400, 500), the same point Fire uses for the shot direction.
        const float dx = static_cast<float>(mouse.x) - 400.0f;
        const float dy = static_cast<float>(mouse.y) - 500.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        Transform2D transform;
        transform.Translate(0.0f, 78.0f);
        // acos(dx/d) gives 0..π no matter the sign of dy, and the clamp keeps rounding from
        // pushing its argument outside [-1, 1]. For example, a mouse straight above at (400, 300)
        // gives dx = 0 and an angle of π/2.
        transform.RotateRad(d > 0.0f ? std::acos(std::clamp(dx / d, -1.0f, 1.0f)) : 0.0f);
        const Color& tint = kArrowTints[loadedKind];
        g->SetColorizeImages(true);
        // The arrow's alpha follows arrowAlpha, which drops to 0 on each new load and climbs by
        // 0.025 a tick.
        g->SetColor(Color(tint.red, tint.green, tint.blue, static_cast<int>(255.0f * arrowAlpha)));
        g->DrawImageTransform(IMAGE_CIM_AIM, transform, 400.0f, 500.0f);
        g->SetColorizeImages(false);
    }
    // The next clown is drawn small at (476, 510) and fades with previewAlpha.
    const auto drawPreview = [&] {
        if (small == nullptr || !ValidKindIndex(nextKind))
            return;
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(255.0f * previewAlpha)));
        g->DrawImageCel(small, 476, 510, nextKind);
        g->SetColorizeImages(false);
    };
    if (clowns != nullptr && ValidKindIndex(loadedKind)) {
        g->SetColor(kWhite);
        // While loadT is 0 or more, the clown follows loadCurve and grows from 0.75 to 1.0 scale;
        // at loadT 0.5 the scale is 0.875. The preview is not drawn during this move.
        if (loadT >= 0.0f) {
            float x = 0.0f;
            float y = 0.0f;
            loadCurve.Evaluate(loadT, &x, &y);
            Transform2D transform;
            const float scale = 0.75f + 0.25f * loadT;
            transform.Scale(scale, scale);
            g->DrawImageTransformRegionF(clowns, transform, clowns->GetCelRect(loadedKind), x, y);
        } else {
            // Once loaded, the clown is centred on the launcher point (403, 500).
            g->DrawImageCel(clowns, 403 - clowns->GetCelWidth() / 2, 500 - clowns->GetCelHeight() / 2, loadedKind);
            drawPreview();
        }
    }
    // During flight loadedKind is -1, so the preview is drawn here instead, beside the flying
    // clown centred on its position.
    if (clowns != nullptr && ValidKindIndex(flyingKind)) {
        g->SetColor(kWhite);
        g->DrawImageCel(clowns, static_cast<int>(flightX) - clowns->GetCelWidth() / 2,
                        static_cast<int>(flightY) - clowns->GetCelHeight() / 2, flyingKind);
        drawPreview();
    }
}

void CircusMiniGame::DrawCeiling(Graphics* g)
{
    Image* const bar = IMAGE_CIM_BAR;
    if (bar == nullptr)
        return;
    g->SetColor(kWhite);
    // pieces counts the rows the ceiling has come down, plus 2. At gridTop 144: (144 − 40) / 52 =
    // 2, so there are 4 pieces.
    const int pieces = (gridTop - kGrid.restingTop) / kGrid.rowHeight + 2;
    // The lowest piece takes image rows 52..105 and ends at the grid's top edge; the loop stacks
    // 52-row pieces from image rows 0..51 above it, pieces − 1 of them.
    g->DrawImageRegion(bar, 101, gridTop - 52, Rect(0, 52, bar->GetWidth(), 54));
    for (int i = 1; i < pieces; ++i)
        g->DrawImageRegion(bar, 101, gridTop - 52 * (i + 1), Rect(0, 0, bar->GetWidth(), 52));
}

void CircusMiniGame::DrawDecor(Graphics* g)
{
    g->SetColor(kWhite);
    // The sign is centred on x = 397 near the top, and the four palms sit at fixed x positions.
    if (IMAGE_CIM_CLOWN_BUSTER != nullptr)
        g->DrawImage(IMAGE_CIM_CLOWN_BUSTER, 397 - IMAGE_CIM_CLOWN_BUSTER->GetWidth() / 2, 3);
    if (IMAGE_CIM_LEFT_PALM != nullptr)
        g->DrawImage(IMAGE_CIM_LEFT_PALM, 16, 0);
    if (IMAGE_CIM_LEFT_PALM_2 != nullptr)
        g->DrawImage(IMAGE_CIM_LEFT_PALM_2, 239, 0);
    if (IMAGE_CIM_RIGHT_PALM_2 != nullptr)
        g->DrawImage(IMAGE_CIM_RIGHT_PALM_2, 529, 0);
    if (IMAGE_CIM_RIGHT_PALM != nullptr)
        g->DrawImage(IMAGE_CIM_RIGHT_PALM, 633, 0);
}

void CircusMiniGame::DrawLevelNumber(Graphics* g)
{
    g->SetColor(kWhite);
    if (IMAGE_CIM_LEVEL != nullptr)
        g->DrawImage(IMAGE_CIM_LEVEL, 6, 21);
    g->SetFont(FONT_CIM_YELLOW_SCORE);
    // A negative levelZoom means no pulse, so the number is drawn at scale 1.
    const float scale = levelZoom >= 0.0f ? PulseSwell(3.0f, levelZoom) : 1.0f;
    // The level number is one-based, pulsing about (43, 56).
    WritePulsing(g, app, ToWide(StrFormat("%d", levelIndex + 1)), 40, 64, scale, 43.0f, 56.0f);
}

}  // namespace Vorn
