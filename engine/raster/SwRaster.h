#pragma once
// Software triangle rasterizer: the records that the fill routines receive, the 128-slot
// routine table, the dispatch that picks a slot, and the polygon entry with its clipping.

#include <cstdint>

#include "engine/graphics/Color.h"  // the PIXFMT_ destination format codes
#include "engine/graphics/TriVertex.h"

namespace Vorn {

class MemoryImage;
struct Rect;


// Fixed-point vertex: x, y in 16.16 pixels; a, r, g, b as channel << 16 (8.16);
// u, v in 16.16 texels. Fields a routine does not use are not read.
struct SwRasterVertex {
    int32_t x;
    int32_t y;
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t u;
    int32_t v;
};

// Texture descriptor. The fetches read only bits, width and texelCount; the other fields
// describe the same texture for callers that want them.
struct SwRasterTexture {
    const uint32_t* bits;   // ARGB texels, row after row, width texels per row
    int32_t shift;          // 16 minus the number of times the width halves before reaching 1
    int32_t maxU;           // (width - 1) << 16
    int32_t maxV;           // (height - 1) << 16
    int32_t width;
    int32_t texelCount;     // width * height: every texel index is tested against it
    int32_t height;
};

// Draw colour, each channel 0..255.
struct SwRasterColor {
    int32_t alpha;
    int32_t red;
    int32_t green;
    int32_t blue;
};

// A fill routine: three consecutive vertex records (left unchanged), the destination's
// top-left pixel (32-bit or 16-bit pixels by row), its pitch in bytes, texture and colour.
using SwRasterFunc = void (*)(const SwRasterVertex* triangle, void* destBits, int destPitchBytes,
                              const SwRasterTexture* texture, const SwRasterColor* color);

inline constexpr int kSwRasterTableSize = 128;

// Four rows of 32 slots (0x8888 and unknown codes, 0x888, 0x565, 0x555); within a row the
// slot is bilinear*1 + modulate*2 + vertexColors*4 + textureAlpha*8 + textured*16.
extern SwRasterFunc SwRasterVariantTable[kSwRasterTableSize];

// Fills every slot of the table. Called once before anything is drawn.
void SwRasterInitTable();

// Slot index for a set of flags and a destination pixel format.
int SwRasterSlotIndex(bool textured, bool textureAlpha, bool vertexColors, bool modulate,
                      int pixelFormat, bool bilinear);

// Calls the routine of the chosen slot, or nothing when the slot is empty.
void SwRasterDispatch(bool textured, bool textureAlpha, bool vertexColors, bool modulate,
                      const SwRasterVertex* triangle, void* destBits, int destPitchBytes,
                      const SwRasterTexture* texture, const SwRasterColor* color, int pixelFormat,
                      bool bilinear);

// 16.16 floor: the low 16 bits cleared.
int32_t SwRasterFixedFloor(int32_t p);

// Texel fetches. Indices not below texelCount read 0.
uint32_t SwRasterFetchNearest(const SwRasterTexture& texture, int32_t u, int32_t v);
uint32_t SwRasterFetchBilinear(const SwRasterTexture& texture, int32_t u, int32_t v);


// ---- polygon entry and clipping ----

// Clip vertices made while clipping one triangle: at most two per pass, four passes.
struct SwRasterClipPool {
    static constexpr int kCapacity = 64;
    TriVertex vertices[kCapacity];
    int count = 0;
};

// Longest pointer list a clipping pass reads or writes, terminator included.
inline constexpr int kSwRasterMaxPolygon = 64;

// Draws the vertex list as a strip of triangles (i, i+1, i+2 for even i; i, i+2, i+1 for odd i),
// each clipped to the inclusive float rectangle [clip.x, clip.x + clip.width - 1] x
// [clip.y, clip.y + clip.height - 1] and drawn as a fan. The draw mode is accepted and not used.
void SwRasterDrawPolygon(const TriVertex* vertices, int count, MemoryImage* texture, const Color& color,
                         int drawMode, const Rect& clip, uint32_t* destBits, int destPitchBytes, int pixelFormat,
                         bool bilinear, bool vertexColors);

// Clips one triangle; writes the polygon's vertex pointers to out (null-terminated) and returns their
// count: 0, or 3 to 7. A triangle with a coordinate that is not finite is dropped (0).
int SwRasterClipTriangle(SwRasterClipPool& pool, const TriVertex** out, const TriVertex* const triangle[3],
                         float left, float right, float top, float bottom);

// One pass each: keeps the side x >= bound, x <= bound, y >= bound or y <= bound of the closed polygon
// in (null-terminated); returns the number of pointers written to out.
int SwRasterClipLeft(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound);
int SwRasterClipRight(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound);
int SwRasterClipTop(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound);
int SwRasterClipBottom(SwRasterClipPool& pool, const TriVertex* const* in, const TriVertex** out, float bound);

// The point of the edge inside-outside where x (or y) equals bound.
void SwRasterLerpAtX(TriVertex* result, const TriVertex* inside, const TriVertex* outside, float bound);
void SwRasterLerpAtY(TriVertex* result, const TriVertex* inside, const TriVertex* outside, float bound);

// Format code of a locked display surface: 32 bits gives PIXFMT_888, 16 bits with the 5-6-5 or 5-5-5
// masks gives PIXFMT_565 or PIXFMT_555; any other layout gives 0, which nothing draws into.
int SwRasterSurfaceFormat(int bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// True for the four codes whose pixel size the rasterizer knows.
bool SwRasterIsKnownFormat(int pixelFormat);

// The fill routines, by name. Each is the address of one generated routine; routines that do
// not depend on a detail of the row (the two Null routines, 32_T and 32_TB) serve two rows.
#define VORN_SWRASTER_DECLARE(name) extern const SwRasterFunc name;

VORN_SWRASTER_DECLARE(SwRasterTri_32_Null)
VORN_SWRASTER_DECLARE(SwRasterTri_32_T)
VORN_SWRASTER_DECLARE(SwRasterTri_32_TB)
VORN_SWRASTER_DECLARE(SwRasterTri_16_Null)

// 32-bit destinations that keep alpha.
VORN_SWRASTER_DECLARE(SwRasterVertexColor8888)
VORN_SWRASTER_DECLARE(SwRasterVertexColorTint8888)
VORN_SWRASTER_DECLARE(SwRasterTexTint8888)
VORN_SWRASTER_DECLARE(SwRasterTexTintBilinear8888)
VORN_SWRASTER_DECLARE(SwRasterTexVertexColor8888)
VORN_SWRASTER_DECLARE(SwRasterTexVertexColorBilinear8888)
VORN_SWRASTER_DECLARE(SwRasterTexVertexColorTint8888)
VORN_SWRASTER_DECLARE(SwRasterTexVertexColorTintBilinear8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlpha8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlphaBilinear8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlphaTint8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlphaTintBilinear8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlphaVertexColor8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlphaVertexColorBilinear8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlphaVertexColorTint8888)
VORN_SWRASTER_DECLARE(SwRasterTexAlphaVertexColorTintBilinear8888)

// One member per letter code in each of the 0x888, 0x565 and 0x555 rows.
#define VORN_SWRASTER_DECLARE_ROW(fmt)               \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_V)     \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_VC)    \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TC)    \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TCB)   \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TV)    \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TVB)   \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TVC)   \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TVCB)  \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TA)    \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TAB)   \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TAC)   \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TACB)  \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TAV)   \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TAVB)  \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TAVC)  \
    VORN_SWRASTER_DECLARE(SwRasterTri_##fmt##_TAVCB)

VORN_SWRASTER_DECLARE_ROW(888)
VORN_SWRASTER_DECLARE_ROW(565)
VORN_SWRASTER_DECLARE_ROW(555)
VORN_SWRASTER_DECLARE(SwRasterTri_565_T)
VORN_SWRASTER_DECLARE(SwRasterTri_565_TB)
VORN_SWRASTER_DECLARE(SwRasterTri_555_T)
VORN_SWRASTER_DECLARE(SwRasterTri_555_TB)

#undef VORN_SWRASTER_DECLARE_ROW
#undef VORN_SWRASTER_DECLARE

} // namespace Vorn
