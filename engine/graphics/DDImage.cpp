/*
 * Keeps an image's pixels in two forms, the memory pixels of MemoryImage and an optional display
 * surface in the screen's 16- or 32-bit layout, and moves them between the two. GenerateDDSurface
 * converts memory ARGB into a new surface and turns transparency into a source colour key; GetBits
 * reads a surface back into opaque ARGB. The bookkeeping overrides decide which form survives a
 * purge or a delete, and they read the surface back first whenever it would otherwise be the only
 * copy. LockSurface and UnlockSurface count nested locks, so only the outermost pair touches the
 * surface, and every conversion here runs between such a pair.
 */
#include "engine/graphics/DDImage.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/DDInterface.h"
#include "engine/graphics/ImageSet.h"

namespace Vorn {

using namespace Platform;

namespace {

// With no display the base class gets a null image set.
ImageSet* ImagesOf(DDInterface* display) { return display ? display->imageSet : nullptr; }

// ARGB to the display's layout, cutting each channel to its width.
std::uint32_t ToSurfacePixel(std::uint32_t p, const NativeDisplay& d)
{
    // Moves a channel whose top bit sits at `top` so that its highest `bits` bits land at `shift`.
    // For red into 565 (top 24, 5 bits, shift 11, mask 0xF800), 0xFFFF0000 >> 19 is 0x1FFF, and <<
    // 11 masked gives 0xF800, because the mask drops alpha and the low red bits. A shift of 32 or
    // more yields 0.
    const auto channel = [p](int top, int bits, int shift, std::uint32_t mask) {
        const int down = top - bits;
        const std::uint32_t v = down >= 0 ? p >> down : p << -down;
        return shift >= 32 ? 0u : (v << shift) & mask;
    };
    return channel(24, d.redBits, d.redShift, d.redMask) | channel(16, d.greenBits, d.greenShift, d.greenMask) |
           channel(8, d.blueBits, d.blueShift, d.blueMask);
}

// The lowest value below `limit` that no pixel with alpha above 0 converts to.
std::uint32_t LowestFreeValue(const std::uint32_t* bits, const std::vector<std::uint32_t>& converted,
                              std::size_t count, std::uint32_t limit, std::uint32_t valueMask)
{
    // One flag for each possible value, so at 32 bits this covers 0x1000000 entries.
    std::vector<bool> used(limit, false);
    for (std::size_t i = 0; i < count; ++i) {
        // Only pixels with some alpha count as taken, because fully transparent ones are
        // overwritten with the key anyway.
        if ((bits[i] >> 24) != 0)
            used[converted[i] & valueMask] = true;
    }
    // When every value is taken, the result equals `limit`.
    const auto free = std::find(used.begin(), used.end(), false);
    return static_cast<std::uint32_t>(free - used.begin());
}

}  // namespace

DDImage::DDImage(DDInterface* owner) : MemoryImage(ImagesOf(owner)), display(owner) { Init(); }

DDImage::DDImage() : MemoryImage(ImagesOf(DDInterface::Current())), display(DDInterface::Current()) { Init(); }

// Registering lets the display's destructor clear `display` in images that outlive it.
void DDImage::Init()
{
    if (display != nullptr)
        display->AddDDImage(this);
}

DDImage::~DDImage()
{
    ReleaseSurface();
    if (display != nullptr)
        display->RemoveDDImage(this);
}

void DDImage::ReleaseSurface()
{
    if (surface != nullptr) {
        // A surface released while locked would leave the lock count pointing at nothing.
        if (lockCount > 0)
            surface->Unlock(nullptr);
        // Both are reset so that a later surface starts unlocked and no pointer into the released
        // one remains.
        lockCount = 0;
        surfaceDesc = SurfaceDesc{};
        surface->Release();
        surface = nullptr;
    }
}

// True only for the 3D display's draw surface, where the 3D renderer draws; lock and unlock refuse
// that image.
bool DDImage::Check3D(const DDImage* image)
{
    return image != nullptr && image->display != nullptr && image->display->is3D && image->surface != nullptr &&
           image->surface == image->display->drawSurface;
}

// Other image kinds cast to null and give false.
bool DDImage::Check3DImage(Image* image) { return Check3D(dynamic_cast<DDImage*>(image)); }

DDImage::Surface* DDImage::GetSurface()
{
    // The surface is built on demand, and the result can still be null when GenerateDDSurface
    // fails.
    if (surface == nullptr)
        GenerateDDSurface();
    return surface;
}

void DDImage::DeleteDDSurface()
{
    if (surface == nullptr)
        return;
    // With no palette, no memory pixels and no texture data left, the surface is the only copy, so
    // its pixels are read into memory before it goes.
    if (colorTable == nullptr && mBits == nullptr && d3dData == nullptr)
        GetBits();
    ReleaseSurface();
}

void DDImage::DeleteAllNonSurfaceData()
{
    FreeArray(mBits);
    FreeArray(nativeAlphaData);
    FreeArray(rlAlphaData);
    FreeArray(rlAdditiveData);
    FreeArray(colorTable);
    FreeArray(colorIndices);
}

bool DDImage::LockSurface()
{
    if (Check3D(this))
        return false;
    // Nested locks reuse the outermost lock's surfaceDesc; only the first one locks the surface.
    if (lockCount == 0) {
        surfaceDesc = SurfaceDesc{};
        surfaceDesc.size = kSurfaceDescSizeV1;
        Surface* s = GetSurface();
        if (s == nullptr)
            return false;
        if (Failed(s->Lock(nullptr, &surfaceDesc, DDLOCK_WAIT))) {
            // No stale pointer may outlive a failed lock.
            surfaceDesc = SurfaceDesc{};
            return false;
        }
    }
    ++lockCount;
    return true;
}

bool DDImage::UnlockSurface()
{
    // An unbalanced call or a 3D call returns false and leaves the count unchanged.
    if (Check3D(this) || lockCount == 0)
        return false;
    if (--lockCount == 0 && surface != nullptr)
        surface->Unlock(nullptr);
    return true;
}

void DDImage::SetSurface(Surface* borrowed)
{
    // The previous surface, owned or borrowed, gives up its reference first.
    ReleaseSurface();
    surfaceBorrowed = true;
    surface = borrowed;
    if (surface != nullptr) {
        // ReleaseSurface later gives back this added reference, so the owner and this image each
        // hold one.
        surface->AddRef();
        SurfaceDesc desc;
        surface->GetSurfaceDesc(&desc);
        width = static_cast<int>(desc.width);
        height = static_cast<int>(desc.height);
    }
    // Callers that draw to video memory set videoOnly again after this call.
    videoOnly = false;
}

bool DDImage::GenerateDDSurface()
{
    if (surface != nullptr)
        return true;
    if (display == nullptr || display->directDraw == nullptr || width <= 0 || height <= 0)
        return false;
    // Pending pixel changes reach the memory forms before they are converted.
    CommitBits();
    // An image with alpha never gets a surface and stays in software.
    if (hasAlpha)
        return false;
    // This is set even if creation fails below, so ReInit and PurgeBits try again later.
    wantDDSurface = true;
    // A palette image is expanded into ARGB memory pixels, which the conversion reads.
    if (colorTable != nullptr)
        GetBits();

    SurfaceDesc desc;
    desc.size = kSurfaceDescSize;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = wantVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    desc.width = static_cast<std::uint32_t>(width);
    desc.height = static_cast<std::uint32_t>(height);

    // The display's lock is held through creation, conversion and keying, until return.
    ScopedCriticalSection lock(display->critSect);
    if (Failed(display->CreateSurface(&desc, &surface)) || surface == nullptr) {
        surface = nullptr;
        return false;
    }
    if (!LockSurface()) {
        ReleaseSurface();
        return false;
    }
    const int bits = static_cast<int>(surfaceDesc.pixelFormat.bitCount);
    if (bits != 16 && bits != 32) {
        // A surface of another format is never written as if it were 16 or 32 bits; it is dropped.
        UnlockSurface();
        ReleaseSurface();
        return false;
    }
    // Without memory pixels the surface keeps its created contents and gets no key.
    if (mBits != nullptr) {
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::vector<std::uint32_t> converted(count);
        bool anyTransparent = false;
        std::uint32_t key = 0;
        bool keySet = false;
        for (std::size_t i = 0; i < count; ++i) {
            converted[i] = ToSurfacePixel(mBits[i], *display);
            // The first pixel below full alpha gives the default key: its converted value at 16
            // bits, or its raw RGB at 32 bits.
            if ((mBits[i] >> 24) < 255) {
                anyTransparent = true;
                if (!keySet) {
                    key = bits == 16 ? converted[i] : (mBits[i] & 0xFFFFFF);
                    keySet = true;
                }
            }
        }
        const std::uint32_t valueMask = bits == 16 ? 0xFFFFu : 0xFFFFFFu;
        // With keyFromCorner the top-left pixel's converted value becomes the key whether or not
        // it is transparent, and no pixel is rewritten.
        if (anyTransparent && keyFromCorner) {
            key = converted[0];
        } else if (anyTransparent) {
            // If an opaque pixel already converts to the key, it would disappear in keyed blits.
            // Example at 16 bits: a transparent pixel and an opaque black one both convert to
            // 0x0000, so the key becomes the lowest value that no pixel with alpha above 0
            // converts to.
            bool collides = false;
            for (std::size_t i = 0; i < count && !collides; ++i)
                collides = (mBits[i] >> 24) == 255 && (converted[i] & valueMask) == key;
            if (collides)
                key = LowestFreeValue(mBits, converted, count, valueMask + 1, valueMask);
            // Every pixel below full alpha, partly transparent ones included, becomes the key.
            for (std::size_t i = 0; i < count; ++i) {
                if ((mBits[i] >> 24) != 255)
                    converted[i] = key;
            }
        }
        auto* base = static_cast<std::uint8_t*>(surfaceDesc.surface);
        for (int y = 0; y < height; ++y) {
            // Rows advance by the surface pitch, which can exceed width times the pixel size.
            std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * surfaceDesc.pitch;
            const std::uint32_t* from = converted.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x) {
                if (bits == 16)
                    reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(from[x]);
                else
                    reinterpret_cast<std::uint32_t*>(row)[x] = from[x];
            }
        }
        if (anyTransparent) {
            const ColorKey ck{key, key};
            surface->SetColorKey(DDCKEY_SRCBLT, &ck);
        }
    }
    // This balances the lock taken above; the surface stays.
    UnlockSurface();
    return true;
}

bool DDImage::GenerateDDSurfaceColorKeyed()
{
    if (!GenerateDDSurface())
        return false;
    if (videoOnly || !hasTrans)
        return true;
    if (!keyFromCorner)
        return false;
    if (!LockSurface())
        return false;
    // The top-left pixel as stored on the surface becomes the key; formats other than 16 or 32
    // bits give key 0.
    std::uint32_t corner = 0;
    if (surfaceDesc.pixelFormat.bitCount == 16)
        corner = *static_cast<const std::uint16_t*>(surfaceDesc.surface);
    else if (surfaceDesc.pixelFormat.bitCount == 32)
        corner = *static_cast<const std::uint32_t*>(surfaceDesc.surface);
    const ColorKey ck{corner, corner};
    surface->SetColorKey(DDCKEY_SRCBLT, &ck);
    UnlockSurface();
    return true;
}

void DDImage::SetVideoMemory(bool wantVideo)
{
    if (wantVideo == wantVideoMemory)
        return;
    wantVideoMemory = wantVideo;
    // Pixels go back to memory first, so the next GenerateDDSurface rebuilds the surface from them
    // in the requested kind of memory.
    GetBits();
    DeleteDDSurface();
}

int DDImage::SurfacePixelFormatCode() const
{
    const PixelFormat& f = surfaceDesc.pixelFormat;
    // Reads the format of the last lock, which stays in surfaceDesc after unlock until the surface
    // is released. Any 32-bit layout gives 0x888 whatever its masks, while 16-bit layouts must
    // match exactly.
    if (f.bitCount == 32)
        return PIXFMT_888;
    if (f.bitCount == 16 && f.redMask == 0xF800 && f.greenMask == 0x7E0 && f.blueMask == 0x1F)
        return PIXFMT_565;
    if (f.bitCount == 16 && f.redMask == 0x7C00 && f.greenMask == 0x3E0 && f.blueMask == 0x1F)
        return PIXFMT_555;
    return 0;
}

// ---- bookkeeping ---------------------------------------------------------------------------------------

void DDImage::PurgeBits()
{
    // A borrowed surface is never purged or rebuilt here.
    if (surfaceBorrowed)
        return;
    purgeBits = true;
    CommitBits();
    // With 3D acceleration the surface is read back and dropped, and the base class then purges as
    // usual.
    if (imageSet->Is3DAccelerated()) {
        if (surface != nullptr) {
            GetBits();
            ReleaseSurface();
        }
        MemoryImage::PurgeBits();
        return;
    }
    // Otherwise, when the surface holds the pixels, the memory forms are freed and the surface
    // remains the only copy.
    if (wantDDSurface && GenerateDDSurface()) {
        FreeArray(mBits);
        FreeArray(colorIndices);
        FreeArray(colorTable);
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::DeleteExtraBuffers()
{
    if (surfaceBorrowed)
        return;
    MemoryImage::DeleteExtraBuffers();
    // DeleteDDSurface reads the pixels back first if the surface holds the last copy.
    DeleteDDSurface();
}

void DDImage::DeleteNativeData()
{
    if (surfaceBorrowed)
        return;
    MemoryImage::DeleteNativeData();
    DeleteDDSurface();
}

void DDImage::ReInit()
{
    MemoryImage::ReInit();
    if (wantDDSurface)
        GenerateDDSurface();
}

void DDImage::BitsChanged()
{
    MemoryImage::BitsChanged();
    // Memory pixels changed, so an owned surface is stale and dropped until GenerateDDSurface
    // rebuilds it; a borrowed one stays attached.
    if (!surfaceBorrowed)
        ReleaseSurface();
}

void DDImage::CommitBits()
{
    // While a surface exists, it holds the committed pixels.
    if (surface != nullptr)
        return;
    // A created display image has no pixels yet, neither in memory nor on a surface: it keeps
    // the mode it had (opaque when new) instead of reading as fully transparent, so that its
    // first drawing goes to the surface.
    if (mBits == nullptr && colorTable == nullptr) {
        bitsChanged = false;
        return;
    }
    MemoryImage::CommitBits();
}

void DDImage::Create(int w, int h)
{
    FreeArray(mBits);
    width = w;
    height = h;
    // BitsChanged drops an owned surface, so the next GetBits falls through to the base class.
    BitsChanged();
}

std::uint32_t* DDImage::GetBits()
{
    if (mBits != nullptr)
        return mBits;
    if (surface == nullptr)
        return MemoryImage::GetBits();
    // A video-only surface is never read back, and callers get null.
    if (videoOnly)
        return nullptr;
    if (!LockSurface())
        return nullptr;
    const int bits = static_cast<int>(surfaceDesc.pixelFormat.bitCount);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // One element past the last pixel holds SENTINEL.
    mBits = new std::uint32_t[count + 1];
    mBits[count] = SENTINEL;
    // The channel is shifted up to 8 bits, and `& 0xFF` drops the channels above it. Green in 565
    // (shift 5, width 6) from 0xFFFF: 0x7FF << 2 is 0x1FFC, masked 0xFC. The low bits stay zero,
    // so white reads back as 0xFFF8FCF8.
    const auto channel = [](std::uint32_t p, int shift, int width) {
        return ((p >> shift) << (8 - width)) & 0xFF;
    };
    const NativeDisplay& d = display != nullptr ? *display : *imageSet->GetDisplayFormat();
    const auto* base = static_cast<const std::uint8_t*>(surfaceDesc.surface);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * surfaceDesc.pitch;
        std::uint32_t* out = mBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = 0;
            if (bits == 16)
                p = reinterpret_cast<const std::uint16_t*>(row)[x];
            else if (bits == 32)
                p = reinterpret_cast<const std::uint32_t*>(row)[x];
            // Alpha is always 0xFF; transparency that was turned into a colour key is not
            // restored.
            out[x] = 0xFF000000u | channel(p, d.redShift, d.redBits) << 16 | channel(p, d.greenShift, d.greenBits) << 8 |
                     channel(p, d.blueShift, d.blueBits);
        }
    }
    UnlockSurface();
    return mBits;
}

bool DDImage::Palletize()
{
    if (!MemoryImage::Palletize())
        return false;
    // The new palette now holds the pixels, so the surface is dropped without a read-back.
    DeleteDDSurface();
    return true;
}

}  // namespace Vorn
