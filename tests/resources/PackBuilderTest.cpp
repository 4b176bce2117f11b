/*
 * Runs the pack-building tool over a temporary data folder and checks that the archive it writes,
 * mounted through PakInterface, serves the same bytes under the game's backslash names as the
 * loose files did. RunTool spawns the tool as a child process and waits with a time limit.
 * ReadThrough reads a named file to its end one character at a time. The test also checks the find
 * listing over the archive and the folder, and that bad arguments give a non-zero exit.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include "engine/resources/PakFile.h"
#include "resources/TempFolder.h"
#include "support/Watchdog.h"

// Passed to posix_spawn so the tool runs with this process's environment.
extern char** environ;

using namespace Vorn;
using VornTest::TempFolder;

namespace {

// The first argument is the program path. Returns the tool's exit status, or -1 when it cannot be
// spawned, has not finished within the limit, or did not exit normally.
int RunTool(std::vector<std::string> arguments) {
    // These are pointers into the by-value copy of the arguments, which lives until the function
    // returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    // The tool packs a handful of small files; one still running after this long has stalled.
    const std::optional<int> status = Vorn::Testing::WaitForChild(pid, std::chrono::seconds(20));
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::string ReadThrough(PakInterface& pak, const std::string& name) {
    PakFile* file = pak.OpenFile(name, "rb");
    if (!file)
        return "<missing>";
    std::string text;
    for (int c; (c = pak.GetChar(file)) != -1;)
        text += static_cast<char>(c);
    pak.CloseFile(file);
    return text;
}

TEST(PackBuilderTest, BuiltArchiveServesWhatTheFolderServes) {
    TempFolder folder;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Images/Ball.png", std::string("\x89PNG\0\x01\x02", 7)},
        {"properties/resources.xml", "<ResourceManifest>\n</ResourceManifest>\n"},
        {"sounds/deep/Pop.ogg", std::string(3000, '\x5A')},
        {"empty.dat", ""},
    };
    for (const auto& [name, bytes] : files)
        TempFolder::Write("data/" + name, bytes);

    // The archive may sit inside the folder it packs; it never packs itself.
    ASSERT_EQ(RunTool({ZG_PACK_TOOL, "data/zg.pak", "data"}), 0);
    ASSERT_EQ(RunTool({ZG_PACK_TOOL, "data/zg.pak", "data"}), 0);

    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
        std::string gameName = name;
        std::replace(gameName.begin(), gameName.end(), '/', '\\');
        names.push_back(gameName);
    }

    // From the folder: the game's backslash names, any case, resolved against the real files.
    std::filesystem::current_path("data");
    PakInterface fromFolder;
    std::vector<std::string> folderTexts;
    for (const std::string& name : names)
        folderTexts.push_back(ReadThrough(fromFolder, ToUpperCopy(name)));

    PakInterface fromArchive;
    ASSERT_TRUE(fromArchive.MountArchive("zg.pak"));
    // Removing the loose folders means the archive reads below cannot be served from real files;
    // empty.dat and zg.pak stay at the top.
    std::filesystem::remove_all("Images");
    std::filesystem::remove_all("properties");
    std::filesystem::remove_all("sounds");
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ReadThrough(fromArchive, names[i]), folderTexts[i]) << names[i];
        EXPECT_EQ(folderTexts[i], files[i].second) << names[i];
    }
    // zg.pak is not in the archive, so this read falls through to the real file.
    EXPECT_EQ(ReadThrough(fromArchive, "zg.pak").size(), std::filesystem::file_size("zg.pak"));  // the real file

    PakFindInfo info;
    PakFindHandle find = fromArchive.BeginFind("*", &info);
    ASSERT_NE(find, kPakInvalidFindHandle);
    // The first match comes back from BeginFind itself. The keys sort as EMPTY.DAT, IMAGES\...,
    // PROPERTIES\..., SOUNDS\..., which gives the first four names; the loose empty.dat and zg.pak
    // follow.
    std::vector<std::string> listed{info.fileName};
    while (fromArchive.ContinueFind(find, &info))
        listed.push_back(info.fileName);
    fromArchive.EndFind(find);
    // Pack entries in key order, then the real files still in the folder.
    EXPECT_EQ(listed, (std::vector<std::string>{"empty.dat", "Ball.png", "resources.xml", "Pop.ogg", "empty.dat",
                                                "zg.pak"}));

    EXPECT_NE(RunTool({ZG_PACK_TOOL, "only-one-argument"}), 0);
    EXPECT_NE(RunTool({ZG_PACK_TOOL, "x.pak", "no-such-folder"}), 0);
}

}  // namespace
