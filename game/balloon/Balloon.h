#pragma once
// The balloon target of the balloon board: a body hanging from a simulated string that a holder's hand
// or a bunch's tie point pulls along, or that rises freely once released. Shots reach it through
// BalloonSmash objects that stay glued to the spot hit while the balloon moves and turns.

#include "game/kit/Curves.h"
#include "game/kit/Shots.h"

namespace Vorn {

class Balloon;
class BalloonBoard;
class BalloonBunch;
class BalloonHolder;
class Graphics;
class HitMask;
class Image;
class ParticleList;

// Balloons alive right now; the spawners compare it with the level's limit.
extern int LiveBalloonCount;
// Set by the balloon level set-up (1.0 in the endless game); every balloon's rise speed multiplies it.
extern float LevelSpeedFactor;

// One auto-aim candidate: a balloon near the aim point, its squared distance and the part aimed at
// (0 for every balloon but the dog).
struct AimCandidate {
    Balloon* balloon = nullptr;
    float distanceSquared = 0.0f;
    int part = 0;
};

// What balloons, holders, bunches and passers-by ask of the board they are on. The board implements
// it; the default bodies do nothing, so a balloon without a board (the main menu's) needs none.
class BalloonTargetListener {
public:
    virtual ~BalloonTargetListener() = default;
    // The balloon is about to be deleted: forget it and freeze the shots flying at it.
    virtual void TargetRemoved(Balloon* balloon) { (void)balloon; }
    // One more target toward the goal.
    virtual void CountTargetHit() {}
    virtual void AddHitScore(int points, float x, float y, bool batteryShot)
    {
        (void)points;
        (void)x;
        (void)y;
        (void)batteryShot;
    }
    // A balloon got away.
    virtual void ChargeEscape() {}
    // The last balloon of a holder's hand was shot; pickups appear at the point.
    virtual void DropHolderPickup(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // Sorted insert into the board's auto-aim candidates.
    virtual void InsertAimCandidate(const AimCandidate& candidate) { (void)candidate; }
    // Something that must not be shot was hit.
    virtual void MarkForbiddenHit() {}
    // The board's count of balloons in play changes by delta.
    virtual void AddBalloonsInPlay(int delta) { (void)delta; }
};

struct BalloonStringPoint {
    float dirX = 0.0f;
    float dirY = 0.0f;
    float targetDirX = 0.0f;
    float targetDirY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

class Balloon : public Target {
public:
    static constexpr int kMaxStringPoints = 15;
    static constexpr int kHitPoints = 8;
    static constexpr int kDeflatePathPoints = 12;
    static constexpr float kSegmentLength = 32.0f;

    BalloonHolder* holder = nullptr;
    BalloonBunch* bunch = nullptr;
    Image* glowImage = nullptr;
    int hitsToPop = 1;
    float knotX = 0.0f;
    float knotY = 0.0f;
    float topDirX = 0.0f;
    float topDirY = -4.0f;
    int knotOffsetX = 0;
    int knotOffsetY = 0;
    int hitPointX[kHitPoints] = {};
    int hitPointY[kHitPoints] = {};
    int glowRequest = 0;     // written by the board every tick; non-zero lights the glow
    float stringAngle = 0.0f;  // degrees
    float tilt = 0.0f;         // degrees, follows targetTilt
    float targetTilt = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float bottomDirX = 0.0f;
    float bottomDirY = 0.0f;
    float riseVelocity = 0.0f;  // negative is up
    float riseSpeed = 0.0f;
    float segmentLength = kSegmentLength;
    int stringAlpha = 64;
    float glowLevel = 0.0f;
    Image* bodyImage = nullptr;
    HitMask* hitMasks[4] = {};
    int pointCount = 14;
    int state = 0;  // 0 held, 1 free
    bool popped = false;
    SplinePoint deflatePath[kDeflatePathPoints] = {};
    bool deflating = false;
    float deflateProgress = 0.0f;
    int popColour = 0;
    int cloudColour = 0;  // negative: no clouds
    bool scaling = false;
    float scaleRate = 0.0f;
    float scaleTarget = 0.0f;
    bool stringHidden = false;
    ParticleList* particles = nullptr;  // owned: the pop pieces
    Smash* pendingSmash = nullptr;
    int scoreValue = 10;
    BalloonStringPoint points[kMaxStringPoints];

    Balloon();
    ~Balloon() override;
    Balloon(const Balloon&) = delete;
    Balloon& operator=(const Balloon&) = delete;

    void Draw(Graphics* g) override;
    // One update of step ticks; false when the owner is to delete the balloon.
    virtual bool Update(float step);
    // A shot at (x, y), or, with autoAim non-zero, at the balloon's hit point; null when none is made.
    // *outTargeted is set when the point hits but a shot is already on its way.
    virtual Smash* CreateSmashAt(int x, int y, int autoAim, int maskIndex, bool* outTargeted);
    // 0 no hit; a plain balloon returns 1.
    virtual int HitTest(int x, int y, int maskIndex);
    virtual void AddIfInRange(BalloonTargetListener* board, int x, int y, float radiusSquared);
    virtual float GetHitPointX(int index);
    virtual float GetHitPointY(int index);
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetPendingSmash(Smash* smash);
    virtual void Pop(bool batteryShot);

    // knotX, knotY, hitX and hitY are pixel positions in the body image.
    void SetImages(Image* body, HitMask* mask0, HitMask* mask1, HitMask* mask2, HitMask* mask3, int knotX,
                   int knotY, int hitX, int hitY);
    void SetGlowImage(Image* image) { glowImage = image; }
    void SetRiseSpeed(float factor);
    void SetStringScale(float factor);
    void AnimateStringScale(float factor, int ticks);
    bool IsStringScaleAnimating() const { return scaling; }
    void InitString(int count, float anchorX, float anchorY, float bottomDirX, float bottomDirY);
    void SetTopDirectionX(float x) { topDirX = x; }
    // Held balloons only.
    void MoveAnchor(float x, float y, float bottomDirX, float bottomDirY);
    void SetHolder(BalloonHolder* owner) { holder = owner; }
    void SetBunch(BalloonBunch* owner) { bunch = owner; }
    void HideString() { stringHidden = true; }
    void Release();
    void StartDeflating();

    float GetCentreX() const { return centreX; }
    float GetCentreY() const { return centreY; }
    // Degrees: the string's direction less the tilt.
    float GetAngle() const { return stringAngle - tilt; }
    int GetState() const { return state; }
    bool IsPopped() const { return popped; }
    bool IsHeldIntact() const { return state == 0 && !popped; }

    void SimulateString(float step);
    void DeriveCentre();
    void PlayPopSound();
    void AddPopRing(int count, float x, float y);
    void AddCloudRing(int count, float x, float y);
    void DrawString(Graphics* g);
    // The body (one cel of it) with the glow, rotated by the balloon's angle about its centre.
    void DrawBody(Graphics* g, int cel, bool allowGlow);
    // The score of a pop or of one hit, reported through the holder or else the bunch.
    void ReportScore(float x, float y, bool batteryShot);
    // A new shot of this balloon's own kind; the special balloons make their own.
    virtual Smash* MakeSmash(float angleOffset, float radius, int maskIndex);

protected:
    // The raw mask test of reach maskIndex at the body's place and angle, whatever the balloon's state.
    bool MaskHits(int x, int y, int maskIndex) const;
    // The angle offset (radians, in the balloon's frame) and radius of a shot at hit point index.
    void AimAtHitPoint(int index, float* angleOffset, float* radius) const;
    // The same for a shot at the screen point (x, y).
    void AimAtPoint(int x, int y, float* angleOffset, float* radius) const;
    // Whether the balloon may join the board's aim candidates for (x, y): whole, untargeted and nearer than
    // the radius; *distanceSquared is its distance squared from the centre then.
    bool InAimRange(const BalloonTargetListener* board, int x, int y, float radiusSquared,
                    float* distanceSquared) const;

private:
    void UpdateGlow(float step);
    void UpdateTilt(float step);
    // False when the free balloon has left the board.
    bool UpdateFree(float step);
    void UpdateStringScale(float step);
    void SimulateHeldString(float step);
    void SimulatePoppedHeldString();
    void HangStringFromAnchor(float share);
    void SimulateFreeString();
    void ReportEscapeToOwners();
};

// A shot glued to a spot of a balloon: the offset turns and moves with the balloon until it lands.
class BalloonSmash : public Smash {
public:
    Balloon* balloon = nullptr;
    float angleOffset = 0.0f;  // radians, in the balloon's own frame
    float radius = 0.0f;       // from the body centre
    int maskIndex = 0;
    bool batteryShot = false;

    BalloonSmash(Balloon* balloon, float angleOffset, float radius, int maskIndex);

    int GetX() override;
    int GetY() override;
    void Apply() override;
    void* GetTarget() override { return balloon; }
    bool IsBalloonSmash() override { return true; }
    void Release() override;
    int GetMaskIndex() const { return maskIndex; }
    Balloon* GetBalloon() const { return balloon; }
    void MarkBatteryShot() { batteryShot = true; }

private:
    // The angle of the spot on the screen, radians.
    float ScreenAngle() const;
};

// A shot at a fixed point that hits nothing.
class MissSmash : public Smash {
public:
    int x = 0;
    int y = 0;
    bool countsAsMiss = true;

    MissSmash(int x, int y);

    int GetX() override { return x; }
    int GetY() override { return y; }
};

// The balloon board's missed pea; the board knows it by its owner value of -1.
class PeaMissSmash : public MissSmash {
public:
    static constexpr int kShotKind = -1;

    BalloonBoard* board = nullptr;
    int maskIndex = 0;

    PeaMissSmash(BalloonBoard* board, int x, int y, int maskIndex);
};

}  // namespace Vorn
