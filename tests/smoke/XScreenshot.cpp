/*
 * Opens the display named by $DISPLAY, reads the whole root window as one ZPixmap image and
 * converts each pixel to 8-bit RGB using the image's own channel masks, so the result does not
 * depend on the server's depth or bit layout. Pixels are stored row by row at y * width + x, the
 * same index Screenshot::At reads.
 */
#include "XScreenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace Vorn::Smoke {

namespace {

// The channel that a mask selects, scaled to 8 bits.
int Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // Finds the mask's lowest set bit, then scales by the field's largest value: for a 5-bit mask
    // 0xF800, shift is 11 and max is 31, so a full field of 31 gives 255.
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

bool TakeScreenshot(Screenshot& shot)
{
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "smoke: cannot open the X display\n");
        return false;
    }
    XSync(x, False);
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, root, &attributes);
    XImage* image = XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(x);
        std::fprintf(stderr, "smoke: XGetImage failed\n");
        return false;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.assign(static_cast<std::size_t>(shot.width) * shot.height, Rgb{});
    for (int py = 0; py < shot.height; ++py) {
        for (int px = 0; px < shot.width; ++px) {
            const unsigned long pixel = XGetPixel(image, px, py);
            shot.pixels[static_cast<std::size_t>(py) * shot.width + px] =
                Rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask), Channel(pixel, image->blue_mask)};
        }
    }
    XDestroyImage(image);
    XCloseDisplay(x);
    return true;
}

}  // namespace Vorn::Smoke
