/*
 * Lays out text word-wrapped to rect.width using the Graphics' current font, draws each line when
 * draw is set, and returns the height used. Widths add up per character through MeasureCharAfter,
 * which is given the previous character. When a line overflows, it ends at the last space or
 * newline, or mid-word if there is none, and scanning restarts at the next line's first character.
 */
#include "engine/widgets/DialogText.h"

#include "engine/graphics/Graphics.h"
#include "engine/resources/Font.h"

namespace Vorn {

namespace {

void DrawLine(Graphics* g, Font* font, const Rect& rect, int baseline, const std::wstring& line, int justification) {
    const int lineWidth = font->MeasureString(line);
    int atX = rect.x;
    if (justification == 0) {
        atX += (rect.width - lineWidth) / 2;
    } else if (justification == 1) {
        atX += rect.width - lineWidth;
    }
    g->DrawString(line, atX, rect.y + baseline);
}

}  // namespace

int LayOutDialogText(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                     bool draw) {
    Font* const font = g->GetFont();
    if (font == nullptr) {
        return 0;
    }
    const int length = static_cast<int>(text.size());
    int y = font->Ascent() - font->AscentPadding();
    int lineStart = 0;
    int lineWidth = 0;
    int breakAt = -1;
    wchar_t previous = 0;
    auto emit = [&](int from, int to) {
        if (draw) {
            DrawLine(g, font, rect, y, text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)),
                     justification);
        }
    };
    for (int i = 0; i < length; ++i) {
        const wchar_t c = text[static_cast<size_t>(i)];
        if (c == L' ') {
            breakAt = i;
        } else if (c == L'\n') {
            breakAt = i;
            // A newline forces the width past the limit, so the line ends right there.
            lineWidth = rect.width + 1;
        }
        lineWidth += font->MeasureCharAfter(c, previous);
        if (lineWidth <= rect.width) {
            previous = c;
            continue;
        }
        if (breakAt < 0) {
            // A line holds at least one character, however narrow the rectangle.
            const int end = i == lineStart ? i + 1 : i;
            emit(lineStart, end);
            lineStart = end;
        } else {
            emit(lineStart, breakAt);
            lineStart = breakAt + 1;
            // Spaces after a break are skipped so that the next line does not start with them.
            if (text[static_cast<size_t>(breakAt)] == L' ') {
                while (lineStart < length && text[static_cast<size_t>(lineStart)] == L' ') {
                    ++lineStart;
                }
            }
        }
        // Each extra newline after the break adds half a spacing: with spacing 20, a blank line
        // adds 10 on top of the usual 20.
        if (lineStart > 0 && text[static_cast<size_t>(lineStart - 1)] == L'\n') {
            while (lineStart < length && text[static_cast<size_t>(lineStart)] == L'\n') {
                y += lineSpacing / 2;
                ++lineStart;
            }
        }
        y += lineSpacing;
        lineWidth = 0;
        previous = 0;
        breakAt = -1;
        i = lineStart - 1;
    }
    // The last line, which never overflowed, is emitted here; a trailing newline adds one more
    // spacing.
    if (lineStart < length) {
        emit(lineStart, length);
        y += lineSpacing;
    } else if (length > 0 && text.back() == L'\n') {
        y += lineSpacing;
    }
    // Example: ascent 10, padding 0, descent 3, spacing 14 and two lines give 10 + 28 + 3 - 14 =
    // 27.
    return y + font->Descent() - lineSpacing;
}

}  // namespace Vorn
