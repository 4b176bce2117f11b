#pragma once

#include <cstdint>

namespace Vorn {

// Draw modes understood by every image drawing operation.
constexpr int DRAWMODE_NORMAL = 0;    // alpha blending
constexpr int DRAWMODE_ADDITIVE = 1;  // per-channel addition with saturation

// Destination pixel-format codes handed to the triangle rasterizer.
constexpr int PIXFMT_8888 = 0x8888;  // 32-bit pixels keeping their alpha byte
constexpr int PIXFMT_888 = 0x888;    // 32-bit pixels, alpha forced opaque
constexpr int PIXFMT_565 = 0x565;    // 16-bit 5-6-5
constexpr int PIXFMT_555 = 0x555;    // 16-bit 5-5-5

// A colour as four ints, each meant to hold 0..255; alpha 255 is opaque.
struct Color {
    int red;
    int green;
    int blue;
    int alpha;

    static const Color White;

    Color() : red(0), green(0), blue(0), alpha(255) {}
    // From 0xAARRGGBB. An alpha byte of 0 reads as opaque, so that tables of packed colours need no alpha byte.
    explicit Color(int packed);
    Color(int r, int g, int b) : red(r), green(g), blue(b), alpha(255) {}
    Color(int r, int g, int b, int a) : red(r), green(g), blue(b), alpha(a) {}
    // From a static table of three ints (red, green, blue).
    explicit Color(const int* rgb) : red(rgb[0]), green(rgb[1]), blue(rgb[2]), alpha(255) {}

    int GetRed() const { return red; }
    int GetGreen() const { return green; }
    int GetBlue() const { return blue; }
    int GetAlpha() const { return alpha; }

    // Packed 0xAARRGGBB, without masking the channels to 0..255.
    int ToInt() const;
};

bool operator==(const Color& a, const Color& b);
bool operator!=(const Color& a, const Color& b);

// The shared opaque white that drawing code compares with to tell whether a draw is colour-modulated.
inline const Color& gOpaqueWhite = Color::White;

// Set by the display whenever it creates a surface: the screen's blue mask lies below its green mask, and
// the green mask below the red mask.
extern bool gDisplayIsRGB;

struct Point {
    int x;
    int y;

    Point() : x(0), y(0) {}
    Point(int px, int py) : x(px), y(py) {}
};

// One horizontal run of pixels at row y from column x, for the scan-line fills.
struct Span {
    int y;
    int x;
    int width;
};

}  // namespace Vorn
