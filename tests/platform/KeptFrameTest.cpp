#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/display/KeptFrame.h"

namespace Vorn::Platform {
namespace {

bool InsideRect(const Rect32& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

// Whatever is added, the parts stay few, inside the frame, and hold every pixel added.
TEST(ChangedParts, StayFewAndHoldEveryChangedPixel)
{
    constexpr int kWidth = 97, kHeight = 61;
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        ChangedParts parts;
        std::vector<bool> changed(kWidth * kHeight, false);
        const int adds = 1 + static_cast<int>(random() % 20);
        for (int i = 0; i < adds; ++i) {
            // Some reach past the edges, some are empty.
            const Rect32 r{static_cast<int>(random() % 120) - 10, static_cast<int>(random() % 80) - 10,
                           static_cast<int>(random() % 40), static_cast<int>(random() % 30)};
            parts.Add(r, kWidth, kHeight);
            for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, kHeight); ++y)
                for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, kWidth); ++x)
                    changed[static_cast<size_t>(y) * kWidth + x] = true;
        }
        ASSERT_LE(parts.Count(), ChangedParts::kMost);
        for (int i = 0; i < parts.Count(); ++i) {
            EXPECT_GE(parts[i].x, 0);
            EXPECT_GE(parts[i].y, 0);
            EXPECT_GT(parts[i].width, 0);
            EXPECT_GT(parts[i].height, 0);
            EXPECT_LE(parts[i].x + parts[i].width, kWidth);
            EXPECT_LE(parts[i].y + parts[i].height, kHeight);
        }
        int missing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool held = false;
                for (int i = 0; i < parts.Count() && !held; ++i)
                    held = InsideRect(parts[i], x, y);
                missing += changed[static_cast<size_t>(y) * kWidth + x] && !held ? 1 : 0;
            }
        EXPECT_EQ(missing, 0) << "round " << round;
    }
}

// Parts far apart stay apart (a window shows only them); overlapping ones, and ones that join along a
// whole edge, become one; the whole frame marked with an open edge is the frame.
TEST(ChangedParts, KeepApartWhatIsApartAndJoinWhatMeets)
{
    struct Case {
        const char* name;
        std::vector<Rect32> added;
        int count;
        Rect32 first;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {50, 40, 10, 10}}, 2, {0, 0, 10, 10}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 1, {0, 0, 15, 15}},
        {"side by side", {{0, 0, 10, 10}, {10, 0, 10, 10}}, 1, {0, 0, 20, 10}},
        {"one inside the other", {{0, 0, 30, 30}, {5, 5, 3, 3}}, 1, {0, 0, 30, 30}},
        {"open right edge", {{0, 0, 1 << 30, 1 << 30}}, 1, {0, 0, 100, 80}},
        {"empty", {{5, 5, 0, 10}, {200, 5, 10, 10}}, 0, {}},
    };
    for (const Case& c : cases) {
        ChangedParts parts;
        for (const Rect32& r : c.added)
            parts.Add(r, 100, 80);
        ASSERT_EQ(parts.Count(), c.count) << c.name;
        if (c.count > 0) {
            bool found = false;
            for (int i = 0; i < parts.Count(); ++i)
                found = found || (parts[i].x == c.first.x && parts[i].y == c.first.y &&
                                  parts[i].width == c.first.width && parts[i].height == c.first.height);
            EXPECT_TRUE(found) << c.name;
        }
    }
}

// A frame of 0x00RRGGBB pixels that differ everywhere, changed in a few rectangles each time.
struct ChangingSource {
    int width, height;
    std::vector<std::uint32_t> pixels;
    std::vector<Rect32> changed;

    ChangingSource(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h)
    {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    }
    void Change(const Rect32& r, std::uint32_t value)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = value ^ static_cast<std::uint32_t>(x * 31 + y);
        changed.push_back(r);
    }
    FrameView View() const
    {
        FrameView frame{pixels.data(), width, height, width * 4, FrameFormat::X888, this};
        frame.changed = changed.data();
        frame.changedCount = static_cast<int>(changed.size());
        return frame;
    }
};

std::vector<std::uint32_t> PaintedWhole(const KeptFrame& kept, const Rect32& fit, int width, int height)
{
    std::vector<std::uint32_t> picture(static_cast<size_t>(width) * height, 0xABCDEF);
    FrameScaler scaler;
    scaler.Set(kept.Width(), kept.Height(), fit);
    PaintBars(picture.data(), width * 4, width, height, fit);
    scaler.Paint(kept, {0, 0, kept.Width(), kept.Height()}, picture.data(), width * 4);
    return picture;
}

// The window's copy takes only the parts the same source says changed, and all of a frame from another
// source or of another size; the parts wait to be shown.
TEST(KeptFrame, TakesOnlyThePartsItsSourceSaysChanged)
{
    ChangingSource source(40, 30);
    KeptFrame kept;
    kept.Take(source.View());
    EXPECT_EQ(kept.PixelsTaken(), 40 * 30);
    ASSERT_EQ(kept.Pending().Count(), 1);
    kept.ClearPending();

    // Pixels outside the changed part differ too, but the source says they did not change.
    const std::vector<std::uint32_t> before = source.pixels;
    for (std::uint32_t& p : source.pixels)
        p ^= 0x010101;
    source.changed = {{3, 4, 5, 6}};
    kept.Take(source.View());
    EXPECT_EQ(kept.PixelsTaken(), 30);
    ASSERT_EQ(kept.Pending().Count(), 1);
    const auto* got = reinterpret_cast<const std::uint32_t*>(kept.Pixels());
    EXPECT_EQ(got[5 * 40 + 4], source.pixels[5 * 40 + 4]);
    EXPECT_EQ(got[20 * 40 + 30], before[20 * 40 + 30]);

    // Nothing changed: nothing taken, nothing to show.
    kept.ClearPending();
    source.changed.clear();
    kept.Take(source.View());
    EXPECT_EQ(kept.PixelsTaken(), 0);
    EXPECT_TRUE(kept.Pending().Empty());

    // Another source of the same size, and a source that says nothing of what changed: all of it.
    ChangingSource other(40, 30);
    kept.Take(other.View());
    EXPECT_EQ(kept.PixelsTaken(), 40 * 30);
    source.changed = {{0, 0, 1, 1}};
    kept.Take(source.View());
    EXPECT_EQ(kept.PixelsTaken(), 40 * 30);
    FrameView unknown = source.View();
    unknown.changedCount = -1;
    kept.Take(unknown);
    EXPECT_EQ(kept.PixelsTaken(), 40 * 30);
    kept.Forget();
    kept.Take(source.View());
    EXPECT_EQ(kept.PixelsTaken(), 40 * 30);
}

// The source's frame as one that keeps its pixels lends it.
FrameView Lent(const ChangingSource& source)
{
    FrameView frame = source.View();
    frame.keptUnder = std::make_shared<std::recursive_mutex>();
    return frame;
}

// A frame from a source that keeps its pixels is a view of them: it shows what the source holds, and
// the parts changed are what it shows again. Let go of, it keeps a copy of what it showed, whatever
// becomes of the source's memory; a frame that goes away stops being found.
TEST(KeptFrame, AViewShowsTheSourceUntilLetGoAndThenKeepsWhatItShowed)
{
    auto source = std::make_unique<ChangingSource>(40, 30);
    KeptFrame kept;
    kept.Take(Lent(*source));
    ASSERT_TRUE(kept.IsView());
    EXPECT_EQ(kept.PixelsTaken(), 40 * 30);
    kept.ClearPending();
    source->changed.clear();
    source->Change({3, 4, 5, 6}, 0x123456);
    kept.Take(Lent(*source));
    EXPECT_EQ(kept.PixelsTaken(), 30);
    ASSERT_EQ(kept.Pending().Count(), 1);
    const auto pixelAt = [&kept](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, kept.Pixels() + static_cast<size_t>(y) * kept.PitchBytes() + static_cast<size_t>(x) * 4, 4);
        return v;
    };
    EXPECT_EQ(pixelAt(5, 7), source->pixels[7 * 40 + 5]);

    // Another frame viewing other memory is left alone; this one copies, and the source's memory goes.
    ChangingSource other(40, 30);
    KeptFrame bystander;
    bystander.Take(Lent(other));
    const std::vector<std::uint32_t> shown = source->pixels;
    LetGoOfFramePixels(source->pixels.data());
    EXPECT_FALSE(kept.IsView());
    EXPECT_TRUE(bystander.IsView());
    source.reset();
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            wrong += pixelAt(x, y) != shown[static_cast<size_t>(y) * 40 + x] ? 1 : 0;
    EXPECT_EQ(wrong, 0);

    // A frame that was a view holds no copy of its source's last frame: a copy from the same source
    // takes all of it, whatever the source says changed.
    kept.Take(Lent(other));
    ASSERT_TRUE(kept.IsView());
    other.changed = {{0, 0, 2, 2}};
    kept.Take(other.View());
    EXPECT_FALSE(kept.IsView());
    EXPECT_EQ(kept.PixelsTaken(), 40 * 30);

    // Frames destroyed while viewing are no longer found when the memory goes.
    {
        KeptFrame brief;
        brief.Take(Lent(other));
    }
    LetGoOfFramePixels(other.pixels.data());
    EXPECT_FALSE(bystander.IsView());
}

// A partial frame painted into a window of any size leaves the rest of the picture as it was and gives
// the same picture as the whole frame painted afresh: at the frame's own size, enlarged to a screen,
// squeezed, in a window of another shape (bars), and in one smaller than the frame.
TEST(FrameScaler, PartsPaintedAloneGiveTheWholeFramesPicture)
{
    struct Case {
        int width, height;
    };
    const Case windows[] = {{40, 30}, {129, 97}, {57, 31}, {100, 30}, {41, 90}, {13, 9}};
    for (const Case& window : windows) {
        const std::string name = std::to_string(window.width) + "x" + std::to_string(window.height);
        ChangingSource source(40, 30);
        KeptFrame kept;
        kept.Take(source.View());
        const Rect32 fit = FitFrameInside(window.width, window.height, 40, 30);
        std::vector<std::uint32_t> picture = PaintedWhole(kept, fit, window.width, window.height);
        FrameScaler scaler;
        scaler.Set(40, 30, fit);
        std::mt19937 random(11);
        for (int frame = 0; frame < 12; ++frame) {
            kept.ClearPending();
            source.changed.clear();
            for (int i = 0; i < 3; ++i) {
                const int x = static_cast<int>(random() % 40), y = static_cast<int>(random() % 30);
                source.Change({x, y, 1 + static_cast<int>(random() % (40 - x)), 1 + static_cast<int>(random() % (30 - y))},
                              static_cast<std::uint32_t>(random()));
            }
            kept.Take(source.View());
            const std::vector<std::uint32_t> before = picture;
            std::vector<bool> shownChanged(picture.size(), false);
            for (int i = 0; i < kept.Pending().Count(); ++i) {
                const Rect32 shown = scaler.ShownPart(kept.Pending()[i]);
                scaler.Paint(kept, kept.Pending()[i], picture.data(), window.width * 4);
                for (int y = shown.y; y < shown.y + shown.height; ++y)
                    for (int x = shown.x; x < shown.x + shown.width; ++x)
                        shownChanged[static_cast<size_t>(y) * window.width + x] = true;
            }
            const std::vector<std::uint32_t> whole = PaintedWhole(kept, fit, window.width, window.height);
            int wrong = 0, touchedOutside = 0;
            for (size_t i = 0; i < picture.size(); ++i) {
                wrong += picture[i] != whole[i] ? 1 : 0;
                touchedOutside += !shownChanged[i] && picture[i] != before[i] ? 1 : 0;
            }
            ASSERT_EQ(wrong, 0) << name << " frame " << frame;
            ASSERT_EQ(touchedOutside, 0) << name << " frame " << frame;
        }
        // Each shown pixel is the frame pixel under its centre, as the mouse maps back.
        for (int y = fit.y; y < fit.y + fit.height; ++y)
            for (int x = fit.x; x < fit.x + fit.width; ++x) {
                const int fx = static_cast<int>((static_cast<int64_t>(x - fit.x) * 2 + 1) * 40 / (fit.width * 2));
                const int fy = static_cast<int>((static_cast<int64_t>(y - fit.y) * 2 + 1) * 30 / (fit.height * 2));
                ASSERT_EQ(picture[static_cast<size_t>(y) * window.width + x], source.pixels[static_cast<size_t>(fy) * 40 + fx])
                    << name << " at " << x << "," << y;
            }
        // The bars are black.
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                if (!InsideRect(fit, x, y)) {
                    ASSERT_EQ(picture[static_cast<size_t>(y) * window.width + x], 0u) << name;
                }
            }
        }
    }
}

// 16-bit frames are kept as they are and widened when painted, scaled or not, the same as the rows are
// widened for a test's look at a frame.
TEST(FrameScaler, SixteenBitFramesAreWidenedWhenPainted)
{
    for (const FrameFormat format : {FrameFormat::R5G6B5, FrameFormat::X1R5G5B5}) {
        std::vector<std::uint16_t> rows(37 * 11);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint16_t>(i * 40503u);
        KeptFrame kept;
        kept.Take(FrameView{rows.data(), 37, 11, 37 * 2, format});
        EXPECT_EQ(kept.Format(), format);
        for (const Rect32 fit : {Rect32{0, 0, 37, 11}, Rect32{0, 0, 74, 22}}) {
            const std::vector<std::uint32_t> picture = PaintedWhole(kept, fit, fit.width, fit.height);
            std::vector<std::uint32_t> row(37);
            for (int y = 0; y < fit.height; ++y) {
                const int fy = y * 11 / fit.height;
                FrameRowToX888(reinterpret_cast<const std::uint8_t*>(rows.data() + fy * 37), format, 37, row.data());
                for (int x = 0; x < fit.width; ++x)
                    ASSERT_EQ(picture[static_cast<size_t>(y) * fit.width + x], row[static_cast<size_t>(x * 37 / fit.width)]);
            }
        }
    }
}

}  // namespace
}  // namespace Vorn::Platform
