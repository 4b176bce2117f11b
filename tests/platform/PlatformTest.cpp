#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <fstream>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "support/ScratchFolder.h"
#include "support/SocketFile.h"
#include "support/Watchdog.h"
#include "HandOver.h"

namespace Vorn::Platform {
namespace {

// Makes the error output a pipe that is full and that nobody reads, as a logger that stopped
// reading leaves it: a write there waits for good.
bool FillErrorOutputPipe()
{
    int full[2];
    if (::pipe2(full, O_NONBLOCK) != 0)
        return false;
    const char block[4096] = {};
    while (::write(full[1], block, sizeof block) > 0) {
    }
    const char byte = 0;
    while (::write(full[1], &byte, 1) > 0) {
    }
    if (errno != EAGAIN || ::fcntl(full[1], F_SETFL, 0) != 0 || ::dup2(full[1], STDERR_FILENO) < 0)
        return false;
    ::close(full[1]);
    // The reading end stays open, unread: the writer is not told that nobody reads.
    return true;
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SelectBackend(BackendKind::Headless);
        Headless::Reset();
        mScratch = std::make_unique<Testing::ScratchFolder>("vplat");
        mRoot = mScratch->Path();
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
        mScratch.reset();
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

    std::unique_ptr<Testing::ScratchFolder> mScratch;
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

long EndSessionsAsked(const std::vector<Message>& messages)
{
    return std::count_if(messages.begin(), messages.end(), [](const Message& m) { return m.message == Msg::EndSession; });
}

// A main thread stuck where no flag is read (here: reading a pipe that nothing is written to, as an
// open of a FIFO waits for a writer) cannot act on a termination request; a second request after the
// first one's window ends the process at once, as the signal itself would, also where a window
// library's handler got the first (it queues a quit event that only the stuck thread would read).
TEST_F(PlatformTest, ALaterTerminationRequestEndsAStuckProgram)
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
                    const bool endAsked = EndSessionsAsked(Drain()) > 0;
                    int stuck[2];
                    if ((libraryFirst ? quitsQueued != 1 : !endAsked) || ::pipe(stuck) != 0)
                        std::_Exit(3);
                    // Well before the grace time would end it with the first request's status.
                    const Testing::Watchdog watchdog(std::chrono::milliseconds(3000), "the later request");
                    std::thread([signal] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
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

// One stop from the system comes as several signals at once (a session's end sends SIGTERM and then
// SIGHUP, `timeout` SIGTERM to the program and again to its group, a closed terminal SIGHUP twice):
// they are one request, which the program acts on once, and it goes on to end the orderly way.
TEST_F(PlatformTest, TerminationRequestsSentTogetherAreOneRequest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<int, int> bursts[] = {{SIGTERM, SIGHUP}, {SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGTERM}};
    for (const auto& [first, second] : bursts) {
        EXPECT_EXIT(
            {
                const auto window = MakeWindow();
                std::raise(first);
                std::raise(second);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                std::raise(second);
                std::_Exit(EndSessionsAsked(Drain()) == 1 ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << "signals " << first << " and " << second;
    }
}

// A program whose orderly ending never comes (its main thread stuck) is ended by the first request
// alone once the grace time is over, with that request's status; whatever the program inherited (a
// launcher's mask that blocks SIGALRM, a disposition that ignores it) does not switch that off, and an
// error output that takes nothing (a pipe whose reader stopped reading) does not hold the ending up.
TEST_F(PlatformTest, OneTerminationRequestEndsAStalledProgramAfterTheGraceTime)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Inherited { Nothing, AlarmBlocked, AlarmIgnored, FullErrorPipe, AlarmBlockedAndFullErrorPipe };
    const std::pair<Inherited, const char*> rows[] = {
        {Inherited::Nothing, "as started"},
        {Inherited::AlarmBlocked, "SIGALRM blocked"},
        {Inherited::AlarmIgnored, "SIGALRM ignored"},
        {Inherited::FullErrorPipe, "the error output a full pipe"},
        // Every thread but the one that takes the alarm then has it blocked: the timer that cuts the
        // grace line's write short can reach only the handler that is writing.
        {Inherited::AlarmBlockedAndFullErrorPipe, "SIGALRM blocked and the error output a full pipe"}};
    for (const auto& [inherited, what] : rows) {
        const bool alarmBlocked =
            inherited == Inherited::AlarmBlocked || inherited == Inherited::AlarmBlockedAndFullErrorPipe;
        const bool fullErrorPipe =
            inherited == Inherited::FullErrorPipe || inherited == Inherited::AlarmBlockedAndFullErrorPipe;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EXIT(
            {
                if (alarmBlocked) {
                    sigset_t alarm;
                    sigemptyset(&alarm);
                    sigaddset(&alarm, SIGALRM);
                    sigprocmask(SIG_BLOCK, &alarm, nullptr);
                } else if (inherited == Inherited::AlarmIgnored) {
                    std::signal(SIGALRM, SIG_IGN);
                }
                // The watchdog reports on the error output the test program started with.
                const Testing::Watchdog watchdog(std::chrono::seconds(8), what);
                if (fullErrorPipe && !FillErrorOutputPipe())
                    std::_Exit(5);
                const auto window = MakeWindow();
                int stuck[2];
                if (::pipe(stuck) != 0)
                    std::_Exit(3);
                std::thread([] { ::kill(::getpid(), SIGHUP); }).detach();
                char byte = 0;
                (void)!::read(stuck[0], &byte, 1);
                std::_Exit(4);
            },
            ::testing::KilledBySignal(SIGHUP), fullErrorPipe ? "" : "did not end within 5 seconds of the request to stop")
            << what;
        // Not at once: the orderly ending had its time.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4900)) << what;
    }
}

// The stop signals, blocked in the mask the program was started with (a launcher's own mask, or one
// a thread of it had when it started the program).
void BlockStopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const int each : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stops, each);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
}

// A stop signal inherited blocked still reaches the program, one already waiting when the program
// started too, and asks for the orderly ending as from a clean start.
TEST_F(PlatformTest, ATerminationRequestReachesAProgramStartedWithTheStopSignalsBlocked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool waitingAtStart : {false, true}) {
            EXPECT_EXIT(
                {
                    BlockStopSignals();
                    if (waitingAtStart)
                        std::raise(signal);
                    const auto window = MakeWindow();
                    if (!waitingAtStart)
                        std::raise(signal);
                    std::_Exit(EndSessionsAsked(Drain()) == 1 ? 0 : 3);
                },
                ::testing::ExitedWithCode(0), "")
                << "signal " << signal << (waitingAtStart ? ", sent before the program started" : "");
        }
    }
}

// A signal ignored from the start (a program run under nohup ignores hang-ups) stays ignored, also
// where the stop signals were inherited blocked; the others still stop the program.
TEST_F(PlatformTest, AnIgnoredTerminationSignalStaysIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool stopSignalsBlocked : {false, true}) {
        EXPECT_EXIT(
            {
                if (stopSignalsBlocked)
                    BlockStopSignals();
                std::signal(SIGHUP, SIG_IGN);
                const auto window = MakeWindow();
                std::raise(SIGHUP);
                std::raise(SIGHUP);
                if (EndSessionsAsked(Drain()) != 0)
                    std::_Exit(3);
                std::raise(SIGTERM);
                std::_Exit(EndSessionsAsked(Drain()) == 1 ? 0 : 4);
            },
            ::testing::ExitedWithCode(0), "")
            << (stopSignalsBlocked ? "the stop signals blocked" : "as started");
    }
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
    std::vector<Message> pumped;
    EXPECT_TRUE(HandOverWhilePumping(folder, "ProductNotify", pumped));
    const bool notified = std::any_of(pumped.begin(), pumped.end(), [&](const Message& m) {
        return m.message == notify && m.window == window.get() && m.wParam == 0;
    });
    EXPECT_TRUE(notified);

    first.Release();
    EXPECT_FALSE(InstanceGuard::NotifyRunning(folder, "ProductNotify", std::chrono::milliseconds(100)));
    EXPECT_EQ(second.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::Acquired);
}

// A socket at the running copy's name that takes the connection and keeps sending, never ending the
// stream that would be its answer.
class StreamingListener {
public:
    explicit StreamingListener(const std::string& path)
    {
        const std::optional<sockaddr_un> address = Testing::SocketAddress(path);
        mListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::unlink(path.c_str());
        if (!address || ::bind(mListener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
            ::listen(mListener, 4) != 0)
            return;
        mThread = std::thread([this] {
            pollfd entry{mListener, POLLIN, 0};
            while (!mStop && ::poll(&entry, 1, 10) == 0) {
            }
            const int client = mStop ? -1 : ::accept(mListener, nullptr, nullptr);
            // Kept full, so that there is always something more to read.
            const std::vector<char> chatter(4096);
            while (client >= 0 && !mStop) {
                if (::send(client, chatter.data(), chatter.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
                    continue;
                if (errno != EAGAIN)
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            if (client >= 0)
                ::close(client);
        });
    }
    ~StreamingListener()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        ::close(mListener);
    }
    StreamingListener(const StreamingListener&) = delete;
    StreamingListener& operator=(const StreamingListener&) = delete;

private:
    int mListener = -1;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// A running copy that does not pump (stopped, in a debugger, hung) never takes the request: a later
// copy gives up at the limit, also once the running copy's queue of connections is full, and also when
// what answers keeps talking instead of closing the connection.
TEST_F(PlatformTest, ASecondStartGivesUpOnACopyThatDoesNotAnswer)
{
    const std::string folder = (mRoot / "run").string();
    const std::string socketPath = folder + "/ProductNotify.sock";
    enum class Other { Listening, QueueFull, Streaming };
    for (const Other other : {Other::Listening, Other::QueueFull, Other::Streaming}) {
        const char* what = other == Other::Listening ? "room in the queue"
                           : other == Other::QueueFull ? "queue full"
                                                       : "a listener that accepts and keeps sending";
        InstanceGuard first;
        ASSERT_EQ(first.Acquire(folder, "ProductMutex"), InstanceGuard::AcquireResult::Acquired);
        std::unique_ptr<StreamingListener> streaming;
        if (other == Other::Streaming)
            streaming = std::make_unique<StreamingListener>(socketPath);
        else
            ASSERT_TRUE(first.Listen(folder, "ProductNotify", RegisterMessage("ProductNotify")));
        std::vector<int> waiting;
        if (other == Other::QueueFull) {
            const std::optional<sockaddr_un> address = Testing::SocketAddress(socketPath);
            ASSERT_TRUE(address);
            for (int fd = 0; fd >= 0 && waiting.size() < 64;) {
                fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
                    ::close(fd);
                    fd = -1;
                } else {
                    waiting.push_back(fd);
                }
            }
            ASSERT_LT(waiting.size(), 64u) << "the queue never filled";
        }
        const auto started = std::chrono::steady_clock::now();
        {
            const Testing::Watchdog watchdog(std::chrono::seconds(5), what);
            EXPECT_FALSE(InstanceGuard::NotifyRunning(folder, "ProductNotify", std::chrono::milliseconds(300))) << what;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << what;
        for (const int fd : waiting)
            ::close(fd);
        streaming.reset();
        first.Release();
    }
}

// The lock's folder is the program's own: what stands at the lock's name and is not a regular file
// is replaced where removing it removes nothing else; a folder with something in it stays, and the
// guard says why it could not be taken.
TEST_F(PlatformTest, AnythingButAFileAtTheLockNameIsReplacedOrNamed)
{
    const std::filesystem::path folder = mRoot / "run";
    const std::filesystem::path lock = folder / "ProductMutex.lock";
    struct Row {
        const char* what;
        std::function<void()> make;
        bool replaced;
    };
    const Row rows[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, true},
        {"a link", [&] { std::filesystem::create_symlink(mRoot / "elsewhere", lock); }, true},
        {"a socket", [&] { ASSERT_TRUE(Testing::MakeSocketFile(lock)); }, true},
        {"an empty folder", [&] { std::filesystem::create_directory(lock); }, true},
        {"a folder with a file", [&] {
             std::filesystem::create_directory(lock);
             std::ofstream(lock / "kept") << "kept";
         }, false},
    };
    for (const Row& row : rows) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        row.make();
        InstanceGuard guard;
        const auto result = guard.Acquire(folder.string(), "ProductMutex");
        if (row.replaced) {
            EXPECT_EQ(result, InstanceGuard::AcquireResult::Acquired) << row.what;
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lock))) << row.what;
            InstanceGuard second;
            EXPECT_EQ(second.Acquire(folder.string(), "ProductMutex"), InstanceGuard::AcquireResult::HeldElsewhere)
                << row.what;
        } else {
            EXPECT_EQ(result, InstanceGuard::AcquireResult::Failed) << row.what;
            EXPECT_EQ(guard.FailureReason(), "is not a regular file") << row.what;
            EXPECT_TRUE(std::filesystem::exists(lock / "kept")) << row.what;
        }
        EXPECT_FALSE(std::filesystem::exists(mRoot / "elsewhere")) << row.what;
    }
}

} // namespace
} // namespace Vorn::Platform
