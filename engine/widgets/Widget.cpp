/*
 * Implements the base widget's shared behaviour. Visibility, geometry and colour changes mark the
 * screen area dirty and, where the widget under the pointer may change, ask the manager to recheck
 * the mouse. Mouse presses arrive as one click code that is decoded into button and click count
 * before reaching the button handlers. Helpers draw centred, justified or wrapped text and numbers
 * from a digit strip. DetachFromManager removes a widget and its children from the manager's
 * bookkeeping before clearing its manager.
 */
#include "engine/widgets/Widget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

namespace {

// Returned for colour indices that do not exist and used to fill the gaps when the table grows.
const Color kOpaqueBlack(0, 0, 0, 255);

}  // namespace

Widget::Widget() = default;

Widget::~Widget() = default;

void Widget::Update() { WidgetContainer::Update(); }

void Widget::OnOrderChanged() {}

void Widget::SetVisible(bool show) {
    if (show == visible) {
        return;
    }
    visible = show;
    if (show) {
        // A hidden widget is never drawn, so it may still carry the flag from an earlier marking; that flag
        // would stop the marking from reaching the widgets drawn over it.
        dirty = false;
        MarkDirty();
    } else {
        // A hidden widget leaves its area to what lies behind, so that is redrawn too.
        MarkDirtyWithBackground();
    }
    if (manager != nullptr) {
        // The widget under the pointer may have changed.
        manager->RecheckMouse();
    }
}

void Widget::SetColorsRGBA(const int (*table)[4], int count) {
    colors.clear();
    for (int i = 0; i < count; ++i) {
        colors.emplace_back(table[i][0], table[i][1], table[i][2], table[i][3]);
    }
    MarkDirty();
}

void Widget::SetColorsRGB(const int (*table)[3], int count) {
    colors.clear();
    for (int i = 0; i < count; ++i) {
        // Three-value rows are fully opaque.
        colors.emplace_back(table[i][0], table[i][1], table[i][2], 255);
    }
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0) {
        return;
    }
    if (static_cast<size_t>(index) >= colors.size()) {
        // Growing the table fills skipped indices with opaque black; setting index 5 on a table of
        // 3 makes entries 3 and 4 black.
        colors.resize(static_cast<size_t>(index) + 1, kOpaqueBlack);
    }
    colors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback) {
    if (index < 0 || static_cast<size_t>(index) >= colors.size()) {
        return fallback;
    }
    return colors[static_cast<size_t>(index)];
}

const Color& Widget::GetColor(int index) {
    if (index < 0 || static_cast<size_t>(index) >= colors.size()) {
        // Returns a reference to the static fallback, so the result stays valid even for a missing
        // index.
        return kOpaqueBlack;
    }
    return colors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool disable) {
    if (disable == disabled) {
        return;
    }
    disabled = disable;
    if (disable && manager != nullptr) {
        // A disabled widget is removed from the manager's references to it.
        manager->ClearWidgetReferences(this);
    }
    MarkDirty();
    // Enabled under the pointer: it gets MouseEnter at once instead of on the next move.
    if (!disable && manager != nullptr && Contains(manager->lastMouseX, manager->lastMouseY)) {
        manager->TrackMouse(manager->lastMouseX, manager->lastMouseY);
    }
}

void Widget::SetHandCursor(bool on) {
    if (manager != nullptr) {
        AppSetCursor(manager->app, on ? kCursorHand : kCursorArrow);
    }
}

void Widget::ResizeToRect(const Rect& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }

void Widget::Resize(int newX, int newY, int newWidth, int newHeight) {
    if (newX == x && newY == y && newWidth == width && newHeight == height) {
        return;
    }
    // The old area is marked, with what lies behind it, before the widget moves away from it.
    MarkDirtyWithBackground();
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    // Marking the old area set this widget's flag; cleared, the new area's marking reaches the widgets drawn
    // over the new place as well.
    dirty = false;
    MarkDirty();
    if (manager != nullptr) {
        manager->RecheckMouse();
    }
}

void Widget::Move(int newX, int newY) { Resize(newX, newY, width, height); }

bool Widget::TakesFocusOnClick() { return focusOnClick; }

void Widget::DrawTranslated(Graphics* g) {
    // Draw works in widget-local coordinates; the translation is undone after, so siblings draw in
    // place.
    g->Translate(x, y);
    Draw(g);
    g->Translate(-x, -y);
}

void Widget::DrawOverlayPriority(Graphics* g, int) { DrawOverlay(g); }

void Widget::DrawOverlay(Graphics*) {}

void Widget::GotFocus() { hasFocus = true; }

void Widget::LostFocus() { hasFocus = false; }

void Widget::KeyChar(wchar_t) {}

void Widget::KeyDown(int key) {
    if (key != KEY_TAB || manager == nullptr) {
        return;
    }
    // Tab moves focus to tabNext, and Shift+Tab to tabPrev; a missing neighbour leaves focus where
    // it is.
    Widget* target = manager->IsKeyDown(KEY_SHIFT) ? tabPrev : tabNext;
    if (target != nullptr) {
        manager->SetFocus(target);
    }
}

void Widget::KeyUp(int) {}

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int, int) {}

void Widget::MouseButtonDown(int, int, int, int) {}

void Widget::DecodeClickCode(int clickCode, int* button, int* clickCount) {
    // Code 3 is a middle click, a negative code a right click with the count as its magnitude, and
    // any other code a left click; for example -2 is a right double click.
    if (clickCode == 3) {
        *button = BUTTON_MIDDLE;
        *clickCount = 1;
    } else if (clickCode < 0) {
        *button = BUTTON_RIGHT;
        *clickCount = -clickCode;
    } else {
        *button = BUTTON_LEFT;
        *clickCount = clickCode;
    }
}

void Widget::MouseDown(int mouseX, int mouseY, int clickCode) {
    int button = 0;
    int clickCount = 0;
    DecodeClickCode(clickCode, &button, &clickCount);
    MouseButtonDown(mouseX, mouseY, button, clickCount);
}

void Widget::MouseButtonUp(int, int, int, int) {}

void Widget::MouseUp(int mouseX, int mouseY, int clickCode) {
    // MouseUpAt runs before the decoded MouseButtonUp, so subclasses can override either.
    MouseUpAt(mouseX, mouseY);
    int button = 0;
    int clickCount = 0;
    DecodeClickCode(clickCode, &button, &clickCount);
    MouseButtonUp(mouseX, mouseY, button, clickCount);
}

void Widget::MouseUpAt(int, int) {}

void Widget::MouseDrag(int, int) {}

void Widget::MouseWheel(int) {}

// By default every point inside the widget's rectangle hits it.
bool Widget::HitTest(int, int) { return true; }

namespace {

// Width, ascent and height of a line in the context's font; all 0 without a font, which draws nothing.
struct LineMetrics {
    int width = 0;
    int ascent = 0;
    int height = 0;
};

LineMetrics MeasureLine(Graphics* g, const std::wstring& text) {
    Font* const font = g->GetFont();
    if (font == nullptr) {
        return {};
    }
    return {font->MeasureString(text), font->Ascent(), font->Height()};
}

}  // namespace

Rect Widget::WriteCenteredLineShadowed(Graphics* g, int atY, const std::wstring& text, Color color,
                                       Color shadowColor, const Point& shadowOffset) {
    const LineMetrics line = MeasureLine(g, text);
    // Centres the line in the widget's width; atY is the baseline.
    const int left = (width - line.width) / 2;
    g->SetColor(shadowColor);
    // The shadow is drawn first so the text covers it.
    g->DrawString(text, left + shadowOffset.x, atY + shadowOffset.y);
    g->SetColor(color);
    g->DrawString(text, left, atY);
    // The rectangle covers both text and shadow: with left 20, atY 30, ascent 10, height 14, width
    // 50 and offset (2, -1), it is (20, 19, 52, 15).
    return Rect(left + std::min(shadowOffset.x, 0), atY + std::min(shadowOffset.y, 0) - line.ascent,
                line.width + std::abs(shadowOffset.x), line.height + std::abs(shadowOffset.y));
}

Rect Widget::WriteCenteredLine(Graphics* g, int atY, const std::wstring& text) {
    const LineMetrics line = MeasureLine(g, text);
    const int left = (width - line.width) / 2;
    g->DrawString(text, left, atY);
    // The top is the baseline less the ascent.
    return Rect(left, atY - line.ascent, line.width, line.height);
}

namespace {

// Switches the context's colour codes on for one call and back to what they were.
class ColorCodesOn {
public:
    // Keeps the previous setting and restores it when the guard is destroyed, on every way out of
    // the call.
    explicit ColorCodesOn(Graphics* g) : g_(g), kept_(g->writeColoredString) { g_->writeColoredString = true; }
    ~ColorCodesOn() { g_->writeColoredString = kept_; }
    ColorCodesOn(const ColorCodesOn&) = delete;
    ColorCodesOn& operator=(const ColorCodesOn&) = delete;

private:
    Graphics* g_;
    bool kept_;
};

constexpr int kCurrentColor = -1;
constexpr int kAllCharacters = -1;

}  // namespace

int Widget::WriteStringJustified(Graphics* g, const std::wstring& text, int atX, int atY, int lineWidth,
                                 int justification, bool draw, int offset, int length) {
    const ColorCodesOn codes(g);
    return g->WriteString(text, atX, atY, lineWidth, justification, draw, offset, length, kCurrentColor);
}

int Widget::WriteTextWrapped(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing,
                             int justification) {
    const ColorCodesOn codes(g);
    return g->WriteWordWrapped(rect, text, lineSpacing, justification, nullptr, kAllCharacters, nullptr);
}

int Widget::GetTextWrappedHeight(Graphics* g, int wrapWidth, const std::wstring& text, int lineSpacing) {
    return g->GetWordWrappedHeight(wrapWidth, text, lineSpacing, nullptr);
}

int Widget::GetDigitCount(int n) {
    // Wide arithmetic: the powers of ten pass the int range for numbers of ten digits.
    int digits = 1;
    // Counts powers of ten up to n: 0 and 9 give 1, 1000 gives 4; a negative n gives 1.
    for (long long power = 10; power <= n; power *= 10) {
        ++digits;
    }
    return digits;
}

int Widget::WriteNumberFromStrip(Graphics* g, int n, int atX, int atY, Image* strip, int spacing) {
    // The strip holds only the digits 0 to 9: a negative number has no cells and is shown as 0.
    const long long value = n < 0 ? 0 : n;
    const int digits = GetDigitCount(static_cast<int>(value));
    // The strip is ten equal cells, one per digit.
    const int cellWidth = strip->GetWidth() / 10;
    long long divisor = 1;
    // Starts the divisor at 10 to the digit count, so each loop step below first divides and then
    // takes the next digit from the left.
    for (int i = 0; i < digits; ++i) {
        divisor *= 10;
    }
    for (int i = 0; i < digits; ++i) {
        divisor /= 10;
        const int digit = static_cast<int>((value / divisor) % 10);
        const int cellX = atX + i * (spacing + cellWidth);
        const std::unique_ptr<Graphics> cellGraphics(g->Create());
        cellGraphics->ClipRect(cellX, atY, cellWidth, strip->GetHeight());
        // The whole strip is drawn shifted left by the digit's cell and clipped to one cell; for
        // 305 with 12-pixel cells and spacing 2, the digits are drawn at atX, atX+14 and atX+28.
        cellGraphics->DrawImage(strip, cellX - cellWidth * digit, atY);
    }
    return digits;
}

bool Widget::Contains(int pointX, int pointY) {
    // Half-open on the right and bottom edges, in the parent's coordinates.
    return pointX >= x && pointX < x + width && pointY >= y && pointY < y + height;
}

Rect Widget::GetInsetRect() {
    // The rectangle shrunk by the mouse insets on each side.
    return Rect(x + mouseInsets.left, y + mouseInsets.top, width - mouseInsets.left - mouseInsets.right,
                height - mouseInsets.top - mouseInsets.bottom);
}

void Widget::DeferOverlay(int overlayPriority) {
    if (manager != nullptr) {
        manager->AddDeferredOverlay(this, overlayPriority);
    }
}

void Widget::DetachFromManager() {
    if (manager == nullptr) {
        return;
    }
    WidgetManager* const widgetManager = manager;
    // Children are detached first, while they still have their manager.
    for (Widget* child : children) {
        child->DetachFromManager();
    }
    widgetManager->ClearWidgetReferences(this);
    for (PreModalState& layer : widgetManager->modalStack) {
        // Entries in the modal stack are cleared so that leaving a modal layer does not restore
        // this widget as base or focus.
        if (layer.prevBaseModalWidget == this) {
            layer.prevBaseModalWidget = nullptr;
        }
        if (layer.prevFocusWidget == this) {
            layer.prevFocusWidget = nullptr;
        }
    }
    OnRemovedFromManager(widgetManager);
    MarkDirtyWithBackground();
    // Cleared last, so the steps above still see the manager; a second call then returns at once.
    manager = nullptr;
}

}  // namespace Vorn
