#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Vorn::Platform {

enum class ThreadPriority { Normal, AboveNormal };

// Starts a thread running the function; the caller joins it.
std::thread StartThread(std::function<void()> body);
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
