// A profile file that is there but cannot be read (another user's, one without read permission, a link
// to a file that is gone) is never written over: the game names the file and says why, starts without
// its players, saves nothing in this run, and the players come back as soon as the file can be read. A
// profile file that is a link stays one: the saves go to the file it leads to.
//
// The superuser reads any file, so these run as "nobody" in a child process, which keeps the
// superuser as its saved identity to make and mend the files of another user.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "driver/GameDriver.h"
#include "engine/util/Common.h"
#include "profiles/ProfileFixtures.h"
#include "support/ScratchForAnotherUser.h"

namespace Vorn {
namespace {

namespace fs = std::filesystem;
using namespace Testing;

constexpr uid_t kNobodyId = 65534;

// Whether this process runs as nobody with the superuser kept aside.
bool gSuperuserKept = false;

// The leak checker at the exit stops the process's threads as a debugger would, which it may do only
// to a dumpable process whose identities are all the same: a change of identity leaves it undumpable.
void StayDumpable() { prctl(PR_SET_DUMPABLE, 1, 0, 0, 0); }

// The exit code, given as nobody for good.
int AsNobodyForGood(int exitCode)
{
    if (gSuperuserKept && setresuid(kNobodyId, kNobodyId, kNobodyId) != 0)
        return 21;
    StayDumpable();
    return exitCode;
}

// Nobody from here on, keeping the superuser to switch back to. False when that fails.
bool BecomeNobody()
{
    if (geteuid() != 0)
        return true;
    gSuperuserKept = setgroups(0, nullptr) == 0 && setresgid(kNobodyId, kNobodyId, kNobodyId) == 0 &&
                     setresuid(kNobodyId, kNobodyId, 0) == 0;
    StayDumpable();
    return gSuperuserKept;
}

void AsSuperuser(const std::function<void()>& work)
{
    if (gSuperuserKept && seteuid(0) != 0)
        std::abort();
    work();
    if (gSuperuserKept && seteuid(kNobodyId) != 0)
        std::abort();
    StayDumpable();
}

void WriteFileBytes(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> FileContents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The child's findings, told on its error output; the exit code says whether there were any.
struct Findings {
    void Check(bool holds, const std::string& what, const std::string& detail = {})
    {
        if (holds)
            return;
        std::fprintf(stderr, "%s: %s %s\n", row.c_str(), what.c_str(), detail.c_str());
        failed = true;
    }
    std::string row;
    bool failed = false;
};

struct AccessRow {
    const char* what;
    bool needsSuperuser;
    // Makes the profile file of the folder what the row says, holding the given bytes.
    std::function<void(const fs::path& folder, const std::vector<unsigned char>& bytes)> place;
    // Puts right what kept the file from being read.
    std::function<void(const fs::path& folder, const std::vector<unsigned char>& bytes)> putRight;
    bool readable;
    // What the notice says of the file.
    const wchar_t* why;
};

fs::path Elsewhere(const fs::path& folder) { return folder.parent_path().parent_path().parent_path() / "elsewhere"; }

const AccessRow kAccessRows[] = {
    {"another user's file, readable by that user only", true,
     [](const fs::path& folder, const std::vector<unsigned char>& bytes) {
         WriteFileBytes(folder / "profileskt.bin", bytes);
         fs::permissions(folder / "profileskt.bin", fs::perms::owner_read | fs::perms::owner_write);
         AsSuperuser([&] {
             if (chown((folder / "profileskt.bin").c_str(), 0, 0) != 0)
                 std::abort();
         });
     },
     [](const fs::path& folder, const std::vector<unsigned char>&) {
         AsSuperuser([&] {
             if (chown((folder / "profileskt.bin").c_str(), kNobodyId, kNobodyId) != 0)
                 std::abort();
         });
     },
     false, L"no permission to read it"},
    {"a file without read permission", false,
     [](const fs::path& folder, const std::vector<unsigned char>& bytes) {
         WriteFileBytes(folder / "profileskt.bin", bytes);
         fs::permissions(folder / "profileskt.bin", fs::perms::none);
     },
     [](const fs::path& folder, const std::vector<unsigned char>&) {
         fs::permissions(folder / "profileskt.bin", fs::perms::owner_read | fs::perms::owner_write);
     },
     false, L"no permission to read it"},
    {"a link to a file that is gone", false,
     [](const fs::path& folder, const std::vector<unsigned char>&) {
         fs::create_directories(Elsewhere(folder));
         fs::create_symlink(Elsewhere(folder) / "saves.bin", folder / "profileskt.bin");
     },
     [](const fs::path& folder, const std::vector<unsigned char>& bytes) {
         WriteFileBytes(Elsewhere(folder) / "saves.bin", bytes);
     },
     false, L"the file it links to is missing"},
    {"a link to a file elsewhere", false,
     [](const fs::path& folder, const std::vector<unsigned char>& bytes) {
         fs::create_directories(Elsewhere(folder));
         WriteFileBytes(Elsewhere(folder) / "saves.bin", bytes);
         fs::create_symlink(Elsewhere(folder) / "saves.bin", folder / "profileskt.bin");
     },
     nullptr, true, nullptr},
};

// The files of the folder apart from the program's own log.
std::vector<std::string> FolderFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != DEBUG_LOG_NAME)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void CheckRow(const AccessRow& row, Findings& findings)
{
    const std::vector<unsigned char> bytes = FileBytes(SevenPlayerFile());
    GameDriver driver;
    const fs::path folder = driver.AppDataFolder();
    const fs::path file = folder / "profileskt.bin";
    fs::create_directories(folder);
    row.place(folder, bytes);
    const bool wasLink = fs::is_symlink(file);
    // Beside the file a link leads to: what an interrupted save left, which goes, and the user's own
    // files whose names only look like it, which stay however old.
    std::vector<fs::path> usersFiles;
    std::vector<fs::path> staleSaves;
    if (wasLink && row.readable) {
        usersFiles = {Elsewhere(folder) / "saves.bin.backup", Elsewhere(folder) / "saves.bin.Ab12Cd"};
        staleSaves = {Elsewhere(folder) / "saves.bin.vorn-partial-Ab12Cd"};
        for (const std::vector<fs::path>* list : {&usersFiles, &staleSaves}) {
            for (const fs::path& path : *list) {
                WriteFileBytes(path, {1, 2, 3});
                fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
            }
        }
    }

    GameApp& app = driver.Start();
    const std::wstring notice = app.ProfileNotice();
    for (const fs::path& path : usersFiles)
        findings.Check(fs::exists(path), "a file of the user's beside the linked file was removed", path.string());
    for (const fs::path& path : staleSaves)
        findings.Check(!fs::exists(path), "an interrupted save's file beside the linked file stayed", path.string());
    if (row.readable) {
        findings.Check(app.GetProfile(6)->name == L"Gus" && app.GetCurrentProfileIndex() == 3, "players not read");
        findings.Check(notice.empty(), "told", WStringToString(notice));
        app.GetProfile(0)->completedLevels = 9;
        findings.Check(app.SaveProfiles(), "not saved");
        driver.Stop();
        findings.Check(fs::is_symlink(file), "the link was replaced");
        findings.Check(FileContents(Elsewhere(folder) / "saves.bin") != bytes, "the linked file was not saved");
        findings.Check(FolderFiles(folder) == std::vector<std::string>{"profileskt.bin"}, "files beside it");
        findings.Check(driver.Start().GetProfile(0)->completedLevels == 9, "the save did not come back");
        driver.Stop();
        return;
    }

    // Told which file and why, started afresh, and nothing saved over it, by a save of the game or at
    // the exit.
    findings.Check(notice.find(L"profileskt.bin, " + std::wstring(row.why) + L".") != std::wstring::npos,
                   "the notice does not name the file and why", WStringToString(notice));
    findings.Check(notice.find(L"progress is not saved") != std::wstring::npos, "the notice", WStringToString(notice));
    findings.Check(app.GetProfile(0)->name.empty(), "players read");
    app.CreateProfile(L"New");
    findings.Check(!app.SaveProfiles(), "saved over it");
    driver.Stop();
    findings.Check(fs::is_symlink(file) == wasLink, "the link was replaced");
    findings.Check(FolderFiles(folder) == std::vector<std::string>{"profileskt.bin"}, "files moved or added");

    // Once it can be read, every player is back.
    row.putRight(folder, bytes);
    findings.Check(FileContents(file) == bytes, "the file changed");
    GameApp& again = driver.Start();
    findings.Check(again.GetProfile(6)->name == L"Gus" && again.GetCurrentProfileIndex() == 3, "players not back");
    findings.Check(again.ProfileNotice().empty(), "told again", WStringToString(again.ProfileNotice()));
    driver.Stop();
}

// The rows, as nobody; the exit code of the child.
int CheckAccessRows()
{
    if (!BecomeNobody())
        return 20;
    Findings findings;
    for (const AccessRow& row : kAccessRows) {
        findings.row = row.what;
        if (row.needsSuperuser && !gSuperuserKept) {
            std::fprintf(stderr, "%s: passed over, as it needs the superuser\n", row.what);
            continue;
        }
        CheckRow(row, findings);
    }
    return AsNobodyForGood(findings.failed ? 1 : 0);
}

// Records a run with a profile file that cannot be read and replays it where the file reads well; the
// exit code of the child.
int RecordAndReplayUnreadable()
{
    if (!BecomeNobody())
        return 20;
    Findings findings;
    findings.row = "replay";
    const fs::path demo = fs::temp_directory_path() / ("zg-unreadable-" + std::to_string(getpid()) + ".dmo");
    const std::string demoSwitch = "-demofile=" + demo.string();
    const auto options = [&demoSwitch](const char* mode) {
        GameDriverOptions chosen;
        chosen.beforeInit = [&demoSwitch, mode](GameApp& app) {
            const std::array<const char*, 3> args{"zingaroo", mode, demoSwitch.c_str()};
            app.SetCommandLineArgs(static_cast<int>(args.size()), args.data());
        };
        return chosen;
    };
    int saveAt = 0;
    int endAt = 0;
    {
        GameDriver recording(options("-record"));
        fs::create_directories(recording.AppDataFolder());
        kAccessRows[1].place(recording.AppDataFolder(), FileBytes(SevenPlayerFile()));
        GameApp& app = recording.Start();
        findings.Check(app.profileSavesHeld, "the recorded run saves");
        findings.Check(recording.RunToMainMenu(), "no main menu");
        recording.Advance(20);
        saveAt = recording.Updates();
        findings.Check(!app.SaveProfiles(), "the recorded run saved");
        recording.Advance(20);
        endAt = recording.Updates();
        recording.Stop();
    }
    {
        GameDriver playing(options("-play"));
        fs::create_directories(playing.AppDataFolder());
        WriteFileBytes(playing.AppDataFolder() / "profileskt.bin", FileBytes(SevenPlayerFile()));
        GameApp& app = playing.Start();
        findings.Check(app.profileSavesHeld, "the replay saves");
        findings.Check(app.GetProfile(0)->name.empty(), "the replay read the machine's file");
        findings.Check(playing.RunUntil([&] { return playing.Updates() >= saveAt; }, 6000), "the replay stopped");
        findings.Check(!app.SaveProfiles(), "the replay saved");
        findings.Check(playing.RunUntil([&] { return playing.HasShutDown(); }, 6000), "the replay did not end");
        findings.Check(playing.Updates() == endAt, "the replay ended elsewhere",
                       std::to_string(playing.Updates()) + " instead of " + std::to_string(endAt));
        playing.Stop();
    }
    fs::remove(demo);
    return AsNobodyForGood(findings.failed ? 1 : 0);
}

TEST(ProfileFileAccess, AFileThatCannotBeReadIsNeverWrittenOverAndALinkStaysALink)
{
    const ScratchForAnotherUser scratch(kNobodyId, kNobodyId);
    if (!scratch.Made())
        GTEST_SKIP() << scratch.WhyNot();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CheckAccessRows()), ::testing::ExitedWithCode(0), "");
}

// Whether a run saves depends on the machine's file, so a replay takes it from the recording: a run
// that could not read its saves replays to its recorded end on a machine where the file reads well.
TEST(ProfileFileAccess, ARunThatCouldNotReadItsSavesReplaysAsRecorded)
{
    const ScratchForAnotherUser scratch(kNobodyId, kNobodyId);
    if (!scratch.Made())
        GTEST_SKIP() << scratch.WhyNot();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RecordAndReplayUnreadable()), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Vorn
