#pragma once

// TCP client sockets for the engine's HTTP transfer: non-blocking IPv4 stream sockets with short
// waits, so that a worker can check its stop flag between them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Vorn::Platform::Net {

constexpr int kNoSocket = -1;

// A non-blocking TCP socket, or kNoSocket.
int CreateStreamSocket();
void CloseSocket(int socket);

// The host as a dotted address, else the first IPv4 address the resolver gives for the name. A name
// lookup may block for as long as the system's resolver takes; callers that must stay abortable
// run it on a thread of its own.
bool ResolveHost(const std::string& host, uint32_t& addressInNetworkOrder);

// For tests: names (not dotted addresses) are looked up by this function instead of the system's
// resolver while one is set; an empty function puts the system's resolver back.
using HostResolver = std::function<bool(const std::string& host, uint32_t& addressInNetworkOrder)>;
void SetHostResolver(HostResolver resolver);

enum class ConnectStart { Connected, InProgress, Failed };
ConnectStart StartConnect(int socket, uint32_t addressInNetworkOrder, int port);

enum class WaitOutcome { Ready, TimedOut, Failed };
// Waits at most the given time for the socket to become readable or writable as asked. A socket
// in error (a refused connect, a reset) is Failed; a connect that completed with an error too.
WaitOutcome WaitForSocket(int socket, bool readable, bool writable, int timeoutMs);

// Bytes sent or received; 0 or less when the peer closed or the call failed. Sending never
// raises SIGPIPE.
long SendBytes(int socket, const char* data, size_t count);
long ReceiveBytes(int socket, char* data, size_t capacity);

// For tests: the next CreateStreamSocket fails, as it does when the process has no descriptors
// left.
void FailNextSocketCreation();

} // namespace Vorn::Platform::Net
