#include <gtest/gtest.h>

#include <memory>

#include "RecordingWidget.h"
#include "engine/widgets/WidgetManagerRoot.h"

namespace Vorn::Testing {
namespace {

// The application talks to the widget tree only through its root seam.
TEST(WidgetManagerRoot, ApplicationInputReachesTheManager) {
    auto owned = std::make_unique<WidgetManagerRoot>(nullptr);
    WidgetManagerRoot& root = *owned;
    WidgetRootSeam* seam = owned.get();
    EventLog log;
    auto* button = new RecordingWidget("button", &log, 10, 10, 50, 50);
    root.Manager().AddWidget(button);

    seam->SetScreenMapping(Rect(0, 0, 800, 600), Rect(0, 0, 1600, 1200));
    int x = 40;
    int y = 40;
    seam->MapMouseToLogical(x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    seam->MouseMove(x, y);
    seam->MouseDown(x, y, -1);
    EXPECT_EQ(seam->DownButtons(), 2);
    seam->MouseUp(x, y, -1);
    EXPECT_EQ(seam->DownButtons(), 0);

    seam->KeyDown(17);
    EXPECT_TRUE(seam->IsKeyDown(17));
    seam->ClearKeysDown();
    EXPECT_FALSE(seam->IsKeyDown(17));
    EXPECT_EQ(log, (EventLog{"button:enter", "button:move 10,10", "button:down 10,10 -1", "button:up 10,10 -1"}));

    root.Manager().RemoveWidget(button);
    seam->DestroyWidget(button);  // deferred deletion: ASan reports a leak if it is not deleted
}

}  // namespace
}  // namespace Vorn::Testing
