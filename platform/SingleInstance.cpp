#include "platform/SingleInstance.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

namespace {

std::string Join(const std::string& folder, const std::string& name, const char* suffix)
{
    std::string safe = name;
    for (char& c : safe) {
        if (c == '/' || c == '\\')
            c = '_';
    }
    return NativePath(folder.empty() || folder.back() == '/' ? folder : folder + "/") + safe + suffix;
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Where the lock and the socket live: the settings folder, or, where that cannot be written (a
// read-only disk), the private folder standing in for it, so that the guard keeps working. Every
// copy of the program makes the same choice.
std::string InstanceFolder(const std::string& folder)
{
    if (MakeDirectories(folder, 0700) && CanWriteFolder(folder))
        return folder;
    return PrivateStandInFolder(folder);
}

// The folder is the program's own: a FIFO, socket, link or empty folder standing at the lock's name
// holds nothing and is removed, so that the guard works again. A folder with something in it stays.
bool RemoveNonFile(const std::string& path)
{
    struct stat status{};
    if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return false;
    return S_ISDIR(status.st_mode) ? rmdir(path.c_str()) == 0 : unlink(path.c_str()) == 0;
}

int OpenLockFile(const std::string& path, std::string& failureReason)
{
    FileOpenFailure failure{};
    const auto openLock = [&] {
        return OpenRegularFileForWriting(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600, &failure);
    };
    int fd = openLock();
    // A link at the name is refused by O_NOFOLLOW with ELOOP rather than seen as a non-file.
    if (fd < 0 && (failure == FileOpenFailure::NotRegular || errno == ELOOP) && RemoveNonFile(path))
        fd = openLock();
    if (fd < 0) {
        struct stat status{};
        const bool nonFile = lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
        failureReason = nonFile ? ReadFailureText(FileOpenFailure::NotRegular) : std::strerror(errno);
    }
    return fd;
}

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Connects without waiting on a listener whose queue is full; a copy that is only starting, or whose
// queue is full, is tried again until the deadline. -1 when no connection was made by then.
int ConnectBefore(const sockaddr_un& address, Clock::time_point deadline)
{
    constexpr int kRetryMilliseconds = 50;
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return fd;
        const int error = errno;
        close(fd);
        const bool worthRetrying = error == EAGAIN || error == ENOENT || error == ECONNREFUSED || error == EINTR;
        const int left = MillisecondsLeft(deadline);
        if (!worthRetrying || left == 0)
            return -1;
        poll(nullptr, 0, left < kRetryMilliseconds ? left : kRetryMilliseconds);
    }
}

// The running copy closes each connection once it has taken the request: the end of the stream is
// its answer. A copy that is stopped or hung leaves the connection waiting in its queue. The deadline
// is looked at before every wait and every read, so that nothing at the other end (a listener that
// keeps sending, say) holds the second start past it.
bool AnsweredBefore(int fd, Clock::time_point deadline)
{
    for (;;) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || MillisecondsLeft(deadline) == 0)
            return false;
        char bytes[256];
        const ssize_t got = read(fd, bytes, sizeof bytes);
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0 && errno != EINTR && errno != EAGAIN)
            return false;
    }
}

} // namespace

InstanceGuard::~InstanceGuard() { Release(); }

std::string InstanceGuard::LockPath(const std::string& folder, const std::string& name)
{
    const std::string where = InstanceFolder(folder);
    return where.empty() ? std::string() : Join(where, name, ".lock");
}

InstanceGuard::AcquireResult InstanceGuard::Acquire(const std::string& folder, const std::string& name)
{
    mFailureReason.clear();
    if (mLockFd >= 0)
        return AcquireResult::Acquired;
    const std::string path = LockPath(folder, name);
    if (path.empty()) {
        mFailureReason = "has no folder it can be made in";
        return AcquireResult::Failed;
    }
    // Only a regular file can hold the lock; whatever else takes its name is not waited on.
    const int fd = OpenLockFile(path, mFailureReason);
    if (fd < 0)
        return AcquireResult::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return AcquireResult::HeldElsewhere;
        mFailureReason = std::strerror(error);
        return AcquireResult::Failed;
    }
    mLockFd = fd;
    return AcquireResult::Acquired;
}

bool InstanceGuard::Listen(const std::string& folder, const std::string& name, uint32_t message)
{
    if (mListenFd >= 0)
        return true;
    sockaddr_un address{};
    const std::string where = InstanceFolder(folder);
    const std::string path = Join(where, name, ".sock");
    if (where.empty() || !FillAddress(path, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Whoever holds the lock owns the socket name, so a socket file left behind is stale.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return false;
    }
    mListenFd = fd;
    mSocketPath = path;
    mMessage = message;
    AddPumpHook(this, [this] { AcceptRequests(); });
    return true;
}

void InstanceGuard::AcceptRequests()
{
    while (mListenFd >= 0) {
        const int client = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        close(client);
        PostMessage(nullptr, mMessage, 0, 0);
    }
}

void InstanceGuard::Release()
{
    if (mListenFd >= 0) {
        RemovePumpHook(this);
        close(mListenFd);
        unlink(mSocketPath.c_str());
        mListenFd = -1;
    }
    if (mLockFd >= 0) {
        close(mLockFd);
        mLockFd = -1;
    }
}

bool InstanceGuard::NotifyRunning(const std::string& folder, const std::string& name, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    sockaddr_un address{};
    const std::string where = InstanceFolder(folder);
    if (where.empty() || !FillAddress(Join(where, name, ".sock"), address))
        return false;
    const int fd = ConnectBefore(address, deadline);
    if (fd < 0)
        return false;
    const char request = 1;
    (void)!send(fd, &request, 1, MSG_NOSIGNAL);
    const bool answered = AnsweredBefore(fd, deadline);
    close(fd);
    return answered;
}

} // namespace Vorn::Platform
