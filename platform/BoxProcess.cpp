#include "platform/internal/BoxProcess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <mutex>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vorn::Platform {

namespace {

// Written by the box process, read by the program's signal handler: shared across the fork.
struct SharedBoxState {
    pid_t boxPid;
    int closeRequested;
};

SharedBoxState* gShared = nullptr;
volatile std::sig_atomic_t gBoxShowing = 0;
volatile pid_t gBoxParent = 0;
volatile int gParentDisplayFd = -1;

// The program waits for a box process it forked itself (ShowBoxInOwnProcess).
volatile std::sig_atomic_t gOwnBoxWaiting = 0;
volatile pid_t gOwnBoxPid = 0;
volatile std::sig_atomic_t gOwnBoxCloseRequested = 0;

// In the box process: where its answer goes, and the answer once the box has one.
constexpr int kNoAnswer = INT_MIN;
volatile std::sig_atomic_t gInBoxProcess = 0;
volatile int gBoxReportFd = -1;
// The box call writes its answer straight here, so that it is known even if the call never returns.
int gBoxAnswer = kNoAnswer;

constexpr int kPollIntervalMs = 50;

// Written whole or not at all: the program takes a short report as no answer.
void ReportAnswer()
{
    const int answer = gBoxAnswer;
    if (gBoxReportFd >= 0 && answer != kNoAnswer) {
        const ssize_t written = ::write(gBoxReportFd, &answer, sizeof answer);
        (void)written;
    }
}

// Runs in the child of every fork of the process; only async-signal-safe calls here.
void OnForkedChild()
{
    if (!gBoxShowing)
        return;
    gBoxShowing = 0;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended between the fork and the line above.
    if (::getppid() != gBoxParent)
        ::_exit(1);
    if (gParentDisplayFd >= 0)
        ::close(gParentDisplayFd);
    // Losing its own display connection ends this process and nothing more: the program's ending
    // (its shutdown, its settings saved) is the program's own business.
    const bool forkedByOwnBox = gInBoxProcess != 0;
    gInBoxProcess = 1;
    if (gShared && !forkedByOwnBox) {
        // A request that came before the program could know this process is answered here.
        __atomic_store_n(&gShared->boxPid, ::getpid(), __ATOMIC_SEQ_CST);
        if (__atomic_load_n(&gShared->closeRequested, __ATOMIC_SEQ_CST))
            ::_exit(1);
    }
}

void Prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        void* page = ::mmap(nullptr, sizeof(SharedBoxState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED)
            gShared = static_cast<SharedBoxState*>(page);
        ::pthread_atfork(nullptr, nullptr, &OnForkedChild);
    });
}

} // namespace

BoxProcessWatch::BoxProcessWatch(int parentDisplayFd)
{
    Prepare();
    if (gShared) {
        __atomic_store_n(&gShared->boxPid, 0, __ATOMIC_SEQ_CST);
        __atomic_store_n(&gShared->closeRequested, 0, __ATOMIC_SEQ_CST);
    }
    gParentDisplayFd = parentDisplayFd;
    gBoxParent = ::getpid();
    gBoxShowing = 1;
}

BoxProcessWatch::~BoxProcessWatch()
{
    gBoxShowing = 0;
    gParentDisplayFd = -1;
    if (gShared)
        __atomic_store_n(&gShared->boxPid, 0, __ATOMIC_SEQ_CST);
}

bool BoxProcessWatch::ClosedByTermination() const
{
    return gShared && __atomic_load_n(&gShared->closeRequested, __ATOMIC_SEQ_CST);
}

namespace {

[[noreturn]] void RunBoxProcess(pid_t program, int parentDisplayFd, int reportFd,
                                const std::function<int(int&)>& show)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended between the fork and the line above.
    if (::getppid() != program)
        ::_exit(1);
    // The program's termination guard is not this process's business: a signal just ends it.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signal, SIG_DFL);
    if (parentDisplayFd >= 0) {
        // Kept open under the same number, as the display library still holds it, but leading nowhere:
        // what the library writes there is lost, and a read ends the process (EndBoxProcessOnDisplayLoss).
        const int empty = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (empty < 0 || ::dup2(empty, parentDisplayFd) < 0)
            ::_exit(1);
        ::close(empty);
    }
    gInBoxProcess = 1;
    gBoxReportFd = reportFd;
    // A process the box call forks in turn ends with this one, and leaves the connection alone too.
    gParentDisplayFd = parentDisplayFd;
    gBoxParent = ::getpid();
    gBoxShowing = 1;
    gBoxAnswer = kNoAnswer;
    if (show(gBoxAnswer) != 0)
        gBoxAnswer = kNoAnswer;
    ReportAnswer();
    ::_exit(0);
}

} // namespace

OwnBoxOutcome ShowBoxInOwnProcess(int parentDisplayFd, const std::function<int(int& answer)>& show,
                                  const std::function<bool()>& closeWanted)
{
    OwnBoxOutcome outcome;
    Prepare();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return outcome;
    gOwnBoxCloseRequested = 0;
    gOwnBoxPid = 0;
    gOwnBoxWaiting = 1;
    const pid_t program = ::getpid();
    const pid_t box = ::fork();
    if (box == 0) {
        ::close(report[0]);
        RunBoxProcess(program, parentDisplayFd, report[1], show);
    }
    ::close(report[1]);
    if (box < 0) {
        gOwnBoxWaiting = 0;
        ::close(report[0]);
        return outcome;
    }
    gOwnBoxPid = box;
    outcome.ran = true;

    int answer = 0;
    std::size_t received = 0;
    bool killed = false;
    for (;;) {
        // A request that came before the box process was known is answered here.
        if (gOwnBoxCloseRequested && !killed) {
            ::kill(box, SIGKILL);
            killed = true;
        }
        pollfd watched[2] = {{report[0], POLLIN, 0}, {parentDisplayFd, POLLIN, 0}};
        const int ready = ::poll(watched, parentDisplayFd >= 0 ? 2 : 1, kPollIntervalMs);
        if (ready > 0 && watched[0].revents != 0) {
            const ssize_t got = ::read(report[0], reinterpret_cast<char*>(&answer) + received, sizeof answer - received);
            if (got > 0)
                received += static_cast<std::size_t>(got);
            else if (got == 0 || errno != EINTR)
                break; // the box process and all it forked are gone
        }
        if (!killed && closeWanted()) {
            outcome.closedByWindow = true;
            ::kill(box, SIGKILL);
            killed = true;
        }
    }
    // Not to be killed any more once reaped: the number may be reused.
    gOwnBoxPid = 0;
    ::close(report[0]);
    int status = 0;
    while (::waitpid(box, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.closedByTermination = gOwnBoxCloseRequested != 0;
    gOwnBoxWaiting = 0;
    if (received == sizeof answer && !outcome.closedByWindow && !outcome.closedByTermination) {
        outcome.answered = true;
        outcome.answer = answer;
    }
    return outcome;
}

bool InBoxProcess()
{
    return gInBoxProcess != 0;
}

void EndBoxProcessOnDisplayLoss()
{
    if (!gInBoxProcess)
        return;
    ReportAnswer();
    ::_exit(0);
}

void CloseShownBox()
{
    if (gOwnBoxWaiting) {
        gOwnBoxCloseRequested = 1;
        const pid_t box = gOwnBoxPid;
        if (box > 0)
            ::kill(box, SIGKILL);
        return;
    }
    if (!gShared || !gBoxShowing)
        return;
    __atomic_store_n(&gShared->closeRequested, 1, __ATOMIC_SEQ_CST);
    const pid_t box = __atomic_load_n(&gShared->boxPid, __ATOMIC_SEQ_CST);
    if (box > 0)
        ::kill(box, SIGKILL);
}

} // namespace Vorn::Platform
