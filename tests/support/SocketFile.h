#pragma once
// Unix socket addresses by path, and a socket file at a path as a program that listened there and
// ended leaves it.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace Vorn::Testing {

// Nothing when the path does not fit a socket address.
inline std::optional<sockaddr_un> SocketAddress(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// False when the path does not fit a socket address or nothing could be bound there.
inline bool MakeSocketFile(const std::filesystem::path& path)
{
    const std::optional<sockaddr_un> address = SocketAddress(path);
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    ::close(fd);
    return bound;
}

} // namespace Vorn::Testing
