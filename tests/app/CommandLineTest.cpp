/*
 * Tests the application base class's command-line handling from both sides. ParseCommandLineString
 * splits a text and SetCommandLineArgs with ParseCommandLine takes shell arguments; both pass each
 * name and value to HandleCommandLineParam, which RecordingApp overrides to record them. The base
 * class's own HandleCommandLineParam sets fields, and its refusals are checked as death tests on
 * the fatal exit code. Init is run with these switches to see which demo number is asked for and
 * what a failed -changedir reports on the terminal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/util/Common.h"

namespace Vorn::Testing {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// Records the items in the order the parser delivers them, without acting on any, so unknown names
// never end the test.
class RecordingApp : public VornAppBase {
public:
    void HandleCommandLineParam(const std::string& name, const std::string& value) override
    {
        items.emplace_back(name, value);
    }
    Items items;
};

TEST(CommandLineTest, SplitsItemsIntoNamesAndValues)
{
    struct Case {
        const char* text;
        Items expected;
    };
    // Quotes let blanks into a value and are removed from it, as the first case shows with
    // "/tmp/my demos/a.dmo".
    const Case cases[] = {
        {"-demofile=\"/tmp/my demos/a.dmo\" -play", {{"-demofile", "/tmp/my demos/a.dmo"}, {"-play", ""}}},
        {"-a=1 -b", {{"-a", "1"}, {"-b", ""}}},
        {"\"-q=a=b\"", {{"-q", "ab"}}},             // '=' inside quotes still separates
        {"-x", {{"-x", ""}}},                        // the last character ends the item
        {"-a  -b ", {{"-a", ""}, {"-b", ""}}},      // repeated blanks make empty items
        {"=v -x", {}},                               // a nameless item keeps its '=' state
        {"-a=\"x y\"z -b", {{"-a", "x y"}, {"z", ""}, {"-b", ""}}}, // a closing quote ends the item
        {"", {}},
    };
    for (const Case& c : cases) {
        // A fresh app per case, so items from one case never show up in the next.
        RecordingApp app;
        app.ParseCommandLineString(c.text);
        EXPECT_EQ(app.items, c.expected) << "command line: " << c.text;
    }
}

TEST(CommandLineTest, ArgumentsFromTheShellStayWhole)
{
    RecordingApp app;
    // argv[0] gives no item, and the blank inside the second argument stays in its value because
    // that argument is a single item.
    const char* argv[] = {"/opt/game/zingaroo", "-demofile=/tmp/my demos/a.dmo", "-play"};
    app.SetCommandLineArgs(3, argv);
    app.ParseCommandLine();
    EXPECT_EQ(app.items, (Items{{"-demofile", "/tmp/my demos/a.dmo"}, {"-play", ""}}));
    EXPECT_TRUE(app.mCommandLineParsed);

    // With only the program name there is nothing to record, yet the line still counts as parsed.
    RecordingApp bare;
    const char* onlyProgram[] = {"/opt/game/zingaroo"};
    bare.SetCommandLineArgs(1, onlyProgram);
    bare.ParseCommandLine();
    EXPECT_TRUE(bare.items.empty());
    EXPECT_TRUE(bare.mCommandLineParsed);
}

// One argument is one item however it looks: the shell took the user's quoting away already.
TEST(CommandLineTest, EachArgumentIsOneItemTakenAsGiven)
{
    struct Case {
        std::vector<const char*> args;
        Items expected;
    };
    const Case cases[] = {
        {{"-demofile=a\" -crash \"b"}, {{"-demofile", "a\" -crash \"b"}}},
        {{"-demofile=\"quoted.dmo\"", "-play"}, {{"-demofile", "\"quoted.dmo\""}, {"-play", ""}}},
        {{"-q=a=b", "-x="}, {{"-q", "a=b"}, {"-x", ""}}},
        {{"-changedir=/srv/my game/", "-a b"}, {{"-changedir", "/srv/my game/"}, {"-a b", ""}}},
        // Items without a name are dropped, as in a command-line text.
        {{"", "=v", "-play"}, {{"-play", ""}}},
    };
    for (const Case& c : cases) {
        RecordingApp app;
        // The program name goes first, so every argument of the case is treated as a real
        // argument.
        std::vector<const char*> argv = {"zingaroo"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        app.SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
        app.ParseCommandLine();
        EXPECT_EQ(app.items, c.expected) << c.args.front();
    }
}

TEST(CommandLineTest, SwitchesSetTheirFields)
{
    // A relative demo file is joined to this folder and an absolute one is kept as given, as the
    // next four lines expect.
    SetAppDataFolder("/data/maker/product/");
    VornAppBase app;
    app.HandleCommandLineParam("-demofile", "run.dmo");
    EXPECT_EQ(app.demoFileName, "/data/maker/product/run.dmo");
    app.HandleCommandLineParam("-demofile", "/abs/run.dmo");
    EXPECT_EQ(app.demoFileName, "/abs/run.dmo");
    // -record ignores its value, and the -play after it clears recordingDemo again.
    app.HandleCommandLineParam("-record", "ignored");
    EXPECT_TRUE(app.recordingDemo);
    app.HandleCommandLineParam("-play", "");
    EXPECT_TRUE(app.playingDemo);
    EXPECT_FALSE(app.recordingDemo);
    app.HandleCommandLineParam("-changedir", "/srv/game");
    EXPECT_EQ(app.mProgramFolder, "/srv/game");
    app.HandleCommandLineParam("-screensaver", "");
    EXPECT_TRUE(app.IsScreenSaver());
}

class FatalExitTest : public AppFixture {};

// Switch names compare with letter case; an unknown one ends the program with an error code.
TEST_F(FatalExitTest, InvalidSwitchExitsWithFailure)
{
    // "fast" runs the death statement in a forked child of the test process.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The empty pattern accepts any output; only the exit code is checked, and "-Play" differs
    // from the accepted "-play" only in letter case.
    EXPECT_EXIT(
        {
            VornAppBase app;
            app.HandleCommandLineParam("-Play", "");
        },
        ::testing::ExitedWithCode(kFatalExitCode), "");
}

// Shown to a terminal, a control byte would be obeyed rather than shown.
TEST_F(FatalExitTest, InvalidSwitchIsShownWithItsControlBytesEscaped)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    using ::testing::AllOf;
    using ::testing::HasSubstr;
    using ::testing::Not;
    // The name holds escape, bell, carriage return and delete bytes and one byte above 0x7f. The
    // message must show each as a lowercase \xNN (\r as \x0d), and none of the raw bytes may
    // appear.
    EXPECT_EXIT(
        {
            VornAppBase app;
            app.HandleCommandLineParam("-\x1b]0;owned\x07\x1b[2J\r\x7f-pl\xe4y", "");
        },
        ::testing::ExitedWithCode(kFatalExitCode),
        AllOf(HasSubstr("Invalid command line parameter: -\\x1b]0;owned\\x07\\x1b[2J\\x0d\\x7f-pl\\xe4y"),
              Not(HasSubstr("\x1b")), Not(HasSubstr("\x07")), Not(HasSubstr("\r")), Not(HasSubstr("\xe4"))));
}

// A value that is no number, or one that does not fit the switch, ends the program as an invalid
// switch does, naming it and why.
TEST_F(FatalExitTest, ValuesThatAreNoNumberOrDoNotFitAreRefused)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    constexpr const char* kNotANumber = " (not a number)";
    constexpr const char* kOutOfRange = " (the number is out of range)";
    struct Case {
        const char* name;
        const char* value;
        const char* why;
    };
    // The range is that of a 32-bit int: 2147483648 is one past the top and -2147483649 one below
    // the bottom. A leading blank, trailing text, a hex prefix, quotes or a bare sign make "not a
    // number". A trailing character wins over size, so "99999999999999999999x" is not a number.
    const Case cases[] = {
        {"-playnum", "2147483648", kOutOfRange},
        {"-playnum", "-2147483649", kOutOfRange},
        {"-recnum", "99999999999999999999", kOutOfRange},
        {"-recnum", "-2147483649", kOutOfRange},
        {"-recnum", "+99999999999999999999", kOutOfRange},
        {"-playnum", "abc", kNotANumber},
        {"-recnum", "12abc", kNotANumber},
        {"-playnum", "1.5", kNotANumber},
        {"-recnum", " 3x", kNotANumber},
        {"-playnum", " 3", kNotANumber},
        {"-recnum", "7 days", kNotANumber},
        {"-playnum", "x", kNotANumber},
        {"-playnum", "\"3\"", kNotANumber},
        {"-recnum", "0x10", kNotANumber},
        {"-playnum", "+", kNotANumber},
        {"-playnum", "-", kNotANumber},
        {"-recnum", "--1", kNotANumber},
        {"-playnum", "99999999999999999999x", kNotANumber},
    };
    for (const Case& c : cases) {
        // Each case is its own death test, and the expected message is "name=value" followed by
        // the reason.
        EXPECT_EXIT(
            {
                VornAppBase app;
                app.HandleCommandLineParam(c.name, c.value);
            },
            ::testing::ExitedWithCode(kFatalExitCode),
            ::testing::HasSubstr(std::string("Invalid command line parameter: ") + c.name + "=" + c.value + c.why))
            << c.name << "=" << c.value;
    }
}

class CommandLineStartTest : public AppFixture {};

// The numbers that fit, down to their extremes, ask for the demo they always did, once.
TEST_F(CommandLineStartTest, NumbersInRangeAskForTheirDemo)
{
    // Records what each number request is given and always answers 9, so every case must end with
    // a demo file named after 9.
    class CountsAsked : public DemoSeam {
    public:
        bool ReadDemoFile(std::string&) override { return true; }
        int NumberForRecording(int keep) override
        {
            asked.push_back(keep);
            return 9;
        }
        int NumberForPlayback(int back) override
        {
            asked.push_back(back);
            return 9;
        }
        std::vector<int> asked;
    };
    // Makes the change of folder report success without entering anything.
    struct App : VornAppBase {
        bool HandleChangeDir(const std::string&) override { return true; }
    };
    struct Case {
        const char* arg;
        int asked;
    };
    // Per these cases, -recnum passes a number of 1 or more unchanged and asks for 5 when the
    // number is 0, negative, empty or absent. -playnum passes the number minus one, or 0 when the
    // number is below 1 or missing. For example, -playnum=+3 asks for 2 and -playnum=2147483647
    // asks for 2147483646.
    const Case cases[] = {
        {"-recnum=3", 3},
        {"-recnum=0", 5},
        {"-recnum=-2147483648", 5},
        {"-recnum=2147483647", 2147483647},
        {"-recnum=", 5},
        {"-recnum", 5},
        {"-recnum=+7", 7},
        {"-recnum=-3", 5},
        {"-recnum=007", 7},
        {"-playnum=1", 0},
        {"-playnum=2", 1},
        {"-playnum=0", 0},
        {"-playnum=-2147483648", 0},
        {"-playnum=2147483647", 2147483646},
        {"-playnum=", 0},
        {"-playnum", 0},
        {"-playnum=+3", 2},
        {"-playnum=-0", 0},
    };
    for (const Case& c : cases) {
        App app;
        auto seam = std::make_unique<CountsAsked>();
        CountsAsked* counts = seam.get();
        app.SetDemoSeam(std::move(seam));
        const char* argv[] = {"zingaroo", c.arg};
        app.SetCommandLineArgs(2, argv);
        app.Init();
        // Exactly one request per start; two entries or none would fail.
        EXPECT_EQ(counts->asked, std::vector<int>{c.asked}) << c.arg;
        EXPECT_EQ(GetFileName(app.demoFileName, false), "vornapp9.dmo") << c.arg;
        app.recordingDemo = false;
        app.playingDemo = false;
    }
}

// A folder given by -changedir that cannot be entered is named on the terminal with the reason,
// and so is where the program's files go instead.
TEST_F(CommandLineStartTest, AFolderOfChangedirThatCannotBeEnteredIsReported)
{
    // The maker and product names make the data folder mRoot/data/Maker/ChangeDir, which the
    // expected messages name.
    struct App : VornAppBase {
        App()
        {
            mMakerName = "Maker";
            mProductName = "ChangeDir";
        }
    };
    const std::filesystem::path file = mRoot / "a file";
    std::ofstream(file) << "not a folder";
    const std::filesystem::path runtime = mRoot / "run";
    std::filesystem::create_directories(runtime);
    // Leaves the runtime folder with owner-only permissions.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    // The runtime variable is saved because setenv changes the whole process environment, and the
    // fixture does not restore it; it is put back after the loop.
    const char* runtimeBefore = std::getenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = runtimeBefore != nullptr;
    const std::string keptRuntime = hadRuntime ? runtimeBefore : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::filesystem::path startedIn = std::filesystem::current_path();
    struct Case {
        std::string folder;
        bool dataFolderUsable;
        std::string shownFolder;
        std::string why;
        std::string whereFilesGo;
    };
    const std::string dataFolder = (mRoot / "data" / "Maker" / "ChangeDir").string() + "/";
    // A missing folder gives ENOENT and a regular file gives ENOTDIR. In the third case the name's
    // escape byte must appear escaped, and the data folder cannot be used, so the message points
    // at the runtime folder instead.
    const Case cases[] = {
        {(mRoot / "missing").string(), true, (mRoot / "missing").string(), std::strerror(ENOENT),
         "\nCrash reports, demos and screenshots go to \"" + dataFolder + "\"\n"},
        {file.string(), true, file.string(), std::strerror(ENOTDIR),
         "\nCrash reports, demos and screenshots go to \"" + dataFolder + "\"\n"},
        {(mRoot / "gone\x1b[2J").string(), false, (mRoot / "gone\\x1b[2J").string(), std::strerror(ENOENT),
         ": crash reports, demos and screenshots go to \"" + runtime.string() + "/"},
    };
    for (const Case& c : cases) {
        // With XDG_DATA_HOME below a regular file, the data folder cannot be created.
        setenv("XDG_DATA_HOME", (c.dataFolderUsable ? mRoot / "data" : file / "data").c_str(), 1);
        ::testing::internal::CaptureStderr();
        {
            // The app lives in its own block, so anything printed while it is destroyed is
            // captured too.
            App app;
            const std::string changeDir = "-changedir=" + c.folder;
            const char* argv[] = {"zingaroo", changeDir.c_str()};
            app.SetCommandLineArgs(2, argv);
            app.Init();
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("The folder \"" + c.shownFolder + "\" of -changedir cannot be entered (" + c.why + ")\n"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(c.whereFilesGo), std::string::npos) << said;
        // A failed -changedir must leave the working directory unchanged. The next line restores
        // it anyway, so later cases start in the same place even if this check fails.
        EXPECT_EQ(std::filesystem::current_path(), startedIn);
        std::filesystem::current_path(startedIn);
    }
    if (hadRuntime)
        setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(FatalExitTest, UnreadableDemoExitsWithFailure)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    struct App : VornAppBase {
        bool HandleChangeDir(const std::string&) override { return true; }
    };
    auto startWithMissingDemo = [] {
        App app;
        // The relative demo name is resolved against the data folder, where no such file exists,
        // so -play has nothing it can read.
        const char* argv[] = {"zingaroo", "-demofile=missing.dmo", "-play"};
        app.SetCommandLineArgs(3, argv);
        app.Init();
    };
    EXPECT_EXIT(startWithMissingDemo(), ::testing::ExitedWithCode(kFatalExitCode), "");
}

} // namespace
} // namespace Vorn::Testing
