// The cake board's scoring: a splash, a drenching or a photo with its combo chain, the fast-hit
// trophies and the endless hiscore chase; the ring of score and image pop-ups, placed on the screen
// where their point of the wall is; the star burst of big scores; the pickup-list operations and the
// bonus rain's confetti.

#include <algorithm>
#include <cmath>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/cake/CakeBoard.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn {

namespace {

constexpr int kStarBurstCount = 30;

}  // namespace

// ---- hit scoring ----

void CakeBoard::AddHitScore(int points, float x, float y, bool fixed, bool bigCake)
{
    if (tearingDown)
        return;
    const int gapBefore = ticksSinceHit;
    const int rankBefore = endless ? app->FindNextHiscore(kEndlessHiscoreTable, score) : 0;
    const float raise = StepCombo(points, x, y, bigCake, fixed);
    if (fixed) {
        AddScorePopup(points, x, y + raise, 10, true);
        StarBurst(x, y);
    } else {
        AddScorePopup(points, x, y + raise, combo - 1, false);
        score += speedFactor > 1.0f ? points * 2 : points;
    }
    ticksSinceHit = 0;
    if (!endless) {
        if (gapBefore < kFastHitTicks && !bigCake)
            CountFastHit();
        else
            Profile().ResetFastRun();
    } else {
        TellHiscoreChase(rankBefore, app->FindNextHiscore(kEndlessHiscoreTable, score));
    }
}

// The star of a combo leaves from where the hit is on the screen.
void CakeBoard::LaunchComboStar(float x, float y) { LaunchStar(TruncateToInt(x - scrollX), TruncateToInt(y) - 70); }

// ---- score pop-ups ----

// ---- the star burst of big scores ----

void CakeBoard::StarBurst(float x, float y)
{
    for (int i = 0; i < kStarBurstCount; ++i) {
        const float angle = RandomFloat(BoardSupport::kTwoPi);
        Image* const image = CRand() % 2 == 1 ? IMAGE_STAR : IMAGE_SMALL_STAR;
        const float dx = static_cast<float>(RandomInt(16)) * std::cos(angle);
        const float dy = static_cast<float>(RandomInt(16)) * std::sin(angle);
        const float rotation = RandomFloat(BoardSupport::kTwoPi);
        const float spin = RandomFloat(0.2f) - 0.1f;
        auto* const star = new RMFParticle(image, x + dx, y + dy, rotation, spin);
        star->SetVelocity(std::cos(angle), std::sin(angle) - 0.5f);
        star->SetEndVelocity(std::cos(angle), 1.0f);
        star->SetFadeSpeed(4);
        star->SetColor(Color(255, 255 - RandomInt(64), 0));
        star->SetAdditive(true);
        effectParticles->Add(star);
    }
}

// ---- the pickup list ----

void CakeBoard::ShortenPickupLifetimes() { ShortenFloorPickups(pickups, pickupsFading); }

void CakeBoard::ExpirePickups()
{
    pickupsFading = true;
    for (Pickup* pickup : pickups)
        pickup->Expire();
}

void CakeBoard::ExpireSpeedBonuses()
{
    for (Pickup* pickup : pickups) {
        if (pickup->GetKind() == PICKUP_FAST_BONUS)
            pickup->Expire();
    }
}

// ---- confetti ----

}  // namespace Vorn
