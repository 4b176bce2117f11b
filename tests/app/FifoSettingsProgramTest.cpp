// The real program, started with a FIFO in place of its settings file, comes up (its settings from the
// defaults) and ends cleanly on a termination request, saving its settings over the FIFO. Opened the
// ordinary way, the FIFO held the program in its start-up for ever: the waits below have deadlines, and
// a program that is not up by then is killed and the test fails.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/Watchdog.h"

#ifdef ZINGAROO_PROGRAM

#include "ProgramHome.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FifoSettingsProgram, TheProgramComesUpOverAFifoSettingsFileAndEndsCleanly)
{
    const ProgramHome home("zg-fifo-settings");
    const fs::path settings = home.SettingsFolder() / "settings.txt";
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);

    const pid_t child = home.Start(0);
    ASSERT_GT(child, 0);

    const bool up = AppearsWithin(home.UpMark(), kProgramUpLimit);
    EXPECT_TRUE(up) << "the program did not come up";
    if (up)
        ::kill(child, SIGTERM);
    const std::optional<int> status = WaitForChild(child, up ? kProgramEndLimit : 0ms);
    const std::string said = ReadFileText(home.ErrorsFile(0));
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(status) << "\n"
                                                                           << said;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings))) << "the settings were not saved over the FIFO";
}

}  // namespace
}  // namespace Vorn::Testing

#endif
