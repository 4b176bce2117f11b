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
#include "game/cake/CakeBoardSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"

namespace Vorn {

using namespace CakeBoardSupport;

namespace {

constexpr int kFastHitTicks = 50;
constexpr int kStarBurstCount = 30;

struct ComboTier {
    int* sound;
    int pitch;  // -1: played unpitched
    Image** text;
    Image** effect;
    Color colour;
};

const ComboTier& TierOf(int tier)
{
    static const ComboTier kTiers[4] = {
        {&SOUND_SCORE_PLUS, 0, &IMAGE_GW_NICE, &IMAGE_GW_NICE_EFFECT, Color(255, 200, 64)},
        {&SOUND_SCORE_PLUS, 1, &IMAGE_GW_PERFECT, &IMAGE_GW_PERFECT_EFFECT, Color(64, 255, 64)},
        {&SOUND_SCORE_PLUS, 2, &IMAGE_GW_EXCELLENT, &IMAGE_GW_EXCELLENT_EFFECT, Color(64, 64, 255)},
        {&SOUND_MAGNIFICENT, -1, &IMAGE_GW_STAR_BLATZER, &IMAGE_GW_STAR_BLATZER_EFFECT, Color(255, 64, 255)},
    };
    return kTiers[std::clamp(tier, 0, 3)];
}

}  // namespace

// ---- hit scoring ----

void CakeBoard::AddHitScore(int points, float x, float y, bool fixed, bool bigCake)
{
    if (tearingDown)
        return;
    const int gapBefore = ticksSinceHit;
    const int rankBefore = endless ? app->FindNextHiscore(kEndlessHiscoreTable, score) : 0;
    float raise = 0.0f;
    if (ticksSinceHit < comboWindow && !bigCake) {
        combo = combo == 0 ? 2 : combo + 1;
        if (!fixed)
            points *= combo;
        if (combo % 3 == 0)
            AnnounceCombo(x, y, raise);
    } else {
        combo = 0;
    }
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

void CakeBoard::AnnounceCombo(float x, float y, float& raise)
{
    const int tier = (combo - 1) / 3;
    const ComboTier& announced = TierOf(tier);
    if (announced.pitch >= 0)
        PlayPitched(app, *announced.sound, announced.pitch);
    else
        Play(app, *announced.sound);
    Image* const text = *announced.text;
    AddImagePopup(tier + 1, text, x, y - 70.0f, 0, announced.colour, *announced.effect);
    raise = static_cast<float>(Height(text) / 2);
    if (tier >= 3)
        LaunchStar(TruncateToInt(x - scrollX), TruncateToInt(y) - 70);
    AddScorePopup(combo / 3 * 100, x, y - 15.0f, 10, true);
    if (tier >= 3)
        combo = 0;
}

// ---- score pop-ups ----

// ---- the star burst of big scores ----

void CakeBoard::StarBurst(float x, float y)
{
    for (int i = 0; i < kStarBurstCount; ++i) {
        const float angle = RandomFloat(kTwoPi);
        Image* const image = CRand() % 2 == 1 ? IMAGE_STAR : IMAGE_SMALL_STAR;
        const float dx = static_cast<float>(RandomInt(16)) * std::cos(angle);
        const float dy = static_cast<float>(RandomInt(16)) * std::sin(angle);
        const float rotation = RandomFloat(kTwoPi);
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

void CakeBoard::ShortenPickupLifetimes()
{
    pickupsFading = true;
    for (Pickup* pickup : pickups)
        pickup->ShortenLifetime();
}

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
