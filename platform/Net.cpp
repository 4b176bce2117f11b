/*
 * Wraps POSIX sockets for IPv4 TCP clients. A socket is created non-blocking, a connect is started
 * and then completed by waiting for the socket to become writable, and each send or receive is a
 * single call whose result the caller checks. Host names go through inet_pton first, then either a
 * resolver set by a test or getaddrinfo. Two pieces of process-wide state let tests steer it: a
 * one-shot flag that fails the next socket creation, and a resolver function guarded by a mutex.
 */
#include "platform/Net.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace Vorn::Platform::Net {

namespace {

// Consumed by exchange in CreateStreamSocket, so one FailNextSocketCreation fails exactly one
// creation even when several threads create sockets.
std::atomic<bool> gFailNextSocket{false};

bool MakeNonBlocking(int socket)
{
    // Read-modify-write, so the descriptor's other status flags are kept when O_NONBLOCK is added.
    const int flags = ::fcntl(socket, F_GETFL, 0);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool ConnectEndedInError(int socket)
{
    int error = 0;
    socklen_t length = sizeof(error);
    // SO_ERROR holds the outcome of a non-blocking connect once it has finished; a failing
    // getsockopt is counted as an error too.
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0;
}

} // namespace

void FailNextSocketCreation() { gFailNextSocket = true; }

int CreateStreamSocket()
{
    if (gFailNextSocket.exchange(false))
        return kNoSocket;
    // SOCK_CLOEXEC keeps the descriptor from passing into programs started with exec.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return kNoSocket;
    // The socket is closed when it cannot be made non-blocking, so returning kNoSocket leaves no
    // descriptor open.
    if (!MakeNonBlocking(socket)) {
        ::close(socket);
        return kNoSocket;
    }
    return socket;
}

void CloseSocket(int socket)
{
    // kNoSocket is ignored, so a caller can close whatever CreateStreamSocket returned.
    if (socket != kNoSocket)
        ::close(socket);
}

namespace {

std::mutex gResolverLock;
HostResolver gResolver;

// A copy: a lookup keeps its resolver alive while a test replaces it.
HostResolver CurrentResolver()
{
    const std::lock_guard<std::mutex> lock(gResolverLock);
    return gResolver;
}

} // namespace

void SetHostResolver(HostResolver resolver)
{
    const std::lock_guard<std::mutex> lock(gResolverLock);
    gResolver = std::move(resolver);
}

bool ResolveHost(const std::string& host, uint32_t& addressInNetworkOrder)
{
    in_addr dotted{};
    if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
        addressInNetworkOrder = dotted.s_addr;
        return true;
    }
    if (host.empty())
        return false;
    // The resolver is copied out under the lock and called without it, so a slow scripted lookup
    // does not hold off SetHostResolver.
    if (const HostResolver resolver = CurrentResolver())
        return resolver(host, addressInNetworkOrder);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // Only the first result is used; the hints restrict results to IPv4, so the cast to
    // sockaddr_in holds.
    addressInNetworkOrder = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

ConnectStart StartConnect(int socket, uint32_t addressInNetworkOrder, int port)
{
    // A port outside 0 to 65535, such as 70000, fails before any system call is made.
    if (port < 0 || port > 0xFFFF)
        return ConnectStart::Failed;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = addressInNetworkOrder;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return ConnectStart::Connected;
    // On a non-blocking socket EINPROGRESS is the usual result, and after EINTR the connect goes
    // on in the background; both mean the caller waits for writability with WaitForSocket.
    return errno == EINPROGRESS || errno == EINTR ? ConnectStart::InProgress : ConnectStart::Failed;
}

WaitOutcome WaitForSocket(int socket, bool readable, bool writable, int timeoutMs)
{
    pollfd entry{};
    entry.fd = socket;
    entry.events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0)
        return errno == EINTR ? WaitOutcome::TimedOut : WaitOutcome::Failed;
    if (ready == 0)
        return WaitOutcome::TimedOut;
    if ((entry.revents & (POLLERR | POLLNVAL)) != 0)
        return WaitOutcome::Failed;
    // A peer that closed its end reads as readable (the read then sees the end); for a writer the
    // hang-up is an error.
    if ((entry.revents & POLLHUP) != 0 && !readable)
        return WaitOutcome::Failed;
    // A connect that failed also makes the socket writable, so SO_ERROR decides between Ready and
    // Failed.
    if (writable && (entry.revents & POLLOUT) != 0 && ConnectEndedInError(socket))
        return WaitOutcome::Failed;
    return WaitOutcome::Ready;
}

long SendBytes(int socket, const char* data, size_t count)
{
    // MSG_NOSIGNAL turns a send to a closed peer into an error result instead of SIGPTPE being
    // raised.
    const ssize_t sent = ::send(socket, data, count, MSG_NOSIGNAL);
    return static_cast<long>(sent);
}

long ReceiveBytes(int socket, char* data, size_t capacity)
{
    ssize_t received = 0;
    do {
        // Retried on EINTR, so an interrupting signal does not look like a failed read.
        received = ::recv(socket, data, capacity, 0);
    } while (received < 0 && errno == EINTR);
    return static_cast<long>(received);
}

} // namespace Vorn::Platform::Net
