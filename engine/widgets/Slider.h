#pragma once

#include "engine/graphics/Point.h"
#include "engine/widgets/SliderListener.h"
#include "engine/widgets/Widget.h"

namespace Vorn {

// A value from 0 to 1 set by dragging a thumb along a track of three cells (start cap, repeated middle,
// end cap), horizontal or vertical.
class Slider : public Widget {
public:
    SliderListener* listener;  // never null
    double value = 0;
    int id;
    Image* trackImage;
    Image* thumbImage;
    bool dragging = false;
    int grabOffsetX = 0;
    int grabOffsetY = 0;
    bool horizontal = true;

    Slider(Image* track, Image* thumb, int sliderId, SliderListener* sliderListener);

    virtual void SetValue(double newValue);
    virtual bool ReturnsTrue();

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int mouseX, int mouseY) override;
    void MouseDown(int mouseX, int mouseY, int clickCode) override;
    void MouseUpAt(int mouseX, int mouseY) override;
    void MouseDrag(int mouseX, int mouseY) override;

    // The thumb's top-left corner in widget coordinates.
    Point GetThumbPosition() const;

private:
    int ThumbWidth() const;
    int ThumbHeight() const;
    void SetCursorKind(int kind);
    void DrawHorizontalTrack(Graphics* g);
    void DrawVerticalTrack(Graphics* g);
};

}  // namespace Vorn
