#pragma once
// A small floating-point RGBA canvas with anti-aliased shapes, soft glows and text, enough to
// draw readable placeholder pictures. Pixels are kept premultiplied; all arithmetic is plain
// float with a fixed order, so the same calls give the same bytes on every run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vorn::Gen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1
};

Rgba MakeRgb(int r, int g, int b, int a = 255);
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Shade(const Rgba& colour, float factor);  // factor < 1 darkens, > 1 lightens toward white

struct PointF {
    float x = 0;
    float y = 0;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Premultiplied pixel access.
    Rgba& At(int x, int y) { return mPixels[static_cast<std::size_t>(y) * mWidth + x]; }
    const Rgba& At(int x, int y) const { return mPixels[static_cast<std::size_t>(y) * mWidth + x]; }
    float Alpha(int x, int y) const { return At(x, y).a; }

    void Clear(const Rgba& colour);
    // Source-over blend of a straight colour with the given coverage (0..1).
    void Blend(int x, int y, const Rgba& colour, float coverage);
    // Replaces the pixel with a straight colour.
    void Set(int x, int y, const Rgba& colour);

    // Fills every pixel whose 4x4 sample grid hits `inside`, weighted by the hit fraction.
    using InsideTest = std::function<bool(float, float)>;
    using Paint = std::function<Rgba(float, float)>;
    void FillShape(float left, float top, float right, float bottom, const InsideTest& inside, const Paint& paint);
    void FillShape(float left, float top, float right, float bottom, const InsideTest& inside, const Rgba& colour);

    void FillRect(float x, float y, float w, float h, const Rgba& colour);
    void FillEllipse(float cx, float cy, float rx, float ry, const Rgba& colour);
    void FillEllipseShaded(float cx, float cy, float rx, float ry, const Rgba& colour);
    void FillRoundRect(float x, float y, float w, float h, float radius, const Rgba& colour);
    void FillPolygon(const std::vector<PointF>& points, const Rgba& colour);
    void FillStar(float cx, float cy, float outer, float inner, int spikes, float turn, const Rgba& colour);
    void StrokeLine(float x0, float y0, float x1, float y1, float width, const Rgba& colour);
    void StrokeEllipse(float cx, float cy, float rx, float ry, float width, const Rgba& colour);
    void VerticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom);
    // Radial soft blob: full colour at the centre fading to nothing at the radii.
    void SoftBlob(float cx, float cy, float rx, float ry, const Rgba& colour, float power = 1.0f);

    // Draws `source` with its top-left at (x, y), source-over.
    void Draw(const Canvas& source, int x, int y);
    // Copies a region of `source` (no blending) to (x, y).
    void CopyFrom(const Canvas& source, int sx, int sy, int w, int h, int x, int y);
    Canvas Crop(int x, int y, int w, int h) const;
    Canvas MirroredX() const;
    // A copy shrunk (never enlarged) to fit the box, keeping its proportions; box-filtered.
    Canvas ScaledToFit(int maxWidth, int maxHeight) const;

    // 0xAARRGGBB pixels, straight alpha, top row first.
    std::vector<std::uint32_t> ToArgb() const;

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<Rgba> mPixels;
};

// Called with the words of every text drawn by TextPainter::DrawFitted while set (null: none): lets
// checks see what the pictures say.
void SetTextObserver(std::function<void(const std::string&)> observer);

// The TrueType faces text is drawn with.
enum class Face { Regular, Bold, Condensed };

// Text drawn with the generator's TrueType faces. Sizes are pixel sizes.
class TextPainter {
public:
    static TextPainter& Instance();
    bool Ready() const { return mReady; }

    // Width of one line at `pixelSize`.
    int MeasureWidth(const std::string& latin1Text, int pixelSize, Face face);
    // Draws a line with its baseline at y and its left at x; `outline` > 0 draws an outline of
    // that many pixels first.
    void DrawLine(Canvas& canvas, const std::string& latin1Text, float x, float baseline, int pixelSize, Face face,
                  const Rgba& colour, const Rgba& outlineColour, int outline);
    // Fits the text into the box (one or two lines, largest size that fits up to maxPixelSize)
    // and draws it centred.
    void DrawFitted(Canvas& canvas, const std::string& latin1Text, float x, float y, float w, float h, Face face,
                    const Rgba& colour, const Rgba& outlineColour, int outline, int maxPixelSize = 64);

    // One glyph's coverage bitmap, with its pen offsets and advance, at `pixelSize`.
    struct Glyph {
        int width = 0;
        int height = 0;
        int left = 0;  // from the pen x to the bitmap's left
        int top = 0;   // from the baseline up to the bitmap's top
        int advance = 0;
        std::vector<std::uint8_t> coverage;
    };
    Glyph RenderGlyph(unsigned char latin1Code, int pixelSize, Face face);
    // Ascender and descender of the face at `pixelSize`, in pixels (descender positive).
    void FaceMetrics(int pixelSize, Face face, int& ascender, int& descender);

private:
    TextPainter();
    ~TextPainter();
    struct Impl;
    Impl* mImpl = nullptr;
    bool mReady = false;
};

}  // namespace Vorn::Gen
