// The backend of automated runs: no window system at all. Windows keep their state and the
// last presented frame in memory; message-box answers and the clipboard are scripted.

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
    std::vector<Message> input;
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
    // No frame around a headless window.
    void SetClientArea(const Rect32& area) override
    {
        mBounds = {std::max(area.x, 0), std::max(area.y, 0), area.width, area.height};
    }
    bool HasFocus() const override
    {
        std::lock_guard lock(State().mutex);
        return State().windowsFocused;
    }
    bool Upload(const FrameView& frame) override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        Headless::FrameCopy& copy = state.frames[mOwner];
        const bool same = frame.origin != nullptr && frame.origin == mOrigin && copy.width == frame.width &&
                          copy.height == frame.height && frame.format == mFormat;
        copy.width = frame.width;
        copy.height = frame.height;
        mOrigin = frame.origin;
        mFormat = frame.format;
        copy.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
        if (frame.pixels == nullptr) {
            std::fill(copy.pixels.begin(), copy.pixels.end(), 0u);
            mOrigin = nullptr;
            return true;
        }
        const int left = same ? std::max(frame.changedLeft, 0) : 0;
        const int right = same ? std::min(frame.changedRight, frame.width) : frame.width;
        const int top = same && left < right ? std::max(frame.changedTop, 0) : 0;
        const int bottom = same ? (left < right ? std::min(frame.changedBottom, frame.height) : 0) : frame.height;
        copy.rowsTaken += std::max(bottom - top, 0);
        copy.pixelsTaken += static_cast<long long>(std::max(bottom - top, 0)) * std::max(right - left, 0);
        const int bytes = frame.format == FrameFormat::X888 ? 4 : 2;
        // One pass from the source's rows into the kept copy, a band at a time as the source readies
        // them: every test frame passes through here.
        const int band = FrameView::BandRows(frame.width * (frame.format == FrameFormat::X888 ? 4 : 2));
        for (int bandTop = top; bandTop < bottom; bandTop += band) {
            const int bandBottom = std::min(bottom, bandTop + band);
            frame.PrepareRows(bandTop, bandBottom);
            for (int y = bandTop; y < bandBottom; ++y) {
                const auto* row = static_cast<const uint8_t*>(frame.pixels) +
                                  static_cast<size_t>(y) * static_cast<size_t>(frame.pitchBytes) +
                                  static_cast<size_t>(left) * bytes;
                uint32_t* out =
                    copy.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width) + left;
                ConvertRow(row, frame.format, right - left, out);
            }
        }
        return true;
    }
    bool ShowUploaded() override
    {
        HeadlessState& state = State();
        std::lock_guard lock(state.mutex);
        Headless::FrameCopy& copy = state.frames[mOwner];
        copy.shownWidth = mShownWidth;
        copy.shownHeight = mShownHeight;
        copy.shown = FitFrameInside(mShownWidth, mShownHeight, copy.width, copy.height);
        ++copy.presentCount;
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
    static void ConvertRow(const uint8_t* row, FrameFormat format, int width, uint32_t* out)
    {
        switch (format) {
        case FrameFormat::X888:
            // Kept as they are; the unused top byte is cleared when a test reads the frame.
            std::memcpy(out, row, static_cast<size_t>(width) * 4);
            break;
        case FrameFormat::R5G6B5:
        case FrameFormat::X1R5G5B5: {
            const uint32_t* widen = WidenTable(format);
            int x = WidenSixteen(row, format == FrameFormat::R5G6B5, width, out);
            for (; x < width; ++x) {
                uint16_t v;
                std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
                out[x] = widen[v];
            }
            break;
        }
        }
    }
    // Eight pixels at a time, the same widening as the table's; returns how many pixels it did.
    static int WidenSixteen(const uint8_t* row, bool is565, int width, uint32_t* out)
    {
        int x = 0;
#if defined(__SSE2__)
        const __m128i five = _mm_set1_epi16(0x1F);
        const __m128i greenMask = _mm_set1_epi16(is565 ? 0x3F : 0x1F);
        for (; x + 8 <= width; x += 8) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<size_t>(x) * 2));
            __m128i r = is565 ? _mm_srli_epi16(p, 11) : _mm_and_si128(_mm_srli_epi16(p, 10), five);
            __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), greenMask);
            __m128i b = _mm_and_si128(p, five);
            r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
            g = is565 ? _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4))
                      : _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
            b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
            const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r));
        }
#else
        (void)row;
        (void)is565;
        (void)width;
        (void)out;
#endif
        return x;
    }
    // 16-bit pixel to 0x00RRGGBB, each channel widened by repeating its top bits.
    static const uint32_t* WidenTable(FrameFormat format)
    {
        static const std::vector<uint32_t> tables[2] = {MakeWidenTable(true), MakeWidenTable(false)};
        return tables[format == FrameFormat::R5G6B5 ? 0 : 1].data();
    }
    static std::vector<uint32_t> MakeWidenTable(bool is565)
    {
        std::vector<uint32_t> table(65536);
        const int greenBits = is565 ? 6 : 5;
        for (uint32_t v = 0; v < 65536; ++v) {
            const uint32_t b = v & 0x1F;
            const uint32_t g = (v >> 5) & ((1u << greenBits) - 1);
            const uint32_t r = (v >> (5 + greenBits)) & 0x1F;
            const uint32_t r8 = (r << 3) | (r >> 2);
            const uint32_t g8 = greenBits == 6 ? ((g << 2) | (g >> 4)) : ((g << 3) | (g >> 2));
            const uint32_t b8 = (b << 3) | (b >> 2);
            table[v] = r8 << 16 | g8 << 8 | b8;
        }
        return table;
    }

    Window* mOwner;
    Rect32 mBounds;
    int mShownWidth = mBounds.width;
    int mShownHeight = mBounds.height;
    const void* mOrigin = nullptr;
    FrameFormat mFormat = FrameFormat::X888;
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
    void PollInput(std::vector<Message>& out) override
    {
        std::vector<Message> input;
        {
            std::lock_guard lock(State().mutex);
            input.swap(State().input);
        }
        const std::vector<Window*> live = LiveWindows();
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
        const std::vector<Window*> live = LiveWindows();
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
        } else if (answer == Headless::kWindowClosedWhileShown) {
            // As the window system would deliver it, once the program reads its events again.
            if (owner)
                state.input.push_back({owner, Msg::Close, 0, 0});
            else
                for (Window* window : live)
                    state.input.push_back({window, Msg::Close, 0, 0});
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

void PushWindowSystemMessage(Window* window, uint32_t message, WParam wParam, LParam lParam)
{
    std::lock_guard lock(State().mutex);
    State().input.push_back({window, message, wParam, lParam});
}

FrameCopy LastFrame(const Window* window)
{
    std::lock_guard lock(State().mutex);
    auto found = State().frames.find(window);
    if (found == State().frames.end())
        return FrameCopy{};
    FrameCopy copy = found->second;
    for (uint32_t& pixel : copy.pixels)
        pixel &= 0xFFFFFFu;
    return copy;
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
    state.input.clear();
}

void SetWindowsFocused(bool focused)
{
    std::lock_guard lock(State().mutex);
    State().windowsFocused = focused;
}

} // namespace Headless

} // namespace Vorn::Platform
