#pragma once
// The targets of the circus game: clown heads on springs. The spring grows out of its prop, stands
// there wobbling and bouncing for a while and sinks back; punched often enough the clown falls apart,
// its spring pieces and head flying off one after the other. A clown placed on a jumper jumps across
// the floor instead. Punches reach it through smashes that follow the spot punched until they land.

#include "game/kit/FrameAnimation.h"
#include "game/kit/Shots.h"

namespace Vorn {

class CircusTargetListener;
class Graphics;
class HitMask;
class Image;
class Obstacle;

class SpringClown : public Target {
public:
    enum State : int {
        STATE_RISING = 0,
        STATE_STANDING = 1,
        STATE_JUMPING_LEFT = 2,
        STATE_JUMPING_RIGHT = 3,
        STATE_KNOCKED_OUT = 4,
        STATE_LEAVING = 5,
    };

    static constexpr int kMaxSegments = 8;
    static constexpr int kReaches = 4;
    static constexpr int kVariants = 8;
    static constexpr float kHiddenExtension = -200.0f;
    // A clown deeper in its prop than this cannot be punched.
    static constexpr float kPunchableExtension = -50.0f;

    struct Segment {
        float x = 0.0f;
        float y = 0.0f;
        float directionX = 0.0f;  // unit vector, used after a knock-out
        float directionY = 0.0f;
        float rotation = 0.0f;  // radians, counterclockwise on the screen
        float length = 0.0f;    // set at the knock-out
        bool visible = true;
    };

    // Head masks of variant k (1..8) at index k - 1, one per reach.
    static HitMask* headMaskTable[kVariants][kReaches];
    // The face animation of the last hit icon, copied into every clown.
    static FrameAnimation* staminaTemplate;
    // Shared by every clown: no laugh sound plays while the cooldown runs, and never the same twice.
    static int laughCooldown;
    static int lastLaughIndex;

    static void CreateHitMasks();
    static void FreeHitMasks();
    static void TickLaughCooldown();

    Image* headImage = nullptr;  // cel 0 normal, cel 1 laughing
    HitMask* headMasks[kReaches] = {};
    int springCels[2] = {0, 1};
    Image* glowImage = nullptr;
    FrameAnimation staminaAnim;
    FrameAnimation laughAnim;
    float iconPhases[4] = {};
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float flingBlend = 0.0f;
    float extension = kHiddenExtension;
    float flingStart[2] = {};
    float flingEnd[2] = {};
    int segmentCount = 6;
    float angle = 270.0f;  // degrees, clockwise on the screen
    float wobblePhase = 0.0f;  // degrees
    float wobbleDirection = 1.0f;
    float wobbleAmplitude = 15.0f;
    float wobbleSpeed = 0.0f;
    float wobbleSpeedTarget = 1.0f;
    float segmentGap = 0.0f;
    float bouncePhase = 0.0f;  // degrees
    float bounceAmplitude = 0.0f;
    float bounceSpeed = 1.0f;
    int hitPoints = 1;
    int hitsLeft = 1;
    float iconRowX = 0.0f;  // relative to anchorX
    float iconRowTargetX = 0.0f;
    int iconAlpha = -128;
    int hitsTaken = 0;  // punches committed by the board: in flight or landed
    int state = STATE_RISING;
    float pieceTimer = 0.0f;
    int piecesGone = 0;
    float stayTime = 0.0f;
    bool jumping = false;
    float jumpPhase = 0.0f;  // radians
    int highlighted = 0;     // set by the board's aim while the clown is under the cursor
    float highlight = 0.0f;
    float impactScale = 0.0f;
    float impactAlpha = 0.0f;
    float impactSpin = 0.0f;
    float impactX = 0.0f;
    float impactY = 0.0f;
    Obstacle* obstacle = nullptr;  // not owned
    Segment segments[kMaxSegments];

    SpringClown();
    ~SpringClown() override = default;
    SpringClown(const SpringClown&) = delete;
    SpringClown& operator=(const SpringClown&) = delete;

    // Upper spring segments, head, highlight and impact.
    void Draw(Graphics* g) override;
    // False when the clown is finished and its obstacle is to delete it.
    virtual bool Update(float step);
    // The punch test; null when no smash is made. touched is set when the point reaches the clown.
    virtual Smash* CreateSmashAt(int x, int y, int hits, bool autoAim, bool fromLeft, int reach, bool* touched);
    // The three lowest segments, drawn behind the prop's front.
    virtual void DrawSpringBase(Graphics* g);
    virtual void DrawHitIcons(Graphics* g);
    // A punch landed at the screen point.
    virtual void TakePunch(int hits, bool fromLeft, float x, float y);
    virtual void SetPosition(float x, float y);
    virtual void SetAngle(float degrees);
    virtual void SetSegmentCount(int n);
    virtual void RebuildSegments();
    virtual void RebuildJumpSegments();
    virtual void SetHitPoints(int n);
    virtual void StartJump(bool fromRight);
    virtual float GetHeadX();
    virtual float GetHeadY();
    virtual float GetSegmentX(int i);
    virtual float GetSegmentY(int i);
    virtual float GetHeadAngle();
    virtual void EndStay();
    virtual int GetState();
    virtual void AddHitsTaken(int n);
    // The hover test.
    virtual bool HitTest(int x, int y, int reach);
    // Offers the clown to the auto aim when its aim point is within the radius of the point.
    void AddIfInRange(CircusTargetListener* board, int x, int y, float radiusSquared);
    // Still too deep in its prop for the auto aim to take it.
    virtual bool HiddenFromAim() const { return extension < 0.0f; }
    virtual float GetAimX();
    virtual float GetAimY();

    void Laugh();
    void DrawImpact(Graphics* g);

    int GetHitsLeft() const { return hitsLeft; }
    int GetHitPoints() const { return hitPoints; }
    float GetExtension() const { return extension; }
    Obstacle* GetObstacle() const { return obstacle; }
    void SetObstacle(Obstacle* owner) { obstacle = owner; }
    // Uses the static head masks of variant k (1..8).
    void UseVariantMasks(int variant);

protected:
    void UpdateHighlight(float step);
    void UpdateImpact(float step);
    // The board's reaction and the effects every landed punch shares.
    void ShowImpact(float x, float y);
    // The smack of a landed punch, and the cry of a clown knocked away: one of three each, drawn with
    // the game's rand() and panned by where on the screen it happens.
    static void PlaySmack(float screenX);
    static void PlayAway(float screenX);
    CircusTargetListener* Board() const;

private:
    void UpdateHitIcons();
    bool UpdateRising(float step);
    bool UpdateLeaving(float step);
    bool UpdateStanding(float step);
    bool UpdateJumping(float step);
    bool UpdateKnockedOut(float step);
    void EaseWobbleSpeed(float step);
    void FlyOffPiece(int k, float vx, float vy);
    void KnockOut(bool fromLeft, int hits);
    bool HeadMaskHits(int x, int y, int reach) const;
    // The visible segment below the head whose rectangle holds the point, or -1.
    int FindSpringSegmentAt(int x, int y, int reach) const;
    // The glove's side as the clown's lean decides it: the cannons' and side walls' clowns always fly
    // off away from the prop.
    bool FlingFromLeft(bool fromLeft) const;
    void DrawSegment(Graphics* g, int index, Image* image, int cel);
    void LayOutSegments(float startX, float startY, float startLength, bool hideInside);
};

// A punch aimed at a clown: the circus board keeps the clown's committed punch count by it.
class ClownSmash : public Smash {
public:
    SpringClown* clown = nullptr;
    int hits = 0;

    void* GetTarget() override { return clown; }
};

// Whether a smash is one of the clown punches; stays so after the smash was frozen.
bool HasTarget(Smash* smash);

// A punch at a spot of the head, carried along as the head moves and turns.
class SpringClownSmash : public ClownSmash {
public:
    float offsetAngle = 0.0f;  // radians, relative to the head's rotation
    float distance = 0.0f;     // from the head's point

    int GetX() override;
    int GetY() override;
    void Apply() override;
};

// A punch at a spring segment's point.
class SpringClownSpringSmash : public ClownSmash {
public:
    int segment = 0;

    int GetX() override;
    int GetY() override;
    void Apply() override;
};

// The wobble and bounce a landed punch gives a spring clown, before it takes the punch.
void ShakeSpringClown(SpringClown* clown, bool fromLeft);
// A punch landing: the shake, then the clown takes it at the smash's point (nothing once frozen).
void LandSpringClownPunch(ClownSmash& smash);

// The eight variants; stayFactor scales how long they stand.
class ClownOne : public SpringClown {
public:
    explicit ClownOne(float stayFactor);
};

class ClownTwo : public SpringClown {
public:
    explicit ClownTwo(float stayFactor);
};

class ClownThree : public SpringClown {
public:
    explicit ClownThree(float stayFactor);
};

class ClownFour : public SpringClown {
public:
    explicit ClownFour(float stayFactor);
};

class ClownFive : public SpringClown {
public:
    explicit ClownFive(float stayFactor);
};

class ClownSix : public SpringClown {
public:
    explicit ClownSix(float stayFactor);
};

class ClownSeven : public SpringClown {
public:
    explicit ClownSeven(float stayFactor);
};

class ClownEight : public SpringClown {
public:
    explicit ClownEight(float stayFactor);
};

}  // namespace Vorn
