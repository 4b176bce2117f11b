#pragma once

#include <chrono>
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
    // the lock file cannot be made (FailureReason() then says why). Whatever other than a regular
    // file stands at the lock's name is replaced when that removes nothing else.
    AcquireResult Acquire(const std::string& folder, const std::string& name);
    // Why the last Acquire failed, as the end of a sentence ("is not a regular file", "Permission
    // denied"); empty after any other result.
    const std::string& FailureReason() const { return mFailureReason; }
    // The lock file Acquire takes for the folder and name; empty when there is no folder for it.
    static std::string LockPath(const std::string& folder, const std::string& name);
    // Listens on "<folder>/<name>.sock"; every request is posted to all windows as the message
    // with wParam 0 and lParam 0.
    bool Listen(const std::string& folder, const std::string& name, uint32_t message);
    // Releases the lock and stops listening.
    void Release();
    bool Held() const { return mLockFd >= 0; }

    // How long a later copy waits for the running one to take its request.
    static constexpr std::chrono::milliseconds kHandOverLimit{3000};
    // Asks the instance listening on "<folder>/<name>.sock" to come forward. True once it has taken
    // the request; false when it has not within the limit (it is stopped, hung, or not listening).
    static bool NotifyRunning(const std::string& folder, const std::string& name,
                              std::chrono::milliseconds limit = kHandOverLimit);

private:
    void AcceptRequests();

    int mLockFd = -1;
    std::string mFailureReason;
    int mListenFd = -1;
    std::string mSocketPath;
    uint32_t mMessage = 0;
};

} // namespace Vorn::Platform
