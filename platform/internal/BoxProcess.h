#pragma once

// The window library shows its message boxes from a forked copy of the process. While a box is up,
// that copy is made to end with the program (it would otherwise stay orphaned on the display), to let
// go of the program's own connection to the display at once (which would keep the program's windows
// on the screen for as long as the copy lives), and to be closable by a termination request.
//
// Where the program can, it forks that copy itself (ShowBoxInOwnProcess) and waits for it on its own
// thread, reading its window's events meanwhile, so that a close of its window is seen while a box is
// up. No other thread may touch the display while the copy is forked: one holding the display
// library's locks at that moment would leave them held in the copy, which then hangs opening its own
// display.

#include <functional>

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

struct OwnBoxOutcome {
    bool ran = false;                 // false: no process could be started; nothing was shown
    bool answered = false;            // the box process reported an answer
    int answer = 0;
    bool closedByWindow = false;      // ended because closeWanted said so
    bool closedByTermination = false; // ended by CloseShownBox (a termination request)
};

// Forks the box process and runs show in it, which shows the box and stores the button chosen in
// answer, returning 0 on success (as the window library's box call does); the answer is reported
// back through a pipe. Meanwhile the calling thread polls that pipe and, between polls (about every
// 50 ms, and whenever the display connection has something to read), calls closeWanted, which reads
// the program's window events and says whether the box must go because the program's window was
// closed. In the box process the program's display connection (parentDisplayFd, or -1) is replaced
// by an empty one, so that nothing the box process does reaches the program's connection, and the
// process ends with the program.
OwnBoxOutcome ShowBoxInOwnProcess(int parentDisplayFd, const std::function<int(int& answer)>& show,
                                  const std::function<bool()>& closeWanted);

// Whether this process is a box process (ShowBoxInOwnProcess's, or a process it forked).
bool InBoxProcess();

// In a box process whose display connection went away: reports the answer if the box had one (the
// window library may still touch the connection it was given after its box is answered) and ends
// the process. Returns at once elsewhere.
void EndBoxProcessOnDisplayLoss();

// Ends the process of the box that is up, if any, so that the call showing it returns. Safe in a
// signal handler.
void CloseShownBox();

// The file descriptor of the window library's connection to the display, found through the given
// window of the library (or any it knows), or -1 (SdlDisplayConnection.cpp).
int SdlDisplayConnectionFd(void* sdlWindow);

} // namespace Vorn::Platform
