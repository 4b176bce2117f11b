// The picture of "Vivured Urave": the field with its balloons, the aim arrow, the ball and the cannon,
// the hills, the score, the wave label, the ball counter and the frame's signs and cover.

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/WidgetAppServices.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/PopupSteps.h"
#include "game/minigames/BalloonMiniGame.h"

namespace Vorn {

namespace {

constexpr float kPi = 3.1415927f;
const Color kWhite(255, 255, 255);
// The lower edge of the field: balloons, the arrow, the ball and the cannon are clipped above it,
// and the hills are placed so their bottom meets it.
constexpr int kFieldBottom = 508;

int CelWidth(const Image* image) { return image != nullptr ? image->GetCelWidth() : 0; }
int CelHeight(const Image* image) { return image != nullptr ? image->GetCelHeight() : 0; }

}  // namespace

void BalloonMiniGame::Draw(Graphics* g)
{
    g->SetColor(kWhite);
    if (IMAGE_BM_BACKGROUND != nullptr)
        g->DrawImage(IMAGE_BM_BACKGROUND, 0, 0);
    g->SetClipRect(0, 0, 800, kFieldBottom);
    DrawBalloons(g);
    DrawAimArrow(g);
    // The ball is drawn only while a shot is flying, centred on its point on the arc for the
    // current flightT.
    if (flightT >= 0.0f && IMAGE_CANNON_BALL != nullptr) {
        float bx = 0.0f;
        float by = 0.0f;
        BallPoint(flightT, &bx, &by);
        g->SetColor(kWhite);
        g->DrawImageF(IMAGE_CANNON_BALL, bx - static_cast<float>(IMAGE_CANNON_BALL->GetWidth()) / 2.0f,
                      by - static_cast<float>(IMAGE_CANNON_BALL->GetHeight()) / 2.0f);
    }
    g->SetColor(kWhite);
    if (IMAGE_CANNON_BASE != nullptr)
        g->DrawImageCel(IMAGE_CANNON_BASE, 36, 404, 0);
    DrawCannon(g);
    g->ClearClipRect();
    g->SetColor(kWhite);
    if (IMAGE_BM_HILLS != nullptr)
        g->DrawImage(IMAGE_BM_HILLS, 0, kFieldBottom - IMAGE_BM_HILLS->GetHeight());
    if (IMAGE_CANNON_BASE != nullptr)
        g->DrawImageCel(IMAGE_CANNON_BASE, 36, 404, 1);
    particles->Draw(g);
    DrawShowing(scorePopups, g);
    g->SetColor(kWhite);
    if (IMAGE_BM_SCORE != nullptr)
        g->DrawImage(IMAGE_BM_SCORE, -26, 482);
    DrawScore(g, FONT_GREEN_SCORE, 60, 578);
    DrawTopScore(g, 400, 577);
    DrawWaveLabel(g);
    DrawBallCounter(g);
    FinishFrame(g, false);
}

void BalloonMiniGame::DrawBalloons(Graphics* g)
{
    Image* const balloonsImage = IMAGE_MINI_GAME_BALLOONS;
    Image* const glowImage = IMAGE_BM_BALLOONS_OVER;
    if (balloonsImage == nullptr)
        return;
    // These offsets centre the glow cel on the balloon cel; with a 60-wide glow and a 52-wide
    // balloon the glow starts 4 pixels further left.
    const float ox2 = static_cast<float>(CelWidth(glowImage) - CelWidth(balloonsImage)) / 2.0f;
    const float oy2 = static_cast<float>(CelHeight(glowImage) - CelHeight(balloonsImage)) / 2.0f;
    for (SList<MiniGameBalloon*>::Iterator it(balloons); it.Get() != nullptr; it.Next()) {
        const MiniGameBalloon& balloon = *it.Get();
        // A glowing balloon first draws its glow in draw mode 1, tinted grey from 0 to 255 by
        // glow. It then draws the balloon with its alpha lowered by up to 160, so at full glow the
        // balloon shows at alpha 95.
        if (balloon.glow > 0.0f && glowImage != nullptr) {
            const int v = static_cast<int>(balloon.glow * 255.0f);
            g->SetDrawMode(1);
            g->SetColorizeImages(true);
            g->SetColor(Color(v, v, v));
            // The kind is used directly as a cel index; the layout check keeps it below the cel
            // count of both pictures.
            g->DrawImageRegionF(glowImage, balloon.x - ox2, balloon.y - oy2, glowImage->GetCelRect(balloon.kind));
            g->SetDrawMode(0);
            g->SetColor(Color(255, 255, 255, 255 - static_cast<int>(balloon.glow * 160.0f)));
            g->DrawImageRegionF(balloonsImage, balloon.x, balloon.y, balloonsImage->GetCelRect(balloon.kind));
            g->SetColorizeImages(false);
        } else {
            g->SetColor(kWhite);
            g->DrawImageRegionF(balloonsImage, balloon.x, balloon.y, balloonsImage->GetCelRect(balloon.kind));
        }
    }
}

void BalloonMiniGame::DrawAimArrow(Graphics* g)
{
    Image* const arrow = IMAGE_BM_AIM;
    if (arrow == nullptr)
        return;
    const float a = aimAngle;
    g->SetDrawMode(1);
    g->SetColorizeImages(true);
    // The alpha is 192 to 255 as blink swings, scaled by aimArrowAlpha, which fades to 0 while
    // aiming is blocked.
    g->SetColor(Color(255, 200, 200, static_cast<int>((192.0f + 63.0f * blink) * aimArrowAlpha)));
    Transform2D transform;
    transform.Translate(64.0f, -2.0f);
    // The arrow is stretched only on 3D-accelerated output. Its scale is half the distance from
    // the muzzle point to the mouse, divided by the arrow's width and kept between 0.25 and 2; a
    // distance of 400 with a 100-wide arrow gives 2.
    if (AppIs3DAccelerated(app)) {
        const float sx = kPivot.x + 64.0f * std::cos(a);
        const float sy = kPivot.y + 64.0f * std::sin(a);
        const float dx = static_cast<float>(mouse.x) - sx;
        const float dy = static_cast<float>(mouse.y) - sy;
        const float scale = std::clamp(std::sqrt(dx * dx + dy * dy) / 2.0f / static_cast<float>(arrow->GetWidth()),
                                       0.25f, 2.0f);
        transform.Scale(scale, 1.0f);
    }
    transform.RotateRad(-a);
    g->DrawImageTransformF(arrow, transform, kPivot.x + 60.0f * std::cos(a), kPivot.y + 60.0f * std::sin(a));
    g->SetDrawMode(0);
    g->SetColorizeImages(false);
}

void BalloonMiniGame::DrawCannon(Graphics* g)
{
    if (IMAGE_CANNON == nullptr)
        return;
    const float a = aimAngle;
    Transform2D transform;
    transform.RotateRad(-a);
    g->SetColor(kWhite);
    // While recoilT runs, the cannon tips by 24·sin(pi·t) degrees and is pushed back along the aim
    // by 12·t·sin(pi·t); at t = 0.5 that is 24 degrees and 6 pixels.
    if (recoilT >= 0.0f) {
        transform.RotateDeg(24.0f * std::sin(kPi * recoilT));
        const float k = 12.0f * recoilT * std::sin(kPi * recoilT);
        g->DrawImageTransform(IMAGE_CANNON, transform, kPivot.x - k * std::cos(a), kPivot.y - k * std::sin(a));
    } else {
        g->DrawImageTransform(IMAGE_CANNON, transform, kPivot.x, kPivot.y);
    }
}

void BalloonMiniGame::DrawWaveLabel(Graphics* g)
{
    const int labelWidth = IMAGE_BM_LEVEL != nullptr ? IMAGE_BM_LEVEL->GetWidth() : 0;
    g->SetColor(kWhite);
    if (IMAGE_BM_LEVEL != nullptr)
        g->DrawImage(IMAGE_BM_LEVEL, 8, 8);
    g->SetFont(FONT_BM_YELLOW_SCORE);
    // The label shows the level and the wave within it, both from 1: shownWave 7 gives "3-2".
    const std::wstring label = ToWide(StrFormat("%d-%d", shownWave / 3 + 1, shownWave % 3 + 1));
    const float scale = waveLabelT >= 0.0f ? PulseSwell(3.0f, waveLabelT) : 1.0f;
    WritePulsing(g, app, label, labelWidth / 2 + 3, 60, scale, 54.0f, 52.0f);
}

void BalloonMiniGame::DrawBallCounter(Graphics* g)
{
    Image* const counter = IMAGE_BM_CANNON_BALLS;
    const int labelWidth = IMAGE_BM_LEVEL != nullptr ? IMAGE_BM_LEVEL->GetWidth() : 0;
    g->SetColor(kWhite);
    if (counter != nullptr) {
        // The counter wobbles only on accelerated output while counterPulseT runs. Its angle is
        // 2t(1 - t)·cos(counterPhase)·pi/8, which is at most pi/16 at t = 0.5. It is placed at the
        // centre of where the unrotated picture would sit.
        if (counterPulseT >= 0.0f && AppIs3DAccelerated(app)) {
            const float t = counterPulseT;
            Transform2D transform;
            transform.RotateRad(2.0f * t * (1.0f - t) * std::cos(counterPhase) * kPi / 8.0f);
            const float w = static_cast<float>(counter->GetWidth());
            const float h = static_cast<float>(counter->GetHeight());
            g->DrawImageTransformF(counter, transform, 16.0f + w / 2.0f - 0.5f, 72.0f + h / 2.0f - 0.5f);
        } else {
            g->DrawImage(counter, 16, 72);
        }
    }
    g->SetFont(FONT_BM_YELLOW_SCORE);
    const float scale = counterPulseT >= 0.0f ? PulseSwell(2.0f, counterPulseT) : 1.0f;
    // The number shown is balls.shown, which StepCounters moves toward balls.left, not the stock
    // itself.
    WritePulsing(g, app, ToWide(StrFormat("x%d", balls.shown)), labelWidth / 2 + 3, 162, scale, 54.0f, 154.0f);
}

}  // namespace Vorn
