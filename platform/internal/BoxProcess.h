#pragma once

// The window library shows its message boxes from a forked copy of the process. While a box is up,
// that copy is made to end with the program (it would otherwise stay orphaned on the display), to let
// go of the program's own connection to the display at once (which would keep the program's windows
// on the screen for as long as the copy lives), and to be closable by a termination request.

namespace Vorn::Platform {

class BoxProcessWatch {
public:
    // parentDisplayFd: the program's connection to the display, or -1 when unknown.
    explicit BoxProcessWatch(int parentDisplayFd);
    ~BoxProcessWatch();
    BoxProcessWatch(const BoxProcessWatch&) = delete;
    BoxProcessWatch& operator=(const BoxProcessWatch&) = delete;

    // Whether CloseShownBox ended the box process while this watch was up.
    bool ClosedByTermination() const;
};

// Ends the process of the box that is up, if any, so that the call showing it returns. Safe in a
// signal handler.
void CloseShownBox();

// The file descriptor of the window library's connection to the display, found through the given
// window of the library (or any it knows), or -1 (SdlDisplayConnection.cpp).
int SdlDisplayConnectionFd(void* sdlWindow);

} // namespace Vorn::Platform
