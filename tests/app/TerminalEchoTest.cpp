// Every line that shows the terminal a name, a path or a value that came from the command line, a
// file or the environment, given values that a terminal would obey instead of show: what reaches the
// terminal holds no control byte but the line break and is valid UTF-8, and a readable name stays
// readable.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "engine/app/DemoFile.h"
#include "engine/app/DemoRecorder.h"
#include "engine/util/Common.h"
#include "platform/CrashWindow.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "support/ChildProgram.h"
#include "support/TerminalBytes.h"
#include "support/Watchdog.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

struct Hostile {
    const char* what;
    std::string value;
    // As a part of a line: its line breaks escaped too.
    std::string shown;
    // Inside a whole text of several lines.
    std::string shownInText;
};

const Hostile kHostile[] = {
    {"an escape sequence", "\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
    {"a CSI as one byte", "\x9b" "2J", "\\x9b2J", "\\x9b2J"},
    {"a CSI in UTF-8", "\xc2\x9b" "2J", "\\xc2\\x9b2J", "\\xc2\\x9b2J"},
    {"bytes that are not UTF-8", "\xff\xc0\xaf\xed\xa0\x80\xe2\x82", "\\xff\\xc0\\xaf\\xed\\xa0\\x80\\xe2\\x82",
     "\\xff\\xc0\\xaf\\xed\\xa0\\x80\\xe2\\x82"},
    {"a line break", "x\nFake: line", "x\\x0aFake: line", "x\nFake: line"},
    {"DEL", "a\x7f" "b", "a\\x7fb", "a\\x7fb"},
    {"a readable name", "Zo\xc3\xab \xe2\x82\xac", "Zo\xc3\xab \xe2\x82\xac", "Zo\xc3\xab \xe2\x82\xac"},
};

// What the step writes on the terminal, in a child process of its own, as the step ends the program:
// the child must end with status 1.
std::string TerminalOfFatalStep(const fs::path& scratch, const std::function<void()>& step)
{
    const fs::path errors = scratch / "stderr.txt";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
            ::_exit(90);
        // The copy of the test program ends as soon as the step has ended it, with its status: its
        // heap is the test program's, which the leak check at the test program's own end covers.
        ::on_exit([](int status, void*) { ::_exit(status); }, nullptr);
        step();
        ::_exit(91);
    }
    const std::optional<int> status = WaitForChild(child, std::chrono::seconds(20));
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == kFatalExitCode)
        << DescribeWaitStatus(status);
    return ReadFileText(errors);
}

std::string TerminalOf(const std::function<void()>& step)
{
    ::testing::internal::CaptureStderr();
    step();
    return ::testing::internal::GetCapturedStderr();
}

class TerminalEchoTest : public AppFixture {
protected:
    struct App : VornAppBase {
        App()
        {
            mMakerName = "Maker";
            mProductName = "Echo";
        }
    };
    // Starts where the working folder need not change.
    struct StayingApp : App {
        bool HandleChangeDir(const std::string&) override { return true; }
    };

    void SetUp() override
    {
        AppFixture::SetUp();
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        mRuntimeBefore = runtime ? std::optional<std::string>(runtime) : std::nullopt;
        mStartedIn = fs::current_path();
        unsetenv(DEBUG_OUTPUT_SWITCH);
    }

    void TearDown() override
    {
        if (mRuntimeBefore)
            setenv("XDG_RUNTIME_DIR", mRuntimeBefore->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        unsetenv(DEBUG_OUTPUT_SWITCH);
        fs::current_path(mStartedIn);
        SetWriteFolder(std::nullopt);
        AppFixture::TearDown();
    }

    // The folder below the test's own that the rows of one value use, made afresh.
    fs::path Scratch()
    {
        const fs::path scratch = mRoot / "scratch";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        return scratch;
    }

    static void Start(VornAppBase& app, const std::vector<std::string>& switches)
    {
        std::vector<const char*> argv = {"zingaroo"};
        for (const std::string& item : switches)
            argv.push_back(item.c_str());
        app.SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
        app.Init();
    }

    std::optional<std::string> mRuntimeBefore;
    fs::path mStartedIn;
};

struct EchoLine {
    const char* what;
    // Makes the line with the value and gives what reached the terminal.
    std::function<std::string(const fs::path& scratch, const std::string& value)> run;
    // What the terminal must show, given the value as the line shows it.
    std::function<std::vector<std::string>(const fs::path& scratch, const Hostile& value)> expected;
};

TEST_F(TerminalEchoTest, EveryLineThatEchoesAValueShowsItWithoutControlBytes)
{
    const EchoLine lines[] = {
        {"an unknown switch",
         [&](const fs::path& scratch, const std::string& value) {
             return TerminalOfFatalStep(scratch, [&] { App().HandleCommandLineParam("-x" + value, ""); });
         },
         [](const fs::path&, const Hostile& h) {
             return std::vector<std::string>{"Invalid command line parameter: -x" + h.shown + "\n"};
         }},
        {"a number switch given no number",
         [&](const fs::path& scratch, const std::string& value) {
             return TerminalOfFatalStep(scratch, [&] { App().HandleCommandLineParam("-playnum", value); });
         },
         [](const fs::path&, const Hostile& h) {
             return std::vector<std::string>{"Invalid command line parameter: -playnum=" + h.shown +
                                             " (not a number)\n"};
         }},
        {"a demo file that is not there",
         [&](const fs::path& scratch, const std::string& value) {
             return TerminalOfFatalStep(scratch, [&] {
                 StayingApp app;
                 app.SetDemoSeam(std::make_unique<DemoRecorder>(app));
                 Start(app, {"-demofile=" + (scratch / "none").string() + value, "-play"});
             });
         },
         [](const fs::path& scratch, const Hostile& h) {
             return std::vector<std::string>{"Demo file not found: " + (scratch / "none").string() + h.shown + "\n"};
         }},
        {"a demo file of another version",
         [&](const fs::path& scratch, const std::string& value) {
             const std::vector<uint8_t> bytes = SerializeDemoFile(1, value, {}, 0, Buffer());
             std::ofstream(scratch / "other.dmo", std::ios::binary)
                 .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
             return TerminalOfFatalStep(scratch, [&] {
                 StayingApp app;
                 app.SetDemoSeam(std::make_unique<DemoRecorder>(app));
                 Start(app, {"-demofile=" + (scratch / "other.dmo").string(), "-play"});
             });
         },
         [](const fs::path&, const Hostile& h) {
             return std::vector<std::string>{"This demo file appears to be for '" + h.shown + "'\n"};
         }},
        {"a folder of -changedir that cannot be entered",
         [&](const fs::path& scratch, const std::string& value) {
             return TerminalOf([&] {
                 App app;
                 Start(app, {"-changedir=" + (scratch / "gone").string() + value});
             });
         },
         [](const fs::path& scratch, const Hostile& h) {
             return std::vector<std::string>{"The folder \"" + (scratch / "gone").string() + h.shown +
                                             "\" of -changedir cannot be entered ("};
         }},
        {"the data and runtime folders named by the environment, and the stand-in given up",
         [&](const fs::path& scratch, const std::string& value) {
             std::ofstream(scratch / "file") << "not a folder";
             const fs::path runtime = scratch / ("run" + value);
             fs::create_directories(runtime);
             fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
             setenv("XDG_DATA_HOME", (scratch / "file" / ("data" + value)).c_str(), 1);
             setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
             const std::string said = TerminalOf([&] {
                 StayingApp app;
                 Start(app, {});
                 // Swapped for another folder: it is given up, with a line, when next asked for.
                 const std::string standIn = RemoveTrailingSlash(GetWriteFolder().value_or("/none/"));
                 fs::rename(standIn, standIn + ".moved");
                 fs::create_directories(standIn);
                 EXPECT_FALSE(GetWriteFolder().has_value());
             });
             setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
             return said;
         },
         [](const fs::path& scratch, const Hostile& h) {
             return std::vector<std::string>{
                 "The data folder \"" + (scratch / "file").string() + "/data" + h.shown +
                     "/Maker/Echo\" cannot be made: crash reports, demos and screenshots go to \"" +
                     (scratch / "run").string() + h.shown + "/vorn-",
                 "The folder \"" + (scratch / "run").string() + h.shown + "/vorn-"};
         }},
        {"a demo file that cannot be written",
         [&](const fs::path& scratch, const std::string& value) {
             return TerminalOf([&] {
                 App app;
                 app.SetDemoSeam(std::make_unique<DemoRecorder>(app));
                 app.recordingDemo = true;
                 app.demoFileName = (scratch / ("missing" + value) / "run.dmo").string();
                 app.Demo()->WriteDemoFile();
                 app.recordingDemo = false;
             });
         },
         [](const fs::path& scratch, const Hostile& h) {
             return std::vector<std::string>{"Could not write the demo file " + (scratch / "missing").string() +
                                             h.shown + "/run.dmo\n"};
         }},
        {"a box the window library cannot show",
         [&](const fs::path& scratch, const std::string& value) {
             return TerminalOfFatalStep(scratch, [&] {
                 unsetenv("DISPLAY");
                 unsetenv("WAYLAND_DISPLAY");
                 setenv("SDL_VIDEODRIVER", "dummy", 1);
                 Platform::SelectBackend(Platform::BackendKind::Sdl);
                 if (!Platform::InitBackend())
                     std::_Exit(92);
                 // As the program makes its wide texts: each byte widened.
                 Platform::ShowMessageBox(nullptr, StringToWString("Cannot read \"" + value + "\"\nSecond line"),
                                          StringToWString("Caption " + value), Platform::MessageBoxFlag::IconError);
                 std::_Exit(kFatalExitCode);
             });
         },
         [](const fs::path&, const Hostile&) {
             // Where each byte is widened, the readable name reaches the terminal as Latin-1 made UTF-8.
             return std::vector<std::string>{"Caption ", ": Cannot read \"", "\"\nSecond line\n"};
         }},
        {"a link with no desktop to open it",
         [&](const fs::path&, const std::string& value) {
             return TerminalOf([&] { Platform::Shell::OpenURL("http://example.invalid/" + value); });
         },
         [](const fs::path&, const Hostile& h) {
             return std::vector<std::string>{"No desktop to open http://example.invalid/" + h.shown + "\n"};
         }},
        {"a fatal text where no box shows",
         [&](const fs::path&, const std::string& value) {
             return TerminalOf([&] { App().PopupA("Cannot read \"" + value + "\"\nSecond line"); });
         },
         [](const fs::path&, const Hostile& h) {
             return std::vector<std::string>{"Cannot read \"" + h.shownInText + "\"\nSecond line\n"};
         }},
        {"the debug output copied to the terminal",
         [&](const fs::path&, const std::string& value) {
             setenv(DEBUG_OUTPUT_SWITCH, "1", 1);
             const std::string said = TerminalOf([&] { DebugOutput("Loaded " + value + "\nnext\n"); });
             unsetenv(DEBUG_OUTPUT_SWITCH);
             return said;
         },
         [](const fs::path&, const Hostile& h) {
             return std::vector<std::string>{"Loaded " + h.shownInText + "\nnext\n"};
         }},
        {"a crash report where no crash window shows",
         [&](const fs::path&, const std::string& value) {
             Platform::CrashWindowContent content;
             content.caption = L"Fatal Error!\x1b[2J";
             content.message = L"An unexpected error has occured!";
             content.report = "Module: " + value + "\r\nThread Name: main\r\n";
             return TerminalOf([&] { Platform::ShowCrashWindow(content); });
         },
         [](const fs::path&, const Hostile& h) {
             return std::vector<std::string>{"Fatal Error!\\x1b[2J\n",
                                             "Module: " + h.shownInText + "\nThread Name: main\n"};
         }},
    };
    for (const EchoLine& line : lines) {
        for (const Hostile& hostile : kHostile) {
            SCOPED_TRACE(std::string(line.what) + ", " + hostile.what);
            const fs::path scratch = Scratch();
            const std::string said = line.run(scratch, hostile.value);
            EXPECT_EQ(TerminalHazard(said), "") << said;
            for (const std::string& shown : line.expected(scratch, hostile))
                EXPECT_THAT(said, ::testing::HasSubstr(shown));
            fs::current_path(mStartedIn);
        }
    }
}

#ifdef ZINGAROO_PROGRAM

struct ProgramRun {
    const char* what;
    std::vector<std::string> environment; // beyond a bare one
    std::vector<std::string> arguments;
    std::string expected;
    // Where the program hands the text on byte for byte: the readable name is there as it was given.
    bool readableNameKept;
};

// The real program, started as from a shell with every hostile value in one argument or variable:
// the words its first terminal line is made of went from the argument's bytes through the
// program's wide text into a box, and where no box can be shown onto the terminal.
TEST_F(TerminalEchoTest, TheProgramShowsHostileArgumentsAndVariablesWithoutControlBytes)
{
    std::string everything;
    for (const Hostile& hostile : kHostile)
        everything += hostile.value + " ";
    const std::string readable = kHostile[std::size(kHostile) - 1].value;
    ASSERT_EQ(readable, "Zo\xc3\xab \xe2\x82\xac");
    // No display is named, so the window library's own boxes cannot be shown either.
    const std::vector<std::string> noDisplay = {"VORN_BACKEND=sdl", "SDL_VIDEODRIVER=dummy"};
    const ProgramRun runs[] = {
        {"an unknown switch, headless", {"VORN_BACKEND=headless"}, {"-x" + everything},
         "Invalid command line parameter: -x", true},
        {"a number switch given no number, its box on the terminal", noDisplay, {"-playnum=" + everything},
         "Invalid command line parameter: -playnum=", false},
        {"a demo file that is not there, headless", {"VORN_BACKEND=headless"},
         {"-demofile=/nowhere/" + everything, "-play"}, "Demo file not found: /nowhere/", true},
        {"a display driver that is not there", {"VORN_BACKEND=sdl", "SDL_VIDEODRIVER=" + everything}, {},
         "Display not available: This program needs a graphical display to run: ", false},
    };
    for (const ProgramRun& run : runs) {
        SCOPED_TRACE(run.what);
        const fs::path scratch = Scratch();
        fs::create_directories(scratch / "work");
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + scratch.string(),
                                        "XDG_CONFIG_HOME=" + (scratch / "config").string(),
                                        "XDG_DATA_HOME=" + (scratch / "data").string(), "SDL_AUDIODRIVER=dummy"};
        for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(kept))
                env.push_back(std::string(kept) + "=" + value);
        }
        env.insert(env.end(), run.environment.begin(), run.environment.end());
        std::vector<std::string> argv = {ZINGAROO_PROGRAM};
        argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
        const fs::path errors = scratch / "stderr.txt";
        const pid_t child = StartChildProgram(argv, env, errors, scratch / "work");
        ASSERT_GT(child, 0);
        const std::optional<int> status = WaitForChild(child, std::chrono::seconds(60));
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == kFatalExitCode)
            << DescribeWaitStatus(status);

        const std::string said = ReadFileText(errors);
        EXPECT_EQ(TerminalHazard(said), "") << said;
        EXPECT_THAT(said, ::testing::HasSubstr(run.expected));
        if (run.readableNameKept) {
            EXPECT_THAT(said, ::testing::HasSubstr(readable));
        }
    }
}

#endif

} // namespace
} // namespace Vorn::Testing
