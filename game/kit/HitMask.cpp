/*
 * Builds byte masks from an image's memory pixels and answers point tests against them. Create and
 * CreateFromCel fill a mask the caller holds, while MakeFrom and Delete manage one on the heap.
 * Both build paths reset the mask first and read pixels only through ReadableImage, which turns
 * away anything that is not a MemoryImage with pixels. The rotated tests turn the point's offset
 * from the centre and look it up in the mask or in a rectangle, for sprites drawn rotated about
 * their centre.
 */
#include "game/kit/HitMask.h"

#include <cmath>

#include "engine/graphics/MemoryImage.h"
#include "engine/util/Common.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/GameHelpers.h"

namespace Vorn {

namespace {

// The byte a pixel contributes: its alpha when the picture has real partial transparency, else its blue
// byte, so that black-and-white mask pictures work through their white.
std::uint8_t SourceByte(std::uint32_t pixel, bool fromAlpha)
{
    return static_cast<std::uint8_t>(fromAlpha ? pixel >> 24 : pixel & 0xFFu);
}

// The memory pixels of an image with its transparency flags brought up to date, or null.
MemoryImage* ReadableImage(Image* source)
{
    // dynamic_cast yields null for images without memory pixels, so those leave the mask empty.
    auto* const memory = dynamic_cast<MemoryImage*>(source);
    if (memory == nullptr || memory->width <= 0 || memory->height <= 0)
        return nullptr;
    if (memory->GetBits() == nullptr)
        return nullptr;
    memory->CommitBits();
    return memory;
}

}  // namespace

void HitMask::Create(HitMask* mask, Image* source)
{
    *mask = HitMask();
    mask->BuildFromImage(source);
}

void HitMask::CreateFromCel(HitMask* mask, Image* source, int column)
{
    *mask = HitMask();
    mask->BuildFromCel(source, column);
}

void HitMask::Free(HitMask* mask)
{
    mask->data.clear();
    // shrink_to_fit releases the bytes. width and height keep their values, but IsEmpty makes
    // GetAlpha and HitTestAt return 0 and false.
    mask->data.shrink_to_fit();
}

HitMask* HitMask::MakeFrom(Image* source)
{
    HitMask* const mask = new HitMask();
    Create(mask, source);
    return mask;
}

void HitMask::Delete(HitMask*& mask)
{
    if (mask == nullptr)
        return;
    Free(mask);
    delete mask;
    // Clearing the caller's pointer means a second Delete does nothing.
    mask = nullptr;
}

void HitMask::BuildFromImage(Image* source)
{
    *this = HitMask();
    image = source;
    MemoryImage* const memory = ReadableImage(source);
    if (memory == nullptr)
        return;
    width = memory->width;
    height = memory->height;
    // Alpha is read only when the image has both transparency and alpha; otherwise the low byte
    // decides.
    const bool fromAlpha = memory->hasTrans && memory->hasAlpha;
    const std::uint32_t* const bits = memory->GetBits();
    data.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The pixels are read as width times height contiguous values, in the mask's own row order.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = SourceByte(bits[i], fromAlpha) != 0 ? 255 : 0;
}

void HitMask::BuildFromCel(Image* source, int column)
{
    *this = HitMask();
    image = source;
    MemoryImage* const memory = ReadableImage(source);
    if (memory == nullptr || column < 0 || column >= memory->numCols)
        return;
    const int celWidth = memory->GetCelWidth();
    const int celHeight = memory->GetCelHeight();
    if (celWidth <= 0 || celHeight <= 0)
        return;
    width = celWidth;
    height = celHeight;
    const bool fromAlpha = memory->hasTrans && memory->hasAlpha;
    const std::uint32_t* const bits = memory->GetBits();
    // Cels sit side by side, so column c starts c cel widths into each row, and source rows
    // advance by the whole image width.
    const int left = column * celWidth;
    data.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* const sourceRow = bits + static_cast<std::size_t>(row) * memory->width + left;
        for (int c = 0; c < width; ++c)
            data[static_cast<std::size_t>(row) * width + c] = SourceByte(sourceRow[c], fromAlpha);
    }
}

bool HitMask::HitTestAt(int x, int y, int left, int top) const
{
    const int dx = x - left;
    const int dy = y - top;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height)
        return false;
    // The bounds check comes first, so this branch runs only when the size is set but no bytes are
    // held, as after Free.
    if (IsEmpty()) {
        // A picture that failed to load must not make its whole box a target.
        DebugOutput("no alpha\n");
        return false;
    }
    return GetAlpha(dx, dy) != 0;
}

std::uint8_t HitMask::GetAlpha(int x, int y) const
{
    if (IsEmpty() || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return data[static_cast<std::size_t>(y) * width + x];
}

std::uint8_t HitMask::GetAlphaMirrored(int x, int y) const
{
    if (x < 0 || x >= width)
        return 0;
    // Column x of the mirrored sprite is column width-1-x of the mask, so 0 maps to the last
    // column.
    return GetAlpha(width - 1 - x, y);
}

bool HitMask::HitTestRotated(int x, int y, int centreX, int centreY, float degrees) const
{
    return HitTestRotatedLocal(x - centreX, y - centreY, degrees);
}

bool HitMask::HitTestRotatedLocal(int dx, int dy, float degrees) const
{
    const RotatedOffset offset(dx, dy, degrees * DEGREES_TO_RADIANS);
    // The turned offset is measured from the mask's centre (width/2, height/2, rounded down);
    // points that land outside read 0 and miss.
    return GetAlpha(width / 2 + offset.x, height / 2 + offset.y) != 0;
}

bool RotatedPointInImageRect(Image* image, const Rect* rect, int dx, int dy, float degrees)
{
    if (image == nullptr || rect == nullptr)
        return false;
    const RotatedOffset offset(dx, dy, degrees * DEGREES_TO_RADIANS);
    // The centre comes from the image's full size, so rect is given in the unrotated image's
    // pixels.
    return rect->Contains(image->width / 2 + offset.x, image->height / 2 + offset.y);
}

bool HitTestSwingingClownRect(int x, int y, const Rect* rect, int centreX, int centreY, float degrees)
{
    return RotatedPointInImageRect(IMAGE_SWINGING_CLOWN, rect, x - centreX, y - centreY, degrees);
}

}  // namespace Vorn
