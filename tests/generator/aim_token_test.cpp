// Checks the pictures that tell the player something at a glance: every aim ring shows the look its
// cel stands for (nothing under it, a target, someone not to hit, a pickup) in a colour and a shape
// of its own, the time gauges fill cel by cel, and every picture of a token shows the same coin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "generator/PictureCels.h"
#include "tools/generator/Canvas.h"
#include "tools/generator/CuePainters.h"
#include "tools/generator/ResourceTable.h"

namespace {

using Vorn::Gen::Canvas;
using Vorn::Gen::ResourceRow;
using Vorn::Gen::ResourceTable;
using Vorn::Gen::Rgba;

using Vorn::Gen::Testing::Cel;
using Vorn::Gen::Testing::Row;

enum class Family { None, Dark, White, Red, Gold, Green, Blue, Other };

const char* Name(Family family) {
    switch (family) {
        case Family::Dark: return "dark";
        case Family::White: return "white";
        case Family::Red: return "red";
        case Family::Gold: return "gold";
        case Family::Green: return "green";
        case Family::Blue: return "blue";
        case Family::Other: return "other";
        default: return "none";
    }
}

Family FamilyOf(const Rgba& premultiplied) {
    if (premultiplied.a < 0.6f)
        return Family::None;
    const float r = premultiplied.r / premultiplied.a, g = premultiplied.g / premultiplied.a,
                b = premultiplied.b / premultiplied.a;
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high < 0.35f)
        return Family::Dark;
    if ((high - low) / high < 0.2f)
        return high > 0.75f ? Family::White : Family::Other;
    const float span = high - low;
    float hue = high == r ? (g - b) / span : (high == g ? 2 + (b - r) / span : 4 + (r - g) / span);
    hue = (hue < 0 ? hue + 6 : hue) * 60;
    if (hue < 20 || hue >= 340)
        return Family::Red;
    if (hue >= 30 && hue < 65)
        return Family::Gold;
    if (hue >= 90 && hue < 150)
        return Family::Green;
    if (hue >= 200 && hue < 250)
        return Family::Blue;
    return Family::Other;
}

// The colour most of the cel's opaque pixels have, leaving out the dark outline that keeps a ring
// visible on a pale sky.
Family DominantFamily(const Canvas& cel) {
    std::map<Family, int> counts;
    for (int y = 0; y < cel.Height(); ++y)
        for (int x = 0; x < cel.Width(); ++x) {
            const Family family = FamilyOf(cel.At(x, y));
            if (family != Family::None && family != Family::Dark)
                ++counts[family];
        }
    Family best = Family::None;
    int most = 0;
    for (const auto& [family, count] : counts)
        if (count > most) {
            best = family;
            most = count;
        }
    return best;
}

int DifferingAlpha(const Canvas& a, const Canvas& b) {
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            differing += (a.Alpha(x, y) >= 0.5f) != (b.Alpha(x, y) >= 0.5f) ? 1 : 0;
    return differing;
}

int OpaquePixels(const Canvas& canvas) {
    int count = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            count += canvas.Alpha(x, y) >= 0.5f ? 1 : 0;
    return count;
}

// The boards pick cel 0 with nothing under the aim, 1 on a target, 2 on a passer-by or the circus
// manager (the contest: 0 no plate, 1 a plate, 2 a fine plate) and 3 over a pickup.
TEST(AimLooks, EveryAimRingShowsItsFourLooksInTheirColourAndShape) {
    const Family expected[4] = {Family::White, Family::Green, Family::Red, Family::Gold};
    struct Ring {
        const char* id;
        int size;
    };
    for (const Ring& ring : {Ring{"IMAGE_NORMAL_AIM", 40}, Ring{"IMAGE_BIG_AIM", 60}, Ring{"IMAGE_BIG_BIG_AIM", 80},
                             Ring{"IMAGE_AUTO_AIM", 60}, Ring{"IMAGE_MULTI_AIM", 80}}) {
        const ResourceRow& row = Row(ring.id);
        ASSERT_EQ(row.CelCount(), 4) << ring.id;
        ASSERT_EQ(row.celWidth, ring.size) << ring.id;
        ASSERT_EQ(row.celHeight, ring.size) << ring.id;
        std::vector<Canvas> cels;
        for (int cel = 0; cel < 4; ++cel) {
            cels.push_back(Cel(ring.id, cel));
            const Canvas& look = cels.back();
            EXPECT_EQ(DominantFamily(look), expected[cel])
                << ring.id << " cel " << cel << " reads as " << Name(DominantFamily(look));
            // The hot spot stays clear, and the ring reaches the cel's edge (the scope margin).
            const int centre = ring.size / 2;
            for (int dy = -1; dy <= 0; ++dy)
                for (int dx = -1; dx <= 0; ++dx)
                    EXPECT_LT(look.Alpha(centre + dx, centre + dy), 0.1f) << ring.id << " cel " << cel;
            EXPECT_GT(look.Alpha(centre, 1), 0.5f) << ring.id << " cel " << cel;
        }
        // A shape cue besides the colour: no two looks share their outline.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_GT(DifferingAlpha(cels[a], cels[b]) * 25, OpaquePixels(cels[0]))
                    << ring.id << " cels " << a << " and " << b << " differ in colour only";
    }
}

// Cel k of a time gauge shows (k + 1) / 36 of the ring, so the gauge empties as the time runs out.
TEST(AimLooks, TimeGaugesShowTheTimeLeft) {
    for (const char* id : {"IMAGE_AUTO_AIM_TIME", "IMAGE_MULTI_AIM_TIME"}) {
        const ResourceRow& row = Row(id);
        ASSERT_EQ(row.CelCount(), 36) << id;
        const auto covered = [&](int cel) {
            const Canvas gauge = Cel(id, cel);
            float sum = 0;
            for (int y = 0; y < gauge.Height(); ++y)
                for (int x = 0; x < gauge.Width(); ++x)
                    sum += gauge.Alpha(x, y);
            return sum;
        };
        const float full = covered(35);
        ASSERT_GT(full, 0.0f) << id;
        for (const int cel : {0, 8, 17, 26}) {
            const float share = covered(cel) / full;
            EXPECT_NEAR(share, (cel + 1) / 36.0f, 0.03f) << id << " cel " << cel;
        }
        // The first cel fills from twelve o'clock.
        const Canvas first = Cel(id, 0);
        float top = 0, bottom = 0;
        for (int y = 0; y < first.Height(); ++y)
            for (int x = 0; x < first.Width(); ++x)
                (y < first.Height() / 2 ? top : bottom) += first.Alpha(x, y);
        EXPECT_GT(top, 0.0f) << id;
        EXPECT_EQ(bottom, 0.0f) << id;
    }
}

struct Box {
    int left, top, right, bottom;  // right and bottom lie outside
};

Box OpaqueBox(const Canvas& canvas) {
    Box box{canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.Alpha(x, y) >= 0.5f) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Mean colour difference, inside the coin's inner disc, between the coin a picture shows and the
// token painted afresh at the same size.
float DifferenceFromToken(const Canvas& picture) {
    const Box box = OpaqueBox(picture);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0)
        return 1.0f;
    Canvas token(w, h);
    Vorn::Gen::PaintToken(token, w / 2.0f, h / 2.0f, std::min(w, h) / 2.0f, 0);
    const float inner = std::min(w, h) * 0.4f;
    float sum = 0;
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f) > inner)
                continue;
            const Rgba& p = picture.At(box.left + x, box.top + y);
            const Rgba& q = token.At(x, y);
            sum += (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b)) / 3;
            ++count;
        }
    return count > 0 ? sum / count : 1.0f;
}

// The tutorial, the guide's token row, the board frames, the park map's info box and the contest's
// item bar all show the gold token the boards drop.
TEST(TokenArt, EveryTokenIconIsTheBoardsGoldToken) {
    struct Place {
        const char* id;
        int cel;
    };
    for (const Place& place : {Place{"IMAGE_TOKENS", 0}, Place{"IMAGE_IF_TOKENS", 0}, Place{"IMAGE_MAP_TOKENS", 0},
                               Place{"IMAGE_TOKENS_ICON", 0}, Place{"IMAGE_HELP_OBJECTS", 1}}) {
        const Canvas picture = Cel(place.id, place.cel);
        EXPECT_EQ(DominantFamily(picture), Family::Gold) << place.id;
        EXPECT_LT(DifferenceFromToken(picture), 0.06f) << place.id;
    }
    // The pickups of the four token kinds: one coin in four colours.
    const Family kinds[4] = {Family::Gold, Family::Green, Family::Red, Family::Blue};
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(DominantFamily(Cel("IMAGE_TOKENS", kind)), kinds[kind]) << "token kind " << kind;
    // Where a word follows it, the count still has its room: the map writes it from 4 px before the
    // icon's right edge.
    const Canvas map = Cel("IMAGE_MAP_TOKENS", 0);
    EXPECT_LE(OpaqueBox(map).right, map.Width() - 4);
}

}  // namespace
