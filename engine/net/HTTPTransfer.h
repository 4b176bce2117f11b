#pragma once

// One HTTP request at a time, sent over a plain TCP connection by a worker thread; the main
// thread polls for the outcome. Results pass through a running demo: recorded while recording,
// and during playback taken from the demo with no connection made at all.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace Vorn {

namespace HTTPResult {
constexpr int Done = 0;
constexpr int Idle = 1;
constexpr int InProgress = 2;
constexpr int NotFound = 3;
constexpr int OtherStatus = 4;
constexpr int Aborted = 5;
// Also a response cut short, one larger than the cap and one that ran out of time.
constexpr int SocketError = 6;
constexpr int HostNotFound = 7;
constexpr int ConnectFailed = 8;
constexpr int SendFailed = 9;
} // namespace HTTPResult

class HTTPTransfer {
public:
    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // The request text is sent as it stands; the URL gives only the host and the port.
    void SendRequest(const std::string& url, const std::string& request);
    void PrepareURL(const std::string& url);
    void StartThread();
    void Abort();
    void Reset();
    void UpdateStatus();
    int GetResultCode();
    void WaitFor();
    void Fail(int code);
    bool WaitForSocket(bool readable, bool writable);
    static void ThreadEntry(HTTPTransfer* transfer);
    void ThreadProc();

    // A response is held whole in memory: one that grows past this many bytes fails.
    static constexpr size_t kDefaultMaxResponseBytes = 16u << 20;
    // A transfer that has not ended this long after its worker started fails.
    static constexpr int kDefaultTimeLimitMs = 60000;

    int transferId = 0;
    int socket = -1;
    std::string requestText;
    std::string hostName;
    int hostPort = 80;
    std::atomic<int> contentLength{0};
    // Read by the main thread only once the result code is final.
    std::string content;
    std::atomic<bool> busy{false};
    std::atomic<bool> threadRunning{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> aborted{false};
    std::atomic<int> resultCode{1};
    int lastReportedResult = 1;
    // Set before SendRequest; the worker reads them.
    size_t maxResponseBytes = kDefaultMaxResponseBytes;
    int timeLimitMs = kDefaultTimeLimitMs;

private:
    void JoinFinishedWorker();
    // Playback: takes this transfer's result when the demo has it due now.
    bool TakePlayedResult();
    void ConnectToHost();
    // Looks the host name up, giving up when the transfer is stopped or its time runs out.
    bool ResolveHostName(uint32_t& address);
    void SendRequestText();
    void ReceiveResponse();

    std::thread mWorker;
    std::chrono::steady_clock::time_point mDeadline;
};

} // namespace Vorn
