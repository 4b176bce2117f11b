/*
 * Turns drawing requests into operations on a destination image, carrying translation, scale, clip
 * rectangle, colour and modes in the GraphicsState part that PushState and PopState save and
 * restore. Each drawing method moves its coordinates by transX and transY, cuts them to clipRect,
 * and passes them with the modulation colour and draw mode to the image's fill, line or blit
 * operation. Region draws check the source rectangle first, then pick the scaled or unscaled path.
 * Transform draws pick the simplest blit that can show the transform. Box draws tile nine slices
 * of an image through copies of the context, each clipped to its band.
 */
#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/graphics/DDImage.h"
#include "engine/resources/Font.h"

namespace Vorn {

// Shared by every context built on a null destination, so no drawing method needs a null check on
// destImage.
Image Graphics::EmptyImage;

namespace {

// A source rectangle that lies inside the image; anything else would read outside its pixels.
bool SourceInside(const Image* image, const Rect& src)
{
    // Negative positions or sizes fail first. The 64-bit sums then stop, for example, an x near
    // INT_MAX plus a width of 10 from wrapping negative and passing the test.
    if (src.x < 0 || src.y < 0 || src.width < 0 || src.height < 0)
        return false;
    return static_cast<std::int64_t>(src.x) + src.width <= image->width &&
           static_cast<std::int64_t>(src.y) + src.height <= image->height;
}

// True when inner lies wholly within outer. The right and bottom edges are summed in 64 bits so
// that large rectangles cannot wrap.
bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y &&
           static_cast<std::int64_t>(inner.x) + inner.width <= static_cast<std::int64_t>(outer.x) + outer.width &&
           static_cast<std::int64_t>(inner.y) + inner.height <= static_cast<std::int64_t>(outer.y) + outer.height;
}

Rect WholeImage(const Image* image)
{
    return Rect(0, 0, image->width, image->height);
}

// Grows *reach to the bounding box of itself and clip: reach (0, 0, 10, 10) plus clip (20, 5, 5,
// 5) gives (0, 0, 25, 10). An empty clip changes nothing, and an empty reach is simply replaced.
void AddToReach(Rect* reach, const Rect& clip)
{
    if (reach == nullptr || clip.width <= 0 || clip.height <= 0)
        return;
    if (reach->width <= 0 || reach->height <= 0) {
        *reach = clip;
        return;
    }
    const int left = std::min(reach->x, clip.x);
    const int top = std::min(reach->y, clip.y);
    const int right = std::max(reach->x + reach->width, clip.x + clip.width);
    const int bottom = std::max(reach->y + reach->height, clip.y + clip.height);
    *reach = Rect(left, top, right - left, bottom - top);
}

}  // namespace

// A null destination is drawn into the shared EmptyImage, and the clip starts as the whole
// destination.
Graphics::Graphics(Image* dest)
{
    destImage = dest ? dest : &EmptyImage;
    clipRect = WholeImage(destImage);
    is3D = DDImage::Check3DImage(destImage);
}

// Copies only the GraphicsState part, so the copy starts with an empty stateStack.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics* Graphics::Create() const
{
    return new Graphics(*this);
}

void Graphics::PushState()
{
    // Only the GraphicsState slice is saved, so the stack never holds copies of itself.
    stateStack.push_back(static_cast<const GraphicsState&>(*this));
}

void Graphics::PopState()
{
    // A pop with nothing pushed leaves the state as it is.
    if (stateStack.empty())
        return;
    CopyStateFrom(stateStack.back());
    stateStack.pop_back();
}

// Example: x = 3 with transX = -4.5 gives -1.5, which truncates to -1.
Rect Graphics::Translated(int x, int y, int w, int h) const
{
    return Rect(static_cast<int>(static_cast<float>(x) + transX), static_cast<int>(static_cast<float>(y) + transY), w,
                h);
}

void Graphics::Translate(int dx, int dy)
{
    transX += static_cast<float>(dx);
    transY += static_cast<float>(dy);
}

void Graphics::SetScale(float sx, float sy, float originX, float originY)
{
    scaleX = sx;
    scaleY = sy;
    // The origin is stored in translated coordinates, so translations made after this call do not
    // move it.
    scaleOrigX = originX + transX;
    scaleOrigY = originY + transY;
}

void Graphics::ClearClipRect()
{
    clipRect = WholeImage(destImage);
    // A widened clip is recorded in clipReach, because it lets later drawing reach further.
    AddToReach(clipReach, clipRect);
}

void Graphics::SetClipRect(int x, int y, int w, int h)
{
    // Replaces the clip rather than narrowing it, but never lets it extend past the destination
    // image.
    clipRect = Translated(x, y, w, h).Intersection(WholeImage(destImage));
    AddToReach(clipReach, clipRect);
}

void Graphics::ClipRect(int x, int y, int w, int h)
{
    // Only narrows the current clip, and clipReach is not updated.
    clipRect = clipRect.Intersection(Translated(x, y, w, h));
}

void Graphics::FillRect(int x, int y, int w, int h)
{
    // A fully transparent colour is treated as drawing nothing.
    if (color.alpha == 0)
        return;
    destImage->FillRect(Translated(x, y, w, h).Intersection(clipRect), color, drawMode);
}

void Graphics::ClearRect(int x, int y, int w, int h)
{
    // Clears whatever the colour is, unlike FillRect.
    destImage->ClearRect(Translated(x, y, w, h).Intersection(clipRect));
}

void Graphics::DrawRect(int x, int y, int w, int h)
{
    if (color.alpha == 0)
        return;
    // The outline covers w + 1 by h + 1 pixels. When all of it is inside the clip, one image call
    // draws it.
    if (Inside(Translated(x, y, w + 1, h + 1), clipRect)) {
        destImage->DrawRect(Translated(x, y, w, h), color, drawMode);
        return;
    }
    // Otherwise it uses four clipped fills: full top and bottom rows, and side columns h - 1 tall
    // between them. For (0, 0, 4, 3) these are (0, 0, 5, 1), (0, 3, 5, 1), (0, 1, 1, 2) and (4, 1,
    // 1, 2).
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    // The endpoints are translated in double without truncation, so clipping works on their exact
    // positions.
    double ax = x1 + static_cast<double>(transX);
    double ay = y1 + static_cast<double>(transY);
    double bx = x2 + static_cast<double>(transX);
    double by = y2 + static_cast<double>(transY);
    if (ClipLine(&ax, &ay, &bx, &by))
        destImage->DrawLine(ax, ay, bx, by, color, drawMode);
}

// Cuts the segment to clipRect, whose right and bottom edges are exclusive (the last column is
// right - 1). It orders the ends by x and clips left and right, interpolating y. It then orders
// them by y and clips top and bottom, interpolating x. Returns false when the segment misses the
// clip. The outputs are written only on success, and the ends may come back swapped.
bool Graphics::ClipLine(double* px1, double* py1, double* px2, double* py2) const
{
    double x1 = *px1;
    double y1 = *py1;
    double x2 = *px2;
    double y2 = *py2;
    const double left = clipRect.x;
    const double top = clipRect.y;
    const double right = static_cast<double>(clipRect.x) + clipRect.width;
    const double bottom = static_cast<double>(clipRect.y) + clipRect.height;

    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (left > x1) {
        if (left > x2)
            return false;
        // Reached only when x1 < left <= x2, so x2 - x1 is not zero. With left at 0, the segment
        // (-10, 0) to (10, 20) becomes (0, 10) to (10, 20).
        y1 += (left - x1) * (y2 - y1) / (x2 - x1);
        x1 = left;
    }
    if (x2 >= right) {
        if (right <= x1)
            return false;
        // Here x1 < right <= x2, so the divisor is again positive.
        y2 += (right - 1 - x2) * (y2 - y1) / (x2 - x1);
        x2 = right - 1;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (top > y1) {
        if (top > y2)
            return false;
        // The same guard holds in y: y1 < top <= y2 keeps y2 - y1 from being zero.
        x1 += (top - y1) * (x2 - x1) / (y2 - y1);
        y1 = top;
    }
    if (y2 >= bottom) {
        if (bottom <= y1)
            return false;
        x2 += (bottom - 1 - y2) * (x2 - x1) / (y2 - y1);
        y2 = bottom - 1;
    }
    *px1 = x1;
    *py1 = y1;
    *px2 = x2;
    *py2 = y2;
    return true;
}

void Graphics::DrawString(const std::wstring& text, int x, int y)
{
    // Untranslated: the font applies the translation itself.
    if (font != nullptr)
        font->DrawText(this, x, y, text, color, clipRect);
}

// The whole image always lies inside itself, so only the scaled path goes through the source
// check.
void Graphics::DrawImage(Image* image, int x, int y)
{
    if (scaleX != 1.0f || scaleY != 1.0f) {
        DrawImageRegion(image, x, y, WholeImage(image));
        return;
    }
    DrawImageRegionUnscaled(image, x, y, WholeImage(image));
}

void Graphics::DrawImageRegion(Image* image, int x, int y, const Rect& src)
{
    // A source outside the image draws nothing.
    if (!SourceInside(image, src))
        return;
    if (scaleX != 1.0f || scaleY != 1.0f)
        DrawImageRegionScaled(image, x, y, src);
    else
        DrawImageRegionUnscaled(image, x, y, src);
}

void Graphics::DrawImageRegionUnscaled(Image* image, int x, int y, const Rect& src)
{
    // placed is where the whole source would land, and dest is the part of it inside the clip.
    const Rect placed = Translated(x, y, src.width, src.height);
    const Rect dest = placed.Intersection(clipRect);
    if (dest.width < 1 || dest.height < 1)
        return;
    // The source is shifted by whatever the clip cut off on the left and top. A placed x of -3
    // against a clip starting at 0 gives dest x 0 and source x src.x + 3.
    const Rect source(src.x + dest.x - placed.x, src.y + dest.y - placed.y, dest.width, dest.height);
    destImage->Blt(image, dest.x, dest.y, source, ImageColor(), drawMode);
}

void Graphics::DrawImageRegionScaled(Image* image, int x, int y, const Rect& src)
{
    const float tx = static_cast<float>(x) + transX;
    const float ty = static_cast<float>(y) + transY;
    // Positions scale about the origin and sizes round up, so neighbouring tiles leave no gaps.
    const int destHeight = static_cast<int>(std::ceil(scaleY * static_cast<float>(src.height)));
    const int destWidth = static_cast<int>(std::ceil(scaleX * static_cast<float>(src.width)));
    // Example: scale 2 about origin 0 with tx 10.7 truncates tx to 10 and lands at 20, and a
    // 5-pixel width becomes ceil(10) = 10. Clipping is left to StretchBlt.
    const int destY =
        static_cast<int>(std::floor(scaleY * (static_cast<float>(static_cast<int>(ty)) - scaleOrigY)) + scaleOrigY);
    const int destX =
        static_cast<int>(std::floor(scaleX * (static_cast<float>(static_cast<int>(tx)) - scaleOrigX)) + scaleOrigX);
    destImage->StretchBlt(image, Rect(destX, destY, destWidth, destHeight), src, clipRect, ImageColor(), drawMode,
                          fastStretch);
}

void Graphics::DrawImageRegionMirror(Image* image, int x, int y, const Rect& src, bool mirror)
{
    if (!mirror) {
        DrawImageRegion(image, x, y, src);
        return;
    }
    if (!SourceInside(image, src))
        return;
    const Rect placed = Translated(x, y, src.width, src.height);
    const Rect dest = placed.Intersection(clipRect);
    if (dest.width < 1 || dest.height < 1)
        return;
    // What is cut on the right of the destination comes from the left of the source.
    const int cut = src.width - dest.width;
    // A cut on the left works the other way. With placed x -3 and a 10-wide source, dest covers
    // 0..6 with cut 3 and left 3, so the source starts at src.x and its columns 0..6 appear
    // mirrored.
    const int left = dest.x - placed.x;
    const Rect source(src.x + cut - left, src.y + dest.y - placed.y, dest.width, dest.height);
    destImage->BltMirror(image, dest.x, dest.y, source, ImageColor(), drawMode);
}

void Graphics::DrawImageStretch(Image* image, const Rect& dest, const Rect& src)
{
    // The destination rectangle is translated here; the clip is applied inside StretchBlt.
    destImage->StretchBlt(image, Translated(dest.x, dest.y, dest.width, dest.height), src, clipRect, ImageColor(),
                          drawMode, fastStretch);
}

void Graphics::DrawImageStretchMirror(Image* image, const Rect& dest, const Rect& src, bool mirror)
{
    if (!mirror) {
        DrawImageStretch(image, dest, src);
        return;
    }
    destImage->StretchBltMirror(image, Translated(dest.x, dest.y, dest.width, dest.height), src, clipRect,
                                ImageColor(), drawMode, fastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    // Sub-pixel position: the translation is added in float with no truncation, and BltF does the
    // clipping.
    destImage->BltF(image, x + transX, y + transY, WholeImage(image), clipRect, ImageColor(), drawMode);
}

void Graphics::DrawImageRegionF(Image* image, float x, float y, const Rect& src)
{
    if (!SourceInside(image, src))
        return;
    destImage->BltF(image, x + transX, y + transY, src, clipRect, ImageColor(), drawMode);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY, const Rect* src)
{
    // The integer form converts everything to float and shares the sub-pixel path.
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                      static_cast<float>(centerY), src);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* src)
{
    // A null src means the whole image.
    const Rect source = src ? *src : WholeImage(image);
    destImage->BltRotated(image, x + transX, y + transY, source, clipRect, ImageColor(), drawMode, angle, centerX,
                          centerY);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y)
{
    DrawImageMatrixRegion(image, matrix, WholeImage(image), x, y);
}

void Graphics::DrawImageMatrixRegion(Image* image, const Matrix3& matrix, const Rect& src, float x, float y)
{
    // The translation moves only the position; the matrix is passed on as given.
    destImage->BltMatrix(image, x + transX, y + transY, matrix, clipRect, ImageColor(), drawMode, src, linearBlend);
}

void Graphics::DrawImageTransform(Image* image, const Transform2D& transform, float x, float y)
{
    DrawImageTransformHelper(image, transform, WholeImage(image), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y)
{
    DrawImageTransformHelper(image, transform, WholeImage(image), x, y, true);
}

void Graphics::DrawImageTransformRegion(Image* image, const Transform2D& transform, const Rect& src, float x, float y)
{
    DrawImageTransformHelper(image, transform, src, x, y, false);
}

void Graphics::DrawImageTransformRegionF(Image* image, const Transform2D& transform, const Rect& src, float x,
                                         float y)
{
    DrawImageTransformHelper(image, transform, src, x, y, true);
}

// Picks the simplest operation that can show the transform, in this order. Complex transforms, and
// sub-pixel draws onto a 3D destination, go through the matrix. A rotation goes to the rotated
// blit. No scale means a plain region blit. A scale of exactly (-1, 1) gives a mirrored blit, and
// any other scale gives a stretch. The transform places the source centre (hw, hh) at x plus its
// translations.
void Graphics::DrawImageTransformHelper(Image* image, const Transform2D& transform, const Rect& src, float x, float y,
                                        bool subPixel)
{
    const Transform2D& t = transform;
    const float hw = static_cast<float>(src.width) / 2.0f;
    const float hh = static_cast<float>(src.height) / 2.0f;

    if (t.complex || (subPixel && DDImage::Check3DImage(destImage))) {
        Transform2D built = t;  // the matrix is built on demand, which the caller's const copy cannot do
        DrawImageMatrixRegion(image, built.GetMatrix(), src, x, y);
        return;
    }
    if (t.hasRotation) {
        const float cx = hw - t.translateX;
        const float cy = hh - t.translateY;
        // (cx, cy) is the rotation centre inside the source. The + 0.5 makes the later truncation
        // round to nearest for positive values.
        const float px = x + t.postTranslateX - cx + 0.5f;
        const float py = y + t.postTranslateY - cy + 0.5f;
        if (subPixel)
            DrawImageRotatedF(image, px, py, t.rotation, cx, cy, &src);
        else
            DrawImageRotated(image, static_cast<int>(px), static_cast<int>(py), t.rotation, static_cast<int>(cx),
                             static_cast<int>(cy), &src);
        return;
    }
    // Example: a 32-wide source at x = 100.6 with no translation gives 100.6 - 16 + 0.5 = 85.1,
    // drawn at 85.
    const float px = x + t.translateX + t.postTranslateX - hw + 0.5f;
    const float py = y + t.translateY + t.postTranslateY - hh + 0.5f;
    if (!t.hasScale) {
        if (subPixel)
            DrawImageRegionF(image, px, py, src);
        else
            DrawImageRegion(image, static_cast<int>(px), static_cast<int>(py), src);
        return;
    }
    // A plain horizontal flip needs no stretch.
    if (t.scaleX == -1.0f && t.scaleY == 1.0f) {
        DrawImageRegionMirror(image, static_cast<int>(px), static_cast<int>(py), src, true);
        return;
    }
    const float sx = std::fabs(t.scaleX);
    const float m = hw * sx;
    const float n = hh * t.scaleY;
    // The stretch rectangle is centred on x plus postTranslate. A 32 x 16 source at scale 2 with x
    // = 100 spans x 68 to 131.
    const Rect dest(static_cast<int>(x + t.postTranslateX - m), static_cast<int>(y + t.postTranslateY - n),
                    static_cast<int>(2 * m), static_cast<int>(2 * n));
    DrawImageStretchMirror(image, dest, src, t.scaleX == -1.0f);
}

void Graphics::DrawTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count)
{
    // The translation is passed along separately, and the vertices are passed untranslated.
    destImage->BltTrianglesTex(texture, triangles, count, clipRect, ImageColor(), drawMode, transX, transY,
                               linearBlend);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel)
{
    // Cels are counted row by row, so cel 7 with 3 columns is column 1, row 2. A negative cel
    // gives a negative column, which the next method rejects.
    DrawImageCelColRow(image, x, y, cel % image->numCols, cel / image->numCols);
}

void Graphics::DrawImageCelColRow(Image* image, int x, int y, int column, int row)
{
    // Cells outside the grid draw nothing.
    if (column < 0 || row < 0 || column >= image->numCols || row >= image->numRows)
        return;
    const int cw = image->GetCelWidth();
    const int ch = image->GetCelHeight();
    DrawImageRegion(image, x, y, Rect(column * cw, row * ch, cw, ch));
}

void Graphics::DrawImageCelMirror(Image* image, int x, int y, int cel)
{
    // Uses the same cel numbering as DrawImageCel, drawn flipped.
    DrawImageCelMirrorColRow(image, x, y, cel % image->numCols, cel / image->numCols);
}

void Graphics::DrawImageCelMirrorColRow(Image* image, int x, int y, int column, int row)
{
    if (column < 0 || row < 0 || column >= image->numCols || row >= image->numRows)
        return;
    const int cw = image->GetCelWidth();
    const int ch = image->GetCelHeight();
    DrawImageRegionMirror(image, x, y, Rect(column * cw, row * ch, cw, ch), true);
}

void Graphics::DrawImageBox(const Rect& dest, Image* image)
{
    DrawImageBoxRegion(WholeImage(image), dest, image);
}

// Splits src into a 3 x 3 grid. The four corners are drawn once at the corners of dest, while the
// edges and centre are repeated, not stretched, to fill the space between. Each band is drawn
// through a copy of the context clipped to that band, so the last tile is cut at the band's end.
void Graphics::DrawImageBoxRegion(const Rect& src, const Rect& dest, Image* image)
{
    if (src.width <= 0 || src.height <= 0)
        return;
    const int cw = src.width / 3;
    const int ch = src.height / 3;
    const int mw = src.width - 2 * cw;  // the middle takes the remainder, so it is at least 1
    const int mh = src.height - 2 * ch;
    const int right = dest.x + dest.width - cw;
    const int bottom = dest.y + dest.height - ch;

    DrawImageRegion(image, dest.x, dest.y, Rect(src.x, src.y, cw, ch));
    DrawImageRegion(image, right, dest.y, Rect(src.x + cw + mw, src.y, cw, ch));
    DrawImageRegion(image, dest.x, bottom, Rect(src.x, src.y + ch + mh, cw, ch));
    DrawImageRegion(image, right, bottom, Rect(src.x + cw + mw, src.y + ch + mh, cw, ch));

    // The number of tiles needed to cover the middle band, rounded up. A 10-wide source gives cw 3
    // and mw 4, and a 20-wide dest leaves 14 pixels, so (20 + 4 - 6 - 1) / 4 = 4 tiles. A dest no
    // wider than its corners yields zero or fewer, and the loops then draw nothing.
    const int columns = (dest.width + mw - 2 * cw - 1) / mw;
    const int rows = (dest.height + mh - 2 * ch - 1) / mh;

    // Each copy starts from this context's state and is clipped in the same translated
    // coordinates. Its narrowed clip never reaches this context.
    Graphics edges(*this);
    edges.ClipRect(dest.x + cw, dest.y, dest.width - 2 * cw, dest.height);
    for (int j = 0; j < columns; ++j) {
        const int tileX = dest.x + cw + j * mw;
        edges.DrawImageRegion(image, tileX, dest.y, Rect(src.x + cw, src.y, mw, ch));
        edges.DrawImageRegion(image, tileX, bottom, Rect(src.x + cw, src.y + ch + mh, mw, ch));
    }

    Graphics sides(*this);
    sides.ClipRect(dest.x, dest.y + ch, dest.width, dest.height - 2 * ch);
    for (int i = 0; i < rows; ++i) {
        const int tileY = dest.y + ch + i * mh;
        sides.DrawImageRegion(image, dest.x, tileY, Rect(src.x, src.y + ch, cw, mh));
        sides.DrawImageRegion(image, right, tileY, Rect(src.x + cw + mw, src.y + ch, cw, mh));
    }

    Graphics centre(*this);
    centre.ClipRect(dest.x + cw, dest.y + ch, dest.width - 2 * cw, dest.height - 2 * ch);
    for (int j = 0; j < columns; ++j) {
        for (int i = 0; i < rows; ++i)
            centre.DrawImageRegion(image, dest.x + cw + j * mw, dest.y + ch + i * mh, Rect(src.x + cw, src.y + ch, mw, mh));
    }
}

}  // namespace Vorn
