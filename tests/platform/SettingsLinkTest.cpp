// A settings file that is a link (as a dotfiles manager makes it) stays a link: the settings are
// written whole beside the file it leads to. Where that file cannot be written, the link and the file
// stay as they were, the write fails, and the error output says so once a run, not once a change.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/TerminalText.h"
#include "support/ChildProgram.h"
#include "support/SocketFile.h"
#include "support/Watchdog.h"

namespace Vorn::Platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLinkedKey = "SOFTWARE\\KESTAL\\Zingaroo";

bool WriteDword(const std::string& name, uint32_t number)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                              static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
    return WriteSetting(kLinkedKey, name, SettingType::Dword, bytes, sizeof bytes);
}

// The value as a fresh read of the file finds it; nothing when it is not there.
std::optional<uint32_t> ReadDwordAfresh(const std::string& name)
{
    ForgetCachedSettings();
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!ReadSetting(kLinkedKey, name, type, data) || type != SettingType::Dword || data.size() != 4)
        return std::nullopt;
    return static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
           (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// What the error output gets while it exists.
class ErrorOutputCapture {
public:
    explicit ErrorOutputCapture(const fs::path& file) : mFile(file)
    {
        std::fflush(stderr);
        mSaved = ::dup(STDERR_FILENO);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~ErrorOutputCapture() { Stop(); }
    std::string Stop()
    {
        if (mSaved >= 0) {
            std::fflush(stderr);
            ::dup2(mSaved, STDERR_FILENO);
            ::close(mSaved);
            mSaved = -1;
        }
        return Testing::ReadFileText(mFile);
    }

private:
    fs::path mFile;
    int mSaved = -1;
};

class SettingsLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        mRoot = fs::temp_directory_path() / ("vlink-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(mRoot);
        fs::create_directories(mSettingsFolder = mRoot / "config" / "KESTAL" / "Zingaroo");
        fs::create_directories(mDotfiles = mRoot / "dotfiles");
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            mPreviousConfigHome = previous;
        ::setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
        mSettings = mSettingsFolder / "settings.txt";
        ASSERT_EQ(SettingsFileFor(kLinkedKey), mSettings.string());
    }
    void TearDown() override
    {
        if (mPreviousConfigHome)
            ::setenv("XDG_CONFIG_HOME", mPreviousConfigHome->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        ForgetCachedSettings();
        std::error_code ignored;
        fs::permissions(mDotfiles, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(mRoot, ignored);
    }

    // A fresh start: the settings file (and whatever the last row made) gone, nothing read yet.
    void Clear()
    {
        for (const fs::path& folder : {mSettingsFolder, mDotfiles})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
        ForgetCachedSettings();
    }

    fs::path mRoot;
    fs::path mSettingsFolder;
    fs::path mDotfiles;
    fs::path mSettings;
    std::optional<std::string> mPreviousConfigHome;
};

TEST_F(SettingsLinkTest, AWriteGoesToTheFileAtTheEndOfTheLinksAndTheLinkStays)
{
    const fs::path target = mDotfiles / "settings.txt";
    const std::string earlier = "# Settings; rewritten by the program.\n[]\nEarlier=dword:5\n";
    struct Row {
        const char* what;
        bool targetExists;
        // Makes the links; returns them, the settings file first.
        std::function<std::vector<fs::path>()> link;
    };
    const std::vector<Row> rows = {
        {"a link to the file", true,
         [&] {
             fs::create_symlink(target, mSettings);
             return std::vector{mSettings};
         }},
        {"a relative link", true,
         [&] {
             fs::create_symlink("../../../dotfiles/settings.txt", mSettings);
             return std::vector{mSettings};
         }},
        {"a chain of two links, the second relative", true,
         [&] {
             fs::create_symlink("settings.txt", mDotfiles / "hop");
             fs::create_symlink(mDotfiles / "hop", mSettings);
             return std::vector{mSettings, mDotfiles / "hop"};
         }},
        {"a link made before its file", false,
         [&] {
             fs::create_symlink(target, mSettings);
             return std::vector{mSettings};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Clear();
        if (row.targetExists)
            WriteText(target, earlier);
        const std::vector<fs::path> links = row.link();
        std::vector<fs::path> linkTexts;
        for (const fs::path& link : links)
            linkTexts.push_back(fs::read_symlink(link));
        // What a write cut short in an earlier run left beside the file the settings really are in,
        // and files of the user's there whose names only look like it.
        const fs::path staleTemp = mDotfiles / "settings.txt.vorn-partial-Ab12Cd";
        const std::vector<fs::path> usersFiles = {mDotfiles / "settings.txt.backup", mDotfiles / "settings.txt.orig01",
                                                  mDotfiles / "settings.txt.Ab12Cd"};
        for (const fs::path& old : usersFiles)
            WriteText(old, "the user's");
        WriteText(staleTemp, "half");
        for (const fs::path& old : usersFiles)
            fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::minutes(5));
        fs::last_write_time(staleTemp, fs::file_time_type::clock::now() - std::chrono::minutes(5));

        ASSERT_TRUE(WriteDword("Volume", 7));
        for (size_t i = 0; i < links.size(); ++i) {
            ASSERT_TRUE(fs::is_symlink(links[i])) << links[i] << " was replaced";
            EXPECT_EQ(fs::read_symlink(links[i]), linkTexts[i]);
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(staleTemp))) << "the stale temporary beside the target stayed";
        for (const fs::path& kept : usersFiles)
            EXPECT_EQ(Testing::ReadFileText(kept), "the user's") << kept;
        EXPECT_EQ(ReadDwordAfresh("Volume"), std::optional<uint32_t>(7));
        EXPECT_EQ(ReadDwordAfresh("Earlier"), row.targetExists ? std::optional<uint32_t>(5) : std::nullopt);
    }
}

TEST_F(SettingsLinkTest, ATargetThatCannotBeWrittenStaysAsItIsAndTheFailureIsToldOnce)
{
    const std::string earlier = "# Settings; rewritten by the program.\n[]\nEarlier=dword:5\n";
    struct Row {
        const char* what;
        bool needsNonRoot; // the superuser writes into a read-only folder all the same
        // Makes the arrangement; returns the path the line names.
        std::function<fs::path()> make;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"a link into a read-only folder", true,
         [&] {
             const fs::path target = mDotfiles / "settings.txt";
             WriteText(target, earlier);
             fs::create_symlink(target, mSettings);
             fs::permissions(mDotfiles, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
             return target;
         },
         std::strerror(EACCES)},
        // The folder's name holds an escape sequence, which the line must not pass to the terminal.
        {"a link into a missing folder", false,
         [&] {
             const fs::path target = mRoot / "gone\x1b[2Jaway" / "settings.txt";
             fs::create_symlink(target, mSettings);
             return target;
         },
         std::strerror(ENOENT)},
        {"a loop of links", false,
         [&] {
             fs::create_symlink(mDotfiles / "b", mDotfiles / "a");
             fs::create_symlink("a", mDotfiles / "b");
             fs::create_symlink(mDotfiles / "a", mSettings);
             return mSettings;
         },
         std::strerror(ELOOP)},
        // Only a file is written through a link: whatever else it leads to is not the program's to
        // replace (as the superuser, a device node would be replaced by a file).
        {"a link to a FIFO", false,
         [&] {
             const fs::path fifo = mDotfiles / "fifo";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             fs::create_symlink(fifo, mSettings);
             return fifo;
         },
         "it is not a regular file"},
        {"a link to a socket", false,
         [&] {
             const fs::path socket = mDotfiles / "socket";
             EXPECT_TRUE(Testing::MakeSocketFile(socket));
             fs::create_symlink(socket, mSettings);
             return socket;
         },
         "it is not a regular file"},
        {"a link to a folder", false,
         [&] {
             const fs::path folder = mDotfiles / "folder";
             fs::create_directory(folder);
             fs::create_symlink(folder, mSettings);
             return folder;
         },
         "it is not a regular file"},
        {"a chain of links that ends in a FIFO", false,
         [&] {
             const fs::path fifo = mDotfiles / "fifo";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             fs::create_symlink("fifo", mDotfiles / "hop");
             fs::create_symlink(mDotfiles / "hop", mSettings);
             return mDotfiles / "fifo";
         },
         "it is not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsNonRoot && ::geteuid() == 0)
            continue;
        fs::permissions(mDotfiles, fs::perms::owner_all, fs::perm_options::add);
        Clear();
        const fs::path named = row.make();
        const fs::path linkText = fs::read_symlink(mSettings);
        const fs::file_type typeBefore = fs::symlink_status(named).type();
        // A FIFO is not read: that would wait for a writer.
        const std::string targetBefore =
            typeBefore == fs::file_type::regular ? Testing::ReadFileText(named) : std::string();

        ErrorOutputCapture capture(mRoot / "errors.txt");
        bool first = true;
        bool second = true;
        {
            // A loop followed without end would never return.
            const Testing::Watchdog watchdog(std::chrono::seconds(5), row.what);
            first = WriteDword("Volume", 7);
            second = WriteDword("Volume", 8);
        }
        const std::string told = capture.Stop();

        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_TRUE(fs::is_symlink(mSettings)) << "the link was replaced";
        EXPECT_EQ(fs::read_symlink(mSettings), linkText);
        EXPECT_EQ(fs::symlink_status(named).type(), typeBefore) << "what the link leads to was replaced";
        if (typeBefore == fs::file_type::regular) {
            EXPECT_EQ(Testing::ReadFileText(named), targetBefore);
        }
        EXPECT_EQ(told, "The settings could not be saved to \"" + TerminalText(named.string()) + "\": " + row.reason + "\n");
    }
}

} // namespace
} // namespace Vorn::Platform
