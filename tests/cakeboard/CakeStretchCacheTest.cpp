// The flying cake's kept pictures against the display's own stretch: the same screen pixels for every
// size, position (whole, and cut by each edge of the clip), tint and draw mode, the first time a size is
// drawn and when it is drawn again from the kept picture.
#include "cakeboard/CakeBoardTestSupport.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/util/Matrix.h"

namespace Vorn::Testing {
namespace {

std::vector<std::uint32_t> Screen(DDImage& screen)
{
    std::vector<std::uint32_t> out;
    if (!screen.LockSurface())
        return out;
    const auto& d = screen.surfaceDesc;
    for (std::uint32_t y = 0; y < d.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(d.surface) + static_cast<std::size_t>(y) * d.pitch;
        for (std::uint32_t x = 0; x < d.width; ++x)
            out.push_back(d.pixelFormat.bitCount == 16 ? reinterpret_cast<const std::uint16_t*>(row)[x]
                                                       : reinterpret_cast<const std::uint32_t*>(row)[x]);
    }
    screen.UnlockSurface();
    return out;
}

// A cake-like picture: an opaque body with a soft rim, transparent corners, colour across it.
void MakeCake(MemoryImage& cake)
{
    constexpr int kW = 90, kH = 70;
    cake.Create(kW, kH);
    std::uint32_t* bits = cake.GetBits();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double dx = (x - 44.5) / 44.0, dy = (y - 34.5) / 34.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            const int a = d > 1.0 ? 0 : d > 0.8 ? static_cast<int>((1.0 - d) * 5.0 * 255.0) : 255;
            bits[y * kW + x] = static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(x * 2) << 16 |
                               static_cast<std::uint32_t>(y * 3) << 8 | static_cast<std::uint32_t>((x ^ y) & 0xFF);
        }
    cake.BitsChanged();
}

class CakeStretchCacheTest : public CakeBoardTest {};

TEST_F(CakeStretchCacheTest, KeptPicturesDrawTheDisplaysOwnPixels)
{
    DDInterface* const display = DDInterface::Current();
    ASSERT_NE(display, nullptr);
    DDImage* const screen = display->GetScreenImage();
    ASSERT_NE(screen, nullptr);
    MemoryImage cake;
    MakeCake(cake);
    CakeStretchCache cache;

    struct Case {
        float scale, x, y;
        int scroll;
    };
    const Case cases[] = {
        {0.5f, 400, 300, 0},   {0.75f, 123.5f, 222.25f, 0}, {1.0f, 400, 300, 0},  {2.0f, 400, 300, 0},
        {0.05f, 30, 40, 0},    {1.37f, 650.7f, 401.2f, 0},  {0.5f, 400, 300, 0},  {0.75f, 123.5f, 222.25f, 0},
        {0.5f, 420, 300, 350}, {0.75f, 10, 300, 0},         {0.75f, 790, 300, 0}, {0.75f, 400, 5, 0},
        {0.75f, 400, 598, 0},  {2.0f, 60, 580, 0},          {0.3f, -5, 300, 0}};
    const std::vector<std::uint32_t> background = [&] {
        screen->FillRect(Rect(0, 0, 800, 600), Color(40, 90, 160), DRAWMODE_NORMAL);
        return Screen(*screen);
    }();
    for (const Case& c : cases)
        for (const int mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE})
            for (const bool tinted : {false, true}) {
                const auto drawWith = [&](bool kept) {
                    screen->FillRect(Rect(0, 0, 800, 600), Color(40, 90, 160), DRAWMODE_NORMAL);
                    Graphics g(screen);
                    g.Translate(-c.scroll, 0);
                    g.SetDrawMode(mode);
                    g.SetColorizeImages(tinted);
                    g.SetColor(tinted ? Color(255, 160, 90, 200) : Color(255, 255, 255));
                    if (kept) {
                        cache.Draw(&g, &cake, c.scale, c.x, c.y);
                    } else {
                        Transform2D transform;
                        transform.Scale(c.scale, c.scale);
                        g.DrawImageTransform(&cake, transform, c.x, c.y);
                    }
                    return Screen(*screen);
                };
                const std::vector<std::uint32_t> expected = drawWith(false);
                ASSERT_NE(expected, background) << "scale " << c.scale << " at " << c.x << "," << c.y;
                ASSERT_EQ(drawWith(true), expected) << "scale " << c.scale << " at " << c.x << "," << c.y << " mode "
                                                    << mode << " tinted " << tinted;
            }
    // Only the six sizes drawn whole were kept, each once, whatever the tint, mode or place.
    EXPECT_EQ(cache.KeptSizes(), 6);

    // A changed picture is stretched anew.
    cake.GetBits()[35 * 90 + 45] = 0xFF00FF00u;
    cake.BitsChanged();
    Graphics g(screen);
    cache.Draw(&g, &cake, 0.5f, 400, 300);
    EXPECT_EQ(cache.KeptSizes(), 1);
}

}  // namespace
}  // namespace Vorn::Testing
