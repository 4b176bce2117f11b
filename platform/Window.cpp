#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>

#include <sys/time.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/internal/BoxProcess.h"
#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

namespace {

struct PumpState {
    std::recursive_mutex mutex;
    std::deque<Message> posted;
    std::vector<Window*> windows;
    std::map<std::string, uint32_t> registered;
    std::vector<std::pair<const void*, std::function<void()>>> hooks;
    Window* capture = nullptr;
};

PumpState& Pump()
{
    static PumpState state;
    return state;
}

struct BackendState {
    std::mutex mutex;
    bool kindChosen = false;
    BackendKind kind = BackendKind::Sdl;
    std::unique_ptr<BackendImpl> impl;
    bool started = false;
    std::string error;
};

BackendState& Backends()
{
    static BackendState state;
    return state;
}

// A request to end the session (the system shutting down, the user logging out, an interrupt
// from the terminal) reaches every window as Msg::EndSession.
volatile std::sig_atomic_t gEndSessionRequested = 0;
// A status to end the process with at once on a termination request, or -1.
volatile std::sig_atomic_t gExitCodeOnTermination = -1;

// One stop from the system often comes as several signals at once: a session that ends sends
// SIGTERM and SIGHUP back to back, `timeout` sends SIGTERM to the program and then to its process
// group, a closed terminal sends SIGHUP from both the terminal and the shell. Every request within
// this time of the first is that same request, and the program still ends the orderly way and saves.
constexpr int64_t kSameRequestMilliseconds = 1000;
// The orderly ending needs the main thread. Should that thread be stuck (in the kernel, or in a
// fault of ours), a request after the window above ends the program at once, and so does the first
// request by itself when the program has not ended this long after it. The saves are written whole
// and then renamed, so an ending cut short keeps the last good file.
constexpr unsigned kGraceSeconds = 5;

// The first request's signal (0 while none came) and when it came, in milliseconds of the monotonic
// clock (0 until recorded).
std::atomic<int> gFirstRequestSignal{0};
std::atomic<int64_t> gFirstRequestAt{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
              "the first request is recorded from a signal handler");
// While above 0, a box is up that a termination request closes (see the guards below).
std::atomic<int> gGuardDepth{0};

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The window library's own handler of each termination signal, found in place when ours went in (it
// queues a quit event that the window pumps into a close): the first request still goes to it, so
// that a window closes the way it always did. Null where the signal had no handler.
void (*gLibraryHandler[std::size(kTerminationSignals)])(int) = {};

int SignalIndex(int signal)
{
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
        if (kTerminationSignals[i] == signal)
            return static_cast<int>(i);
    }
    return -1;
}

int64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void OnEndSessionSignal(int signal);

struct sigaction OurAction()
{
    struct sigaction action{};
    action.sa_handler = &OnEndSessionSignal;
    sigemptyset(&action.sa_mask);
    // A handler is never interrupted by another termination signal, so the first request is recorded
    // whole before a later one looks at it.
    for (const int each : kTerminationSignals)
        sigaddset(&action.sa_mask, each);
    action.sa_flags = SA_RESTART;
    return action;
}

// Ends the process the way the signal itself would, with the status a shell expects for it.
[[noreturn]] void EndAtOnce(int signal)
{
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// How long the grace line may take: a terminal that is not read, or a pipe whose reader stopped
// reading, would hold the write for good, and the ending must not wait for it.
constexpr suseconds_t kGraceLineMicroseconds = 200000;

// Set once the grace line is being written: the timer that cuts that write short then ends the process.
volatile std::sig_atomic_t gGraceLineStarted = 0;

// The grace time after the first request is over and the program is still there: it says so, if the
// error output takes the line soon enough, and ends with the first request's signal. Runs again, on
// top of itself, when the line's write has not returned in time.
void OnGraceOver(int)
{
    const int first = gFirstRequestSignal.load();
    const int status = first != 0 ? first : SIGTERM;
    if (gGraceLineStarted)
        EndAtOnce(status);
    gGraceLineStarted = 1;
    // The terminal may be gone with the session, or its reader with the pipe: a failed write must
    // not end the program with another status than the request's.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    itimerval cut{};
    cut.it_value.tv_usec = kGraceLineMicroseconds;
    setitimer(ITIMER_REAL, &cut, nullptr);
    static constexpr char kLine[] = "The program did not end within 5 seconds of the request to stop; it is ended now.\n";
    static_assert(kGraceSeconds == 5, "the line names the grace time");
    (void)!::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    EndAtOnce(status);
}

// The handler goes in with the request, over whatever the program inherited (a launcher may have
// set SIGALRM to be ignored); SA_NODEFER lets the timer that cuts the line's write short reach it
// while it writes.
void StartGraceTime()
{
    struct sigaction action{};
    action.sa_handler = &OnGraceOver;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(SIGALRM, &action, nullptr);
    ::alarm(kGraceSeconds);
}

// True for the first termination request, which the program acts on. A later one within the window
// is the same request and changes nothing; one after the window ends the process at once.
bool IsFirstRequest(int signal)
{
    const int64_t now = MonotonicMilliseconds();
    int none = 0;
    if (gFirstRequestSignal.compare_exchange_strong(none, signal)) {
        gFirstRequestAt.store(now);
        StartGraceTime();
        return true;
    }
    // A first request still being recorded on another thread came just now.
    const int64_t first = gFirstRequestAt.load();
    if (first != 0 && now - first >= kSameRequestMilliseconds)
        EndAtOnce(signal);
    return false;
}

void OnEndSessionSignal(int signal)
{
    const int savedErrno = errno;
    if (gExitCodeOnTermination >= 0)
        ::_exit(gExitCodeOnTermination);
    if (!IsFirstRequest(signal)) {
        errno = savedErrno;
        return;
    }
    const int index = SignalIndex(signal);
    void (*library)(int) = index >= 0 ? gLibraryHandler[index] : nullptr;
    if (library != nullptr && gGuardDepth.load() == 0) {
        library(signal);
        // The library's handler may put itself back in place of ours.
        const struct sigaction ours = OurAction();
        sigaction(signal, &ours, nullptr);
    } else {
        gEndSessionRequested = 1;
        CloseShownBox();
    }
    errno = savedErrno;
}

// Ours goes in over the default and over a window library's handler (which then gets the first
// request); a signal the user chose to ignore (a program started with nohup) stays ignored.
void InstallEndSessionSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // A launcher may have started the program with signals blocked, which every thread made since has
    // inherited: the grace time's timer, and every stop signal ours now handles, must reach this
    // thread at least. Unblocked only once the handler is in, so that a request already waiting is
    // taken as a request and does not end the program the default way.
    sigset_t reach;
    sigemptyset(&reach);
    sigaddset(&reach, SIGALRM);
    for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i) {
        struct sigaction current{};
        if (sigaction(kTerminationSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN ||
            (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        if (current.sa_handler != SIG_DFL)
            gLibraryHandler[i] = current.sa_handler;
        const struct sigaction ours = OurAction();
        if (sigaction(kTerminationSignals[i], &ours, nullptr) == 0)
            sigaddset(&reach, kTerminationSignals[i]);
    }
    pthread_sigmask(SIG_UNBLOCK, &reach, nullptr);
}

} // namespace

namespace {

// The handlers in place before the outermost guard took the signals over.
struct sigaction gHandlersBeforeGuard[std::size(kTerminationSignals)];

void TakeOverTerminationSignals()
{
    InstallEndSessionSignals();
    if (gGuardDepth.fetch_add(1) == 0) {
        const struct sigaction ours = OurAction();
        for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
            sigaction(kTerminationSignals[i], &ours, &gHandlersBeforeGuard[i]);
    }
}

void GiveBackTerminationSignals()
{
    if (gGuardDepth.load() == 1) {
        for (std::size_t i = 0; i < std::size(kTerminationSignals); ++i)
            sigaction(kTerminationSignals[i], &gHandlersBeforeGuard[i], nullptr);
    }
    gGuardDepth.fetch_sub(1);
}

} // namespace

void ForgetTerminationRequest()
{
    ::alarm(0);
    gFirstRequestAt.store(0);
    gFirstRequestSignal.store(0);
    gEndSessionRequested = 0;
}

TerminationEndsProcess::TerminationEndsProcess(int exitCode) : mPrevious(gExitCodeOnTermination)
{
    TakeOverTerminationSignals();
    gExitCodeOnTermination = exitCode;
}

TerminationEndsProcess::~TerminationEndsProcess()
{
    gExitCodeOnTermination = mPrevious;
    GiveBackTerminationSignals();
}

TerminationClosesBox::TerminationClosesBox() : mPrevious(gExitCodeOnTermination)
{
    TakeOverTerminationSignals();
    gExitCodeOnTermination = -1;
}

TerminationClosesBox::~TerminationClosesBox()
{
    gExitCodeOnTermination = mPrevious;
    GiveBackTerminationSignals();
}

namespace {

BackendKind KindFromEnvironment()
{
    const char* value = std::getenv("VORN_BACKEND");
    return (value && std::strcmp(value, "headless") == 0) ? BackendKind::Headless : BackendKind::Sdl;
}

void EnqueueForWindow(PumpState& pump, Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    if (window) {
        pump.posted.push_back({window, message, wParam, lParam});
        return;
    }
    for (Window* each : pump.windows)
        pump.posted.push_back({each, message, wParam, lParam});
}

bool IsLive(PumpState& pump, const Window* window)
{
    return std::find(pump.windows.begin(), pump.windows.end(), window) != pump.windows.end();
}

} // namespace

// ---- backend selection ----

BackendKind ActiveBackend()
{
    BackendState& state = Backends();
    std::lock_guard lock(state.mutex);
    if (!state.kindChosen) {
        state.kind = KindFromEnvironment();
        state.kindChosen = true;
    }
    return state.kind;
}

void SelectBackend(BackendKind kind)
{
    BackendState& state = Backends();
    std::lock_guard lock(state.mutex);
    if (state.kindChosen && state.kind == kind)
        return;
    if (state.impl && state.started)
        state.impl->Shutdown();
    state.impl.reset();
    state.started = false;
    state.kind = kind;
    state.kindChosen = true;
}

BackendImpl& Backend()
{
    const BackendKind kind = ActiveBackend();
    BackendState& state = Backends();
    std::lock_guard lock(state.mutex);
    if (!state.impl)
        state.impl = (kind == BackendKind::Headless) ? MakeHeadlessBackend() : MakeSdlBackend();
    return *state.impl;
}

bool InitBackend()
{
    BackendImpl& impl = Backend();
    BackendState& state = Backends();
    std::lock_guard lock(state.mutex);
    if (state.started)
        return true;
    state.error.clear();
    state.started = impl.Init(state.error);
    if (state.started)
        InstallEndSessionSignals();
    return state.started;
}

std::string LastBackendError()
{
    BackendState& state = Backends();
    std::lock_guard lock(state.mutex);
    return state.error;
}

void ShutdownBackend()
{
    BackendState& state = Backends();
    std::lock_guard lock(state.mutex);
    if (state.impl && state.started)
        state.impl->Shutdown();
    state.started = false;
}

// ---- windows ----

Window::Window(const WindowDesc& desc) : mDesc(desc) {}

Window::~Window()
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    pump.windows.erase(std::remove(pump.windows.begin(), pump.windows.end(), this), pump.windows.end());
    std::erase_if(pump.posted, [this](const Message& m) { return m.window == this; });
    if (pump.capture == this) {
        pump.capture = nullptr;
        Backend().SetCapture(nullptr);
    }
    mNative.reset();
}

std::unique_ptr<Window> CreateAppWindow(const WindowDesc& desc)
{
    if (!InitBackend())
        return nullptr;
    std::unique_ptr<Window> window(new Window(desc));
    window->mNative = Backend().CreateNative(window.get(), desc);
    if (!window->mNative)
        return nullptr;
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    pump.windows.push_back(window.get());
    return window;
}

void Window::SetProcedure(WindowProcedure procedure) { mProcedure = std::move(procedure); }
void Window::SetUserData(void* data) { mUserData = data; }
void* Window::UserData() const { return mUserData; }

void Window::Show()
{
    if (mDesc.style == WindowStyle::Hidden)
        return;
    mNative->Show();
    mVisible = true;
}

void Window::Hide()
{
    mNative->Hide();
    mVisible = false;
}

bool Window::IsVisible() const { return mVisible; }

void Window::Minimise()
{
    mNative->Minimise();
    mMinimised = true;
}

void Window::Restore()
{
    mNative->Restore();
    mMinimised = false;
}

bool Window::IsMinimised() const { return mMinimised || mNative->IsMinimised(); }
bool Window::HasFocus() const { return mNative->HasFocus(); }

bool Window::IsMaximised() const
{
    std::lock_guard lock(Pump().mutex);
    return mMaximised;
}
void Window::BringToFront() { mNative->BringToFront(); }

void Window::SetTitle(const std::wstring& title)
{
    mDesc.title = title;
    mNative->SetTitle(title);
}

void Window::SetPosition(int x, int y) { mNative->SetPosition(x, y); }
Rect32 Window::Bounds() const { return mNative->Bounds(); }
void Window::SetClientArea(const Rect32& area) { mNative->SetClientArea(area); }
WindowStyle Window::Style() const { return mDesc.style; }

void Window::SetTimer(uint32_t id, uint32_t periodMs)
{
    std::lock_guard lock(Pump().mutex);
    mTimerId = id;
    mTimerPeriod = periodMs == 0 ? 1 : periodMs;
    mTimerDue = GetTicks() + mTimerPeriod;
}

void Window::KillTimer(uint32_t id)
{
    std::lock_guard lock(Pump().mutex);
    if (mTimerId == id)
        mTimerPeriod = 0;
}

bool Window::Present(const FrameView& frame) { return mNative->Upload(frame) && mNative->ShowUploaded(); }
bool Window::Upload(const FrameView& frame) { return mNative->Upload(frame); }
bool Window::ShowUploaded() { return mNative->ShowUploaded(); }

Rect32 FitFrameInside(int areaWidth, int areaHeight, int frameWidth, int frameHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return {0, 0, std::max(areaWidth, 0), std::max(areaHeight, 0)};
    // Whichever side fills the area decides the scale; the other gets the bars.
    const int64_t byWidth = static_cast<int64_t>(areaWidth) * frameHeight;
    const int64_t byHeight = static_cast<int64_t>(areaHeight) * frameWidth;
    Rect32 r;
    if (byWidth <= byHeight) {
        r.width = areaWidth;
        r.height = static_cast<int>((byWidth + frameWidth / 2) / frameWidth);
    } else {
        r.height = areaHeight;
        r.width = static_cast<int>((byHeight + frameHeight / 2) / frameHeight);
    }
    r.x = (areaWidth - r.width) / 2;
    r.y = (areaHeight - r.height) / 2;
    return r;
}

Rect32 Window::ShownFrameRect() const
{
    int width = mDesc.width, height = mDesc.height;
    mNative->ShownSize(width, height);
    return FitFrameInside(width, height, mDesc.width, mDesc.height);
}

void Window::ShownToFramePoint(int& x, int& y) const
{
    const Rect32 shown = ShownFrameRect();
    if (shown.width <= 0 || shown.height <= 0 || (shown.width == mDesc.width && shown.height == mDesc.height &&
                                                  shown.x == 0 && shown.y == 0))
        return;
    const auto map = [](int v, int offset, int shownSize, int frameSize) {
        // The frame pixel under the shown pixel's centre; rounded toward minus infinity, so that points
        // left of or above the picture stay outside it.
        const int64_t scaled = (static_cast<int64_t>(v - offset) * 2 + 1) * frameSize;
        const int64_t divisor = static_cast<int64_t>(shownSize) * 2;
        return static_cast<int>(scaled >= 0 ? scaled / divisor : -((-scaled + divisor - 1) / divisor));
    };
    x = map(x, shown.x, shown.width, mDesc.width);
    y = map(y, shown.y, shown.height, mDesc.height);
}

// ---- messages ----

namespace {

struct CursorReading {
    Window* window;
    int x;
    int y;
};

// Runs on the pumping thread, which owns the window system's calls.
std::vector<CursorReading> ReadCursorPositions(PumpState& pump)
{
    std::vector<Window*> windows;
    {
        std::lock_guard lock(pump.mutex);
        windows = pump.windows;
    }
    std::vector<CursorReading> readings;
    for (Window* window : windows) {
        CursorReading reading{window, 0, 0};
        Backend().GetCursorPos(window, reading.x, reading.y);
        readings.push_back(reading);
    }
    return readings;
}

// A message as the window system sent it, in the coordinates of the window as it is shown: a new size
// is the window's own business (false: nothing to queue), positions map into the frame's coordinates.
bool FromWindowSystem(Message& m)
{
    switch (m.message) {
    case Msg::Size:
        if (m.wParam == SizeKind::Restored && m.lParam != 0) {
            m.window->Native()->SetShownSize(PointParamX(m.lParam), PointParamY(m.lParam));
            return false;
        }
        return true;
    case Msg::MouseMove:
    case Msg::LButtonDown:
    case Msg::LButtonUp:
    case Msg::LButtonDblClk:
    case Msg::RButtonDown:
    case Msg::RButtonUp:
    case Msg::RButtonDblClk:
    case Msg::MButtonDown:
    case Msg::MButtonUp: {
        int x = PointParamX(m.lParam), y = PointParamY(m.lParam);
        m.window->ShownToFramePoint(x, y);
        m.lParam = MakePointParam(x, y);
        return true;
    }
    default:
        return true;
    }
}

} // namespace

bool PeekMessage(Message& out)
{
    PumpState& pump = Pump();
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(pump.mutex);
        for (auto& entry : pump.hooks)
            hooks.push_back(entry.second);
    }
    for (auto& hook : hooks)
        hook();

    std::vector<Message> input;
    if (!pump.windows.empty())
        Backend().PollInput(input);
    const std::vector<CursorReading> cursor = ReadCursorPositions(pump);

    std::lock_guard lock(pump.mutex);
    for (const CursorReading& reading : cursor) {
        if (!IsLive(pump, reading.window))
            continue;
        reading.window->mPublishedCursorX = reading.x;
        reading.window->mPublishedCursorY = reading.y;
    }
    for (Message m : input) {
        if (m.window && IsLive(pump, m.window) && !FromWindowSystem(m))
            continue;
        EnqueueForWindow(pump, m.window, m.message, m.wParam, m.lParam);
    }
    if (gEndSessionRequested) {
        gEndSessionRequested = 0;
        EnqueueForWindow(pump, nullptr, Msg::EndSession, 1, 0);
    }

    if (pump.posted.empty()) {
        // Timer messages are made only when nothing else waits, and one at a time per window.
        const uint32_t now = GetTicks();
        for (Window* window : pump.windows) {
            if (window->mTimerPeriod == 0 || static_cast<int32_t>(now - window->mTimerDue) < 0)
                continue;
            window->mTimerDue = now + window->mTimerPeriod;
            pump.posted.push_back({window, Msg::Timer, window->mTimerId, 0});
        }
    }
    if (pump.posted.empty())
        return false;
    out = pump.posted.front();
    pump.posted.pop_front();
    return true;
}

MsgResult DispatchMessage(const Message& message)
{
    WindowProcedure procedure;
    {
        PumpState& pump = Pump();
        std::lock_guard lock(pump.mutex);
        if (!IsLive(pump, message.window))
            return 0;
        procedure = message.window->mProcedure;
        if (message.message == Msg::Size)
            message.window->mMaximised = message.wParam == SizeKind::Maximised;
    }
    if (procedure)
        return procedure(message.window, message.message, message.wParam, message.lParam);
    return DefaultWindowProc(message.window, message.message, message.wParam, message.lParam);
}

void PostMessage(Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    if (window && !IsLive(pump, window))
        return;
    EnqueueForWindow(pump, window, message, wParam, lParam);
}

MsgResult SendMessage(Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    return DispatchMessage({window, message, wParam, lParam});
}

MsgResult DefaultWindowProc(Window* window, uint32_t message, WParam wParam, LParam)
{
    switch (message) {
    case Msg::SysKeyDown:
        if (static_cast<int>(wParam) == Key::F4)
            PostMessage(window, Msg::Close, 0, 0);
        return 0;
    case Msg::SysCommand:
        if ((wParam & 0xFFF0) == SysCmd::Close)
            PostMessage(window, Msg::Close, 0, 0);
        return 0;
    case Msg::EraseBackground:
        return 1;
    case Msg::QueryOpen:
        return 1;
    default:
        return 0;
    }
}

uint32_t RegisterMessage(const std::string& name)
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    auto found = pump.registered.find(name);
    if (found != pump.registered.end())
        return found->second;
    const uint32_t number = Msg::FirstRegistered + static_cast<uint32_t>(pump.registered.size());
    pump.registered.emplace(name, number);
    return number;
}

void SetCapture(Window* window)
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    pump.capture = window;
    Backend().SetCapture(window);
}

void ReleaseCapture()
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    if (!pump.capture)
        return;
    pump.capture = nullptr;
    Backend().SetCapture(nullptr);
}

Window* GetCapture()
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    return pump.capture;
}

void GetCursorPos(const Window* window, int& x, int& y) { Backend().GetCursorPos(window, x, y); }

namespace {

std::function<void()>& DisplayLostHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void SetDisplayLostHandler(std::function<void()> handler) { DisplayLostHandler() = std::move(handler); }

void RunDisplayLostHandler()
{
    if (DisplayLostHandler())
        DisplayLostHandler()();
}

void GetPublishedCursorPos(const Window* window, int& x, int& y)
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    const bool live = IsLive(pump, window);
    x = live ? window->mPublishedCursorX : 0;
    y = live ? window->mPublishedCursorY : 0;
}
bool IsCursorOverWindow(const Window* window) { return Backend().IsCursorOver(window); }
Rect32 DesktopWorkArea() { return Backend().WorkArea(); }
Rect32 DesktopSize() { return Backend().DesktopSize(); }
int DesktopRefreshRate() { return Backend().RefreshRate(); }

void AddPumpHook(const void* owner, std::function<void()> hook)
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    pump.hooks.emplace_back(owner, std::move(hook));
}

void RemovePumpHook(const void* owner)
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    std::erase_if(pump.hooks, [owner](const auto& entry) { return entry.first == owner; });
}

std::vector<Window*> LiveWindows()
{
    PumpState& pump = Pump();
    std::lock_guard lock(pump.mutex);
    return pump.windows;
}

} // namespace Vorn::Platform
