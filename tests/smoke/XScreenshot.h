#pragma once

// A screenshot of the X server's root window, kept apart from the engine's headers because Xlib's
// macros (None, Status, True, ...) would clash with them.

#include <cstddef>
#include <vector>

namespace Vorn::Smoke {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // (-1, -1, -1) outside the screen.
    Rgb At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return Rgb{-1, -1, -1};
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// False, with the reason on stderr, when the display named by $DISPLAY cannot be read.
bool TakeScreenshot(Screenshot& shot);

}  // namespace Vorn::Smoke
