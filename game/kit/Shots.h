#pragma once
// The bases the boards specialise: a shot on its way to what was clicked, and a hittable target.

namespace Vorn {

class Graphics;

// A shot asks its target for the current point each time, since the target may move or vanish while
// the projectile flies; Freeze pins it to the last known point.
class Smash {
public:
    bool frozen = false;
    int frozenX = 0;
    int frozenY = 0;
    float progressStep = 0.04f;
    float progress = 0.0f;
    // Left to the owning board.
    int ownerValue = 0;
    bool fromLeft = false;  // the glove is thrown from the bottom left
    int gloveKind = 0;

    Smash() = default;
    virtual ~Smash() = default;

    virtual int GetX() { return 0; }
    virtual int GetY() { return 0; }
    virtual void Apply() {}
    // Null for a miss.
    virtual void* GetTarget() { return nullptr; }
    virtual bool IsBalloonSmash() { return false; }
    virtual void Freeze();
    // Dropped without landing.
    virtual void Release() {}
};

class Target {
public:
    Target() = default;
    virtual ~Target() = default;

    virtual bool AlwaysTrue() { return true; }
    virtual void DoNothing() {}
    virtual bool AlwaysFalse(int, int) { return false; }
    virtual void Draw(Graphics*) {}
};

}  // namespace Vorn
