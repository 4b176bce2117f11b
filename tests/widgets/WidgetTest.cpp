/*
 * Exercises Widget on its own and inside a WidgetManager with GoogleTest and GoogleMock. Test
 * doubles replace the drawing layer. BltRecorder keeps every Blt call. FixedFont measures 7 pixels
 * per character and records each DrawText call with its position, length and red channel.
 * BlankScreen only supplies an 800 x 600 size. The standalone tests cover the colour table, hit
 * testing, how mouse codes become a button and a click count, digit counting and drawing, and
 * centred or colour-coded text. The fixture tests add RecordingWidgets to a manager and check the
 * dirty flags and the "name:event" entries left in the shared log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "RecordingWidget.h"
#include "engine/resources/Font.h"

namespace Vorn::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// SetColor at index 5 must grow the table to six entries and fill the gap with opaque black. Reads
// past the end or below zero fall back to opaque black, or to the caller's colour with GetColorOr.
TEST(WidgetColors, TableGrowsWithOpaqueBlackAndOutOfRangeReadsFallBack) {
    Widget widget;
    const Color red(255, 0, 0, 128);
    widget.SetColor(5, red);
    // Asserted rather than expected, so the loop below never reads a table that did not grow.
    ASSERT_EQ(widget.colors.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(widget.GetColor(i), Color(0, 0, 0, 255)) << i;
    }
    EXPECT_EQ(widget.GetColor(5), red);
    EXPECT_EQ(widget.GetColor(10), Color(0, 0, 0, 255));
    EXPECT_EQ(widget.GetColorOr(10, red), red);
    EXPECT_EQ(widget.GetColorOr(-1, red), red);
    EXPECT_EQ(widget.GetColor(-1), Color(0, 0, 0, 255));
    widget.SetColor(-1, red);  // no slot before the first
    EXPECT_EQ(widget.colors.size(), 6u);

    const int rgb[2][3] = {{1, 2, 3}, {4, 5, 6}};
    // The two bulk setters replace the whole table: six entries shrink to exactly two, then to
    // one. RGB rows get alpha 255, while RGBA rows keep their own alpha, 10 here.
    widget.SetColorsRGB(rgb, 2);
    EXPECT_THAT(widget.colors, ElementsAre(Color(1, 2, 3, 255), Color(4, 5, 6, 255)));
    const int rgba[1][4] = {{7, 8, 9, 10}};
    widget.SetColorsRGBA(rgba, 1);
    EXPECT_THAT(widget.colors, ElementsAre(Color(7, 8, 9, 10)));
}

// Contains treats the widget as a half-open box. With x 0 and width 10, column 9 is inside and
// column 10 is outside, and rows work the same way.
TEST(WidgetGeometry, ContainsExcludesTheRightAndBottomEdges) {
    Widget widget;
    widget.Resize(0, 0, 10, 10);
    struct Case {
        int x, y;
        bool inside;
    };
    for (const Case& test : {Case{0, 0, true}, Case{9, 9, true}, Case{10, 0, false}, Case{0, 10, false},
                             Case{-1, 5, false}}) {
        EXPECT_EQ(widget.Contains(test.x, test.y), test.inside) << test.x << "," << test.y;
    }
    widget.mouseInsets = Insets(1, 2, 3, 4);
    // The expected Rect(1, 2, 6, 4) takes the first two inset values as the left and top offsets.
    // It shrinks the 10 x 10 box to 10 - 1 - 3 = 6 wide and 10 - 2 - 4 = 4 high.
    EXPECT_EQ(widget.GetInsetRect(), Rect(1, 2, 6, 4));
}

// MouseDown and MouseUp take a single code and pass a button and a count to the overridable
// handlers. As the expected list shows, 1 and 2 become button 0 with counts 1 and 2. -1 and -2
// become button 1 with counts 1 and 2, and 3 becomes button 2 with count 1.
TEST(WidgetClickCodes, PressesAndReleasesAreSplitIntoButtonAndCount) {
    struct Buttons : Widget {
        std::vector<std::string> seen;
        void MouseButtonDown(int, int, int button, int count) override {
            seen.push_back("down " + std::to_string(button) + "x" + std::to_string(count));
        }
        void MouseButtonUp(int, int, int button, int count) override {
            seen.push_back("up " + std::to_string(button) + "x" + std::to_string(count));
        }
    } widget;
    for (const int code : {1, 2, -1, -2, 3}) {
        widget.MouseDown(0, 0, code);
    }
    widget.MouseUp(0, 0, -1);
    EXPECT_THAT(widget.seen, ElementsAre("down 0x1", "down 0x2", "down 1x1", "down 1x2", "down 2x1", "up 1x1"));
}

// Zero and every negative value, INT_MIN included, count as one digit. The pair 999999999 /
// 1000000000 and INT_MAX check the step to ten digits at the top of the int range.
TEST(WidgetNumbers, DigitCount) {
    Widget widget;
    struct Case {
        int n;
        int digits;
    };
    for (const Case& test : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{999, 3}, Case{-5, 1}, Case{INT_MIN, 1},
                             Case{999999999, 9}, Case{1000000000, 10}, Case{INT_MAX, 10}}) {
        EXPECT_EQ(widget.GetDigitCount(test.n), test.digits) << test.n;
    }
}

// Records every blit: destination x and the source rectangle, which tells the digit cell drawn.
class BltRecorder : public Image {
public:
    // Image's size fields are set directly. A strip width of 100 gives the 10-pixel cells the
    // number test expects, one tenth of the width each, with the full height of 20.
    BltRecorder(int w, int h) {
        width = w;
        height = h;
    }
    struct Blit {
        int x;
        int y;
        Rect src;
    };
    std::vector<Blit> blits;
    // Only the destination and the source rectangle are kept. The source image, colour and
    // trailing int are ignored because the tests check only positions and cells.
    void Blt(Image*, int bx, int by, const Rect& srcRect, const Color&, int) override {
        blits.push_back({bx, by, srcRect});
    }
};

// WriteNumberFromStrip returns how many digits it drew and blits one strip cell per digit, left to
// right. For 1203 the cells are 1, 2, 0, 3 at x 5, 17, 29 and 41. Each step is the 10-pixel cell
// width plus the gap of 2 passed as the last argument.
TEST(WidgetNumbers, NumberFromStripDrawsOneCellPerDigit) {
    struct Case {
        int n;
        std::vector<int> cells;
    };
    // -42 comes out as the single 0 cell, and INT_MAX as all ten of its digits, 2147483647.
    const std::vector<Case> cases = {
        {1203, {1, 2, 0, 3}},
        {0, {0}},
        {-42, {0}},  // the strip has no minus sign
        {INT_MAX, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.n);
        BltRecorder screen(400, 50);
        BltRecorder strip(100, 20);  // cells of 10 x 20
        Graphics g(&screen);
        Widget widget;
        EXPECT_EQ(widget.WriteNumberFromStrip(&g, test.n, 5, 7, &strip, 2), static_cast<int>(test.cells.size()));
        // Asserted so the loop below never indexes past the recorded blits.
        ASSERT_EQ(screen.blits.size(), test.cells.size());
        for (size_t i = 0; i < test.cells.size(); ++i) {
            const BltRecorder::Blit& blit = screen.blits[i];
            EXPECT_EQ(blit.x, 5 + static_cast<int>(i) * 12) << i;
            EXPECT_EQ(blit.y, 7);
            EXPECT_EQ(blit.src, Rect(10 * test.cells[i], 0, 10, 20)) << i;
        }
    }
}

// Every character is 7 pixels wide; ascent 10, height 14. Drawn lines are recorded with their colour.
class FixedFont : public Font {
public:
    // An ascent of 10 in a height of 14 leaves a descent of 4, which the wrapped-height check
    // relies on.
    FixedFont() {
        ascent = 10;
        height = 14;
    }
    std::vector<std::string> lines;
    // Each wide character is 7 pixels, so "abcd" measures 28 and "abcde" measures 35.
    int MeasureString(const std::wstring& text) override { return 7 * static_cast<int>(text.size()); }
    // The red channel tells the calls apart. It is 0 when the graphics colour is left untouched, 9
    // for the shadow, 200 for the shadowed text and 255 after the red colour code.
    void DrawText(Graphics*, int x, int y, const std::wstring& text, const Color& color, const Rect&) override {
        lines.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(text.size()) + " " +
                        std::to_string(color.red));
    }
    // Uses the copy constructor, so a clone keeps the lines recorded so far.
    Font* Clone() override { return new FixedFont(*this); }
};

// WriteCenteredLine returns the drawn box. Its x is (width - text width) / 2 and its y is the
// baseline 40 minus the ascent 10, while DrawText itself gets the baseline y.
TEST(WidgetText, CenteredLinesAndTheirShadows) {
    BltRecorder screen(400, 100);
    Graphics g(&screen);
    FixedFont font;
    g.SetFont(&font);
    Widget widget;
    widget.width = 101;

    EXPECT_EQ(widget.WriteCenteredLine(&g, 40, L"abcd"), Rect(36, 30, 28, 14));  // (101 - 28) / 2 = 36
    widget.width = 20;
    EXPECT_EQ(widget.WriteCenteredLine(&g, 40, L"abcde"), Rect(-7, 30, 35, 14));  // -15 / 2 truncates to -7
    widget.width = 101;
    // The shadow is drawn first at (36 + 2, 40 - 3) = (38, 37) in colour 9, then the text at (36,
    // 40) in colour 200. The returned box is the union of both: it starts at y 30 - 3 = 27 and is
    // 28 + 2 = 30 wide and 14 + 3 = 17 high.
    EXPECT_EQ(widget.WriteCenteredLineShadowed(&g, 40, L"abcd", Color(200, 0, 0), Color(9, 9, 9), Point(2, -3)),
              Rect(36, 27, 30, 17));
    // The graphics object keeps the main text colour after the shadowed call.
    EXPECT_EQ(g.GetColor(), Color(200, 0, 0));
    EXPECT_THAT(font.lines, ElementsAre("36,40 4 0", "-7,40 5 0", "38,37 4 9", "36,40 4 200"));

    // With no font nothing is measured. The result is an empty box at the line's centre, 101 / 2 =
    // 50, on the baseline 40.
    Graphics noFont(&screen);
    EXPECT_EQ(widget.WriteCenteredLine(&noFont, 40, L"abcd"), Rect(50, 40, 0, 0));
}

// Colour codes such as ^ff0000^ take no width and change the drawing colour only while the call
// runs. The graphics writeColoredString flag is false again after each call.
TEST(WidgetText, ColourCodesAreHonouredForTheCallOnly) {
    BltRecorder screen(400, 100);
    Graphics g(&screen);
    FixedFont font;
    g.SetFont(&font);
    g.writeColoredString = false;
    Widget widget;

    // This call records no DrawText lines, yet it returns 28, the width of the four visible
    // characters only.
    EXPECT_EQ(widget.WriteStringJustified(&g, L"ab^ff0000^cd", 5, 40, -1, -1, false, 0, -1), 28);
    EXPECT_FALSE(g.writeColoredString);
    EXPECT_TRUE(font.lines.empty());

    // The first baseline of wrapped text is the top plus the ascent, 0 + 10. "cd" starts at 2 × 7
    // = 14 in red after the code, and 14, one line height, is returned.
    EXPECT_EQ(widget.WriteTextWrapped(&g, Rect(0, 0, 300, 100), L"ab^ff0000^cd", -1, -1), 14);
    EXPECT_FALSE(g.writeColoredString);
    EXPECT_THAT(font.lines, ElementsAre("0,10 2 0", "14,10 2 255"));

    // One line advance for the break: 10 (ascent) + 14 + 14 + 4 (descent) - 14.
    EXPECT_EQ(widget.GetTextWrappedHeight(&g, 300, L"a\nb", -1), 28);
}

// A screen image that only has a size; drawing into it does nothing.
class BlankScreen : public Image {
public:
    // The 800 x 600 size gives DrawScreen a screen-sized image in the overdraw test.
    BlankScreen() {
        width = 800;
        height = 600;
    }
};

class WidgetInManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpScreen(&manager); }

    EventLog log;
    // Built with a null argument; each test adds its own widgets.
    WidgetManager manager{nullptr};
};

// Hiding the widget under the pointer moves the pointer onto the screen widget behind it and marks
// the screen dirty. A second hide of an already hidden widget must change no flag and log nothing.
TEST_F(WidgetInManagerTest, HidingTwiceRepaintsOnceAndLeavesThePointer) {
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), button("button", &log, 10, 10, 50, 50);
    manager.AddWidget(&screen);
    manager.AddWidget(&button);
    // The pointer at (20, 20) lies inside the button's 10..60 box, so the button is under it
    // before the hide.
    manager.MouseMove(20, 20);
    // Flags and log are reset so the checks see only what SetVisible caused.
    screen.dirty = button.dirty = false;
    log.clear();

    button.SetVisible(false);
    EXPECT_TRUE(screen.dirty);  // what the button covered shows again
    // The screen gets the move at (20, 20) in its own coordinates, which equal screen coordinates
    // because it sits at (0, 0).
    EXPECT_THAT(log, ElementsAre("button:leave", "screen:enter", "screen:move 20,20"));
    screen.dirty = button.dirty = false;
    log.clear();
    button.SetVisible(false);
    EXPECT_FALSE(screen.dirty);
    EXPECT_FALSE(button.dirty);
    EXPECT_THAT(log, IsEmpty());
}

// Resizing to the rectangle a widget already has must leave every flag clean. Moving the button to
// (180, 180) gives it the box 180..230, which now holds the pointer at (200, 200). Both widgets
// then repaint and the pointer passes from screen to button.
TEST_F(WidgetInManagerTest, ResizeRepaintsOldAndNewAreaOnlyWhenSomethingChanged) {
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), button("button", &log, 10, 10, 50, 50);
    manager.AddWidget(&screen);
    manager.AddWidget(&button);
    manager.MouseMove(200, 200);
    screen.dirty = button.dirty = false;
    log.clear();

    button.ResizeToRect(Rect(10, 10, 50, 50));
    EXPECT_FALSE(screen.dirty);
    EXPECT_FALSE(button.dirty);

    button.Move(180, 180);  // now under the pointer
    EXPECT_TRUE(screen.dirty);
    EXPECT_TRUE(button.dirty);
    // The button receives the pointer at 200 - 180 = 20 on both axes, in its local coordinates.
    EXPECT_THAT(log, ElementsAre("screen:leave", "button:enter", "button:move 20,20"));
}

// Moving a widget under another one, or showing it again after a hidden frame, must repaint what is drawn
// over its new area too.
TEST_F(WidgetInManagerTest, MovedOrShownWidgetRepaintsWhatLiesAboveIt) {
    // Assigned so DrawScreen has a screen-sized image to draw into.
    BlankScreen screenImage;
    manager.screenImage = &screenImage;
    // The hud is added after the sprite and drawn after it, so it lies above.
    RecordingWidget sprite("sprite", &log, 0, 0, 20, 20), hud("hud", &log, 100, 100, 50, 50);
    manager.AddWidget(&sprite);
    manager.AddWidget(&hud);
    manager.DrawScreen();

    // At (120, 120) the 20 x 20 sprite covers 120..140, inside the hud's 100..150. The hud, drawn
    // over that area, must be marked dirty too.
    sprite.Move(120, 120);
    EXPECT_TRUE(hud.dirty);
    manager.DrawScreen();

    sprite.SetVisible(false);
    manager.DrawScreen();
    // Cleared by hand so the next check shows that showing the sprite again marks the hud.
    hud.dirty = false;
    sprite.SetVisible(true);
    EXPECT_TRUE(sprite.dirty);
    EXPECT_TRUE(hud.dirty);
    log.clear();
    manager.DrawScreen();
    // Widgets are drawn in the order they were added.
    EXPECT_THAT(log, ElementsAre("sprite:draw", "hud:draw"));
}

// A child's position is relative to its parent. The knob at (20, 30) inside the panel at (100,
// 100) sits at (120, 130) on screen.
TEST_F(WidgetInManagerTest, AbsolutePositionAndDragCoordinatesOfNestedWidgets) {
    RecordingWidget panel("panel", &log, 100, 100, 300, 300), knob("knob", &log, 20, 30, 40, 40);
    panel.AddWidget(&knob);
    manager.AddWidget(&panel);
    EXPECT_EQ(knob.GetAbsolutePosition().x, 120);
    EXPECT_EQ(knob.GetAbsolutePosition().y, 130);

    // The move comes first so the knob is under the pointer when the button goes down. (125, 135)
    // is inside the knob's box of 120..160 by 130..170.
    manager.MouseMove(125, 135);
    manager.MouseDown(125, 135, 1);
    manager.MouseMove(140, 150);
    // The drag at (140, 150) reaches the knob as 140 - 120 = 20 and 150 - 130 = 20, relative to
    // its own origin.
    EXPECT_EQ(log.back(), "knob:drag 20,20");
    manager.MouseUp(140, 150, 1);
}

}  // namespace
}  // namespace Vorn::Testing
