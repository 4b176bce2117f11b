#include "platform/Threads.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace Vorn::Platform {

namespace {

// Room for the crash handling that runs on it: the report and the crash window's drawing.
constexpr size_t kSignalStackBytes = 1024 * 1024;

// The thread's own alternate signal stack for as long as it lives; what was installed before (a
// sanitizer's) is put back before the memory goes.
class ThreadSignalStack {
public:
    ThreadSignalStack()
    {
        void* memory = ::mmap(nullptr, kSignalStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = kSignalStackBytes;
        if (::sigaltstack(&stack, &mPrevious) != 0) {
            ::munmap(memory, kSignalStackBytes);
            return;
        }
        mMemory = memory;
    }
    ~ThreadSignalStack()
    {
        if (mMemory == nullptr)
            return;
        if ((mPrevious.ss_flags & SS_DISABLE) != 0) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        } else {
            ::sigaltstack(&mPrevious, nullptr);
        }
        ::munmap(mMemory, kSignalStackBytes);
    }
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    void* mMemory = nullptr;
    stack_t mPrevious{};
};

} // namespace

std::thread StartThread(const char* name, std::function<void()> body)
{
    std::string threadName = name != nullptr ? name : "";
    if (threadName.size() > 15)
        threadName.resize(15);
    return std::thread([threadName = std::move(threadName), body = std::move(body)] {
        if (!threadName.empty())
            ::pthread_setname_np(::pthread_self(), threadName.c_str());
        const ThreadSignalStack signalStack;
        body();
    });
}

void SetCurrentThreadPriority(ThreadPriority priority)
{
    const int niceValue = priority == ThreadPriority::AboveNormal ? -1 : 0;
    // Linux applies nice values per thread when given the thread id.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()), niceValue);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

} // namespace Vorn::Platform
