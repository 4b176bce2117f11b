#pragma once
// A fresh folder for a test's files, removed again with the object.
//
// A death test in the "threadsafe" style starts the test program anew for its statement: the child
// runs the fixture's set-up and the test up to the statement, and ends by _exit or by the signal under
// test, never by a tear-down or an exit handler. A folder of the child's own would stay in $TMPDIR
// for good, so the child makes its folder inside its parent's, which the parent removes with its own.

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace Vorn::Testing {

class ScratchFolder {
public:
    // "<prefix>-<process id>-<count>" in temp_directory_path(), or "<process id>-<count>" in the
    // parent's scratch folder when this process is a test program started by one that has a scratch
    // folder (short, as socket paths below it must fit the system's limit). Throws
    // std::filesystem::filesystem_error when the folder cannot be made.
    explicit ScratchFolder(const std::string& prefix)
    {
        static int counter = 0;
        const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(++counter);
        const std::optional<std::filesystem::path> parent = ParentFolder();
        mPath = parent ? *parent / unique : std::filesystem::temp_directory_path() / (prefix + "-" + unique);
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
        if (const char* previous = std::getenv(kVariable); previous != nullptr)
            mPreviousValue = previous;
        mValue = std::to_string(::getpid()) + ":" + mPath.string();
        ::setenv(kVariable, mValue.c_str(), 1);
    }
    ~ScratchFolder()
    {
        if (const char* current = std::getenv(kVariable); current != nullptr && current == mValue) {
            if (mPreviousValue)
                ::setenv(kVariable, mPreviousValue->c_str(), 1);
            else
                ::unsetenv(kVariable);
        }
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

private:
    // "<process id>:<folder>" of the newest scratch folder of a process, for its children.
    static constexpr const char* kVariable = "VORN_TEST_SCRATCH_OF_PARENT";

    // The parent's folder, when the variable came from this process's parent: one set by this process
    // itself, or left by a process further up, is not a parent's.
    static std::optional<std::filesystem::path> ParentFolder()
    {
        const char* value = std::getenv(kVariable);
        if (value == nullptr)
            return std::nullopt;
        const std::string text = value;
        const size_t colon = text.find(':');
        if (colon == std::string::npos || text.substr(0, colon) != std::to_string(::getppid()))
            return std::nullopt;
        std::error_code error;
        const std::filesystem::path folder = text.substr(colon + 1);
        if (!std::filesystem::is_directory(folder, error))
            return std::nullopt;
        return folder;
    }

    std::filesystem::path mPath;
    std::string mValue;
    std::optional<std::string> mPreviousValue;
};

} // namespace Vorn::Testing
