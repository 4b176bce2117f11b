#pragma once
// The seventeen props of the circus floor and the swinger at the top. The level record's kind picks
// the class: 0 green box, 1 blue tin, 2 heart box, 3 right cannon, 4 left cannon, 5 striped ball,
// 6 star ball, 7 pink pedestal, 8 orange pedestal, 9 stand, 10 step, 11 pin, 12 balls, 13 and 14
// jumpers, 15 left side wall, 16 right side wall.

#include "engine/util/Rect.h"
#include "game/circus/Obstacle.h"

namespace Vorn {

class Image;

// The horizontal speeds of a thrown pickup for the level record's throw choices 0, 1 and 2.
struct ThrowSpeeds {
    float choice0;
    float choice1;
    float choice2;
    // Any other choice is taken as 2; otherwise it leaves the speed at 0.
    bool otherAsChoice2;

    float For(int choice) const;
};

// Where a clown stands on a prop and where its pickups fly out, relative to the prop's position.
struct ClownSpot {
    int anchorX;
    int anchorY;
    float angle;  // degrees, 270 straight up
    int throwX;
    int throwY;
    ThrowSpeeds speeds;
};

// What the clip hides of a hollow prop: below a row, or left or right of a column.
enum class PropClip { BelowRow, RightOfColumn, LeftOfColumn };

struct HollowPropLayout {
    Image* const* body;
    Image* const* overlay;
    int depthOffset;
    bool showsManager;
    int pivotX;
    int pivotY;
    ClownSpot spot;
    int overlayX;
    int overlayY;
    PropClip clip;
    int clipOffset;  // the row below y, or the column right of x
    bool cannon;
    int muzzleX;
    int muzzleY;
    float smokeDriftX;
};

// Boxes, the tin and the cannons: the clown rises from inside the prop, in front of which an overlay
// is drawn; the cannons fire as their clown arrives.
class HollowPropObstacle : public Obstacle {
public:
    HollowPropObstacle(CircusTargetListener* board, const HollowPropLayout& layout);

    void AttachTarget(SpringClown* clown) override;
    void SetThrowChoice(int choice) override;
    void Draw(Graphics* g) override;
    bool TryShowManager() override;

    Rect ClipRect() const;
    const HollowPropLayout& GetLayout() const { return layout; }

private:
    void FireCannon();

    const HollowPropLayout& layout;
};

enum ClownSide : int { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2 };

struct SideChoosingLayout {
    Image* const* body;
    int depthOffset;
    int pivotX;
    int pivotY;
    ClownSpot sides[3];  // left, top, right
    bool clipsManager;   // the stand hides the manager below y + managerClipRow
    int managerClipRow;
};

// Balls, pedestals and the stand: each clown stands on the left, on top or on the right of the prop,
// never on a side that would put it off the screen; the body is drawn over the clown's feet.
class SideChoosingObstacle : public Obstacle {
public:
    int side = SIDE_TOP;

    SideChoosingObstacle(CircusTargetListener* board, const SideChoosingLayout& layout);

    void AttachTarget(SpringClown* clown) override;
    void SetThrowChoice(int choice) override;
    void Draw(Graphics* g) override;
    bool TryShowManager() override;

    // A side for the next clown, drawn with the game's rand().
    int ChooseSide() const;
    const SideChoosingLayout& GetLayout() const { return layout; }

private:
    const SideChoosingLayout& layout;
};

struct SceneryLayout {
    Image* const* body;
    int depthOffset;
};

// Scenery only: never free, so no clown, manager or pickup comes here.
class SceneryObstacle : public Obstacle {
public:
    SceneryObstacle(CircusTargetListener* board, const SceneryLayout& layout);

    void Draw(Graphics* g) override;
    bool IsOccupied() override { return true; }

private:
    Image* const* body;
};

// Jumpers stand just off the screen edges; their clowns jump across the floor. After a knock-out the
// jumper rests a while before the next clown.
class JumperObstacle : public Obstacle {
public:
    static constexpr int kStartCooldown = 100;

    int cooldown = kStartCooldown;

    explicit JumperObstacle(CircusTargetListener* board);

    void AttachTarget(SpringClown* clown) override;
    void TickPickups() override;
    void Draw(Graphics* g) override;
    bool IsOccupied() override;
    void NotifyBoard() override;
};

// The side walls just off the screen edges; their clowns lean in over the floor.
class SideWallObstacle : public Obstacle {
public:
    SideWallObstacle(CircusTargetListener* board, float clownAngle);

    void AttachTarget(SpringClown* clown) override;
    void Draw(Graphics* g) override;

private:
    float clownAngle;
};

// ---- the kinds ----

// One family of props with the layout of one kind: the class a level record's kind makes.
template <class Family, const auto& layout>
class PropKind : public Family {
public:
    explicit PropKind(CircusTargetListener* board) : Family(board, layout) {}
};

extern const HollowPropLayout kGreenBoxLayout;
extern const HollowPropLayout kBlueTinLayout;
extern const HollowPropLayout kHeartBoxLayout;
extern const HollowPropLayout kCannonRightLayout;
extern const HollowPropLayout kCannonLeftLayout;
extern const SideChoosingLayout kStripedBallLayout;
extern const SideChoosingLayout kStarBallLayout;
extern const SideChoosingLayout kPinkPedestalLayout;
extern const SideChoosingLayout kOrangePedestalLayout;
extern const SideChoosingLayout kStandLayout;
extern const SceneryLayout kStepLayout;
extern const SceneryLayout kPinLayout;
extern const SceneryLayout kBallsLayout;
// The angles at which the side walls' clowns lean in, in degrees.
extern const float kLeftSideAngle;
extern const float kRightSideAngle;

using GreenBoxObstacle = PropKind<HollowPropObstacle, kGreenBoxLayout>;
using BlueTinObstacle = PropKind<HollowPropObstacle, kBlueTinLayout>;
using HeartBoxObstacle = PropKind<HollowPropObstacle, kHeartBoxLayout>;
using CannonRightObstacle = PropKind<HollowPropObstacle, kCannonRightLayout>;
using CannonLeftObstacle = PropKind<HollowPropObstacle, kCannonLeftLayout>;
using StripedBallObstacle = PropKind<SideChoosingObstacle, kStripedBallLayout>;
using StarBallObstacle = PropKind<SideChoosingObstacle, kStarBallLayout>;
using PinkPedestalObstacle = PropKind<SideChoosingObstacle, kPinkPedestalLayout>;
using OrangePedestalObstacle = PropKind<SideChoosingObstacle, kOrangePedestalLayout>;
using StandObstacle = PropKind<SideChoosingObstacle, kStandLayout>;
using StepObstacle = PropKind<SceneryObstacle, kStepLayout>;
using PinObstacle = PropKind<SceneryObstacle, kPinLayout>;
using BallsObstacle = PropKind<SceneryObstacle, kBallsLayout>;
using LeftSideObstacle = PropKind<SideWallObstacle, kLeftSideAngle>;
using RightSideObstacle = PropKind<SideWallObstacle, kRightSideAngle>;

// The rope at the top from which the swinging clown hangs; always last in drawing order.
class SwingerObstacle : public Obstacle {
public:
    static constexpr int kDepthY = 600;

    explicit SwingerObstacle(CircusTargetListener* board);

    void AttachTarget(SpringClown* clown) override;
    void Draw(Graphics* g) override;
    int GetDepthY() override { return kDepthY; }
};

}  // namespace Vorn
