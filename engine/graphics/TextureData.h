#pragma once

// An image's textures: the image cut into a grid of pieces within the device's size limits, in a
// format chosen from the image's content and options, with the pixels copied in (and back), and the
// drawing of the pieces as textured quads and triangles.

#include <cstdint>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/PolygonClip.h"
#include "engine/graphics/TriVertex.h"
#include "engine/util/Matrix.h"
#include "engine/util/Rect.h"
#include "platform/gl/Device3D.h"

namespace Vorn {

class MemoryImage;

// A colour as the 3D device's vertices carry it.
inline std::uint32_t PackedColor(const Color& color) { return static_cast<std::uint32_t>(color.ToInt()); }

struct TexturePiece {
    Platform::Texture3D* surface = nullptr;  // one counted reference
    int width = 0;
    int height = 0;
};

// d3dFlags of a memory image.
constexpr int D3DIMAGEFLAG_MINSUBDIVIDE = 1;
constexpr int D3DIMAGEFLAG_USE64BY64 = 2;
constexpr int D3DIMAGEFLAG_PREFER4444 = 4;
constexpr int D3DIMAGEFLAG_FORCE8888 = 8;

class TextureData {
public:
    using Device = Platform::Device3D;

    std::vector<TexturePiece> pieces;
    Platform::Palette3D* palette = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    int columns = 0;
    int rows = 0;
    int tileWidth = 64;
    int tileHeight = 64;
    int bitsChangedCount = 0;
    int memoryBytes = 0;
    float maxU = 0;
    float maxV = 0;
    int formatCode = 0;
    int imageFlags = 0;

    TextureData() = default;
    ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    void ReleaseTextures();
    // `sink` records failures (and, when drawing, draws clipped polygons).
    void CheckTextures(MemoryImage* image, Device* device, PrimitiveSink& sink);
    void CreateTextures(MemoryImage* image, Device* device, PrimitiveSink& sink);
    void CreateTextureGrid(MemoryImage* image);
    Platform::Texture3D* GetPiece(int x, int y, int* w, int* h, float* uLeft, float* vTop, float* uRight,
                                  float* vBottom);

    void Blt(Device* device, PrimitiveSink& sink, float x, float y, const Rect& src, const Color& color);
    void BltTransformed(Device* device, PrimitiveSink& sink, const Matrix3& matrix, const Rect& src,
                        const Color& color, const Rect* clip, float x, float y, bool center);
    void BltTriangles(Device* device, PrimitiveSink& sink, const TriVertex (*triangles)[3], int count,
                      std::uint32_t color, float tx, float ty);
};

void ChooseTextureSize(int* width, int* height, bool remainder, int d3dFlags);
int NextPowerOfTwo(int n);
bool IsPowerOfTwo(int n);

// Copies the image's w x h pixels at (x, y) into the piece, repeating the last column and row into the
// texel beyond them when the piece reaches past the image. A lock that fails uploads nothing (false).
bool UploadTexturePiece(PrimitiveSink& sink, Platform::Texture3D* piece, MemoryImage* image, int x, int y, int w,
                        int h, int formatCode);
// Copies a locked piece's texels back into the image's ARGB bits (width `bitsPitch` pixels a row).
void CopyTexturePieceBack(const Platform::SurfaceDesc& locked, std::uint32_t* bits, int bitsPitch, int x, int y,
                          int w, int h, int formatCode, const std::uint32_t* palette);

// One texel each way.
std::uint16_t ToTexel4444(std::uint32_t argb);
std::uint16_t ToTexel565(std::uint32_t argb);
std::uint32_t FromTexel4444(std::uint16_t texel);
std::uint32_t FromTexel565(std::uint16_t texel);

}  // namespace Vorn
