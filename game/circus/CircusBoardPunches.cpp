// The circus board between a punch being queued and its effect: the front glove's flight and what it
// lands on, the power punch's sweep across the floor, the glove's trail and drawing, the missed punch,
// and the board's bookkeeping when a clown leaves its prop or is knocked out.

#include <algorithm>
#include <cmath>

#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/CircusPunch.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/Particles.h"

namespace Vorn {

using BoardSupport::DrawImage;
using BoardSupport::IsDisplay3D;
using BoardSupport::Play;
using BoardSupport::kPi;
using BoardSupport::kTwoPi;

namespace {

constexpr float kGloveSpeed = 0.07f;
constexpr float kLaughReachSquared = 20000.0f;

// The power punch's sweep across the floor: its pace, the hits it deals each clown it passes, and how
// deep in its prop a clown may still be for it to reach.
struct PowerPunchSweep {
    float speed;
    int hits;
    float reachDepth;
};
constexpr PowerPunchSweep kPowerPunch{0.025f, 100, -100.0f};

bool Standing(SpringClown* clown)
{
    const int state = clown->GetState();
    return state == SpringClown::STATE_STANDING || state == SpringClown::STATE_JUMPING_LEFT ||
           state == SpringClown::STATE_JUMPING_RIGHT;
}

}  // namespace

// ---- the front glove ----

void CircusBoard::UpdateGloveFlight(float dt)
{
    if (gloves.empty())
        return;
    Smash* const glove = gloves.front();
    if (gloveCurve == nullptr) {
        StartGloveFlight(glove);
        return;
    }
    if (glove->gloveKind == GLOVE_POWER_PUNCH) {
        SweepPowerPunch(gloveCurve->EvaluateX(gloveProgress));
        gloveProgress += dt * kPowerPunch.speed;
    } else {
        FollowGloveTarget(*gloveCurve, glove->GetX(), glove->GetY());
        gloveProgress += dt * kGloveSpeed;
    }
    if (gloveProgress < 1.0f)
        return;
    gloveProgress = 1.0f;
    ArriveGlove(glove);
    // The landing may have changed the queue; this glove is still the one at its front.
    const auto at = std::find(gloves.begin(), gloves.end(), glove);
    if (at != gloves.end())
        gloves.erase(at);
    delete glove;
    delete gloveCurve;
    gloveCurve = nullptr;
}

void CircusBoard::StartGloveFlight(Smash* glove)
{
    gloveFromLeft = glove->fromLeft;
    gloveProgress = 0.0f;
    gloveCurve = new QuadBezier3D();
    if (glove->gloveKind == GLOVE_POWER_PUNCH) {
        gloveImage = IMAGE_POWER_PUNCH;
        Play(app, SOUND_POWER_PUNCH);
        AimPowerPunchCurve(*gloveCurve);
        shake.Start(kPi / 4.0f);
        return;
    }
    const GloveLook& look = GetGloveLook(glove->gloveKind);
    gloveImage = *look.image;
    const int sound = CRand() % 3;
    Play(app, sound == 0 ? SOUND_GLOVE_0 : (sound == 1 ? SOUND_GLOVE_1 : SOUND_GLOVE_2));
    AimGloveCurve(*gloveCurve, glove->GetX(), glove->GetY(), gloveFromLeft, look);
}

// Every clown still standing that the glove passes on its way from right to left is hit once.
void CircusBoard::SweepPowerPunch(float x)
{
    for (Obstacle* obstacle : obstacles) {
        SpringClown* const clown = obstacle->target;
        if (clown == nullptr || clown->GetHitsLeft() <= 0)
            continue;
        const float aimX = clown->GetAimX();
        if (aimX <= x)
            continue;
        if (obstacle->placement != PLACEMENT_SWINGER && clown->GetExtension() < kPowerPunch.reachDepth)
            continue;
        clown->TakePunch(kPowerPunch.hits, false, aimX, clown->GetAimY());
    }
}

void CircusBoard::ArriveGlove(Smash* glove)
{
    if (!HasTarget(glove)) {
        ++misses;
        if (!endless)
            Profile().ResetAccuracyRun();
    } else if (!endless) {
        CountAccurateHit(Profile());
    }
    glove->Apply();
}

// ---- trail and drawing ----

void CircusBoard::AddGloveTrail()
{
    if (gloveCurve == nullptr || tickInSecond % 2 != 0 || !IsDisplay3D(app))
        return;
    const float heading = GloveHeading(*gloveCurve, gloveProgress, 0.95f);
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    gloveCurve->Evaluate(gloveProgress, &x, &y, &scale);
    const float angle = gloveFromLeft ? kPi - heading : kTwoPi - heading;
    auto* const blur = new RMFParticle(GloveBlurFor(gloveImage), x, y, angle, 0.0f);
    if (gloveFromLeft)
        blur->SetMirrored();
    blur->SetScale(2.0f * scale, 2.0f * scale);
    blur->SetFadeSpeed(32);
    hudParticles->Add(blur);
}

void CircusBoard::DrawFlyingGlove(Graphics* g)
{
    if (gloveCurve == nullptr || gloveImage == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    gloveCurve->Evaluate(gloveProgress, &x, &y, &scale);
    const float heading = GloveHeading(*gloveCurve, gloveProgress, 1.0f);
    Transform2D transform;
    if (gloveFromLeft) {
        transform.Scale(-1.0f, 1.0f);
        transform.RotateRad(kPi - heading);
    } else {
        transform.RotateRad(kTwoPi - heading);
    }
    transform.Scale(scale, scale);
    g->DrawImageTransform(gloveImage, transform, x, y);
}

// ---- a punch that hit no clown ----

void CircusBoard::OnMissedPunch(int x, int y)
{
    if (goalHits > 0) {
        --goalHits;
        if (!endless)
            hud->RemoveProgress();
    }
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    ShowImagePopup(0, IMAGE_MISS, fx, fy, 0, Color(255, 255, 255), nullptr);
    if (endless) {
        ShowScorePopup(-100, fx, fy + 44.0f, 0, false);
        ApplyEndlessMissPenalty();
    }
    Play(app, SOUND_MISS);
    ticksSinceHit = comboWindow;
    LaughNearestClown(x, y);
}

// The score drops by 100, but never below 0 and never below a hiscore it has already passed.
void CircusBoard::ApplyEndlessMissPenalty()
{
    const int rankNow = app->FindNextHiscore(kEndlessHiscoreTable, score);
    const int rankAfter = app->FindNextHiscore(kEndlessHiscoreTable, score - 100);
    if (rankAfter == rankNow) {
        score = std::max(score - 100, 0);
        return;
    }
    if (const HiscoreEntry* const passed = app->GetHiscoreEntry(rankAfter, kEndlessHiscoreTable))
        score = passed->score;
}

void CircusBoard::LaughNearestClown(int x, int y)
{
    SpringClown* nearest = nullptr;
    float best = kLaughReachSquared;
    for (Obstacle* obstacle : obstacles) {
        SpringClown* const clown = obstacle->target;
        if (clown == nullptr || obstacle == swinger || obstacle->placement == PLACEMENT_SWINGER || !Standing(clown))
            continue;
        const float dx = clown->GetHeadX() - static_cast<float>(x);
        const float dy = clown->GetHeadY() - static_cast<float>(y);
        const float distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = clown;
        }
    }
    if (nearest != nullptr)
        nearest->Laugh();
}

// ---- clowns leaving ----

void CircusBoard::OnTargetRemoved(SpringClown* clown)
{
    if (tearingDown || clown == nullptr)
        return;
    --clownsOnScreen;
    if (hoverClown == clown)
        hoverClown = nullptr;
    aimCandidates.erase(std::remove_if(aimCandidates.begin(), aimCandidates.end(),
                                       [clown](const AimCandidate& candidate) { return candidate.clown == clown; }),
                        aimCandidates.end());
    for (Smash* glove : gloves) {
        if (glove->GetTarget() == clown)
            glove->Freeze();
    }
}

void CircusBoard::OnClownKnockedOut()
{
    if (tearingDown)
        return;
    ++goalHits;
    if (!endless)
        hud->AddProgress();
}

}  // namespace Vorn
