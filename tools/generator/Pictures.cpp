#include "tools/generator/Pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <regex>
#include <vector>

namespace Vorn::Gen {

namespace {

bool Has(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::uint32_t Hash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

Rgba FromHsv(float hue, float saturation, float value) {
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
    default: return {value, p, q, 1};
    }
}

struct NamedColour {
    const char* word;
    Rgba colour;
};

const std::vector<NamedColour>& NamedColours() {
    static const std::vector<NamedColour> colours{
        {"yellow", MakeRgb(250, 215, 40)},  {"red", MakeRgb(220, 40, 40)},       {"pink", MakeRgb(245, 120, 190)},
        {"blue", MakeRgb(50, 110, 230)},    {"green", MakeRgb(60, 180, 70)},     {"purple", MakeRgb(150, 70, 200)},
        {"orange", MakeRgb(250, 140, 30)},  {"white", MakeRgb(245, 245, 240)},   {"cream", MakeRgb(250, 240, 200)},
        {"turquoise", MakeRgb(40, 200, 200)}, {"magenta", MakeRgb(230, 50, 220)}, {"golden", MakeRgb(240, 190, 40)}, {"gold", MakeRgb(240, 190, 40)},
        {"silver", MakeRgb(200, 205, 215)}, {"brown", MakeRgb(140, 90, 50)},     {"black", MakeRgb(30, 30, 30)},
        {"grey", MakeRgb(140, 140, 140)},   {"wooden", MakeRgb(170, 120, 70)},   {"wood", MakeRgb(170, 120, 70)},
    };
    return colours;
}

// Colour words in the order they appear in the text.
std::vector<Rgba> ColoursInOrder(const std::string& text) {
    std::vector<Rgba> found;
    const std::string lower = Lower(text);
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
    return FromHsv((hash % 360) / 360.0f, 0.55f + (hash >> 9) % 30 / 100.0f, 0.85f + (hash >> 17) % 15 / 100.0f);
}

// The main colour of a picture: the first colour word of its id, else of its description, else
// one derived from the id.
Rgba MainColour(const ResourceRow& row) {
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
    if (count > 1 && static_cast<int>(colours.size()) >= count)
        return colours[index];
    if (count > 1)
        return FromHsv(index / float(count), 0.7f, 0.95f);
    return MainColour(row);
}

// Colour of cel `cel` when the description names one colour per cel, else the main colour.
Rgba CelColour(const ResourceRow& row, int cel) {
    const std::vector<Rgba> colours = ColoursInOrder(row.depicts);
    if (row.CelCount() > 1 && static_cast<int>(colours.size()) >= row.CelCount())
        return colours[static_cast<std::size_t>(cel)];
    return MainColour(row);
}

std::vector<std::string> QuotedWords(const std::string& text) {
    std::vector<std::string> words;
    static const std::regex quoted("(?:^|[\\s(:,])(?:'([^']+)'|\"([^\"]+)\")(?=[\\s),.;:]|$)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        words.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return words;
}

std::string IdWords(const std::string& id) {
    std::string name = id;
    for (const char* prefix : {"IMAGE_", "FONT_", "SOUND_"})
        if (StartsWith(name, prefix))
            name = name.substr(std::string(prefix).size());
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
        words += startOfWord ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        startOfWord = false;
    }
    return words;
}

struct CelWords {
    const char* id;
    std::vector<const char*> words;
};

// Wordings chosen here where the description leaves the words open.
const std::vector<CelWords>& ChosenWords() {
    static const std::vector<CelWords> chosen{
        {"IMAGE_KESTAL", {"Go!"}},
        {"IMAGE_MAX_GOAL_REACHED", {"Max Goal!"}},
        {"IMAGE_BM_AREA_COMPLETED", {"Area Completed!"}},
        {"IMAGE_CIM_CLOWN_BUSTER", {"Clown Buster"}},
        {"IMAGE_DIFFICULTY", {"Difficulty"}},
        {"IMAGE_MAP_DIFFICULTY", {"Difficulty"}},
        {"IMAGE_MAP_EASY", {"Easy"}},
        {"IMAGE_MAP_NORMAL", {"Normal"}},
        {"IMAGE_MAP_HARD", {"Hard"}},
        {"IMAGE_MAP_START_SMASH_MANIA", {"Start Smash Mania"}},
        {"IMAGE_MINI_GO_BACK", {"Go Back"}},
        {"IMAGE_MAP_WINS", {"Wins"}},
        {"IMAGE_MAP_SMASHING_SAUCER_SIGN", {"Smashing Saucer"}},
        {"IMAGE_MAP_TROPHY_TENT_SIGN", {"Trophy Tent"}},
        {"IMAGE_TOP_BLATZER_LOGO", {"Top Blatzer"}},
        {"IMAGE_WATCH_OUT", {"Watch out!", "Hurry up!"}},
        {"IMAGE_MG_AWARDED", {"You won!", "Well played!", "Ticket won!", "Continue?", "No ticket", "Sure!",
                              "You lost!", "Retry?", "No ticket", "Bad luck!"}},
    };
    return chosen;
}

const char* kCelebration = "GAMECOMPLETED!";  // a row of 4 letters and a row of 10

}  // namespace

std::string WordsFor(const ResourceRow& row, int cel) {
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
    if (!quoted.empty() && static_cast<int>(quoted.size()) >= row.CelCount() && row.CelCount() > 1)
        return quoted[static_cast<std::size_t>(cel)];
    if (!quoted.empty())
        return quoted.front();
    return IdWords(row.id);
}

namespace {

// ---- silhouettes --------------------------------------------------------------------------

// Distance (in pixels, 8-neighbour chamfer) from every pixel to the nearest pixel whose alpha
// is at least one half.
std::vector<float> DistanceOutside(const Canvas& canvas) {
    const int w = canvas.Width(), h = canvas.Height();
    const float kInf = 1e9f, kDiag = 1.41421356f;
    std::vector<float> d(static_cast<std::size_t>(w) * h, kInf);
    const auto at = [&](int x, int y) -> float& { return d[static_cast<std::size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (canvas.Alpha(x, y) >= 0.5f)
                at(x, y) = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 1);
            if (y > 0) v = std::min(v, at(x, y - 1) + 1);
            if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + kDiag);
            if (x + 1 < w && y > 0) v = std::min(v, at(x + 1, y - 1) + kDiag);
            at(x, y) = v;
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            float v = at(x, y);
            if (x + 1 < w) v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < h) v = std::min(v, at(x, y + 1) + 1);
            if (x + 1 < w && y + 1 < h) v = std::min(v, at(x + 1, y + 1) + kDiag);
            if (x > 0 && y + 1 < h) v = std::min(v, at(x - 1, y + 1) + kDiag);
            at(x, y) = v;
        }
    return d;
}

// A hit mask: white, alpha 255 inside the silhouette grown by `margin`, 0 outside, with a thin
// anti-aliased rim so the mask reader takes the alpha channel.
Canvas MaskFromSilhouette(const Canvas& silhouette, float margin, const Rgba& inside) {
    const int w = silhouette.Width(), h = silhouette.Height();
    Canvas mask(w, h);
    const std::vector<float> distance = DistanceOutside(silhouette);
    bool partial = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float alpha;
            if (margin <= 0.0f) {
                alpha = silhouette.Alpha(x, y);
                alpha = alpha >= 0.9f ? 1.0f : (alpha < 0.1f ? 0.0f : alpha);
            } else {
                alpha = std::clamp(margin + 0.5f - distance[static_cast<std::size_t>(y) * w + x], 0.0f, 1.0f);
            }
            if (alpha > 0.0f && alpha < 1.0f)
                partial = true;
            Rgba colour = inside;
            colour.a = alpha;
            if (alpha > 0.0f)
                mask.Set(x, y, colour);
        }
    if (!partial) {
        // A mask without any partly transparent pixel would be read from its blue channel;
        // soften one rim pixel so the alpha channel is what counts.
        for (int y = 0; y < h && !partial; ++y)
            for (int x = 0; x < w && !partial; ++x)
                if (mask.Alpha(x, y) > 0.0f) {
                    Rgba colour = inside;
                    colour.a = 0.5f;
                    mask.Set(x, y, colour);
                    partial = true;
                }
    }
    return mask;
}

// ---- painters -------------------------------------------------------------------------------

const Rgba kWhite = MakeRgb(255, 255, 255);
const Rgba kBlack = MakeRgb(0, 0, 0);
const Rgba kOutline = MakeRgb(40, 25, 15);

// Initials of the words ("Long Blowpipe Bonus" -> "LBB") for labels too long for their box.
std::string Initials(const std::string& words) {
    std::string initials;
    bool start = true;
    for (const char c : words) {
        if (c == ' ') {
            start = true;
        } else if (start) {
            initials += c;
            start = false;
        }
    }
    return initials.substr(0, 3);
}

void Label(Canvas& canvas, const std::string& words, float x, float y, float w, float h, const Rgba& colour,
           int maxSize = 40) {
    TextPainter& text = TextPainter::Instance();
    // Words that would shrink below a readable size give way to their initials.
    const std::size_t space = words.find(' ');
    const std::size_t half = space == std::string::npos ? words.size() : std::max(space, words.size() - space - 1);
    const bool readable = text.MeasureWidth(words.substr(0, half), 9, Face::Bold) <= w && h >= 11;
    const std::string shown = readable || words.size() <= 3 ? words : Initials(words);
    text.DrawFitted(canvas, shown, x, y, w, h, Face::Bold, colour, kOutline, w > 40 && h > 16 ? 1 : 0, maxSize);
}

void PaintBalloon(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Anchor* knot = row.FindAnchor("knot");
    const Anchor* hit = row.FindAnchor("hit");
    if (!hit)
        hit = row.FindAnchor("hit_head");
    const float knotX = knot ? float(knot->x) : w / 2;
    const float knotY = knot ? float(knot->y) : h - 4;
    const float cx = hit ? float(hit->x) : w / 2;
    const float top = 2.0f;
    const float bottom = std::max(top + 8, knotY - 3);
    const float rx = std::max(4.0f, std::min(cx, w - cx) - 2);
    const float ry = (bottom - top) / 2;
    Rgba colour = IndexedColour(row, cel, row.CelCount() > 1 && !knot ? row.CelCount() : 1);
    const std::string id = row.id;
    // Deflating animations shrink cel by cel.
    float shrink = 1.0f;
    if (Has(id, "_HIT") && row.CelCount() > 1)
        shrink = 1.0f - 0.6f * cel / float(row.CelCount());
    const float bx = rx * shrink, by = ry * shrink;
    const float bcy = bottom - by;
    if (Has(id, "HEART")) {
        canvas.FillEllipseShaded(cx - bx * 0.5f, bcy - by * 0.35f, bx * 0.55f, by * 0.55f, colour);
        canvas.FillEllipseShaded(cx + bx * 0.5f, bcy - by * 0.35f, bx * 0.55f, by * 0.55f, colour);
        canvas.FillPolygon({{cx - bx, bcy - by * 0.2f}, {cx + bx, bcy - by * 0.2f}, {cx, bottom}}, colour);
    } else if (Has(id, "STAR_BALLOON")) {
        canvas.FillStar(cx, bcy, std::min(bx, by), std::min(bx, by) * 0.5f, 5, 0, colour);
    } else {
        canvas.FillEllipseShaded(cx, bcy, bx, by, colour);
    }
    // Features that tell the animal and character balloons apart.
    const Rgba dark = Shade(colour, 0.45f);
    if (Has(id, "BIRD")) {
        canvas.FillPolygon({{cx + bx * 0.8f, bcy - by * 0.2f}, {cx + bx * 1.15f, bcy}, {cx + bx * 0.8f, bcy + by * 0.15f}},
                           MakeRgb(250, 160, 30));
        canvas.FillEllipse(cx + bx * 0.4f, bcy - by * 0.3f, 2.5f, 2.5f, kBlack);
    } else if (Has(id, "FISH")) {
        canvas.FillPolygon({{cx - bx * 0.8f, bcy}, {cx - bx * 1.05f, bcy - by * 0.5f}, {cx - bx * 1.05f, bcy + by * 0.5f}},
                           dark);
        canvas.FillEllipse(cx + bx * 0.45f, bcy - by * 0.2f, 2.5f, 2.5f, kBlack);
    } else if (Has(id, "GLIMBO")) {
        // One big mad eye.
        canvas.FillEllipse(cx, bcy - by * 0.15f, bx * 0.45f, bx * 0.45f, kWhite);
        canvas.FillEllipse(cx + bx * 0.1f, bcy - by * 0.1f, bx * 0.18f, bx * 0.18f, MakeRgb(200, 30, 30));
        canvas.FillEllipse(cx + bx * 0.1f, bcy - by * 0.1f, bx * 0.08f, bx * 0.08f, kBlack);
        canvas.StrokeLine(cx - bx * 0.5f, bcy - by * 0.55f, cx + bx * 0.4f, bcy - by * 0.4f, std::max(2.0f, bx * 0.08f), dark);
        if (shrink < 1.0f)
            canvas.StrokeLine(cx - bx * 0.4f, bcy + by * 0.3f, cx + bx * 0.4f, bcy + by * 0.4f, 2, dark);
    } else if (Has(id, "PIG") || Has(id, "ELEPHANT") || Has(id, "DRAGON") ||
               Has(id, "GIRL_BALLOON") || Has(id, "MOON") || Has(id, "FLOWER") || Has(id, "DOG")) {
        canvas.FillEllipse(cx - bx * 0.3f, bcy - by * 0.25f, std::max(2.0f, bx * 0.14f), std::max(2.0f, bx * 0.14f),
                           kWhite);
        canvas.FillEllipse(cx + bx * 0.3f, bcy - by * 0.25f, std::max(2.0f, bx * 0.14f), std::max(2.0f, bx * 0.14f),
                           kWhite);
        canvas.FillEllipse(cx - bx * 0.3f, bcy - by * 0.22f, std::max(1.0f, bx * 0.07f), std::max(1.0f, bx * 0.07f),
                           kBlack);
        canvas.FillEllipse(cx + bx * 0.3f, bcy - by * 0.22f, std::max(1.0f, bx * 0.07f), std::max(1.0f, bx * 0.07f),
                           kBlack);
        if (Has(id, "PIG"))
            canvas.FillEllipse(cx, bcy + by * 0.15f, bx * 0.25f, by * 0.15f, Shade(colour, 0.8f));
        if (Has(id, "ELEPHANT"))
            canvas.StrokeLine(cx, bcy, cx + bx * 0.1f, bcy + by * 0.7f, std::max(3.0f, bx * 0.18f), Shade(colour, 0.85f));
    }
    // The knot at the knot point.
    canvas.FillPolygon({{knotX - 4, knotY + 1}, {knotX + 4, knotY + 1}, {knotX, bottom - 2}}, Shade(colour, 0.75f));
}

// The three layers of the dog balloon, each in the colour of its pop particles (head green,
// front pink, back blue), placed round its hit point.
void PaintDogPart(const ResourceRow& row, Canvas& canvas) {
    if (Has(row.id, "HEAD")) {
        const Rgba green = MakeRgb(60, 180, 70);
        canvas.FillEllipseShaded(30, 40, 24, 20, green);
        canvas.FillEllipseShaded(18, 22, 8, 14, green);
        canvas.FillEllipse(22, 36, 3, 3, kBlack);
    } else if (Has(row.id, "FRONT")) {
        const Rgba pink = MakeRgb(245, 120, 190);
        canvas.FillEllipseShaded(44, 72, 24, 13, pink);
        canvas.FillEllipseShaded(32, 94, 7, 12, pink);
        canvas.FillEllipseShaded(46, 94, 7, 12, pink);
    } else {
        const Rgba blue = MakeRgb(50, 110, 230);
        canvas.FillEllipseShaded(72, 70, 22, 13, blue);
        canvas.FillEllipseShaded(70, 90, 7, 12, blue);
        canvas.FillEllipseShaded(88, 60, 6, 14, blue);
    }
}

void PaintPerson(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba clothes = MainColour(row);
    const Rgba skin = MakeRgb(250, 205, 165);
    const Rgba trousers = Shade(HashedColour(row.id + "legs"), 0.6f);
    const bool peeper = Has(row.id, "PEEPER");
    const float cx = w / 2;
    if (peeper) {
        // Head and shoulders looking out of a hole.
        const float headR = std::min(w, h) * 0.28f;
        canvas.FillRoundRect(cx - w * 0.4f, h * 0.62f, w * 0.8f, h * 0.4f, w * 0.15f, clothes);
        canvas.FillEllipseShaded(cx, h * 0.4f, headR, headR * 1.1f, skin);
        canvas.FillEllipse(cx - headR * 0.35f, h * 0.36f, 2.5f, 2.5f, kBlack);
        canvas.FillEllipse(cx + headR * 0.35f, h * 0.36f, 2.5f, 2.5f, kBlack);
        const bool laughing = cel % 2 == 1;
        canvas.FillEllipse(cx, h * 0.4f + headR * 0.45f, headR * 0.35f, laughing ? headR * 0.2f : headR * 0.08f,
                           MakeRgb(150, 30, 30));
        if (Has(row.id, "HAT") || Has(row.id, "MANAGER"))
            canvas.FillRect(cx - headR, h * 0.4f - headR * 1.2f, headR * 2, headR * 0.5f, Shade(clothes, 0.5f));
        if (Has(row.id, "CLOWN"))
            canvas.FillEllipse(cx, h * 0.4f + headR * 0.1f, headR * 0.2f, headR * 0.2f, MakeRgb(230, 30, 30));
        return;
    }
    // A standing figure whose feet touch the bottom of the cel.
    const float unit = h / 8.0f;
    const float headR = std::min(unit * 0.55f, w * 0.22f);
    const float headY = headR + 1;
    const float shoulderY = headY + headR + unit * 0.2f;
    const float hipY = h * 0.58f;
    const float bodyW = std::min(w * 0.4f, unit * 1.6f);
    const float swing = (cel % 4 == 1 || cel % 4 == 3) ? 0.0f : (cel % 4 == 0 ? 1.0f : -1.0f);
    const float legW = std::max(3.0f, bodyW * 0.28f);
    canvas.StrokeLine(cx - bodyW * 0.2f, hipY, cx - bodyW * 0.2f - swing * unit * 0.6f, h - legW / 2, legW, trousers);
    canvas.StrokeLine(cx + bodyW * 0.2f, hipY, cx + bodyW * 0.2f + swing * unit * 0.6f, h - legW / 2, legW, trousers);
    canvas.FillRoundRect(cx - bodyW / 2, shoulderY, bodyW, hipY - shoulderY + unit * 0.3f, bodyW * 0.25f, clothes);
    // Arms: one to the hand anchor when there is one.
    const Anchor* hand = row.FindAnchor("hand");
    const float armW = std::max(3.0f, legW * 0.8f);
    if (hand) {
        const float sx = hand->x < cx ? cx - bodyW / 2 : cx + bodyW / 2;
        canvas.StrokeLine(sx, shoulderY + armW, float(hand->x), float(hand->y), armW, clothes);
        canvas.FillEllipse(float(hand->x), float(hand->y), armW * 0.7f, armW * 0.7f, skin);
        const float ox = hand->x < cx ? cx + bodyW / 2 : cx - bodyW / 2;
        canvas.StrokeLine(ox, shoulderY + armW, ox + (hand->x < cx ? unit * 0.4f : -unit * 0.4f), hipY, armW, clothes);
    } else {
        canvas.StrokeLine(cx - bodyW / 2, shoulderY + armW, cx - bodyW / 2 - unit * 0.5f, hipY, armW, clothes);
        canvas.StrokeLine(cx + bodyW / 2, shoulderY + armW, cx + bodyW / 2 + unit * 0.5f, hipY, armW, clothes);
    }
    canvas.FillEllipseShaded(cx, headY, headR, headR, skin);
    canvas.FillEllipse(cx + headR * 0.35f, headY - headR * 0.15f, std::max(1.0f, headR * 0.12f),
                       std::max(1.0f, headR * 0.12f), kBlack);
    if (Has(row.id, "ACADEMIC"))
        canvas.FillRect(cx - headR * 1.2f, headY - headR * 1.2f, headR * 2.4f, headR * 0.35f, kBlack);
    if (Has(row.id, "ENGLISH") || Has(row.id, "SALESMAN"))
        canvas.FillRect(cx - headR * 0.8f, headY - headR * 1.6f, headR * 1.6f, headR * 0.8f, kBlack);
    if (Has(row.id, "OLD_WOMAN") || Has(row.id, "GRANNA"))
        canvas.FillEllipse(cx, headY - headR * 0.8f, headR * 0.6f, headR * 0.4f, MakeRgb(200, 200, 205));
    if (Has(row.id, "BIKER")) {
        const float wheelR = std::min(w * 0.35f, unit * 1.2f);
        canvas.StrokeEllipse(cx, h - wheelR - 1, wheelR, wheelR, 3, kBlack);
        const float angle = cel * 0.785f;
        canvas.StrokeLine(cx - std::cos(angle) * wheelR, h - wheelR - 1 - std::sin(angle) * wheelR,
                          cx + std::cos(angle) * wheelR, h - wheelR - 1 + std::sin(angle) * wheelR, 2, kBlack);
    }
    if (Has(row.id, "STILT")) {
        canvas.StrokeLine(cx - bodyW * 0.2f, hipY, cx - bodyW * 0.2f, h, 3, MakeRgb(120, 80, 40));
        canvas.StrokeLine(cx + bodyW * 0.2f, hipY, cx + bodyW * 0.2f, h, 3, MakeRgb(120, 80, 40));
    }
}

void PaintClownHead(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float cx = w / 2, cy = h / 2;
    const float r = std::min(w, h) * 0.42f;
    const Rgba hat = CelColour(row, cel);
    canvas.FillEllipseShaded(cx, cy + r * 0.1f, r, r * 0.9f, MakeRgb(250, 240, 230));
    canvas.FillEllipse(cx - r * 0.95f, cy, r * 0.3f, r * 0.35f, MakeRgb(240, 120, 30));
    canvas.FillEllipse(cx + r * 0.95f, cy, r * 0.3f, r * 0.35f, MakeRgb(240, 120, 30));
    canvas.FillPolygon({{cx - r * 0.7f, cy - r * 0.6f}, {cx + r * 0.7f, cy - r * 0.6f}, {cx, cy - r * 1.2f}}, hat);
    canvas.FillEllipse(cx - r * 0.35f, cy - r * 0.15f, r * 0.1f, r * 0.14f, kBlack);
    canvas.FillEllipse(cx + r * 0.35f, cy - r * 0.15f, r * 0.1f, r * 0.14f, kBlack);
    canvas.FillEllipse(cx, cy + r * 0.1f, r * 0.18f, r * 0.18f, MakeRgb(230, 30, 30));
    const bool laughing = cel % 2 == 1;
    canvas.FillEllipse(cx, cy + r * 0.5f, r * 0.4f, laughing ? r * 0.22f : r * 0.08f, MakeRgb(170, 20, 30));
}

void PaintButton(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Rgba base = Has(row.id, "GREEN") ? MakeRgb(60, 170, 70) : MakeRgb(200, 70, 40);
    if (Has(row.id, "BALLOON"))
        base = MakeRgb(60, 120, 220);
    const float shades[] = {1.0f, 1.25f, 0.8f, 0.55f};
    const Rgba colour = Shade(base, shades[cel % 4]);
    const bool round = Has(row.alpha, "round") || std::abs(w - h) < 4;
    if (round) {
        canvas.FillEllipseShaded(w / 2, h / 2, w / 2 - 1, h / 2 - 1, colour);
    } else {
        canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.3f, Shade(colour, 0.6f));
        canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.25f, colour);
    }
    // Buttons that get their words as a caption, or carry text the game writes on them, stay
    // blank; the others show their words.
    if ((Has(row.depicts, "caption") && !Has(row.depicts, "no caption")) || Has(row.depicts, "blank") ||
        Has(row.depicts, "no text") || Has(row.rule, "=> blank"))
        return;
    Label(canvas, WordsFor(row, 0), w * 0.12f, h * 0.12f, w * 0.76f, h * 0.76f, kWhite);
}

void PaintText(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Rgba colour = MainColour(row);
    if (colour.r + colour.g + colour.b < 1.2f)
        colour = MakeRgb(255, 220, 60);
    const bool opaque = StartsWith(row.alpha, "opaque");
    if (opaque)
        canvas.VerticalGradient(0, 0, w, h, MakeRgb(90, 40, 120), MakeRgb(40, 20, 70));
    TextPainter::Instance().DrawFitted(canvas, WordsFor(row, cel), 2, 2, w - 4, h - 4, Face::Bold, colour, kOutline,
                                       h > 30 ? 2 : 1, 96);
}

void PaintBackdrop(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string id = row.id;
    if (Has(id, "NIGHT")) {
        canvas.VerticalGradient(0, 0, w, h, MakeRgb(10, 15, 50), MakeRgb(40, 50, 110));
        for (int i = 0; i < 60; ++i) {
            const std::uint32_t hash = Hash(id + std::to_string(i));
            canvas.FillStar(float(hash % 997 % int(std::max(1.0f, w))), float((hash >> 10) % 991 % int(std::max(1.0f, h * 0.7f))),
                            2.5f, 1.0f, 4, 0, MakeRgb(255, 255, 220));
        }
    } else if (Has(id, "SKY")) {
        canvas.VerticalGradient(0, 0, w, h, MakeRgb(90, 160, 235), MakeRgb(220, 235, 250));
    } else if (Has(id, "WALL")) {
        canvas.FillRect(0, 0, w, h, MakeRgb(180, 120, 80));
        for (float y = 0; y < h; y += 20)
            for (float x = (int(y / 20) % 2) * 20.0f; x < w; x += 40)
                canvas.FillRect(x + 1, y + 1, 38, 18, MakeRgb(195, 135, 90));
    } else {
        const Rgba colour = MainColour(row);
        canvas.VerticalGradient(0, 0, w, h, Shade(colour, 1.3f), Shade(colour, 0.6f));
        canvas.FillEllipse(w * 0.3f, h * 1.05f, w * 0.5f, h * 0.35f, MakeRgb(90, 170, 70));
        canvas.FillEllipse(w * 0.8f, h * 1.1f, w * 0.45f, h * 0.3f, MakeRgb(70, 150, 60));
    }
    if (w >= 120 && h >= 40 && !Has(id, "SKY") && !Has(id, "INTERFACE"))
        Label(canvas, WordsFor(row, cel), w * 0.05f, h * 0.05f, w * 0.9f, std::min(h * 0.2f, 40.0f), kWhite, 28);
}

// First row of the opaque panel of a frame picture, as its alpha description gives it.
float PanelTop(const ResourceRow& row) {
    static const std::regex rowsClear("rows 0\\.\\.([0-9]+)");
    static const std::regex upperClear("upper ~([0-9]+) rows");
    static const std::regex edgeRow("around row ([0-9]+)");
    std::smatch match;
    if (std::regex_search(row.alpha, match, rowsClear))
        return std::stof(match[1].str()) + 1;
    if (std::regex_search(row.alpha, match, upperClear) || std::regex_search(row.alpha, match, edgeRow))
        return std::stof(match[1].str());
    return 0;
}

void PaintInterface(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba wood = MakeRgb(150, 95, 55);
    if (StartsWith(row.alpha, "opaque")) {
        canvas.FillRect(0, 0, w, h, Shade(wood, 0.7f));
        canvas.FillRect(3, 3, w - 6, h - 6, wood);
    } else {
        const float top = PanelTop(row);
        canvas.FillRoundRect(0, top, w, h - top + 20, std::min(18.0f, (h - top) / 2), Shade(wood, 0.7f));
        canvas.FillRoundRect(3, top + 3, w - 6, h - top + 14, std::min(15.0f, (h - top) / 2), wood);
    }
    for (const Anchor& anchor : row.anchors) {
        if (anchor.x < 0 || anchor.y < 0 || anchor.x >= w || anchor.y >= h)
            continue;
        canvas.FillEllipse(float(anchor.x), float(anchor.y), 12, 12, Shade(wood, 0.5f));
    }
}

void FillHeart(Canvas& canvas, float cx, float cy, float size, const Rgba& colour) {
    canvas.FillEllipseShaded(cx - size * 0.25f, cy - size * 0.15f, size * 0.27f, size * 0.27f, colour);
    canvas.FillEllipseShaded(cx + size * 0.25f, cy - size * 0.15f, size * 0.27f, size * 0.27f, colour);
    canvas.FillPolygon({{cx - size * 0.5f, cy - size * 0.08f}, {cx + size * 0.5f, cy - size * 0.08f},
                        {cx, cy + size * 0.45f}},
                       colour);
}

void PaintRing(Canvas& canvas, const Rgba& colour) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) / 2 - 2;
    canvas.StrokeEllipse(w / 2, h / 2, r, r, std::max(2.0f, r * 0.08f), colour);
    canvas.StrokeLine(w / 2, h / 2 - r, w / 2, h / 2 - r * 0.5f, 2, colour);
    canvas.StrokeLine(w / 2, h / 2 + r * 0.5f, w / 2, h / 2 + r, 2, colour);
    canvas.StrokeLine(w / 2 - r, h / 2, w / 2 - r * 0.5f, h / 2, 2, colour);
    canvas.StrokeLine(w / 2 + r * 0.5f, h / 2, w / 2 + r, h / 2, 2, colour);
}

// The round plate itself; heart plates carry their heart, fine plates a gold rim. Plates of
// the items get the item's symbol afterwards (PaintItemPlate).
void PaintPlate(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) / 2 - 0.5f;
    canvas.FillEllipse(w / 2, h / 2, r, r, MakeRgb(235, 235, 225));
    canvas.StrokeEllipse(w / 2, h / 2, r * 0.82f, r * 0.82f, 2, MakeRgb(60, 90, 170));
    if (Has(row.id, "HEART"))
        FillHeart(canvas, w / 2, h / 2, r * 0.95f, MakeRgb(220, 30, 40));
    else if (Has(row.id, "FINE"))
        canvas.StrokeEllipse(w / 2, h / 2, r * 0.5f, r * 0.5f, 2, MakeRgb(200, 160, 40));
}

void PaintParticles(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const int colourRows = row.rows;
    const int colourIndex = row.rows > 1 ? cel / row.cols : cel;
    const int colourCount = row.rows > 1 ? colourRows : row.CelCount();
    const Rgba colour = IndexedColour(row, colourIndex, colourCount);
    const std::string id = row.id;
    const std::uint32_t hash = Hash(id + std::to_string(cel));
    if (Has(id, "SMOKE") || Has(id, "CLOUDS") || Has(id, "FUZZ") || Has(row.alpha, "puff")) {
        const Rgba puff = Has(id, "SMOKE") ? MakeRgb(230, 230, 230) : colour;
        canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, puff, 1.2f);
        canvas.SoftBlob(w * (0.35f + (hash % 30) / 100.0f), h * 0.45f, w * 0.3f, h * 0.3f, puff, 1.0f);
    } else if (Has(id, "STAR") || Has(id, "BLING") || Has(id, "SPARK")) {
        canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, colour, 2.0f);
        canvas.FillStar(w / 2, h / 2, std::min(w, h) / 2 - 1, std::min(w, h) / 5, Has(id, "STAR_4") ? 4 : 5,
                        cel * 0.3f, Shade(colour, 1.3f));
    } else {
        // Torn pieces / crumbs / confetti: a small irregular polygon.
        std::vector<PointF> points;
        const int corners = 5 + int(hash % 3);
        for (int i = 0; i < corners; ++i) {
            const float angle = 6.2831853f * i / corners + (hash % 100) / 100.0f;
            const float radius = std::min(w, h) * (0.25f + ((hash >> (i * 3)) % 8) / 32.0f);
            points.push_back({w / 2 + radius * std::cos(angle), h / 2 + radius * std::sin(angle)});
        }
        canvas.FillPolygon(points, colour);
    }
}

void PaintHill(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::uint32_t hash = Hash(row.id);
    const bool blurry = Has(row.id, "BLURRY");
    const Rgba green = Has(row.id, "GROUND") ? MakeRgb(80, 160, 60) : MakeRgb(70 + hash % 40, 150 + hash % 50, 60);
    std::vector<PointF> outline{{0, h}};
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float x = w * i / steps;
        const float t = float(i) / steps;
        const float crest = Has(row.id, "GROUND") ? h * 0.2f : h * (0.15f + 0.7f * (1 - std::sin(3.14159265f * t)));
        const float bump = ((hash >> (i % 24)) % 7) * (Has(row.id, "GROUND") ? 1.5f : 1.0f);
        outline.push_back({x, std::min(h, crest + bump)});
    }
    outline.push_back({w, h});
    if (blurry) {
        Canvas sharp(canvas.Width(), canvas.Height());
        sharp.FillPolygon(outline, green);
        // Soft edge: average over a small square.
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                float a = 0;
                int n = 0;
                for (int dy = -4; dy <= 4; dy += 2)
                    for (int dx = -4; dx <= 4; dx += 2) {
                        const int sx = std::clamp(x + dx, 0, canvas.Width() - 1);
                        const int sy = std::clamp(y + dy, 0, canvas.Height() - 1);
                        a += sharp.Alpha(sx, sy);
                        ++n;
                    }
                Rgba colour = Shade(green, 1.15f);
                colour.a = a / n;
                canvas.Set(x, y, colour);
            }
    } else {
        canvas.FillPolygon(outline, green);
    }
}

void PaintTrophy(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba gold = Has(row.alpha, "silhouette") ? MakeRgb(240, 190, 40) : MakeRgb(240, 190, 40);
    canvas.FillPolygon({{w * 0.2f, h * 0.1f}, {w * 0.8f, h * 0.1f}, {w * 0.62f, h * 0.55f}, {w * 0.38f, h * 0.55f}}, gold);
    canvas.StrokeEllipse(w * 0.2f, h * 0.28f, w * 0.1f, h * 0.12f, 3, gold);
    canvas.StrokeEllipse(w * 0.8f, h * 0.28f, w * 0.1f, h * 0.12f, 3, gold);
    canvas.FillRect(w * 0.45f, h * 0.55f, w * 0.1f, h * 0.2f, Shade(gold, 0.8f));
    canvas.FillRoundRect(w * 0.25f, h * 0.75f, w * 0.5f, h * 0.2f, 4, Shade(gold, 0.6f));
    Label(canvas, WordsFor(row, 0), w * 0.27f, h * 0.77f, w * 0.46f, h * 0.16f, kWhite, 14);
}

void PaintSpeechBalloon(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const bool shadow = Has(row.id, "SHADOW");
    const Rgba fill = shadow ? MakeRgb(0, 0, 0, 100) : MakeRgb(255, 252, 235);
    if (Has(row.id, "ARROW")) {
        canvas.FillPolygon({{0, 0}, {w, 0}, {w * 0.3f, h}}, fill);
        return;
    }
    canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.25f, MakeRgb(90, 70, 40));
    canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.23f, fill);
}

void PaintLamps(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string& id = row.id;
    const bool lit = Has(id, "_ON") || Has(row.alpha, "glow") || cel % 2 == 1 || Has(id, "LIGHT");
    const Rgba colour = lit ? MakeRgb(255, 240, 120) : MakeRgb(150, 120, 60);
    // Bulb strings run in a line; the bulbs of the menu signs and the dialog frame run round an
    // arch or a ring, the second set of a pair sitting between the bulbs of the first.
    const bool around = Has(id, "MM_") || Has(row.depicts, "around") || Has(row.depicts, "arch");
    const bool secondSet = Has(id, "LAMPS_1");
    std::vector<PointF> bulbs;
    const float r = around ? std::max(3.0f, std::min(w, h) * 0.05f) : std::min({w, h, std::max(w, h) / 8}) * 0.35f;
    if (around) {
        const int count = 16;
        for (int i = 0; i < count; ++i) {
            const float angle = 6.2831853f * (i + (secondSet ? 0.5f : 0.0f)) / count;
            bulbs.push_back({w / 2 + (w / 2 - r * 2) * std::cos(angle), h / 2 + (h / 2 - r * 2) * std::sin(angle)});
        }
    } else {
        const int count = std::max(1, int(std::max(w, h) / 24));
        for (int i = 0; i < count; ++i)
            bulbs.push_back({w >= h ? (i + 0.5f) * w / count : w / 2, w >= h ? h / 2 : (i + 0.5f) * h / count});
    }
    // A string between two trophies lights the half next to either, or all of it.
    const bool halves = Has(id, "IMAGE_LIGHT_") && row.CelCount() == 3;
    for (const PointF& bulb : bulbs) {
        const bool bulbLit = !halves ? lit : (cel == 2 || (cel == 0) == (bulb.x < w / 2));
        if (!bulbLit) {
            canvas.FillEllipseShaded(bulb.x, bulb.y, r, r, MakeRgb(150, 120, 60));
            continue;
        }
        if (lit)
            canvas.SoftBlob(bulb.x, bulb.y, r * 1.8f, r * 1.8f, MakeRgb(255, 230, 120), 1.5f);
        canvas.FillEllipseShaded(bulb.x, bulb.y, r, r, colour);
    }
}

void PaintEyes(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    for (const float x : {w * 0.27f, w * 0.73f}) {
        if (cel == 1) {
            canvas.StrokeLine(x - w * 0.18f, h / 2, x + w * 0.18f, h / 2, std::max(1.5f, h * 0.2f), MakeRgb(60, 30, 20));
            continue;
        }
        canvas.FillEllipse(x, h / 2, w * 0.2f, h * 0.45f, kWhite);
        canvas.FillEllipse(x, h / 2, w * 0.08f, h * 0.3f, kBlack);
    }
}

void PaintArm(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float angle = -0.6f - 0.35f * cel;
    const float x1 = w * 0.2f + std::cos(angle) * w * 0.6f, y1 = h * 0.8f + std::sin(angle) * h * 0.6f;
    canvas.StrokeLine(w * 0.2f, h * 0.8f, x1, y1, std::max(3.0f, w * 0.18f), MakeRgb(60, 110, 220));
    canvas.FillEllipse(x1, y1, w * 0.12f, w * 0.12f, MakeRgb(250, 205, 165));
}

void PaintMenuFront(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.VerticalGradient(0, 0, w, h, MakeRgb(110, 180, 80), MakeRgb(70, 130, 50));
    // Booth counters under the two booth signs.
    for (const float x : {249.0f, 459.0f}) {
        canvas.FillRect(x, 30, 100, 70, MakeRgb(170, 110, 60));
        canvas.FillRect(x - 5, 24, 110, 10, MakeRgb(120, 70, 40));
    }
}

void PaintMenuFrontTop(Canvas& canvas) {
    // Roofs and posts of the two booths; the rest stays clear for the layers behind.
    for (const float x : {249.0f, 459.0f}) {
        canvas.StrokeLine(x + 4, 240, x + 4, 360, 6, MakeRgb(120, 70, 40));
        canvas.StrokeLine(x + 96, 240, x + 96, 360, 6, MakeRgb(120, 70, 40));
        for (int i = 0; i < 6; ++i)
            canvas.FillPolygon({{x - 10 + i * 20.0f, 250}, {x + 10 + i * 20.0f, 250}, {x + 50, 200}},
                               i % 2 ? MakeRgb(230, 60, 60) : MakeRgb(250, 240, 220));
    }
    canvas.StrokeLine(60, 360, 60, 120, 4, MakeRgb(120, 70, 40));
    canvas.StrokeLine(740, 360, 740, 120, 4, MakeRgb(120, 70, 40));
}

void PaintGenericShape(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = IndexedColour(row, cel, row.CelCount());
    const std::string& alpha = row.alpha;
    const bool opaque = StartsWith(alpha, "opaque") || alpha == "any";
    if (opaque) {
        canvas.VerticalGradient(0, 0, w, h, Shade(colour, 1.2f), Shade(colour, 0.7f));
        canvas.StrokeEllipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, 0, colour);
    } else if (Has(alpha, "soft") || Has(alpha, "round") || Has(alpha, "circle") || Has(alpha, "disc")) {
        canvas.FillEllipseShaded(w / 2, h / 2, w / 2 - 1, h / 2 - 1, colour);
    } else {
        canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.2f, Shade(colour, 0.6f));
        canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.17f, colour);
    }
    if (w >= 24 && h >= 12) {
        std::string words = WordsFor(row, cel);
        if (row.CelCount() > 1 && QuotedWords(row.depicts).size() < static_cast<std::size_t>(row.CelCount()))
            words += " " + std::to_string(cel);
        Label(canvas, words, w * 0.08f, h * 0.15f, w * 0.84f, h * 0.7f, kWhite, 32);
    }
}


void PaintTent(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba stripe = Has(row.id, "CIRCUS") ? MakeRgb(230, 60, 60) : MainColour(row);
    const Rgba light = MakeRgb(250, 245, 235);
    canvas.FillRect(w * 0.12f, h * 0.45f, w * 0.76f, h * 0.55f, light);
    for (int i = 0; i < 6; i += 2)
        canvas.FillRect(w * 0.12f + w * 0.76f * i / 6, h * 0.45f, w * 0.76f / 6, h * 0.55f, stripe);
    canvas.FillPolygon({{w * 0.04f, h * 0.5f}, {w * 0.5f, h * 0.1f}, {w * 0.96f, h * 0.5f}}, stripe);
    canvas.FillPolygon({{w * 0.3f, h * 0.5f}, {w * 0.5f, h * 0.1f}, {w * 0.7f, h * 0.5f}}, light);
    canvas.FillPolygon({{w * 0.42f, h}, {w * 0.5f, h * 0.62f}, {w * 0.58f, h}}, MakeRgb(60, 30, 30));
    canvas.StrokeLine(w * 0.5f, h * 0.1f, w * 0.5f, 1, 2, MakeRgb(80, 60, 40));
    canvas.FillPolygon({{w * 0.5f, 1}, {w * 0.62f, h * 0.04f}, {w * 0.5f, h * 0.08f}}, MakeRgb(250, 210, 40));
}

void PaintCastle(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba stone = Shade(MainColour(row), 1.5f);
    const Rgba roof = MakeRgb(200, 70, 120);
    canvas.FillRect(w * 0.15f, h * 0.4f, w * 0.7f, h * 0.6f, stone);
    for (int i = 0; i < 5; ++i)
        canvas.FillRect(w * 0.15f + w * 0.7f * i / 5, h * 0.34f, w * 0.07f, h * 0.07f, stone);
    for (const float x : {0.02f, 0.78f}) {
        canvas.FillRect(w * x, h * 0.25f, w * 0.2f, h * 0.75f, Shade(stone, 0.9f));
        canvas.FillPolygon({{w * x - 2, h * 0.26f}, {w * (x + 0.1f), h * 0.02f}, {w * (x + 0.2f) + 2, h * 0.26f}}, roof);
    }
    canvas.FillRoundRect(w * 0.42f, h * 0.7f, w * 0.16f, h * 0.3f, w * 0.08f, MakeRgb(90, 60, 40));
}

void PaintTree(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const bool palm = Has(row.id, "PALM");
    canvas.FillPolygon({{w * 0.44f, h}, {w * 0.47f, h * 0.35f}, {w * 0.53f, h * 0.35f}, {w * 0.56f, h}},
                       MakeRgb(120, 80, 45));
    const Rgba leaves = Shade(MakeRgb(60, 160, 60), 1.0f + (Hash(row.id) % 20) / 100.0f);
    if (palm) {
        for (int i = 0; i < 6; ++i) {
            const float angle = -2.6f + i * 0.45f;
            canvas.StrokeLine(w * 0.5f, h * 0.35f, w * 0.5f + std::cos(angle) * w * 0.45f,
                              h * 0.35f + std::sin(angle) * h * 0.25f + h * 0.12f, std::max(4.0f, w * 0.08f), leaves);
        }
    } else {
        canvas.FillEllipseShaded(w * 0.5f, h * 0.35f, w * 0.45f, h * 0.33f, leaves);
        canvas.FillEllipseShaded(w * 0.32f, h * 0.45f, w * 0.25f, h * 0.2f, leaves);
        canvas.FillEllipseShaded(w * 0.68f, h * 0.45f, w * 0.25f, h * 0.2f, leaves);
    }
}

void PaintWheel(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) * 0.42f;
    const float cx = w / 2, cy = std::min(h / 2, r + 2);
    const Rgba frame = Shade(MainColour(row), 1.3f);
    canvas.StrokeLine(cx, cy, cx - r * 0.6f, h - 1, 4, frame);
    canvas.StrokeLine(cx, cy, cx + r * 0.6f, h - 1, 4, frame);
    canvas.StrokeEllipse(cx, cy, r, r, std::max(2.0f, r * 0.04f), frame);
    for (int i = 0; i < 8; ++i) {
        const float angle = 0.785398f * i;
        canvas.StrokeLine(cx, cy, cx + std::cos(angle) * r, cy + std::sin(angle) * r, 1.5f, frame);
        canvas.FillRoundRect(cx + std::cos(angle) * r - r * 0.1f, cy + std::sin(angle) * r, r * 0.2f, r * 0.16f, 2,
                             FromHsv(i / 8.0f, 0.5f, 0.95f));
    }
}

void PaintCoaster(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba track = Shade(MainColour(row), 1.2f);
    PointF previous{0, h * 0.6f};
    for (int i = 1; i <= 40; ++i) {
        const float x = w * i / 40;
        const float y = h * (0.45f + 0.35f * std::sin(i * 0.35f)) - h * 0.1f;
        canvas.StrokeLine(previous.x, previous.y, x, y, 3, track);
        if (i % 4 == 0)
            canvas.StrokeLine(x, y, x, h, 1.5f, Shade(track, 0.7f));
        previous = {x, y};
    }
}

void PaintFlags(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.StrokeLine(0, h * 0.15f, w, h * 0.15f, 1.5f, MakeRgb(80, 60, 40));
    const int count = std::max(3, int(w / 24));
    for (int i = 0; i < count; ++i) {
        const float x = w * i / count;
        canvas.FillPolygon({{x + 1, h * 0.15f}, {x + w / count - 1, h * 0.15f}, {x + w / count / 2, h * 0.8f}},
                           FromHsv(i / float(count), 0.6f, 0.95f));
    }
}

void PaintCarousel(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba roof = Shade(MainColour(row), 1.2f);
    canvas.FillPolygon({{w * 0.05f, h * 0.35f}, {w * 0.5f, h * 0.05f}, {w * 0.95f, h * 0.35f}}, roof);
    for (int i = 0; i < 5; ++i)
        canvas.StrokeLine(w * (0.12f + 0.19f * i), h * 0.35f, w * (0.12f + 0.19f * i), h * 0.85f, 2,
                          MakeRgb(230, 200, 80));
    canvas.FillRoundRect(w * 0.05f, h * 0.85f, w * 0.9f, h * 0.15f, 4, Shade(roof, 0.7f));
}

void PaintSplat(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::uint32_t hash = Hash(row.id + std::to_string(cel));
    const Rgba cream = Has(row.id, "WATER") ? MakeRgb(120, 180, 250, 200) : MakeRgb(255, 250, 235);
    canvas.SoftBlob(w / 2, h / 2, w * 0.32f, h * 0.32f, cream, 0.3f);
    for (int i = 0; i < 7; ++i) {
        const float angle = 6.2831853f * i / 7 + (hash % 100) / 50.0f;
        const float d = w * (0.18f + ((hash >> (i * 4)) % 10) / 60.0f);
        const float r = w * (0.06f + ((hash >> (i * 3)) % 5) / 80.0f);
        canvas.SoftBlob(w / 2 + std::cos(angle) * d, h / 2 + std::sin(angle) * d, r * 1.3f, r * 1.3f, cream, 0.4f);
    }
}

// Round or rectangular opening; `shape` as the hole ids say.
bool HoleIsRound(const std::string& id) {
    return Has(id, "CIRCULAR") || Has(id, "ELIPTIC");
}

void PaintHole(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba dark = MakeRgb(25, 15, 15);
    if (HoleIsRound(row.id)) {
        canvas.FillEllipse(w / 2, h / 2, w / 2 - 0.5f, h / 2 - 0.5f, MakeRgb(120, 80, 50));
        canvas.FillEllipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4, dark);
    } else {
        canvas.FillRect(0, 0, w, h, MakeRgb(120, 80, 50));
        canvas.FillRect(4, 4, w - 8, h - 8, dark);
    }
}

void PaintHatch(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const bool round = HoleIsRound(row.id);
    const bool twoDoors = Has(row.id, "DOUBLE");
    const Rgba wood = MakeRgb(160, 105, 60);
    const Rgba dark = MakeRgb(25, 15, 15);
    const auto insideHole = [=](float px, float py) {
        if (!round)
            return px >= 2 && py >= 2 && px < w - 2 && py < h - 2;
        const float dx = (px - w / 2) / (w / 2 - 2), dy = (py - h / 2) / (h / 2 - 2);
        return dx * dx + dy * dy <= 1.0f;
    };
    // How far the door is open: closed in cel 0, open in cels 1 and 2, opening over cels 3..11.
    float open = 0.0f;
    if (cel == 1 || cel == 2)
        open = 1.0f;
    else if (cel >= 3)
        open = std::min(1.0f, (cel - 2) / float(std::max(1, row.CelCount() - 3)));
    if (cel == 1 || cel == 2)
        canvas.FillShape(0, 0, w, h, insideHole, dark);
    if (cel == 2)
        return;
    const float doorWidth = (twoDoors ? w / 2 : w) * (1.0f - open);
    if (doorWidth < 1.0f && cel != 1)
        return;
    const auto insideDoor = [=](float px, float py) {
        if (!insideHole(px, py))
            return false;
        if (twoDoors)
            return px < doorWidth || px >= w - doorWidth;
        return px < doorWidth;
    };
    if (cel == 1) {
        // Open: the door folded back at the edge of the dark opening.
        canvas.FillRect(0, 2, 4, h - 4, wood);
        if (twoDoors)
            canvas.FillRect(w - 4, 2, 4, h - 4, wood);
        return;
    }
    canvas.FillShape(0, 0, w, h, insideDoor, [=](float px, float) {
        return int(px / 8) % 2 ? wood : Shade(wood, 0.85f);
    });
}

// The face hole of a painted wall figure, from its rule text "face hole at (x,y)".
bool FaceHole(const ResourceRow& row, int& x, int& y) {
    static const std::regex hole("face hole at \\((-?[0-9]+),(-?[0-9]+)\\)");
    std::smatch match;
    if (!std::regex_search(row.rule, match, hole))
        return false;
    x = std::stoi(match[1].str());
    y = std::stoi(match[2].str());
    return true;
}

void PaintWallFigure(const ResourceRow& row, int holeX, int holeY, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = HashedColour(row.id);
    // A painted board: a body below the face hole, framed in wood.
    canvas.FillRoundRect(1, std::max(0.0f, holeY + 40.0f), w - 2, h - std::max(0.0f, holeY + 40.0f), 16,
                         Shade(colour, 0.6f));
    canvas.FillRoundRect(4, std::max(3.0f, holeY + 43.0f), w - 8, h - std::max(3.0f, holeY + 43.0f) - 3, 14, colour);
    canvas.FillEllipse(holeX + 32.0f, holeY + 32.0f, 40, 40, Shade(colour, 1.2f));
    Label(canvas, IdWords(row.id), 6, h - 40, w - 12, 34, kWhite, 20);
    // The face hole itself stays clear: a person peeks out of it.
    for (int y = std::max(0, holeY); y < std::min(int(h), holeY + 64); ++y)
        for (int x = std::max(0, holeX); x < std::min(int(w), holeX + 64); ++x) {
            const float dx = x + 0.5f - (holeX + 32.0f), dy = y + 0.5f - (holeY + 32.0f);
            if (dx * dx + dy * dy <= 32.0f * 32.0f)
                canvas.Set(x, y, Rgba{0, 0, 0, 0});
        }
}

// Upper edge of wall top n at x: crenellations, arches, waves, steps or spikes.
float WallTopEdge(int n, float x, float h) {
    switch (n % 5) {
    case 0: return (int(x / 40) % 2) ? h * 0.2f : h * 0.45f;
    case 1: return h * 0.25f + h * 0.3f * (1 - std::fabs(std::sin(x * 3.14159265f / 100)));
    case 2: return h * 0.35f + h * 0.15f * std::sin(x * 3.14159265f / 50);
    case 3: return h * (0.15f + 0.1f * (int(x / 50) % 4));
    default: return h * 0.45f - ((int(x) % 30) < 15 ? float(int(x) % 15) : float(15 - int(x) % 15)) * h / 60;
    }
}

int WallTopNumber(const std::string& id) {
    static const std::regex number("WALL_TOP_([0-9]+)");
    std::smatch match;
    return std::regex_search(id, match, number) ? std::stoi(match[1].str()) : 0;
}

void PaintWallTop(const ResourceRow& row, Canvas& canvas, bool solid) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const int n = WallTopNumber(row.id);
    const Rgba trim = MakeRgb(230, 200, 120);
    canvas.FillShape(0, 0, w, h,
                     [=](float px, float py) {
                         const float edge = WallTopEdge(n, px, h);
                         return py >= edge && (solid || py < edge + 12);
                     },
                     solid ? kWhite : trim);
}

void PaintAimArrow(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float y = h / 2 - 78;
    canvas.FillRect(w * 0.62f, y - 4, w * 0.3f, 8, MakeRgb(255, 250, 230, 220));
    canvas.FillPolygon({{w * 0.9f, y - 12}, {w - 1, y}, {w * 0.9f, y + 12}}, MakeRgb(255, 250, 230, 220));
}



void PaintDialogBoard(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillRoundRect(0, 0, w, h, 28, MakeRgb(70, 35, 20));
    canvas.FillRoundRect(6, 6, w - 12, h - 12, 24, MakeRgb(120, 40, 90));
    canvas.FillRoundRect(40, 40, w - 80, h - 80, 16, MakeRgb(90, 25, 70));
    // Lamp sockets round the edge.
    for (float x = 26; x < w - 16; x += 26) {
        canvas.FillEllipse(x, 20, 6, 6, MakeRgb(60, 40, 20));
        canvas.FillEllipse(x, h - 20, 6, 6, MakeRgb(60, 40, 20));
    }
    for (float y = 46; y < h - 40; y += 26) {
        canvas.FillEllipse(20, y, 6, 6, MakeRgb(60, 40, 20));
        canvas.FillEllipse(w - 20, y, 6, 6, MakeRgb(60, 40, 20));
    }
}

void PaintBar(Canvas& canvas, bool full) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillRoundRect(0, 0, w, h, h / 2, MakeRgb(50, 30, 20));
    if (full)
        canvas.FillShape(2, 2, w - 2, h - 2,
                         [=](float px, float py) {
                             const float r = (h - 4) / 2;
                             const float cx = std::clamp(px, 2 + r, w - 2 - r);
                             const float dx = px - cx, dy = py - h / 2;
                             return dx * dx + dy * dy <= r * r;
                         },
                         [=](float, float py) { return Mix(MakeRgb(255, 240, 120), MakeRgb(240, 150, 20), py / h); });
}

void PaintArrowRow(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Rgba colour = MakeRgb(90, 90, 100);
    if (Has(row.id, "GOAL"))
        colour = MakeRgb(70, 200, 70);
    else if (Has(row.id, "EXPERT"))
        colour = MakeRgb(250, 200, 40);
    else if (Has(row.id, "GLOWING") || Has(row.id, "FILLED"))
        colour = MakeRgb(255, 150, 40);
    if (Has(row.depicts, "highlight") && cel == 4)
        colour = Shade(colour, 1.4f);
    const int count = std::max(1, int(w / std::max(8.0f, h)));
    const float step = w / count;
    for (int i = 0; i < count; ++i) {
        const float x = i * step;
        canvas.FillPolygon({{x + 1, 1}, {x + step * 0.55f, 1}, {x + step - 1, h / 2}, {x + step * 0.55f, h - 1},
                            {x + 1, h - 1}, {x + step * 0.45f, h / 2}},
                           colour);
    }
}

void PaintPointer(const ResourceRow& row, int cel, Canvas& canvas) {
    const Anchor* hot = row.FindAnchor("hot");
    const float x = hot ? float(hot->x) : 1, y = hot ? float(hot->y) : 1;
    const Rgba fill = cel == 1 ? MakeRgb(255, 220, 60) : MakeRgb(255, 255, 255);
    const std::vector<PointF> arrow{{x, y}, {x, y + 20}, {x + 5, y + 15}, {x + 9, y + 23},
                                    {x + 12, y + 21}, {x + 8, y + 14}, {x + 15, y + 14}};
    canvas.FillPolygon(arrow, MakeRgb(0, 0, 0));
    std::vector<PointF> inner;
    for (const PointF& p : arrow)
        inner.push_back({x + (p.x - x) * 0.8f + 1, y + (p.y - y) * 0.8f + 2});
    canvas.FillPolygon(inner, fill);
}

void PaintSpeechBalloonWithTail(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Anchor* tip = row.FindAnchor("grow_point");
    const float tx = tip ? float(tip->x) : w * 0.8f, ty = tip ? float(tip->y) : h - 1;
    const float bodyH = std::max(h * 0.5f, ty - 40);
    canvas.FillPolygon({{tx - 50, bodyH - 20}, {tx - 10, bodyH - 20}, {tx, ty}}, MakeRgb(90, 70, 40));
    canvas.FillRoundRect(0, 0, w, bodyH, 30, MakeRgb(90, 70, 40));
    canvas.FillRoundRect(3, 3, w - 6, bodyH - 6, 27, MakeRgb(255, 252, 235));
    canvas.FillPolygon({{tx - 46, bodyH - 24}, {tx - 13, bodyH - 24}, {tx - 2, ty - 6}}, MakeRgb(255, 252, 235));
}

void PaintCoin(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = IndexedColour(row, cel, row.CelCount());
    const float r = std::min(w, h) / 2 - 1;
    canvas.FillEllipseShaded(w / 2, h / 2, r, r, colour);
    canvas.StrokeEllipse(w / 2, h / 2, r * 0.72f, r * 0.72f, std::max(1.0f, r * 0.1f), Shade(colour, 0.7f));
    canvas.FillStar(w / 2, h / 2, r * 0.45f, r * 0.2f, 5, 0, Shade(colour, 1.3f));
}

void PaintSlider(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    if (Has(row.id, "THUMB")) {
        canvas.FillRoundRect(1, 1, w - 2, h - 2, w * 0.4f, MakeRgb(90, 50, 20));
        canvas.FillRoundRect(3, 3, w - 6, h - 6, w * 0.35f, MakeRgb(250, 200, 60));
        return;
    }
    // Left cap, middle tile, right cap: the middle third must tile seamlessly.
    const float third = w / 3;
    canvas.FillRect(third, h * 0.3f, third, h * 0.4f, MakeRgb(90, 50, 20));
    canvas.FillRoundRect(0, h * 0.3f, third + 4, h * 0.4f, h * 0.2f, MakeRgb(90, 50, 20));
    canvas.FillRoundRect(2 * third - 4, h * 0.3f, third + 4, h * 0.4f, h * 0.2f, MakeRgb(90, 50, 20));
}


Canvas SubPicture(int w, int h, const std::function<void(Canvas&)>& paint) {
    Canvas sub(w, h);
    paint(sub);
    return sub;
}

void PaintParkMap(const ResourceRow& row, Canvas& canvas) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(120, 190, 90), MakeRgb(80, 150, 60));
    const Rgba path = MakeRgb(220, 190, 130);
    // Paths from the entrance to the three areas and the tents.
    canvas.StrokeLine(215, 322, 100, 250, 14, path);
    canvas.StrokeLine(215, 322, 380, 240, 14, path);
    canvas.StrokeLine(380, 240, 600, 150, 14, path);
    canvas.StrokeLine(380, 240, 620, 420, 14, path);
    canvas.StrokeLine(215, 322, 350, 446, 14, path);
    canvas.FillEllipse(150, 280, 140, 120, MakeRgb(150, 200, 240, 160));
    canvas.FillEllipse(620, 140, 150, 100, MakeRgb(250, 180, 210, 160));
    canvas.FillEllipse(630, 420, 150, 90, MakeRgb(250, 230, 120, 160));
    Label(canvas, "Balloons", 70, 170, 160, 30, kWhite, 26);
    Label(canvas, "Cakes", 560, 60, 140, 30, kWhite, 26);
    Label(canvas, "Circus", 570, 440, 140, 30, kWhite, 26);
    ResourceRow tent = row;
    tent.id = "IMAGE_CONTEST_TENT";
    canvas.Draw(SubPicture(180, 144, [&](Canvas& c) { PaintTent(tent, c); }), 291, 167);
    tent.id = "IMAGE_TROPHY_TENT_ON_MAP";
    canvas.Draw(SubPicture(186, 120, [&](Canvas& c) { PaintTent(tent, c); }), 259, 388);
    canvas.FillRoundRect(180, 300, 70, 44, 8, MakeRgb(200, 60, 60));
    Label(canvas, "Entrance", 184, 306, 62, 32, kWhite, 14);
    canvas.FillRect(0, 520, 800, 80, MakeRgb(60, 40, 30));
}

void PaintTrophyTentInside(Canvas& canvas) {
    for (int i = 0; i < 10; ++i)
        canvas.FillRect(i * 80.0f, 0, 80, 600, i % 2 ? MakeRgb(200, 60, 60) : MakeRgb(240, 220, 190));
    for (const float shelf : {296.0f, 490.0f})
        canvas.FillRect(40, shelf, 720, 16, MakeRgb(130, 80, 40));
    for (const float wire : {149.0f, 319.0f}) {
        canvas.StrokeLine(20, wire, 780, wire, 2, MakeRgb(60, 40, 20));
        for (float x = 40; x < 780; x += 50)
            canvas.FillEllipse(x, wire + 6, 6, 8, MakeRgb(150, 130, 90));
    }
}

void PaintSaucerStall(Canvas& canvas) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(60, 40, 90), MakeRgb(30, 20, 50));
    for (const float belt : {221.0f, 315.0f, 401.0f})
        canvas.FillRect(183, belt - 40, 440, 80, MakeRgb(90, 90, 100));
    canvas.FillRoundRect(-2, 225, 178, 215, 10, MakeRgb(130, 80, 40));
    canvas.FillRoundRect(300, 20, 200, 140, 16, MakeRgb(200, 60, 60));
    canvas.FillRoundRect(340, 110, 120, 44, 8, MakeRgb(240, 230, 200));
    canvas.FillRect(620, 300, 180, 300, MakeRgb(150, 95, 55));
    canvas.FillRect(0, 540, 620, 60, MakeRgb(120, 75, 40));
}

void PaintCandyField(Canvas& canvas) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(250, 200, 220), MakeRgb(200, 140, 190));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            canvas.FillRect(112 + x * 48.0f, 125 + y * 48.0f, 48, 48,
                            (x + y) % 2 ? MakeRgb(255, 235, 245) : MakeRgb(245, 215, 235));
    canvas.FillRoundRect(731, 132, 26, 340, 12, MakeRgb(90, 60, 90));
    canvas.FillRoundRect(716, 50, 64, 56, 10, MakeRgb(120, 60, 120));
    Label(canvas, "Level", 720, 52, 56, 20, kWhite, 14);
}

void PaintCircusRing(Canvas& canvas) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(60, 20, 60), MakeRgb(140, 40, 60));
    canvas.FillRect(0, 0, 106, 600, MakeRgb(170, 40, 40));
    canvas.FillRect(694, 0, 106, 600, MakeRgb(170, 40, 40));
    canvas.FillRect(106, 508, 588, 4, MakeRgb(250, 230, 120));
    canvas.FillEllipse(403, 540, 50, 40, MakeRgb(90, 90, 100));
}

void PaintFairgroundSky(Canvas& canvas, bool withCannonHill) {
    canvas.VerticalGradient(0, 0, 800, 600, MakeRgb(90, 160, 235), MakeRgb(220, 235, 250));
    canvas.FillEllipse(150, 620, 260, 160, MakeRgb(90, 170, 70));
    if (withCannonHill)
        canvas.FillRect(0, 508, 800, 92, MakeRgb(70, 130, 60));
    else
        canvas.FillEllipse(600, 640, 320, 140, MakeRgb(80, 160, 65));
}


enum class ItemKind { None, Pipe, Battery, Glove, Fist, Cake, WeddingCake, SlotMachine, Ticket, Pea, Ball, Bucket,
                      Hourglass, Box, Tin, Cannon, Pedestal, Pin, Fast, Star, Crosshair };

ItemKind ItemKindOf(const std::string& id) {
    if (Has(id, "OBSTACLE")) {
        if (Has(id, "BOX")) return ItemKind::Box;
        if (Has(id, "TIN")) return ItemKind::Tin;
        if (Has(id, "CANNON")) return ItemKind::Cannon;
        if (Has(id, "PIN")) return ItemKind::Pin;
        if (Has(id, "BALL")) return ItemKind::Ball;
        return ItemKind::Pedestal;
    }
    if (Has(id, "AUTO_AIM") || Has(id, "MULTI_AIM")) return ItemKind::Crosshair;
    if (Has(id, "BATTERY")) return ItemKind::Battery;
    if (Has(id, "BLOWPIPE") || Has(id, "BLOW_PIPE") || Has(id, "IF_PEAS")) return ItemKind::Pipe;
    if (Has(id, "PUNCH")) return ItemKind::Fist;
    if (Has(id, "GLOVE")) return ItemKind::Glove;
    if (Has(id, "WEDDING_CAKE")) return ItemKind::WeddingCake;
    if ((Has(id, "CAKE") && (Has(id, "_BONUS") || Has(id, "IF_CAKE") || Has(id, "_ICON") || Has(id, "_SYMBOL") ||
                             Has(id, "MISSING") || Has(id, "TOP_BLATZER"))) ||
        id == "IMAGE_CAKE" || id == "IMAGE_CAKE_BLUR")
        return ItemKind::Cake;
    if (Has(id, "SLOT_MACHINE")) return ItemKind::SlotMachine;
    if (Has(id, "TICKET") && !Has(id, "TEXT")) return ItemKind::Ticket;
    if (Has(id, "IMAGE_PEA")) return ItemKind::Pea;
    if (Has(id, "CANNON_BALL") || id == "IMAGE_BALL" || id == "IMAGE_BALL_BLUR") return ItemKind::Ball;
    if (id == "IMAGE_BUCKET") return ItemKind::Bucket;
    if (Has(id, "HOURGLASS")) return ItemKind::Hourglass;
    if (Has(id, "FAST_BONUS")) return ItemKind::Fast;
    if (Has(id, "IF_STAR")) return ItemKind::Star;
    return ItemKind::None;
}

void PaintItem(const ResourceRow& row, ItemKind kind, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string& id = row.id;
    const bool blur = Has(id, "BLUR");
    Canvas item(canvas.Width(), canvas.Height());
    Canvas& c = blur ? item : canvas;
    const float m = std::min(w, h);
    const float cx = w / 2, cy = h / 2;
    const Rgba gold = MakeRgb(240, 190, 40);
    switch (kind) {
    case ItemKind::Pipe: {
        const Rgba colour = Has(id, "BRILLIANT") || Has(id, "_2") ? gold : (Has(id, "LONG") || Has(id, "_1") ? MakeRgb(60, 130, 220) : MakeRgb(60, 170, 70));
        const float length = Has(id, "LONG") || Has(id, "_1") ? 0.95f : 0.75f;
        c.StrokeLine(cx - w * length / 2, cy + h * 0.2f, cx + w * length / 2, cy - h * 0.2f, std::max(3.0f, m * 0.16f), Shade(colour, 0.6f));
        c.StrokeLine(cx - w * length / 2, cy + h * 0.2f, cx + w * length / 2, cy - h * 0.2f, std::max(2.0f, m * 0.1f), colour);
        c.FillEllipseShaded(cx + w * length / 2 - m * 0.05f, cy - h * 0.2f, m * 0.1f, m * 0.1f, MakeRgb(90, 200, 60));
        break;
    }
    case ItemKind::Battery:
        for (int i = 0; i < 3; ++i)
            c.StrokeLine(cx - w * 0.35f, cy + h * (0.25f - 0.12f * i), cx + w * 0.35f, cy - h * (0.05f + 0.12f * i), std::max(3.0f, m * 0.12f),
                         FromHsv(0.3f + i * 0.15f, 0.6f, 0.9f));
        c.FillRect(cx - w * 0.12f, cy - h * 0.3f, w * 0.24f, h * 0.6f, MakeRgb(200, 60, 60, 200));
        break;
    case ItemKind::Glove:
    case ItemKind::Fist: {
        const Rgba colour = Has(id, "GOLDEN") || Has(id, "_2") ? gold : (Has(id, "LARGE") || Has(id, "_1") ? MakeRgb(60, 110, 230) : MakeRgb(220, 40, 40));
        c.FillRoundRect(w * 0.05f, cy - h * 0.18f, w * 0.3f, h * 0.36f, m * 0.06f, MakeRgb(245, 245, 240));
        c.FillEllipseShaded(w * 0.58f, cy, w * 0.36f, h * 0.38f, colour);
        c.FillEllipseShaded(w * 0.5f, cy - h * 0.28f, w * 0.16f, h * 0.14f, colour);
        if (kind == ItemKind::Fist)
            c.FillPolygon({{w * 0.55f, h * 0.05f}, {w * 0.7f, h * 0.45f}, {w * 0.6f, h * 0.45f}, {w * 0.75f, h * 0.95f}, {w * 0.45f, h * 0.4f}, {w * 0.55f, h * 0.4f}},
                          MakeRgb(255, 240, 80));
        break;
    }
    case ItemKind::Cake: {
        const Rgba sponge = Has(id, "SUPER") || Has(id, "_2") ? MakeRgb(120, 70, 40) : MakeRgb(230, 180, 110);
        const float scale = Has(id, "LARGE") || Has(id, "_1") || Has(id, "SUPER") ? 0.95f : 0.8f;
        const float cw = w * scale, ch = h * scale * 0.55f;
        c.FillRoundRect(cx - cw / 2, cy - ch * 0.2f, cw, ch, m * 0.08f, sponge);
        c.FillEllipse(cx, cy - ch * 0.2f, cw / 2, ch * 0.35f, MakeRgb(255, 250, 240));
        c.FillEllipse(cx, cy - ch * 0.55f, m * 0.08f, m * 0.08f, MakeRgb(220, 30, 40));
        break;
    }
    case ItemKind::WeddingCake:
        for (int tier = 0; tier < 3; ++tier) {
            const float tw = w * (0.9f - 0.25f * tier), th = h * 0.22f;
            c.FillRoundRect(cx - tw / 2, h * (0.72f - 0.24f * tier), tw, th, m * 0.04f, MakeRgb(255, 250, 240));
            c.StrokeLine(cx - tw / 2, h * (0.72f - 0.24f * tier) + th * 0.5f, cx + tw / 2, h * (0.72f - 0.24f * tier) + th * 0.5f, 2, MakeRgb(250, 160, 200));
        }
        break;
    case ItemKind::SlotMachine:
        c.FillRoundRect(w * 0.08f, h * 0.05f, w * 0.84f, h * 0.9f, m * 0.1f, MakeRgb(200, 40, 40));
        for (int i = 0; i < 3; ++i)
            c.FillRoundRect(w * (0.15f + 0.24f * i), h * 0.3f, w * 0.2f, h * 0.3f, 3, MakeRgb(255, 250, 235));
        for (int i = 0; i < 3; ++i)
            c.FillEllipse(w * (0.25f + 0.24f * i), h * 0.45f, m * 0.06f, m * 0.06f, MakeRgb(240, 190, 40));
        break;
    case ItemKind::Ticket:
        c.FillRoundRect(w * 0.05f, h * 0.2f, w * 0.9f, h * 0.6f, m * 0.05f, MakeRgb(250, 200, 60));
        c.FillEllipse(w * 0.05f, cy, m * 0.08f, m * 0.08f, Rgba{0, 0, 0, 0});
        Label(c, "TICKET", w * 0.15f, h * 0.3f, w * 0.7f, h * 0.4f, MakeRgb(160, 40, 40), 18);
        break;
    case ItemKind::Pea:
        c.FillEllipseShaded(cx, cy, m * 0.45f, m * 0.45f, MakeRgb(90, 190, 60));
        break;
    case ItemKind::Ball:
        if (Has(id, "OBSTACLE") && Has(id, "BALLS")) {
            for (int i = 0; i < 3; ++i)
                c.FillEllipseShaded(w * (0.2f + 0.3f * i), h * 0.6f, h * 0.38f, h * 0.38f, FromHsv(i / 3.0f, 0.7f, 0.95f));
        } else {
            const Rgba colour = Has(id, "CANNON") ? MakeRgb(40, 40, 45) : (Has(id, "STAR") ? MakeRgb(60, 90, 220) : MakeRgb(220, 60, 60));
            c.FillEllipseShaded(cx, cy, m * 0.47f, m * 0.47f, colour);
            if (Has(id, "STAR"))
                c.FillStar(cx, cy, m * 0.3f, m * 0.13f, 5, 0, MakeRgb(255, 230, 80));
            if (Has(id, "STRIPED"))
                c.StrokeLine(cx - m * 0.45f, cy, cx + m * 0.45f, cy, m * 0.12f, MakeRgb(255, 255, 255));
        }
        break;
    case ItemKind::Bucket: {
        const float tilt = 0.35f * cel;
        Canvas upright(canvas.Width(), canvas.Height());
        upright.FillPolygon({{w * 0.2f, h * 0.2f}, {w * 0.8f, h * 0.2f}, {w * 0.7f, h * 0.9f}, {w * 0.3f, h * 0.9f}}, MakeRgb(150, 155, 165));
        upright.FillEllipse(w * 0.5f, h * 0.2f, w * 0.3f, h * 0.06f, MakeRgb(60, 110, 200));
        // Tipping: shear the bucket sideways cel by cel.
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const int sx = x - int(tilt * (h - y) * 0.3f);
                if (sx >= 0 && sx < canvas.Width())
                    c.At(x, y) = upright.At(sx, y);
            }
        break;
    }
    case ItemKind::Hourglass:
        c.FillPolygon({{w * 0.2f, h * 0.08f}, {w * 0.8f, h * 0.08f}, {w * 0.52f, h * 0.5f}, {w * 0.8f, h * 0.92f}, {w * 0.2f, h * 0.92f}, {w * 0.48f, h * 0.5f}},
                      MakeRgb(230, 220, 190));
        c.FillPolygon({{w * 0.32f, h * 0.78f}, {w * 0.68f, h * 0.78f}, {w * 0.75f, h * 0.9f}, {w * 0.25f, h * 0.9f}}, MakeRgb(240, 190, 60));
        c.FillRect(w * 0.15f, h * 0.04f, w * 0.7f, h * 0.06f, MakeRgb(130, 80, 40));
        c.FillRect(w * 0.15f, h * 0.9f, w * 0.7f, h * 0.06f, MakeRgb(130, 80, 40));
        break;
    case ItemKind::Fast:
        c.FillEllipseShaded(cx, cy, m * 0.45f, m * 0.45f, MakeRgb(60, 180, 230));
        c.FillPolygon({{cx + m * 0.05f, cy - m * 0.4f}, {cx - m * 0.2f, cy + m * 0.05f}, {cx, cy + m * 0.05f}, {cx - m * 0.08f, cy + m * 0.4f}, {cx + m * 0.22f, cy - m * 0.08f}, {cx + m * 0.02f, cy - m * 0.08f}},
                      MakeRgb(255, 240, 80));
        break;
    case ItemKind::Star:
        c.FillStar(cx, cy, m * 0.47f, m * 0.2f, 5, 0, gold);
        break;
    case ItemKind::Box: {
        const Rgba colour = MainColour(row);
        if (Has(id, "OVERLAY")) {
            c.FillRoundRect(0, 0, w, h, 3, Shade(colour, 0.8f));
            break;
        }
        c.FillRect(w * 0.05f, h * 0.25f, w * 0.9f, h * 0.75f, colour);
        c.FillRect(w * 0.05f, h * 0.25f, w * 0.9f, h * 0.08f, Shade(colour, 0.7f));
        if (Has(id, "HEART"))
            FillHeart(c, cx, h * 0.62f, m * 0.35f, MakeRgb(230, 40, 60));
        break;
    }
    case ItemKind::Tin: {
        const Rgba colour = MainColour(row);
        if (Has(id, "OVERLAY")) {
            c.FillEllipse(cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, Shade(colour, 0.8f));
            break;
        }
        c.FillRect(w * 0.08f, h * 0.25f, w * 0.84f, h * 0.7f, colour);
        c.FillEllipse(cx, h * 0.95f - 1, w * 0.42f, h * 0.05f, colour);
        c.FillEllipse(cx, h * 0.25f, w * 0.42f, h * 0.1f, Shade(colour, 0.5f));
        break;
    }
    case ItemKind::Cannon: {
        const bool left = Has(id, "LEFT");
        if (Has(id, "OVERLAY")) {
            c.FillEllipse(cx, cy, w / 2 - 0.5f, h / 2 - 0.5f, MakeRgb(60, 60, 70));
            break;
        }
        Canvas right(canvas.Width(), canvas.Height());
        right.FillPolygon({{w * 0.1f, h * 0.55f}, {w * 0.95f, h * 0.1f}, {w * 0.99f, h * 0.35f}, {w * 0.2f, h * 0.8f}}, MakeRgb(200, 50, 50));
        right.FillEllipseShaded(w * 0.35f, h * 0.75f, h * 0.22f, h * 0.22f, MakeRgb(240, 190, 40));
        if (left)
            right = right.MirroredX();
        c.Draw(right, 0, 0);
        break;
    }
    case ItemKind::Pedestal: {
        const Rgba colour = MainColour(row);
        c.FillPolygon({{w * 0.15f, h * 0.1f}, {w * 0.85f, h * 0.1f}, {w * 0.95f, h}, {w * 0.05f, h}}, colour);
        c.FillRect(w * 0.1f, h * 0.05f, w * 0.8f, h * 0.12f, Shade(colour, 1.3f));
        break;
    }
    case ItemKind::Pin:
        c.FillEllipseShaded(cx, h * 0.65f, w * 0.4f, h * 0.32f, MakeRgb(250, 250, 245));
        c.FillEllipseShaded(cx, h * 0.2f, w * 0.22f, h * 0.18f, MakeRgb(250, 250, 245));
        c.FillRect(cx - w * 0.3f, h * 0.38f, w * 0.6f, h * 0.05f, MakeRgb(220, 40, 40));
        break;
    case ItemKind::Crosshair:
        PaintRing(c, Has(id, "MULTI") ? MakeRgb(60, 120, 240) : MakeRgb(230, 50, 50));
        if (Has(id, "MULTI"))
            c.StrokeEllipse(cx, cy, m * 0.2f, m * 0.2f, std::max(1.5f, m * 0.06f), MakeRgb(60, 120, 240));
        break;
    case ItemKind::None:
        break;
    }
    if (blur) {
        // A motion trail: the item smeared to the left, fading out.
        for (int i = 5; i >= 0; --i) {
            Canvas faded = item;
            for (int y = 0; y < faded.Height(); ++y)
                for (int x = 0; x < faded.Width(); ++x) {
                    Rgba& p = faded.At(x, y);
                    const float keep = (6 - i) / 10.0f;
                    p = {p.r * keep, p.g * keep, p.b * keep, p.a * keep};
                }
            canvas.Draw(faded, -i * canvas.Width() / 12, 0);
        }
    }
}


void PaintCandy(const ResourceRow& row, int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::string depicts = Lower(row.depicts);
    // The description lists the candies first, then the bomb and the hourglass.
    const std::vector<Rgba> colours = ColoursInOrder(row.depicts);
    if (cel == 4 && Has(depicts, "bomb")) {
        canvas.FillEllipseShaded(w / 2, h * 0.55f, w * 0.36f, h * 0.36f, MakeRgb(40, 40, 45));
        canvas.StrokeLine(w * 0.6f, h * 0.25f, w * 0.75f, h * 0.1f, 2, MakeRgb(150, 110, 60));
        canvas.SoftBlob(w * 0.77f, h * 0.09f, 5, 5, MakeRgb(255, 200, 60), 1.0f);
        return;
    }
    if (cel == 5 && Has(depicts, "hourglass")) {
        ResourceRow hourglass = row;
        hourglass.id = "IMAGE_HOURGLASS";
        PaintItem(hourglass, ItemKind::Hourglass, 0, canvas);
        return;
    }
    const Rgba colour = cel < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(cel)] : HashedColour(row.id);
    canvas.FillPolygon({{w * 0.05f, h * 0.3f}, {w * 0.3f, h * 0.5f}, {w * 0.05f, h * 0.7f}}, Shade(colour, 0.8f));
    canvas.FillPolygon({{w * 0.95f, h * 0.3f}, {w * 0.7f, h * 0.5f}, {w * 0.95f, h * 0.7f}}, Shade(colour, 0.8f));
    canvas.FillEllipseShaded(w / 2, h / 2, w * 0.28f, h * 0.3f, colour);
}

void PaintBush(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba leaves = MakeRgb(60, 150, 60);
    canvas.FillEllipseShaded(w * 0.5f, h * 0.6f, w * 0.45f, h * 0.38f, leaves);
    canvas.FillEllipseShaded(w * 0.3f, h * 0.4f, w * 0.28f, h * 0.28f, Shade(leaves, 1.1f));
    canvas.FillEllipseShaded(w * 0.68f, h * 0.38f, w * 0.26f, h * 0.26f, Shade(leaves, 1.2f));
}

// A panel or plate the game writes a number on: its word small in the upper part, room below.
void PaintWordPlate(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba colour = Has(row.id, "HAT") ? MakeRgb(40, 40, 50) : MakeRgb(110, 50, 130);
    if (Has(row.id, "HAT")) {
        canvas.FillRoundRect(w * 0.15f, 4, w * 0.7f, h * 0.7f, 8, colour);
        canvas.FillRoundRect(2, h * 0.65f, w - 4, h * 0.3f, 10, colour);
        canvas.FillRect(w * 0.15f, h * 0.5f, w * 0.7f, h * 0.1f, MakeRgb(200, 40, 40));
        return;
    }
    canvas.FillRoundRect(1, 1, w - 2, h - 2, std::min(w, h) * 0.2f, Shade(colour, 0.6f));
    canvas.FillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) * 0.18f, colour);
    const std::vector<std::string> quoted = QuotedWords(row.depicts);
    std::string word = quoted.empty() ? std::string() : quoted.front();
    if (word.empty() && Has(row.depicts, "Level"))
        word = "Level";
    if (!word.empty())
        Label(canvas, word, w * 0.1f, h * 0.06f, w * 0.8f, h * 0.3f, MakeRgb(255, 230, 120), 20);
}


void PaintCannonBarrel(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Pivot at the centre, muzzle at the right edge; a short breech on the left.
    canvas.FillRoundRect(w * 0.4f, h * 0.2f, w * 0.6f, h * 0.6f, h * 0.15f, MakeRgb(60, 60, 70));
    canvas.FillRect(w - 8, h * 0.12f, 8, h * 0.76f, MakeRgb(40, 40, 45));
    canvas.FillEllipseShaded(w * 0.42f, h / 2, h * 0.4f, h * 0.4f, MakeRgb(80, 80, 90));
}

void PaintCannonCarriage(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    if (cel == 0) {
        canvas.FillPolygon({{w * 0.1f, h * 0.95f}, {w * 0.5f, h * 0.1f}, {w * 0.7f, h * 0.2f}, {w * 0.35f, h * 0.95f}},
                           MakeRgb(130, 80, 40));
        return;
    }
    canvas.FillEllipse(w / 2, h * 0.6f, w * 0.4f, w * 0.4f, MakeRgb(130, 80, 40));
    canvas.StrokeEllipse(w / 2, h * 0.6f, w * 0.33f, w * 0.33f, 3, MakeRgb(90, 50, 25));
    canvas.FillEllipse(w / 2, h * 0.6f, w * 0.1f, w * 0.1f, MakeRgb(60, 60, 70));
}

void PaintAimArrowAcross(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const Rgba pale = MakeRgb(255, 240, 240, 200);
    canvas.FillRect(0, h / 2 - h * 0.12f, w * 0.8f, h * 0.24f, pale);
    canvas.FillPolygon({{w * 0.78f, 1}, {w - 1, h / 2}, {w * 0.78f, h - 1}}, pale);
}


// A plate with the symbol of the item it wins painted in its middle.
void PaintItemPlate(const ResourceRow& row, Canvas& canvas) {
    PaintPlate(row, canvas);
    const ItemKind kind = ItemKindOf(row.id);
    if (kind == ItemKind::None || Has(row.id, "HEART") || Has(row.id, "EMPTY") || Has(row.id, "FINE"))
        return;
    const int size = std::min(canvas.Width(), canvas.Height()) / 2;
    Canvas symbol(size, size);
    PaintItem(row, kind, 0, symbol);
    canvas.Draw(symbol, (canvas.Width() - size) / 2, (canvas.Height() - size) / 2);
}


// A face for the cels 0 neutral, 1 blinking, 2 happy, 3 ouch, 4.. talking.
void PaintFace(int cel, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillEllipseShaded(w / 2, h / 2, w * 0.45f, h * 0.46f, MakeRgb(250, 205, 165));
    for (const float x : {w * 0.33f, w * 0.67f}) {
        if (cel == 1 || cel == 3)
            canvas.StrokeLine(x - w * 0.08f, h * 0.38f, x + w * 0.08f, h * 0.38f, 2, kBlack);
        else
            canvas.FillEllipse(x, h * 0.38f, w * 0.06f, h * 0.07f, kBlack);
    }
    const Rgba mouth = MakeRgb(150, 30, 30);
    switch (cel) {
    case 0: canvas.StrokeLine(w * 0.35f, h * 0.7f, w * 0.65f, h * 0.7f, 3, mouth); break;
    case 2: canvas.FillEllipse(w / 2, h * 0.68f, w * 0.2f, h * 0.1f, mouth); break;
    case 3: canvas.FillEllipse(w / 2, h * 0.72f, w * 0.08f, h * 0.1f, mouth); break;
    default: canvas.FillEllipse(w / 2, h * 0.7f, w * 0.15f, h * (0.03f + 0.03f * (cel % 3)), mouth); break;
    }
}


// The hiscore board of the hiscore screen; its right part is also a picture of its own.
constexpr float kBoardLeft = 150, kBoardTop = 123, kBoardRight = 670, kBoardBottom = 500;

void PaintHiscoreScreen(Canvas& canvas) {
    PaintFairgroundSky(canvas, false);
    canvas.FillRoundRect(kBoardLeft, kBoardTop, kBoardRight - kBoardLeft, kBoardBottom - kBoardTop, 16,
                         MakeRgb(90, 50, 25));
    canvas.FillRoundRect(kBoardLeft + 8, kBoardTop + 8, kBoardRight - kBoardLeft - 16, kBoardBottom - kBoardTop - 16, 12,
                         MakeRgb(60, 30, 70));
}

void PaintBoardPiece(Canvas& canvas, int left, int top) {
    Canvas screen(800, 600);
    PaintHiscoreScreen(screen);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const float sx = float(left + x) + 0.5f, sy = float(top + y) + 0.5f;
            if (sx < kBoardRight && sy < kBoardBottom && left + x < 800 && top + y < 600)
                canvas.At(x, y) = screen.At(left + x, top + y);
        }
}

void PaintWatermark(const ResourceRow& row, Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    Canvas picture(canvas.Width(), canvas.Height());
    for (int i = 0; i < 3; ++i) {
        const int size = int(std::min(w / 3, h) * 0.9f);
        Canvas item(size, size);
        ResourceRow thing = row;
        if (Has(row.id, "BALLOONS")) {
            item.FillEllipseShaded(size / 2.0f, size * 0.45f, size * 0.35f, size * 0.42f, FromHsv(i / 3.0f, 0.6f, 0.95f));
        } else {
            thing.id = Has(row.id, "CAKES") ? "IMAGE_LARGE_CAKE_BONUS" : "IMAGE_NORMAL_GLOVE";
            PaintItem(thing, ItemKindOf(thing.id), 0, item);
        }
        picture.Draw(item, int(i * w / 3), int((h - size) / 2));
    }
    // Faint, so the rows written over it stay readable.
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgba& p = picture.At(x, y);
            canvas.At(x, y) = {p.r * 0.3f, p.g * 0.3f, p.b * 0.3f, p.a * 0.3f};
        }
}

void PaintWheelRim(Canvas& canvas) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float r = std::min(w, h) / 2 - 8;
    const Rgba frame = MakeRgb(240, 240, 250);
    canvas.StrokeEllipse(w / 2, h / 2, r, r, 4, frame);
    canvas.StrokeEllipse(w / 2, h / 2, r * 0.8f, r * 0.8f, 2, frame);
    for (int i = 0; i < 12; ++i) {
        const float angle = 0.5235988f * i;
        canvas.StrokeLine(w / 2, h / 2, w / 2 + std::cos(angle) * r, h / 2 + std::sin(angle) * r, 2, frame);
    }
}

void PaintWheelStand(Canvas& canvas, float hubX, float hubY) {
    const float h = float(canvas.Height());
    const Rgba frame = MakeRgb(200, 60, 60);
    canvas.StrokeLine(hubX, hubY, hubX - 120, h - 2, 8, frame);
    canvas.StrokeLine(hubX, hubY, std::min(float(canvas.Width()) - 6, hubX + 50), h - 2, 8, frame);
    canvas.FillEllipseShaded(hubX, hubY, 14, 14, MakeRgb(240, 190, 40));
}

// A dark translucent copy of a picture's silhouette.
Canvas ShadowOf(const Canvas& source) {
    Canvas shadow(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            shadow.At(x, y) = {0, 0, 0, source.Alpha(x, y) * 0.5f};
    return shadow;
}

bool IsTextPicture(const ResourceRow& row) {
    const std::string& id = row.id;
    if (Has(id, "TEXT_BALLOON") || Has(id, "BUTTON") || Has(id, "_TUT_"))
        return false;
    if (EndsWith(id, "_TXT") || Has(id, "BONUS_TEXTS") || EndsWith(id, "_TEXT") || StartsWith(id, "IMAGE_GC_L"))
        return true;
    if ((StartsWith(id, "IMAGE_GW_") && !Has(id, "EFFECT")) || StartsWith(id, "IMAGE_RESULT_") ||
        StartsWith(id, "IMAGE_MG_"))
        return true;
    if (Has(row.alpha, "lettering") || Has(row.alpha, "outlined text"))
        return true;
    const std::string depicts = Lower(row.depicts);
    return Has(depicts, "word") || Has(depicts, "title") || Has(depicts, "label") || Has(depicts, "digits 0..9") ||
           Has(depicts, "text lines") || Has(depicts, "letter");
}

bool IsPerson(const ResourceRow& row) {
    const std::string& id = row.id;
    for (const char* word : {"HOLDER", "PEEPER", "BIKER", "STILT", "FLYING_GIRL", "CAMERA_MAN", "SALESMAN_NORMAL",
                             "MM_KID", "MM_GRANNA", "MM_COUPLE", "CIRCUS_MANAGER", "SWINGING_CLOWN", "RESULT_MANAGER"}) {
        if (Has(id, word) && !Has(id, "GLOW") && !Has(id, "EYES") && !Has(id, "BALLOON_HOLDERS_MASK"))
            return true;
    }
    return false;
}


struct TutorialSubjects {
    const char* id;
    std::vector<const char*> subjects;  // pictures shown side by side (cel 0 of each)
};

// What each tutorial picture shows, as pictures of this data set.
const std::vector<TutorialSubjects>& TutorialPictures() {
    static const std::vector<TutorialSubjects> pictures{
        {"IMAGE_TUT_BALLOON_IF", {"IMAGE_IF_PEAS_0_LARGE", "IMAGE_IF_PEAS_1_LARGE", "IMAGE_IF_PEAS_2_LARGE"}},
        {"IMAGE_TUT_BLOWPIPE_BATTERY", {"IMAGE_BLOWPIPE_BATTERY_BONUS", "IMAGE_YELLOW_BALLOON", "IMAGE_RED_BALLOON"}},
        {"IMAGE_TUT_BRILLIANT_BLOWPIPE", {"IMAGE_BRILLIANT_BLOWPIPE_BONUS", "IMAGE_BIG_BIG_AIM"}},
        {"IMAGE_TUT_CANDY_FLOSS_BOY", {"IMAGE_BOY_BALLOON_HOLDER", "IMAGE_BLUE_BALLOON"}},
        {"IMAGE_TUT_DOG_BALLOON", {"IMAGE_DOG_BALLOON_BACK+IMAGE_DOG_BALLOON_FRONT+IMAGE_DOG_BALLOON_HEAD"}},
        {"IMAGE_TUT_LOLLIPOP_GIRL", {"IMAGE_LOLLIPOP_BALLOON_HOLDER", "IMAGE_PINK_BALLOON"}},
        {"IMAGE_TUT_LONG_BLOWPIPE", {"IMAGE_LONG_BLOWPIPE_BONUS", "IMAGE_BIG_AIM"}},
        {"IMAGE_TUT_MAD_EYE_BALLOON", {"IMAGE_GLIMBO_BALLOON", "IMAGE_GLIMBO_BALLOON_HIT"}},
        {"IMAGE_TUT_STAR_BALLOON", {"IMAGE_STAR_BALLOON", "IMAGE_STAR_BALLOON_HIT"}},
        {"IMAGE_TUT_STILT_WALKER", {"IMAGE_STILT_WALKER", "IMAGE_RED_BALLOON"}},
        {"IMAGE_TUT_UNICYCLIST", {"IMAGE_BIKER", "IMAGE_YELLOW_BALLOON"}},
        {"IMAGE_TUT_MINI_BALLOON", {"IMAGE_CANNON", "IMAGE_CANNON_BALL", "IMAGE_MINI_GAME_BALLOONS"}},
        {"IMAGE_TUT_CAKE_IF", {"IMAGE_IF_CAKE_0_LARGE", "IMAGE_IF_CAKE_1_LARGE", "IMAGE_IF_CAKE_2_LARGE"}},
        {"IMAGE_TUT_CAMERAMAN", {"IMAGE_CAMERA_MAN", "IMAGE_CAMERA_FLASH"}},
        {"IMAGE_TUT_HATCH_1", {"IMAGE_DOUBLE_DOOR_CIRCULAR_HATCH", "IMAGE_HAT_MAN_PEEPER"}},
        {"IMAGE_TUT_HATCH_2", {"IMAGE_RECTANGULAR_HATCH", "IMAGE_HAT_BOY_PEEPER", "IMAGE_HAIR_BOY_PEEPER"}},
        {"IMAGE_TUT_HATCH_3", {"IMAGE_RECTANGULAR_HATCH_2", "IMAGE_OLD_MAN_PEEPER", "IMAGE_CLOWN_PEEPER"}},
        {"IMAGE_TUT_HATMAN_PEEPER", {"IMAGE_HAT_MAN_PEEPER", "IMAGE_CAKE"}},
        {"IMAGE_TUT_LARGE_CAKE", {"IMAGE_LARGE_CAKE_BONUS"}},
        {"IMAGE_TUT_LOLLIPOP_PEEPER", {"IMAGE_LOLLIPOP_GIRL_PEEPER", "IMAGE_CAKE"}},
        {"IMAGE_TUT_SUPER_CAKE", {"IMAGE_SUPER_CAKE_BONUS"}},
        {"IMAGE_TUT_WATER_BUCKET", {"IMAGE_BUCKET", "IMAGE_BUCKET_WATER"}},
        {"IMAGE_TUT_WEDDING_CAKE", {"IMAGE_WEDDING_CAKE_BONUS", "IMAGE_WC_CAKE_SPLASH_0"}},
        {"IMAGE_TUT_CANDY_FALL", {"IMAGE_CM_OBJECTS", "IMAGE_CM_HOURGLASS"}},
        {"IMAGE_TUT_CIRCUS_IF", {"IMAGE_IF_GLOVES_0_LARGE", "IMAGE_IF_GLOVES_1_LARGE", "IMAGE_IF_GLOVES_2_LARGE"}},
        {"IMAGE_TUT_CLOWN_1", {"IMAGE_CLOWN_1"}},
        {"IMAGE_TUT_CLOWN_8", {"IMAGE_CLOWN_2"}},
        {"IMAGE_TUT_GOLDEN_GLOVES", {"IMAGE_GOLDEN_GLOVES_BONUS", "IMAGE_GOLDEN_GLOVE"}},
        {"IMAGE_TUT_LARGE_GLOVES", {"IMAGE_LARGE_GLOVES_BONUS", "IMAGE_LARGE_GLOVE"}},
        {"IMAGE_TUT_POWER_PUNCH", {"IMAGE_POWER_PUNCH", "IMAGE_CLOWN_3", "IMAGE_CLOWN_4"}},
        {"IMAGE_TUT_SWINGER", {"IMAGE_SWINGING_CLOWN"}},
        {"IMAGE_TUT_MINI_CIRCUS", {"IMAGE_CIM_CLOWNS", "IMAGE_CIM_AIM"}},
        {"IMAGE_TUT_AUTO_SHOOT", {"IMAGE_AUTO_AIM", "IMAGE_YELLOW_BALLOON"}},
        {"IMAGE_TUT_BALLOON_POPPING", {"IMAGE_NORMAL_AIM", "IMAGE_RED_BALLOON"}},
        {"IMAGE_TUT_CAKE_THROWING", {"IMAGE_CAKE", "IMAGE_CLOWN_PEEPER"}},
        {"IMAGE_TUT_CLOWN_PUNCHING", {"IMAGE_NORMAL_GLOVE", "IMAGE_CLOWN_4"}},
        {"IMAGE_TUT_MANAGER", {"IMAGE_CIRCUS_MANAGER"}},
        {"IMAGE_TUT_PROGRESS", {"IMAGE_FILLED_ARROWS"}},
        {"IMAGE_TUT_SLOT_MACHINE", {"IMAGE_SLOT_MACHINE", "IMAGE_TOKENS"}},
        {"IMAGE_TUT_SPEED", {"IMAGE_FAST_BONUS"}},
        {"IMAGE_TUT_TICKETS", {"IMAGE_TICKET_BONUS", "IMAGE_MINI_GAME_TICKETS"}},
        {"IMAGE_TUT_TOKENS", {"IMAGE_TOKENS", "IMAGE_NORMAL_AIM"}},
    };
    return pictures;
}

}  // namespace

// ---- PicturePainter ---------------------------------------------------------------------------

const Canvas& PicturePainter::Picture(const ResourceRow& row) {
    const auto cached = mCache.find(row.id);
    if (cached != mCache.end())
        return cached->second;
    Canvas canvas = Paint(row);
    if (canvas.Width() != row.ImageWidth() || canvas.Height() != row.ImageHeight()) {
        // Pictures made from other pictures keep the size of their own cel grid.
        Canvas sized(row.ImageWidth(), row.ImageHeight());
        sized.Draw(canvas, 0, 0);
        canvas = std::move(sized);
    }
    return mCache.emplace(row.id, std::move(canvas)).first->second;
}

Canvas PicturePainter::SourceCel(const std::string& id, int cel) {
    const ResourceRow* source = mTable.Find(id);
    if (!source || source->kind != ResourceKind::Image || source->celWidth <= 0)
        return {};
    const Canvas& picture = Picture(*source);
    cel %= source->CelCount();
    return picture.Crop((cel % source->cols) * source->celWidth, (cel / source->cols) * source->celHeight,
                        source->celWidth, source->celHeight);
}

Canvas PicturePainter::Paint(const ResourceRow& row) {
    const std::string& id = row.id;
    if (StartsWith(row.alpha, "mask") || Has(row.alpha, "RED channel") || Has(id, "_MASK"))
        return PaintMask(row);
    if ((Has(id, "_GLOW") && !Has(id, "GLOWING")) || (EndsWith(id, "_OVER") && Has(row.alpha, "glow")))
        return PaintGlow(row);
    if (StartsWith(row.alpha, "shard"))
        return PaintShard(row);
    if (StartsWith(id, "IMAGE_TUT_"))
        return PaintTutorial(row);
    if (EndsWith(id, "_LOGO_SHADOW")) {
        const ResourceRow* logo = mTable.Find(id.substr(0, id.size() - std::string("_SHADOW").size()));
        if (logo)
            return ShadowOf(Picture(*logo));
    }
    Canvas canvas(row.ImageWidth(), row.ImageHeight());
    for (int cel = 0; cel < row.CelCount(); ++cel) {
        Canvas celCanvas(row.celWidth, row.celHeight);
        PaintCel(row, cel, celCanvas);
        canvas.CopyFrom(celCanvas, 0, 0, row.celWidth, row.celHeight, (cel % row.cols) * row.celWidth,
                        (cel / row.cols) * row.celHeight);
    }
    return canvas;
}

void PicturePainter::PaintCel(const ResourceRow& row, int cel, Canvas& canvas) {
    const std::string& id = row.id;
    int holeX = 0, holeY = 0;
    if (Has(id, "DOG_BALLOON")) {
        PaintDogPart(row, canvas);
    } else if (Has(id, "CIM_AIM")) {
        PaintAimArrow(canvas);
    } else if (id == "IMAGE_MAP") {
        PaintParkMap(row, canvas);
    } else if (id == "IMAGE_TROPHY_TENT") {
        PaintTrophyTentInside(canvas);
    } else if (id == "IMAGE_SMASHING_SAUCER") {
        PaintSaucerStall(canvas);
    } else if (id == "IMAGE_CM_BACKGROUND") {
        PaintCandyField(canvas);
    } else if (id == "IMAGE_CIM_BG") {
        PaintCircusRing(canvas);
    } else if (id == "IMAGE_BM_BACKGROUND" || id == "IMAGE_MM_BG") {
        PaintFairgroundSky(canvas, id == "IMAGE_BM_BACKGROUND");
    } else if (id == "IMAGE_LOADING") {
        PaintFairgroundSky(canvas, false);
        Label(canvas, "Zingaroo", 150, 180, 500, 140, MakeRgb(255, 220, 60), 96);
    } else if (id == "IMAGE_DIALOG_CHECKBOX") {
        const float w = float(canvas.Width()), h = float(canvas.Height());
        canvas.FillRoundRect(2, 2, w - 4, h - 4, 6, MakeRgb(70, 35, 20));
        canvas.FillRoundRect(5, 5, w - 10, h - 10, 4, MakeRgb(255, 250, 235));
        if (cel == 1) {
            canvas.StrokeLine(w * 0.25f, h * 0.5f, w * 0.45f, h * 0.72f, 4, MakeRgb(40, 160, 40));
            canvas.StrokeLine(w * 0.45f, h * 0.72f, w * 0.78f, h * 0.25f, 4, MakeRgb(40, 160, 40));
        }
    } else if (id == "IMAGE_TOP_BLATZER") {
        PaintHiscoreScreen(canvas);
    } else if (id == "IMAGE_TOP_BLATZER_BOARD_PIECE") {
        PaintBoardPiece(canvas, 563, 123);
    } else if (id == "IMAGE_TOP_BLATZER_BALLOONS" || id == "IMAGE_TOP_BLATZER_CAKES" ||
               id == "IMAGE_TOP_BLATZER_GLOVES") {
        PaintWatermark(row, canvas);
    } else if (id == "IMAGE_TOP_BLATZER_WHEEL") {
        PaintWheelRim(canvas);
    } else if (id == "IMAGE_TOP_BLATZER_WHEEL_BOWL") {
        PaintCoin(row, cel, canvas);
    } else if (id == "IMAGE_TOP_BLATZER_WHEEL_FRONT") {
        PaintWheelStand(canvas, 168, 168);
    } else if (id == "IMAGE_CANNON") {
        PaintCannonBarrel(canvas);
    } else if (id == "IMAGE_CANNON_BASE") {
        PaintCannonCarriage(cel, canvas);
    } else if (id == "IMAGE_BM_AIM") {
        PaintAimArrowAcross(canvas);
    } else if (id == "IMAGE_CM_OBJECTS") {
        PaintCandy(row, cel, canvas);
    } else if (Has(id, "BUSH")) {
        PaintBush(canvas);
    } else if (id == "IMAGE_CM_TOP" || id == "IMAGE_BM_SCORE" || id == "IMAGE_BM_LEVEL" || id == "IMAGE_CIM_LEVEL" ||
               id == "IMAGE_CIM_HAT") {
        PaintWordPlate(row, canvas);
    } else if (id == "IMAGE_SALESMAN_FACE") {
        PaintFace(cel, canvas);
    } else if (EndsWith(id, "_EYES")) {
        PaintEyes(cel, canvas);
    } else if (id == "IMAGE_MM_BOY_ARM") {
        PaintArm(cel, canvas);
    } else if (id == "IMAGE_MM_FRONT") {
        PaintMenuFront(canvas);
    } else if (id == "IMAGE_MM_FRONT_TOP") {
        PaintMenuFrontTop(canvas);
    } else if (id == "IMAGE_MM_KID" && cel == 0) {
        canvas.FillEllipse(canvas.Width() / 2.0f, canvas.Height() - 5.0f, canvas.Width() * 0.4f, 4, MakeRgb(0, 0, 0, 90));
    } else if (id == "IMAGE_SIGN_POLE") {
        canvas.FillRoundRect(4, 0, float(canvas.Width() - 8), float(canvas.Height()), 3, MakeRgb(150, 95, 55));
    } else if (Has(id, "TENT_BUTTON")) {
        PaintTent(row, canvas);
    } else if (id == "IMAGE_LARGE_DIALOG" || id == "IMAGE_SMALL_DIALOG") {
        PaintDialogBoard(canvas);
    } else if (id == "IMAGE_DIALOG_HEADER") {
        canvas.FillRoundRect(0, 8, float(canvas.Width()), float(canvas.Height() - 8), 20, MakeRgb(70, 35, 20));
        canvas.FillRoundRect(4, 12, float(canvas.Width() - 8), float(canvas.Height() - 16), 17, MakeRgb(200, 60, 60));
    } else if (id == "IMAGE_DIALOG_TEXT_FIELD") {
        canvas.FillRoundRect(0, 0, float(canvas.Width()), float(canvas.Height()), 8, MakeRgb(70, 35, 20));
        canvas.FillRoundRect(3, 3, float(canvas.Width() - 6), float(canvas.Height() - 6), 6, MakeRgb(255, 250, 235));
    } else if (Has(id, "DIALOG_SLIDER")) {
        PaintSlider(row, canvas);
    } else if (id == "IMAGE_LOADING_BAR" || id == "IMAGE_INTERFACE_SM_BAR") {
        const bool fullRowIsFirst = id == "IMAGE_LOADING_BAR";
        PaintBar(canvas, (cel == 0) == fullRowIsFirst);
    } else if (Has(id, "_ARROWS")) {
        PaintArrowRow(row, cel, canvas);
    } else if (id == "IMAGE_MOUSE_POINTER") {
        PaintPointer(row, cel, canvas);
    } else if (id == "IMAGE_TEXT_BALLOON") {
        PaintSpeechBalloonWithTail(row, canvas);
    } else if (id == "IMAGE_TOKENS" || id == "IMAGE_MAP_TOKENS" || id == "IMAGE_IF_TOKENS") {
        PaintCoin(row, cel, canvas);
    } else if (id == "IMAGE_HEART" || id == "IMAGE_HEART_ANIM" || id == "IMAGE_MAP_HEART" ||
               id == "IMAGE_PEEPER_HEART" || id == "IMAGE_HEART_ICON" || id == "IMAGE_HEART_PRICE_SYMBOL") {
        const Rgba colour = id == "IMAGE_HEART_ANIM" ? MakeRgb(255, 200, 210) : MakeRgb(225, 30, 50);
        FillHeart(canvas, canvas.Width() / 2.0f, canvas.Height() / 2.0f,
                  std::min(canvas.Width(), canvas.Height()) * 0.95f, colour);
    } else if (FaceHole(row, holeX, holeY)) {
        if (cel % 2 == 1) {
            Canvas painted(canvas.Width(), canvas.Height());
            PaintWallFigure(row, holeX, holeY, painted);
            canvas = painted.MirroredX();
        } else {
            PaintWallFigure(row, holeX, holeY, canvas);
        }
    } else if (Has(id, "WALL_TOP_")) {
        PaintWallTop(row, canvas, false);
    } else if (Has(id, "HATCH") && !Has(id, "TUT_")) {
        PaintHatch(row, cel, canvas);
    } else if ((Has(id, "_HOLE") && !Has(id, "TUT_")) || Has(id, "HOLE_GRADIENT")) {
        PaintHole(row, canvas);
    } else if (Has(row.alpha, "splat") || Has(id, "SPLASH")) {
        PaintSplat(row, cel, canvas);
    } else if ((Has(id, "TENT") && !Has(id, "TROPHY_TENT") && !Has(id, "MAP_")) ) {
        PaintTent(row, canvas);
    } else if (Has(id, "CASTLE")) {
        PaintCastle(row, canvas);
    } else if (Has(id, "TREE_") || (Has(id, "PALM") && !Has(id, "TIME_PALM"))) {
        PaintTree(row, canvas);
    } else if (Has(id, "PARIS_WHEEL") || Has(id, "MM_WHEEL")) {
        PaintWheel(row, canvas);
    } else if (Has(id, "ROLLER")) {
        PaintCoaster(row, canvas);
    } else if (Has(id, "FLAGS")) {
        PaintFlags(canvas);
    } else if (Has(id, "MERRY_GO_ROUND") || Has(id, "AERO")) {
        PaintCarousel(row, canvas);
    } else if (Has(id, "BALLOON") && (row.FindAnchor("knot") || Has(id, "MINI_GAME_BALLOONS") || Has(id, "BM_BALLOONS"))) {
        PaintBalloon(row, cel, canvas);
    } else if (Has(id, "TEXT_BALLOON")) {
        PaintSpeechBalloon(row, canvas);
    } else if (Has(id, "BUTTON")) {
        PaintButton(row, cel, canvas);
    } else if (Has(id, "INTERFACE")) {
        PaintInterface(row, canvas);
    } else if (std::regex_match(id, std::regex("IMAGE_CLOWN_[0-9]")) || Has(id, "CIM_CLOWNS") ||
               Has(id, "TUT_CLOWN_")) {
        PaintClownHead(row, cel, canvas);
    } else if (IsPerson(row)) {
        PaintPerson(row, cel, canvas);
    } else if (IsTextPicture(row)) {
        PaintText(row, cel, canvas);
    } else if (ItemKindOf(id) != ItemKind::None && !Has(id, "_TUT_") && !Has(id, "PLATE")) {
        PaintItem(row, ItemKindOf(id), cel, canvas);
    } else if ((Has(id, "_TROPHY") || StartsWith(id, "IMAGE_TROPHY_")) && !Has(id, "TENT") && !Has(id, "STAR")) {
        PaintTrophy(row, canvas);
    } else if (Has(row.alpha, "ring") || (Has(id, "_AIM") && !Has(id, "ICON") && !Has(id, "PLATE") &&
                                          !Has(id, "PRICE") && !Has(id, "IF_") && !Has(id, "CIM_AIM"))) {
        PaintRing(canvas, Has(id, "TIME") ? MakeRgb(255, 220, 60) : MakeRgb(255, 60, 40));
    } else if (Has(row.alpha, "round plate") || (Has(id, "_PLATE") && !Has(id, "PLATES"))) {
        PaintItemPlate(row, canvas);
    } else if (id == "IMAGE_TROPHY_TENT_LAMPS") {
        const float w = float(canvas.Width()), h = float(canvas.Height());
        const Rgba colour = FromHsv((cel / 2) / 3.0f, 0.7f, cel % 2 ? 1.0f : 0.5f);
        if (cel % 2)
            canvas.SoftBlob(w / 2, h / 2, w / 2, h / 2, colour, 1.5f);
        canvas.FillEllipseShaded(w / 2, h / 2, w * 0.25f, h * 0.3f, colour);
    } else if (Has(id, "LAMPS") || Has(id, "IMAGE_LIGHT_")) {
        PaintLamps(row, cel, canvas);
    } else if (Has(id, "HILL") || Has(id, "GROUND")) {
        PaintHill(row, canvas);
    } else if (Has(id, "PARTICLES") || Has(id, "CONFETTI") || Has(id, "SMOKE") || Has(id, "CLOUDS") ||
               Has(id, "FUZZ") || Has(id, "BLING") || Has(id, "SMALL_STAR") || Has(id, "IMAGE_STAR") ||
               Has(id, "CM_STAR") || Has(id, "CIM_STAR") || Has(id, "MM_STAR") || Has(id, "TRANSITION_STAR") ||
               Has(id, "FIREWORKS")) {
        PaintParticles(row, cel, canvas);
    } else if (StartsWith(row.alpha, "opaque") && !Has(id, "_TUT_") && row.celWidth >= 200) {
        PaintBackdrop(row, cel, canvas);
    } else if (Has(id, "CLOUD_")) {
        const float w = float(canvas.Width()), h = float(canvas.Height());
        const Rgba colour = cel == 1 ? MakeRgb(70, 80, 120) : MakeRgb(255, 255, 255);
        canvas.SoftBlob(w * 0.3f, h * 0.6f, w * 0.3f, h * 0.4f, colour, 0.6f);
        canvas.SoftBlob(w * 0.55f, h * 0.45f, w * 0.35f, h * 0.45f, colour, 0.6f);
        canvas.SoftBlob(w * 0.75f, h * 0.6f, w * 0.25f, h * 0.35f, colour, 0.6f);
    } else {
        PaintGenericShape(row, cel, canvas);
    }
}

Canvas PicturePainter::PaintMask(const ResourceRow& row) {
    const std::string& id = row.id;
    Canvas mask(row.ImageWidth(), row.ImageHeight());
    const Rgba white = kWhite;
    if (Has(row.alpha, "RED channel")) {
        // Opaque overlay mask: 255 on the wall around the opening, 0 inside it.
        mask.Clear(white);
        const float w = float(mask.Width()), h = float(mask.Height());
        if (Has(id, "CIRCULAR") || Has(id, "ELIPTIC"))
            mask.FillEllipse(w / 2, 0, w / 2 - 24, h - 8, kBlack);
        else
            mask.FillRect(22, 4, w - 44, h - 12, kBlack);
        return mask;
    }
    if (Has(id, "WALL_TOP_")) {
        PaintWallTop(row, mask, true);
        return mask;
    }
    // The picture a mask belongs to: X_MASK_n and X_MASK belong to X, HILL_MASK_n to HILL_n,
    // the main-menu sign masks to their buttons.
    const std::string stripped = std::regex_replace(id, std::regex("_MASK(_[0-9])?$|_ALPHA$"), "");
    std::vector<std::string> candidates{stripped, std::regex_replace(id, std::regex("_MASK_"), "_"),
                                        stripped + "_BUTTON"};
    if (stripped == "IMAGE_BM_BALLOON")
        candidates.push_back("IMAGE_MINI_GAME_BALLOONS");
    std::string sourceId = stripped;
    for (const std::string& candidate : candidates) {
        if (candidate != id && mTable.Find(candidate)) {
            sourceId = candidate;
            break;
        }
    }
    const ResourceRow* source = mTable.Find(sourceId);
    const bool pickupColumns = row.cols == 4 && source && source->cols == 1;
    for (int cel = 0; cel < row.CelCount(); ++cel) {
        const int celX = (cel % row.cols) * row.celWidth;
        const int celY = (cel / row.cols) * row.celHeight;
        Canvas silhouette(row.celWidth, row.celHeight);
        float margin = 0;
        if (source && source->kind == ResourceKind::Image && source->celWidth > 0) {
            const int sourceCel = pickupColumns ? 0 : cel;
            const Canvas sourceCanvas = SourceCel(sourceId, sourceCel);
            silhouette.Draw(sourceCanvas, (row.celWidth - sourceCanvas.Width()) / 2,
                            (row.celHeight - sourceCanvas.Height()) / 2);
            if (pickupColumns) {
                static const float kReachMargins[] = {0, 20, 30, 40};
                margin = kReachMargins[cel % 4];
            } else {
                margin = std::max(0, (row.celWidth - sourceCanvas.Width()) / 2);
            }
        } else {
            silhouette.FillEllipse(row.celWidth / 2.0f, row.celHeight / 2.0f, row.celWidth / 2.0f - 1,
                                   row.celHeight / 2.0f - 1, white);
        }
        Canvas celMask = MaskFromSilhouette(silhouette, margin, white);
        mask.CopyFrom(celMask, 0, 0, row.celWidth, row.celHeight, celX, celY);
    }
    return mask;
}

Canvas PicturePainter::PaintGlow(const ResourceRow& row) {
    std::string sourceId = std::regex_replace(row.id, std::regex("_GLOW(_[0-9])?$|_OVER$"), "");
    if (sourceId == "IMAGE_BM_BALLOONS")
        sourceId = "IMAGE_MINI_GAME_BALLOONS";
    // Some glows are named after their item rather than the item's id.
    for (const std::string& candidate : {sourceId, sourceId + "_BONUS", sourceId + "_ICON"}) {
        if (mTable.Find(candidate) && candidate != row.id) {
            sourceId = candidate;
            break;
        }
    }
    Canvas glow(row.ImageWidth(), row.ImageHeight());
    const ResourceRow* source = mTable.Find(sourceId);
    const bool additive = !Has(row.alpha, "normal blend");
    for (int cel = 0; cel < row.CelCount(); ++cel) {
        Canvas silhouette(row.celWidth, row.celHeight);
        Rgba colour = MakeRgb(255, 250, 200);
        if (source && source->kind == ResourceKind::Image && source->celWidth > 0 && source->id != row.id) {
            const Canvas sourceCanvas = SourceCel(sourceId, cel);
            silhouette.Draw(sourceCanvas, (row.celWidth - sourceCanvas.Width()) / 2,
                            (row.celHeight - sourceCanvas.Height()) / 2);
            colour = Shade(MainColour(*source), 1.6f);
        } else {
            silhouette.FillEllipse(row.celWidth / 2.0f, row.celHeight / 2.0f, row.celWidth / 3.0f,
                                   row.celHeight / 3.0f, kWhite);
        }
        const std::vector<float> distance = DistanceOutside(silhouette);
        const float reach = std::max(4.0f, std::min(row.celWidth, row.celHeight) / 8.0f);
        Canvas celGlow(row.celWidth, row.celHeight);
        for (int y = 0; y < row.celHeight; ++y)
            for (int x = 0; x < row.celWidth; ++x) {
                const float d = distance[static_cast<std::size_t>(y) * row.celWidth + x];
                float intensity = d <= 0.0f ? 0.55f : std::pow(std::max(0.0f, 1.0f - d / reach), 1.5f);
                if (intensity <= 0.0f)
                    continue;
                Rgba pixel = additive ? Rgba{colour.r * intensity, colour.g * intensity, colour.b * intensity, 1.0f}
                                      : colour;
                pixel.a = intensity;
                celGlow.Set(x, y, pixel);
            }
        glow.CopyFrom(celGlow, 0, 0, row.celWidth, row.celHeight, (cel % row.cols) * row.celWidth,
                      (cel / row.cols) * row.celHeight);
    }
    return glow;
}

Canvas PicturePainter::PaintTutorial(const ResourceRow& row) {
    Canvas canvas(row.ImageWidth(), row.ImageHeight());
    const float w = float(canvas.Width()), h = float(canvas.Height());
    canvas.FillRoundRect(0, 0, w, h, 10, MakeRgb(70, 35, 20));
    canvas.VerticalGradient(4, 4, w - 8, h - 8, MakeRgb(120, 190, 240), MakeRgb(90, 170, 80));
    std::vector<Canvas> subjects;
    for (const TutorialSubjects& entry : TutorialPictures()) {
        if (row.id != entry.id)
            continue;
        for (const std::string subject : entry.subjects) {
            // "A+B+C": layers drawn over each other.
            Canvas layered;
            std::size_t start = 0;
            for (;;) {
                const std::size_t plus = subject.find('+', start);
                const Canvas layer = SourceCel(subject.substr(start, plus == std::string::npos ? plus : plus - start), 0);
                if (layered.Width() == 0)
                    layered = layer;
                else
                    layered.Draw(layer, 0, 0);
                if (plus == std::string::npos)
                    break;
                start = plus + 1;
            }
            if (layered.Width() > 0)
                subjects.push_back(std::move(layered));
        }
    }
    // Subjects on the left three fifths, the words on the right.
    const float pictureWidth = subjects.empty() ? 0.0f : w * 0.6f;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const int slotWidth = int(pictureWidth - 8) / int(subjects.size());
        const Canvas scaled = subjects[i].ScaledToFit(slotWidth - 4, int(h) - 16);
        canvas.Draw(scaled, 8 + int(i) * slotWidth + (slotWidth - scaled.Width()) / 2, (int(h) - scaled.Height()) / 2);
    }
    std::string words = IdWords(row.id);
    if (words.rfind("Tut ", 0) == 0)
        words = words.substr(4);
    Label(canvas, words, pictureWidth + 6, 10, w - pictureWidth - 16, h - 20, kWhite, 28);
    return canvas;
}

Canvas PicturePainter::PaintShard(const ResourceRow& row) {
    const std::string plateId = std::regex_replace(row.id, std::regex("_PIECE_[0-9]+$"), "");
    Canvas shard(row.ImageWidth(), row.ImageHeight());
    const ResourceRow* plate = mTable.Find(plateId);
    const Anchor* origin = row.FindAnchor("at_plate");
    if (!plate || !origin) {
        shard.FillEllipse(shard.Width() / 2.0f, shard.Height() / 2.0f, shard.Width() / 2.0f, shard.Height() / 2.0f,
                          MakeRgb(235, 235, 225));
        return shard;
    }
    const Canvas& picture = Picture(*plate);
    shard.CopyFrom(picture, origin->x, origin->y, shard.Width(), shard.Height(), 0, 0);
    return shard;
}

}  // namespace Vorn::Gen
