#pragma once

// What the display can do, as the settings screens ask it: whether it draws through the 3D renderer,
// what the 3D self test made of the video card, and the aspect ratios of the game and the desktop.

#include "engine/util/Rect.h"

namespace Vorn {

class VornAppBase;

struct DisplayCapabilities {
    bool accelerated = false;  // the display draws through the 3D renderer now
    bool supported = false;    // a 3D self-test result exists and names no failure
    bool recommended = false;  // ... and names no warning either
    Ratio gameAspect{4, 3};    // of the size the application asks of the display
    Ratio desktopAspect{4, 3};
};

using DisplayCapabilitiesProbe = DisplayCapabilities (*)(VornAppBase* app);

// Asks the installed probe, by default the application's display and its 3D self test.
DisplayCapabilities GetDisplayCapabilities(VornAppBase* app);
// Replaces the default probe (null restores it); for a display that can report more, and for tests.
void SetDisplayCapabilitiesProbe(DisplayCapabilitiesProbe probe);

// The 3D side of the display as the application switches it. The display that can draw through the
// 3D renderer hands one to the application (VornAppBase::Set3DControl); without one the application
// stays in 2D and reports 3D as not supported.
class Display3DControl {
public:
    virtual ~Display3DControl() = default;
    // The flag the next display initialisation follows; the self test may change it during Init.
    virtual bool Is3D() const = 0;
    virtual void Set3D(bool is3D) = 0;
    // Whether the next initialisation runs the self test (once per display): `automatic` lets a test
    // that recommends 3D switch it on; `wanted` runs it although the choice is stored.
    virtual void Set3DChoice(bool automatic, bool wanted) = 0;
    virtual bool HasTestResult() const = 0;
    virtual bool Is3DSupported() const = 0;
    virtual bool Is3DRecommended() const = 0;
    // The renderer failed to begin a frame during this run.
    virtual bool SceneFailed() const { return false; }
    // Frames are drawn straight into video memory (the back buffer, or a video-memory surface in a
    // window); the screen image changes with it.
    virtual void SetVideoOnlyDraw(bool) {}
};

}  // namespace Vorn
