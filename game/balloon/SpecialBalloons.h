#pragma once
// The balloons that take more than one shot: the dog in three parts, and the Glimbo and star balloons
// that survive one hit damaged and deflate unless hit again in time.

#include "game/balloon/Balloon.h"
#include "game/kit/FrameAnimation.h"

namespace Vorn {

class DogBalloon : public Balloon {
public:
    static constexpr int kParts = 3;  // head, front, back
    // Masks by part and reach; built once for the program.
    static HitMask* partMasks[kParts][4];

    static void CreateHitMasks();
    static void FreeHitMasks();

    bool partIntact[kParts] = {true, true, true};
    Smash* partSmash[kParts] = {};  // a part whose shot has landed keeps its slot taken
    float partGlow[kParts] = {};

    DogBalloon();

    void Draw(Graphics* g) override;
    bool Update(float step) override;
    Smash* CreateSmashAt(int x, int y, int autoAim, int maskIndex, bool* outTargeted) override;
    // Part + 1 of the first untargeted part under the point, else 0.
    int HitTest(int x, int y, int maskIndex) override;
    void AddIfInRange(BalloonTargetListener* board, int x, int y, float radiusSquared) override;
    int GetWidth() override;
    int GetHeight() override;
    void SetPendingSmash(Smash* smash) override;

    void PopPart(int part, bool batteryShot);
    void ReleasePartSmash(int part);

private:
    bool PartMaskHits(int part, int x, int y, int maskIndex) const;
    void ChooseTiltAfterLoss();
};

class DogBalloonSmash : public BalloonSmash {
public:
    int part = 0;

    DogBalloonSmash(DogBalloon* dog, float angleOffset, float radius, int maskIndex, int part);

    void Apply() override;
    void Release() override;
};

// The shared logic of the Glimbo and star balloons: the first hit swaps the body for the damaged one,
// whose cels hold the deflating animation.
class TwoHitBalloon : public Balloon {
public:
    static constexpr int kDeflateCountdown = 100;

    Smash* firstSmash = nullptr;   // stays set after it has landed
    Smash* secondSmash = nullptr;  // setting it also sets pendingSmash
    FrameAnimation deflateAnim;
    int animCel = 0;
    int deflateCountdown = kDeflateCountdown;
    bool damaged = false;  // the body is the damaged picture

    TwoHitBalloon();

    void Draw(Graphics* g) override;
    bool Update(float step) override;
    void SetPendingSmash(Smash* smash) override;
    void Pop(bool batteryShot) override;
    Smash* MakeSmash(float angleOffset, float radius, int maskIndex) override;

    void ReleaseSmash();
    bool IsDamaged() const { return damaged; }

protected:
    struct Look {
        Image* body;
        HitMask* const* masks;
        int knotX, knotY, hitX, hitY;
        Image* glow;
    };
    virtual Look WholeLook() const = 0;
    virtual Look DamagedLook() const = 0;
    // The rings and puffs of the popping and of the first hit.
    virtual void AddFinalPopRings() = 0;
    virtual void AddFirstHitClouds() = 0;
    void ApplyLook(const Look& look);
};

// A kind of two-hit balloon: the masks of its whole and damaged looks, by reach, built once for the
// program from the kind's mask pictures (whole, then damaged).
template <class Kind>
class TwoHitBalloonOf : public TwoHitBalloon {
public:
    static inline HitMask* wholeMasks[4] = {};
    static inline HitMask* damagedMasks[4] = {};
    static Image** const maskPictures[2][4];

    static void CreateHitMasks();
    static void FreeHitMasks();
};

class GlimboBalloon : public TwoHitBalloonOf<GlimboBalloon> {
public:
    GlimboBalloon();

protected:
    Look WholeLook() const override;
    Look DamagedLook() const override;
    void AddFinalPopRings() override;
    void AddFirstHitClouds() override;
};

class StarBalloon : public TwoHitBalloonOf<StarBalloon> {
public:
    StarBalloon();

protected:
    Look WholeLook() const override;
    Look DamagedLook() const override;
    void AddFinalPopRings() override;
    void AddFirstHitClouds() override;
};

// Shots at a Glimbo or star balloon release the later of its two shot slots.
class TwoHitBalloonSmash : public BalloonSmash {
public:
    TwoHitBalloonSmash(TwoHitBalloon* balloon, float angleOffset, float radius, int maskIndex);
    void Release() override;
};

}  // namespace Vorn
