// The process that shows a message box of the window library (a forked copy of the program): it ends
// with the program, lets go of the program's display connection, and a termination request closes it.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/internal/BoxProcess.h"
#include "support/Watchdog.h"

namespace Vorn::Platform {
namespace {

using Testing::DescribeWaitStatus;
using Testing::WaitForChild;

// Long enough for a loaded machine (eight sanitized copies of this program on one core, beside a build,
// take over ten seconds for the forks alone); a process that should have ended is taken as stalled after it.
constexpr std::chrono::seconds kProcessLimit{30};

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
        // The box let go of its copy of the connection: the read end sees the end at once. One
        // that kept it would leave the read waiting for ever.
        pollfd end{display[0], POLLIN, 0};
        char byte = 0;
        const bool released = ::poll(&end, 1, 5000) == 1 && ::read(display[0], &byte, 1) == 0;
        const int status[2] = {static_cast<int>(box), released ? 1 : 0};
        if (::write(report[1], status, sizeof status) != sizeof status)
            ::_exit(11);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(report[1]);
    // The program reports before it ends; once it has, the report waits in the pipe. A box that
    // outlived it would still hold the pipe's other end, so the read does not wait.
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    const std::optional<int> programStatus = WaitForChild(program, kProcessLimit);
    ASSERT_TRUE(programStatus) << "the program " << DescribeWaitStatus(programStatus);
    int status[2] = {0, 0};
    ASSERT_EQ(::read(report[0], status, sizeof status), static_cast<ssize_t>(sizeof status));
    ::close(report[0]);
    EXPECT_EQ(status[1], 1) << "the box process kept the program's display connection";
    const std::optional<int> boxStatus = WaitForChild(static_cast<pid_t>(status[0]), kProcessLimit);
    EXPECT_TRUE(boxStatus && WIFSIGNALED(*boxStatus) && WTERMSIG(*boxStatus) == SIGKILL)
        << "the box " << DescribeWaitStatus(boxStatus);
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
        if (InBoxProcess())
            ::_exit(2);
        ::_exit(::write(display[1], &byte, 1) == 1 ? 0 : 1);
    }
    const std::optional<int> status = WaitForChild(child, kProcessLimit);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(status);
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
                if (!WaitForChild(box, kProcessLimit) || !watch.ClosedByTermination())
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

// The box process the program forks itself and waits for while reading its window events: what
// becomes of the box call in it, and of the program's wish to close it.
struct OwnBoxCase {
    const char* name;
    std::function<int(int&)> show;      // runs in the box process
    int pumpsUntilClose;                // closeWanted says yes at this call; 0: never
    bool answered;
    int answer;
    bool closedByWindow;
};

[[noreturn]] void WaitForever()
{
    for (;;)
        ::pause();
}

class OwnBoxProcess : public ::testing::TestWithParam<OwnBoxCase> {};

TEST_P(OwnBoxProcess, ReportsTheAnswerOrTheClose)
{
    const OwnBoxCase& c = GetParam();
    int pumps = 0;
    const OwnBoxOutcome outcome = ShowBoxInOwnProcess(-1, c.show, [&] {
        ++pumps;
        return c.pumpsUntilClose > 0 && pumps >= c.pumpsUntilClose;
    });
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.answered, c.answered);
    if (c.answered) {
        EXPECT_EQ(outcome.answer, c.answer);
    }
    EXPECT_EQ(outcome.closedByWindow, c.closedByWindow);
    EXPECT_FALSE(outcome.closedByTermination);
    if (c.pumpsUntilClose > 0) {
        EXPECT_EQ(pumps, c.pumpsUntilClose) << "the window's events were read on after the box was closed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnBoxProcess,
    ::testing::Values(
        OwnBoxCase{"Answered", [](int& answer) { answer = 7; return 0; }, 0, true, 7, false},
        // A lost display connection there ends only the box process, not the program's way.
        OwnBoxCase{"KnowsItIsABoxProcess", [](int& answer) { answer = InBoxProcess() ? 5 : 6; return 0; }, 0, true, 5, false},
        OwnBoxCase{"AnsweredWithZero", [](int& answer) { answer = 0; return 0; }, 0, true, 0, false},
        // No box could be shown: nothing to report, so the caller tells the text elsewhere.
        OwnBoxCase{"BoxCallFails", [](int& answer) { answer = 2; return -1; }, 0, false, 0, false},
        OwnBoxCase{"BoxProcessDiesUnanswered", [](int&) -> int { ::_exit(3); }, 0, false, 0, false},
        // The library touches the program's (now empty) connection after its box was answered, and
        // the display library ends the process from inside that call: the answer still comes.
        OwnBoxCase{"ConnectionLostAfterTheAnswer",
                   [](int& answer) -> int {
                       answer = 4;
                       EndBoxProcessOnDisplayLoss();
                       return 1;
                   },
                   0, true, 4, false},
        OwnBoxCase{"ConnectionLostBeforeAnyAnswer",
                   [](int&) -> int {
                       EndBoxProcessOnDisplayLoss();
                       return 1;
                   },
                   0, false, 0, false},
        OwnBoxCase{"WindowClosedWhileWaiting", [](int&) -> int { WaitForever(); }, 3, false, 0, true},
        // A close read at the first look, before the box process can have done anything.
        OwnBoxCase{"WindowClosedAtOnce", [](int&) -> int { WaitForever(); }, 1, false, 0, true}),
    [](const ::testing::TestParamInfo<OwnBoxCase>& info) { return std::string(info.param.name); });

// The box process, and what its box call forks in turn (the window library shows its box from a copy
// of its own), end with the program; nothing written to the program's display connection in there
// reaches it.
TEST(OwnBoxProcessLife, EndsWithTheProgramAndLeavesItsConnectionAlone)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::close(report[0]);
        int display[2];
        int pids[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, display) != 0 || ::pipe2(pids, O_NONBLOCK) != 0)
            ::_exit(10);
        ShowBoxInOwnProcess(
            display[0],
            [&](int&) -> int {
                // The copy that the box process forks says when it is set up (the fork's handlers have
                // run in it by the time fork returns there): only then may the program end, or the copy
                // could find its parent gone before it has asked to end with it, and end by itself.
                int ready[2];
                if (::pipe(ready) != 0)
                    ::_exit(14);
                const pid_t inner = ::fork();
                if (inner == 0) {
                    const char set = 's';
                    (void)!::write(ready[1], &set, 1);
                    WaitForever();
                }
                char set = 0;
                if (inner < 0 || ::read(ready[0], &set, 1) != 1)
                    ::_exit(15);
                const char byte = 'x';
                const bool wrote = ::write(display[0], &byte, 1) == 1;
                const int mine[3] = {static_cast<int>(::getpid()), static_cast<int>(inner), wrote ? 1 : 0};
                if (::write(pids[1], mine, sizeof mine) != sizeof mine)
                    ::_exit(12);
                WaitForever();
            },
            [&] {
                int mine[3];
                if (::read(pids[0], mine, sizeof mine) != sizeof mine)
                    return false;
                char byte = 0;
                const bool reached = ::recv(display[1], &byte, 1, MSG_DONTWAIT) == 1;
                const int status[4] = {mine[0], mine[1], mine[2], reached ? 0 : 1};
                if (::write(report[1], status, sizeof status) != sizeof status)
                    ::_exit(11);
                ::kill(::getpid(), SIGKILL);
                return false;
            });
        ::_exit(13);
    }
    ::close(report[1]);
    // The program reports before it ends; once it has, the report waits in the pipe. A box that
    // outlived it would still hold the pipe's other end, so the read does not wait.
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    const std::optional<int> programStatus = WaitForChild(program, kProcessLimit);
    ASSERT_TRUE(programStatus) << "the program " << DescribeWaitStatus(programStatus);
    int status[4] = {0, 0, 0, 0};
    ASSERT_EQ(::read(report[0], status, sizeof status), static_cast<ssize_t>(sizeof status));
    ::close(report[0]);
    EXPECT_EQ(status[2], 1) << "the box process could not write where the connection was";
    EXPECT_EQ(status[3], 1) << "what the box process wrote reached the program's display connection";
    for (const int pid : {status[0], status[1]}) {
        const std::optional<int> each = WaitForChild(static_cast<pid_t>(pid), kProcessLimit);
        EXPECT_TRUE(each && WIFSIGNALED(*each) && WTERMSIG(*each) == SIGKILL) << DescribeWaitStatus(each);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A termination request while the program waits for its own box process closes the box and reaches
// the program as the end of the session.
TEST(OwnBoxProcessLife, TerminationClosesTheBoxAndEndsTheSession)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SelectBackend(BackendKind::Headless);
            WindowDesc desc;
            desc.title = L"test";
            const std::unique_ptr<Window> window = CreateAppWindow(desc);
            OwnBoxOutcome outcome;
            {
                const TerminationClosesBox guard;
                bool raised = false;
                outcome = ShowBoxInOwnProcess(-1, [](int&) -> int { WaitForever(); }, [&] {
                    if (!raised) {
                        raised = true;
                        std::raise(SIGTERM);
                    }
                    return false;
                });
            }
            if (!outcome.ran || outcome.answered || outcome.closedByWindow)
                std::exit(2);
            if (!outcome.closedByTermination)
                std::exit(3);
            bool endSession = false;
            Message message;
            while (PeekMessage(message))
                endSession = endSession || message.message == Msg::EndSession;
            std::exit(endSession ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vorn::Platform
