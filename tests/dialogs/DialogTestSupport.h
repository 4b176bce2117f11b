#pragma once

// One real game for the whole test program, on the headless backend, run to its main menu; each test
// puts a full-screen stand-in screen on top that takes the focus and hears the dialogs' results, as
// the screens that open dialogs do. The main menu is taken out of the widget tree meanwhile, so that
// only the test's widgets run.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/GameDriver.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/StandardDialogListener.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/StandardDialogs.h"

namespace Vorn::Testing {

// What a listener saw when a dialog reported.
struct DialogReport {
    Dialog* dialog = nullptr;
    int result = -1;
    int dialogId = -1;
    float progress = -1.0f;
    bool dialogStillInManager = false;
    bool dialogStillRegistered = false;
    Widget* focusAtReport = nullptr;
    std::wstring inputText;
    int screenActiveTicks = 0;  // the ticks the screen had run, unpaused, until the report
};

// A screen as the dialogs see it: it pauses while a dialog it opened is up and resumes when the dialog
// reports. Escape opens whatever `openOnEscape` makes.
class ScreenStandIn : public Widget, public StandardDialogListener {
public:
    explicit ScreenStandIn(GameApp& gameApp) : app(gameApp) { Resize(0, 0, 800, 600); }

    void OnStandardDialogClosed(Dialog* dialog, int result) override
    {
        DialogReport report;
        report.dialog = dialog;
        report.result = result;
        report.dialogId = dialog->dialogId;
        if (auto* game = dynamic_cast<GameDialog*>(dialog))
            report.progress = game->GetProgress();
        report.dialogStillInManager = app.widgetManager->ContainsWidget(dialog);
        report.dialogStillRegistered = app.GetDialog(dialog->dialogId) == dialog;
        report.focusAtReport = app.widgetManager->focusWidget;
        if (auto* input = dynamic_cast<StandardInputDialog*>(dialog))
            report.inputText = input->GetInputText();
        report.screenActiveTicks = activeTicks;
        reports.push_back(report);
        if (pauseCount > 0)
            --pauseCount;
    }

    void KeyChar(wchar_t character) override
    {
        if (character == 27 && openOnEscape && pauseCount == 0) {
            ++pauseCount;
            Dialog* dialog = openOnEscape(this);
            app.AddDialog(dialog);
            app.widgetManager->SetFocus(dialog);
        }
    }

    void Update() override
    {
        Widget::Update();
        if (pauseCount == 0)
            ++activeTicks;
    }

    GameApp& app;
    std::vector<DialogReport> reports;
    std::function<Dialog*(ScreenStandIn*)> openOnEscape;
    int pauseCount = 0;
    int activeTicks = 0;
};

// The game of the whole test program.
GameDriver& SharedGame();

class GameDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the dialog with the application and gives it the focus, as the screens do.
    template <typename D>
    D* Open(D* dialog, bool focus = true)
    {
        app->AddDialog(dialog);
        if (focus)
            app->widgetManager->SetFocus(dialog);
        return dialog;
    }

    // Runs the game's loop until the dialog is in place.
    bool RunUntilShown(GameDialog* dialog, int maxUpdates = 200);
    // Runs the game's loop until the screen has heard `count` reports in all.
    bool RunUntilReported(size_t count = 1, int maxUpdates = 300);
    // Steps the dialog's own update and fractional update, as the loop would, one tick a frame, without
    // drawing frames: until it is in place, or until the screen has heard one more report.
    bool FlyIn(GameDialog* dialog);
    bool FlyOut(GameDialog* dialog);
    // The same until the condition holds (false when it never did).
    bool StepUntil(GameDialog* dialog, const std::function<bool()>& done);
    void Tick(GameDialog* dialog, int ticks);

    void Click(Widget* widget);
    void Type(const std::wstring& text) { driver->TypeText(text); }
    bool IsOpen(Dialog* dialog) const { return app->widgetManager->ContainsWidget(dialog); }

    GameDriver* driver = nullptr;
    GameApp* app = nullptr;
    std::unique_ptr<ScreenStandIn> screen;
};

constexpr wchar_t kEnterKey[] = L"\r";
constexpr wchar_t kEscapeKey[] = L"\x1b";

}  // namespace Vorn::Testing
