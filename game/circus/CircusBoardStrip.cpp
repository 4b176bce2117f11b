// The circus board's interface strip: its counters easing toward the board's figures, the glove
// carousel, its drawing, the falling heart of a lost life, the stars that fly into its slots and the
// goal banners the frame starts.

#include <algorithm>
#include <cmath>

#include "engine/util/Matrix.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/CircusBoardSupport.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"

namespace Vorn {

using namespace CircusBoardSupport;

namespace {

const Color kWhite(255, 255, 255);
// Everything drawn after the strip's picture sits this much lower.
constexpr int kStripContentOffset = 23;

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

void DrawFaded(Graphics* g, Image* image, int x, int y, int alpha)
{
    if (image == nullptr)
        return;
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawImage(image, x, y);
    g->PopState();
}

}  // namespace

// ---- the strip's step ----

void CircusBoard::UpdateInterfaceStrip()
{
    TokenFlashLevel = std::max(TokenFlashLevel - 2, 0);
    if (tickInSecond % 5 == 0) {
        displayedScore = StepCounterToward(displayedScore, score);
        displayedTokens = StepCounterToward(displayedTokens, tokens);
    }
    const float small = kCarouselSmallScale;
    if (goldenGloves > 0) {
        ringTarget = 0.66f;
        iconTarget[0] = small;
        iconTarget[1] = small;
        iconTarget[2] = 1.0f;
    } else if (largeGloves > 0) {
        ringTarget = 0.33f;
        iconTarget[0] = small;
        iconTarget[1] = 1.0f;
        iconTarget[2] = small;
    } else {
        ringTarget = 0.0f;
        iconTarget[0] = 1.0f;
        iconTarget[1] = small;
        iconTarget[2] = small;
    }
    for (int i = 0; i < 3; ++i)
        iconScale[i] = StepIconScale(iconScale[i], iconTarget[i]);
    ringAngle = TurnCarouselToward(ringAngle, ringTarget);
}

// ---- drawing the strip ----

void CircusBoard::DrawInterfaceStrip(Graphics* g)
{
    g->PushState();
    g->Translate(0, static_cast<int>(hudTop));
    DrawImage(g, IMAGE_CIRCUS_INTERFACE, 0, 0);
    g->Translate(0, kStripContentOffset);
    WriteCentred(g, FONT_GREEN_SCORE, WithCommas(displayedScore), 64, 196);
    for (int i = 0; i < kCircusHeartSlots; ++i)
        DrawCel(g, IMAGE_HEART, heartSlots[i].x, heartSlots[i].y, lives > i ? 1 : 0);
    if (goldenGloves > 0)
        WriteCentred(g, FONT_AMO, std::to_wstring(goldenGloves), 234, 186);
    else if (largeGloves > 0)
        WriteCentred(g, FONT_AMO, std::to_wstring(largeGloves), 234, 186);
    else
        DrawImage(g, IMAGE_INFINITY, 224, 172);
    DrawCarousel(g);
    WriteCentred(g, FONT_AMO, std::to_wstring(powerPunches), 398, 195);
    DrawImage(g, IMAGE_IF_POWER_PUNCH_2, 349, 101);
    WriteCentred(g, FONT_AMO, std::to_wstring(displayedTokens), 559, 182);
    DrawImage(g, IMAGE_IF_TOKENS, 544, 132);
    if (shooterMode == 1)
        DrawImage(g, IMAGE_IF_AUTO_AIM, 487, 147);
    else
        DrawFaded(g, IMAGE_IF_AUTO_AIM, 487, 147, 95);
    if (shooterMode == 2)
        DrawImage(g, IMAGE_IF_MULTI_AIM, 599, 147);
    else
        DrawFaded(g, IMAGE_IF_MULTI_AIM, 599, 147, 95);
    DrawStarSlots(g);
    g->PopState();
    DrawPowerPunchGlow(g);
}

void CircusBoard::DrawCarousel(Graphics* g)
{
    struct Icon {
        Image* small;
        Image* large;
        float scale;
        bool emptyStock;
        float x;
        float y;
    };
    Icon icons[3] = {
        {IMAGE_IF_GLOVES_0, IMAGE_IF_GLOVES_0_LARGE, iconScale[0], false, 0.0f, 0.0f},
        {IMAGE_IF_GLOVES_1, IMAGE_IF_GLOVES_1_LARGE, iconScale[1], largeGloves <= 0, 0.0f, 0.0f},
        {IMAGE_IF_GLOVES_2, IMAGE_IF_GLOVES_2_LARGE, iconScale[2], goldenGloves <= 0, 0.0f, 0.0f},
    };
    for (int i = 0; i < 3; ++i) {
        const float position = std::fmod(ringAngle + kCarouselOffsets[i], 1.0f);
        CardinalSplinePoint(selectorPoints, 3, position, true, 0.2f, &icons[i].x, &icons[i].y);
    }
    std::stable_sort(std::begin(icons), std::end(icons), [](const Icon& a, const Icon& b) { return a.y < b.y; });
    const bool turning = ringAngle != ringTarget;
    for (const Icon& icon : icons) {
        const bool small = icon.scale == kCarouselSmallScale;
        Image* const image = small ? icon.small : icon.large;
        if (image == nullptr)
            continue;
        Transform2D transform;
        if (!small && icon.scale != 1.0f)
            transform.Scale(icon.scale, icon.scale);
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, CarouselIconAlpha(icon.scale, icon.emptyStock)));
        if (turning)
            g->DrawImageTransformF(image, transform, icon.x, icon.y);
        else
            g->DrawImageTransform(image, transform, icon.x, icon.y);
        g->PopState();
    }
}

void CircusBoard::DrawStarSlots(Graphics* g)
{
    for (const StripPoint& slot : kCircusStarSlotPoints)
        DrawCel(g, IMAGE_IF_STAR, slot.x, slot.y, 1);
    int filled = pendingStarBursts > 0 ? pendingStarBursts : StarSlotCounter();
    filled = std::clamp(filled, 0, kCircusStarSlots);
    for (int i = 0; i < filled; ++i)
        DrawCel(g, IMAGE_IF_STAR, kCircusStarSlotPoints[i].x, kCircusStarSlotPoints[i].y, 0);
}

void CircusBoard::DrawPowerPunchGlow(Graphics* g)
{
    if (powerPunchHint <= 0.0f || IMAGE_IF_POWER_PUNCH_GLOW == nullptr)
        return;
    const int grey = static_cast<int>((std::sin(powerPunchHintPhase) * 127.0f + 128.0f) * powerPunchHint);
    g->PushState();
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->SetColorizeImages(true);
    g->SetColor(Color(grey, grey, grey));
    g->DrawImage(IMAGE_IF_POWER_PUNCH_GLOW, 329, 458);
    g->SetDrawMode(DRAWMODE_NORMAL);
    g->PopState();
}

// ---- banners, hearts, stars ----

void CircusBoard::ShowGoalBanner(int x) { goalBanner.StartFrom(x); }
void CircusBoard::ShowExpertGoalBanner(int x) { expertBanner.StartFrom(x); }
void CircusBoard::ShowMaxGoalBanner(int x) { maxBanner.StartFrom(x); }

void CircusBoard::DropLifeHeart()
{
    if (lives < 0 || lives >= kCircusHeartSlots || hudParticles == nullptr)
        return;
    const StripPoint& slot = heartSlots[lives];
    const float x = static_cast<float>(slot.x + CelWidth(IMAGE_HEART_ANIM) / 2 - 7);
    const float y = static_cast<float>(slot.y + CelHeight(IMAGE_HEART_ANIM) / 2) + hudTop + 16.0f;
    hudParticles->Add(new FallingHeartParticle(x, y));
}

int& CircusBoard::StarSlotCounter() { return endless ? endlessStars : Profile().starSlot; }

void CircusBoard::LaunchStar(int x, int y)
{
    const StripPoint& slot = kCircusStarSlotPoints[std::clamp(StarSlotCounter(), 0, kCircusStarSlots - 1)];
    StarParticle* const star = new StarParticle();
    star->SetCircusBoardTarget(this);
    star->SetPath(x, y, x, slot.x + 14, slot.y + static_cast<int>(hudTop) + 38);
    effectParticles->Add(star);
    ++starsInFlight;
}

void CircusBoard::StarArrived()
{
    if (tearingDown)
        return;
    --starsInFlight;
    int& filled = StarSlotCounter();
    filled = std::clamp(filled, 0, kCircusStarSlots - 1);
    const StripPoint& slot = kCircusStarSlotPoints[filled];
    effectParticles->AddFallingBurst(static_cast<float>(slot.x + 14), static_cast<float>(slot.y + 22) + hudTop,
                                     IMAGE_STAR_4, 32, 1.0f, 0.0f, 0.0f, -16.0f, Color(255, 200, 64));
    if (++filled < kCircusStarSlots)
        return;
    filled = 0;
    pendingStarBursts = kCircusStarSlots;
    starBurstTimer = 50;
    StartBonusRain();
}

}  // namespace Vorn
