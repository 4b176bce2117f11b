#pragma once

// Drawing helpers of the park map's files. The map goes on with whatever of its groups loaded, so an
// image that is missing draws nothing and measures 0.

#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Rect.h"

namespace Vorn {

inline int CelWidth(const Image* image) { return image != nullptr ? image->GetCelWidth() : 0; }
inline int CelHeight(const Image* image) { return image != nullptr ? image->GetCelHeight() : 0; }
inline int ImageWidth(const Image* image) { return image != nullptr ? image->width : 0; }

inline void DrawImageIf(Graphics* g, Image* image, int x, int y)
{
    if (image != nullptr)
        g->DrawImage(image, x, y);
}

inline void DrawCelIf(Graphics* g, Image* image, int x, int y, int cel)
{
    if (image != nullptr)
        g->DrawImageCel(image, x, y, cel);
}

// The screen buttons' raised look: the cel without its first column and row.
inline Rect CelWithoutFirstColumnAndRow(const Image* image, int cel)
{
    const Rect whole = image->GetCelRect(cel);
    return Rect(whole.x + 1, whole.y + 1, whole.width - 1, whole.height - 1);
}

// Text centred on x with its baseline at y.
inline void WriteCentred(Graphics* g, const std::wstring& text, int x, int y)
{
    g->WriteString(text, x, y, -1, 0);
}

}  // namespace Vorn
