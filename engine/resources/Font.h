#pragma once
// The abstract font and the shared definition behind image fonts: layers of glyph images read
// from a font descriptor or from a glyph strip with a width file.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/SharedImage.h"
#include "engine/resources/Descriptor.h"
#include "engine/resources/ResourceManagerHost.h"
#include "engine/util/Rect.h"

namespace Vorn {

class Graphics;
class Image;

class Font {
public:
    int ascent = 0;
    int ascentPadding = 0;
    int height = 0;
    int lineSpacingOffset = 0;

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    virtual int Ascent() { return ascent; }
    virtual int AscentPadding() { return ascentPadding; }
    virtual int Descent() { return height - ascent; }
    virtual int Height() { return height; }
    virtual int LineSpacingOffset() { return lineSpacingOffset; }
    virtual int LineSpacing() { return height + lineSpacingOffset; }
    virtual int MeasureString(const std::wstring& text);
    virtual int MeasureChar(wchar_t c);
    virtual int MeasureCharAfter(wchar_t c, wchar_t previous);
    // y is the baseline.
    virtual void DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip);
    // A new heap copy owned by the caller.
    virtual Font* Clone() = 0;
};

struct CharData {
    Rect imageRect;
    Point offset;
    std::array<std::int8_t, 256> kerningOffsets{};
    int width = 0;
    int order = 0;
};

class FontData;

struct FontLayer {
    FontData* fontData = nullptr;
    std::vector<std::string> requiredTags;
    std::vector<std::string> excludedTags;
    std::array<CharData, 256> charData{};
    Color colorMult{255, 255, 255, 255};
    Color colorAdd{0, 0, 0, 0};
    SharedImageRef image;
    int drawMode = -1;
    int offsetX = 0;
    int offsetY = 0;
    int spacing = 0;
    int minPointSize = -1;
    int maxPointSize = -1;
    int pointSize = 0;
    int ascent = 0;
    int ascentPadding = 0;
    int height = 0;
    int defaultHeight = 0;
    int lineSpacingOffset = 0;
    int baseOrder = 0;
};

class FontData : public DescParser {
public:
    bool loaded = false;
    int refCount = 0;
    ResourceHost* app = nullptr;
    int defaultPointSize = 0;
    std::array<std::uint8_t, 256> charMap{};
    std::list<FontLayer> layerList;
    std::map<std::string, FontLayer*> layerMap;
    std::string fontPath;
    std::string errorPrefix;

    FontData();
    ~FontData() override;

    // True unless already loaded; `loaded` tells whether the descriptor was read.
    bool ReadDescriptor(ResourceHost* host, const std::string& path);
    // The glyph strip stays the caller's.
    bool ReadWidthFile(Image* image, const std::string& path);

    void AddReference() { ++refCount; }
    // Deletes this object when the last reference goes.
    void DropReference();

    bool FindLayer(const DataElement* parameter, FontLayer*& out);
    bool ValueAsColor(const DataElement* parameter, Color& out);

    bool RaiseError(const std::string& text) override;
    bool RunCommand(ListDataElement* command) override;

    // Adds a Define, replacing (and deleting) one of the same name.
    void SetDefine(const std::string& upperName, DataElement* value);
    // Appends a layer under the upper-cased name; null when the name is taken.
    FontLayer* AddLayer(const std::string& upperName, const FontLayer* copyFrom);
};

}  // namespace Vorn
