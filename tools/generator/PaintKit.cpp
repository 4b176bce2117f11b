// Shared pieces of the picture painters.

#include "tools/generator/PaintKit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace Vorn::Gen {

namespace {

// Pairs a lowercase colour word with the colour it stands for.
struct NamedColour {
    const char* word;
    Rgba colour;
};

// Built once on first call. Entries are compared as whole words, so "gold" and "golden" each need
// their own entry.
const std::vector<NamedColour>& NamedColours() {
    static const std::vector<NamedColour> colours{
        {"yellow", MakeRgb(250, 215, 40)},    {"red", MakeRgb(220, 40, 40)},      {"pink", MakeRgb(245, 120, 190)},
        {"blue", MakeRgb(50, 110, 230)},      {"green", MakeRgb(60, 180, 70)},    {"purple", MakeRgb(150, 70, 200)},
        {"orange", MakeRgb(250, 140, 30)},    {"white", MakeRgb(245, 245, 240)},  {"cream", MakeRgb(250, 240, 200)},
        {"turquoise", MakeRgb(40, 200, 200)}, {"magenta", MakeRgb(230, 50, 220)}, {"golden", MakeRgb(240, 190, 40)},
        {"gold", MakeRgb(240, 190, 40)},      {"silver", MakeRgb(200, 205, 215)}, {"brown", MakeRgb(140, 90, 50)},
        {"black", MakeRgb(30, 30, 30)},       {"grey", MakeRgb(140, 140, 140)},   {"wooden", MakeRgb(170, 120, 70)},
        {"wood", MakeRgb(170, 120, 70)},
    };
    return colours;
}

// A resource id and the wordings its cels cycle through.
struct CelWords {
    const char* id;
    std::vector<const char*> words;
};

// Wordings chosen here where the description leaves the words open.
const std::vector<CelWords>& ChosenWords() {
    // WordsFor picks entry cel modulo the number of wordings. For IMAGE_WATCH_OUT, cel 0 gives
    // "Watch out!", cel 1 gives "Hurry up!" and cel 2 gives "Watch out!" again.
    static const std::vector<CelWords> chosen{
        {"IMAGE_KESTAL", {"Go!"}},
        {"IMAGE_MAX_GOAL_REACHED", {"Max Goal!"}},
        {"IMAGE_BM_AREA_COMPLETED", {"Area Completed!"}},
        {"IMAGE_CIM_CLOWN_BUSTER", {"Vezad Ezeroz"}},
        {"IMAGE_DIFFICULTY", {"Difficulty"}},
        {"IMAGE_MAP_DIFFICULTY", {"Difficulty"}},
        {"IMAGE_MAP_EASY", {"Easy"}},
        {"IMAGE_MAP_NORMAL", {"Normal"}},
        {"IMAGE_MAP_HARD", {"Hard"}},
        {"IMAGE_MAP_START_SMASH_MANIA", {"Pick an area!"}},
        {"IMAGE_MINI_GO_BACK", {"Go Back"}},
        {"IMAGE_MAP_WINS", {"Wins"}},
        {"IMAGE_MAP_SMASHING_SAUCER_SIGN", {"Rezuzodu Rerezo"}},
        {"IMAGE_MAP_TROPHY_TENT_SIGN", {"Trophy Tent"}},
        {"IMAGE_TOP_BLATZER_LOGO", {"Top Blatzers"}},
        {"IMAGE_WATCH_OUT", {"Watch out!", "Hurry up!"}},
        // Tutorial pictures carry the title of the page they are shown on, the game's own names.
        {"IMAGE_TUT_AUTO_SHOOT", {"Auto Shoot"}},
        {"IMAGE_TUT_BALLOON_POPPING", {"Balloon Popping"}},
        {"IMAGE_TUT_BLOWPIPE_BATTERY", {"Blowpipe Battery"}},
        {"IMAGE_TUT_BRILLIANT_BLOWPIPE", {"Brilliant Blowpipe"}},
        {"IMAGE_TUT_CAKE_THROWING", {"Cake Throwing"}},
        {"IMAGE_TUT_CAMERAMAN", {"Cameraman"}},
        {"IMAGE_TUT_CANDY_FLOSS_BOY", {"Candy Floss Boy"}},
        {"IMAGE_TUT_MANAGER", {"Circus Manager"}},
        {"IMAGE_TUT_CLOWN_PUNCHING", {"Clown Boxing"}},
        {"IMAGE_TUT_DOG_BALLOON", {"Dog Balloon"}},
        {"IMAGE_TUT_CLOWN_1", {"El Sombrero"}},
        {"IMAGE_TUT_GOLDEN_GLOVES", {"Golden Gloves"}},
        {"IMAGE_TUT_HATMAN_PEEPER", {"Hat Man"}},
        {"IMAGE_TUT_HATCH_1", {"Hatch"}},
        {"IMAGE_TUT_HATCH_2", {"Hatch"}},
        {"IMAGE_TUT_HATCH_3", {"Hatch"}},
        {"IMAGE_TUT_LARGE_CAKE", {"Large Cakes"}},
        {"IMAGE_TUT_LARGE_GLOVES", {"Large Gloves"}},
        {"IMAGE_TUT_LOLLIPOP_GIRL", {"Lollipop Girl"}},
        {"IMAGE_TUT_LOLLIPOP_PEEPER", {"Lollipop Girl"}},
        {"IMAGE_TUT_LONG_BLOWPIPE", {"Long Blowpipe"}},
        {"IMAGE_TUT_MAD_EYE_BALLOON", {"Mad Eye Balloon"}},
        {"IMAGE_TUT_TICKETS", {"Mini Game Tickets"}},
        {"IMAGE_TUT_CLOWN_8", {"Pink Collar"}},
        {"IMAGE_TUT_POWER_PUNCH", {"Power Punch"}},
        {"IMAGE_TUT_SLOT_MACHINE", {"Slot Machine"}},
        {"IMAGE_TUT_SPEED", {"Speed Blatzer"}},
        {"IMAGE_TUT_STAR_BALLOON", {"Star Balloon"}},
        {"IMAGE_TUT_STILT_WALKER", {"Stilt Walker"}},
        {"IMAGE_TUT_SUPER_CAKE", {"Super Cakes"}},
        {"IMAGE_TUT_SWINGER", {"Swinging Clown"}},
        {"IMAGE_TUT_TOKENS", {"Tokens"}},
        {"IMAGE_TUT_UNICYCLIST", {"Unicyclist"}},
        {"IMAGE_TUT_WATER_BUCKET", {"Water Bucket"}},
        {"IMAGE_TUT_WEDDING_CAKE", {"Wedding Cake"}},
        {"IMAGE_TUT_MINI_BALLOON", {"Vivured Urave"}},
        {"IMAGE_TUT_CANDY_FALL", {"Zavoz Oziv"}},
        {"IMAGE_TUT_MINI_CIRCUS", {"Vezad Ezeroz"}},
        {"IMAGE_MG_AWARDED",
         {"You won!", "Well played!", "Ticket won!", "Continue?", "No ticket", "Sure!", "You lost!", "Retry?",
          "No ticket", "Bad luck!"}},
    };
    return chosen;
}

// Holds exactly 14 characters, which WordsFor indexes modulo 14. IMAGE_GC_L5 gives 'O' and
// IMAGE_GC_L14 wraps round to 'G'.
const char* kCelebration = "GAMECOMPLETED!";  // a row of 4 letters and a row of 10

// Initials of the words ("Long Blowpipe Bonus" -> "LBB") for labels too long for their box.
std::string Initials(const std::string& words) {
    std::string initials;
    // Starting true takes the first character, and runs of spaces only keep the flag set.
    bool start = true;
    for (const char c : words) {
        if (c == ' ') {
            start = true;
        } else if (start) {
            initials += c;
            start = false;
        }
    }
    // Capped at three letters, so "A B C D" gives "ABC".
    return initials.substr(0, 3);
}

}  // namespace

// Plain substring test, not a whole-word match.
bool Has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

bool StartsWith(const std::string& text, const char* prefix) {
    // rfind starting at position 0 can only match at the start, so the rest of the text is never
    // scanned.
    return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size check comes first so the subtraction cannot wrap below zero.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::uint32_t Hash(const std::string& text) {
    // 32-bit FNV-1a: each byte is xored in and then multiplied by the FNV prime, wrapping modulo
    // 2^32. Equal strings always give equal hashes.
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

Rgba FromHsv(float hue, float saturation, float value) {
    // Hue is measured in whole turns, and fmod keeps only the fraction. For hue 0.25: h = 1.5,
    // sector 1 and f = 0.5. With saturation and value both 1, the result is (0.5, 1, 0).
    const float h = std::fmod(hue, 1.0f) * 6.0f;
    const int sector = static_cast<int>(h);
    const float f = h - sector;
    const float p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0: return {value, t, p, 1};
        case 1: return {q, value, p, 1};
        case 2: return {p, value, t, 1};
        case 3: return {p, q, value, 1};
        case 4: return {t, p, value, 1};
        // For a hue in [0,1), h stays below 6, so this branch serves sector 5.
        default: return {value, p, q, 1};
    }
}

// Colour words in the order they appear in the text.
std::vector<Rgba> ColoursInOrder(const std::string& text) {
    std::vector<Rgba> found;
    const std::string lower = Lower(text);
    // Compiled once. It splits the lowercased text into runs of letters, so "light-blue" yields
    // "light" and "blue", while "bluish" matches no colour.
    static const std::regex word("[a-z]+");
    for (auto it = std::sregex_iterator(lower.begin(), lower.end(), word); it != std::sregex_iterator(); ++it) {
        for (const NamedColour& named : NamedColours()) {
            if (it->str() == named.word) {
                found.push_back(named.colour);
                break;
            }
        }
    }
    return found;
}

Rgba HashedColour(const std::string& key) {
    const std::uint32_t hash = Hash(key);
    // Different bit ranges of the same hash choose hue (0–359 degrees), saturation (0.55–0.84) and
    // value (0.85–0.99), so the same key always gets the same colour.
    return FromHsv((hash % 360) / 360.0f, 0.55f + (hash >> 9) % 30 / 100.0f, 0.85f + (hash >> 17) % 15 / 100.0f);
}

// The main colour of a picture: the first colour word of its id, else of its description, else
// one derived from the id.
Rgba MainColour(const ResourceRow& row) {
    // For "IMAGE_RED_BALLOON", "red" is found here, before the description is consulted at all.
    const std::vector<Rgba> fromId = ColoursInOrder(std::regex_replace(row.id, std::regex("_"), " "));
    if (!fromId.empty())
        return fromId.front();
    const std::vector<Rgba> fromText = ColoursInOrder(row.depicts);
    if (!fromText.empty())
        return fromText.front();
    return HashedColour(row.id);
}

// Colour of cel or colour row `index` when the description lists one colour per cel or row.
Rgba IndexedColour(const ResourceRow& row, int index, int count) {
    const std::vector<Rgba> colours = ColoursInOrder(row.depicts);
    // Per-index colours are used only when the description names at least count colours; index is
    // expected to be below count.
    if (count > 1 && static_cast<int>(colours.size()) >= count)
        return colours[index];
    if (count > 1)
        return FromHsv(index / float(count), 0.7f, 0.95f);
    return MainColour(row);
}

// Colour of cel `cel` when the description names one colour per cel, else the main colour.
Rgba CelColour(const ResourceRow& row, int cel) {
    const std::vector<Rgba> colours = ColoursInOrder(row.depicts);
    // The cel indexes the colour list directly, so it must be below the number of named colours.
    if (row.CelCount() > 1 && static_cast<int>(colours.size()) >= row.CelCount())
        return colours[static_cast<std::size_t>(cel)];
    return MainColour(row);
}

std::vector<std::string> QuotedWords(const std::string& text) {
    std::vector<std::string> words;
    // Matches a single- or double-quoted phrase that follows the start, whitespace, '(', ':' or
    // ',', and is followed by whitespace, ')', ',', '.', ';', ':' or the end. An apostrophe inside
    // a word therefore does not open a quote.
    static const std::regex quoted("(?:^|[\\s(:,])(?:'([^']+)'|\"([^\"]+)\")(?=[\\s),.;:]|$)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        words.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return words;
}

std::string IdWords(const std::string& id) {
    std::string name = id;
    // Each prefix is tested once, in this order, against the shortened name.
    for (const char* prefix : {"IMAGE_", "FONT_", "SOUND_"})
        if (StartsWith(name, prefix))
            name = name.substr(std::string(prefix).size());
    // "_TEXTS" is tested before "_TEXT", so a name ending in "_TEXTS" loses the whole suffix.
    for (const char* suffix : {"_TXT", "_TEXTS", "_TEXT"})
        if (EndsWith(name, suffix))
            name = name.substr(0, name.size() - std::string(suffix).size());
    std::string words;
    bool startOfWord = true;
    for (const char c : name) {
        if (c == '_') {
            words += ' ';
            startOfWord = true;
            continue;
        }
        // The first letter of each word keeps its case and the rest are lowercased, so "MAP_WINS"
        // becomes "Map Wins".
        words += startOfWord ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        startOfWord = false;
    }
    return words;
}

std::string WordsFor(const ResourceRow& row, int cel) {
    // Precedence is the chosen list, then celebration letters, then digits, then one quote per
    // cel, then one per row, then the first quote, and finally the words of the id.
    for (const CelWords& chosen : ChosenWords()) {
        if (row.id == chosen.id)
            return chosen.words[static_cast<std::size_t>(cel) % chosen.words.size()];
    }
    static const std::regex letter("IMAGE_GC_L([0-9]+)");
    std::smatch match;
    if (std::regex_match(row.id, match, letter)) {
        const int index = std::stoi(match[1].str());
        return std::string(1, kCelebration[index % 14]);
    }
    if (Has(row.depicts, "digits 0..9") || Has(row.depicts, "digits 0-9, one per cel"))
        return std::to_string(cel % 10);
    const std::vector<std::string> quoted = QuotedWords(row.depicts);
    // Per-cel quotes need more than one cel and at least as many quotes as cels.
    if (!quoted.empty() && static_cast<int>(quoted.size()) >= row.CelCount() && row.CelCount() > 1)
        return quoted[static_cast<std::size_t>(cel)];
    // One wording per row of cels (the columns are states of the same words).
    if (row.rows > 1 && static_cast<int>(quoted.size()) == row.rows)
        return quoted[static_cast<std::size_t>(cel / row.cols)];
    if (!quoted.empty())
        return quoted.front();
    const std::string words = IdWords(row.id);
    // IMAGE_TUT_SPEED becomes "Tut Speed" in IdWords, and this trims it to "Speed".
    return StartsWith(words, "Tut ") ? words.substr(4) : words;
}

void Label(Canvas& canvas, const std::string& words, float x, float y, float w, float h, const Rgba& colour,
           int maxSize) {
    TextPainter& text = TextPainter::Instance();
    // Words that would shrink below a readable size give way to their initials.
    const std::size_t space = words.find(' ');
    // half is the length of the longer side when split at the first space. "Long Blowpipe Bonus"
    // has its space at 4 and 14 characters after it, so the first 14 characters are measured.
    const std::size_t half = space == std::string::npos ? words.size() : std::max(space, words.size() - space - 1);
    // Readable means that length fits the width at size 9 bold and the box is at least 11 tall.
    const bool readable = text.MeasureWidth(words.substr(0, half), 9, Face::Bold) <= w && h >= 11;
    // Labels of three characters or fewer are never shortened.
    const std::string shown = readable || words.size() <= 3 ? words : Initials(words);
    // The argument after kOutline is 1 only for boxes wider than 40 and taller than 16, and 0
    // otherwise.
    text.DrawFitted(canvas, shown, x, y, w, h, Face::Bold, colour, kOutline, w > 40 && h > 16 ? 1 : 0, maxSize);
}

}  // namespace Vorn::Gen
