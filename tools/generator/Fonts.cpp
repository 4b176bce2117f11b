/*
 * Builds an image font for one font resource row: the row id picks a style from a fixed table,
 * every character of that style is rendered with the shared TextPainter into one horizontal strip
 * canvas, and a descriptor text maps each character to its strip rectangle, advance and offset.
 * MakeImageFont runs two passes over the characters. The first measures each glyph to size its
 * cell and find the common baseline. The second draws into the strip and builds the character,
 * rectangle and offset lists in step, which the descriptor's layer commands then repeat.
 * QuoteDescriptorChar writes each character list item.
 */
#include "tools/generator/Fonts.h"

#include <algorithm>
#include <vector>

namespace Vorn::Gen {

namespace {

// Colour choice for a style's glyph fill, turned into RGB by FillColour; White takes FillColour's
// default branch.
enum class Fill { White, Yellow, Green, Pink };

// Per-font settings: pixelSize is passed to both RenderGlyph and DrawLine and written as the
// default point size, ascent and lineSpacingOffset are copied into every layer, outline is the
// outline width and also sets the cell padding, and shadow adds a second, offset layer.
struct FontStyle {
    const char* id;
    const char* characters;  // null: printable ASCII and Latin-1 letters
    int pixelSize;
    int ascent;
    int lineSpacingOffset;
    Face face;
    Fill fill;
    int outline;
    bool shadow;
    bool topAtBaseline;  // glyph tops sit on the baseline (the caller draws the text below it)
};

// Looked up by exact id. A font row whose id is not listed here makes MakeImageFont return false,
// which GenerateDataSet reports as an error. FONT_RESULT is the only entry with topAtBaseline set,
// and it has ascent 0.
const FontStyle kFontStyles[] = {
    {"FONT_AMO", "0123456789", 18, 14, 0, Face::Bold, Fill::White, 0, false, false},
    {"FONT_ARIAL_16", nullptr, 16, 15, 0, Face::Regular, Fill::White, 0, false, false},
    {"FONT_BALLOON", nullptr, 15, 14, -1, Face::Condensed, Fill::White, 0, false, false},
    {"FONT_BM_YELLOW_SCORE", "0123456789-x", 21, 16, 0, Face::Bold, Fill::Yellow, 1, false, false},
    {"FONT_CIM_YELLOW_SCORE", "0123456789", 21, 16, 0, Face::Bold, Fill::Yellow, 1, false, false},
    {"FONT_DIALOG", nullptr, 17, 17, -2, Face::Condensed, Fill::White, 0, false, false},
    {"FONT_FLYING_SCORE", "0123456789,-", 20, 20, 0, Face::Bold, Fill::White, 1, false, false},
    {"FONT_GREEN_SCORE", "0123456789,", 22, 18, 0, Face::Bold, Fill::Green, 1, false, false},
    {"FONT_ITEM_COUNT", "X0123456789", 15, 12, 0, Face::Bold, Fill::White, 0, false, false},
    {"FONT_LEVEL", "0123456789", 28, 26, 0, Face::Bold, Fill::White, 0, false, false},
    {"FONT_LOADER", "v0123456789.", 15, 14, 0, Face::Regular, Fill::White, 0, false, false},
    {"FONT_NORMAL", nullptr, 17, 17, 0, Face::Regular, Fill::White, 0, false, false},
    {"FONT_PINK_SCORE", "0123456789,", 22, 18, 0, Face::Bold, Fill::Pink, 1, false, false},
    {"FONT_PRICE_PLANE", "=X0123456789", 13, 13, 0, Face::Bold, Fill::White, 0, false, false},
    {"FONT_RESULT", "0123456789%", 30, 0, 0, Face::Bold, Fill::White, 0, false, true},
    {"FONT_RESULT_SCORE", "0123456789,", 30, 24, 0, Face::Bold, Fill::White, 0, false, false},
    {"FONT_SMALL", nullptr, 12, 11, 0, Face::Regular, Fill::White, 0, false, false},
    {"FONT_SMALL_FLYING_SCORE", "0123456789,-", 18, 18, 0, Face::Bold, Fill::White, 1, false, false},
    {"FONT_SMALL_SHADOW", nullptr, 11, 10, 0, Face::Regular, Fill::White, 0, true, false},
    {"FONT_TIME", "0123456789", 21, 16, 0, Face::Bold, Fill::White, 0, false, false},
    {"FONT_YELLOW_SCORE", "0123456789,", 21, 16, 0, Face::Bold, Fill::Yellow, 1, false, false},
};

// Linear search that returns the first style whose id equals the argument, or null when none does.
const FontStyle* FindStyle(const std::string& id) {
    for (const FontStyle& style : kFontStyles)
        if (id == style.id)
            return &style;
    return nullptr;
}

// An explicit character string is copied in order, so the strip and all descriptor lists follow
// that order. A null string gives the full set built below.
std::vector<unsigned char> CharacterSet(const FontStyle& style) {
    std::vector<unsigned char> characters;
    if (style.characters) {
        for (const char* c = style.characters; *c; ++c)
            characters.push_back(static_cast<unsigned char>(*c));
        return characters;
    }
    // The 95 printable ASCII codes, space through tilde.
    for (int c = 32; c < 127; ++c)
        characters.push_back(static_cast<unsigned char>(c));
    // Then 0xA1 through 0xFF (95 more), skipping 0x7F–0xA0, for 190 characters in all.
    for (int c = 0xA1; c <= 0xFF; ++c)
        characters.push_back(static_cast<unsigned char>(c));
    return characters;
}

Rgba FillColour(Fill fill) {
    switch (fill) {
        case Fill::Yellow: return MakeRgb(255, 220, 40);
        case Fill::Green: return MakeRgb(90, 220, 80);
        case Fill::Pink: return MakeRgb(255, 120, 200);
        default: return MakeRgb(255, 255, 255);
    }
}

// Formats numbers as a parenthesised, space-separated list, e.g. {9, 12} gives "(9 12)"; an empty
// vector gives "()".
std::string IntList(const std::vector<int>& values) {
    std::string text = "(";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? " " : "") + std::to_string(values[i]);
    return text + ")";
}

}  // namespace

// A single quote is wrapped in double quotes, a double quote in single quotes, and a backslash is
// doubled inside single quotes. Every other byte, including those above 127, goes unchanged
// between single quotes, so 'A' stays 'A'.
std::string QuoteDescriptorChar(unsigned char c) {
    if (c == '\'')
        return "\"'\"";
    if (c == '"')
        return "'\"'";
    if (c == '\\')
        return "'\\\\'";
    return std::string("'") + static_cast<char>(c) + "'";
}

// Returns false, leaving font untouched, when the row id has no style. Otherwise it fills both the
// glyph strip and the descriptor, which names the strip by glyphFileName.
bool MakeImageFont(const ResourceRow& row, const std::string& glyphFileName, GeneratedFont& font) {
    const FontStyle* style = FindStyle(row.id);
    if (!style)
        return false;
    TextPainter& text = TextPainter::Instance();
    const std::vector<unsigned char> characters = CharacterSet(*style);
    // Room for the outline stroke plus one pixel on every side of a cell, e.g. outline 1 gives pad
    // 2.
    const int pad = style->outline + 1;

    // One strip cell per character. originX is zero or negative and is the cell's left edge
    // measured from the pen position; width includes padding on both sides.
    struct Cell {
        TextPainter::Glyph glyph;
        int originX = 0;  // cell left relative to the pen
        int width = 0;
    };
    std::vector<Cell> cells;
    // Starting at 1 keeps the strip at least 2 + 2*pad rows tall even when every glyph is empty.
    int above = 1, below = 1;
    for (const unsigned char c : characters) {
        Cell cell;
        cell.glyph = text.RenderGlyph(c, style->pixelSize, style->face);
        const TextPainter::Glyph& g = cell.glyph;
        // The cell starts at the pen or at the glyph's left overhang, whichever is further left,
        // then pad more. With left -1, advance 10, width 12 and pad 2: originX = -1 - 2 = -3, and
        // width = max(10, 11) - (-3) + 2 = 16.
        cell.originX = std::min(0, g.left) - pad;
        cell.width = std::max(g.advance, g.left + g.width) - cell.originX + pad;
        // above collects the tallest rise over the baseline and below the deepest drop under it,
        // across all characters, so every cell shares one baseline.
        above = std::max(above, g.top);
        below = std::max(below, g.height - g.top);
        cells.push_back(std::move(cell));
    }
    // With above 14, below 4 and pad 1, the baseline is row 15 and the strip is 20 rows tall.
    const int baselineRow = above + pad;
    const int stripHeight = above + below + 2 * pad;
    int stripWidth = 0;
    for (const Cell& cell : cells)
        stripWidth += cell.width;

    // The max keeps the canvas at least one pixel wide when there are no cells.
    font.glyphs = Canvas(std::max(stripWidth, 1), stripHeight);
    const Rgba fill = FillColour(style->fill);
    // The outline colour is the same for every style; only its width comes from the style.
    const Rgba outline = MakeRgb(60, 30, 10);
    int x = 0;
    std::vector<int> rectangles, widths;
    std::string charList = "(", rectList = "(", offsetList = "(";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const std::string one(1, static_cast<char>(characters[i]));
        // The pen sits -originX pixels right of the cell's left edge, so the cell starts exactly
        // at strip x. With x 0 and originX -3 the glyph is drawn at pen x 3, on the baseline row.
        text.DrawLine(font.glyphs, one, float(x - cell.originX), float(baselineRow), style->pixelSize, style->face,
                      fill, outline, style->outline);
        // The character, rectangle, offset and width lists grow together, one item per character
        // in the same order, because the descriptor pairs them by position.
        charList += (i ? " " : "") + QuoteDescriptorChar(characters[i]);
        // Every rectangle spans the full strip height: "(x 0 width stripHeight)".
        rectList += (i ? " (" : "(") + std::to_string(x) + " 0 " + std::to_string(cell.width) + " " +
                    std::to_string(stripHeight) + ")";
        // The drawing offset moves each cell left by its originX; the vertical part is 0 because
        // the layer offset handles height for all characters.
        offsetList += (i ? " (" : "(") + std::to_string(cell.originX) + " 0)";
        // Character widths are the glyph advances, not the padded cell widths, so spacing between
        // characters ignores the padding.
        widths.push_back(cell.glyph.advance);
        x += cell.width;
    }
    charList += ")";
    rectList += ")";
    offsetList += ")";

    // The cell's baseline row lands on the drawing baseline, or its glyph tops do.
    const int offsetY = style->topAtBaseline ? style->ascent - (baselineRow - above) : style->ascent - baselineRow;
    std::string d;
    d += "# " + row.id + ": glyphs rendered for this data set\n";
    d += "SetDefaultPointSize " + std::to_string(style->pixelSize) + ";\n";
    // Writes every command for one named layer from the shared lists. dx and dy are added to the
    // common offset, and the layer height comes from the row's celHeight, not from the strip
    // height.
    const auto layer = [&](const std::string& name, int dx, int dy) {
        d += "CreateLayer " + name + ";\n";
        d += "LayerSetImage " + name + " '" + glyphFileName + "';\n";
        d += "LayerSetImageMap " + name + " " + charList + " " + rectList + ";\n";
        d += "LayerSetCharWidths " + name + " " + charList + " " + IntList(widths) + ";\n";
        d += "LayerSetCharOffsets " + name + " " + charList + " " + offsetList + ";\n";
        d += "LayerSetAscent " + name + " " + std::to_string(style->ascent) + ";\n";
        d += "LayerSetHeight " + name + " " + std::to_string(row.celHeight) + ";\n";
        d += "LayerSetLineSpacingOffset " + name + " " + std::to_string(style->lineSpacingOffset) + ";\n";
        d += "LayerSetOffset " + name + " (" + std::to_string(dx) + " " + std::to_string(offsetY + dy) + ");\n";
    };
    // The shadow layer is written before Main: shifted one pixel right and down, its colour
    // multiplied to black with alpha kept, and given base order -1.
    if (style->shadow) {
        layer("Shadow", 1, 1);
        d += "LayerSetColorMult Shadow (0 0 0 1);\n";
        d += "LayerSetBaseOrder Shadow -1;\n";
    }
    layer("Main", 0, 0);
    if (!style->characters) {
        // U+2019 reaches the font as code 0x19 (its low byte): show it as an apostrophe.
        d += "SetCharMap ('\x19') (\"'\");\n";
    }
    // The strip was already assigned above, so a true result means both fields are set.
    font.descriptor = d;
    return true;
}

}  // namespace Vorn::Gen
