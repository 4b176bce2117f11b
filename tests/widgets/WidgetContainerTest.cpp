/*
 * Checks how a WidgetContainer orders its children in zOrder bands, how IsBelow reads the draw
 * order, how WidgetManager::UpdateFrame walks a tree that changes under it, how dirty marking
 * spreads between top-level widgets, and how RemoveAllWidgets tears a tree down. Each test wires
 * RecordingWidgets to a shared EventLog, which collects "name:event" strings, and uses ChildNames
 * to read the child order. Tests on a WidgetManager end with RemoveAllWidgets(false, false), which
 * detaches the stack widgets before they are destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "RecordingWidget.h"

namespace Vorn::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// a and c share the default band 0 and b is in band 5, so b stays last whatever the call order:
// adding gives a, c, b, and the moves below only shift a widget within its own band.
TEST(WidgetZOrder, BandsKeepInsertionOrderAndWinOverPlacement) {
    EventLog log;
    WidgetContainer root;
    RecordingWidget a("a", &log), b("b", &log), c("c", &log);
    b.zOrder = 5;
    root.AddWidget(&a);
    root.AddWidget(&b);
    root.AddWidget(&c);
    root.AddWidget(&a);  // already a child: nothing changes
    EXPECT_THAT(ChildNames(root), ElementsAre("a", "c", "b"));

    // BringToFront puts a at the top of band 0, just under b.
    root.BringToFront(&a);
    EXPECT_THAT(ChildNames(root), ElementsAre("c", "a", "b"));
    // b is alone in band 5, so SendToBack leaves the order as it is.
    root.SendToBack(&b);
    EXPECT_THAT(ChildNames(root), ElementsAre("c", "a", "b"));
    root.SendToBack(&a);
    EXPECT_THAT(ChildNames(root), ElementsAre("a", "c", "b"));
    // b:reordered is logged even though its SendToBack moved nothing, while the repeated add of a
    // logged no event at all.
    EXPECT_THAT(log, ElementsAre("a:reordered", "b:reordered", "a:reordered"));

    RecordingWidget stranger("x", &log);
    log.clear();
    // stranger was never added, so neither call changes the order or logs anything.
    root.BringToFront(&stranger);
    root.PlaceAbove(&stranger, &a);
    EXPECT_THAT(ChildNames(root), ElementsAre("a", "c", "b"));
    EXPECT_THAT(log, IsEmpty());
}

// Bands here are low at -1, w and other at 0, and high and top at 5; adding low last still puts it
// at the bottom.
TEST(WidgetZOrder, PlaceAboveAndBelowStayInsideTheWidgetsBand) {
    EventLog log;
    WidgetContainer root;
    RecordingWidget low("low", &log), w("w", &log), other("other", &log), high("high", &log), top("top", &log);
    low.zOrder = -1;
    high.zOrder = 5;
    top.zOrder = 5;
    for (RecordingWidget* widget : {&w, &other, &high, &top, &low}) {
        root.AddWidget(widget);
    }
    EXPECT_THAT(ChildNames(root), ElementsAre("low", "w", "other", "high", "top"));

    root.PlaceAbove(&w, &high);  // the reference is in a higher band: w goes to the top of its own band
    EXPECT_THAT(ChildNames(root), ElementsAre("low", "other", "w", "high", "top"));
    // Both are in the same band, so w lands directly below other.
    root.PlaceBelow(&w, &other);
    EXPECT_THAT(ChildNames(root), ElementsAre("low", "w", "other", "high", "top"));
    // Within band 5, top moves directly below high.
    root.PlaceBelow(&top, &high);
    EXPECT_THAT(ChildNames(root), ElementsAre("low", "w", "other", "top", "high"));
    root.PlaceBelow(&high, &low);  // the reference is in a lower band: bottom of its own band
    EXPECT_THAT(ChildNames(root), ElementsAre("low", "w", "other", "high", "top"));
    // low is alone in band -1, so going to the top of its band changes nothing.
    root.PlaceAbove(&low, &top);
    EXPECT_THAT(ChildNames(root), ElementsAre("low", "w", "other", "high", "top"));
}

// The draw order puts a parent before its children, and a whole subtree before the siblings added
// after it.
TEST(WidgetZOrder, IsBelowFollowsTheDrawOrder) {
    EventLog log;
    WidgetContainer root;
    RecordingWidget parent("p", &log), child("c", &log), sibling("s", &log), stranger("x", &log);
    parent.AddWidget(&child);
    root.AddWidget(&parent);
    root.AddWidget(&sibling);

    EXPECT_TRUE(root.IsBelow(&parent, &child));
    EXPECT_TRUE(root.IsBelow(&child, &sibling));
    EXPECT_FALSE(root.IsBelow(&sibling, &child));
    // A widget outside the tree, or a null pointer, never compares as below.
    EXPECT_FALSE(root.IsBelow(&stranger, &child));
    EXPECT_FALSE(root.IsBelow(nullptr, &stranger));
}

// Update walk: removal and reordering from inside an update.
TEST(WidgetUpdateWalk, ChildrenMayRemoveOrReorderDuringTheWalk) {
    // Each case runs one action from inside a's first update and lists, in order, the updates the
    // walk still makes.
    struct Case {
        const char* name;
        std::function<void(WidgetManager&, RecordingWidget&, RecordingWidget&)> firstUpdate;
        std::vector<std::string> expected;
    };
    // Removing a or moving it to the front still leaves b and c updated; removing b, or sending it
    // to the back so that it now sits before a, means the walk never reaches b.
    const std::vector<Case> cases = {
        {"removes itself", [](WidgetManager& m, RecordingWidget& a, RecordingWidget&) { m.RemoveWidget(&a); },
         {"a:update", "b:update", "c:update"}},
        {"removes the next sibling", [](WidgetManager& m, RecordingWidget&, RecordingWidget& b) { m.RemoveWidget(&b); },
         {"a:update", "c:update"}},
        {"moves itself to the front", [](WidgetManager& m, RecordingWidget& a, RecordingWidget&) { m.BringToFront(&a); },
         {"a:update", "b:update", "c:update"}},
        {"moves the next sibling to the back",
         [](WidgetManager& m, RecordingWidget&, RecordingWidget& b) { m.SendToBack(&b); }, {"a:update", "c:update"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EventLog log;
        WidgetManager manager(nullptr);
        RecordingWidget a("a", &log), b("b", &log), c("c", &log);
        for (RecordingWidget* widget : {&a, &b, &c}) {
            manager.AddWidget(widget);
        }
        // fired limits the action to a single run, so a later update of a cannot repeat it.
        bool fired = false;
        a.onUpdate = [&] {
            if (!fired) {
                fired = true;
                test.firstUpdate(manager, a, b);
            }
        };
        log.clear();
        manager.UpdateFrame();
        // Reorder events are dropped because the comparison covers updates only.
        std::erase(log, "a:reordered");
        std::erase(log, "b:reordered");
        EXPECT_EQ(log, test.expected);
        manager.RemoveAllWidgets(false, false);
    }
}

// A hidden widget still updates. Once dialog is the base modal with UPDATE masked below it, screen
// and hidden stop updating, while dialog, its child and popup (added above it) keep going.
TEST(WidgetUpdateWalk, HiddenWidgetsUpdateAndModalLayerMasksWhatLiesBelow) {
    EventLog log;
    WidgetManager manager(nullptr);
    RecordingWidget screen("screen", &log), hidden("hidden", &log), dialog("dialog", &log), child("child", &log),
        popup("popup", &log);
    dialog.AddWidget(&child);
    for (RecordingWidget* widget : {&screen, &hidden, &dialog, &popup}) {
        manager.AddWidget(widget);
    }
    hidden.SetVisible(false);

    manager.UpdateFrame();
    EXPECT_THAT(log, ElementsAre("screen:update", "hidden:update", "dialog:update", "child:update", "popup:update"));

    log.clear();
    manager.AddBaseModal(&dialog, FlagsMod(0, WidgetFlags::UPDATE));
    manager.UpdateFrame();
    EXPECT_THAT(log, ElementsAre("dialog:update", "child:update", "popup:update"));
    // After two frames, the manager and dialog have run twice and screen only in the first frame.
    EXPECT_EQ(manager.updateCount, 2);
    EXPECT_EQ(dialog.updateCount, 2);
    EXPECT_EQ(screen.updateCount, 1);
    manager.RemoveAllWidgets(false, false);
}

// Each fractional call reaches a and then its child b, and none of these calls counts as an
// update.
TEST(WidgetUpdateWalk, FractionalStepsRunOnEveryCallWithoutUpdate) {
    EventLog log;
    WidgetManager manager(nullptr);
    RecordingWidget a("a", &log), b("b", &log);
    a.AddWidget(&b);
    manager.AddWidget(&a);
    manager.UpdateFrameFraction(0.25f);
    manager.UpdateFrameFraction(0.5f);
    EXPECT_THAT(log, ElementsAre("a:fraction 25", "b:fraction 25", "a:fraction 50", "b:fraction 50"));
    EXPECT_EQ(manager.updateCount, 0);
    manager.RemoveAllWidgets(false, false);
}

// Dirty marking among top-level widgets, bottom first: cover (0,0,100,100), under (20,20,20,20), target (20,20,20,20),
// over (30,30,50,50), edge (40,20,10,10), which only touches the right edges of under and target.
TEST(WidgetDirtyMarking, CascadesToWhatIsDrawnAboveAndShowsThroughBelow) {
    // Each case marks target dirty under different flags; expectedDirty is listed in draw order.
    struct Case {
        const char* name;
        bool targetTranslucent;
        bool underHasTransparentParts;
        bool overHidden;
        bool withBackground;
        std::vector<std::string> expectedDirty;
    };
    // Trace: target spans 20..40, so it overlaps under and over but not edge, which begins at x
    // 40. An opaque target dirties itself and over. A translucent one also dirties under, whose
    // opacity stops the pass. When under has transparent parts the pass reaches cover, and cover's
    // full rectangle then pulls in edge as well.
    const std::vector<Case> cases = {
        {"opaque: only widgets above", false, false, false, false, {"target", "over"}},
        {"translucent: down to the opaque cover", true, false, false, false, {"under", "target", "over"}},
        {"transparent parts never stop the pass", true, true, false, false, {"cover", "under", "target", "over", "edge"}},
        {"hidden widgets are skipped", false, false, true, false, {"target"}},
        {"background of an opaque widget", false, false, false, true, {"under", "target", "over"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EventLog log;
        WidgetManager manager(nullptr);
        SetUpScreen(&manager);
        RecordingWidget cover("cover", &log, 0, 0, 100, 100), under("under", &log, 20, 20, 20, 20),
            target("target", &log, 20, 20, 20, 20), over("over", &log, 30, 30, 50, 50), edge("edge", &log, 40, 20, 10, 10);
        std::vector<RecordingWidget*> all = {&cover, &under, &target, &over, &edge};
        for (RecordingWidget* widget : all) {
            manager.AddWidget(widget);
        }
        target.translucent = test.targetTranslucent;
        under.hasTransparentParts = test.underHasTransparentParts;
        over.visible = !test.overHidden;
        // Adding may leave widgets dirty; clearing every flag here makes the result show the
        // marking alone.
        for (RecordingWidget* widget : all) {
            widget->dirty = false;
        }

        if (test.withBackground) {
            target.MarkDirtyWithBackground();
        } else {
            target.MarkDirty();
        }
        std::vector<std::string> dirty;
        for (RecordingWidget* widget : all) {
            if (widget->dirty) {
                dirty.push_back(widget->name);
            }
        }
        EXPECT_EQ(dirty, test.expectedDirty);
        manager.RemoveAllWidgets(false, false);
    }
}

// inner (0,0,10,10) does not overlap above (50,50,10,10). above still turns dirty because screen,
// inner's top-level ancestor, spans 0..100. neighbour overlaps inner but is a child, so it is left
// alone.
TEST(WidgetDirtyMarking, NestedWidgetsMarkTheirTopLevelAncestorOnly) {
    EventLog log;
    WidgetManager manager(nullptr);
    SetUpScreen(&manager);
    RecordingWidget screen("screen", &log, 0, 0, 100, 100), inner("inner", &log, 0, 0, 10, 10),
        neighbour("neighbour", &log, 0, 0, 10, 10), above("above", &log, 50, 50, 10, 10);
    screen.AddWidget(&inner);
    screen.AddWidget(&neighbour);
    manager.AddWidget(&screen);
    manager.AddWidget(&above);
    for (RecordingWidget* widget : {&screen, &inner, &neighbour, &above}) {
        widget->dirty = false;
    }
    inner.MarkDirty();
    EXPECT_TRUE(inner.dirty);
    EXPECT_TRUE(screen.dirty);
    EXPECT_FALSE(neighbour.dirty);  // siblings matter only at the top level
    EXPECT_TRUE(above.dirty);
    manager.RemoveAllWidgets(false, false);
}

// The widgets are heap-allocated because RemoveAllWidgets(true, true) deletes the whole tree; they
// must not be touched afterwards.
TEST(WidgetTree, RemoveAllWidgetsDetachesAndDeletesRecursively) {
    EventLog log;
    WidgetManager manager(nullptr);
    auto* screen = new RecordingWidget("screen", &log, 0, 0, 100, 100);
    auto* button = new RecordingWidget("button", &log, 10, 10, 10, 10);
    // button joins screen before screen joins the manager, yet it still receives the manager
    // pointer.
    screen->AddWidget(button);
    manager.AddWidget(screen);
    EXPECT_EQ(button->manager, &manager);
    manager.SetFocus(button);

    manager.RemoveAllWidgets(true, true);  // ASan reports a leak or a use after free here
    EXPECT_TRUE(manager.children.empty());
    EXPECT_EQ(manager.focusWidget, nullptr);
    // The focused button is blurred before it goes, and the log outlives both widgets.
    EXPECT_THAT(log, ElementsAre("button:focus", "button:blur"));
}

}  // namespace
}  // namespace Vorn::Testing
