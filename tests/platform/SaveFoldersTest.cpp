// The folders the program keeps its files in: leftovers of interrupted writes, and a settings folder
// that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

namespace Vorn::Platform {
namespace {

namespace fs = std::filesystem;

class SaveFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        SelectBackend(BackendKind::Headless);
        mRoot = fs::temp_directory_path() / ("vfold-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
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

// Interrupted writes leave "<file>.XXXXXX"; only those, and only old ones (a write of another copy
// of the program may be going on right now), are removed.
TEST_F(SaveFolders, StaleTemporaryFilesOfTheFileAreRemoved)
{
    const fs::path file = mRoot / "settings.txt";
    Touch(file, true);
    Touch(mRoot / "settings.txt.a1B2c3", true);
    Touch(mRoot / "settings.txt.Zz9yY8", true);
    Touch(mRoot / "settings.txt.fresh1", false);
    Touch(mRoot / "settings.txt.toolong7", true);
    Touch(mRoot / "settings.txt.ab-cd1", true);
    Touch(mRoot / "profileskt.bin.a1B2c3", true);
    fs::create_directory(mRoot / "settings.txt.dir123");
    fs::last_write_time(mRoot / "settings.txt.dir123", fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::create_symlink(file, mRoot / "settings.txt.link12");

    EXPECT_EQ(RemoveStaleTempFiles(file.string()), 2);
    for (const char* kept : {"settings.txt", "settings.txt.fresh1", "settings.txt.toolong7", "settings.txt.ab-cd1",
                             "profileskt.bin.a1B2c3", "settings.txt.dir123"})
        EXPECT_TRUE(fs::exists(mRoot / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(mRoot / "settings.txt.link12"));
    EXPECT_FALSE(fs::exists(mRoot / "settings.txt.a1B2c3"));
    EXPECT_FALSE(fs::exists(mRoot / "settings.txt.Zz9yY8"));
}

// A settings folder that cannot be written (here: its path leads through a file) keeps the
// single-instance guard working, through a private folder in the runtime folder.
TEST_F(SaveFolders, TheInstanceGuardWorksWithoutAWritableSettingsFolder)
{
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
    EXPECT_TRUE(InstanceGuard::NotifyRunning(folder, "ProductNotify"));
    bool notified = false;
    Message message;
    while (PeekMessage(message))
        notified = notified || message.message == notify;
    EXPECT_TRUE(notified);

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

} // namespace
} // namespace Vorn::Platform
