// The upload of a crash report to a report server on the loopback interface.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/crash/CrashReporter.h"

namespace Vorn::Testing {
namespace {

using Platform::CrashUploadPoll;

// Takes one connection, reads the whole request (its headers and Content-Length bytes of body) and
// answers with the given text, or with nothing until the client gives up.
class ReportServer {
public:
    // Sets up the listener first and starts Serve on its own thread last, so mListener and mPort
    // are ready before Serve reads them.
    explicit ReportServer(std::string answer) : mAnswer(std::move(answer))
    {
        mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The address is value-initialised, so sin_port is 0 and bind lets the system pick a free
        // loopback port; a backlog of 1 is enough for the single connection Serve takes.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mListener, 1);
        // getsockname reads back the port the system chose, which Host then reports.
        socklen_t length = sizeof address;
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    // Setting mStop makes every WaitReadable loop give up within one 20 ms poll, so join cannot
    // hang on a silent client or a connection that never comes; the listener is closed only after
    // the thread has stopped using it.
    ~ReportServer()
    {
        mStop = true;
        mThread.join();
        ::close(mListener);
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(mPort); }
    // Read once the upload has ended.
    const std::string& Request() const { return mRequest; }

private:
    // Polls in 20 ms slices so a stop request is seen; it returns false only once mStop is set. A
    // closed peer also counts as readable, and recv then returns 0.
    bool WaitReadable(int socket)
    {
        while (!mStop) {
            pollfd entry{socket, POLLIN, 0};
            if (::poll(&entry, 1, 20) == 1)
                return true;
        }
        return false;
    }

    // For example, with "\r\n\r\n" at index 100 and "Content-Length: 500", the request is complete
    // once it holds 100 + 4 + 500 = 604 bytes; strtoul reads the digits right after the
    // 16-character field name.
    bool Complete() const
    {
        const size_t headerEnd = mRequest.find("\r\n\r\n");
        const size_t field = mRequest.find("Content-Length: ");
        if (headerEnd == std::string::npos || field == std::string::npos)
            return false;
        return mRequest.size() >= headerEnd + 4 + std::strtoul(mRequest.c_str() + field + 16, nullptr, 10);
    }

    void Serve()
    {
        if (!WaitReadable(mListener))
            return;
        const int client = ::accept(mListener, nullptr, nullptr);
        char piece[4096];
        // Complete is checked before each wait, so reading stops as soon as the whole body is in,
        // even while the client keeps the connection open for the answer.
        while (!Complete() && WaitReadable(client)) {
            const ssize_t got = ::recv(client, piece, sizeof piece, 0);
            if (got <= 0)
                break;
            mRequest.append(piece, static_cast<size_t>(got));
        }
        // An empty answer means no reply: the server drains input until the client closes or mStop
        // is set, which gives the abort case a silent server. MSG_NOSIGNAL keeps a client that has
        // already gone from raising SIGPIPE.
        if (!mAnswer.empty())
            ::send(client, mAnswer.data(), mAnswer.size(), MSG_NOSIGNAL);
        else
            while (WaitReadable(client) && ::recv(client, piece, sizeof piece, 0) > 0) {
            }
        ::close(client);
    }

    std::string mAnswer;
    int mListener = -1;
    int mPort = 0;
    std::string mRequest;
    // Atomic because the destructor sets it on the test thread while Serve polls it on its own
    // thread.
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// Polls as the progress window does, with a deadline far beyond any loopback transfer.
CrashUploadPoll PollUntilDecided()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    CrashUploadPoll poll = CrashReporter::PollUpload();
    // If the deadline passes, the result is still Running, which then fails the caller's EXPECT.
    while (poll == CrashUploadPoll::Running && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        poll = CrashReporter::PollUpload();
    }
    return poll;
}

CrashUpload SampleUpload(const std::string& host)
{
    CrashUpload upload;
    upload.host = host;
    upload.product = "Zingaroo";
    upload.version = "1.01";
    upload.title = "Exception at 0002:00001234";
    upload.report = "Exception: Access Violation\r\n" + std::string(10 * 1024, 'r');
    // The user text is 14 + 9000 = 9014 characters, more than the 8191 the first test expects the
    // request to carry.
    upload.userText = "clicked\r\nthen " + std::string(9000, 'u');
    upload.attachDemo = true;
    upload.demoBytes = {0, 1, 2, 0xFF};
    return upload;
}

// Content-Length 2 matches the two-byte body "OK".
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";

TEST(CrashUploadTransfer, TheServerGetsTheWholeRequestWithTheUserTextCut)
{
    ReportServer server(kOk);
    const CrashUpload upload = SampleUpload(server.Host());
    CrashReporter::StartUpload(upload);
    EXPECT_EQ(PollUntilDecided(), CrashUploadPoll::Finished);

    // The expected request is built from the same upload with its user text cut to 8191
    // characters, so the comparison checks both the cut and that the server received every byte.
    CrashUpload cut = upload;
    cut.userText.resize(8191);
    EXPECT_EQ(server.Request(), CrashReporter::BuildReportRequest(cut));
}

TEST(CrashUploadTransfer, FailuresAreReportedAndAnAbortEndsWithoutOne)
{
    struct Case {
        const char* name;
        const char* answer;
        bool abort;
        CrashUploadPoll expected;
    };
    // A 500 status fails, and so does a body that ends after 5 of its 50 announced bytes; an abort
    // while the server says nothing ends as Finished rather than Failed.
    const Case cases[] = {
        {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n", false,
         CrashUploadPoll::Failed},
        {"answer cut short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", false, CrashUploadPoll::Failed},
        {"aborted while the server is silent", "", true, CrashUploadPoll::Finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportServer server(c.answer);
        CrashReporter::StartUpload(SampleUpload(server.Host()));
        if (c.abort)
            CrashReporter::AbortUpload();
        EXPECT_EQ(PollUntilDecided(), c.expected);
    }
}

TEST(CrashUploadTransfer, NobodyListeningIsAFailureAndARetryCanSucceed)
{
    int port = 0;
    {
        ReportServer gone(kOk);
        // Keeps the port number so it can be used after this server is destroyed.
        port = std::stoi(gone.Host().substr(10));
        // Connects once so that the server's thread ends; the port is closed afterwards.
        CrashReporter::StartUpload(SampleUpload(gone.Host()));
        EXPECT_EQ(PollUntilDecided(), CrashUploadPoll::Finished);
    }
    // The block's end closed the listener, so nothing listens on this port and the connection
    // attempt fails.
    CrashReporter::StartUpload(SampleUpload("127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(PollUntilDecided(), CrashUploadPoll::Failed);

    // A fresh server shows that an upload started after a failure can still finish.
    ReportServer server(kOk);
    CrashReporter::StartUpload(SampleUpload(server.Host()));
    EXPECT_EQ(PollUntilDecided(), CrashUploadPoll::Finished);
}

TEST(CrashUploadTransfer, ProgressTextCountsSecondsAndStartsOverEveryTen)
{
    EXPECT_EQ(Platform::CrashProgressText(0), "Please Wait");
    // One " ." per second, so 3 seconds gives three dots, and at 10 the count starts over from
    // none.
    EXPECT_EQ(Platform::CrashProgressText(3), "Please Wait . . .");
    EXPECT_EQ(Platform::CrashProgressText(9), "Please Wait . . . . . . . . .");
    EXPECT_EQ(Platform::CrashProgressText(10), "Please Wait");
}

} // namespace
} // namespace Vorn::Testing
