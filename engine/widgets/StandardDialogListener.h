#pragma once

namespace Vorn {

class Dialog;

// Told once, when one of the game's dialogs has gone; the dialog object is still valid during the call.
class StandardDialogListener {
public:
    virtual ~StandardDialogListener() = default;
    virtual void OnStandardDialogClosed(Dialog*, int) {}
};

} // namespace Vorn
