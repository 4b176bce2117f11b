// What the balloon board draws each frame, its part of the lower frame (score, hearts, blowpipe
// selector, counters, aim icons, star slots, battery hint), the easing of the frame's counters and
// selector, the goal banners, the falling heart of a lost life and the stars that fly into the frame.

#include <algorithm>
#include <cmath>

#include "engine/graphics/DDImage.h"
#include "engine/util/Matrix.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBoardSupport.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/FrameDrawing.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/PickupDrops.h"

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

// Top-left corners of the three star slots in frame coordinates; adding 14 to each gives a slot's
// centre.
constexpr BalloonBoard::PointI kStarSlotCorners[BalloonBoard::kStarSlots] = {{21, 61}, {55, 56}, {89, 61}};
const Color kWhite(255, 255, 255);

void DrawPeaAt(Graphics* g, float x, float y, float scale)
{
    // Draws nothing while the pea image is not loaded.
    if (IMAGE_PEA == nullptr)
        return;
    Transform2D transform;
    transform.Scale(scale, scale);
    g->DrawImageTransformF(IMAGE_PEA, transform, x, y);
}

}  // namespace

// ---- the whole board ----

void BalloonBoard::Draw(Graphics* g)
{
    if (backdrop != nullptr)
        g->DrawImage(backdrop, 0, 0);
    hud->Draw(g);
    for (AlphaButton* button : buttons)
        button->Draw(g);

    g->PushState();
    // Bunches are clipped to the top 326 rows, and the hills drawn next cover them.
    g->ClipRect(0, 0, 800, 326);
    for (BalloonBunch* bunch : bunches)
        bunch->Draw(g);
    g->PopState();

    // Hills fill the slots from the front; the first empty slot ends the list.
    for (const HillSlot& hill : hills) {
        if (hill.image == nullptr)
            break;
        g->DrawImage(hill.image, hill.x, hill.y);
    }

    g->PushState();
    // Clipping at 520 keeps holders, pickups and passers-by out of the lower frame.
    g->ClipRect(0, 0, 800, 520);
    for (BalloonHolder* holder : holders)
        holder->Draw(g);
    g->SetColor(kWhite);
    FrameDrawing::DrawGoalBanners(g, *this);
    DrawPickups(g);
    hud->DrawFastBonus(g);
    bikers.Draw(g);
    stiltWalkers.Draw(g);
    g->PopState();

    DrawHud(g);
    hudParticles->Draw(g);
    DrawScorePopups(g);
    DrawPea(g);
    DrawBatteryPeas(g);

    // The dim is drawn before the banners, result, sign and trophy notice, so those appear above
    // it.
    FrameDrawing::DimBehindTrophyNotice(g, *this);
    if (readyBanner.active)
        readyBanner.Draw(g);
    if (hiscoreBanner.active)
        hiscoreBanner.DrawNewHiscore(g);
    if (result.active)
        result.Draw(g);
    if (timesUpSign.active)
        timesUpSign.Draw(g);
    effectParticles->Draw(g);
    if (trophyNotice.active)
        trophyNotice.Draw(g);

    // The pause veil is drawn last, over everything else.
    FrameDrawing::DrawPauseVeil(g, *this, app->mHasFocus);
}

// ---- the board's part of the frame ----

void BalloonBoard::DrawHud(Graphics* g)
{
    g->PushState();
    // Everything up to PopState is drawn relative to hudTop.
    g->Translate(0, static_cast<int>(hudTop));
    // Only the frame image's height minus 80 is drawn; an image 80 pixels tall or less is skipped.
    if (Image* const frame = IMAGE_BALLOON_INTERFACE; frame != nullptr && frame->GetHeight() > 80)
        g->DrawImageRegion(frame, 0, 0, Rect(0, 0, frame->GetWidth(), frame->GetHeight() - 80));
    FrameDrawing::DrawScoreAndHearts(g, FONT_GREEN_SCORE, displayedScore, 67, 127, heartSlots, lives);
    FrameDrawing::DrawStockCount(g, brilliantBlowpipes, longBlowpipes, 257, 124, 247, 110);
    DrawSelector(g);
    FrameDrawing::DrawCountAndIcon(g, batteries, 392, 122, IMAGE_IF_BLOWPIPE_BATTERY, 343, 60);
    FrameDrawing::DrawCountAndIcon(g, displayedTokens, 521, 120, IMAGE_IF_TOKENS, 504, 70);
    // The additive white flash has its alpha capped at 255. UpdateHudCounters lowers it by 2 each
    // tick, so a full flash fades in about 128 ticks.
    if (TokenFlashLevel > 0 && IMAGE_IF_TOKENS != nullptr) {
        g->PushState();
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, std::min(TokenFlashLevel, 255)));
        g->DrawImage(IMAGE_IF_TOKENS, 504, 68);
        g->PopState();
    }
    FrameDrawing::DrawAimIcons(g, aimMode, 452, 561, 88, 115);
    FrameDrawing::DrawStarSlots(g, kStarSlotCorners, 1,
                                pendingStarBursts > 0 ? pendingStarBursts : StarSlotCounter());
    g->PopState();

    // Drawn after PopState, so these coordinates are on the screen, not in the frame.
    batteryHint.Draw(g, IMAGE_IF_BLOWPIPE_BATTERY_GLOW, 321, 489);
}

void BalloonBoard::DrawSelector(Graphics* g)
{
    const SelectorIcon icons[3] = {
        {IMAGE_IF_PEAS_0, IMAGE_IF_PEAS_0_LARGE, selector.iconScales[0], 72},
        {IMAGE_IF_PEAS_1, IMAGE_IF_PEAS_1_LARGE, selector.iconScales[1], longBlowpipes > 0 ? 72 : 140},
        {IMAGE_IF_PEAS_2, IMAGE_IF_PEAS_2_LARGE, selector.iconScales[2], brilliantBlowpipes > 0 ? 72 : 140},
    };
    DrawStockSelector(g, selector.points, selector.angle, selector.target, icons);
}

// ---- the frame's counters and selector ----

void BalloonBoard::UpdateHudCounters()
{
    TokenFlashLevel = std::max(TokenFlashLevel - 2, 0);
    FrameDrawing::StepFrameCounters(*this);
    // Brilliant 2, long 1, normal 0: the same priority as CurrentBlowpipe, one lower.
    const int inUse = brilliantBlowpipes > 0 ? 2 : (longBlowpipes > 0 ? 1 : 0);
    selector.Step(inUse);
}


// ---- peas ----

void BalloonBoard::DrawPea(Graphics* g)
{
    // A pea is drawn only while its flight curve exists.
    if (peaCurve == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    peaCurve->Evaluate(peaT, &x, &y, &scale);
    DrawPeaAt(g, x, y, scale);
}

void BalloonBoard::DrawBatteryPeas(Graphics* g)
{
    int i = 0;
    for (Smash* shot : batterySmashes) {
        // Shot i stays hidden until the volley has lasted more than 10·i ticks. Shot 0 shows after
        // 1 tick and shot 2 after 21.
        if (batteryVolleyTicks <= 10 * i++)
            continue;
        const float x = static_cast<float>(shot->GetX());
        const float y = static_cast<float>(shot->GetY());
        QuadBezier3D curve;
        // Each shot flies from the bottom centre (400, 600) at scale 0.5 to its target at scale
        // 0.02. The control point sits halfway across, at the target's height.
        curve.SetStart(400.0f, 600.0f, 0.5f);
        curve.SetControl((x + 400.0f) / 2.0f, y, 0.25f);
        curve.SetEnd(x, y, 0.02f);
        float px = 0.0f;
        float py = 0.0f;
        float scale = 0.0f;
        curve.Evaluate(shot->progress, &px, &py, &scale);
        DrawPeaAt(g, px, py, scale);
    }
}

// ---- hearts and stars ----

void BalloonBoard::DropLifeHeart()
{
    // lives indexes the heart slot being lost; a value outside 0 to 4 drops no heart.
    if (lives < 0 || lives >= kHeartSlots || hudParticles == nullptr)
        return;
    const PointI& slot = heartSlots[lives];
    const float x = static_cast<float>(slot.x + CelWidth(IMAGE_HEART_ANIM) / 2 - 7);
    const float y = static_cast<float>(slot.y + static_cast<int>(hudTop) + CelHeight(IMAGE_HEART_ANIM) / 2 - 5);
    hudParticles->Add(new FallingHeartParticle(x, y));
}

// Returns a reference so callers can change the chosen counter.
int& BalloonBoard::StarSlotCounter() { return endless ? endlessStarSlots : Profile().starSlot; }

void BalloonBoard::LaunchStar(int x, int y)
{
    // Clamped so a counter at or past the last slot still aims at slot 2.
    const PointI& corner = kStarSlotCorners[std::clamp(StarSlotCounter(), 0, kStarSlots - 1)];
    StarParticle* const star = new StarParticle();
    star->SetBalloonBoardTarget(this);
    FrameDrawing::SendStar(*this, star, effectParticles, x, y, corner.x + 14, corner.y + 14 + static_cast<int>(hudTop));
}

void BalloonBoard::StarArrived()
{
    const auto burst = [this](int slot) {
        const PointI& corner = kStarSlotCorners[slot];
        PickupDrops::BurstGoldStars(effectParticles, static_cast<float>(corner.x + 14),
                                    static_cast<float>(corner.y + 14 + static_cast<int>(hudTop)));
    };
    // When StarReachedSlot reports the star completed the slots, the bonus rain starts.
    if (FrameDrawing::StarReachedSlot(*this, StarSlotCounter(), kStarSlots, burst))
        StartBonusRain();
}

// ---- the display ----

void BalloonBoard::AdaptBackdropToDisplay()
{
    if (backdrop == nullptr)
        return;
    // A 3D display drops the backdrop's surface; any other display regenerates it.
    if (IsDisplay3D(app))
        backdrop->DeleteDDSurface();
    else
        backdrop->GenerateDDSurface();
}

}  // namespace Vorn
