/*
 * Draws the crash, details and progress windows straight on SDL, painting each into a software
 * pixel buffer that is copied to the window surface on every repaint. PlainWindow owns the SDL
 * window and a loop that waits for events, routes those for its own window to virtual hooks, and
 * calls OnTick about every 20 ms until Finish is called. Each subclass builds its buttons and
 * fonts in its constructor, wraps its texts once, and paints them before the base draws the
 * buttons on top. The public functions fall back to the standard error stream, or return at once,
 * when the backend is headless, video cannot start or the window cannot open.
 */
#include "platform/CrashWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <unistd.h>

#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "platform/TerminalText.h"
#include "platform/fonts/PlatformFont.h"

namespace Vorn::Platform {

namespace {

constexpr int kMargin = 8;
// The buttons sit at 268, below the report box, which ends at 92 + 168 = 260.
constexpr int kButtonY = 268;
constexpr int kButtonHeight = 24;
constexpr Rect32 kMessageBox{8, 8, 384, 84};
constexpr Rect32 kReportBox{8, 92, 384, 168};
constexpr int kScrollBarWidth = 16;

// Colours are 0xRRGGBB, the layout of each pixel in the RGB888 surface that Show builds over the
// canvas.
constexpr uint32_t kFaceColour = 0xD4D0C8;
constexpr uint32_t kShadowColour = 0x808080;
constexpr uint32_t kLightColour = 0xFFFFFF;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kDisabledTextColour = 0x808080;

// Heights of fonts given in points at a fixed 96 dots per inch, as negative em heights.
int PointsToHeight(int points) { return -(points * 96 + 36) / 72; }

// The report names the program, its threads and what the program put in its header, and reaches the
// error stream as a terminal may be given it; carriage returns are dropped.
void WriteWithoutReturns(int fd, const char* text, size_t length)
{
    // Each '\r' ends a chunk and is itself skipped: "a\r\nb" goes out as "a", then "\nb".
    size_t begin = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\r') {
            WriteTerminalText(fd, std::string_view(text + begin, i - begin), LineBreaks::Kept);
            begin = i + 1;
        }
    }
    WriteTerminalText(fd, std::string_view(text + begin, length - begin), LineBreaks::Kept);
}

// ASCII only, through a buffer of its own: the signal handler allocates nothing.
void WriteWide(int fd, const std::wstring& text)
{
    // Characters at or above 128 become '?'. The fixed buffer is flushed each time it fills, so
    // text of any length goes out without allocating; the last write may be empty.
    char buffer[512];
    size_t used = 0;
    for (const wchar_t c : text) {
        buffer[used++] = static_cast<uint32_t>(c) < 128 ? static_cast<char>(c) : '?';
        if (used == sizeof buffer) {
            WriteTerminalText(fd, std::string_view(buffer, used), LineBreaks::Kept);
            used = 0;
        }
    }
    WriteTerminalText(fd, std::string_view(buffer, used), LineBreaks::Kept);
}

// Each byte becomes the code point of the same value, which is a Latin-1 decode; going through
// unsigned char turns 0xE9 into U+00E9 rather than a negative value.
std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

// Half-open bounds: x equal to r.x + r.width is already outside.
bool Inside(const Rect32& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

// Splits text into lines that fit the width, breaking at spaces where a line has them.
std::vector<std::wstring> WrapText(const SystemFont* font, const std::wstring& text, int width, bool atSpaces)
{
    std::vector<std::wstring> lines;
    size_t begin = 0;
    // Allowing begin to equal the size lets a text that ends in a line feed yield a last, empty
    // segment; the loop ends only through the break below.
    while (begin <= text.size()) {
        size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // The size check stops a single character that is wider than the box from looping forever;
        // it goes out on a line of its own. Without a font, lines split only at line feeds.
        while (font && line.size() > 1 && MeasureSystemText(font, line) > width) {
            // fit counts the leading characters that fit, and is at least 1 even when the first
            // character alone is too wide.
            size_t fit = 1;
            while (fit < line.size() && MeasureSystemText(font, line.substr(0, fit + 1)) <= width)
                ++fit;
            size_t cut = fit;
            if (atSpaces) {
                // rfind starting at fit also accepts a space that is the first character that did
                // not fit. The cut falls after the space, so the space ends the line. A space at
                // position 0 is ignored, so no empty line is produced.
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
    // Trailing empty lines are dropped, so "abc\n" wraps to the single line "abc".
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Equal widths for four narrow and four wide letters are taken as a fixed-width face.
bool IsMonospaced(const SystemFont* font) { return MeasureSystemText(font, L"iiii") == MeasureSystemText(font, L"MMMM"); }

// The report's columns line up only in a font of fixed width; where the asked face is missing and
// another face stands in for it, the system's fixed-width face is taken instead.
SystemFont* CreateMonospacedFont(int height)
{
    // Courier New is kept when it is fixed-width. Otherwise "monospace" is tried, and when that
    // face is missing or not fixed-width either, the first font, possibly null, is returned.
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

// Pixels of one window, drawn in the look of the system's plain dialog controls.
class Canvas {
public:
    // One uint32_t per pixel, row by row, so a row is width * 4 bytes.
    Canvas(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height) {}

    void Fill(const Rect32& r, uint32_t rgb)
    {
        // The rectangle is clipped to the canvas, so only the part that overlaps it is written.
        const int x0 = std::max(0, r.x);
        const int y0 = std::max(0, r.y);
        const int x1 = std::min(mWidth, r.x + r.width);
        const int y1 = std::min(mHeight, r.y + r.height);
        for (int y = y0; y < y1; ++y)
            std::fill(&mPixels[static_cast<size_t>(y) * mWidth + x0], &mPixels[static_cast<size_t>(y) * mWidth + x1],
                      rgb);
    }

    // One-pixel border: top and left edges in the first colour, bottom and right in the second.
    // Shadow on the top-left gives the sunken look.
    void Frame(const Rect32& r, uint32_t topLeft, uint32_t bottomRight)
    {
        Fill({r.x, r.y, r.width, 1}, topLeft);
        Fill({r.x, r.y, 1, r.height}, topLeft);
        Fill({r.x, r.y + r.height - 1, r.width, 1}, bottomRight);
        Fill({r.x + r.width - 1, r.y, 1, r.height}, bottomRight);
    }

    // The text is drawn straight into the canvas buffer. The clip changes from x, y, width, height
    // to left, top, right, bottom edges.
    void Text(const SystemFont* font, int x, int y, const std::wstring& text, uint32_t rgb, const Rect32& clip)
    {
        if (!font)
            return;
        PixelTarget target;
        target.bits = mPixels.data();
        target.width = mWidth;
        target.height = mHeight;
        target.pitch = mWidth * 4;
        DrawSystemText(font, target, x, y, text, rgb, {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
    }

    // A sunken white box, as an edit control draws itself.
    void Box(const Rect32& r)
    {
        Fill(r, kLightColour);
        Frame(r, kShadowColour, kLightColour);
    }

    // A disabled button is never drawn pressed. The black outer frame is fixed; the inner frame
    // swaps light for shadow when the button is down, and the label, centred by its measured size,
    // moves one pixel right and down.
    void Button(const CrashButton& button, const SystemFont* font, bool down)
    {
        down = down && button.enabled;
        Fill(button.bounds, kFaceColour);
        Frame(button.bounds, kTextColour, kTextColour);
        const Rect32 inner{button.bounds.x + 1, button.bounds.y + 1, button.bounds.width - 2, button.bounds.height - 2};
        Frame(inner, down ? kShadowColour : kLightColour, kShadowColour);
        if (!font)
            return;
        const int width = MeasureSystemText(font, button.label);
        const int height = GetFontMetrics(font).height;
        const int shift = down ? 1 : 0;
        Text(font, button.bounds.x + (button.bounds.width - width) / 2 + shift,
             button.bounds.y + (button.bounds.height - height) / 2 + shift, button.label,
             button.enabled ? kTextColour : kDisabledTextColour, inner);
    }

    // The surface is built over the canvas pixels and blitted onto the window surface. Only the
    // wrapper is freed afterwards; the pixels stay with the canvas.
    void Show(SDL_Window* window)
    {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(mPixels.data(), mWidth, mHeight, 32, mWidth * 4,
                                                                SDL_PIXELFORMAT_RGB888);
        if (screen && frame) {
            SDL_BlitSurface(frame, nullptr, screen, nullptr);
            SDL_UpdateWindowSurface(window);
        }
        if (frame)
            SDL_FreeSurface(frame);
    }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

private:
    int mWidth;
    int mHeight;
    std::vector<uint32_t> mPixels;
};

// Owns its SystemFont and deletes it on destruction; copying is deleted so that no font is deleted
// twice.
class Font {
public:
    Font(const char* face, int points, int weight) : mFont(CreateSystemFont({face, PointsToHeight(points), weight})) {}
    explicit Font(SystemFont* font) : mFont(font) {}
    ~Font() { DeleteSystemFont(mFont); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    const SystemFont* Get() const { return mFont; }
    // The 12-pixel fallback when no font could be made, and the floor of 1, keep the line loops
    // advancing and the divisions by line height off zero.
    int LineHeight() const { return mFont ? std::max(1, GetFontMetrics(mFont).height) : 12; }

private:
    SystemFont* mFont;
};

// One window of its own with buttons, run by its own loop until it finishes. Timer ticks come every
// 20 ms while it runs.
class PlainWindow {
public:
    PlainWindow(std::wstring caption, int x, int y, int width, int height)
        : mCaption(std::move(caption)), mX(x), mY(y), mCanvas(width, height)
    {
    }
    virtual ~PlainWindow()
    {
        if (mWindow)
            SDL_DestroyWindow(mWindow);
    }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    // The cursor is reset to the default one and shown, whatever state it was left in before the
    // crash.
    bool Open()
    {
        mWindow = SDL_CreateWindow(WideToUtf8(mCaption).c_str(), mX, mY, mCanvas.Width(), mCanvas.Height(),
                                   SDL_WINDOW_SHOWN);
        if (!mWindow)
            return false;
        SDL_RaiseWindow(mWindow);
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }

    // Waiting at most one tick lets OnTick run about every 20 ms even without input. The signed
    // difference survives the wrap of the tick count: with nextTick 0xFFFFFFF0 and now 0x00000004
    // it is 20, so the tick fires.
    void Run()
    {
        Repaint();
        uint32_t nextTick = SDL_GetTicks() + kTickMs;
        while (!mDone) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(kTickMs)))
                Handle(event);
            const uint32_t now = SDL_GetTicks();
            // The mDone check keeps OnTick from running after an event has already finished the
            // window.
            if (!mDone && static_cast<int32_t>(now - nextTick) >= 0) {
                nextTick = now + kTickMs;
                OnTick();
            }
        }
    }

protected:
    static constexpr uint32_t kTickMs = 20;

    virtual void Paint(Canvas& canvas) = 0;
    virtual void OnButton(int id) = 0;
    // The window system's close box.
    virtual void OnClose() { Finish(); }
    virtual void OnKey(SDL_Keycode) {}
    virtual void OnText(const char*) {}
    virtual void OnWheel(int) {}
    virtual void OnTick() {}

    // The loop ends after the current pass, so the event or tick being handled completes first.
    void Finish() { mDone = true; }
    // Subclass content first, then the buttons on top, each drawn pressed while its id is the one
    // held down; the result is copied to the window.
    void Repaint()
    {
        Paint(mCanvas);
        for (const CrashButton& button : mButtons)
            mCanvas.Button(button, mButtonFont ? mButtonFont->Get() : nullptr, button.id == mPressed);
        mCanvas.Show(mWindow);
    }
    SDL_Window* Native() const { return mWindow; }

    // Filled in by the subclass constructors; mButtonFont points at a font member of the subclass,
    // set there as well.
    std::vector<CrashButton> mButtons;
    const Font* mButtonFont = nullptr;

private:
    // 0 means no button, so button ids start at 1.
    int ButtonAt(int x, int y) const
    {
        for (const CrashButton& button : mButtons)
            if (Inside(button.bounds, x, y))
                return button.id;
        return 0;
    }

    // Unknown or disabled ids are ignored.
    void Press(int id)
    {
        for (const CrashButton& button : mButtons)
            if (button.id == id && button.enabled) {
                OnButton(id);
                return;
            }
    }

    // Events of other windows are ignored. SDL_QUIT names no window and is treated as the close
    // box.
    void Handle(const SDL_Event& event)
    {
        const uint32_t ours = SDL_GetWindowID(mWindow);
        switch (event.type) {
        case SDL_QUIT:
            OnClose();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != ours)
                break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                OnClose();
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                Repaint();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.windowID == ours && event.button.button == SDL_BUTTON_LEFT) {
                // Any button under the pointer is recorded, disabled ones too; Button draws those
                // unpressed, and Press ignores them.
                mPressed = ButtonAt(event.button.x, event.button.y);
                Repaint();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID == ours && event.button.button == SDL_BUTTON_LEFT) {
                const int released = ButtonAt(event.button.x, event.button.y);
                const int pressed = mPressed;
                mPressed = 0;
                Repaint();
                // A click counts only when it is released over the button it was pressed on. The
                // repaint comes first, so the pressed look is already gone when the handler runs
                // and possibly finishes the window.
                if (released != 0 && released == pressed)
                    Press(released);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.windowID == ours)
                OnWheel(event.wheel.y);
            break;
        case SDL_KEYDOWN:
            if (event.key.windowID == ours)
                OnKey(event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            if (event.text.windowID == ours)
                OnText(event.text.text);
            break;
        default:
            break;
        }
    }

    std::wstring mCaption;
    int mX;
    int mY;
    Canvas mCanvas;
    SDL_Window* mWindow = nullptr;
    // Id of the button held down, 0 for none.
    int mPressed = 0;
    bool mDone = false;
};

class CrashWindow : public PlainWindow {
public:
    // The base class is built first, then mBoldFont and mReportFont in declaration order, so both
    // fonts exist before the texts are wrapped. Wrapping happens once; scrolling only changes the
    // first line shown. Report lines are broken by width alone, in the area left of the scroll bar
    // less 4 pixels on each side.
    explicit CrashWindow(const CrashWindowContent& content)
        : PlainWindow(content.caption, 64, 64, kCrashWindowWidth, kCrashWindowHeight),
          mBoldFont("Arial", 9, FONT_WEIGHT_BOLD), mReportFont(CreateMonospacedFont(PointsToHeight(8)))
    {
        mButtons = CrashWindowButtons(content.offerSend, content.sendEnabled);
        mButtonFont = &mBoldFont;
        mMessageLines = WrapText(mBoldFont.Get(), content.message, kMessageBox.width - 2 * kMargin, true);
        mReportLines = WrapText(mReportFont.Get(), Widen(content.report), kReportBox.width - kScrollBarWidth - 2 * 4,
                                false);
    }

    CrashWindowResult Result() const { return mResult; }

private:
    // With a 13-pixel line: (168 - 4) / 13 = 12 lines.
    int VisibleLines() const { return (kReportBox.height - 4) / mReportFont.LineHeight(); }
    // With 30 report lines and 12 visible, the last start line is 18; 0 when everything fits.
    int MaxScroll() const { return std::max(0, static_cast<int>(mReportLines.size()) - VisibleLines()); }

    void ScrollBy(int lines)
    {
        // The clamp lets Home and End pass the full range and still stop at the ends from any
        // position.
        mScroll = std::clamp(mScroll + lines, 0, MaxScroll());
        Repaint();
    }

    void OnButton(int id) override
    {
        // Any button other than Send counts as closing.
        mResult = id == CrashButtonId::Send ? CrashWindowResult::SendRequested : CrashWindowResult::Closed;
        Finish();
    }

    // A positive wheel step, upwards in SDL, scrolls three lines towards the start.
    void OnWheel(int steps) override { ScrollBy(-3 * steps); }

    void OnKey(SDL_Keycode key) override
    {
        switch (key) {
        case SDLK_UP: ScrollBy(-1); break;
        case SDLK_DOWN: ScrollBy(1); break;
        case SDLK_PAGEUP: ScrollBy(-VisibleLines()); break;
        case SDLK_PAGEDOWN: ScrollBy(VisibleLines()); break;
        case SDLK_HOME: ScrollBy(-MaxScroll()); break;
        case SDLK_END: ScrollBy(MaxScroll()); break;
        case SDLK_RETURN:
        // Return and Escape both close, even when Send is offered.
        case SDLK_ESCAPE: OnButton(CrashButtonId::Close); break;
        default: break;
        }
    }

    // Message lines beyond the message box are cut off by its clip. Report lines are drawn from
    // mScroll until the text area is full.
    void Paint(Canvas& canvas) override
    {
        canvas.Fill({0, 0, canvas.Width(), canvas.Height()}, kFaceColour);
        int y = kMessageBox.y + 4;
        for (const std::wstring& line : mMessageLines) {
            canvas.Text(mBoldFont.Get(), kMessageBox.x + kMargin, y, line, kTextColour, kMessageBox);
            y += mBoldFont.LineHeight();
        }
        canvas.Box(kReportBox);
        const Rect32 textArea{kReportBox.x + 2, kReportBox.y + 2, kReportBox.width - kScrollBarWidth - 4,
                              kReportBox.height - 4};
        y = textArea.y;
        for (size_t i = static_cast<size_t>(mScroll); i < mReportLines.size() && y < textArea.y + textArea.height;
             ++i, y += mReportFont.LineHeight())
            canvas.Text(mReportFont.Get(), textArea.x + 2, y, mReportLines[i], kTextColour, textArea);
        PaintScrollBar(canvas);
    }

    // The thumb height follows the share of lines that are visible, at least 12 pixels, and its
    // position follows mScroll / MaxScroll. With 30 lines, 12 visible and a track 166 pixels high
    // from y 93: thumb 166 * 12 / 30 = 66; at mScroll 9 of 18 it sits at 93 + 100 * 9 / 18 = 143.
    // With nothing to scroll the thumb fills the track.
    void PaintScrollBar(Canvas& canvas)
    {
        const Rect32 track{kReportBox.x + kReportBox.width - kScrollBarWidth - 1, kReportBox.y + 1, kScrollBarWidth,
                           kReportBox.height - 2};
        canvas.Fill(track, 0xE8E8E8);
        // The floor of 1 keeps an empty report from dividing by zero.
        const int total = std::max(1, static_cast<int>(mReportLines.size()));
        const int visible = std::min(total, VisibleLines());
        const int thumbHeight = std::max(12, track.height * visible / total);
        const int thumbY = track.y + (track.height - thumbHeight) * mScroll / std::max(1, MaxScroll());
        const Rect32 thumb{track.x, MaxScroll() == 0 ? track.y : thumbY, track.width,
                           MaxScroll() == 0 ? track.height : thumbHeight};
        canvas.Fill(thumb, kFaceColour);
        canvas.Frame(thumb, kLightColour, kShadowColour);
    }

    Font mBoldFont;
    Font mReportFont;
    std::vector<std::wstring> mMessageLines;
    std::vector<std::wstring> mReportLines;
    int mScroll = 0;
    CrashWindowResult mResult = CrashWindowResult::Closed;
};

// Asks the user what they were doing; the text box always shows the end of what was typed.
class DetailsWindow : public PlainWindow {
public:
    // Continue takes the Send id and Abort the Close id. SDL delivers text input events only
    // between SDL_StartTextInput and the SDL_StopTextInput in the destructor.
    DetailsWindow(const std::wstring& request, bool continueEnabled, size_t maxChars)
        : PlainWindow(L"Error Details", 80, 80, kCrashWindowWidth, kCrashWindowHeight),
          mBoldFont("Arial", 9, FONT_WEIGHT_BOLD), mTextFont("Tahoma", 8, FONT_WEIGHT_NORMAL), mMaxChars(maxChars)
    {
        mButtons = {{CrashButtonId::Send, L"Continue", {8, kButtonY, 188, kButtonHeight}, continueEnabled},
                    {CrashButtonId::Close, L"Abort", {204, kButtonY, 188, kButtonHeight}, true}};
        mButtonFont = &mBoldFont;
        mRequestLines = WrapText(mBoldFont.Get(), request, kMessageBox.width - 2 * kMargin, true);
        SDL_StartTextInput();
    }
    ~DetailsWindow() override { SDL_StopTextInput(); }

    bool Continued() const { return mContinued; }
    const std::string& Text() const { return mText; }

private:
    void OnButton(int id) override
    {
        mContinued = id == CrashButtonId::Send;
        Finish();
    }

    // Characters beyond mMaxChars are dropped one by one, so a long input is cut at the limit.
    void Add(const std::string& text)
    {
        for (const char c : text)
            if (mText.size() < mMaxChars)
                mText += c;
        Repaint();
    }

    // Typed text arrives as UTF-8; the report is Latin-1, and characters beyond it become '?'.
    void OnText(const char* utf8) override
    {
        std::string latin;
        for (const wchar_t c : Utf8ToWide(utf8))
            latin += static_cast<uint32_t>(c) < 256 ? static_cast<char>(c) : '?';
        Add(latin);
    }

    void OnKey(SDL_Keycode key) override
    {
        // A line break is added only when both of its bytes fit, so "\r\n" is never split at the
        // limit.
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            if (mText.size() + 2 <= mMaxChars)
                Add("\r\n");
        } else if (key == SDLK_BACKSPACE && !mText.empty()) {
            // Backspace removes a whole "\r\n" pair as one step.
            const bool lineBreak = mText.size() >= 2 && mText.compare(mText.size() - 2, 2, "\r\n") == 0;
            mText.erase(mText.size() - (lineBreak ? 2 : 1));
            Repaint();
        }
    }

    void Paint(Canvas& canvas) override
    {
        canvas.Fill({0, 0, canvas.Width(), canvas.Height()}, kFaceColour);
        int y = kMessageBox.y + 4;
        for (const std::wstring& line : mRequestLines) {
            canvas.Text(mBoldFont.Get(), kMessageBox.x + kMargin, y, line, kTextColour, kMessageBox);
            y += mBoldFont.LineHeight();
        }
        canvas.Box(kReportBox);
        const Rect32 textArea{kReportBox.x + 2, kReportBox.y + 2, kReportBox.width - 4, kReportBox.height - 4};
        const std::vector<std::wstring> lines = WrapText(mTextFont.Get(), Widen(mText) + L"|", textArea.width - 4, true);
        const int visible = std::max(1, textArea.height / mTextFont.LineHeight());
        const size_t first = lines.size() > static_cast<size_t>(visible) ? lines.size() - visible : 0;
        y = textArea.y;
        for (size_t i = first; i < lines.size(); ++i, y += mTextFont.LineHeight())
            canvas.Text(mTextFont.Get(), textArea.x + 2, y, lines[i], kTextColour, textArea);
    }

    Font mBoldFont;
    Font mTextFont;
    size_t mMaxChars;
    std::vector<std::wstring> mRequestLines;
    std::string mText;
    bool mContinued = false;
};

class ProgressWindow : public PlainWindow {
public:
    // Only a reference to the hooks is kept, so the caller's hooks must outlive the window. Abort
    // and the close box call abort without finishing the window; it ends only when poll reports
    // Finished, or when a failure is answered with Cancel.
    explicit ProgressWindow(const CrashProgressHooks& hooks)
        : PlainWindow(L"Submitting Report", 64, 64, 240, 64), mHooks(hooks), mTextFont("Tahoma", 10, FONT_WEIGHT_BOLD),
          mButtonFontSmall("Tahoma", 8, FONT_WEIGHT_NORMAL), mStarted(SDL_GetTicks())
    {
        mButtons = {{CrashButtonId::Close, L"Abort", {72, 36, 96, 22}, true}};
        mButtonFont = &mButtonFontSmall;
    }

private:
    void OnButton(int) override { mHooks.abort(); }
    void OnClose() override { mHooks.abort(); }

    // Repaints only when the whole seconds since opening change, and polls the upload on every
    // tick.
    void OnTick() override
    {
        const int seconds = static_cast<int>((SDL_GetTicks() - mStarted) / 1000);
        if (seconds != mSeconds) {
            mSeconds = seconds;
            Repaint();
        }
        switch (mHooks.poll()) {
        case CrashUploadPoll::Running: break;
        case CrashUploadPoll::Finished: Finish(); break;
        case CrashUploadPoll::Failed:
            if (AskRetry())
                mHooks.retry();
            else
                Finish();
            break;
        }
    }

    // The message box is modal over the window. When it cannot be shown, the answer counts as
    // Cancel.
    bool AskRetry()
    {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Retry"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
        };
        const SDL_MessageBoxData data{SDL_MESSAGEBOX_ERROR, Native(), "Connection Failed",
                                      "Failed to connect to server.", 2, buttons, nullptr};
        int answer = 2;
        if (SDL_ShowMessageBox(&data, &answer) != 0)
            answer = 2;
        return answer == 1;
    }

    void Paint(Canvas& canvas) override
    {
        canvas.Fill({0, 0, canvas.Width(), canvas.Height()}, kFaceColour);
        const Rect32 textBox{24, 10, 224, 24};
        canvas.Text(mTextFont.Get(), textBox.x, textBox.y, Utf8ToWide(CrashProgressText(mSeconds)), kTextColour,
                    textBox);
    }

    const CrashProgressHooks& mHooks;
    Font mTextFont;
    Font mButtonFontSmall;
    uint32_t mStarted;
    int mSeconds = 0;
};

// Video is initialised only when it is not running yet.
bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

// With Send offered: Send at x 8 and Close at 8 + 188 + 8 = 204, each 188 wide. Without it: Close
// alone, 384 wide. Either way the buttons end at 392, 8 pixels from the edge.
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

// Writes the caption, then the message, a blank line, the report and a final line feed.
void WriteCrashTextToStderr(const CrashWindowContent& content)
{
    WriteWide(STDERR_FILENO, content.caption);
    WriteTerminalText(STDERR_FILENO, "\n", LineBreaks::Kept);
    WriteWide(STDERR_FILENO, content.message);
    WriteTerminalText(STDERR_FILENO, "\n\n", LineBreaks::Kept);
    WriteWithoutReturns(STDERR_FILENO, content.report.data(), content.report.size());
    WriteTerminalText(STDERR_FILENO, "\n", LineBreaks::Kept);
}

// Each fallback to the standard error stream returns Closed.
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
    window.Run();
    return window.Result();
}

// userText is left untouched when no window is shown; once the window has run it receives the
// typed text, after Abort too.
bool ShowCrashDetailsWindow(const std::wstring& request, bool continueEnabled, size_t maxChars, std::string& userText)
{
    if (ActiveBackend() == BackendKind::Headless || !StartVideo())
        return false;
    DetailsWindow window(request, continueEnabled, maxChars);
    if (!window.Open())
        return false;
    window.Run();
    userText = window.Text();
    return window.Continued();
}

void RunCrashProgressWindow(const CrashProgressHooks& hooks)
{
    if (ActiveBackend() == BackendKind::Headless || !StartVideo())
        return;
    ProgressWindow window(hooks);
    if (window.Open())
        window.Run();
}

// One " ." per second, from 0 to 9: after 13 seconds the text is "Please Wait . . .".
std::string CrashProgressText(int seconds)
{
    std::string text = "Please Wait";
    for (int i = 0; i < seconds % 10; ++i)
        text += " .";
    return text;
}

// The version of the library linked at run time, as SDL_GetVersion reports it.
std::string MultimediaLibraryVersion()
{
    SDL_version linked;
    SDL_GetVersion(&linked);
    char text[32];
    std::snprintf(text, sizeof text, "SDL %d.%d.%d", linked.major, linked.minor, linked.patch);
    return text;
}

} // namespace Vorn::Platform
