#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogTestSupport.h"
#include "engine/widgets/ButtonWidget.h"
#include "game/app/HelpDialog.h"
#include "game/app/InGameMenu.h"
#include "game/app/OptionsDialog.h"
#include "game/app/TutorialDialog.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn::Testing {
namespace {

// One kind of game dialog, how to answer it from the keyboard, and what it reports.
struct DialogCase {
    // Used as the scoped trace, so a failure names the case.
    const char* name;
    // Builds the dialog with the test's screen as both arguments; the raw pointer is handed
    // straight to Open.
    std::function<GameDialog*(ScreenStandIn*)> make;
    // Must be Enter or Escape: the second-answer step types whichever of the two this is not.
    const wchar_t* key;
    // For example 1 for Enter on YesNo and 0 for Escape on Help.
    int expectedResult;
    // The in-game menu and the options dialog report before they leave the manager and hand the focus
    // back; the others report last.
    bool reportsBeforeLeaving;
    // The name field takes Enter and Escape already while its dialog flies in.
    bool answersWhileFlyingIn = false;
};

// Only Name sets the last field; every other case leaves answersWhileFlyingIn false.
const DialogCase kDialogCases[] = {
    {"YesNo", [](ScreenStandIn* s) -> GameDialog* {
         return new StandardDialog(3, s, s, true, L"Quit", L"Are you sure?", L"Yes", L"No", true);
     },
     kEnterKey, 1, false},
    {"Name", [](ScreenStandIn* s) -> GameDialog* {
         return new StandardInputDialog(2, s, s, true, L"Create Player", L"Your name", L"", L"Create", L"Cancel");
     },
     kEnterKey, 1, false, true},
    {"Tutorial", [](ScreenStandIn* s) -> GameDialog* {
         return new TutorialDialog(9, s, s, L"Tip", L"Shoot!", nullptr, 0, false, 0);
     },
     kEnterKey, 0, false},
    {"Help", [](ScreenStandIn* s) -> GameDialog* { return new HelpDialog(s, s, L"Help", HelpDialog::kCakes, false); },
     kEscapeKey, 0, false},
    {"Menu", [](ScreenStandIn* s) -> GameDialog* { return new MenuDialog(0, s, s, L"Menu"); }, kEscapeKey, 0, true},
    {"Options", [](ScreenStandIn* s) -> GameDialog* {
         return new OptionsDialog(OptionsDialog::kMainMenuDialogId, s, s, true, L"Options");
     },
     kEnterKey, 1, true},
};

// No members of its own; the alias only groups these tests under one name.
class DialogFlightTest : public GameDialogTest {};

// Driven through the driver's updates rather than direct ticks, so the dialog goes through the
// manager as it does in play.
TEST_F(DialogFlightTest, ReportsOnceAfterTheFlightOut)
{
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.name);
        screen->reports.clear();
        GameDialog* dialog = Open(c.make(screen.get()));

        ASSERT_TRUE(RunUntilShown(dialog));
        EXPECT_FLOAT_EQ(dialog->GetProgress(), 1.0f);
        Type(c.key);
        // The key only requests the close; the flight out runs on later updates, so nothing is
        // reported yet.
        EXPECT_EQ(dialog->GetState(), GameDialog::STATE_CLOSE_REQUESTED);
        driver->Advance(5);
        EXPECT_TRUE(screen->reports.empty()) << "told before the flight out";
        // Five updates after the answer the dialog is still partly out, so the report cannot come
        // from the key itself.
        EXPECT_GT(dialog->GetProgress(), 0.0f);

        ASSERT_TRUE(RunUntilReported());
        const DialogReport report = screen->reports.front();
        EXPECT_EQ(report.dialog, dialog);
        EXPECT_EQ(report.result, c.expectedResult);
        // Progress 0 at the report means it came only once the flight out had finished.
        EXPECT_FLOAT_EQ(report.progress, 0.0f);
        EXPECT_EQ(report.dialogStillInManager, c.reportsBeforeLeaving);
        EXPECT_EQ(report.dialogStillRegistered, c.reportsBeforeLeaving);
        // The focus is back on the screen at report time only for dialogs that report after
        // leaving the manager.
        EXPECT_EQ(report.focusAtReport == screen.get(), !c.reportsBeforeLeaving);

        // Twenty more updates must neither add a second report nor leave the dialog open.
        driver->Advance(20);
        EXPECT_EQ(screen->reports.size(), 1u);
        EXPECT_FALSE(IsOpen(dialog));
        EXPECT_EQ(app->GetDialog(report.dialogId), nullptr);
        EXPECT_EQ(app->widgetManager->focusWidget, screen.get());
    }
}

TEST_F(DialogFlightTest, NothingAnswersDuringTheFlights)
{
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.name);
        screen->reports.clear();
        GameDialog* dialog = Open(c.make(screen.get()));
        // Two direct ticks leave the dialog mid-flight, still STATE_APPEARING.
        Tick(dialog, 2);
        for (Widget* control : dialog->GetControls()) {
            if (dynamic_cast<ButtonWidget*>(control) != nullptr) {
                EXPECT_TRUE(control->disabled) << "a button works before the dialog is in place";
            }
        }
        // Name is skipped here because its field takes Enter and Escape while flying in, which
        // would answer it early.
        if (!c.answersWhileFlyingIn) {
            Type(kEnterKey);
            Type(kEscapeKey);
            EXPECT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);
        }

        ASSERT_TRUE(FlyIn(dialog));
        Type(c.key);
        Tick(dialog, 5);
        // Five ticks after the answer the close request has become the flight out.
        ASSERT_EQ(dialog->GetState(), GameDialog::STATE_DISAPPEARING);
        // A second answer during the flight out neither changes the result nor reports twice.
        Type(c.key == std::wstring(kEnterKey) ? kEscapeKey : kEnterKey);
        ASSERT_TRUE(FlyOut(dialog));
        // Sixty more ticks after the report give a late second report time to appear.
        Tick(dialog, 60);
        ASSERT_EQ(screen->reports.size(), 1u);
        EXPECT_EQ(screen->reports.front().result, c.expectedResult);
    }
}

TEST_F(DialogFlightTest, DraggedDialogTakesItsControlsAlong)
{
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.name);
        screen->reports.clear();
        GameDialog* dialog = Open(c.make(screen.get()));
        std::vector<Point> before;
        for (Widget* control : dialog->GetControls())
            before.emplace_back(control->x, control->y);
        ASSERT_FALSE(before.empty());

        // Grabbed by its face near the left edge, where no control lies.
        const Point grab(dialog->x + 8, dialog->y + dialog->height / 2);
        // The drag offset is (-30, +20), so the dialog's origin must move by exactly that amount.
        const Point placed(dialog->x - 30, dialog->y + 20);
        driver->MoveMouse(grab.x, grab.y);
        driver->MouseDown(grab.x, grab.y);
        driver->MoveMouse(grab.x - 30, grab.y + 20);
        driver->MouseUp(grab.x - 30, grab.y + 20);
        ASSERT_EQ(dialog->x, placed.x);
        ASSERT_EQ(dialog->y, placed.y);
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(dialog->GetControls()[i]->x, before[i].x - 30);
            EXPECT_EQ(dialog->GetControls()[i]->y, before[i].y + 20);
        }
    }
}

class FlightTimingTest : public GameDialogTest {};

// The flight lasts 40 ticks of frame time whatever the frame rate.
TEST_F(FlightTimingTest, FractionalUpdatesNeededToArrive)
{
    struct Rate {
        float ticksPerFrame;
        int framesToArrive;
    };
    // One frame more when the float steps fall just short of 1.
    for (const Rate rate : {Rate{1.0f, 40}, Rate{100.0f / 60.0f, 24}, Rate{2.0f, 20}}) {
        // Never opened in the manager; UpdateFraction is called directly and the unique_ptr owns
        // it.
        auto dialog = std::make_unique<StandardDialog>(50, screen.get(), screen.get(), true, L"T", L"L", L"OK", L"",
                                                       true);
        int frames = 0;
        while (dialog->GetProgress() < 1.0f && frames < 1000) {
            dialog->UpdateFraction(rate.ticksPerFrame);
            ++frames;
        }
        EXPECT_GE(frames, rate.framesToArrive) << rate.ticksPerFrame;
        EXPECT_LE(frames, rate.framesToArrive + 1) << rate.ticksPerFrame;
        // Reaching progress 1 still leaves the dialog appearing; one more update turns it to shown
        // and enables its first button.
        EXPECT_EQ(dialog->GetState(), GameDialog::STATE_APPEARING);
        dialog->UpdateFraction(rate.ticksPerFrame);
        EXPECT_EQ(dialog->GetState(), GameDialog::STATE_SHOWN);
        EXPECT_FALSE(dialog->GetFirstButton()->disabled);
    }
}

TEST_F(FlightTimingTest, LampsPulseWhileTheDialogWaits)
{
    GameDialog* dialog = Open(new StandardDialog(3, screen.get(), screen.get(), true, L"T", L"L", L"OK", L"", true));
    // Twelve lamp positions for a StandardDialog; the pulse levels below are checked after 16 and
    // then 56 ticks.
    EXPECT_EQ(dialog->GetLampPositions().size(), 12u);
    Tick(dialog, 16);
    EXPECT_EQ(dialog->GetLampPulse().firstLevel, 255);
    Tick(dialog, 40);
    EXPECT_TRUE(dialog->GetLampPulse().secondOn);
    EXPECT_FALSE(dialog->GetLampPulse().firstOn);
}

TEST_F(FlightTimingTest, SnapshotHoldsTheHeaderPlateAboveTheDialog)
{
    GameDialog* dialog = Open(new HelpDialog(screen.get(), screen.get(), L"Help", HelpDialog::kBalloons, false));
    ASSERT_NE(dialog->GetSnapshot(), nullptr);
    EXPECT_EQ(dialog->GetSnapshot()->GetWidth(), dialog->width);
    // The snapshot is as wide as the dialog and kSnapshotHeadroom taller, the room for the header
    // plate.
    EXPECT_EQ(dialog->GetSnapshot()->GetHeight(), dialog->height + GameDialog::kSnapshotHeadroom);
    EXPECT_EQ(dialog->width, IMAGE_LARGE_DIALOG->GetWidth());
    // Centred on an 800 by 600 screen: x is half of what is left after the large dialog image's
    // width.
    EXPECT_EQ(dialog->x, (800 - IMAGE_LARGE_DIALOG->GetWidth()) / 2);
    EXPECT_EQ(dialog->y, (600 - IMAGE_LARGE_DIALOG->GetHeight()) / 2);
}

}  // namespace
}  // namespace Vorn::Testing
