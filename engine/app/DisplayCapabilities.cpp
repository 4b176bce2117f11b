/*
 * Reports display capabilities through an installable probe. With no probe set, it reads the 3D
 * flags from the application and the aspect ratios of the game and the desktop; a null application
 * gets the defaults.
 */
#include "engine/app/DisplayCapabilities.h"

#include <algorithm>

#include "engine/app/VornAppBase.h"
#include "platform/Window.h"

namespace Vorn {

namespace {

DisplayCapabilities ReadFromDisplay(VornAppBase* app)
{
    DisplayCapabilities capabilities;
    if (app == nullptr)
        return capabilities;
    capabilities.accelerated = app->Is3DAccelerated();
    capabilities.supported = app->Is3DSupported();
    capabilities.recommended = app->Is3DRecommended();
    // Sizes below 1 count as 1, so a zero-sized window still gives a valid ratio.
    capabilities.gameAspect = Ratio(std::max(app->mWidth, 1), std::max(app->mHeight, 1));
    const Platform::Rect32 desktop = Platform::DesktopSize();
    capabilities.desktopAspect = Ratio(std::max(desktop.width, 1), std::max(desktop.height, 1));
    return capabilities;
}

DisplayCapabilitiesProbe gProbe = nullptr;

}  // namespace

DisplayCapabilities GetDisplayCapabilities(VornAppBase* app)
{
    return gProbe != nullptr ? gProbe(app) : ReadFromDisplay(app);
}

void SetDisplayCapabilitiesProbe(DisplayCapabilitiesProbe probe) { gProbe = probe; }

}  // namespace Vorn
