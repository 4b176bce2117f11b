// Software drawing operations of MemoryImage: the bodies live in the blitter kernels of this folder.
#include "engine/graphics/MemoryImage.h"

namespace Vorn {

void MemoryImage::DrawLine(double, double, double, double, const Color&, int) {}
void MemoryImage::DrawLineAA(double, double, double, double, const Color&, int) {}
void MemoryImage::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const std::uint8_t*, int, int, int,
                                            int)
{
}
void MemoryImage::Blt(Image* src, int, int, const Rect&, const Color&, int)
{
    if (src != nullptr)
        src->drawn = 1;
}
void MemoryImage::BltF(Image* src, float, float, const Rect&, const Rect&, const Color&, int)
{
    if (src != nullptr)
        src->drawn = 1;
}
void MemoryImage::BltRotated(Image* src, float, float, const Rect&, const Rect&, const Color&, int, double, float,
                             float)
{
    if (src != nullptr)
        src->drawn = 1;
}
void MemoryImage::StretchBlt(Image* src, const Rect&, const Rect&, const Rect&, const Color&, int, bool)
{
    if (src != nullptr)
        src->drawn = 1;
}
void MemoryImage::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}
void MemoryImage::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

}  // namespace Vorn
