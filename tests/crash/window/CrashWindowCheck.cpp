// Waits on the X display for the crash window, checks that it is drawn (the button face, the white
// report box and dark text on them) and closes it the way a window manager's close button does.
//   crash_window_check <seconds to wait> [screenshot.ppm]
// Exit status 0 when the window was found drawn and closed; the reason goes to stderr otherwise.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr const char* kTitle = "Fatal Error!";

Window FindByName(Display* display, Window window)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strcmp(name, kTitle) == 0;
        XFree(name);
        if (match)
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = FindByName(display, children[i]);
    if (children)
        XFree(children);
    return found;
}

struct PixelCounts {
    int total = 0;
    int face = 0;
    int white = 0;
    int dark = 0;
};

PixelCounts CountPixels(XImage* image)
{
    PixelCounts counts;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int r = static_cast<int>((pixel >> 16) & 0xFF);
            const int g = static_cast<int>((pixel >> 8) & 0xFF);
            const int b = static_cast<int>(pixel & 0xFF);
            ++counts.total;
            counts.face += r == 0xD4 && g == 0xD0 && b == 0xC8;
            counts.white += r == 0xFF && g == 0xFF && b == 0xFF;
            counts.dark += r < 0x40 && g < 0x40 && b < 0x40;
        }
    }
    return counts;
}

void SavePpm(XImage* image, const char* path)
{
    FILE* out = std::fopen(path, "wb");
    if (!out)
        return;
    std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                          static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, out);
        }
    std::fclose(out);
}

bool Drawn(const PixelCounts& c)
{
    // The face fills most of the window, the report box a good part, and text darkens both.
    return c.total > 0 && c.face * 4 > c.total && c.white * 5 > c.total && c.dark > 200;
}

void Close(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Windows come and go while the tree is walked (the game's hidden GL window of its 3D self test, for
// one): a request about one that is already gone fails, and the next round looks again.
int IgnoreVanishedWindow(Display*, XErrorEvent*) { return 0; }

} // namespace

int main(int argc, char** argv)
{
    XSetErrorHandler(&IgnoreVanishedWindow);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    const char* const screenshot = argc > 2 ? argv[2] : nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Display* display = nullptr;
    PixelCounts last;
    bool found = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!display)
            display = XOpenDisplay(nullptr);
        if (display) {
            const Window window = FindByName(display, DefaultRootWindow(display));
            XWindowAttributes attributes{};
            if (window && XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable) {
                found = true;
                XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
                if (image) {
                    last = CountPixels(image);
                    const bool drawn = Drawn(last);
                    if (drawn && screenshot)
                        SavePpm(image, screenshot);
                    XDestroyImage(image);
                    if (drawn) {
                        Close(display, window);
                        XCloseDisplay(display);
                        return 0;
                    }
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (display)
        XCloseDisplay(display);
    if (!found)
        std::fprintf(stderr, "no window titled \"%s\" appeared\n", kTitle);
    else
        std::fprintf(stderr, "the crash window was not drawn: %d pixels, %d face, %d white, %d dark\n", last.total,
                     last.face, last.white, last.dark);
    return 1;
}
