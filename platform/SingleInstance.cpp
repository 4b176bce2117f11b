#include "platform/SingleInstance.h"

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

} // namespace

InstanceGuard::~InstanceGuard() { Release(); }

InstanceGuard::AcquireResult InstanceGuard::Acquire(const std::string& folder, const std::string& name)
{
    if (mLockFd >= 0)
        return AcquireResult::Acquired;
    const std::string where = InstanceFolder(folder);
    if (where.empty())
        return AcquireResult::Failed;
    const std::string path = Join(where, name, ".lock");
    // Only a regular file can hold the lock; whatever else takes its name is not waited on.
    const int fd = OpenRegularFileForWriting(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0)
        return AcquireResult::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? AcquireResult::HeldElsewhere : AcquireResult::Failed;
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

bool InstanceGuard::NotifyRunning(const std::string& folder, const std::string& name)
{
    sockaddr_un address{};
    const std::string where = InstanceFolder(folder);
    if (where.empty() || !FillAddress(Join(where, name, ".sock"), address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (ok) {
        const char request = 1;
        (void)!write(fd, &request, 1);
    }
    close(fd);
    return ok;
}

} // namespace Vorn::Platform
