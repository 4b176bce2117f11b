#pragma once

#include <cstdint>

namespace Vorn {

// The screen's pixel format as the drawing code needs it: bits per pixel, the channel masks, and for each
// channel its lowest bit (shift) and its width in bits. The display fills it from its primary surface;
// until then it describes 32-bit x888.
class NativeDisplay {
public:
    int bitCount = 32;
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0xFF00;
    std::uint32_t blueMask = 0xFF;
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;

    NativeDisplay() = default;
    NativeDisplay(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
    {
        SetPixelFormat(bitsPerPixel, red, green, blue);
    }
    virtual ~NativeDisplay() = default;

    // Stores the masks and derives shifts and widths from them.
    void SetPixelFormat(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue);

    static int LowestSetBit(std::uint32_t mask);
    // Bits from the lowest set bit up to the highest set bit; 0 for an empty mask.
    static int MaskWidth(std::uint32_t mask);
};

}  // namespace Vorn
