/*
 * Tests the resource generator end to end: the built-in resource table and its anchor parser, the
 * manifest the engine reads back, and the pictures, fonts and sounds a generation run writes to
 * disk. GeneratedSample generates the SampleIds set once per suite into a ScratchFolder, and each
 * test finds a file by id through FileOf, which adds an extension to the row's ResourcePath. The
 * pixel helpers read alpha from the top byte of each packed 32-bit pixel. ReadWave walks the RIFF
 * chunks to check the format and length of each sound. Tests that need other ids or a second run
 * make their own ScratchFolder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/graphics/ImageLib.h"
#include "engine/resources/ImageFont.h"
#include "engine/resources/ResourceManifest.h"
#include "tools/generator/Audio.h"
#include "tools/generator/Generator.h"
#include "tools/generator/ResourceTable.h"

namespace {

namespace fs = std::filesystem;
using Vorn::Gen::ResourceKind;
using Vorn::Gen::ResourceRow;
using Vorn::Gen::ResourceTable;

// Makes a unique directory with mkdtemp and deletes it recursively on destruction. Copying is
// deleted so that only one object ever removes the folder. If mkdtemp fails, mPath stays empty and
// Path("x") returns "/x".
class ScratchFolder {
public:
    ScratchFolder() {
        // Must be a writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/zg-generator-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        mPath = made ? made : "";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // Uses the error_code overload so that a failed removal cannot throw out of the
        // destructor.
        fs::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Path("set/a") returns mPath + "/set/a", and an empty relative path returns the folder
    // itself.
    std::string Path(const std::string& relative = "") const {
        return relative.empty() ? mPath : mPath + "/" + relative;
    }

private:
    std::string mPath;
};

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty vector, so a
// missing file shows up as a byte mismatch rather than a crash.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const ResourceTable& Table() {
    return ResourceTable::BuiltIn();
}

// Looks the id up in the built-in table. An unknown id records a non-fatal failure naming the id
// and returns a default-constructed static row, so the caller can keep running.
const ResourceRow& Row(const std::string& id) {
    const ResourceRow* row = Table().Find(id);
    EXPECT_NE(row, nullptr) << id;
    static const ResourceRow empty;
    return row ? *row : empty;
}

// One id of each kind of picture the painter tells apart, the pictures that masks, glows and
// shards are made from, and fonts and sounds of several kinds.
const std::vector<std::string>& SampleIds() {
    // Built once as a function-local static and shared by the suite setup and the regeneration
    // test.
    static const std::vector<std::string> ids{
        "IMAGE_YELLOW_BALLOON",
        "IMAGE_YELLOW_BALLOON_GLOW",
        "IMAGE_YELLOW_BALLOON_MASK_0",
        "IMAGE_YELLOW_BALLOON_MASK_1",
        "IMAGE_YELLOW_BALLOON_MASK_3",
        "IMAGE_LONG_BLOWPIPE_BONUS",
        "IMAGE_LONG_BLOWPIPE_BONUS_MASK",
        "IMAGE_ACADEMIC_BALLOON_HOLDER",
        "IMAGE_ACADEMIC_BALLOON_HOLDER_MASK",
        "IMAGE_HEART_PLATE",
        "IMAGE_HEART_PLATE_PIECE_0",
        "IMAGE_WALL_TOP_0",
        "IMAGE_WALL_TOP_0_MASK",
        "IMAGE_HILL_0",
        "IMAGE_HILL_MASK_0",
        "IMAGE_MENU_BUTTON",
        "IMAGE_MENU_BUTTON_MASK",
        "IMAGE_GW_NICE",
        "IMAGE_CLOWN_1",
        "IMAGE_DOUBLE_DOOR_CIRCULAR_HATCH",
        "IMAGE_WALL_ALIEN",
        "IMAGE_CIRCULAR_HOLE_MASK",
        "IMAGE_BALLOON_SKY",
        "IMAGE_BALLOON_PARTICLES",
        "IMAGE_CIM_AIM",
        "FONT_DIALOG",
        "FONT_AMO",
        "FONT_SMALL_SHADOW",
        "FONT_RESULT",
        "FONT_FLYING_SCORE",
        "FONT_SMALL_FLYING_SCORE",
        "SOUND_BALLOON_HIT_0",
        "SOUND_CLOWN_LAUGH",
        "SOUND_CIM_ALL_DOWN",
        "SOUND_CIM_BOUNCE",
        "SOUND_SCORE_COUNT",
        "SOUND_TROPHY",
    };
    return ids;
}

// Generates the sample ids once for all tests of the suite.
class GeneratedSample : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The result and the error text are kept in statics
    // so that each test's SetUp can report them.
    static void SetUpTestSuite() {
        // Allocated on the heap because it must outlive this function; TearDownTestSuite deletes
        // it.
        folder = new ScratchFolder;
        Vorn::Gen::GenerateOptions options;
        options.outputFolder = folder->Path("set");
        // Restricting onlyIds keeps the run to the sample instead of all 1248 rows.
        options.onlyIds = SampleIds();
        std::string error;
        generated = Vorn::Gen::GenerateDataSet(Table(), options, error);
        generateError = error;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // Every test of the suite fails at once with the generator's message when the shared
    // generation failed.
    void SetUp() override { ASSERT_TRUE(generated) << generateError; }

    // Image rows get ".png" and sound rows get ".wav"; fonts and any other kind use the bare
    // ResourcePath, which is also how AllFontsTest opens fonts.
    static std::string FileOf(const std::string& id) {
        const ResourceRow& row = Row(id);
        const std::string path = folder->Path("set/" + Vorn::Gen::ResourcePath(row));
        switch (row.kind) {
            case ResourceKind::Image:
                return path + ".png";
            case ResourceKind::Sound:
                return path + ".wav";
            default:
                return path;
        }
    }
    // Wraps the raw pointer from GetImage so each test owns the image it loads and frees it.
    static std::unique_ptr<Vorn::ImageLib::Image> Load(const std::string& id) {
        return std::unique_ptr<Vorn::ImageLib::Image>(Vorn::ImageLib::GetImage(FileOf(id), false));
    }

    static ScratchFolder* folder;
    static bool generated;
    static std::string generateError;
};

ScratchFolder* GeneratedSample::folder = nullptr;
bool GeneratedSample::generated = false;
std::string GeneratedSample::generateError;

// Alpha is the top byte of the pixel, so 0x80FF0000 gives 0x80.
std::uint8_t AlphaOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 24);
}

// Counts pixels in the half-open rectangle [x0, x0+w) × [y0, y0+h) whose alpha is at least
// threshold, indexing row-major by y * width + x. There are no bounds checks, so the caller must
// keep the rectangle inside the image.
int CountAlphaAtLeast(const Vorn::ImageLib::Image& image, int x0, int y0, int w, int h, int threshold) {
    int count = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            count += AlphaOf(image.bits[y * image.width + x]) >= threshold ? 1 : 0;
    return count;
}

// Stops at the first pixel whose alpha is strictly between 0 and 255. A mask that is purely 0 and
// 255 returns false.
bool HasPartialAlpha(const Vorn::ImageLib::Image& image) {
    for (int i = 0; i < image.width * image.height; ++i) {
        const std::uint8_t alpha = AlphaOf(image.bits[i]);
        if (alpha > 0 && alpha < 255)
            return true;
    }
    return false;
}

// ---- the table ----------------------------------------------------------------------------------

TEST(ResourceTableTest, HoldsEveryIdOnceWithItsGroupKindAndGrid) {
    const ResourceTable& table = Table();
    // Pins the table's size: 1248 rows in 16 groups, of which 21 are fonts and 127 are sounds.
    EXPECT_EQ(table.Rows().size(), 1248u);
    EXPECT_EQ(table.Groups().size(), 16u);
    int fonts = 0, sounds = 0;
    for (const ResourceRow& row : table.Rows()) {
        fonts += row.kind == ResourceKind::Font ? 1 : 0;
        sounds += row.kind == ResourceKind::Sound ? 1 : 0;
        // Every image row needs a positive cel size and at least one column and row, because the
        // picture tests compare file sizes against the row's ImageWidth and ImageHeight.
        if (row.kind == ResourceKind::Image) {
            EXPECT_GT(row.celWidth, 0) << row.id;
            EXPECT_GT(row.celHeight, 0) << row.id;
            EXPECT_GE(row.cols, 1) << row.id;
            EXPECT_GE(row.rows, 1) << row.id;
        }
    }
    EXPECT_EQ(fonts, 21);
    EXPECT_EQ(sounds, 127);
    const ResourceRow& balloon = Row("IMAGE_GLIMBO_BALLOON_HIT");
    // The balloon-hit sheet must hold 20 cels, with its knot anchor at (32,95).
    EXPECT_EQ(balloon.cols * balloon.rows, 20);
    ASSERT_NE(balloon.FindAnchor("knot"), nullptr);
    EXPECT_EQ(balloon.FindAnchor("knot")->x, 32);
    EXPECT_EQ(balloon.FindAnchor("knot")->y, 95);
}

TEST(ResourceTableTest, ParsesAnchorsAndReportsBadLines) {
    // Only the entries written as a numeric pair parse. "body centre" and "(x,y) from layout" are
    // dropped, so the result keeps the order knot, hit, and accepts the negative -4.
    const std::vector<Vorn::Gen::Anchor> anchors =
        Vorn::Gen::ParseAnchors("knot=(32, 80); centre=body centre; hit=(-4,7); top_left=(x,y) from layout");
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0].name, "knot");
    EXPECT_EQ(anchors[0].y, 80);
    EXPECT_EQ(anchors[1].name, "hit");
    EXPECT_EQ(anchors[1].x, -4);

    std::vector<std::string> errors;
    // Tab-separated text: a header line, then a row with id A, a two-field line, and the same row
    // A again.
    const ResourceTable table = ResourceTable::Parse(
        "header\nA\tG\timage\t1\t1\t2\t2\t-\t-\t-\t-\t-\nshort\tline\nA\tG\timage\t1\t1\t2\t2\t-\t-\t-\t-\t-\n",
        &errors);
    // Only the first row A survives; the short line and the repeated id are reported instead.
    EXPECT_EQ(table.Rows().size(), 1u);
    EXPECT_EQ(errors.size(), 2u);  // the short line and the duplicate id
}

// ---- the manifest -------------------------------------------------------------------------------

TEST(ManifestTest, EngineReadsEveryIdWithItsGroupAndGrid) {
    ScratchFolder folder;
    const std::string path = folder.Path("resources.xml");
    {
        std::ofstream out(path, std::ios::binary);
        out << Vorn::Gen::BuildManifest(Table());
    }
    Vorn::ResourceManifest manifest;
    ASSERT_TRUE(manifest.ReadManifest(path)) << manifest.ErrorText();
    EXPECT_FALSE(manifest.InError());
    EXPECT_EQ(manifest.Groups().size(), 16u);
    std::set<std::string> paths;
    for (const ResourceRow& row : Table().Rows()) {
        // Chooses the manifest map by kind; any row that is neither an image nor a sound is looked
        // up among the fonts.
        const Vorn::ResourceManifest::ResMap& map = row.kind == ResourceKind::Image   ? manifest.Images()
                                                    : row.kind == ResourceKind::Sound ? manifest.Sounds()
                                                                                      : manifest.Fonts();
        const auto it = map.find(row.id);
        ASSERT_NE(it, map.end()) << row.id;
        EXPECT_EQ(it->second->group, row.group) << row.id;
        // std::set::insert returns false for a path already seen, so every id must have a path of
        // its own.
        EXPECT_TRUE(paths.insert(it->second->path).second) << "two ids share " << it->second->path;
        if (row.kind == ResourceKind::Image) {
            // The static_cast relies on every entry of the image map being an ImageRes.
            const auto* image = static_cast<const Vorn::ResourceManifest::ImageRes*>(it->second);
            EXPECT_EQ(image->rows, row.rows) << row.id;
            EXPECT_EQ(image->cols, row.cols) << row.id;
        }
    }
}

// ---- pictures -----------------------------------------------------------------------------------

TEST_F(GeneratedSample, PicturesHaveTheSizeOfTheirCelGrid) {
    for (const std::string& id : SampleIds()) {
        const ResourceRow& row = Row(id);
        // Font and sound ids of the sample have no pixel grid, so they are skipped.
        if (row.kind != ResourceKind::Image)
            continue;
        const auto image = Load(id);
        ASSERT_NE(image, nullptr) << id;
        EXPECT_EQ(image->width, row.ImageWidth()) << id;
        EXPECT_EQ(image->height, row.ImageHeight()) << id;
    }
}

TEST_F(GeneratedSample, GeneratingAgainGivesTheSameBytes) {
    // Regenerates the same ids into a second folder and compares each file of the first run byte
    // for byte with the file at the same relative path. A file missing from the second run reads
    // as empty and fails the comparison.
    ScratchFolder again;
    Vorn::Gen::GenerateOptions options;
    options.outputFolder = again.Path("set");
    options.onlyIds = SampleIds();
    std::string error;
    ASSERT_TRUE(Vorn::Gen::GenerateDataSet(Table(), options, error)) << error;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder->Path("set"))) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), folder->Path("set"));
        EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(again.Path("set/" + relative.string()))) << relative;
        ++compared;
    }
    // Guards against a walk that finds few or no files and passes without comparing anything.
    EXPECT_GT(compared, 30);
}

TEST_F(GeneratedSample, CentredMasksMatchTheCelAndGrowByTheScopeMargin) {
    const auto mask0 = Load("IMAGE_YELLOW_BALLOON_MASK_0");
    const auto mask1 = Load("IMAGE_YELLOW_BALLOON_MASK_1");
    const auto mask3 = Load("IMAGE_YELLOW_BALLOON_MASK_3");
    ASSERT_TRUE(mask0 && mask1 && mask3);
    for (const auto* mask : {mask0.get(), mask1.get(), mask3.get()}) {
        // The hit reader takes the alpha channel only when some pixel is partly transparent.
        EXPECT_TRUE(HasPartialAlpha(*mask));
        // Each mask is clear at its top-left corner and solid at its centre pixel.
        EXPECT_EQ(AlphaOf(mask->bits[0]), 0);
        EXPECT_EQ(AlphaOf(mask->bits[(mask->height / 2) * mask->width + mask->width / 2]), 255);
    }
    // The hit point (34,34) of the balloon is inside. Mask 1 is the cel plus 20 px on every
    // side: 15 px left of the body's left edge (cel x 2) is still inside it.
    EXPECT_EQ(AlphaOf(mask0->bits[34 * mask0->width + 34]), 255);
    // In mask 1 these give besideX = 7 and besideY = 54. Column 0 of that same row lies outside
    // the 20-px margin and must be clear.
    const int besideX = 20 + 2 - 15, besideY = 20 + 34;
    EXPECT_EQ(AlphaOf(mask1->bits[besideY * mask1->width + besideX]), 255);
    EXPECT_EQ(AlphaOf(mask1->bits[besideY * mask1->width + 0]), 0);
    const int full0 = CountAlphaAtLeast(*mask0, 0, 0, mask0->width, mask0->height, 255);
    const int full3 = CountAlphaAtLeast(*mask3, 0, 0, mask3->width, mask3->height, 255);
    // Mask 3 grows by a wider margin, so it needs more than twice as many fully opaque pixels as
    // mask 0.
    EXPECT_GT(full3, full0 * 2);
}

TEST_F(GeneratedSample, PickupMaskColumnsGrowAroundTheItemAtFortyForty) {
    const auto mask = Load("IMAGE_LONG_BLOWPIPE_BONUS_MASK");
    ASSERT_NE(mask, nullptr);
    // The sheet is four columns of equal width. Each cel is 136 px: the 56-px item plus a 40-px
    // margin on each side.
    const int cel = mask->width / 4;
    ASSERT_EQ(cel, 56 + 80);
    int previous = 0;
    for (int column = 0; column < 4; ++column) {
        const int inside = CountAlphaAtLeast(*mask, column * cel, 0, cel, mask->height, 255);
        // Each column must have strictly more fully opaque pixels than the one before, so the
        // margin grows column by column.
        EXPECT_GT(inside, previous) << "column " << column;
        // Nothing outside the item plus the widest margin.
        EXPECT_EQ(AlphaOf(mask->bits[column * cel]), 0);
        previous = inside;
    }
    // Column 0 is the item's own silhouette, inside the item box at (40,40).
    EXPECT_EQ(CountAlphaAtLeast(*mask, 0, 0, cel, 39, 1), 0);
    // Point (68,68) is the item's centre, 40 + 56/2 on each axis. The row stride is the full sheet
    // width, so this point lies in column 0.
    EXPECT_EQ(AlphaOf(mask->bits[(40 + 28) * mask->width + 40 + 28]), 255);
}

TEST_F(GeneratedSample, FigureMasksFollowTheFigureCelByCel) {
    const auto figure = Load("IMAGE_ACADEMIC_BALLOON_HOLDER");
    const auto mask = Load("IMAGE_ACADEMIC_BALLOON_HOLDER_MASK");
    ASSERT_TRUE(figure && mask);
    ASSERT_EQ(figure->width, mask->width);
    ASSERT_EQ(figure->height, mask->height);
    int disagreements = 0, inside = 0;
    for (int i = 0; i < figure->width * figure->height; ++i) {
        // Both images are thresholded at alpha 128. Fewer than 5% of the hit pixels may disagree,
        // and the count of more than 1000 hit pixels keeps that ratio meaningful.
        const bool drawn = AlphaOf(figure->bits[i]) >= 128;
        const bool hit = AlphaOf(mask->bits[i]) >= 128;
        disagreements += drawn != hit ? 1 : 0;
        inside += hit ? 1 : 0;
    }
    EXPECT_GT(inside, 1000);
    EXPECT_LT(disagreements, inside / 20);
    EXPECT_TRUE(HasPartialAlpha(*mask));
}

TEST_F(GeneratedSample, WallTopMaskIsRedWhereSolidAndClearElsewhere) {
    const auto mask = Load("IMAGE_WALL_TOP_0_MASK");
    ASSERT_NE(mask, nullptr);
    int solid = 0;
    for (int i = 0; i < mask->width * mask->height; ++i) {
        const std::uint32_t pixel = mask->bits[i];
        // Red is bits 16 to 23, so 0xFFFF0000 counts as red 255.
        const bool red255 = ((pixel >> 16) & 0xFF) == 255;
        if (AlphaOf(pixel) > 0) {
            EXPECT_TRUE(red255) << i;
            ++solid;
        } else {
            EXPECT_FALSE(red255) << i;
        }
    }
    // Solid below the shaped upper edge, clear above it.
    EXPECT_GT(AlphaOf(mask->bits[(mask->height - 1) * mask->width + 5]), 0);
    EXPECT_EQ(AlphaOf(mask->bits[5]), 0);
    EXPECT_GT(solid, mask->width * mask->height / 3);
}

TEST_F(GeneratedSample, HoleOverlayMaskOpensAboveTheFeetLine) {
    // The round hole's overlay mask starts at hole (-22,35); its opening ends at or above the
    // feet line, hole row 64 - 6.
    const auto mask = Load("IMAGE_CIRCULAR_HOLE_MASK");
    ASSERT_NE(mask, nullptr);
    // Reads the red byte, bits 16 to 23, of the pixel at (x,y).
    const auto red = [&](int x, int y) { return (mask->bits[y * mask->width + x] >> 16) & 0xFF; };
    int open = 0;
    for (int y = 0; y < mask->height; ++y)
        for (int x = 0; x < mask->width; ++x) {
            // The opening is coded in red rather than alpha: every pixel is opaque, and red below
            // 128 counts as open.
            ASSERT_EQ(AlphaOf(mask->bits[y * mask->width + x]), 255);
            if (red(x, y) < 128) {
                ++open;
                // Adding 35 turns a mask row into a hole row. Every open pixel must lie at hole
                // row 58 or above.
                EXPECT_LE(y + 35, 64 - 6) << x << "," << y;
            }
        }
    EXPECT_GT(open, 200);
    // Mask point (54,5) is hole point (32,40), using the overlay's offset of (-22,35).
    EXPECT_EQ(red(22 + 32, 40 - 35), 0u);  // inside the opening, below the hole centre
    EXPECT_EQ(red(2, 5), 255u);            // wall beside the hole
}

TEST_F(GeneratedSample, ShardsAreCutFromTheirPlateAtTheirOrigin) {
    const auto plate = Load("IMAGE_HEART_PLATE");
    const auto shard = Load("IMAGE_HEART_PLATE_PIECE_0");
    ASSERT_TRUE(plate && shard);
    // The at_plate anchor is the shard's top-left corner on the plate. Every shard pixel must
    // equal the plate pixel at that offset as an exact 32-bit value.
    const Vorn::Gen::Anchor* origin = Row("IMAGE_HEART_PLATE_PIECE_0").FindAnchor("at_plate");
    ASSERT_NE(origin, nullptr);
    for (int y = 0; y < shard->height; ++y)
        for (int x = 0; x < shard->width; ++x)
            ASSERT_EQ(shard->bits[y * shard->width + x], plate->bits[(origin->y + y) * plate->width + origin->x + x]);
}

TEST_F(GeneratedSample, WallFiguresLeaveTheirFaceHoleClearAndMirrorCelOne) {
    const auto figure = Load("IMAGE_WALL_ALIEN");
    ASSERT_NE(figure, nullptr);
    // The picture is two cels side by side, each half the width.
    const int cel = figure->width / 2;
    // Face hole 64x64 at (33,2): its centre is clear in cel 0 and at the mirrored place in cel 1.
    EXPECT_EQ(AlphaOf(figure->bits[(2 + 32) * figure->width + 33 + 32]), 0);
    // Pixel x of cel 0 must equal pixel 2*cel-1-x. With a 100-px cel, x = 0 matches x = 199, the
    // last column of cel 1.
    for (int y = 0; y < figure->height; ++y)
        for (int x = 0; x < cel; ++x)
            ASSERT_EQ(figure->bits[y * figure->width + x], figure->bits[y * figure->width + 2 * cel - 1 - x]);
}

// ---- fonts --------------------------------------------------------------------------------------

TEST_F(GeneratedSample, FontDescriptorsLoadWithTheirMetricsAndCharacters) {
    // Each case gives the expected ascent and line spacing, a text whose every character needs a
    // positive advance, and the number of layers in the descriptor.
    struct Case {
        const char* id;
        int ascent;
        int lineSpacing;
        const wchar_t* text;
        std::size_t layers;
    };
    const Case cases[] = {
        {"FONT_DIALOG", 17, 20, L"Hello, World! '\"\\ \u00e9\u00df", 1},
        {"FONT_AMO", 14, 16, L"0123456789", 1},
        {"FONT_SMALL_SHADOW", 10, 13, L"Top Score", 2},
        {"FONT_RESULT", 0, 30, L"98%", 1},
    };
    // Each font is built with a null host and loads from the generated file's path.
    Vorn::ResourceHost* const kNoHost = nullptr;
    for (const Case& c : cases) {
        Vorn::ImageFont font(kNoHost, FileOf(c.id));
        ASSERT_NE(font.fontData, nullptr) << c.id;
        ASSERT_TRUE(font.fontData->loaded) << c.id;
        EXPECT_EQ(font.fontData->layerList.size(), c.layers) << c.id;
        EXPECT_EQ(font.Ascent(), c.ascent) << c.id;
        EXPECT_EQ(font.LineSpacing(), c.lineSpacing) << c.id;
        // Every character has an advance of its own.
        for (const wchar_t* p = c.text; *p; ++p)
            EXPECT_GT(font.MeasureChar(*p), 0) << c.id << " char " << int(*p);
    }
    // The typographic apostrophe arrives as its low byte and is drawn as an apostrophe.
    Vorn::ImageFont dialog(kNoHost, FileOf("FONT_DIALOG"));
    ASSERT_TRUE(dialog.fontData->loaded);
    // The low byte of U+2019 is 0x19, so charMap[0x19] must map to an apostrophe, and both strings
    // must measure the same.
    EXPECT_EQ(dialog.MeasureString(L"it\u2019s"), dialog.MeasureString(L"it's"));
    EXPECT_EQ(dialog.fontData->charMap[0x19], '\'');
}

TEST_F(GeneratedSample, FontsLeaveTheRoomTheirLayoutsNeed) {
    Vorn::ResourceHost* const noHost = nullptr;
    // Seven tutorial lines of FONT_DIALOG assume about 32 characters per 296-px line.
    Vorn::ImageFont dialog(noHost, FileOf("FONT_DIALOG"));
    // The sample line has 32 characters and must fit the 296-px line.
    EXPECT_LE(dialog.MeasureString(L"Pop the balloons before they fly"), 296);
    // Flying scores share a 128-px pop-up with their x2 badge (44 px drawn 3 px in, 34 px 4 px in).
    Vorn::ImageFont flying(noHost, FileOf("FONT_FLYING_SCORE"));
    // The badge's width minus its 3-px inset is added to the text. A 44-px badge leaves 128 - 41 =
    // 87 px for "10,000".
    EXPECT_LE(flying.MeasureString(L"10,000") + Row("IMAGE_X2_LARGE").celWidth - 3, 128);
    Vorn::ImageFont small(noHost, FileOf("FONT_SMALL_FLYING_SCORE"));
    // The same check with the small badge: 34 - 4 = 30 px, which leaves 98 px for the text.
    EXPECT_LE(small.MeasureString(L"10,000") + Row("IMAGE_X2_SMALL").celWidth - 4, 128);
}

TEST(AllFontsTest, EveryFontOfTheTableLoadsWithItsCharacters) {
    ScratchFolder folder;
    Vorn::Gen::GenerateOptions options;
    options.outputFolder = folder.Path("set");
    // Collects every font id of the table; the count of 21 matches the table test.
    for (const ResourceRow& row : Table().Rows())
        if (row.kind == ResourceKind::Font)
            options.onlyIds.push_back(row.id);
    std::string error;
    ASSERT_TRUE(Vorn::Gen::GenerateDataSet(Table(), options, error)) << error;
    ASSERT_EQ(options.onlyIds.size(), 21u);
    Vorn::ResourceHost* const noHost = nullptr;
    for (const std::string& id : options.onlyIds) {
        Vorn::ImageFont font(noHost, folder.Path("set/" + Vorn::Gen::ResourcePath(Row(id))));
        ASSERT_TRUE(font.fontData && font.fontData->loaded) << id;
        EXPECT_GT(font.Height(), 0) << id;
        // Digits are in every font; the text fonts have the whole printable range.
        EXPECT_GT(font.MeasureChar(L'7'), 0) << id;
        // A font that measures 'a' counts as a text font and must then have an advance for every
        // printable ASCII character from 33 to 126.
        if (font.MeasureChar(L'a') > 0) {
            for (wchar_t c = 33; c < 127; ++c)
                EXPECT_GT(font.MeasureChar(c), 0) << id << " char " << char(c);
        }
    }
}

// ---- sounds and music ---------------------------------------------------------------------------

struct WaveInfo {
    bool valid = false;
    int formatTag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::uint32_t dataSize = 0;
};

// Reads a WAVE file the way the sound loader does: RIFF/WAVE, then chunks up to "data".
WaveInfo ReadWave(const std::vector<std::uint8_t>& bytes) {
    WaveInfo info;
    // Little-endian readers with no bounds checks of their own; the loop below checks the ranges
    // before calling them.
    const auto u32 = [&bytes](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    const auto u16 = [&bytes](std::size_t at) { return int(bytes[at]) | int(bytes[at + 1]) << 8; };
    // Needs the 12-byte header: "RIFF", a size field, then "WAVE".
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
        return info;
    std::size_t at = 12;
    // Each chunk is an 8-byte header, a 4-character id and a 32-bit size, followed by its body.
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        // Format tag, channels, sample rate and bits per sample sit at offsets 0, 2, 4 and 14 of
        // the fmt body.
        if (id == "fmt " && body + 16 <= bytes.size()) {
            info.formatTag = u16(body);
            info.channels = u16(body + 2);
            info.rate = int(u32(body + 4));
            info.bits = u16(body + 14);
        } else if (id == "data") {
            info.dataSize = size;
            // Trailing bytes or a truncated data chunk both leave valid false.
            info.valid = body + size == bytes.size();
            return info;
        }
        at = body + size;  // the loader skips no pad byte
    }
    return info;
}

TEST_F(GeneratedSample, SoundsAreShortPcmWavesOfTheRightLength) {
    struct Case {
        const char* id;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {
        {"SOUND_BALLOON_HIT_0", 0.05, 1.0}, {"SOUND_CLOWN_LAUGH", 0.2, 2.0},   {"SOUND_CIM_ALL_DOWN", 2.5, 4.0},
        {"SOUND_CIM_BOUNCE", 0.01, 0.3},    {"SOUND_SCORE_COUNT", 0.005, 0.1}, {"SOUND_TROPHY", 0.2, 2.0},
    };
    for (const Case& c : cases) {
        const WaveInfo wave = ReadWave(ReadFile(FileOf(c.id)));
        ASSERT_TRUE(wave.valid) << c.id;
        EXPECT_EQ(wave.formatTag, 1) << c.id;
        EXPECT_EQ(wave.channels, 1) << c.id;
        EXPECT_EQ(wave.bits, 16) << c.id;
        // Mono 16-bit audio is 2 bytes per sample, so 44100 data bytes at 22050 Hz last 1.0 s.
        const double seconds = wave.dataSize / 2.0 / wave.rate;
        EXPECT_GE(seconds, c.minSeconds) << c.id;
        EXPECT_LE(seconds, c.maxSeconds) << c.id;
    }
}

TEST(MusicTest, SongsEncodeAsSmallRepeatableOggVorbisStreams) {
    ASSERT_EQ(Vorn::Gen::SongNames().size(), 6u);
    const std::vector<float> song = Vorn::Gen::ComposeSong("menu");
    // Length in seconds is the sample count divided by kSampleRate.
    const double seconds = double(song.size()) / Vorn::Gen::kSampleRate;
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 10.0);
    // Encoding the same samples twice with the same arguments must give identical bytes. The
    // stream must start with "OggS", contain the text "vorbis", and stay under 64 KiB.
    const std::vector<std::uint8_t> first = Vorn::Gen::EncodeOggVorbis(song, Vorn::Gen::kSampleRate, 7);
    const std::vector<std::uint8_t> second = Vorn::Gen::EncodeOggVorbis(song, Vorn::Gen::kSampleRate, 7);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "OggS");
    EXPECT_NE(std::string(first.begin(), first.end()).find("vorbis"), std::string::npos);
    EXPECT_LT(first.size(), 64u * 1024u);
}

}  // namespace
