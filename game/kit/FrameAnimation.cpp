/*
 * Plays a list of frames by accumulating ticks. Start rewinds to the first frame, each Update or
 * UpdateScaled adds speed (times a factor) to time, and Advance moves to the next frame once time
 * reaches the current frame's duration, carrying the surplus over. A list made by AddFrame is
 * owned by the animation that made it. A copied animation points at the same list without owning
 * it, so FreeOwnedFrames deletes a shared list only from its owner. Callers poll GetCel for the
 * frame to draw and drain one-shot signals with TakeNewFrame and TakeThirdFrameEvent.
 */
#include "game/kit/FrameAnimation.h"

namespace Vorn {

AnimationFrame::AnimationFrame(int cel, int duration, float extraA, float extraB)
    : cel(cel), duration(duration), extraA(extraA), extraB(extraB)
{
}

FrameAnimation::FrameAnimation(const FrameAnimation& other)
    : frames(other.frames),
      position(other.position),
      looping(other.looping),
      speed(other.speed),
      time(other.time),
      image(other.image),
      ownsFrames(false),
      stepCount(other.stepCount),
      thirdFrameTaken(other.thirdFrameTaken),
      newFrame(other.newFrame),
      finished(other.finished)
{
}

FrameAnimation& FrameAnimation::operator=(const FrameAnimation& other)
{
    if (this == &other)
        return *this;
    // Taking over the list this animation already owns keeps it the owner; any other list stays
    // with the animation it came from.
    const bool sameList = frames == other.frames;
    // Only a different list is freed here; freeing the shared one would delete the frames that
    // other still points at.
    if (!sameList)
        FreeOwnedFrames();
    const bool keepsOwnership = sameList && ownsFrames;
    frames = other.frames;
    position = other.position;
    looping = other.looping;
    speed = other.speed;
    time = other.time;
    image = other.image;
    ownsFrames = keepsOwnership;
    stepCount = other.stepCount;
    thirdFrameTaken = other.thirdFrameTaken;
    newFrame = other.newFrame;
    finished = other.finished;
    return *this;
}

FrameAnimation::~FrameAnimation()
{
    FreeOwnedFrames();
}

void FrameAnimation::FreeOwnedFrames()
{
    if (!ownsFrames || frames == nullptr)
        return;
    AnimationFrame* frame = nullptr;
    while (frames->PopFront(&frame))
        delete frame;
    delete frames;
    frames = nullptr;
    // The iterator is cleared so it no longer refers to nodes of the deleted list.
    position = SList<AnimationFrame*>::Iterator();
}

void FrameAnimation::AddFrame(int cel, int duration, float extraA, float extraB)
{
    if (frames == nullptr) {
        frames = new SList<AnimationFrame*>;
        // A list made here belongs to nobody else, whatever this animation was copied from.
        ownsFrames = true;
    }
    frames->PushBack(new AnimationFrame(cel, duration, extraA, extraB));
}

void FrameAnimation::Start()
{
    // With no frames Start does nothing, so a default animation stays finished and Update keeps
    // returning false.
    if (frames == nullptr || frames->IsEmpty())
        return;
    position = SList<AnimationFrame*>::Iterator(*frames);
    time = 0.0f;
    finished = false;
    newFrame = position.Get()->cel;
    stepCount = 0;
    thirdFrameTaken = false;
}

bool FrameAnimation::Update()
{
    if (finished)
        return false;
    return Advance(speed);
}

bool FrameAnimation::UpdateScaled(float factor)
{
    if (finished)
        return false;
    return Advance(speed * factor);
}

bool FrameAnimation::Advance(float ticks)
{
    time += ticks;
    const auto* const node = position.current;
    if (node == nullptr) {
        finished = true;
        return false;
    }
    const float duration = static_cast<float>(node->value->duration);
    // Example: with duration 4 and speed 1.5, the third update brings time to 4.5, the frame steps
    // and 0.5 carries into the next one. A call steps at most one frame, however large ticks is.
    if (duration > time)
        return true;
    ++stepCount;
    if (node->next != nullptr) {
        time -= duration;
        position.Next();
        newFrame = position.Get()->cel;
    } else if (looping) {
        // On a loop the cycle's counters restart, so the third-frame event can fire again in every
        // cycle.
        position.Reset();
        time -= duration;
        stepCount = 0;
        thirdFrameTaken = false;
    } else {
        // The last frame stays current, so GetCel keeps showing it.
        finished = true;
    }
    return !finished;
}

int FrameAnimation::GetCel() const
{
    const AnimationFrame* const shown = position.Get();
    return shown != nullptr ? shown->cel : 0;
}

bool FrameAnimation::TakeThirdFrameEvent()
{
    // stepCount reaches 2 on the second step of a cycle; the flag lets the event be taken once per
    // cycle.
    if (stepCount != 2 || thirdFrameTaken)
        return false;
    thirdFrameTaken = true;
    return true;
}

int FrameAnimation::TakeNewFrame()
{
    const int taken = newFrame;
    // -1 marks the value as taken, so a second call before the next frame change returns -1.
    newFrame = -1;
    return taken;
}

}  // namespace Vorn
