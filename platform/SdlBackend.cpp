// The real backend: windows, input, cursors, clipboard and message boxes through SDL2. Frames reach
// the screen scaled to the window keeping the aspect ratio (bars on two sides): through a streaming
// texture where the graphics card renders, in the window's own pixels where only the processor would;
// mouse positions map back through the same rectangle (Window::ShownToFramePoint).

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/TerminalText.h"
#include "platform/Window.h"
#include "platform/display/DirectDraw.h"
#include "platform/display/KeptFrame.h"
#include "platform/gl/Device3D.h"
#include "platform/internal/BackendImpl.h"
#include "platform/internal/BoxProcess.h"

namespace Vorn::Platform {

namespace {

int VirtualKeyFromSdl(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return Key::F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return Key::Numpad0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return Key::Back;
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT:
    case SDLK_RALT: return Key::Menu;
    case SDLK_PAUSE: return Key::Pause;
    case SDLK_CAPSLOCK: return Key::Capital;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_PAGEUP: return Key::Prior;
    case SDLK_PAGEDOWN: return Key::Next;
    case SDLK_END: return Key::End;
    case SDLK_HOME: return Key::Home;
    case SDLK_LEFT: return Key::Left;
    case SDLK_UP: return Key::Up;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PRINTSCREEN: return Key::Snapshot;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_KP_0: return Key::Numpad0;
    case SDLK_KP_MULTIPLY: return Key::Multiply;
    case SDLK_KP_PLUS: return Key::Add;
    case SDLK_KP_MINUS: return Key::Subtract;
    case SDLK_KP_PERIOD: return Key::Decimal;
    case SDLK_KP_DIVIDE: return Key::Divide;
    case SDLK_MINUS: return 0xBD;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_QUOTE: return 0xDE;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_BACKQUOTE: return 0xC0;
    default: return 0;
    }
}

// Keys whose press also types a control character.
// The character a key-down also sends, as a text field expects: Backspace, Tab, Enter and Escape
// always; with Ctrl held, a letter sends its control character (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24,
// Ctrl+Z 26), which the text input events never carry.
int ControlCharacterFor(int virtualKey, bool ctrlHeld)
{
    if (ctrlHeld && virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 1;
    switch (virtualKey) {
    case Key::Back: return 0x08;
    case Key::Tab: return 0x09;
    case Key::Return: return 0x0D;
    case Key::Escape: return 0x1B;
    default: return 0;
    }
}

WParam MouseFlags(uint32_t buttons)
{
    WParam flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MouseFlag::Left;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MouseFlag::Right;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MouseFlag::Middle;
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        flags |= MouseFlag::Shift;
    if (mod & KMOD_CTRL)
        flags |= MouseFlag::Control;
    return flags;
}

// How a window puts its frames on the screen. Through the graphics card where it has one: the frame is a
// texture, only its changed parts are uploaded, and the card scales it. Where the only renderer draws on
// the processor (a software GL driver or none), the card's way costs several times the frame: the window
// then paints the changed parts into its own pixels and hands the window system only those.
class SdlWindow : public NativeWindow {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, int width, int height)
        : mWindow(window), mRenderer(renderer), mWidth(width), mHeight(height)
    {
    }
    ~SdlWindow() override
    {
        if (mTexture)
            SDL_DestroyTexture(mTexture);
        if (mRenderer)
            SDL_DestroyRenderer(mRenderer);
        if (mWindow)
            SDL_DestroyWindow(mWindow);
    }
    void Show() override
    {
        if (mWindow)
            SDL_ShowWindow(mWindow);
    }
    void Hide() override
    {
        if (mWindow)
            SDL_HideWindow(mWindow);
    }
    void Minimise() override
    {
        if (mWindow)
            SDL_MinimizeWindow(mWindow);
    }
    void Restore() override
    {
        if (mWindow)
            SDL_RestoreWindow(mWindow);
    }
    void BringToFront() override
    {
        if (mWindow)
            SDL_RaiseWindow(mWindow);
    }
    void SetTitle(const std::wstring& title) override
    {
        if (mWindow)
            SDL_SetWindowTitle(mWindow, WideToUtf8(title).c_str());
    }
    void SetPosition(int x, int y) override
    {
        if (mWindow)
            SDL_SetWindowPosition(mWindow, x, y);
    }
    Rect32 Bounds() const override
    {
        Rect32 r{0, 0, mWidth, mHeight};
        if (mWindow) {
            SDL_GetWindowPosition(mWindow, &r.x, &r.y);
            SDL_GetWindowSize(mWindow, &r.width, &r.height);
        }
        return r;
    }
    // Only memory is touched here (the caller may hold the surfaces' lock): the window takes the changed
    // parts of the frame, and they reach the screen in ShowUploaded.
    bool Upload(const FrameView& frame) override
    {
        if (!mWindow || !frame.pixels)
            return true;
        mShownByGl = false;
        if (mRenderer) {
            // The texture is filled from a copy, outside the source's lock: the renderer is the window
            // system's.
            FrameView copied = frame;
            copied.keptUnder.reset();
            mKept.Take(copied);
            return true;
        }
        // Where the window's pixels show the frame at its own size, each band goes into them as soon as it
        // is taken, while it is in the cache (the pixels are memory; the window system is told later).
        const bool paintNow = mPixelsValid && !mPaintAll && mKept.Pending().Empty() &&
                              frame.width == mKept.Width() && frame.height == mKept.Height() &&
                              frame.format == mKept.Format() && mScaler.Fit().width == frame.width &&
                              mScaler.Fit().height == frame.height && DirectPixels(mSurface) &&
                              !SDL_MUSTLOCK(mSurface);
        mPaintedWhenTaken = paintNow;
        if (!paintNow) {
            mKept.Take(frame);
            return true;
        }
        mKept.Take(frame, [this](const Rect32& band) {
            mScaler.Paint(mKept, band, static_cast<uint32_t*>(mSurface->pixels), mSurface->pitch);
        });
        return true;
    }
    bool ShowUploaded() override
    {
        if (!mWindow)
            return true;
        return mRenderer ? ShowThroughRenderer() : ShowInOwnPixels();
    }
    void ShownSize(int& width, int& height) const override
    {
        if (mWindow)
            SDL_GetWindowSize(mWindow, &width, &height);
    }
    void* GlWindow() const override
    {
        return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_OPENGL) != 0 ? mWindow : nullptr;
    }
    void ShownByGl() override { mShownByGl = true; }
    bool ShownByGlLast() const { return mShownByGl; }
    bool IsMinimised() const override
    {
        return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
    }
    void SetClientArea(const Rect32& area) override
    {
        if (!mWindow)
            return;
        // Positions here are the client area's; the frame's borders stay on the desktop.
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) != 0)
            top = left = 0;
        SDL_SetWindowSize(mWindow, area.width, area.height);
        SDL_SetWindowPosition(mWindow, std::max(area.x - left, 0) + left, std::max(area.y - top, 0) + top);
        mPixelsValid = false;
    }
    bool HasFocus() const override { return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    SDL_Window* Handle() const { return mWindow; }

    // The window system changed the window's size: its pixels are made anew, the frame scaled to the
    // new size.
    void Resized() { mPixelsValid = false; }
    // The window system lost what the window showed (uncovered, mapped again): all of it goes again.
    void Exposed() { mShowAll = true; }

private:
    bool ShowThroughRenderer()
    {
        if (!mKept.Empty()) {
            const uint32_t format = SdlFormatOf(mKept.Format());
            if (!mTexture || mKept.Width() != mTextureWidth || mKept.Height() != mTextureHeight ||
                format != mTextureFormat) {
                if (mTexture)
                    SDL_DestroyTexture(mTexture);
                mTexture = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_STREAMING, mKept.Width(),
                                             mKept.Height());
                mTextureWidth = mKept.Width();
                mTextureHeight = mKept.Height();
                mTextureFormat = format;
                if (!mTexture)
                    return false;
                mKept.ClearPending();
                UploadPart({0, 0, mKept.Width(), mKept.Height()});
            }
            // The texture takes the copy's rows as they are (the renderer converts 16-bit rows on the way).
            const ChangedParts& pending = mKept.Pending();
            for (int i = 0; i < pending.Count(); ++i)
                UploadPart(pending[i]);
            mKept.ClearPending();
        }
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        if (mTexture) {
            int outWidth = 0, outHeight = 0;
            if (SDL_GetRendererOutputSize(mRenderer, &outWidth, &outHeight) != 0) {
                outWidth = mTextureWidth;
                outHeight = mTextureHeight;
            }
            const Rect32 fit = FitFrameInside(outWidth, outHeight, mTextureWidth, mTextureHeight);
            const SDL_Rect to{fit.x, fit.y, fit.width, fit.height};
            SDL_RenderCopy(mRenderer, mTexture, nullptr, &to);
        }
        SDL_RenderPresent(mRenderer);
        return true;
    }

    void UploadPart(const Rect32& part)
    {
        const SDL_Rect rect{part.x, part.y, part.width, part.height};
        const uint8_t* from = mKept.Pixels() + static_cast<size_t>(part.y) * mKept.PitchBytes() +
                              static_cast<size_t>(part.x) * FrameBytesPerPixel(mKept.Format());
        SDL_UpdateTexture(mTexture, &rect, from, mKept.PitchBytes());
    }

    bool ShowInOwnPixels()
    {
        SDL_Surface* surface = mSurface;
        if (!mPixelsValid) {
            // A new size gives new pixels: the window is painted whole.
            surface = SDL_GetWindowSurface(mWindow);
            if (!surface)
                return false;
            mSurface = surface;
            mPixelsValid = true;
            mPaintAll = true;
        }
        const bool locked = SDL_MUSTLOCK(surface) != 0;
        if (locked && SDL_LockSurface(surface) != 0)
            return false;
        // The frame may be the source's own pixels: painted under its lock, shown without it.
        KeptFrame::Reading reading = mKept.Read();
        // The window's pixels are 0x??RRGGBB nearly everywhere; others are painted through a picture of
        // that layout and converted.
        const SDL_PixelFormat* layout = surface->format;
        const bool direct = DirectPixels(surface);
        uint32_t* picture = static_cast<uint32_t*>(surface->pixels);
        int picturePitch = surface->pitch;
        if (!direct) {
            mPicture.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
            picture = mPicture.data();
            picturePitch = surface->w * 4;
        }
        const Rect32 fit = mKept.Empty() ? Rect32{0, 0, 0, 0}
                                         : FitFrameInside(surface->w, surface->h, mKept.Width(), mKept.Height());
        const Rect32 before = mScaler.Fit();
        mScaler.Set(mKept.Width(), mKept.Height(), fit);
        if (fit.x != before.x || fit.y != before.y || fit.width != before.width || fit.height != before.height)
            mPaintAll = true;

        std::vector<SDL_Rect> shown;
        if (mPaintAll) {
            PaintBars(picture, picturePitch, surface->w, surface->h, fit);
            if (!mKept.Empty())
                mScaler.Paint(mKept, {0, 0, mKept.Width(), mKept.Height()}, picture, picturePitch);
            shown.push_back({0, 0, surface->w, surface->h});
        } else {
            const ChangedParts& pending = mKept.Pending();
            for (int i = 0; i < pending.Count(); ++i) {
                const Rect32 part = mScaler.ShownPart(pending[i]);
                if (part.width <= 0 || part.height <= 0)
                    continue;
                if (!mPaintedWhenTaken)
                    mScaler.Paint(mKept, pending[i], picture, picturePitch);
                shown.push_back({part.x, part.y, part.width, part.height});
            }
        }
        if (!direct) {
            for (const SDL_Rect& r : shown)
                SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888,
                                  mPicture.data() + static_cast<size_t>(r.y) * surface->w + r.x, surface->w * 4,
                                  layout->format,
                                  static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                                      static_cast<size_t>(r.x) * layout->BytesPerPixel,
                                  surface->pitch);
        }
        mKept.ClearPending();
        reading.End();
        if (locked)
            SDL_UnlockSurface(surface);
        mPaintAll = false;
        mPaintedWhenTaken = false;
        if (mShowAll) {
            shown.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
            mShowAll = false;
        }
        if (shown.empty())
            return true;
        return SDL_UpdateWindowSurfaceRects(mWindow, shown.data(), static_cast<int>(shown.size())) == 0;
    }

    static bool DirectPixels(const SDL_Surface* surface)
    {
        const SDL_PixelFormat* layout = surface != nullptr ? surface->format : nullptr;
        return layout != nullptr && layout->BytesPerPixel == 4 && layout->Rmask == 0xFF0000 &&
               layout->Gmask == 0xFF00 && layout->Bmask == 0xFF;
    }

    static uint32_t SdlFormatOf(FrameFormat format)
    {
        switch (format) {
        case FrameFormat::R5G6B5: return SDL_PIXELFORMAT_RGB565;
        case FrameFormat::X1R5G5B5: return SDL_PIXELFORMAT_RGB555;
        default: return SDL_PIXELFORMAT_RGB888;
        }
    }

    SDL_Window* mWindow;
    SDL_Renderer* mRenderer;
    KeptFrame mKept;
    // Through the renderer.
    SDL_Texture* mTexture = nullptr;
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    uint32_t mTextureFormat = 0;
    // In the window's own pixels: the library's surface, valid until the window's size changes.
    SDL_Surface* mSurface = nullptr;
    bool mPixelsValid = false;
    bool mPaintAll = true;
    bool mShowAll = false;
    // The pending parts are in the window's pixels already.
    bool mPaintedWhenTaken = false;
    FrameScaler mScaler;
    std::vector<uint32_t> mPicture;
    bool mShownByGl = false;
    int mWidth;
    int mHeight;
};

SDL_SystemCursor SdlCursorFor(SystemCursor shape)
{
    switch (shape) {
    case SystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Xlib ends the process from inside whatever call noticed that the X server went away. Its
// I/O-error handler is taken over, so that the program's own end runs instead; SDL loaded the
// library itself, so its functions are looked up in the copy already in the process.
using XIOErrorHandler = int (*)(void*);

int OnDisplayConnectionLost(void*)
{
    // A box process only reports its answer and ends: the program's ending is not its business.
    EndBoxProcessOnDisplayLoss();
    RunDisplayLostHandler();
    std::_Exit(1);
}

void TakeOverDisplayLoss()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0)
        return;
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto* setHandler = reinterpret_cast<SetHandler>(dlsym(library, "XSetIOErrorHandler")))
        setHandler(&OnDisplayConnectionLost);
    dlclose(library);
}

// Where no box can be shown its text goes to the terminal, which is given no control byte: the text
// can hold names and values the user gave.
void WriteBoxToTerminal(const SDL_MessageBoxData& data)
{
    std::fprintf(stderr, "%s: %s\n", TerminalText(data.title, LineBreaks::Kept).c_str(),
                 TerminalText(data.message, LineBreaks::Kept).c_str());
}

bool NamedInEnvironment(const char* name)
{
    const char* value = SDL_getenv(name);
    return value && *value;
}

class SdlBackend : public BackendImpl {
public:
    bool Init(std::string& error) override
    {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // With no display named and no driver asked for there is nothing to show on; the library's
        // probing would only put the display libraries' own complaints on the terminal first.
        if (!NamedInEnvironment("DISPLAY") && !NamedInEnvironment("WAYLAND_DISPLAY") &&
            !NamedInEnvironment("SDL_VIDEODRIVER")) {
            error = "no display found";
            return false;
        }
        // A window's own pixels are the window system's (shared memory on a local display), not a
        // texture of a renderer the library would pick for them: that renderer is the one avoided there.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Without a display the library falls back to drivers that show nothing; only take
        // them when asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
        if (invisible && !(wanted && SDL_strcmp(wanted, driver) == 0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            error = "no display found";
            return false;
        }
        SDL_StartTextInput();
        TakeOverDisplayLoss();
        mEventThread = std::this_thread::get_id();
        return true;
    }

    void Shutdown() override
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        mByWindowId.clear();
        mNatives.clear();
        // The last user of the library also releases what it keeps process-wide.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }

    std::unique_ptr<NativeWindow> CreateNative(Window* owner, const WindowDesc& desc) override
    {
        if (desc.style == WindowStyle::Hidden)
            return std::make_unique<SdlWindow>(nullptr, nullptr, desc.width, desc.height);
        uint32_t flags = SDL_WINDOW_HIDDEN;
        int x = desc.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : desc.x;
        int y = desc.y < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : desc.y;
        int width = desc.width;
        int height = desc.height;
        if (desc.style == WindowStyle::FullScreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Without a window manager nobody resizes the window to the desktop, while the renderer
            // still scales the frame for the desktop's size: made at the desktop's size, the window
            // covers the screen either way.
            SDL_Rect desktop;
            if (SDL_GetDisplayBounds(0, &desktop) == 0) {
                x = desktop.x;
                y = desktop.y;
                width = desktop.w;
                height = desktop.h;
            }
        }
        SDL_Window* window = SDL_CreateWindow(WideToUtf8(desc.title).c_str(), x, y, width, height, flags);
        if (!window)
            return nullptr;
        SDL_Renderer* renderer = nullptr;
        if (!OnlySoftwareRendering()) {
            renderer = SDL_CreateRenderer(window, -1, 0);
            SDL_RendererInfo info{};
            if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
            }
        }
        // Without a renderer the window shows its frames in its own pixels; only a window that has
        // neither cannot show anything.
        if (!renderer && !SDL_GetWindowSurface(window))
            renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer && !SDL_GetWindowSurface(window)) {
            SDL_DestroyWindow(window);
            return nullptr;
        }
        mByWindowId[SDL_GetWindowID(window)] = owner;
        auto native = std::make_unique<SdlWindow>(window, renderer, desc.width, desc.height);
        mNatives[owner] = native.get();
        return native;
    }

    // True where every renderer would draw on the processor: the GL driver is one the display's
    // environment names as such, or there is no GL at all. Without that knowledge the library's own
    // choice of renderer stands.
    static bool OnlySoftwareRendering()
    {
        if (!DisplayEnvironment::KnowsSoftwareDrivers())
            return false;
        const std::string driver = GlDriverDescription();
        return driver.empty() || DisplayEnvironment::IsSoftwareDriver(driver);
    }

    void PollInput(std::vector<Message>& out) override
    {
        ForgetDeadWindows();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Translate(event, out);
    }

    void SetCapture(Window* window) override { SDL_CaptureMouse(window ? SDL_TRUE : SDL_FALSE); }

    void GetCursorPos(const Window* window, int& x, int& y) override
    {
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        x = gx;
        y = gy;
        SdlWindow* native = NativeOf(window);
        if (!native || !native->Handle())
            return;
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(native->Handle(), &wx, &wy);
        x = gx - wx;
        y = gy - wy;
        window->ShownToFramePoint(x, y);
    }

    bool IsCursorOver(const Window* window) override
    {
        SdlWindow* native = NativeOf(window);
        return native && native->Handle() && SDL_GetMouseFocus() == native->Handle();
    }

    Rect32 WorkArea() override
    {
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0)
            return DesktopSize();
        return {r.x, r.y, r.w, r.h};
    }

    Rect32 DesktopSize() override
    {
        SDL_Rect r{0, 0, 0, 0};
        SDL_GetDisplayBounds(0, &r);
        return {r.x, r.y, r.w, r.h};
    }

    int RefreshRate() override
    {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return mode.refresh_rate;
    }

    void MakeNativeCursor(CursorShape& cursor) override
    {
        if (cursor.system) {
            cursor.native = SDL_CreateSystemCursor(SdlCursorFor(cursor.shape));
            return;
        }
        // The window system's planes: mask set = drawn; data set with mask clear = inverted.
        uint8_t data[kMonoCursorPlaneBytes];
        uint8_t mask[kMonoCursorPlaneBytes];
        for (int i = 0; i < kMonoCursorPlaneBytes; ++i) {
            data[i] = static_cast<uint8_t>(~(cursor.andPlane[static_cast<size_t>(i)] ^ cursor.xorPlane[static_cast<size_t>(i)]));
            mask[i] = static_cast<uint8_t>(~cursor.andPlane[static_cast<size_t>(i)]);
        }
        cursor.native = SDL_CreateCursor(data, mask, kMonoCursorSize, kMonoCursorSize, cursor.hotX, cursor.hotY);
    }

    void FreeNativeCursor(CursorShape& cursor) override
    {
        if (cursor.native)
            SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor.native));
        cursor.native = nullptr;
    }

    void ShowCursor(CursorShape* cursor) override
    {
        if (!cursor || !cursor->native) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SetCursor(static_cast<SDL_Cursor*>(cursor->native));
        SDL_ShowCursor(SDL_ENABLE);
    }

    int MessageBox(Window* owner, const std::wstring& text, const std::wstring& caption, uint32_t flags) override
    {
        std::vector<SDL_MessageBoxButtonData> buttons;
        switch (flags & 0x0F) {
        case MessageBoxFlag::YesNo:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MessageBoxAnswer::Yes, "Yes"},
                       {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MessageBoxAnswer::No, "No"}};
            break;
        case MessageBoxFlag::YesNoCancel:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MessageBoxAnswer::Yes, "Yes"},
                       {0, MessageBoxAnswer::No, "No"},
                       {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MessageBoxAnswer::Cancel, "Cancel"}};
            break;
        case MessageBoxFlag::OkCancel:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MessageBoxAnswer::Ok, "OK"},
                       {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MessageBoxAnswer::Cancel, "Cancel"}};
            break;
        default:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                        MessageBoxAnswer::Ok, "OK"}};
            break;
        }
        uint32_t kind = SDL_MESSAGEBOX_INFORMATION;
        if ((flags & 0xF0) == MessageBoxFlag::IconError)
            kind = SDL_MESSAGEBOX_ERROR;
        else if ((flags & 0xF0) == MessageBoxFlag::IconWarning)
            kind = SDL_MESSAGEBOX_WARNING;
        const std::string title = WideToUtf8(caption);
        const std::string message = WideToUtf8(text);
        SdlWindow* native = NativeOf(owner);
        SDL_MessageBoxData data{kind, native ? native->Handle() : nullptr, title.c_str(), message.c_str(),
                                static_cast<int>(buttons.size()), buttons.data(), nullptr};
        const int escapeAnswer = buttons.back().buttonid;
        const int displayFd = SdlDisplayConnectionFd(data.window);
        if (displayFd >= 0 && std::this_thread::get_id() == mEventThread) {
            if (const std::optional<int> answer = ShowBoxReadingEvents(data, displayFd, escapeAnswer))
                return *answer;
        }
        // Elsewhere the library's own box call waits, and the program's window events wait with it.
        int answer = escapeAnswer;
        const BoxProcessWatch watch(displayFd);
        if (SDL_ShowMessageBox(&data, &answer) != 0) {
            // Closed by a termination request: as if by the escape button. Otherwise no box could be
            // shown (no window system), and the text still has to reach someone.
            if (!watch.ClosedByTermination())
                WriteBoxToTerminal(data);
            answer = escapeAnswer;
        } else if (answer < 0) {
            answer = escapeAnswer;
        }
        return answer;
    }

    bool SetClipboard(const std::string& text) override
    {
        std::wstring wide;
        for (const char c : text)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return SDL_SetClipboardText(WideToUtf8(wide).c_str()) == 0;
    }

    std::string GetClipboard() override
    {
        char* raw = SDL_GetClipboardText();
        if (!raw)
            return {};
        const std::wstring wide = Utf8ToWide(raw);
        SDL_free(raw);
        std::string out;
        for (const wchar_t c : wide)
            out += static_cast<uint32_t>(c) < 256 ? static_cast<char>(c) : '?';
        return out;
    }

private:
    // The box is shown by a process of its own while this thread goes on reading the program's window
    // events: a close of its window (its close button, the window manager's close) closes the box and
    // stays queued, to end the program as a close does once the box call has returned. Input to the
    // program's windows meanwhile is dropped, as the box is modal; other events wait for the program.
    // The library's own box call does the same around the box: the cursor shown, the mouse let go,
    // keys held let go.
    // Returns nothing when no process could be started for the box.
    std::optional<int> ShowBoxReadingEvents(const SDL_MessageBoxData& data, int displayFd, int escapeAnswer)
    {
        SDL_Window* focus = SDL_GetKeyboardFocus();
        const bool captured = focus && (SDL_GetWindowFlags(focus) & SDL_WINDOW_MOUSE_CAPTURE) != 0;
        const SDL_bool relative = SDL_GetRelativeMouseMode();
        // Done here, before the fork, so that the box process's own box call finds nothing to do on
        // the program's display connection before its box.
        SDL_CaptureMouse(SDL_FALSE);
        SDL_SetRelativeMouseMode(SDL_FALSE);
        const int cursorShown = SDL_ShowCursor(SDL_ENABLE);

        const OwnBoxOutcome outcome = ShowBoxInOwnProcess(
            displayFd, [&data](int& answer) { return SDL_ShowMessageBox(&data, &answer); },
            [] {
                SDL_PumpEvents();
                SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
                return CloseEventQueued();
            });

        SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
        SDL_ResetKeyboard();
        if (focus && !outcome.closedByWindow)
            SDL_RaiseWindow(focus);
        if (captured)
            SDL_CaptureMouse(SDL_TRUE);
        SDL_ShowCursor(cursorShown);
        SDL_SetRelativeMouseMode(relative);

        if (!outcome.ran)
            return std::nullopt;
        if (outcome.answered && outcome.answer >= 0)
            return outcome.answer;
        // Closed by a termination request or a close of the program's window: as if by the escape
        // button. Otherwise no box could be shown, and the text still has to reach someone.
        if (!outcome.closedByWindow && !outcome.closedByTermination && !outcome.answered)
            WriteBoxToTerminal(data);
        return escapeAnswer;
    }

    static bool CloseEventQueued()
    {
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
            return true;
        const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        if (count <= 0)
            return false;
        std::vector<SDL_Event> events(static_cast<size_t>(count));
        const int peeked = SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < peeked; ++i) {
            if (events[static_cast<size_t>(i)].window.event == SDL_WINDOWEVENT_CLOSE)
                return true;
        }
        return false;
    }

    SdlWindow* NativeOf(const Window* window)
    {
        if (!window)
            return nullptr;
        auto found = mNatives.find(window);
        return found == mNatives.end() ? nullptr : found->second;
    }

    void ForgetDeadWindows()
    {
        const std::vector<Window*> live = LiveWindows();
        auto isLive = [&live](const Window* w) { return std::find(live.begin(), live.end(), w) != live.end(); };
        std::erase_if(mNatives, [&](const auto& entry) { return !isLive(entry.first); });
        std::erase_if(mByWindowId, [&](const auto& entry) { return !isLive(entry.second); });
    }

    Window* WindowFor(uint32_t windowId)
    {
        auto found = mByWindowId.find(windowId);
        if (found != mByWindowId.end())
            return found->second;
        return mByWindowId.empty() ? nullptr : mByWindowId.begin()->second;
    }

    void Translate(const SDL_Event& event, std::vector<Message>& out)
    {
        switch (event.type) {
        case SDL_QUIT:
            for (auto& entry : mByWindowId)
                out.push_back({entry.second, Msg::Close, 0, 0});
            break;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(event.key, out);
            break;
        case SDL_TEXTINPUT:
            if (Window* w = WindowFor(event.text.windowID)) {
                for (const wchar_t c : Utf8ToWide(event.text.text))
                    out.push_back({w, Msg::Char, static_cast<WParam>(c), 1});
            }
            break;
        case SDL_MOUSEMOTION:
            if (Window* w = WindowFor(event.motion.windowID))
                out.push_back({w, Msg::MouseMove, MouseFlags(event.motion.state),
                               MakePointParam(event.motion.x, event.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(event.button, out);
            break;
        case SDL_MOUSEWHEEL:
            if (Window* w = WindowFor(event.wheel.windowID)) {
                int delta = event.wheel.y;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    delta = -delta;
                int x = 0, y = 0;
                SDL_GetGlobalMouseState(&x, &y);
                out.push_back({w, Msg::MouseWheel, MakeWheelParam(delta * 120, MouseFlags(SDL_GetMouseState(nullptr, nullptr))),
                               MakePointParam(x, y)});
            }
            break;
        default:
            break;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out)
    {
        Window* w = WindowFor(event.windowID);
        if (!w)
            return;
        switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: out.push_back({w, Msg::Close, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({w, Msg::ActivateApp, 1, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({w, Msg::ActivateApp, 0, 0}); break;
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back({w, Msg::Size, SizeKind::Minimised, 0}); break;
        case SDL_WINDOWEVENT_MAXIMIZED: out.push_back({w, Msg::Size, SizeKind::Maximised, 0}); break;
        case SDL_WINDOWEVENT_RESTORED: out.push_back({w, Msg::Size, SizeKind::Restored, 0}); break;
        case SDL_WINDOWEVENT_MOVED: out.push_back({w, Msg::Move, 0, MakePointParam(event.data1, event.data2)}); break;
        case SDL_WINDOWEVENT_EXPOSED:
            // What the window showed is gone: the kept frame is shown again at once, all of it.
            if (SdlWindow* native = NativeOf(w); native && !native->ShownByGlLast()) {
                native->Exposed();
                native->ShowUploaded();
            }
            out.push_back({w, Msg::Paint, 0, 0});
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Resized from outside (a tiling window manager ignores the fixed size, full screen takes the
            // desktop's): the kept frame is shown again at once, fitted to the new size; mouse positions
            // map through the same fit.
            if (SdlWindow* native = NativeOf(w)) {
                native->Resized();
                if (!native->ShownByGlLast())
                    native->ShowUploaded();
            }
            break;
        default: break;
        }
    }

    void TranslateKey(const SDL_KeyboardEvent& event, std::vector<Message>& out)
    {
        Window* w = WindowFor(event.windowID);
        const int key = VirtualKeyFromSdl(event.keysym.sym);
        if (!w || key == 0)
            return;
        const bool down = event.type == SDL_KEYDOWN;
        const bool alt = (event.keysym.mod & KMOD_ALT) != 0 || key == Key::Menu || key == Key::F1 + 9;
        LParam flags = 1;
        if (event.repeat)
            flags |= static_cast<LParam>(1) << 30;
        if (!down)
            flags |= static_cast<LParam>(3) << 30;
        if (alt)
            flags |= static_cast<LParam>(1) << 29;
        const uint32_t kind = alt ? (down ? Msg::SysKeyDown : Msg::SysKeyUp) : (down ? Msg::KeyDown : Msg::KeyUp);
        out.push_back({w, kind, static_cast<WParam>(key), flags});
        if (down && !alt) {
            if (const int ch = ControlCharacterFor(key, (event.keysym.mod & KMOD_CTRL) != 0))
                out.push_back({w, Msg::Char, static_cast<WParam>(ch), 1});
        }
    }

    void TranslateButton(const SDL_MouseButtonEvent& event, std::vector<Message>& out)
    {
        Window* w = WindowFor(event.windowID);
        if (!w)
            return;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const bool twice = down && event.clicks >= 2;
        uint32_t kind = 0;
        switch (event.button) {
        case SDL_BUTTON_LEFT: kind = down ? (twice ? Msg::LButtonDblClk : Msg::LButtonDown) : Msg::LButtonUp; break;
        case SDL_BUTTON_RIGHT: kind = down ? (twice ? Msg::RButtonDblClk : Msg::RButtonDown) : Msg::RButtonUp; break;
        case SDL_BUTTON_MIDDLE: kind = down ? Msg::MButtonDown : Msg::MButtonUp; break;
        default: return;
        }
        out.push_back({w, kind, MouseFlags(SDL_GetMouseState(nullptr, nullptr)), MakePointParam(event.x, event.y)});
    }

    std::map<uint32_t, Window*> mByWindowId;
    std::map<const Window*, SdlWindow*> mNatives;
    // The thread that set the library up: the only one that may read its events.
    std::thread::id mEventThread;
};

} // namespace

std::unique_ptr<BackendImpl> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

} // namespace Vorn::Platform
