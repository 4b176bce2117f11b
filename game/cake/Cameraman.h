#pragma once
// The press photographer who now and then walks along the cake wall, stops in front of people who are
// out, waits a moment for cream, photographs them and cheers at a good picture. Embedded in the board.

#include "game/cake/PeeperListener.h"
#include "game/kit/FrameAnimation.h"

namespace Vorn {

class Graphics;
class Peeper;

class Cameraman {
public:
    enum State {
        AWAY = 0,
        WALKING = 1,
        WAITING = 4,
        PHOTOGRAPHING = 5,
        CHEERING = 6,
    };
    enum WalkDirection {
        WALK_LEFT = 2,
        WALK_RIGHT = 3,
    };
    static constexpr int kSpriteTop = 312;  // world y of his sprite's top
    static constexpr float kWalkSpeed = 3.0f;

    FrameAnimation walkRightAnim;
    FrameAnimation walkLeftAnim;
    FrameAnimation photoAnim;
    FrameAnimation waitAnim;
    FrameAnimation cheerAnim;
    int state = AWAY;
    Peeper* target = nullptr;  // not owned
    CakeWallListener* board = nullptr;
    float x = 0.0f;  // world x of his sprite's centre
    float speed = 0.0f;  // pixels per step, negative to the left
    float targetSpeed = 0.0f;
    float targetX = 0.0f;
    int walkDir = 0;
    int stops = 0;   // photo stops left in this walk
    int pauses = 0;  // strolls left before the next stop
    bool photoTaken = false;
    float hopPhase = 0.0f;
    bool hopping = false;
    float flashT = -1.0f;  // -1: no flash
    int flashX = 0;
    int flashY = 0;

    Cameraman();
    ~Cameraman() = default;
    Cameraman(const Cameraman&) = delete;
    Cameraman& operator=(const Cameraman&) = delete;

    void SetBoard(CakeWallListener* owner) { board = owner; }
    // Starts a walk; nothing while he is still on the wall.
    void Start();
    int GetState() const { return state; }
    bool CanTakeRequest() const { return state == WALKING && target == nullptr && stops > 0; }
    // Walk to the person, or without one to the next stroll or off the wall.
    void Approach(Peeper* person);
    Peeper* GetTarget() const { return target; }
    void ForgetTarget() { target = nullptr; }
    // Once per frame with the frame's step in ticks times the game speed.
    void Update(float step);
    void Draw(Graphics* g);

    void Wander();
    void WalkTo(float tx);

private:
    float ScrollX() const;
    int SpriteWidth() const;
    void UpdateWalking(float step);
    void Arrive();
    void UpdateWaiting();
    void UpdatePhotographing();
    void UpdateCheering();
    void StartWaiting();
    FrameAnimation* CurrentAnimation();
};

}  // namespace Vorn
