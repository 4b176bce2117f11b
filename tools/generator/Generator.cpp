/*
 * Writes the whole sample data set into an output folder. The manifest comes first. Then each
 * wanted row is written as a picture, a font (descriptor plus glyph strip) or a sound. A full set
 * adds card lists, songs and splash logos. Optional contact sheets follow, then every file in the
 * output folder gets a fixed time stamp. ResourcePath is shared by the manifest and the writers,
 * so each file lands where the manifest says. The first failed write stops the run and returns
 * false with a message in error; files written before it stay on disk.
 */
#include "tools/generator/Generator.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "tools/generator/Audio.h"
#include "tools/generator/Canvas.h"
#include "tools/generator/CardLists.h"
#include "tools/generator/Fonts.h"
#include "tools/generator/Output.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Pictures.h"

namespace Vorn::Gen {

namespace {

// Only a leading prefix is removed, and the prefixes are tried in the order listed, so
// "FONT_SMALL" gives "SMALL". An id with none of them comes back unchanged.
std::string StripPrefix(const std::string& id) {
    for (const char* prefix : {"IMAGE_", "FONT_", "SOUND_"}) {
        const std::string p = prefix;
        if (id.rfind(p, 0) == 0)
            return id.substr(p.size());
    }
    return id;
}

// Escapes the four characters that matter inside a double-quoted XML attribute; apostrophes pass
// through unchanged.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Join(const std::string& folder, const std::string& relative) {
    return (std::filesystem::path(folder) / relative).string();
}

// Every file gets the same time stamp, so packing the folder gives the same archive each run.
void StampFiles(const std::string& folder) {
    using namespace std::chrono;
    // A fixed calendar time converted to the file clock. Any error from opening the folder,
    // stepping the walk or setting a file's time ends the walk, and nothing is reported to the
    // caller.
    const auto fixed = file_clock::from_sys(sys_seconds{sys_days{year{2020} / 1 / 1}.time_since_epoch()});
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file())
            std::filesystem::last_write_time(it->path(), fixed, error);
    }
}

// The cels of a picture laid out in the grid of columns that lets them show largest in a tile,
// with a gap between cels so the cel borders show.
Canvas ArrangeCels(const Canvas& picture, const ResourceRow* row, int tileW, int tileH) {
    // The picture is returned unchanged for a null row, a single cel or a non-positive cel size.
    constexpr int kGap = 3;
    if (!row || row->CelCount() <= 1 || row->celWidth <= 0 || row->celHeight <= 0)
        return picture;
    const int cels = row->CelCount(), celW = row->celWidth, celH = row->celHeight;
    int bestColumns = row->cols;
    float bestScale = 0;
    // Tries every column count and keeps the one whose grid, gaps included, scales largest into
    // the tile; the strict > keeps the fewest columns on a tie. Four 50×50 cels in 196×146: 1
    // column scores 0.70, 2 columns 1.42, 3 columns 1.26, 4 columns 0.94, so 2 wins.
    for (int columns = 1; columns <= cels; ++columns) {
        const int lines = (cels + columns - 1) / columns;
        const float scale = std::min(float(tileW) / float(columns * celW + (columns - 1) * kGap),
                                     float(tileH) / float(lines * celH + (lines - 1) * kGap));
        if (scale > bestScale) {
            bestScale = scale;
            bestColumns = columns;
        }
    }
    const int lines = (cels + bestColumns - 1) / bestColumns;
    Canvas arranged(bestColumns * celW + (bestColumns - 1) * kGap, lines * celH + (lines - 1) * kGap);
    // Cels are read from the picture's own grid (row->cols per line) and placed in the new grid,
    // each step adding a 3-pixel gap.
    for (int cel = 0; cel < cels; ++cel)
        arranged.CopyFrom(picture, (cel % row->cols) * celW, (cel / row->cols) * celH, celW, celH,
                          (cel % bestColumns) * (celW + kGap), (cel / bestColumns) * (celH + kGap));
    return arranged;
}

// Small pictures are blown up by a whole factor (up to 4) so their details can be judged.
Canvas EnlargedToFit(const Canvas& picture, int maxWidth, int maxHeight) {
    // The whole-number factor is capped at 4 and at how often the picture fits each way; max(1, …)
    // avoids dividing by zero for an empty picture. A 40×30 picture in 196×146 gets min(4, 4, 4) =
    // 4, becoming 160×120.
    const int factor = std::min({4, maxWidth / std::max(1, picture.Width()), maxHeight / std::max(1, picture.Height())});
    // A factor of 0 or 1 means the picture is already too large for whole-number enlarging, so it
    // is scaled to fit instead.
    if (factor <= 1)
        return picture.ScaledToFit(maxWidth, maxHeight);
    Canvas large(picture.Width() * factor, picture.Height() * factor);
    // Nearest-neighbour copy: each source pixel becomes a factor×factor block, keeping hard edges
    // visible.
    for (int y = 0; y < large.Height(); ++y)
        for (int x = 0; x < large.Width(); ++x)
            large.At(x, y) = picture.At(x / factor, y / factor);
    return large;
}

bool WriteContactSheet(const std::string& path, const ResourceTable& table,
                       const std::vector<std::pair<std::string, const Canvas*>>& pictures) {
    // Six 200×150 tiles per row, each with a 16-pixel label strip below. An empty list writes no
    // file and still reports success.
    constexpr int kTileW = 200, kTileH = 150, kLabelH = 16, kColumns = 6;
    const int count = static_cast<int>(pictures.size());
    if (count == 0)
        return true;
    const int rows = (count + kColumns - 1) / kColumns;
    Canvas sheet(kColumns * kTileW, rows * (kTileH + kLabelH));
    sheet.Clear(MakeRgb(70, 70, 80));
    TextPainter& text = TextPainter::Instance();
    for (int i = 0; i < count; ++i) {
        const int x = (i % kColumns) * kTileW;
        const int y = (i / kColumns) * (kTileH + kLabelH);
        // A checkerboard shows what is transparent.
        for (int cy = 0; cy < kTileH - 4; cy += 8)
            for (int cx = 0; cx < kTileW - 4; cx += 8)
                sheet.FillRect(float(x + 2 + cx), float(y + 2 + cy), 8, 8,
                               ((cx + cy) / 8) % 2 ? MakeRgb(150, 150, 150) : MakeRgb(110, 110, 110));
        // table.Find may return null for an id, and ArrangeCels then shows the picture as it is.
        const Canvas arranged = ArrangeCels(*pictures[i].second, table.Find(pictures[i].first), kTileW - 4, kTileH - 4);
        const Canvas thumb = EnlargedToFit(arranged, kTileW - 4, kTileH - 4);
        // Integer halving centres the thumbnail in the tile, rounding toward the top left.
        sheet.Draw(thumb, x + (kTileW - thumb.Width()) / 2, y + (kTileH - thumb.Height()) / 2);
        std::string label = StripPrefix(pictures[i].first);
        // Drops one character at a time until the label fits at size 10, but never below four
        // characters.
        while (label.size() > 4 && text.MeasureWidth(label, 10, Face::Regular) > kTileW - 4)
            label.pop_back();
        text.DrawLine(sheet, label, float(x + 2), float(y + kTileH + 11), 10, Face::Regular, MakeRgb(255, 255, 255),
                      MakeRgb(0, 0, 0), 0);
    }
    return WritePicture(path, sheet);
}

// index must be 0–3: both tables hold four entries and nothing checks the bound. A darker rounded
// rectangle is drawn first, and the full-colour one inset by 6 pixels over it forms the border.
Canvas SplashLogo(int index) {
    static const char* const kWords[] = {"Zingaroo", "Vorn Engine", "Fun Fair Games", "Have fun!"};
    static const int kColours[][3] = {{250, 200, 40}, {90, 180, 250}, {240, 90, 120}, {120, 220, 90}};
    Canvas logo(400, 200);
    const Rgba colour = MakeRgb(kColours[index][0], kColours[index][1], kColours[index][2]);
    logo.FillRoundRect(10, 10, 380, 180, 40, Shade(colour, 0.4f));
    logo.FillRoundRect(16, 16, 368, 168, 36, colour);
    TextPainter::Instance().DrawFitted(logo, kWords[index], 30, 40, 340, 120, Face::Bold, MakeRgb(255, 255, 255),
                                       MakeRgb(40, 20, 10), 2, 72);
    return logo;
}

}  // namespace

// The stem is the id without its prefix, passed through Lower. Fonts go under fonts/ with ".txt",
// sounds under sounds/, and images under images/ in a folder named by their group passed through
// Lower; images and sounds get their extensions added by the writers.
std::string ResourcePath(const ResourceRow& row) {
    const std::string name = Lower(StripPrefix(row.id));
    switch (row.kind) {
        case ResourceKind::Font: return "fonts/" + name + ".txt";
        case ResourceKind::Sound: return "sounds/" + name;
        default: return "images/" + Lower(row.group) + "/" + name;
    }
}

// Every row is scanned once per group, so rows keep table order within each group. rows and cols
// attributes appear only when greater than 1.
std::string BuildManifest(const ResourceTable& table) {
    std::string xml = "<?xml version=\"1.0\"?>\n<ResourceManifest>\n";
    for (const std::string& group : table.Groups()) {
        xml += "  <Resources id=\"" + XmlEscape(group) + "\">\n";
        for (const ResourceRow& row : table.Rows()) {
            if (row.group != group)
                continue;
            const std::string common = "id=\"" + XmlEscape(row.id) + "\" path=\"" + XmlEscape(ResourcePath(row)) + "\"";
            switch (row.kind) {
                case ResourceKind::Image: {
                    std::string grid;
                    if (row.rows > 1)
                        grid += " rows=\"" + std::to_string(row.rows) + "\"";
                    if (row.cols > 1)
                        grid += " cols=\"" + std::to_string(row.cols) + "\"";
                    xml += "    <Image " + common + grid + "/>\n";
                    break;
                }
                case ResourceKind::Sound: xml += "    <Sound " + common + "/>\n"; break;
                case ResourceKind::Font: xml += "    <Font " + common + "/>\n"; break;
            }
        }
        xml += "  </Resources>\n";
    }
    xml += "</ResourceManifest>\n";
    return xml;
}

// Built once on first call. The order matters because songs receive increasing stream serial
// numbers in this order.
const std::vector<std::string>& SongNames() {
    static const std::vector<std::string> names{"menu", "minigame", "ingame1", "ingame2", "ingame3", "closed"};
    return names;
}

bool GenerateDataSet(const ResourceTable& table, const GenerateOptions& options, std::string& error) {
    const std::string& out = options.outputFolder;
    // Checked before anything is written, since font strips, contact-sheet labels and splash logos
    // all draw text.
    if (!TextPainter::Instance().Ready()) {
        error = "cannot open the TrueType face " ZG_GEN_FONT_FILE;
        return false;
    }
    // An empty onlyIds list means every row is wanted.
    const std::set<std::string> only(options.onlyIds.begin(), options.onlyIds.end());
    const auto wanted = [&only](const ResourceRow& row) { return only.empty() || only.count(row.id) > 0; };
    // Sets the message and returns false, so "return fail(...)" ends the run in one step.
    const auto fail = [&error](const std::string& path) {
        error = "cannot write " + path;
        return false;
    };

    // The manifest always covers the whole table, even when only some ids are regenerated.
    if (!WriteText(Join(out, "properties/resources.xml"), BuildManifest(table)))
        return fail("properties/resources.xml");

    PicturePainter painter(table);
    // std::map orders the contact sheets by group name; the pictures inside a group stay in table
    // order.
    std::map<std::string, std::vector<std::pair<std::string, const Canvas*>>> sheets;
    for (const ResourceRow& row : table.Rows()) {
        if (!wanted(row))
            continue;
        const std::string path = ResourcePath(row);
        switch (row.kind) {
            case ResourceKind::Image: {
                // The reference returned by the painter is stored in sheets as a pointer. The
                // contact sheets below use it while the painter is still in scope.
                const Canvas& picture = painter.Picture(row);
                if (!WritePicture(Join(out, path + ".png"), picture))
                    return fail(path + ".png");
                sheets[row.group].emplace_back(row.id, &picture);
                break;
            }
            case ResourceKind::Font: {
                GeneratedFont font;
                // The descriptor names its strip by this bare file name, and the strip is written
                // into fonts/ next to the descriptor.
                const std::string glyphName = Lower(StripPrefix(row.id)) + ".png";
                if (!MakeImageFont(row, glyphName, font)) {
                    error = "no font settings for " + row.id;
                    return false;
                }
                if (!WriteText(Join(out, path), font.descriptor))
                    return fail(path);
                if (!WritePicture(Join(out, "fonts/" + glyphName), font.glyphs))
                    return fail("fonts/" + glyphName);
                break;
            }
            case ResourceKind::Sound: {
                const std::vector<float> samples = SynthesiseSound(row.id, row.depicts);
                if (!WriteBytes(Join(out, path + ".wav"), EncodeWave(samples, kSampleRate)))
                    return fail(path + ".wav");
                break;
            }
        }
    }

    if (only.empty()) {
        if (!WriteCardLists(out, error))
            return false;
        int serial = 1;
        for (const std::string& song : SongNames()) {
            // Serial numbers start at 1 and rise per song. An empty encoding counts as a failed
            // write.
            const std::vector<std::uint8_t> ogg = EncodeOggVorbis(ComposeSong(song), kSampleRate, serial++);
            if (ogg.empty() || !WriteBytes(Join(out, "data/music/" + song + ".ogg"), ogg))
                return fail("data/music/" + song + ".ogg");
        }
        // Four logos, matching the four entries of SplashLogo's tables.
        for (int i = 0; i < 4; ++i) {
            const std::string path = "logos/splash" + std::to_string(i) + ".png";
            if (!WritePicture(Join(out, path), SplashLogo(i)))
                return fail(path);
        }
    }

    if (!options.contactSheetFolder.empty()) {
        // Pages of 36 pictures stay readable at full size.
        constexpr std::size_t kPerPage = 36;
        for (const auto& [group, pictures] : sheets) {
            // Each page holds 36 pictures, six full rows of six tiles. For 80 pictures in group
            // "Game": "Game.png" holds pictures 0–35, "Game-2.png" 36–71 and "Game-3.png" 72–79.
            for (std::size_t first = 0, page = 1; first < pictures.size(); first += kPerPage, ++page) {
                const std::string name = group + (page > 1 ? "-" + std::to_string(page) : std::string()) + ".png";
                const std::vector<std::pair<std::string, const Canvas*>> slice(
                    pictures.begin() + first, pictures.begin() + std::min(pictures.size(), first + kPerPage));
                if (!WriteContactSheet(Join(options.contactSheetFolder, name), table, slice))
                    return fail(name);
            }
        }
    }
    // Runs last so every file in the output folder gets the stamp; a contact-sheet folder outside
    // it is left alone.
    StampFiles(out);
    return true;
}

}  // namespace Vorn::Gen
