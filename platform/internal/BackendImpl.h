#pragma once

// What each backend supplies to the platform layer. Not for use outside platform/.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Cursor.h"
#include "platform/Window.h"

namespace Vorn::Platform {

class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Minimise() = 0;
    virtual void Restore() = 0;
    virtual void BringToFront() = 0;
    virtual void SetTitle(const std::wstring& title) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual Rect32 Bounds() const = 0;
    // Takes a copy of the frame (the rows that changed, when the copy came from the same origin),
    // then shows the copy.
    virtual bool Upload(const FrameView& frame) = 0;
    virtual bool ShowUploaded() = 0;
    // The window's size as the window system shows it; a backend that learns it from resize
    // messages is told through SetShownSize.
    virtual void ShownSize(int& width, int& height) const = 0;
    virtual void SetShownSize(int, int) {}
    // The window system's window a GL context can draw into and swap (null: none); a frame shown that
    // way is told afterwards, so that the kept copy is not shown over it.
    virtual void* GlWindow() const { return nullptr; }
    virtual void ShownByGl() {}
    // The client area becomes the rectangle; the frame stays on the desktop's left and top.
    virtual void SetClientArea(const Rect32& area) { SetPosition(area.x, area.y); }
    // Minimised by the user through the window system.
    virtual bool IsMinimised() const { return false; }
    // The window system gives the window the keyboard focus: it is the active window.
    virtual bool HasFocus() const { return true; }
};

struct CursorShape {
    bool system = false;
    SystemCursor shape = SystemCursor::Arrow;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint8_t> andPlane;
    std::vector<uint8_t> xorPlane;
    void* native = nullptr;
};

class BackendImpl {
public:
    virtual ~BackendImpl() = default;
    virtual bool Init(std::string& error) = 0;
    virtual void Shutdown() = 0;
    virtual std::unique_ptr<NativeWindow> CreateNative(Window* owner, const WindowDesc& desc) = 0;
    virtual void PollInput(std::vector<Message>& out) = 0;
    virtual void SetCapture(Window* window) = 0;
    virtual void GetCursorPos(const Window* window, int& x, int& y) = 0;
    virtual bool IsCursorOver(const Window* window) = 0;
    virtual Rect32 WorkArea() = 0;
    virtual Rect32 DesktopSize() = 0;
    virtual int RefreshRate() = 0;
    virtual void MakeNativeCursor(CursorShape& cursor) = 0;
    virtual void FreeNativeCursor(CursorShape& cursor) = 0;
    virtual void ShowCursor(CursorShape* cursor) = 0;
    virtual int MessageBox(Window* owner, const std::wstring& text, const std::wstring& caption, uint32_t flags) = 0;
    virtual bool SetClipboard(const std::string& text) = 0;
    virtual std::string GetClipboard() = 0;
};

// The active backend, created on first use (InitBackend starts its window system).
BackendImpl& Backend();
std::unique_ptr<BackendImpl> MakeSdlBackend();
std::unique_ptr<BackendImpl> MakeHeadlessBackend();

// Functions run by every PeekMessage before the queue is read (listeners of the platform).
void AddPumpHook(const void* owner, std::function<void()> hook);
void RemovePumpHook(const void* owner);

// Live windows, for backends that translate native events.
std::vector<Window*> LiveWindows();

} // namespace Vorn::Platform
