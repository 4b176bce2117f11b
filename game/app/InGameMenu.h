#pragma once
// The small menu a board opens on Escape or its "Menu" button: "Resume Game" and "Exit to Map" at the
// top, "Options" and "Help" at the bottom. Its listener hears 0 (resume) or 1 (exit to the map) once it
// has flown out; the options and help dialogs open on top of it while it stays open behind them.

#include <string>

#include "engine/widgets/StandardDialogListener.h"
#include "game/app/GameDialog.h"

namespace Vorn {

class ButtonWidget;

class MenuDialog : public GameDialog, public StandardDialogListener {
public:
    enum ButtonId { kResume, kExitToMap, kOptions, kHelp };
    enum Result { kResultResume, kResultExit };
    static constexpr int kOptionsDialogId = 4;
    static constexpr Insets kInsets{51, 72, 51, 68};

    MenuDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener, const std::wstring& title);
    ~MenuDialog() override;

    // Runs when the flight out has ended, before the listener is told.
    virtual void AnimationDone() {}

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(wchar_t character) override;
    void OnButtonClick(int id) override;
    // The options or help dialog opened from the menu has gone.
    void OnStandardDialogClosed(Dialog* dialog, int result) override;

    ButtonWidget* GetButton(int id) const;

protected:
    void DrawContent(Graphics* g) override;
    void PrepareSnapshot() override;
    void OnFlightOutEnded() override;

private:
    void OpenOptions();
    void OpenHelp();

    ButtonWidget* buttons[4] = {};  // owned through the dialog's controls, by id
};

}  // namespace Vorn
