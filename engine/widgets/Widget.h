#pragma once

#include <string>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/util/Rect.h"
#include "engine/widgets/WidgetContainer.h"

namespace Vorn {

class Image;

// Base of every screen, dialog and control: visibility, enabled state, focus and mouse flags kept by the
// widget manager, colours, the mouse hit rectangle, Tab links and the input hooks.
class Widget : public WidgetContainer {
public:
    // Click codes: a positive value is the left button with that click count, a negative one the right
    // button with the count negated, 3 the middle button. Converted buttons: 0 left, 1 right, 2 middle.
    static constexpr int BUTTON_LEFT = 0;
    static constexpr int BUTTON_RIGHT = 1;
    static constexpr int BUTTON_MIDDLE = 2;
    static constexpr int KEY_TAB = 9;
    static constexpr int KEY_SHIFT = 16;

    bool managerDraws = true;
    bool visible = true;
    bool mouseHittable = true;
    bool disabled = false;
    bool hasFocus = false;
    bool isDown = false;
    bool isOver = false;
    bool hasTransparentParts = false;  // never stops the downward repaint pass
    std::vector<Color> colors;
    Insets mouseInsets;
    bool wantsHandCursor = false;
    bool focusOnClick = false;
    Widget* tabPrev = nullptr;
    Widget* tabNext = nullptr;

    Widget();
    ~Widget() override;

    void Update() override;

    virtual void OnOrderChanged();
    virtual void SetVisible(bool show);
    virtual void SetColorsRGBA(const int (*table)[4], int count);
    virtual void SetColorsRGB(const int (*table)[3], int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback);
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disable);
    virtual void SetHandCursor(bool on);
    virtual void ResizeToRect(const Rect& rect);
    virtual void Resize(int newX, int newY, int newWidth, int newHeight);
    virtual void Move(int newX, int newY);
    virtual bool TakesFocusOnClick();
    virtual void DrawTranslated(Graphics* g);
    virtual void DrawOverlayPriority(Graphics* g, int overlayPriority);
    virtual void DrawOverlay(Graphics* g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(wchar_t character);
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int mouseX, int mouseY);
    virtual void MouseButtonDown(int mouseX, int mouseY, int button, int clickCount);
    virtual void MouseDown(int mouseX, int mouseY, int clickCode);
    virtual void MouseButtonUp(int mouseX, int mouseY, int button, int clickCount);
    virtual void MouseUp(int mouseX, int mouseY, int clickCode);
    virtual void MouseUpAt(int mouseX, int mouseY);
    virtual void MouseDrag(int mouseX, int mouseY);
    virtual void MouseWheel(int delta);
    virtual bool HitTest(int mouseX, int mouseY);
    // Centred on the widget's width with the baseline at atY; returns the rectangle the text covers.
    virtual Rect WriteCenteredLineShadowed(Graphics* g, int atY, const std::wstring& text, Color color,
                                           Color shadowColor, const Point& shadowOffset);
    virtual Rect WriteCenteredLine(Graphics* g, int atY, const std::wstring& text);
    // The text operations below honour colour codes whatever the context's setting; they return the width
    // drawn or measured, the height used and the height needed.
    virtual int WriteStringJustified(Graphics* g, const std::wstring& text, int atX, int atY, int lineWidth,
                                     int justification, bool draw, int offset, int length);
    virtual int WriteTextWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                                 int justification);
    virtual int GetTextWrappedHeight(Graphics* g, int wrapWidth, const std::wstring& text, int lineSpacing);
    virtual int GetDigitCount(int n);
    virtual int WriteNumberFromStrip(Graphics* g, int n, int atX, int atY, Image* strip, int spacing);
    virtual bool Contains(int pointX, int pointY);
    virtual Rect GetInsetRect();

    // Asks the manager to call DrawOverlayPriority when the draw pass reaches the priority; attached only.
    void DeferOverlay(int overlayPriority);
    // Drops every reference the manager holds to this widget and its subtree; used by RemoveWidget.
    void DetachFromManager();

    // Splits a click code into the converted button and click count.
    static void DecodeClickCode(int clickCode, int* button, int* clickCount);

    // The application's cursor numbers, as the widgets ask for them.
    static constexpr int kCursorArrow = 0;
    static constexpr int kCursorHand = 1;
    static constexpr int kCursorDragging = 2;
    static constexpr int kCursorText = 3;
    // The face of the system font a widget makes for itself when it is given none.
    static constexpr char kDefaultFace[] = "Arial Unicode MS";
};

}  // namespace Vorn
