/*
 * Runs a clown on a spring that stands on a circus prop: a chain of segments laid out from an
 * anchor at an angle, bent by a wobble, with the last segment as the head. Update is called once
 * per tick with a step size. It dispatches on the state (rising, standing, leaving, jumping,
 * knocked out) and returns false once the clown is finished. A punch goes through CreateSmashAt,
 * which returns a head or spring smash. The smash's Apply later calls TakePunch, and TakePunch
 * calls KnockOut when no hits are left. CreateHitMasks fills the shared masks and stamina
 * template, which constructors and UseVariantMasks copy from, so it must run before clowns are
 * built. The eight variant classes differ only by a row of traits applied in SetUpVariant.
 */
#include "game/circus/SpringClown.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/Obstacle.h"
#include "game/circus/ObstacleSupport.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"

namespace Vorn {

using CircusFloor::kPi;
using CircusFloor::kTwoPi;

// Shared by every clown and indexed [variant - 1][reach]; CreateHitMasks fills it and each clown
// copies its variant's row in UseVariantMasks.
HitMask* SpringClown::headMaskTable[SpringClown::kVariants][SpringClown::kReaches] = {};
// Each new clown copies this into staminaAnim; a clown constructed while it is null keeps a
// default stamina animation.
FrameAnimation* SpringClown::staminaTemplate = nullptr;
// Shared by all clowns, so at most one laugh sound plays per cooldown anywhere on the floor; it
// only counts down when TickLaughCooldown is called.
int SpringClown::laughCooldown = 0;
// The last laugh sound played, so Laugh never picks the same one twice in a row.
int SpringClown::lastLaughIndex = 0;

namespace {

// Angle, wobblePhase and bouncePhase are kept in degrees; this turns them into radians.
constexpr float kDegrees = DEGREES_TO_RADIANS;
constexpr int kLaughSoundCount = 6;
constexpr int kLaughCooldownTicks = 100;
// Every segment is 12 long except the head, which is 32, and segmentGap is added to each. With 4
// segments and no gap, the head ends 12+12+12+32 = 68 from the root.
constexpr float kSegmentLength = 12.0f;
constexpr float kHeadLength = 32.0f;
// A segment deeper in its prop than this stays hidden.
constexpr float kVisibleDepth = -32.0f;
// Extension grows by 4 per step unit while rising and shrinks by 4 per step unit while sinking
// fast.
constexpr float kRiseSpeed = 4.0f;
constexpr float kSinkSpeed = 4.0f;
// One full jump cycle: jumpPhase gains 2π over 150 step units.
constexpr float kJumpCycleTicks = 150.0f;
// The icon row is centred on the anchor. For example, 3 hits give an offset of (3 * -24) / 2 =
// -36.
constexpr int kIconSpacing = 24;

const int* const kSmackSounds[] = {&SOUND_SMACK_0, &SOUND_SMACK_1, &SOUND_SMACK_2};
const int* const kAwaySounds[] = {&SOUND_CLOWN_AWAY_0, &SOUND_CLOWN_AWAY_1, &SOUND_CLOWN_AWAY_2};
const int* const kLaughSounds[kLaughSoundCount] = {&SOUND_CLOWN_LAUGH_0, &SOUND_CLOWN_LAUGH_1,
                                                   &SOUND_CLOWN_LAUGH_2, &SOUND_CLOWN_LAUGH_3,
                                                   &SOUND_CLOWN_LAUGH_4, &SOUND_CLOWN_LAUGH_5};

// Head masks by variant and reach, pictures IMAGE_CLOWN_k_MASK_r.
Image* const* const kHeadMaskImages[SpringClown::kVariants][SpringClown::kReaches] = {
    {&IMAGE_CLOWN_1_MASK_0, &IMAGE_CLOWN_1_MASK_1, &IMAGE_CLOWN_1_MASK_2, &IMAGE_CLOWN_1_MASK_3},
    {&IMAGE_CLOWN_2_MASK_0, &IMAGE_CLOWN_2_MASK_1, &IMAGE_CLOWN_2_MASK_2, &IMAGE_CLOWN_2_MASK_3},
    {&IMAGE_CLOWN_3_MASK_0, &IMAGE_CLOWN_3_MASK_1, &IMAGE_CLOWN_3_MASK_2, &IMAGE_CLOWN_3_MASK_3},
    {&IMAGE_CLOWN_4_MASK_0, &IMAGE_CLOWN_4_MASK_1, &IMAGE_CLOWN_4_MASK_2, &IMAGE_CLOWN_4_MASK_3},
    {&IMAGE_CLOWN_5_MASK_0, &IMAGE_CLOWN_5_MASK_1, &IMAGE_CLOWN_5_MASK_2, &IMAGE_CLOWN_5_MASK_3},
    {&IMAGE_CLOWN_6_MASK_0, &IMAGE_CLOWN_6_MASK_1, &IMAGE_CLOWN_6_MASK_2, &IMAGE_CLOWN_6_MASK_3},
    {&IMAGE_CLOWN_7_MASK_0, &IMAGE_CLOWN_7_MASK_1, &IMAGE_CLOWN_7_MASK_2, &IMAGE_CLOWN_7_MASK_3},
    {&IMAGE_CLOWN_8_MASK_0, &IMAGE_CLOWN_8_MASK_1, &IMAGE_CLOWN_8_MASK_2, &IMAGE_CLOWN_8_MASK_3},
};

// How much the larger gloves widen a spring segment's rectangle.
int SpringReachGrowth(int reach)
{
    // A bigger glove widens both sides of a spring segment's hit rectangle; reach 0 and unknown
    // reaches add nothing.
    switch (reach) {
    case 1: return 41;
    case 2: return 61;
    case 3: return 81;
    default: return 0;
    }
}

// Keeps the head-mask index inside the table; an out-of-range reach falls back to reach 0.
int ValidReach(int reach) { return reach >= 0 && reach < SpringClown::kReaches ? reach : 0; }

// Normalises (x, y) in place; a zero vector is left as it is.
void Normalise(float* x, float* y)
{
    const float length = std::sqrt(*x * *x + *y * *y);
    if (length > 0.0f) {
        *x /= length;
        *y /= length;
    }
}

// The rotation (radians, counterclockwise on the screen) of a unit direction.
float RotationOf(float dirX, float dirY)
{
    // acos gives 0..π, and downward directions (dirY > 0) are mirrored to 2π - a, so angles grow
    // counterclockwise on a y-down screen; (0, 1) gives 3π/2. The clamp keeps rounding just past
    // ±1 out of acos.
    const float a = std::acos(std::clamp(dirX, -1.0f, 1.0f));
    return dirY > 0.0f ? kTwoPi - a : a;
}

// Null while the clown has no obstacle, so particle effects are skipped.
ParticleList* ParticlesOf(const Obstacle* obstacle) { return obstacle != nullptr ? obstacle->particles : nullptr; }

// The offset angle of a punch at (dx, dy) from a point of a picture whose rotation is headAngle; a punch
// at the point itself has no direction and keeps the picture's.
float PunchOffsetAngle(float dx, float dy, float distance, float headAngle)
{
    // The result is relative to the head, and SpringClownSmash::GetX adds the current head angle
    // back. Above the head (dy < 0), headAngle + offset equals a, so the stored point is
    // reproduced and then turns with the head.
    if (distance <= 0.0f)
        return -headAngle;
    const float ux = std::clamp(dx / distance, -1.0f, 1.0f);
    const float a = std::acos(ux);
    return dy / distance < 0.0f ? a - headAngle : -a - headAngle;
}

}  // namespace

// ---- static data ----

void SpringClown::CreateHitMasks()
{
    // Frees the previous tables first, so a second call replaces them rather than leaving the old
    // ones allocated.
    FreeHitMasks();
    for (int variant = 0; variant < kVariants; ++variant) {
        for (int reach = 0; reach < kReaches; ++reach) {
            headMaskTable[variant][reach] = new HitMask();
            HitMask::Create(headMaskTable[variant][reach], *kHeadMaskImages[variant][reach]);
        }
    }
    // The stamina template shows cel 0 first, then cels 1 to 4 up to cel 5 and back down through 4
    // to 1, and loops. The middle argument of each frame is 25, 5 or 10.
    staminaTemplate = new FrameAnimation();
    staminaTemplate->SetImage(IMAGE_CLOWN_STAMINA);
    staminaTemplate->AddFrame(0, 25, 0.0f, 0.0f);
    for (int cel = 1; cel <= 4; ++cel)
        staminaTemplate->AddFrame(cel, 5, 0.0f, 0.0f);
    staminaTemplate->AddFrame(5, 10, 0.0f, 0.0f);
    for (int cel = 4; cel >= 1; --cel)
        staminaTemplate->AddFrame(cel, 5, 0.0f, 0.0f);
    staminaTemplate->EnableLooping();
}

void SpringClown::FreeHitMasks()
{
    for (auto& masks : headMaskTable) {
        for (HitMask*& mask : masks)
            HitMask::Delete(mask);
    }
    // Nulled so that clowns built afterwards skip the template copy in the constructor.
    delete staminaTemplate;
    staminaTemplate = nullptr;
}

void SpringClown::TickLaughCooldown()
{
    // Never goes below zero, so Laugh can test it against 0.
    if (laughCooldown > 0)
        --laughCooldown;
}

// ---- life ----

SpringClown::SpringClown()
{
    // Copied, so each clown runs its own stamina animation over the shared frames.
    if (staminaTemplate != nullptr) {
        staminaAnim = *staminaTemplate;
        staminaAnim.Start();
    }
    // Laughing shows cel 1 and then cel 0; the animation does not loop, and Draw falls back to cel
    // 0 once it has finished.
    laughAnim.AddFrame(1, 100, 0.0f, 0.0f);
    laughAnim.AddFrame(0, 10, 0.0f, 0.0f);
    // Phases 0, π, 2π and 3π make neighbouring icons bob in opposite directions, because sin(x +
    // π) = -sin(x).
    for (int i = 0; i < 4; ++i)
        iconPhases[i] = kPi * static_cast<float>(i);
    // Picks one of two directions at random, so clowns wobble out of step.
    wobbleDirection = CRand() % 2 == 0 ? 1.0f : -1.0f;
    // Lays out the segments at once, so the head getters have a valid position before any setter
    // is called.
    RebuildSegments();
}

void SpringClown::UseVariantMasks(int variant)
{
    // Variants are numbered from 1; an out-of-range variant leaves the current masks unchanged.
    if (variant < 1 || variant > kVariants)
        return;
    for (int reach = 0; reach < kReaches; ++reach)
        headMasks[reach] = headMaskTable[variant - 1][reach];
}

// Null while the clown is unattached, and every caller checks for that.
CircusTargetListener* SpringClown::Board() const { return obstacle != nullptr ? obstacle->board : nullptr; }

// ---- layout ----

void SpringClown::SetPosition(float x, float y)
{
    // Each layout setter rebuilds the segments at once, so they always match the anchor and angle.
    anchorX = x;
    anchorY = y;
    RebuildSegments();
}

void SpringClown::SetAngle(float degrees)
{
    angle = degrees;
    RebuildSegments();
}

void SpringClown::SetSegmentCount(int n)
{
    // At least 2 segments, so both the head and segments[n - 2] exist for KnockOut and the
    // getters.
    segmentCount = std::clamp(n, 2, kMaxSegments);
    RebuildSegments();
}

void SpringClown::SetHitPoints(int n)
{
    // Resets the hits left and snaps the icon row to its centred place rather than sliding it
    // there.
    hitPoints = n;
    hitsLeft = n;
    iconRowX = static_cast<float>((n * -kIconSpacing) / 2);
    iconRowTargetX = iconRowX;
}

void SpringClown::LayOutSegments(float startX, float startY, float startLength, bool hideInside)
{
    // Segment i bends by i times this amount, so the spring curves more toward the head. With
    // amplitude 25 and phase 90°, segment 3 bends 75°.
    const float bendPerSegment = wobbleAmplitude * std::sin(wobblePhase * kDegrees);
    float px = startX;
    float py = startY;
    float travelled = startLength;
    // Each segment's position is the far end of its length, so the chain is built root first.
    for (int i = 0; i < segmentCount; ++i) {
        const float bend = bendPerSegment * static_cast<float>(i);
        const float direction = (angle + bend) * kDegrees;
        float dirX = std::cos(direction);
        float dirY = std::sin(direction);
        Normalise(&dirX, &dirY);
        const float length = (i == segmentCount - 1 ? kHeadLength : kSegmentLength) + segmentGap;
        px += length * dirX;
        py += length * dirY;
        travelled += length;
        Segment& segment = segments[i];
        segment.x = px;
        segment.y = py;
        // Turns clockwise screen degrees into the counterclockwise radians used by RotationOf and
        // the drawing code.
        segment.rotation = (360.0f - angle - bend) * kPi / 180.0f;
        // Travelled starts at the extension, which is negative while sunk. At extension -60 with 4
        // segments and no gap, travelled runs -48, -36, -24, +8, so the first two segments stay
        // hidden.
        segment.visible = !hideInside || travelled > kVisibleDepth;
    }
}

void SpringClown::RebuildSegments()
{
    // A negative extension places the root behind the anchor, inside the prop.
    const float a = angle * kDegrees;
    LayOutSegments(anchorX + extension * std::cos(a), anchorY + extension * std::sin(a), extension, true);
}

void SpringClown::RebuildJumpSegments()
{
    // During the airborne half (lift < 0) the root rises above the anchor, since y points down.
    // With wobbleSpeed 1 at phase 3π/2 it rises 64.
    const float lift = std::sin(jumpPhase);
    const float rootY = lift < 0.0f ? anchorY + 64.0f * wobbleSpeed * lift : anchorY;
    // Starts at length 0 with nothing hidden, so a jumper is always fully shown.
    LayOutSegments(anchorX, rootY, 0.0f, false);
}

void SpringClown::StartJump(bool fromRight)
{
    jumpPhase = 0.0f;
    wobbleAmplitude = 6.0f;
    jumping = true;
    // A jumper takes a single hit; a clown jumping in from the right travels left.
    hitsLeft = 1;
    hitPoints = 1;
    extension = 0.0f;
    state = fromRight ? STATE_JUMPING_LEFT : STATE_JUMPING_RIGHT;
    RebuildJumpSegments();
}

// The head is always the last laid-out segment.
float SpringClown::GetHeadX() { return segments[segmentCount - 1].x; }
float SpringClown::GetHeadY() { return segments[segmentCount - 1].y; }
float SpringClown::GetHeadAngle() { return segments[segmentCount - 1].rotation; }

float SpringClown::GetSegmentX(int i) { return i >= 0 && i < kMaxSegments ? segments[i].x : 0.0f; }
float SpringClown::GetSegmentY(int i) { return i >= 0 && i < kMaxSegments ? segments[i].y : 0.0f; }

// The next standing update then sends the clown leaving.
void SpringClown::EndStay() { stayTime = 0.0f; }
int SpringClown::GetState() { return state; }
void SpringClown::AddHitsTaken(int n) { hitsTaken += n; }
float SpringClown::GetAimX() { return GetHeadX(); }
float SpringClown::GetAimY() { return GetHeadY(); }

// ---- update ----

void SpringClown::UpdateHighlight(float step)
{
    // Rises by step/8 toward 1 while highlighted and fades by step/16 toward 0 otherwise.
    if (highlighted != 0 && highlight < 1.0f)
        highlight = std::min(1.0f, highlight + step / 8.0f);
    else if (highlight > 0.0f)
        highlight = std::max(0.0f, highlight - step / 16.0f);
}

void SpringClown::UpdateImpact(float step)
{
    if (impactAlpha <= 0.0f)
        return;
    // Alpha fades from 1 at 0.03 per step unit (about 33 units) while the star grows and spins.
    impactAlpha = std::max(0.0f, impactAlpha - 0.03f * step);
    impactScale += 0.05f * step;
    impactSpin += 0.04f * step;
}

void SpringClown::UpdateHitIcons()
{
    // Icons fade in by 8 per tick while rising or standing (about 32 ticks to full) and fade out
    // by 12 otherwise.
    if (state == STATE_RISING || state == STATE_STANDING)
        iconAlpha = std::min(255, iconAlpha + 8);
    else if (iconAlpha > 0)
        iconAlpha = std::max(0, iconAlpha - 12);
    // The row slides 1 pixel per tick toward its new centre. Dropping from 3 to 2 hits moves the
    // target from -36 to -24, which takes 12 ticks.
    iconRowTargetX = static_cast<float>((hitsLeft * -kIconSpacing) / 2);
    if (iconRowX < iconRowTargetX)
        iconRowX = std::min(iconRowTargetX, iconRowX + 1.0f);
    else if (iconRowX > iconRowTargetX)
        iconRowX = std::max(iconRowTargetX, iconRowX - 1.0f);
    staminaAnim.Update();
}

void SpringClown::EaseWobbleSpeed(float step)
{
    if (wobbleSpeed < wobbleSpeedTarget)
        wobbleSpeed = std::min(wobbleSpeedTarget, wobbleSpeed + 0.1f * step);
    else if (wobbleSpeed > wobbleSpeedTarget)
        wobbleSpeed = std::max(wobbleSpeedTarget, wobbleSpeed - 0.025f * step);
}

bool SpringClown::Update(float step)
{
    // Icon phases advance only for multi-hit clowns, since DrawHitIcons draws nothing for one hit
    // point.
    if (hitPoints >= 2) {
        for (float& phase : iconPhases) {
            phase += 0.05f * step;
            if (phase >= kTwoPi)
                phase -= kTwoPi;
        }
    }
    UpdateHighlight(step);
    UpdateImpact(step);
    if (hitPoints >= 2 && (state == STATE_RISING || state == STATE_STANDING || state == STATE_LEAVING))
        UpdateHitIcons();
    // False means finished: sunk out of sight, jumped off the edge, or every piece thrown off.
    // States not listed stay alive.
    switch (state) {
    case STATE_RISING: return UpdateRising(step);
    case STATE_LEAVING: return UpdateLeaving(step);
    case STATE_STANDING: return UpdateStanding(step);
    case STATE_JUMPING_LEFT:
    case STATE_JUMPING_RIGHT: return UpdateJumping(step);
    case STATE_KNOCKED_OUT: return UpdateKnockedOut(step);
    default: return true;
    }
}

bool SpringClown::UpdateRising(float step)
{
    // Climbs to 0 at 4 per step unit, then starts standing with a bounce of amplitude 4; from -20
    // that takes 5 step units.
    extension += kRiseSpeed * step;
    if (extension >= 0.0f) {
        extension = 0.0f;
        bounceAmplitude = 4.0f;
        state = STATE_STANDING;
    }
    RebuildSegments();
    return true;
}

bool SpringClown::UpdateLeaving(float step)
{
    // The wobble dies down first while the spring starts to sink, then it sinks fast.
    if (wobbleAmplitude > 0.0f) {
        // The wobble decays by 1 per step unit while the spring sinks by 1 per step unit.
        // Amplitude 25 therefore sinks it 25 before the fast sink begins.
        wobbleAmplitude = std::max(0.0f, wobbleAmplitude - step);
        extension -= step;
    } else {
        extension -= kSinkSpeed * step;
    }
    // Returning here skips the rebuild for the last tick.
    if (extension <= kHiddenExtension)
        return false;
    RebuildSegments();
    return true;
}

bool SpringClown::UpdateStanding(float step)
{
    EaseWobbleSpeed(step);
    // The gap swings as sin(bouncePhase) times an amplitude that decays by 0.025 per step unit, so
    // a bounce of 4 lasts 160 units and then resets to rest.
    if (bounceAmplitude > 0.0f) {
        bouncePhase += 4.0f * bounceSpeed * step;
        bounceAmplitude -= 0.025f * step;
        segmentGap = std::sin(bouncePhase * kDegrees) * bounceAmplitude;
        if (bounceAmplitude <= 0.0f) {
            bounceAmplitude = 0.0f;
            bouncePhase = 0.0f;
            segmentGap = 0.0f;
        }
    }
    // The wobble phase moves 0.5 * wobbleSpeed degrees per step unit in the current direction.
    wobblePhase += 0.5f * wobbleSpeed * wobbleDirection * step;
    RebuildSegments();
    // TakePunch adds 50 to this, so punches keep a clown up longer; when it runs out the clown
    // leaves and laughs one time in three.
    stayTime -= step;
    if (stayTime <= 0.0f) {
        state = STATE_LEAVING;
        if (CRand() % 3 == 0)
            Laugh();
    }
    return true;
}

bool SpringClown::UpdateJumping(float step)
{
    EaseWobbleSpeed(step);
    const bool toRight = state == STATE_JUMPING_RIGHT;
    const float lift = std::sin(jumpPhase);
    const float airborne = -lift;
    // Travel happens only in the airborne half. At phase 3π/2 with wobbleSpeed 1 it is |cos| + 2 =
    // 2 pixels per step unit.
    if (airborne > 0.0f) {
        const float travel = step * (std::fabs(std::cos(jumpPhase)) + 2.0f * wobbleSpeed * airborne);
        anchorX += toRight ? travel : -travel;
    }
    // Ties the bend and the bounce to the jump cycle instead of to their own clocks.
    wobblePhase = jumpPhase * 180.0f / kPi - 90.0f;
    bounceAmplitude = 5.0f;
    bouncePhase = jumpPhase * 180.0f / kPi;
    // A positive lift (on the ground) gives a negative gap that squashes the spring; in the air it
    // stretches.
    segmentGap = -5.0f * lift;
    // 270° is straight up. In the air the spring leans up to 16° toward its travel, so moving
    // right gives an angle above 270 and a positive cosine.
    if (airborne > 0.0f)
        angle = toRight ? 270.0f - 16.0f * lift : 270.0f + 16.0f * lift;
    else
        angle = 270.0f;
    RebuildJumpSegments();
    const float oldPhase = jumpPhase;
    jumpPhase += step * kTwoPi / kJumpCycleTicks;
    if (step > 0.0f) {
        // Crossing π starts the airborne half, which is when the take-off sound plays.
        const bool tookOff = oldPhase < kPi && jumpPhase >= kPi;
        if (jumpPhase > kTwoPi)
            jumpPhase -= kTwoPi;
        if (tookOff)
            CircusFloor::PlayPanned(SOUND_BOING, anchorX, 0);
    }
    // Alive until the anchor passes 800 going right or drops below 0 going left.
    return toRight ? anchorX <= 800.0f : anchorX >= 0.0f;
}

bool SpringClown::UpdateKnockedOut(float step)
{
    const int n = segmentCount;
    // Velocity blends from flingStart to flingEnd as flingBlend rises by 0.01 per step unit,
    // reaching the end after 100 units.
    const float vx = (1.0f - flingBlend) * flingStart[0] + flingBlend * flingEnd[0];
    const float vy = (1.0f - flingBlend) * flingStart[1] + flingBlend * flingEnd[1];
    Segment& head = segments[n - 1];
    head.x += vx * step;
    head.y += vy * step;
    float ux = vx;
    float uy = vy;
    Normalise(&ux, &uy);
    flingBlend = std::min(1.0f, flingBlend + 0.01f * step);

    // The head turns toward its flight; each segment below turns toward the one above it.
    head.directionX = 0.9f * head.directionX + 0.1f * ux;
    head.directionY = 0.9f * head.directionY + 0.1f * uy;
    Normalise(&head.directionX, &head.directionY);
    head.rotation = RotationOf(head.directionX, head.directionY);
    for (int i = n - 2; i >= 0; --i) {
        Segment& segment = segments[i];
        segment.directionX = 0.9f * segment.directionX + 0.1f * segments[i + 1].directionX;
        segment.directionY = 0.9f * segment.directionY + 0.1f * segments[i + 1].directionY;
        Normalise(&segment.directionX, &segment.directionY);
        segment.rotation = RotationOf(segment.directionX, segment.directionY);
    }
    // The chain hangs from the head.
    for (int i = n - 1; i >= 1; --i) {
        Segment& below = segments[i - 1];
        below.x = segments[i].x - below.directionX * below.length;
        below.y = segments[i].y - below.directionY * below.length;
    }

    // The first piece goes after 10 step units and the rest every 5, bottom segment first. With 5
    // segments the last, the head, goes at 30 and the clown is finished. Hidden segments still
    // count.
    pieceTimer -= step;
    if (pieceTimer > 0.0f)
        return true;
    pieceTimer = 5.0f;
    if (piecesGone < n && segments[piecesGone].visible)
        FlyOffPiece(piecesGone, vx, vy);
    ++piecesGone;
    return piecesGone < n;
}

void SpringClown::FlyOffPiece(int k, float vx, float vy)
{
    const Segment& segment = segments[k];
    const bool isHead = k == segmentCount - 1;
    // The spin is 0.15 plus RandomFloat(0.1). The head keeps the fling velocity and spins against
    // its horizontal motion; springs fly back at a quarter of it and spin either way.
    float spin = 0.15f + RandomFloat(0.1f);
    float velocityX = vx;
    float velocityY = vy;
    if (isHead) {
        if (vx > 0.0f)
            spin = -spin;
    } else {
        velocityX = -0.25f * vx;
        velocityY = -0.25f * vy;
        if (CRand() % 2 == 0)
            spin = -spin;
    }
    ParticleList* const particles = ParticlesOf(obstacle);
    // Without particles nothing is thrown, but UpdateKnockedOut still counts the piece as gone.
    if (particles == nullptr)
        return;
    Image* const image = isHead ? headImage : IMAGE_CLOWN_SPRINGS;
    if (image != nullptr) {
        // Uses the same quarter-turn offset as DrawSegment, so the piece starts where it was
        // drawn.
        auto* const piece = new RMFParticle(image, segment.x, segment.y, segment.rotation - kPi / 2.0f, spin);
        piece->cel = isHead ? 0 : springCels[k % 2];
        piece->SetVelocity(velocityX, velocityY);
        // Keeps its horizontal speed and blends toward a fall of 3.
        piece->SetEndVelocity(velocityX, 3.0f);
        piece->SetVelocityBlendRate(0.05f);
        piece->SetFadeSpeed(16);
        particles->Add(piece);
    }
    if (IMAGE_STAR_4 != nullptr) {
        // The head's star burst is twice as big as a spring's.
        particles->AddFallingBurst(segment.x, segment.y, IMAGE_STAR_4, isHead ? 16 : 8, isHead ? 2.0f : 1.0f, 0.0f,
                                   0.0f, 0.0f, Color(200, 255, 0));
    }
}

// ---- punches ----

bool SpringClown::HeadMaskHits(int x, int y, int reach) const
{
    const HitMask* const mask = headMasks[ValidReach(reach)];
    if (mask == nullptr)
        return false;
    const Segment& head = segments[segmentCount - 1];
    // The mask is placed on the head with the same quarter-turn offset as the drawing, in degrees.
    return mask->HitTestRotated(x, y, TruncateToInt(head.x), TruncateToInt(head.y),
                                head.rotation * CircusFloor::kRadiansToDegrees - 90.0f);
}

int SpringClown::FindSpringSegmentAt(int x, int y, int reach) const
{
    const int growth = SpringReachGrowth(reach);
    // The cel's height lies along the spring.
    const int along = CircusFloor::CelHeight(IMAGE_CLOWN_SPRINGS) + growth;
    const int across = CircusFloor::CelWidth(IMAGE_CLOWN_SPRINGS) + growth;
    // Searches from just below the head down to the root, skipping the head and hidden segments;
    // the highest match wins.
    for (int i = segmentCount - 2; i >= 0; --i) {
        const Segment& segment = segments[i];
        if (!segment.visible)
            continue;
        if (PointInRotatedRect(TruncateToInt(segment.x), TruncateToInt(segment.y), across, along, x, y,
                               segment.rotation))
            return i;
    }
    return -1;
}

bool SpringClown::FlingFromLeft(bool fromLeft) const
{
    // Outside 225°–315° the clown's tilt decides the fling side; in between, the glove's side
    // decides.
    if (angle < 225.0f)
        return false;
    if (angle > 315.0f)
        return true;
    return fromLeft;
}

Smash* SpringClown::CreateSmashAt(int x, int y, int hits, bool autoAim, bool fromLeft, int reach, bool* touched)
{
    (void)autoAim;  // every caller aims at the point itself
    // A clown sunk below kPunchableExtension, or whose head is hidden, cannot be struck at all.
    if (extension < kPunchableExtension || !segments[segmentCount - 1].visible)
        return nullptr;
    // The head is tried first; the springs are tested only when the head misses.
    const bool onHead = HeadMaskHits(x, y, reach);
    const int springSegment = onHead ? -1 : FindSpringSegmentAt(x, y, reach);
    if (!onHead && springSegment < 0)
        return nullptr;
    // Set even when the clown can take no further punch, so the caller still knows the glove
    // struck something.
    if (touched != nullptr)
        *touched = true;
    // A clown already falling apart takes no further punch.
    if (hitsTaken >= hitPoints || state == STATE_KNOCKED_OUT)
        return nullptr;
    ClownSmash* smash = nullptr;
    if (onHead) {
        auto* const headSmash = new SpringClownSmash();
        const float dx = static_cast<float>(x) - GetHeadX();
        const float dy = static_cast<float>(y) - GetHeadY();
        // Distance and offset are stored so the smash point keeps following the moving, turning
        // head until it lands.
        headSmash->distance = std::sqrt(dx * dx + dy * dy);
        headSmash->offsetAngle = PunchOffsetAngle(dx, dy, headSmash->distance, GetHeadAngle());
        smash = headSmash;
    } else {
        auto* const springSmash = new SpringClownSpringSmash();
        springSmash->segment = springSegment;
        smash = springSmash;
    }
    smash->clown = this;
    smash->hits = hits;
    smash->fromLeft = FlingFromLeft(fromLeft);
    // The reach travels with the smash as its glove kind.
    smash->gloveKind = reach;
    return smash;
}

bool SpringClown::HitTest(int x, int y, int reach)
{
    // Tests only the head mask, never the springs.
    if (hitsTaken >= hitPoints)
        return false;
    return HeadMaskHits(x, y, reach);
}

void SpringClown::AddIfInRange(CircusTargetListener* board, int x, int y, float radiusSquared)
{
    // Fully beaten or hidden clowns are never offered to the auto aim.
    if (board == nullptr || hitsTaken >= hitPoints || HiddenFromAim())
        return;
    const float dx = static_cast<float>(x) - GetAimX();
    const float dy = static_cast<float>(y) - GetAimY();
    const float distanceSquared = dx * dx + dy * dy;
    // Only points strictly inside the radius count.
    if (distanceSquared < radiusSquared)
        board->AddAimCandidate(this, distanceSquared);
}

// Plays one of three smack sounds, panned to where the head is.
void SpringClown::PlaySmack(float screenX) { CircusFloor::PlayPanned(*kSmackSounds[CRand() % 3], screenX, 0); }

void SpringClown::PlayAway(float screenX) { CircusFloor::PlayPanned(*kAwaySounds[CRand() % 3], screenX, 0); }

void SpringClown::ShowImpact(float x, float y)
{
    // Restarts the star at half size, fully opaque and unturned; UpdateImpact then fades and grows
    // it.
    impactScale = 0.5f;
    impactAlpha = 1.0f;
    impactSpin = 0.0f;
    impactX = x;
    impactY = y;
    ParticleList* const particles = ParticlesOf(obstacle);
    if (particles != nullptr && IMAGE_STAR_4 != nullptr)
        particles->AddFallingBurst(x, y, IMAGE_STAR_4, 16, 2.0f, 0.0f, 0.0f, 0.0f, Color(64, 32, 0));
}

void SpringClown::TakePunch(int hits, bool fromLeft, float x, float y)
{
    if (state == STATE_KNOCKED_OUT) {
        // Already falling apart (a power punch got there first): no second knock-out.
        ShowImpact(x, y);
        return;
    }
    // The combo clock restarts only while fewer than 100 ticks have passed since the last hit; an
    // older clock is left as it is.
    if (CircusTargetListener* const board = Board(); board != nullptr && board->GetTicksSinceHit() < 100)
        board->SetTicksSinceHit(0);
    // May drop below zero. A power punch of 100 on a clown with 2 hits left gives -98 and still
    // knocks it out.
    hitsLeft -= hits;
    PlaySmack(GetHeadX());
    staminaAnim.Start();
    if (hitsLeft <= 0)
        KnockOut(fromLeft, hits);
    ShowImpact(x, y);
    stayTime += 50.0f;
}

void SpringClown::KnockOut(bool fromLeft, int hits)
{
    if (obstacle != nullptr)
        obstacle->NotifyBoard();
    state = STATE_KNOCKED_OUT;
    if (CRand() % 4 == 0)
        PlayAway(GetHeadX());
    // Only a clown that is not jumping makes its obstacle throw a pickup.
    if (!jumping && obstacle != nullptr)
        obstacle->ThrowPickup(TruncateToInt(GetHeadX()), TruncateToInt(GetHeadY()), 1);

    const int n = segmentCount;
    // Each segment's length and direction point at the next segment in the current layout; the
    // head has no next segment, so it copies the one below.
    for (int i = 0; i < n - 1; ++i) {
        Segment& segment = segments[i];
        float dx = segments[i + 1].x - segment.x;
        float dy = segments[i + 1].y - segment.y;
        segment.length = std::sqrt(dx * dx + dy * dy);
        Normalise(&dx, &dy);
        segment.directionX = dx;
        segment.directionY = dy;
    }
    Segment& head = segments[n - 1];
    head.directionX = segments[n - 2].directionX;
    head.directionY = segments[n - 2].directionY;

    // The head first flies up and away from the glove's side, then falls.
    flingBlend = 0.0f;
    // The start is perpendicular to the head plus a push up and away from the glove. A head
    // pointing straight up (0, -1) punched from the left gives (6, -5), and from the right gives
    // (-6, -5).
    const float hx = head.directionX;
    const float hy = head.directionY;
    if (fromLeft) {
        flingStart[0] = 5.0f - hy;
        flingStart[1] = hx - 5.0f;
    } else {
        flingStart[0] = hy - 5.0f;
        flingStart[1] = -hx - 5.0f;
    }
    // It ends drifting at half the horizontal speed while falling at 5.
    flingEnd[0] = 0.5f * flingStart[0];
    flingEnd[1] = 5.0f;
    piecesGone = 0;
    pieceTimer = 10.0f;
    if (CircusTargetListener* const board = Board())
        board->ScoreHit(10 * hitPoints, GetHeadX(), GetHeadY(), hits == 100, false);
}

void SpringClown::Laugh()
{
    // The face laughs every time, but the sound plays only when no clown has laughed within the
    // cooldown.
    laughAnim.Start();
    if (laughCooldown != 0)
        return;
    int r = 0;
    // Draws again until the pick differs from the previous sound; with six sounds this always
    // ends.
    do {
        r = CRand() % kLaughSoundCount;
    } while (r == lastLaughIndex);
    lastLaughIndex = r;
    CircusFloor::PlayPanned(*kLaughSounds[r], GetHeadX(), 0);
    // Blocks any clown's laugh sound for the next 100 ticks.
    laughCooldown = kLaughCooldownTicks;
}

void ShakeSpringClown(SpringClown* clown, bool fromLeft)
{
    // EaseWobbleSpeed brings this back toward the target at 0.025 per step unit; for a target of 1
    // that takes 280 units.
    clown->wobbleSpeed = 8.0f;
    // The wobble turns away from the glove.
    const float c = std::cos(clown->wobblePhase * kDegrees) * clown->wobbleDirection;
    if ((fromLeft && c < 0.0f) || (!fromLeft && c > 0.0f))
        clown->wobbleDirection = -clown->wobbleDirection;
    if (clown->bounceAmplitude == 0.0f) {
        if (std::cos(clown->bouncePhase * kDegrees) * clown->bounceSpeed > 0.0f)
            clown->bounceSpeed = -clown->bounceSpeed;
        clown->bounceAmplitude = -4.0f;
    }
}

// True for head and spring smashes alike, since both derive from ClownSmash.
bool HasTarget(Smash* smash) { return dynamic_cast<ClownSmash*>(smash) != nullptr; }

int SpringClownSmash::GetX()
{
    // A frozen smash keeps its stored point instead of following the clown.
    if (frozen)
        return frozenX;
    // At the moment of the punch headAngle + offsetAngle gives back the original direction; if the
    // head turns afterwards, the point turns with it.
    return TruncateToInt(clown->GetHeadX() + distance * std::cos(-(clown->GetHeadAngle() + offsetAngle)));
}

int SpringClownSmash::GetY()
{
    if (frozen)
        return frozenY;
    return TruncateToInt(clown->GetHeadY() + distance * std::sin(-(clown->GetHeadAngle() + offsetAngle)));
}

// A punch that lands on a spring clown shakes it, and it takes the punch at the punch's point.
void LandSpringClownPunch(ClownSmash& smash)
{
    // A frozen smash lands nothing on the clown.
    if (smash.frozen)
        return;
    ShakeSpringClown(smash.clown, smash.fromLeft);
    const float px = static_cast<float>(smash.GetX());
    const float py = static_cast<float>(smash.GetY());
    smash.clown->TakePunch(smash.hits, smash.fromLeft, px, py);
}

void SpringClownSmash::Apply() { LandSpringClownPunch(*this); }

// A spring smash lands wherever its segment is now.
int SpringClownSpringSmash::GetX() { return frozen ? frozenX : TruncateToInt(clown->GetSegmentX(segment)); }
int SpringClownSpringSmash::GetY() { return frozen ? frozenY : TruncateToInt(clown->GetSegmentY(segment)); }

void SpringClownSpringSmash::Apply() { LandSpringClownPunch(*this); }

// ---- drawing ----

void SpringClown::DrawSegment(Graphics* g, int index, Image* image, int cel)
{
    const Segment& segment = segments[index];
    // Segments already thrown off (below piecesGone), hidden segments and missing pictures are
    // skipped.
    if (image == nullptr || index < piecesGone || !segment.visible)
        return;
    Transform2D transform;
    transform.RotateRad(segment.rotation - kPi / 2.0f);
    g->DrawImageTransformRegionF(image, transform, image->GetCelRect(cel), segment.x, segment.y);
}

void SpringClown::DrawSpringBase(Graphics* g)
{
    // DrawSpringBase and Draw together cover each spring segment once: segments 0 to 2 here and 3
    // up to segmentCount - 2 in Draw.
    for (int i = 0; i < 3 && i < segmentCount - 1; ++i)
        DrawSegment(g, i, IMAGE_CLOWN_SPRINGS, springCels[i % 2]);
}

void SpringClown::Draw(Graphics* g)
{
    for (int i = 3; i <= segmentCount - 2; ++i)
        DrawSegment(g, i, IMAGE_CLOWN_SPRINGS, springCels[i % 2]);
    const int headIndex = segmentCount - 1;
    const Segment& head = segments[headIndex];
    if (headIndex >= piecesGone && head.visible && headImage != nullptr) {
        // The laugh cel is shown only while the laugh animation runs.
        DrawSegment(g, headIndex, headImage, laughAnim.IsFinished() ? 0 : laughAnim.GetCel());
        if (highlight > 0.0f && glowImage != nullptr) {
            Transform2D transform;
            transform.RotateRad(head.rotation - kPi / 2.0f);
            g->SetColorizeImages(true);
            // The glow is drawn once normally and once additively at 15% strength; highlight 0.5
            // gives alphas 127 and 19.
            g->SetColor(Color(240, 255, 80, static_cast<int>(highlight * 255.0f)));
            g->DrawImageTransformF(glowImage, transform, head.x, head.y);
            g->SetDrawMode(DRAWMODE_ADDITIVE);
            g->SetColor(Color(240, 255, 80, static_cast<int>(highlight * 255.0f * 0.15f)));
            g->DrawImageTransformF(glowImage, transform, head.x, head.y);
            g->SetDrawMode(DRAWMODE_NORMAL);
            g->SetColorizeImages(false);
        }
    }
    DrawImpact(g);
}

void SpringClown::DrawImpact(Graphics* g)
{
    if (impactAlpha <= 0.0f || IMAGE_CLOWN_3_SMACK == nullptr)
        return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(impactAlpha * 255.0f)));
    Transform2D transform;
    transform.RotateRad(impactSpin);
    // An outer star is drawn normally, then an additive inner one at three quarters of its size
    // spinning the other way.
    transform.Scale(impactScale, impactScale);
    g->DrawImageTransformF(IMAGE_CLOWN_3_SMACK, transform, impactX, impactY);
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    Transform2D inner;
    inner.RotateRad(-impactSpin);
    inner.Scale(0.75f * impactScale, 0.75f * impactScale);
    g->DrawImageTransformF(IMAGE_CLOWN_3_SMACK, inner, impactX, impactY);
    g->SetColorizeImages(false);
    g->SetDrawMode(DRAWMODE_NORMAL);
}

void SpringClown::DrawHitIcons(Graphics* g)
{
    // Icons appear only for multi-hit clowns that still have hits left.
    if (iconAlpha <= 0 || hitPoints <= 1 || hitsLeft <= 0 || IMAGE_CLOWN_STAMINA == nullptr)
        return;
    // At most four icons, one for each bobbing phase.
    const int icons = std::min(hitsLeft, 4);
    int x0 = TruncateToInt(iconRowX) + TruncateToInt(anchorX);
    // Keeps the row on the screen; with 3 hits left its left edge stays between 16 and 712.
    x0 = std::max(x0, 16);
    x0 = std::min(x0, 784 - kIconSpacing * hitsLeft);
    const int y0 = TruncateToInt(anchorY) - 27;
    const bool fading = iconAlpha < 255;
    if (fading) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, iconAlpha));
    }
    for (int i = 0; i < icons; ++i) {
        // Only the rightmost remaining icon plays the stamina animation; the others show cel 0.
        const int cel = i == hitsLeft - 1 ? staminaAnim.GetCel() : 0;
        g->DrawImageRegionF(IMAGE_CLOWN_STAMINA, static_cast<float>(x0 + kIconSpacing * i),
                            static_cast<float>(y0) + 2.0f * std::sin(iconPhases[i]),
                            IMAGE_CLOWN_STAMINA->GetCelRect(cel));
    }
    if (fading)
        g->SetColorizeImages(false);
}

// ---- the eight variants ----

namespace {

struct VariantTraits {
    Image* const* head;
    Image* const* glow;
    int hitPoints;
    float wobbleSpeedTarget;
    float wobbleAmplitude;
    float stayTicks;
    int segments;
};

// Indexed by variant number minus 1.
const VariantTraits kVariantTraits[SpringClown::kVariants] = {
    {&IMAGE_CLOWN_1, &IMAGE_CLOWN_1_GLOW, 3, 1.0f, 25.0f, 300.0f, 4},
    {&IMAGE_CLOWN_2, &IMAGE_CLOWN_2_GLOW, 2, 1.5f, 15.0f, 400.0f, 5},
    {&IMAGE_CLOWN_3, &IMAGE_CLOWN_3_GLOW, 1, 1.0f, 10.0f, 400.0f, 6},
    {&IMAGE_CLOWN_4, &IMAGE_CLOWN_4_GLOW, 1, 1.5f, 20.0f, 300.0f, 5},
    {&IMAGE_CLOWN_5, &IMAGE_CLOWN_5_GLOW, 1, 1.0f, 15.0f, 200.0f, 6},
    {&IMAGE_CLOWN_6, &IMAGE_CLOWN_6_GLOW, 2, 1.0f, 15.0f, 300.0f, 5},
    {&IMAGE_CLOWN_7, &IMAGE_CLOWN_7_GLOW, 1, 2.0f, 11.0f, 300.0f, 6},
    {&IMAGE_CLOWN_8, &IMAGE_CLOWN_8_GLOW, 1, 1.5f, 10.0f, 400.0f, 6},
};

void SetUpVariant(SpringClown* clown, int variant, float stayFactor)
{
    const VariantTraits& traits = kVariantTraits[variant - 1];
    clown->headImage = *traits.head;
    clown->glowImage = *traits.glow;
    clown->UseVariantMasks(variant);
    clown->SetHitPoints(traits.hitPoints);
    clown->wobbleSpeedTarget = traits.wobbleSpeedTarget;
    clown->wobbleAmplitude = traits.wobbleAmplitude;
    // Scaled by the caller's factor and then by 0.75; variant 1 at factor 1 stays 225.
    clown->stayTime = stayFactor * traits.stayTicks * 0.75f;
    // Set last, so the rebuild inside SetSegmentCount lays out the final count.
    clown->SetSegmentCount(traits.segments);
}

}  // namespace

ClownOne::ClownOne(float stayFactor) { SetUpVariant(this, 1, stayFactor); }
ClownTwo::ClownTwo(float stayFactor) { SetUpVariant(this, 2, stayFactor); }
ClownThree::ClownThree(float stayFactor) { SetUpVariant(this, 3, stayFactor); }
ClownFour::ClownFour(float stayFactor) { SetUpVariant(this, 4, stayFactor); }
ClownFive::ClownFive(float stayFactor) { SetUpVariant(this, 5, stayFactor); }
ClownSix::ClownSix(float stayFactor) { SetUpVariant(this, 6, stayFactor); }

ClownSeven::ClownSeven(float stayFactor)
{
    SetUpVariant(this, 7, stayFactor);
    // Variant seven draws its springs from cels 2 and 3.
    springCels[0] = 2;
    springCels[1] = 3;
}

ClownEight::ClownEight(float stayFactor) { SetUpVariant(this, 8, stayFactor); }

}  // namespace Vorn
