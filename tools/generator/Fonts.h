#pragma once
// Image fonts: a glyph strip rendered from the generator's TrueType face and a descriptor that
// maps each character to its rectangle, advance and offsets.

#include <string>

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

struct GeneratedFont {
    std::string descriptor;  // descriptor text, Latin-1
    Canvas glyphs;           // the glyph strip
};

// False when the id has no font settings here.
bool MakeImageFont(const ResourceRow& row, const std::string& glyphFileName, GeneratedFont& font);

// A character list item as the descriptor language reads it back as exactly that character.
std::string QuoteDescriptorChar(unsigned char c);

}  // namespace Vorn::Gen
