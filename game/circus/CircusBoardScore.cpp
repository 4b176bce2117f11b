// The circus board's scoring: a knocked-out clown's points with the combo chain and its
// announcements, fast-hit trophies and the endless game's hiscore chase; the ring of score pop-ups;
// the fast bonus's game speed; the star burst of a big hit and the confetti of the bonus rain.

#include <algorithm>
#include <cmath>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/Particles.h"

namespace Vorn {

using BoardSupport::kTwoPi;

namespace {

constexpr int kStarBurstCount = 30;

float FastBonusBoost(int difficulty)
{
    if (difficulty == 0)
        return 0.1875f;
    return difficulty == 1 ? 0.25f : 0.3125f;
}

}  // namespace

// ---- a knocked-out clown ----

void CircusBoard::ScoreHit(int points, float x, float y, bool powerHit, bool bigHit)
{
    if (tearingDown)
        return;
    const int rankBefore = endless ? app->FindNextHiscore(kEndlessHiscoreTable, score) : 0;
    if (!endless)
        CountFastHit(powerHit);
    const float lowered = StepCombo(points, x, y, powerHit, bigHit);
    if (bigHit) {
        ShowScorePopup(points, x, y + lowered, 10, true);
        StarBurst(x, y);
    } else {
        ShowScorePopup(points, x, y + lowered, combo - 1, false);
        score += speedFactor > 1.0f ? points * 2 : points;
    }
    ticksSinceHit = 0;
    if (endless)
        TellHiscoreChase(rankBefore, app->FindNextHiscore(kEndlessHiscoreTable, score));
}

void CircusBoard::CountFastHit(bool powerHit)
{
    if (ticksSinceHit >= kFastHitTicks || powerHit) {
        Profile().ResetFastRun();
        return;
    }
    MainBoard::CountFastHit();
}

// Every third hit in a row is announced; the fourth announcement is the Star Blatzer, which sends a
// star to the strip and starts the chain over.
void CircusBoard::AddAimCandidate(SpringClown* clown, float distanceSquared)
{
    if (tearingDown || clown == nullptr)
        return;
    const auto at = std::find_if(aimCandidates.begin(), aimCandidates.end(), [&](const AimCandidate& other) {
        return other.distanceSquared > distanceSquared;
    });
    aimCandidates.insert(at, AimCandidate{clown, distanceSquared});
}

// ---- score pop-ups ----

// ---- the fast bonus ----

void CircusBoard::StartSpeedUp()
{
    fastBonusTimer = kFastBonusTicks;
    if (endless) {
        speedFactor = 1.0f + FastBonusBoost(endlessDifficulty);
        return;
    }
    const int levelShare = level / kLevelCount;
    speedFactor = 1.0f + FastBonusBoost(Profile().difficulty) * (1.0f - 0.2f * static_cast<float>(levelShare));
}

// ---- effects ----

void CircusBoard::StarBurst(float x, float y)
{
    for (int i = 0; i < kStarBurstCount; ++i) {
        const float angle = RandomFloat(kTwoPi);
        Image* const image = CRand() % 2 == 0 ? IMAGE_STAR : IMAGE_SMALL_STAR;
        const int radiusX = RandomInt(16);
        const int radiusY = RandomInt(16);
        const float rotation = RandomFloat(kTwoPi);
        const float spin = RandomFloat(0.2f) - 0.1f;
        const int green = 255 - RandomInt(64);
        const float dx = std::cos(angle);
        const float dy = std::sin(angle);
        auto* const star = new RMFParticle(image, x + static_cast<float>(radiusX) * dx,
                                           y + static_cast<float>(radiusY) * dy, rotation, spin);
        star->SetVelocity(dx, dy - 0.5f);
        star->SetEndVelocity(dx, 1.0f);
        star->SetFadeSpeed(4);
        star->SetColor(Color(255, green, 0));
        star->SetAdditive(true);
        hudParticles->Add(star);
    }
}

}  // namespace Vorn
