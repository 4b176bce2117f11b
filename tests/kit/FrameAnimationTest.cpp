/*
 * Checks that FrameAnimation steps through (cel, duration) frames one call at a time. Each call is
 * scaled by the speed and by any UpdateScaled factor, and leftover time carries into the next
 * frame. At the end it either stops on the last frame or, when looping is enabled, wraps to the
 * first. TakeNewFrame and TakeThirdFrameEvent report a change once and then clear it. Copies and
 * assignment share a template's frame list through a pointer, and ownsFrames decides which object
 * frees it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kit/FrameAnimation.h"

namespace Vorn {
namespace {

void AddFrames(FrameAnimation& animation, const std::vector<std::pair<int, int>>& frames)
{
    for (const auto& [cel, duration] : frames)
        animation.AddFrame(cel, duration);
}

// The cel shown after each call, and each call's result, for the given number of calls.
struct Trace {
    std::vector<int> cels;
    // Update's result for each call: true while the animation runs, false from the call that
    // finishes it.
    std::vector<bool> results;
};

// A factor of 0 selects plain Update and any positive factor selects UpdateScaled. The cel is read
// after each call.
Trace Play(FrameAnimation& animation, int calls, float factor = 0.0f)
{
    Trace trace;
    for (int i = 0; i < calls; ++i) {
        trace.results.push_back(factor > 0.0f ? animation.UpdateScaled(factor) : animation.Update());
        trace.cels.push_back(animation.GetCel());
    }
    return trace;
}

// The call (1-based) on which the shown cel first becomes `cel`, or 0.
int FirstCallShowing(const Trace& trace, int cel)
{
    for (std::size_t i = 0; i < trace.cels.size(); ++i) {
        if (trace.cels[i] == cel)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

TEST(FrameAnimation, StepsFrameByFrameAndStopsOnTheLastFrame)
{
    FrameAnimation animation;
    AddFrames(animation, {{0, 10}, {1, 10}, {2, 10}});
    animation.Start();
    // Three frames of 10 ticks give a 30-call run. Indices into the trace are the call number
    // minus one.
    const Trace trace = Play(animation, 32);
    EXPECT_EQ(FirstCallShowing(trace, 1), 10) << "a 10-tick frame is left on the 10th call";
    EXPECT_EQ(FirstCallShowing(trace, 2), 20);
    for (int call = 1; call <= 29; ++call)
        EXPECT_TRUE(trace.results[call - 1]) << call;
    EXPECT_FALSE(trace.results[29]) << "call 30 finishes";
    EXPECT_TRUE(animation.IsFinished());
    EXPECT_EQ(trace.cels[31], 2) << "the last cel stays shown";
    EXPECT_FALSE(trace.results[31]);
}

TEST(FrameAnimation, LoopingWrapsToTheFirstFrameAndStartsANewCycle)
{
    FrameAnimation animation;
    AddFrames(animation, {{0, 10}, {1, 10}, {2, 10}});
    animation.EnableLooping();
    animation.Start();
    Play(animation, 29);
    // After 29 calls, the third frame, entered on call 20, has not been reported yet, so
    // TakeNewFrame returns its cel, 2.
    EXPECT_EQ(animation.TakeNewFrame(), 2);
    // Because looping is on, call 30 wraps instead of finishing: it returns true, shows cel 0 and
    // resets stepCount.
    const Trace wrap = Play(animation, 1);
    EXPECT_TRUE(wrap.results[0]);
    EXPECT_EQ(wrap.cels[0], 0);
    EXPECT_EQ(animation.stepCount, 0);
    EXPECT_FALSE(animation.IsFinished());
    EXPECT_EQ(animation.TakeNewFrame(), -1) << "the wrap announces no new frame";
    const Trace next = Play(animation, 10);
    EXPECT_EQ(next.cels[9], 1) << "the second cycle runs like the first";
}

TEST(FrameAnimation, SpeedAndScaleDecideWhenFramesChange)
{
    struct Case {
        std::string name;
        float speed;
        float factor;  // 0: plain Update
        int firstCallOfSecondFrame;
        float timeLeftInIt;
    };
    // Each call advances speed times factor ticks, with factor 1 for plain Update. Speed 2.5
    // reaches 10 on call 4. Speed 3 reaches 12 on call 4 and keeps the extra 2 in time. A factor
    // of a half needs 20 calls. Speed 2 scaled by 2 gives 4 ticks per call, so 12 after 3 calls,
    // again keeping 2.
    const std::vector<Case> cases = {
        {"speed 1", 1.0f, 0.0f, 10, 0.0f},
        {"speed 2.5", 2.5f, 0.0f, 4, 0.0f},
        {"speed 3 carries the remainder", 3.0f, 0.0f, 4, 2.0f},
        {"scaled by a half", 1.0f, 0.5f, 20, 0.0f},
        {"scaled by two at speed 2", 2.0f, 2.0f, 3, 2.0f},
    };
    for (const Case& c : cases) {
        FrameAnimation animation;
        AddFrames(animation, {{0, 10}, {1, 10}, {2, 10}});
        animation.SetSpeed(c.speed);
        animation.Start();
        const Trace trace = Play(animation, c.firstCallOfSecondFrame, c.factor);
        EXPECT_EQ(FirstCallShowing(trace, 1), c.firstCallOfSecondFrame) << c.name;
        EXPECT_FLOAT_EQ(animation.time, c.timeLeftInIt) << c.name;
    }
}

TEST(FrameAnimation, ZeroDurationFrameIsLeftOnTheNextCall)
{
    FrameAnimation animation;
    AddFrames(animation, {{4, 0}, {5, 2}});
    animation.Start();
    // Start shows the first frame even when its duration is 0.
    EXPECT_EQ(animation.GetCel(), 4);
    const Trace trace = Play(animation, 3);
    EXPECT_EQ(trace.cels, (std::vector<int>{5, 5, 5}));
    // The tick left over from the empty frame carries into the next one, which then ends a call early.
    EXPECT_EQ(trace.results, (std::vector<bool>{true, false, false}));
}

TEST(FrameAnimation, NewFrameIsReportedOncePerStep)
{
    FrameAnimation animation;
    AddFrames(animation, {{7, 2}, {8, 2}});
    animation.Start();
    std::vector<int> taken;
    taken.push_back(animation.TakeNewFrame());
    for (int tick = 0; tick < 3; ++tick) {
        animation.Update();
        taken.push_back(animation.TakeNewFrame());
    }
    // Start reports cel 7. The first Update stays in the 2-tick frame (-1), the second enters cel
    // 8, and the third reports nothing new.
    EXPECT_EQ(taken, (std::vector<int>{7, -1, 8, -1}));
}

TEST(FrameAnimation, ThirdFrameEventOncePerCycle)
{
    FrameAnimation animation;
    // Durations 1, 1, 2 and 1 make a 5-tick cycle. Tick 1 enters frame 1 and tick 2 enters frame
    // 2, the third frame, so the event comes back every 5 ticks.
    AddFrames(animation, {{0, 1}, {1, 1}, {2, 2}, {3, 1}});
    animation.EnableLooping();
    animation.Start();
    // Asked twice per tick, as an owner polling from more than one place would.
    std::vector<int> ticksWithEvent;
    for (int tick = 1; tick <= 10; ++tick) {
        animation.Update();
        const bool first = animation.TakeThirdFrameEvent();
        const bool second = animation.TakeThirdFrameEvent();
        EXPECT_FALSE(second) << tick;
        if (first) {
            ticksWithEvent.push_back(tick);
            EXPECT_EQ(animation.GetCel(), 2) << tick;
        }
    }
    // Cycle of 5 ticks: the third frame is entered on ticks 2 and 7.
    EXPECT_EQ(ticksWithEvent, (std::vector<int>{2, 7}));
}

TEST(FrameAnimation, StartReplaysFromTheFirstFrame)
{
    FrameAnimation animation;
    AddFrames(animation, {{0, 1}, {1, 1}});
    animation.Start();
    Play(animation, 5);
    ASSERT_TRUE(animation.IsFinished());
    // Start after finishing resets to frame 0 and marks it new again, so TakeNewFrame returns 0.
    animation.Start();
    EXPECT_FALSE(animation.IsFinished());
    EXPECT_EQ(animation.GetCel(), 0);
    EXPECT_EQ(animation.TakeNewFrame(), 0);
}

TEST(FrameAnimation, WithoutFramesNothingPlays)
{
    FrameAnimation animation;
    // With no frames, IsFinished is true even before Start, Update returns false and GetCel gives
    // 0.
    EXPECT_TRUE(animation.IsFinished()) << "nothing plays before Start";
    animation.Start();
    EXPECT_TRUE(animation.IsFinished());
    EXPECT_FALSE(animation.Update());
    EXPECT_EQ(animation.GetCel(), 0);
}

// Copies share the template's frames; these run under the address sanitizer, which reports a frame
// freed twice, read after it was freed, or never freed.
TEST(FrameAnimation, CopiesShareFramesWithoutOwningThem)
{
    FrameAnimation templ;
    AddFrames(templ, {{3, 1}, {4, 1}});
    {
        FrameAnimation copy(templ);
        EXPECT_FALSE(copy.ownsFrames);
        // The copy points at the template's frame list instead of duplicating it, so its playback
        // reads the template's frames.
        EXPECT_EQ(copy.frames, templ.frames);
        copy.Start();
        EXPECT_EQ(copy.GetCel(), 3);
        copy.Update();
        EXPECT_EQ(copy.GetCel(), 4);
        FrameAnimation copyOfCopy = copy;
        // Another non-owning copy. When both copies leave the block, neither frees the list, as
        // the template's later Update confirms.
        copyOfCopy.MarkFramesShared();
    }
    templ.Start();
    templ.Update();
    EXPECT_EQ(templ.GetCel(), 4) << "the template's frames survive its copies";
}

TEST(FrameAnimation, AssignmentFreesOwnFramesAndTakesNoOwnership)
{
    FrameAnimation templ;
    AddFrames(templ, {{1, 5}});
    FrameAnimation other;
    AddFrames(other, {{9, 5}, {8, 5}});
    // Assignment frees other's own two frames and then shares templ's list without owning it.
    other = templ;  // other's own two frames must be freed, not leaked
    EXPECT_FALSE(other.ownsFrames);
    other.Start();
    EXPECT_EQ(other.GetCel(), 1);

    FrameAnimation copy(templ);
    // copy shares templ's list, so assigning it back must not drop ownership, and self-assignment
    // must keep it as well.
    templ = copy;  // assigning back its own list keeps the template the owner
    EXPECT_TRUE(templ.ownsFrames);
    templ = templ;
    EXPECT_TRUE(templ.ownsFrames);
    templ.Start();
    EXPECT_EQ(templ.GetCel(), 1);
}

TEST(FrameAnimation, FramesAddedToAnEmptyCopyBelongToIt)
{
    FrameAnimation emptyTemplate;
    FrameAnimation copy(emptyTemplate);
    // The copy had no frames to share, so the list AddFrame creates has to belong to the copy.
    copy.AddFrame(6, 1);
    EXPECT_TRUE(copy.ownsFrames) << "otherwise nobody would free the new list";
    copy.Start();
    EXPECT_EQ(copy.GetCel(), 6);
}

}  // namespace
}  // namespace Vorn
