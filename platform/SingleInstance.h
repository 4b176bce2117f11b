#pragma once

#include <cstdint>
#include <string>

namespace Vorn::Platform {

// Marks a running instance with a lock file, and lets later instances ask it to come forward
// through a local socket. Both live in a folder private to the user.
class InstanceGuard {
public:
    InstanceGuard() = default;
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    enum class AcquireResult { Acquired, HeldElsewhere, Failed };
    // Takes "<folder>/<name>.lock"; HeldElsewhere when another instance holds it, Failed when
    // the lock file cannot be made.
    AcquireResult Acquire(const std::string& folder, const std::string& name);
    // Listens on "<folder>/<name>.sock"; every request is posted to all windows as the message
    // with wParam 0 and lParam 0.
    bool Listen(const std::string& folder, const std::string& name, uint32_t message);
    // Releases the lock and stops listening.
    void Release();
    bool Held() const { return mLockFd >= 0; }

    // Asks the instance listening on "<folder>/<name>.sock" to come forward.
    static bool NotifyRunning(const std::string& folder, const std::string& name);

private:
    void AcceptRequests();

    int mLockFd = -1;
    int mListenFd = -1;
    std::string mSocketPath;
    uint32_t mMessage = 0;
};

} // namespace Vorn::Platform
