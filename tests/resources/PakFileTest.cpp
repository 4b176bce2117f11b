/*
 * Checks PakInterface, which serves reads from mounted archives and otherwise from real files,
 * matching names after normalising separators, case and ".." into a key. Each test runs in its own
 * TempFolder. Archives are written with WritePakArchive or BuildPakArchive from Entry records and
 * mounted with MountArchive. The tests compare what an archive serves with the loose files, probe
 * the seek and read rules, reject damaged or non-regular files and list matches with BeginFind.
 * SharedInterfaceTest covers the process-wide interface used by the free PakOpenFile family of
 * wrappers, and their fallback to the C runtime when none is set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <sys/stat.h>

#include "engine/resources/PakFile.h"
#include "resources/TempFolder.h"
#include "support/Watchdog.h"
#include "tools/PakWriter.h"

using namespace Vorn;
using VornTest::TempFolder;

namespace {

// The time's low half is the given value and its high half is fixed;
// FindListsPackEntriesThenRealFiles reads the low half back as lastWriteTime.low.
PakSourceEntry Entry(const std::string& name, const std::string& text, std::uint32_t timeLow = 0) {
    return {name, std::vector<std::uint8_t>(text.begin(), text.end()), {timeLow, 0x01D00000}};
}

void WriteArchive(const std::string& path, const std::vector<PakSourceEntry>& entries) {
    ASSERT_TRUE(WritePakArchive(path, entries));
}

// The 7-byte buffer makes longer entries take several calls, ending in a short one. With an
// element size of 1 the count returned is the byte count, and 0 ends the loop.
std::string ReadAll(PakInterfaceBase& pak, PakFile* file) {
    std::string text;
    char buffer[7];
    int got = 0;
    while ((got = pak.Read(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// The same loop, in 5-byte pieces, through the free PakRead wrapper, which goes through the shared
// interface when one is set.
std::string ReadAllThroughWrappers(PakFile* file) {
    std::string text;
    char buffer[5];
    int got = 0;
    while ((got = PakRead(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// Reads one entry and closes it; "<missing>" when it cannot be opened.
std::string ReadEntry(PakInterface& pak, const std::string& name) {
    PakFile* file = pak.OpenFile(name, "rb");
    if (!file)
        return "<missing>";
    std::string text = ReadAll(pak, file);
    pak.CloseFile(file);
    return text;
}

class PakFileTest : public ::testing::Test {
protected:
    TempFolder folder;
};

// The archive keys are images\Foo.png, A\C and Y. The cases reach them with forward slashes, other
// case, doubled separators, ".." steps and a full path inside the test folder.
TEST_F(PakFileTest, NameFormsOpenTheSameEntry) {
    WriteArchive("test.pak", {Entry("images\\Foo.png", "foo"), Entry("A\\C", "ac"), Entry("Y", "y")});
    PakInterface pak;
    ASSERT_TRUE(pak.MountArchive("test.pak"));

    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"images/Foo.png", "foo"},
        {"IMAGES\\FOO.PNG", "foo"},
        {"images//foo.png", "foo"},
        {"a\\b\\..\\c", "ac"},
        {"x\\..\\y", "y"},
        {folder.Path() + "/images/foo.png", "foo"},
        {"images\\bar.png", "<missing>"},
    };
    for (const auto& c : cases) {
        PakFile* file = pak.OpenFile(c.name, "rb");
        if (c.expected == "<missing>") {
            // images\bar.png is in neither the archive nor the folder.
            EXPECT_EQ(file, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(file, nullptr) << c.name;
        // A non-null entry shows the file was served from the archive rather than from disk.
        EXPECT_NE(file->entry, nullptr) << c.name;
        EXPECT_EQ(ReadAll(pak, file), c.expected) << c.name;
        pak.CloseFile(file);
    }
}

// NormalizePath upper-cases, turns '/' into '\', collapses repeated separators and lets ".."
// remove the component before it. A leading "." or ".." is kept, but a ".." with nothing left
// before it is dropped, so a\..\..\b becomes B.
TEST_F(PakFileTest, NormalizePathRulesAndLengthLimit) {
    const struct {
        std::string in;
        std::string key;
    } cases[] = {
        {"a/b\\\\c", "A\\B\\C"}, {"a\\b\\..\\c", "A\\C"}, {"x\\..\\y", "Y"}, {"..\\z", "..\\Z"},
        {".\\z", ".\\Z"},       {"a\\..\\..\\b", "B"},   {"", ""},
    };
    for (const auto& c : cases) {
        // Prefilled so the test sees the key replaced, including by an empty key for an empty
        // name.
        std::string key = "stale";
        ASSERT_TRUE(PakInterface::NormalizePath(c.in, key)) << c.in;
        EXPECT_EQ(key, c.key) << c.in;
    }
    std::string key;
    // A name of exactly kPakMaxPathLength characters is accepted, and one more character is
    // refused.
    EXPECT_TRUE(PakInterface::NormalizePath(std::string(kPakMaxPathLength, 'a'), key));
    EXPECT_FALSE(PakInterface::NormalizePath(std::string(kPakMaxPathLength + 1, 'a'), key));
    EXPECT_FALSE(PakInterface::NormalizePath(std::string(100000, '/') + std::string(300, 'b'), key));
}

TEST_F(PakFileTest, OverlongNameSkipsThePackAndFallsBackToTheFolder) {
    const std::string longName(255, 'n');
    WriteArchive("test.pak", {Entry(longName, "packed")});
    PakInterface pak;
    ASSERT_TRUE(pak.MountArchive("test.pak"));
    // A 255-character name is within the limit and is found in the pack.
    EXPECT_EQ(ReadEntry(pak, longName), "packed");
    // Beyond the key limit there is no pack lookup and no real file either.
    EXPECT_EQ(ReadEntry(pak, std::string(400, 'n')), "<missing>");
}

TEST_F(PakFileTest, FolderAndArchiveGiveTheSameResults) {
    const std::string binary("\x00\xFF\x0D\x0A\x80", 5);
    TempFolder::Write("data/blob.bin", binary);

    struct Observed {
        std::string all, line, chars;
        long length = 0;
        bool operator==(const Observed&) const = default;
    };
    // For one file, observe collects the whole content, the length from seeking to the end, the
    // first line and the content again char by char, and it checks AtEnd after the last char.
    auto observe = [](PakInterface& pak, const std::string& name) {
        Observed seen;
        PakFile* file = pak.OpenFile(name, "rb");
        EXPECT_NE(file, nullptr) << name;
        if (!file)
            return seen;
        seen.all = ReadAll(pak, file);
        pak.Seek(file, 0, kPakSeekEnd);
        // Tell after seeking to the end gives the size, for example 5 for blob.bin.
        seen.length = pak.Tell(file);
        pak.Seek(file, 0, kPakSeekSet);
        char line[64];
        if (pak.GetLine(line, sizeof line, file))
            seen.line = line;
        pak.Seek(file, 0, kPakSeekSet);
        for (int c; (c = pak.GetChar(file)) != -1;)
            seen.chars += static_cast<char>(c);
        EXPECT_NE(pak.AtEnd(file), 0);
        pak.CloseFile(file);
        return seen;
    };

    // Text is read in binary form on both sides, so only the carriage-return handling of
    // GetChar/GetLine differs between a packed and a real file; compare on the LF-only file.
    TempFolder::Write("data/Sub/Plain.txt", "alpha\nbeta\n");
    PakInterface folderOnly;
    // The names are mixed case, yet the real files are found regardless of the case of the name.
    const Observed fromFolder = observe(folderOnly, "DATA\\SUB\\plain.TXT");
    const Observed binaryFromFolder = observe(folderOnly, "data\\BLOB.bin");

    WriteArchive("test.pak", {Entry("data\\blob.bin", binary), Entry("data\\Sub\\Plain.txt", "alpha\nbeta\n")});
    // The folder is removed, so everything below can only come from the archive.
    std::filesystem::remove_all("data");
    PakInterface packed;
    ASSERT_TRUE(packed.MountArchive("TEST.PAK"));  // the archive name is looked up without regard to case
    EXPECT_EQ(observe(packed, "DATA\\SUB\\plain.TXT"), fromFolder);
    const Observed binaryFromArchive = observe(packed, "data\\BLOB.bin");
    EXPECT_EQ(binaryFromArchive.all, binaryFromFolder.all);
    // blob.bin holds 5 bytes including 0x00 and 0x0D, and all of them come through.
    EXPECT_EQ(binaryFromArchive.length, 5);
    EXPECT_EQ(fromFolder.line, "alpha\n");
}

TEST_F(PakFileTest, SeekTellReadAndCharacterRules) {
    WriteArchive("test.pak", {Entry("ten", "0123456789"), Entry("crlf", "a\r\nb"), Entry("abc", "abcdef")});
    PakInterface pak;
    ASSERT_TRUE(pak.MountArchive("test.pak"));

    // Mode "r" is accepted for an archive entry.
    PakFile* file = pak.OpenFile("ten", "r");
    ASSERT_NE(file, nullptr);
    const struct {
        long offset;
        int origin;
        long expected;
    } seeks[] = {{0, kPakSeekEnd, 10}, {-5, kPakSeekSet, 0}, {50, kPakSeekSet, 10}, {-3, kPakSeekEnd, 7},
                 {2, kPakSeekCur, 9},  {-20, kPakSeekCur, 0}};
    // Seeks clamp into 0..10 and return 0: -5 from the start gives 0, 50 gives 10, -3 from the end
    // gives 7, then +2 from 7 gives 9 and -20 from 9 gives 0.
    for (const auto& s : seeks) {
        EXPECT_EQ(pak.Seek(file, s.offset, s.origin), 0);
        EXPECT_EQ(pak.Tell(file), s.expected) << s.offset << "/" << s.origin;
    }
    char buffer[16] = {};
    // 12 bytes are asked for from position 0. Tell then reads 10, so the two bytes of the partial
    // third element are consumed even though it is not counted.
    EXPECT_EQ(pak.Read(buffer, 4, 3, file), 2);  // 10 bytes remain: two whole elements
    EXPECT_EQ(pak.Tell(file), 10);
    EXPECT_NE(pak.AtEnd(file), 0);
    // An element size of 0 reads nothing.
    EXPECT_EQ(pak.Read(buffer, 0, 3, file), 0);
    pak.Seek(file, 0, kPakSeekSet);
    EXPECT_EQ(pak.Read(buffer, 1 << 30, 1 << 30, file), 0);  // element larger than what remains
    // A negative element size reads nothing either.
    EXPECT_EQ(pak.Read(buffer, -1, 4, file), 0);
    // Unget at the end steps the position back to 9 and returns the character given.
    EXPECT_EQ(pak.UngetChar('x', file), 'x');
    EXPECT_EQ(pak.Tell(file), 9);
    EXPECT_EQ(pak.GetChar(file), '9');  // the byte at the position is read again
    pak.Seek(file, 0, kPakSeekSet);
    // At position 0, unget leaves the position at 0.
    pak.UngetChar('x', file);
    EXPECT_EQ(pak.Tell(file), 0);
    pak.CloseFile(file);

    // In text mode the carriage return before the newline is dropped, so a\r\nb reads as 'a',
    // newline, 'b', then -1.
    file = pak.OpenFile("crlf", "rt");
    ASSERT_NE(file, nullptr);
    std::vector<int> chars;
    for (int i = 0; i < 4; ++i)
        chars.push_back(pak.GetChar(file));
    EXPECT_EQ(chars, (std::vector<int>{'a', '\n', 'b', -1}));
    pak.CloseFile(file);

    // The mode is matched without regard to case.
    file = pak.OpenFile("abc", "RB");
    ASSERT_NE(file, nullptr);
    char line[8];
    // A size of 3 leaves room for two characters and the terminator.
    ASSERT_NE(pak.GetLine(line, 3, file), nullptr);
    EXPECT_STREQ(line, "ab");
    pak.Seek(file, 0, kPakSeekEnd);
    // At the end GetLine gives nullptr, while GetWideLine gives back the buffer with its contents
    // left as they were.
    EXPECT_EQ(pak.GetLine(line, 3, file), nullptr);
    wchar_t wide[4] = {L'q', 0};
    EXPECT_EQ(pak.GetWideLine(wide, 4, file), wide);
    EXPECT_EQ(wide[0], L'q');
    pak.CloseFile(file);
}

// Writing and appending bypass the archive and open the real file, while reads of the same name
// still come from the archive.
TEST_F(PakFileTest, WritingModesReachTheRealFile) {
    WriteArchive("test.pak", {Entry("save\\slot.dat", "packed")});
    PakInterface pak;
    ASSERT_TRUE(pak.MountArchive("test.pak"));
    // The real file's folder must exist for the write to open it.
    std::filesystem::create_directory("save");
    for (const char* mode : {"wb", "a"}) {
        PakFile* file = pak.OpenFile("save\\slot.dat", mode);
        ASSERT_NE(file, nullptr) << mode;
        EXPECT_EQ(file->entry, nullptr);
        ASSERT_NE(file->file, nullptr);
        std::fputs("real", file->file);
        pak.CloseFile(file);
    }
    std::ifstream in("save/slot.dat");
    // "wb" wrote "real" and "a" then added a second "real".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "realreal");
    EXPECT_EQ(ReadEntry(pak, "save\\slot.dat"), "packed");
}

// Both archives hold the same key. The one mounted later supplies it, while names found only in
// the first stay visible.
TEST_F(PakFileTest, LaterArchiveSuppliesSharedNames) {
    WriteArchive("one.pak", {Entry("DATA\\X.TXT", "first"), Entry("only1", "1")});
    WriteArchive("two.pak", {Entry("data\\x.txt", "second")});
    PakInterface pak;
    ASSERT_TRUE(pak.MountArchive("one.pak"));
    ASSERT_TRUE(pak.MountArchive("two.pak"));
    EXPECT_EQ(ReadEntry(pak, "data\\x.txt"), "second");
    EXPECT_EQ(ReadEntry(pak, "ONLY1"), "1");
}

// Damaged archives are refused whole: nothing of them becomes visible and nothing outside the
// file is read.
TEST_F(PakFileTest, DamagedArchivesAreRejected) {
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(BuildPakArchive({Entry("a", "abc"), Entry("b", "defg")}, good));
    std::vector<std::uint8_t> noEntries;
    ASSERT_TRUE(BuildPakArchive({}, noEntries));
    // Sets one byte so that it reads back as value once the archive's scramble key is applied,
    // then returns the changed copy.
    auto plainAt = [&](std::vector<std::uint8_t> bytes, std::size_t offset, std::uint8_t value) {
        bytes.at(offset) = value ^ kPakScrambleKey;
        return bytes;
    };
    auto truncated = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
    // Layout: 8 header bytes; record "a" at 8 (flags, len, name, u32 length at 11, 8-byte time);
    // record "b" at 23 (u32 length at 26); end byte at 38; data at 39.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", truncated(6)},
        {"header only", truncated(8)},
        {"directory without a record", noEntries},
        {"wrong magic", plainAt(good, 0, 0xC1)},
        {"version 1", plainAt(good, 4, 1)},
        {"name runs past the end", plainAt(truncated(20), 9, 200)},
        {"record cut inside its time", truncated(30)},
        {"first entry longer than the file", plainAt(good, 14, 0x7F)},
        {"last entry one byte too long", plainAt(good, 26, 5)},
        {"entry data missing", truncated(41)},
    };
    // The entry data runs from 39 for a (3 bytes) and from 42 for b (4 bytes), so the good archive
    // is 46 bytes. Cutting at 41 leaves part of a, cutting at 30 ends b's record inside its time,
    // and setting b's length to 5 asks for one byte past the end.
    for (const auto& c : cases) {
        {
            std::ofstream out("bad.pak", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        // A fresh interface per case. No real file named a or b exists, so "<missing>" means
        // nothing of the bad archive was mounted.
        PakInterface pak;
        EXPECT_FALSE(pak.MountArchive("bad.pak")) << c.what;
        EXPECT_EQ(ReadEntry(pak, "a"), "<missing>") << c.what;
        EXPECT_EQ(ReadEntry(pak, "b"), "<missing>") << c.what;
    }
    // A missing archive fails, and the same interface then mounts the good archive, so an earlier
    // failure does not block a later mount.
    PakInterface pak;
    EXPECT_FALSE(pak.MountArchive("no-such.pak"));
    {
        std::ofstream out("good.pak", std::ios::binary);
        out.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    }
    ASSERT_TRUE(pak.MountArchive("good.pak"));
    EXPECT_EQ(ReadEntry(pak, "b"), "defg");
}

// Anything but a regular file under a data file's name is refused at once, as an archive and as
// a loose file: opening a FIFO would wait for a writer, for ever.
TEST_F(PakFileTest, OnlyRegularFilesAreOpenedForReading) {
    // These are created as "Notes.txt" and "Folder.txt" but opened below by lower-case names, so
    // the refusal is checked on names reached through case-insensitive matching.
    ASSERT_EQ(mkfifo("fifo.pak", 0600), 0);
    ASSERT_EQ(mkfifo("Notes.txt", 0600), 0);
    std::filesystem::create_directory("folder.pak");
    std::filesystem::create_directory("Folder.txt");
    TempFolder::Write("Real.txt", "text");

    PakInterface pak;
    {
        // The watchdog bounds this block to 5 seconds in case an open waits on a FIFO.
        const Vorn::Testing::Watchdog watchdog(std::chrono::seconds(5), "opening FIFOs as data files");
        EXPECT_EQ(pak.MountArchiveChecked("fifo.pak"), PakMountResult::NotAFile);
        EXPECT_EQ(pak.MountArchiveChecked("folder.pak"), PakMountResult::NotAFile);
        for (const char* name : {"notes.txt", "folder.txt"}) {
            EXPECT_EQ(pak.OpenFile(name, "rb"), nullptr) << name;
            EXPECT_EQ(OpenDataFile(name, "r"), nullptr) << name;  // the music's and the fonts' way in
        }
    }
    // A regular file beside them still opens, matched without regard to case.
    EXPECT_EQ(ReadEntry(pak, "REAL.TXT"), "text");
}

TEST_F(PakFileTest, DirectoryMayEndAtEndOfFileWithoutEndMarker) {
    std::vector<std::uint8_t> archive;
    ASSERT_TRUE(BuildPakArchive({Entry("empty", "")}, archive));
    archive.pop_back();  // drop the end-of-directory byte: only an empty entry remains
    std::ofstream("cut.pak", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                      static_cast<std::streamsize>(archive.size()));
    PakInterface pak;
    ASSERT_TRUE(pak.MountArchive("cut.pak"));
    EXPECT_EQ(ReadEntry(pak, "EMPTY"), "");
}

TEST_F(PakFileTest, FindListsPackEntriesThenRealFiles) {
    WriteArchive("test.pak", {Entry("images\\a.png", "12", 7), Entry("images\\deep\\b.PNG", "1"),
                              Entry("images\\c.jpg", "1"), Entry("other\\d.png", "1")});
    TempFolder::Write("images/real.png", "xyz");
    TempFolder::Write("images/real.txt", "xyz");
    PakInterface pak;
    ASSERT_TRUE(pak.MountArchive("test.pak"));

    PakFindInfo info;
    // Matches both images\a.png and the nested images\deep\b.PNG, the latter by its last component
    // with the directory bit set. c.jpg, other\d.png and real.txt do not match, while .PNG matches
    // *.png.
    PakFindHandle handle = pak.BeginFind("images/*.png", &info);
    ASSERT_NE(handle, kPakInvalidFindHandle);
    std::vector<std::string> names{info.fileName};
    // BeginFind already fills info with the first match: a.png, 2 bytes, time low 7.
    EXPECT_EQ(info.fileSizeLow, 2u);
    EXPECT_EQ(info.lastWriteTime.low, 7u);
    EXPECT_EQ(info.attributes & kPakAttributeDirectory, 0u);
    std::vector<bool> directories{false};
    while (pak.ContinueFind(handle, &info)) {
        names.push_back(info.fileName);
        directories.push_back((info.attributes & kPakAttributeDirectory) != 0);
    }
    // EndFind reports success for a handle that is still open.
    EXPECT_TRUE(pak.EndFind(handle));
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.PNG", "real.png"}));
    EXPECT_EQ(directories, (std::vector<bool>{false, true, false}));

    EXPECT_EQ(pak.BeginFind("images\\a.png", &info), kPakInvalidFindHandle);  // no '*', no real file
    handle = pak.BeginFind("IMAGES\\*.*", &info);
    ASSERT_NE(handle, kPakInvalidFindHandle);
    int count = 1;
    while (pak.ContinueFind(handle, &info))
        ++count;
    pak.EndFind(handle);
    EXPECT_EQ(count, 5);  // three pack entries under IMAGES, then real.png and real.txt
}

// The shared interface is cleared for each test and the previous one is put back afterwards, so
// later tests still see the process interface.
class SharedInterfaceTest : public PakFileTest {
protected:
    void SetUp() override { mPrevious = SetSharedPakInterface(nullptr); }
    void TearDown() override { SetSharedPakInterface(mPrevious); }
    PakInterfaceBase* mPrevious = nullptr;
};

TEST_F(SharedInterfaceTest, ProcessInterfaceIsPublishedAtStart) {
    // Before SetUp cleared it, the shared interface was the process interface.
    EXPECT_EQ(mPrevious, &GetProcessPakInterface());
}

TEST_F(SharedInterfaceTest, WrappersWithoutInterfaceUseTheRuntime) {
    TempFolder::Write("Data/Sub/Notes.txt", "a\r\nb");
    // The name still matches the real Data/Sub/Notes.txt across case and separators, but the file
    // comes from the C runtime, with no archive entry and no carriage-return dropping.
    PakFile* file = PakOpenFile("data\\SUB\\notes.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->entry, nullptr);
    EXPECT_EQ(PakGetChar(file), 'a');
    EXPECT_EQ(PakGetChar(file), '\r');  // the runtime does not drop carriage returns
    EXPECT_EQ(PakUngetChar('\r', file), '\r');
    // After reading two chars and ungetting one, the position is 1.
    EXPECT_EQ(PakTell(file), 1);
    EXPECT_EQ(PakSeek(file, 0, kPakSeekSet), 0);
    EXPECT_EQ(ReadAllThroughWrappers(file), "a\r\nb");
    EXPECT_NE(PakAtEnd(file), 0);
    EXPECT_EQ(PakCloseFile(file), 0);
    // A file that is not there gives nullptr.
    EXPECT_EQ(PakOpenFile("data\\missing.txt", "rb"), nullptr);
}

TEST_F(SharedInterfaceTest, FirstInterfacePublishesItselfAndWrappersUseIt) {
    WriteArchive("test.pak", {Entry("x\\y.txt", "packed")});
    {
        PakInterface pak;
        // A PakInterface built while none is shared publishes itself, and the wrappers below reach
        // the archive through it. Destroying it clears the shared pointer.
        EXPECT_EQ(GetSharedPakInterface(), &pak);
        ASSERT_TRUE(pak.MountArchive("test.pak"));
        PakFile* file = PakOpenFile("X/Y.TXT", "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadAllThroughWrappers(file), "packed");
        PakCloseFile(file);
    }
    EXPECT_EQ(GetSharedPakInterface(), nullptr);
}

}  // namespace
