#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Messages.h"

namespace Vorn::Platform {

class NativeWindow;

enum class WindowStyle {
    Hidden,     // never shown: a target for messages only
    Windowed,   // a framed window of the given client size
    FullScreen, // covers the screen; the frame is scaled to fit keeping its aspect ratio
};

struct WindowDesc {
    std::wstring title;
    WindowStyle style = WindowStyle::Windowed;
    int x = -1; // -1: centred
    int y = -1;
    int width = 640;
    int height = 480;
    bool allowMaximise = false;
};

// The window procedure: every message dispatched to a window goes through it.
using WindowProcedure = std::function<MsgResult(Window*, uint32_t, WParam, LParam)>;

struct Rect32 {
    int x = 0, y = 0, width = 0, height = 0;
};

// How a frame's pixels are laid out: 32-bit 0x??RRGGBB (the top byte is ignored), 16-bit 5-6-5 or
// 16-bit x-5-5-5.
enum class FrameFormat { X888, R5G6B5, X1R5G5B5 };

// A frame to show, pitch in bytes. A source that shows its frames again and again (the display's
// primary surface) names itself as `origin` and says which rectangles changed since its last frame
// (`changedCount` of them at `changed`; none changed when the count is 0); a window whose copy came
// from the same origin at the same size takes only those, and shows only those again where its window
// system lets it. A count below 0 says nothing is known: the whole frame is taken.
struct FrameView {
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0;
    FrameFormat format = FrameFormat::X888;
    const void* origin = nullptr;
    const Rect32* changed = nullptr;
    int changedCount = -1;
    // A source may still be filling its rows when the window takes them (the primary surface copying
    // its frame in): a window calls PrepareRows for rows before it reads them, a band at a time, so each
    // band is read back while it is still in the cache instead of in a second pass over the frame.
    void (*prepare)(void* context, int top, int bottom) = nullptr;
    void* prepareContext = nullptr;
    // A source whose pixels go on holding its last frame after the present (the display's primary
    // surface) names the lock it writes them under: a window may then keep a view of them in place of a
    // copy, and reads them under that lock. Before that memory is freed or comes to hold anything but the
    // source's frames, the source has every view of it turned into a copy (LetGoOfFramePixels).
    std::shared_ptr<std::recursive_mutex> keptUnder = nullptr;

    void PrepareRows(int top, int bottom) const
    {
        if (prepare != nullptr && top < bottom)
            prepare(prepareContext, top, bottom);
    }
    // Rows per band: a few tens of kilobytes, which the first-level cache holds twice over.
    static int BandRows(int rowBytes) { return rowBytes >= 24576 ? 1 : 24576 / (rowBytes > 0 ? rowBytes : 1); }
};

// The largest rectangle of the frame's shape that fits the area, centred in it: how a frame is shown
// in a window of another size, with bars on two sides.
Rect32 FitFrameInside(int areaWidth, int areaHeight, int frameWidth, int frameHeight);

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetProcedure(WindowProcedure procedure);
    void SetUserData(void* data);
    void* UserData() const;

    void Show();
    void Hide();
    bool IsVisible() const;
    void Minimise();
    void Restore();
    bool IsMinimised() const;
    // As the last Msg::Size dispatched to the window left it.
    bool IsMaximised() const;
    // The window system gives this window the keyboard focus: it is the active window.
    bool HasFocus() const;
    // Asks the window system to raise the window and give it the keyboard focus.
    void BringToFront();
    void SetTitle(const std::wstring& title);
    void SetPosition(int x, int y);
    Rect32 Bounds() const;
    // Moves and sizes the window so that its client area is the given rectangle (desktop
    // coordinates); the frame around it is kept from starting left of or above the desktop.
    void SetClientArea(const Rect32& area);
    WindowStyle Style() const;

    // A Msg::Timer with wParam = id arrives every periodMs (repeats are merged while one waits).
    void SetTimer(uint32_t id, uint32_t periodMs);
    void KillTimer(uint32_t id);

    // Shows a frame; it is scaled to the window's client area keeping the aspect ratio.
    bool Present(const FrameView& frame);
    // Present in two steps: the window takes its copy of the frame's pixels, then shows its copy.
    // Only the first reads the frame's memory; only the second waits on the window system.
    bool Upload(const FrameView& frame);
    bool ShowUploaded();

    // The client size the program draws for (its frames' size). The window system may show the
    // window at another size, set from outside (a tiling window manager, full screen): the frame is
    // then scaled into FitFrameInside of that size, and mouse positions map back through it.
    int FrameWidth() const { return mDesc.width; }
    int FrameHeight() const { return mDesc.height; }
    // Where the frame shows inside the window as the window system shows it now.
    Rect32 ShownFrameRect() const;
    // A point in the shown window's coordinates to the frame's.
    void ShownToFramePoint(int& x, int& y) const;

    NativeWindow* Native() const { return mNative.get(); }

private:
    friend std::unique_ptr<Window> CreateAppWindow(const WindowDesc&);
    friend MsgResult DispatchMessage(const Message&);
    friend bool PeekMessage(Message&);
    friend void GetPublishedCursorPos(const Window*, int&, int&);
    explicit Window(const WindowDesc& desc);

    WindowDesc mDesc;
    WindowProcedure mProcedure;
    void* mUserData = nullptr;
    std::unique_ptr<NativeWindow> mNative;
    bool mVisible = false;
    bool mMinimised = false;
    bool mMaximised = false;
    int mPublishedCursorX = 0;
    int mPublishedCursorY = 0;
    uint32_t mTimerId = 0;
    uint32_t mTimerPeriod = 0;
    uint32_t mTimerDue = 0;
};

// Called on the main thread when the connection to the window system is lost for good; the
// process ends right after it returns. The window system must not be used from it.
void SetDisplayLostHandler(std::function<void()> handler);
// For the backends: runs the handler, if one is set.
void RunDisplayLostHandler();

// Null when the backend cannot make the window.
std::unique_ptr<Window> CreateAppWindow(const WindowDesc& desc);

// Message pump. PeekMessage collects the backend's input, posted messages and due timers and
// removes the next message; false when there is none.
bool PeekMessage(Message& out);
MsgResult DispatchMessage(const Message& message);
// Queues a message for a window; safe from any thread. A null window reaches every window.
void PostMessage(Window* window, uint32_t message, WParam wParam, LParam lParam);
// Calls the window procedure at once.
MsgResult SendMessage(Window* window, uint32_t message, WParam wParam, LParam lParam);
// What happens to a message the procedure does not handle itself.
MsgResult DefaultWindowProc(Window* window, uint32_t message, WParam wParam, LParam lParam);
// A message number unique to the name within the process (the same name gives the same number).
uint32_t RegisterMessage(const std::string& name);

// Mouse capture: while captured, the window keeps getting mouse messages outside its area.
void SetCapture(Window* window);
void ReleaseCapture();
Window* GetCapture();

// The mouse position in the window's client coordinates, and whether the mouse is over the
// window's client area.
void GetCursorPos(const Window* window, int& x, int& y);
// The window system is asked on the main thread only: each pump records the pointer position in
// every window's coordinates, and other threads read that record here (0, 0 for a dead window).
void GetPublishedCursorPos(const Window* window, int& x, int& y);
bool IsCursorOverWindow(const Window* window);

// The desktop's usable area (work area) and full size.
Rect32 DesktopWorkArea();
Rect32 DesktopSize();
// The desktop's refresh rate in Hz (0 when unknown).
int DesktopRefreshRate();

} // namespace Vorn::Platform
