#pragma once
// Pixel-exact hit tests: one byte per pixel of an image (or of one cel column of it), with plain,
// mirrored and rotated point tests for sprites drawn that way.

#include <cstdint>
#include <vector>

#include "engine/util/Rect.h"

namespace Vorn {

class Image;

class HitMask {
public:
    Image* image = nullptr;          // the image the mask was built from; not owned
    std::vector<std::uint8_t> data;  // width x height bytes row by row; empty for an empty mask
    int width = 0;
    int height = 0;

    static void Create(HitMask* mask, Image* source);
    static void CreateFromCel(HitMask* mask, Image* source, int column);
    static void Free(HitMask* mask);
    // A mask of its own on the heap, made from the whole source as Create makes it.
    static HitMask* MakeFrom(Image* source);
    // Frees and deletes a mask made on the heap and forgets it; nothing for none.
    static void Delete(HitMask*& mask);

    // Non-zero source bytes become 255. A missing or unreadable image leaves the mask empty.
    void BuildFromImage(Image* source);
    // The cel of that column in the first cel row, bytes kept as they are. A column outside the
    // image leaves the mask empty.
    void BuildFromCel(Image* source, int column);

    bool IsEmpty() const { return data.empty(); }
    // The mask placed with its top-left corner at (left, top). An empty mask hits nothing.
    bool HitTestAt(int x, int y, int left, int top) const;
    // 0 outside the mask or when it is empty.
    std::uint8_t GetAlpha(int x, int y) const;
    // The mask of the horizontally mirrored sprite.
    std::uint8_t GetAlphaMirrored(int x, int y) const;
    int GetHeight() const { return height; }
    // The sprite drawn rotated by degrees about (centreX, centreY).
    bool HitTestRotated(int x, int y, int centreX, int centreY, float degrees) const;
    bool HitTestRotatedLocal(int dx, int dy, float degrees) const;
};

// Whether the offset (dx, dy) from the centre of the image, drawn rotated by degrees, falls on a pixel
// of the rectangle within the unrotated image.
bool RotatedPointInImageRect(Image* image, const Rect* rect, int dx, int dy, float degrees);
// RotatedPointInImageRect on the swinging clown's picture, centred at (centreX, centreY).
bool HitTestSwingingClownRect(int x, int y, const Rect* rect, int centreX, int centreY, float degrees);

}  // namespace Vorn
