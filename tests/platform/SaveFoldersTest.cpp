// The folders the program keeps its files in: leftovers of interrupted writes, a settings folder
// that cannot be written, and the private folder that stands in for one.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "HandOver.h"

namespace Vorn::Platform {
namespace {

namespace fs = std::filesystem;

class SaveFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        SelectBackend(BackendKind::Headless);
        // Short, so that the socket paths below it stay within a Unix socket address.
        static int counter = 0;
        mRoot = fs::temp_directory_path() / ("vfold-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
    void TearDown() override
    {
        Message drained;
        while (PeekMessage(drained)) {
        }
        fs::remove_all(mRoot);
    }
    void Touch(const fs::path& path, bool old)
    {
        std::ofstream(path) << "x";
        if (old)
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    fs::path mRoot;
};

// Interrupted writes leave "<file>.vorn-partial-XXXXXX"; only those, and only old ones (a write of
// another copy of the program may be going on right now), are removed. Files of the user's whose names
// only look like them (a backup kept beside the file, what the earlier naming left) stay, however old.
TEST_F(SaveFolders, StaleTemporaryFilesOfTheFileAreRemoved)
{
    const fs::path file = mRoot / "settings.txt";
    Touch(file, true);
    Touch(mRoot / "settings.txt.vorn-partial-a1B2c3", true);
    Touch(mRoot / "settings.txt.vorn-partial-Zz9yY8", true);
    Touch(mRoot / "settings.txt.vorn-partial-fresh1", false);
    Touch(mRoot / "settings.txt.vorn-partial-toolong7", true);
    Touch(mRoot / "settings.txt.vorn-partial-ab-cd1", true);
    Touch(mRoot / "profileskt.bin.vorn-partial-a1B2c3", true);
    const char* usersFiles[] = {"settings.txt.backup", "settings.txt.orig01", "settings.txt.a1B2c3",
                                "profileskt.bin.backup"};
    for (const char* name : usersFiles)
        Touch(mRoot / name, true);
    fs::create_directory(mRoot / "settings.txt.vorn-partial-dir123");
    fs::last_write_time(mRoot / "settings.txt.vorn-partial-dir123",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::create_symlink(file, mRoot / "settings.txt.vorn-partial-link12");

    EXPECT_EQ(RemoveStaleTempFiles(file.string()), 2);
    EXPECT_EQ(RemoveStaleTempFiles((mRoot / "profileskt.bin").string()), 1);
    for (const char* kept : {"settings.txt", "settings.txt.vorn-partial-fresh1", "settings.txt.vorn-partial-toolong7",
                             "settings.txt.vorn-partial-ab-cd1", "settings.txt.vorn-partial-dir123"})
        EXPECT_TRUE(fs::exists(mRoot / kept)) << kept;
    for (const char* kept : usersFiles)
        EXPECT_TRUE(fs::exists(mRoot / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(mRoot / "settings.txt.vorn-partial-link12"));
    for (const char* gone :
         {"settings.txt.vorn-partial-a1B2c3", "settings.txt.vorn-partial-Zz9yY8", "profileskt.bin.vorn-partial-a1B2c3"})
        EXPECT_FALSE(fs::exists(mRoot / gone)) << gone;
}

// A write cut short by the end of the process (killed here by the file size limit in the middle of
// writing) leaves the old file whole and one temporary beside it, which the next start's cleaning
// passes over while it is fresh (it could be another copy's write going on) and removes once stale:
// writing and cleaning agree on what a temporary is called.
TEST_F(SaveFolders, AWriteCutShortLeavesOnlyATemporaryThatCleaningRemovesOnceStale)
{
    const fs::path file = mRoot / "profileskt.bin";
    ASSERT_TRUE(WriteFileAtomic(file.string(), "old profile", 11));
    const auto writeUnderASmallSizeLimit = [&file] {
        const struct rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        sigset_t limit;
        sigemptyset(&limit);
        sigaddset(&limit, SIGXFSZ);
        sigprocmask(SIG_UNBLOCK, &limit, nullptr);
        const struct rlimit small{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string profile(4096, 'p');
        WriteFileAtomic(file.string(), profile.data(), profile.size());
    };
    // Forked as it stands, so that the write goes to this test's folder.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            writeUnderASmallSizeLimit();
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    GTEST_FLAG_SET(death_test_style, style);

    const auto namesInFolder = [this] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(mRoot))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> left = namesInFolder();
    ASSERT_EQ(left.size(), 2u) << "the old file and the cut-short write's temporary";
    const fs::path temporary = mRoot / (left[0] == "profileskt.bin" ? left[1] : left[0]);
    EXPECT_EQ(fs::file_size(temporary), 64u) << "the write was cut short in the middle";
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old profile");

    EXPECT_EQ(RemoveStaleTempFiles(file.string()), 0) << "a fresh temporary may be another copy's write";
    fs::last_write_time(temporary, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    EXPECT_EQ(RemoveStaleTempFiles(file.string()), 1) << temporary.filename() << " was not taken for a temporary";
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"profileskt.bin"});
}

// A settings folder that cannot be written (here: its path leads through a file) keeps the
// single-instance guard working, through a private folder in the runtime folder.
TEST_F(SaveFolders, TheInstanceGuardWorksWithoutAWritableSettingsFolder)
{
    // The socket goes into the private folder "vorn-<user>-<8 hex digits>" of the runtime folder.
    const std::string socketPath =
        mRoot.string() + "/vorn-" + std::to_string(geteuid()) + "-00000000/ProductNotify.sock";
    if (socketPath.size() >= sizeof(sockaddr_un{}.sun_path))
        GTEST_SKIP() << "the socket path " << socketPath << " is longer than a Unix socket address holds; "
                     << "a shorter TMPDIR runs this test";
    Touch(mRoot / "not-a-folder", false);
    const std::string folder = (mRoot / "not-a-folder" / "config").string();
    setenv("XDG_RUNTIME_DIR", mRoot.c_str(), 1);
    WindowDesc desc;
    desc.title = L"test";
    const std::unique_ptr<Window> window = CreateAppWindow(desc);

    InstanceGuard first;
    ASSERT_EQ(first.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::Acquired);
    const uint32_t notify = RegisterMessage("ProductNotify");
    ASSERT_TRUE(first.Listen(folder, "ProductNotify", notify));
    InstanceGuard second;
    EXPECT_EQ(second.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::HeldElsewhere);
    std::vector<Message> pumped;
    EXPECT_TRUE(HandOverWhilePumping(folder, "ProductNotify", pumped));
    EXPECT_TRUE(std::any_of(pumped.begin(), pumped.end(), [notify](const Message& m) { return m.message == notify; }));

    // The private folder is the user's alone; one of someone else's (or open to others) is not used.
    first.Release();
    for (const fs::directory_entry& entry : fs::directory_iterator(mRoot)) {
        if (!entry.is_directory())
            continue;
        EXPECT_EQ(fs::status(entry.path()).permissions() & fs::perms::all, fs::perms::owner_all);
        fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
    InstanceGuard third;
    EXPECT_EQ(third.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::Failed);
    unsetenv("XDG_RUNTIME_DIR");
}

// ---- the private folder standing in for one that cannot be used ----

// Whether the program may fall back to /tmp on this machine: sticky and the superuser's (or ours).
bool TmpIsSafe()
{
    struct stat info{};
    return lstat("/tmp", &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 &&
           (info.st_uid == 0 || info.st_uid == geteuid());
}

class StandInFolders : public SaveFolders {
protected:
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        for (const std::string& made : mInTmp)
            rmdir(made.c_str());
        SaveFolders::TearDown();
    }

    // A stand-in for a folder of this test's own; one made in /tmp is removed at the end.
    std::string StandIn(const std::string& what, FolderIdentity* identity = nullptr)
    {
        const std::string made = PrivateStandInFolder(mRoot.string() + "/" + what, identity);
        if (made.rfind("/tmp/", 0) == 0)
            mInTmp.push_back(made);
        return made;
    }

    std::vector<std::string> mInTmp;
};

// The stand-in goes only under a folder in which no one else can rename, remove or put anything;
// from any other $XDG_RUNTIME_DIR the program turns to /tmp.
TEST_F(StandInFolders, GoOnlyUnderAFolderNoOneElseCanChange)
{
    const bool root = geteuid() == 0;
    const auto folder = [&](const char* name, fs::perms perms, bool foreign) {
        const fs::path path = mRoot / name;
        fs::create_directory(path);
        fs::permissions(path, perms, fs::perm_options::replace);
        if (foreign && chown(path.c_str(), 65534, 65534) != 0)
            ADD_FAILURE() << "cannot give away " << path;
        return path;
    };
    constexpr fs::perms kPrivate = fs::perms::owner_all;
    constexpr fs::perms kOpen = fs::perms::all;
    constexpr fs::perms kSticky = fs::perms::all | fs::perms::sticky_bit;
    struct Row {
        const char* what;
        std::function<fs::path()> base;
        bool used;
        bool needsRoot;  // only the superuser can give a folder to another user
    };
    const Row rows[] = {
        {"the user's, closed to others", [&] { return folder("private", kPrivate, false); }, true, false},
        {"the user's, open to all", [&] { return folder("open", kOpen, false); }, false, false},
        {"the user's, open to its group",
         [&] { return folder("group", kPrivate | fs::perms::group_all, false); }, false, false},
        {"the user's, sticky and open to all", [&] { return folder("sticky", kSticky, false); }, true, false},
        {"a link to a folder of the user's closed to others",
         [&] {
             fs::create_directory_symlink(folder("target", kPrivate, false), mRoot / "link");
             return mRoot / "link";
         },
         false, false},
        {"missing", [&] { return mRoot / "missing"; }, false, false},
        {"another user's, open to all without the sticky bit", [&] { return folder("foreign-open", kOpen, true); },
         false, true},
        {"another user's, sticky", [&] { return folder("foreign-sticky", kSticky, true); }, false, true},
        {"another user's, closed to others", [&] { return folder("foreign", kPrivate, true); }, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsRoot && !root)
            continue;
        const fs::path base = row.base();
        setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
        FolderIdentity identity;
        const std::string made = StandIn(row.what, &identity);
        if (!row.used && !TmpIsSafe()) {
            EXPECT_EQ(made, "");
            continue;
        }
        const fs::path expected = row.used ? base : fs::path("/tmp");
        EXPECT_EQ(fs::path(made).parent_path(), expected);
        if (fs::path(made).parent_path() != expected)
            continue;
        // Nothing was made in an unsafe folder on the way.
        if (!row.used && fs::is_directory(base)) {
            EXPECT_TRUE(fs::is_empty(base));
        }
        struct stat info{};
        ASSERT_EQ(lstat(made.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_EQ(identity.inode, static_cast<unsigned long long>(info.st_ino));
        // Every copy of the program makes the same choice.
        EXPECT_EQ(StandIn(row.what), made);
    }
}

// A stand-in is opened for writing only while it is still the very folder made for it and still
// private; whatever takes its path later (written with or without a trailing slash) is refused.
TEST_F(StandInFolders, AreOpenedForWritingOnlyWhileStillTheFolderMadeForThem)
{
    setenv("XDG_RUNTIME_DIR", mRoot.c_str(), 1);
    const fs::path elsewhere = mRoot / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> change;
        bool opens;
        bool needsRoot;
    };
    const Row rows[] = {
        {"as made", [](const fs::path&) {}, true, false},
        {"moved away for a link to another folder",
         [&](const fs::path& made) {
             fs::rename(made, made.string() + ".moved");
             fs::create_directory_symlink(elsewhere, made);
         },
         false, false},
        {"moved away for another private folder of the user's",
         [](const fs::path& made) {
             fs::rename(made, made.string() + ".moved");
             fs::create_directory(made);
             fs::permissions(made, fs::perms::owner_all, fs::perm_options::replace);
         },
         false, false},
        {"opened to others",
         [](const fs::path& made) { fs::permissions(made, fs::perms::others_exec, fs::perm_options::add); }, false,
         false},
        {"given to another user",
         [](const fs::path& made) {
             if (chown(made.c_str(), 65534, 65534) != 0)
                 ADD_FAILURE() << "cannot give away " << made;
         },
         false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsRoot && geteuid() != 0)
            continue;
        FolderIdentity identity;
        const std::string made = StandIn(row.what, &identity);
        ASSERT_EQ(fs::path(made).parent_path(), mRoot);
        row.change(made);
        for (const std::string& path : {made, made + "/"}) {
            const int fd = OpenSamePrivateFolder(path.c_str(), identity);
            EXPECT_EQ(fd >= 0, row.opens) << path;
            if (fd >= 0)
                close(fd);
        }
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

} // namespace
} // namespace Vorn::Platform
