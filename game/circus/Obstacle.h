#pragma once
// The props of the circus floor. A clown springs out of a prop or comes in through it, the circus
// manager pops up out of some of them, and the pickups won by knocking a clown out are thrown out of
// the prop, lie in front of it and are collected from it. A prop owns its clown, its pickups and the
// particle list of the effects drawn with it.

#include "game/circus/ObstacleListener.h"
#include "game/kit/FrameAnimation.h"
#include "game/kit/SList.h"
#include "game/kit/Shots.h"

namespace Vorn {

class Graphics;
class HitMask;
class ParticleList;
class Pickup;
class SpringClown;

// Which clowns the spawner may send to an obstacle.
enum ObstaclePlacement : int {
    PLACEMENT_ORDINARY = 0,
    PLACEMENT_SIDE = 1,
    PLACEMENT_JUMPER = 2,
    PLACEMENT_SWINGER = 3,
};

// The circus manager's appearance on a prop.
enum ManagerState : int {
    MANAGER_HIDDEN = 0,
    MANAGER_RISING = 1,
    MANAGER_STANDING = 2,
    MANAGER_HIT = 3,
    MANAGER_LEAVING = 4,
};

class Obstacle {
public:
    // Reach 0 and every larger reach.
    static constexpr int kManagerMaskCount = 2;
    static HitMask* managerMasks[kManagerMaskCount];

    // From the manager's mask pictures, once loading has completed; freed at shutdown.
    static void CreateHitMasks();
    static void FreeHitMasks();

    bool holdsPickups = false;
    int throwChoice = 0;
    float throwSpeedX = 0.0f;
    int throwOffsetX = 0;
    int throwOffsetY = 0;
    int floorOffset = 0;  // thrown pickups land at y + floorOffset + 0..15
    SpringClown* target = nullptr;  // owned
    CircusTargetListener* board = nullptr;
    int x = 0;
    int y = 0;
    int depthOffset = 0;
    int placement = PLACEMENT_ORDINARY;
    int managerState = MANAGER_HIDDEN;
    FrameAnimation managerAppearAnim;
    FrameAnimation managerHitAnim;
    float managerX = 0.0f;  // pivot when fully risen
    float managerY = 0.0f;
    float managerDrawX = 0.0f;  // centre of the manager's cel
    float managerDrawY = 0.0f;
    float managerAngle = 0.0f;  // radians, the direction he rises in
    float signX = 0.0f;
    float signY = 0.0f;
    float managerProgress = 0.0f;  // 0 hidden below .. 1 fully risen
    float managerStartScale = 0.0f;
    int signAlpha = 0;
    SList<Pickup*> pickups;  // owned, by ascending floor
    ParticleList* particles = nullptr;  // owned

    explicit Obstacle(CircusTargetListener* board);
    virtual ~Obstacle();
    Obstacle(const Obstacle&) = delete;
    Obstacle& operator=(const Obstacle&) = delete;

    // Takes the clown, replacing (and deleting) one already there; the kinds then place it.
    virtual void AttachTarget(SpringClown* clown);
    virtual void SetPosition(int x, int y);
    // The punch of a click: a smash at the clown or at the standing manager, or null. touched is set
    // when the punch reaches a clown even if no smash results.
    virtual Smash* Punch(int x, int y, int hits, bool fromLeft, int reach, bool* touched);
    // 1 the clown is under the point, 2 the standing manager is, 0 nothing.
    virtual int HitTest(int x, int y, int reach);
    virtual void SetThrowChoice(int choice);
    virtual void TickPickups();
    // One frame of motion: step ticks, with the board's mouse position; the last argument is unused.
    virtual void UpdateMotion(float step, int aimX, int aimY, int unused);
    virtual void Draw(Graphics* g);
    virtual bool IsOccupied();
    virtual int GetDepthY();
    // Starts the manager's appearance; false on an occupied prop or one he never shows on.
    virtual bool TryShowManager();
    // A pickup out of the prop's own throw point; the clown's head point is not used.
    virtual void ThrowPickup(int headX, int headY, int unused);
    // One of this prop's clowns was knocked out.
    virtual void NotifyBoard();

    void AddPickup(Pickup* pickup);
    // The last pickup in list order under the point, or null.
    Pickup* FindPickupAt(int x, int y, int reach);
    // Unlinks and deletes it.
    void RemovePickup(Pickup* pickup);
    // A punch arrived at the manager.
    void HitManager();
    void DrawManager(Graphics* g);
    void DrawPickups(Graphics* g);
    void MovePickups(float step, int aimX, int aimY);
    void UpdateManagerGeometry();
    // The manager's mask of the reach at his place and angle.
    bool ManagerMaskHits(int x, int y, int reach) const;
    // The manager's scale at the current progress.
    float ManagerScale() const;

protected:
    // The manager's appearance on a free prop of a kind that shows him, rising at the pivot.
    bool StartManager(float pivotX, float pivotY);
    // The pickups and the particles, drawn after the prop's own pictures.
    void DrawBase(Graphics* g);
    // Deletes the clown after telling the board; target becomes null.
    void DropTarget();
    // The updates of the clown and of the manager.
    void UpdateTarget(float step);
    void UpdateManager(float step);
};

// A punch flying at the circus manager.
class CircusManagerSmash : public Smash {
public:
    Obstacle* obstacle = nullptr;
    int pointX = 0;
    int pointY = 0;

    CircusManagerSmash(Obstacle* obstacle, int x, int y);

    int GetX() override;
    int GetY() override;
    void Apply() override;
    void* GetTarget() override { return obstacle; }
};

}  // namespace Vorn
