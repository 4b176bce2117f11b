#pragma once

// A one-connection HTTP server on 127.0.0.1 for the transfer tests: it takes the request, then
// answers with a script of byte pieces and pauses, and either closes or waits for the client to.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Vorn::Testing {

struct ServerScript {
    std::vector<std::string> pieces;  // sent one after another
    bool closeAfterSending = true;    // otherwise the connection stays open until the client ends it
    bool stallBeforeAnswering = false; // reads the request and then says nothing
    bool answerOnRelease = false;      // reads the request and answers once Release is called
};

class LoopbackServer {
public:
    explicit LoopbackServer(ServerScript script) : mScript(std::move(script))
    {
        mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(mListener, 4);
        socklen_t length = sizeof(address);
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }

    ~LoopbackServer()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        ::close(mListener);
    }

    void Start()
    {
        mThread = std::thread([this] { Serve(); });
    }

    void Release() { mReleased = true; }
    int Port() const { return mPort; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    // Whether a client has connected and waits to be accepted.
    bool ConnectionWaiting() const
    {
        pollfd entry{mListener, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    }
    // What the server received before it answered; read it after the transfer has ended.
    std::string Request() const { return mRequest; }

private:
    // Waits in short steps, so that the destructor's stop ends the server soon.
    bool WaitReadable(int socket)
    {
        while (!mStop) {
            pollfd entry{socket, POLLIN, 0};
            if (::poll(&entry, 1, 20) == 1)
                return true;
        }
        return false;
    }

    void Serve()
    {
        if (!WaitReadable(mListener))
            return;
        const int client = ::accept(mListener, nullptr, nullptr);
        if (client < 0)
            return;
        char piece[512];
        while (mRequest.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
            const ssize_t got = ::recv(client, piece, sizeof(piece), 0);
            if (got <= 0)
                break;
            mRequest.append(piece, static_cast<size_t>(got));
        }
        while (mScript.answerOnRelease && !mReleased && !mStop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!mScript.stallBeforeAnswering) {
            for (const std::string& text : mScript.pieces) {
                ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
                // Lets the client see each piece on its own.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        if (!mScript.closeAfterSending || mScript.stallBeforeAnswering) {
            while (WaitReadable(client) && ::recv(client, piece, sizeof(piece), 0) > 0) {
            }
        }
        ::close(client);
    }

    ServerScript mScript;
    int mListener = -1;
    int mPort = 0;
    std::string mRequest;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mReleased{false};
    std::thread mThread;
};

} // namespace Vorn::Testing
