#pragma once
// A test whose child switches to another user needs its scratch folder where that user can reach
// it. $TMPDIR may be a private folder (mode 0700 under the user's home, as a login module sets it
// up), which the other user can neither enter nor have temp_directory_path() accept.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Vorn::Testing {

// Why another user cannot reach the folder, or empty when every folder from / down to it (links
// resolved) lets others search it.
inline std::string WhyOthersCannotReach(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    if (error)
        return error.message();
    std::filesystem::path step;
    for (const std::filesystem::path& part : resolved) {
        step /= part;
        struct stat info{};
        if (::stat(step.c_str(), &info) != 0)
            return step.string() + ": " + std::strerror(errno);
        if (!S_ISDIR(info.st_mode))
            return step.string() + " is not a folder";
        if ((info.st_mode & S_IXOTH) == 0)
            return step.string() + " cannot be searched by others";
    }
    return {};
}

struct ScratchBase {
    std::filesystem::path folder;  // empty when there is none
    std::string whyNone;
};

// The first of $TMPDIR, /tmp, /var/tmp and /dev/shm that this process can write into and that
// another user can reach.
inline ScratchBase FindScratchBaseOthersCanReach()
{
    std::vector<std::filesystem::path> candidates;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && tmpdir[0] != '\0')
        candidates.emplace_back(tmpdir);
    for (const char* shared : {"/tmp", "/var/tmp", "/dev/shm"})
        candidates.emplace_back(shared);
    std::string reasons;
    for (const std::filesystem::path& candidate : candidates) {
        std::string why = WhyOthersCannotReach(candidate);
        if (why.empty() && ::access(candidate.c_str(), W_OK | X_OK) != 0)
            why = "cannot be written: " + std::string(std::strerror(errno));
        if (why.empty())
            return {candidate, {}};
        reasons += (reasons.empty() ? "" : "; ") + candidate.string() + ": " + why;
    }
    return {{}, "no folder for scratch files that another user can reach (" + reasons + ")"};
}

// A fresh scratch folder that a child switched to the given user can use, removed again at the
// end. Only the superuser can switch a child to another user, so only then is the folder given to
// that user; otherwise the child stays this user and the folder stays ours. While it exists,
// TMPDIR names it, so that a child started meanwhile (and temp_directory_path() in it) finds its
// temporary files there.
class ScratchForAnotherUser {
public:
    ScratchForAnotherUser(uid_t user, gid_t group)
    {
        // A death test's child runs the test body again up to the statement: it takes over the
        // folder its parent made instead of making another that no one would remove.
        if (const char* inherited = std::getenv(kInheritedVariable); inherited != nullptr && inherited[0] != '\0') {
            mFolder = inherited;
            return;
        }
        const ScratchBase base = FindScratchBaseOthersCanReach();
        if (base.folder.empty()) {
            mWhyNot = base.whyNone;
            return;
        }
        std::string pattern = (base.folder / "zg-user-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            mWhyNot = "cannot make a scratch folder in " + base.folder.string() + ": " + std::strerror(errno);
            return;
        }
        mFolder = pattern;
        mOwned = true;
        if (::geteuid() == 0 && user != ::geteuid() && ::chown(mFolder.c_str(), user, group) != 0) {
            mWhyNot = "cannot give " + mFolder.string() + " to user " + std::to_string(user) + ": " +
                      std::strerror(errno);
            return;
        }
        if (const char* previous = std::getenv("TMPDIR"); previous != nullptr) {
            mHadTmpdir = true;
            mPreviousTmpdir = previous;
        }
        ::setenv("TMPDIR", mFolder.c_str(), 1);
        ::setenv(kInheritedVariable, mFolder.c_str(), 1);
        mTmpdirPointedHere = true;
    }
    ~ScratchForAnotherUser()
    {
        if (mTmpdirPointedHere) {
            ::unsetenv(kInheritedVariable);
            if (mHadTmpdir)
                ::setenv("TMPDIR", mPreviousTmpdir.c_str(), 1);
            else
                ::unsetenv("TMPDIR");
        }
        if (mOwned) {
            std::error_code ignored;
            std::filesystem::remove_all(mFolder, ignored);
        }
    }
    ScratchForAnotherUser(const ScratchForAnotherUser&) = delete;
    ScratchForAnotherUser& operator=(const ScratchForAnotherUser&) = delete;

    bool Made() const { return mWhyNot.empty(); }
    // Why there is no such folder; for GTEST_SKIP().
    const std::string& WhyNot() const { return mWhyNot; }

private:
    static constexpr const char* kInheritedVariable = "VORN_TEST_SCRATCH_FOR_ANOTHER_USER";

    std::filesystem::path mFolder;
    std::string mWhyNot;
    bool mOwned = false;
    bool mTmpdirPointedHere = false;
    bool mHadTmpdir = false;
    std::string mPreviousTmpdir;
};

} // namespace Vorn::Testing
