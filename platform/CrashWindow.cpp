#include "platform/CrashWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "platform/fonts/PlatformFont.h"

namespace Vorn::Platform {

namespace {

constexpr int kMargin = 8;
constexpr int kButtonY = 268;
constexpr int kButtonHeight = 24;
constexpr Rect32 kMessageBox{8, 8, 384, 84};
constexpr Rect32 kReportBox{8, 92, 384, 168};
constexpr int kScrollBarWidth = 16;

constexpr uint32_t kFaceColour = 0xD4D0C8;
constexpr uint32_t kShadowColour = 0x808080;
constexpr uint32_t kLightColour = 0xFFFFFF;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kDisabledTextColour = 0x808080;

// Heights of fonts given in points at a fixed 96 dots per inch, as negative em heights.
int PointsToHeight(int points) { return -(points * 96 + 36) / 72; }

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Latin-1 and plain ASCII only reach the error stream, byte for byte; carriage returns are dropped.
void WriteWithoutReturns(int fd, const char* text, size_t length)
{
    size_t begin = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r') {
            WriteAll(fd, text + begin, i - begin);
            begin = i + 1;
        }
    }
    WriteAll(fd, text + begin, length - begin);
}

void WriteWide(int fd, const std::wstring& text)
{
    char buffer[512];
    size_t used = 0;
    for (const wchar_t c : text) {
        buffer[used++] = static_cast<uint32_t>(c) < 128 ? static_cast<char>(c) : '?';
        if (used == sizeof buffer) {
            WriteAll(fd, buffer, used);
            used = 0;
        }
    }
    WriteAll(fd, buffer, used);
}

std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

bool Inside(const Rect32& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

// Splits text into lines that fit the width, breaking at spaces where a line has them.
std::vector<std::wstring> WrapText(const SystemFont* font, const std::wstring& text, int width, bool atSpaces)
{
    std::vector<std::wstring> lines;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        while (font && line.size() > 1 && MeasureSystemText(font, line) > width) {
            size_t fit = 1;
            while (fit < line.size() && MeasureSystemText(font, line.substr(0, fit + 1)) <= width)
                ++fit;
            size_t cut = fit;
            if (atSpaces) {
                const size_t space = line.rfind(L' ', fit);
                if (space != std::wstring::npos && space > 0)
                    cut = space + 1;
            }
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
        lines.push_back(line);
        if (end == text.size())
            break;
        begin = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool IsMonospaced(const SystemFont* font) { return MeasureSystemText(font, L"iiii") == MeasureSystemText(font, L"MMMM"); }

// The report's columns line up only in a font of fixed width; where the asked face is missing and
// another face stands in for it, the system's fixed-width face is taken instead.
SystemFont* CreateMonospacedFont(int height)
{
    SystemFont* font = CreateSystemFont({"Courier New", height, FONT_WEIGHT_NORMAL});
    if (font && IsMonospaced(font))
        return font;
    SystemFont* fixed = CreateSystemFont({"monospace", height, FONT_WEIGHT_NORMAL});
    if (!fixed || !IsMonospaced(fixed)) {
        DeleteSystemFont(fixed);
        return font;
    }
    DeleteSystemFont(font);
    return fixed;
}

class CrashWindow {
public:
    explicit CrashWindow(const CrashWindowContent& content)
        : mContent(content), mButtons(CrashWindowButtons(content.offerSend, content.sendEnabled)),
          mPixels(static_cast<size_t>(kCrashWindowWidth) * kCrashWindowHeight)
    {
        mBoldFont = CreateSystemFont({"Arial", PointsToHeight(9), FONT_WEIGHT_BOLD});
        mReportFont = CreateMonospacedFont(PointsToHeight(8));
        mMessageLines = WrapText(mBoldFont, content.message, kMessageBox.width - 2 * kMargin, true);
        mReportLines = WrapText(mReportFont, Widen(content.report),
                                kReportBox.width - kScrollBarWidth - 2 * 4, false);
        mLineHeight = mReportFont ? std::max(1, GetFontMetrics(mReportFont).height) : 12;
    }
    ~CrashWindow()
    {
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        DeleteSystemFont(mBoldFont);
        DeleteSystemFont(mReportFont);
    }
    CrashWindow(const CrashWindow&) = delete;
    CrashWindow& operator=(const CrashWindow&) = delete;

    bool Open()
    {
        mWindow = SDL_CreateWindow(WideToUtf8(mContent.caption).c_str(), 64, 64, kCrashWindowWidth,
                                   kCrashWindowHeight, SDL_WINDOW_SHOWN);
        if (!mWindow)
            return false;
        SDL_RaiseWindow(mWindow);
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }

    CrashWindowResult Run()
    {
        Paint();
        while (!mDone) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 200))
                Handle(event);
        }
        return mResult;
    }

private:
    int VisibleLines() const { return (kReportBox.height - 4) / mLineHeight; }
    int MaxScroll() const { return std::max(0, static_cast<int>(mReportLines.size()) - VisibleLines()); }

    void ScrollBy(int lines)
    {
        mScroll = std::clamp(mScroll + lines, 0, MaxScroll());
        Paint();
    }

    void Finish(CrashWindowResult result)
    {
        mResult = result;
        mDone = true;
    }

    void Press(int id)
    {
        for (const CrashButton& button : mButtons)
            if (button.id == id && button.enabled)
                Finish(id == CrashButtonId::Send ? CrashWindowResult::SendRequested : CrashWindowResult::Closed);
    }

    int ButtonAt(int x, int y) const
    {
        for (const CrashButton& button : mButtons)
            if (Inside(button.bounds, x, y))
                return button.id;
        return 0;
    }

    void Handle(const SDL_Event& event)
    {
        const uint32_t ours = SDL_GetWindowID(mWindow);
        switch (event.type) {
        case SDL_QUIT:
            Finish(CrashWindowResult::Closed);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != ours)
                break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                Finish(CrashWindowResult::Closed);
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                Paint();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.windowID == ours && event.button.button == SDL_BUTTON_LEFT) {
                mPressed = ButtonAt(event.button.x, event.button.y);
                Paint();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID == ours && event.button.button == SDL_BUTTON_LEFT) {
                const int released = ButtonAt(event.button.x, event.button.y);
                const int pressed = mPressed;
                mPressed = 0;
                Paint();
                if (released != 0 && released == pressed)
                    Press(released);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.windowID == ours)
                ScrollBy(-3 * event.wheel.y);
            break;
        case SDL_KEYDOWN:
            HandleKey(event.key.keysym.sym);
            break;
        default:
            break;
        }
    }

    void HandleKey(SDL_Keycode key)
    {
        switch (key) {
        case SDLK_UP: ScrollBy(-1); break;
        case SDLK_DOWN: ScrollBy(1); break;
        case SDLK_PAGEUP: ScrollBy(-VisibleLines()); break;
        case SDLK_PAGEDOWN: ScrollBy(VisibleLines()); break;
        case SDLK_HOME: ScrollBy(-MaxScroll()); break;
        case SDLK_END: ScrollBy(MaxScroll()); break;
        case SDLK_RETURN:
        case SDLK_ESCAPE: Press(CrashButtonId::Close); break;
        default: break;
        }
    }

    // ---- drawing ----

    void Fill(const Rect32& r, uint32_t rgb)
    {
        const int x0 = std::max(0, r.x);
        const int y0 = std::max(0, r.y);
        const int x1 = std::min(kCrashWindowWidth, r.x + r.width);
        const int y1 = std::min(kCrashWindowHeight, r.y + r.height);
        for (int y = y0; y < y1; ++y)
            std::fill(&mPixels[static_cast<size_t>(y) * kCrashWindowWidth + x0],
                      &mPixels[static_cast<size_t>(y) * kCrashWindowWidth + x1], rgb);
    }

    void Frame(const Rect32& r, uint32_t topLeft, uint32_t bottomRight)
    {
        Fill({r.x, r.y, r.width, 1}, topLeft);
        Fill({r.x, r.y, 1, r.height}, topLeft);
        Fill({r.x, r.y + r.height - 1, r.width, 1}, bottomRight);
        Fill({r.x + r.width - 1, r.y, 1, r.height}, bottomRight);
    }

    void Text(const SystemFont* font, int x, int y, const std::wstring& text, uint32_t rgb, const Rect32& clip)
    {
        if (!font)
            return;
        PixelTarget target;
        target.bits = mPixels.data();
        target.width = kCrashWindowWidth;
        target.height = kCrashWindowHeight;
        target.pitch = kCrashWindowWidth * 4;
        DrawSystemText(font, target, x, y, text, rgb, {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
    }

    void PaintMessage()
    {
        const int lineHeight = mBoldFont ? GetFontMetrics(mBoldFont).height : 14;
        int y = kMessageBox.y + 4;
        for (const std::wstring& line : mMessageLines) {
            Text(mBoldFont, kMessageBox.x + kMargin, y, line, kTextColour, kMessageBox);
            y += lineHeight;
        }
    }

    void PaintReport()
    {
        Fill(kReportBox, kLightColour);
        Frame(kReportBox, kShadowColour, kLightColour);
        const Rect32 textArea{kReportBox.x + 2, kReportBox.y + 2, kReportBox.width - kScrollBarWidth - 4,
                              kReportBox.height - 4};
        int y = textArea.y;
        for (size_t i = static_cast<size_t>(mScroll); i < mReportLines.size() && y < textArea.y + textArea.height;
             ++i, y += mLineHeight)
            Text(mReportFont, textArea.x + 2, y, mReportLines[i], kTextColour, textArea);
        PaintScrollBar();
    }

    void PaintScrollBar()
    {
        const Rect32 track{kReportBox.x + kReportBox.width - kScrollBarWidth - 1, kReportBox.y + 1, kScrollBarWidth,
                           kReportBox.height - 2};
        Fill(track, 0xE8E8E8);
        const int total = std::max(1, static_cast<int>(mReportLines.size()));
        const int visible = std::min(total, VisibleLines());
        const int thumbHeight = std::max(12, track.height * visible / total);
        const int thumbY = track.y + (track.height - thumbHeight) * mScroll / std::max(1, MaxScroll());
        const Rect32 thumb{track.x, MaxScroll() == 0 ? track.y : thumbY, track.width,
                           MaxScroll() == 0 ? track.height : thumbHeight};
        Fill(thumb, kFaceColour);
        Frame(thumb, kLightColour, kShadowColour);
    }

    void PaintButton(const CrashButton& button)
    {
        const bool down = button.id == mPressed && button.enabled;
        Fill(button.bounds, kFaceColour);
        Frame(button.bounds, kTextColour, kTextColour);
        const Rect32 inner{button.bounds.x + 1, button.bounds.y + 1, button.bounds.width - 2,
                           button.bounds.height - 2};
        Frame(inner, down ? kShadowColour : kLightColour, kShadowColour);
        if (!mBoldFont)
            return;
        const int width = MeasureSystemText(mBoldFont, button.label);
        const int height = GetFontMetrics(mBoldFont).height;
        const int shift = down ? 1 : 0;
        Text(mBoldFont, button.bounds.x + (button.bounds.width - width) / 2 + shift,
             button.bounds.y + (button.bounds.height - height) / 2 + shift, button.label,
             button.enabled ? kTextColour : kDisabledTextColour, inner);
    }

    void Paint()
    {
        Fill({0, 0, kCrashWindowWidth, kCrashWindowHeight}, kFaceColour);
        PaintMessage();
        PaintReport();
        for (const CrashButton& button : mButtons)
            PaintButton(button);
        Show();
    }

    void Show()
    {
        SDL_Surface* screen = SDL_GetWindowSurface(mWindow);
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(mPixels.data(), kCrashWindowWidth,
                                                                kCrashWindowHeight, 32, kCrashWindowWidth * 4,
                                                                SDL_PIXELFORMAT_RGB888);
        if (screen && frame) {
            SDL_BlitSurface(frame, nullptr, screen, nullptr);
            SDL_UpdateWindowSurface(mWindow);
        }
        if (frame)
            SDL_FreeSurface(frame);
    }

    const CrashWindowContent& mContent;
    std::vector<CrashButton> mButtons;
    std::vector<uint32_t> mPixels;
    std::vector<std::wstring> mMessageLines;
    std::vector<std::wstring> mReportLines;
    SystemFont* mBoldFont = nullptr;
    SystemFont* mReportFont = nullptr;
    SDL_Window* mWindow = nullptr;
    int mLineHeight = 12;
    int mScroll = 0;
    int mPressed = 0;
    bool mDone = false;
    CrashWindowResult mResult = CrashWindowResult::Closed;
};

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

std::vector<CrashButton> CrashWindowButtons(bool offerSend, bool sendEnabled)
{
    const int width = offerSend ? 188 : 384;
    std::vector<CrashButton> buttons;
    int x = kMargin;
    if (offerSend) {
        buttons.push_back({CrashButtonId::Send, L"Send Report", {x, kButtonY, width, kButtonHeight}, sendEnabled});
        x += width + kMargin;
    }
    buttons.push_back({CrashButtonId::Close, L"Close Now", {x, kButtonY, width, kButtonHeight}, true});
    return buttons;
}

void WriteCrashTextToStderr(const CrashWindowContent& content)
{
    WriteWide(STDERR_FILENO, content.caption);
    WriteAll(STDERR_FILENO, "\n", 1);
    WriteWide(STDERR_FILENO, content.message);
    WriteAll(STDERR_FILENO, "\n\n", 2);
    WriteWithoutReturns(STDERR_FILENO, content.report.data(), content.report.size());
    WriteAll(STDERR_FILENO, "\n", 1);
}

CrashWindowResult ShowCrashWindow(const CrashWindowContent& content)
{
    if (ActiveBackend() == BackendKind::Headless || !StartVideo()) {
        WriteCrashTextToStderr(content);
        return CrashWindowResult::Closed;
    }
    CrashWindow window(content);
    if (!window.Open()) {
        WriteCrashTextToStderr(content);
        return CrashWindowResult::Closed;
    }
    return window.Run();
}

std::string MultimediaLibraryVersion()
{
    SDL_version linked;
    SDL_GetVersion(&linked);
    char text[32];
    std::snprintf(text, sizeof text, "SDL %d.%d.%d", linked.major, linked.minor, linked.patch);
    return text;
}

} // namespace Vorn::Platform
