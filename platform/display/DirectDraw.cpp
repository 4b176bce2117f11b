#include "platform/display/DirectDraw.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>

#include "platform/Clock.h"
#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

PixelFormat PixelFormatX888() { return {32, 0xFF0000, 0xFF00, 0xFF}; }
PixelFormat PixelFormat565() { return {16, 0xF800, 0x7E0, 0x1F}; }
PixelFormat PixelFormat555() { return {16, 0x7C00, 0x3E0, 0x1F}; }
PixelFormat PixelFormat24() { return {24, 0xFF0000, 0xFF00, 0xFF}; }
PixelFormat PixelFormat8() { return {8, 0, 0, 0}; }

namespace {

struct Environment {
    std::mutex mutex;
    int desktopBits = 32;
    bool sixteenIs565 = true;
    std::function<HRESULT(std::uint32_t*)> scanLine;
    HRESULT createResult = DD_OK;
    std::function<bool(const std::string&)> softwareDriver;
};

Environment& Env()
{
    static Environment env;
    return env;
}

PixelFormat FormatForBits(int bits)
{
    switch (bits) {
    case 16: {
        std::lock_guard lock(Env().mutex);
        return Env().sixteenIs565 ? PixelFormat565() : PixelFormat555();
    }
    case 24:
        return PixelFormat24();
    case 32:
        return PixelFormatX888();
    default:
        return PixelFormat8();
    }
}

// Widens one surface pixel to 0x00RRGGBB for the window.
std::uint32_t ToX888(std::uint32_t p, const PixelFormat& f)
{
    if (f.bitCount >= 24)
        return p & 0xFFFFFF;
    if (f.bitCount != 16)
        return (p & 0xFF) * 0x010101u;
    const auto widen = [p](std::uint32_t mask) -> std::uint32_t {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        int bits = 0;
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0)
            ++bits;
        const std::uint32_t v = (p & mask) >> shift;
        const std::uint32_t up = (v << (8 - bits)) & 0xFF;
        return up | (up >> bits);
    };
    return widen(f.redMask) << 16 | widen(f.greenMask) << 8 | widen(f.blueMask);
}

bool ValidRect(const RectL& r, int width, int height)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width &&
           r.bottom <= height;
}

}  // namespace

// State shared by a DirectDraw object and every surface it made.
struct DrawSurface::Shared {
    std::recursive_mutex pixels;  // held while a blit or a presentation touches surface memory
    std::set<DrawSurface*> surfaces;
    DrawSurface* primary = nullptr;
    Window* cooperativeWindow = nullptr;
    Window* clipperWindow = nullptr;
    bool exclusive = false;
    bool modeSet = false;
    int modeWidth = 0;
    int modeHeight = 0;
    PixelFormat modeFormat;
    std::thread::id owner = std::this_thread::get_id();
    std::atomic<bool> presentPending{false};
    std::vector<std::uint32_t> frame;
    // 16-bit pixel to 0x00RRGGBB, for the format it was built for.
    std::vector<std::uint32_t> widen;
    PixelFormat widenFormat;
};

namespace {

std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::set<DrawSurface::Shared*>& Registry()
{
    static std::set<DrawSurface::Shared*> r;
    return r;
}

}  // namespace

// ---- DrawSurface -------------------------------------------------------------------------------------------

DrawSurface::DrawSurface(std::shared_ptr<Shared> shared, int width, int height, const PixelFormat& format,
                         std::uint32_t caps)
    : mShared(std::move(shared)), mWidth(width), mHeight(height), mFormat(format), mCaps(caps)
{
    const int bytes = static_cast<int>(std::max<std::uint32_t>(format.bitCount, 8) / 8);
    // Rows start on 4-byte boundaries, as display memory does.
    mPitch = (width * bytes + 3) & ~3;
    mPixels.assign(static_cast<std::size_t>(mPitch) * static_cast<std::size_t>(height), 0);
    mChanged.AddWhole(width, height);
    std::lock_guard lock(mShared->pixels);
    mShared->surfaces.insert(this);
}

DrawSurface::~DrawSurface()
{
    std::lock_guard lock(mShared->pixels);
    // A window may still show the last frame from this memory.
    LetGoOfFramePixels(mPixels.data());
    mShared->surfaces.erase(this);
    if (mShared->primary == this)
        mShared->primary = nullptr;
    if (mBackBuffer != nullptr) {
        mBackBuffer->mFrontOf = nullptr;
        mBackBuffer->Release();
    }
}

void DrawSurface::AddRef() { ++mRefs; }

void DrawSurface::Release()
{
    if (--mRefs == 0)
        delete this;
}

HRESULT DrawSurface::GetSurfaceDesc(SurfaceDesc* out) const
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    out->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    out->width = static_cast<std::uint32_t>(mWidth);
    out->height = static_cast<std::uint32_t>(mHeight);
    out->pitch = mPitch;
    out->caps = mCaps;
    out->pixelFormat = mFormat;
    out->srcColorKey = mColorKey;
    return DD_OK;
}

HRESULT DrawSurface::Lock(const RectL* rect, SurfaceDesc* out, std::uint32_t flags)
{
    if (out == nullptr || rect != nullptr)
        return DDERR_INVALIDPARAMS;
    if (mLost)
        return DDERR_SURFACELOST;
    if (mRenderLink != nullptr && mLockCount == 0)
        mRenderLink->BeforeMemoryAccess(*this);
    GetSurfaceDesc(out);
    out->surface = mPixels.data();
    if ((flags & DDLOCK_READONLY) == 0) {
        mLockWrites = true;
        std::lock_guard lock(mShared->pixels);
        MarkChanged(0, mHeight);
        // Written through the pointer, outside the lock a window reads its view under, and shown only
        // when presented: a window keeps its own copy of the frame it shows meanwhile.
        LetGoOfFramePixels(mPixels.data());
    }
    ++mLockCount;
    return DD_OK;
}

HRESULT DrawSurface::Unlock(const RectL*)
{
    if (mLockCount == 0)
        return DDERR_NOTLOCKED;
    if (--mLockCount == 0 && mLockWrites) {
        mLockWrites = false;
        {
            // Written through the pointer while locked: changed again after any copy made meanwhile.
            std::lock_guard lock(mShared->pixels);
            MarkChanged(0, mHeight);
        }
        if (mRenderLink != nullptr)
            mRenderLink->AfterMemoryWrite(*this);
    }
    return DD_OK;
}

std::uint32_t DrawSurface::PixelAt(int x, int y) const
{
    const std::uint8_t* p = Row(y);
    switch (mFormat.bitCount) {
    case 32: {
        std::uint32_t v;
        std::memcpy(&v, p + x * 4, 4);
        return v;
    }
    case 24:
        return p[x * 3] | p[x * 3 + 1] << 8 | p[x * 3 + 2] << 16;
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, p + x * 2, 2);
        return v;
    }
    default:
        return p[x];
    }
}

void DrawSurface::SetPixel(int x, int y, std::uint32_t value)
{
    std::uint8_t* p = Row(y);
    switch (mFormat.bitCount) {
    case 32:
        std::memcpy(p + x * 4, &value, 4);
        break;
    case 24:
        p[x * 3] = static_cast<std::uint8_t>(value);
        p[x * 3 + 1] = static_cast<std::uint8_t>(value >> 8);
        p[x * 3 + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    case 16: {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(p + x * 2, &v, 2);
        break;
    }
    default:
        p[x] = static_cast<std::uint8_t>(value);
    }
}

// The rows of a plain copy onto a surface, made in order from the top: CopyTo(y) makes every row above y
// that is not made yet.
struct DrawSurface::PendingRows {
    DrawSurface* to;
    const DrawSurface* from;
    RectL dest;
    int fromLeft, fromTop;
    int next;  // the first row of `dest` not copied yet

    void CopyTo(int bottom)
    {
        bottom = std::min(bottom, dest.bottom);
        const std::size_t bytes = to->mFormat.bitCount / 8;
        const std::size_t rowBytes = static_cast<std::size_t>(dest.right - dest.left) * bytes;
        for (; next < bottom; ++next)
            std::memcpy(to->Row(next) + static_cast<std::size_t>(dest.left) * bytes,
                        from->Row(fromTop + next - dest.top) + static_cast<std::size_t>(fromLeft) * bytes, rowBytes);
    }
};

HRESULT DrawSurface::Blt(const RectL* dstRect, DrawSurface* src, const RectL* srcRect, std::uint32_t flags,
                         const BltFx*)
{
    if (src == nullptr)
        return DDERR_INVALIDPARAMS;
    const RectL d = dstRect ? *dstRect : RectL{0, 0, mWidth, mHeight};
    const RectL s = srcRect ? *srcRect : RectL{0, 0, src->mWidth, src->mHeight};
    if (!ValidRect(d, mWidth, mHeight) || !ValidRect(s, src->mWidth, src->mHeight))
        return DDERR_INVALIDRECT;
    if (!(mFormat == src->mFormat))
        return DDERR_INVALIDPIXELFORMAT;
    if (mLockCount == 0 && src->mLockCount == 0) {
        if (src->mRenderLink != nullptr)
            src->mRenderLink->BeforeMemoryAccess(*src);
        if (mRenderLink != nullptr)
            mRenderLink->BeforeMemoryAccess(*this);
    }

    {
        std::unique_lock lock(mShared->pixels);
        if (mLost || src->mLost)
            return DDERR_SURFACELOST;
        if (mLockCount > 0 || src->mLockCount > 0)
            return DDERR_SURFACEBUSY;
        const bool keyed = (flags & DDBLT_KEYSRC) != 0 && src->mHasColorKey;
        const int dw = d.right - d.left;
        const int dh = d.bottom - d.top;
        const int sw = s.right - s.left;
        const int sh = s.bottom - s.top;
        // A copy within one surface reads from a snapshot, so overlapping rectangles come out right.
        std::vector<std::uint8_t> snapshot;
        const DrawSurface* from = src;
        if (src == this)
            snapshot = mPixels;
        // A plain copy between two surfaces moves whole rows: every frame's presentation is one. The
        // same copy again, from a source unchanged since and onto rows unchanged since, is skipped.
        const bool plainCopy = !keyed && src != this && dw == sw && dh == sh;
        const CopyRecord record{src, src->mGeneration, s.left, s.top, d.left, d.top, dw, dh};
        const bool present = IsPrimary() && mHeldPresents.load() == 0;
        if (plainCopy && src->mRenderLink == nullptr && mRenderLink == nullptr && mLastCopy == record &&
            mGeneration == mGenerationAfterCopy) {
            if (present)
                PresentSurface(this);
            return DD_OK;
        }
        // A frame copied onto the primary that is shown at once goes out in the same pass: the window
        // takes each band of rows right after it is copied, while the band is still in the cache.
        const bool copyWhilePresenting = plainCopy && present && mShared->primary == this &&
                                         src->mRenderLink == nullptr && mRenderLink == nullptr &&
                                         std::this_thread::get_id() == mShared->owner;
        PendingRows pending{this, src, d, s.left, s.top, d.top};
        if (plainCopy && !copyWhilePresenting)
            pending.CopyTo(d.bottom);
        for (int y = 0; !plainCopy && y < dh; ++y) {
            const int sy = s.top + static_cast<int>(static_cast<std::int64_t>(y) * sh / dh);
            for (int x = 0; x < dw; ++x) {
                const int sx = s.left + static_cast<int>(static_cast<std::int64_t>(x) * sw / dw);
                std::uint32_t v;
                if (src == this) {
                    std::uint32_t raw = 0;
                    const int bytes = static_cast<int>(mFormat.bitCount / 8);
                    std::memcpy(&raw, snapshot.data() + static_cast<std::size_t>(sy) * mPitch + sx * bytes,
                                static_cast<std::size_t>(bytes));
                    v = raw;
                } else {
                    v = from->PixelAt(sx, sy);
                }
                if (keyed && src->InColorKey(v))
                    continue;
                SetPixel(d.left + x, d.top + y, v);
            }
        }
        MarkChanged(d.top, d.bottom, d.left, d.right);
        mLastCopy = plainCopy ? record : CopyRecord{};
        mGenerationAfterCopy = mGeneration;
        if (copyWhilePresenting) {
            PresentNow(*mShared, std::move(lock), &pending);
            return DD_OK;
        }
    }
    if (mRenderLink != nullptr)
        mRenderLink->AfterMemoryWrite(*this);
    if (IsPrimary() && mHeldPresents.load() == 0)
        PresentSurface(this);
    return DD_OK;
}

HRESULT DrawSurface::BltBatch(const BltBatchEntry* entries, std::uint32_t count, std::uint32_t)
{
    if (entries == nullptr && count > 0)
        return DDERR_INVALIDPARAMS;
    for (std::uint32_t i = 0; i < count; ++i) {
        const BltBatchEntry& entry = entries[i];
        const bool last = i + 1 == count;
        if (!last)
            ++mHeldPresents;
        const HRESULT hr = Blt(entry.dest, entry.source, entry.sourceRect, entry.flags, entry.fx);
        if (!last)
            --mHeldPresents;
        if (Failed(hr)) {
            // What the batch did before goes to the screen all the same.
            if (!last && IsPrimary() && mHeldPresents.load() == 0)
                PresentSurface(this);
            return hr;
        }
    }
    return DD_OK;
}

void DrawSurface::MarkChanged(int top, int bottom, int left, int right)
{
    ++mGeneration;
    mChanged.Add({left, top, right - left, bottom - top}, mWidth, mHeight);
}

HRESULT DrawSurface::Flip(DrawSurface*, std::uint32_t)
{
    if (mBackBuffer == nullptr)
        return DDERR_NOTFLIPPABLE;
    if (mLost || mBackBuffer->mLost)
        return DDERR_SURFACELOST;
    if (mLockCount > 0 || mBackBuffer->mLockCount > 0)
        return DDERR_SURFACEBUSY;
    {
        std::lock_guard lock(mShared->pixels);
        mPixels.swap(mBackBuffer->mPixels);
        MarkChanged(0, mHeight);
        mBackBuffer->MarkChanged(0, mHeight);
    }
    PresentSurface(this);
    // The shown page's old memory is the back buffer now, to be drawn into: a window still viewing it (not
    // shown the new page yet, on another thread's flip) keeps a copy.
    std::lock_guard lock(mShared->pixels);
    LetGoOfFramePixels(mBackBuffer->mPixels.data());
    return DD_OK;
}

HRESULT DrawSurface::GetAttachedSurface(std::uint32_t caps, DrawSurface** out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if ((caps & DDSCAPS_BACKBUFFER) == 0 || mBackBuffer == nullptr)
        return DDERR_NOTFOUND;
    mBackBuffer->AddRef();
    *out = mBackBuffer;
    return DD_OK;
}

HRESULT DrawSurface::SetColorKey(std::uint32_t flags, const ColorKey* key)
{
    if ((flags & DDCKEY_SRCBLT) == 0)
        return DDERR_UNSUPPORTED;
    mHasColorKey = key != nullptr;
    mColorKey = key ? *key : ColorKey{};
    return DD_OK;
}

HRESULT DrawSurface::SetClipper(Clipper* clipper)
{
    if (IsPrimary()) {
        std::lock_guard lock(mShared->pixels);
        mShared->clipperWindow = clipper ? clipper->GetWindow() : nullptr;
    }
    return DD_OK;
}

HRESULT DrawSurface::IsLost() const { return mLost ? DDERR_SURFACELOST : DD_OK; }

HRESULT DrawSurface::Restore()
{
    std::lock_guard lock(mShared->pixels);
    mLost = false;
    MarkChanged(0, mHeight);
    if (mBackBuffer != nullptr) {
        mBackBuffer->mLost = false;
        mBackBuffer->MarkChanged(0, mHeight);
    }
    return DD_OK;
}

// ---- Clipper -----------------------------------------------------------------------------------------------

void Clipper::Release()
{
    if (--mRefs == 0)
        delete this;
}

HRESULT Clipper::SetHWnd(std::uint32_t, Window* window)
{
    mWindow = window;
    return window ? DD_OK : DDERR_INVALIDPARAMS;
}

// ---- presentation ------------------------------------------------------------------------------------------

namespace {

Window* PresentWindow(const DrawSurface::Shared& shared)
{
    return shared.clipperWindow ? shared.clipperWindow : shared.cooperativeWindow;
}

}  // namespace

void DrawSurface::PresentNow(Shared& shared) { PresentNow(shared, std::unique_lock(shared.pixels), nullptr); }

void DrawSurface::PresentNow(Shared& shared, std::unique_lock<std::recursive_mutex> lock, PendingRows* pending)
{
    shared.presentPending = false;
    DrawSurface* primary = shared.primary;
    Window* window = PresentWindow(shared);
    if (primary == nullptr || window == nullptr || primary->mLost) {
        if (pending != nullptr)
            pending->CopyTo(pending->dest.bottom);
        return;
    }
    int w = primary->mWidth;
    int h = primary->mHeight;
    if (!shared.exclusive) {
        // A windowed primary spans the desktop; the window shows its client-sized corner, the size
        // the program draws for, whatever size the window system shows the window at.
        w = std::min(w, window->FrameWidth());
        h = std::min(h, window->FrameHeight());
    }
    const PixelFormat& f = primary->mFormat;
    FrameView frame{primary->mPixels.data(), w, h, primary->mPitch, FrameFormat::X888, &shared,
                    primary->mChanged.Parts(), primary->mChanged.Count()};
    if (f.bitCount == 16) {
        frame.format = f.greenMask == PixelFormat555().greenMask ? FrameFormat::X1R5G5B5 : FrameFormat::R5G6B5;
    } else if (f.bitCount != 32) {
        if (pending != nullptr)
            pending->CopyTo(pending->dest.bottom);
        // Formats no window takes as they are (never a primary's here) are widened in a copy.
        shared.frame.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                shared.frame[static_cast<std::size_t>(y) * w + x] = ToX888(primary->PixelAt(x, y), f);
        frame = FrameView{shared.frame.data(), w, h, w * 4};
    }
    // The window takes the primary's rows as they are (a view of them, or a copy of those changed since
    // its last frame) while the lock keeps other threads' writes out. The window system is then called
    // without the lock, so that a window system that fails inside the call (the display's connection
    // lost) finds every surface free for the program's ending.
    if (frame.pixels == primary->mPixels.data()) {
        if (pending != nullptr) {
            frame.prepare = [](void* context, int, int bottom) { static_cast<PendingRows*>(context)->CopyTo(bottom); };
            frame.prepareContext = pending;
        }
        // The primary holds the frame until the next present: the window may view it rather than copy
        // it. The lock lent with it keeps the surfaces' shared state alive while the window holds it.
        frame.keptUnder = std::shared_ptr<std::recursive_mutex>(primary->mShared, &shared.pixels);
    }
    const bool taken = window->Upload(frame);
    // Rows the window did not ask for (below its frame, or all of them when it took none) are still copied.
    if (pending != nullptr)
        pending->CopyTo(pending->dest.bottom);
    if (taken)
        primary->mChanged.Clear();
    lock.unlock();
    if (taken)
        window->ShowUploaded();
}

void PresentSurface(DrawSurface* primary)
{
    if (primary == nullptr)
        return;
    DrawSurface::Shared& shared = *primary->mShared;
    // Windows are shown from the thread that made the display; writes from other threads (the cursor
    // thread) are shown by the next message pump there.
    if (std::this_thread::get_id() == shared.owner)
        DrawSurface::PresentNow(shared);
    else
        shared.presentPending = true;
}

// ---- DirectDraw --------------------------------------------------------------------------------------------

DirectDraw::DirectDraw() : mShared(std::make_shared<DrawSurface::Shared>())
{
    {
        std::lock_guard lock(RegistryMutex());
        Registry().insert(mShared.get());
    }
    std::weak_ptr<DrawSurface::Shared> weak = mShared;
    AddPumpHook(this, [weak] {
        if (auto shared = weak.lock(); shared && shared->presentPending)
            DrawSurface::PresentNow(*shared);
    });
}

DirectDraw::~DirectDraw()
{
    RemovePumpHook(this);
    std::lock_guard lock(RegistryMutex());
    Registry().erase(mShared.get());
}

HRESULT DirectDraw::Create(DirectDraw** out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    HRESULT result;
    {
        std::lock_guard lock(Env().mutex);
        result = Env().createResult;
    }
    if (Failed(result))
        return result;
    *out = new DirectDraw();
    return DD_OK;
}

void DirectDraw::Release()
{
    if (--mRefs == 0)
        delete this;
}

HRESULT DirectDraw::SetCooperativeLevel(Window* window, std::uint32_t flags)
{
    std::lock_guard lock(mShared->pixels);
    mShared->cooperativeWindow = window;
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    if (exclusive && window == nullptr)
        return DDERR_INVALIDPARAMS;
    if (!exclusive && mShared->exclusive)
        mShared->modeSet = false;
    mShared->exclusive = exclusive;
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(int width, int height, int bitsPerPixel)
{
    if (!mShared->exclusive)
        return DDERR_NOEXCLUSIVEMODE;
    if (width <= 0 || height <= 0)
        return DDERR_INVALIDMODE;
    if (bitsPerPixel != 16 && bitsPerPixel != 32)
        return DDERR_UNSUPPORTEDMODE;
    std::lock_guard lock(mShared->pixels);
    // Like a real mode switch, every surface made before it is lost.
    for (DrawSurface* s : mShared->surfaces)
        s->mLost = true;
    mShared->modeSet = true;
    mShared->modeWidth = width;
    mShared->modeHeight = height;
    mShared->modeFormat = FormatForBits(bitsPerPixel);
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode()
{
    mShared->modeSet = false;
    return DD_OK;
}

PixelFormat DirectDraw::ScreenFormat() const
{
    if (mShared->exclusive && mShared->modeSet)
        return mShared->modeFormat;
    return FormatForBits(DisplayEnvironment::DesktopBits());
}

HRESULT DirectDraw::CreateSurface(const SurfaceDesc* desc, DrawSurface** out)
{
    if (desc == nullptr || out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const std::uint32_t caps = (desc->flags & DDSD_CAPS) ? desc->caps : 0;
    const PixelFormat screen = ScreenFormat();

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        std::lock_guard lock(mShared->pixels);
        if (mShared->primary != nullptr)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        int w, h;
        if (mShared->exclusive && mShared->modeSet) {
            w = mShared->modeWidth;
            h = mShared->modeHeight;
        } else {
            const Rect32 desktop = Platform::DesktopSize();
            w = desktop.width > 0 ? desktop.width : 800;
            h = desktop.height > 0 ? desktop.height : 600;
        }
        const bool flipping = (caps & DDSCAPS_FLIP) != 0;
        if (flipping && (!mShared->exclusive || (desc->flags & DDSD_BACKBUFFERCOUNT) == 0 ||
                         desc->backBufferCount != 1))
            return DDERR_INVALIDPARAMS;
        auto* primary = new DrawSurface(mShared, w, h, screen, caps);
        if (flipping) {
            primary->mBackBuffer = new DrawSurface(mShared, w, h, screen,
                                                   DDSCAPS_BACKBUFFER | (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP)));
            primary->mBackBuffer->mFrontOf = primary;
        }
        mShared->primary = primary;
        *out = primary;
        return DD_OK;
    }

    if ((desc->flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->width == 0 ||
        desc->height == 0 || desc->width > 16384 || desc->height > 16384)
        return DDERR_INVALIDPARAMS;
    const PixelFormat format = (desc->flags & DDSD_PIXELFORMAT) ? desc->pixelFormat : screen;
    if (format.bitCount != 8 && format.bitCount != 16 && format.bitCount != 24 && format.bitCount != 32)
        return DDERR_INVALIDPIXELFORMAT;
    *out = new DrawSurface(mShared, static_cast<int>(desc->width), static_cast<int>(desc->height), format,
                           caps | DDSCAPS_OFFSCREENPLAIN);
    return DD_OK;
}

HRESULT DirectDraw::CreateClipper(std::uint32_t, Clipper** out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = new Clipper();
    return DD_OK;
}

HRESULT DirectDraw::GetScanLine(std::uint32_t* line)
{
    if (line == nullptr)
        return DDERR_INVALIDPARAMS;
    std::function<HRESULT(std::uint32_t*)> source;
    {
        std::lock_guard lock(Env().mutex);
        source = Env().scanLine;
    }
    return source ? source(line) : DDERR_UNSUPPORTED;
}

HRESULT DirectDraw::WaitForVerticalBlank(std::uint32_t, void*)
{
    // The headless backend has no beam to wait for; a real one waits until the next refresh boundary.
    if (ActiveBackend() == BackendKind::Headless)
        return DD_OK;
    std::uint32_t hz = 0;
    if (Failed(GetMonitorFrequency(&hz)))
        hz = 60;
    const std::uint32_t period = 1000 / std::max<std::uint32_t>(hz, 1);
    const std::uint32_t now = GetTicks();
    SleepMs(period - now % period);
    return DD_OK;
}

HRESULT DirectDraw::GetMonitorFrequency(std::uint32_t* hz)
{
    if (hz == nullptr)
        return DDERR_INVALIDPARAMS;
    const int rate = Platform::DesktopRefreshRate();
    // A backend that cannot tell reports 0: that is "unsupported", and the caller falls back to its
    // default rate (and knows that it cannot time frames by the monitor).
    *hz = rate > 0 ? static_cast<std::uint32_t>(rate) : 0u;
    return rate > 0 ? DD_OK : DDERR_UNSUPPORTED;
}

HRESULT DirectDraw::FlipToGDISurface() { return DD_OK; }

HRESULT DirectDraw::GetAvailableVidMem(std::uint32_t, std::uint32_t* total, std::uint32_t* free)
{
    constexpr std::uint32_t kVideoMemory = 64u * 1024u * 1024u;
    if (total)
        *total = kVideoMemory;
    if (free)
        *free = kVideoMemory;
    return DD_OK;
}

// ---- environment -------------------------------------------------------------------------------------------

namespace DisplayEnvironment {

void SetDesktopBits(int bits)
{
    std::lock_guard lock(Env().mutex);
    Env().desktopBits = bits;
}

int DesktopBits()
{
    std::lock_guard lock(Env().mutex);
    return Env().desktopBits;
}

void SetSixteenBitLayout(bool is565)
{
    std::lock_guard lock(Env().mutex);
    Env().sixteenIs565 = is565;
}

void SetScanLineSource(std::function<HRESULT(std::uint32_t*)> source)
{
    std::lock_guard lock(Env().mutex);
    Env().scanLine = std::move(source);
}

void SetCreateResult(HRESULT result)
{
    std::lock_guard lock(Env().mutex);
    Env().createResult = result;
}

void LoseAllSurfaces()
{
    std::lock_guard registryLock(RegistryMutex());
    for (DrawSurface::Shared* shared : Registry()) {
        std::lock_guard lock(shared->pixels);
        for (DrawSurface* s : shared->surfaces)
            s->MarkLost();
    }
}

void SetSoftwareDriverTest(std::function<bool(const std::string& description)> test)
{
    std::lock_guard lock(Env().mutex);
    Env().softwareDriver = std::move(test);
}

bool KnowsSoftwareDrivers()
{
    std::lock_guard lock(Env().mutex);
    return static_cast<bool>(Env().softwareDriver);
}

bool IsSoftwareDriver(const std::string& description)
{
    std::function<bool(const std::string&)> test;
    {
        std::lock_guard lock(Env().mutex);
        test = Env().softwareDriver;
    }
    return test && test(description);
}

void Reset()
{
    std::lock_guard lock(Env().mutex);
    Env().softwareDriver = nullptr;
    Env().desktopBits = 32;
    Env().sixteenIs565 = true;
    Env().scanLine = nullptr;
    Env().createResult = DD_OK;
}

}  // namespace DisplayEnvironment

}  // namespace Vorn::Platform
