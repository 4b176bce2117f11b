#pragma once

#include <string>

#include "engine/util/Rect.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"

namespace Vorn {

class Font;
class Graphics;
class Image;

// The push button: reports presses, clicks, holding and pointer movement to its listener under its id, and
// draws one image per look, cells of one sheet, or a bevelled box with a label. The over look can fade.
class ButtonWidget : public Widget {
public:
    // Colour indices.
    static constexpr int COLOR_LABEL = 0;
    static constexpr int COLOR_LABEL_HILITE = 1;
    static constexpr int COLOR_DARK_OUTLINE = 2;
    static constexpr int COLOR_LIGHT_OUTLINE = 3;
    static constexpr int COLOR_MEDIUM_OUTLINE = 4;
    static constexpr int COLOR_BKG = 5;

    int id;
    std::wstring label;
    int labelJustify = 0;  // 0 centred, 1 right-aligned, anything else left-aligned
    int labelOffsetX = 0;
    int labelOffsetY = 0;
    Font* font = nullptr;  // owned copy
    Image* buttonImage = nullptr;  // also the sheet every cell is cut from
    Image* overImage = nullptr;
    Image* downImage = nullptr;
    Image* disabledImage = nullptr;
    Rect normalRect;
    Rect overRect;
    Rect downRect;
    Rect disabledRect;
    bool inverted = false;  // the pressed look shows exactly while not pressed
    bool noDraw = false;
    bool noFrame = false;
    ButtonListener* listener;
    double overAlpha = 0;
    double overAlphaFadeOutSpeed = 0;
    double overAlphaFadeInSpeed = 0;

    ButtonWidget(int buttonId, ButtonListener* buttonListener);
    ~ButtonWidget() override;

    virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& cell, int atX, int atY);
    virtual void SetFont(Font* newFont);
    virtual bool IsButtonDown();

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disable) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int mouseX, int mouseY) override;
    void MouseButtonDown(int mouseX, int mouseY, int button, int clickCount) override;
    void MouseButtonUp(int mouseX, int mouseY, int button, int clickCount) override;

    // A look is set by its image or by a cell of non-zero width.
    static bool HasImage(Image* image, const Rect& cell);

protected:
    // Creates the default label font when a label needs one and none is set.
    void EnsureLabelFont(int pointSize, int charset);
    // The pressed look, with `inverted` applied.
    bool ShowsPressedLook();

private:
    void DrawBevelled(Graphics* g, bool pressed, const Point& labelAt);
    void DrawImageLook(Graphics* g, bool pressed);
    void DrawLabel(Graphics* g, int atX, int atY, int colorIndex);
    Point LabelPosition();
    // The pointer's arrival or departure needs a repaint when the look or the label colour changes.
    void MarkDirtyForHover();
};

}  // namespace Vorn
