// Text drawing of the drawing context: single lines with colour codes and justification, and
// blocks wrapped within a width.

#include <algorithm>
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/resources/Font.h"

namespace Vorn {

namespace {

constexpr wchar_t kCodeMark = L'^';
constexpr int kCodeLength = 8;  // caret, six digits or "oldclr", closing character

// The value of one hexadecimal digit, in either case.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return 0;  // anything else counts as 0
}

// The red, green and blue of the code whose caret is at `start` (at least eight characters remain).
int ReadColorCode(const std::wstring& text, std::size_t start, int oldColor)
{
    // A code starting with 'o' counts only if it spells oldclr, and then takes the low 24 bits of
    // oldColor. Anything else there gives black.
    if (text[start + 1] == L'o')
        return text.compare(start + 1, 6, L"oldclr") == 0 ? (oldColor & 0xFFFFFF) : 0;
    int rgb = 0;
    // The six digits build the colour most significant first, so ^FF8000^ gives 0xFF8000.
    for (std::size_t k = 1; k <= 6; ++k)
        rgb = rgb * 16 + HexDigit(text[start + k]);
    return rgb;
}

}  // namespace

// Works in two modes. With draw false it only measures and leaves the colour untouched. With draw
// true it draws each run between codes and switches colour at every code, and the last colour
// stays set after return.
int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                          int offset, int length, int oldColor)
{
    if (font == nullptr)
        return 0;
    if (oldColor == -1)
        oldColor = color.ToInt();
    // Centring and right alignment first measure the same text with justification -1, so the
    // measuring call cannot recurse again. With width 100 and 60 measured, x moves by 20 when
    // centring and by 40 when right-aligning.
    if (draw && (justification == 0 || justification == 1)) {
        const int measured = WriteString(text, x, y, width, -1, false, offset, length, oldColor);
        x += justification == 0 ? (width - measured) / 2 : width - measured;
    }

    const auto textLength = static_cast<std::int64_t>(text.size());
    const std::int64_t start = std::clamp<std::int64_t>(offset, 0, textLength);
    const std::int64_t end =
        length < 0 ? textLength : std::min<std::int64_t>(static_cast<std::int64_t>(offset) + length, textLength);

    std::wstring piece;
    int widthSoFar = 0;
    for (std::int64_t i = start; i < end;) {
        const wchar_t c = text[static_cast<std::size_t>(i)];
        // With writeColoredString off, carets are ordinary characters.
        if (c != kCodeMark || !writeColoredString) {
            piece += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[static_cast<std::size_t>(i + 1)] == kCodeMark) {
            piece += kCodeMark;
            i += 2;
            continue;
        }
        // A code needs eight characters from its caret. With end 10, a caret at 5 stops the loop.
        if (i > end - kCodeLength)
            break;  // an incomplete code hides itself and the rest
        const int rgb = ReadColorCode(text, static_cast<std::size_t>(i), oldColor);
        if (draw) {
            DrawString(piece, x + widthSoFar, y);
            // Alpha is kept from the current colour; only red, green and blue come from the code.
            SetColor(Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, color.alpha));
        }
        // Code characters add no width; only the pieces between codes are measured.
        widthSoFar += font->MeasureString(piece);
        piece.clear();
        i += kCodeLength;
    }
    if (draw)
        DrawString(piece, x + widthSoFar, y);
    return widthSoFar + font->MeasureString(piece);
}

int Graphics::WriteStringClamped(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                                 int offset, int length, int oldColor, int maxChars)
{
    // The sum is taken in 64 bits so that it cannot overflow. Offset 10, length 20 and maxChars 25
    // shorten length to 15. An offset at or past maxChars returns -1, which WriteWordWrapped reads
    // as a stop.
    if (static_cast<std::int64_t>(offset) + length > maxChars) {
        length = maxChars - offset;
        if (length <= 0)
            return -1;
    }
    return WriteString(text, x, y, width, justification, draw, offset, length, oldColor);
}

// Lays text out one character at a time, adding widths from MeasureCharAfter given the previous
// character. When a line overflows, it is drawn up to the last space or line break, or cut
// mid-word if there is none. lastWidth lets a call continue a line that an earlier call left
// partly filled, and it receives the width of the last line drawn.
int Graphics::WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                               int* maxWidth, int maxChars, int* lastWidth)
{
    if (font == nullptr) {
        if (maxWidth)
            *maxWidth = 0;
        return 0;
    }
    const Color savedColor = color;
    // Opaque white packs to -1, which would read as "no old colour".
    int oldColor = color.ToInt();
    if (color.alpha == 255)
        oldColor &= 0xFFFFFF;

    const int textLength = static_cast<int>(text.size());
    if (maxChars == -1)
        maxChars = textLength;
    if (lineSpacing == -1)
        lineSpacing = font->LineSpacing();
    // y is the first baseline, relative to rect.y.
    int y = font->Ascent() - font->AscentPadding();
    int lineWidth = lastWidth ? *lastWidth : 0;
    int lineOffset = lineWidth;
    int widest = 0;
    int lineStart = 0;
    wchar_t previous = 0;
    int breakPosition = -1;
    bool stopped = false;

    const auto drawLine = [&](int from, int count) {
        return WriteStringClamped(text, rect.x + lineOffset, rect.y + y, rect.width, justification, true, from,
                                  count, oldColor, maxChars);
    };

    int i = 0;
    while (i < textLength) {
        const wchar_t c = text[static_cast<std::size_t>(i)];
        int next = i + 1;
        // Colour codes take no width and are skipped whole. A doubled caret is measured as one
        // caret but consumes two characters.
        if (writeColoredString && c == kCodeMark && i + 1 < textLength) {
            if (text[static_cast<std::size_t>(i + 1)] != kCodeMark) {
                i += kCodeLength;
                continue;
            }
            next = i + 2;
        }
        if (c == L' ') {
            breakPosition = i;
        } else if (c == L'\n') {
            breakPosition = i;
            // A line break forces the overflow branch below on this character.
            lineWidth = rect.width + 1;
        }
        lineWidth += font->MeasureCharAfter(c, previous);
        if (lineWidth <= rect.width) {
            previous = c;
            i = next;
            continue;
        }

        int recordedWidth = 0;
        if (breakPosition < 0) {
            // When not even the first character fits, it is taken anyway so that each pass moves
            // forward.
            if (i == lineStart)
                i = next;
            recordedWidth = drawLine(lineStart, i - lineStart);
            if (recordedWidth < 0) {
                stopped = true;
                break;
            }
            if (lastWidth)
                *lastWidth = recordedWidth;
            lineStart = i;
        } else {
            const int baseline = static_cast<int>(static_cast<float>(rect.y + y) + transY);
            // Lines whose baseline falls outside the clip, allowing one line spacing below it, are
            // laid out but not drawn.
            if (baseline >= clipRect.y && baseline < clipRect.y + clipRect.height + lineSpacing) {
                if (drawLine(lineStart, breakPosition - lineStart) < 0) {
                    stopped = true;
                    break;
                }
            }
            recordedWidth = lineWidth + lineOffset;
            if (recordedWidth < 0) {
                stopped = true;
                break;
            }
            lineStart = breakPosition + 1;
            // Spaces after a space break are dropped so that the next line does not start with
            // them.
            if (text[static_cast<std::size_t>(breakPosition)] == L' ') {
                while (lineStart < textLength && text[static_cast<std::size_t>(lineStart)] == L' ')
                    ++lineStart;
            }
        }
        if (lineStart > 0 && text[static_cast<std::size_t>(lineStart - 1)] == L'\n') {
            // Each extra line break after a break adds half a line spacing, so "a\n\n\nb" adds two
            // halves before the b line.
            while (lineStart < textLength && text[static_cast<std::size_t>(lineStart)] == L'\n') {
                y += lineSpacing / 2;
                ++lineStart;
            }
        }
        y += lineSpacing;
        widest = std::max(widest, recordedWidth);
        lineWidth = 0;
        lineOffset = 0;
        previous = 0;
        breakPosition = -1;
        i = lineStart;
    }

    if (!stopped) {
        // The rest is drawn as the final line, and text ending in a line break adds an empty line.
        if (lineStart < textLength) {
            const int lastLineWidth = drawLine(lineStart, textLength - lineStart);
            if (lastLineWidth >= 0) {
                if (lastWidth)
                    *lastWidth = lastLineWidth;
                widest = std::max(widest, lastLineWidth);
                y += lineSpacing;
            }
        } else if (textLength > 0 && text[static_cast<std::size_t>(textLength - 1)] == L'\n') {
            if (lastWidth)
                *lastWidth = 0;
            y += lineSpacing;
        }
    }

    SetColor(savedColor);
    if (maxWidth)
        *maxWidth = widest;
    // y is one line spacing past the last baseline. With ascent 20, no padding, spacing 24 and
    // descent 5, one line gives 20 + 24 + 5 - 24 = 25.
    return y + font->Descent() - lineSpacing;
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing, int* maxWidth)
{
    // Lays the text out on a context over EmptyImage, so whatever it draws reaches no real image.
    Graphics layout(nullptr);
    layout.SetFont(font);
    return layout.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1, nullptr);
}

}  // namespace Vorn
