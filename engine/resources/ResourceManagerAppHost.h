#pragma once
// The resource host of a running application: errors go to its popups, the 3D flag comes from its
// display and sounds load through its sound manager.

#include <memory>

#include "engine/resources/ResourceManagerHost.h"

namespace Vorn {

class VornAppBase;

// The host answers from the application as it is at each call; a null application gives a host
// that shows nothing, reports no 3D and has no sounds.
std::unique_ptr<ResourceHost> MakeAppResourceHost(VornAppBase* app);

}  // namespace Vorn
