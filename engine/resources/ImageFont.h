#pragma once
// A font drawn from glyph images in layers (fills, outlines, shadows), defined by a font
// descriptor or by a glyph strip with a width file. Several fonts share one FontData and keep
// their own point size, scale and tags, from which the active layers are chosen.

#include <array>
#include <list>
#include <string>
#include <vector>

#include "engine/resources/Font.h"
#include "engine/util/CriticalSection.h"

namespace Vorn {

class ActiveFontLayer {
public:
    FontLayer* baseFontLayer = nullptr;
    Image* scaledImage = nullptr;
    bool ownsImage = false;  // a scaled copy, deleted with this layer
    std::array<Rect, 256> scaledCharImageRects{};

    ActiveFontLayer() = default;
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();
};

struct RenderCommand {
    Image* image = nullptr;
    int destX = 0;
    int destY = 0;
    Rect srcRect;
    int drawMode = -1;  // -1 keeps the drawing context's mode
    Color color;
    RenderCommand* next = nullptr;
};

// One drawing call at a time collects its glyphs here, sorted into 256 order buckets.
constexpr int kRenderCommandPoolSize = 4096;
extern RenderCommand gRenderCommandPool[kRenderCommandPoolSize];
extern RenderCommand* gRenderHead[256];
extern RenderCommand* gRenderTail[256];
extern CriticalSection gRenderCritSect;

class ImageFont : public Font {
public:
    FontData* fontData = nullptr;
    int pointSize = 0;
    std::vector<std::string> tagVector;  // upper-cased; may hold duplicates
    bool activeListValid = false;
    std::list<ActiveFontLayer> activeLayerList;
    double scale = 1.0;

    // From a font descriptor; check fontData->loaded for success.
    ImageFont(ResourceHost* app, const std::string& descriptorPath);
    // From a glyph strip (kept by the caller) and a width file.
    ImageFont(Image* glyphImage, const std::string& widthFilePath);
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    int MeasureString(const std::wstring& text) override;
    void DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override;
    Font* Clone() override;

    virtual void RebuildActiveLayers();
    // y is the baseline. rects, when given, receive each drawn glyph's destination; width the pen advance.
    virtual void DrawTextCollect(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                                 const Rect& clip, std::list<Rect>* rects, int* width);
    virtual int MeasureGlyph(std::uint8_t c);
    virtual int MeasureGlyphAfter(std::uint8_t c, std::uint8_t previous);
    virtual void ChangePointSize(int size);
    virtual int PointSize() { return pointSize; }
    virtual void ChangeScale(double newScale);
    virtual int DefaultPointSize();
    virtual bool InsertTag(const std::string& tag);
    virtual bool EraseTag(const std::string& tag);
    virtual bool ContainsTag(const std::string& tag);
    virtual std::string DefineText(const std::string& name);
    virtual void EnsureLayers();

private:
    bool IsLayerActive(const FontLayer& layer) const;
    void MakeScaledImage(ActiveFontLayer& active, double dst, double src);
};

}  // namespace Vorn
