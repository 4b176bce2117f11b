/*
 * Drives a WidgetManager with scripted input, key and focus calls and draw passes, then checks the
 * events RecordingWidgets log (in widget-local coordinates) alongside the manager's state fields.
 * Play feeds an Input script to the mouse entry points in order. The fixture sets the screen up
 * with SetUpScreen, and its Add clears the log so expectations start after the widgets have
 * joined. Separate tests cover window-to-logical mapping, the dirty redraw pass with its drawn
 * area, overlay priorities, clip translation, and the application services installed globally
 * through SetWidgetAppServices, which the last test restores to defaults.
 */
#include <functional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordingWidget.h"
#include "engine/widgets/WidgetAppServices.h"

namespace Vorn::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One input event of a script.
struct Input {
    // code is the button for Down and Up; Move and Exit ignore it.
    enum Kind { Move, Down, Up, Exit } kind;
    int x;
    int y;
    int code = 0;
};

void Play(WidgetManager* manager, const std::vector<Input>& script) {
    for (const Input& input : script) {
        switch (input.kind) {
            case Input::Move: manager->MouseMove(input.x, input.y); break;
            case Input::Down: manager->MouseDown(input.x, input.y, input.code); break;
            case Input::Up: manager->MouseUp(input.x, input.y, input.code); break;
            case Input::Exit: manager->MouseExit(input.x, input.y); break;
        }
    }
}

class WidgetManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpScreen(&manager); }

    // Clearing after the adds keeps any events logged while adding out of the expectations.
    void Add(std::initializer_list<RecordingWidget*> widgets) {
        for (RecordingWidget* widget : widgets) {
            manager.AddWidget(widget);
        }
        log.clear();
    }

    EventLog log;
    WidgetManager manager{nullptr};
};

// panel sits at (100,100) and button at (10,20) inside it, so button is at (110,120) on screen and
// 115,125 is 5,5 in button; panel gets no enter while button is under the pointer. A repeated
// position logs no second move. At 105,105 the pointer has left button but is still in panel
// (5,5). lone at (400,100) sees 420,110 as 20,10. Exit leaves lone and clears the hover state.
TEST_F(WidgetManagerTest, PointerScriptsGiveEnterMoveLeaveInWidgetCoordinates) {
    RecordingWidget panel("panel", &log, 100, 100, 200, 200), button("button", &log, 10, 20, 30, 30),
        lone("lone", &log, 400, 100, 50, 50);
    panel.AddWidget(&button);
    Add({&panel, &lone});

    Play(&manager, {{Input::Move, 115, 125}, {Input::Move, 115, 125}, {Input::Move, 116, 125},
                    {Input::Move, 105, 105}, {Input::Move, 420, 110}, {Input::Exit, 0, 0}});
    EXPECT_THAT(log, ElementsAre("button:enter", "button:move 5,5", "button:move 6,5", "button:leave", "panel:enter",
                                 "panel:move 5,5", "panel:leave", "lone:enter", "lone:move 20,10", "lone:leave"));
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_FALSE(manager.mouseIn);
}

// Pressed at 10,10 in button, the pointer leaves at x 100. The widget keeps getting drags while
// outside (90,10, then leave, then 100,10) and enters again on coming back to x 30, which is local
// 20.
TEST_F(WidgetManagerTest, DraggingOffAndBackOntoAPressedWidget) {
    RecordingWidget button("button", &log, 10, 10, 50, 50);
    Add({&button});

    Play(&manager, {{Input::Move, 20, 20}, {Input::Down, 20, 20, 1}, {Input::Move, 100, 20}, {Input::Move, 110, 20},
                    {Input::Move, 30, 20}, {Input::Up, 30, 20, 1}});
    EXPECT_THAT(log, ElementsAre("button:enter", "button:move 10,10", "button:down 10,10 1", "button:drag 90,10",
                                 "button:leave", "button:drag 100,10", "button:drag 20,10", "button:enter",
                                 "button:up 20,10 1"));
    EXPECT_FALSE(button.isDown);
    EXPECT_TRUE(button.isOver);
}

// After a press on a and a second press over b, a keeps the capture and gets the second press at
// 110,10, relative to a at (10,10); heldButtons 3 covers both presses.
TEST_F(WidgetManagerTest, CaptureLastsUntilBothButtonsAreReleased) {
    RecordingWidget a("a", &log, 10, 10, 50, 50), b("b", &log, 100, 10, 50, 50);
    Add({&a, &b});

    Play(&manager, {{Input::Move, 20, 20}, {Input::Down, 20, 20, 1}, {Input::Move, 120, 20}, {Input::Down, 120, 20, -1}});
    EXPECT_EQ(manager.capturedWidget, &a);
    EXPECT_EQ(manager.heldButtons, 3);
    EXPECT_EQ(log.back(), "a:down 110,10 -1");  // the second press goes to the holder, relative to it

    log.clear();
    // Releasing one of the two buttons keeps the capture.
    Play(&manager, {{Input::Up, 120, 20, 1}});
    EXPECT_EQ(manager.capturedWidget, &a);
    EXPECT_THAT(log, ElementsAre("a:up 110,10 1"));

    log.clear();
    // The last release frees the capture; the pointer then belongs to b at 125 (local 25), and the
    // move to 130 follows.
    Play(&manager, {{Input::Up, 125, 20, -1}, {Input::Move, 130, 20}});
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_EQ(manager.heldButtons, 0);
    EXPECT_THAT(log, ElementsAre("a:up 115,10 -1", "b:move 25,10", "b:move 30,10"));
}

// Both passes hold buttons 1 and 3 on a focused a and then take a away; the manager reports leave,
// one release per held button and blur, and clears all of its pointers.
TEST_F(WidgetManagerTest, RemovingOrDisablingTheCapturedWidgetReleasesItsButtons) {
    for (const bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disabled" : "removed");
        RecordingWidget a("a", &log, 10, 10, 50, 50);
        Add({&a});
        manager.SetFocus(&a);
        Play(&manager, {{Input::Move, 20, 20}, {Input::Down, 20, 20, 1}, {Input::Down, 20, 20, 3}});
        log.clear();
        if (disable) {
            a.SetDisabled(true);
        } else {
            manager.RemoveWidget(&a);
        }
        EXPECT_THAT(log, ElementsAre("a:leave", "a:up 10,10 1", "a:up 10,10 3", "a:blur"));
        EXPECT_EQ(manager.capturedWidget, nullptr);
        EXPECT_EQ(manager.overWidget, nullptr);
        EXPECT_EQ(manager.focusWidget, nullptr);
        EXPECT_EQ(manager.heldButtons, 0);
        // The physical releases still arrive after the synthesised ones.
        Play(&manager, {{Input::Up, 20, 20, 1}, {Input::Up, 20, 20, 3}});
        // In the disabled pass a is still a child, so it is detached before it leaves scope; in
        // the removed pass it is already out.
        manager.RemoveWidget(&a);
    }
}

// screen lies under button, yet the disabled button keeps every event from reaching it. Enabling
// it with the pointer still at 20,20 logs enter and a move at 10,10 without any new input.
TEST_F(WidgetManagerTest, DisabledWidgetSwallowsClicksAndEnablingEntersAtOnce) {
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), button("button", &log, 10, 10, 50, 50);
    Add({&screen, &button});
    button.SetDisabled(true);

    Play(&manager, {{Input::Move, 20, 20}, {Input::Down, 20, 20, 1}, {Input::Up, 20, 20, 1}});
    EXPECT_THAT(log, IsEmpty());

    button.SetDisabled(false);
    EXPECT_THAT(log, ElementsAre("button:enter", "button:move 10,10"));
}

// picky fully covers under. Its HitTest accepts only x below 10 and its insets trim the lower
// half, so 5,5 hits picky, while 20,5 and 5,60 fall through to under. 100,5 lies past both right
// edges, which are exclusive.
TEST_F(WidgetManagerTest, HitTestAndInsetsNarrowTheHitArea) {
    struct Picky : RecordingWidget {
        using RecordingWidget::RecordingWidget;
        bool HitTest(int mx, int) override { return mx < 10; }
    };
    RecordingWidget under("under", &log, 0, 0, 100, 100);
    Picky picky("picky", &log, 0, 0, 100, 100);
    picky.mouseInsets = Insets(0, 0, 0, 50);
    Add({&under, &picky});
    struct Case {
        int x, y;
        const char* expected;
    };
    for (const Case& test : {Case{5, 5, "picky"}, Case{20, 5, "under"}, Case{5, 60, "under"}, Case{100, 5, nullptr}}) {
        Widget* found = manager.GetWidgetAt(test.x, test.y, nullptr, nullptr);
        const std::string name = found ? static_cast<RecordingWidget*>(found)->name : "nothing";
        EXPECT_EQ(name, test.expected ? test.expected : "nothing") << test.x << "," << test.y;
    }
}

// screen is hovered and focused before dialog becomes modal; adding the layer makes screen leave
// and blurs it.
TEST_F(WidgetManagerTest, ModalLayerBlocksWhatLiesBelowAndRestoresFocus) {
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), dialog("dialog", &log, 300, 200, 200, 100),
        ok("ok", &log, 10, 10, 50, 20);
    dialog.AddWidget(&ok);
    Add({&screen, &dialog});
    manager.SetFocus(&screen);
    Play(&manager, {{Input::Move, 10, 10}});
    log.clear();

    manager.AddBaseModalDefault(&dialog);
    EXPECT_THAT(log, ElementsAre("screen:leave", "screen:blur"));
    EXPECT_EQ(manager.focusWidget, nullptr);

    log.clear();
    // The press at 10,10 on screen goes nowhere, while ok at (310,210) on screen sees 315,215 as
    // 5,5.
    Play(&manager, {{Input::Down, 10, 10, 1}, {Input::Up, 10, 10, 1}, {Input::Move, 315, 215}, {Input::Down, 315, 215, 1}});
    EXPECT_THAT(log, ElementsAre("ok:enter", "ok:move 5,5", "ok:down 5,5 1"));
    Play(&manager, {{Input::Up, 315, 215, 1}});

    log.clear();
    manager.RemoveBaseModal(&screen);  // not the top layer
    EXPECT_EQ(manager.baseModalWidget, &dialog);
    // Removing the top layer gives the saved focus back to screen.
    manager.RemoveBaseModal(&dialog);
    EXPECT_THAT(log, ElementsAre("screen:focus"));
    EXPECT_EQ(manager.focusWidget, &screen);
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    EXPECT_TRUE(manager.modalStack.empty());
}

// A -1 press is held on screen at 12,10. A modal layer ends it with leave and then up;
// ReleaseMouseCapture ends it with up only, since the pointer still hovers screen.
TEST_F(WidgetManagerTest, ModalLayerOrReleaseEndsAHeldPress) {
    for (const bool byModalLayer : {true, false}) {
        SCOPED_TRACE(byModalLayer ? "modal layer" : "release");
        RecordingWidget screen("screen", &log, 0, 0, 800, 600), dialog("dialog", &log, 300, 200, 200, 100);
        Add({&screen, &dialog});
        Play(&manager, {{Input::Move, 10, 10}, {Input::Down, 10, 10, -1}, {Input::Move, 12, 10}});
        log.clear();
        if (byModalLayer) {
            manager.AddBaseModalDefault(&dialog);
        } else {
            manager.ReleaseMouseCapture();
        }
        const std::vector<std::string> expected =
            byModalLayer ? std::vector<std::string>{"screen:leave", "screen:up 12,10 -1"}
                         : std::vector<std::string>{"screen:up 12,10 -1"};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(manager.capturedWidget, nullptr);
        EXPECT_EQ(manager.heldButtons, 0);
        EXPECT_FALSE(screen.isDown);
        // This cleanup runs for both passes; in the release pass dialog never became modal.
        manager.RemoveBaseModal(&dialog);
        manager.RemoveAllWidgets(false, false);
    }
}

// screen has the focus under the first layer and first under the second, so each layer records
// what lay beneath it.
TEST_F(WidgetManagerTest, ModalStackUnwindsOneLayerOrPastADetachedOne) {
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), first("first", &log, 100, 100, 100, 100),
        second("second", &log, 150, 150, 100, 100);
    Add({&screen, &first, &second});
    manager.SetFocus(&screen);
    manager.AddBaseModalDefault(&first);
    manager.SetFocus(&first);
    manager.AddBaseModalDefault(&second);

    // Normal case: one layer at a time, the previous modal widget and its focus come back.
    manager.RemoveBaseModal(&second);
    EXPECT_EQ(manager.baseModalWidget, &first);
    EXPECT_EQ(manager.focusWidget, &first);
    EXPECT_EQ(manager.modalStack.size(), 1u);

    // The first layer's widget disappears while a second layer rests on it: both layers go together.
    manager.AddBaseModalDefault(&second);
    // Removing first nulls the saved modal widget and the saved focus in the layer resting on it.
    manager.RemoveWidget(&first);
    EXPECT_EQ(manager.modalStack.back().prevBaseModalWidget, nullptr);
    EXPECT_EQ(manager.modalStack.back().prevFocusWidget, nullptr);
    log.clear();
    // Removing second then pops the first layer too, restoring screen's focus and clearing the
    // mask on the widgets below.
    manager.RemoveBaseModal(&second);
    EXPECT_TRUE(manager.modalStack.empty());
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    EXPECT_EQ(manager.belowModalFlagsMod.removeFlags, 0);
    EXPECT_EQ(manager.focusWidget, &screen);
    EXPECT_THAT(log, ElementsAre("screen:focus"));
}

// Keys, chars and the wheel go to field, which has the focus, even though the pointer rests on
// other.
TEST_F(WidgetManagerTest, KeysGoToTheFocusWidgetAndAreReleasedOnDeactivation) {
    RecordingWidget field("field", &log, 0, 0, 100, 20), other("other", &log, 0, 100, 100, 100),
        tabTarget("tabTarget", &log);
    Add({&field, &other, &tabTarget});
    manager.defaultTabWidget = &tabTarget;
    manager.SetFocus(&field);
    Play(&manager, {{Input::Move, 10, 150}});
    log.clear();

    manager.KeyDown(16);
    manager.KeyDown(65);
    manager.KeyChar(L'A');
    manager.MouseWheel(-2);  // the wheel follows the focus, not the pointer
    manager.KeyDown(300);    // outside the key table: delivered, not recorded
    EXPECT_THAT(log, ElementsAre("field:key+16", "field:key+65", "field:char 65", "field:wheel -2", "field:key+300"));

    log.clear();
    // Losing app focus releases each held key and blurs field while keeping it as the focus; the
    // second call finds nothing left to release.
    manager.AppLostFocus();
    manager.AppLostFocus();
    EXPECT_THAT(log, ElementsAre("field:key-16", "field:key-65", "field:blur"));
    EXPECT_EQ(manager.focusWidget, &field);
    EXPECT_FALSE(manager.IsKeyDown(65));

    log.clear();
    // Regaining app focus refocuses field. The key-up for 9, which was never pressed here, adds
    // nothing to the log.
    manager.AppGotFocus();
    manager.KeyDown(17);
    manager.KeyChar(L'\t');  // Ctrl+Tab goes to the default Tab widget
    manager.KeyUp(9);
    EXPECT_THAT(log, ElementsAre("field:focus", "field:key+17", "tabTarget:char 9"));
}

TEST_F(WidgetManagerTest, TabNavigationFollowsTheLinks) {
    RecordingWidget a("a", &log), b("b", &log), c("c", &log);
    Add({&a, &b, &c});
    // a and b are linked both ways, while c has no links.
    a.tabNext = &b;
    b.tabPrev = &a;
    manager.SetFocus(&a);
    manager.KeyDown(9);
    EXPECT_EQ(manager.focusWidget, &b);
    manager.KeyDown(9);  // no tabNext: the focus stays
    EXPECT_EQ(manager.focusWidget, &b);
    // With 16 held, 9 follows tabPrev instead of tabNext.
    manager.KeyDown(16);
    manager.KeyDown(9);
    EXPECT_EQ(manager.focusWidget, &a);
    RecordingWidget detached("detached", &log);
    manager.SetFocus(&detached);  // not in this tree
    // The focus is dropped rather than left on b.
    EXPECT_EQ(manager.focusWidget, nullptr);
}

// A press inside popup keeps it. A press outside removes it from the tree and clears popupWidget,
// and screen, under the pointer, still gets the click.
TEST_F(WidgetManagerTest, PopupIsRemovedByAPressOutsideIt) {
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), popup("popup", &log, 100, 100, 50, 50);
    Add({&screen, &popup});
    manager.popupWidget = &popup;
    Play(&manager, {{Input::Down, 120, 120, 1}, {Input::Up, 120, 120, 1}});
    EXPECT_TRUE(manager.ContainsWidget(&popup));
    Play(&manager, {{Input::Down, 10, 10, 1}, {Input::Up, 10, 10, 1}});
    EXPECT_FALSE(manager.ContainsWidget(&popup));
    EXPECT_EQ(manager.popupWidget, nullptr);
    EXPECT_EQ(log.back(), "screen:up 10,10 1");
}

// A window twice the logical size halves positions, so 799 and 1199 give 399 and 599. With logical
// (80,0,640,600) in a 1280-wide window, x 640 maps to 80 + 640 * 640 / 1280 = 400. A window offset
// of (100,50) is subtracted first.
TEST(WidgetManagerMapping, WindowPositionsMapToLogicalCoordinates) {
    struct Case {
        Rect logical;
        Rect window;
        int inX, inY, outX, outY;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, {0, 0, 800, 600}, 123, 456, 123, 456},
        {{0, 0, 800, 600}, {0, 0, 1600, 1200}, 799, 1199, 399, 599},
        {{80, 0, 640, 600}, {0, 0, 1280, 600}, 640, 300, 400, 300},
        {{0, 0, 800, 600}, {100, 50, 800, 600}, 100, 50, 0, 0},
        {{0, 0, 800, 600}, {0, 0, 1600, 1200}, -3, -3, -1, -1},  // integer division truncates toward zero
        {{0, 0, 800, 600}, {0, 0, 0, 0}, 17, 23, 17, 23},          // no mapping yet: positions stay
    };
    for (const Case& test : cases) {
        WidgetManager manager(nullptr);
        manager.SetScreenMapping(test.logical, test.window);
        int x = test.inX;
        int y = test.inY;
        manager.MapMouseToLogical(&x, &y);
        EXPECT_EQ(x, test.outX) << test.inX;
        EXPECT_EQ(y, test.outY) << test.inY;
    }
    // The logical size comes out as 800 by 600 here, not the 640 by 580 of the logical rect.
    WidgetManager manager(nullptr);
    manager.SetScreenMapping(Rect(80, 10, 640, 580), Rect(0, 0, 1024, 768));
    EXPECT_EQ(manager.width, 800);
    EXPECT_EQ(manager.height, 600);
}

// A screen image that only has a size; drawing into it does nothing.
class BlankScreen : public Image {
public:
    // Only the size is set; drawn areas are cut against these 800 by 600.
    BlankScreen() {
        width = 800;
        height = 600;
    }
};

// Newly added widgets are all drawn on the first pass, and a dirty top-level widget takes its
// visible children along, skipping hidden. A pass with nothing dirty returns false and draws
// nothing, and marking badge redraws only badge.
TEST_F(WidgetManagerTest, ScreenDrawRedrawsDirtyTopLevelWidgetsWithTheirSubtree) {
    BlankScreen screenImage;
    manager.screenImage = &screenImage;
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), label("label", &log, 10, 10, 50, 20),
        hidden("hidden", &log, 0, 0, 10, 10), badge("badge", &log, 700, 500, 50, 50);
    screen.AddWidget(&label);
    screen.AddWidget(&hidden);
    hidden.visible = false;
    Add({&screen, &badge});

    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_THAT(log, ElementsAre("screen:draw", "label:draw", "badge:draw"));

    log.clear();
    EXPECT_FALSE(manager.DrawScreen());
    EXPECT_THAT(log, IsEmpty());

    badge.MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_THAT(log, ElementsAre("badge:draw"));
    // No Graphics is left current once the pass ends.
    EXPECT_EQ(manager.currentGraphics, nullptr);
}

// What the draw pass reports as drawn, for presenting only that: the rectangles of the widgets drawn, cut
// to the screen, widened where a widget draws unclipped or sets a wider clip; unknown after overlays.
TEST_F(WidgetManagerTest, DrawnAreaBoundsWhatThePassCouldReach) {
    BlankScreen screenImage;
    manager.screenImage = &screenImage;
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), badge("badge", &log, 700, 500, 50, 50),
        tag("tag", &log, 100, 40, 30, 20), corner("corner", &log, 780, 590, 40, 40);
    Add({&screen, &badge, &tag, &corner});
    Rect area;
    // The first pass reports the whole screen because screen is drawn; a pass that draws nothing
    // still reports an area, an empty one.
    EXPECT_FALSE(manager.TakeDrawnArea(&area)) << "nothing known before the first pass";
    manager.DrawScreen();
    EXPECT_TRUE(manager.TakeDrawnArea(&area));
    EXPECT_EQ(area, Rect(0, 0, 800, 600));

    EXPECT_FALSE(manager.DrawScreen());
    EXPECT_TRUE(manager.TakeDrawnArea(&area));
    EXPECT_EQ(area.width * area.height, 0);

    // The cases run in order on the same widgets, so each before() leaves tag changed for the
    // cases after it.
    struct Case {
        const char* what;
        std::vector<RecordingWidget*> dirty;
        std::function<void()> before;
        Rect expected;
    };
    // badge (700..750, 500..550) and tag (100..130, 40..60) unite to (100,40,650,510). corner
    // (780..820, 590..630) is cut to 800 by 600, leaving 20 by 10. A clip set inside tag at
    // (100,40) starts at x 90, wider than tag itself.
    const std::vector<Case> cases = {
        {"one widget", {&badge}, nullptr, Rect(700, 500, 50, 50)},
        {"two widgets", {&badge, &tag}, nullptr, Rect(100, 40, 650, 510)},
        {"cut to the screen", {&corner}, nullptr, Rect(780, 590, 20, 10)},
        {"unclipped", {&tag}, [&] { tag.clipToBounds = false; }, Rect(0, 0, 800, 600)},
        {"wider clip set while drawing",
         {&tag},
         [&] {
             tag.clipToBounds = true;
             tag.onDraw = [](Graphics* g) { g->SetClipRect(-10, 0, 50, 100); };
         },
         Rect(90, 40, 50, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) {
            c.before();
        }
        for (RecordingWidget* w : c.dirty) {
            w->MarkDirty();
        }
        EXPECT_TRUE(manager.DrawScreen());
        ASSERT_TRUE(manager.TakeDrawnArea(&area));
        EXPECT_EQ(area, c.expected);
    }

    // Two passes before a present: the area covers both.
    badge.MarkDirty();
    manager.DrawScreen();
    corner.MarkDirty();
    manager.DrawScreen();
    ASSERT_TRUE(manager.TakeDrawnArea(&area));
    EXPECT_EQ(area, Rect(700, 500, 100, 100));

    // This replaces the clip-setting draw left by the last case.
    tag.onDraw = [&](Graphics*) { tag.DeferOverlay(3); };
    tag.MarkDirty();
    manager.DrawScreen();
    EXPECT_FALSE(manager.TakeDrawnArea(&area)) << "an overlay draws anywhere";
}

// Trace: screen defers overlays 7 and 0. Before dialog (priority 1), the pending 0 is drawn;
// before top (priority 2), dialog's 1 is drawn; 7 is above every widget and waits until the end.
TEST_F(WidgetManagerTest, OverlaysAreDrawnAtTheirPriority) {
    BlankScreen screenImage;
    manager.screenImage = &screenImage;
    RecordingWidget screen("screen", &log, 0, 0, 800, 600), dialog("dialog", &log, 100, 100, 200, 100),
        top("top", &log, 0, 0, 10, 10);
    dialog.priority = 1;
    top.priority = 2;
    Add({&screen, &dialog, &top});
    screen.onDraw = [&](Graphics*) {
        screen.DeferOverlay(7);
        screen.DeferOverlay(0);
    };
    dialog.onDraw = [&](Graphics*) { dialog.DeferOverlay(1); };

    manager.DrawScreen();
    // Pending overlays are drawn before a widget of a higher priority; the rest after everything.
    EXPECT_THAT(log, ElementsAre("screen:draw", "screen:overlay 0", "dialog:draw", "dialog:overlay 1", "top:draw",
                                 "screen:overlay 7"));
    // The pass leaves no overlay pending.
    EXPECT_EQ(manager.lowestOverlayPriority, WidgetManager::NO_OVERLAY);
    EXPECT_TRUE(manager.deferredOverlays.empty());
}

// item at (150,20) inside panel at (100,50) is translated to 250,70.
TEST_F(WidgetManagerTest, DrawWalkClipsAndTranslatesChildren) {
    BlankScreen screenImage;
    manager.screenImage = &screenImage;
    manager.SetScreenMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    RecordingWidget panel("panel", &log, 100, 50, 200, 100), item("item", &log, 150, 20, 100, 100);
    panel.AddWidget(&item);
    Add({&panel});
    Rect itemClip;
    float itemX = 0, itemY = 0;
    item.onDraw = [&](Graphics* g) {
        itemClip = g->clipRect;
        itemX = g->transX;
        itemY = g->transY;
    };
    manager.DrawScreen();
    EXPECT_EQ(itemX, 250);
    EXPECT_EQ(itemY, 70);
    // The panel's clip (100,50)-(300,150) cut with the item's (250,70)-(350,170).
    EXPECT_EQ(itemClip, Rect(250, 70, 50, 80));
}

}  // namespace
}  // namespace Vorn::Testing

namespace Vorn::Testing {
namespace {

// What the widget system asked of the application, through the installed services.
struct ServiceCalls {
    // The members are static so that the service functions, which receive no test object, can
    // still record; the shared log is cleared before use.
    static inline std::vector<std::string> calls;
    static inline bool is3D = false;
    static void SetCursor(VornAppBase*, int kind) { calls.push_back("cursor " + std::to_string(kind)); }
    static bool Is3D(VornAppBase*) { return is3D; }
    static bool Lock(Image*) {
        calls.push_back("lock");
        return true;
    }
    static void Unlock(Image*) { calls.push_back("unlock"); }
};

// Hovering link asks for cursor 1, and leaving it asks for cursor 0; the draw runs between lock
// and unlock. With Is3D reporting true, the draw sees fastStretch off and linearBlend on.
TEST(WidgetManagerServices, CursorScreenLockAnd3DComeFromTheApplication) {
    WidgetAppServices services;
    services.setCursor = &ServiceCalls::SetCursor;
    services.is3DAccelerated = &ServiceCalls::Is3D;
    services.lockScreenImage = &ServiceCalls::Lock;
    services.unlockScreenImage = &ServiceCalls::Unlock;
    // The services are global, so the test restores the defaults at its end.
    SetWidgetAppServices(services);
    ServiceCalls::calls.clear();
    ServiceCalls::is3D = true;

    int appStandIn = 0;  // only passed through, never looked into
    EventLog log;
    WidgetManager manager(reinterpret_cast<VornAppBase*>(&appStandIn));
    SetUpScreen(&manager);
    BlankScreen screenImage;
    manager.screenImage = &screenImage;
    RecordingWidget link("link", &log, 0, 0, 50, 20);
    link.wantsHandCursor = true;
    bool fastStretch = true;
    bool linearBlend = false;
    link.onDraw = [&](Graphics* g) {
        fastStretch = g->fastStretch;
        linearBlend = g->linearBlend;
        ServiceCalls::calls.push_back("draw");
    };
    manager.AddWidget(&link);

    manager.MouseMove(10, 10);
    manager.MouseMove(100, 100);
    manager.DrawScreen();
    EXPECT_EQ(ServiceCalls::calls, (std::vector<std::string>{"cursor 1", "cursor 0", "lock", "draw", "unlock"}));
    EXPECT_FALSE(fastStretch);
    EXPECT_TRUE(linearBlend);
    // With nothing dirty the screen is not locked: a lock for writing counts as a change of the screen.
    ServiceCalls::calls.clear();
    manager.DrawScreen();
    EXPECT_TRUE(ServiceCalls::calls.empty());

    // With default services, no further calls reach ServiceCalls.
    SetWidgetAppServices(WidgetAppServices());
    ServiceCalls::calls.clear();
    manager.MouseMove(10, 10);  // no services installed: nothing is asked
    EXPECT_TRUE(ServiceCalls::calls.empty());
    // This detaches link before it leaves scope.
    manager.RemoveWidget(&link);
}

}  // namespace
}  // namespace Vorn::Testing
