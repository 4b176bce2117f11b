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
constexpr float kScoreCounterX = 69.0f;
constexpr float kScoreCounterY = 521.0f;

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

void CakeBoard::AddScorePopup(int points, float x, float y, int popupLevel, bool credit)
{
    std::wstring text;
    if (points < 0) {
        text = Widen(std::to_string(points));
    } else {
        char digits[16];
        FormatNumberWithCommas(digits, points);
        text = Widen(digits);
    }
    const bool doubled = points >= 0 && speedFactor > 1.0f;
    const Color colour = points < 0 ? Color(255, 64, 0) : Color(255, 255, 255);
    Font* font = FONT_SMALL_FLYING_SCORE;
    int hold = 20;
    if (popupLevel >= 10) {
        font = FONT_FLYING_SCORE;
        hold = 100;
    } else if (popupLevel >= 2) {
        font = FONT_FLYING_SCORE;
    }
    ScorePopup& popup = scorePopups[popupIndex];
    popup.StartText(font, text, x - scrollX, y, 200, hold, colour, doubled);
    if (popupLevel >= 10)
        popup.StartPulse(2.0f, 0.025f);
    else if (popupLevel >= 4)
        popup.StartPulse(1.5f, 0.025f);
    else if (popupLevel >= 2)
        popup.StartPulse(1.25f, 0.025f);
    if (credit) {
        popup.FlyTo(kScoreCounterX, kScoreCounterY);
        popup.SetBurst(4, Color(255, 200, 100));
        popup.SetParticleList(hudParticles);
        popup.SetArrivalValue(doubled ? points * 2 : points);
    }
    popupIndex = (popupIndex + 1) % kScorePopupCount;
}

void CakeBoard::AddImagePopup(int kind, Image* image, float x, float y, int cel, const Color& colour, Image* burstImage)
{
    const float half = static_cast<float>(CelWidth(image) / 2);
    const float screenX = std::min(std::max(x - scrollX, half), 800.0f - half);
    ScorePopup& popup = scorePopups[popupIndex];
    popup.StartImage(image, screenX, y, cel);
    static const float kPeaks[5] = {1.5f, 1.5f, 1.6f, 1.7f, 1.8f};
    const int pulse = std::clamp(kind, 0, 4);
    popup.StartPulse(kPeaks[pulse], pulse == 0 ? 0.015f : 0.01f);
    popup.SetParticleList(hudParticles);
    if (kind >= 1 && kind <= 4)
        popup.SetBurst(kind, colour);
    if (burstImage != nullptr)
        popup.ArmBurst(burstImage);
    popupIndex = (popupIndex + 1) % kScorePopupCount;
}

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
