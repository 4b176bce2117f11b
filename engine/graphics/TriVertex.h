#pragma once

#include <cstdint>

namespace Vorn {

// A textured-triangle vertex: position in destination pixels, texture coordinates as fractions of the
// texture's width and height, and a packed 0xAARRGGBB colour.
struct TriVertex {
    float x;
    float y;
    float u;
    float v;
    std::uint32_t color;
};

}  // namespace Vorn
