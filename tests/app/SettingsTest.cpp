/*
 * Tests the application's settings store and file helpers inside the fixture's scratch home.
 * Values written under mRegistryKey end up in settings.txt under config and the key's folders.
 * NewRun drops the cached settings between a write and a read, so each read comes back from the
 * file. With no key set, every read and write of a setting fails and the defaults stand. File
 * writes either replace the old file whole or leave it as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <csignal>

#include "AppTestSupport.h"
#include "engine/util/Buffer.h"
#include "platform/Files.h"

namespace Vorn::Testing {
namespace {

class SettingsApp : public VornAppBase {
public:
    bool HandleChangeDir(const std::string&) override { return true; }
};

class SettingsTest : public AppFixture {
protected:
    // Follows the key "Maker\\Product": each part of the key becomes one folder under config.
    std::filesystem::path SettingsFile() const { return mRoot / "config" / "Maker" / "Product" / "settings.txt"; }
    // Reads from the file again, as a new run would.
    static void NewRun() { Platform::ForgetCachedSettings(); }
};

TEST_F(SettingsTest, ValuesRoundTripThroughSubKeys)
{
    SettingsApp app;
    // The trailing separator still leads to the same file, which the exists check below confirms.
    app.mRegistryKey = "Maker\\Product\\";
    ASSERT_TRUE(app.RegistryWriteInteger("Test3D\\Level", 7));
    ASSERT_TRUE(app.RegistryWriteInteger("A\\B\\Deep", -3));
    ASSERT_TRUE(app.RegistryWriteString("Name", "caf\xe9 = [x]\nnext"));
    ASSERT_TRUE(app.RegistryWriteBoolean("Flag", true));
    ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
    NewRun();

    int number = 0;
    // Names are matched without regard to case: "test3d\\LEVEL" finds the value written as
    // "Test3D\\Level".
    EXPECT_TRUE(app.RegistryReadInteger("test3d\\LEVEL", number));
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(app.RegistryReadInteger("A\\B\\Deep", number));
    EXPECT_EQ(number, -3);
    EXPECT_FALSE(app.RegistryReadInteger("Level", number)) << "the value lives in the sub-key only";
    EXPECT_FALSE(app.RegistryReadInteger("A\\Deep", number));
    std::string text;
    EXPECT_TRUE(app.RegistryReadString("Name", text));
    EXPECT_EQ(text, "caf\xe9 = [x]\nnext");
    EXPECT_FALSE(app.RegistryReadInteger("Name", number)) << "a string is not read as a number";
    bool flag = false;
    EXPECT_TRUE(app.RegistryReadBoolean("Flag", flag));
    EXPECT_TRUE(flag);

    app.RegistryEraseValue(L"Test3D\\Level");
    NewRun();
    EXPECT_FALSE(app.RegistryReadInteger("Test3D\\Level", number));
}

TEST_F(SettingsTest, EmptyKeyDisablesEverySettingAndLeavesDefaults)
{
    SettingsApp app;
    // mRegistryKey is left empty here.
    EXPECT_FALSE(app.RegistryWriteInteger("MusicVolume", 10));
    int number = 0;
    EXPECT_FALSE(app.RegistryReadInteger("MusicVolume", number));
    // ReadSettings still marks the settings as read, so WriteSettings runs and writes nothing to
    // disk.
    app.ReadSettings();
    app.WriteSettings();
    EXPECT_TRUE(app.mSettingsRead);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.85);
    EXPECT_EQ(app.mFullscreenBits, 32);
    EXPECT_FALSE(std::filesystem::exists(mRoot / "config"));
}

TEST_F(SettingsTest, SettingsTableRoundTrip)
{
    {
        SettingsApp app;
        app.mRegistryKey = "Maker\\Product";
        app.ReadSettings();
        int inProgress = 0;
        // ReadSettings itself stores InProgress=1, and the next ReadSettings reports an unclean
        // end unless WriteSettings has run in between.
        EXPECT_TRUE(app.RegistryReadInteger("InProgress", inProgress));
        EXPECT_EQ(inProgress, 1) << "marked as running until the settings are written";
        // Read back below as 0.85, so the stored volume keeps less precision than the value set
        // here.
        app.SetMusicVolume(0.855);
        app.SetSfxVolume(0.3);
        app.Mute(true);
        app.Mute(true);
        app.mWindowed = false;
        app.mPreferredX = 12;
        app.mPreferredY = -1;
        app.mWaitForVSync = true;
        app.mFullscreenBits = 16;
        app.WriteSettings();
    }
    NewRun();
    SettingsApp next;
    next.mRegistryKey = "Maker\\Product";
    next.ReadSettings();
    EXPECT_DOUBLE_EQ(next.GetMusicVolume(), 0.85);
    EXPECT_DOUBLE_EQ(next.GetSfxVolume(), 0.3);
    EXPECT_EQ(next.mVolume.MuteCount(), 0) << "only the user's own mute is kept";
    EXPECT_FALSE(next.mWindowed);
    EXPECT_EQ(next.mPreferredX, 12);
    EXPECT_EQ(next.mPreferredY, -1);
    EXPECT_TRUE(next.mWaitForVSync);
    EXPECT_EQ(next.mFullscreenBits, 16);
    EXPECT_TRUE(next.mLastRunEndedCleanly);
}

TEST_F(SettingsTest, RunThatNeverWroteItsSettingsIsNoticed)
{
    {
        SettingsApp crashed;
        crashed.mRegistryKey = "Maker\\Product";
        crashed.ReadSettings();
        crashed.mSettingsRead = false; // as if the process died before writing
    }
    NewRun();
    SettingsApp next;
    next.mRegistryKey = "Maker\\Product";
    next.ReadSettings();
    // The InProgress=1 left by the run that never wrote makes this run see an unclean ending.
    EXPECT_FALSE(next.mLastRunEndedCleanly);
}

TEST_F(SettingsTest, OversizedValueIsNotRead)
{
    SettingsApp app;
    app.mRegistryKey = "Maker\\Product";
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight bytes of type 4 are wider than an int, so the integer read fails and the output keeps
    // 0x55.
    ASSERT_TRUE(app.RegistryWrite("Wide", 4, eight, 8));
    int number = 0x55;
    EXPECT_FALSE(app.RegistryReadInteger("Wide", number));
    EXPECT_EQ(number, 0x55);
    // 1024 characters are more than a string read accepts, so text keeps its old value.
    ASSERT_TRUE(app.RegistryWriteString("Long", std::string(1024, 'x')));
    std::string text = "kept";
    EXPECT_FALSE(app.RegistryReadString("Long", text));
    EXPECT_EQ(text, "kept");
}

// A write that fails half-way leaves the old file as it was and reports the failure.
TEST_F(SettingsTest, FailedFileWriteKeepsTheOldFile)
{
    SettingsApp app;
    const std::string path = (mRoot / "data" / "nested" / "profile.bin").string();
    Buffer original;
    original.WriteString("old contents");
    ASSERT_TRUE(app.WriteBufferToFile(path, original)) << "missing folders are made";

    struct rlimit saved{};
    // Lowering RLIMIT_FSIZE to 8 bytes makes the 4096-byte write fail part way. SIGXFSZ is ignored
    // so the write gets an error instead of the signal ending the test.
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string big(4096, 'n');
    const bool written = app.WriteBytesToFile(path, big.data(), big.size());
    // Limit and handler are restored before any check, so later writes and assertions in this
    // process are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    Buffer back;
    ASSERT_TRUE(app.ReadBufferFromFile(path, back));
    EXPECT_EQ(back.ReadString(), "old contents");
    // Lists every file in the folder, so a leftover temporary from the failed write would show up
    // as a second entry.
    EXPECT_EQ(Platform::ListFiles((mRoot / "data" / "nested" / "*").string()), std::vector<std::string>{"profile.bin"})
        << "no temporary file is left behind";
}

TEST_F(SettingsTest, FileReadsAndExistence)
{
    SettingsApp app;
    const std::string path = (mRoot / "data" / "f.bin").string();
    Buffer untouched;
    untouched.WriteByte(9);
    // Nothing has been written at this path yet, so the read fails and the buffer keeps its one
    // byte.
    EXPECT_FALSE(app.ReadBufferFromFile(path, untouched));
    EXPECT_EQ(untouched.GetDataLen(), 1) << "a failed read leaves the buffer alone";
    EXPECT_FALSE(app.FileExists(path));
    const char bytes[3] = {'a', 'b', 'c'};
    // Overwrites nothing: the first write at this path makes the file, which FileExists then sees.
    ASSERT_TRUE(app.WriteBytesToFile(path, bytes, 3));
    EXPECT_TRUE(app.FileExists(path));
    Buffer back;
    ASSERT_TRUE(app.ReadBufferFromFile(path, back));
    EXPECT_EQ(back.GetDataLen(), 3);
}

} // namespace
} // namespace Vorn::Testing
