// What the cake board draws each frame: the sky, the scrolling wall with its tops, decorations and
// hatches, the people and pickups on it, the cameraman, the flying cake, the pop-ups, banners and
// notices, shaken after a wedding cake; the board's part of the frame with its counters and the cake
// selector; the static wall the hatches copy behind their holes; and the night area's recolouring.

#include <algorithm>
#include <cmath>

#include "engine/graphics/MemoryImage.h"
#include "engine/util/Matrix.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/Hatch.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/FrameDrawing.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"

namespace Vorn {

using namespace BoardSupport;

namespace {

constexpr int kSkyWidth = 1400;
constexpr int kHatchFrontBottom = 411;
constexpr int kSnapshotCopies = 16;
constexpr int kFrameTextDrop = 21;
const Color kWhite(255, 255, 255);

// The columns from sourceX, width wide, of the wall picture's band below the tops, drawn at x.
void DrawWallBand(Graphics* g, int x, int sourceX, int width)
{
    const int top = WallTop::kWallBandTop;
    g->DrawImageRegion(IMAGE_WALL, x, top, Rect(sourceX, top, width, WallTop::kWallBandHeight));
}

}  // namespace

// ---- the whole board ----

void CakeBoard::Draw(Graphics* g)
{
    const float baseX = g->transX;
    const float baseY = g->transY;
    g->SetColor(Color(0, 0, 0));
    g->FillRect(0, 0, width, height);

    const bool shaking = shake.Active();
    if (shaking) {
        const float k = shake.Strength();
        const float p = shake.phase;
        const int dx = TruncateToInt(k * 20.0f * (std::cos(p) - std::sin(1.43f * p)));
        const int dy = TruncateToInt(k * 15.0f * (std::cos(1.74f * p) + std::sin(0.97f * p)));
        g->PushState();
        g->Translate(dx, dy);
        g->ClipRect(0, 0, 800, 600);
    }
    DrawSky(g);

    const int scroll = static_cast<int>(scrollX);
    g->PushState();
    g->Translate(-scroll, 0);
    DrawWall(g);

    // The shared frame and the Menu button neither scroll nor shake.
    g->PushState();
    g->transX = baseX;
    g->transY = baseY;
    hud->Draw(g);
    for (AlphaButton* button : buttons)
        button->Draw(g);
    g->PopState();

    splashParticles->Draw(g);
    topParticles->Draw(g);
    DrawPickups(g);
    cameraman.Draw(g);
    effectParticles->Draw(g);
    g->PopState();

    hud->DrawFastBonus(g);
    DrawHud(g);
    DrawFlyingCake(g);
    DrawScorePopups(g);
    DrawOverlays(g);
    if (shaking)
        g->PopState();
    FrameDrawing::DrawPauseVeil(g, *this, app->mHasFocus);
}

void CakeBoard::DrawFlyingCake(Graphics* g)
{
    g->SetColor(kWhite);
    if (cakeCurve == nullptr || IMAGE_CAKE == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    cakeCurve->Evaluate(cakeProgress, &x, &y, &scale);
    g->PushState();
    g->Translate(-static_cast<int>(scrollX), 0);
    flyingCakePictures.Draw(g, IMAGE_CAKE, scale, x, y);
    g->PopState();
}

void CakeBoard::DrawOverlays(Graphics* g)
{
    FrameDrawing::DimBehindTrophyNotice(g, *this);
    g->SetColor(kWhite);
    FrameDrawing::DrawBannersAndResult(g, *this);
    if (timesUpSign.active)
        timesUpSign.Draw(g);
    hudParticles->Draw(g);
    if (trophyNotice.active)
        trophyNotice.Draw(g);
}

// The sky moves at a third of the wall's speed.
void CakeBoard::DrawSky(Graphics* g)
{
    const int offset = (static_cast<int>(scrollX) / 3) % kSkyWidth;
    Image* const sky = tintedWalls ? IMAGE_WALL_NIGHT_SKY : IMAGE_WALL_SKY;
    g->PushState();
    g->Translate(-offset, 0);
    DrawImage(g, sky, 0, 0);
    DrawImage(g, sky, kSkyWidth, 0);
    g->PopState();
}

void CakeBoard::DrawWall(Graphics* g)
{
    for (WallTop* top : wallTops)
        top->Draw(g);
    const int wallWidth = Width(IMAGE_WALL);
    if (wallWidth > 0) {
        const int s = static_cast<int>(scrollX);
        const int o = s % wallWidth;
        if (o + 800 > wallWidth) {
            DrawWallBand(g, s, o, 800 - o);
            DrawWallBand(g, s - o + 800, 0, o);
        } else {
            DrawWallBand(g, s, o, 800);
        }
    }
    for (const WallDecoration& decoration : decorations)
        DrawImage(g, decoration.image, decoration.x, decoration.y);

    g->PushState();
    g->ClipRect(static_cast<int>(scrollX), 0, 800, kHatchFrontBottom);
    for (Hatch* hatch : hatches)
        hatch->DrawFront(g);
    g->PopState();
    for (Hatch* hatch : hatches)
        hatch->DrawInside(g);
    for (Hatch* hatch : hatches)
        hatch->DrawHearts(g);

    if (watchOut.active) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, watchOut.alpha));
        DrawCel(g, IMAGE_WATCH_OUT, watchOut.at.x, watchOut.at.y, 0);
        g->SetColorizeImages(false);
    }
}

// The wall as it stands with nobody at it, in world coordinates without the scroll.
void CakeBoard::DrawWallSnapshot(Graphics* g)
{
    for (WallTop* top : wallTops)
        top->Draw(g);
    const int wallWidth = Width(IMAGE_WALL);
    for (int i = 0; i < kSnapshotCopies && wallWidth > 0; ++i)
        DrawWallBand(g, i * wallWidth, 0, wallWidth);
    for (const WallDecoration& decoration : decorations)
        DrawImage(g, decoration.image, decoration.x, decoration.y);
    for (Hatch* hatch : hatches) {
        hatch->DrawFront(g);
        if (hatch->doorState == Hatch::DOOR_NONE)
            DrawImage(g, IMAGE_CIRCULAR_HOLE, hatch->x + hatch->holeX, hatch->y + hatch->holeY);
    }
}

// ---- the board's part of the frame ----

void CakeBoard::DrawHud(Graphics* g)
{
    g->PushState();
    g->Translate(0, static_cast<int>(hudTop));
    DrawImage(g, IMAGE_CAKE_INTERFACE_TOP, 0, 0);
    DrawImage(g, IMAGE_CAKE_INTERFACE, 0, 130);
    g->Translate(0, kFrameTextDrop);
    DrawFrameCounters(g);
    g->PopState();

    weddingCakeHint.Draw(g, IMAGE_IF_WEDDING_CAKE_GLOW, 328, 445);
}

void CakeBoard::DrawFrameCounters(Graphics* g)
{
    FrameDrawing::DrawScoreAndHearts(g, FONT_PINK_SCORE, displayedScore, 65, 117, heartSlots, lives);
    DrawSelector(g);
    FrameDrawing::DrawStockCount(g, superCakes, largeCakes, 242, 154, 232, 140);
    FrameDrawing::DrawCountAndIcon(g, weddingCakes, 392, 163, IMAGE_IF_WEDDING_CAKE, 348, 52);
    FrameDrawing::DrawCountAndIcon(g, displayedTokens, 525, 150, IMAGE_IF_TOKENS, 510, 99);
    FrameDrawing::DrawAimIcons(g, rapidFireKind, 454, 563, 122, 95);
    FrameDrawing::DrawStarSlots(g, kStarSlotCorners, 2,
                                pendingStarBursts > 0 ? pendingStarBursts : StarSlotCounter());
}

void CakeBoard::DrawSelector(Graphics* g)
{
    const SelectorIcon icons[3] = {
        {IMAGE_IF_CAKE_0, IMAGE_IF_CAKE_0_LARGE, selector.iconScales[0], 82},
        {IMAGE_IF_CAKE_1, IMAGE_IF_CAKE_1_LARGE, selector.iconScales[1], largeCakes > 0 ? 82 : 160},
        {IMAGE_IF_CAKE_2, IMAGE_IF_CAKE_2_LARGE, selector.iconScales[2], superCakes > 0 ? 82 : 160},
    };
    DrawStockSelector(g, selector.points, selector.angle, selector.target, icons);
}

// ---- the frame's counters and selector ----

void CakeBoard::UpdateHudCounters()
{
    FrameDrawing::StepFrameCounters(*this);
    const int inUse = superCakes > 0 ? 2 : (largeCakes > 0 ? 1 : 0);
    selector.Step(inUse);
}


// ---- the falling heart ----

void CakeBoard::DropLifeHeart()
{
    if (lives < 0 || lives >= kHeartSlots || hudParticles == nullptr)
        return;
    const PointI& slot = heartSlots[lives];
    const float x = static_cast<float>(slot.x + CelWidth(IMAGE_HEART_ANIM) / 2 - 7);
    const float y = static_cast<float>(slot.y + static_cast<int>(hudTop) + CelHeight(IMAGE_HEART_ANIM) / 2 + 17);
    auto* const heart = new FallingHeartParticle(x, y);
    if (!endless)
        heart->SetColor(Color(128, 128, 128));
    hudParticles->Add(heart);
}

// ---- the night area's walls ----

// From (224, 224, 255) at the area's first level to (164, 164, 225) at its last: the later the level,
// the darker and bluer the wall.
void CakeBoard::TintWallImage(Image* image)
{
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    const int grey = 224 - ((level - 45) * 60) / 12;
    const int blue = 255 + ((45 - level) * 30) / 12;
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    MemoryImage* const tinted = new MemoryImage();
    tinted->SetImageMode(false, true);
    tinted->Create(w, h);
    Graphics* const g = tinted->GetGraphics();
    g->SetColorizeImages(true);
    g->SetColor(Color(std::clamp(grey, 0, 255), std::clamp(grey, 0, 255), std::clamp(blue, 0, 255)));
    g->DrawImage(image, 0, 0);
    image->ClearRect(Rect(0, 0, w, h));
    image->Blt(tinted, 0, 0, Rect(0, 0, w, h), kWhite, DRAWMODE_NORMAL);
    delete g;
    delete tinted;
}

}  // namespace Vorn
