// Preloaded into the game by display_loss.sh: the first GL context the program asks for (the probe of the
// GL driver, which the main window asks for and the 3D self test starts with) is made only after the test
// script has taken the X server away, so that the program goes on with a display that is gone. The script is told by a marker file that the program has
// got there and removes the file once the server has ended.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void* SDL_GL_CreateContext(void* window)
{
    using Create = void* (*)(void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "SDL_GL_CreateContext"));
    static std::atomic<bool> paused{false};
    const char* marker = std::getenv("SELF_TEST_PAUSE_MARKER");
    if (marker == nullptr || paused.exchange(true))
        return real != nullptr ? real(window) : nullptr;
    const int fd = ::open(marker, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
        ::close(fd);
    // Two minutes at most, so that a script that never answers cannot hang the program.
    for (int i = 0; i < 2400 && ::access(marker, F_OK) == 0; ++i)
        ::usleep(50 * 1000);
    return real != nullptr ? real(window) : nullptr;
}
