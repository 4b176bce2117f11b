/*
 * Implements collectable bonuses that fly, swirl or drop onto a floor, are pulled toward an aim
 * point, and are collected once close to it. Per-kind settings come from a table indexed by kind:
 * image and cel, glow, floor rule, hit-mask family, burst colour, sound and lifetime factors.
 * SetKind copies these into the pickup. The owner calls Update to move it, Tick to learn its state
 * (collected, alive or gone), and Draw. CreateHitMasks fills the shared mask table that SetKind
 * reads, so it has to run first for pickups to get masks. When the lifetime runs out the pickup
 * shrinks, and it is gone at zero scale.
 */
#include "game/kit/Pickup.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "engine/widgets/BonusListener.h"
#include "game/kit/KitHost.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/HitMask.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

// Number of Pickup objects in existence: raised in the constructor and lowered in the destructor.
int LivePickupCount = 0;

namespace {

constexpr float kTwoPi = 6.2831855f;
// Progress from which the magnet may pull the pickup.
constexpr float kMagnetStart = 0.25f;
// About 173 pixels from the aim point.
constexpr float kMagnetReach = 30000.0f;  // squared pixels
// About 32 pixels; anything closer counts as collected.
constexpr float kCollectReach = 1000.0f;  // squared pixels
// Fast bonuses move at 70% of the step and are never pulled by the magnet.
constexpr float kFastBonusPace = 0.7f;

// How the floor offset is derived from the image; see FloorOffsetOf.
enum class FloorRule { CelHeight, ImageHeightLess9, HalfImageHeight };

// The twelve shared mask families, in the order of the kind table.
enum MaskFamily {
    MASKS_NONE = -1,
    MASKS_SLOT_MACHINE,
    MASKS_FAST_BONUS,
    MASKS_TICKET,
    MASKS_LARGE_CAKE,
    MASKS_SUPER_CAKE,
    MASKS_WEDDING_CAKE,
    MASKS_LARGE_GLOVES,
    MASKS_GOLDEN_GLOVES,
    MASKS_POWER_PUNCH,
    MASKS_LONG_BLOWPIPE,
    MASKS_BRILLIANT_BLOWPIPE,
    MASKS_BLOWPIPE_BATTERY,
    MASK_FAMILY_COUNT
};

// One row of the kind table. Images and the sound are held by address, so the globals are read
// when SetKind or the sound call runs, not when the table is built. collectGap goes to the sound
// player as its minimum gap; the lifetime factors scale the remaining lifetime in ShortenLifetime.
struct KindInfo {
    Image** image;
    int cel;
    Image** glow;
    FloorRule floorRule;
    int maskFamily;
    Color burst;
    int* collectSound;
    int collectGap;
    float lifetimeFactor;
    float droppingLifetimeFactor;
};

const Color kGold(255, 200, 0);

// Indexed by kind. The four tokens share one image and differ by cel and burst colour, and they
// are the only kinds with no hit mask and a non-zero sound gap.
const KindInfo kKinds[PICKUP_KIND_COUNT] = {
    {&IMAGE_TOKENS, 0, &IMAGE_TOKEN_GLOW, FloorRule::CelHeight, MASKS_NONE, Color(255, 255, 64), &SOUND_TOKEN, 15,
     0.25f, 0.5f},
    {&IMAGE_TOKENS, 1, &IMAGE_TOKEN_GLOW, FloorRule::CelHeight, MASKS_NONE, Color(64, 255, 64), &SOUND_TOKEN, 15,
     0.25f, 0.5f},
    {&IMAGE_TOKENS, 2, &IMAGE_TOKEN_GLOW, FloorRule::CelHeight, MASKS_NONE, Color(255, 64, 64), &SOUND_TOKEN, 15,
     0.25f, 0.5f},
    {&IMAGE_TOKENS, 3, &IMAGE_TOKEN_GLOW, FloorRule::CelHeight, MASKS_NONE, Color(64, 64, 255), &SOUND_TOKEN, 15,
     0.25f, 0.5f},
    {&IMAGE_SLOT_MACHINE, 0, &IMAGE_SLOT_MACHINE_GLOW, FloorRule::CelHeight, MASKS_SLOT_MACHINE, kGold,
     &SOUND_SLOT_MACHINE, 0, 0.5f, 0.75f},
    {&IMAGE_FAST_BONUS, 0, &IMAGE_FAST_GLOW, FloorRule::ImageHeightLess9, MASKS_FAST_BONUS, Color(255, 96, 64),
     &SOUND_ZINGAROO, 0, 0.5f, 0.5f},
    {&IMAGE_TICKET_BONUS, 0, &IMAGE_TICKET_GLOW, FloorRule::CelHeight, MASKS_TICKET, kGold, &SOUND_TICKET, 0, 0.5f,
     0.75f},
    {&IMAGE_TICKET_BONUS, 1, &IMAGE_TICKET_GLOW, FloorRule::CelHeight, MASKS_TICKET, Color(64, 255, 64),
     &SOUND_TICKET, 0, 0.5f, 0.75f},
    {&IMAGE_TICKET_BONUS, 2, &IMAGE_TICKET_GLOW, FloorRule::CelHeight, MASKS_TICKET, Color(255, 64, 64),
     &SOUND_TICKET, 0, 0.5f, 0.75f},
    {&IMAGE_LARGE_CAKE_BONUS, 0, &IMAGE_LARGE_CAKE_GLOW, FloorRule::CelHeight, MASKS_LARGE_CAKE, kGold, &SOUND_AMO,
     0, 0.3f, 0.75f},
    {&IMAGE_SUPER_CAKE_BONUS, 0, &IMAGE_SUPER_CAKE_GLOW, FloorRule::CelHeight, MASKS_SUPER_CAKE, kGold, &SOUND_AMO,
     0, 0.3f, 0.75f},
    {&IMAGE_WEDDING_CAKE_BONUS, 0, &IMAGE_WEDDING_CAKE_GLOW, FloorRule::CelHeight, MASKS_WEDDING_CAKE, kGold,
     &SOUND_AMO, 0, 0.5f, 0.75f},
    {&IMAGE_LARGE_GLOVES_BONUS, 0, &IMAGE_LARGE_GLOVES_GLOW, FloorRule::CelHeight, MASKS_LARGE_GLOVES, kGold,
     &SOUND_AMO, 0, 0.3f, 0.75f},
    {&IMAGE_GOLDEN_GLOVES_BONUS, 0, &IMAGE_GOLDEN_GLOVES_GLOW, FloorRule::CelHeight, MASKS_GOLDEN_GLOVES, kGold,
     &SOUND_AMO, 0, 0.3f, 0.75f},
    {&IMAGE_POWER_PUNCH_BONUS, 0, &IMAGE_POWER_PUNCH_GLOW, FloorRule::CelHeight, MASKS_POWER_PUNCH, kGold,
     &SOUND_AMO, 0, 0.5f, 0.75f},
    {&IMAGE_LONG_BLOWPIPE_BONUS, 0, &IMAGE_LONG_BLOWPIPE_GLOW, FloorRule::HalfImageHeight, MASKS_LONG_BLOWPIPE,
     kGold, &SOUND_AMO, 0, 0.3f, 0.75f},
    {&IMAGE_BRILLIANT_BLOWPIPE_BONUS, 0, &IMAGE_BRILLIANT_BLOWPIPE_GLOW, FloorRule::HalfImageHeight,
     MASKS_BRILLIANT_BLOWPIPE, kGold, &SOUND_AMO, 0, 0.3f, 0.75f},
    {&IMAGE_BLOWPIPE_BATTERY_BONUS, 0, &IMAGE_BLOWPIPE_BATTERY_GLOW, FloorRule::HalfImageHeight,
     MASKS_BLOWPIPE_BATTERY, kGold, &SOUND_AMO, 0, 0.5f, 0.75f},
};

// Indexed by MaskFamily, whose order has to match this list.
Image** const kMaskImages[MASK_FAMILY_COUNT] = {
    &IMAGE_SLOT_MACHINE_MASK,        &IMAGE_FAST_BONUS_MASK,         &IMAGE_TICKET_BONUS_MASK,
    &IMAGE_LARGE_CAKE_BONUS_MASK,    &IMAGE_SUPER_CAKE_BONUS_MASK,   &IMAGE_WEDDING_CAKE_BONUS_MASK,
    &IMAGE_LARGE_GLOVES_BONUS_MASK,  &IMAGE_GOLDEN_GLOVES_BONUS_MASK, &IMAGE_POWER_PUNCH_BONUS_MASK,
    &IMAGE_LONG_BLOWPIPE_BONUS_MASK, &IMAGE_BRILLIANT_BLOWPIPE_BONUS_MASK, &IMAGE_BLOWPIPE_BATTERY_BONUS_MASK,
};

// Shared by all pickups, with one mask per family and mask cel; null until CreateHitMasks fills
// it.
HitMask* gMasks[MASK_FAMILY_COUNT][Pickup::kMaskCels] = {};

const KindInfo& InfoOf(int kind)
{
    // An out-of-range kind reads the first row rather than reading past the table.
    return kKinds[kind >= 0 && kind < PICKUP_KIND_COUNT ? kind : 0];
}

int FloorOffsetOf(const KindInfo& info, const Image* image)
{
    if (image == nullptr)
        return 0;
    switch (info.floorRule) {
    case FloorRule::ImageHeightLess9:
        // A 60 pixel tall image gives an offset of 51.
        return image->GetHeight() - 9;
    case FloorRule::HalfImageHeight:
        return image->GetHeight() / 2;
    case FloorRule::CelHeight:
        break;
    }
    // CelHeight, and any rule not listed above, use the cel height.
    return image->GetCelHeight();
}

void PlaySound(int soundId, int minGap)
{
    // Without a sound player the call does nothing.
    if (KitSoundPlayer() != nullptr)
        KitSoundPlayer()->Play(soundId, minGap);
}

}  // namespace

void Pickup::CreateHitMasks()
{
    // The old masks are freed first, so a repeated call replaces them.
    FreeHitMasks();
    for (int family = 0; family < MASK_FAMILY_COUNT; ++family) {
        for (int column = 0; column < kMaskCels; ++column) {
            HitMask* const mask = new HitMask();
            // Each column of the family's mask image becomes the mask for that cel index.
            HitMask::CreateFromCel(mask, *kMaskImages[family], column);
            gMasks[family][column] = mask;
        }
    }
}

void Pickup::FreeHitMasks()
{
    for (auto& family : gMasks) {
        for (HitMask*& mask : family)
            HitMask::Delete(mask);
    }
}

Pickup::Pickup(BonusListener* listener, int kindToBe) : bonusListener(listener)
{
    ++LivePickupCount;
    // A random lifetime of 300 to 499. Scale is set to 1 before SetKind because SetKind lowers it
    // only for the slot machine.
    lifetime = static_cast<float>(CRand() % 200 + 300);
    scale = 1.0f;
    SetKind(kindToBe);
}

Pickup::~Pickup()
{
    --LivePickupCount;
}

void Pickup::SetKind(int newKind)
{
    const KindInfo& info = InfoOf(newKind);
    // An out-of-range kind is stored as 0, matching the row InfoOf returned.
    kind = newKind >= 0 && newKind < PICKUP_KIND_COUNT ? newKind : 0;
    image = *info.image;
    cel = info.cel;
    glowImage = *info.glow;
    floorOffset = FloorOffsetOf(info, image);
    for (int i = 0; i < kMaskCels; ++i)
        hitMasks[i] = info.maskFamily == MASKS_NONE ? nullptr : gMasks[info.maskFamily][i];
    glowStep = 8;
    // A random start level, so pickups made together glow out of step.
    glowLevel = CRand() % 256;
    if (kind == PICKUP_SLOT_MACHINE)
        scale = 0.25f;
    width = image != nullptr ? image->GetCelWidth() : 0;
    height = image != nullptr ? image->GetCelHeight() : 0;
    // Centres the glow over the cel: a 40-wide cel under a 60-wide glow gives -10.
    glowOffsetX = glowImage != nullptr ? (width - glowImage->GetCelWidth()) / 2 : 0;
    glowOffsetY = glowImage != nullptr ? (height - glowImage->GetCelHeight()) / 2 : 0;
}

float Pickup::GetCenterX() const
{
    return x + static_cast<float>(width) * 0.5f;
}

float Pickup::GetCenterY() const
{
    return y + static_cast<float>(height) * 0.5f;
}

void Pickup::SetCenter(float cx, float cy)
{
    x = cx - static_cast<float>(width) * 0.5f;
    y = cy - static_cast<float>(height) * 0.5f;
}

void Pickup::SetStartVelocity(float vx, float vy)
{
    startVx = vx;
    startVy = vy;
}

void Pickup::SetEndVelocity(float vx, float vy)
{
    endVx = vx;
    endVy = vy;
}

void Pickup::SetFloor(float floorY)
{
    // floor is the top-left y at which the pickup rests, so its base lands on floorY.
    floor = floorY - static_cast<float>(floorOffset);
}

void Pickup::StartSwirl()
{
    swirl = true;
    // Starts at π and turns backwards at 0.025 to 0.05 radians per unit step.
    swirlAngle = 3.1415927f;
    swirlSpeed = -(RandomFloat(0.025f) + 0.025f);
}

void Pickup::StartDropping()
{
    dropping = true;
    // A dropping pickup lives longer: 600 to 799.
    lifetime = static_cast<float>(CRand() % 200 + 600);
}

void Pickup::Update(float step, int aimX, int aimY)
{
    if (collected)
        return;
    const float d = kind == PICKUP_FAST_BONUS ? step * kFastBonusPace : step;
    float e = 0.0f;
    if (progress >= kMagnetStart && kind != PICKUP_FAST_BONUS) {
        // The magnet may collect the pickup, in which case it stops here without moving. Otherwise
        // its strength e damps the flight in Move.
        e = ApplyMagnet(d, aimX, aimY);
        if (collected)
            return;
    }
    Move(d, e);
    AgeAndScale(d);
    AdvanceProgress(d);
}

float Pickup::ApplyMagnet(float d, int aimX, int aimY)
{
    // Horizontal distance from the centre to the aim, using the integer half width.
    const float dx = static_cast<float>(aimX) - (x + static_cast<float>(width / 2));
    // While the floor is above the aim, the vertical pull is toward the floor rather than the aim.
    const float dy = floor < static_cast<float>(aimY) ? floor - y
                                                      : static_cast<float>(aimY) - (y + static_cast<float>(height / 2));
    const float t = dx * dx + dy * dy;
    if (t > kMagnetReach || magnetOff)
        return 0.0f;
    if (t < kCollectReach) {
        collected = true;
        return 0.0f;
    }
    // Strength e is 1 at the aim and 0 at the edge of the reach, and the pull k grows with
    // progress past kMagnetStart. With d = 1, t = 15000 and progress 0.75: e = 0.5 and k = 0.5 ×
    // 0.05 × 0.5 × 2 = 0.025.
    const float e = 1.0f - t / kMagnetReach;
    const float k = d * e * 0.05f * (progress - kMagnetStart) * 2.0f;
    // The horizontal pull applies only while the pickup is still above the floor.
    if (floor > y)
        x += dx * k;
    y += dy * k;
    return e;
}

void Pickup::MoveAlongFlight(float d, float f)
{
    // Velocity slides from start to end as progress goes from 0 to 1; f = 1 - e lowers it while
    // the magnet pulls.
    x += f * (progress * endVx + (1.0f - progress) * startVx) * d;
    y += f * (progress * endVy + (1.0f - progress) * startVy) * d;
}

void Pickup::Move(float d, float e)
{
    const float f = 1.0f - e;
    // Swirling and dropping: the pickup flies until it reaches the floor, then only swirls.
    if (swirl && dropping) {
        MoveAlongFlight(d, f);
        if (floor <= y) {
            dropping = false;
            y = floor;
        }
    } else if (swirl) {
        // The start velocity fades out as progress grows, and the circle traced by the swirl angle
        // fades in.
        x += ((1.0f - progress) * startVx - progress * std::sin(swirlAngle)) * d;
        y += ((1.0f - progress) * startVy + progress * std::cos(swirlAngle)) * d;
        swirlAngle += swirlSpeed * d;
    } else if (landed) {
        // A landed pickup falls only while the magnet isn't pulling, and never goes below the
        // floor.
        if (e == 0.0f)
            y += (progress * endVy + (1.0f - progress) * startVy) * d;
        if (y > floor)
            y = floor;
    } else {
        MoveAlongFlight(d, f);
        // Passing the floor lands the pickup. y snaps to the floor, the horizontal end velocity is
        // cleared, and progress jumps to 1, so the landed branch then uses the end vertical
        // velocity.
        if (floor < y) {
            landed = true;
            y = floor;
            endVx = 0.0f;
            progress = 1.0f;
        }
    }
}

void Pickup::AgeAndScale(float d)
{
    const float g = d * 0.01f;
    if (lifetime > 0.0f) {
        if (scale < 1.0f)
            scale = std::min(scale + g, 1.0f);
        lifetime -= d;
        // The disappear sound plays once, on the step where lifetime crosses to zero. Expire sets
        // lifetime to zero directly and so skips the sound.
        if (lifetime <= 0.0f)
            PlaySound(SOUND_BONUS_DISAPPEAR, 0);
    } else {
        // An expired pickup shrinks by 0.05 a step, from full size to nothing in 20 unit steps.
        scale = std::max(scale - d * 0.05f, 0.0f);
    }
}

void Pickup::AdvanceProgress(float d)
{
    if (progress >= 1.0f)
        return;
    const float before = progress;
    // Progress goes from 0 to 1 over 100 unit steps; the listener is told once, on the step it
    // crosses 0.5.
    progress = std::min(progress + d * 0.01f, 1.0f);
    if (bonusListener != nullptr && before < 0.5f && progress >= 0.5f)
        bonusListener->OnBonusAppeared(this);
}

int Pickup::Tick()
{
    if (collected)
        return kCollected;
    // A sparkle is spawned on ticks where CRand() % 3 is 0.
    if (kind == PICKUP_SLOT_MACHINE && CRand() % 3 == 0)
        SpawnSlotMachineSparkle();
    PulseGlow();
    // Gone only when the lifetime is over and the shrink has reached zero scale.
    return lifetime > 0.0f || scale > 0.0f ? kAlive : kGone;
}

void Pickup::SpawnSlotMachineSparkle()
{
    const float a = RandomFloat(kTwoPi);
    const float rx = RandomFloat(static_cast<float>(width) / 4.0f);
    const float ry = RandomFloat(static_cast<float>(height) / 4.0f);
    // A random point inside an ellipse up to a quarter of the size across, centred horizontally
    // and a quarter of the height down from the top.
    const float px = x + static_cast<float>(width) * 0.5f + rx * std::cos(a);
    const float py = y + static_cast<float>(height) / 4.0f + ry * std::sin(a);
    // A random whole-degree rotation, converted to radians.
    const float rotation = static_cast<float>(CRand() % 360) * 0.017453292f;
    const float spin = RandomFloat(0.2f) - 0.1f;
    static const Color kColours[4] = {Color(255, 255, 0), Color(0, 255, 0), Color(255, 0, 0), Color(0, 0, 255)};
    const Color colour = kColours[CRand() % 4];
    // The star is thrown along the same angle as its offset and fades in; without a particle list
    // it is deleted.
    AddOrDelete(particles, NewFallingStar(IMAGE_SMALL_STAR, px, py, rotation, spin, a, colour, true));
}

void Pickup::PulseGlow()
{
    BounceGlow(glowLevel, glowStep);
}

void Pickup::Draw(Graphics* g)
{
    if (scale != 1.0f)
        g->SetScale(scale, scale, x + static_cast<float>(width) * 0.5f, y + static_cast<float>(floorOffset));
    if (image != nullptr)
        g->DrawImageCel(image, static_cast<int>(x), static_cast<int>(y), cel);
    if (glowImage != nullptr) {
        // A glow level of 0 gives grey 128 and a level of 255 gives 255, which sets the brightness
        // of the additive glow.
        const int grey = glowLevel / 2 + 128;
        // The previous mode and colourise flag are restored rather than reset.
        const int oldMode = g->GetDrawMode();
        const bool oldColorize = g->GetColorizeImages();
        g->SetColorizeImages(true);
        g->SetColor(Color(grey, grey, grey));
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->DrawImage(glowImage, static_cast<int>(x + static_cast<float>(glowOffsetX)),
                     static_cast<int>(y + static_cast<float>(glowOffsetY)));
        g->SetDrawMode(oldMode);
        g->SetColorizeImages(oldColorize);
    }
    // Scale is reset every time, even when it was never changed.
    g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
}

bool Pickup::HitTest(int atX, int atY, int maskCel) const
{
    if (maskCel < 0 || maskCel >= kMaskCels || hitMasks[maskCel] == nullptr)
        return false;
    // The mask is placed kMaskMargin up and left of the pickup's top-left corner.
    return hitMasks[maskCel]->HitTestAt(atX, atY, static_cast<int>(x) - kMaskMargin,
                                        static_cast<int>(y) - kMaskMargin);
}

void Pickup::SpawnCollectBurst()
{
    const KindInfo& info = InfoOf(kind);
    if (particles != nullptr)
        particles->AddFallingBurst(GetCenterX(), GetCenterY(), IMAGE_STAR_4, 30, 1.0f, 0.0f, 0.0f, -16.0f,
                                   info.burst);
    PlaySound(*info.collectSound, info.collectGap);
}

void Pickup::ShortenLifetime()
{
    const KindInfo& info = InfoOf(kind);
    // A token with 400 left keeps 100; the same token while dropping, with 700 left, keeps 350.
    lifetime *= dropping ? info.droppingLifetimeFactor : info.lifetimeFactor;
}

void Pickup::Expire()
{
    // With the magnet off and lifetime at zero, the pickup starts shrinking on the next update and
    // the magnet can no longer collect it.
    magnetOff = true;
    lifetime = 0.0f;
}

}  // namespace Vorn
