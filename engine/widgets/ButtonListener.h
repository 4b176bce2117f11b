#pragma once

namespace Vorn {

// Receives a button's events under the button's id. A mouse-down turns into a press unless overridden,
// so listeners that only care about presses need not know about mouse-downs.
class ButtonListener {
public:
    ButtonListener() = default;
    virtual ~ButtonListener() = default;

    virtual void OnButtonMouseDown(int id, int clickCount)
    {
        (void)clickCount;
        OnButtonPress(id);
    }
    virtual void OnButtonPress(int id) { (void)id; }
    virtual void OnButtonClick(int id) { (void)id; }
    virtual void OnButtonHeld(int id) { (void)id; }
    virtual void OnButtonMouseEnter(int id) { (void)id; }
    virtual void OnButtonMouseLeave(int id) { (void)id; }
    virtual void OnButtonMouseMove(int id, int x, int y)
    {
        (void)id;
        (void)x;
        (void)y;
    }
};

}  // namespace Vorn
