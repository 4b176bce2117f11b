/*
 * Stores a MemoryImage's pixels in several interchangeable forms and converts between them on
 * demand. The forms are plain 32-bit ARGB bits, a palette of up to 256 colours with one index byte
 * per pixel, a premultiplied native form for the display format, and run-length tables of alpha
 * classes and of non-black native pixels. GetBits rebuilds the plain bits from whichever form
 * exists, or reads them back from textures, so other forms can be freed to save memory. Each edit
 * ends in BitsChanged, which marks the bits and drops the derived forms; CommitBits later rescans
 * for transparency and partial alpha. Every image registers with its ImageSet when constructed and
 * unregisters when destroyed, and ReInit repeats any palettising or purging the image asked for.
 */
#include "engine/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/graphics/ImageSet.h"

namespace Vorn {

namespace {

// Zero when either side is not positive, so an empty image allocates only the trailing slot.
std::size_t Count(int w, int h)
{
    return (w > 0 && h > 0) ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
}

template <typename T>
T* CopyArray(const T* from, std::size_t count)
{
    // A missing form stays missing in the copy.
    if (from == nullptr)
        return nullptr;
    T* copy = new T[count];
    std::copy(from, from + count, copy);
    return copy;
}

// Fills one row of run-length bytes: each byte counts the pixels from it to the end of its run of one
// class, capped at 255.
template <typename ClassOf>
void BuildRunLengthRow(std::uint8_t* out, int w, ClassOf classOf)
{
    int remaining = 0;
    int nextClass = -1;
    // Walks right to left so each byte knows how far its run continues: classes 0, 0, 1 give 2, 1,
    // 1, and in a run of 300 every byte farther than 255 from its end holds 255.
    for (int x = w - 1; x >= 0; --x) {
        const int pixelClass = classOf(x);
        remaining = (pixelClass == nextClass) ? remaining + 1 : 1;
        nextClass = pixelClass;
        out[x] = static_cast<std::uint8_t>(std::min(remaining, 255));
    }
}

int AlphaClass(std::uint32_t pixel)
{
    // Three classes: 0 fully transparent, 1 opaque, 2 partly transparent.
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0)
        return 0;
    return alpha == 255 ? 1 : 2;
}

}  // namespace

std::uint32_t ToNativePixel(std::uint32_t p, const NativeDisplay& d)
{
    // Premultiplies each channel by (alpha + 1) / 256, then keeps the channel's top bits and moves
    // them into the display's field: alpha 128 with red 255 gives 255 * 129 >> 8 = 128 for an
    // 8-bit red, and alpha 255 leaves channels unchanged.
    const std::uint32_t h = (p >> 24) + 1;
    const std::uint32_t red = ((((p & 0xFF0000u) * h) >> 8) >> (24 - d.redBits) << d.redShift) & d.redMask;
    const std::uint32_t green = ((((p & 0xFF00u) * h) >> 8) >> (16 - d.greenBits) << d.greenShift) & d.greenMask;
    const std::uint32_t blue = ((((p & 0xFFu) * h) >> 8) >> (8 - d.blueBits) << d.blueShift) & d.blueMask;
    // Alpha stays unscaled in the top byte.
    return red | green | blue | (p & 0xFF000000u);
}

void ToNativePixels(const std::uint32_t* in, std::uint32_t* out, std::size_t count, const NativeDisplay& d)
{
    if (d.redMask == 0xFF0000u && d.greenMask == 0xFF00u && d.blueMask == 0xFFu && d.redShift == 16 &&
        d.greenShift == 8 && d.blueShift == 0 && d.redBits == 8 && d.greenBits == 8 && d.blueBits == 8) {
        // Red and blue scale in one product: blue times alpha + 1 stays below bit 16.
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = in[i];
            const std::uint32_t h = (p >> 24) + 1;
            // The masks after each shift drop the bits that each product pushes below its channel.
            out[i] = ((((p & 0xFF00FFu) * h) >> 8) & 0xFF00FFu) | ((((p & 0xFF00u) * h) >> 8) & 0xFF00u) |
                     (p & 0xFF000000u);
        }
        return;
    }
    // The fields in locals, so the shifts are the same for every pixel and the loop can run in lanes.
    const int rc = 24 - d.redBits, gc = 16 - d.greenBits, bc = 8 - d.blueBits;
    const int rs = d.redShift, gs = d.greenShift, bs = d.blueShift;
    const std::uint32_t rm = d.redMask, gm = d.greenMask, bm = d.blueMask;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = in[i];
        const std::uint32_t h = (p >> 24) + 1;
        const std::uint32_t red = ((((p & 0xFF0000u) * h) >> 8) >> rc << rs) & rm;
        const std::uint32_t green = ((((p & 0xFF00u) * h) >> 8) >> gc << gs) & gm;
        const std::uint32_t blue = ((((p & 0xFFu) * h) >> 8) >> bc << bs) & bm;
        out[i] = red | green | blue | (p & 0xFF000000u);
    }
}

std::uint32_t FromNativePixel(std::uint32_t n, const NativeDisplay& d)
{
    // Undoes the premultiply by dividing by alpha + 1, then reads the channel's top bits back as 8
    // bits; rounding loses a little, so native red 128 at alpha 128 comes back as 254, not 255.
    const std::uint32_t t = (n >> 24) + 1;
    const std::uint32_t red = ((d.redMask & (((n & d.redMask) * 256) / t)) * 256) >> (d.redShift + d.redBits);
    const std::uint32_t green =
        ((d.greenMask & (((n & d.greenMask) * 256) / t)) * 256) >> (d.greenShift + d.greenBits);
    const std::uint32_t blue = ((d.blueMask & (((n & d.blueMask) * 256) / t)) * 256) >> (d.blueShift + d.blueBits);
    return (n & 0xFF000000u) | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

bool PalettizeBits(const std::uint32_t* bits, int w, int h, std::uint8_t* indices, std::uint32_t* table)
{
    struct Entry {
        std::uint32_t color;
        std::uint8_t index;
    };
    // Builds the palette in first-seen order and keeps this sorted copy for binary search: pixels
    // red, blue, red give table red, blue and indices 0, 1, 0.
    std::vector<Entry> sorted;  // distinct colours seen so far, ascending
    sorted.reserve(256);
    const std::size_t count = Count(w, h);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t color = bits[i];
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), color,
                                         [](const Entry& e, std::uint32_t c) { return e.color < c; });
        if (at != sorted.end() && at->color == color) {
            indices[i] = at->index;
            continue;
        }
        // A 257th distinct colour fails, leaving indices and table partly written for the caller
        // to discard.
        if (sorted.size() == 256)
            return false;
        const auto index = static_cast<std::uint8_t>(sorted.size());
        table[index] = color;
        indices[i] = index;
        sorted.insert(at, Entry{color, index});
    }
    return true;
}

MemoryImage::MemoryImage()
{
    Init(&GetImageSet());
}

MemoryImage::MemoryImage(ImageSet* set)
{
    Init(set ? set : &GetImageSet());
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      bitsChangedCount(other.bitsChangedCount),
      d3dFlags(other.d3dFlags),
      forcedMode(other.forcedMode),
      hasTrans(other.hasTrans),
      hasAlpha(other.hasAlpha),
      isVolatile(other.isVolatile),
      purgeBits(other.purgeBits),
      wantPalettize(other.wantPalettize),
      bitsChanged(other.bitsChanged),
      imageSet(other.imageSet)
{
    // A source held only in a derived form lends its pixels for the copy and drops them again.
    auto& source = const_cast<MemoryImage&>(other);
    // When the source holds only a native form or texture data, GetBits rebuilds plain pixels on
    // the source; they are freed again after copying, so the source keeps its former shape.
    const bool madeBits = source.mBits == nullptr && source.colorTable == nullptr;
    if (madeBits)
        source.GetBits();

    const std::size_t pixels = Count(width, height);
    // The extra slot carries the sentinel that follows the pixels.
    mBits = CopyArray(source.mBits, pixels + 1);
    colorTable = CopyArray(source.colorTable, 256);
    colorIndices = CopyArray(source.colorIndices, pixels);
    // A palette's native form has one entry per palette colour, otherwise one per pixel.
    nativeAlphaData = CopyArray(source.nativeAlphaData, source.colorTable ? 256 : pixels);
    rlAlphaData = CopyArray(source.rlAlphaData, pixels);
    rlAdditiveData = CopyArray(source.rlAdditiveData, pixels);

    if (madeBits)
        FreeArray(source.mBits);
    // The copy joins the source's set.
    imageSet->AddMemoryImage(this);
}

MemoryImage::~MemoryImage()
{
    // Unregistering first also lets the set's display remover drop the image's display data.
    imageSet->RemoveMemoryImage(this);
    FreeBits();
    FreeArray(colorTable);
    FreeArray(colorIndices);
    FreeNativeAndRunLengths();
}

void MemoryImage::Init(ImageSet* set)
{
    imageSet = set;
    imageSet->AddMemoryImage(this);
}

void MemoryImage::FreeBits()
{
    FreeArray(mBits);
}

void MemoryImage::FreePalette()
{
    // A palette-sized native form is meaningless without the indices it is looked up by.
    if (colorTable != nullptr)
        FreeArray(nativeAlphaData);
    FreeArray(colorTable);
    FreeArray(colorIndices);
}

void MemoryImage::FreeNativeAndRunLengths()
{
    FreeArray(nativeAlphaData);
    FreeArray(rlAlphaData);
    FreeArray(rlAdditiveData);
}

NativeDisplay* MemoryImage::DisplayFormat() const
{
    return imageSet->GetDisplayFormat();
}

bool MemoryImage::PolyFill3D(const Point*, int, const Rect*, const Color&, int, int, int, bool)
{
    // Memory images have no 3D fill, so this returns false in every case.
    return false;
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, int)
{
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    // The fill is clipped to the image.
    const Rect area = rect.Intersection(Rect(0, 0, width, height));
    const auto packed = static_cast<std::uint32_t>(color.ToInt());
    const int a = color.alpha;

    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (a == 255) {
                row[x] = packed;
                continue;
            }
            const std::uint32_t b = row[x];
            const int d = static_cast<int>(b >> 24);
            // Over blending: the new alpha is d + (255 - d) * a / 255, and weight, the colour's
            // share on a 0..255 scale, is a * 255 / n. Over opaque pixels a = 128 gives n = 255
            // and weight 128, about half each; over fully transparent ones n = 128 and weight 255,
            // almost only the fill colour.
            const int n = d + ((255 - d) * a) / 255;
            // Both alphas 0: nothing to weigh the colour against, and nothing to change.
            if (n == 0)
                continue;
            const auto weight = static_cast<std::uint32_t>((a * 255) / n);
            const std::uint32_t redBlue =
                (((b & 0xFF00FFu) * (256 - weight) + weight * (packed & 0xFF00FFu)) >> 8) & 0xFF00FFu;
            const std::uint32_t green = (((b & 0xFF00u) * (256 - weight) + (packed & 0xFF00u) * weight) >> 8) & 0xFF00u;
            row[x] = static_cast<std::uint32_t>(n) << 24 | redBlue | green;
        }
    }
    // Drops the native and run-length forms made from the old pixels.
    BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    const Rect area = rect.Intersection(Rect(0, 0, width, height));
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Cleared pixels are 0: transparent black.
        std::fill(row + area.x, row + area.x + area.width, 0u);
    }
    BitsChanged();
}

void MemoryImage::BuildNativeAlphaData(const NativeDisplay& display)
{
    // A palettised image gets a 256-entry native table, looked up through its indices, instead of
    // a per-pixel form.
    if (colorTable != nullptr) {
        nativeAlphaData = new std::uint32_t[256];
        ToNativePixels(colorTable, nativeAlphaData, 256, display);
        return;
    }
    const std::uint32_t* bits = GetBits();
    const std::size_t pixels = Count(width, height);
    nativeAlphaData = new std::uint32_t[pixels + 1];
    ToNativePixels(bits, nativeAlphaData, pixels, display);
    // The per-pixel form carries one zero entry past the last pixel.
    nativeAlphaData[pixels] = 0;
}

std::uint32_t* MemoryImage::GetNativeAlphaData(NativeDisplay* display)
{
    if (nativeAlphaData != nullptr)
        return nativeAlphaData;
    // Commits first so the transparency flags match the pixels being converted.
    CommitBits();
    BuildNativeAlphaData(display ? *display : *DisplayFormat());
    return nativeAlphaData;
}

std::uint8_t* MemoryImage::GetRLAlphaData()
{
    CommitBits();
    if (rlAlphaData != nullptr)
        return rlAlphaData;

    const std::size_t pixels = Count(width, height);
    const bool palettized = mBits == nullptr && colorTable != nullptr && colorIndices != nullptr;
    const bool fromNative = mBits == nullptr && !palettized && nativeAlphaData != nullptr;
    // Takes alpha from whichever form exists without forcing plain bits: the palette, else the
    // native form (whose top byte keeps the unpremultiplied alpha), else GetBits.
    const std::uint32_t* bits = (palettized || fromNative) ? nullptr : GetBits();
    auto pixelAt = [&](std::size_t i) -> std::uint32_t {
        if (palettized)
            return colorTable[colorIndices[i]];
        return fromNative ? nativeAlphaData[i] : bits[i];
    };

    rlAlphaData = new std::uint8_t[pixels + 1];
    // One zero byte past the last pixel, as with the other derived forms.
    rlAlphaData[pixels] = 0;
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        BuildRunLengthRow(rlAlphaData + rowStart, width,
                          [&](int x) { return AlphaClass(pixelAt(rowStart + static_cast<std::size_t>(x))); });
    }
    return rlAlphaData;
}

std::uint8_t* MemoryImage::GetRLAdditiveData(NativeDisplay* display)
{
    if (rlAdditiveData != nullptr)
        return rlAdditiveData;

    const std::uint32_t* native = GetNativeAlphaData(display);
    const bool palettized = colorTable != nullptr && colorIndices != nullptr;
    const std::size_t pixels = Count(width, height);
    rlAdditiveData = new std::uint8_t[pixels + 1];
    rlAdditiveData[pixels] = 0;
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        BuildRunLengthRow(rlAdditiveData + rowStart, width, [&](int x) {
            const std::size_t i = rowStart + static_cast<std::size_t>(x);
            // A palettised image's native table is indexed by colour index, others by pixel.
            const std::uint32_t n = palettized ? native[colorIndices[i]] : native[i];
            // Class 1 for any pixel whose premultiplied colour is not black; fully transparent
            // pixels premultiply to black and fall in class 0.
            return (n & 0xFFFFFFu) == 0 ? 0 : 1;
        });
    }
    return rlAdditiveData;
}

void MemoryImage::PurgeBits()
{
    // Recorded so that ReInit purges again later.
    purgeBits = true;
    if (imageSet->Is3DAccelerated()) {
        // With 3D drawing, once d3dData exists the textures hold the pixels and GetBits can read
        // them back through the set's texture reader; without textures nothing is freed.
        if (d3dData != nullptr) {
            FreeBits();
            FreePalette();
        }
        return;
    }
    if (mBits == nullptr && colorIndices == nullptr)
        return;
    // In software the native form is built before the bits go, so the pixels live on in it; the
    // palette is kept unless textures also exist.
    GetNativeAlphaData(DisplayFormat());
    FreeBits();
    if (d3dData != nullptr)
        FreePalette();
}

void MemoryImage::DeleteSWBuffers()
{
    // Rebuilds the plain bits first when only the native form holds the pixels, since freeing it
    // would otherwise lose them.
    if (mBits == nullptr && colorIndices == nullptr)
        GetBits();
    FreeNativeAndRunLengths();
}

void MemoryImage::Delete3DBuffers()
{
    imageSet->RemoveImageFromDisplay(this);
}

void MemoryImage::DeleteExtraBuffers()
{
    DeleteSWBuffers();
    Delete3DBuffers();
}

void MemoryImage::ReInit()
{
    // Repeats the palettising and purging the image asked for earlier, using the current display
    // format.
    if (wantPalettize)
        Palletize();
    if (purgeBits)
        PurgeBits();
}

void MemoryImage::BitsChanged()
{
    bitsChanged = true;
    ++bitsChangedCount;
    // Derived forms describe the old pixels, so they go.
    FreeNativeAndRunLengths();
}

void MemoryImage::CommitBits()
{
    // Skipped when nothing changed or when SetImageMode has fixed the flags.
    if (!bitsChanged || forcedMode)
        return;

    const std::uint32_t* scan = nullptr;
    std::size_t count = 0;
    if (mBits != nullptr) {
        scan = mBits;
        count = Count(width, height);
    } else if (colorTable != nullptr) {
        scan = colorTable;
        count = 256;
    }
    // With neither bits nor palette, the image is assumed to have transparent pixels.
    if (scan == nullptr) {
        hasTrans = true;
        hasAlpha = false;
    } else {
        hasTrans = false;
        hasAlpha = false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = scan[i];
            // Values below 0x1000000 have alpha 0 and mark transparency; values below 0xFF000000
            // have partial alpha.
            if (p < 0x1000000u)
                hasTrans = true;
            else if (p < 0xFF000000u)
                hasAlpha = true;
        }
    }
    bitsChanged = false;
}

void MemoryImage::DeleteNativeData()
{
    // Like DeleteSWBuffers, keeps a base form before dropping the native one; the alpha run
    // lengths stay.
    if (mBits == nullptr && colorIndices == nullptr)
        GetBits();
    FreeArray(nativeAlphaData);
    FreeArray(rlAdditiveData);
}

void MemoryImage::Clear()
{
    std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    std::fill(bits, bits + Count(width, height), 0u);
    BitsChanged();
}

void MemoryImage::SetBits(const std::uint32_t* bits, int w, int h, bool commit)
{
    // Setting the image's own buffer changes nothing.
    if (bits == mBits)
        return;
    // New pixels replace any palette.
    FreePalette();
    // The buffer is reused when the size is unchanged; otherwise it is reallocated with one extra
    // slot for the sentinel.
    if (w != width || h != height || mBits == nullptr) {
        FreeBits();
        mBits = new std::uint32_t[Count(w, h) + 1];
        width = w;
        height = h;
    }
    const std::size_t pixels = Count(w, h);
    std::copy(bits, bits + pixels, mBits);
    mBits[pixels] = SENTINEL;
    BitsChanged();
    if (commit)
        CommitBits();
}

void MemoryImage::Create(int w, int h)
{
    // Allocates nothing; the next GetBits makes the buffer at the new size.
    FreeBits();
    // The palette belongs to the old size; keeping it would let GetBits read indices past their end.
    FreePalette();
    width = w;
    height = h;
    hasTrans = true;
    // Both flags stay set until CommitBits rescans the pixels after the changed mark.
    hasAlpha = true;
    BitsChanged();
}

void MemoryImage::MakeBitsFromPalette()
{
    const std::size_t pixels = Count(width, height);
    for (std::size_t i = 0; i < pixels; ++i)
        mBits[i] = colorTable[colorIndices[i]];
    // The palette goes once expanded, leaving the bits as the image's only base form.
    FreePalette();
}

void MemoryImage::MakeBitsFromNative()
{
    const NativeDisplay& display = *DisplayFormat();
    const std::size_t pixels = Count(width, height);
    // The native form is kept, so the image now holds both forms.
    for (std::size_t i = 0; i < pixels; ++i)
        mBits[i] = FromNativePixel(nativeAlphaData[i], display);
}

std::uint32_t* MemoryImage::GetBits()
{
    if (mBits != nullptr)
        return mBits;

    const std::size_t pixels = Count(width, height);
    mBits = new std::uint32_t[pixels + 1];
    mBits[pixels] = SENTINEL;
    // Sources in order: palette, native form, textures through the set's reader, and zero
    // (transparent) pixels when none of these works.
    if (colorTable != nullptr && colorIndices != nullptr)
        MakeBitsFromPalette();
    else if (nativeAlphaData != nullptr)
        MakeBitsFromNative();
    else if (d3dData == nullptr || !imageSet->ReadTextureBits(this, mBits))
        std::fill(mBits, mBits + pixels, 0u);
    return mBits;
}

void MemoryImage::SetImageMode(bool trans, bool alpha)
{
    hasTrans = trans;
    hasAlpha = alpha;
    // forcedMode keeps CommitBits from overwriting these flags.
    forcedMode = true;
}

void MemoryImage::SetVolatile(bool on)
{
    isVolatile = on;
}

bool MemoryImage::Palletize()
{
    // Commits first so the flags reflect the pixels before the bits may be freed.
    CommitBits();
    if (colorTable != nullptr)
        return true;
    const std::uint32_t* bits = GetBits();
    if (bits == nullptr)
        return false;

    colorIndices = new std::uint8_t[Count(width, height) + 1];
    // The table starts zeroed, so unused entries are transparent black.
    colorTable = new std::uint32_t[256]();
    if (!PalettizeBits(bits, width, height, colorIndices, colorTable)) {
        FreeArray(colorTable);
        FreeArray(colorIndices);
        // With more than 256 colours the image gives up palettising, and ReInit will not retry.
        wantPalettize = false;
        return false;
    }
    // Success leaves the palette as the only form; the per-pixel native form goes because a
    // palette's native form has 256 entries instead.
    FreeBits();
    FreeArray(nativeAlphaData);
    // Recorded so that ReInit palettises again.
    wantPalettize = true;
    return true;
}

}  // namespace Vorn
