// The play of "Vivured Urave": loading a wave's layout, aiming and firing the cannon, the ball's arc
// through the balloons, the bonus balls, the balloons' sway and rise, pops and pop-ups.

#include <algorithm>
#include <cmath>

#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/SlowingThrow.h"
#include "game/kit/SoundPlayer.h"
#include "game/minigames/BalloonMiniGame.h"

namespace Vorn {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Origin and size of the layout grid: column c, row r sits at 200 + 52c, 12 + 60r, so the last
// cell (column 10, row 6) is at 720, 372.
constexpr float kFieldLeft = 200.0f;
constexpr float kFieldTop = 12.0f;
constexpr float kCellWidth = 52.0f;
constexpr float kCellHeight = 60.0f;
// Where a balloon starts its rise: rise 0 puts it here, and rise 1 puts it at its cell.
constexpr float kBelowScreen = 600.0f;
// The ball advances this many pixels a step, turned into a share of t by dividing by flightLength.
constexpr float kBallStep = 15.0f;
constexpr float kHitMargin = 5.0f;
// Ticks that must pass between pop sounds, so that one shot through many balloons plays no burst
// of sounds.
constexpr int kPopSoundGap = 10;
// The number of pops in one shot that wins balls back.
constexpr int kBonusShot = 6;

int CelWidth(const Image* image) { return image != nullptr ? image->GetCelWidth() : 0; }
int CelHeight(const Image* image) { return image != nullptr ? image->GetCelHeight() : 0; }

// The colour row of the pop burst of a balloon kind.
int PopColourRow(int kind)
{
    // Picks the colour row in the cloud and piece pictures; all kinds from 3 up share row 1.
    switch (kind) {
    case 0:
        return 0;
    case 1:
        return 4;
    case 2:
        return 2;
    default:
        return 1;
    }
}

// The praise rank of a shot that popped that many balloons, and the balls it wins back.
int RankOfShot(int hits)
{
    // 6 or 7 hits win 1 ball, 8 or 9 win 2, 10 or 11 win 3, and 12 or more win 4. EndShot calls
    // this only from 6 hits, and the same number also picks the praise look.
    if (hits >= 12)
        return 4;
    if (hits >= 10)
        return 3;
    if (hits >= 8)
        return 2;
    return 1;
}

// Emphasis of the points pop-up by the balloon's place in the shot: places 0 to 3 get 1, the fifth
// hit gets 2, the sixth gets 4 and every later one gets 10.
int EmphasisOfPlace(int place)
{
    if (place <= 3)
        return 1;
    if (place == 4)
        return 2;
    if (place == 5)
        return 4;
    return 10;
}

}  // namespace

// ---- layouts ----

int BalloonMiniGame::LevelAllowance(int wave)
{
    // Layouts repeat every 18 waves, and each pass through them takes one ball off the base of 10,
    // down to 7 from the fourth pass on. Within a pass, levels starting at waves 0 and 3 lose 4
    // balls, wave 6 loses 1 and wave 9 gains 1, never below 5. Wave 21 is pass 1 at position 3,
    // giving 10 - 1 - 4 = 5.
    const int pass = std::min(wave / 18, 3);
    int balls = 10 - pass;
    switch (wave % 18) {
    case 0:
    case 3:
        balls -= 4;
        break;
    case 6:
        balls -= 1;
        break;
    case 9:
        balls += 1;
        break;
    default:
        break;
    }
    return std::max(balls, 5);
}

void BalloonMiniGame::LoadLayout()
{
    // The wave label pulses only when the wave changed, so reloading the same wave after a
    // continue does not pulse it.
    if (wave != shownWave)
        waveLabelT = 0.0f;
    shownWave = wave;
    // Balloons still on the field, as after a lost level, burst before they are deleted.
    for (SList<MiniGameBalloon*>::Iterator it(balloons); it.Get() != nullptr; it.Next())
        PopBurst(it.Get()->kind, PopCentreX(*it.Get()), PopCentreY(*it.Get()));
    DeleteBalloons();
    randomPopCountdown = 10 + CRand() % 20;
    // A new level (a wave that is a multiple of three) refills the stock and lets the top score be
    // taken again; later waves keep the balls that are left.
    if (wave % kWavesPerLevel == 0) {
        balls.left = LevelAllowance(wave);
        topScoreTaken = false;
    }
    tickCount = 0;
    flightT = -1.0f;
    lastPopSoundTick = 0;
    // Every wave starts with at least one ball, so a field cleared by the last ball still leaves
    // one shot for the next layout.
    if (balls.left == 0)
        balls.left = 1;
    // wave % 18 picks the layout, so levels after the sixth replay the files from layout 0.
    const BalloonLayout& layout = layouts[static_cast<std::size_t>(wave % kBalloonLayoutCount)];
    for (int r = 0; r < BalloonLayout::kRows; ++r) {
        for (int c = 0; c < BalloonLayout::kColumns; ++c) {
            const int value = layout.cells[r][c];
            if (value <= 0)
                continue;
            auto* balloon = new MiniGameBalloon(value - 1, kFieldLeft + kCellWidth * static_cast<float>(c),
                                                kFieldTop + kCellHeight * static_cast<float>(r));
            // Lower rows wait longer before rising: row r waits 20r plus a random part.
            balloon->riseDelay = RandomFloat(20.0f) + 20.0f * static_cast<float>(r);
            balloons.PushBack(balloon);
            // The position is set now with the same formula UpdateBalloonMotion uses, so the
            // balloon is never drawn at its cell before it has risen.
            balloon->x = balloon->restX + balloon->swayRadius * std::cos(balloon->swayAngle);
            balloon->y = balloon->restY + balloon->swayRadius * std::sin(balloon->swayAngle);
            balloon->y += (kBelowScreen - balloon->y) * EaseOutFall(balloon->rise);
        }
    }
}

float BalloonMiniGame::PopCentreX(const MiniGameBalloon& balloon)
{
    return balloon.x + static_cast<float>(CelWidth(IMAGE_MINI_GAME_BALLOONS)) / 2.0f;
}

float BalloonMiniGame::PopCentreY(const MiniGameBalloon& balloon)
{
    return balloon.y + static_cast<float>(CelHeight(IMAGE_MINI_GAME_BALLOONS)) / 2.0f;
}

// ---- aiming ----

void BalloonMiniGame::Aim()
{
    const float dx = static_cast<float>(mouse.x) - kPivot.x;
    const float dy = static_cast<float>(mouse.y) - kPivot.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    aimBlocked = false;
    if (length > 0.0f && dy / length < 0.0f) {
        // Screen y grows downward, so aiming up gives angles from pi (left) through about 4.71
        // (straight up) to 2pi (right). kSteepestAim (5 radians) allows only aims right of about
        // 73 degrees above the horizontal; anything steeper is clamped and blocked.
        aimAngle = kTwoPi - std::acos(std::clamp(dx / length, -1.0f, 1.0f));
        if (aimAngle < kSteepestAim) {
            aimAngle = kSteepestAim;
            aimBlocked = true;
        }
        // A mouse within 150 pixels of the pivot still turns the cannon but blocks firing.
        if (length < kNearestAim)
            aimBlocked = true;
    } else {
        // At or below the pivot's height the cannon rests pointing right.
        aimAngle = 0.0f;
        aimBlocked = true;
    }
}

void BalloonMiniGame::BuildAimCurve()
{
    const float sx = kPivot.x + 64.0f * std::cos(aimAngle);
    const float sy = kPivot.y + 64.0f * std::sin(aimAngle);
    const float mx = static_cast<float>(mouse.x);
    const float my = static_cast<float>(mouse.y);
    aimCurve.SetStart(sx, sy);
    // With the mouse above the muzzle, the control point 2·my - sy puts the top of the quadratic
    // arc exactly at the mouse: with sy 350 and my 150 the control is -50, and 0.5·350 + 0.5·(-50)
    // = 150. With the mouse lower, the curve is a flat line at the muzzle's height. The end point
    // mirrors the start through the mouse's x.
    aimCurve.SetControl(mx, sy < my ? sy : 2.0f * my - sy);
    aimCurve.SetEnd(2.0f * mx - sx, sy);
}

void BalloonMiniGame::BallPoint(float t, float* bx, float* by) const { flightCurve.EvaluateLinearX(t, bx, by); }

void BalloonMiniGame::Fire(int x, int y)
{
    // Kept as the start of the bonus trail if this shot wins balls.
    lastClick = Point(x, y);
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(CRand() % 2 == 0 ? SOUND_CANNON_0 : SOUND_CANNON_1, 0);
    flightT = 0.0f;
    recoilT = 0.0f;
    flightCurve = aimCurve;
    hitsThisShot = 0;
    float length = 0.0f;
    float px = 0.0f;
    float py = 0.0f;
    BallPoint(0.0f, &px, &py);
    // The arc length comes from 99 chords between samples at t = 0 to 0.99. It is clamped to
    // 200..800, so a 15-pixel step advances t by between 1/53 and 3/40.
    for (int i = 1; i < 100; ++i) {
        float qx = 0.0f;
        float qy = 0.0f;
        BallPoint(static_cast<float>(i) / 100.0f, &qx, &qy);
        length += std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
        px = qx;
        py = qy;
    }
    flightLength = std::clamp(length, 200.0f, 800.0f);
    const float a = aimAngle;
    const float smokeX = kPivot.x + 56.0f * std::cos(a);
    const float smokeY = kPivot.y + 56.0f * std::sin(a);
    particles->AddRingBurst(smokeX, smokeY, IMAGE_BM_BIG_SMOKE, 8, 1.0f, 2.0f * std::cos(a), 2.0f * std::sin(a) - 1.0f);
    particles->AddRingBurst(smokeX, smokeY, IMAGE_BM_SMALL_SMOKE, 8, 1.0f, 2.0f * std::cos(a),
                            2.0f * std::sin(a) - 1.0f);
    // The stock never drops below 0.
    if (balls.left > 0)
        --balls.left;
}

// ---- the ball ----

void BalloonMiniGame::FlightStep()
{
    if (flightT < 0.0f)
        return;
    // flightT keeps growing past 1 while the ball falls on; the shot ends once the ball passes
    // below 620 or right of 820.
    flightT += kBallStep / flightLength;
    float bx = 0.0f;
    float by = 0.0f;
    BallPoint(flightT, &bx, &by);
    if (!balloons.IsEmpty())
        HitBalloons(bx, by);
    if (by > 620.0f || bx > 820.0f)
        EndShot();
}

void BalloonMiniGame::HitBalloons(float bx, float by)
{
    const float w = static_cast<float>(CelWidth(IMAGE_MINI_GAME_BALLOONS));
    const float h = static_cast<float>(CelHeight(IMAGE_MINI_GAME_BALLOONS));
    // The score before this step's pops is kept so that ApplyTopScore compares it once, after all
    // of them.
    const int before = score;
    SList<MiniGameBalloon*> hit;
    for (SList<MiniGameBalloon*>::Iterator it(balloons); it.Get() != nullptr; it.Next()) {
        MiniGameBalloon* const balloon = it.Get();
        // A hit is the ball's point lying inside the balloon's cel widened by 5 pixels on every
        // side.
        const bool inside = balloon->x - kHitMargin < bx && bx < balloon->x + w + kHitMargin &&
                            balloon->y - kHitMargin < by && by < balloon->y + h + kHitMargin;
        if (!inside)
            continue;
        // place counts the balloons this shot has already popped: the first pop is worth 1 point,
        // and the seventh and every later one are worth 100.
        const int place = hitsThisShot;
        const float cx = balloon->x + w / 2.0f;
        const float cy = balloon->y + h / 2.0f;
        const int points = pointsTable[std::min(place, 6)];
        score = SaturatingAdd(score, points);
        ShowPointsPopup(points, cx, cy, EmphasisOfPlace(place));
        if (tickCount - lastPopSoundTick > kPopSoundGap) {
            PlayPopSound(balloon->x);
            lastPopSoundTick = tickCount;
        }
        PopBurst(balloon->kind, cx, cy);
        ++hitsThisShot;
        // Hit balloons are gathered first and removed after the loop, so the list is not changed
        // while it is walked.
        hit.PushBack(balloon);
    }
    if (hit.IsEmpty())
        return;
    ApplyTopScore(before);
    for (SList<MiniGameBalloon*>::Iterator it(hit); it.Get() != nullptr; it.Next()) {
        balloons.Remove(it.Get());
        delete it.Get();
    }
}

void BalloonMiniGame::PlayPopSound(float x)
{
    // The sound is panned by the balloon's x relative to the screen's middle at 400.
    const int sounds[] = {SOUND_BALLOON_HIT_0, SOUND_BALLOON_HIT_1, SOUND_BALLOON_HIT_2, SOUND_BALLOON_HIT_3};
    const int sound = sounds[CRand() % 4];
    if (app->soundPlayer != nullptr)
        app->soundPlayer->PlayPanned(sound, static_cast<int>(x) - 400, 0);
}

void BalloonMiniGame::EndShot()
{
    flightT = -1.0f;
    // A shot with fewer than 6 pops ends without a bonus.
    if (hitsThisShot < kBonusShot)
        return;
    const int bonusBalls = RankOfShot(hitsThisShot);
    const PraiseLook praise = PraiseLookOf(bonusBalls);
    ShowShotBanner(praise.image, 400.0f, 300.0f, praise.colour, praise.effect, bonusBalls);
    PlayPraiseSound(app, bonusBalls);
    // A trail particle carries the won balls from the click point. They count in balls.inFlight
    // until TrailArrived adds them to the stock, and until then the wave can neither end nor be
    // lost.
    auto* trail = new TrailParticle();
    trail->SetSparks(IMAGE_BM_FUZZ, particles, 2, Color(255, 200, 64));
    trail->SetNarrowSpread();
    trail->SetSpeed(0.015f);
    trail->SetPath(lastClick.x, lastClick.y, 400, 300, 55, 113);
    trail->EnableArrivalBurst();
    trail->SetBalloonMiniGameTarget(bonusBalls, this);
    balls.inFlight += bonusBalls;
    particles->AddBehind(trail);
}

void BalloonMiniGame::TrailArrived(int count)
{
    // Won balls join the stock without overflowing, and the counter pulse starts unless one is
    // already running.
    balls.left = SaturatingAdd(balls.left, count);
    balls.inFlight -= count;
    if (counterPulseT < 0.0f)
        counterPulseT = 0.0f;
}

// ---- the balloons ----

void BalloonMiniGame::UpdateBalloonMotion(float dt)
{
    // These offsets centre the hover mask on the balloon cel, just as DrawBalloons centres the
    // glow picture.
    const int ox = ((hoverMask.width) - CelWidth(IMAGE_MINI_GAME_BALLOONS)) / 2;
    const int oy = ((hoverMask.height) - CelHeight(IMAGE_MINI_GAME_BALLOONS)) / 2;
    for (SList<MiniGameBalloon*>::Iterator it(balloons); it.Get() != nullptr; it.Next()) {
        MiniGameBalloon& balloon = *it.Get();
        balloon.swayAngle += balloon.swaySpeed * dt;
        // The angle wraps by one full turn, so it stays below 2pi.
        if (balloon.swayAngle >= kTwoPi)
            balloon.swayAngle -= kTwoPi;
        // Rise waits until riseDelay reaches 0 and then grows by 0.005 each call, so a balloon
        // needs 200 calls to reach its cell.
        if (balloon.rise < 1.0f) {
            balloon.riseDelay = std::max(0.0f, balloon.riseDelay - dt);
            if (balloon.riseDelay == 0.0f)
                balloon.rise = std::min(1.0f, balloon.rise + 0.005f);
        }
        balloon.x = balloon.restX + balloon.swayRadius * std::cos(balloon.swayAngle);
        balloon.y = balloon.restY + balloon.swayRadius * std::sin(balloon.swayAngle);
        if (balloon.rise < 1.0f)
            balloon.y += (kBelowScreen - balloon.y) * EaseOutFall(balloon.rise);
        const bool pointed =
            hoverMask.HitTestAt(mouse.x, mouse.y, static_cast<int>(balloon.x) - ox, static_cast<int>(balloon.y) - oy);
        // Glow moves 0.1 per unit of dt toward 1 while the mouse is over the balloon's mask and
        // toward 0 otherwise.
        balloon.glow = pointed ? std::min(1.0f, balloon.glow + 0.1f * dt) : std::max(0.0f, balloon.glow - 0.1f * dt);
    }
}

void BalloonMiniGame::PopBurst(int kind, float x, float y)
{
    const int row = PopColourRow(kind);
    for (int i = 0; i < 8; ++i) {
        // Eight cloud puffs go out near the eight compass directions, each jittered by up to pi/16
        // either way, and fifteen pieces spread around the circle in the same way.
        const float th = static_cast<float>(i) * kPi / 4.0f - kPi / 16.0f + RandomFloat(kPi / 8.0f);
        const float d = 8.0f + RandomFloat(16.0f);
        auto* puff = new MovingFadingParticle(IMAGE_BM_BALLOON_CLOUDS, x + d * std::cos(th) - 24.0f,
                                              y + d * std::sin(th) - 24.0f);
        // Each kind's row holds 3 cloud cels, so row 4 uses cels 12 to 14; the pieces below use 6
        // cels a row.
        puff->cel = 3 * row + CRand() % 3;
        puff->SetFadeSpeed(10 + CRand() % 20);
        const float fx = 2.0f + RandomFloat(3.0f);
        const float fy = 2.0f + RandomFloat(3.0f);
        const float vx = fx * 0.25f * std::cos(th);
        const float vy = fy * 0.25f * std::sin(th);
        ThrowSlowing(*puff, vx, vy);
        puff->SetAdditive(true);
        particles->AddBehind(puff);
    }
    for (int i = 0; i < 15; ++i) {
        const float th = static_cast<float>(i) * kTwoPi / 15.0f - kPi / 30.0f + RandomFloat(kPi / 15.0f);
        const float d = 8.0f + RandomFloat(16.0f);
        auto* piece = new MovingFadingParticle(IMAGE_BM_BALLOON_PARTICLES, x + d * std::cos(th), y + d * std::sin(th));
        piece->cel = 6 * row + CRand() % 6;
        piece->SetFadeSpeed(20 + CRand() % 10);
        const float fx = 2.0f + RandomFloat(3.0f);
        const float fy = 2.0f + RandomFloat(3.0f);
        const float vx = fx * std::cos(th);
        const float vy = fy * std::sin(th);
        ThrowSlowing(*piece, vx, vy);
        // A random start delay spreads the pieces out in time.
        piece->delay = CRand() % 6;
        piece->SetFadeIn(true);
        particles->AddBehind(piece);
    }
}

void BalloonMiniGame::PopRandomBalloon()
{
    if (balloons.IsEmpty())
        return;
    // The balloon is taken off the list first, bursts and sounds at its position, and is deleted
    // last.
    MiniGameBalloon* const balloon = balloons.GetAt(CRand() % balloons.Count());
    balloons.Remove(balloon);
    PopBurst(balloon->kind, PopCentreX(*balloon), PopCentreY(*balloon));
    PlayPopSound(balloon->x);
    delete balloon;
}

// ---- pop-ups ----

void BalloonMiniGame::ShowShotBanner(Image* image, float x, float y, const Color& colour, Image* effectImage,
                                     int bonusBalls)
{
    static const float kPeaks[] = {1.5f, 1.6f, 1.7f, 1.8f};
    ScorePopup& popup = TakePopup(scorePopups, nextPopup);
    popup.StartImage(image, x, y, 0);
    // The banner's pulse peak grows with the balls won, from 1.5 for one ball to 1.8 for four; the
    // clamp keeps the index within the four entries.
    popup.StartPulse(kPeaks[std::clamp(bonusBalls, 1, 4) - 1], 0.01f);
    popup.SetParticleList(particles);
    popup.SetBurst(bonusBalls, colour);
    // The extra burst picture is armed only when the praise look has one.
    if (effectImage != nullptr)
        popup.ArmBurst(effectImage);
}

}  // namespace Vorn
