// The backend of automated runs: no window system at all. Windows keep their state and the
// last presented frame in memory; message-box answers and the clipboard are scripted.

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <csignal>

#include "platform/Dialogs.h"
#include "platform/Headless.h"
#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

namespace {

struct HeadlessState {
    std::mutex mutex;
    std::deque<int> answers;
    std::vector<Headless::ShownMessageBox> shown;
    std::string clipboard;
    int cursorX = 0;
    int cursorY = 0;
    bool cursorOver = false;
    Rect32 desktop{0, 0, 1920, 1080};
    Rect32 workArea{0, 0, 1920, 1040};
    int refreshRate = 100;
    bool windowsFocused = true;
    std::map<const Window*, Headless::FrameCopy> frames;
};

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
    bool HasFocus() const override
    {
        std::lock_guard lock(State().mutex);
        return State().windowsFocused;
    }
    bool Present(const FrameView& frame) override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        Headless::FrameCopy& copy = state.frames[mOwner];
        copy.width = frame.width;
        copy.height = frame.height;
        const size_t rowBytes = static_cast<size_t>(frame.width) * sizeof(uint32_t);
        copy.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
        if (frame.pixels == nullptr) {
            std::fill(copy.pixels.begin(), copy.pixels.end(), 0u);
        } else {
            // Whole rows by block copy: every test frame passes through here.
            for (int y = 0; y < frame.height; ++y) {
                const auto* row = reinterpret_cast<const uint8_t*>(frame.pixels) +
                                  static_cast<size_t>(y) * static_cast<size_t>(frame.pitchBytes);
                std::memcpy(copy.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width), row, rowBytes);
            }
        }
        ++copy.presentCount;
        return true;
    }

private:
    Window* mOwner;
    Rect32 mBounds;
};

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
    void PollInput(std::vector<Message>&) override {}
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
    int MessageBox(Window*, const std::wstring& text, const std::wstring& caption, uint32_t flags) override
    {
        HeadlessState& state = State();
        std::unique_lock lock(state.mutex);
        int answer = FirstButton(flags);
        if (!state.answers.empty()) {
            answer = state.answers.front();
            state.answers.pop_front();
        }
        if (answer == Headless::kTerminatedWhileShown) {
            // As a session ending while the box waits: the signal arrives, and the box is gone.
            lock.unlock();
            std::raise(SIGTERM);
            lock.lock();
            answer = EscapeButton(flags);
        }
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
    State().answers.push_back(answer);
}

std::vector<ShownMessageBox> TakeShownMessageBoxes()
{
    std::lock_guard lock(State().mutex);
    std::vector<ShownMessageBox> shown;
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

FrameCopy LastFrame(const Window* window)
{
    std::lock_guard lock(State().mutex);
    auto found = State().frames.find(window);
    return found == State().frames.end() ? FrameCopy{} : found->second;
}

void Reset()
{
    HeadlessState& state = State();
    std::lock_guard lock(state.mutex);
    state.answers.clear();
    state.shown.clear();
    state.clipboard.clear();
    state.cursorX = state.cursorY = 0;
    state.cursorOver = false;
    state.desktop = {0, 0, 1920, 1080};
    state.workArea = {0, 0, 1920, 1040};
    state.refreshRate = 100;
    state.windowsFocused = true;
}

void SetWindowsFocused(bool focused)
{
    std::lock_guard lock(State().mutex);
    State().windowsFocused = focused;
}

} // namespace Headless

} // namespace Vorn::Platform
