// Plays a sound file of the system without waiting for it, as a click that confirms a key; a file
// that cannot be read plays a short default tone instead.
#pragma once

#include <string>

namespace Vorn::Platform {

// False when there is no sound output at all.
bool PlaySystemSoundAsync(const std::string& fileName);

}  // namespace Vorn::Platform
