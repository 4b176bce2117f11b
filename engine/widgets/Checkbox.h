#pragma once

#include "engine/graphics/Color.h"
#include "engine/util/Rect.h"
#include "engine/widgets/CheckboxListener.h"
#include "engine/widgets/Widget.h"

namespace Vorn {

// A two-state box reporting every change; drawn from two images, two cells of one image or as a frame
// with a cross.
class Checkbox : public Widget {
public:
    CheckboxListener* listener;  // may be null
    int id;
    bool checked = false;
    Image* uncheckedImage;  // also the sheet for the cells
    Image* checkedImage;
    Rect checkedRect;
    Rect uncheckedRect;
    Color outlineColor{255, 255, 255, 255};
    Color insideColor{80, 80, 80, 255};
    Color crossColor{255, 255, 0, 255};

    Checkbox(Image* unchecked, Image* checkedLook, int checkboxId, CheckboxListener* checkboxListener);

    virtual void SetChecked(bool check, bool notify);
    virtual bool IsChecked();

    void Draw(Graphics* g) override;
    void MouseButtonDown(int mouseX, int mouseY, int button, int clickCount) override;
};

}  // namespace Vorn
