/*
 * Splits a MemoryImage into a grid of platform textures and draws it. CheckTextures compares the
 * stored size, flags and change counter with the image's and, on any mismatch, calls
 * CreateTextures. CreateTextures picks a texel format, rebuilds the grid through CreateTextureGrid
 * and ChooseTextureSize when the layout changed, and uploads every piece with UploadTexturePiece.
 * Blt and BltTransformed walk the source rectangle with ForEachPieceRegion, which asks GetPiece
 * for each piece and its UV range. BltTriangles scales whole-image UVs by maxU and maxV into tile
 * units to find the pieces a triangle covers. A formatCode of 0 marks textures that must be
 * rebuilt.
 */
#include "engine/graphics/TextureData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/PolygonClip.h"

namespace Vorn {

using Platform::SurfaceDesc;
using Platform::Texture3D;

namespace {

// The preferred texture length of each length below 1024: one texture of the next power of two when
// that wastes at most 64 texels, else the largest smaller power of two whose leftover is small or is
// itself a power of two.
const int* SizeTable()
{
    // Worked cases: 100 gives c=128, and 128-100=28 is within 64, so 128. For 400, c=512 wastes
    // 112, so d=256 is tried; 400%256=144 is too big and not a power of two, so d=128, and
    // 400%128=16 gives 128.
    static int table[1024];
    static std::once_flag built;
    std::call_once(built, [] {
        int c = 1;
        for (int i = 0; i < 1024; ++i) {
            // c doubles at most once per step while i grows by one, so c stays the smallest power
            // of two not below i (1 for i=0).
            if (i > c)
                c *= 2;
            if (c - i <= 64) {
                table[i] = c;
                continue;
            }
            int d = c / 2;
            while (i % d > 63 && !IsPowerOfTwo(i % d))
                d /= 2;
            table[i] = d;
        }
    });
    return table;
}

// Lengths at or above maximum become maximum; otherwise the length is rounded up to a power of two
// or looked up in the table. The table covers only 0 to 1023, and negative lengths read entry 0.
int ChooseLength(int length, int maximum, bool nextPower)
{
    if (length >= maximum)
        return maximum;
    if (nextPower)
        return NextPowerOfTwo(length);
    return SizeTable()[std::max(length, 0)];
}

// The pixel of an image as ARGB, from its colour table when palettized.
struct PixelSource {
    const std::uint32_t* bits = nullptr;
    const std::uint8_t* indices = nullptr;
    const std::uint32_t* table = nullptr;
    int width = 0;

    explicit PixelSource(MemoryImage* image) : width(image->width)
    {
        // Treated as palettized only when both indices and table are present; otherwise the
        // image's 32-bit bits are read.
        if (image->colorIndices != nullptr && image->colorTable != nullptr) {
            indices = image->colorIndices;
            table = image->colorTable;
        } else {
            bits = image->GetBits();
        }
    }
    std::uint32_t Argb(int x, int y) const
    {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
        return indices != nullptr ? table[indices[i]] : bits[i];
    }
    // Returns 0 for an image without a palette.
    std::uint8_t Index(int x, int y) const
    {
        return indices != nullptr ? indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] : 0;
    }
};

// row is a byte pointer, and x counts texels, scaled by the format's texel size. The default case
// writes ARGB unchanged for A8R8G8B8 and any other code.
void WriteTexel(std::uint8_t* row, int x, const PixelSource& source, int sx, int sy, int formatCode)
{
    switch (formatCode) {
    case TEXFMT_A4R4G4B4: {
        const std::uint16_t t = ToTexel4444(source.Argb(sx, sy));
        std::memcpy(row + 2 * x, &t, 2);
        break;
    }
    case TEXFMT_R5G6B5: {
        const std::uint16_t t = ToTexel565(source.Argb(sx, sy));
        std::memcpy(row + 2 * x, &t, 2);
        break;
    }
    case TEXFMT_PALETTE8:
        row[x] = source.Index(sx, sy);
        break;
    default: {
        const std::uint32_t t = source.Argb(sx, sy);
        std::memcpy(row + 4 * x, &t, 4);
        break;
    }
    }
}

std::uint32_t ReadTexel(const std::uint8_t* row, int x, int formatCode, const std::uint32_t* palette)
{
    switch (formatCode) {
    case TEXFMT_A4R4G4B4: {
        std::uint16_t t;
        std::memcpy(&t, row + 2 * x, 2);
        return FromTexel4444(t);
    }
    case TEXFMT_R5G6B5: {
        std::uint16_t t;
        std::memcpy(&t, row + 2 * x, 2);
        return FromTexel565(t);
    }
    case TEXFMT_PALETTE8:
        // A palettized piece read without a palette gives 0.
        return palette != nullptr ? palette[row[x]] : 0;
    default: {
        std::uint32_t t;
        std::memcpy(&t, row + 4 * x, 4);
        return t;
    }
    }
}

int BytesOfFormat(int formatCode)
{
    if (formatCode == TEXFMT_PALETTE8)
        return 1;
    if (formatCode == TEXFMT_R5G6B5 || formatCode == TEXFMT_A4R4G4B4)
        return 2;
    return 4;
}

// Builds a pre-transformed vertex: z 0 and rhw 1, with no specular.
TLVertex Vertex(float x, float y, std::uint32_t color, float u, float v)
{
    TLVertex t;
    t.x = x;
    t.y = y;
    t.z = 0;
    t.rhw = 1;
    t.color = color;
    t.specular = 0;
    t.u = u;
    t.v = v;
    return t;
}

// Right and bottom clip edges are exclusive: a vertex at exactly clip.x + clip.width counts as
// outside.
bool OutsideClip(const TLVertex& v, const Rect& clip)
{
    return v.x < static_cast<float>(clip.x) || v.x >= static_cast<float>(clip.x + clip.width) ||
           v.y < static_cast<float>(clip.y) || v.y >= static_cast<float>(clip.y + clip.height);
}

// Walks the source rectangle piece by piece: band after band of rows, run after run of columns.
template <class Each>
void ForEachPieceRegion(TextureData& data, const Rect& src, Each&& each)
{
    // dx and dy accumulate the destination offset of each region, so every piece is drawn next to
    // the previous one.
    const int right = src.x + src.width;
    const int bottom = src.y + src.height;
    float dy = 0;
    for (int row = src.y; row < bottom;) {
        int bandHeight = bottom - row;
        float dx = 0;
        for (int column = src.x; column < right;) {
            int w = right - column;
            int h = bottom - row;
            float u0, v0, u1, v1;
            // w and h go in as the remaining size and come back clipped to the piece's end.
            Texture3D* piece = data.GetPiece(column, row, &w, &h, &u0, &v0, &u1, &v1);
            // A zero-size answer means the point lies outside the grid, which ends the whole walk.
            if (w <= 0 || h <= 0)
                return;
            each(piece, dx, dy, static_cast<float>(w), static_cast<float>(h), u0, v0, u1, v1);
            dx += static_cast<float>(w);
            column += w;
            // The band's height is the height returned for the last piece in the row.
            bandHeight = h;
        }
        dy += static_cast<float>(bandHeight);
        row += bandHeight;
    }
}

}  // namespace

// ---- sizes ---------------------------------------------------------------------------------------------

int NextPowerOfTwo(int n)
{
    // Stops at 2^30 so doubling cannot overflow; n of 1 or less gives 1, and 100 gives 128.
    int p = 1;
    while (p < n && p < (1 << 30))
        p *= 2;
    return p;
}

// Zero and negative numbers are not powers of two.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

void ChooseTextureSize(int* width, int* height, bool remainder, int d3dFlags)
{
    // USE64BY64 forces 64 by 64 whatever the image size.
    if ((d3dFlags & D3DIMAGEFLAG_USE64BY64) != 0) {
        *width = 64;
        *height = 64;
        return;
    }
    // Edge pieces (remainder) and MINSUBDIVIDE images round up to a power of two instead of using
    // the table.
    const bool nextPower = remainder || (d3dFlags & D3DIMAGEFLAG_MINSUBDIVIDE) != 0;
    int w = ChooseLength(*width, D3DInterface::maxTextureWidth, nextPower);
    int h = ChooseLength(*height, D3DInterface::maxTextureHeight, nextPower);
    w = std::max(w, D3DInterface::minTextureWidth);
    h = std::max(h, D3DInterface::minTextureHeight);
    // Doubles the shorter side until the ratio is within maxTextureAspect. With aspect 8, 256 by
    // 16 raises h to 32, because 256 > 128 but not > 256.
    const int aspect = std::max(D3DInterface::maxTextureAspect, 1);
    if (w > h) {
        while (w > h * aspect)
            h *= 2;
    } else if (h > w) {
        while (h > w * aspect)
            w *= 2;
    }
    *width = w;
    *height = h;
}

// ---- texel conversions ---------------------------------------------------------------------------------

std::uint16_t ToTexel4444(std::uint32_t p)
{
    // Keeps the top four bits of each channel: 0xFF8040C0 becomes 0xF84C.
    return static_cast<std::uint16_t>((p >> 16 & 0xF000) | (p >> 12 & 0x0F00) | (p >> 8 & 0x00F0) | (p >> 4 & 0x000F));
}

std::uint16_t ToTexel565(std::uint32_t p)
{
    // Drops alpha and keeps the top 5, 6 and 5 bits of red, green and blue.
    return static_cast<std::uint16_t>((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F));
}

std::uint32_t FromTexel4444(std::uint16_t t)
{
    const std::uint32_t v = t;
    // Each nibble goes to the top of its byte and the low nibble is zero, so 0xF84C comes back as
    // 0xF08040C0, not the original colour.
    return (v & 0xF000) << 16 | (v & 0x0F00) << 12 | (v & 0x00F0) << 8 | (v & 0x000F) << 4;
}

std::uint32_t FromTexel565(std::uint16_t t)
{
    const std::uint32_t v = t;
    // Alpha is always opaque, since 565 texels carry none.
    return 0xFF000000u | (v >> 11) << 19 | (v & 0x07E0) << 5 | (v & 0x1F) << 3;
}

bool UploadTexturePiece(PrimitiveSink& sink, Texture3D* piece, MemoryImage* image, int x, int y, int w, int h,
                        int formatCode)
{
    if (piece == nullptr)
        return false;
    SurfaceDesc locked;
    // CheckResult is true on failure, so a failed lock ends the upload with false.
    if (sink.CheckResult(piece->Lock(&locked, Platform::DDLOCK_WAIT | Platform::DDLOCK_WRITEONLY), "Lock Texture"))
        return false;
    // Clips the copy to the image, because edge pieces reach past its right and bottom edges.
    const int cw = std::min(w, image->width - x);
    const int ch = std::min(h, image->height - y);
    if (cw > 0 && ch > 0) {
        const PixelSource source(image);
        // Only one extra column and one extra row are filled; texels further out stay as the lock
        // left them.
        const bool padRight = cw < w;
        const bool padBottom = ch < h;
        auto* base = static_cast<std::uint8_t*>(locked.surface);
        for (int row = 0; row < ch; ++row) {
            std::uint8_t* line = base + static_cast<std::ptrdiff_t>(row) * locked.pitch;
            for (int column = 0; column < cw; ++column)
                WriteTexel(line, column, source, x + column, y + row, formatCode);
            // The repeated edge keeps filtered sampling at the piece's border from reading undefined texels.
            if (padRight)
                WriteTexel(line, cw, source, x + cw - 1, y + row, formatCode);
        }
        if (padBottom) {
            const std::uint8_t* last = base + static_cast<std::ptrdiff_t>(ch - 1) * locked.pitch;
            // The padding row copies the whole last row, including its padded texel.
            std::memcpy(base + static_cast<std::ptrdiff_t>(ch) * locked.pitch, last, static_cast<std::size_t>(locked.pitch));
        }
    }
    // Returns true only when the unlock succeeds, even if no texels were in range.
    return !sink.CheckResult(piece->Unlock(), "Texture Unlock");
}

// bitsPitch is counted in 32-bit pixels, and the w by h block is written at x, y of bits.
void CopyTexturePieceBack(const SurfaceDesc& locked, std::uint32_t* bits, int bitsPitch, int x, int y, int w, int h,
                          int formatCode, const std::uint32_t* palette)
{
    const auto* base = static_cast<const std::uint8_t*>(locked.surface);
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* line = base + static_cast<std::ptrdiff_t>(row) * locked.pitch;
        std::uint32_t* out = bits + static_cast<std::ptrdiff_t>(y + row) * bitsPitch + x;
        for (int column = 0; column < w; ++column)
            out[column] = ReadTexel(line, column, formatCode, palette);
    }
}

// ---- the record ----------------------------------------------------------------------------------------

TextureData::~TextureData() { ReleaseTextures(); }

// Also zeroes memoryBytes, so the size count restarts with the next build.
void TextureData::ReleaseTextures()
{
    for (TexturePiece& piece : pieces)
        if (piece.surface != nullptr)
            piece.surface->Release();
    pieces.clear();
    if (palette != nullptr)
        palette->Release();
    palette = nullptr;
    memoryBytes = 0;
}

void TextureData::CheckTextures(MemoryImage* image, Device* device, PrimitiveSink& sink)
{
    // formatCode 0 means never built or last build failed; a changed bitsChangedCount means new
    // pixels to upload.
    if (formatCode == 0 || image->width != imageWidth || image->height != imageHeight ||
        image->bitsChangedCount != bitsChangedCount || image->d3dFlags != imageFlags)
        CreateTextures(image, device, sink);
}

// Worked case with limits that do not bind: 300 by 200 gives tiles 256 by 256 (table entries). The
// right remainder of 44 becomes a 64-wide piece, and the bottom remainder of 200 a 256-high one.
// That makes 2 columns and 1 row, with maxU about 1.17 and maxV about 0.78.
void TextureData::CreateTextureGrid(MemoryImage* image)
{
    const int w = image->width;
    const int h = image->height;
    tileWidth = w;
    tileHeight = h;
    ChooseTextureSize(&tileWidth, &tileHeight, false, image->d3dFlags);

    // A width that divides evenly leaves a full tile for the last column.
    int rw = w % tileWidth;
    int rh1 = tileHeight;
    if (rw < 1)
        rw = tileWidth;
    else
        ChooseTextureSize(&rw, &rh1, true, image->d3dFlags);
    int rh = h % tileHeight;
    int rw1 = tileWidth;
    if (rh < 1)
        rh = tileHeight;
    else
        ChooseTextureSize(&rw1, &rh, true, image->d3dFlags);
    int cw = rw;
    int ch = rh;
    ChooseTextureSize(&cw, &ch, true, image->d3dFlags);

    columns = (w + tileWidth - 1) / tileWidth;
    rows = (h + tileHeight - 1) / tileHeight;
    pieces.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                  TexturePiece{nullptr, tileWidth, tileHeight});
    // Order matters: the last-row loop overwrites the last column's bottom entry, and back() then
    // sets the corner, so all three piece sizes land where they belong.
    if (!pieces.empty()) {
        for (int row = 0; row < rows; ++row)
            pieces[static_cast<std::size_t>(row * columns + columns - 1)] = TexturePiece{nullptr, rw, rh1};
        for (int column = 0; column < columns; ++column)
            pieces[static_cast<std::size_t>((rows - 1) * columns + column)] = TexturePiece{nullptr, rw1, rh};
        pieces.back() = TexturePiece{nullptr, cw, ch};
    }
    // The image's extent in tile units; BltTriangles scales 0 to 1 UVs by these.
    maxU = static_cast<float>(w) / static_cast<float>(tileWidth);
    maxV = static_cast<float>(h) / static_cast<float>(tileHeight);
}

void TextureData::CreateTextures(MemoryImage* image, Device* device, PrimitiveSink& sink)
{
    image->DeleteSWBuffers();
    image->CommitBits();

    int format = TEXFMT_A8R8G8B8;
    const int offered = D3DInterface::textureFormats;
    // Opaque images use 565 when offered, unless FORCE8888 is set.
    if (!image->hasTrans && !image->hasAlpha && (offered & TEXFMT_R5G6B5) != 0 &&
        (image->d3dFlags & D3DIMAGEFLAG_FORCE8888) == 0)
        format = TEXFMT_R5G6B5;
    Platform::Palette3D* newPalette = nullptr;
    if (image->colorIndices != nullptr && image->colorTable != nullptr && (offered & TEXFMT_PALETTE8) != 0) {
        // A failed palette removes PALETTE8 from the shared format list, so later images stop
        // trying it.
        if (Platform::Succeeded(device->CreatePalette(image->colorTable, &newPalette)))
            format = TEXFMT_PALETTE8;
        else
            D3DInterface::textureFormats &= ~TEXFMT_PALETTE8;
    }
    if ((image->d3dFlags & D3DIMAGEFLAG_PREFER4444) != 0 && format == TEXFMT_A8R8G8B8 &&
        (D3DInterface::textureFormats & TEXFMT_A4R4G4B4) != 0)
        format = TEXFMT_A4R4G4B4;
    // Falls back to 4444 when 8888 is not offered, without checking that 4444 is.
    if (format == TEXFMT_A8R8G8B8 && (D3DInterface::textureFormats & TEXFMT_A8R8G8B8) == 0)
        format = TEXFMT_A4R4G4B4;

    const bool missingPiece =
        std::any_of(pieces.begin(), pieces.end(), [](const TexturePiece& p) { return p.surface == nullptr; });
    // Any change of size, format or flags, or a missing surface, rebuilds the grid; otherwise new
    // pixels are uploaded into the existing surfaces.
    const bool creating = imageWidth != image->width || imageHeight != image->height || formatCode != format ||
                          imageFlags != image->d3dFlags || pieces.empty() || missingPiece;
    if (creating) {
        ReleaseTextures();
        formatCode = format;
        imageFlags = image->d3dFlags;
        CreateTextureGrid(image);
    }
    if (newPalette != nullptr) {
        const bool counted = palette != nullptr;
        if (palette != nullptr)
            palette->Release();
        palette = newPalette;
        // The 1024 bytes are counted only when no palette was held before, so re-uploads do not
        // count it twice.
        if (!counted)
            memoryBytes += 1024;
    }

    const int bytesPerTexel = BytesOfFormat(format);
    bool uploaded = true;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            TexturePiece& piece = pieces[static_cast<std::size_t>(row * columns + column)];
            if (creating) {
                piece.surface = D3DInterface::CreateTextureSurface(device, piece.width, piece.height, format);
                if (piece.surface == nullptr) {
                    // Leaving formatCode 0 makes the next CheckTextures try again; missingPiece
                    // then forces a full rebuild.
                    formatCode = 0;
                    return;
                }
                if (palette != nullptr)
                    piece.surface->SetPalette(palette);
                memoryBytes += piece.width * piece.height * bytesPerTexel;
            }
            // The upload comes before && uploaded, so every piece is still uploaded after an
            // earlier one fails.
            uploaded = UploadTexturePiece(sink, piece.surface, image, column * tileWidth, row * tileHeight,
                                          piece.width, piece.height, format) && uploaded;
        }
    }
    imageWidth = image->width;
    imageHeight = image->height;
    // A piece whose upload failed is tried again at the next draw rather than left blank for good.
    bitsChangedCount = uploaded ? image->bitsChangedCount : image->bitsChangedCount - 1;
    formatCode = format;
}

Texture3D* TextureData::GetPiece(int x, int y, int* w, int* h, float* uLeft, float* vTop, float* uRight, float* vBottom)
{
    // Finds the tile from the tile size. Within it, UVs are divided by the piece's own size, which
    // can differ for edge pieces.
    const int index = x / tileWidth + (y / tileHeight) * columns;
    if (index < 0 || static_cast<std::size_t>(index) >= pieces.size()) {
        *w = 0;
        *h = 0;
        return nullptr;
    }
    const TexturePiece& piece = pieces[static_cast<std::size_t>(index)];
    const int lx = x % tileWidth;
    const int ly = y % tileHeight;
    // With 256 tiles and a 64-wide last piece, x=260 and w=30 give lx=4, w=30 and u from 0.0625 to
    // 0.53125.
    const int right = std::min(lx + *w, piece.width);
    const int bottom = std::min(ly + *h, piece.height);
    *w = right - lx;
    *h = bottom - ly;
    *uLeft = static_cast<float>(lx) / static_cast<float>(piece.width);
    *vTop = static_cast<float>(ly) / static_cast<float>(piece.height);
    *uRight = static_cast<float>(right) / static_cast<float>(piece.width);
    *vBottom = static_cast<float>(bottom) / static_cast<float>(piece.height);
    return piece.surface;
}

void TextureData::Blt(Device* device, PrimitiveSink& sink, float x, float y, const Rect& src, const Color& color)
{
    if (src.width <= 0 || src.height <= 0)
        return;
    const std::uint32_t c = PackedColor(color);
    ForEachPieceRegion(*this, src, [&](Texture3D* piece, float dx, float dy, float w, float h, float u0, float v0,
                                       float u1, float v1) {
        // The half-pixel shift lines texel centres up with pixel centres.
        const float left = x + dx - 0.5f;
        const float top = y + dy - 0.5f;
        // Strip order is top-left, bottom-left, top-right, bottom-right.
        const TLVertex quad[4] = {Vertex(left, top, c, u0, v0), Vertex(left, top + h, c, u0, v1),
                                  Vertex(left + w, top, c, u1, v0), Vertex(left + w, top + h, c, u1, v1)};
        // A failed SetTexture skips only this piece.
        if (sink.CheckResult(device->SetTexture(0, piece), "SetTexture gTexture"))
            return;
        sink.CheckResult(sink.DrawPrimitive(static_cast<int>(Platform::PrimitiveType::TriangleStrip), FVF_TLVERTEX,
                                            quad, 4, 0),
                         "DrawPrimitive (Tri) 1");
    });
}

void TextureData::BltTransformed(Device* device, PrimitiveSink& sink, const Matrix3& matrix, const Rect& src,
                                 const Color& color, const Rect* clip, float x, float y, bool center)
{
    if (src.width <= 0 || src.height <= 0)
        return;
    const std::uint32_t c = PackedColor(color);
    // Centred drawing puts the source centre at the origin the matrix turns about, and skips the
    // half-pixel shift.
    const float startX = center ? -static_cast<float>(src.width) / 2.0f : 0.0f;
    const float startY = center ? -static_cast<float>(src.height) / 2.0f : 0.0f;
    const float offset = center ? 0.0f : 0.5f;
    ForEachPieceRegion(*this, src, [&](Texture3D* piece, float dx, float dy, float w, float h, float u0, float v0,
                                       float u1, float v1) {
        const auto corner = [&](float lx, float ly, float u, float v) {
            const Vector2 p = matrix.TransformPoint(Vector2{startX + lx, startY + ly});
            return Vertex(p.x + x - offset, p.y + y - offset, c, u, v);
        };
        const TLVertex quad[4] = {corner(dx, dy, u0, v0), corner(dx, dy + h, u0, v1), corner(dx + w, dy, u1, v0),
                                  corner(dx + w, dy + h, u1, v1)};
        if (sink.CheckResult(device->SetTexture(0, piece), "SetTexture gTexture"))
            return;
        // Called only when clip is non-null, because the && below tests clip first.
        const auto outside = [&](const TLVertex& v) { return OutsideClip(v, *clip); };
        const bool clipped = clip != nullptr && std::any_of(std::begin(quad), std::end(quad), outside);
        if (clipped) {
            // The strip order is no outline, so the corners are reordered 0, 1, 3, 2 to go round
            // the quad before clipping.
            VertexList fan;
            fan.Add(quad[0]);
            fan.Add(quad[1]);
            fan.Add(quad[3]);
            fan.Add(quad[2]);
            DrawClippedPolygon(sink, *clip, fan);
            return;
        }
        sink.CheckResult(sink.DrawPrimitive(static_cast<int>(Platform::PrimitiveType::TriangleStrip), FVF_TLVERTEX,
                                            quad, 4, 0),
                         "DrawPrimitive (Tri) 3");
    });
}

void TextureData::BltTriangles(Device* device, PrimitiveSink& sink, const TriVertex (*triangles)[3], int count,
                               std::uint32_t color, float tx, float ty)
{
    if (count <= 0 || pieces.empty())
        return;
    const auto place = [&](const TriVertex& t) {
        // A vertex colour of 0 means use the call's colour; UVs are scaled from image units into
        // tile units.
        return Vertex(tx + t.x, ty + t.y, t.color != 0 ? t.color : color, t.u * maxU, t.v * maxV);
    };
    // The whole image fits in the first piece, so triangles are sent in lists of up to 100 per
    // draw.
    if (maxU <= 1.0f && maxV <= 1.0f) {
        if (sink.CheckResult(device->SetTexture(0, pieces.front().surface), "SetTexture gTexture"))
            return;
        constexpr int kBatch = 100;
        TLVertex batch[kBatch * 3];
        int gathered = 0;
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k)
                batch[gathered * 3 + k] = place(triangles[i][k]);
            ++gathered;
            if (gathered == kBatch || i == count - 1) {
                sink.CheckResult(sink.DrawPrimitive(static_cast<int>(Platform::PrimitiveType::TriangleList),
                                                    FVF_TLVERTEX, batch, gathered * 3, 0),
                                 "DrawPrimitive (TriList)");
                gathered = 0;
            }
        }
        return;
    }
    const TexturePiece& first = pieces.front();
    for (int i = 0; i < count; ++i) {
        TLVertex corners[3];
        float minU = maxU, minV = maxV, maxUsed = 0, maxVUsed = 0;
        for (int k = 0; k < 3; ++k) {
            corners[k] = place(triangles[i][k]);
            minU = std::min(minU, corners[k].u);
            minV = std::min(minV, corners[k].v);
            maxUsed = std::max(maxUsed, corners[k].u);
            maxVUsed = std::max(maxVUsed, corners[k].v);
        }
        // Floor and ceil of the UV range pick the tiles covered: u from 0.5 to 1.3 gives columns 0
        // and 1. Clamping keeps indices inside the grid.
        const int column0 = std::clamp(static_cast<int>(std::floor(minU)), 0, columns);
        const int column1 = std::clamp(static_cast<int>(std::ceil(maxUsed)), 0, columns);
        const int row0 = std::clamp(static_cast<int>(std::floor(minV)), 0, rows);
        const int row1 = std::clamp(static_cast<int>(std::ceil(maxVUsed)), 0, rows);
        for (int row = row0; row < row1; ++row) {
            for (int column = column0; column < column1; ++column) {
                const TexturePiece& piece = pieces[static_cast<std::size_t>(row * columns + column)];
                VertexList polygon;
                for (const TLVertex& corner : corners) {
                    TLVertex v = corner;
                    // Shifts the UVs into this tile's own 0 to 1 range.
                    v.u -= static_cast<float>(column);
                    v.v -= static_cast<float>(row);
                    // Last-row and last-column pieces can differ in size from the first piece, so
                    // UVs are rescaled by the ratio of their sizes.
                    if (row == rows - 1)
                        v.v *= static_cast<float>(first.height) / static_cast<float>(piece.height);
                    if (column == columns - 1)
                        v.u *= static_cast<float>(first.width) / static_cast<float>(piece.width);
                    polygon.Add(v);
                }
                ClipTextureCoords(polygon);
                // Fewer than three vertices left means nothing to draw in this piece.
                if (polygon.Count() <= 2)
                    continue;
                if (sink.CheckResult(device->SetTexture(0, piece.surface), "SetTexture gTexture"))
                    continue;
                sink.CheckResult(sink.DrawPrimitive(static_cast<int>(Platform::PrimitiveType::TriangleFan),
                                                    FVF_TLVERTEX, polygon.Data(), polygon.Count(), 0),
                                 "DrawPrimitive (Tri) 4");
            }
        }
    }
}

}  // namespace Vorn
