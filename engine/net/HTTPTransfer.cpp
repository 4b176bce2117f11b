/*
 * Runs one HTTP request on a worker thread while the main thread polls for the outcome.
 * SendRequest resets the object, parses host and port and starts ThreadProc, which creates a
 * socket, connects, sends the request text and decodes the response. Fail and Abort only set flags
 * that every later step checks and returns on; the worker alone closes the socket and writes the
 * final code, and busy, cleared last, tells the main thread the transfer is over. UpdateStatus
 * passes each change of code to a recording demo, and during playback takes results from the demo
 * instead of starting a worker.
 */
#include "engine/net/HTTPTransfer.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/app/VornAppBase.h"
#include "engine/net/HTTPResponseDecoder.h"
#include "platform/Net.h"
#include "platform/Threads.h"

namespace Vorn {

namespace {

// Atomic, so two transfers never draw the same id; demo recording and playback key results by it.
std::atomic<int> gNextTransferId{1};

int NextTransferId() { return gNextTransferId.fetch_add(1); }

// Socket and lookup waits are cut into 100 ms slices so that a stop or the deadline is noticed
// within about that long.
constexpr int kSocketWaitMs = 100;
constexpr size_t kReceiveChunk = 256;

void SleepBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// A name lookup on a thread of its own. The system's resolver cannot be interrupted, so a transfer
// that is aborted or runs out of time leaves the lookup behind; the lookup's thread ends by itself
// whenever the resolver returns, and this state lives until then.
struct HostLookup {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool found = false;
    uint32_t address = 0;
};


} // namespace

HTTPTransfer::HTTPTransfer() : transferId(NextTransferId()) {}

HTTPTransfer::~HTTPTransfer()
{
    // Abort sets stopRequested, which each wait loop of the worker checks, so the join waits for
    // the worker to wind down rather than for the whole response.
    Abort();
    if (mWorker.joinable())
        mWorker.join();
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request)
{
    PrepareURL(url);
    requestText = request;
    StartThread();
}

void HTTPTransfer::PrepareURL(const std::string& url)
{
    // Reset comes first, so a worker still running is stopped and joined before the fields it uses
    // are rewritten.
    Reset();
    transferId = NextTransferId();
    stopRequested = false;
    aborted = false;
    resultCode = HTTPResult::InProgress;
    content.clear();
    contentLength = 0;
    hostPort = 80;

    const size_t slashes = url.find("//");
    const size_t start = slashes == std::string::npos ? 0 : slashes + 2;
    const size_t slash = url.find('/', start);
    const std::string host = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const size_t colon = host.find(':');
    if (colon == std::string::npos) {
        hostName = host;
        return;
    }
    hostName = host.substr(0, colon);
    hostPort = std::atoi(host.c_str() + colon + 1);
}

void HTTPTransfer::StartThread()
{
    // Set even in playback, where no worker starts and TakePlayedResult clears it once the demo
    // gives a final code.
    busy = true;
    if (gVornApp != nullptr && gVornApp->playingDemo)
        return;
    // Assigning to a std::thread that is still joinable terminates the program, so the previous
    // worker is joined first.
    JoinFinishedWorker();
    threadRunning = true;
    mWorker = Platform::StartThread("http", [this] { ThreadEntry(this); });
}

void HTTPTransfer::Abort()
{
    // aborted marks the stop as the caller's; ThreadProc turns it into the Aborted code whatever
    // failure the stop caused on the way.
    aborted = true;
    stopRequested = true;
}

void HTTPTransfer::Reset()
{
    if (threadRunning) {
        Abort();
        WaitFor();
    }
    JoinFinishedWorker();
    resultCode = HTTPResult::Idle;
    lastReportedResult = HTTPResult::Idle;
    transferId = NextTransferId();
    content.clear();
    requestText.clear();
    stopRequested = false;
    aborted = false;
}

void HTTPTransfer::JoinFinishedWorker()
{
    if (mWorker.joinable())
        mWorker.join();
}

bool HTTPTransfer::TakePlayedResult()
{
    DemoSeam* const demo = gVornApp->Demo();
    int code = 0;
    std::string body;
    if (demo == nullptr || !demo->TakeHttpResult(transferId, code, body))
        return false;
    content = std::move(body);
    resultCode = code;
    lastReportedResult = code;
    // No worker runs during playback, so the played result is what ends the transfer.
    if (code != HTTPResult::InProgress)
        busy = false;
    return true;
}

void HTTPTransfer::UpdateStatus()
{
    if (gVornApp == nullptr)
        return;
    if (gVornApp->playingDemo) {
        TakePlayedResult();
        return;
    }
    const int code = resultCode;
    // Each code is recorded once, when it first differs from the last one passed on; the body goes
    // only with final codes, since content is written before the final code.
    if (!gVornApp->recordingDemo || code == lastReportedResult || gVornApp->Demo() == nullptr)
        return;
    gVornApp->Demo()->RecordHttpResult(transferId, code, code == HTTPResult::InProgress ? std::string() : content);
    lastReportedResult = code;
}

int HTTPTransfer::GetResultCode()
{
    UpdateStatus();
    return resultCode;
}

void HTTPTransfer::WaitFor()
{
    while (busy) {
        if (gVornApp != nullptr && gVornApp->playingDemo) {
            // The recorded results of a wait were all recorded in this update: when none is due
            // now, none will come while the updates stand still.
            if (!TakePlayedResult())
                return;
            continue;
        }
        UpdateStatus();
        SleepBriefly();
    }
}

void HTTPTransfer::Fail(int code)
{
    resultCode = code;
    stopRequested = true;
}

bool HTTPTransfer::WaitForSocket(bool readable, bool writable)
{
    while (!stopRequested) {
        // The deadline counts from the worker's start, so it bounds lookup, connect, send and
        // receive together.
        if (std::chrono::steady_clock::now() >= mDeadline) {
            Fail(HTTPResult::SocketError);
            return false;
        }
        switch (Platform::Net::WaitForSocket(socket, readable, writable, kSocketWaitMs)) {
        case Platform::Net::WaitOutcome::Ready:
            return true;
        case Platform::Net::WaitOutcome::Failed:
            Fail(HTTPResult::SocketError);
            return false;
        case Platform::Net::WaitOutcome::TimedOut:
            break;
        }
    }
    // A stop also returns true; callers that go on to use the socket check stopRequested again.
    return true;
}

void HTTPTransfer::ThreadEntry(HTTPTransfer* transfer) { transfer->ThreadProc(); }

void HTTPTransfer::ThreadProc()
{
    mDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    socket = Platform::Net::CreateStreamSocket();
    if (socket == Platform::Net::kNoSocket)
        Fail(HTTPResult::SocketError);
    ConnectToHost();
    SendRequestText();
    ReceiveResponse();
    Platform::Net::CloseSocket(socket);
    socket = Platform::Net::kNoSocket;
    if (aborted)
        Fail(HTTPResult::Aborted);
    else if (resultCode == HTTPResult::InProgress)
        resultCode = HTTPResult::Done;
    // busy is the last write, after threadRunning, because the main thread takes busy false to
    // mean the worker is done with every field.
    threadRunning = false;
    busy = false;
}

void HTTPTransfer::ConnectToHost()
{
    if (stopRequested)
        return;
    uint32_t address = 0;
    if (!ResolveHostName(address)) {
        // An abort keeps its own code; a lookup that failed or ran out of time found no host.
        if (!stopRequested)
            Fail(HTTPResult::HostNotFound);
        return;
    }
    const Platform::Net::ConnectStart start = Platform::Net::StartConnect(socket, address, hostPort);
    if (start == Platform::Net::ConnectStart::Connected)
        return;
    // After a failed start the stop already set makes WaitForSocket return true at once, so
    // ConnectFailed stands.
    if (start == Platform::Net::ConnectStart::Failed)
        Fail(HTTPResult::ConnectFailed);
    if (!WaitForSocket(false, true))
        Fail(HTTPResult::ConnectFailed);
}

bool HTTPTransfer::ResolveHostName(uint32_t& address)
{
    // The lookup thread holds its own copy of this pointer and of the host name, so both outlive
    // this call when the wait gives up early.
    auto lookup = std::make_shared<HostLookup>();
    Platform::StartThread("http-lookup", [lookup, host = hostName] {
        uint32_t found = 0;
        const bool ok = Platform::Net::ResolveHost(host, found);
        const std::lock_guard<std::mutex> hold(lookup->lock);
        lookup->found = ok;
        lookup->address = found;
        lookup->done = true;
        lookup->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(lookup->lock);
    // Looping on done covers wakeups that come before the result; each wait lasts at most one
    // slice so stops and the deadline get checked.
    while (!lookup->done) {
        if (stopRequested || std::chrono::steady_clock::now() >= mDeadline)
            return false;
        lookup->finished.wait_for(hold, std::chrono::milliseconds(kSocketWaitMs));
    }
    address = lookup->address;
    return lookup->found;
}

void HTTPTransfer::SendRequestText()
{
    while (!requestText.empty() && !stopRequested) {
        if (!WaitForSocket(false, true) || stopRequested)
            return;
        const long sent = Platform::Net::SendBytes(socket, requestText.data(), requestText.size());
        if (sent < 1) {
            Fail(HTTPResult::SendFailed);
            return;
        }
        // A send may take only part of the text; the sent bytes are dropped and the rest goes on
        // the next pass.
        requestText.erase(0, static_cast<size_t>(sent));
    }
}

void HTTPTransfer::ReceiveResponse()
{
    HTTPResponseDecoder decoder;
    std::string body;
    bool needMore = true;
    char piece[kReceiveChunk];
    while (!stopRequested) {
        // needMore stays false while Decode makes progress, so bytes already buffered are decoded
        // without waiting on the socket.
        if (needMore) {
            if (!WaitForSocket(true, false) || stopRequested)
                break;
            const long received = Platform::Net::ReceiveBytes(socket, piece, sizeof(piece));
            if (received < 1) {
                // A response cut short is a failure, never a success with part of a body.
                if (!decoder.WholeAtClose())
                    Fail(HTTPResult::SocketError);
                break;
            }
            decoder.Append(piece, static_cast<size_t>(received));
            // The cap counts headers too: with the default, the response fails once all bytes
            // received pass 16u << 20 = 16777216.
            if (decoder.ReceivedBytes() > maxResponseBytes) {
                Fail(HTTPResult::SocketError);
                break;
            }
        }
        const HTTPResponseDecoder::Step step = decoder.Decode(body);
        contentLength = decoder.ContentLength();
        // NotFound and OtherStatus end the loop through the stopRequested that Fail sets; Complete
        // leaves it at once.
        if (step == HTTPResponseDecoder::Step::NotFound)
            Fail(HTTPResult::NotFound);
        else if (step == HTTPResponseDecoder::Step::OtherStatus)
            Fail(HTTPResult::OtherStatus);
        else if (step == HTTPResponseDecoder::Step::Complete)
            break;
        needMore = step == HTTPResponseDecoder::Step::NeedMore;
    }
    // Published whole and before the final code, which the main thread waits for before it reads
    // the body; a failed transfer keeps none.
    if (resultCode == HTTPResult::InProgress)
        content = std::move(body);
}

} // namespace Vorn
