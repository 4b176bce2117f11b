/*
 * Runs HTTPTransfer against a scripted LoopbackServer, and against connects and name lookups that
 * never answer, checking the result code, body and request each transfer ends with. Every test
 * starts a transfer with SendRequest and then polls GetResultCode through PollToEnd until it
 * leaves InProgress, as a caller's loop would. UnansweredConnects keeps a listener's accept queue
 * full so that a connect hangs. UnansweredLookups installs a process-wide host resolver that
 * blocks until its destructor lets it go, so it must outlive every transfer that uses it. Tests
 * that install a resolver clear it again before they return.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/HTTPTransfer.h"
#include "http/LoopbackServer.h"
#include "platform/Net.h"

namespace Vorn::Testing {
namespace {

// The exact bytes every transfer sends; the server's copy of the request is compared with these
// bytes unchanged.
const std::string kRequest = "GET /report HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";

// Polls the way a caller's loop does, with a generous guard so that a fault cannot hang the run.
int PollToEnd(HTTPTransfer& transfer)
{
    // The guard only keeps a broken transfer from hanging the run: a transfer still InProgress
    // after 30 s returns InProgress, which fails the caller's comparison.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (transfer.GetResultCode() == HTTPResult::InProgress && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return transfer.GetResultCode();
}

// One scripted response and what the transfer must end with; every case whose code is not Done
// expects empty content, so the body is kept only on success.
struct ResponseCase {
    const char* name;
    ServerScript script;
    int code;
    std::string content;
};

// 700 bytes cycling 'a' to 'z' (byte 26 is 'a' again), so a dropped or repeated stretch of the
// body changes the compared string.
std::string LongBody() 
{
    std::string body;
    for (int i = 0; i < 700; ++i)
        body += static_cast<char>('a' + i % 26);
    return body;
}

TEST(HTTPTransferTest, ResponsesEndWithTheirCodeAndBody)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // Each script is {pieces, closeAfterSending}. Cases with false keep the socket open, so they
    // end only on the length or on the zero chunk, not on close. A Content-Length of 0 is read to
    // the close like a missing length. A chunk-size line with an extension ends the body after
    // "abc" and still gives Done. Pieces split the header and the hex sizes, and the server pauses
    // 2 ms between them, so parsing must resume across receives. A close before the announced end
    // gives SocketError. An empty piece list closes without sending a byte.
    const ResponseCase cases[] = {
        {"length, connection left open", {{ok + "Content-Length: 5\r\n\r\nhello"}, false}, HTTPResult::Done, "hello"},
        {"length, in pieces", {{ok + "Content-Len", "gth: 11\r\n\r\nhello", " world"}}, HTTPResult::Done, "hello world"},
        {"length longer than one receive", {{ok + "Content-Length: 700\r\n\r\n" + LongBody()}}, HTTPResult::Done,
         LongBody()},
        {"no length, ends at close", {{ok + "\r\nuntil the end"}}, HTTPResult::Done, "until the end"},
        {"length 0 reads to the close", {{ok + "Content-Length: 0\r\n\r\n", "all of this"}}, HTTPResult::Done,
         "all of this"},
        {"chunked, left open", {{chunked + "5\r\nhello\r\n0\r\n\r\n"}, false}, HTTPResult::Done, "hello"},
        {"chunked, hex sizes split over pieces", {{chunked + "a\r\n01234", "56789\r", "\n3\r\nabc\r\n0\r\n\r\n"}},
         HTTPResult::Done, "0123456789abc"},
        {"chunk extension ends the body", {{chunked + "3\r\nabc\r\n5;x=1\r\nhello\r\n0\r\n\r\n"}, false},
         HTTPResult::Done, "abc"},
        {"identity is not chunked", {{ok + "Transfer-Encoding: identity\r\n\r\n5\r\nab"}}, HTTPResult::Done,
         "5\r\nab"},
        {"not found", {{"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"}}, HTTPResult::NotFound, ""},
        {"redirect", {{"HTTP/1.0 302 Found\r\n\r\n"}}, HTTPResult::OtherStatus, ""},
        {"status line too short", {{"HTTP/1.1\r\n\r\n"}}, HTTPResult::OtherStatus, ""},
        {"body cut short", {{ok + "Content-Length: 10\r\n\r\nhello"}}, HTTPResult::SocketError, ""},
        {"chunks cut short", {{chunked + "5\r\nhel"}}, HTTPResult::SocketError, ""},
        {"last chunk missing", {{chunked + "5\r\nhello\r\n"}}, HTTPResult::SocketError, ""},
        {"headers cut short", {{ok + "Content-Length: 5\r\n"}}, HTTPResult::SocketError, ""},
        {"nothing at all", {{}}, HTTPResult::SocketError, ""},
    };
    // Each case gets its own server on a fresh port; the server's destructor at the end of the
    // iteration joins its thread before the next case starts.
    for (const ResponseCase& c : cases) {
        LoopbackServer server(c.script);
        server.Start();
        HTTPTransfer transfer;
        transfer.SendRequest(server.Url("/report"), kRequest);
        EXPECT_EQ(PollToEnd(transfer), c.code) << c.name;
        EXPECT_EQ(transfer.content, c.content) << c.name;
        // Read after the transfer ended, when the server has already stored the whole request.
        EXPECT_EQ(server.Request(), kRequest) << c.name;
    }
}

TEST(HTTPTransferTest, ContentLengthIsKept)
{
    LoopbackServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd"}});
    server.Start();
    HTTPTransfer transfer;
    transfer.SendRequest(server.Url(), kRequest);
    ASSERT_EQ(PollToEnd(transfer), HTTPResult::Done);
    // contentLength keeps the header's value after Done; it is atomic, hence load().
    EXPECT_EQ(transfer.contentLength.load(), 4);
}

// A 5000-byte body against a 1000-byte cap must fail both when the header announces the size and
// when the body only ends at the close, and no part of it may be left in content.
TEST(HTTPTransferTest, AResponseLargerThanTheCapFails)
{
    const std::string body(5000, 'x');
    for (const bool withLength : {true, false}) {
        LoopbackServer server(
            {{"HTTP/1.1 200 OK\r\n" + (withLength ? "Content-Length: 5000\r\n" : std::string()) + "\r\n" + body}});
        server.Start();
        HTTPTransfer transfer;
        transfer.maxResponseBytes = 1000;
        transfer.SendRequest(server.Url(), kRequest);
        EXPECT_EQ(PollToEnd(transfer), HTTPResult::SocketError) << withLength;
        EXPECT_EQ(transfer.content, "");
    }
}

TEST(HTTPTransferTest, AStalledServerRunsIntoTheTimeLimit)
{
    ServerScript silent;
    silent.stallBeforeAnswering = true;
    ServerScript halfAnswer;
    halfAnswer.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nsome"};
    halfAnswer.closeAfterSending = false;
    // The silent server sends nothing; halfAnswer sends 4 of 50 body bytes and keeps the
    // connection open. Only the 300 ms limit can end either one, and since the connect succeeded
    // both end as SocketError, not ConnectFailed.
    for (const ServerScript& script : {silent, halfAnswer}) {
        LoopbackServer server(script);
        server.Start();
        HTTPTransfer transfer;
        transfer.timeLimitMs = 300;
        transfer.SendRequest(server.Url(), kRequest);
        EXPECT_EQ(PollToEnd(transfer), HTTPResult::SocketError);
    }
}

TEST(HTTPTransferTest, AbortEndsAStalledTransfer)
{
    ServerScript silent;
    silent.stallBeforeAnswering = true;
    LoopbackServer server(silent);
    server.Start();
    HTTPTransfer transfer;
    transfer.SendRequest(server.Url(), kRequest);
    // The stalled server guarantees the transfer is still running when Abort is called, so Aborted
    // comes from Abort and not from a finished response.
    EXPECT_EQ(transfer.GetResultCode(), HTTPResult::InProgress);
    transfer.Abort();
    EXPECT_EQ(PollToEnd(transfer), HTTPResult::Aborted);
}

// A listener whose accept queue is full ignores further connects, which then stay in progress.
class UnansweredConnects {
public:
    // Binds port 0 to get a free loopback port, listens with a backlog of 0, then makes three
    // nonblocking connects that are never accepted, so the queue stays full for the object's
    // lifetime. None of the calls' results are checked.
    UnansweredConnects()
    {
        mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(mListener, 0);
        socklen_t length = sizeof(address);
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        for (int& filler : mFillers) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
    }
    // Closes the fillers before the listener they occupy.
    ~UnansweredConnects()
    {
        for (const int filler : mFillers)
            ::close(filler);
        ::close(mListener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }

private:
    int mListener = -1;
    int mPort = 0;
    int mFillers[3] = {};
};

// The same hanging connect is ended two ways: Abort gives Aborted, while the time limit gives
// ConnectFailed, unlike the SocketError of a server that accepted and then stalled.
TEST(HTTPTransferTest, AConnectThatHangsEndsByAbortOrTimeLimit)
{
    UnansweredConnects server;
    {
        HTTPTransfer transfer;
        transfer.SendRequest(server.Url(), kRequest);
        // After 150 ms the transfer must still be InProgress; otherwise the connect failed at once
        // and the abort below would prove nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_EQ(transfer.GetResultCode(), HTTPResult::InProgress) << "the connect was not left hanging";
        transfer.Abort();
        EXPECT_EQ(PollToEnd(transfer), HTTPResult::Aborted);
    }
    HTTPTransfer transfer;
    transfer.timeLimitMs = 200;
    transfer.SendRequest(server.Url(), kRequest);
    EXPECT_EQ(PollToEnd(transfer), HTTPResult::ConnectFailed);
}

// A name server that never answers: every lookup waits until the test lets it go, which it does
// only after the transfers have given up on it.
class UnansweredLookups {
public:
    // The resolver counts callers in mWaiting under the lock, wakes SomeoneWaits, blocks until
    // mReleased is set, and then reports the name as not found.
    UnansweredLookups()
    {
        Platform::Net::SetHostResolver([this](const std::string&, uint32_t&) {
            std::unique_lock<std::mutex> hold(mLock);
            ++mWaiting;
            mChanged.notify_all();
            mChanged.wait(hold, [this] { return mReleased; });
            --mWaiting;
            mChanged.notify_all();
            return false;
        });
    }
    // The resolver is removed first so that no new lookup can enter. Release then wakes the
    // blocked ones, and the wait until mWaiting is 0 keeps any lookup thread from touching this
    // object after it is gone.
    ~UnansweredLookups()
    {
        Platform::Net::SetHostResolver({});
        std::unique_lock<std::mutex> hold(mLock);
        mReleased = true;
        mChanged.notify_all();
        mChanged.wait(hold, [this] { return mWaiting == 0; });
    }
    // True as soon as at least one lookup is blocked in the resolver; false only if none arrives
    // within 30 s.
    bool SomeoneWaits()
    {
        std::unique_lock<std::mutex> hold(mLock);
        return mChanged.wait_for(hold, std::chrono::seconds(30), [this] { return mWaiting > 0; });
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mWaiting = 0;
    bool mReleased = false;
};

// The lookup ends three ways: Abort gives Aborted, a 200 ms limit gives HostNotFound, and
// destroying the transfer must return while the lookup is still blocked.
TEST(HTTPTransferTest, ALookupThatNeverAnswersEndsByAbortTimeLimitOrDestruction)
{
    UnansweredLookups nameServer;
    {
        HTTPTransfer transfer;
        transfer.SendRequest("http://reports.example:80/", kRequest);
        ASSERT_TRUE(nameServer.SomeoneWaits());
        EXPECT_EQ(transfer.GetResultCode(), HTTPResult::InProgress);
        transfer.Abort();
        EXPECT_EQ(PollToEnd(transfer), HTTPResult::Aborted);
    }
    {
        HTTPTransfer transfer;
        transfer.timeLimitMs = 200;
        transfer.SendRequest("http://reports.example/", kRequest);
        EXPECT_EQ(PollToEnd(transfer), HTTPResult::HostNotFound);
    }
    // Quitting in the middle of a lookup: the transfer goes without waiting for the name server.
    auto transfer = std::make_unique<HTTPTransfer>();
    // The release comes only from nameServer's destructor at the end of the test, so a transfer
    // destructor that waited for the lookup would block forever at reset.
    transfer->SendRequest("http://reports.example/", kRequest);
    ASSERT_TRUE(nameServer.SomeoneWaits());
    transfer.reset();
}

TEST(HTTPTransferTest, ANameTheResolverKnowsIsConnected)
{
    LoopbackServer server({{"HTTP/1.0 200 OK\r\n\r\nhello"}});
    server.Start();
    Platform::Net::SetHostResolver([](const std::string& host, uint32_t& address) {
        address = htonl(INADDR_LOOPBACK);
        return host == "reports.example";
    });
    HTTPTransfer transfer;
    transfer.SendRequest("http://reports.example:" + std::to_string(server.Port()) + "/", kRequest);
    EXPECT_EQ(PollToEnd(transfer), HTTPResult::Done);
    EXPECT_EQ(transfer.content, "hello");
    transfer.SendRequest("http://elsewhere.example/", kRequest);
    EXPECT_EQ(PollToEnd(transfer), HTTPResult::HostNotFound);
    Platform::Net::SetHostResolver({});
}

// Reset on a transfer stuck behind a stalled server must stop its thread, return to Idle with
// empty content, and take a larger transferId than the one it had.
TEST(HTTPTransferTest, ResetAbortsAndReturnsToIdleWithANewNumber)
{
    ServerScript silent;
    silent.stallBeforeAnswering = true;
    LoopbackServer server(silent);
    server.Start();
    HTTPTransfer transfer;
    transfer.SendRequest(server.Url(), kRequest);
    const int number = transfer.transferId;
    transfer.Reset();
    EXPECT_FALSE(transfer.threadRunning);
    EXPECT_EQ(transfer.GetResultCode(), HTTPResult::Idle);
    EXPECT_GT(transfer.transferId, number);
    EXPECT_EQ(transfer.content, "");
}

TEST(HTTPTransferTest, FailuresBeforeTheResponse)
{
    // A port that nobody listens on: a listener is made and closed again.
    int closedPort = 0;
    {
        // A listener that is made without Start and then destroyed leaves a port that nobody
        // listens on, so connecting to it is refused.
        LoopbackServer gone({});
        closedPort = gone.Port();
    }
    struct Case {
        const char* name;
        std::string url;
        bool failSocket;
        int code;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/", false, HTTPResult::ConnectFailed},
        {"no host name", "http://:80/", false, HTTPResult::HostNotFound},
        {"no socket", "http://127.0.0.1:80/", true, HTTPResult::SocketError},
    };
    for (const Case& c : cases) {
        if (c.failSocket)
            Platform::Net::FailNextSocketCreation();
        HTTPTransfer transfer;
        transfer.SendRequest(c.url, kRequest);
        EXPECT_EQ(PollToEnd(transfer), c.code) << c.name;
    }
}

// The scheme is optional, a missing port becomes 80, and any path after the host is ignored.
// PrepareURL alone already puts the transfer into InProgress.
TEST(HTTPTransferTest, TheUrlGivesHostAndPort)
{
    struct Case {
        const char* url;
        const char* host;
        int port;
    } cases[] = {
        {"http://reports.example:8080/submit", "reports.example", 8080},
        {"reports.example/submit", "reports.example", 80},
        {"http://10.0.0.7", "10.0.0.7", 80},
        {"http://host:81", "host", 81},
    };
    for (const Case& c : cases) {
        HTTPTransfer transfer;
        transfer.PrepareURL(c.url);
        EXPECT_EQ(transfer.hostName, c.host) << c.url;
        EXPECT_EQ(transfer.hostPort, c.port) << c.url;
        EXPECT_EQ(transfer.GetResultCode(), HTTPResult::InProgress);
    }
}

} // namespace
} // namespace Vorn::Testing
