#pragma once

// A private X server (Xvfb with GLX on Mesa) for programs that need a real GL context without a
// display of their own: started once per program, on a display number Xvfb picks itself, and stopped
// when the program ends. The SDL backend is selected and pointed at it. When Xvfb is not installed, or
// GL does not come up on it, the reason is kept for the caller to report.

#include <dlfcn.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "../support/Watchdog.h"
#include "platform/Backend.h"
#include "platform/gl/Device3D.h"

extern char** environ;

namespace Vorn::GlTest {

// Mesa's driver and its code generator keep allocations for the life of the process; the leak check
// at exit must see them in loaded libraries to leave them out (see LeakSuppressions.cpp), so they stay
// loaded once GL has been used.
inline void KeepGlDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libLLVM") != std::string::npos)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

class XvfbGl {
public:
    static XvfbGl& Instance()
    {
        static XvfbGl server;
        return server;
    }

    // Empty when GL is up on the server; otherwise why the tests cannot run.
    const std::string& SkipReason() const { return mSkipReason; }

    ~XvfbGl()
    {
        // Only a backend this object selected is its to shut down. Without a server it selected none,
        // and the platform's state, made after this object by the tests, is already gone by now.
        if (mBackendSelected)
            Platform::ShutdownBackend();
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            Testing::WaitForChild(mPid, kServerEndLimit);
        }
    }

private:
    // A server that has not ended this long after it was asked to (or after it gave up starting) is
    // killed.
    static constexpr std::chrono::seconds kServerEndLimit{10};
    // A server that has not said which display it took by then never will: one hung on the way up
    // would otherwise hang the test program.
    static constexpr std::chrono::seconds kDisplayNumberLimit{30};

    XvfbGl()
    {
        if (!StartServer())
            return;
        setenv("DISPLAY", mDisplay.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // Mesa's software rasterizer is what a machine without a GPU has; the tests want it.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        Platform::SelectBackend(Platform::BackendKind::Sdl);
        mBackendSelected = true;
        std::string reason;
        if (!Platform::Device3D::Supported(&reason))
            mSkipReason = "GL is not available under Xvfb: " + reason;
        KeepGlDriversLoaded();
    }

    // Servers started at the same moment by test programs running side by side can pick the same
    // display number, and all but one fail: try again a few times.
    bool StartServer()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (StartServerOnce()) {
                mSkipReason.clear();
                return true;
            }
            if (mPid <= 0)
                return false;
            Testing::WaitForChild(mPid, kServerEndLimit);
            mPid = -1;
            usleep(static_cast<useconds_t>(100000 + 100000 * attempt));
        }
        return false;
    }

    bool StartServerOnce()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            mSkipReason = "no pipe for Xvfb";
            return false;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",  "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                              "tcp",   "+extension", "GLX",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned =
            posix_spawnp(&mPid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            mPid = -1;
            mSkipReason = "Xvfb is not installed";
            return false;
        }
        bool timedOut = false;
        const std::string number = ReadDisplayNumber(fds[0], timedOut);
        close(fds[0]);
        if (timedOut) {
            kill(mPid, SIGKILL);
            Testing::WaitForChild(mPid, kServerEndLimit);
            mPid = -1;
            mSkipReason = "Xvfb did not say which display it took within " +
                          std::to_string(kDisplayNumberLimit.count()) + " s";
            return false;
        }
        if (number.empty()) {
            mSkipReason = "Xvfb did not start";
            return false;
        }
        mDisplay = ":" + number;
        return true;
    }

    // The line Xvfb writes once it listens: the display number. Empty when it closed the pipe without
    // one; `timedOut` is set when the line was not whole within kDisplayNumberLimit.
    static std::string ReadDisplayNumber(int fd, bool& timedOut)
    {
        const auto deadline = std::chrono::steady_clock::now() + kDisplayNumberLimit;
        std::string number;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                return {};
            }
            pollfd readable{fd, POLLIN, 0};
            const int ready = poll(&readable, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR)
                return {};
            if (ready <= 0)
                continue;
            char c = 0;
            const ssize_t got = read(fd, &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || c == '\n')
                return number;
            number += c;
        }
    }

    pid_t mPid = -1;
    bool mBackendSelected = false;
    std::string mDisplay;
    std::string mSkipReason;
};

}  // namespace Vorn::GlTest
