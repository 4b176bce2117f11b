// Plays a sound file of the system without waiting for it, as a click that confirms a key; a file
// that cannot be read plays a short default tone instead.
#pragma once

#include <string>

namespace Vorn::Platform {

// False when there is no sound output at all.
bool PlaySystemSoundAsync(const std::string& fileName);
// Stops and lets go of every such sound, so that nothing holds the mixer when the program lets the
// audio output go.
void StopSystemSounds();

}  // namespace Vorn::Platform
