#pragma once
// A sprite animation played frame by frame in update ticks. Templates are built once with AddFrame and
// copied; copies share the template's frame list and never free it.

#include "game/kit/SList.h"

namespace Vorn {

class Image;

struct AnimationFrame {
    int cel = 0;
    int duration = 0;  // ticks shown at speed 1
    // Two values some callers pass along with each frame; kept, never read by the animation.
    float extraA = 0.0f;
    float extraB = 0.0f;

    AnimationFrame(int cel, int duration, float extraA = 0.0f, float extraB = 0.0f);
};

class FrameAnimation {
public:
    SList<AnimationFrame*>* frames = nullptr;  // null until the first AddFrame
    SList<AnimationFrame*>::Iterator position;  // its current node is the frame shown
    bool looping = false;
    float speed = 1.0f;
    float time = 0.0f;  // ticks accumulated in the current frame
    Image* image = nullptr;
    bool ownsFrames = true;
    int stepCount = 0;  // frame steps taken in the current cycle
    bool thirdFrameTaken = false;
    int newFrame = -1;  // cel of the frame entered since the last TakeNewFrame, -1 when taken
    bool finished = true;

    FrameAnimation() = default;
    // A copy shares the frame list without owning it, so only the original frees the frames.
    FrameAnimation(const FrameAnimation& other);
    FrameAnimation& operator=(const FrameAnimation& other);
    ~FrameAnimation();

    void AddFrame(int cel, int duration, float extraA = 0.0f, float extraB = 0.0f);
    void SetImage(Image* sheet) { image = sheet; }
    void EnableLooping() { looping = true; }
    void SetSpeed(float ticksPerUpdate) { speed = ticksPerUpdate; }
    void Start();
    // One update tick; true while the animation has not finished.
    bool Update();
    bool UpdateScaled(float factor);
    bool IsFinished() const { return finished; }
    Image* GetImage() const { return image; }
    int GetCel() const;
    bool TakeThirdFrameEvent();
    int TakeNewFrame();
    void MarkFramesShared() { ownsFrames = false; }

private:
    bool Advance(float ticks);
    void FreeOwnedFrames();
};

}  // namespace Vorn
