#pragma once

#include "engine/widgets/ButtonListener.h"

namespace Vorn {

// The second interface of the application object: dialogs report their button presses through it.
class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void OnDialogButtonPress(int, int) {}
    virtual void OnDialogButtonClick(int, int) {}
};

} // namespace Vorn
