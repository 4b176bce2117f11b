// Checks that pictures show things rather than label boxes, that scenery cut out to stand in
// front of the map's path matches the map under it, and that cels meant to show different
// states are told apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "generator/PictureCels.h"
#include "tools/generator/Canvas.h"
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

// Straight colour of a pixel, 16 levels per channel.
std::uint32_t Quantised(const Canvas& canvas, int x, int y) {
    const auto& p = canvas.At(x, y);
    const auto level = [&](float premultiplied) {
        return static_cast<std::uint32_t>(std::clamp(premultiplied / p.a, 0.0f, 1.0f) * 15.0f + 0.5f);
    };
    return level(p.r) << 8 | level(p.g) << 4 | level(p.b);
}

struct ColourCensus {
    int coloursOverOnePercent = 0;
    float largestShare = 0;
};

// Colours of the opaque pixels: how many cover at least 1 % of them, and the share of the
// commonest. A label box is one fill with its words: few colours, one of them most of it.
ColourCensus CensusOf(const Canvas& canvas) {
    std::map<std::uint32_t, int> counts;
    int opaque = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.Alpha(x, y) >= 0.5f) {
                ++counts[Quantised(canvas, x, y)];
                ++opaque;
            }
    ColourCensus census;
    for (const auto& [colour, count] : counts) {
        if (count * 100 >= opaque)
            ++census.coloursOverOnePercent;
        census.largestShare = std::max(census.largestShare, float(count) / float(std::max(1, opaque)));
    }
    return census;
}

TEST(PictureContentTest, ThingsAndFiguresAreDrawingsNotLabelBoxes) {
    struct Case {
        const char* id;
        int minColours;  // each covering at least 1 % of the picture
    };
    const std::vector<Case> cases{
        {"IMAGE_MINI_GAME_BUTTONS", 5}, {"IMAGE_MAP_BOX", 4},        {"IMAGE_MM_FLAG", 3},
        {"IMAGE_GOAL_REACHED_FLAG", 3}, {"IMAGE_EXPERT_GOAL_REACHED_FLAG", 3},
        {"IMAGE_MAP_ENTRE_OVERLAY", 3}, {"IMAGE_MAP_TENT_OVERLAY", 3}, {"IMAGE_SALESMAN_NORMAL", 5},
        {"IMAGE_MM_COUPLE", 5},         {"IMAGE_MM_GRANNA", 5},         {"IMAGE_DIALOG_CLOWN", 4},
        {"IMAGE_TARGET", 3},            {"IMAGE_MAP", 5},
    };
    for (const Case& c : cases) {
        const ResourceRow& row = Row(c.id);
        for (int cel = 0; cel < row.CelCount(); ++cel) {
            const ColourCensus census = CensusOf(Cel(c.id, cel));
            EXPECT_GE(census.coloursOverOnePercent, c.minColours) << c.id << " cel " << cel;
            EXPECT_LE(census.largestShare, 0.7f) << c.id << " cel " << cel;
        }
    }
}

TEST(PictureContentTest, MapOverlaysAreCutFromTheMapWhereTheyAreDrawn) {
    struct Case {
        const char* id;
        int x, y;  // where the map screen draws it
    };
    const Canvas& map = Painter().Picture(Row("IMAGE_MAP"));
    for (const Case& c : {Case{"IMAGE_MAP_ENTRE_OVERLAY", 215, 322}, Case{"IMAGE_MAP_TENT_OVERLAY", 597, 323}}) {
        const Canvas overlay = Cel(c.id, 0);
        int opaque = 0, clear = 0, mismatched = 0;
        for (int y = 0; y < overlay.Height(); ++y)
            for (int x = 0; x < overlay.Width(); ++x) {
                const float alpha = overlay.Alpha(x, y);
                if (alpha <= 0.01f) {
                    ++clear;
                } else if (alpha >= 0.99f) {
                    ++opaque;
                    const auto& a = overlay.At(x, y);
                    const auto& b = map.At(c.x + x, c.y + y);
                    if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f)
                        ++mismatched;
                }
            }
        const int area = overlay.Width() * overlay.Height();
        EXPECT_GT(opaque * 10, area) << c.id << ": too little scenery to hide the path";
        EXPECT_GT(clear * 5, area) << c.id << ": the path must show through around the scenery";
        EXPECT_EQ(mismatched, 0) << c.id << ": the overlay differs from the map it stands on";
    }
}

// Share of pixels whose colour or alpha differs clearly between two cels of one size.
float DifferingShare(const Canvas& a, const Canvas& b) {
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const auto& p = a.At(x, y);
            const auto& q = b.At(x, y);
            if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) + std::fabs(p.a - q.a) > 0.15f)
                ++differing;
        }
    return float(differing) / float(std::max(1, a.Width() * a.Height()));
}

TEST(PictureContentTest, CelsOfDifferentStatesLookDifferent) {
    for (const char* id : {"IMAGE_HEART", "IMAGE_MINI_GAME_BUTTONS", "IMAGE_MM_PLAYER_BUTTON", "IMAGE_MM_COUPLE_EYES"}) {
        const ResourceRow& row = Row(id);
        for (int a = 0; a < row.CelCount(); ++a)
            for (int b = a + 1; b < row.CelCount(); ++b)
                EXPECT_GT(DifferingShare(Cel(id, a), Cel(id, b)), 0.05f) << id << " cels " << a << " and " << b;
    }
    // Goal and expert flags are told apart by their colour.
    EXPECT_GT(DifferingShare(Cel("IMAGE_GOAL_REACHED_FLAG", 0), Cel("IMAGE_EXPERT_GOAL_REACHED_FLAG", 0)), 0.03f);
}

}  // namespace
