#pragma once

#include <cstdint>
#include <string>

namespace Vorn::Platform {

class Window;

// Button sets and icons of a message box (combine one of each).
namespace MessageBoxFlag {
constexpr uint32_t Ok = 0x00;
constexpr uint32_t OkCancel = 0x01;
constexpr uint32_t YesNoCancel = 0x03;
constexpr uint32_t YesNo = 0x04;
constexpr uint32_t IconError = 0x10;
constexpr uint32_t IconQuestion = 0x20;
constexpr uint32_t IconWarning = 0x30;
constexpr uint32_t IconInformation = 0x40;
} // namespace MessageBoxFlag

namespace MessageBoxAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MessageBoxAnswer

// Blocks until the user answers; returns a MessageBoxAnswer. Headless: the next scripted answer,
// else the first button.
int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption, uint32_t flags);

// While one exists, a termination request (SIGINT, SIGTERM, SIGHUP) ends the process at once with
// the given status: a fatal-error box that is up would otherwise leave the program looking hung.
class TerminationEndsProcess {
public:
    explicit TerminationEndsProcess(int exitCode);
    ~TerminationEndsProcess();
    TerminationEndsProcess(const TerminationEndsProcess&) = delete;
    TerminationEndsProcess& operator=(const TerminationEndsProcess&) = delete;

private:
    int mPrevious;
};

// While one exists, a termination request (SIGINT, SIGTERM, SIGHUP) closes the message box that is
// up and reaches the program as the end of the session, which then ends as any ending does (saving
// what it saves) instead of waiting for someone to answer the box. The window library's own
// handlers, which only queue a quit event that nobody reads while a box waits, are set aside meanwhile.
class TerminationClosesBox {
public:
    TerminationClosesBox();
    ~TerminationClosesBox();
    TerminationClosesBox(const TerminationClosesBox&) = delete;
    TerminationClosesBox& operator=(const TerminationClosesBox&) = delete;

private:
    int mPrevious;
};

// Forgets the termination request the program acted on, and the grace time after which it would end
// the process: for a process that goes on after its orderly ending, as a test that starts the game
// again does.
void ForgetTerminationRequest();

// Clipboard text as Latin-1 bytes (characters outside Latin-1 read back as '?').
bool SetClipboardText(const std::string& text);
std::string GetClipboardText();

// Latin-1 and wide text to UTF-8 and back, for the window system.
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

} // namespace Vorn::Platform
