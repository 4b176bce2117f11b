#pragma once
// System text output: fonts asked for by face name (falling back to an installed face), their
// metrics and widths, and anti-aliased text drawn into 32-bit and 16-bit pixel buffers.

#include <cstdint>
#include <string>

namespace Vorn::Platform {

constexpr int FONT_WEIGHT_NORMAL = 400;
constexpr int FONT_WEIGHT_BOLD = 700;

struct FontRequest {
    std::string face;
    // Negative: the character (em) height in pixels; positive: the cell height (ascent plus descent).
    int height = 0;
    int weight = FONT_WEIGHT_NORMAL;
    bool italic = false;
    bool underline = false;
    int charset = 0;  // kept for copies; every face here covers what it has
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
};

class SystemFont;

// Null when no usable face is installed at all.
SystemFont* CreateSystemFont(const FontRequest& request);
void DeleteSystemFont(SystemFont* font);
// The request the font was made from (for making an equal font).
FontRequest GetFontRequest(const SystemFont* font);
FontMetrics GetFontMetrics(const SystemFont* font);
// The width of the widest line; line breaks start new lines.
int MeasureSystemText(const SystemFont* font, const std::wstring& text);

// A block of pixels of 2 or 4 bytes each, channels described by their masks.
struct PixelTarget {
    void* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes per row
    int bytesPerPixel = 4;
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
};

struct TextClip {
    int left = 0;
    int top = 0;
    int right = 0;   // outside
    int bottom = 0;  // outside
};

// Draws one line of text with the top of its cell at (x, y), blending each pixel's coverage of
// the colour (0xRRGGBB) over the target; only pixels inside clip and the target change.
void DrawSystemText(const SystemFont* font, PixelTarget& target, int x, int y, const std::wstring& text,
                    std::uint32_t rgb, const TextClip& clip);

}  // namespace Vorn::Platform
