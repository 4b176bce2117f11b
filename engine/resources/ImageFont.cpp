/*
 * Draws and measures text with the layers of a shared FontData. Each ImageFont picks the layers
 * that match its point size and tags. For each it builds an ActiveFontLayer whose glyph image is
 * either the layer's own or a rescaled copy it owns, and it derives its ascent, height, padding
 * and spacing from those layers. Changing size, scale or tags only marks that list stale, and
 * EnsureLayers rebuilds it on the next measure or draw. Drawing queues one command per glyph and
 * layer in a global pool, sorts them into 256 order buckets under a lock, then draws from the
 * lowest bucket up.
 */
#include "engine/resources/ImageFont.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/PakFile.h"

namespace Vorn {

// Shared by every font; gRenderCritSect guards them, since each draw reuses the same pool and
// bucket lists.
RenderCommand gRenderCommandPool[kRenderCommandPoolSize];
RenderCommand* gRenderHead[256];
RenderCommand* gRenderTail[256];
CriticalSection gRenderCritSect;

namespace {

// Only the low byte of a character selects a slot, so U+0141 uses slot 0x41.
std::uint8_t CodeOf(wchar_t c)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(c) & 0xFF);
}

// A layer colour change: multiplied, offset and kept within a channel's range.
int ApplyChannel(int value, int mult, int add)
{
    // With value 200, mult 128 and add 10: 200 * 128 / 255 is 100, plus 10 gives 110.
    return std::clamp(value * mult / 255 + add, 0, 255);
}

Color LayerColor(const Color& color, const FontLayer& layer)
{
    return Color(ApplyChannel(color.red, layer.colorMult.red, layer.colorAdd.red),
                 ApplyChannel(color.green, layer.colorMult.green, layer.colorAdd.green),
                 ApplyChannel(color.blue, layer.colorMult.blue, layer.colorAdd.blue),
                 ApplyChannel(color.alpha, layer.colorMult.alpha, layer.colorAdd.alpha));
}

// An explicit LayerSetHeight wins over the height taken from the image map or glyph strip.
int LayerHeight(const FontLayer& layer)
{
    return layer.height != 0 ? layer.height : layer.defaultHeight;
}

}  // namespace

// A copy that owns its scaled image gets its own duplicate, so each destructor deletes a different
// image; an unowned image stays shared with the base layer.
ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : baseFontLayer(other.baseFontLayer),
      scaledImage(other.scaledImage),
      ownsImage(other.ownsImage),
      scaledCharImageRects(other.scaledCharImageRects)
{
    // The copy goes through the process's image set, so fonts made without an application copy too.
    if (ownsImage && scaledImage != nullptr)
        scaledImage = GetImageSet().CopyImage(scaledImage);
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (ownsImage)
        delete scaledImage;
}

// Takes the first reference to the new FontData; a failed read leaves the active list empty, since
// RebuildActiveLayers does nothing for unloaded data.
ImageFont::ImageFont(ResourceHost* app, const std::string& descriptorPath) : fontData(new FontData)
{
    fontData->AddReference();
    fontData->ReadDescriptor(app, descriptorPath);
    pointSize = fontData->defaultPointSize;
    RebuildActiveLayers();
    activeListValid = true;
}

ImageFont::ImageFont(Image* glyphImage, const std::string& widthFilePath) : fontData(new FontData)
{
    fontData->AddReference();
    fontData->ReadWidthFile(glyphImage, widthFilePath);
    pointSize = fontData->defaultPointSize;
    RebuildActiveLayers();
    activeListValid = true;
}

// Shares the FontData by adding a reference; the active layers are copied only when current, and
// otherwise the copy rebuilds them on first use.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      fontData(other.fontData),
      pointSize(other.pointSize),
      tagVector(other.tagVector),
      activeListValid(other.activeListValid),
      scale(other.scale)
{
    fontData->AddReference();
    if (activeListValid) {
        for (const ActiveFontLayer& active : other.activeLayerList)
            activeLayerList.emplace_back(active);
    }
}

// The scaled images are freed before the reference is dropped, which may delete the FontData.
ImageFont::~ImageFont()
{
    activeLayerList.clear();
    fontData->DropReference();
}

Font* ImageFont::Clone()
{
    return new ImageFont(*this);
}

// A layer is used when the point size lies within its range, with -1 meaning no maximum, when
// every required tag is on the font, and when none of the font's tags is excluded.
bool ImageFont::IsLayerActive(const FontLayer& layer) const
{
    if (pointSize < layer.minPointSize)
        return false;
    if (layer.maxPointSize != -1 && layer.maxPointSize < pointSize)
        return false;
    for (const std::string& tag : layer.requiredTags)
        if (std::find(tagVector.begin(), tagVector.end(), tag) == tagVector.end())
            return false;
    for (const std::string& tag : tagVector)
        if (std::find(layer.excludedTags.begin(), layer.excludedTags.end(), tag) != layer.excludedTags.end())
            return false;
    return true;
}

// Packs all 256 glyphs into one row of a new image, each scaled by dst / src, so a 10 x 20 glyph
// with dst 18 and src 12 becomes 15 x 30. Zero-sized glyphs keep a place but are not drawn, and
// the new rects replace the layer's rects in the active layer.
void ImageFont::MakeScaledImage(ActiveFontLayer& active, double dst, double src)
{
    const FontLayer& layer = *active.baseFontLayer;
    int x = 0;
    int tallest = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        const Rect& r = layer.charData[i].imageRect;
        const Rect scaled(x, 0, static_cast<int>(r.width * dst / src), static_cast<int>(dst * r.height / src));
        active.scaledCharImageRects[i] = scaled;
        x += scaled.width;
        tallest = std::max(tallest, scaled.height);
    }
    auto* image = new MemoryImage(&GetImageSet());
    image->Create(x, tallest);
    // Without a layer image the strip stays blank but is still created and owned.
    if (Image* source = layer.image.GetImage()) {
        Graphics g(image);
        for (std::size_t i = 0; i < 256; ++i) {
            const Rect& from = layer.charData[i].imageRect;
            const Rect& to = active.scaledCharImageRects[i];
            if (from.width > 0 && from.height > 0 && to.width > 0 && to.height > 0)
                g.DrawImageStretch(source, to, from);
        }
    }
    image->Palletize();
    active.scaledImage = image;
    active.ownsImage = true;
}

// Point-sized layers scale by font size times scale over their own size, and other layers by scale
// alone. Ascent and height take the largest scaled value over the active layers, padding the
// smallest and line spacing offset the largest, all seeded from the first active layer.
void ImageFont::RebuildActiveLayers()
{
    if (!fontData->loaded)
        return;
    activeLayerList.clear();
    ascent = 0;
    ascentPadding = 0;
    height = 0;
    lineSpacingOffset = 0;

    bool first = true;
    for (FontLayer& layer : fontData->layerList) {
        if (!IsLayerActive(layer))
            continue;
        ActiveFontLayer& active = activeLayerList.emplace_back();
        active.baseFontLayer = &layer;
        double src = 1.0;
        double dst = scale;
        if (layer.pointSize != 0) {
            src = layer.pointSize;
            dst = pointSize * scale;
        }
        // The layer's own image is reused only when nothing rescales; a 12-point layer on a
        // 12-point font at scale 1 copies nothing.
        if (scale != 1.0 || (layer.pointSize != 0 && layer.pointSize != pointSize)) {
            MakeScaledImage(active, dst, src);
        } else {
            active.scaledImage = layer.image.GetImage();
            for (std::size_t i = 0; i < 256; ++i)
                active.scaledCharImageRects[i] = layer.charData[i].imageRect;
        }

        const auto scaled = [dst, src](int value) { return static_cast<int>(value * dst / src); };
        ascent = std::max(ascent, scaled(layer.ascent));
        height = std::max(height, scaled(LayerHeight(layer)));
        const int padding = scaled(layer.ascentPadding);
        const int spacing = scaled(layer.lineSpacingOffset);
        if (first) {
            ascentPadding = padding;
            lineSpacingOffset = spacing;
            first = false;
        } else {
            ascentPadding = std::min(ascentPadding, padding);
            lineSpacingOffset = std::max(lineSpacingOffset, spacing);
        }
    }
}

void ImageFont::EnsureLayers()
{
    if (!activeListValid) {
        RebuildActiveLayers();
        activeListValid = true;
    }
}

int ImageFont::MeasureGlyph(std::uint8_t c)
{
    return MeasureGlyphAfter(c, 0);
}

// Each active layer gives its glyph advance plus the kerning from the previous character to this
// one, and the widest layer wins. A previous of 0 means none, and layer spacing is added only when
// there is one. Sizes scale as in RebuildActiveLayers, so width 8 in a 12-point layer at size 18
// gives 12.
int ImageFont::MeasureGlyphAfter(std::uint8_t c, std::uint8_t previous)
{
    EnsureLayers();
    const double size = pointSize * scale;
    const std::uint8_t glyph = fontData->charMap[c];
    const std::uint8_t before = previous != 0 ? fontData->charMap[previous] : 0;
    bool any = false;
    int widest = 0;
    for (const ActiveFontLayer& active : activeLayerList) {
        const FontLayer& layer = *active.baseFontLayer;
        const int width = layer.charData[glyph].width;
        const int pairOffset = before != 0 ? layer.charData[before].kerningOffsets[glyph] + layer.spacing : 0;
        int advance = 0;
        int kerning = 0;
        if (layer.pointSize != 0) {
            advance = static_cast<int>(width * size / layer.pointSize);
            kerning = before != 0 ? static_cast<int>(size * pairOffset / layer.pointSize) : 0;
        } else {
            advance = static_cast<int>(width * scale);
            kerning = before != 0 ? static_cast<int>(pairOffset * scale) : 0;
        }
        widest = any ? std::max(widest, advance + kerning) : advance + kerning;
        any = true;
    }
    return widest;
}

// The raw code of each character is passed on as the next one's previous; MeasureGlyphAfter maps
// it.
int ImageFont::MeasureString(const std::wstring& text)
{
    int total = 0;
    std::uint8_t previous = 0;
    for (const wchar_t c : text) {
        total += MeasureGlyphAfter(CodeOf(c), previous);
        previous = CodeOf(c);
    }
    return total;
}

void ImageFont::DrawText(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    DrawTextCollect(g, x, y, text, color, clip, nullptr, nullptr);
}

// The pool and buckets are reset under the lock on every call. For each character, every active
// layer queues one command, and the pen moves to the furthest layer end. Kerning is added here
// after the first character of a pair, whereas measuring adds it to the second.
void ImageFont::DrawTextCollect(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                                const Rect&, std::list<Rect>* rects, int* width)
{
    ScopedCriticalSection hold(gRenderCritSect);
    std::fill(std::begin(gRenderHead), std::end(gRenderHead), nullptr);
    std::fill(std::begin(gRenderTail), std::end(gRenderTail), nullptr);
    if (rects)
        rects->clear();
    if (!fontData->loaded) {
        if (width)
            *width = 0;
        return;
    }

    EnsureLayers();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    int penX = x;
    int used = 0;

    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::uint8_t glyph = fontData->charMap[CodeOf(text[k])];
        const std::uint8_t next = k + 1 < text.size() ? fontData->charMap[CodeOf(text[k + 1])] : 0;
        int endX = penX;
        for (const ActiveFontLayer& active : activeLayerList) {
            const FontLayer& layer = *active.baseFontLayer;
            const CharData& slot = layer.charData[glyph];
            const int lx = penX;
            // Point-sized layers scale by font size over their own size, times scale.
            const double s = layer.pointSize != 0 ? scale * pointSize / layer.pointSize : scale;
            const int pairOffset = next != 0 ? slot.kerningOffsets[next] + layer.spacing : 0;
            int gx = 0;
            int gy = 0;
            int advance = 0;
            int kerning = 0;
            if (s != 1.0) {
                gx = static_cast<int>(s * (layer.offsetX + slot.offset.x)) + lx;
                // y is the baseline, so the glyph top sits ascent above it, moved by the layer and
                // glyph offsets: y 100, ascent 12 and offsets 0 and 2 give 90.
                gy = y - static_cast<int>(s * (layer.ascent - layer.offsetY - slot.offset.y));
                advance = static_cast<int>(s * slot.width);
                kerning = next != 0 ? static_cast<int>(s * pairOffset) : 0;
            } else {
                gx = lx + layer.offsetX + slot.offset.x;
                gy = y + layer.offsetY + slot.offset.y - layer.ascent;
                advance = slot.width;
                kerning = pairOffset;
            }
            // Once the pool is full, the remaining layers and characters queue nothing and no
            // longer move the pen.
            if (used == kRenderCommandPoolSize)
                break;

            RenderCommand& command = gRenderCommandPool[used++];
            command.image = active.scaledImage;
            command.destX = gx;
            command.destY = gy;
            command.srcRect = active.scaledCharImageRects[glyph];
            command.drawMode = layer.drawMode;
            command.color = LayerColor(color, layer);
            command.next = nullptr;
            // baseOrder -1 and order 0 give bucket 127; within a bucket, commands keep their queue
            // order.
            const int bucket = std::clamp(layer.baseOrder + slot.order + 128, 0, 255);
            if (gRenderHead[bucket] == nullptr)
                gRenderHead[bucket] = &command;
            else
                gRenderTail[bucket]->next = &command;
            gRenderTail[bucket] = &command;

            if (rects)
                rects->push_back(Rect(gx, gy, command.srcRect.width, command.srcRect.height));
            endX = std::max(endX, advance + kerning + lx);
        }
        penX = endX;
    }
    if (width)
        *width = penX - x;

    const Color savedColor = g->GetColor();
    // Buckets draw lowest first. Each command's draw mode is set and restored around it, with -1
    // keeping the current mode, and colorizing is on so that SetColor tints the glyph.
    for (RenderCommand* bucketHead : gRenderHead) {
        for (RenderCommand* command = bucketHead; command != nullptr; command = command->next) {
            const int savedMode = g->GetDrawMode();
            if (command->drawMode != -1)
                g->SetDrawMode(command->drawMode);
            g->SetColor(command->color);
            if (command->image != nullptr)
                g->DrawImageRegion(command->image, command->destX, command->destY, command->srcRect);
            g->SetDrawMode(savedMode);
        }
    }
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

// Size, scale and tag changes only mark the layers stale; the rebuild waits for the next measure
// or draw.
void ImageFont::ChangePointSize(int size)
{
    pointSize = size;
    activeListValid = false;
}

void ImageFont::ChangeScale(double newScale)
{
    scale = newScale;
    activeListValid = false;
}

int ImageFont::DefaultPointSize()
{
    return fontData->defaultPointSize;
}

bool ImageFont::InsertTag(const std::string& tag)
{
    if (ContainsTag(tag))
        return false;
    tagVector.push_back(ToUpperCopy(tag));
    activeListValid = false;
    return true;
}

// Every copy of the upper-cased tag is removed.
bool ImageFont::EraseTag(const std::string& tag)
{
    const std::string upper = ToUpperCopy(tag);
    const auto removed = std::remove(tagVector.begin(), tagVector.end(), upper);
    if (removed == tagVector.end())
        return false;
    tagVector.erase(removed, tagVector.end());
    activeListValid = false;
    return true;
}

bool ImageFont::ContainsTag(const std::string& tag)
{
    return std::find(tagVector.begin(), tagVector.end(), tag) != tagVector.end();
}

// Empty when no Define of that name exists.
std::string ImageFont::DefineText(const std::string& name)
{
    const DataElement* value = fontData->FindDefine(name);
    return value ? DescParser::ValueToText(value) : std::string();
}

}  // namespace Vorn
