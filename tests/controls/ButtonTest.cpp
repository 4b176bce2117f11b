/*
 * Tests ButtonWidget and DialogButton through a real WidgetManager prepared by SetUpScreen, with
 * the fixture's button at 100,100 sized 80 x 30. A recording listener turns each callback into one
 * string, so whole event sequences can be compared in order. Drawing goes to a RecordingImage that
 * keeps fills and blits, while FixedFont collects each drawn text with its position. The expected
 * coordinates are in the button's own space, starting at 0,0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/DialogButton.h"

namespace Vorn::Testing {
namespace {

using ::testing::ElementsAre;

// One log line per callback: its kind and the id, and for moves the position the button received.
// The click test shows that position is relative to the button, so 110,105 becomes 10,5.
class RecordingButtonListener : public ButtonListener {
public:
    void OnButtonPress(int id) override { log.push_back("press " + std::to_string(id)); }
    void OnButtonClick(int id) override { log.push_back("click " + std::to_string(id)); }
    void OnButtonHeld(int id) override { log.push_back("held " + std::to_string(id)); }
    void OnButtonMouseEnter(int id) override { log.push_back("enter " + std::to_string(id)); }
    void OnButtonMouseLeave(int id) override { log.push_back("leave " + std::to_string(id)); }
    void OnButtonMouseMove(int id, int x, int y) override
    {
        log.push_back("move " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    }

    std::vector<std::string> log;
};

// Members are built in declaration order, so the listener exists before the button that points to
// it. TearDown removes the button from the manager before the members are destroyed.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpScreen(&manager);
        button.Resize(100, 100, 80, 30);
        manager.AddWidget(&button);
    }
    void TearDown() override { manager.RemoveWidget(&button); }

    RecordingButtonListener listener;
    ButtonWidget button{7, &listener};
    WidgetManager manager{nullptr};
};

// Buttons 1 and -1 both click. Enter is reported only once because the pointer never leaves the
// button; the second press at x 111 adds its own move line.
TEST_F(ButtonTest, ClicksWithEitherButtonWhenReleasedOverIt)
{
    manager.MouseMove(110, 105);
    manager.MouseDown(110, 105, 1);
    manager.MouseUp(110, 105, 1);
    manager.MouseDown(111, 105, -1);
    manager.MouseUp(111, 105, -1);
    EXPECT_THAT(listener.log, ElementsAre("enter 7", "move 7 10,5", "press 7", "click 7", "move 7 11,5", "press 7",
                                          "click 7"));
}

// Holding the press over an update reports held. Dragging off clears the down look and stops held
// reports, dragging back restores both, and releasing off the button gives no click.
TEST_F(ButtonTest, DraggingOffEndsThePressedLookAndTheHoldingWithoutAClick)
{
    manager.MouseMove(110, 105);
    manager.MouseDown(110, 105, 1);
    manager.UpdateFrame();
    EXPECT_TRUE(button.IsButtonDown());
    manager.MouseDrag(300, 300);
    EXPECT_FALSE(button.IsButtonDown());
    listener.log.clear();
    manager.UpdateFrame();
    EXPECT_TRUE(listener.log.empty());
    manager.MouseDrag(110, 105);
    EXPECT_TRUE(button.IsButtonDown());
    manager.UpdateFrame();
    manager.MouseDrag(300, 300);
    manager.MouseUp(300, 300, 1);
    // The log was cleared after the first drag off, so only the re-entry, one held update and the
    // second leave remain; the release at 300,300 adds nothing.
    EXPECT_THAT(listener.log, ElementsAre("enter 7", "held 7", "leave 7"));
}

// In the first case, 10 updates at 0.1 reach 1.0. After leaving, 19 updates at 0.05 leave 1.0 - 19
// * 0.05 = 0.05, and further updates reach 0.
TEST_F(ButtonTest, OverLookFadesInAndOutAtItsSpeeds)
{
    struct Case {
        double fadeIn;
        double fadeOut;
        int updatesOver;
        double alphaWhenLeaving;  // right after the pointer left
        int updatesToFadeOut;
    };
    const Case cases[] = {
        {0.1, 0.05, 10, 1.0, 20},  // fades in over 10 updates, out over 20
        {0.0, 0.05, 3, 1.0, 20},   // no fade-in: flashes to the full over look on leaving, then fades
        {0.1, 0.0, 5, 0.0, 0},     // no fade-out: gone at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeIn);
        // Alpha is reset so each case starts unfaded. The previous case left the pointer at
        // 400,400, so the MouseMove below enters the button again.
        button.overAlpha = 0;
        button.overAlphaFadeInSpeed = c.fadeIn;
        button.overAlphaFadeOutSpeed = c.fadeOut;
        manager.MouseMove(110, 105);
        for (int i = 0; i < c.updatesOver; ++i)
            manager.UpdateFrame();
        // With no fade-in speed the alpha stays 0 while over, even after several updates.
        EXPECT_NEAR(button.overAlpha, c.fadeIn > 0 ? std::min(1.0, c.fadeIn * c.updatesOver) : 0.0, 1e-9);
        manager.MouseMove(400, 400);
        // Leaving with no fade-in jumps the alpha to 1.0, while leaving with no fade-out drops it
        // straight to 0.
        EXPECT_NEAR(button.overAlpha, c.alphaWhenLeaving, 1e-9);
        for (int i = 0; i < c.updatesToFadeOut - 1; ++i)
            manager.UpdateFrame();
        if (c.updatesToFadeOut > 0) {
            EXPECT_NEAR(button.overAlpha, c.fadeOut, 1e-9);
        }
        // The three extra updates show the alpha stays at 0 instead of going below it.
        for (int i = 0; i < 3; ++i)
            manager.UpdateFrame();
        EXPECT_EQ(button.overAlpha, 0.0);
    }
}

// The drawn look: background, then two light and two dark edges and the inner shade, swapped when pressed.
TEST_F(ButtonTest, DrawnLookBevelsAndPlacesTheLabel)
{
    std::vector<DrawnText> texts;
    // With this FixedFont each character is 6 pixels wide (OK is 12, YES is 18), and the numbers
    // below are worked from that.
    FixedFont font(&texts);
    button.SetFont(&font);
    button.label = L"OK";  // 12 pixels wide
    RecordingImage screen(800, 600);
    Graphics g(&screen);

    button.Draw(&g);
    const Color background(212, 212, 212), light(255, 255, 255), dark(0, 0, 0), shade(132, 132, 132);
    // Fill order: the background, the light top and left edges, the dark bottom and right edges,
    // and the shade just inside the bottom and right.
    const std::vector<DrawnFill> raised = {
        {Rect(0, 0, 80, 30), background}, {Rect(0, 0, 79, 1), light}, {Rect(0, 0, 1, 29), light},
        {Rect(0, 29, 80, 1), dark},       {Rect(79, 0, 1, 30), dark}, {Rect(1, 28, 78, 1), shade},
        {Rect(78, 1, 1, 28), shade},
    };
    ASSERT_EQ(screen.fills.size(), raised.size());
    for (size_t i = 0; i < raised.size(); ++i) {
        EXPECT_TRUE(SameRect(screen.fills[i].rect, raised[i].rect)) << i;
        EXPECT_TRUE(SameColor(screen.fills[i].color, raised[i].color)) << i;
    }
    // x = (80 - 12) / 2, baseline = (30 + 10 - 10 / 6 - 1) / 2
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 34);
    EXPECT_EQ(texts[0].y, 19);

    // An inverted untouched button shows the pressed look, its label one pixel down and right.
    screen.Clear();
    texts.clear();
    // Inverted swaps the light and dark edges and moves the shade to just inside the top,
    // Rect(1,1,77,1), as in the pressed look.
    button.inverted = true;
    button.Draw(&g);
    ASSERT_EQ(screen.fills.size(), 7u);
    EXPECT_TRUE(SameRect(screen.fills[1].rect, Rect(0, 0, 79, 1)));
    EXPECT_TRUE(SameColor(screen.fills[1].color, dark));
    EXPECT_TRUE(SameRect(screen.fills[5].rect, Rect(1, 1, 77, 1)));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 35);
    EXPECT_EQ(texts[0].y, 20);
}

TEST_F(ButtonTest, LabelJustificationAndOffsets)
{
    std::vector<DrawnText> texts;
    FixedFont font(&texts);
    button.SetFont(&font);
    button.label = L"OK";
    button.labelOffsetX = 2;
    button.labelOffsetY = -3;
    RecordingImage screen(800, 600);
    Graphics g(&screen);
    // Centred gives 34 + 2 = 36, right-justified gives 80 - 12 + 2 = 70, and left-justified gives
    // 0 + 2 = 2; y is the 19 baseline minus 3.
    for (const auto& [justify, expectedX] : {std::pair{0, 36}, std::pair{1, 70}, std::pair{-1, 2}}) {
        button.labelJustify = justify;
        button.Draw(&g);
        EXPECT_EQ(texts.back().x, expectedX) << justify;
        EXPECT_EQ(texts.back().y, 16);
    }
}

TEST_F(ButtonTest, MakesItsDefaultFontOnTheFirstDrawOfALabel)
{
    RecordingImage screen(800, 600);
    Graphics g(&screen);
    // With an empty label no font is made; the first draw with a label creates one that can
    // measure text.
    button.Draw(&g);
    EXPECT_EQ(button.font, nullptr);  // nothing to label
    button.label = L"Play";
    button.Draw(&g);
    ASSERT_NE(button.font, nullptr);
    EXPECT_GT(button.font->MeasureString(L"Play"), 0);
}

TEST_F(ButtonTest, ImageLooksChooseCellsOfTheSheetAndBlendTheOverLook)
{
    SizedImage sheet(240, 30), over(80, 30);
    RecordingImage screen(800, 600);
    Graphics g(&screen);

    // Separate images: the over look is painted on the normal look with the fade's opacity.
    button.buttonImage = &sheet;
    button.overImage = &over;
    button.overAlpha = 0.5;
    button.Draw(&g);
    ASSERT_EQ(screen.blits.size(), 2u);
    EXPECT_EQ(screen.blits[0].source, &sheet);
    EXPECT_EQ(screen.blits[1].source, &over);
    // The 0.5 fade times 255 is 127.5, truncated to 127.
    EXPECT_EQ(screen.blits[1].color.alpha, 127);
    // The blend is done through the blit's colour alpha, with colourising left off afterwards.
    EXPECT_FALSE(g.GetColorizeImages());

    // Cells: every look is cut from the sheet, whatever image is set for it.
    screen.Clear();
    button.overAlpha = 0;
    button.normalRect = Rect(0, 0, 80, 30);
    button.overRect = Rect(80, 0, 80, 30);
    button.isOver = true;
    button.Draw(&g);
    ASSERT_EQ(screen.blits.size(), 1u);
    EXPECT_EQ(screen.blits[0].source, &sheet);
    EXPECT_TRUE(SameRect(screen.blits[0].sourceRect, Rect(80, 0, 80, 30)));

    // Pressed without a down look: the over look one pixel down and right.
    screen.Clear();
    // Without a downRect, pressing draws the over cell again, shifted by one pixel.
    button.isDown = true;
    button.Draw(&g);
    ASSERT_EQ(screen.blits.size(), 1u);
    EXPECT_EQ(screen.blits[0].x, 1);
    EXPECT_EQ(screen.blits[0].y, 1);
    button.isDown = false;
    button.isOver = false;
}

// A DialogButton with a 90 x 30 component image and id 1000, checked for a centred white label and
// the one-pixel shift when pressed.
TEST(DialogButton, NinePatchCellsAndPressedShift)
{
    std::vector<DrawnText> texts;
    FixedFont font(&texts);
    SizedImage component(90, 30);
    RecordingButtonListener listener;
    DialogButton button(&component, 1000, &listener);
    button.Resize(0, 0, 100, 30);
    button.SetFont(&font);
    button.label = L"YES";  // 18 pixels wide
    RecordingImage screen(800, 600);
    Graphics g(&screen);

    button.Draw(&g);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 41);  // (100 - 18) / 2
    EXPECT_EQ(texts[0].y, 19);  // (10 + 30 - 0 - 10 / 6 - 1) / 2
    EXPECT_TRUE(SameColor(texts[0].color, Color(255, 255, 255)));

    button.isDown = true;
    button.isOver = true;
    button.Draw(&g);
    EXPECT_EQ(texts[1].x, 42);
    EXPECT_EQ(texts[1].y, 20);
    // The pressed shift is done by translating the Graphics, and the translation is undone after
    // drawing.
    EXPECT_EQ(g.transX, 0);  // translated back
}

} // namespace
} // namespace Vorn::Testing
