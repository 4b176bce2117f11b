#pragma once
// A font drawn by the system's text output from a face name, a point size and style flags.

#include <functional>
#include <string>

#include "engine/resources/Font.h"
#include "platform/fonts/PlatformFont.h"

namespace Vorn {

class SysFont : public Font {
public:
    Platform::SystemFont* hFont = nullptr;  // owned; null when no face could be made
    ResourceHost* app = nullptr;
    bool drawShadow = false;    // a black copy one pixel right and down, under the text
    bool simulateBold = false;  // every string drawn a second time one pixel to the right

    // At 96 dots per inch.
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    SysFont(ResourceHost* app, const std::string& face, int pointSize, int charset, bool bold, bool italic,
            bool underline);
    // The same face and size; the draw flags start off in the copy.
    SysFont(const SysFont& other);
    ~SysFont() override;

    int MeasureString(const std::wstring& text) override;
    // y is the baseline.
    void DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
    Font* Clone() override;

    // The character height asked of the system for a point size at a resolution (negative: an em height).
    static int CharacterHeightFor(int pointSize, int dotsPerInch);

private:
    void CreateSystemFont(const std::string& face, int pointSize, int dotsPerInch, int charset, bool bold, bool italic,
                          bool underline);
    void TakeMetrics();
    // Draws the shadow (when on) and the text into a pixel block; place maps an offset from the text
    // cell's top-left corner to the pixel position it is drawn at.
    void DrawLayers(Platform::PixelTarget& target, const std::function<Point(int, int)>& place,
                    const std::wstring& text, const Color& color, const Platform::TextClip& clip) const;
    void DrawOnSurface(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip);
    void DrawIntoMemory(Graphics* g, int x, int y, const std::wstring& text, const Color& color);
};

}  // namespace Vorn
