#pragma once
// An image that draws nothing and keeps every blit and fill the drawing context hands it, so the tests
// can see where, with which colour and in which mode the kit's pieces draw.

#include <vector>

#include "engine/graphics/Image.h"

namespace Vorn::KitFxTest {

struct DrawCall {
    enum Kind { FILL, BLT, BLT_F, STRETCH, MATRIX, ROTATED };
    Kind kind;
    const Image* source = nullptr;
    Rect rect;  // fills and stretches: the destination; blits: the source rectangle
    float x = 0.0f;
    float y = 0.0f;
    Color color;
    int drawMode = 0;
};

class DrawLog : public Image {
public:
    DrawLog(int w, int h)
    {
        width = w;
        height = h;
    }

    std::vector<DrawCall> calls;

    void FillRect(const Rect& rect, const Color& color, int mode) override
    {
        calls.push_back({DrawCall::FILL, nullptr, rect, 0, 0, color, mode});
    }
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int mode) override
    {
        calls.push_back({DrawCall::BLT, src, srcRect, float(x), float(y), color, mode});
    }
    void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect&, const Color& color, int mode) override
    {
        calls.push_back({DrawCall::BLT_F, src, srcRect, x, y, color, mode});
    }
    void StretchBlt(Image* src, const Rect& dest, const Rect&, const Rect&, const Color& color, int mode,
                    bool) override
    {
        calls.push_back({DrawCall::STRETCH, src, dest, 0, 0, color, mode});
    }
    void BltMatrix(Image* src, float x, float y, const Matrix3&, const Rect&, const Color& color, int mode,
                   const Rect& srcRect, bool) override
    {
        calls.push_back({DrawCall::MATRIX, src, srcRect, x, y, color, mode});
    }
    void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect&, const Color& color, int mode,
                    double, float, float) override
    {
        calls.push_back({DrawCall::ROTATED, src, srcRect, x, y, color, mode});
    }
};

// A sprite sheet with the given cel grid; the kit only reads its size and grid.
inline void MakeSheet(Image& sheet, int celWidth, int celHeight, int columns, int rows)
{
    sheet.width = celWidth * columns;
    sheet.height = celHeight * rows;
    sheet.numCols = columns;
    sheet.numRows = rows;
}

}  // namespace Vorn::KitFxTest
