/*
 * Derives each channel's shift and bit width from the display's masks, so pixel code can place a
 * channel by shifting.
 */
#include "engine/graphics/NativeDisplay.h"

namespace Vorn {

int NativeDisplay::LowestSetBit(std::uint32_t mask)
{
    // A zero mask has no set bit, so the loop below would never end.
    if (mask == 0)
        return 0;
    int bit = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

int NativeDisplay::MaskWidth(std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    // Example: 0x07E0 shifts down by 5 to 0x3F, so the width is 6.
    mask >>= LowestSetBit(mask);
    int bits = 0;
    while (mask != 0) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

void NativeDisplay::SetPixelFormat(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    bitCount = bitsPerPixel;
    redMask = red;
    greenMask = green;
    blueMask = blue;
    redShift = LowestSetBit(red);
    greenShift = LowestSetBit(green);
    blueShift = LowestSetBit(blue);
    redBits = MaskWidth(red);
    greenBits = MaskWidth(green);
    blueBits = MaskWidth(blue);
}

}  // namespace Vorn
