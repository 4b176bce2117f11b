// The balloon board between a shot being queued and its effect: the flying pea and what it lands on,
// the battery volley's peas, the aim under the cursor with the held-button fire, the ring of score
// pop-ups, the fast bonus's game speed, and the small operations the targets call.

#include <algorithm>
#include <cmath>

#include "engine/util/CRand.h"
#include "game/app/GameApp.h"
#include "game/app/Hiscore.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBoardSupport.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AimLook.h"
#include "game/kit/AimPoint.h"
#include "game/kit/BoardHud.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/PickupUnderAim.h"
#include "game/kit/Transition.h"

namespace Vorn {

using namespace BalloonBoardSupport;

namespace {

// The fraction of the pea's curve covered per unit of dt before gameSpeed; battery volleys use it
// too.
constexpr float kPeaSpeed = 0.07f;
// AimMaskIndex and SetAimCursor test heldTicks > 20, the same threshold written as a literal.
constexpr int kHeldFireStart = 21;

// The pea flies from the bottom centre (400, 600) at depth 0.5 to the target at depth 0.02,
// through a control point halfway across at the target's height. For target (200, 100) the control
// point is (300, 100). AddShotTrail scales the blur by 2z, so it shrinks from 1 to 0.04.
void AimPea(QuadBezier3D& curve, int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    curve.SetStart(400.0f, 600.0f, 0.5f);
    curve.SetEnd(fx, fy, 0.02f);
    curve.SetControl((fx + 400.0f) * 0.5f, fy, 0.25f);
}

}  // namespace

// ---- the pea of the front shot ----

void BalloonBoard::UpdateShotFlight(float dt)
{
    // Only the front shot of the queue flies; the rest wait their turn.
    if (smashes.empty())
        return;
    Smash* const shot = smashes.front();
    // A new front shot spends its first tick getting its curve and sound and does not move yet.
    if (peaCurve == nullptr) {
        peaCurve = new QuadBezier3D();
        AimPea(*peaCurve, shot->GetX(), shot->GetY());
        peaT = 0.0f;
        app->PlaySample(CRand() % 2 == 0 ? SOUND_SHOOT_PEA_0 : SOUND_SHOOT_PEA_1);
        return;
    }
    // The curve is re-aimed every tick because a holder shot's GetX and GetY follow the walking
    // figure until it is frozen.
    AimPea(*peaCurve, shot->GetX(), shot->GetY());
    FlyFrontShot(smashes, peaCurve, peaT, dt * kPeaSpeed * gameSpeed, [this](Smash* arrived) { ArriveShot(arrived); });
}

void BalloonBoard::ArriveShot(Smash* shot)
{
    const int x = shot->GetX();
    const int y = shot->GetY();
    // Stilt walkers are tested on their own so the right hit sound can be chosen.
    const bool onStilts = stiltWalkers.HitTest(x, y);
    // Hitting a passer-by wastes the shot: a balloon shot is released instead of applied, the
    // forbidden hit is marked and the combo breaks.
    if (onStilts || bikers.HitTest(x, y)) {
        if (shot->IsBalloonSmash())
            shot->Release();
        forbiddenHit = true;
        if (onStilts)
            Play(app, CRand() % 2 == 0 ? SOUND_STILT_WALKER_HIT_0 : SOUND_STILT_WALKER_HIT_1);
        else
            PlayPitched(app, CRand() % 2 == 0 ? SOUND_BIKER_HIT_0 : SOUND_BIKER_HIT_1, 2);
        // Pushing ticksSinceHit past comboWindow closes the combo window at once.
        ticksSinceHit = comboWindow + 200;
        combo = 0;
        return;
    }
    shot->Apply();
    // Outside the endless game a balloon shot counts as an accurate hit, and none of the miss
    // paths below run for it.
    if (shot->IsBalloonSmash()) {
        if (!endless)
            CountAccurateHit(Profile());
        return;
    }
    // A pea miss still gets a chance to land on whatever lies under its point; countsAsMiss picks
    // between a full miss and a quiet one.
    if (auto* const pea = dynamic_cast<PeaMissSmash*>(shot)) {
        if (CatchPeaMiss(x, y, pea->maskIndex))
            return;
        if (pea->countsAsMiss) {
            CountMiss(x, y, true);
        } else {
            // A quiet miss breaks the accuracy run and the combo but shows no pop-up and costs no
            // goal progress or score.
            ++shotsMissed;
            if (!endless)
                Profile().ResetAccuracyRun();
            ticksSinceHit = comboWindow + 200;
            combo = 0;
        }
        return;
    }
    // Any other kind of shot is a full miss with no sound.
    CountMiss(x, y, false);
}

void BalloonBoard::CountMiss(int x, int y, bool withSound)
{
    ++shotsMissed;
    if (!endless)
        Profile().ResetAccuracyRun();
    // goalHits never drops below zero here; the HUD bar shrinks only in levels.
    if (goalHits > 0) {
        --goalHits;
        if (!endless)
            hud->RemoveProgress();
    }
    AddImagePopup(0, IMAGE_MISS, static_cast<float>(x), static_cast<float>(y), 0, Color(255, 255, 255), nullptr);
    if (endless) {
        AddScorePopup(-100, static_cast<float>(x), static_cast<float>(y + 44), 0, false);
        // In the endless game a miss costs 100 points.
        ApplyEndlessMissPenalty();
    }
    if (withSound)
        Play(app, SOUND_MISS);
    ticksSinceHit = comboWindow + 200;
    combo = 0;
}

void BalloonBoard::ApplyEndlessMissPenalty()
{
    // If losing 100 points leaves the next hiscore rank unchanged, the score drops by 100 and
    // stops at 0. Otherwise it is set to the score of the entry returned for rankAfter, when that
    // entry exists.
    const int rankAfter = app->FindNextHiscore(kEndlessHiscoreTable, score - 100);
    const int rankNow = app->FindNextHiscore(kEndlessHiscoreTable, score);
    if (rankAfter == rankNow) {
        score = std::max(score - 100, 0);
        return;
    }
    if (const HiscoreEntry* const passed = app->GetHiscoreEntry(rankAfter, kEndlessHiscoreTable))
        score = passed->score;
}

bool BalloonBoard::CatchPeaMiss(int x, int y, int maskIndex)
{
    bool touched = false;
    // The exact mask 0 is tried first, and the pea's own wider mask only when that finds nothing.
    Smash* shot = FindShotTarget(x, y, 0, &touched);
    if (shot == nullptr)
        shot = FindShotTarget(x, y, maskIndex, &touched);
    if (shot == nullptr)
        return touched;
    bool hit = touched;
    if (shot->IsBalloonSmash()) {
        // A balloon shot is marked pending on its balloon before Apply, and it counts as a catch
        // even if nothing reported being touched.
        static_cast<BalloonSmash*>(shot)->GetBalloon()->SetPendingSmash(shot);
        hit = true;
    }
    shot->Apply();
    // The shot made here belongs to this call and is deleted right after being applied.
    delete shot;
    return hit;
}

void BalloonBoard::AddShotTrail()
{
    // A trail is drawn only on a 3D display and while a pea curve exists.
    if (!IsDisplay3D(app) || peaCurve == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    peaCurve->Evaluate(peaT, &x, &y, &z);
    auto* const blur = new FadingParticle(x, y, IMAGE_PEA_BLUR);
    blur->SetScale(2.0f * z, 2.0f * z);
    blur->SetFadeSpeed(32);
    effectParticles->Add(blur);
}

// ---- battery volleys ----

void BalloonBoard::UpdateBatteryShots(float dt)
{
    // Volley shots are staggered 10 ticks apart: shot i moves only once batteryVolleyTicks exceeds
    // 10·i. With 15 ticks, shots 0 and 1 advance and shot 2 waits.
    std::vector<Smash*> finished;
    int start = 0;
    for (Smash* shot : batterySmashes) {
        if (start >= batteryVolleyTicks)
            break;
        start += 10;
        shot->progress += dt * kPeaSpeed * gameSpeed;
        if (shot->progress < 1.0f)
            continue;
        shot->progress = 1.0f;
        const int x = shot->GetX();
        const int y = shot->GetY();
        if (stiltWalkers.HitTest(x, y) || bikers.HitTest(x, y)) {
            if (shot->IsBalloonSmash())
                shot->Release();
        } else {
            shot->Apply();
        }
        finished.push_back(shot);
    }
    // Finished shots are erased after the loop so the range being walked is not changed under it.
    for (Smash* shot : finished) {
        batterySmashes.erase(std::find(batterySmashes.begin(), batterySmashes.end(), shot));
        delete shot;
    }
}

void BalloonBoard::CountBatteryVolleyTicks()
{
    // The count restarts at 0 whenever the volley list empties, so each new volley is staggered
    // from its start.
    batteryVolleyTicks = batterySmashes.empty() ? 0 : batteryVolleyTicks + 1;
}

// ---- the aim ----

int BalloonBoard::AimMaskIndex() const
{
    // While held fire runs, the multi aim uses mask 3 and the auto aim mask 2. Otherwise brilliant
    // blowpipes give 3, long ones 2, and none 1; for example, no brilliant and four long give 2.
    if (aimMode != 0 && heldTicks > 20)
        return aimMode == 2 ? 3 : 2;
    if (brilliantBlowpipes > 0)
        return 3;
    return longBlowpipes > 0 ? 2 : 1;
}

void BalloonBoard::UpdateCursor()
{
    AimAtPointer(app->cursor, mouseX, mouseY, aimX, aimY);
    const int reach = AimMaskIndex();
    // Aiming at a passer-by changes the cursor cel in SetAimCursor.
    aimOnPasserBy = stiltWalkers.HitTest(aimX, aimY) || bikers.HitTest(aimX, aimY);

    bool pickupExact = false;
    pickupUnderAim = PickupUnderAim(pickups, aimX, aimY, reach, &pickupExact);
    const bool pickupWide = !pickupExact && pickupUnderAim != nullptr;

    BalloonHit found;
    // A hill hides the bunches but not the holders.
    const bool behindHill = IsBehindHill(aimX, aimY);
    // Later matches overwrite earlier ones, so a holder's balloon beats a bunch's and the last in
    // list order wins.
    const auto ask = [&](int maskIndex) {
        if (!behindHill) {
            for (BalloonBunch* bunch : bunches) {
                const BalloonHit hit = bunch->FindBalloonAt(aimX, aimY, maskIndex);
                if (hit.hit != 0)
                    found = hit;
            }
        }
        for (BalloonHolder* holder : holders) {
            const BalloonHit hit = holder->FindBalloonAt(aimX, aimY, maskIndex);
            if (hit.hit != 0)
                found = hit;
        }
    };
    // The wider reach mask is asked only when the exact mask finds no balloon.
    ask(0);
    if (found.hit == 0)
        ask(reach);

    // The old balloon's glow is cleared before the new one is chosen, so at most one balloon
    // glows.
    if (aimBalloon != nullptr && aimHitPoint > 0)
        aimBalloon->glowRequest = 0;
    aimBalloon = found.balloon;
    aimHitPoint = found.hit;
    if (aimBalloon != nullptr && aimHitPoint > 0)
        aimBalloon->glowRequest = aimHitPoint;

    bool fired = false;
    if (mouseHeld) {
        ++heldTicks;
        // From tick 21 on, held fire shoots on every tick while an aim mode is active.
        if (heldTicks >= kHeldFireStart && aimMode != 0) {
            FireHeldShots(reach);
            fired = true;
        }
    }
    SetAimCursor(fired, pickupExact, pickupWide);
}

void BalloonBoard::FireHeldShots(int maskIndex)
{
    // The aim sound plays only on the first tick of held fire.
    const bool firstTick = heldTicks == kHeldFireStart;
    const auto shoot = [&]() {
        if (aimBalloon == nullptr)
            return;
        // Shots are counted before CreateSmashAt, so a failed create still counts as fired.
        ++shotsFired;
        bool targeted = false;
        Smash* const shot = aimBalloon->CreateSmashAt(aimX, aimY, 0, maskIndex, &targeted);
        if (shot == nullptr)
            return;
        // Held shots join the back of the queue and fly one after another from UpdateShotFlight.
        aimBalloon->SetPendingSmash(shot);
        smashes.push_back(shot);
    };
    if (aimMode == 2) {
        if (firstTick)
            Play(app, SOUND_AUTO_AIM);
        // The multi-aim count is used up even on a tick with no balloon under the aim.
        --multiAims;
        shoot();
        if (multiAims <= 0) {
            // When the multi aims run out, the board falls back to the auto aim if any remain.
            aimMode = autoAims > 0 ? 1 : 0;
            if (aimMode == 1 && firstTick)
                Play(app, SOUND_AUTO_AIM);
        }
        return;
    }
    if (firstTick)
        Play(app, SOUND_AUTO_AIM);
    --autoAims;
    shoot();
    if (autoAims <= 0)
        aimMode = 0;
}

void BalloonBoard::SetAimCursor(bool heldFire, bool pickupExact, bool pickupWide)
{
    if (app->cursor == nullptr)
        return;
    // The gauge shows the running mode only while held fire is past its start threshold.
    const bool fireOn = mouseHeld && heldTicks > 20 && aimMode != 0;
    const int running = fireOn ? aimMode : 0;
    const AimLook look = ChooseAimLook(running, running == 2 ? multiAims : autoAims,
                                       brilliantBlowpipes > 0 ? 2 : (longBlowpipes > 0 ? 1 : 0));
    int glowAlpha = heldFire ? 255 : 128;
    int cel = 0;
    bool keepPickup = false;
    // Cel priority: a passer-by, then a pickup hit exactly, then a balloon, then a pickup within
    // the wider reach.
    if (aimOnPasserBy) {
        cel = 2;
    } else if (pickupExact) {
        cel = 3;
        glowAlpha = 0;
        keepPickup = true;
    } else if (aimHitPoint != 0) {
        cel = 1;
    } else if (pickupWide) {
        cel = 3;
        glowAlpha = 0;
        keepPickup = true;
    }
    // pickupUnderAim is kept only while the cursor shows the pickup cel.
    if (!keepPickup)
        pickupUnderAim = nullptr;
    app->cursor->SetCursor(look.image, cel, CelWidth(look.image) / 2, CelHeight(look.image) / 2, false, look.gauge,
                           look.gaugeCel, glowAlpha);
}

// ---- score pop-ups ----

// ---- fast bonus ----

// ---- what the targets ask ----

void BalloonBoard::CountTargetHit()
{
    ++goalHits;
    // The HUD bar moves only in levels and not while the board tears down.
    if (!endless && !tearingDown)
        hud->AddProgress();
}

bool BalloonBoard::IsBehindHill(int x, int y) const
{
    // The hills fill the array from the front; the first slot without an image ends the list.
    for (const HillSlot& hill : hills) {
        if (hill.image == nullptr)
            break;
        // The mask is read relative to the hill's top-left corner.
        if (hill.mask != nullptr && hill.mask->GetAlpha(x - hill.x, y - hill.y) != 0)
            return true;
    }
    return false;
}

void BalloonBoard::InsertAimCandidate(const AimCandidate& candidate)
{
    // The list stays sorted by ascending distance, and a candidate at an equal distance goes after
    // those already there.
    const auto at = std::find_if(aimCandidates.begin(), aimCandidates.end(), [&](const AimCandidate& other) {
        return other.distanceSquared > candidate.distanceSquared;
    });
    aimCandidates.insert(at, candidate);
}

void BalloonBoard::UpdateHolders(float dt)
{
    const float step = dt * gameSpeed;
    // Bunches are only stepped here; holders that return false are removed.
    for (BalloonBunch* bunch : bunches)
        bunch->Update(step);
    std::vector<BalloonHolder*> done;
    for (BalloonHolder* holder : holders) {
        if (!holder->Update(step))
            done.push_back(holder);
    }
    // Finished holders are erased, reported and deleted after the loop so the holder list is not
    // changed while it is walked.
    for (BalloonHolder* holder : done) {
        holders.erase(std::find(holders.begin(), holders.end(), holder));
        HolderRemoved(holder);
        delete holder;
    }
}

}  // namespace Vorn
