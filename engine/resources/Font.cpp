/*
 * Interprets font descriptor commands into a FontData. RunCommand looks the command word up in a
 * static table, checks the parameter count and hands a CommandContext to the handler, which
 * converts parameters and writes into layers, glyph slots, the char map or the Defines. A handler
 * stops with an invalid-type error when a parameter cannot be read at all. Smaller problems are
 * recorded in the context's status and reported once through Finish, after the handler has applied
 * what it could. ReadWidthFile is a second, command-free way to fill a single layer from a glyph
 * strip, and FontData itself is shared by reference count.
 */
#include "engine/resources/Font.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/PakFile.h"
#include "engine/util/Common.h"

namespace Vorn {

// The base font draws nothing and measures every string as zero wide; MeasureChar and
// MeasureCharAfter route through MeasureString, so a subclass that overrides only MeasureString
// still gets consistent character widths.
int Font::MeasureString(const std::wstring&)
{
    return 0;
}

int Font::MeasureChar(wchar_t c)
{
    return MeasureString(std::wstring(1, c));
}

// The previous character is ignored here, so no kerning applies at this level.
int Font::MeasureCharAfter(wchar_t c, wchar_t)
{
    return MeasureChar(c);
}

void Font::DrawText(Graphics*, int, int, const std::wstring&, const Color&, const Rect&) {}

namespace {

// Messages reported through RaiseError; Finish reports at most one of them per command.
const std::string kInvalidType = "Invalid Paramater Type";
const std::string kSizeMismatch = "List Size Mismatch";

// What went wrong while a command applied what it could; raised once the command is done.
struct CommandStatus {
    bool invalidType = false;
    bool sizeMismatch = false;
};

// The parameters of one command, read in order by the command's handler.
class CommandContext {
public:
    // Holds references only; the context lives for one handler call, and every Param index relies
    // on RunCommand having already checked the item count.
    CommandContext(FontData& data, const ListDataElement& command) : data(data), command(command) {}

    FontData& data;
    const ListDataElement& command;
    CommandStatus status;

    // Index 0 is the command word itself, so parameters start at 1.
    const DataElement* Param(int index) const { return command.items[static_cast<std::size_t>(index)]; }

    // A layer or Define name must be a single token; it is upper-cased so lookups ignore case.
    bool Name(int index, std::string& out) const
    {
        if (Param(index)->isList)
            return false;
        out = ToUpperCopy(TokenOf(Param(index)));
        return true;
    }

    bool Layer(int index, FontLayer*& out) const { return data.FindLayer(Param(index), out); }

    // Fails for a list or for a token that StringToInt rejects.
    bool Int(int index, int& out) const
    {
        return !Param(index)->isList && StringToInt(TokenOf(Param(index)), &out);
    }

    bool IntList(int index, std::vector<int>& out) const { return data.ValueAsIntList(Param(index), out); }
    bool TextList(int index, std::vector<std::string>& out) const { return data.ValueAsList(Param(index), out); }

    // Glyph slots of single characters; an item of another length becomes -1 and marks an invalid type.
    bool CharList(int index, std::vector<int>& out)
    {
        std::vector<std::string> texts;
        out.clear();
        if (!TextList(index, texts))
            return false;
        for (const std::string& text : texts) {
            if (text.size() == 1) {
                // The byte goes through uint8_t so codes above 127 give slots 128 to 255 rather
                // than a negative index.
                out.push_back(static_cast<std::uint8_t>(text[0]));
            } else {
                out.push_back(-1);
                status.invalidType = true;
            }
        }
        return true;
    }

    // Each item of a rect list read as an int list; an unreadable item is left empty and marks an invalid type.
    bool RectList(int index, std::vector<std::vector<int>>& out)
    {
        ListDataElement list;
        out.clear();
        if (!data.ValueAsListElement(Param(index), &list))
            return false;
        for (const DataElement* item : list.items) {
            std::vector<int> numbers;
            if (!data.ValueAsIntList(item, numbers)) {
                // Cleared so a failed item always contributes an empty entry, keeping positions
                // aligned with the char list that Pair checks against.
                numbers.clear();
                status.invalidType = true;
            }
            out.push_back(numbers);
        }
        return true;
    }

    // Compares the lengths of two parallel lists; a mismatch is only recorded, and callers then
    // skip applying the lists.
    bool Pair(std::size_t a, std::size_t b)
    {
        if (a == b)
            return true;
        status.sizeMismatch = true;
        return false;
    }

    // Ends every handler; an invalid type wins over a size mismatch when both were recorded, and
    // with neither the command succeeds.
    bool Finish()
    {
        if (status.invalidType)
            return data.RaiseError(kInvalidType);
        if (status.sizeMismatch)
            return data.RaiseError(kSizeMismatch);
        return true;
    }

    // For a parameter that could not be read at all; the handler returns at once, before changing
    // anything.
    bool InvalidType() { return data.RaiseError(kInvalidType); }
};

using CommandHandler = std::function<bool(CommandContext&)>;

// count is the full item count including the command word, for example 3 for a command word, a
// layer and one value.
struct CommandEntry {
    int count;
    CommandHandler run;
};

// A command whose parameters are a layer and one integer stored in a layer field.
CommandEntry LayerIntCommand(int FontLayer::*field)
{
    // The member pointer lets one lambda serve every integer layer property in the table.
    return {3, [field](CommandContext& c) {
                FontLayer* layer = nullptr;
                int value = 0;
                if (!c.Layer(1, layer) || !c.Int(2, value))
                    return c.InvalidType();
                layer->*field = value;
                return c.Finish();
            }};
}

// Like LayerIntCommand but for a colour, read by ValueAsColor as a packed integer or a four-number
// list.
CommandEntry LayerColorCommand(Color FontLayer::*field)
{
    return {3, [field](CommandContext& c) {
                FontLayer* layer = nullptr;
                Color color;
                if (!c.Layer(1, layer) || !c.data.ValueAsColor(c.Param(2), color))
                    return c.InvalidType();
                layer->*field = color;
                return c.Finish();
            }};
}

// Tags are appended to those already on the layer and upper-cased to match the upper-cased tags
// ImageFont keeps.
CommandEntry LayerTagsCommand(std::vector<std::string> FontLayer::*field)
{
    return {3, [field](CommandContext& c) {
                FontLayer* layer = nullptr;
                std::vector<std::string> tags;
                if (!c.Layer(1, layer) || !c.TextList(2, tags))
                    return c.InvalidType();
                for (const std::string& tag : tags)
                    (layer->*field).push_back(ToUpperCopy(tag));
                return c.Finish();
            }};
}

// A command pairing a char list with an int list, storing each number in the glyph slot's data.
CommandEntry LayerCharIntsCommand(int CharData::*field)
{
    return {4, [field](CommandContext& c) {
                FontLayer* layer = nullptr;
                std::vector<int> chars;
                std::vector<int> values;
                if (!c.Layer(1, layer) || !c.CharList(2, chars) || !c.IntList(3, values))
                    return c.InvalidType();
                // On a length mismatch nothing is stored; glyphs that CharList turned into -1 are
                // skipped one by one.
                if (c.Pair(chars.size(), values.size())) {
                    for (std::size_t i = 0; i < chars.size(); ++i)
                        if (chars[i] >= 0)
                            layer->charData[static_cast<std::size_t>(chars[i])].*field = values[i];
                }
                return c.Finish();
            }};
}

// The name must be a single token that IsLiteralToken rejects. A list is stored expanded through
// ExpandDefine. A single token that names an existing Define is stored as a copy of that Define's
// value, and any other token is copied as it stands. Each stored value is a fresh clone, so the
// map alone owns it and SetDefine or the destructor can delete it.
bool RunDefine(CommandContext& c)
{
    std::string name;
    if (!c.Name(1, name) || DescParser::IsLiteralToken(name))
        return c.InvalidType();
    const DataElement* param = c.Param(2);
    DataElement* value = nullptr;
    if (param->isList) {
        auto* expanded = new ListDataElement;
        if (!c.data.ExpandDefine(static_cast<const ListDataElement*>(param), expanded)) {
            delete expanded;
            // The partial expansion is freed and nothing is defined; no status message is added
            // here.
            return false;
        }
        value = expanded;
    } else {
        const std::string& token = TokenOf(param);
        const DataElement* named = DescParser::IsLiteralToken(token) ? nullptr : c.data.FindDefine(token);
        value = named ? named->Clone() : param->Clone();
    }
    c.data.SetDefine(name, value);
    return c.Finish();
}

// Builds a Define holding one rectangle per width, laid side by side from the rect's x. The rect
// must have four numbers, but its third is never read because each width replaces it. For rect
// (10, 0, 0, 16) and widths 4 and 6 the result is ((10, 0, 4, 16) (14, 0, 6, 16)).
bool RunCreateHorzSpanRectList(CommandContext& c)
{
    std::string name;
    std::vector<int> rect;
    std::vector<int> widths;
    if (!c.Name(1, name) || !c.IntList(2, rect) || rect.size() != 4 || !c.IntList(3, widths))
        return c.InvalidType();
    auto* list = new ListDataElement;
    long long x = rect[0];
    for (const int width : widths) {
        auto* item = new ListDataElement;
        for (const long long number : {x, static_cast<long long>(rect[1]), static_cast<long long>(width),
                                       static_cast<long long>(rect[3])})
            item->items.push_back(new SingleDataElement(StrFormat("%d", static_cast<int>(number))));
        list->items.push_back(item);
        x += width;
    }
    c.data.SetDefine(name, list);
    return c.Finish();
}

// Redirects characters to other glyph slots pairwise, so the pair A, a makes every A draw and
// measure with the a glyph; a pair with a -1 on either side is skipped.
bool RunSetCharMap(CommandContext& c)
{
    std::vector<int> from;
    std::vector<int> to;
    if (!c.CharList(1, from) || !c.CharList(2, to))
        return c.InvalidType();
    if (c.Pair(from.size(), to.size())) {
        for (std::size_t i = 0; i < from.size(); ++i)
            if (from[i] >= 0 && to[i] >= 0)
                c.data.charMap[static_cast<std::size_t>(from[i])] = static_cast<std::uint8_t>(to[i]);
    }
    return c.Finish();
}

// With fromExisting the new layer starts as a full copy of the named source layer, glyph data and
// image reference included; otherwise it starts from defaults.
bool RunCreateLayer(CommandContext& c, bool fromExisting)
{
    std::string name;
    FontLayer* source = nullptr;
    if (!c.Name(1, name) || (fromExisting && !c.Layer(2, source)))
        return c.InvalidType();
    if (!c.data.AddLayer(name, source))
        return c.data.RaiseError("Layer Already Exists");
    return c.Finish();
}

// Sets the point sizes between which ImageFont uses the layer; a maximum of -1 means no upper
// limit.
bool RunLayerPointRange(CommandContext& c)
{
    FontLayer* layer = nullptr;
    int low = 0;
    int high = 0;
    if (!c.Layer(1, layer) || !c.Int(2, low) || !c.Int(3, high))
        return c.InvalidType();
    layer->minPointSize = low;
    layer->maxPointSize = high;
    return c.Finish();
}

// The file is resolved against the descriptor's directory. The image set may hand back an image
// another font already loaded, so it is palettised only when this call created it and is not
// converted twice.
bool RunLayerSetImage(CommandContext& c)
{
    FontLayer* layer = nullptr;
    std::string file;
    if (!c.Layer(1, layer) || !c.data.ValueAsString(c.Param(2), file))
        return c.InvalidType();
    const std::string path = ResolveRelativePath(file, GetFileDir(c.data.fontPath, false));
    bool created = false;
    SharedImageRef image = GetImageSet().GetSharedImage(path, "", &created);
    if (image.GetDDImage() == nullptr)
        return c.data.RaiseError("Failed to Load Image");
    if (created)
        image.GetDDImage()->Palletize();
    layer->image = image;
    return c.Finish();
}

// Only the normal and additive modes are accepted; the layer default of -1 leaves the graphics
// mode unchanged when drawing.
bool RunLayerSetDrawMode(CommandContext& c)
{
    FontLayer* layer = nullptr;
    int mode = 0;
    if (!c.Layer(1, layer) || !c.Int(2, mode) || (mode != DRAWMODE_NORMAL && mode != DRAWMODE_ADDITIVE))
        return c.InvalidType();
    layer->drawMode = mode;
    return c.Finish();
}

bool RunLayerSetOffset(CommandContext& c)
{
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    if (!c.Layer(1, layer) || !c.IntList(2, offset) || offset.size() != 2)
        return c.InvalidType();
    layer->offsetX = offset[0];
    layer->offsetY = offset[1];
    return c.Finish();
}

// Assigns each character its source rectangle in the layer image, so LayerSetImage must come
// first. Each rect is x, y, width, height and must lie inside the image. A rect of the wrong
// length is skipped and marked. One out of bounds stops the command, with the earlier glyphs
// already set.
bool RunLayerSetImageMap(CommandContext& c)
{
    FontLayer* layer = nullptr;
    std::vector<int> chars;
    std::vector<std::vector<int>> rects;
    if (!c.Layer(1, layer) || !c.CharList(2, chars) || !c.RectList(3, rects))
        return c.InvalidType();
    const Image* image = layer->image.GetImage();
    if (image == nullptr)
        return c.data.RaiseError("Layer image not set");
    if (!c.Pair(chars.size(), rects.size()))
        return c.Finish();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const std::vector<int>& r = rects[i];
        if (r.size() != 4) {
            c.status.invalidType = true;
            continue;
        }
        // The right and bottom edges are summed in long long so that large values cannot wrap
        // before the comparison.
        const long long right = static_cast<long long>(r[0]) + r[2];
        const long long bottom = static_cast<long long>(r[1]) + r[3];
        if (r[0] < 0 || r[1] < 0 || right > image->width || bottom > image->height)
            return c.data.RaiseError("Image rectangle out of bounds");
        if (chars[i] >= 0)
            layer->charData[static_cast<std::size_t>(chars[i])].imageRect = Rect(r[0], r[1], r[2], r[3]);
    }
    // The default height is recomputed over all 256 slots, not only those just set, as the tallest
    // rect height plus its glyph's vertical offset; offsets set later count only when the map is
    // set again.
    int tallest = 0;
    for (const CharData& slot : layer->charData)
        tallest = std::max(tallest, slot.imageRect.height + slot.offset.y);
    layer->defaultHeight = tallest;
    return c.Finish();
}

bool RunLayerSetCharOffsets(CommandContext& c)
{
    FontLayer* layer = nullptr;
    std::vector<int> chars;
    std::vector<std::vector<int>> offsets;
    if (!c.Layer(1, layer) || !c.CharList(2, chars) || !c.RectList(3, offsets))
        return c.InvalidType();
    if (c.Pair(chars.size(), offsets.size())) {
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (offsets[i].size() != 2) {
                c.status.invalidType = true;
                continue;
            }
            if (chars[i] >= 0)
                layer->charData[static_cast<std::size_t>(chars[i])].offset = Point(offsets[i][0], offsets[i][1]);
        }
    }
    return c.Finish();
}

// Each pair is a two-character item; its value is stored in the first character's slot under the
// second character's code. Only the low byte is kept and read as signed, so -3 stays -3 while 300
// becomes 44.
bool RunLayerSetKerningPairs(CommandContext& c)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> pairs;
    std::vector<int> values;
    if (!c.Layer(1, layer) || !c.TextList(2, pairs) || !c.IntList(3, values))
        return c.InvalidType();
    if (c.Pair(pairs.size(), values.size())) {
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (pairs[i].size() != 2) {
                c.status.invalidType = true;
                continue;
            }
            const auto first = static_cast<std::uint8_t>(pairs[i][0]);
            const auto second = static_cast<std::uint8_t>(pairs[i][1]);
            layer->charData[first].kerningOffsets[second] =
                static_cast<std::int8_t>(static_cast<std::uint8_t>(values[i] & 0xFF));
        }
    }
    return c.Finish();
}

// The command words are upper-case because RunCommand upper-cases the word before lookup; the
// table is built once, on first use.
const std::map<std::string, CommandEntry>& CommandTable()
{
    static const std::map<std::string, CommandEntry> table = {
        {"DEFINE", {3, RunDefine}},
        {"CREATEHORZSPANRECTLIST", {4, RunCreateHorzSpanRectList}},
        {"SETDEFAULTPOINTSIZE", {2,
                                 [](CommandContext& c) {
                                     int size = 0;
                                     if (!c.Int(1, size))
                                         return c.InvalidType();
                                     c.data.defaultPointSize = size;
                                     return c.Finish();
                                 }}},
        {"SETCHARMAP", {3, RunSetCharMap}},
        {"CREATELAYER", {2, [](CommandContext& c) { return RunCreateLayer(c, false); }}},
        {"CREATELAYERFROM", {3, [](CommandContext& c) { return RunCreateLayer(c, true); }}},
        {"LAYERREQUIRETAGS", LayerTagsCommand(&FontLayer::requiredTags)},
        {"LAYEREXCLUDETAGS", LayerTagsCommand(&FontLayer::excludedTags)},
        {"LAYERPOINTRANGE", {4, RunLayerPointRange}},
        {"LAYERSETPOINTSIZE", LayerIntCommand(&FontLayer::pointSize)},
        {"LAYERSETHEIGHT", LayerIntCommand(&FontLayer::height)},
        {"LAYERSETIMAGE", {3, RunLayerSetImage}},
        {"LAYERSETDRAWMODE", {3, RunLayerSetDrawMode}},
        {"LAYERSETCOLORMULT", LayerColorCommand(&FontLayer::colorMult)},
        {"LAYERSETCOLORADD", LayerColorCommand(&FontLayer::colorAdd)},
        {"LAYERSETASCENT", LayerIntCommand(&FontLayer::ascent)},
        {"LAYERSETASCENTPADDING", LayerIntCommand(&FontLayer::ascentPadding)},
        {"LAYERSETLINESPACINGOFFSET", LayerIntCommand(&FontLayer::lineSpacingOffset)},
        {"LAYERSETOFFSET", {3, RunLayerSetOffset}},
        {"LAYERSETCHARWIDTHS", LayerCharIntsCommand(&CharData::width)},
        {"LAYERSETSPACING", LayerIntCommand(&FontLayer::spacing)},
        {"LAYERSETIMAGEMAP", {4, RunLayerSetImageMap}},
        {"LAYERSETCHAROFFSETS", {4, RunLayerSetCharOffsets}},
        {"LAYERSETKERNINGPAIRS", {4, RunLayerSetKerningPairs}},
        {"LAYERSETBASEORDER", LayerIntCommand(&FontLayer::baseOrder)},
        {"LAYERSETCHARORDERS", LayerCharIntsCommand(&CharData::order)},
    };
    return table;
}

}  // namespace

// Every character starts mapped to its own glyph slot.
FontData::FontData()
{
    for (std::size_t i = 0; i < charMap.size(); ++i)
        charMap[i] = static_cast<std::uint8_t>(i);
}

// FontData owns the Define values, so they are deleted here.
FontData::~FontData()
{
    for (auto& entry : defineMap)
        delete entry.second;
    defineMap.clear();
}

// The prefix and path are set before reading because RaiseError and LayerSetImage use them while
// the commands run.
bool FontData::ReadDescriptor(ResourceHost* host, const std::string& path)
{
    if (loaded)
        return false;
    app = host;
    currentCommand.clear();
    errorPrefix = "Font Descriptor Error in " + path + "\r\n";
    fontPath = path;
    loaded = ReadDescriptorFile(path);
    return true;
}

// Fills one unnamed layer from a glyph strip and a text file. After an optional header of space
// width and ascent come character and width pairs, and each glyph takes the next span of the strip
// from the left. For "5 10 a 5 b 7", a spans x 0 to 5 and b spans x 5 to 12, both at full strip
// height.
bool FontData::ReadWidthFile(Image* image, const std::string& path)
{
    if (loaded || image == nullptr)
        return false;
    // The layer is added before the file is opened, so it exists even when opening fails.
    FontLayer* layer = AddLayer("", nullptr);
    if (layer == nullptr)
        return false;
    layer->image = dynamic_cast<MemoryImage*>(image);
    layer->defaultHeight = image->height;
    layer->ascent = image->height;

    std::FILE* file = OpenDataFile(path, "r");
    if (file == nullptr)
        return false;
    fontPath = path;

    int spaceWidth = 0;
    int layerAscent = image->height;
    if (std::fscanf(file, "%d%d", &spaceWidth, &layerAscent) == 2) {
        layer->charData[' '].width = spaceWidth;
        layer->ascent = layerAscent;
    }

    int x = 0;
    for (;;) {
        char glyph[2] = {};
        int width = 0;
        // A glyph read without a width still returns 1 and gets a zero-width slot at the current
        // x; end of file stops the loop.
        if (std::fscanf(file, "%1s%d", glyph, &width) < 1)
            break;
        CharData& slot = layer->charData[static_cast<std::uint8_t>(glyph[0])];
        slot.imageRect = Rect(x, 0, width, image->height);
        slot.width = width;
        x += width;
    }

    // A letter present in only one case is mapped to the other, so a strip with only capitals also
    // serves lower-case text.
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const auto u = static_cast<std::size_t>(upper);
        const auto l = static_cast<std::size_t>(upper - 'A' + 'a');
        if (layer->charData[u].width == 0 && layer->charData[l].width != 0)
            charMap[u] = static_cast<std::uint8_t>(l);
        else if (layer->charData[l].width == 0 && layer->charData[u].width != 0)
            charMap[l] = static_cast<std::uint8_t>(u);
    }

    loaded = true;
    std::fclose(file);
    return true;
}

// refCount starts at 0, so the owner must call AddReference before the first DropReference.
void FontData::DropReference()
{
    if (--refCount <= 0)
        delete this;
}

// A list parameter fails without a message, and an unknown name raises Undefined Layer; names
// match regardless of case because the layers are stored upper-cased.
bool FontData::FindLayer(const DataElement* parameter, FontLayer*& out)
{
    out = nullptr;
    if (parameter->isList)
        return false;
    const auto found = layerMap.find(ToUpperCopy(TokenOf(parameter)));
    if (found == layerMap.end())
        return RaiseError("Undefined Layer");
    out = found->second;
    return true;
}

// A list gives four fractions in red, green, blue, alpha order, each scaled to 0..255 and
// truncated, so 0.5 becomes 127.
bool FontData::ValueAsColor(const DataElement* parameter, Color& out)
{
    if (!parameter->isList) {
        int packed = 0;
        if (!StringToInt(TokenOf(parameter), &packed))
            return false;
        out = Color(packed);
        return true;
    }
    std::vector<double> channels;
    if (!ValueAsDoubleList(parameter, channels) || channels.size() != 4)
        return false;
    out = Color(static_cast<int>(channels[0] * 255), static_cast<int>(channels[1] * 255),
                static_cast<int>(channels[2] * 255), static_cast<int>(channels[3] * 255));
    return true;
}

// Always returns false so handlers can return its result directly. Without an application the text
// is only stored. Otherwise the report adds the prefix and, when a command is current, its line
// number and text.
bool FontData::RaiseError(const std::string& text)
{
    // Kept as well as shown, so that code without an application can tell what failed.
    error = text;
    if (app == nullptr)
        return false;
    std::string report = errorPrefix + text;
    if (!currentCommand.empty())
        report += " on Line " + StrFormat("%d:\r\n\r\n", currentCommandLine) + currentCommand;
    app->PopupA(report);
    return false;
}

// The command word is items[0] and counts toward the total, so LayerSetHeight Main 20 has three
// items; upper-casing the word makes commands case-insensitive.
bool FontData::RunCommand(ListDataElement* command)
{
    const auto& table = CommandTable();
    const auto entry = table.find(ToUpperCopy(TokenOf(command->items[0])));
    if (entry == table.end())
        return RaiseError("Unknown Command");
    if (static_cast<int>(command->items.size()) != entry->second.count)
        return RaiseError("Invalid Number of Parameters");
    CommandContext context(*this, *command);
    return entry->second.run(context);
}

// Takes ownership of value. operator[] creates a null slot for a new name, and deleting null does
// nothing, so new and replaced names take the same path.
void FontData::SetDefine(const std::string& upperName, DataElement* value)
{
    DataElement*& slot = defineMap[upperName];
    delete slot;
    slot = value;
}

// layerList is a std::list, so the address taken here stays valid in layerMap as later layers are
// appended; a copied layer's fontData is reset to this object.
FontLayer* FontData::AddLayer(const std::string& upperName, const FontLayer* copyFrom)
{
    if (layerMap.count(upperName) != 0)
        return nullptr;
    layerList.push_back(copyFrom ? *copyFrom : FontLayer());
    FontLayer* layer = &layerList.back();
    layer->fontData = this;
    layerMap[upperName] = layer;
    return layer;
}

}  // namespace Vorn
