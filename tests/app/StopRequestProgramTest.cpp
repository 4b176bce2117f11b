// The real program as the system stops it and as a second start finds it: the signals of one stop
// (a session's end sends SIGTERM and SIGHUP back to back, `timeout` sends SIGTERM twice) are one
// request that ends it the orderly way and keeps the settings and the profiles; a second start beside
// a copy that does not answer says so and ends by itself; a lock the guard cannot take is named.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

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

TEST(StopRequestProgram, TheSignalsOfOneStopEndTheProgramOnceAndKeepWhatItSaves)
{
    const std::pair<int, int> stops[] = {{SIGTERM, SIGHUP}, {SIGTERM, SIGTERM}, {SIGINT, SIGINT}};
    for (const auto& [first, second] : stops) {
        const ProgramHome home("zg-stop");
        const pid_t child = home.Start(0);
        ASSERT_GT(child, 0);
        const bool up = AppearsWithin(home.UpMark(), kProgramUpLimit);
        EXPECT_TRUE(up) << "the program did not come up";
        if (up) {
            ::kill(child, first);
            ::kill(child, second);
        }
        const std::optional<int> status = WaitForChild(child, up ? kProgramEndLimit : 0ms);
        EXPECT_TRUE(ExitedWith(status, 0)) << "signals " << first << " and " << second << ": "
                                           << DescribeWaitStatus(status) << "\n"
                                           << ReadFileText(home.ErrorsFile(0));
        EXPECT_TRUE(fs::is_regular_file(home.DataFolder() / "profileskt.bin")) << "the profiles were not saved";
        EXPECT_TRUE(fs::is_regular_file(home.SettingsFolder() / "settings.txt")) << "the settings were not saved";
    }
}

// A copy that is stopped (or in a debugger, or hung) never takes a second start's request: the second
// start says so, naming the lock the running copy holds, and ends by itself instead of waiting for good.
TEST(StopRequestProgram, ASecondStartBesideAStoppedCopyEndsByItselfAndSaysWhy)
{
    const ProgramHome home("zg-stopped");
    const pid_t running = home.Start(0);
    ASSERT_GT(running, 0);
    const bool up = AppearsWithin(home.UpMark(), kProgramUpLimit);
    ASSERT_TRUE(up) << "the program did not come up";
    ::kill(running, SIGSTOP);

    const auto started = std::chrono::steady_clock::now();
    const pid_t second = home.Start(1);
    const std::optional<int> status = WaitForChild(second, kProgramEndLimit);
    const auto took = std::chrono::steady_clock::now() - started;
    const std::string said = ReadFileText(home.ErrorsFile(1));
    EXPECT_TRUE(ExitedWith(status, 1)) << DescribeWaitStatus(status) << "\n" << said;
    const std::string lock = (home.SettingsFolder() / "ZingarooMutex.lock").string();
    EXPECT_NE(said.find("Zingaroo is already running but does not answer (the running copy holds \"" + lock + "\")\n"),
              std::string::npos)
        << said;
    // The hand-over's own limit is 3 s; the rest is the sanitized program's start-up.
    EXPECT_LT(took, 20s);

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
    const pid_t child = home.Start(0);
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
