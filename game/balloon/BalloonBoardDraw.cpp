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
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

constexpr BalloonBoard::PointI kStarSlotCorners[BalloonBoard::kStarSlots] = {{21, 61}, {55, 56}, {89, 61}};
const Color kWhite(255, 255, 255);

void WriteCentred(Graphics* g, Font* font, const std::wstring& text, int x, int y)
{
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(kWhite);
    g->WriteString(text, x, y, -1, 0);
}

std::wstring WithCommas(int value)
{
    char digits[16];
    FormatNumberWithCommas(digits, value);
    return Widen(digits);
}

void DrawPeaAt(Graphics* g, float x, float y, float scale)
{
    if (IMAGE_PEA == nullptr)
        return;
    Transform2D transform;
    transform.Scale(scale, scale);
    g->DrawImageTransformF(IMAGE_PEA, transform, x, y);
}

// One step of size toward target without passing it.
float StepToward(float value, float target, float size)
{
    if (value < target)
        return std::min(value + size, target);
    return std::max(value - size, target);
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
    g->ClipRect(0, 0, 800, 326);
    for (BalloonBunch* bunch : bunches)
        bunch->Draw(g);
    g->PopState();

    for (const HillSlot& hill : hills) {
        if (hill.image == nullptr)
            break;
        g->DrawImage(hill.image, hill.x, hill.y);
    }

    g->PushState();
    g->ClipRect(0, 0, 800, 520);
    for (BalloonHolder* holder : holders)
        holder->Draw(g);
    g->SetColor(kWhite);
    if (goalBanner.active)
        goalBanner.DrawGoalReached(g);
    if (expertBanner.active)
        expertBanner.DrawExpertGoal(g);
    if (maxBanner.active)
        maxBanner.DrawMaxGoal(g);
    if (hiscoreBanner.active)
        hiscoreBanner.DrawNewHiscore(g);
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

    if (trophyNotice.active && !result.active) {
        const int alpha = static_cast<int>((1.0f - trophyNotice.GetTimeScale()) * 80.0f);
        g->SetColor(Color(0, 0, 0, alpha));
        g->FillRect(0, 0, 800, 600);
    }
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

    if ((pauseCount <= 1 && !app->mHasFocus) || resumeDelay < kResumeDelayFull) {
        g->SetColor(Color(32, 32, 64, 128));
        g->FillRect(0, 0, width, height);
        if (IMAGE_PAUSED != nullptr)
            g->DrawImage(IMAGE_PAUSED, 400 - IMAGE_PAUSED->GetWidth() / 2, 300 - IMAGE_PAUSED->GetHeight() / 2);
    }
}

// ---- the board's part of the frame ----

void BalloonBoard::DrawHud(Graphics* g)
{
    g->PushState();
    g->Translate(0, static_cast<int>(hudTop));
    if (Image* const frame = IMAGE_BALLOON_INTERFACE; frame != nullptr && frame->GetHeight() > 80)
        g->DrawImageRegion(frame, 0, 0, Rect(0, 0, frame->GetWidth(), frame->GetHeight() - 80));
    WriteCentred(g, FONT_GREEN_SCORE, WithCommas(displayedScore), 67, 127);
    for (int i = 0; i < kHeartSlots; ++i)
        DrawCel(g, IMAGE_HEART, heartSlots[i].x, heartSlots[i].y, lives > i ? 1 : 0);
    if (brilliantBlowpipes > 0)
        WriteCentred(g, FONT_AMO, std::to_wstring(brilliantBlowpipes), 257, 124);
    else if (longBlowpipes > 0)
        WriteCentred(g, FONT_AMO, std::to_wstring(longBlowpipes), 257, 124);
    else
        DrawImage(g, IMAGE_INFINITY, 247, 110);
    DrawSelector(g);
    WriteCentred(g, FONT_AMO, std::to_wstring(batteries), 392, 122);
    DrawImage(g, IMAGE_IF_BLOWPIPE_BATTERY, 343, 60);
    WriteCentred(g, FONT_AMO, std::to_wstring(displayedTokens), 521, 120);
    DrawImage(g, IMAGE_IF_TOKENS, 504, 70);
    if (TokenFlashLevel > 0 && IMAGE_IF_TOKENS != nullptr) {
        g->PushState();
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, std::min(TokenFlashLevel, 255)));
        g->DrawImage(IMAGE_IF_TOKENS, 504, 68);
        g->PopState();
    }
    DrawAimIcons(g);
    DrawStarSlots(g);
    g->PopState();

    if (batteryHint > 0.0f && IMAGE_IF_BLOWPIPE_BATTERY_GLOW != nullptr) {
        const int grey = static_cast<int>((std::sin(batteryHintPhase) * 127.0f + 128.0f) * batteryHint);
        g->PushState();
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->SetColorizeImages(true);
        g->SetColor(Color(grey, grey, grey));
        g->DrawImage(IMAGE_IF_BLOWPIPE_BATTERY_GLOW, 321, 489);
        g->PopState();
    }
}

void BalloonBoard::DrawAimIcons(Graphics* g)
{
    const auto icon = [&](Image* image, int x, bool current) {
        if (image == nullptr)
            return;
        if (current) {
            g->DrawImage(image, x, 88);
            return;
        }
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, 115));
        g->DrawImage(image, x, 88);
        g->PopState();
    };
    icon(IMAGE_IF_AUTO_AIM, 452, aimMode == 1);
    icon(IMAGE_IF_MULTI_AIM, 561, aimMode == 2);
}

void BalloonBoard::DrawStarSlots(Graphics* g)
{
    for (const PointI& corner : kStarSlotCorners)
        DrawCel(g, IMAGE_IF_STAR, corner.x, corner.y, 1);
    int filled = pendingStarBursts;
    if (filled == 0)
        filled = endless ? endlessStarSlots : Profile().starSlot;
    filled = std::clamp(filled, 0, kStarSlots);
    for (int i = 0; i < filled; ++i)
        DrawCel(g, IMAGE_IF_STAR, kStarSlotCorners[i].x, kStarSlotCorners[i].y, 0);
}

void BalloonBoard::DrawSelector(Graphics* g)
{
    const SelectorIcon icons[3] = {
        {IMAGE_IF_PEAS_0, IMAGE_IF_PEAS_0_LARGE, iconScales[0], 72},
        {IMAGE_IF_PEAS_1, IMAGE_IF_PEAS_1_LARGE, iconScales[1], longBlowpipes > 0 ? 72 : 140},
        {IMAGE_IF_PEAS_2, IMAGE_IF_PEAS_2_LARGE, iconScales[2], brilliantBlowpipes > 0 ? 72 : 140},
    };
    DrawStockSelector(g, selectorPoints, selectorAngle, selectorTarget, icons);
}

// ---- the frame's counters and selector ----

void BalloonBoard::UpdateHudCounters()
{
    TokenFlashLevel = std::max(TokenFlashLevel - 2, 0);
    if (tickInSecond % 5 == 0) {
        displayedScore = StepCounterToward(displayedScore, score);
        displayedTokens = StepCounterToward(displayedTokens, tokens);
    }
    if (brilliantBlowpipes > 0) {
        selectorTarget = 0.66f;
        iconTargetScales[0] = kSmallIconScale;
        iconTargetScales[1] = kSmallIconScale;
        iconTargetScales[2] = 1.0f;
    } else if (longBlowpipes > 0) {
        selectorTarget = 0.33f;
        iconTargetScales[0] = kSmallIconScale;
        iconTargetScales[1] = 1.0f;
        iconTargetScales[2] = kSmallIconScale;
    } else {
        selectorTarget = 0.0f;
        iconTargetScales[0] = 1.0f;
        iconTargetScales[1] = kSmallIconScale;
        iconTargetScales[2] = kSmallIconScale;
    }
    for (int i = 0; i < 3; ++i)
        iconScales[i] = StepToward(iconScales[i], iconTargetScales[i], 0.01f);
    selectorAngle = TurnSelectorToward(selectorAngle, selectorTarget);
}


// ---- peas ----

void BalloonBoard::DrawPea(Graphics* g)
{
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
        if (batteryVolleyTicks <= 10 * i++)
            continue;
        const float x = static_cast<float>(shot->GetX());
        const float y = static_cast<float>(shot->GetY());
        QuadBezier3D curve;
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

// ---- banners, hearts, stars ----

void BalloonBoard::ShowGoalBanner(int x) { goalBanner.StartFrom(x); }
void BalloonBoard::ShowExpertGoalBanner(int x) { expertBanner.StartFrom(x); }
void BalloonBoard::ShowMaxGoalBanner(int x) { maxBanner.StartFrom(x); }

void BalloonBoard::DropLifeHeart()
{
    if (lives < 0 || lives >= kHeartSlots || hudParticles == nullptr)
        return;
    const PointI& slot = heartSlots[lives];
    const float x = static_cast<float>(slot.x + CelWidth(IMAGE_HEART_ANIM) / 2 - 7);
    const float y = static_cast<float>(slot.y + static_cast<int>(hudTop) + CelHeight(IMAGE_HEART_ANIM) / 2 - 5);
    hudParticles->Add(new FallingHeartParticle(x, y));
}

int& BalloonBoard::StarSlotCounter() { return endless ? endlessStarSlots : Profile().starSlot; }

void BalloonBoard::LaunchStar(int x, int y)
{
    const PointI& corner = kStarSlotCorners[std::clamp(StarSlotCounter(), 0, kStarSlots - 1)];
    StarParticle* const star = new StarParticle();
    star->SetBalloonBoardTarget(this);
    star->SetPath(x, y, x, corner.x + 14, corner.y + 14 + static_cast<int>(hudTop));
    effectParticles->Add(star);
    ++starsInFlight;
}

void BalloonBoard::StarArrived()
{
    --starsInFlight;
    int& slots = StarSlotCounter();
    slots = std::clamp(slots, 0, kStarSlots - 1);
    const PointI& corner = kStarSlotCorners[slots];
    effectParticles->AddFallingBurst(static_cast<float>(corner.x + 14),
                                     static_cast<float>(corner.y + 14 + static_cast<int>(hudTop)), IMAGE_STAR_4, 32,
                                     1.0f, 0.0f, 0.0f, -16.0f, Color(255, 200, 64));
    if (++slots < kStarSlots)
        return;
    slots = 0;
    pendingStarBursts = kStarSlots;
    starBurstTimer = 50;
    StartBonusRain();
}

// ---- the display ----

void BalloonBoard::AdaptBackdropToDisplay()
{
    if (backdrop == nullptr)
        return;
    if (IsDisplay3D(app))
        backdrop->DeleteDDSurface();
    else
        backdrop->GenerateDDSurface();
}

}  // namespace Vorn
