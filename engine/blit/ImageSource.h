#pragma once
// The source view a blit reads from an image, shared by the memory and display-surface blits.

#include "engine/blit/SourceForms.h"
#include "engine/graphics/MemoryImage.h"

namespace Vorn::Blit {

// The palette and indices of a palettized image (without converting it), else its 32-bit bits. False
// when the image has no readable pixels.
inline bool ReadableSource(MemoryImage* image, SourceView* out)
{
    out->width = image->width;
    out->height = image->height;
    if (image->colorTable != nullptr && image->colorIndices != nullptr) {
        out->palette = image->colorTable;
        out->indices = image->colorIndices;
        return true;
    }
    out->bits = image->GetBits();
    return out->bits != nullptr;
}

// The image has been drawn from at least once.
inline void MarkDrawn(Image* src)
{
    if (src != nullptr)
        src->drawn = 1;
}

}  // namespace Vorn::Blit
