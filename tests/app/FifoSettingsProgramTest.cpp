// The real program, started with a FIFO in place of its settings file, comes up (its settings from the
// defaults) and ends cleanly on a termination request, saving its settings over the FIFO. Opened the
// ordinary way, the FIFO held the program in its start-up for ever: the waits below have deadlines, and
// a program that is not up by then is killed and the test fails.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProgram.h"
#include "support/Watchdog.h"

#ifdef ZINGAROO_PROGRAM

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far beyond the second or so the sanitized program needs, for a loaded machine.
constexpr auto kUpLimit = 30s;
constexpr auto kEndLimit = 30s;

bool AppearsWithin(const fs::path& path, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::error_code error;
    while (!fs::exists(fs::symlink_status(path, error))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(FifoSettingsProgram, TheProgramComesUpOverAFifoSettingsFileAndEndsCleanly)
{
    const fs::path root = fs::temp_directory_path() / ("zg-fifo-settings-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path settingsFolder = root / "config" / "KESTAL" / "Zingaroo";
    fs::create_directories(settingsFolder);
    fs::create_directories(root / "data");
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path settings = settingsFolder / "settings.txt";
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);

    std::vector<std::string> env = {
        "VORN_BACKEND=headless",
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
        "HOME=" + root.string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_DATA_HOME=" + (root / "data").string(),
        "XDG_RUNTIME_DIR=" + (root / "run").string(),
    };
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS"))
        env.push_back(std::string("ASAN_OPTIONS=") + sanitizer);
    const fs::path errorsPath = root / "stderr.txt";
    const pid_t child = StartChildProgram({ZINGAROO_PROGRAM}, env, errorsPath);
    ASSERT_GT(child, 0);

    // The instance socket is made only once the settings have been read.
    const bool up = AppearsWithin(settingsFolder / "ZingarooNotify.sock", kUpLimit);
    EXPECT_TRUE(up) << "the program did not come up";
    if (up)
        ::kill(child, SIGTERM);
    const std::optional<int> status = WaitForChild(child, up ? kEndLimit : 0ms);
    const std::string said = ReadFileText(errorsPath);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(status) << "\n"
                                                                           << said;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings))) << "the settings were not saved over the FIFO";
    fs::remove_all(root);
}

}  // namespace
}  // namespace Vorn::Testing

#endif
