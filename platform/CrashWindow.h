#pragma once

// The window shown after a crash. It is made straight on the window system, without the
// application's windows, display or widgets, because those may be in any state by then. Without a
// window system (headless backend, no display) its texts go to the standard error stream instead.

#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace Vorn::Platform {

struct CrashWindowContent {
    std::wstring caption;
    std::wstring message;
    std::string report;   // Latin-1, lines ended by "\r\n" or "\n"
    bool offerSend = false;
    bool sendEnabled = true;
};

enum class CrashWindowResult { Closed, SendRequested };

namespace CrashButtonId {
constexpr int Send = 1;
constexpr int Close = 2;
} // namespace CrashButtonId

struct CrashButton {
    int id = 0;
    std::wstring label;
    Rect32 bounds;
    bool enabled = true;
};

// The crash window's client size.
constexpr int kCrashWindowWidth = 400;
constexpr int kCrashWindowHeight = 300;

// The buttons of the crash window, left to right.
std::vector<CrashButton> CrashWindowButtons(bool offerSend, bool sendEnabled);

// Blocks until the user closes the window (or at once where no window can be shown).
CrashWindowResult ShowCrashWindow(const CrashWindowContent& content);

// The details window: asks the user what they were doing. True, with the typed text (Latin-1, line
// breaks as "\r\n", at most maxChars bytes), when the user chose Continue; false for Abort, for a
// closed window and where no window can be shown.
bool ShowCrashDetailsWindow(const std::wstring& request, bool continueEnabled, size_t maxChars,
                            std::string& userText);

enum class CrashUploadPoll { Running, Finished, Failed };

struct CrashProgressHooks {
    std::function<CrashUploadPoll()> poll; // asked every 20 ms
    std::function<void()> abort;           // the Abort button and the close box
    std::function<void()> retry;           // the user answered a failure with Retry
};

// The progress window of an upload: waits, asking the hooks, until the upload is finished or, after a
// failure, the user cancels.
void RunCrashProgressWindow(const CrashProgressHooks& hooks);

// "Please Wait" with one more " ." each second, starting over every ten seconds.
std::string CrashProgressText(int seconds);

// Writes the texts to the standard error stream with plain line feeds; safe in a signal handler.
void WriteCrashTextToStderr(const CrashWindowContent& content);

// The version of the multimedia library in place of the system's display and sound drivers.
std::string MultimediaLibraryVersion();

} // namespace Vorn::Platform
