#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "engine/util/Common.h"

namespace Vorn::Testing {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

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
        RecordingApp app;
        app.ParseCommandLineString(c.text);
        EXPECT_EQ(app.items, c.expected) << "command line: " << c.text;
    }
}

TEST(CommandLineTest, ArgumentsFromTheShellStayWhole)
{
    RecordingApp app;
    const char* argv[] = {"/opt/game/zingaroo", "-demofile=/tmp/my demos/a.dmo", "-play"};
    app.SetCommandLineArgs(3, argv);
    app.ParseCommandLine();
    EXPECT_EQ(app.items, (Items{{"-demofile", "/tmp/my demos/a.dmo"}, {"-play", ""}}));
    EXPECT_TRUE(app.mCommandLineParsed);

    RecordingApp bare;
    const char* onlyProgram[] = {"/opt/game/zingaroo"};
    bare.SetCommandLineArgs(1, onlyProgram);
    bare.ParseCommandLine();
    EXPECT_TRUE(bare.items.empty());
    EXPECT_TRUE(bare.mCommandLineParsed);
}

TEST(CommandLineTest, SwitchesSetTheirFields)
{
    SetAppDataFolder("/data/maker/product/");
    VornAppBase app;
    app.HandleCommandLineParam("-demofile", "run.dmo");
    EXPECT_EQ(app.demoFileName, "/data/maker/product/run.dmo");
    app.HandleCommandLineParam("-demofile", "/abs/run.dmo");
    EXPECT_EQ(app.demoFileName, "/abs/run.dmo");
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
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            VornAppBase app;
            app.HandleCommandLineParam("-Play", "");
        },
        ::testing::ExitedWithCode(kFatalExitCode), "");
}

TEST_F(FatalExitTest, UnreadableDemoExitsWithFailure)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    struct App : VornAppBase {
        bool HandleChangeDir(const std::string&) override { return true; }
    };
    auto startWithMissingDemo = [] {
        App app;
        const char* argv[] = {"zingaroo", "-demofile=missing.dmo", "-play"};
        app.SetCommandLineArgs(3, argv);
        app.Init();
    };
    EXPECT_EXIT(startWithMissingDemo(), ::testing::ExitedWithCode(kFatalExitCode), "");
}

} // namespace
} // namespace Vorn::Testing
