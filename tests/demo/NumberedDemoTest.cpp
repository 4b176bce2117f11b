// Numbered demos (-recnum, -playnum) are counted and found in the folder the program writes its
// files to, whichever that is and however the command line reached the application.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppTestSupport.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoRecorder.h"
#include "engine/util/Buffer.h"
#include "engine/util/Common.h"
#include "platform/Files.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

// A demo that plays: the screen mode, and a seed that tells it apart from the others.
void WriteSeededDemo(const fs::path& path, uint32_t seed)
{
    Buffer stream;
    int last = 0;
    DemoPayload screenMode;
    screenMode.flag = true;
    screenMode.value = 60;
    WriteDemoHeaderAt(stream, last, 0, false, static_cast<int>(DemoCommand::ScreenMode));
    WriteDemoPayload(stream, false, static_cast<int>(DemoCommand::ScreenMode), screenMode);
    const std::vector<uint8_t> bytes = SerializeDemoFile(seed, "1.0", {}, 1, stream);
    ASSERT_TRUE(Platform::WriteFileAtomic(path.string(), bytes.data(), bytes.size()));
}

// Every demo below the folders, with its contents.
using Snapshot = std::map<fs::path, std::vector<uint8_t>>;

Snapshot TakeSnapshot(const std::vector<fs::path>& folders)
{
    Snapshot files;
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".dmo") {
                EXPECT_TRUE(Platform::ReadWholeFile(entry.path().string(), files[entry.path()]));
            }
        }
    }
    return files;
}

// What `actual` has that `expected` has not, lacks, or holds otherwise.
std::vector<std::string> Differences(const Snapshot& expected, const Snapshot& actual)
{
    std::vector<std::string> differences;
    for (const auto& [path, bytes] : expected) {
        const auto found = actual.find(path);
        if (found == actual.end())
            differences.push_back("missing " + path.string());
        else if (found->second != bytes)
            differences.push_back("changed " + path.string());
    }
    for (const auto& [path, bytes] : actual) {
        if (!expected.count(path))
            differences.push_back("new " + path.string());
    }
    return differences;
}

// Keeps the name of the demo it was asked to play and whether it could be read, and lets start-up
// go on either way, so that a wrong choice fails the test instead of ending the program.
class PlayedDemoRecorder : public DemoRecorder {
public:
    explicit PlayedDemoRecorder(VornAppBase& app) : DemoRecorder(app), mOwner(app) {}
    bool ReadDemoFile(std::string& error) override
    {
        playedName = mOwner.demoFileName;
        read = DemoRecorder::ReadDemoFile(error);
        return true;
    }
    std::string playedName;
    bool read = false;

private:
    VornAppBase& mOwner;
};

class NumberedDemoApp : public VornAppBase {
public:
    NumberedDemoApp(const std::vector<std::string>& args, const fs::path& programFolder) : mArgs(args)
    {
        mMakerName = "Maker";
        mProductName = "Numbered";
        productVersion = "1.0";
        std::vector<const char*> argv;
        for (const std::string& arg : mArgs)
            argv.push_back(arg.c_str());
        SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
        mProgramFolder = programFolder.string();
        auto recorder = std::make_unique<PlayedDemoRecorder>(*this);
        this->recorder = recorder.get();
        SetDemoSeam(std::move(recorder));
    }
    PlayedDemoRecorder* recorder = nullptr;

private:
    std::vector<std::string> mArgs;
};

class NumberedDemoTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        mStartedIn = fs::current_path();
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        mRuntimeBefore = runtime ? std::optional<std::string>(runtime) : std::nullopt;
        start = mRoot / "start";
        program = mRoot / "program";
        chosen = mRoot / "chosen";
        run = mRoot / "run";
        data = mRoot / "data";
        blocked = mRoot / "blocked";
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    }

    void TearDown() override
    {
        fs::current_path(mStartedIn);
        SetWriteFolder(std::string());
        if (mRuntimeBefore)
            setenv("XDG_RUNTIME_DIR", mRuntimeBefore->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        AppFixture::TearDown();
    }

    // Empty folders, the program started from `start` as a new process is.
    void FreshFolders(bool dataFolderUsable)
    {
        fs::current_path(mRoot);
        for (const fs::path& folder : {start, program, chosen, run, data, blocked})
            fs::remove_all(folder);
        for (const fs::path& folder : {start, program, chosen, run})
            fs::create_directories(folder);
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
        // A plain file: no data folder can be made below it.
        std::ofstream(blocked) << "not a folder";
        setenv("XDG_DATA_HOME", (dataFolderUsable ? data : blocked / "data").c_str(), 1);
        fs::current_path(start);
        SetWriteFolder(std::string());
    }

    std::unique_ptr<NumberedDemoApp> Start(const std::vector<std::string>& switches, bool parsedBeforeInit)
    {
        std::vector<std::string> args = {"zingaroo"};
        args.insert(args.end(), switches.begin(), switches.end());
        auto app = std::make_unique<NumberedDemoApp>(args, program);
        if (parsedBeforeInit)
            app->ParseCommandLine();
        app->Init();
        return app;
    }

    fs::path start, program, chosen, run, data, blocked;

private:
    fs::path mStartedIn;
    std::optional<std::string> mRuntimeBefore;
};

TEST_F(NumberedDemoTest, NumberedDemosAreCountedAndFoundWhereTheProgramWritesThem)
{
    enum class Where { DataFolder, ChosenFolder, StandIn };
    struct Row {
        const char* what;
        bool dataFolderUsable;
        bool changeDir;
        bool parsedBeforeInit;
        Where where;
    };
    const Row rows[] = {
        {"the data folder", true, false, false, Where::DataFolder},
        {"the data folder, the command line read before Init", true, false, true, Where::DataFolder},
        {"-changedir with a usable data folder", true, true, false, Where::DataFolder},
        {"-changedir without a usable data folder", false, true, false, Where::ChosenFolder},
        {"-changedir without a usable data folder, the command line read before Init", false, true, true,
         Where::ChosenFolder},
        {"the private stand-in folder", false, false, false, Where::StandIn},
        {"the private stand-in folder, the command line read before Init", false, false, true, Where::StandIn},
    };
    for (const Row& row : rows) {
        for (const std::string asked : {"-recnum=3", "-playnum=2"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + asked);
            std::vector<std::string> switches = {asked};
            if (row.changeDir)
                switches.push_back("-changedir=" + chosen.string());

            // Where the program writes: found by a start that asks for no numbered demo.
            FreshFolders(row.dataFolderUsable);
            fs::path folder;
            {
                auto plain = Start(row.changeDir ? std::vector<std::string>{switches[1]} : std::vector<std::string>{},
                                   false);
                const std::optional<std::string> writeFolder = GetWriteFolder();
                ASSERT_TRUE(writeFolder.has_value());
                // It ends in a separator: its parent path is the folder itself.
                folder = writeFolder->empty() ? fs::current_path() : fs::path(*writeFolder).parent_path();
            }
            switch (row.where) {
            case Where::DataFolder: ASSERT_EQ(folder, data / "Maker" / "Numbered"); break;
            case Where::ChosenFolder: ASSERT_EQ(folder, chosen); break;
            case Where::StandIn: ASSERT_EQ(folder.parent_path(), run); break;
            }

            // Three demos where the program writes; others, which must stay as they are, in every
            // folder it may also pass through: where it was started, its own folder, the chosen one.
            FreshFolders(row.dataFolderUsable);
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
            for (uint32_t number = 1; number <= 3; ++number)
                WriteSeededDemo(folder / ("vornapp" + std::to_string(number) + ".dmo"), 10 + number);
            const std::pair<fs::path, uint32_t> others[] = {{start, 20}, {program, 30}, {chosen, 40}};
            for (const auto& [other, seeds] : others) {
                for (uint32_t number = 1; number <= 5 && other != folder; ++number)
                    WriteSeededDemo(other / ("vornapp" + std::to_string(number) + ".dmo"), seeds + number);
            }
            const std::vector<fs::path> everywhere = {start, program, chosen, run, data};
            const Snapshot before = TakeSnapshot(everywhere);

            auto app = Start(switches, row.parsedBeforeInit);
            const std::string playedName = app->recorder->playedName;
            const fs::path played = playedName.empty() ? fs::path() : fs::absolute(playedName).lexically_normal();
            const bool read = app->recorder->read;
            const uint32_t seed = app->mRandomSeed;
            app.reset();
            const Snapshot after = TakeSnapshot(everywhere);
            Snapshot expected = before;
            const fs::path recorded = folder / "vornapp4.dmo";
            if (asked == "-recnum=3") {
                // The oldest goes, the new one follows the newest: the newest three are kept.
                expected.erase(folder / "vornapp1.dmo");
                if (after.count(recorded)) {
                    DemoFileContents contents;
                    std::string error;
                    EXPECT_TRUE(ParseDemoFile(after.at(recorded).data(), after.at(recorded).size(), "1.0",
                                              contents, error))
                        << error;
                    expected[recorded] = after.at(recorded);
                }
            } else {
                // The second newest.
                EXPECT_EQ(played, folder / "vornapp2.dmo");
                EXPECT_TRUE(read);
                EXPECT_EQ(seed, 12u);
            }
            EXPECT_EQ(Differences(expected, after), std::vector<std::string>{});
        }
    }
}

// The name given last wins, a numbered one or one of -demofile.
TEST_F(NumberedDemoTest, TheLastDemoNameGivenWins)
{
    struct Case {
        std::vector<std::string> switches;
        const char* file;
        bool recording;
    };
    const Case cases[] = {
        {{"-recnum=2", "-demofile=mine.dmo"}, "mine.dmo", true},
        {{"-demofile=mine.dmo", "-recnum=3"}, "vornapp3.dmo", true},
        {{"-demofile=mine.dmo", "-playnum=1", "-record"}, "vornapp2.dmo", true},
        {{"-playnum=1", "-demofile=mine.dmo", "-play"}, "mine.dmo", false},
        {{"-recnum=2", "-playnum=-7"}, "vornapp2.dmo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches.front() + " " + c.switches[1]);
        FreshFolders(true);
        const fs::path folder = data / "Maker" / "Numbered";
        fs::create_directories(folder);
        for (const char* name : {"vornapp1.dmo", "vornapp2.dmo", "mine.dmo"})
            WriteSeededDemo(folder / name, 7);
        auto app = Start(c.switches, false);
        EXPECT_EQ(app->demoFileName, (folder / c.file).string());
        EXPECT_EQ(app->recordingDemo, c.recording);
        // A -recnum=2 that did not win deleted none of the two.
        EXPECT_TRUE(fs::exists(folder / "vornapp1.dmo"));
        app->recordingDemo = false;
    }
}

// Without a folder to write to, none are written, so none are counted in the working folder and
// none of the demos there is deleted or played.
TEST_F(NumberedDemoTest, WithoutAFolderToWriteToNoDemoIsCountedOrDeleted)
{
    FreshFolders(true);
    for (uint32_t number = 1; number <= 3; ++number)
        WriteSeededDemo(start / ("vornapp" + std::to_string(number) + ".dmo"), number);
    const Snapshot before = TakeSnapshot({start});
    SetWriteFolder(std::nullopt);
    VornAppBase app;
    DemoRecorder recorder(app);
    EXPECT_EQ(recorder.NumberForRecording(3), 1);
    EXPECT_EQ(recorder.NumberForPlayback(1), -1);
    EXPECT_EQ(TakeSnapshot({start}), before);
    SetWriteFolder(std::string());
}

} // namespace
} // namespace Vorn::Testing
