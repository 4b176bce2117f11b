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

// Asks the installed probe, by default the application's display. This program has no 3D renderer and
// so no 3D self-test result: the default never reports 3D as supported.
DisplayCapabilities GetDisplayCapabilities(VornAppBase* app);
// Replaces the default probe (null restores it); for a display that can report more, and for tests.
void SetDisplayCapabilitiesProbe(DisplayCapabilitiesProbe probe);

}  // namespace Vorn
