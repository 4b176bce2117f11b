#pragma once

namespace Vorn {

// The listener interfaces the application object implements. They move to the widget system
// when it exists.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void OnButtonMouseDown(int id, int clickCount)
    {
        (void)clickCount;
        OnButtonPress(id);
    }
    virtual void OnButtonPress(int) {}
    virtual void OnButtonClick(int) {}
    virtual void OnButtonHeld(int) {}
    virtual void OnButtonMouseEnter(int) {}
    virtual void OnButtonMouseLeave(int) {}
    virtual void OnButtonMouseMove(int, int, int) {}
};

class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void OnDialogButtonPress(int, int) {}
    virtual void OnDialogButtonClick(int, int) {}
};

} // namespace Vorn
