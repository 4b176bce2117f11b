/*
 * Implements the push button. The mouse callbacks forward each event to the listener under the
 * button's id and mark the widget dirty, and Draw reads the Widget's isOver, isDown and disabled
 * flags to choose a look. Draw takes one of two paths: a bevelled box drawn from the colour table
 * when neither the normal nor the down look is set, or DrawImageLook, which picks among the
 * normal, over, down and disabled images or sheet cells. Each Update moves overAlpha toward 1
 * while hovered and toward 0 after the pointer leaves, so the over look fades in and out.
 * MouseEnter and MouseLeave reset overAlpha at once when the matching fade speed is zero.
 */
#include "engine/widgets/ButtonWidget.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/resources/SysFont.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

namespace {

// Six RGB rows, one per colour index from COLOR_LABEL through COLOR_BKG in that order, loaded by
// the constructor.
constexpr int kButtonColors[][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

}  // namespace

// The font stays null until SetFont is called or the first Draw with a non-empty label creates the
// default one.
ButtonWidget::ButtonWidget(int buttonId, ButtonListener* buttonListener) : id(buttonId), listener(buttonListener) {
    translucent = true;
    SetColorsRGB(kButtonColors, 6);
}

// The destructor deletes only the button's own font copy; the images and the listener are left
// alone.
ButtonWidget::~ButtonWidget() { delete font; }

bool ButtonWidget::HasImage(Image* image, const Rect& cell) { return image != nullptr || cell.width != 0; }

// A non-zero cell width wins over the image argument: the cell is cut from buttonImage, the sheet,
// so with cells set the per-look image pointers are ignored, and nothing is drawn if buttonImage
// is null.
void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& cell, int atX, int atY) {
    if (cell.width != 0) {
        if (buttonImage != nullptr) {
            g->DrawImageRegion(buttonImage, atX, atY, cell);
        }
    } else if (image != nullptr) {
        g->DrawImage(image, atX, atY);
    }
}

// newFont must not be the button's current font, because the old font is deleted before the clone
// is made. The caller keeps ownership of newFont, and null clears the font so that Draw recreates
// the default when a label is set.
void ButtonWidget::SetFont(Font* newFont) {
    delete font;
    font = newFont != nullptr ? newFont->Clone() : nullptr;
}

// The button is down only while it is held and the pointer is still over it, so dragging off shows
// the normal look again; a disabled button never shows down.
bool ButtonWidget::IsButtonDown() { return isDown && isOver && !disabled; }

bool ButtonWidget::ShowsPressedLook() { return IsButtonDown() != inverted; }

// A font is created only when none is set and the label is non-empty, so an unlabelled button
// never allocates one; the destructor frees it.
void ButtonWidget::EnsureLabelFont(int pointSize, int charset) {
    if (font == nullptr && !label.empty()) {
        font = new SysFont(nullptr, kDefaultFace, pointSize, charset, false, false, false);
    }
}

// Gives the label's left x and baseline y. Example: width 100, label 40 wide, centred, gives x =
// 30 (right-aligned gives 60); height 24 and ascent 12 give y = (24 + 12 - 2 - 1) / 2 = 16.
// Without a font, only the offsets apply.
Point ButtonWidget::LabelPosition() {
    Point at(0, 0);
    if (font != nullptr) {
        const int labelWidth = font->MeasureString(label);
        if (labelJustify == 0) {
            at.x = (width - labelWidth) / 2;
        } else if (labelJustify == 1) {
            at.x = width - labelWidth;
        }
        const int ascent = font->Ascent();
        at.y = (height + ascent - ascent / 6 - 1) / 2;
    }
    at.x += labelOffsetX;
    at.y += labelOffsetY;
    return at;
}

// Nothing is drawn without a font or a label, so callers can call this in every case.
void ButtonWidget::DrawLabel(Graphics* g, int atX, int atY, int colorIndex) {
    if (font == nullptr || label.empty()) {
        return;
    }
    g->SetFont(font);
    g->SetColor(GetColor(colorIndex));
    g->DrawString(label, atX, atY);
}

// The font is ensured before LabelPosition so that the first draw already places the label
// correctly. On the image path, a pressed label shifts one pixel down and right and always uses
// the highlight colour.
void ButtonWidget::Draw(Graphics* g) {
    if (noDraw) {
        return;
    }
    EnsureLabelFont(10, 0);
    const bool pressed = ShowsPressedLook();
    const Point labelAt = LabelPosition();
    // The bevel is used only when neither the normal nor the down look is set; an over or disabled
    // look alone still gets the bevel.
    if (!HasImage(buttonImage, normalRect) && !HasImage(downImage, downRect)) {
        DrawBevelled(g, pressed, labelAt);
    } else if (!pressed) {
        DrawImageLook(g, false);
        DrawLabel(g, labelAt.x, labelAt.y, isOver ? COLOR_LABEL_HILITE : COLOR_LABEL);
    } else {
        DrawImageLook(g, true);
        DrawLabel(g, labelAt.x + 1, labelAt.y + 1, COLOR_LABEL_HILITE);
    }
}

// The pressed box swaps the light and dark outlines so the top-left edges turn dark, and it moves
// the medium line to the inside top-left. noFrame skips the background and every outline but still
// draws the label.
void ButtonWidget::DrawBevelled(Graphics* g, bool pressed, const Point& labelAt) {
    if (!noFrame) {
        g->SetColor(GetColor(COLOR_BKG));
        g->FillRect(0, 0, width, height);
    }
    const int labelColor = isOver ? COLOR_LABEL_HILITE : COLOR_LABEL;
    if (pressed) {
        if (!noFrame) {
            g->SetColor(GetColor(COLOR_DARK_OUTLINE));
            g->FillRect(0, 0, width - 1, 1);
            g->FillRect(0, 0, 1, height - 1);
            g->SetColor(GetColor(COLOR_LIGHT_OUTLINE));
            g->FillRect(0, height - 1, width, 1);
            g->FillRect(width - 1, 0, 1, height);
            g->SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
            g->FillRect(1, 1, width - 3, 1);
            g->FillRect(1, 1, 1, height - 3);
        }
        DrawLabel(g, labelAt.x + 1, labelAt.y + 1, labelColor);
        return;
    }
    if (!noFrame) {
        g->SetColor(GetColor(COLOR_LIGHT_OUTLINE));
        g->FillRect(0, 0, width - 1, 1);
        g->FillRect(0, 0, 1, height - 1);
        g->SetColor(GetColor(COLOR_DARK_OUTLINE));
        g->FillRect(0, height - 1, width, 1);
        g->FillRect(width - 1, 0, 1, height);
        g->SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
        g->FillRect(1, height - 2, width - 2, 1);
        g->FillRect(width - 2, 1, 1, height - 2);
    }
    DrawLabel(g, labelAt.x, labelAt.y, labelColor);
}

// When pressed, the down look is used; failing that, the over or normal look is drawn one pixel
// down and right. At rest, the order is: the disabled look, then a fading over look blended over
// the normal one, then the plain over look while hovered or held, then the normal look.
void ButtonWidget::DrawImageLook(Graphics* g, bool pressed) {
    const bool hasNormal = HasImage(buttonImage, normalRect);
    const bool hasOver = HasImage(overImage, overRect);
    if (pressed) {
        if (HasImage(downImage, downRect)) {
            DrawButtonImage(g, downImage, downRect, 0, 0);
        } else if (hasOver) {
            DrawButtonImage(g, overImage, overRect, 1, 1);
        } else {
            DrawButtonImage(g, buttonImage, normalRect, 1, 1);
        }
        return;
    }
    if (disabled && HasImage(disabledImage, disabledRect)) {
        DrawButtonImage(g, disabledImage, disabledRect, 0, 0);
    } else if (overAlpha > 0 && hasOver) {
        if (hasNormal) {
            DrawButtonImage(g, buttonImage, normalRect, 0, 0);
        }
        g->SetColorizeImages(true);
        // overAlpha from 0 to 1 becomes the alpha of a white colorize tint; for example, 0.5 draws
        // the over look at alpha 127 on top of the normal look. Colorizing is switched off
        // afterwards so that later images are not tinted.
        g->SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255)));
        DrawButtonImage(g, overImage, overRect, 0, 0);
        g->SetColorizeImages(false);
    } else if ((isOver || isDown) && hasOver) {
        DrawButtonImage(g, overImage, overRect, 0, 0);
    } else if (hasNormal) {
        DrawButtonImage(g, buttonImage, normalRect, 0, 0);
    }
}

void ButtonWidget::SetDisabled(bool disable) {
    Widget::SetDisabled(disable);
    // A repaint is requested only when a disabled look is set to be shown.
    if (HasImage(disabledImage, disabledRect)) {
        MarkDirty();
    }
}

void ButtonWidget::MarkDirtyForHover() {
    // The colours are compared as integers, so with no over look and equal label colours, hovering
    // without holding requests no repaint.
    if (isDown || HasImage(overImage, overRect) || GetColor(COLOR_LABEL_HILITE).ToInt() != GetColor(COLOR_LABEL).ToInt()) {
        MarkDirty();
    }
}

// With no fade-in speed, a partial alpha left by a fade-out is dropped. Otherwise the alpha branch
// would keep drawing the blend, since Update changes nothing while hovered at speed zero.
void ButtonWidget::MouseEnter() {
    if (overAlphaFadeInSpeed == 0 && overAlpha > 0) {
        overAlpha = 0;
    }
    MarkDirtyForHover();
    listener->OnButtonMouseEnter(id);
}

void ButtonWidget::MouseLeave() {
    // With no fade-out speed, any alpha is dropped at once.
    if (overAlphaFadeOutSpeed == 0 && overAlpha > 0) {
        overAlpha = 0;
    } else if (overAlphaFadeOutSpeed > 0 && overAlpha == 0) {
        // The over look fades out after the pointer left, even when it never faded in.
        overAlpha = 1;
    }
    MarkDirtyForHover();
    listener->OnButtonMouseLeave(id);
}

void ButtonWidget::MouseMove(int mouseX, int mouseY) { listener->OnButtonMouseMove(id, mouseX, mouseY); }

void ButtonWidget::MouseButtonDown(int, int, int, int clickCount) {
    // Every press repaints, because IsButtonDown depends on the pressed state.
    listener->OnButtonMouseDown(id, clickCount);
    MarkDirty();
}

void ButtonWidget::MouseButtonUp(int, int, int, int) {
    // A click counts only when the button is released over it while the manager reports that the
    // app has focus; a release elsewhere still repaints to clear the down look.
    if (isOver && manager != nullptr && manager->appHasFocus) {
        listener->OnButtonClick(id);
    }
    MarkDirty();
}

// OnButtonHeld fires on every update while the button is held and hovered. The fade-out runs only
// when the button is neither hovered nor held: speed 0.25 takes overAlpha from 1 to 0 in four
// updates, clamped at 0, and the fade-in clamps at 1.
void ButtonWidget::Update() {
    Widget::Update();
    if (isDown && isOver) {
        listener->OnButtonHeld(id);
    }
    if (!isDown && !isOver && overAlpha > 0) {
        overAlpha = overAlphaFadeOutSpeed > 0 ? std::max(0.0, overAlpha - overAlphaFadeOutSpeed) : 0.0;
        MarkDirty();
    } else if (isOver && overAlphaFadeInSpeed > 0 && overAlpha < 1) {
        overAlpha = std::min(1.0, overAlpha + overAlphaFadeInSpeed);
        MarkDirty();
    }
}

}  // namespace Vorn
