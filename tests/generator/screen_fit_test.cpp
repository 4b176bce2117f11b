// Checks pictures against where the game draws them: what a picture shows must land inside the
// rectangle it is drawn in, clear of what is drawn beside or under it, and titles must carry the
// game's own names rather than words taken from resource names.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/ImageFont.h"
#include "generator/PictureCels.h"
#include "tools/generator/Canvas.h"
#include "tools/generator/Generator.h"
#include "tools/generator/PaintKit.h"
#include "tools/generator/Pictures.h"
#include "tools/generator/ResourceTable.h"

namespace {

using Vorn::Gen::Canvas;
using Vorn::Gen::PicturePainter;
using Vorn::Gen::ResourceRow;
using Vorn::Gen::ResourceTable;

using Vorn::Gen::Testing::Cel;
using Vorn::Gen::Testing::Painter;
using Vorn::Gen::Testing::Row;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom lie outside
    bool Empty() const { return right <= left || bottom <= top; }
};

// Bounding box of the pixels at least `threshold` opaque.
Box OpaqueBox(const Canvas& canvas, float threshold = 0.25f) {
    Box box{canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.Alpha(x, y) >= threshold) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Screen points where both pictures, drawn with their top-left corners at the given points, are
// half opaque or more.
int OverlappingPixels(const Canvas& a, int ax, int ay, const Canvas& b, int bx, int by) {
    int count = 0;
    for (int y = std::max(ay, by); y < std::min(ay + a.Height(), by + b.Height()); ++y)
        for (int x = std::max(ax, bx); x < std::min(ax + a.Width(), bx + b.Width()); ++x)
            count += a.Alpha(x - ax, y - ay) >= 0.5f && b.Alpha(x - bx, y - by) >= 0.5f ? 1 : 0;
    return count;
}

// The main menu draws its right-hand palm last, at (653, 240), over the Options sign at (657, 430)
// and the Exit sign at (687, 484): the palm must leave both signs uncovered.
TEST(ScreenFit, MainMenuPalmLeavesTheSignsReadable) {
    const Canvas palm = Cel("IMAGE_MM_LEFT_PALM", 0);
    ASSERT_GT(palm.Width(), 0);
    EXPECT_EQ(OverlappingPixels(palm, 653, 240, Cel("IMAGE_MM_OPTIONS_BUTTON", 0), 657, 430), 0);
    EXPECT_EQ(OverlappingPixels(palm, 653, 240, Cel("IMAGE_MM_EXIT_BUTTON", 0), 687, 484), 0);
    // Still a palm in the corner: it reaches the bottom of the screen and spreads its crown.
    const Box box = OpaqueBox(palm);
    EXPECT_EQ(box.bottom, palm.Height());
    EXPECT_LT(box.left, palm.Width() / 3);
}

// A speech balloon's top-left lies at its anchor less the tail's tip (259, 216); the host on the
// park map speaks from (252, 349), the salesman of the contest from (639, 275). The drawn balloon
// must lie wholly on the 800 x 600 screen for both.
TEST(ScreenFit, SpeechBalloonStaysOnTheScreenAtEveryAnchor) {
    const Canvas balloon = Painter().Picture(Row("IMAGE_TEXT_BALLOON"));
    const Box box = OpaqueBox(balloon, 0.05f);
    ASSERT_FALSE(box.Empty());
    struct Anchor {
        const char* speaker;
        int x, y;
    };
    for (const Anchor& anchor : {Anchor{"host", 252, 349}, Anchor{"salesman", 639, 275}}) {
        const int left = anchor.x - 259, top = anchor.y - 216;
        EXPECT_GE(left + box.left, 0) << anchor.speaker;
        EXPECT_GE(top + box.top, 0) << anchor.speaker;
        EXPECT_LE(left + box.right, 800) << anchor.speaker;
        EXPECT_LE(top + box.bottom, 600) << anchor.speaker;
    }
}

// The guide's bonus and item pages: each row draws an icon cel (88 wide) and a text box beside it.
// An icon on the right sits at w - R - cw + iconDx with its row's text from L, tw - cw + widthExtra
// wide; an icon on the left sits at L + iconDx with its text from L + cw + textDx.
TEST(ScreenFit, GuideIconsKeepClearOfTheirRowsText) {
    struct Layout {
        int cel;
        bool iconRight;
        int iconDx;
        int textDx;
        int widthExtra;
    };
    const std::vector<Layout> rows{
        {0, false, -20, -20, 30}, {1, true, 15, 0, 40},  {2, false, -12, -12, 20}, {3, true, 20, 0, 40},
        {4, false, -20, -29, 40}, {5, true, 20, 0, 40},  {6, true, 14, 0, 40},     {7, false, -20, -20, 20},
        {8, true, 12, 0, 40},     {9, true, 12, 0, 40},  {10, false, -16, -16, 30}, {11, true, 12, 0, 40},
    };
    const ResourceRow& row = Row("IMAGE_HELP_OBJECTS");
    const int cw = row.celWidth;
    for (const Layout& layout : rows) {
        const Box box = OpaqueBox(Cel("IMAGE_HELP_OBJECTS", layout.cel));
        ASSERT_FALSE(box.Empty()) << "cel " << layout.cel;
        if (layout.iconRight) {
            // The text ends this far into the icon's cel.
            EXPECT_GE(box.left, layout.widthExtra - layout.iconDx) << "cel " << layout.cel;
        } else {
            // The text starts this far into the icon's cel.
            EXPECT_LE(box.right, cw + layout.textDx - layout.iconDx) << "cel " << layout.cel;
        }
        // Still an icon, not a speck.
        EXPECT_GE(box.right - box.left, cw / 2) << "cel " << layout.cel;
    }
}

// The contest's prize table: rows at y 240 + 37 k (k 0..5), each 24 high, the plate slots from
// x -2 (past the screen's left edge) to 78 and the '=' and amounts up to about x 170. All of it must
// lie on the painted chalk board, not on its frame or the wall.
TEST(ScreenFit, ContestPrizeRowsLieOnTheChalkBoard) {
    const Canvas stall = Painter().Picture(Row("IMAGE_SMASHING_SAUCER"));
    ASSERT_EQ(stall.Width(), 800);
    const auto chalk = [&](int x, int y) {
        const auto& p = stall.At(x, y);  // opaque picture: premultiplied equals straight
        return p.g > p.r + 0.04f && p.g > p.b;
    };
    for (int k = 0; k < 6; ++k) {
        const int rowY = 240 + 37 * k;
        int offBoard = 0;
        for (int y = rowY - 12; y < rowY + 12; ++y)
            for (int x = 0; x < 170; ++x)
                offBoard += chalk(x, y) ? 0 : 1;
        EXPECT_EQ(offBoard, 0) << "row " << k;
    }
}

// The prize amounts are written from x 138 in FONT_PRICE_PLANE ("X10" on the first two rows): each
// must end on the chalk, a few pixels short of the board's frame, not against it.
TEST(ScreenFit, ContestPrizeAmountsEndClearOfTheBoardsFrame) {
    char pattern[] = "/tmp/zg-screen-fit-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const std::filesystem::path folder(made);
    Vorn::Gen::GenerateOptions options;
    options.outputFolder = (folder / "set").string();
    options.onlyIds = {"FONT_PRICE_PLANE"};
    std::string error;
    ASSERT_TRUE(Vorn::Gen::GenerateDataSet(ResourceTable::BuiltIn(), options, error)) << error;
    Vorn::ResourceHost* const noHost = nullptr;
    Vorn::ImageFont font(noHost, (folder / "set" / Vorn::Gen::ResourcePath(Row("FONT_PRICE_PLANE"))).string());
    ASSERT_TRUE(font.fontData && font.fontData->loaded);

    const Canvas stall = Painter().Picture(Row("IMAGE_SMASHING_SAUCER"));
    const auto chalk = [&](int x, int y) {
        const auto& p = stall.At(x, y);
        return p.g > p.r + 0.04f && p.g > p.b;
    };
    const wchar_t* const amounts[6] = {L"X10", L"X10", L"X1", L"X5", L"X5", L"X1"};
    const int kAir = 4;
    for (int k = 0; k < 6; ++k) {
        const int rowY = 240 + 37 * k;
        const int end = 138 + font.MeasureString(amounts[k]);
        for (int y = rowY - 6; y <= rowY + 6; ++y)
            for (int x = 138; x < end + kAir; ++x)
                ASSERT_TRUE(chalk(x, y)) << "row " << k << ": the amount ends at x " << end << ", off the chalk at ("
                                         << x << ", " << y << ")";
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The words each picture of the table writes, painted afresh.
std::vector<std::string> LabelsOf(const std::string& id) {
    PicturePainter painter(ResourceTable::BuiltIn());
    std::vector<std::string> labels;
    Vorn::Gen::SetTextObserver([&](const std::string& words) { labels.push_back(words); });
    painter.Picture(Row(id));
    Vorn::Gen::SetTextObserver(nullptr);
    return labels;
}

// Titles name the games as the game itself does; names taken from resource ids must not show.
TEST(ScreenFit, TitlesCarryTheGamesOwnNames) {
    struct Title {
        const char* id;
        const char* name;
    };
    for (const Title& title : {Title{"IMAGE_CIM_CLOWN_BUSTER", "Vezad Ezeroz"},
                               Title{"IMAGE_TUT_MINI_CIRCUS", "Vezad Ezeroz"},
                               Title{"IMAGE_TUT_MINI_BALLOON", "Vivured Urave"},
                               Title{"IMAGE_TUT_CANDY_FALL", "Zavoz Oziv"},
                               Title{"IMAGE_MAP_SMASH_MANIA", "Zuziz Udeza"},
                               Title{"IMAGE_MM_SMASH_MANIA", "Zuziz Udeza"},
                               Title{"IMAGE_MM_SMASH_QUEST", "Vivor Evevi"},
                               Title{"IMAGE_SMASHING_SAUCER_SIGN", "Rezuzodu Rerezo"},
                               Title{"IMAGE_MAP_SMASHING_SAUCER_SIGN", "Rezuzodu Rerezo"}}) {
        const std::vector<std::string> labels = LabelsOf(title.id);
        EXPECT_NE(std::find(labels.begin(), labels.end(), title.name), labels.end()) << title.id;
    }

    // Every label of every picture: none names a game by its resource id's words.
    const std::vector<std::string> resourceNames{"Clown Buster", "Smash", "Mania", "Quest ", "Saucer", "Candy Fall"};
    PicturePainter painter(ResourceTable::BuiltIn());
    std::string painting;
    Vorn::Gen::SetTextObserver([&](const std::string& words) {
        for (const std::string& name : resourceNames)
            EXPECT_EQ((words + " ").find(name), std::string::npos) << painting << ": " << words;
    });
    for (const ResourceRow& row : ResourceTable::BuiltIn().Rows()) {
        if (row.kind != Vorn::Gen::ResourceKind::Image)
            continue;
        painting = row.id;
        painter.Picture(row);
    }
    Vorn::Gen::SetTextObserver(nullptr);
}

}  // namespace
