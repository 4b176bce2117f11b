#pragma once

// Small fixtures of the control tests: a fixed-width font, an image that records what is drawn on it,
// and a widget manager on an 800 x 600 screen.

#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn::Testing {

struct DrawnText {
    int x;
    int y;
    std::wstring text;
    Color color;
};

// Every character is 6 pixels wide except '~', which the font cannot show; ascent 10, height 14.
class FixedFont : public Font {
public:
    static constexpr int kCharWidth = 6;

    explicit FixedFont(std::vector<DrawnText>* drawLog = nullptr) : log(drawLog)
    {
        ascent = 10;
        height = 14;
    }

    int MeasureChar(wchar_t c) override { return c == L'~' ? 0 : kCharWidth; }
    int MeasureString(const std::wstring& text) override
    {
        int total = 0;
        for (const wchar_t c : text)
            total += MeasureChar(c);
        return total;
    }
    void DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect&) override
    {
        if (log != nullptr)
            log->push_back({x + static_cast<int>(g->transX), y + static_cast<int>(g->transY), text, color});
    }
    Font* Clone() override { return new FixedFont(*this); }

    std::vector<DrawnText>* log;
};

struct DrawnFill {
    Rect rect;
    Color color;
};

struct DrawnBlit {
    Image* source;
    int x;
    int y;
    Rect sourceRect;
    Color color;
};

struct DrawnLine {
    int x1;
    int y1;
    int x2;
    int y2;
};

// A destination that keeps the calls instead of pixels.
class RecordingImage : public Image {
public:
    RecordingImage(int w, int h)
    {
        width = w;
        height = h;
    }

    void FillRect(const Rect& rect, const Color& color, int) override { fills.push_back({rect, color}); }
    void DrawLine(double x1, double y1, double x2, double y2, const Color&, int) override
    {
        lines.push_back({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)});
    }
    void Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int) override
    {
        blits.push_back({src, x, y, srcRect, color});
    }

    void Clear()
    {
        fills.clear();
        lines.clear();
        blits.clear();
    }

    std::vector<DrawnFill> fills;
    std::vector<DrawnLine> lines;
    std::vector<DrawnBlit> blits;
};

// A source image of a given size; only its size matters to the controls.
class SizedImage : public Image {
public:
    SizedImage(int w, int h)
    {
        width = w;
        height = h;
    }
};

inline bool SameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline bool SameColor(const Color& a, const Color& b) { return a.ToInt() == b.ToInt(); }

inline void SetUpScreen(WidgetManager* manager)
{
    manager->SetScreenMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
}

} // namespace Vorn::Testing
