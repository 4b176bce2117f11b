// Checks that the board and mini-game pictures show drawn things rather than labelled boxes:
// figures are painted in several colours, the eight clowns look different from each other, and
// the board frames carry their hearts and stars on the painted panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/generator/Canvas.h"
#include "tools/generator/Pictures.h"
#include "tools/generator/ResourceTable.h"

namespace {

using Vorn::Gen::Canvas;
using Vorn::Gen::PicturePainter;
using Vorn::Gen::ResourceRow;
using Vorn::Gen::ResourceTable;

const Canvas& PictureOf(PicturePainter& painter, const std::string& id) {
    const ResourceRow* row = ResourceTable::BuiltIn().Find(id);
    EXPECT_NE(row, nullptr) << id;
    static const Canvas kNone;
    return row ? painter.Picture(*row) : kNone;
}

Canvas CelOf(const Canvas& picture, const ResourceRow& row, int cel) {
    return picture.Crop((cel % row.cols) * row.celWidth, (cel / row.cols) * row.celHeight, row.celWidth,
                        row.celHeight);
}

// Colour families (twelve hues, and dark, middle and light greys) that each cover at least 2% of
// the cel's opaque pixels. Shading stays within a family; a label box has its fill, the white of
// its lettering and the dark of its outline, while a drawn figure has skin, clothes, hair and more.
int ColourFamilies(const Canvas& cel) {
    std::map<int, int> counts;
    int opaque = 0;
    for (int y = 0; y < cel.Height(); ++y)
        for (int x = 0; x < cel.Width(); ++x) {
            const Vorn::Gen::Rgba& p = cel.At(x, y);
            if (p.a < 0.9f)
                continue;
            ++opaque;
            const float r = p.r / p.a, g = p.g / p.a, b = p.b / p.a;
            const float high = std::max({r, g, b}), low = std::min({r, g, b});
            int family;
            if (high <= 0.0f || (high - low) / high < 0.2f) {
                family = 100 + (high < 0.3f ? 0 : (high < 0.75f ? 1 : 2));
            } else {
                const float span = high - low;
                float hue = high == r ? (g - b) / span : (high == g ? 2 + (b - r) / span : 4 + (r - g) / span);
                hue = hue < 0 ? hue + 6 : hue;
                family = int(hue * 2) % 12;
            }
            ++counts[family];
        }
    int sizeable = 0;
    for (const auto& [family, count] : counts)
        if (count * 50 >= opaque)
            ++sizeable;
    return sizeable;
}

TEST(BoardArt, FiguresArePaintedInAtLeastFourColourFamilies) {
    PicturePainter painter(ResourceTable::BuiltIn());
    for (const char* id :
         {"IMAGE_SWINGING_CLOWN", "IMAGE_CIRCUS_MANAGER", "IMAGE_CLOWN_STAMINA", "IMAGE_ACADEMIC_BALLOON_HOLDER",
          "IMAGE_BOY_BALLOON_HOLDER", "IMAGE_LOVING_BALLOON_HOLDERS", "IMAGE_BIKER", "IMAGE_STILT_WALKER",
          "IMAGE_COUPLE_PEEPERS", "IMAGE_MANAGER_PEEPER", "IMAGE_WALL_ALIEN", "IMAGE_WALL_DIVER",
          "IMAGE_WALL_STRONG_WOMAN"}) {
        const ResourceRow* row = ResourceTable::BuiltIn().Find(id);
        ASSERT_NE(row, nullptr) << id;
        const Canvas& picture = painter.Picture(*row);
        for (int cel = 0; cel < row->CelCount(); ++cel)
            EXPECT_GE(ColourFamilies(CelOf(picture, *row, cel)), 4) << id << " cel " << cel;
    }
}

TEST(BoardArt, TheEightClownsLookDifferentFromEachOther) {
    PicturePainter painter(ResourceTable::BuiltIn());
    std::vector<Canvas> faces;
    for (int clown = 1; clown <= 8; ++clown) {
        const std::string id = "IMAGE_CLOWN_" + std::to_string(clown);
        faces.push_back(CelOf(PictureOf(painter, id), *ResourceTable::BuiltIn().Find(id), 0));
    }
    for (std::size_t a = 0; a < faces.size(); ++a)
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            ASSERT_EQ(faces[a].Width(), faces[b].Width());
            int differing = 0;
            for (int y = 0; y < faces[a].Height(); ++y)
                for (int x = 0; x < faces[a].Width(); ++x) {
                    const Vorn::Gen::Rgba& p = faces[a].At(x, y);
                    const Vorn::Gen::Rgba& q = faces[b].At(x, y);
                    const float gap = std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) +
                                      std::fabs(p.a - q.a);
                    differing += gap > 0.3f ? 1 : 0;
                }
            // At least a tenth of the cel shows another hat, wig or collar.
            EXPECT_GT(differing * 10, faces[a].Width() * faces[a].Height())
                << "clowns " << a + 1 << " and " << b + 1 << " look alike";
        }
}

struct FramePoint {
    const char* id;
    int x, y;
    bool opaque;
};

// Hearts and stars are drawn where the boards put them (their top-left plus half their size), so
// the frame must be solid there; the play area above the frame stays clear.
TEST(BoardArt, FramesCarryTheirHeartsAndStarsAndLeaveThePlayAreaClear) {
    PicturePainter painter(ResourceTable::BuiltIn());
    const std::vector<FramePoint> points{
        {"IMAGE_BALLOON_INTERFACE", 665 + 8, 77 + 8, true},   {"IMAGE_BALLOON_INTERFACE", 718 + 8, 47 + 8, true},
        {"IMAGE_BALLOON_INTERFACE", 21 + 14, 61 + 14, true},  {"IMAGE_BALLOON_INTERFACE", 400, 10, false},
        {"IMAGE_CIRCUS_INTERFACE", 714 + 8, 86 + 8, true},    {"IMAGE_CIRCUS_INTERFACE", 61 + 14, 71 + 14, true},
        {"IMAGE_CIRCUS_INTERFACE", 641 + 8, 128 + 8, true},   {"IMAGE_CIRCUS_INTERFACE", 400, 40, false},
        {"IMAGE_CIRCUS_INTERFACE", 200, 100, false},          {"IMAGE_CAKE_INTERFACE_TOP", 715 + 8, 60 + 8, true},
        {"IMAGE_CAKE_INTERFACE_TOP", 52 + 14, 54 + 14, true}, {"IMAGE_CAKE_INTERFACE_TOP", 400, 20, false},
    };
    for (const FramePoint& point : points) {
        const Canvas& frame = PictureOf(painter, point.id);
        ASSERT_GT(frame.Width(), point.x) << point.id;
        ASSERT_GT(frame.Height(), point.y) << point.id;
        const float alpha = frame.Alpha(point.x, point.y);
        if (point.opaque)
            EXPECT_GE(alpha, 0.99f) << point.id << " at " << point.x << "," << point.y;
        else
            EXPECT_EQ(alpha, 0.0f) << point.id << " at " << point.x << "," << point.y;
    }
}

}  // namespace
