// The cake board between a throw and its effect: the front cake of the queue flies from the bottom of
// the screen into the depth of the wall, shrinking as it goes, and lands on whoever takes it, on a
// wall top, or on nothing; the splash it makes and the blur it leaves behind.

#include <algorithm>
#include <cmath>

#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/PlayerProfile.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/Particles.h"

namespace Vorn {

using namespace BoardSupport;

namespace {

constexpr float kShakeStartPhase = 0.7853982f;
constexpr int kEndlessMissPenalty = 100;
int* const kCakeSounds[3] = {&SOUND_CAKE_0, &SOUND_CAKE_1, &SOUND_CAKE_2};

// The flight from the bottom centre of the screen to the aim point; the control point follows the
// wall, the start stays where the throw began.
void AimCurveAt(QuadBezier3D& curve, const CakeSmash& cake, float scrollX)
{
    const float x = static_cast<float>(cake.x);
    const float y = static_cast<float>(cake.y);
    curve.SetEnd(x, y);
    curve.SetControl((x + scrollX + 400.0f) / 2.0f, y);
}

struct SplashScales {
    float mainFull, mainFaded;
    float topFull, topFaded;
};

SplashScales SplashScalesOf(int size)
{
    switch (size) {
    case kNormalCakeSize: return {0.5f, 1.0f, 0.75f, 1.5f};
    case kLargeCakeSize: return {0.6f, 1.2f, 0.8f, 1.75f};
    case kSuperCakeSize: return {0.75f, 1.5f, 1.0f, 2.0f};
    case kWeddingCakeSize: return {1.0f, 2.0f, 0.75f, 1.5f};
    default: return {1.0f, 2.0f, 1.0f, 2.0f};
    }
}

MovingFadingParticle* MakePiece(Image* image, int cel, float x, float y, float angle, float distance)
{
    auto* const piece = new MovingFadingParticle(image, x + std::cos(angle) * distance, y + std::sin(angle) * distance);
    piece->cel = cel;
    return piece;
}

void FinishPiece(MovingFadingParticle* piece, int hold, int fade, float vx, float vy, float blend)
{
    piece->SetHoldTime(hold);
    piece->SetFadeSpeed(fade);
    piece->SetVelocity(vx, vy);
    piece->SetEndVelocity(0.1f * vx, 3.0f);
    piece->SetVelocityBlendRate(blend);
}

// Pieces flying out in a ring: how many, and the angle each one's direction is given.
struct PieceRing {
    int count;
    float sector;
};
constexpr PieceRing kSplashRing{13, 0.48332196f};
constexpr PieceRing kToppingRing{8, kPi / 4.0f};

// The direction of piece i of a ring, shaken within half its sector.
float RingAngle(const PieceRing& ring, int i)
{
    return static_cast<float>(i) * ring.sector + RandomFloat(ring.sector / 2.0f) - ring.sector / 4.0f;
}

// How the pieces of a splash fly: their picture and its cels, how far out they start, their speed
// out (a base and a random spread, across and down), how fast they slow and how soon they fade.
struct SplashPieces {
    Image** image;
    int cels;
    float distance, distanceSpread;
    float speedX, speedXSpread;
    float speedY, speedYSpread;
    float blend;
    int fade, fadeSpread;
};
const SplashPieces kCakePieces{&IMAGE_SMALL_CAKE_PARTICLES, 9, 8.0f, 8.0f, 1.0f, 2.0f, 1.0f, 2.0f, 0.03f, 10, 10};
const SplashPieces kWeddingPieces{&IMAGE_WC_CAKE_PARTICLES, 6, 64.0f, 32.0f, 4.0f, 4.0f, 2.0f, 2.0f, 0.015f, 6, 4};

}  // namespace

void CakeBoard::UpdateCakeFlight(float dt)
{
    if (cakes.empty())
        return;
    CakeSmash* const cake = cakes.front();
    const CakeFlightScale scale = CakeFlightScaleOf(cake->size);
    if (cake->size == kWeddingCakeSize) {
        shake.Start(kShakeStartPhase);
    }
    if (cakeCurve == nullptr) {
        const float x = static_cast<float>(cake->x);
        const float y = static_cast<float>(cake->y);
        cakeCurve = new QuadBezier3D();
        cakeCurve->SetStart(scrollX + 400.0f, 600.0f, scale.start);
        cakeCurve->SetEnd(x, y, scale.end);
        cakeCurve->SetControl((x + scrollX + 400.0f) / 2.0f, y, (scale.start + scale.end) / 2.0f);
        cakeProgress = 0.0f;
        if (cake->size == kWeddingCakeSize)
            PlaySound(SOUND_THROW_WEDDING_CAKE);
        else
            PlaySound(CRand() % 2 == 0 ? SOUND_SHOOT_PEA_0 : SOUND_SHOOT_PEA_1);
        return;
    }
    AimCurveAt(*cakeCurve, *cake, scrollX);
    FlyFrontShot(cakes, cakeCurve, cakeProgress, cake->progressStep * dt,
                 [this](CakeSmash* landed) { LandCake(landed); });
}

void CakeBoard::LandCake(CakeSmash* cake)
{
    const bool wedding = cake->size == kWeddingCakeSize;
    bool hit = false;
    bool onSplat = false;
    for (Hatch* hatch : hatches) {
        if (!hatch->TrySplash(cake->x, cake->y, cake->size, &onSplat))
            continue;
        hit = true;
        if (wedding && hatch->peeper != nullptr)
            SplashCake(kNormalCakeSize, hatch->peeper->GetCentreX(), hatch->peeper->GetCentreY());
    }
    if (hit) {
        if (!endless)
            CountAccurateHit(Profile());
    } else {
        CountMiss(*cake, onSplat);
    }

    const float x = static_cast<float>(cake->x);
    const float y = static_cast<float>(cake->y);
    if (cake->overWallTop || hit || onSplat) {
        SplashCake(cake->size, x, y);
        if (wedding)
            PlaySound(SOUND_WEDDING_CAKE);
        else if (!hit && !onSplat)
            PlayPanned(app, SOUND_CAKE_MISS, x - scrollX);
        else
            PlayPanned(app, *kCakeSounds[CRand() % 3], x - scrollX);
        return;
    }
    static const int kMissingCels[3][2] = {{kNormalCakeSize, 0}, {kLargeCakeSize, 1}, {kSuperCakeSize, 2}};
    for (const auto& sizeCel : kMissingCels) {
        if (sizeCel[0] != cake->size)
            continue;
        auto* const missing = new FadingParticle(x, y, IMAGE_MISSING_CAKES);
        missing->cel = sizeCel[1];
        missing->SetFadeSpeed(16);
        missing->SetScale(1.0f, 0.0f);
        effectParticles->Add(missing);
    }
}

// A cake that took nobody. Before the first counted target it costs nothing but the pop-up; a cake on
// cream already there costs no progress and shows nothing.
void CakeBoard::CountMiss(const CakeSmash& cake, bool onSplat)
{
    if (hitCount > 0) {
        if (!onSplat) {
            --hitCount;
            if (!endless)
                hud->RemoveProgress();
        }
        ++cakesMissed;
        if (!endless)
            Profile().ResetAccuracyRun();
        ticksSinceHit = comboWindow;
        combo = 0;
    }
    if (onSplat)
        return;
    const float x = static_cast<float>(cake.x);
    const float y = static_cast<float>(cake.y);
    AddImagePopup(0, IMAGE_MISS, x, y, 0, Color(255, 255, 255), nullptr);
    if (endless) {
        AddScorePopup(-kEndlessMissPenalty, x, y + 44.0f, 0, false);
        ApplyEndlessMissPenalty();
    }
    PlaySound(SOUND_MISS);
}

// A miss never costs a place already won in the endless table.
void CakeBoard::ApplyEndlessMissPenalty()
{
    const int rankAfter = app->FindNextHiscore(kEndlessHiscoreTable, score - kEndlessMissPenalty);
    const int rankNow = app->FindNextHiscore(kEndlessHiscoreTable, score);
    if (rankAfter == rankNow) {
        score = std::max(score - kEndlessMissPenalty, 0);
        return;
    }
    if (const HiscoreEntry* const passed = app->GetHiscoreEntry(rankAfter, kEndlessHiscoreTable))
        score = passed->score;
}

void CakeBoard::SplashCake(int size, float x, float y)
{
    const bool wedding = size == kWeddingCakeSize;
    Image* const splash[4] = {wedding ? IMAGE_WC_CAKE_SPLASH_0 : IMAGE_CAKE_SPLASH_0,
                              wedding ? IMAGE_WC_CAKE_SPLASH_1 : IMAGE_CAKE_SPLASH_1,
                              wedding ? IMAGE_WC_CAKE_SPLASH_2 : IMAGE_CAKE_SPLASH_2,
                              wedding ? IMAGE_WC_CAKE_SPLASH_3 : IMAGE_CAKE_SPLASH_3};
    const SplashScales scales = SplashScalesOf(size);

    auto* const main = new FadingParticle(x, y, splash[2]);
    main->SetFadeSpeed(8);
    main->SetScale(scales.mainFull, scales.mainFaded);
    splashParticles->Add(main);

    static const int kTopSplashes[3] = {0, 1, 3};
    auto* const top = new FadingParticle(x, y, splash[kTopSplashes[CRand() % 3]]);
    top->SetFadeSpeed(10);
    top->SetScale(scales.topFull, scales.topFaded);
    splashParticles->Add(top);

    const SplashPieces& style = wedding ? kWeddingPieces : kCakePieces;
    for (int i = 0; i < kSplashRing.count; ++i) {
        const float angle = RingAngle(kSplashRing, i);
        const int cel = CRand() % style.cels;
        const float distance = style.distance + RandomFloat(style.distanceSpread);
        MovingFadingParticle* const piece = MakePiece(*style.image, cel, x, y, angle, distance);
        const float sx = style.speedX + RandomFloat(style.speedXSpread);
        const float sy = style.speedY + RandomFloat(style.speedYSpread);
        const int hold = 10 + CRand() % 6;
        const int fade = style.fade + CRand() % style.fadeSpread;
        FinishPiece(piece, hold, fade, std::cos(angle) * sx, std::sin(angle) * sy, style.blend);
        splashParticles->Add(piece);
    }

    for (int i = 0; i < kToppingRing.count; ++i) {
        const int cel = CRand() % 9;
        const float angle = RingAngle(kToppingRing, i);
        const float distance = 4.0f + RandomFloat(16.0f);
        MovingFadingParticle* const piece = MakePiece(IMAGE_TOPPING_CAKE_PARTICLES, cel, x, y, angle, distance);
        const int hold = 10 + CRand() % 6;
        const int fade = 10 + CRand() % 10;
        const float sx = 0.5f + RandomFloat(1.0f);
        const float sy = 0.5f + RandomFloat(1.0f);
        FinishPiece(piece, hold, fade, std::cos(angle) * sx, std::sin(angle) * sy, 0.02f);
        splashParticles->Add(piece);
    }
}

void CakeBoard::AddCakeTrail()
{
    if (!IsDisplay3D(app) || tickInSecond % 2 != 0 || cakeCurve == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    cakeCurve->Evaluate(cakeProgress, &x, &y, &scale);
    auto* const blur = new FadingParticle(x - scrollX, y, IMAGE_CAKE_BLUR);
    blur->SetScale(2.0f * scale, 2.0f * scale);
    blur->SetFadeSpeed(32);
    hudParticles->Add(blur);
}

}  // namespace Vorn
