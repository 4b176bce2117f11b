// A FIFO in place of a file the game opens by name never holds the game: each file is then one that
// cannot be read (or written), and the game goes on as it does for such a file. Opening a FIFO the
// ordinary way waits for its other end for ever, so each row runs under a watchdog: with the
// non-waiting open undone, a row fails in seconds instead of hanging the test program.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver/GameDriver.h"
#include "engine/util/Common.h"
#include "game/minigames/BalloonMiniGame.h"
#include "gameapp/ProgramFolder.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "support/Watchdog.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A start of the game, to the main menu at most, takes a second or two in the sanitizer build.
constexpr auto kFifoRowLimit = 20s;

bool IsFifo(const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }
bool IsRegularFile(const fs::path& path) { return fs::is_regular_file(fs::symlink_status(path)); }

std::wstring JoinedNotices(const GameApp& app)
{
    std::wstring all;
    for (const std::wstring& message : app.profileNoticeMessages)
        all += message + L"|";
    return all;
}

std::string ShownBoxTexts()
{
    std::string all;
    for (const Platform::Headless::ShownMessageBox& box : Platform::Headless::TakeShownMessageBoxes())
        all += WStringToString(box.text) + "|";
    return all;
}

// Where a row's FIFO goes, and what the game is then seen to do.
struct FifoRow {
    const char* what;
    // A file of the data set (relative to it) that the FIFO replaces; empty: none.
    std::string dataSetFile;
    // The FIFO's path among the driver's folders, when it is not a data-set file.
    std::function<fs::path(const GameDriver&)> inFolders;
    // Switches after the program's name; "{}" stands for the FIFO's path.
    std::vector<std::string> switches;
    // A reader holds the FIFO's other end open, so that an open for writing would not wait and a write
    // would go in.
    bool readerWaiting = false;
    bool toMainMenu = false;
    // While the game runs, and once it has stopped.
    std::function<void(GameDriver&, const fs::path& fifo)> whileRunning;
    std::function<void(const fs::path& fifo)> afterStop;
};

fs::path SettingsFileOf(const GameDriver& driver) { return driver.ConfigHome() / "KESTAL" / "Zingaroo" / "settings.txt"; }

const FifoRow kFifoRows[] = {
    {"the settings", "", SettingsFileOf, {}, false, false, nullptr,
     // Read from their defaults, and saved at the exit by a write-then-rename that replaces the FIFO.
     [](const fs::path& fifo) { EXPECT_TRUE(IsRegularFile(fifo)); }},
    {"the profile file", "", [](const GameDriver& driver) { return driver.AppDataFolder() / "profileskt.bin"; }, {},
     false, false,
     // A FIFO never holds a save: it is moved aside as a folder in its place is, and a fresh file saved.
     [](GameDriver& driver, const fs::path& fifo) {
         EXPECT_EQ(JoinedNotices(driver.App()), L"Your saved games could not be read:\nprofileskt.bin, it is not a "
                                                L"regular file.\nIt was moved aside as\nprofileskt.bin.damaged.|");
         EXPECT_TRUE(IsFifo(fifo.string() + ".damaged"));
         EXPECT_FALSE(driver.App().profileSavesHeld);
         driver.App().CreateProfile(L"Fresh");
     },
     [](const fs::path& fifo) {
         std::vector<unsigned char> bytes;
         EXPECT_TRUE(IsRegularFile(fifo));
         EXPECT_TRUE(Platform::ReadWholeFile(fifo.string(), bytes) && !bytes.empty());
     }},
    {"the debug log, nobody reading", "", [](const GameDriver& driver) { return driver.AppDataFolder() / DEBUG_LOG_NAME; },
     {}, false, false, nullptr, [](const fs::path& fifo) { EXPECT_TRUE(IsFifo(fifo)); }},
    {"the debug log, a reader waiting", "",
     [](const GameDriver& driver) { return driver.AppDataFolder() / DEBUG_LOG_NAME; }, {}, true, false, nullptr,
     [](const fs::path& fifo) { EXPECT_TRUE(IsFifo(fifo)); }},
    {"the level table", "data/levels.dat", nullptr, {}, false, true,
     // Read as a missing table: no row, so no level starts (and the board says so when asked).
     [](GameDriver& driver, const fs::path&) {
         EXPECT_EQ(driver.App().levelRowsRead, 0);
         EXPECT_FALSE(driver.App().HasLevelRow(0));
     },
     nullptr},
    {"a balloon mini-game layout", "data/bm0.txt", nullptr, {}, false, false,
     [](GameDriver& driver, const fs::path&) {
         Platform::Headless::TakeShownMessageBoxes();
         EXPECT_EQ(BalloonMiniGame::Open(&driver.App()), nullptr);
         EXPECT_EQ(ShownBoxTexts(), "The layout file \"data/bm0.txt\" is damaged and cannot be played (the file is not "
                                    "a regular file).\n\nPlease reinstall the game.|");
     },
     nullptr},
    {"the demo recorded", "", [](const GameDriver& driver) { return driver.DataHome() / "recorded.dmo"; },
     {"-record", "-demofile={}"}, false, false, nullptr,
     // Written whole at the end and renamed over the FIFO.
     [](const fs::path& fifo) {
         std::vector<unsigned char> bytes;
         EXPECT_TRUE(Platform::ReadWholeFile(fifo.string(), bytes) && !bytes.empty());
     }},
};

std::vector<std::string> SwitchesFor(const std::vector<std::string>& switches, const fs::path& fifo)
{
    std::vector<std::string> filled{"zingaroo"};
    for (std::string item : switches) {
        const size_t at = item.find("{}");
        if (at != std::string::npos)
            item.replace(at, 2, fifo.string());
        filled.push_back(item);
    }
    return filled;
}

TEST(FifoInPlace, AFifoInPlaceOfAFileTheGameOpensByNameNeverHoldsIt)
{
    for (const FifoRow& row : kFifoRows) {
        SCOPED_TRACE(row.what);
        ProgramFolder programFolder;
        GameDriverOptions options;
        if (!row.dataSetFile.empty())
            options.programFolder = programFolder.Without(row.dataSetFile).Build();
        std::vector<std::string> args;
        options.beforeInit = [&args](GameApp& app) {
            std::vector<const char*> argv;
            for (const std::string& arg : args)
                argv.push_back(arg.c_str());
            app.SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
        };
        GameDriver driver(options);
        const fs::path fifo = row.dataSetFile.empty() ? row.inFolders(driver) : options.programFolder / row.dataSetFile;
        fs::create_directories(fifo.parent_path());
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        args = SwitchesFor(row.switches, fifo);
        const int reader = row.readerWaiting ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;

        {
            const Watchdog watchdog(kFifoRowLimit, std::string("the game with a FIFO as ") + row.what);
            driver.Start();
            if (row.toMainMenu) {
                EXPECT_TRUE(driver.RunToMainMenu());
            }
            if (row.whileRunning)
                row.whileRunning(driver, fifo);
            driver.Stop();
        }
        if (row.afterStop)
            row.afterStop(fifo);
        if (reader >= 0) {
            char got = 0;
            EXPECT_LE(::read(reader, &got, 1), 0) << "something was written into the FIFO";
            ::close(reader);
        }
    }
}

// The folder of the game started in the death test's child, removed as the child ends (the game ends
// the process itself, so no destructor does it).
std::string gPlayingRoot;
void RemovePlayingRoot()
{
    std::error_code ignored;
    fs::remove_all(gPlayingRoot, ignored);
}

// Starts the game on a FIFO given as the demo to play; ends the process.
void PlayAFifo()
{
    std::string demoSwitch;
    GameDriverOptions options;
    options.beforeInit = [&demoSwitch](GameApp& app) {
        const std::array<const char*, 3> args{"zingaroo", "-play", demoSwitch.c_str()};
        app.SetCommandLineArgs(static_cast<int>(args.size()), args.data());
    };
    GameDriver driver(options);
    gPlayingRoot = driver.ConfigHome().parent_path().string();
    std::atexit(RemovePlayingRoot);
    const fs::path fifo = driver.DataHome() / "played.dmo";
    fs::create_directories(fifo.parent_path());
    if (::mkfifo(fifo.c_str(), 0600) != 0)
        std::exit(2);
    demoSwitch = "-demofile=" + fifo.string();
    const Watchdog watchdog(kFifoRowLimit, "the game playing a FIFO");
    driver.Start();
    std::exit(0);
}

// A FIFO given as the demo to play is named as not a regular file, and the program ends as it does
// for a demo it cannot find.
TEST(FifoInPlace, AFifoGivenAsTheDemoToPlayIsNamedAndEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayAFifo(), ::testing::ExitedWithCode(kFatalExitCode), "Demo file is not a regular file: .*played\\.dmo");
}

}  // namespace
}  // namespace Vorn::Testing
