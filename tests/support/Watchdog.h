#pragma once
// Steps that can hang when the code under test is wrong (a FIFO opened the waiting way, a stalled
// program waited on) must fail within seconds, not at ctest's limit of the whole test program.

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Vorn::Testing {

// The error output the test program was started with, kept apart from descriptor 2: a test that
// captures its error output points descriptor 2 at a file, and a step hanging there would end the
// program with no word of which step it was. Made while the program starts, before any test runs.
// A death test's child started anew inherits the capture, whose text its parent shows.
inline const int kStartupErrorOutput = [] {
    const int kept = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    return kept >= 0 ? kept : STDERR_FILENO;
}();

// While one exists, the test program ends with a message naming the step when the step has not
// returned within the limit: a thread blocked in the kernel cannot be made to fail any other way.
class Watchdog {
public:
    Watchdog(std::chrono::milliseconds limit, std::string step) : mStep(std::move(step))
    {
        mThread = std::thread([this, limit] {
            std::unique_lock lock(mMutex);
            if (mDone.wait_for(lock, limit, [this] { return mReturned; }))
                return;
            char message[512];
            const int length = std::snprintf(message, sizeof message,
                                             "watchdog: \"%s\" did not return within %lld ms; the test program ends\n",
                                             mStep.c_str(), static_cast<long long>(limit.count()));
            const size_t size = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof message - 1);
            for (size_t written = 0; written < size;) {
                const ssize_t wrote = ::write(kStartupErrorOutput, message + written, size - written);
                if (wrote <= 0 && errno != EINTR)
                    break;
                written += wrote > 0 ? static_cast<size_t>(wrote) : 0;
            }
            std::_Exit(124);
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mMutex);
            mReturned = true;
        }
        mDone.notify_all();
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string mStep;
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mReturned = false;
    std::thread mThread;
};

// The wait status of the child once it has ended, or nothing when it has not ended within the
// limit; then it is killed and reaped, so that no test leaves a process behind. `meanwhile`, when
// given, runs between the looks (a test standing in for a program the child talks to pumps there).
inline std::optional<int> WaitForChild(pid_t child, std::chrono::milliseconds limit,
                                       const std::function<void()>& meanwhile = {})
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (meanwhile)
            meanwhile();
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

// How a wait status reads in a test's message.
inline std::string DescribeWaitStatus(const std::optional<int>& status)
{
    if (!status)
        return "still running at the deadline (killed)";
    if (WIFEXITED(*status))
        return "exited with " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status))
        return "ended by signal " + std::to_string(WTERMSIG(*status));
    return "wait status " + std::to_string(*status);
}

} // namespace Vorn::Testing
