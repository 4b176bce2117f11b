// The real program as the system stops it and as a second start finds it: the signals of one stop
// (a session's end sends SIGTERM and SIGHUP back to back, `timeout` sends SIGTERM twice) are one
// request that ends it the orderly way and keeps the settings and the profiles; a second start beside
// a copy that does not answer says so and ends by itself; a lock the guard cannot take is named.

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Watchdog.h"

#ifdef ZINGAROO_PROGRAM

#include "ProgramHome.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool ExitedWith(const std::optional<int>& status, int code)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

bool SaysWithin(const fs::path& errors, const std::string& words, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (ReadFileText(errors).find(words) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Whether the signal still waits to be taken by the process: in the mask of the whole process (where
// kill puts it) or in its main thread's own. Two sends of one signal that both wait there are one
// signal to the program, so the second of a pair is sent only once the first is out of these masks.
bool SignalPending(pid_t process, int signal)
{
    std::istringstream status(ReadFileText("/proc/" + std::to_string(process) + "/status"));
    const uint64_t bit = uint64_t{1} << (signal - 1);
    for (std::string line; std::getline(status, line);) {
        for (const std::string mask : {"ShdPnd:", "SigPnd:"}) {
            if (line.rfind(mask, 0) == 0 && (std::stoull(line.substr(mask.size()), nullptr, 16) & bit) != 0)
                return true;
        }
    }
    return false;
}

bool SignalTakenWithin(pid_t process, int signal, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (SignalPending(process, signal)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Only the orderly ending writes this: the program records at start-up that a run is in progress.
bool RecordsAnEndedRun(const fs::path& settings)
{
    return ReadFileText(settings).find("\nInProgress=dword:0\n") != std::string::npos;
}

// Whole, then renamed over the program's file, as the program writes it: a write of the program's own
// at the same moment leaves the one whole file or the other, never a mix.
void PutSettingsMarker(const fs::path& settings)
{
    const fs::path written = settings.string() + ".test";
    std::ofstream(written) << "# left here by the test\n";
    fs::rename(written, settings);
}

// What a launcher left the program with: the stop signals it ignores (nohup ignores SIGHUP) and those
// blocked in its signal mask (a launcher's own mask, or that of a thread of it that started the program).
struct StartedWith {
    std::vector<int> ignored;
    std::vector<int> blocked;
};

// A test program started in the background of a script has SIGINT ignored (under nohup, SIGHUP too),
// and the program leaves a signal ignored that its starter ignored: the copies these tests stop are
// started with the three at their defaults, as a session or a terminal starts the program, but for
// what the test asks for.
pid_t StartStoppable(const ProgramHome& home, int run, const StartedWith& startedWith = {})
{
    const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
    const auto listed = [](const std::vector<int>& list, int signal) {
        return std::find(list.begin(), list.end(), signal) != list.end();
    };
    struct sigaction before[std::size(stopSignals)];
    bool changed[std::size(stopSignals)] = {};
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) {
        if (::sigaction(stopSignals[i], nullptr, &before[i]) != 0)
            continue;
        const bool ignore = listed(startedWith.ignored, stopSignals[i]);
        changed[i] = ignore || before[i].sa_handler == SIG_IGN;
        if (changed[i]) {
            struct sigaction asked = before[i];
            asked.sa_handler = ignore ? SIG_IGN : SIG_DFL;
            ::sigaction(stopSignals[i], &asked, nullptr);
        }
    }
    // The child starts with the mask of the thread that starts it.
    sigset_t blocked;
    sigset_t maskBefore;
    sigemptyset(&blocked);
    for (const int signal : startedWith.blocked)
        sigaddset(&blocked, signal);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &maskBefore);
    const pid_t child = home.Start(run);
    ::pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
    for (std::size_t i = 0; i < std::size(stopSignals); ++i) {
        if (changed[i])
            ::sigaction(stopSignals[i], &before[i], nullptr);
    }
    return child;
}

// How one pair of requests went, and whether it tested the window at all.
struct StopTry {
    std::optional<int> status;
    std::string untested;  // why the pair did not test the window, when it did not
    std::string notTaken;  // a signal the program never took
    std::string heededIgnored;  // what the program did on a signal it was started ignoring
    bool profilesSaved = false;
    bool settingsSaved = false;
    std::string settings;
    std::string errors;
};

// Within the window the program takes a second request as the first; a pair this far apart (counted
// from before the first send to when the program was seen to take the second) is no test of it: a
// loaded machine put the two apart, not the test.
constexpr std::chrono::milliseconds kConclusiveGap{600};
// Far beyond what taking a signal needs, for a loaded machine; the program blocks none for long.
constexpr std::chrono::seconds kSignalTakenLimit{10};

// A copy started in the home and up, with nothing of its ending saved yet; 0 when there is none, and
// why in the try.
pid_t StartUnsaved(const ProgramHome& home, const StartedWith& startedWith, StopTry& result)
{
    const pid_t child = StartStoppable(home, 0, startedWith);
    if (child <= 0) {
        result.untested = "the program could not be started";
        return 0;
    }
    if (!AppearsWithin(home.UpMark(), kProgramUpLimit)) {
        result.untested = "the program did not come up";
        result.status = WaitForChild(child, 0ms);
        return 0;
    }
    // What the program wrote while it came up is no sign of its ending: only the exit's write may put
    // the settings back.
    PutSettingsMarker(home.SettingsFolder() / "settings.txt");
    fs::remove(home.DataFolder() / "profileskt.bin");
    return child;
}

// How the copy ended, once it has, and what it saved on the way out.
void RecordTheEnding(const ProgramHome& home, pid_t child, StopTry& result)
{
    const fs::path settings = home.SettingsFolder() / "settings.txt";
    result.status = WaitForChild(child, kProgramEndLimit);
    result.errors = ReadFileText(home.ErrorsFile(0));
    result.settings = ReadFileText(settings);
    result.settingsSaved = fs::is_regular_file(fs::symlink_status(settings)) && RecordsAnEndedRun(settings);
    result.profilesSaved = fs::is_regular_file(fs::symlink_status(home.DataFolder() / "profileskt.bin"));
}

bool OutlastedTheGraceTime(const StopTry& stop)
{
    return stop.errors.find("The program did not end within") != std::string::npos;
}

StopTry StopWithTwoRequests(int first, int second)
{
    StopTry result;
    const ProgramHome home("zg-stop");
    const fs::path settings = home.SettingsFolder() / "settings.txt";
    const pid_t child = StartUnsaved(home, {}, result);
    if (child == 0)
        return result;

    const auto firstSent = std::chrono::steady_clock::now();
    ::kill(child, first);
    const bool firstTaken = SignalTakenWithin(child, first, kSignalTakenLimit);
    ::kill(child, second);
    // Once the ending has saved, the process may already be on its way out, where a signal is dropped
    // unseen: the second request then tested nothing.
    const bool secondBeforeTheEnd = !RecordsAnEndedRun(settings);
    const bool secondTaken = SignalTakenWithin(child, second, kSignalTakenLimit);
    const auto gap =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - firstSent);

    RecordTheEnding(home, child, result);
    if (!firstTaken || !secondTaken)
        result.notTaken = std::string("the program did not take the ") + (firstTaken ? "second" : "first") +
                          " signal within " + std::to_string(kSignalTakenLimit.count()) + " s";
    else if (OutlastedTheGraceTime(result))
        result.untested = "the orderly ending outlasted the program's grace time";
    else if (!secondBeforeTheEnd)
        result.untested = "the program had saved its ending before the second signal was sent";
    else if (gap >= kConclusiveGap)
        result.untested = "the second signal was taken " + std::to_string(gap.count()) + " ms after the first was sent";
    return result;
}

// A copy started as a launcher left it, asked once to stop; a signal it ignores may come first, which
// must leave it running and its ending unsaved.
StopTry StopStartedWith(const StartedWith& startedWith, int ignoredFirst, int request)
{
    StopTry result;
    const ProgramHome home("zg-started");
    const pid_t child = StartUnsaved(home, startedWith, result);
    if (child == 0)
        return result;

    if (ignoredFirst != 0) {
        ::kill(child, ignoredFirst);
        // Longer than a request takes to be seen; the program would be on its way out by now.
        std::this_thread::sleep_for(1500ms);
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            result.status = status;
            result.heededIgnored = "it ended";
            return result;
        }
        if (RecordsAnEndedRun(home.SettingsFolder() / "settings.txt"))
            result.heededIgnored = "it saved its ending";
    }
    ::kill(child, request);
    if (!SignalTakenWithin(child, request, kSignalTakenLimit)) {
        result.notTaken = "the program did not take the request within " + std::to_string(kSignalTakenLimit.count()) + " s";
        result.status = WaitForChild(child, 0ms);
        return result;
    }
    RecordTheEnding(home, child, result);
    if (OutlastedTheGraceTime(result))
        result.untested = "the orderly ending outlasted the program's grace time";
    return result;
}

// A loaded machine may leave a pair too far apart, let the program end before the second came, or
// stretch the orderly ending past the program's grace time: such a try is made again in a fresh home,
// a few times. Nothing when no try tested what it was for; the test has failed then.
std::optional<StopTry> FirstConclusiveTry(const std::function<StopTry()>& stop)
{
    constexpr int kTries = 5;
    static std::minstd_rand jitter(static_cast<std::minstd_rand::result_type>(::getpid()));
    std::string untested;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Copies of this test run side by side spoil their tries together and would try again in
        // step, each ending in the others' start-ups: a pause of random length takes this one out.
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(0, 1000)(jitter)));
        StopTry once = stop();
        if (once.untested.empty())
            return once;
        untested += "\n  " + once.untested + " (" + DescribeWaitStatus(once.status) + ")";
    }
    ADD_FAILURE() << "no try tested the stop:" << untested;
    return std::nullopt;
}

// Ended by the request with status 0, the settings and the profiles saved on the way out.
void ExpectAnOrderlyEnding(const std::optional<StopTry>& stop)
{
    if (!stop)
        return;
    EXPECT_EQ(stop->notTaken, "");
    EXPECT_EQ(stop->heededIgnored, "") << "on a signal it was started ignoring";
    EXPECT_TRUE(ExitedWith(stop->status, 0)) << DescribeWaitStatus(stop->status) << "\n" << stop->errors;
    EXPECT_TRUE(stop->profilesSaved) << "the profiles were not saved";
    EXPECT_TRUE(stop->settingsSaved) << "the settings were not saved on the way out:\n" << stop->settings;
}

TEST(StopRequestProgram, TheSignalsOfOneStopEndTheProgramOnceAndKeepWhatItSaves)
{
    // Two of one kind stay two only when the first has been taken before the second is sent, which
    // the pairs below wait for.
    const std::pair<int, int> stops[] = {{SIGTERM, SIGHUP}, {SIGTERM, SIGTERM}, {SIGINT, SIGINT}};
    for (const auto& [first, second] : stops) {
        SCOPED_TRACE("signals " + std::to_string(first) + " and " + std::to_string(second));
        ExpectAnOrderlyEnding(FirstConclusiveTry([first = first, second = second] {
            return StopWithTwoRequests(first, second);
        }));
    }
}

// A launcher may start the program with the stop signals blocked: one request still ends it the
// orderly way and keeps what it saves. One started under nohup keeps ignoring hang-ups (it runs on, and
// saves nothing yet), and a SIGTERM then ends it the same way.
TEST(StopRequestProgram, OneRequestEndsAProgramStartedWithTheStopSignalsBlockedAndHangUpsIgnoredStayIgnored)
{
    struct Row {
        const char* what;
        StartedWith startedWith;
        int ignoredFirst;  // a signal the program ignores, sent before the request; 0 for none
        int request;
    };
    const std::vector<int> stopSignals = {SIGTERM, SIGINT, SIGHUP};
    const Row rows[] = {{"stop signals blocked, SIGTERM", {{}, stopSignals}, 0, SIGTERM},
                        {"stop signals blocked, SIGINT", {{}, stopSignals}, 0, SIGINT},
                        {"SIGHUP ignored, SIGHUP and then SIGTERM", {{SIGHUP}, {}}, SIGHUP, SIGTERM}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ExpectAnOrderlyEnding(FirstConclusiveTry([&row] { return StopStartedWith(row.startedWith, row.ignoredFirst, row.request); }));
    }
}

// A copy that is stopped (or in a debugger, or hung) never takes a second start's request: the second
// start says so, naming the lock the running copy holds, and ends by itself instead of waiting for good.
TEST(StopRequestProgram, ASecondStartBesideAStoppedCopyEndsByItselfAndSaysWhy)
{
    const ProgramHome home("zg-stopped");
    const pid_t running = StartStoppable(home, 0);
    ASSERT_GT(running, 0);
    const bool up = AppearsWithin(home.UpMark(), kProgramUpLimit);
    ASSERT_TRUE(up) << "the program did not come up";

    // How long a start costs on this machine, now: beside a copy that answers, the hand-over is done at
    // once, and the rest is the (sanitized, perhaps loaded) program's start-up and ending.
    const auto timeSecondStart = [&home](int run, int code) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t second = home.Start(run);
        EXPECT_GT(second, 0) << "the second start could not be made";
        const std::optional<int> status = second <= 0 ? std::nullopt : WaitForChild(second, kProgramEndLimit);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        EXPECT_TRUE(ExitedWith(status, code)) << DescribeWaitStatus(status) << "\n" << ReadFileText(home.ErrorsFile(run));
        return took;
    };
    const auto answered = timeSecondStart(1, 0);

    ::kill(running, SIGSTOP);
    const auto unanswered = timeSecondStart(2, 1);
    const std::string said = ReadFileText(home.ErrorsFile(2));
    const std::string lock = (home.SettingsFolder() / "ZingarooMutex.lock").string();
    EXPECT_NE(said.find("Zingaroo is already running but does not answer (the running copy holds \"" + lock + "\")\n"),
              std::string::npos)
        << said;
    // The second start waits 3 s for the stopped copy, then gives up; what else the two starts cost
    // may differ on a loaded machine, by far less than the slack.
    constexpr auto kHandOver = 3s;
    constexpr auto kStartsMayDiffer = 5s;
    EXPECT_GE(unanswered, kHandOver);
    EXPECT_LT(unanswered - answered, kHandOver + kStartsMayDiffer)
        << "beside the stopped copy " << unanswered << ", beside the answering copy " << answered;

    ::kill(running, SIGCONT);
    ::kill(running, SIGTERM);
    EXPECT_TRUE(ExitedWith(WaitForChild(running, kProgramEndLimit), 0));
}

// Something at the lock's name that the guard cannot replace (a folder with a file in it) leaves the
// guard off; the program runs and says so, naming the file.
TEST(StopRequestProgram, ALockThatCannotBeTakenIsNamed)
{
    const ProgramHome home("zg-lock");
    const fs::path lock = home.SettingsFolder() / "ZingarooMutex.lock";
    fs::create_directories(lock);
    std::ofstream(lock / "kept") << "kept";
    const pid_t child = StartStoppable(home, 0);
    ASSERT_GT(child, 0);
    const std::string line = "The guard against a second copy is off: \"" + lock.string() + "\" is not a regular file\n";
    const bool said = SaysWithin(home.ErrorsFile(0), line, kProgramUpLimit);
    EXPECT_TRUE(said) << ReadFileText(home.ErrorsFile(0));
    if (said)
        ::kill(child, SIGTERM);
    EXPECT_TRUE(ExitedWith(WaitForChild(child, said ? kProgramEndLimit : 0ms), 0));
    EXPECT_TRUE(fs::exists(lock / "kept"));
}

}  // namespace
}  // namespace Vorn::Testing

#endif
