#include "platform/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vorn::Platform {

std::thread StartThread(std::function<void()> body) { return std::thread(std::move(body)); }

void SetCurrentThreadPriority(ThreadPriority priority)
{
    const int niceValue = priority == ThreadPriority::AboveNormal ? -1 : 0;
    // Linux applies nice values per thread when given the thread id.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()), niceValue);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

} // namespace Vorn::Platform
