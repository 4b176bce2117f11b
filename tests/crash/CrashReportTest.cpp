// The crash reporter: real crashes of a child program and the report they leave, the memory-map
// reader on damaged input, the bounded report text, and the upload that is only offered with a
// report server.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/app/DemoFile.h"
#include "engine/crash/CrashReporter.h"
#include "engine/crash/CrashText.h"
#include "platform/CrashWindow.h"
#include "platform/Files.h"
#include "support/ChildProgram.h"
#include "support/TerminalBytes.h"
#include "support/Watchdog.h"

namespace Vorn::Testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The files in the folder, their sizes and the folders below it, as one sorted list.
std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = entry.path().lexically_relative(folder).string();
        if (entry.is_regular_file())
            line += " " + std::to_string(entry.file_size());
        entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class CrashChildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("crash-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mRoot);
        mWork = mRoot / "work";
        fs::create_directories(mWork);
        fs::create_directories(mRoot / "data");
    }
    void TearDown() override { fs::remove_all(mRoot); }

    struct Outcome {
        pid_t pid = 0;
        bool signalled = false;
        int signal = 0;
        std::string errors;
    };

    // Runs the child in its own working folder, with the sanitizers' own fault handlers off so
    // that the crash reporter takes the signals as it does in a release build. Variables of
    // `environment` ("NAME=value") replace those of the same name. `started`, when given, is called
    // with the child's process id before the child is waited for.
    Outcome RunChild(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                     const std::function<void(pid_t)>& started = {})
    {
        std::vector<std::string> env = {
            "VORN_BACKEND=headless",
            "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:handle_sigill=0:detect_leaks=0",
            "HOME=" + mRoot.string(),
            "XDG_DATA_HOME=" + (mRoot / "data").string(),
            "XDG_CONFIG_HOME=" + (mRoot / "config").string(),
        };
        for (const std::string& variable : environment) {
            const std::string name = variable.substr(0, variable.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(variable);
        }
        std::vector<std::string> argv = {CRASH_CHILD};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string errorsPath = (mRoot / "stderr.txt").string();
        Outcome outcome;
        const pid_t pid = StartChildProgram(argv, env, errorsPath, mWork);
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return outcome;
        if (started)
            started(pid);
        // A crash handler that stalls (waiting on a lock the crash held, say) would hold the test
        // for ever; a child still running after this long is killed and fails the row.
        const std::optional<int> status = WaitForChild(pid, std::chrono::seconds(20));
        EXPECT_TRUE(status) << "the crash child " << DescribeWaitStatus(status);
        outcome.pid = pid;
        outcome.signalled = status && WIFSIGNALED(*status);
        outcome.signal = outcome.signalled ? WTERMSIG(*status) : 0;
        outcome.errors = ReadFileText(errorsPath);
        return outcome;
    }

    fs::path mRoot;
    // The child's working folder.
    fs::path mWork;
};

struct CrashCase {
    const char* mode;
    int signal;
    const char* firstLine;
    bool mainThread;
    const char* threadName;
};

TEST_F(CrashChildTest, EachKindOfCrashLeavesItsReportAndEndsWithItsSignal)
{
    const CrashCase cases[] = {
        {"access", SIGSEGV, "Exception: Access Violation (code 0xc0000005) at address ", true, "crash_child"},
        {"divide", SIGFPE, "Exception: Integer Divide by Zero (code 0xc0000094) at address ", true, "crash_child"},
        {"overflow", SIGSEGV, "Exception: Stack Overflow (code 0xc00000fd) at address ", true, "crash_child"},
        {"abort", SIGABRT, "Unknown exception: (code 0x40000015) at address ", true, "crash_child"},
        {"thread", SIGSEGV, "Exception: Access Violation (code 0xc0000005) at address ", false, "crash_child"},
        // A thread the program started overflows its own stack: its own alternate stack carries the report.
        {"thread-overflow", SIGSEGV, "Exception: Stack Overflow (code 0xc00000fd) at address ", false, "deep-thread"},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const Outcome outcome = RunChild({c.mode});
        EXPECT_TRUE(outcome.signalled);
        EXPECT_EQ(outcome.signal, c.signal);
        const fs::path file = mRoot / "work" / "crash.txt";
        ASSERT_TRUE(fs::exists(file));
        const std::vector<std::string> lines = Lines(ReadFileText(file));
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[0].rfind(c.firstLine, 0), 0u) << lines[0];
        // The main thread's number is the process's.
        char processThread[32];
        std::snprintf(processThread, sizeof processThread, " in thread %X", static_cast<unsigned>(outcome.pid));
        const std::string suffix = processThread;
        EXPECT_EQ(lines[0].size() >= suffix.size() &&
                      lines[0].compare(lines[0].size() - suffix.size(), std::string::npos, suffix) == 0,
                  c.mainThread)
            << lines[0];
        EXPECT_EQ(lines[3], std::string("Thread Name: ") + c.threadName);
        // Without a display the crash window's texts go to the error stream, and only they: the report
        // is where it belongs.
        EXPECT_EQ(outcome.errors.rfind("Fatal Error!\nAn unexpected error has occured!\n", 0), 0u) << outcome.errors;
        EXPECT_NE(outcome.errors.find(lines[0]), std::string::npos);
        // Written whole: nothing temporary is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(mRoot / "work"), fs::directory_iterator()), 1);
        fs::remove(file);
    }
}

// The names the report is written under before it is renamed to "crash.txt".
std::string TemporaryName(pid_t pid, int attempt)
{
    const std::string number = std::to_string(pid) + (attempt == 1 ? "" : "-" + std::to_string(attempt));
    return "crash.txt." + number + ".tmp";
}

// What takes "crash.txt" or the names beside it is left as it was. The report then goes under a name
// of its own that was not there before, and the terminal names it, its folder's bytes escaped as in
// every line that shows a path; a report that can be stored nowhere is said to be so. A FIFO is never
// written into: it would hold the crashed program, or take the report away.
TEST_F(CrashChildTest, AReportKeptFromCrashTxtGoesBesideItAndTheTerminalSaysWhere)
{
    const std::string hostile = "work\x1b]0;owned\x07\x9b" "2J\xff\nFake: line";
    const std::string hostileShown = "work\\x1b]0;owned\\x07\\x9b2J\\xff\\x0aFake: line";
    const std::string earlier = "the report of an earlier crash\n";
    struct Row {
        const char* what;
        std::string folder;      // the working folder, where the report goes
        std::string folderShown; // as the terminal shows it
        // Readies the working folder while the child waits, given the child's process id; may leave
        // open the reading end of a FIFO, for the check.
        std::function<void(const fs::path& folder, pid_t pid, int& reader)> ready;
        // The report's name; none: stored nowhere.
        std::function<std::string(pid_t pid)> reportName;
        // Everything in the folder but the report, afterwards.
        std::function<std::vector<std::string>(pid_t pid)> others;
    };
    const auto ownName = [](pid_t pid) { return "crash-" + std::to_string(pid) + ".txt"; };
    const auto crashTxt = [](pid_t) { return std::string("crash.txt"); };
    const fs::path outside = mRoot / "outside.txt";
    const std::string outsideText = "not yours";
    const auto folderInTheWay = [](const fs::path& folder) {
        fs::create_directory(folder / "crash.txt");
        std::ofstream(folder / "crash.txt" / "kept") << "kept";
    };
    const Row rows[] = {
        {"a folder in place of crash.txt", "work", "work",
         [&](const fs::path& folder, pid_t, int&) { folderInTheWay(folder); }, ownName,
         [](pid_t) { return std::vector<std::string>{"crash.txt", "crash.txt/kept 4"}; }},
        {"a folder in place of crash.txt, a folder's name that needs escaping", hostile, hostileShown,
         [&](const fs::path& folder, pid_t, int&) { folderInTheWay(folder); }, ownName,
         [](pid_t) { return std::vector<std::string>{"crash.txt", "crash.txt/kept 4"}; }},
        // An earlier process of the same number crashed here the same way.
        {"a folder in place of crash.txt, and the name beside it taken", "work", "work",
         [&](const fs::path& folder, pid_t pid, int&) {
             folderInTheWay(folder);
             std::ofstream(folder / ownName(pid)) << earlier;
         },
         [](pid_t pid) { return "crash-" + std::to_string(pid) + "-2.txt"; },
         [&](pid_t pid) {
             return std::vector<std::string>{"crash.txt", "crash.txt/kept 4",
                                             ownName(pid) + " " + std::to_string(earlier.size())};
         }},
        // Opened the ordinary way, with a reader at the other end the FIFO would take the report. The
        // temporary is only ever made afresh: whatever has its name is passed over for the next one.
        {"a FIFO in place of crash.txt's temporary, a reader at its other end", "work", "work",
         [](const fs::path& folder, pid_t pid, int& reader) {
             const fs::path fifo = folder / TemporaryName(pid, 1);
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(reader, 0);
         },
         crashTxt, [](pid_t pid) { return std::vector<std::string>{TemporaryName(pid, 1)}; }},
        // A link at the temporary's name would take the report out of the folder, into whatever it
        // leads to; so would one at the next name tried.
        {"links at crash.txt's temporary names, to a file outside the folder", "work", "work",
         [&](const fs::path& folder, pid_t pid, int&) {
             std::ofstream(outside) << outsideText;
             fs::create_symlink(outside, folder / TemporaryName(pid, 1));
             fs::create_symlink(outside, folder / TemporaryName(pid, 2));
         },
         crashTxt,
         [&](pid_t pid) {
             const std::string size = " " + std::to_string(outsideText.size());
             return std::vector<std::string>{TemporaryName(pid, 1) + size, TemporaryName(pid, 2) + size};
         }},
        {"a link at crash.txt's temporary, to a name with nothing there", "work", "work",
         [&](const fs::path& folder, pid_t pid, int&) { fs::create_symlink(outside, folder / TemporaryName(pid, 1)); },
         crashTxt, [](pid_t pid) { return std::vector<std::string>{TemporaryName(pid, 1)}; }},
        // The working folder removed: nothing can be made in it any more.
        {"nothing can be written in the folder", "work", "work",
         [](const fs::path& folder, pid_t, int&) { fs::remove(folder); }, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(mWork);
        fs::remove(outside);
        mWork = mRoot / row.folder;
        fs::remove_all(mWork);
        fs::create_directories(mWork);
        const fs::path go = mRoot / "go";
        fs::remove(go);
        int reader = -1;
        const Outcome outcome = RunChild({"access-when", go.string()}, {}, [&](pid_t pid) {
            row.ready(mWork, pid, reader);
            std::ofstream(go) << "go";
        });
        EXPECT_EQ(outcome.signal, SIGSEGV) << outcome.errors;
        EXPECT_EQ(TerminalHazard(outcome.errors), "") << outcome.errors;
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
            ::close(reader);
            const fs::path fifo = mWork / TemporaryName(outcome.pid, 1);
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
        }
        // What a link leads to is left as it was, or left unmade.
        if (fs::exists(outside)) {
            EXPECT_EQ(ReadFileText(outside), outsideText);
        }
        const std::string toldElsewhere = "The crash report could not be written to \"crash.txt\"; it is in \"";
        const std::string toldNowhere = "The crash report could not be written to any file\n";
        if (!row.reportName) {
            EXPECT_FALSE(fs::exists(mWork));
            EXPECT_NE(outcome.errors.find(toldNowhere), std::string::npos) << outcome.errors;
            EXPECT_EQ(outcome.errors.find(toldElsewhere), std::string::npos) << outcome.errors;
            continue;
        }
        const std::string name = row.reportName(outcome.pid);
        std::vector<std::string> expected = row.others(outcome.pid);
        const std::string text = ReadFileText(mWork / name);
        expected.push_back(name + " " + std::to_string(text.size()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(mWork), expected);
        if (name == "crash.txt") {
            EXPECT_EQ(outcome.errors.find(toldElsewhere), std::string::npos) << outcome.errors;
        } else {
            // One line, before the report itself reaches the terminal.
            const std::string told = toldElsewhere + fs::canonical(mRoot).string() + "/" + row.folderShown + "/" +
                                     name + "\"\nFatal Error!\n";
            EXPECT_NE(outcome.errors.find(told), std::string::npos) << told << "\n" << outcome.errors;
        }
        EXPECT_EQ(outcome.errors.find(toldNowhere), std::string::npos) << outcome.errors;
        const std::vector<std::string> lines = Lines(text);
        EXPECT_GT(lines.size(), 4u) << text;
        if (lines.size() > 4) {
            EXPECT_EQ(lines[0].rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << lines[0];
            EXPECT_EQ(lines[3], "Thread Name: crash_child");
            EXPECT_NE(outcome.errors.find(lines[0]), std::string::npos) << outcome.errors;
        }
    }
}

TEST_F(CrashChildTest, AccessViolationReportHasItsSectionsInOrder)
{
    const Outcome outcome = RunChild({"access"});
    ASSERT_EQ(outcome.signal, SIGSEGV);
    const std::string text = ReadFileText(mRoot / "work" / "crash.txt");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 16u);

    std::smatch first;
    ASSERT_TRUE(std::regex_match(lines[0], first,
                                 std::regex("Exception: Access Violation \\(code 0xc0000005\\) at address "
                                            "([0-9A-F]{8,16}) in thread ([0-9A-F]+)")));
    const std::string faultAddress = first[1];
    EXPECT_EQ(lines[1], "Module: crash_child");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("Logical Address: [0-9A-F]{4}:[0-9A-F]{8,16}"))) << lines[2];
    EXPECT_EQ(lines[3], "Thread Name: crash_child");
    EXPECT_EQ(lines[4], "");

    // The stack starts at the fault, in the function that wrote through the null pointer. Each frame is
    // its line, the four words after its return address on the stack, and an empty line; the first
    // frame's words are the argument registers. An empty line on its own ends the stack.
    const std::regex params("Params: ([0-9A-F]{16}) ([0-9A-F]{16}) ([0-9A-F]{16}) ([0-9A-F]{16})");
    size_t line = 5;
    ASSERT_EQ(lines[line].rfind(std::string(16 - faultAddress.size(), '0') + faultAddress, 0), 0u) << lines[line];
    EXPECT_NE(lines[line].find("Vorn::Testing::WriteThroughNull()+0x"), std::string::npos) << lines[line];
    std::smatch faultParams;
    ASSERT_TRUE(std::regex_match(lines[line + 1], faultParams, params)) << lines[line + 1];
    bool mainSeen = false;
    bool mainHasParams = false;
    int frames = 0;
    while (line < lines.size() && !lines[line].empty()) {
        const bool isMain = lines[line].find(" main+0x") != std::string::npos;
        ++line;
        const bool hasParams = line < lines.size() && std::regex_match(lines[line], params);
        if (hasParams)
            ++line;
        ASSERT_LT(line, lines.size());
        EXPECT_EQ(lines[line], "") << "frame " << frames;
        ++line;
        ++frames;
        mainSeen = mainSeen || isMain;
        mainHasParams = mainHasParams || (isMain && hasParams);
    }
    EXPECT_GE(frames, 2);
    EXPECT_TRUE(mainSeen);
    // The caller's frame lies on the mapped stack, so its words are there to read.
    EXPECT_TRUE(mainHasParams);

    // Registers, with the faulting instruction's address in RIP.
    ASSERT_LT(line + 9, lines.size());
    ++line;
    const char* const registerLines[] = {"RAX:", "RDX:", "R8:", "R12:", "RIP:", "CS:", "Flags:"};
    for (const char* prefix : registerLines)
        EXPECT_EQ(lines[line++].rfind(prefix, 0), 0u) << prefix << " / " << lines[line - 1];
    const std::string& rip = lines[line - 3];
    EXPECT_EQ(rip.substr(4, 16), std::string(16 - faultAddress.size(), '0') + faultAddress);
    // The first frame's words are RDI, RSI, RDX and RCX as the register lines show them.
    const std::string& rcxLine = lines[line - 7];
    const std::string& rdxLine = lines[line - 6];
    EXPECT_NE(rdxLine.find("RDI:" + faultParams[1].str()), std::string::npos) << rdxLine;
    EXPECT_NE(rdxLine.find("RSI:" + faultParams[2].str()), std::string::npos) << rdxLine;
    EXPECT_EQ(rdxLine.rfind("RDX:" + faultParams[3].str(), 0), 0u) << rdxLine;
    EXPECT_NE(rcxLine.find("RCX:" + faultParams[4].str()), std::string::npos) << rcxLine;
    EXPECT_EQ(lines[line], "");
    EXPECT_EQ(lines[++line].rfind("System Ver: Linux ", 0), 0u) << lines[line];
}

TEST_F(CrashChildTest, CrashOfTheApplicationKeepsItsDemoAndWritesToItsDataFolder)
{
    const fs::path demo = mRoot / "data" / "last.dmo";
    const Outcome outcome = RunChild({"app-demo", demo.string(), (mRoot / "data").string()});
    ASSERT_EQ(outcome.signal, SIGSEGV);

    // The report lands in the application's data folder, with its header lines after the system's.
    EXPECT_FALSE(fs::exists(mRoot / "work" / "crash.txt"));
    const std::string text = ReadFileText(mRoot / "data" / "crash.txt");
    EXPECT_NE(text.find("Media Ver: SDL "), std::string::npos);
    const size_t product = text.find("\nProduct: CrashChild\nVersion: 9.8\nTime Loaded: ");
    ASSERT_NE(product, std::string::npos);
    EXPECT_GT(product, text.find("System Ver: "));

    // The demo ends with an idle command at the crash's update.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Platform::ReadWholeFile(demo.string(), bytes));
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(bytes.data(), bytes.size(), "9.8", contents, error)) << error;
    EXPECT_EQ(contents.demoLength, 7);
    DemoCommandHeader header;
    DemoCommandHeader last;
    int update = 0;
    while (ReadDemoHeader(contents.commands, header)) {
        update += header.delta;
        last = header;
        DemoPayload payload;
        ASSERT_TRUE(ReadDemoPayload(contents.commands, header.isShort, header.id, payload));
    }
    EXPECT_EQ(update, 7);
    EXPECT_FALSE(last.isShort);
    EXPECT_EQ(last.id, static_cast<int>(DemoCommand::Idle));
}

// ---- where the program's own files go ----

class OwnFilesTest : public CrashChildTest {
protected:
    enum class Where { DataFolder, StandIn, ChosenFolder };

    // Starts the program in its folder with the given data home, lets it write every file of its own
    // and crash, and checks that they all landed where expected, that the program's folder and the
    // folder it was started from are as they were, and what the terminal was told.
    void RunAndCheck(const std::string& dataHome, const std::vector<std::string>& switches, Where where,
                     const char* told)
    {
        MakeProgramFolder();
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
        const std::vector<std::string> programBefore = Listing(program);

        std::vector<std::string> args = {"writers", program.string()};
        args.insert(args.end(), switches.begin(), switches.end());
        const Outcome outcome =
            RunChild(args, {"XDG_DATA_HOME=" + dataHome, "XDG_RUNTIME_DIR=" + run.string()});
        EXPECT_EQ(outcome.signal, SIGSEGV) << outcome.errors;

        EXPECT_EQ(Listing(program), programBefore);
        EXPECT_TRUE(fs::is_empty(mRoot / "work"));
        fs::path folder;
        if (where == Where::StandIn) {
            // One private folder of the user's.
            ASSERT_EQ(std::distance(fs::directory_iterator(run), fs::directory_iterator()), 1);
            folder = fs::directory_iterator(run)->path();
            struct stat info{};
            ASSERT_EQ(lstat(folder.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            EXPECT_EQ(info.st_uid, geteuid());
        } else {
            EXPECT_TRUE(fs::is_empty(run));
            folder = where == Where::DataFolder ? appData : chosen;
        }
        // With -crash the program crashes during its start, before it writes anything else.
        const bool crashAtStart = std::find(switches.begin(), switches.end(), "-crash") != switches.end();
        std::vector<std::string> files = {"crash.txt", "vornapp.dmo"};
        if (!crashAtStart)
            files.insert(files.end(), {"_screenshots/image1.png", "_dump/imagelist.html", "ScrError.txt",
                                       "debug.txt", "cached/theme.wav"});
        for (const std::string& file : files)
            EXPECT_TRUE(fs::is_regular_file(folder / file)) << file << " in " << folder;
        if (!crashAtStart) {
            EXPECT_NE(ReadFileText(folder / "debug.txt").find("a line of the debug log\n"), std::string::npos);
        }

        const std::string toldLine = "crash reports, demos and screenshots";
        if (told == nullptr) {
            EXPECT_EQ(outcome.errors.find(toldLine), std::string::npos) << outcome.errors;
        } else {
            EXPECT_NE(outcome.errors.find(told), std::string::npos) << outcome.errors;
            if (where == Where::StandIn) {
                EXPECT_NE(outcome.errors.find(toldLine + " go to \"" + folder.string() + "/\""), std::string::npos)
                    << outcome.errors;
            }
            // The terminal names the folder before anything, the crash report first, lands in it.
            const size_t toldAt = outcome.errors.find(toldLine);
            const size_t crashAt = outcome.errors.find("Fatal Error!");
            EXPECT_NE(crashAt, std::string::npos) << outcome.errors;
            EXPECT_LT(toldAt, crashAt) << outcome.errors;
        }
    }

    void MakeProgramFolder()
    {
        fs::create_directories(program);
        std::ofstream(program / "zingaroo") << "the program";
        std::ofstream(program / "zg.pak") << "its data";
        fs::copy_file(SOUND_FIXTURE_OGG, program / "theme.ogg");
    }

    void SetUp() override
    {
        CrashChildTest::SetUp();
        program = mRoot / "program";
        run = mRoot / "run";
        chosen = mRoot / "chosen";
        appData = mRoot / "data" / "Maker" / "CrashChild";
        blocked = mRoot / "blocked";
    }

    fs::path program;
    fs::path run;  // the runtime folder
    fs::path chosen;
    fs::path appData;
    // A plain file: no folder can be made below it.
    fs::path blocked;
};

TEST_F(OwnFilesTest, WithoutAUsableDataFolderTheyGoToAPrivateFolderNeverToTheProgramsFolder)
{
    std::ofstream(blocked) << "not a folder";
    const fs::path foreign = mRoot / "foreign";
    struct Row {
        const char* what;
        std::function<void()> setUp;
        std::string dataHome;
        std::vector<std::string> switches;
        Where where;
        const char* told;
    };
    const Row rows[] = {
        {"a data folder of the user's", [] {}, (mRoot / "data").string(), {}, Where::DataFolder, nullptr},
        {"no data folder can be made", [] {}, (blocked / "data").string(), {}, Where::StandIn,
         "cannot be made"},
        {"the data folder belongs to another user",
         [&] {
             // The superuser gives a folder away; anyone else links to one of the superuser's.
             fs::create_directories(appData.parent_path());
             if (geteuid() == 0) {
                 fs::create_directories(foreign);
                 ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
                 fs::create_directory_symlink(foreign, appData);
             } else {
                 fs::create_directory_symlink("/", appData);
             }
         },
         (mRoot / "data").string(), {}, Where::StandIn, "belongs to another user"},
        {"no data folder, and a working folder of the user's choice", [&] { fs::create_directories(chosen); },
         (blocked / "data").string(), {"-changedir=" + chosen.string()}, Where::ChosenFolder,
         "go to the folder given with -changedir"},
        // -crash: the report goes where the others go, after the terminal has said where that is.
        {"-crash with a data folder of the user's", [] {}, (mRoot / "data").string(), {"-crash"}, Where::DataFolder,
         nullptr},
        {"-crash with no data folder", [] {}, (blocked / "data").string(), {"-crash"}, Where::StandIn,
         "cannot be made"},
        {"-crash before -changedir with no data folder", [&] { fs::create_directories(chosen); },
         (blocked / "data").string(), {"-crash", "-changedir=" + chosen.string()}, Where::ChosenFolder,
         "go to the folder given with -changedir"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const fs::path& folder : {program, run, chosen, mRoot / "data", foreign})
            fs::remove_all(folder);
        row.setUp();
        RunAndCheck(row.dataHome, row.switches, row.where, row.told);
        if (fs::exists(foreign)) {
            EXPECT_TRUE(fs::is_empty(foreign));
        }
    }
}

// The private folder lies in a folder shared with others. Should it be swapped for a link to
// someone else's folder after start-up, none of the program's files lands there (nor anywhere else),
// and the terminal says so.
TEST_F(OwnFilesTest, AStandInSwappedAfterStartUpReceivesNothing)
{
    std::ofstream(blocked) << "not a folder";
    MakeProgramFolder();
    const std::vector<std::string> programBefore = Listing(program);
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path other = mRoot / "other";
    fs::create_directories(other);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
    }

    const Outcome outcome =
        RunChild({"writers-swapped", program.string(), other.string()},
                 {"XDG_DATA_HOME=" + (blocked / "data").string(), "XDG_RUNTIME_DIR=" + run.string()});
    EXPECT_EQ(outcome.signal, SIGSEGV) << outcome.errors;

    EXPECT_EQ(Listing(other), std::vector<std::string>());
    EXPECT_EQ(Listing(program), programBefore);
    EXPECT_TRUE(fs::is_empty(mRoot / "work"));
    // The folder moved aside holds at most what was written before the swap.
    for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
        if (entry.is_directory() && !entry.is_symlink()) {
            for (const std::string& file : Listing(entry.path()))
                EXPECT_EQ(file.rfind("debug.txt", 0), 0u) << file;
        }
    }
    EXPECT_NE(outcome.errors.find("\" was changed after start-up: crash reports, demos and screenshots are no "
                                  "longer written"),
              std::string::npos)
        << outcome.errors;
    EXPECT_NE(outcome.errors.find("Could not write the demo file"), std::string::npos) << outcome.errors;
    // The report still reaches the terminal.
    EXPECT_NE(outcome.errors.find("Exception: Access Violation"), std::string::npos) << outcome.errors;
}

// The folders come from the environment and may hold any bytes. A run that gives its stand-in up and
// then crashes shows them on the terminal escaped, in every line that names them (where the files go,
// the folder given up, the demo that the crash handler could not write, the debug output copied
// there), and the report still comes.
TEST_F(OwnFilesTest, TheTerminalOfACrashShowsFolderNamesWithoutControlBytes)
{
    const std::string hostile = "\x1b]0;owned\x07\x9b" "2J\xc2\x9b\xff\x7f\nFake: line Zo\xc3\xab";
    const std::string shown = "\\x1b]0;owned\\x07\\x9b2J\\xc2\\x9b\\xff\\x7f\\x0aFake: line Zo\xc3\xab";
    std::ofstream(blocked) << "not a folder";
    MakeProgramFolder();
    const fs::path hostileRun = mRoot / ("run" + hostile);
    fs::create_directories(hostileRun);
    fs::permissions(hostileRun, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path other = mRoot / "other";
    fs::create_directories(other);

    const Outcome outcome = RunChild({"writers-swapped", program.string(), other.string()},
                                     {"XDG_DATA_HOME=" + (blocked / ("data" + hostile)).string(),
                                      "XDG_RUNTIME_DIR=" + hostileRun.string(), "VORN_DEBUG_OUTPUT=1"});
    EXPECT_EQ(outcome.signal, SIGSEGV) << outcome.errors;
    EXPECT_EQ(TerminalHazard(outcome.errors), "") << outcome.errors;
    const std::string shownRun = run.string() + shown + "/vorn-";
    for (const std::string& line :
         {"The data folder \"" + (blocked / "data").string() + shown + "/Maker/CrashChild\" cannot be made",
          "crash reports, demos and screenshots go to \"" + shownRun, "The folder \"" + shownRun,
          "Could not write the demo file " + shownRun, std::string("Exception: Access Violation")}) {
        EXPECT_NE(outcome.errors.find(line), std::string::npos) << line << "\n" << outcome.errors;
    }
}

// Before start-up has chosen a folder for them nothing is written, not even a crash report: the
// working folder may be the program's own.
TEST_F(CrashChildTest, NothingIsWrittenBeforeStartUpHasChosenAFolder)
{
    const Outcome outcome = RunChild({"before-init"});
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_TRUE(fs::is_empty(mRoot / "work"));
    EXPECT_TRUE(fs::is_empty(mRoot / "data"));
    EXPECT_NE(outcome.errors.find("Exception: Access Violation"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("The crash report could not be written to any file\n"), std::string::npos)
        << outcome.errors;
}

// The superuser may write into any folder, so only a user can meet one that cannot be written.
TEST_F(OwnFilesTest, ADataFolderThatCannotBeWrittenIsPassedOverForThem)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser can write into any folder";
    fs::create_directories(appData);
    fs::permissions(appData, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    RunAndCheck((mRoot / "data").string(), {}, Where::StandIn, "cannot be written");
    fs::permissions(appData, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_TRUE(fs::is_empty(appData));
}

// ---- the memory map ----

class MapsReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPath = fs::temp_directory_path() / ("maps-test-" + std::to_string(::getpid()));
        mMaps = std::make_unique<MapsTable>();
    }
    void TearDown() override { fs::remove(mPath); }

    void Read(const std::string& contents)
    {
        std::ofstream(mPath, std::ios::binary) << contents;
        ASSERT_TRUE(mMaps->ReadFile(mPath.c_str()));
    }

    fs::path mPath;
    std::unique_ptr<MapsTable> mMaps;
};

constexpr const char* kProgramLines =
    "5600000000-5600001000 r--p 00000000 08:01 42 /opt/game/zingaroo\n"
    "5600001000-5600005000 r-xp 00001000 08:01 42 /opt/game/zingaroo\n"
    "5600005000-5600006000 rw-p 00005000 08:01 42 /opt/game/zingaroo\n"
    "7f0000000000-7f0000021000 rw-p 00000000 00:00 0 \n"
    "7f0000100000-7f0000200000 r-xp 00010000 08:01 77                         /usr/lib/my lib (deleted)\n";

TEST_F(MapsReaderTest, ReadsModulesAndPlacesAddressesInThem)
{
    Read(kProgramLines);
    ASSERT_EQ(mMaps->Count(), 5u);
    EXPECT_STREQ(mMaps->Entry(4).path, "/usr/lib/my lib (deleted)");
    EXPECT_STREQ(mMaps->Entry(3).path, "");

    struct Case {
        uintptr_t address;
        bool inModule;
        const char* module;
        int section;
        uintptr_t offset;
    };
    const Case cases[] = {
        {0x5600000010, true, "/opt/game/zingaroo", 1, 0x10},
        {0x5600001234, true, "/opt/game/zingaroo", 2, 0x1234},
        {0x5600005fff, true, "/opt/game/zingaroo", 3, 0x5fff},
        {0x7f0000100008, true, "/usr/lib/my lib (deleted)", 1, 0x10008},
        {0x7f0000000010, false, "", 0, 0},  // anonymous memory
        {0x5600006000, false, "", 0, 0},    // just past the program
        {0x10, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        char module[64] = "stale";
        int section = -1;
        uintptr_t offset = 1;
        EXPECT_EQ(GetLogicalAddress(*mMaps, c.address, module, sizeof module, &section, &offset), c.inModule);
        EXPECT_STREQ(module, c.module);
        EXPECT_EQ(section, c.section);
        EXPECT_EQ(offset, c.offset);
    }
    // A name longer than the caller's buffer is cut, still terminated.
    char small[8];
    int section = 0;
    uintptr_t offset = 0;
    EXPECT_TRUE(GetLogicalAddress(*mMaps, 0x5600001000, small, sizeof small, &section, &offset));
    EXPECT_STREQ(small, "/opt/ga");
    EXPECT_TRUE(mMaps->Writable(0x5600005000, 16));
    EXPECT_FALSE(mMaps->Writable(0x5600005ff8, 16));
    EXPECT_FALSE(mMaps->Writable(0x5600001000, 8));
}

TEST_F(MapsReaderTest, DamagedMapsKeepOnlyTheWholeLines)
{
    const std::string good = "1000-2000 r-xp 00000000 08:01 1 /good\n";
    const std::string overlong = "3000-4000 r-xp 00000000 08:01 1 /" + std::string(5000, 'x') + "\n";
    struct Case {
        const char* name;
        std::string contents;
        size_t count;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"last line without line feed", good + "5000-6000 r--p 00000000 08:01 1 /tail", 2},
        {"cut inside a field", good + "5000-6000 r-", 1},
        {"cut after the addresses", good + "5000-6000", 1},
        {"binary garbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0-\n\xff\xfe\n", 15) + good, 1},
        {"overlong line between good ones", good + overlong + good, 2},
        {"overlong last line without line feed", good + overlong.substr(0, overlong.size() - 1), 1},
        {"end before start", "2000-1000 r-xp 00000000 08:01 1 /x\n" + good, 1},
        {"address wider than a pointer", "10000000000000000-10000000000000001 r-xp 0 08:01 1 /x\n" + good, 1},
        {"bad permissions", "1000-2000 rwxz 00000000 08:01 1 /x\n" + good, 1},
        {"no offset", "1000-2000 r-xp\n" + good, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(c.contents);
        ASSERT_EQ(mMaps->Count(), c.count);
        for (size_t i = 0; i < mMaps->Count(); ++i)
            EXPECT_LT(std::strlen(mMaps->Entry(i).path), 16u);
    }
}

TEST_F(MapsReaderTest, LinesAcrossReadChunksAndMoreLinesThanTheTableHolds)
{
    // Lines of varying length so that line ends fall everywhere in the reader's chunks.
    std::string contents;
    const size_t lines = MapsTable::kMaxEntries + 50;
    for (size_t i = 0; i < lines; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%zx-%zx r--p 00000000 08:01 %zu /m%0*zu\n", 0x1000 * (i + 1),
                      0x1000 * (i + 2), i, static_cast<int>(i % 37 + 1), i);
        contents += line;
    }
    Read(contents);
    ASSERT_EQ(mMaps->Count(), MapsTable::kMaxEntries);
    for (size_t i = 0; i < mMaps->Count(); ++i) {
        ASSERT_EQ(mMaps->Entry(i).start, 0x1000 * (i + 1)) << i;
        ASSERT_EQ(std::stoul(mMaps->Entry(i).path + 2), i) << i;
    }
}

TEST(MapsReader, ReadsThisProcessAndFindsItsOwnCode)
{
    auto maps = std::make_unique<MapsTable>();
    ASSERT_TRUE(maps->ReadFile("/proc/self/maps"));
    char module[4096];
    int section = 0;
    uintptr_t offset = 0;
    ASSERT_TRUE(GetLogicalAddress(*maps, reinterpret_cast<uintptr_t>(&GetLogicalAddress), module, sizeof module,
                                  &section, &offset));
    EXPECT_STREQ(FileNamePart(module), "test_crash");
    EXPECT_TRUE(maps->Find(reinterpret_cast<uintptr_t>(&GetLogicalAddress))->executable);
    EXPECT_FALSE(maps->ReadFile("/nonexistent/maps"));
    EXPECT_EQ(maps->Count(), 0u);
}

// ---- the report text ----

TEST(CrashTextTest, AppendsStopAtTheCapacityAndStayTerminated)
{
    auto text = std::make_unique<CrashText>();
    const std::string chunk(1000, 'a');
    while (text->Length() + chunk.size() <= CrashText::kCapacity)
        text->Append(chunk.c_str());
    EXPECT_FALSE(text->Truncated());
    const size_t before = text->Length();
    text->AppendFormat("%s|%d", chunk.c_str(), 12345);
    EXPECT_TRUE(text->Truncated());
    EXPECT_EQ(text->Length(), CrashText::kCapacity);
    EXPECT_EQ(std::strlen(text->Text()), CrashText::kCapacity);
    EXPECT_EQ(std::string(text->Text() + before, 3), "aaa");
    text->Append("more");
    text->AppendFormat("%s", "more");
    EXPECT_EQ(text->Length(), CrashText::kCapacity);

    text->Clear();
    text->AppendFormat("%04X:%08llX", 1u, 0x1234ull);
    EXPECT_STREQ(text->Text(), "0001:00001234");
    EXPECT_FALSE(text->Truncated());
}

TEST(CrashTextTest, SignalsMapToTheReportsExceptionCodes)
{
    const uintptr_t sp = 0x7ffd00010000;
    struct Case {
        int signal;
        int code;
        uintptr_t fault;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0x10, 0xC0000005},
        {SIGSEGV, SEGV_MAPERR, sp - 8, 0xC00000FD},           // a call into the guard page
        {SIGSEGV, SEGV_ACCERR, sp - 64 * 1024, 0xC00000FD},   // a big frame's first touch
        {SIGSEGV, SEGV_ACCERR, sp - 64 * 1024 - 1, 0xC0000005},
        {SIGSEGV, SI_USER, 0, 0xC0000005},                     // sent by a process: no address
        {SIGBUS, BUS_ADRALN, 0x11, 0x80000002},
        {SIGBUS, BUS_ADRERR, 0x11, 0xC0000006},
        {SIGFPE, FPE_INTDIV, 0, 0xC0000094},
        {SIGFPE, FPE_FLTDIV, 0, 0xC000008E},
        {SIGILL, ILL_ILLOPN, 0, 0xC000001D},
        {SIGILL, ILL_PRVOPC, 0, 0xC0000096},
        {SIGABRT, SI_TKILL, 0, 0x40000015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signal << "/" << c.code);
        EXPECT_EQ(ExceptionCodeForSignal(c.signal, c.code, c.fault, sp), c.expected);
    }
    EXPECT_STREQ(ExceptionName(0xC0000005), "Access Violation");
    EXPECT_EQ(ExceptionName(0x40000015), nullptr);
}

// ---- the crash window and the upload ----

TEST(CrashUploadTest, NoUploadIsOfferedWithoutAReportServer)
{
    CrashReporter::SetReportServerHost("");
    EXPECT_FALSE(CrashReporter::UploadOffered());
    const auto alone = Platform::CrashWindowButtons(CrashReporter::UploadOffered(), true);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].label, L"Close Now");
    EXPECT_EQ(alone[0].bounds.x, 8);
    EXPECT_EQ(alone[0].bounds.width, 384);

    CrashReporter::SetReportServerHost("reports.example:8080");
    EXPECT_TRUE(CrashReporter::UploadOffered());
    const auto both = Platform::CrashWindowButtons(CrashReporter::UploadOffered(), false);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].label, L"Send Report");
    EXPECT_FALSE(both[0].enabled);  // no application object to send for
    EXPECT_EQ(both[1].label, L"Close Now");
    EXPECT_TRUE(both[1].enabled);
    EXPECT_EQ(both[1].bounds.x, 8 + 188 + 8);
    EXPECT_EQ(both[1].bounds.width, 188);
    CrashReporter::SetReportServerHost("");
}

TEST(CrashUploadTest, RequestCarriesEveryByteAndCountsThem)
{
    CrashUpload upload;
    upload.host = "reports.example";
    upload.extraFields = {{"zeta", "last"}, {"alpha", "first"}};
    upload.product = "Zingaroo";
    upload.version = "1.0";
    upload.userText = "line one\r\nline two\n";
    upload.title = "Exception at 0002:00001234";
    upload.report = std::string(10 * 1024, 'r');
    upload.attachDemo = true;
    upload.demoBytes = {0x00, 0x0D, 0x0A, 0xFF, 0x00};

    const std::string request = CrashReporter::BuildReportRequest(upload);
    const size_t headerEnd = request.find("\r\n\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    const std::string header = request.substr(0, headerEnd + 2);
    const std::string body = request.substr(headerEnd + 4);
    EXPECT_EQ(header.rfind("POST /plovex_error.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(header.find("\r\nHost: reports.example\r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);

    const std::string boundary = "-----------------------------7d3e1f30eec";
    auto part = [&](const std::string& name, const std::string& value) {
        return body.find(boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
                         "\r\n");
    };
    // Extra fields first in name order, then the fixed ones in their order.
    const size_t positions[] = {part("alpha", "first"), part("zeta", "last"), part("prod", "Zingaroo"),
                                part("version", "1.0"), part("usertext", upload.userText),
                                part("errortitle", upload.title), part("errortext", upload.report)};
    for (size_t i = 0; i < std::size(positions); ++i) {
        ASSERT_NE(positions[i], std::string::npos) << i;
        if (i > 0) {
            EXPECT_GT(positions[i], positions[i - 1]) << i;
        }
    }
    const std::string demoPart = boundary +
                                 "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"tarvin.dmo\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n" +
                                 std::string("\0\r\n\xff\0", 5) + "\r\n" + boundary + "--\r\n";
    ASSERT_GE(body.size(), demoPart.size());
    EXPECT_EQ(body.substr(body.size() - demoPart.size()), demoPart);
}

} // namespace
} // namespace Vorn::Testing
