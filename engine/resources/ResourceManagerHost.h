#pragma once
// What fonts and the resource manager ask of the running application. The application hands in
// an object implementing this; code running without an application (tools, tests) passes null,
// and then errors are not shown, the display counts as not 3D-accelerated and sounds don't load.

#include <string>

namespace Vorn {

class SoundManager;

class ResourceHost {
public:
    virtual ~ResourceHost() = default;
    // Shows an error text to the user.
    virtual void PopupA(const std::string& text) = 0;
    virtual bool Is3DAccelerated() = 0;
    // Null when the application has no sound manager.
    virtual SoundManager* GetSoundManager() = 0;
};

}  // namespace Vorn
