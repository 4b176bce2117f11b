// The backend of automated runs: no window system at all. Windows keep their state and the
// last presented frame in memory; message-box answers and the clipboard are scripted.

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <csignal>

#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/display/KeptFrame.h"
#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

namespace {

// A window's last frame as it keeps it, and what a test reads of it.
struct KeptWindowFrame {
    KeptFrame frame;
    int presentCount = 0;
    // Running totals over every Upload of the window; they last as long as the entry, which the
    // native window's destructor erases.
    long long rowsTaken = 0;
    long long pixelsTaken = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    // Where ShowUploaded fitted the frame inside the shown size, as FitFrameInside computed it.
    Rect32 shown;
};

// Everything the backend and the test controls share; every reader and writer below locks the one
// mutex before touching any field.
struct HeadlessState {
    std::mutex mutex;
    std::deque<int> answers;
    std::vector<Headless::ShownMessageBox> shown;
    std::string clipboard;
    int cursorX = 0;
    int cursorY = 0;
    bool cursorOver = false;
    // These defaults must match what Reset writes back: a 1920 by 1080 desktop whose work area is
    // 40 rows shorter, with a refresh rate of 100.
    Rect32 desktop{0, 0, 1920, 1080};
    Rect32 workArea{0, 0, 1920, 1040};
    int refreshRate = 100;
    bool windowsFocused = true;
    // Keyed by the owning Window, so a test looks a frame up with the pointer it holds; an entry
    // is made by the first Upload or ShowUploaded.
    std::map<const Window*, KeptWindowFrame> frames;
    // Messages waiting for the next PollInput, kept in the order they were pushed.
    std::vector<Message> input;
};

// A function-local static, so the state is built on first use, whether the backend or a test gets
// there first.
HeadlessState& State()
{
    static HeadlessState state;
    return state;
}

class HeadlessWindow : public NativeWindow {
public:
    HeadlessWindow(Window* owner, const WindowDesc& desc)
        : mOwner(owner), mBounds{desc.x < 0 ? 0 : desc.x, desc.y < 0 ? 0 : desc.y, desc.width, desc.height}
    {
    }
    ~HeadlessWindow() override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        // With the entry gone, LastFrame for this window returns an empty FrameCopy.
        state.frames.erase(mOwner);
    }
    void Show() override {}
    void Hide() override {}
    void Minimise() override {}
    void Restore() override {}
    void BringToFront() override {}
    void SetTitle(const std::wstring&) override {}
    void SetPosition(int x, int y) override
    {
        mBounds.x = x;
        mBounds.y = y;
    }
    Rect32 Bounds() const override { return mBounds; }
    // No frame around a headless window.
    void SetClientArea(const Rect32& area) override
    {
        // Clamped as in the constructor: {-10, 20, 640, 480} becomes {0, 20, 640, 480}.
        mBounds = {std::max(area.x, 0), std::max(area.y, 0), area.width, area.height};
    }
    bool HasFocus() const override
    {
        std::lock_guard lock(State().mutex);
        // The same answer for every window, from the one flag that SetWindowsFocused sets.
        return State().windowsFocused;
    }
    bool Upload(const FrameView& frame) override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        // operator[] creates the entry on the window's first Upload.
        KeptWindowFrame& kept = state.frames[mOwner];
        // Rows are kept as the source has them (16-bit rows stay 16-bit; the display's primary surface
        // only viewed) and widened only when a test reads the frame: every test frame passes through here.
        kept.frame.Take(frame);
        // The counts are added to the totals before ClearPending, so each Upload contributes only
        // what its own frame took.
        kept.rowsTaken += kept.frame.RowsTaken();
        kept.pixelsTaken += kept.frame.PixelsTaken();
        kept.frame.ClearPending();
        return true;
    }
    bool ShowUploaded() override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        KeptWindowFrame& kept = state.frames[mOwner];
        // The shown size is recorded at present time, so a later SetShownSize appears in LastFrame
        // only after the next ShowUploaded.
        kept.shownWidth = mShownWidth;
        kept.shownHeight = mShownHeight;
        kept.shown = FitFrameInside(mShownWidth, mShownHeight, kept.frame.Width(), kept.frame.Height());
        ++kept.presentCount;
        return true;
    }
    void ShownSize(int& width, int& height) const override
    {
        width = mShownWidth;
        height = mShownHeight;
    }
    void SetShownSize(int width, int height) override
    {
        mShownWidth = width;
        mShownHeight = height;
    }

private:
    Window* mOwner;
    Rect32 mBounds;
    // These default initialisers read mBounds, which works only because mBounds is declared, and
    // so initialised, before them; the shown size starts as the window's size.
    int mShownWidth = mBounds.width;
    int mShownHeight = mBounds.height;
};

// The answer a box gives when no scripted answer is queued: Yes for the yes/no button sets and Ok
// for the rest, with the low four flag bits picking the set.
int FirstButton(uint32_t flags)
{
    switch (flags & 0x0F) {
    case MessageBoxFlag::YesNo:
    case MessageBoxFlag::YesNoCancel:
        return MessageBoxAnswer::Yes;
    default:
        return MessageBoxAnswer::Ok;
    }
}

// The button that closing the box stands for.
int EscapeButton(uint32_t flags)
{
    // A YesNo box that is closed gives No, an OkCancel or YesNoCancel box gives Cancel, and any
    // other box gives Ok.
    switch (flags & 0x0F) {
    case MessageBoxFlag::YesNo:
        return MessageBoxAnswer::No;
    case MessageBoxFlag::YesNoCancel:
    case MessageBoxFlag::OkCancel:
        return MessageBoxAnswer::Cancel;
    default:
        return MessageBoxAnswer::Ok;
    }
}

class HeadlessBackend : public BackendImpl {
public:
    bool Init(std::string&) override { return true; }
    void Shutdown() override {}
    std::unique_ptr<NativeWindow> CreateNative(Window* owner, const WindowDesc& desc) override
    {
        return std::make_unique<HeadlessWindow>(owner, desc);
    }
    void PollInput(std::vector<Message>& out) override
    {
        // The queue is swapped out under the lock and filtered without it, so LiveWindows is never
        // called with the state mutex held.
        std::vector<Message> input;
        {
            std::lock_guard lock(State().mutex);
            input.swap(State().input);
        }
        const std::vector<Window*> live = LiveWindows();
        // Messages for a window destroyed after they were pushed are dropped, so callers get
        // messages only for windows that still exist.
        for (const Message& m : input)
            if (std::find(live.begin(), live.end(), m.window) != live.end())
                out.push_back(m);
    }
    void SetCapture(Window*) override {}
    void GetCursorPos(const Window*, int& x, int& y) override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        x = state.cursorX;
        y = state.cursorY;
    }
    bool IsCursorOver(const Window*) override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        return state.cursorOver;
    }
    Rect32 WorkArea() override
    {
        std::lock_guard lock(State().mutex);
        return State().workArea;
    }
    Rect32 DesktopSize() override
    {
        std::lock_guard lock(State().mutex);
        return State().desktop;
    }
    int RefreshRate() override
    {
        std::lock_guard lock(State().mutex);
        return State().refreshRate;
    }
    void MakeNativeCursor(CursorShape&) override {}
    void FreeNativeCursor(CursorShape&) override {}
    void ShowCursor(CursorShape*) override {}
    int MessageBox(Window* owner, const std::wstring& text, const std::wstring& caption, uint32_t flags) override
    {
        // Taken before the lock; the close case queues a Close for every live window when the box
        // has no owner.
        const std::vector<Window*> live = LiveWindows();
        HeadlessState& state = State();
        std::unique_lock lock(state.mutex);
        // Scripted answers are used first in, first out, one per box; when the queue is empty the
        // box answers with its first button.
        int answer = FirstButton(flags);
        if (!state.answers.empty()) {
            answer = state.answers.front();
            state.answers.pop_front();
        }
        if (answer == Headless::kTerminatedWhileShown) {
            // As a session ending while the box waits: the signal arrives, and the box is gone.
            lock.unlock();
            // raise runs the handler before it returns, and the state mutex is not recursive, so
            // it is released first to let a handler reach this state.
            std::raise(SIGTERM);
            lock.lock();
            // The sentinel is replaced, so both the caller and the recorded box see a real button.
            answer = EscapeButton(flags);
        } else if (answer == Headless::kWindowClosedWhileShown) {
            // As the window system would deliver it, once the program reads its events again.
            if (owner)
                state.input.push_back({owner, Msg::Close, 0, 0});
            else
                for (Window* window : live)
                    state.input.push_back({window, Msg::Close, 0, 0});
            answer = EscapeButton(flags);
        }
        // Every box is recorded with the answer it actually returned, for TakeShownMessageBoxes.
        state.shown.push_back({text, caption, flags, answer});
        return answer;
    }
    bool SetClipboard(const std::string& text) override
    {
        std::lock_guard lock(State().mutex);
        State().clipboard = text;
        return true;
    }
    std::string GetClipboard() override
    {
        std::lock_guard lock(State().mutex);
        return State().clipboard;
    }
};

} // namespace

std::unique_ptr<BackendImpl> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

namespace Headless {

void PushMessageBoxAnswer(int answer)
{
    std::lock_guard lock(State().mutex);
    // Queued behind earlier answers; each MessageBox call takes one.
    State().answers.push_back(answer);
}

std::vector<ShownMessageBox> TakeShownMessageBoxes()
{
    std::lock_guard lock(State().mutex);
    std::vector<ShownMessageBox> shown;
    // Hands back the recorded boxes and leaves the list empty, so each call sees only the boxes
    // shown since the previous one.
    shown.swap(State().shown);
    return shown;
}

void SetCursorPos(int x, int y, bool overWindow)
{
    std::lock_guard lock(State().mutex);
    State().cursorX = x;
    State().cursorY = y;
    State().cursorOver = overWindow;
}

void SetDesktop(const Rect32& size, const Rect32& workArea, int refreshRate)
{
    std::lock_guard lock(State().mutex);
    State().desktop = size;
    State().workArea = workArea;
    State().refreshRate = refreshRate;
}

void PushWindowSystemMessage(Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    std::lock_guard lock(State().mutex);
    // The window is not checked here; PollInput drops the message if the window is gone by the
    // time it runs.
    State().input.push_back({window, message, wParam, lParam});
}

FrameCopy LastFrame(const Window* window)
{
    // A frame that views its source's pixels is read under the source's lock, which is taken before the
    // state's (the order of a present); the frame may have come from another source meanwhile.
    std::shared_ptr<std::recursive_mutex> guard;
    std::unique_lock<std::recursive_mutex> pixels;
    std::unique_lock<std::mutex> lock(State().mutex);
    auto found = State().frames.find(window);
    // Loops until the guard held is the one the current frame has. On the first pass nothing is
    // held, so a frame viewing source A makes it drop the state lock, lock A, relock and look
    // again; if the frame now has guard B, the same is done for B. A frame with no guard ends the
    // loop at once.
    while (found != State().frames.end() && found->second.frame.Guard() != guard) {
        std::shared_ptr<std::recursive_mutex> next = found->second.frame.Guard();
        lock.unlock();
        // The old source's lock is released before the next one is taken, so at most one source
        // lock is held at a time.
        pixels = {};
        guard = std::move(next);
        if (guard)
            pixels = std::unique_lock(*guard);
        lock.lock();
        found = State().frames.find(window);
    }
    // A window that never uploaded, or whose native side was destroyed, gives an all-zero copy.
    if (found == State().frames.end())
        return FrameCopy{};
    const KeptWindowFrame& kept = found->second;
    FrameCopy copy;
    copy.width = kept.frame.Width();
    copy.height = kept.frame.Height();
    copy.presentCount = kept.presentCount;
    copy.rowsTaken = kept.rowsTaken;
    copy.pixelsTaken = kept.pixelsTaken;
    copy.shownWidth = kept.shownWidth;
    copy.shownHeight = kept.shownHeight;
    copy.shown = kept.shown;
    // Rows are read at the frame's pitch but written packed: width 4 and height 2 give 8 pixels,
    // with row 1 starting at pixel 4.
    copy.pixels.resize(static_cast<size_t>(copy.width) * static_cast<size_t>(copy.height));
    for (int y = 0; y < copy.height; ++y)
        FrameRowToX888(kept.frame.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(kept.frame.PitchBytes()),
                       kept.frame.Format(), copy.width, copy.pixels.data() + static_cast<size_t>(y) * copy.width);
    // The top byte is cleared, so every pixel compares as 0x00RRGGBB whatever the conversion left
    // there.
    for (uint32_t& pixel : copy.pixels)
        pixel &= 0xFFFFFFu;
    return copy;
}

void Reset()
{
    HeadlessState& state = State();
    std::lock_guard lock(state.mutex);
    // The kept frames are left alone: they go only when their windows' native sides are destroyed.
    state.answers.clear();
    state.shown.clear();
    state.clipboard.clear();
    state.cursorX = state.cursorY = 0;
    state.cursorOver = false;
    state.desktop = {0, 0, 1920, 1080};
    state.workArea = {0, 0, 1920, 1040};
    state.refreshRate = 100;
    state.windowsFocused = true;
    state.input.clear();
}

void SetWindowsFocused(bool focused)
{
    std::lock_guard lock(State().mutex);
    State().windowsFocused = focused;
}

} // namespace Headless

} // namespace Vorn::Platform
