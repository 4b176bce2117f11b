#pragma once
// The two passers-by of the balloon board, who carry no balloons: a shot that lands on one of them is a
// forbidden hit. The board holds one of each and starts them again and again.

#include "game/kit/FrameAnimation.h"

namespace Vorn {

class BalloonBoard;
class Graphics;
class HitMask;
class Image;

// What the two passers-by share: crossing at a fixed height with a swaying speed, the mask test and
// the picture, mirrored when walking to the right.
struct BalloonPasserBy {
    enum Direction { INACTIVE = 0, RIGHT_TO_LEFT = 1, LEFT_TO_RIGHT = 2 };

    BalloonBoard* board = nullptr;  // set by the board, not used here
    int direction = INACTIVE;
    float x = 0.0f;  // top-left
    float y = 0.0f;
    float speed = 0.0f;
    float swayPhase = 0.0f;

    bool IsActive() const { return direction != INACTIVE; }

protected:
    void StartCrossing(bool fromLeft, Image* picture, float atY);
    // The distance moved in this step, the sway included.
    float SwayStep(float step);
    // Ends the crossing once past the far edge.
    void StopPastFarEdge(Image* picture);
    bool MaskHits(const HitMask* mask, int px, int py) const;
    void DrawCel(Graphics* g, Image* picture, int cel) const;
};

class Biker : public BalloonPasserBy {
public:
    static constexpr float kRideY = 260.0f;
    static HitMask* hitMask;

    static void CreateHitMask();
    static void FreeHitMask();

    float jumpPhase = 0.0f;
    bool jumping = false;
    float jumpCooldown = 0.0f;
    float wheelFrame = 0.0f;  // 0 to below 4

    Biker() = default;

    void Start(bool fromLeft);
    void Update(int cursorX, float step);
    void Draw(Graphics* g);
    bool HitTest(int px, int py) const;

private:
    void MaybeJump(int cursorX);
    void UpdateJump(float step);
};

class StiltWalker : public BalloonPasserBy {
public:
    static constexpr float kWalkY = 169.0f;
    static HitMask* hitMask;

    static void CreateHitMask();
    static void FreeHitMask();

    FrameAnimation walkAnim;

    StiltWalker();

    void Start(bool fromLeft);
    void Update(float step);
    void Draw(Graphics* g);
    bool HitTest(int px, int py) const;
};

}  // namespace Vorn
