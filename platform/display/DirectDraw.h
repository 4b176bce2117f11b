#pragma once

// The display stand-in: a DirectDraw-like object with surfaces in system memory (32-bit x888, 16-bit
// 5-6-5 and 5-5-5), locks with pointer and pitch, blits with a source colour key and nearest-pixel
// stretching, a flipping chain with one back buffer, display modes and the vertical-blank and scan-line
// queries. What lands on the primary surface is shown through the window's backend: the SDL backend puts
// it in a streaming texture, the headless backend keeps it for inspection (Headless::LastFrame).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/display/KeptFrame.h"

namespace Vorn::Platform {

using HRESULT = std::int32_t;

constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

constexpr HRESULT MakeResult(std::uint32_t value) { return static_cast<HRESULT>(value); }
// Codes of the display and 3D facility (0x876) and of the sound facility (0x878).
constexpr HRESULT MakeDDResult(std::uint32_t code) { return MakeResult(0x88760000u | code); }
constexpr HRESULT MakeDSResult(std::uint32_t code) { return MakeResult(0x88780000u | code); }

constexpr HRESULT DD_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
constexpr HRESULT E_ACCESSDENIED = MakeResult(0x80070005u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeResult(0x800401F0u);

// The results this stand-in returns itself (the full table of names is with the engine's result names).
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDMODE = MakeDDResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDResult(150);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDDResult(255);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDDResult(450);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = MakeDDResult(537);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDResult(564);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDResult(584);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MakeDDResult(590);
constexpr HRESULT DSERR_BUFFERLOST = MakeDSResult(150);

// Surface capabilities.
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr std::uint32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr std::uint32_t DDSCAPS_FLIP = 0x10;
constexpr std::uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr std::uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr std::uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr std::uint32_t DDSCAPS_3DDEVICE = 0x2000;
constexpr std::uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;

// Which fields of a surface description are meaningful.
constexpr std::uint32_t DDSD_CAPS = 0x1;
constexpr std::uint32_t DDSD_HEIGHT = 0x2;
constexpr std::uint32_t DDSD_WIDTH = 0x4;
constexpr std::uint32_t DDSD_PITCH = 0x8;
constexpr std::uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
constexpr std::uint32_t DDSD_PIXELFORMAT = 0x1000;

constexpr std::uint32_t DDLOCK_WAIT = 0x1;
constexpr std::uint32_t DDLOCK_READONLY = 0x10;
constexpr std::uint32_t DDLOCK_WRITEONLY = 0x20;
constexpr std::uint32_t DDBLT_KEYSRC = 0x8000;
constexpr std::uint32_t DDBLT_WAIT = 0x1000000;
constexpr std::uint32_t DDBLTFX_ARITHSTRETCHY = 0x1;
constexpr std::uint32_t DDFLIP_WAIT = 0x1;
constexpr std::uint32_t DDCKEY_SRCBLT = 0x8;
constexpr std::uint32_t DDSCL_FULLSCREEN = 0x1;
constexpr std::uint32_t DDSCL_NORMAL = 0x8;
constexpr std::uint32_t DDSCL_EXCLUSIVE = 0x10;
constexpr std::uint32_t DDWAITVB_BLOCKBEGIN = 0x1;

constexpr std::uint32_t kSurfaceDescSize = 124;
constexpr std::uint32_t kSurfaceDescSizeV1 = 108;
constexpr std::uint32_t kBltFxSize = 100;

struct PixelFormat {
    std::uint32_t bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;

    bool operator==(const PixelFormat&) const = default;
};

PixelFormat PixelFormatX888();
PixelFormat PixelFormat565();
PixelFormat PixelFormat555();
PixelFormat PixelFormat24();
PixelFormat PixelFormat8();

struct ColorKey {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

// Left, top, right, bottom; the right and bottom edges lie outside.
struct RectL {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SurfaceDesc {
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0;
    std::uint32_t backBufferCount = 0;
    std::uint32_t caps = 0;
    PixelFormat pixelFormat;
    void* surface = nullptr;  // the first pixel while locked
    ColorKey srcColorKey;
};

struct BltFx {
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
};

class DirectDraw;
class DrawSurface;

// One Blt of a batch (DrawSurface::BltBatch).
struct BltBatchEntry {
    const RectL* dest = nullptr;
    DrawSurface* source = nullptr;
    const RectL* sourceRect = nullptr;
    std::uint32_t flags = 0;
    const BltFx* fx = nullptr;
};

// A 3D device rendering into a surface keeps its own picture of it; the link keeps the two alike.
class SurfaceRenderLink {
public:
    virtual ~SurfaceRenderLink() = default;
    // Before the CPU reads or writes the surface's memory: what was rendered is brought into it.
    virtual void BeforeMemoryAccess(DrawSurface& surface) = 0;
    // After the CPU wrote the memory: the device takes it in before it draws again.
    virtual void AfterMemoryWrite(DrawSurface& surface) = 0;
};

// A block of pixels with a reference count. Every surface keeps its DirectDraw object's shared state
// alive, so that releasing them in any order is safe.
class Clipper;

class DrawSurface {
public:
    struct Shared;

    void AddRef();
    void Release();
    int RefCount() const { return mRefs.load(); }

    HRESULT GetSurfaceDesc(SurfaceDesc* out) const;
    // Locks the whole surface (rect must be null) and describes its memory. Nested locks only count.
    HRESULT Lock(const RectL* rect, SurfaceDesc* out, std::uint32_t flags);
    HRESULT Unlock(const RectL* rect);
    // Copies src's source rectangle to the destination rectangle (null: the whole surface), scaling by
    // the nearest pixel when the sizes differ. With DDBLT_KEYSRC, source pixels inside the source's
    // colour key are skipped. Both surfaces must have the same pixel format.
    HRESULT Blt(const RectL* dst, DrawSurface* src, const RectL* srcRect, std::uint32_t flags, const BltFx* fx);
    // The entries' Blts onto this surface in order, up to the first that fails (its result is returned).
    // A primary surface shows them together, once.
    HRESULT BltBatch(const BltBatchEntry* entries, std::uint32_t count, std::uint32_t flags);
    // Exchanges the primary surface's pixels with its back buffer's and shows them.
    HRESULT Flip(DrawSurface* target, std::uint32_t flags);
    HRESULT GetAttachedSurface(std::uint32_t caps, DrawSurface** out);
    HRESULT SetColorKey(std::uint32_t flags, const ColorKey* key);
    HRESULT IsLost() const;
    HRESULT Restore();
    // Only the primary surface uses the clipper: its window is where the screen is shown.
    HRESULT SetClipper(Clipper* clipper);
    void MarkLost() { mLost = true; }

    bool IsPrimary() const { return (mCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
    const PixelFormat& Format() const { return mFormat; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; }
    bool HasColorKey() const { return mHasColorKey; }
    std::uint32_t Caps() const { return mCaps; }
    // The device rendering into this surface (null: none). The link reaches the memory directly.
    void SetRenderLink(SurfaceRenderLink* link) { mRenderLink = link; }
    SurfaceRenderLink* RenderLink() const { return mRenderLink; }
    std::uint8_t* LinkedMemory() { return mPixels.data(); }

private:
    friend class DirectDraw;
    friend void PresentSurface(DrawSurface* primary);
    DrawSurface(std::shared_ptr<Shared> shared, int width, int height, const PixelFormat& format,
                std::uint32_t caps);
    // Shows the primary surface in its window; reads the pixels under the shared lock, without taking a
    // surface lock that a blit on another thread could run into.
    static void PresentNow(Shared& shared);
    // A plain copy onto the primary whose rows are made while the window takes them.
    struct PendingRows;
    // PresentNow under a lock the caller already holds (released before the window system is called),
    // with the rows of `pending` (may be null) made as the window asks for them and the rest after.
    static void PresentNow(Shared& shared, std::unique_lock<std::recursive_mutex> lock, PendingRows* pending);
    ~DrawSurface();

    std::uint8_t* Row(int y) { return mPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mPitch); }
    const std::uint8_t* Row(int y) const
    {
        return mPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mPitch);
    }
    std::uint32_t PixelAt(int x, int y) const;
    // Rows top..bottom changed, in columns left..right (under the shared lock): counts a new generation
    // and adds the rectangle to the parts the window has not taken yet.
    void MarkChanged(int top, int bottom, int left = 0, int right = 1 << 30);
    void SetPixel(int x, int y, std::uint32_t value);
    bool InColorKey(std::uint32_t pixel) const { return pixel >= mColorKey.low && pixel <= mColorKey.high; }

    std::shared_ptr<Shared> mShared;
    std::atomic<int> mRefs{1};
    int mWidth;
    int mHeight;
    int mPitch;
    PixelFormat mFormat;
    std::uint32_t mCaps;
    std::vector<std::uint8_t> mPixels;
    int mLockCount = 0;
    bool mLockWrites = false;
    SurfaceRenderLink* mRenderLink = nullptr;
    bool mLost = false;
    // Inside a batch: the Blts wait for the last one to show the primary.
    std::atomic<int> mHeldPresents{0};
    bool mHasColorKey = false;
    ColorKey mColorKey;
    // Every change of the pixels counts one; the last plain copy into this surface, to skip the same
    // copy from an unchanged source onto unchanged rows.
    struct CopyRecord {
        const DrawSurface* source = nullptr;
        std::uint64_t sourceGeneration = 0;
        int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
        bool operator==(const CopyRecord&) const = default;
    };
    std::uint64_t mGeneration = 0;
    std::uint64_t mGenerationAfterCopy = 0;
    CopyRecord mLastCopy;
    // The parts changed since the window last took them.
    ChangedParts mChanged;
    DrawSurface* mBackBuffer = nullptr;  // owned reference, primary of a flipping chain only
    DrawSurface* mFrontOf = nullptr;     // the back buffer's primary (not a reference)
};

class Clipper {
public:
    void AddRef() { ++mRefs; }
    void Release();
    HRESULT SetHWnd(std::uint32_t flags, Window* window);
    Window* GetWindow() const { return mWindow; }

private:
    friend class DirectDraw;
    Clipper() = default;
    std::atomic<int> mRefs{1};
    Window* mWindow = nullptr;
};

// The display object. One exists per display initialisation; surfaces made by it are lost when the
// display mode changes or when the test hook says so.
class DirectDraw {
public:
    static HRESULT Create(DirectDraw** out);

    void AddRef() { ++mRefs; }
    void Release();

    HRESULT SetCooperativeLevel(Window* window, std::uint32_t flags);
    HRESULT SetDisplayMode(int width, int height, int bitsPerPixel);
    HRESULT RestoreDisplayMode();
    HRESULT CreateSurface(const SurfaceDesc* desc, DrawSurface** out);
    HRESULT CreateClipper(std::uint32_t flags, Clipper** out);
    // The beam's current line; DDERR_UNSUPPORTED when the backend cannot tell (the usual answer).
    HRESULT GetScanLine(std::uint32_t* line);
    HRESULT WaitForVerticalBlank(std::uint32_t flags, void* event);
    // DDERR_UNSUPPORTED (and 0) when the backend does not know the rate.
    HRESULT GetMonitorFrequency(std::uint32_t* hz);
    HRESULT FlipToGDISurface();
    HRESULT GetAvailableVidMem(std::uint32_t caps, std::uint32_t* total, std::uint32_t* free);
    // The current screen format: the display mode's in full screen, the desktop's otherwise.
    PixelFormat ScreenFormat() const;

private:
    friend class DrawSurface;
    friend class Clipper;
    DirectDraw();
    ~DirectDraw();

    std::atomic<int> mRefs{1};
    std::shared_ptr<DrawSurface::Shared> mShared;
};

// Where a surface's pixels go when they reach the screen: the window of the primary surface's clipper
// or of the exclusive cooperative level.
void PresentSurface(DrawSurface* primary);

// The display environment, settable by tests (and by a backend that knows better).
namespace DisplayEnvironment {
// Bits per pixel of the desktop: 16, 24, 32 or 8. Windowed primaries take the desktop's format.
void SetDesktopBits(int bits);
int DesktopBits();
// The 16-bit layout used for 16-bit desktops and modes: green mask 0x7E0 (5-6-5) or 0x3E0 (5-5-5).
void SetSixteenBitLayout(bool is565);
// Replaces the scan-line query; null restores "unsupported".
void SetScanLineSource(std::function<HRESULT(std::uint32_t*)> source);
// Makes DirectDraw::Create fail with the given result (DD_OK restores success).
void SetCreateResult(HRESULT result);
// Marks every live surface lost, as a mode switch by another program would.
void LoseAllSurfaces();
// Which GL drivers draw on the processor, told by their description (the GL vendor and renderer, as the
// 3D device's adapter identifier has it). A window made while a test is set shows its frames in its own
// pixels where the machine's driver is such a one; without a test the window library picks its renderer.
void SetSoftwareDriverTest(std::function<bool(const std::string& description)> test);
bool KnowsSoftwareDrivers();
bool IsSoftwareDriver(const std::string& description);
// Resets everything above to its default.
void Reset();
}  // namespace DisplayEnvironment

}  // namespace Vorn::Platform
