#pragma once
// Shared pieces of the picture painters: text tests on ids and descriptions, colours named by
// a picture's description, the words a picture shows, and fitted labels.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

inline const Rgba kWhite = MakeRgb(255, 255, 255);
inline const Rgba kBlack = MakeRgb(0, 0, 0);
inline const Rgba kOutline = MakeRgb(40, 25, 15);
inline constexpr float kPi = 3.14159265f;

bool Has(const std::string& text, const char* word);
bool StartsWith(const std::string& text, const char* prefix);
bool EndsWith(const std::string& text, const std::string& suffix);
std::string Lower(std::string text);
std::uint32_t Hash(const std::string& text);
Rgba FromHsv(float hue, float saturation, float value);
// Colour words in the order they appear in the text.
std::vector<Rgba> ColoursInOrder(const std::string& text);
Rgba HashedColour(const std::string& key);
// The main colour of a picture: the first colour word of its id, else of its description, else
// one derived from the id.
Rgba MainColour(const ResourceRow& row);
// Colour of cel or colour row `index` when the description lists one colour per cel or row.
Rgba IndexedColour(const ResourceRow& row, int index, int count);
// Colour of cel `cel` when the description names one colour per cel, else the main colour.
Rgba CelColour(const ResourceRow& row, int cel);
std::vector<std::string> QuotedWords(const std::string& text);
std::string IdWords(const std::string& id);
std::string WordsFor(const ResourceRow& row, int cel);
void Label(Canvas& canvas, const std::string& words, float x, float y, float w, float h, const Rgba& colour,
           int maxSize = 40);

}  // namespace Vorn::Gen
