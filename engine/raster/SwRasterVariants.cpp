// The fill routines and their table, generated from the walk and the per-pixel steps: a table
// slot's five flag bits select the step, the row selects the destination format.

#include "engine/raster/SwRaster.h"
#include "engine/raster/SwRasterKernel.h"

#include <utility>

namespace Vorn {

using namespace SwRasterKernel;

namespace {

// These are the flag bits of a slot within one 32-entry row. For example, slot 22 = 16 + 4 + 2 is
// textured, vertex-coloured and modulated, with nearest filtering.
constexpr int kBilinearBit = 1;
constexpr int kModulateBit = 2;
constexpr int kVertexBit = 4;
constexpr int kAlphaBit = 8;
constexpr int kTexturedBit = 16;

// Draws with StepNone and passes false as Walk's second template argument; the texture pointer is
// never read, so it may be null here.
template <class Fmt>
void NullRoutine(const SwRasterVertex* triangle, void* destBits, int destPitchBytes, const SwRasterTexture*,
                 const SwRasterColor* color)
{
    Walk<Fmt, false>(triangle, destBits, destPitchBytes, color, StepNone{});
}

// The modulate bit reaches Walk directly as its second template argument; the texture pointer is
// never read.
template <class Fmt, bool kColor>
void VertexColorRoutine(const SwRasterVertex* triangle, void* destBits, int destPitchBytes,
                        const SwRasterTexture*, const SwRasterColor* color)
{
    Walk<Fmt, kColor>(triangle, destBits, destPitchBytes, color, StepVertexColor<Fmt>{});
}

template <class Fmt, bool kAlpha, bool kVertex, bool kColor, bool kBilinear>
void TexturedRoutine(const SwRasterVertex* triangle, void* destBits, int destPitchBytes,
                     const SwRasterTexture* texture, const SwRasterColor* color)
{
    // Walk gets true only when vertex colours and modulation both apply and the format asks for
    // prescaling. In every other case Walk gets false and only the step sees kColor.
    constexpr bool kPrescale = kVertex && kColor && Fmt::kPrescalesTexturedVertexColors;
    // Both pointers are dereferenced, so every slot with the textured bit needs a non-null texture
    // and colour.
    const StepTextured<Fmt, kAlpha, kVertex, kColor, kBilinear> step{*texture, *color};
    Walk<Fmt, kPrescale>(triangle, destBits, destPitchBytes, color, step);
}

// Routines that do not depend on a row's detail are shared by the rows of one pixel size:
// the Null routines, and the plain textured store (texel with alpha 0xFF) of both 32-bit rows.
template <class Fmt> struct SharedFormat { using Null = Format888; using Plain = Fmt; };
// The specialisations let rows share function pointers. Slot 0 of both 32-bit rows points at the
// Format888 Null routine, and slot 0 of the 555 row points at the 565 one.
template <> struct SharedFormat<Format8888> { using Null = Format888; using Plain = Format888; };
template <> struct SharedFormat<Format565> { using Null = Format565; using Plain = Format565; };
template <> struct SharedFormat<Format555> { using Null = Format565; using Plain = Format555; };

template <class Fmt, int kSlot>
constexpr SwRasterFunc SlotRoutine()
{
    // Slots 0-3 and 8-11 have neither texture nor vertex bit, so all eight collapse to one Null
    // routine and B and A are dropped. An untextured vertex slot keeps only C. Textured slots 16
    // and 17 take the Plain format and keep B. For example, Format8888 slot 17 yields
    // TexturedRoutine<Format888, false, false, false, true>.
    constexpr bool B = (kSlot & kBilinearBit) != 0;
    constexpr bool C = (kSlot & kModulateBit) != 0;
    constexpr bool V = (kSlot & kVertexBit) != 0;
    constexpr bool A = (kSlot & kAlphaBit) != 0;
    constexpr bool T = (kSlot & kTexturedBit) != 0;
    // Without a texture, bilinear filtering and texture alpha mean nothing.
    if constexpr (!T && !V)
        return &NullRoutine<typename SharedFormat<Fmt>::Null>;
    else if constexpr (!T)
        return &VertexColorRoutine<Fmt, C>;
    else if constexpr (!A && !V && !C)
        return &TexturedRoutine<typename SharedFormat<Fmt>::Plain, false, false, false, B>;
    else
        return &TexturedRoutine<Fmt, A, V, C, B>;
}

// The fold writes row[k] for each k in the sequence, so `row` must have room for every slot
// passed.
template <class Fmt, int... kSlots>
void FillRow(SwRasterFunc* row, std::integer_sequence<int, kSlots...>)
{
    ((row[kSlots] = SlotRoutine<Fmt, kSlots>()), ...);
}

} // namespace

// Zero-initialised, so until SwRasterInitTable runs every entry is null and SwRasterDispatch draws
// nothing.
SwRasterFunc SwRasterVariantTable[kSwRasterTableSize] = {};

// The rows sit at offsets 0, 32, 64 and 96 and fill 128 entries, in the same order as the offsets
// SwRasterSlotIndex adds.
void SwRasterInitTable()
{
    // There are 32 slots per row, one for each combination of the five flag bits.
    const auto slots = std::make_integer_sequence<int, 32>{};
    FillRow<Format8888>(SwRasterVariantTable + 0, slots);
    FillRow<Format888>(SwRasterVariantTable + 32, slots);
    FillRow<Format565>(SwRasterVariantTable + 64, slots);
    FillRow<Format555>(SwRasterVariantTable + 96, slots);
}

// The flag sum picks a slot in 0..31, and the format adds the row offset. For example, textured +
// textureAlpha + bilinear on PIXFMT_565 gives 16 + 8 + 1 + 64 = 89. The result always lies in
// 0..127.
int SwRasterSlotIndex(bool textured, bool textureAlpha, bool vertexColors, bool modulate, int pixelFormat,
                      bool bilinear)
{
    int index = (bilinear ? kBilinearBit : 0) + (modulate ? kModulateBit : 0) + (vertexColors ? kVertexBit : 0) +
                (textureAlpha ? kAlphaBit : 0) + (textured ? kTexturedBit : 0);
    switch (pixelFormat) {
    case PIXFMT_888: index += 32; break;
    case PIXFMT_565: index += 64; break;
    case PIXFMT_555: index += 96; break;
    default: break; // 0x8888 and every unknown code draw as 32-bit pixels that keep alpha
    }
    return index;
}

void SwRasterDispatch(bool textured, bool textureAlpha, bool vertexColors, bool modulate,
                      const SwRasterVertex* triangle, void* destBits, int destPitchBytes,
                      const SwRasterTexture* texture, const SwRasterColor* color, int pixelFormat, bool bilinear)
{
    const SwRasterFunc routine =
        SwRasterVariantTable[SwRasterSlotIndex(textured, textureAlpha, vertexColors, modulate, pixelFormat, bilinear)];
    // A null entry, as before initialisation, skips the triangle without reporting anything.
    if (routine)
        routine(triangle, destBits, destPitchBytes, texture, color);
}

// These are out-of-line wrappers that give callers outside the kernel the same fixed-point floor
// and texel fetches.
int32_t SwRasterFixedFloor(int32_t p) { return FixedFloor(p); }

uint32_t SwRasterFetchNearest(const SwRasterTexture& texture, int32_t u, int32_t v)
{
    return FetchNearest(texture, u, v);
}

uint32_t SwRasterFetchBilinear(const SwRasterTexture& texture, int32_t u, int32_t v)
{
    return FetchBilinear(texture, u, v);
}

// ---- the routines by name ----

#define VORN_SWRASTER_DEFINE(name, Fmt, slot) const SwRasterFunc name = SlotRoutine<Fmt, slot>();

// Each named pointer comes from the same SlotRoutine instance as its table entry, so it compares
// equal to that entry. Because of SharedFormat, SwRasterTri_32_T is also the 8888 row's slot 16,
// and SwRasterTri_32_Null is slot 0 of both 32-bit rows.
VORN_SWRASTER_DEFINE(SwRasterTri_32_Null, Format888, 0)
VORN_SWRASTER_DEFINE(SwRasterTri_32_T, Format888, 16)
VORN_SWRASTER_DEFINE(SwRasterTri_32_TB, Format888, 17)
VORN_SWRASTER_DEFINE(SwRasterTri_16_Null, Format565, 0)

VORN_SWRASTER_DEFINE(SwRasterVertexColor8888, Format8888, 4)
VORN_SWRASTER_DEFINE(SwRasterVertexColorTint8888, Format8888, 6)
VORN_SWRASTER_DEFINE(SwRasterTexTint8888, Format8888, 18)
VORN_SWRASTER_DEFINE(SwRasterTexTintBilinear8888, Format8888, 19)
VORN_SWRASTER_DEFINE(SwRasterTexVertexColor8888, Format8888, 20)
VORN_SWRASTER_DEFINE(SwRasterTexVertexColorBilinear8888, Format8888, 21)
VORN_SWRASTER_DEFINE(SwRasterTexVertexColorTint8888, Format8888, 22)
VORN_SWRASTER_DEFINE(SwRasterTexVertexColorTintBilinear8888, Format8888, 23)
VORN_SWRASTER_DEFINE(SwRasterTexAlpha8888, Format8888, 24)
VORN_SWRASTER_DEFINE(SwRasterTexAlphaBilinear8888, Format8888, 25)
VORN_SWRASTER_DEFINE(SwRasterTexAlphaTint8888, Format8888, 26)
VORN_SWRASTER_DEFINE(SwRasterTexAlphaTintBilinear8888, Format8888, 27)
VORN_SWRASTER_DEFINE(SwRasterTexAlphaVertexColor8888, Format8888, 28)
VORN_SWRASTER_DEFINE(SwRasterTexAlphaVertexColorBilinear8888, Format8888, 29)
VORN_SWRASTER_DEFINE(SwRasterTexAlphaVertexColorTint8888, Format8888, 30)
VORN_SWRASTER_DEFINE(SwRasterTexAlphaVertexColorTintBilinear8888, Format8888, 31)

#define VORN_SWRASTER_DEFINE_ROW(fmt, Fmt)                   \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_V, Fmt, 4)      \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_VC, Fmt, 6)     \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TC, Fmt, 18)    \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TCB, Fmt, 19)   \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TV, Fmt, 20)    \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TVB, Fmt, 21)   \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TVC, Fmt, 22)   \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TVCB, Fmt, 23)  \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TA, Fmt, 24)    \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TAB, Fmt, 25)   \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TAC, Fmt, 26)   \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TACB, Fmt, 27)  \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TAV, Fmt, 28)   \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TAVB, Fmt, 29)  \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TAVC, Fmt, 30)  \
    VORN_SWRASTER_DEFINE(SwRasterTri_##fmt##_TAVCB, Fmt, 31)

VORN_SWRASTER_DEFINE_ROW(888, Format888)
VORN_SWRASTER_DEFINE_ROW(565, Format565)
VORN_SWRASTER_DEFINE_ROW(555, Format555)
VORN_SWRASTER_DEFINE(SwRasterTri_565_T, Format565, 16)
VORN_SWRASTER_DEFINE(SwRasterTri_565_TB, Format565, 17)
VORN_SWRASTER_DEFINE(SwRasterTri_555_T, Format555, 16)
VORN_SWRASTER_DEFINE(SwRasterTri_555_TB, Format555, 17)

#undef VORN_SWRASTER_DEFINE_ROW
#undef VORN_SWRASTER_DEFINE

} // namespace Vorn
