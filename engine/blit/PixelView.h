#pragma once

#include <cstdint>

namespace Vorn::Blit {

// A destination the kernels write into: the first pixel, the row step in pixels and the size. The kernels
// never allocate or own pixels; an image class or a locked surface hands them a view for one call.
template <class PixelT>
struct PixelView {
    using Pixel = PixelT;

    Pixel* bits = nullptr;
    int pitch = 0;   // pixels from one row to the next
    int width = 0;
    int height = 0;

    Pixel* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(y) * pitch; }
    Pixel& At(int x, int y) const { return Row(y)[x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

using ArgbView = PixelView<std::uint32_t>;

}  // namespace Vorn::Blit
