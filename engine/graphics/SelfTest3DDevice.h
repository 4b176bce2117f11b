#pragma once

// The self test's device on the platform's 3D device: a DirectDraw object for the render target, and
// the 3D device rendering into it.

#include <memory>
#include <string>

#include "engine/graphics/SelfTest3D.h"

namespace Vorn {

// Null, with the reason, where the platform has no 3D device (the headless backend, no GL context).
std::unique_ptr<SelfTestDevice> MakePlatformSelfTestDevice(std::string& reason);

}  // namespace Vorn
