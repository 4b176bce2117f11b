/*
 * Implements the prop families and their per-kind layout tables. Each family's AttachTarget first
 * lets the base take the clown, then places and angles it from its layout, and may fire a cannon
 * or choose a side. SetThrowChoice and AttachTarget between them fill the throw fields that the
 * base uses when it throws pickups. Each Draw layers body, clown or manager, overlay, pickups and
 * particles (DrawBase) and hit icons in an order that decides what covers what. Jumpers add a
 * cooldown that keeps them occupied after a knock-out.
 */
#include "game/circus/ObstacleKinds.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/ObstacleSupport.h"
#include "game/circus/SpringClown.h"
#include "game/kit/Particles.h"

namespace Vorn {

namespace {

// Every clip rectangle below assumes an 800 by 600 screen.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// A prop this near an edge never puts its clown on that side.
constexpr int kLeftSideLimit = 128;
// Compared with the prop's right edge, x plus the body's width, not with x.
constexpr int kRightSideLimit = 672;

// Restores the full-screen clip after a narrowed one, so later drawing is not cut off.
void ClipToScreen(Graphics* g) { g->SetClipRect(0, 0, kScreenWidth, kScreenHeight); }

// The whole clown, standing in the open.
void DrawClownWhole(Graphics* g, SpringClown* clown)
{
    // The spring base goes down first, so the clown is drawn over it.
    clown->DrawSpringBase(g);
    clown->Draw(g);
}

}  // namespace

// ---- the kinds' layouts ----

const HollowPropLayout kGreenBoxLayout{
    &IMAGE_GREEN_BOX_OBSTACLE, &IMAGE_GREEN_BOX_OBSTACLE_OVERLAY, 97, true, 48, 28,
    {48, 36, 270.0f, 46, 12, {0.0f, -1.0f, 1.0f, false}},
    0, 10, PropClip::BelowRow, 25, false, 0, 0, 0.0f};

// Fields in order: body, overlay, depthOffset, showsManager, pivot, clown spot {anchor, angle,
// throw point, speeds}, overlay offset, clip kind, clipOffset, cannon, muzzle, smokeDriftX. Unlike
// the green box, the tin throws any choice above 2 at choice 2's speed.
const HollowPropLayout kBlueTinLayout{
    &IMAGE_BLUE_TIN_OBSTACLE, &IMAGE_BLUE_TIN_OBSTACLE_OVERLAY, 105, true, 77, 25,
    {77, 32, 270.0f, 78, 8, {0.0f, -1.25f, 1.0f, true}},
    32, 11, PropClip::BelowRow, 23, false, 0, 0, 0.0f};

const HollowPropLayout kHeartBoxLayout{
    &IMAGE_HEART_BOX_OBSTACLE, &IMAGE_HEART_BOX_OBSTACLE_OVERLAY, 95, true, 52, 30,
    {52, 39, 270.0f, 49, 11, {0.0f, -1.0f, 1.0f, true}},
    0, 9, PropClip::BelowRow, 26, false, 0, 0, 0.0f};

// The cannons never show the manager. Their muzzle coincides with the throw point, here (192, 23),
// so smoke and pickups leave from the same spot. At 350 degrees the clown points a little above
// due right.
const HollowPropLayout kCannonRightLayout{
    &IMAGE_CANNON_RIGHT_OBSTACLE, &IMAGE_CANNON_RIGHT_OBSTACLE_OVERLAY, 123, false, 0, 0,
    {173, 25, 350.0f, 192, 23, {-1.0f, -2.8f, 0.5f, true}},
    174, 0, PropClip::RightOfColumn, 179, true, 192, 23, 2.0f};

// The mirror of the right cannon: 190 degrees points a little above due left, and the smoke drifts
// left at -2.0.
const HollowPropLayout kCannonLeftLayout{
    &IMAGE_CANNON_LEFT_OBSTACLE, &IMAGE_CANNON_LEFT_OBSTACLE_OVERLAY, 123, false, 0, 0,
    {27, 25, 190.0f, 11, 23, {1.0f, -0.5f, 2.8f, true}},
    11, 0, PropClip::LeftOfColumn, 23, true, 11, 23, -2.0f};

// Fields: body, depthOffset, pivot, then the left, top and right spots indexed by ClownSide, then
// clipsManager and its row.
const SideChoosingLayout kStripedBallLayout{
    &IMAGE_STRIPED_BALL_OBSTACLE, 105, 52, 11,
    {{20, 26, 225.0f, 3, 6, {0.5f, -0.25f, 1.5f, true}},
     {52, 11, 270.0f, 51, -12, {0.0f, -1.0f, 1.0f, true}},
     {85, 26, 315.0f, 99, 6, {-0.5f, -1.5f, 0.25f, true}}},
    false, 0};

const SideChoosingLayout kStarBallLayout{
    &IMAGE_STAR_BALL_OBSTACLE, 93, 47, 16,
    {{21, 20, 225.0f, 3, 5, {0.5f, -0.25f, 1.5f, true}},
     {47, 8, 270.0f, 45, -11, {0.0f, -1.0f, 1.0f, true}},
     {74, 20, 315.0f, 88, 4, {-0.5f, -1.5f, 0.25f, true}}},
    false, 0};

const SideChoosingLayout kPinkPedestalLayout{
    &IMAGE_PINK_PEDESTAL_OBSTACLE, 92, 61, 10,
    {{30, 37, 225.0f, 4, 28, {0.75f, -0.4f, 1.9f, true}},
     {61, 6, 270.0f, 58, -11, {0.0f, -0.9f, 0.9f, true}},
     {92, 37, 315.0f, 118, 28, {-0.75f, -1.9f, 0.4f, true}}},
    false, 0};

const SideChoosingLayout kOrangePedestalLayout{
    &IMAGE_ORANGE_PEDESTAL_OBSTACLE, 148, 58, 10,
    {{28, 78, 225.0f, 0, 62, {0.75f, -0.4f, 1.9f, true}},
     {58, 6, 270.0f, 58, -11, {0.0f, -0.9f, 0.9f, true}},
     {89, 78, 325.0f, 116, 62, {-0.75f, -1.9f, 0.4f, true}}},
    false, 0};

// Only the stand clips its manager, at row y + 105.
const SideChoosingLayout kStandLayout{
    &IMAGE_STAND_OBSTACLE, 114, 124, 8,
    {{50, 38, 250.0f, 31, 18, {1.0f, -0.5f, 2.8f, true}},
     {124, 8, 270.0f, 116, -14, {0.0f, -1.6f, 1.6f, true}},
     {194, 58, 290.0f, 188, 28, {-1.0f, -2.8f, 0.6f, true}}},
    true, 105};

// Scenery has just a picture and a depth offset.
const SceneryLayout kStepLayout{&IMAGE_STEP_OBSTACLE, 41};
const SceneryLayout kPinLayout{&IMAGE_PIN_OBSTACLE, 64};
const SceneryLayout kBallsLayout{&IMAGE_BALLS_OBSTACLE, 38};

// The two walls mirror each other about the vertical: 180 - 22 = 158.
const float kLeftSideAngle = 22.0f;
const float kRightSideAngle = 158.0f;

// Example: a choice of 5 gives choice2's speed when otherAsChoice2 is set, otherwise 0.0f.
float ThrowSpeeds::For(int choice) const
{
    switch (choice) {
    case 0: return choice0;
    case 1: return choice1;
    case 2: return choice2;
    default: return otherAsChoice2 ? choice2 : 0.0f;
    }
}

// ---- boxes, tin and cannons ----

HollowPropObstacle::HollowPropObstacle(CircusTargetListener* owner, const HollowPropLayout& propLayout)
    : Obstacle(owner), layout(propLayout)
{
    // Hollow props hold pickups, whereas scenery leaves holdsPickups false.
    depthOffset = layout.depthOffset;
    holdsPickups = true;
}

void HollowPropObstacle::SetThrowChoice(int choice)
{
    // Afterwards the throw fields are overwritten from the single spot, so the speed is fixed here
    // rather than when a clown arrives.
    Obstacle::SetThrowChoice(choice);
    throwOffsetX = layout.spot.throwX;
    throwOffsetY = layout.spot.throwY;
    throwSpeedX = layout.spot.speeds.For(choice);
    // Pickups land below the body: with a body 60 high they land at y + 60 to y + 75.
    floorOffset = CircusFloor::Height(*layout.body);
}

void HollowPropObstacle::AttachTarget(SpringClown* clown)
{
    // The base replaces and deletes any clown already here; a null clown gets no placement.
    Obstacle::AttachTarget(clown);
    if (clown == nullptr)
        return;
    clown->SetPosition(static_cast<float>(x + layout.spot.anchorX), static_cast<float>(y + layout.spot.anchorY));
    clown->SetAngle(layout.spot.angle);
    // A cannon fires each time a clown is attached.
    if (layout.cannon)
        FireCannon();
}

void HollowPropObstacle::FireCannon()
{
    const float muzzleX = static_cast<float>(x + layout.muzzleX);
    const float muzzleY = static_cast<float>(y + layout.muzzleY);
    // A smoke picture that is missing is skipped, but the sound still plays.
    if (IMAGE_BIG_SMOKE != nullptr)
        particles->AddRingBurst(muzzleX, muzzleY, IMAGE_BIG_SMOKE, 8, 1.25f, layout.smokeDriftX, -0.2f);
    if (IMAGE_SMALL_SMOKE != nullptr)
        particles->AddRingBurst(muzzleX, muzzleY, IMAGE_SMALL_SMOKE, 8, 1.25f, layout.smokeDriftX, -0.2f);
    const int sound = CRand() % 2 == 0 ? SOUND_CANNON_0 : SOUND_CANNON_1;
    // The sound is panned from the body's horizontal centre: x = 300 with a 200-wide body gives
    // 400.
    const float sourceX = static_cast<float>(x + CircusFloor::Width(*layout.body) / 2);
    CircusFloor::PlayPanned(sound, sourceX, 0);
}

bool HollowPropObstacle::TryShowManager()
{
    // The boxes and the tin show the manager; the cannons return false here.
    if (!layout.showsManager)
        return false;
    return StartManager(static_cast<float>(x + layout.pivotX), static_cast<float>(y + layout.pivotY));
}

Rect HollowPropObstacle::ClipRect() const
{
    // BelowRow example: a green box at y = 400 keeps rows above 425. The column cases clip at x +
    // clipOffset instead.
    switch (layout.clip) {
    case PropClip::RightOfColumn: return Rect(x + layout.clipOffset, 0, kScreenWidth, kScreenHeight);
    case PropClip::LeftOfColumn: return Rect(0, 0, x + layout.clipOffset, kScreenHeight);
    case PropClip::BelowRow:
    default: return Rect(0, 0, kScreenWidth, y + layout.clipOffset);
    }
}

void HollowPropObstacle::Draw(Graphics* g)
{
    // The body goes first, and everything drawn inside the clip appears over it but under the
    // overlay.
    CircusFloor::DrawImage(g, *layout.body, x - 3, y - 3);
    g->SetClipRect(ClipRect());
    bool clownDrawn = false;
    if (target != nullptr) {
        target->DrawSpringBase(g);
        // Rising, or sinking back with its wobble gone, the clown is still partly inside the prop.
        const int state = target->GetState();
        // A rising clown, or one leaving with no wobble, is drawn under the overlay so the prop's
        // front hides it.
        if (state == SpringClown::STATE_RISING ||
            (state == SpringClown::STATE_LEAVING && target->wobbleAmplitude == 0.0f)) {
            target->Draw(g);
            clownDrawn = true;
        }
    } else {
        // The manager only appears on a prop without a clown, and always under the overlay.
        DrawManager(g);
    }
    ClipToScreen(g);
    CircusFloor::DrawImage(g, *layout.overlay, x + layout.overlayX, y + layout.overlayY);
    // In any other state the clown is drawn after the overlay and unclipped, so it stands in front
    // of the prop.
    if (target != nullptr && !clownDrawn)
        target->Draw(g);
    DrawBase(g);
    if (target != nullptr)
        target->DrawHitIcons(g);
}

// ---- balls, pedestals and the stand ----

SideChoosingObstacle::SideChoosingObstacle(CircusTargetListener* owner, const SideChoosingLayout& propLayout)
    : Obstacle(owner), layout(propLayout)
{
    depthOffset = layout.depthOffset;
    holdsPickups = true;
}

void SideChoosingObstacle::SetThrowChoice(int choice)
{
    Obstacle::SetThrowChoice(choice);
    // The throw point and speed depend on the side, so they are set in AttachTarget.
    floorOffset = CircusFloor::Height(*layout.body);
}

int SideChoosingObstacle::ChooseSide() const
{
    // x < 128 allows only top or right (1..2); a right edge past 672 allows only left or top
    // (0..1). Example: x = 600 with a 105-wide body gives 705, so left or top.
    if (x < kLeftSideLimit)
        return 1 + CRand() % 2;
    if (x + CircusFloor::Width(*layout.body) > kRightSideLimit)
        return CRand() % 2;
    return CRand() % 3;
}

void SideChoosingObstacle::AttachTarget(SpringClown* clown)
{
    Obstacle::AttachTarget(clown);
    if (clown == nullptr)
        return;
    // The side is kept for drawing and throwing; the speed uses whatever throwChoice holds when
    // the clown arrives.
    side = ChooseSide();
    const ClownSpot& spot = layout.sides[side];
    clown->SetPosition(static_cast<float>(x + spot.anchorX), static_cast<float>(y + spot.anchorY));
    clown->SetAngle(spot.angle);
    throwOffsetX = spot.throwX;
    throwOffsetY = spot.throwY;
    throwSpeedX = spot.speeds.For(throwChoice);
}

bool SideChoosingObstacle::TryShowManager()
{
    // Every side-choosing kind can show the manager.
    return StartManager(static_cast<float>(x + layout.pivotX), static_cast<float>(y + layout.pivotY));
}

void SideChoosingObstacle::Draw(Graphics* g)
{
    if (target != nullptr) {
        DrawClownWhole(g, target);
    } else if (layout.clipsManager) {
        // The stand's manager is cut off below y + 105, so he seems to rise from behind it.
        g->SetClipRect(0, 0, kScreenWidth, y + layout.managerClipRow);
        DrawManager(g);
        ClipToScreen(g);
    } else {
        DrawManager(g);
    }
    // The body is drawn after the clown or manager so it covers their feet.
    CircusFloor::DrawImage(g, *layout.body, x - 3, y - 3);
    DrawBase(g);
    if (target != nullptr)
        target->DrawHitIcons(g);
}

// ---- step, pin and balls ----

SceneryObstacle::SceneryObstacle(CircusTargetListener* owner, const SceneryLayout& layout)
    : Obstacle(owner), body(layout.body)
{
    depthOffset = layout.depthOffset;
}

void SceneryObstacle::Draw(Graphics* g)
{
    CircusFloor::DrawImage(g, *body, x - 3, y - 3);
    DrawBase(g);
}

// ---- jumpers ----

JumperObstacle::JumperObstacle(CircusTargetListener* b) : Obstacle(b) { placement = PLACEMENT_JUMPER; }

void JumperObstacle::AttachTarget(SpringClown* clown)
{
    Obstacle::AttachTarget(clown);
    if (clown == nullptr)
        return;
    // The clown starts at the jumper's own point, pointing straight up.
    clown->SetPosition(static_cast<float>(x), static_cast<float>(y));
    clown->SetAngle(270.0f);
    // From the right jumper the clown jumps toward the left edge, and the other way round.
    clown->StartJump(x > 0);
}

void JumperObstacle::TickPickups()
{
    Obstacle::TickPickups();
    // The cooldown counts down once per tick, and only while no clown or manager is present.
    if (cooldown > 0 && target == nullptr && managerState == MANAGER_HIDDEN)
        --cooldown;
}

// Since cooldown starts at 100, a new jumper stays unavailable for its first 100 free ticks.
bool JumperObstacle::IsOccupied() { return cooldown > 0 || Obstacle::IsOccupied(); }

void JumperObstacle::NotifyBoard()
{
    Obstacle::NotifyBoard();
    // After a knock-out the jumper rests for 500 to 799 free ticks.
    cooldown = CRand() % 300 + 500;
}

void JumperObstacle::Draw(Graphics* g)
{
    if (target != nullptr)
        DrawClownWhole(g, target);
    DrawBase(g);
}

// ---- side walls ----

SideWallObstacle::SideWallObstacle(CircusTargetListener* b, float angle) : Obstacle(b), clownAngle(angle)
{
    placement = PLACEMENT_SIDE;
}

void SideWallObstacle::AttachTarget(SpringClown* clown)
{
    Obstacle::AttachTarget(clown);
    if (clown == nullptr)
        return;
    clown->SetPosition(static_cast<float>(x), static_cast<float>(y));
    clown->SetAngle(clownAngle);
    // Pickups leave from the wall's own point with no sideways speed.
    throwOffsetX = 0;
    throwOffsetY = 0;
    throwSpeedX = 0.0f;
}

void SideWallObstacle::Draw(Graphics* g)
{
    if (target != nullptr)
        DrawClownWhole(g, target);
    DrawBase(g);
    if (target != nullptr)
        target->DrawHitIcons(g);
}

// ---- the swinger ----

SwingerObstacle::SwingerObstacle(CircusTargetListener* b) : Obstacle(b) { placement = PLACEMENT_SWINGER; }

void SwingerObstacle::AttachTarget(SpringClown* clown)
{
    Obstacle::AttachTarget(clown);
    // The swinger only positions its clown; it sets no angle.
    if (clown != nullptr)
        clown->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void SwingerObstacle::Draw(Graphics* g)
{
    // Neither a spring base nor hit icons are drawn for the swinger.
    if (target != nullptr)
        target->Draw(g);
    DrawBase(g);
}

}  // namespace Vorn
