#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/TriVertex.h"
#include "engine/util/Matrix.h"
#include "engine/util/Rect.h"

namespace Vorn {

class Graphics;

constexpr int ANIM_NONE = 0;
constexpr int ANIM_ONCE = 1;
constexpr int ANIM_PINGPONG = 2;
constexpr int ANIM_LOOP = 3;

// How an image's cels animate: frame delays in update ticks and an optional frame-to-cel map.
class AnimInfo {
public:
    int animType = ANIM_NONE;
    int frameDelay = 1;
    int numCels = 1;
    std::vector<int> perFrameDelay;
    std::vector<int> frameMap;
    int totalAnimTime = 0;

    void SetPerFrameDelay(int frame, int delay);
    // Settles the frame count, fills in the per-frame delays and sums the total time.
    void Compute(int numCels, int beginDelay, int endDelay);
};

// The abstract image: a size, a grid of cels, an optional animation, and the drawing operations every
// image class implements. The base draws nothing; the rectangle and span helpers are built from FillRect.
class Image {
public:
    int drawn = 0;
    std::string filePath;
    int width = 0;
    int height = 0;
    int numRows = 1;
    int numCols = 1;
    AnimInfo* animInfo = nullptr;

    Image() = default;
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual bool PolyFill3D(const Point* vertices, int count, const Rect* clip, const Color& color, int drawMode,
                            int tx, int ty, bool unused);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
    virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                           const std::uint8_t* coverage, int coverX, int coverY, int coverPitch,
                                           int unused);
    virtual void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                      int drawMode);
    virtual void BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                            int drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch);
    virtual void BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                           int drawMode, const Rect& srcRect, bool blend);
    virtual void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                 const Color& color, int drawMode, float tx, float ty, bool blend);
    virtual void BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, int drawMode, bool fastStretch);

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetCelWidth() const { return width / numCols; }
    int GetCelHeight() const { return height / numRows; }
    Rect GetCelRect(int cel) const;
    void CopyAttributes(const Image* from);
    // A new drawing context on this image; the caller deletes it.
    Graphics* GetGraphics();
};

}  // namespace Vorn
