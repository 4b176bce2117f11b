#pragma once
// What the circus floor's props and clowns ask of their board. The circus board derives from it and
// overrides these under the same names; the bodies here are what a floor without a board answers
// (nobody scores, no pickup is thrown, nothing is penalised), which is what tests and tools start from.

namespace Vorn {

class Obstacle;
class Pickup;
class SpringClown;

class CircusTargetListener {
public:
    virtual ~CircusTargetListener() = default;

    // A clown was attached to an obstacle; the level can end only once every such clown is gone.
    virtual void AddClownOnScreen() {}
    // The clown is about to leave its obstacle (and be deleted): forget it and freeze the gloves
    // flying at it.
    virtual void OnTargetRemoved(SpringClown* clown) { (void)clown; }
    // A clown got away unbeaten.
    virtual void TakePenalty() {}
    // A clown of an obstacle was knocked out: one more toward the goal.
    virtual void OnClownKnockedOut() {}
    // The pickup a prop throws when one of its clowns is knocked out, or null for none. The obstacle
    // takes ownership.
    virtual Pickup* MakeThrowPickup() { return nullptr; }
    // The reward of a pickup that flew into the aim; the obstacle deletes the pickup afterwards.
    virtual void CollectPickup(Pickup* pickup, Obstacle* obstacle)
    {
        (void)pickup;
        (void)obstacle;
    }
    // The pickup leaves its obstacle and is deleted: the board must not keep it under the aim.
    virtual void OnPickupRemoved(Pickup* pickup) { (void)pickup; }
    // A punch reached the standing circus manager.
    virtual void OnManagerPunched() {}
    // A punch is on its way to the circus manager, which never counts toward the clean-level award.
    virtual void SetForbiddenHit() {}
    // Points for a knock-out at a screen point; the power punch sets powerHit.
    virtual void ScoreHit(int points, float x, float y, bool powerHit, bool bigHit)
    {
        (void)points;
        (void)x;
        (void)y;
        (void)powerHit;
        (void)bigHit;
    }
    // A clown near the aim offers itself to the auto aim, with its squared distance.
    virtual void AddAimCandidate(SpringClown* clown, float distanceSquared)
    {
        (void)clown;
        (void)distanceSquared;
    }
    // The combo clock: ticks since the last punch landed.
    virtual int GetTicksSinceHit() { return 0; }
    virtual void SetTicksSinceHit(int ticks) { (void)ticks; }
    // The endless game shows the manager's other warning sign.
    virtual bool IsEndless() { return false; }
};

}  // namespace Vorn
