// Polygon entry of the rasterizer: strip to triangles, clipping to the clip rectangle, conversion to
// fixed point and the fan of dispatched triangles.

#include "engine/raster/SwRaster.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/graphics/MemoryImage.h"
#include "engine/util/Rect.h"

namespace Vorn {

namespace {

// Float to integer, truncated toward zero; values beyond the int32 range saturate and NaN gives 0,
// where a plain conversion would be undefined.
int32_t TruncateToInt32(float value)
{
    if (std::isnan(value))
        return 0;
    // 2^31 is exact in float and is the first value past the int32 maximum; -2^31 itself is a
    // valid int32, so only values below it saturate.
    constexpr float kLimit = 2147483648.0f; // 2^31
    if (value >= kLimit)
        return std::numeric_limits<int32_t>::max();
    if (value < -kLimit)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Only the position is tested; u, v and colour pass through unchecked.
bool HasFinitePosition(const TriVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Each of the four bytes is interpolated on its own and truncated toward zero; for example o = 0,
// i = 255, t = 0.5 gives 127.5, stored as 127. The mask keeps every result in its own byte.
uint32_t LerpColor(uint32_t outside, uint32_t inside, float t)
{
    uint32_t packed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int o = static_cast<int>((outside >> shift) & 0xFF);
        const int i = static_cast<int>((inside >> shift) & 0xFF);
        const int byte = static_cast<int>(static_cast<float>(o) + static_cast<float>(i - o) * t);
        packed |= (static_cast<uint32_t>(byte) & 0xFF) << shift;
    }
    return packed;
}

// t = 0 yields the outside value and t = 1 the inside one, matching LerpColor.
float Lerp(float outside, float inside, float t) { return outside + (inside - outside) * t; }

// Interpolation rounds; a coordinate that would land beyond the bound (by a lot, for coordinates far
// outside the rectangle) is put on the bound, so a clipped polygon never reaches past it.
float KeepOnBound(float clipped, float outside, float bound)
{
    // The side is taken from where the outside vertex lies: with bound 0 and outside.x = -1e9, a
    // result of -0.5 counts as beyond and becomes 0.
    const bool beyond = outside < bound ? clipped < bound : clipped > bound;
    return beyond ? bound : clipped;
}

// Every field uses the same t, measured from the outside vertex toward the inside one.
void LerpVertex(TriVertex* result, const TriVertex* inside, const TriVertex* outside, float t)
{
    result->x = Lerp(outside->x, inside->x, t);
    result->y = Lerp(outside->y, inside->y, t);
    result->u = Lerp(outside->u, inside->u, t);
    result->v = Lerp(outside->v, inside->v, t);
    result->color = LerpColor(outside->color, inside->color, t);
}

using InsideTest = bool (*)(const TriVertex&, float);
using EdgePoint = void (*)(TriVertex*, const TriVertex*, const TriVertex*, float);

// Sutherland-Hodgman pass over the closed polygon `in`.
int ClipPass(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound, InsideTest inside,
             EdgePoint edgePoint)
{
    // The input is null-terminated; an empty input skips the loop, writes only the terminator and
    // returns 0.
    int n = 0;
    while (in[n] != nullptr)
        ++n;
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const TriVertex* s = in[i];
        // The modulo closes the polygon, so the last vertex's edge runs back to the first.
        const TriVertex* next = in[(i + 1) % n];
        const bool sInside = inside(*s, bound);
        const bool nextInside = inside(*next, bound);
        if (sInside)
            out[written++] = s;
        // An edge that crosses the bound adds one intersection. The check on written leaves room
        // for the terminator; when the pool or the polygon is full, the crossing point is not
        // added.
        if (sInside != nextInside && pool.count < SwRasterClipPool::kCapacity &&
            written < kSwRasterMaxPolygon - 1) {
            // Made vertices live in the pool, so output pointers stay valid only until the pool is
            // reset for the next triangle.
            TriVertex* made = &pool.vertices[pool.count++];
            if (sInside)
                edgePoint(made, s, next, bound);
            else
                edgePoint(made, next, s, bound);
            out[written++] = made;
        }
    }
    out[written] = nullptr;
    return written;
}

// All four tests include the bound, so a vertex lying exactly on it is kept and gets no
// intersection.
bool InsideLeft(const TriVertex& v, float bound) { return v.x >= bound; }
bool InsideRight(const TriVertex& v, float bound) { return v.x <= bound; }
bool InsideTop(const TriVertex& v, float bound) { return v.y >= bound; }
bool InsideBottom(const TriVertex& v, float bound) { return v.y <= bound; }

// Counts floor(log2(width)), e.g. width 256 gives 8 and a shift of 8; widths 0 and 1 give 16.
int TextureShift(int width)
{
    int halvings = 0;
    for (int w = width; w > 1; w >>= 1)
        ++halvings;
    return 16 - halvings;
}

void FillTextureRecord(SwRasterTexture& record, MemoryImage& texture)
{
    record.bits = texture.GetBits();
    record.width = texture.GetWidth();
    record.height = texture.GetHeight();
    // Without bits the count is 0, so every TexelOrZero lookup returns 0 and nothing is read.
    record.texelCount = record.bits != nullptr ? record.width * record.height : 0;
    record.shift = TextureShift(record.width);
    // The shift is done unsigned so that it cannot overflow a signed value; width 64 gives
    // 0x3F0000, the last column in 16.16.
    record.maxU = static_cast<int32_t>(static_cast<uint32_t>(record.width - 1) << 16);
    record.maxV = static_cast<int32_t>(static_cast<uint32_t>(record.height - 1) << 16);
}

// Positions become 16.16. Normalised u and v are scaled to texels first: u = 0.5 on a 64-wide
// texture gives 32 << 16. Each colour channel lands in bits 16..23 (8.16). Fields left unused stay
// zero.
SwRasterVertex ToFixed(const TriVertex& v, const MemoryImage* texture, bool vertexColors)
{
    SwRasterVertex out{};
    out.x = TruncateToInt32(v.x * 65536.0f);
    out.y = TruncateToInt32(v.y * 65536.0f);
    if (texture != nullptr) {
        out.u = TruncateToInt32(v.u * static_cast<float>(texture->GetWidth()) * 65536.0f);
        out.v = TruncateToInt32(v.v * static_cast<float>(texture->GetHeight()) * 65536.0f);
    }
    if (vertexColors) {
        out.a = static_cast<int32_t>(((v.color >> 24) & 0xFF) << 16);
        out.r = static_cast<int32_t>(((v.color >> 16) & 0xFF) << 16);
        out.g = static_cast<int32_t>(((v.color >> 8) & 0xFF) << 16);
        out.b = static_cast<int32_t>((v.color & 0xFF) << 16);
    }
    return out;
}

} // namespace

void SwRasterLerpAtX(TriVertex* result, const TriVertex* inside, const TriVertex* outside, float bound)
{
    // ClipPass calls this only for an edge whose ends lie on opposite sides, so the two x values
    // differ and the divisor is never zero.
    const float t = (bound - outside->x) / (inside->x - outside->x);
    LerpVertex(result, inside, outside, t);
    result->x = KeepOnBound(result->x, outside->x, bound);
}

void SwRasterLerpAtY(TriVertex* result, const TriVertex* inside, const TriVertex* outside, float bound)
{
    const float t = (bound - outside->y) / (inside->y - outside->y);
    LerpVertex(result, inside, outside, t);
    result->y = KeepOnBound(result->y, outside->y, bound);
}

int SwRasterClipLeft(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound)
{
    return ClipPass(pool, in, out, bound, InsideLeft, SwRasterLerpAtX);
}

int SwRasterClipRight(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound)
{
    return ClipPass(pool, in, out, bound, InsideRight, SwRasterLerpAtX);
}

int SwRasterClipTop(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound)
{
    return ClipPass(pool, in, out, bound, InsideTop, SwRasterLerpAtY);
}

int SwRasterClipBottom(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound)
{
    return ClipPass(pool, in, out, bound, InsideBottom, SwRasterLerpAtY);
}

int SwRasterClipTriangle(SwRasterClipPool& pool, const TriVertex** out, const TriVertex* const triangle[3],
                         float left, float right, float top, float bottom)
{
    // Resetting the pool invalidates vertices made for the previous triangle.
    pool.count = 0;
    out[0] = nullptr;
    // A coordinate that is not a number fails every comparison; clipping could not place it.
    for (int i = 0; i < 3; ++i)
        if (!HasFinitePosition(*triangle[i]))
            return 0;

    // The passes alternate between temp and out (left into temp, right into out, top into temp,
    // bottom into out), so the finished polygon ends in out. Any pass that leaves fewer than three
    // vertices returns 0 with out[0] null.
    const TriVertex* first[4] = {triangle[0], triangle[1], triangle[2], nullptr};
    const TriVertex* temp[kSwRasterMaxPolygon];
    if (SwRasterClipLeft(pool, first, temp, left) < 3)
        return 0;
    if (SwRasterClipRight(pool, temp, out, right) < 3) {
        out[0] = nullptr;
        return 0;
    }
    if (SwRasterClipTop(pool, out, temp, top) < 3) {
        out[0] = nullptr;
        return 0;
    }
    const int count = SwRasterClipBottom(pool, temp, out, bottom);
    if (count < 3)
        out[0] = nullptr;
    return count < 3 ? 0 : count;
}

void SwRasterDrawPolygon(const TriVertex* vertices, int count, MemoryImage* texture, const Color& color, int,
                         const Rect& clip, uint32_t* destBits, int destPitchBytes, int pixelFormat, bool bilinear,
                         bool vertexColors)
{
    const float left = static_cast<float>(clip.x);
    const float top = static_cast<float>(clip.y);
    // The bounds are inclusive, and the sum is taken in 64 bits so x + width cannot overflow; x =
    // 10, width = 100 gives 10..109. A width of 0 puts right below left, so every triangle clips
    // away.
    const float right = static_cast<float>(static_cast<int64_t>(clip.x) + clip.width - 1);
    const float bottom = static_cast<float>(static_cast<int64_t>(clip.y) + clip.height - 1);

    const SwRasterColor colorRecord{color.alpha, color.red, color.green, color.blue};
    // Only an opaque white colour leaves the tint off.
    const bool modulate = color.red != 255 || color.green != 255 || color.blue != 255 || color.alpha != 255;

    SwRasterTexture textureRecord{};
    const bool textured = texture != nullptr;
    bool textureAlpha = false;
    if (textured) {
        texture->CommitBits();
        // Bilinear fetches are routed through the alpha path, since their filtered alpha can fall
        // below 255 where TexelOrZero supplies zeros.
        textureAlpha = texture->hasAlpha || texture->hasTrans || bilinear;
        FillTextureRecord(textureRecord, *texture);
    }

    SwRasterClipPool pool;
    // Strip order: triangle i uses vertices i, i+1, i+2, with the last two swapped on odd i; count
    // 5 gives (0,1,2), (1,3,2), (2,3,4). Fewer than three vertices draw nothing.
    for (int i = 0; i + 3 <= count; ++i) {
        const bool even = (i % 2) == 0;
        const TriVertex* const triangle[3] = {&vertices[i], &vertices[even ? i + 1 : i + 2],
                                              &vertices[even ? i + 2 : i + 1]};
        // Entries point into vertices or into the pool, so they are valid only until the next
        // SwRasterClipTriangle call.
        const TriVertex* polygon[kSwRasterMaxPolygon];
        const int n = SwRasterClipTriangle(pool, polygon, triangle, left, right, top, bottom);
        if (n < 3)
            continue;

        // Each polygon vertex is converted once and shared by every fan triangle that uses it.
        SwRasterVertex fixed[kSwRasterMaxPolygon];
        for (int k = 0; k < n; ++k)
            fixed[k] = ToFixed(*polygon[k], texture, vertexColors);

        // Fan (0, m, m+1); vertex 0 is the same record for every triangle of the fan.
        SwRasterVertex fan[3] = {fixed[0], fixed[1], fixed[2]};
        SwRasterDispatch(textured, textureAlpha, vertexColors, modulate, fan, destBits, destPitchBytes,
                         &textureRecord, &colorRecord, pixelFormat, bilinear);
        // With n vertices the fan yields n - 2 triangles; n = 5 dispatches (0,1,2), (0,2,3) and
        // (0,3,4).
        for (int m = 2; m <= n - 2; ++m) {
            fan[1] = fixed[m];
            fan[2] = fixed[m + 1];
            SwRasterDispatch(textured, textureAlpha, vertexColors, modulate, fan, destBits, destPitchBytes,
                             &textureRecord, &colorRecord, pixelFormat, bilinear);
        }
    }
}

} // namespace Vorn
