// The circus board's interface strip: its counters easing toward the board's figures, the glove
// carousel, its drawing, the falling heart of a lost life and the stars that fly into its slots.

#include <algorithm>
#include <cmath>

#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/FrameDrawing.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/PickupDrops.h"

namespace Vorn {

using BoardSupport::CelHeight;
using BoardSupport::CelWidth;
using BoardSupport::DrawImage;

namespace {

// Everything drawn after the strip's picture sits this much lower.
constexpr int kStripContentOffset = 23;

}  // namespace

// ---- the strip's step ----

void CircusBoard::UpdateInterfaceStrip()
{
    // The token flash fades by 2 per update and stops at 0.
    TokenFlashLevel = std::max(TokenFlashLevel - 2, 0);
    FrameDrawing::StepFrameCounters(*this);
    // The glove in use is the golden one while any are left, else the large one while any are
    // left, else the normal one (0). AimSelector turns that into the ring's target turn and the
    // three icons' target scales.
    const int inUse = goldenGloves > 0 ? 2 : (largeGloves > 0 ? 1 : 0);
    FrameDrawing::AimSelector(inUse, kCarouselSmallScale, ringTarget, iconTarget);
    // Each icon's scale and the ring's angle move at most one hundredth per update, so a change of
    // glove plays over several frames.
    for (int i = 0; i < 3; ++i)
        iconScale[i] = StepIconScale(iconScale[i], iconTarget[i]);
    ringAngle = TurnCarouselToward(ringAngle, ringTarget);
}

// ---- drawing the strip ----

void CircusBoard::DrawInterfaceStrip(Graphics* g)
{
    // Both translations put strip drawing relative to the strip's top-left corner. PopState undoes
    // them before the glow hint, which is drawn in screen coordinates.
    g->PushState();
    g->Translate(0, static_cast<int>(hudTop));
    DrawImage(g, IMAGE_CIRCUS_INTERFACE, 0, 0);
    g->Translate(0, kStripContentOffset);
    FrameDrawing::DrawScoreAndHearts(g, FONT_GREEN_SCORE, displayedScore, 64, 196, heartSlots, lives);
    FrameDrawing::DrawStockCount(g, goldenGloves, largeGloves, 234, 186, 224, 172);
    DrawCarousel(g);
    FrameDrawing::DrawCountAndIcon(g, powerPunches, 398, 195, IMAGE_IF_POWER_PUNCH_2, 349, 101);
    FrameDrawing::DrawCountAndIcon(g, displayedTokens, 559, 182, IMAGE_IF_TOKENS, 544, 132);
    FrameDrawing::DrawAimIcons(g, shooterMode, 487, 599, 147, 95);
    // While star bursts are pending, the slots show their count instead of the live counter.
    FrameDrawing::DrawStarSlots(g, kCircusStarSlotPoints, 1,
                                pendingStarBursts > 0 ? pendingStarBursts : StarSlotCounter());
    g->PopState();
    powerPunchHint.Draw(g, IMAGE_IF_POWER_PUNCH_GLOW, 329, 458);
}

void CircusBoard::DrawCarousel(Graphics* g)
{
    // Each icon pairs its small and large picture with its current scale and a fade. An empty
    // large or golden stock takes 160 instead of 82, the same fades CarouselIconAlpha uses.
    const SelectorIcon icons[3] = {
        {IMAGE_IF_GLOVES_0, IMAGE_IF_GLOVES_0_LARGE, iconScale[0], 82},
        {IMAGE_IF_GLOVES_1, IMAGE_IF_GLOVES_1_LARGE, iconScale[1], largeGloves <= 0 ? 160 : 82},
        {IMAGE_IF_GLOVES_2, IMAGE_IF_GLOVES_2_LARGE, iconScale[2], goldenGloves <= 0 ? 160 : 82},
    };
    DrawStockSelector(g, selectorPoints, ringAngle, ringTarget, icons, kCarouselSmallScale);
}

// ---- hearts, stars ----

void CircusBoard::DropLifeHeart()
{
    // The heart falls from the slot at index lives. A value outside 0..4, or no particle list,
    // drops nothing.
    if (lives < 0 || lives >= kCircusHeartSlots || hudParticles == nullptr)
        return;
    const StripPoint& slot = heartSlots[lives];
    const float x = static_cast<float>(slot.x + CelWidth(IMAGE_HEART_ANIM) / 2 - 7);
    // The slot's point becomes a screen point by adding hudTop and a further 16 pixels.
    const float y = static_cast<float>(slot.y + CelHeight(IMAGE_HEART_ANIM) / 2) + hudTop + 16.0f;
    hudParticles->Add(new FallingHeartParticle(x, y));
}

// A reference is returned, so a caller that moves the counter changes the endless game's own count
// or the profile's slot.
int& CircusBoard::StarSlotCounter() { return endless ? endlessStars : Profile().starSlot; }

void CircusBoard::LaunchStar(int x, int y)
{
    // Clamping keeps a full or negative counter aimed at a real slot. The star flies to an offset
    // inside that slot, moved down by hudTop.
    const StripPoint& slot = kCircusStarSlotPoints[std::clamp(StarSlotCounter(), 0, kCircusStarSlots - 1)];
    StarParticle* const star = new StarParticle();
    star->SetCircusBoardTarget(this);
    FrameDrawing::SendStar(*this, star, effectParticles, x, y, slot.x + 14, slot.y + static_cast<int>(hudTop) + 38);
}

void CircusBoard::StarArrived()
{
    if (tearingDown)
        return;
    // The gold-star burst is placed at the slot whose index StarReachedSlot passes in.
    const auto burst = [this](int filled) {
        const StripPoint& slot = kCircusStarSlotPoints[filled];
        PickupDrops::BurstGoldStars(effectParticles, static_cast<float>(slot.x + 14),
                                    static_cast<float>(slot.y + 22) + hudTop);
    };
    // The bonus rain starts only when StarReachedSlot returns true.
    if (FrameDrawing::StarReachedSlot(*this, StarSlotCounter(), kCircusStarSlots, burst))
        StartBonusRain();
}

}  // namespace Vorn
