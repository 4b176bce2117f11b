// Where the saved games live: a data folder that is a link to another disk, one that belongs to
// someone else, one on a read-only disk. The saves never go to the program's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/GameDriver.h"
#include "engine/util/Common.h"
#include "profiles/ProfileFixtures.h"
#include "support/ScratchForAnotherUser.h"

namespace Vorn {
namespace {

namespace fs = std::filesystem;
using namespace Testing;

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool ProgramFolderHoldsNoSaves(const fs::path& folder)
{
    return !fs::exists(folder / "profileskt.bin") && !fs::exists(fs::current_path() / "profileskt.bin");
}

TEST(ProfileFolders, ADataFolderLinkedToAnotherDiskIsFollowed)
{
    GameDriver driver;
    const fs::path disk = driver.DataHome().parent_path() / "other-disk";
    fs::create_directories(disk);
    fs::create_directories(driver.AppDataFolder().parent_path());
    fs::create_directory_symlink(disk, driver.AppDataFolder());
    WriteBytes(disk / "profileskt.bin", FileBytes(DistinctFile()));

    GameApp& app = driver.Start();
    EXPECT_EQ(app.GetProfile(1)->name, L"Bj\u00f6rn");
    EXPECT_TRUE(app.ProfileNotice().empty()) << WStringToString(app.ProfileNotice());
    app.GetProfile(0)->completedLevels = 9;
    ASSERT_TRUE(app.SaveProfiles());
    EXPECT_TRUE(ProgramFolderHoldsNoSaves(app.mProgramFolder));
    driver.Stop();
    EXPECT_TRUE(fs::is_symlink(driver.AppDataFolder()));
    EXPECT_EQ(driver.Start().GetProfile(0)->completedLevels, 9);
}

// A link that leads to someone else's folder is not followed; without a folder nothing is saved
// (and nothing goes to the program's folder), and the player is told.
TEST(ProfileFolders, AFolderOfSomeoneElseIsNotUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to give a folder to another user";
    GameDriver driver;
    const fs::path foreign = driver.DataHome().parent_path() / "foreign";
    fs::create_directories(foreign);
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    fs::create_directories(driver.AppDataFolder().parent_path());
    fs::create_directory_symlink(foreign, driver.AppDataFolder());

    // As at the start of a program: no folder known yet.
    SetAppDataFolder("");
    GameApp& app = driver.Start();
    EXPECT_EQ(GetAppDataFolder(), "");
    EXPECT_NE(app.ProfileNotice().find(L"cannot be saved"), std::wstring::npos);
    app.CreateProfile(L"Ann");
    EXPECT_FALSE(app.SaveProfiles());
    const fs::path programFolder = app.mProgramFolder;
    driver.Stop();
    EXPECT_TRUE(fs::is_empty(foreign));
    EXPECT_TRUE(ProgramFolderHoldsNoSaves(programFolder));
}

// Saves on a read-only disk are read, and the player is told once that progress cannot be saved
// there. Run as an ordinary user, as the folder's permissions do not hold for the superuser.
TEST(ProfileFolders, SavesInAReadOnlyFolderAreReadAndThePlayerTold)
{
    const ScratchForAnotherUser scratch(65534, 65534);
    if (!scratch.Made())
        GTEST_SKIP() << scratch.WhyNot();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
                std::exit(20);
            int failed = 0;
            {
                GameDriver driver;
                fs::create_directories(driver.AppDataFolder());
                WriteBytes(driver.AppDataFolder() / "profileskt.bin", FileBytes(DistinctFile()));
                fs::permissions(driver.AppDataFolder(), fs::perms::owner_read | fs::perms::owner_exec);
                GameApp& app = driver.Start();
                const std::wstring notice = app.TakeProfileNotice();
                failed = app.GetProfile(1)->name != L"Bj\u00f6rn"                                ? 21
                         : notice != L"Your progress cannot be saved:\nthe save folder cannot be written." ? 22
                         : app.SaveProfiles()                                                    ? 23
                         : !app.TakeProfileNotice().empty()                                      ? 24
                         : !ProgramFolderHoldsNoSaves(app.mProgramFolder)                        ? 25
                                                                                                  : 0;
                driver.Stop();
                fs::permissions(driver.AppDataFolder(), fs::perms::owner_all);
            }
            std::exit(failed);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vorn
