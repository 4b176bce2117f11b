#pragma once

#include "engine/widgets/ButtonWidget.h"

namespace Vorn {

// A button drawn from one component image stretched as a nine-patch; the buttons of dialogs.
class DialogButton : public ButtonWidget {
public:
    Image* componentImage;  // null: drawn as a plain button
    int pressedOffsetX = 1;
    int pressedOffsetY = 1;
    int labelShiftX = 0;
    int labelShiftY = 0;

    DialogButton(Image* component, int buttonId, ButtonListener* buttonListener);

    void Draw(Graphics* g) override;

private:
    void DrawComponentCells(Graphics* g, bool down);
};

}  // namespace Vorn
