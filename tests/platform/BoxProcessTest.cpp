// The process that shows a message box of the window library (a forked copy of the program): it ends
// with the program, lets go of the program's display connection, and a termination request closes it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/internal/BoxProcess.h"

namespace Vorn::Platform {
namespace {

// A stand-in for the library's box process: forked while the watch is up, it waits to be ended.
pid_t ForkBoxProcess()
{
    const pid_t box = ::fork();
    if (box == 0) {
        for (;;)
            ::pause();
    }
    return box;
}

// The stand-in program forks the box while a watch is up and then dies as a signal would end it.
// The box, handed to this test as its new parent, must be gone with it, killed.
TEST(BoxProcess, EndsWithTheProgramAndKeepsNoneOfItsConnections)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::close(report[0]);
        int display[2];
        if (::pipe(display) != 0)
            ::_exit(10);
        const BoxProcessWatch watch(display[1]);
        const pid_t box = ForkBoxProcess();
        ::close(display[1]);
        // The box let go of its copy of the connection: the read end sees the end at once.
        char byte = 0;
        const bool released = ::read(display[0], &byte, 1) == 0;
        const int status[2] = {static_cast<int>(box), released ? 1 : 0};
        if (::write(report[1], status, sizeof status) != sizeof status)
            ::_exit(11);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(report[1]);
    int status[2] = {0, 0};
    ASSERT_EQ(::read(report[0], status, sizeof status), static_cast<ssize_t>(sizeof status));
    ::close(report[0]);
    int programStatus = 0;
    ASSERT_EQ(::waitpid(program, &programStatus, 0), program);
    EXPECT_EQ(status[1], 1) << "the box process kept the program's display connection";
    int boxStatus = 0;
    ASSERT_EQ(::waitpid(static_cast<pid_t>(status[0]), &boxStatus, 0), static_cast<pid_t>(status[0]));
    EXPECT_TRUE(WIFSIGNALED(boxStatus) && WTERMSIG(boxStatus) == SIGKILL);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Forks outside a box (the program starting a helper) are left alone.
TEST(BoxProcess, OtherForksAreLeftAlone)
{
    int display[2];
    ASSERT_EQ(::pipe(display), 0);
    {
        const BoxProcessWatch watch(display[1]);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 1;
        ::_exit(::write(display[1], &byte, 1) == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(display[0]);
    ::close(display[1]);
}

// While an ordinary box is up, a termination request closes it and reaches the program as the end of
// the session, also over a handler of the window library that only queues a quit event; after the box
// the library's handler is back.
TEST(BoxProcess, TerminationClosesTheBoxAndEndsTheSession)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static volatile std::sig_atomic_t quitQueued = 0;
    const auto installLibraryHandler = [] {
        struct sigaction action{};
        action.sa_handler = [](int) { quitQueued = 1; };
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
    };
    EXPECT_EXIT(
        {
            SelectBackend(BackendKind::Headless);
            installLibraryHandler();
            WindowDesc desc;
            desc.title = L"test";
            const std::unique_ptr<Window> window = CreateAppWindow(desc);
            {
                const TerminationClosesBox guard;
                const BoxProcessWatch watch(-1);
                const pid_t box = ForkBoxProcess();
                std::raise(SIGTERM);
                int boxStatus = 0;
                if (::waitpid(box, &boxStatus, 0) != box || !watch.ClosedByTermination())
                    std::exit(2);
            }
            bool endSession = false;
            Message message;
            while (PeekMessage(message))
                endSession = endSession || message.message == Msg::EndSession;
            std::exit(!endSession ? 4 : quitQueued ? 5 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            installLibraryHandler();
            { const TerminationClosesBox guard; }
            std::raise(SIGTERM);
            std::exit(quitQueued ? 6 : 7);
        },
        ::testing::ExitedWithCode(6), "");
}

} // namespace
} // namespace Vorn::Platform
