// Kept apart: the window library's system header brings in the display system's own headers,
// whose macros must not reach the rest of the backend.

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/internal/BoxProcess.h"

namespace Vorn::Platform {

int SdlDisplayConnectionFd(void* sdlWindow)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window)
        window = SDL_GetKeyboardFocus();
    if (!window)
        window = SDL_GetMouseFocus();
    if (!window)
        return -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    return -1;
#endif
}

} // namespace Vorn::Platform
