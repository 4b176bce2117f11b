#pragma once

// Control of the headless backend for tests: scripted answers and input, frames kept for
// inspection. These functions do nothing useful on the SDL backend.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace Vorn::Platform::Headless {

struct ShownMessageBox {
    std::wstring text;
    std::wstring caption;
    uint32_t flags = 0;
    int answer = 0;
};

// A scripted answer that answers nothing: the process gets SIGTERM while the box is up, and the box
// then returns the button that closing it stands for.
constexpr int kTerminatedWhileShown = -1000;
// A scripted answer that answers nothing: the program's window is closed while the box is up (its
// close button, or the window manager's close), the box goes, returning the button that closing it
// stands for, and the close waits in the queue of the owner (of every window without an owner).
constexpr int kWindowClosedWhileShown = -1001;
void PushMessageBoxAnswer(int answer);
std::vector<ShownMessageBox> TakeShownMessageBoxes();

// The mouse position in client coordinates of every window, and whether it is over them.
void SetCursorPos(int x, int y, bool overWindow);

void SetDesktop(const Rect32& size, const Rect32& workArea, int refreshRate);

struct FrameCopy {
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    int width = 0;
    int height = 0;
    int presentCount = 0;
    // Rows the window took in (copied, or changed in the pixels it views), over all the frames it took: a
    // frame unchanged since the last one adds none, a frame changed in a band of rows adds that band.
    long long rowsTaken = 0;
    // Pixels it took in over all the frames: of a changed band only the columns that changed.
    long long pixelsTaken = 0;
    // The window's size as last shown, and where the frame was shown in it.
    int shownWidth = 0;
    int shownHeight = 0;
    Rect32 shown;
};
FrameCopy LastFrame(const Window* window);

// A message as the window system would send it, read by the next message pump: Msg::Size with
// SizeKind::Restored and the new size in lParam (a resize from outside), mouse messages in the
// coordinates of the window as shown.
void PushWindowSystemMessage(Window* window, uint32_t message, WParam wParam, LParam lParam);

// Whether the windows have the keyboard focus (true until a test says otherwise): with it off, another
// program is the active one.
void SetWindowsFocused(bool focused);

// Clears the scripted answers, the clipboard, the shown boxes and the desktop, cursor and focus settings.
void Reset();

} // namespace Vorn::Platform::Headless
