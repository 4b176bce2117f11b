#pragma once
// What the people, hatches, buckets and the cameraman of the cake game ask of their board. The cake
// board derives from it and overrides these under the same names; the bodies here are what a wall
// without a board answers (nothing scrolls, nobody scores), which is what tests and tools start from.

namespace Vorn {

class Graphics;
class Peeper;

class CakeWallListener {
public:
    virtual ~CakeWallListener() = default;

    // Scroll offset of the wall: world x = screen x + scroll.
    virtual float GetScrollX() { return 0.0f; }
    virtual float GetScrollRight() { return GetScrollX() + 800.0f; }

    // A person was made for the wall (every person's constructor reports itself).
    virtual void PeeperAdded() {}
    // The person leaves the wall: finished is true when it was splashed or drenched.
    virtual void PeeperRemoved(Peeper* person, bool finished)
    {
        (void)person;
        (void)finished;
    }
    // One more target toward the goal bar.
    virtual void CountHit() {}
    // The manager was splashed or drenched; (x, y) is his picture's top-left.
    virtual void ManagerHit(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // A person has come fully out and may call the cameraman.
    virtual void OfferPhoto(Peeper* person) { (void)person; }
    // The idle person the cameraman should walk to, or null.
    virtual Peeper* FindPhotoTarget() { return nullptr; }
    // A splashed person has hidden; the board may drop a pickup at its face.
    virtual void DropPeeperPickup(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // Points at a world point; fixed scores never start or extend a combo.
    virtual void AddHitScore(int points, float x, float y, bool fixed, bool bigCake)
    {
        (void)points;
        (void)x;
        (void)y;
        (void)fixed;
        (void)bigCake;
    }
    // The combo clock: ticks since the last hit.
    virtual int GetTicksSinceHit() { return 0; }
    virtual void SetTicksSinceHit(int ticks) { (void)ticks; }

    // The people's stay times depend on the game kind and its difficulty (0, 1 or 2): the current
    // profile's in a numbered level, the one chosen on the map in an endless game.
    virtual bool IsEndless() { return false; }
    virtual int GetPeeperDifficulty();

    // The wall without people, pickups or scrolling, drawn in world coordinates; the hatches copy the
    // piece around their holes from it once the level is laid out.
    virtual void DrawWallSnapshot(Graphics* g) { (void)g; }
};

}  // namespace Vorn
