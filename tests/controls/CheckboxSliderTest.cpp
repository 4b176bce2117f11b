/*
 * Tests Checkbox and Slider, with listeners that log each notification as an (id, value) pair so
 * order and repeats can be compared whole. Input comes either through a WidgetManager set up by
 * SetUpScreen or as direct calls on a widget that was never added to one. Drawing is checked
 * against a RecordingImage of fills, lines and blits. The slider fixture is 200 x 20 at 100,100,
 * with a 20 x 20 thumb and a 30 x 10 track image that draws as three 10-pixel cells.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/Slider.h"

namespace Vorn::Testing {
namespace {

using ::testing::ElementsAre;

class CheckboxLog : public CheckboxListener {
public:
    void OnCheckboxChanged(int id, bool checked) override { changes.emplace_back(id, checked); }
    std::vector<std::pair<int, bool>> changes;
};

class SliderLog : public SliderListener {
public:
    void OnSliderChanged(int id, double value) override { values.emplace_back(id, value); }
    std::vector<std::pair<int, double>> values;
};

// Presses with click counts 1, 2 and -1 each toggle, giving on, off, on. SetChecked with true as
// its second argument reports even when nothing changes, and with false it reports nothing.
TEST(Checkbox, EveryPressTogglesAndNotifies)
{
    WidgetManager manager(nullptr);
    SetUpScreen(&manager);
    CheckboxLog log;
    Checkbox box(nullptr, nullptr, 4, &log);
    box.Resize(10, 10, 12, 12);
    manager.AddWidget(&box);

    manager.MouseDown(15, 15, 1);
    manager.MouseUp(15, 15, 1);
    manager.MouseDown(15, 15, 2);  // the second press of a double click toggles again
    manager.MouseUp(15, 15, 2);
    manager.MouseDown(15, 15, -1);
    manager.MouseUp(15, 15, -1);
    EXPECT_TRUE(box.IsChecked());

    box.SetChecked(true, true);  // no change, still reported
    box.SetChecked(false, false);
    EXPECT_THAT(log.changes, ElementsAre(std::pair{4, true}, std::pair{4, false}, std::pair{4, true}, std::pair{4, true}));
    EXPECT_FALSE(box.IsChecked());
    manager.RemoveWidget(&box);

    // A checkbox with no listener and no manager still toggles on a direct press, and
    // SetChecked(false, true) sets it back with no listener to call.
    Checkbox silent(nullptr, nullptr, 5, nullptr);
    silent.MouseButtonDown(0, 0, 0, 1);
    silent.SetChecked(false, true);
    EXPECT_FALSE(silent.IsChecked());
}

// Unchecked, it draws a 12 x 12 frame and a 10 x 10 inner fill inset by one. Checked adds two
// diagonals, from 1,1 to 10,10 and from 11,1 to 1,10.
TEST(Checkbox, DrawnLookFramesAndCrosses)
{
    Checkbox box(nullptr, nullptr, 1, nullptr);
    box.Resize(0, 0, 12, 12);
    RecordingImage screen(100, 100);
    Graphics g(&screen);
    box.Draw(&g);
    ASSERT_EQ(screen.fills.size(), 2u);
    EXPECT_TRUE(SameRect(screen.fills[0].rect, Rect(0, 0, 12, 12)));
    EXPECT_TRUE(SameRect(screen.fills[1].rect, Rect(1, 1, 10, 10)));
    EXPECT_TRUE(screen.lines.empty());

    box.SetChecked(true, false);
    screen.Clear();
    box.Draw(&g);
    ASSERT_EQ(screen.lines.size(), 2u);
    EXPECT_EQ((std::vector<int>{screen.lines[0].x1, screen.lines[0].y1, screen.lines[0].x2, screen.lines[0].y2}),
              (std::vector<int>{1, 1, 10, 10}));
    EXPECT_EQ((std::vector<int>{screen.lines[1].x1, screen.lines[1].y1, screen.lines[1].x2, screen.lines[1].y2}),
              (std::vector<int>{11, 1, 1, 10}));
}

TEST(Checkbox, ImageLooks)
{
    SizedImage unchecked(40, 20), checked(20, 20);
    RecordingImage screen(100, 100);
    Graphics g(&screen);
    struct Case {
        Image* uncheckedImage;
        Image* checkedImage;
        bool cells;
        Image* expectedSource;  // null: nothing drawn
    };
    // A separate checked image is blitted whole from x 0; one image with cells is cut at
    // checkedRect, x 20; one image without cells draws nothing at all.
    const Case cases[] = {
        {&unchecked, &checked, false, &checked},
        {&unchecked, nullptr, true, &unchecked},
        {&unchecked, nullptr, false, nullptr},  // one image and no cells
    };
    for (const Case& c : cases) {
        Checkbox box(c.uncheckedImage, c.checkedImage, 1, nullptr);
        if (c.cells) {
            box.uncheckedRect = Rect(0, 0, 20, 20);
            box.checkedRect = Rect(20, 0, 20, 20);
        }
        box.SetChecked(true, false);
        screen.Clear();
        box.Draw(&g);
        if (c.expectedSource == nullptr) {
            EXPECT_TRUE(screen.blits.empty());
            EXPECT_TRUE(screen.fills.empty());
            continue;
        }
        ASSERT_EQ(screen.blits.size(), 1u);
        EXPECT_EQ(screen.blits[0].source, c.expectedSource);
        EXPECT_EQ(screen.blits[0].sourceRect.x, c.cells ? 20 : 0);
    }
}

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpScreen(&manager);
        slider.Resize(100, 100, 200, 20);
        manager.AddWidget(&slider);
    }
    void TearDown() override { manager.RemoveWidget(&slider); }

    WidgetManager manager{nullptr};
    SizedImage thumb{20, 20};
    SizedImage trackImage{30, 10};
    SliderLog log;
    Slider slider{&trackImage, &thumb, 9, &log};
};

TEST_F(SliderTest, ATrackClickJumpsAndIsReportedOnRelease)
{
    // 150 - 100 = 50, and 50 / 200 = 0.25. The thumb travels 200 - 20 = 180, so its left edge is
    // at 45. The jump is reported only on release.
    manager.MouseDown(150, 110, 1);  // x = 50 of 200
    EXPECT_DOUBLE_EQ(slider.value, 0.25);
    EXPECT_EQ(slider.GetThumbPosition().x, 45);  // the thumb's left edge: (200 - 20) * 0.25
    EXPECT_TRUE(log.values.empty());
    EXPECT_FALSE(slider.dragging);
    manager.MouseUp(150, 110, 1);
    EXPECT_THAT(log.values, ElementsAre(std::pair{9, 0.25}));
}

TEST_F(SliderTest, DraggingTheThumbClampsAtTheEnds)
{
    // Relative 90..110 is 190..210 on screen, so the press at 195 grabs the thumb 5 from its left.
    // Dragging 45 right puts the edge at 135, and 135 / 180 = 0.75.
    slider.SetValue(0.5);  // thumb at 90..110
    manager.MouseDown(195, 110, 1);
    ASSERT_TRUE(slider.dragging);
    EXPECT_EQ(slider.grabOffsetX, 5);
    manager.MouseDrag(195 + 45, 110);
    EXPECT_DOUBLE_EQ(slider.value, 0.75);
    manager.MouseDrag(600, 110);
    manager.MouseDrag(700, 110);  // already at the end: nothing more to report
    EXPECT_DOUBLE_EQ(slider.value, 1.0);
    manager.MouseDrag(0, 110);
    manager.MouseUp(0, 110, 1);
    EXPECT_FALSE(slider.dragging);
    // The drag to 700 is missing from the log because the value was already 1.0. The drag to 0 and
    // the release each report 0.0.
    EXPECT_THAT(log.values, ElementsAre(std::pair{9, 0.75}, std::pair{9, 1.0}, std::pair{9, 0.0}, std::pair{9, 0.0}));
}

TEST_F(SliderTest, VerticalSlidersWorkAlongY)
{
    slider.horizontal = false;
    slider.Resize(100, 100, 20, 200);
    manager.MouseDown(110, 150, 1);  // y = 50 of 200: a jump
    EXPECT_DOUBLE_EQ(slider.value, 0.25);
    EXPECT_EQ(slider.GetThumbPosition().y, 45);
    manager.MouseUp(110, 150, 1);
    // The earlier jump put the thumb at 145..165, so this press lands 5 below its top. Dragging 90
    // down gives 135 / 180 = 0.75.
    manager.MouseDown(110, 150, 1);  // now on the thumb, 5 below its top
    ASSERT_TRUE(slider.dragging);
    EXPECT_EQ(slider.grabOffsetY, 5);
    manager.MouseDrag(110, 150 + 90);
    EXPECT_DOUBLE_EQ(slider.value, 0.75);
    manager.MouseUp(110, 240, 1);
}

TEST_F(SliderTest, SetValueClampsSilently)
{
    slider.SetValue(1.5);
    EXPECT_EQ(slider.value, 1.0);
    slider.SetValue(-2);
    EXPECT_EQ(slider.value, 0.0);
    EXPECT_TRUE(log.values.empty());
}

// A thumb as long as the track leaves it no travel; a slider of no length has no track to jump along.
TEST_F(SliderTest, NoTravelLeavesTheValueAlone)
{
    slider.SetValue(0.5);
    // At 20 x 20 the thumb fills the track, so there is no travel and dragging leaves the value at
    // 0.5.
    slider.Resize(100, 100, 20, 20);
    manager.MouseDown(105, 110, 1);
    ASSERT_TRUE(slider.dragging);
    manager.MouseDrag(150, 110);
    EXPECT_EQ(slider.value, 0.5);
    manager.MouseUp(150, 110, 1);

    // Never resized, this slider has no length, yet a press and drag leave the value at 0 and not
    // NaN.
    Slider flat(&trackImage, &thumb, 2, &log);
    flat.MouseDown(-5, 0, 1);
    flat.MouseDrag(10, 0);
    EXPECT_EQ(flat.value, 0.0);
    EXPECT_FALSE(std::isnan(flat.value));
}

TEST_F(SliderTest, TrackCapsAndRepeatedMiddle)
{
    RecordingImage screen(800, 600);
    Graphics g(&screen);
    g.SetClipRect(0, 0, 10, 10);  // the slider draws outside any clip it is given
    slider.Resize(0, 0, 100, 20);
    // At value 1 the thumb's left edge is (100 - 20) * 1 = 80. The 10-high track is centred in the
    // 20-high slider at y 5; the middle cells come from source x 10, the end cap from x 20.
    slider.SetValue(1);
    slider.Draw(&g);
    // start cap, 8 middle cells of (100 - 10 - 1) / 10, end cap, thumb
    ASSERT_EQ(screen.blits.size(), 11u);
    EXPECT_EQ(screen.blits[0].x, 0);
    EXPECT_EQ(screen.blits[0].y, 5);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(screen.blits[1 + i].x, 10 + 10 * i);
        EXPECT_EQ(screen.blits[1 + i].sourceRect.x, 10);
    }
    EXPECT_EQ(screen.blits[9].x, 90);
    EXPECT_EQ(screen.blits[9].sourceRect.x, 20);
    EXPECT_EQ(screen.blits[10].source, &thumb);
    EXPECT_EQ(screen.blits[10].x, 80);

    // Vertical: stacked cells.
    SizedImage column(10, 30);
    Slider vertical(&column, nullptr, 3, &log);
    vertical.horizontal = false;
    // The end cap sits at 55 - 10 = 45.
    vertical.Resize(0, 0, 10, 55);
    screen.Clear();
    vertical.Draw(&g);
    ASSERT_EQ(screen.blits.size(), 6u);  // cap, (55 - 10 - 1) / 10 = 4 middle cells (the last clipped), cap
    EXPECT_EQ(screen.blits[5].y, 45);

    // A track too narrow for three cells draws no track.
    SizedImage sliver(2, 10);
    // A 2-wide image cannot supply three cells, so nothing is blitted.
    Slider narrow(&sliver, nullptr, 4, &log);
    narrow.Resize(0, 0, 50, 10);
    screen.Clear();
    narrow.Draw(&g);
    EXPECT_TRUE(screen.blits.empty());
}

} // namespace
} // namespace Vorn::Testing
