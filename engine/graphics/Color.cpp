/*
 * Packs and unpacks colours as 0xAARRGGBB ints and compares them channel by channel, and holds the
 * shared white and the flag for the display's channel order.
 */
#include "engine/graphics/Color.h"

namespace Vorn {

const Color Color::White(255, 255, 255, 255);

bool gDisplayIsRGB = true;

// Example: 0x00FF8000 gives red 255, green 128 and blue 0, and its top byte of 0 turns alpha to
// 255. 0x80FF8000 keeps alpha 128, because the unsigned cast makes it 0x80FF8000, which is not
// below 0x1000000.
Color::Color(int packed)
    : red((packed >> 16) & 0xFF), green((packed >> 8) & 0xFF), blue(packed & 0xFF),
      alpha((static_cast<std::uint32_t>(packed) >> 24) & 0xFF)
{
    if (static_cast<std::uint32_t>(packed) < 0x1000000)
        alpha = 255;
}

int Color::ToInt() const
{
    // Shifted as unsigned so that an alpha of 255 does not overflow a signed int.
    const std::uint32_t packed = static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(red) << 16 |
                                 static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue);
    return static_cast<int>(packed);
}

bool operator==(const Color& a, const Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool operator!=(const Color& a, const Color& b)
{
    return !(a == b);
}

}  // namespace Vorn
