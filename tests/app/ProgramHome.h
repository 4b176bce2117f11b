#pragma once
// The real program of the build, started headless as a child of a test in a home of the test's own
// (settings, data and runtime folders under one scratch folder), with what it says on its error output
// kept in a file there.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProgram.h"

namespace Vorn::Testing {

// Far beyond the second or so the sanitized program needs to come up or to end, for a loaded machine.
constexpr std::chrono::seconds kProgramUpLimit{30};
constexpr std::chrono::seconds kProgramEndLimit{30};

class ProgramHome {
public:
    explicit ProgramHome(const std::string& name)
        : mRoot(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(SettingsFolder());
        // The program makes its data folder itself, private to the user.
        std::filesystem::create_directories(mRoot / "data");
        std::filesystem::create_directories(mRoot / "run");
        std::filesystem::permissions(mRoot / "run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    ~ProgramHome() { std::filesystem::remove_all(mRoot); }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    std::filesystem::path SettingsFolder() const { return mRoot / "config" / "KESTAL" / "Zingaroo"; }
    std::filesystem::path DataFolder() const { return mRoot / "data" / "KESTAL" / "Zingaroo"; }
    // The instance socket is made once the settings have been read and the lock taken.
    std::filesystem::path UpMark() const { return SettingsFolder() / "ZingarooNotify.sock"; }
    std::filesystem::path ErrorsFile(int run) const { return mRoot / ("stderr-" + std::to_string(run) + ".txt"); }

    pid_t Start(int run, std::vector<std::string> arguments = {}) const
    {
        arguments.insert(arguments.begin(), mProgram);
        return StartChildProgram(std::move(arguments), Environment(), ErrorsFile(run));
    }

private:
    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env = {
            "VORN_BACKEND=headless",
            "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "HOME=" + mRoot.string(),
            "XDG_CONFIG_HOME=" + (mRoot / "config").string(),
            "XDG_DATA_HOME=" + (mRoot / "data").string(),
            "XDG_RUNTIME_DIR=" + (mRoot / "run").string(),
        };
        for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(kept))
                env.push_back(std::string(kept) + "=" + value);
        }
        return env;
    }

    std::filesystem::path mRoot;
    std::string mProgram = ZINGAROO_PROGRAM;
};

inline bool AppearsWithin(const std::filesystem::path& path, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::error_code error;
    while (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace Vorn::Testing
