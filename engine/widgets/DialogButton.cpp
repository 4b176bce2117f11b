/*
 * Draws dialog buttons from one component image. When normalRect has a width, DrawComponentCells
 * stretches the current look's cell over the whole button; otherwise the whole image is stretched.
 * While the button is held, a Graphics translation by the pressed offset moves the label, and in
 * the uncelled case the image as well; the end of Draw undoes the translation. Without a component
 * image, ButtonWidget's drawing is used.
 */
#include "engine/widgets/DialogButton.h"

#include "engine/graphics/Graphics.h"
#include "engine/resources/Font.h"

namespace Vorn {

namespace {

constexpr int kDialogButtonColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

}  // namespace

DialogButton::DialogButton(Image* component, int buttonId, ButtonListener* buttonListener)
    : ButtonWidget(buttonId, buttonListener), componentImage(component) {
    wantsHandCursor = true;
    SetColorsRGB(kDialogButtonColors, 6);
}

// Here a disabled cell needs a positive width and height. A fading over cell is drawn over the
// normal cell only while alpha is below 1.
void DialogButton::DrawComponentCells(Graphics* g, bool down) {
    const Rect whole(0, 0, width, height);
    if (disabled && disabledRect.width > 0 && disabledRect.height > 0) {
        g->DrawImageBoxRegion(disabledRect, whole, componentImage);
    } else if (down) {
        g->DrawImageBoxRegion(downRect, whole, componentImage);
    } else if (overAlpha > 0) {
        if (overAlpha < 1) {
            g->DrawImageBoxRegion(normalRect, whole, componentImage);
        }
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255)));
        g->DrawImageBoxRegion(overRect, whole, componentImage);
        g->SetColorizeImages(false);
    } else if (isOver) {
        g->DrawImageBoxRegion(overRect, whole, componentImage);
    } else {
        g->DrawImageBoxRegion(normalRect, whole, componentImage);
    }
}

void DialogButton::Draw(Graphics* g) {
    if (noDraw) {
        return;
    }
    EnsureLabelFont(12, 1);
    if (componentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    const bool down = IsButtonDown();
    if (normalRect.width != 0) {
        DrawComponentCells(g, down);
        // The cells are drawn untranslated; only the label moves.
        if (down) {
            g->Translate(pressedOffsetX, pressedOffsetY);
        }
    } else {
        if (down) {
            g->Translate(pressedOffsetX, pressedOffsetY);
        }
        g->DrawImageBox(Rect(0, 0, width, height), componentImage);
    }
    if (font != nullptr && !label.empty()) {
        g->SetFont(font);
        g->SetColor(GetColor(isOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        const int labelX = (width - font->MeasureString(label)) / 2;
        const int ascent = font->Ascent();
        // Example: height 24, ascent 12 and padding 0 give (12 + 24 - 0 - 2 - 1) / 2 = 16.
        const int baseline = (ascent + height - font->AscentPadding() - ascent / 6 - 1) / 2;
        g->DrawString(label, labelX + labelShiftX, baseline + labelShiftY);
    }
    if (down) {
        g->Translate(-pressedOffsetX, -pressedOffsetY);
    }
}

}  // namespace Vorn
