#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "support/Watchdog.h"

namespace Vorn::Platform {
namespace {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SelectBackend(BackendKind::Headless);
        Headless::Reset();
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() / ("vplat-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(mRoot);
        setenv("XDG_CONFIG_HOME", (mRoot / "config").c_str(), 1);
        ForgetCachedSettings();
        SetClockSource(&clock);
    }
    void TearDown() override
    {
        Message drained;
        while (PeekMessage(drained)) {
        }
        SetClockSource(nullptr);
        std::filesystem::remove_all(mRoot);
    }
    std::unique_ptr<Window> MakeWindow()
    {
        WindowDesc desc;
        desc.title = L"test";
        return CreateAppWindow(desc);
    }
    std::vector<Message> Drain()
    {
        std::vector<Message> all;
        Message m;
        while (PeekMessage(m))
            all.push_back(m);
        return all;
    }

    std::filesystem::path mRoot;
    FakeClock clock{0xFFFFFFF0u}; // just before the tick counter wraps
};

TEST_F(PlatformTest, TimerTicksAreMergedAndComeAfterOtherMessages)
{
    auto window = MakeWindow();
    ASSERT_TRUE(window);
    window->SetTimer(7, 10);
    EXPECT_TRUE(Drain().empty());

    clock.Advance(35); // across the wrap, three periods late
    PostMessage(window.get(), Msg::KeyDown, 'A', 0);
    const std::vector<Message> got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, Msg::KeyDown);
    EXPECT_EQ(got[1].message, Msg::Timer);
    EXPECT_EQ(got[1].wParam, 7u);
    EXPECT_EQ(got[1].window, window.get());

    clock.Advance(9);
    EXPECT_TRUE(Drain().empty());
    clock.Advance(1);
    EXPECT_EQ(Drain().size(), 1u);
}

TEST_F(PlatformTest, BroadcastReachesEveryWindowAndDestroyedWindowsGetNothing)
{
    auto first = MakeWindow();
    auto second = MakeWindow();
    const uint32_t notify = RegisterMessage("ProductNotify");
    EXPECT_EQ(RegisterMessage("ProductNotify"), notify);
    EXPECT_NE(RegisterMessage("OtherNotify"), notify);
    EXPECT_GE(notify, Msg::FirstRegistered);

    std::vector<Window*> reached;
    auto record = [&reached](Window* w, uint32_t message, WParam, LParam) -> MsgResult {
        if (message >= Msg::FirstRegistered)
            reached.push_back(w);
        return 0;
    };
    first->SetProcedure(record);
    second->SetProcedure(record);
    PostMessage(nullptr, notify, 0, 0);
    PostMessage(second.get(), Msg::KeyDown, 'B', 0);
    second.reset();
    for (const Message& m : Drain())
        DispatchMessage(m);
    EXPECT_EQ(reached, std::vector<Window*>{first.get()});
}

TEST_F(PlatformTest, SettingsKeepOddNamesAndIgnoreLetterCase)
{
    const std::string key = "SOFTWARE\\Maker\\Product";
    const std::string oddName = "a=b [c]\n%d";
    const std::string oddValue = std::string("line1\nline2 = %41\0end", 21);
    ASSERT_TRUE(WriteSetting(key, oddName, SettingType::String, oddValue.data(), oddValue.size()));
    const uint8_t blob[3] = {0, 0xFF, 0x0A};
    ASSERT_TRUE(WriteSetting(key + "\\Sub\\Deeper", "Blob", SettingType::Binary, blob, 3));

    const std::string file = SettingsFileFor(key);
    EXPECT_EQ(file, (mRoot / "config" / "Maker" / "Product" / "settings.txt").string());
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ForgetCachedSettings();
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadSetting("software\\Maker\\Product", "A=B [C]\n%D", type, data));
    EXPECT_EQ(type, SettingType::String);
    EXPECT_EQ(std::string(data.begin(), data.end()), oddValue);
    ASSERT_TRUE(ReadSetting(key + "\\sub\\deeper", "blob", type, data));
    EXPECT_EQ(type, SettingType::Binary);
    EXPECT_EQ(data, (std::vector<uint8_t>{0, 0xFF, 0x0A}));
    EXPECT_FALSE(ReadSetting(key + "\\Sub", "Blob", type, data));
}

TEST_F(PlatformTest, SettingsKeyPathsCannotLeaveTheConfigFolder)
{
    const uint8_t one[4] = {1, 0, 0, 0};
    for (const char* key : {"SOFTWARE\\..\\Product", "SOFTWARE\\Maker\\..", "SOFTWARE\\a/b\\c", "SOFTWARE", ""})
        EXPECT_FALSE(WriteSetting(key, "Value", SettingType::Dword, one, 4)) << key;
    EXPECT_FALSE(std::filesystem::exists(mRoot / "Product"));
    EXPECT_FALSE(std::filesystem::exists(mRoot / "config"));
}

TEST_F(PlatformTest, DamagedSettingsLinesAreSkipped)
{
    std::filesystem::create_directories(mRoot / "config" / "M" / "P");
    std::ofstream(mRoot / "config" / "M" / "P" / "settings.txt") << "[]\nGood=dword:5\nBad=dword:x\nNoType\nWorse=string:%4\n";
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_TRUE(ReadSetting("M\\P", "Good", type, data));
    EXPECT_FALSE(ReadSetting("M\\P", "Bad", type, data));
    EXPECT_FALSE(ReadSetting("M\\P", "Worse", type, data));
}

TEST_F(PlatformTest, AtomicWriteReplacesWholeFileOrFails)
{
    const std::string path = (mRoot / "f.txt").string();
    ASSERT_TRUE(WriteFileAtomic(path, "first version", 13));
    ASSERT_TRUE(WriteFileAtomic(path, "second", 6));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
    EXPECT_FALSE(WriteFileAtomic((mRoot / "missing" / "f.txt").string(), "x", 1));
    EXPECT_FALSE(WriteFileAtomic((mRoot / "").string(), "x", 1));
    EXPECT_EQ(ListFiles((mRoot / "*").string()), std::vector<std::string>{"f.txt"});
}

// The file is sparse: refusing it reads at most the cap, and the buffer is never filled past it.
TEST_F(PlatformTest, WholeFileReadsRefuseFilesPastTheCap)
{
    const std::string path = (mRoot / "huge.bin").string();
    std::ofstream(path) << "x";
    std::filesystem::resize_file(path, kWholeFileBytesMax + 1);
    std::vector<unsigned char> bytes{1, 2};
    EXPECT_FALSE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes.size(), 2u);
}

// While a fatal box is up a termination request ends the program with the fatal status; after
// the box it is an ordinary end-of-session request again.
TEST_F(PlatformTest, TerminationWhileAFatalBoxIsUpEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                const TerminationEndsProcess fatalBox(3);
                std::raise(signal);
                std::exit(0);
            },
            ::testing::ExitedWithCode(3), "")
            << signal;
    }
    EXPECT_EXIT(
        {
            { const TerminationEndsProcess fatalBox(3); }
            std::raise(SIGINT);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A window library that took the termination signals over itself (queueing a quit event nobody reads
// while a box waits) does not keep a termination request from ending the process; after the box its
// handler is back.
TEST_F(PlatformTest, TerminationEndsTheProcessAlsoOverAHandlerOfTheWindowLibrary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static volatile std::sig_atomic_t quitQueued = 0;
    const auto installLibraryHandler = [] {
        struct sigaction action{};
        action.sa_handler = [](int) { quitQueued = 1; };
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
    };
    EXPECT_EXIT(
        {
            installLibraryHandler();
            const TerminationEndsProcess exitQuestion(0);
            std::raise(SIGTERM);
            std::exit(5);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            installLibraryHandler();
            { const TerminationEndsProcess exitQuestion(0); }
            std::raise(SIGTERM);
            std::exit(quitQueued ? 6 : 7);
        },
        ::testing::ExitedWithCode(6), "");
}

// A main thread stuck where no flag is read (here: reading a pipe that nothing is written to, as an
// open of a FIFO waits for a writer) cannot act on a termination request; the second request ends the process at once, as the
// signal itself would, also where a window library's handler got the first (it queues a quit event
// that only the stuck thread would read).
TEST_F(PlatformTest, ASecondTerminationRequestEndsAStuckProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static volatile std::sig_atomic_t quitsQueued = 0;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool libraryFirst : {false, true}) {
            EXPECT_EXIT(
                {
                    if (libraryFirst) {
                        struct sigaction action{};
                        action.sa_handler = [](int) { quitsQueued = quitsQueued + 1; };
                        sigemptyset(&action.sa_mask);
                        sigaction(signal, &action, nullptr);
                    }
                    const auto window = MakeWindow();
                    std::raise(signal);
                    const std::vector<Message> messages = Drain();
                    const bool endAsked = std::any_of(messages.begin(), messages.end(), [](const Message& m) {
                        return m.message == Msg::EndSession;
                    });
                    int stuck[2];
                    if ((libraryFirst ? quitsQueued != 1 : !endAsked) || ::pipe(stuck) != 0)
                        std::_Exit(3);
                    const Testing::Watchdog watchdog(std::chrono::seconds(5), "the second request");
                    std::thread([signal] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        ::kill(::getpid(), signal);
                    }).detach();
                    char byte = 0;
                    (void)!::read(stuck[0], &byte, 1);
                    std::_Exit(4);
                },
                ::testing::KilledBySignal(signal), "")
                << "signal " << signal << (libraryFirst ? ", over a library's handler" : "");
        }
    }
}

// A signal ignored from the start (a program run under nohup ignores hang-ups) stays ignored.
TEST_F(PlatformTest, AnIgnoredTerminationSignalStaysIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            const auto window = MakeWindow();
            std::raise(SIGHUP);
            std::raise(SIGHUP);
            const std::vector<Message> messages = Drain();
            const bool told = std::any_of(messages.begin(), messages.end(),
                                          [](const Message& m) { return m.message == Msg::EndSession; });
            std::_Exit(told ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Other threads read the pointer as the last pump recorded it; only pumping asks the window system.
TEST_F(PlatformTest, ThePointerSeenFromOtherThreadsIsTheOneThePumpPublished)
{
    auto window = MakeWindow();
    Headless::SetCursorPos(30, 40, true);
    Drain();
    int x = -1;
    int y = -1;
    GetPublishedCursorPos(window.get(), x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);

    Headless::SetCursorPos(70, 80, true);
    std::thread([&] { GetPublishedCursorPos(window.get(), x, y); }).join();
    EXPECT_EQ(x, 30) << "read before the next pump";
    EXPECT_EQ(y, 40);
    Drain();
    std::thread([&] { GetPublishedCursorPos(window.get(), x, y); }).join();
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 80);

    const Window* gone = window.get();
    window.reset();
    GetPublishedCursorPos(gone, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(PlatformTest, ListFilesMatchesWildcardsInTheLastPart)
{
    for (const char* name : {"demo1.dmo", "demo12.dmo", "demo.txt", "Demo2.dmo"})
        std::ofstream(mRoot / name) << "x";
    EXPECT_EQ(ListFiles((mRoot / "demo*.dmo").string()), (std::vector<std::string>{"demo1.dmo", "demo12.dmo"}));
    EXPECT_EQ(ListFiles((mRoot / "demo?.dmo").string()), std::vector<std::string>{"demo1.dmo"});
    EXPECT_TRUE(ListFiles((mRoot / "nothing" / "*").string()).empty());
}

TEST_F(PlatformTest, HeadlessMessageBoxesAndClipboard)
{
    EXPECT_EQ(ShowMessageBox(nullptr, L"Keep it?", L"Q", MessageBoxFlag::YesNo | MessageBoxFlag::IconQuestion),
              MessageBoxAnswer::Yes);
    Headless::PushMessageBoxAnswer(MessageBoxAnswer::No);
    EXPECT_EQ(ShowMessageBox(nullptr, L"Again?", L"Q", MessageBoxFlag::YesNo), MessageBoxAnswer::No);
    EXPECT_EQ(ShowMessageBox(nullptr, L"Done", L"I", MessageBoxFlag::Ok), MessageBoxAnswer::Ok);
    const auto shown = Headless::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, L"Again?");
    EXPECT_EQ(shown[1].answer, MessageBoxAnswer::No);

    EXPECT_TRUE(SetClipboardText("caf\xe9"));
    EXPECT_EQ(GetClipboardText(), "caf\xe9");
}

TEST_F(PlatformTest, Utf8ConversionRoundTripsAndReplacesBrokenBytes)
{
    const std::wstring text = L"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf8ToWide("\xC3"), L"\uFFFD");
    EXPECT_EQ(Utf8ToWide("\x80x"), L"\uFFFDx");
}

TEST_F(PlatformTest, SecondInstanceFindsTheLockAndNotifiesTheFirst)
{
    const std::string folder = (mRoot / "run").string();
    auto window = MakeWindow();
    InstanceGuard first;
    ASSERT_EQ(first.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::Acquired);
    const uint32_t notify = RegisterMessage("ProductNotify");
    ASSERT_TRUE(first.Listen(folder, "ProductNotify", notify));

    InstanceGuard second;
    EXPECT_EQ(second.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::HeldElsewhere);
    EXPECT_TRUE(InstanceGuard::NotifyRunning(folder, "ProductNotify"));
    bool notified = false;
    for (const Message& m : Drain())
        notified = notified || (m.message == notify && m.window == window.get() && m.wParam == 0);
    EXPECT_TRUE(notified);

    first.Release();
    EXPECT_FALSE(InstanceGuard::NotifyRunning(folder, "ProductNotify"));
    EXPECT_EQ(second.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::Acquired);
}

} // namespace
} // namespace Vorn::Platform
