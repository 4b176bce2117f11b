// Temporary: stands in for the rasterizer entries until they are defined; weak so the real ones win.
#include "engine/graphics/MemoryImage.h"

namespace Vorn {
__attribute__((weak)) void MemoryImage::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int,
                                                  const Rect&, bool)
{
}
__attribute__((weak)) void MemoryImage::BltTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&,
                                                        int, float, float, bool)
{
}
}  // namespace Vorn
