#pragma once

#include <list>
#include <string>

#include "engine/graphics/Color.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TriVertex.h"
#include "engine/util/Matrix.h"
#include "engine/util/Rect.h"

namespace Vorn {

class Font;

// Everything a drawing context carries between calls; saved and restored as a whole by PushState/PopState.
class GraphicsState {
public:
    Image* destImage = nullptr;  // not owned, never null
    float transX = 0;
    float transY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float scaleOrigX = 0;  // stored already translated
    float scaleOrigY = 0;
    Rect clipRect;         // in destination pixels
    Color color;
    Font* font = nullptr;  // not owned
    int drawMode = DRAWMODE_NORMAL;
    bool colorizeImages = false;
    bool fastStretch = false;
    bool writeColoredString = true;
    bool linearBlend = false;
    bool is3D = false;
    // When set, every clip rectangle set later (SetClipRect, ClearClipRect) is added to it: with the clip
    // in place when it was set, it bounds everything the context can draw.
    Rect* clipReach = nullptr;

    void CopyStateFrom(const GraphicsState& other) { *this = other; }
};

// The drawing context: turns drawing requests into calls of the destination image's operations with
// translated, clipped coordinates.
class Graphics : public GraphicsState {
public:
    std::list<GraphicsState> stateStack;

    // Stands in for a null destination: 0 x 0, draws nothing.
    static Image EmptyImage;

    explicit Graphics(Image* dest);
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics() = default;

    // A new copy of this context; the caller deletes it.
    Graphics* Create() const;
    void PushState();
    void PopState();

    void SetFont(Font* f) { font = f; }
    Font* GetFont() const { return font; }
    void SetColor(const Color& c) { color = c; }
    const Color& GetColor() const { return color; }
    void SetDrawMode(int mode) { drawMode = mode; }
    int GetDrawMode() const { return drawMode; }
    void SetColorizeImages(bool on) { colorizeImages = on; }
    bool GetColorizeImages() const { return colorizeImages; }
    void SetFastStretch(bool on) { fastStretch = on; }
    void SetLinearBlend(bool on) { linearBlend = on; }

    void Translate(int dx, int dy);
    void SetScale(float sx, float sy, float originX, float originY);
    void ClearClipRect();
    void SetClipRect(int x, int y, int w, int h);
    void SetClipRect(const Rect& r) { SetClipRect(r.x, r.y, r.width, r.height); }
    void ClipRect(int x, int y, int w, int h);
    void ClipRect(const Rect& r) { ClipRect(r.x, r.y, r.width, r.height); }

    void FillRect(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRect(r.x, r.y, r.width, r.height); }
    void ClearRect(int x, int y, int w, int h);
    void ClearRect(const Rect& r) { ClearRect(r.x, r.y, r.width, r.height); }
    void DrawRect(int x, int y, int w, int h);
    void DrawRect(const Rect& r) { DrawRect(r.x, r.y, r.width, r.height); }
    void DrawLine(int x1, int y1, int x2, int y2);
    bool ClipLine(double* x1, double* y1, double* x2, double* y2) const;
    void DrawString(const std::wstring& text, int x, int y);
    // Text with colour codes ("^RRGGBB^" switches colour, "^oldclr^" returns to oldColor, "^^" is one
    // caret); y is the baseline. Justification 0 centres in width, 1 right-aligns, anything else draws
    // from x. Returns the width of the visible characters drawn or measured.
    int WriteString(const std::wstring& text, int x, int y, int width = -1, int justification = -1,
                    bool draw = true, int offset = 0, int length = -1, int oldColor = -1);
    // WriteString limited to the first maxChars characters of the text; -1 when nothing is left to draw.
    int WriteStringClamped(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                           int offset, int length, int oldColor, int maxChars);
    // Draws the text wrapped at spaces and line breaks within rect.width; returns the height used.
    int WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing = -1, int justification = -1,
                         int* maxWidth = nullptr, int maxChars = -1, int* lastWidth = nullptr);
    // The height WriteWordWrapped would use, without drawing anything.
    int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1, int* maxWidth = nullptr);

    void DrawImage(Image* image, int x, int y);
    void DrawImageRegion(Image* image, int x, int y, const Rect& src);
    void DrawImageRegionMirror(Image* image, int x, int y, const Rect& src, bool mirror);
    void DrawImageStretch(Image* image, const Rect& dest, const Rect& src);
    void DrawImageStretchMirror(Image* image, const Rect& dest, const Rect& src, bool mirror);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageRegionF(Image* image, float x, float y, const Rect& src);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const Rect* src = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const Rect* src = nullptr);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y);
    void DrawImageMatrixRegion(Image* image, const Matrix3& matrix, const Rect& src, float x, float y);
    void DrawImageTransform(Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransformRegion(Image* image, const Transform2D& transform, const Rect& src, float x, float y);
    void DrawImageTransformRegionF(Image* image, const Transform2D& transform, const Rect& src, float x, float y);
    void DrawImageTransformHelper(Image* image, const Transform2D& transform, const Rect& src, float x, float y,
                                  bool subPixel);
    void DrawTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCelColRow(Image* image, int x, int y, int column, int row);
    void DrawImageCelMirror(Image* image, int x, int y, int cel);
    void DrawImageCelMirrorColRow(Image* image, int x, int y, int column, int row);
    void DrawImageBox(const Rect& dest, Image* image);
    void DrawImageBoxRegion(const Rect& src, const Rect& dest, Image* image);

private:
    // The colour images are modulated with: the current colour when colourising, else opaque white.
    const Color& ImageColor() const { return colorizeImages ? color : Color::White; }
    // The destination rectangle (x, y, w, h) moved by the translation, truncated toward zero.
    Rect Translated(int x, int y, int w, int h) const;
    void DrawImageRegionUnscaled(Image* image, int x, int y, const Rect& src);
    void DrawImageRegionScaled(Image* image, int x, int y, const Rect& src);
};

}  // namespace Vorn
