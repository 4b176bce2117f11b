#include "platform/internal/BoxProcess.h"

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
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
    if (gShared) {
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

void CloseShownBox()
{
    if (!gShared || !gBoxShowing)
        return;
    __atomic_store_n(&gShared->closeRequested, 1, __ATOMIC_SEQ_CST);
    const pid_t box = __atomic_load_n(&gShared->boxPid, __ATOMIC_SEQ_CST);
    if (box > 0)
        ::kill(box, SIGKILL);
}

} // namespace Vorn::Platform
