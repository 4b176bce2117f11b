/*
 * Sets up and tears down the 2D display: the DirectDraw object, a primary surface (a flip chain
 * when full screen), an off-screen draw surface, cursor save areas and the screen image that wraps
 * the drawing target. Init runs its steps in a fixed order: create the device, size the buffer
 * with optional aspect correction, create surfaces, measure refresh rate and pixel format, build
 * the screen image, then start the 3D renderer when is3D is set. Each failure stores a message in
 * errorText through CheckResult and returns a RESULT_ code; Cleanup releases everything and can
 * run again. The display also tracks the DDImages bound to it and is the current display until it
 * is destroyed.
 */
#include "engine/graphics/DDInterface.h"

#include <algorithm>
#include <atomic>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DXResult.h"
#include "engine/graphics/ImageSet.h"
#include "engine/util/Common.h"

namespace Vorn {

using namespace Platform;

// Each successful CreateSurface recomputes this from the primary's channel order and copies it
// into gDisplayIsRGB.
bool DDInterface::screenIsRGB = true;

namespace {

// The last display constructed; a destructor clears it only if no later display has taken over.
std::atomic<DDInterface*> gCurrentDisplay{nullptr};
// Stands in when the constructor gets no renderer, so d3d is never null.
Renderer3D gNoRenderer;

// Nulling the pointer lets Cleanup run again without a second release.
template <class T>
void ReleaseInterface(T*& p)
{
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

void DebugLine(const char* format, int a, int b, int n, int d)
{
    DebugOutput(StrFormat(format, a, b, n, d) + "\n");
}

}  // namespace

bool AspectDiffers(const Ratio& a, const Ratio& b)
{
    // Integer cross-scaling with truncation, where a zero denominator scales to 0. Example: 4:3
    // against 16:9 gives scaled(4,9,3) = 12 < 16, so they differ; 4:3 against 8:6 gives 4 and 8,
    // neither below, so they match.
    const auto scaled = [](int n, int m, int d) -> long long { return d == 0 ? 0 : static_cast<long long>(n) * m / d; };
    return scaled(b.numerator, a.denominator, b.denominator) < a.numerator ||
           scaled(a.numerator, b.denominator, a.denominator) < b.numerator;
}

// Without arguments the display uses the shared image set and the do-nothing renderer.
DDInterface::DDInterface(DisplayHost* displayHost, ImageSet* images, Renderer3D* renderer)
    : host(displayHost), imageSet(images ? images : &GetImageSet()), d3d(renderer ? renderer : &gNoRenderer)
{
    gCurrentDisplay = this;
    // Native image forms are built for the screen's format, which this display measures.
    imageSet->SetDisplayFormat(this);
}

DDInterface::~DDInterface()
{
    Cleanup();
    // Images that outlive their display must not reach back into it.
    for (DDImage* image : ddImages)
        image->display = nullptr;
    ddImages.clear();
    // Only clears the image set's format if it still points at this display.
    if (imageSet->GetDisplayFormat() == this)
        imageSet->SetDisplayFormat(nullptr);
    DDInterface* self = this;
    // Clears the current display only if it is still this one.
    gCurrentDisplay.compare_exchange_strong(self, nullptr);
}

DDInterface* DDInterface::Current() { return gCurrentDisplay.load(); }

std::string DDInterface::ResultToString(int code)
{
    switch (code) {
    case RESULT_OK:
        return "RESULT_OK";
    case RESULT_FAIL:
        return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL:
        return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL:
        return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL:
        return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL:
        return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH:
        return "RESULT_INVALID_COLORDEPTH";
    // Any other code, RESULT_3D_FAIL among them, reads as unknown.
    default:
        return "RESULT_UNKNOWN";
    }
}

bool DDInterface::CheckResult(HRESULT hr, const char* what)
{
    // Returns false on success so callers can write `if (CheckResult(...)) return`.
    if (!Failed(hr))
        return false;
    errorText = std::string(what) + ": " + GetDirectXErrorString(hr);
    return true;
}

void DDInterface::AddDDImage(DDImage* image)
{
    // The set of bound images is guarded by critSect.
    ScopedCriticalSection lock(critSect);
    ddImages.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image)
{
    ScopedCriticalSection lock(critSect);
    ddImages.erase(image);
}

void DDInterface::Remove3DData(MemoryImage* image) { d3d->RemoveImage(image); }

bool DDInterface::Run3DTest(Window*)
{
    // The self test needs the application's settings and its stored results, so the application's
    // display wiring runs it; the display only asks for it before it chooses its surfaces.
    return host->run3DTest ? host->run3DTest() : false;
}

Rect DDInterface::ClientOrigin() const
{
    // The stand-in's windowed primary surface starts at the window's client area.
    return Rect(0, 0, 0, 0);
}

void DDInterface::Cleanup()
{
    ScopedCriticalSection lock(critSect);
    // The renderer shuts down before the draw surface and device it was set up from are released.
    initialized = false;
    primaryInSync = false;
    d3d->Cleanup();
    // Cursor and screen images go before the surfaces they borrow; each gives back its own
    // reference.
    delete oldCursorAreaImage;
    oldCursorAreaImage = nullptr;
    delete newCursorAreaImage;
    newCursorAreaImage = nullptr;
    ReleaseInterface(oldCursorArea);
    ReleaseInterface(newCursorArea);
    delete screenImage;
    screenImage = nullptr;
    ReleaseInterface(drawSurface);
    ReleaseInterface(secondarySurface);
    ReleaseInterface(primarySurface);
    // The window returns to the normal cooperative level before the device is released.
    if (directDraw != nullptr) {
        directDraw->SetCooperativeLevel(hwnd, DDSCL_NORMAL);
        ReleaseInterface(directDraw);
    }
}

HRESULT DDInterface::CreateSurface(SurfaceDesc* desc, Surface** out)
{
    ScopedCriticalSection lock(critSect);
    *out = nullptr;
    // `*out` is null on every failure path.
    if (directDraw == nullptr)
        return DDERR_INVALIDOBJECT;
    HRESULT hr = directDraw->CreateSurface(desc, out);
    if (Failed(hr))
        return hr;
    // The primary is always made first; before it exists the screen format stands in for it.
    const bool makingPrimary = (desc->caps & DDSCAPS_PRIMARYSURFACE) != 0;
    SurfaceDesc primaryDesc;
    if (makingPrimary)
        (*out)->GetSurfaceDesc(&primaryDesc);
    else if (primarySurface != nullptr)
        primarySurface->GetSurfaceDesc(&primaryDesc);
    else
        primaryDesc.pixelFormat = directDraw->ScreenFormat();
    const PixelFormat& f = primaryDesc.pixelFormat;
    // Red must hold the highest bits: in 565, blue 0x1F < green 0x7E0 < red 0xF800.
    screenIsRGB = f.blueMask < f.greenMask && f.greenMask < f.redMask;
    gDisplayIsRGB = screenIsRGB;
    // The test uses the primary's format, so every surface is refused while the screen is neither
    // 16 nor 32 bits; the new surface is released and null is returned.
    if (f.bitCount != 16 && f.bitCount != 32) {
        (*out)->Release();
        *out = nullptr;
        return DDERR_INVALIDPIXELFORMAT;
    }
    return hr;
}

void DDInterface::ClearSurface(Surface* surface)
{
    if (surface == nullptr)
        return;
    SurfaceDesc desc;
    if (Failed(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY)))
        return;
    auto* row = static_cast<std::uint8_t*>(desc.surface);
    // Only the pixel bytes of each row are zeroed, and rows advance by pitch: a 32-bit surface 640
    // wide clears 2560 bytes per row.
    for (std::uint32_t y = 0; y < desc.height; ++y, row += desc.pitch)
        std::fill(row, row + desc.pixelFormat.bitCount / 8 * desc.width, 0);
    surface->Unlock(nullptr);
}

int DDInterface::Init(Window* window, bool isWindowed)
{
    ScopedCriticalSection lock(critSect);
    initialized = false;
    // Init can be repeated because earlier surfaces and images are dropped first.
    Cleanup();

    const HRESULT created = DirectDraw::Create(&directDraw);
    // The self test runs even when creation failed; creation's result is checked only after the
    // requested sizes are recorded and logged.
    if (Run3DTest(window) && host->on3DTestFirstRun)
        host->on3DTestFirstRun();

    hwnd = window;
    windowed = isWindowed;
    width = host->width;
    height = host->height;
    aspect.Set(width, height);
    const Rect32 desktop = DesktopSize();
    desktopWidth = desktop.width;
    desktopHeight = desktop.height;
    // Clamped to 1 so that a zero desktop size never puts a zero into the ratio.
    desktopAspect.Set(std::max(desktopWidth, 1), std::max(desktopHeight, 1));
    displayWidth = width;
    displayHeight = height;
    displayAspect = aspect;
    // Until corrected, the whole buffer is shown at its own size.
    presentRect = Rect(0, 0, width, height);
    if (host->setPresentRect)
        host->setPresentRect(presentRect);
    fullscreenBits = host->fullscreenBits;
    cursorShown = false;
    DebugLine("Application requests %4d x %4d [%2d:%2d]", width, height, aspect.numerator, aspect.denominator);

    if (CheckResult(created, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;

    const int windowResult = windowed ? InitWindowed() : InitFullScreen();
    if (windowResult != RESULT_OK)
        return windowResult;
    DebugLine("Draw buffer is       %4d x %4d [%2d:%2d]", width, height, aspect.numerator, aspect.denominator);

    MeasureRefreshRate();
    if (const int cursorResult = MakeCursorAreas(); cursorResult != RESULT_OK)
        return cursorResult;

    // The primary's format sets the channel layout that MeasurePixelFormat builds its tables from.
    if (primarySurface != nullptr) {
        SurfaceDesc desc;
        primarySurface->GetSurfaceDesc(&desc);
        if (desc.pixelFormat.bitCount != 16 && desc.pixelFormat.bitCount != 32)
            return RESULT_INVALID_COLORDEPTH;
        SetPixelFormat(static_cast<int>(desc.pixelFormat.bitCount), desc.pixelFormat.redMask,
                       desc.pixelFormat.greenMask, desc.pixelFormat.blueMask);
        MeasurePixelFormat();
    }
    // The screen image is rebuilt here with the current videoOnlyDraw choice.
    SetVideoOnlyDraw(videoOnlyDraw);

    // The renderer's own message is kept behind the prefix.
    if (is3D && !d3d->InitFromDisplay(this)) {
        errorText = "3D init error: " + d3d->ErrorText();
        return RESULT_3D_FAIL;
    }
    // Counts only inits that completed.
    ++initCount;
    initialized = true;
    return RESULT_OK;
}

// The off-screen surface the game draws into and the primary surface's clipper; both display kinds
// make them alike. `mode` names the kind in the diagnostics.
int DDInterface::CreateDrawSurfaceAndClipper(const char* mode)
{
    SurfaceDesc draw;
    draw.size = kSurfaceDescSize;
    draw.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    draw.width = static_cast<std::uint32_t>(width);
    draw.height = static_cast<std::uint32_t>(height);
    // A 3D display draws in video memory with 3D device caps; a 2D one draws in system memory.
    draw.caps = is3D ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE
                     : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckResult(CreateSurface(&draw, &drawSurface), (std::string("CreateSurface ") + mode + " DrawSurface").c_str()))
        return RESULT_SURFACE_FAIL;

    Clipper* clipper = nullptr;
    if (CheckResult(directDraw->CreateClipper(0, &clipper), (std::string("CreateClipper ") + mode).c_str()))
        return RESULT_FAIL;
    // The clipper is attached only if it accepts the window; this reference is dropped either way.
    if (Succeeded(clipper->SetHWnd(0, hwnd)))
        primarySurface->SetClipper(clipper);
    clipper->Release();
    return RESULT_OK;
}

int DDInterface::InitWindowed()
{
    DebugOutput(StrFormat("Hack aspect is                   [%2d:%2d]\n", host->windowedAspect.numerator,
                          host->windowedAspect.denominator));
    // Example: an 800x600 buffer with a 16:9 windowed aspect gives displayWidth 600*16/9 = 1066
    // and displayHeight 600.
    if (host->windowedAspectCorrection && AspectDiffers(host->windowedAspect, aspect)) {
        aspectCorrected = true;
        const Ratio r = host->windowedAspect;
        displayWidth = height * r.numerator / r.denominator;
        displayHeight = height;
        displayAspect = r;
        // The client area takes the new size around the same centre. Measured from the client's
        // present size, so that a window already corrected by an earlier Init stays where it is.
        if (hwnd != nullptr) {
            const Rect32 client = hwnd->Bounds();
            hwnd->SetClientArea({client.x - (displayWidth - client.width) / 2, client.y - (displayHeight - client.height) / 2,
                                 displayWidth, displayHeight});
        }
        if (host->stretchToAspect) {
            width = displayWidth;
            height = displayHeight;
            aspect = displayAspect;
            presentRect = Rect(0, 0, displayWidth, displayHeight);
        } else {
            // Centred, as in 800 wide inside 1066: x = (1066 - 800) / 2 = 133.
            presentRect = Rect((displayWidth - width) / 2, 0, width, height);
        }
        if (host->setPresentRect)
            host->setPresentRect(presentRect);
    }
    DebugLine("Window is            %4d x %4d [%2d:%2d]", displayWidth, displayHeight, displayAspect.numerator,
              displayAspect.denominator);
    directDraw->SetCooperativeLevel(hwnd, DDSCL_NORMAL);

    SurfaceDesc primary;
    primary.size = kSurfaceDescSize;
    primary.flags = DDSD_CAPS;
    primary.caps = DDSCAPS_PRIMARYSURFACE | (is3D ? DDSCAPS_3DDEVICE : 0);
    const HRESULT hr = CreateSurface(&primary, &primarySurface);
    // A screen that is neither 16 nor 32 bits gets its own code, apart from other surface
    // failures.
    if (hr == DDERR_INVALIDPIXELFORMAT) {
        CheckResult(hr, "CreateSurface Windowed Primary");
        return RESULT_INVALID_COLORDEPTH;
    }
    if (CheckResult(hr, "CreateSurface Windowed Primary"))
        return RESULT_SURFACE_FAIL;

    if (const int result = CreateDrawSurfaceAndClipper("Windowed"); result != RESULT_OK)
        return result;
    return RESULT_OK;
}

int DDInterface::InitFullScreen()
{
    DebugLine("Desktop is           %4d x %4d [%2d:%2d]", desktopWidth, desktopHeight, desktopAspect.numerator,
              desktopAspect.denominator);
    // Full-screen correction applies only to 3D displays, and the mode then takes the desktop's
    // size.
    if (is3D && AspectDiffers(desktopAspect, aspect) && host->aspectCorrectFullscreen) {
        aspectCorrected = true;
        displayWidth = desktopWidth;
        displayHeight = desktopHeight;
        displayAspect = desktopAspect;
        if (host->stretchToAspect) {
            aspect = displayAspect;
            // With a 1920x1080 desktop and an 800x600 buffer, the buffer widens to 600*16/9 =
            // 1066.
            width = height * aspect.numerator / aspect.denominator;
            presentRect = Rect(0, 0, displayWidth, displayHeight);
        } else {
            // Same example without stretching: width 800*1080/600 = 1440, height 1080, x = (1920 -
            // 1440) / 2 = 240.
            presentRect.width = width * displayHeight / height;
            presentRect.height = displayHeight;
            presentRect.x = (displayWidth - presentRect.width) / 2;
            presentRect.y = 0;
        }
    }
    DebugLine("Display is           %4d x %4d [%2d:%2d]", displayWidth, displayHeight, displayAspect.numerator,
              displayAspect.denominator);
    if (CheckResult(directDraw->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                    "SetCooperativeLevel FullScreen"))
        return RESULT_EXCLUSIVE_FAIL;
    if (CheckResult(directDraw->SetDisplayMode(displayWidth, displayHeight, fullscreenBits), "SetDisplayMode FullScreen"))
        return RESULT_DISPCHANGE_FAIL;

    SurfaceDesc primary;
    primary.size = kSurfaceDescSize;
    primary.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primary.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | (is3D ? DDSCAPS_3DDEVICE : 0);
    primary.backBufferCount = 1;
    if (CheckResult(CreateSurface(&primary, &primarySurface), "CreateSurface FullScreen Primary"))
        return RESULT_SURFACE_FAIL;
    if (CheckResult(primarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER, &secondarySurface), "GetAttachedSurface"))
        return RESULT_SURFACE_FAIL;
    // Zeroed so that the bars outside presentRect start blank in both buffers.
    if (aspectCorrected) {
        ClearSurface(primarySurface);
        ClearSurface(secondarySurface);
    }

    if (const int result = CreateDrawSurfaceAndClipper("FullScreen"); result != RESULT_OK)
        return result;
    // Without page flipping, the GDI surface is brought to the front.
    if (!host->pageFlippingAllowed)
        directDraw->FlipToGDISurface();
    return RESULT_OK;
}

void DDInterface::MeasureRefreshRate()
{
    std::uint32_t hz = 0;
    const HRESULT hr = directDraw->GetMonitorFrequency(&hz);
    refreshRate = static_cast<int>(std::min<std::uint32_t>(hz, 1000));
    // Rates outside 60..100 and failed queries fall back: 144 Hz becomes 100 and 50 Hz becomes 60.
    // Each fallback reports vsync as unusable.
    if (Failed(hr) || refreshRate < 60 || refreshRate > 100) {
        refreshRate = (Succeeded(hr) && refreshRate > 100) ? 100 : 60;
        if (host->setVSyncUnusable)
            host->setVSyncUnusable();
    }
    // 60 Hz gives 16 ms and 100 Hz gives 10 ms.
    millisPerRefresh = 1000 / refreshRate;
}

int DDInterface::MakeCursorAreas()
{
    SurfaceDesc desc;
    desc.size = kSurfaceDescSize;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = static_cast<std::uint32_t>(cursorAreaWidth);
    desc.height = static_cast<std::uint32_t>(cursorAreaHeight);
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (CheckResult(CreateSurface(&desc, &oldCursorArea), "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (CheckResult(CreateSurface(&desc, &newCursorArea), "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    // Each cursor area is wrapped in an image that borrows it; SetSurface adds a reference, so
    // Cleanup releases one through the image and one directly.
    oldCursorAreaImage = new DDImage(this);
    oldCursorAreaImage->SetSurface(oldCursorArea);
    oldCursorAreaImage->SetImageMode(false, false);
    newCursorAreaImage = new DDImage(this);
    newCursorAreaImage->SetSurface(newCursorArea);
    newCursorAreaImage->SetImageMode(false, false);
    return RESULT_OK;
}

void DDInterface::MeasurePixelFormat()
{
    // Shifts and widths come from NativeDisplay::SetPixelFormat, which finds the lowest set bit without
    // ever shifting by 32.
    const auto table = [](std::vector<int>& t, int bits) {
        // Entry i is min(i, max), so the sum of two channel values clamps: at 5 bits max is 31,
        // there are 63 entries, and index 40 gives 31.
        const int max = bits >= 31 ? 0x7FFFFFFF : (1 << bits) - 1;
        t.assign(static_cast<std::size_t>(2 * static_cast<long long>(max) + 1), 0);
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = std::min(static_cast<int>(i), max);
    };
    table(redSaturation, redBits);
    table(greenSaturation, greenBits);
    table(blueSaturation, blueBits);
    for (std::uint32_t v = 0; v < 256; ++v) {
        // Scales 0..255 into the mask's bit range: for red mask 0xF800, 128 gives 0x7C7C, masked
        // to 0x7800, and 255 gives 0xF800.
        redLookup[v] = static_cast<int>((v * redMask / 255) & redMask);
        greenLookup[v] = static_cast<int>((v * greenMask / 255) & greenMask);
        blueLookup[v] = static_cast<int>((v * blueMask / 255) & blueMask);
    }
}

void DDInterface::SetVideoOnlyDraw(bool videoOnly)
{
    ScopedCriticalSection lock(critSect);
    videoOnlyDraw = videoOnly;
    // The drawing target may change, so the primary no longer matches it.
    primaryInSync = false;
    // Only a full-screen Init sets a back buffer; otherwise a video-memory surface of the buffer
    // size is made here once, and if that fails drawing falls back to the draw surface.
    if (secondarySurface == nullptr && directDraw != nullptr) {
        SurfaceDesc desc;
        desc.size = kSurfaceDescSize;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = static_cast<std::uint32_t>(std::max(width, 1));
        desc.height = static_cast<std::uint32_t>(std::max(height, 1));
        desc.caps = DDSCAPS_VIDEOMEMORY;
        if (Failed(CreateSurface(&desc, &secondarySurface)))
            videoOnlyDraw = false;
    }
    // The screen image is recreated on each call so that it borrows the current target.
    delete screenImage;
    screenImage = new DDImage(this);
    Surface* target = videoOnlyDraw ? secondarySurface : drawSurface;
    if (target != nullptr)
        screenImage->SetSurface(target);
    // Set after SetSurface, which clears videoOnly.
    screenImage->videoOnly = videoOnlyDraw;
    screenImage->wantVideoMemory = videoOnlyDraw;
    screenImage->SetImageMode(false, false);
}

}  // namespace Vorn
