// Files opened by name: only a regular file is ever opened, for reading or for writing, and whatever
// else takes the name (a FIFO, a device, a socket, a folder) is refused at once, with the reason told
// apart from a missing file. Opening a FIFO the ordinary way waits for its other end, so every row
// runs under a watchdog: with the non-waiting open undone, a row fails in seconds instead of hanging.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/SocketFile.h"
#include "support/Watchdog.h"

namespace Vorn::Platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kRowLimit = 5s;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        mRoot = fs::temp_directory_path() / ("vreg-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        mFolderFd = ::open(mRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(mFolderFd, 0);
    }
    void TearDown() override
    {
        ::close(mFolderFd);
        for (const int fd : mHeld)
            ::close(fd);
        fs::remove_all(mRoot);
    }

public:
    std::string At(const std::string& name) const { return (mRoot / name).string(); }

    // Keeps the descriptor open until the test ends.
    int Hold(int fd)
    {
        mHeld.push_back(fd);
        return fd;
    }

protected:
    fs::path mRoot;
    int mFolderFd = -1;
    std::vector<int> mHeld;
};

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A socket bound at the path, as a program listening there leaves it.
int BindSocket(const std::string& path)
{
    const std::optional<sockaddr_un> address = Testing::SocketAddress(path);
    if (!address)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

const char* Name(FileOpenFailure failure)
{
    switch (failure) {
    case FileOpenFailure::None: return "None";
    case FileOpenFailure::Missing: return "Missing";
    case FileOpenFailure::NotRegular: return "NotRegular";
    case FileOpenFailure::Other: return "Other";
    }
    return "?";
}

// What takes the name "it" in the folder, and what each form makes of it.
struct NameRow {
    const char* what;
    // Puts the thing at the name; the path opened (it may differ from the name, as for a device).
    std::function<std::string(RegularFileTest&)> place;
    FileOpenFailure reading;
    FileOpenFailure writing;
};

TEST_F(RegularFileTest, OnlyARegularFileIsOpenedAndEverythingElseIsRefusedAtOnce)
{
    // The end of a FIFO that a reader holds open, so that an open for writing would succeed and a
    // write would go in; it must stay empty.
    int readerEnd = -1;
    const NameRow rows[] = {
        {"a regular file",
         [](RegularFileTest& t) {
             WriteText(t.At("it"), "old");
             return t.At("it");
         },
         FileOpenFailure::None, FileOpenFailure::None},
        {"nothing of that name", [](RegularFileTest& t) { return t.At("it"); }, FileOpenFailure::Missing,
         FileOpenFailure::None},
        {"a name in a folder that is missing", [](RegularFileTest& t) { return t.At("gone/it"); },
         FileOpenFailure::Missing, FileOpenFailure::Missing},
        {"a FIFO with no one at its other end",
         [](RegularFileTest& t) {
             EXPECT_EQ(::mkfifo(t.At("it").c_str(), 0600), 0);
             return t.At("it");
         },
         FileOpenFailure::NotRegular, FileOpenFailure::NotRegular},
        {"a FIFO with a reader waiting at its other end",
         [&readerEnd](RegularFileTest& t) {
             EXPECT_EQ(::mkfifo(t.At("it").c_str(), 0600), 0);
             readerEnd = t.Hold(::open(t.At("it").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
             EXPECT_GE(readerEnd, 0);
             return t.At("it");
         },
         FileOpenFailure::NotRegular, FileOpenFailure::NotRegular},
        {"a folder",
         [](RegularFileTest& t) {
             fs::create_directory(t.At("it"));
             return t.At("it");
         },
         FileOpenFailure::NotRegular, FileOpenFailure::NotRegular},
        {"a socket",
         [](RegularFileTest& t) {
             EXPECT_GE(t.Hold(BindSocket(t.At("it"))), 0);
             return t.At("it");
         },
         FileOpenFailure::NotRegular, FileOpenFailure::NotRegular},
        {"the null device", [](RegularFileTest&) { return std::string("/dev/null"); }, FileOpenFailure::NotRegular,
         FileOpenFailure::NotRegular},
        {"the zero device", [](RegularFileTest&) { return std::string("/dev/zero"); }, FileOpenFailure::NotRegular,
         FileOpenFailure::NotRegular},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(At("it"));
        const std::string path = row.place(*this);
        const bool regular = row.reading == FileOpenFailure::None;
        const Testing::Watchdog watchdog(kRowLimit, std::string("opening ") + row.what);

        FileOpenFailure failure = FileOpenFailure::Other;
        struct stat status{};
        const int readFd = OpenRegularFileForReading(path.c_str(), &failure, &status);
        EXPECT_EQ(readFd >= 0, regular);
        EXPECT_STREQ(Name(failure), Name(row.reading));
        if (readFd >= 0) {
            EXPECT_EQ(status.st_size, 3);
            // Kept as a file opened the ordinary way.
            EXPECT_EQ(::fcntl(readFd, F_GETFL) & O_NONBLOCK, 0);
            EXPECT_NE(::fcntl(readFd, F_GETFD) & FD_CLOEXEC, 0);
            ::close(readFd);
        }

        std::vector<unsigned char> bytes{9};
        failure = FileOpenFailure::Other;
        EXPECT_EQ(ReadWholeFile(path, bytes, &failure), regular);
        EXPECT_STREQ(Name(failure), Name(row.reading));
        const std::vector<unsigned char> expected = regular ? std::vector<unsigned char>{'o', 'l', 'd'} : std::vector<unsigned char>{9};
        EXPECT_EQ(bytes, expected);

        failure = FileOpenFailure::Other;
        std::FILE* stream = OpenRegularFileStream(path, "rb", &failure);
        EXPECT_EQ(stream != nullptr, regular);
        EXPECT_STREQ(Name(failure), Name(row.reading));
        if (stream)
            std::fclose(stream);

        // For writing, through the folder's descriptor as the logs do, and by path as a stream.
        const bool inFolder = path.rfind(mRoot.string() + "/", 0) == 0;
        if (inFolder) {
            failure = FileOpenFailure::Other;
            const std::string name = path.substr(mRoot.string().size() + 1);
            const int writeFd =
                OpenRegularFileForWriting(mFolderFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600, &failure);
            EXPECT_EQ(writeFd >= 0, row.writing == FileOpenFailure::None);
            EXPECT_STREQ(Name(failure), Name(row.writing));
            if (writeFd >= 0) {
                EXPECT_EQ(::fcntl(writeFd, F_GETFL) & O_NONBLOCK, 0);
                EXPECT_EQ(::write(writeFd, "new", 3), 3);
                ::close(writeFd);
                EXPECT_EQ(Contents(path), "new");
            }
        }
        failure = FileOpenFailure::Other;
        stream = OpenRegularFileStream(path, "wb", &failure);
        EXPECT_EQ(stream != nullptr, row.writing == FileOpenFailure::None);
        EXPECT_STREQ(Name(failure), Name(row.writing));
        if (stream) {
            EXPECT_EQ(std::fputs("newer", stream), 1);
            std::fclose(stream);
            EXPECT_EQ(Contents(path), "newer");
        }

        if (readerEnd >= 0) {
            char got = 0;
            EXPECT_LE(::read(readerEnd, &got, 1), 0) << "something was written into the FIFO";
            readerEnd = -1;
        }
    }
}

// A stream opened by name does what fopen's mode says, on a regular file.
TEST_F(RegularFileTest, StreamsFollowTheModesOfTheCLibrary)
{
    struct Case {
        const char* mode;
        bool fileThere;
        // The stream's text written, and what the file then holds; null when the open fails.
        const char* after;
        FileOpenFailure failure;
    };
    const Case cases[] = {
        {"r", true, "old", FileOpenFailure::None},
        {"r", false, nullptr, FileOpenFailure::Missing},
        {"r+", true, "NEW", FileOpenFailure::None},
        {"r+", false, nullptr, FileOpenFailure::Missing},
        {"w", true, "NEW", FileOpenFailure::None},
        {"w", false, "NEW", FileOpenFailure::None},
        {"wx", true, nullptr, FileOpenFailure::Other},
        {"wx", false, "NEW", FileOpenFailure::None},
        {"a", true, "oldNEW", FileOpenFailure::None},
        {"a+", false, "NEW", FileOpenFailure::None},
        {"q", true, nullptr, FileOpenFailure::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.fileThere ? ", over a file" : ", where none is"));
        const std::string path = At("it");
        fs::remove(path);
        if (c.fileThere)
            WriteText(path, "old");
        const Testing::Watchdog watchdog(kRowLimit, std::string("a stream of mode ") + c.mode);
        FileOpenFailure failure = FileOpenFailure::None;
        std::FILE* stream = OpenRegularFileStream(path, c.mode, &failure);
        EXPECT_STREQ(Name(failure), Name(c.failure));
        if (c.after == nullptr) {
            EXPECT_EQ(stream, nullptr);
            if (stream)
                std::fclose(stream);
            continue;
        }
        ASSERT_NE(stream, nullptr);
        if (c.mode[0] != 'r' || c.mode[1] == '+')
            std::fputs("NEW", stream);
        std::fclose(stream);
        EXPECT_EQ(Contents(path), c.after);
    }
}

// What is written in place by name is never what a link at that name leads to; reading follows it.
TEST_F(RegularFileTest, AStreamForWritingIsNeverOpenedThroughALink)
{
    const std::string target = At("target");
    WriteText(target, "old");
    fs::create_symlink(target, At("it"));
    for (const char* mode : {"w", "wb", "a", "a+", "r+", "w+"}) {
        SCOPED_TRACE(mode);
        std::FILE* stream = OpenRegularFileStream(At("it"), mode);
        EXPECT_EQ(stream, nullptr);
        if (stream) {
            std::fputs("NEW", stream);
            std::fclose(stream);
        }
        EXPECT_EQ(Contents(target), "old");
        EXPECT_TRUE(fs::is_symlink(At("it")));
    }
    std::FILE* reading = OpenRegularFileStream(At("it"), "r");
    ASSERT_NE(reading, nullptr);
    std::fclose(reading);
}

}  // namespace
}  // namespace Vorn::Platform
