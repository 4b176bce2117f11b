// Matrix blits and textured triangles of memory images, drawn through the software rasterizer.

#include "engine/graphics/MemoryImage.h"
#include "engine/raster/SwRaster.h"
#include "engine/util/Rect.h"

namespace Vorn {

int SwRasterSurfaceFormat(int bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
{
    // Any 32-bit surface counts as 0x888 whatever its masks; a 16-bit one must match one of the
    // two mask sets exactly.
    if (bitCount == 32)
        return PIXFMT_888;
    if (bitCount == 16 && redMask == 0xF800 && greenMask == 0x07E0 && blueMask == 0x001F)
        return PIXFMT_565;
    if (bitCount == 16 && redMask == 0x7C00 && greenMask == 0x03E0 && blueMask == 0x001F)
        return PIXFMT_555;
    return 0;
}

bool SwRasterIsKnownFormat(int pixelFormat)
{
    return pixelFormat == PIXFMT_8888 || pixelFormat == PIXFMT_888 || pixelFormat == PIXFMT_565 ||
           pixelFormat == PIXFMT_555;
}

namespace {

// A memory image keeps its alpha channel unless its mode was forced to plain opaque.
int MemoryImageFormat(const MemoryImage& image)
{
    // An image with transparency or alpha, or whose mode is not forced, draws as 0x8888.
    return image.forcedMode && !image.hasTrans && !image.hasAlpha ? PIXFMT_888 : PIXFMT_8888;
}

// Applies the matrix's top two rows to a corner offset from the quad's centre, adds (x, y) and
// moves half a pixel up and left: with the identity matrix, corner (-16, -16) and x = y = 100 land
// at (83.5, 83.5).
TriVertex QuadCorner(const Matrix3& matrix, float cornerX, float cornerY, float x, float y, float u, float v)
{
    const float* m = matrix.m;
    TriVertex vertex{};
    vertex.x = (m[0] * cornerX + m[1] * cornerY + m[2]) + x - 0.5f;
    vertex.y = (m[3] * cornerX + m[4] * cornerY + m[5]) + y - 0.5f;
    vertex.u = u;
    vertex.v = v;
    // White; BltMatrixHelper draws the quad with vertexColors false.
    vertex.color = 0xFFFFFFFFu;
    return vertex;
}

} // namespace

void MemoryImage::BltMatrixHelper(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip,
                                  const Color& color, int drawMode, const Rect& srcRect, std::uint32_t* destBits,
                                  int destPitchBytes, int pixelFormat, bool blend)
{
    // A source that is no MemoryImage draws nothing.
    auto* source = dynamic_cast<MemoryImage*>(src);
    // An unknown code would be drawn as 32-bit pixels, which only fit a 32-bit destination.
    if (source == nullptr || destBits == nullptr || !SwRasterIsKnownFormat(pixelFormat))
        return;

    // Corners are offsets from the quad's centre, so the matrix turns and scales the quad about
    // that centre, which (x, y) plus the matrix's own translation then places.
    const float halfWidth = static_cast<float>(srcRect.width) / 2.0f;
    const float halfHeight = static_cast<float>(srcRect.height) / 2.0f;
    const auto sourceWidth = static_cast<float>(source->GetWidth());
    const auto sourceHeight = static_cast<float>(source->GetHeight());
    // Texture coordinates are fractions of the whole source: srcRect (16, 0, 32, 32) in a 64 x 64
    // image gives u 0.25 to 0.75 and v 0 to 0.5.
    const float uLeft = static_cast<float>(srcRect.x) / sourceWidth;
    const float uRight = static_cast<float>(srcRect.x + srcRect.width) / sourceWidth;
    const float vTop = static_cast<float>(srcRect.y) / sourceHeight;
    const float vBottom = static_cast<float>(srcRect.y + srcRect.height) / sourceHeight;

    // Top-left, top-right, bottom-left, bottom-right: as a strip the two triangles cover the quad.
    const TriVertex quad[4] = {
        QuadCorner(matrix, -halfWidth, -halfHeight, x, y, uLeft, vTop),
        QuadCorner(matrix, +halfWidth, -halfHeight, x, y, uRight, vTop),
        QuadCorner(matrix, -halfWidth, +halfHeight, x, y, uLeft, vBottom),
        QuadCorner(matrix, +halfWidth, +halfHeight, x, y, uRight, vBottom),
    };
    // With four vertices the strip gives triangles (0, 1, 2) and (1, 3, 2): top-left, top-right,
    // bottom-left, then top-right, bottom-right, bottom-left.
    SwRasterDrawPolygon(quad, 4, source, color, drawMode, clip, destBits, destPitchBytes, pixelFormat, blend, false);
}

void MemoryImage::BltTrianglesTexHelper(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                        const Color& color, int drawMode, std::uint32_t* destBits,
                                        int destPitchBytes, int pixelFormat, float tx, float ty, bool blend)
{
    if (destBits == nullptr || !SwRasterIsKnownFormat(pixelFormat))
        return;
    auto* textureImage = dynamic_cast<MemoryImage*>(texture);
    for (int i = 0; i < count; ++i) {
        // Each triangle is copied so the offset (tx, ty) moves it without changing the caller's
        // array, and each is drawn as a three-vertex polygon of its own.
        TriVertex triangle[3];
        bool anyColor = false;
        for (int k = 0; k < 3; ++k) {
            triangle[k] = triangles[i][k];
            triangle[k].x += tx;
            triangle[k].y += ty;
            anyColor = anyColor || triangle[k].color != 0;
        }
        // All three colours 0 means the triangle carries no vertex colours.
        SwRasterDrawPolygon(triangle, 3, textureImage, color, drawMode, clip, destBits, destPitchBytes, pixelFormat,
                            blend, anyColor);
    }
}

void MemoryImage::BltMatrix(Image* src, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                            int drawMode, const Rect& srcRect, bool blend)
{
    // The source is marked drawn before anything else, even when the helper then refuses the draw.
    if (src != nullptr)
        src->drawn = 1;
    std::uint32_t* bits = GetBits();
    // Pitch is width * 4 bytes: the image's own bits are 32-bit pixels with rows packed end to
    // end.
    BltMatrixHelper(src, x, y, matrix, clip, color, drawMode, srcRect, bits, width * 4, MemoryImageFormat(*this),
                    blend);
    // Runs after every call, including ones where the helper returned without drawing.
    BitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int count, const Rect& clip,
                                  const Color& color, int drawMode, float tx, float ty, bool blend)
{
    if (texture != nullptr)
        texture->drawn = 1;
    std::uint32_t* bits = GetBits();
    BltTrianglesTexHelper(texture, triangles, count, clip, color, drawMode, bits, width * 4,
                          MemoryImageFormat(*this), tx, ty, blend);
    BitsChanged();
}

} // namespace Vorn
