#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace Vorn::Platform {

enum class ThreadPriority { Normal, AboveNormal };

// Starts a thread running the function; the caller joins it (or detaches it). The thread carries the
// name (at most 15 characters are kept), which a crash report shows, and has an alternate signal
// stack of its own while the function runs, so that a stack overflow on it can still be reported.
std::thread StartThread(const char* name, std::function<void()> body);
// The same without a name of its own (it keeps the program's).
inline std::thread StartThread(std::function<void()> body) { return StartThread(nullptr, std::move(body)); }
// A hint only: an ordinary user may not raise priorities here, so a refusal is ignored.
void SetCurrentThreadPriority(ThreadPriority priority);
// The kernel's id of the calling thread (never 0).
uint32_t CurrentThreadId();

// A lock the owning thread may take again while holding it.
class RecursiveLock {
public:
    void Lock() { mMutex.lock(); }
    bool TryLock() { return mMutex.try_lock(); }
    void Unlock() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};

} // namespace Vorn::Platform
