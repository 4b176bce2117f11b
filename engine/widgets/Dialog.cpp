/*
 * Implements the dialog box. The constructor picks button labels from the button mode and creates
 * zero, one or two DialogButtons with the dialog as their listener. These buttons are separate
 * widgets: they are added to and removed from the manager with the dialog, kept above it on
 * reorder, and laid out on each Resize. GetPreferredHeight and Draw walk the same stack of header,
 * wrapped body and footer, so a change to one needs the same change in the other. Pressing on the
 * dialog drags it, and WaitForResult runs the app loop until a button click sets result.
 */
#include "engine/widgets/Dialog.h"

#include <algorithm>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Font.h"
#include "engine/resources/SysFont.h"
#include "engine/widgets/DialogButton.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

// These are read only by the constructor and copied into the button labels, so changing them later
// does not relabel existing dialogs.
std::wstring DIALOG_YES_STRING = L"YES";
std::wstring DIALOG_NO_STRING = L"NO";
std::wstring DIALOG_OK_STRING = L"OK";
std::wstring DIALOG_CANCEL_STRING = L"CANCEL";

namespace {

constexpr int kDefaultButtonHeight = 24;
// How far a dragged dialog may stick out of the screen on each side.
constexpr int kDragOverhang = 8;

// The caller owns the returned font.
Font* MakeDefaultFont(int pointSize) { return new SysFont(nullptr, Widget::kDefaultFace, pointSize, 0, false, false, false); }

Font* CopyOf(Font* font) { return font != nullptr ? font->Clone() : nullptr; }

}  // namespace

// buttonHeight is the button image's height, or 24 without an image. BUTTONS_FOOTER turns the
// footer text into the single button's label, and Draw and GetPreferredHeight then skip the footer
// line; BUTTONS_NONE or an unknown mode leaves both buttons null.
Dialog::Dialog(Image* component, Image* buttonImage, int id, bool isModal, const std::wstring& headerText,
               const std::wstring& linesText, const std::wstring& footerText, int mode)
    : dialogListener(gVornApp),
      componentImage(component),
      header(headerText),
      footer(footerText),
      lines(linesText),
      buttonMode(mode),
      buttonHeight(buttonImage != nullptr ? buttonImage->GetHeight() : kDefaultButtonHeight),
      dialogId(id),
      modal(isModal) {
    hasTransparentParts = true;
    translucent = true;
    priority = 1;

    const std::wstring* yesLabel = nullptr;
    const std::wstring* noLabel = nullptr;
    if (mode == BUTTONS_YES_NO) {
        yesLabel = &DIALOG_YES_STRING;
        noLabel = &DIALOG_NO_STRING;
    } else if (mode == BUTTONS_OK_CANCEL) {
        yesLabel = &DIALOG_OK_STRING;
        noLabel = &DIALOG_CANCEL_STRING;
    } else if (mode == BUTTONS_FOOTER) {
        yesLabel = &footer;
    }
    if (yesLabel != nullptr) {
        yesButton = new DialogButton(buttonImage, ID_YES, this);
        yesButton->label = *yesLabel;
    }
    if (noLabel != nullptr) {
        noButton = new DialogButton(buttonImage, ID_NO, this);
        noButton->label = *noLabel;
    }

    // Drawn buttons are light grey, so their labels are black.
    const int buttonText = buttonImage != nullptr ? 255 : 0;
    // The rows follow the COLOR_ indices. Rows 3 and 4, the button text colours, are copied into
    // each button's own label colours just below, since each button keeps its own colour table.
    const int colorTable[][3] = {
        {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {buttonText, buttonText, buttonText},
        {buttonText, buttonText, buttonText}, {80, 80, 80}, {255, 255, 255},
    };
    SetColorsRGB(colorTable, 7);
    for (DialogButton* button : {yesButton, noButton}) {
        if (button != nullptr) {
            button->SetColor(ButtonWidget::COLOR_LABEL, GetColor(COLOR_BUTTON_TEXT));
            button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, GetColor(COLOR_BUTTON_TEXT_HILITE));
        }
    }
}

// The dialog owns the buttons and the fonts; the images are not deleted.
Dialog::~Dialog() {
    delete yesButton;
    delete noButton;
    delete headerFont;
    delete linesFont;
}

// GetPreferredHeight and Draw call this first, since BodyLineSpacing and the header metrics use
// the fonts without null checks.
void Dialog::EnsureFonts() {
    if (headerFont == nullptr) {
        headerFont = MakeDefaultFont(14);
    }
    if (linesFont == nullptr) {
        linesFont = MakeDefaultFont(12);
    }
}

// Each button stores its own clone, so the caller keeps font.
void Dialog::SetButtonFont(Font* font) {
    for (DialogButton* button : {yesButton, noButton}) {
        if (button != nullptr) {
            button->SetFont(font);
        }
    }
}

// The dialog stores a clone and the caller keeps the font; null brings back the 14-point default
// at the next EnsureFonts.
void Dialog::SetHeaderFont(Font* font) {
    delete headerFont;
    headerFont = CopyOf(font);
}

void Dialog::SetLinesFont(Font* font) {
    delete linesFont;
    linesFont = CopyOf(font);
}

// Besides updating the dialog's own table, the two button-text indices are mirrored into the
// buttons. For example, SetColor(COLOR_BUTTON_TEXT_HILITE, c) sets
// ButtonWidget::COLOR_LABEL_HILITE on both buttons.
void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    const int buttonIndex = index == COLOR_BUTTON_TEXT         ? ButtonWidget::COLOR_LABEL
                            : index == COLOR_BUTTON_TEXT_HILITE ? ButtonWidget::COLOR_LABEL_HILITE
                                                                : -1;
    if (buttonIndex < 0) {
        return;
    }
    for (DialogButton* button : {yesButton, noButton}) {
        if (button != nullptr) {
            button->SetColor(buttonIndex, color);
        }
    }
}

bool Dialog::IsModal() { return modal; }

// linesFont must already be set, so this is called only after EnsureFonts.
int Dialog::BodyLineSpacing() { return linesFont->LineSpacing() + lineSpacingOffset; }

// The gaps are added only between parts that exist. Example: insets of 24 with zero background
// insets, a header font of height 18 with padding 2, one 24-high button, and no body or footer
// give 48 + 16 + 8 + 32 = 104.
int Dialog::GetPreferredHeight(int atWidth) {
    EnsureFonts();
    int h = contentInsets.top + contentInsets.bottom + backgroundInsets.top + backgroundInsets.bottom;
    bool placed = false;
    if (!header.empty()) {
        h += headerFont->Height() - headerFont->AscentPadding();
        placed = true;
    }
    if (!lines.empty()) {
        if (placed) {
            h += spaceAfterHeader;
        }
        const int sides = contentInsets.left + backgroundInsets.left + contentInsets.right + backgroundInsets.right;
        // A temporary Graphics carries the body font so that the body can be measured without
        // drawing; its width matches the rectangle that Draw wraps into.
        Graphics measure(nullptr);
        measure.SetFont(linesFont);
        h += GetTextWrappedHeight(&measure, atWidth - sides - 4, lines, BodyLineSpacing());
        placed = true;
    }
    // In footer-button mode the footer is the button's label, not a line of text.
    if (!footer.empty() && buttonMode != BUTTONS_FOOTER) {
        if (placed) {
            h += 8;
        }
        h += headerFont->LineSpacing();
        placed = true;
    }
    if (yesButton != nullptr) {
        if (placed) {
            h += 8;
        }
        h += buttonHeight + 8;
    }
    return h;
}

// The buttons are placed in the manager's coordinates along the bottom, inside the insets.
// Example: width 300, side insets of 24, margin 0 and spacing 8 make each button (300 - 48 - 8) /
// 2 = 122 wide, with the no button 130 to the right of the yes button. A single button spans the
// whole inner width.
void Dialog::LayoutButtons() {
    const int left = contentInsets.left + backgroundInsets.left;
    const int right = contentInsets.right + backgroundInsets.right;
    const int bottom = contentInsets.bottom + backgroundInsets.bottom;
    if (yesButton != nullptr && noButton != nullptr) {
        const int buttonWidth = (width - left - right - 2 * buttonSideMargin - buttonSpacing) / 2;
        yesButton->Resize(x + left + buttonSideMargin, y + height - bottom - buttonHeight, buttonWidth, buttonHeight);
        noButton->Resize(yesButton->x + buttonWidth + buttonSpacing, yesButton->y, buttonWidth, buttonHeight);
    } else if (yesButton != nullptr) {
        yesButton->Resize(x + left, y + height - bottom - buttonHeight, width - left - right, buttonHeight);
    }
}

void Dialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    // The buttons are re-laid on every resize, because they do not follow the dialog on their own.
    Widget::Resize(newX, newY, newWidth, newHeight);
    LayoutButtons();
}

void Dialog::OnAddedToManager(WidgetManager* widgetManager) {
    Widget::OnAddedToManager(widgetManager);
    // The buttons are top-level widgets beside the dialog, not its children.
    for (DialogButton* button : {yesButton, noButton}) {
        if (button != nullptr) {
            widgetManager->AddWidget(button);
        }
    }
}

void Dialog::OnRemovedFromManager(WidgetManager* widgetManager) {
    Widget::OnRemovedFromManager(widgetManager);
    for (DialogButton* button : {yesButton, noButton}) {
        if (button != nullptr) {
            widgetManager->RemoveWidget(button);
        }
    }
}

// After the dialog's place in the order changes, each button is put back above the dialog so that
// the dialog does not cover it.
void Dialog::OnOrderChanged() {
    if (manager == nullptr) {
        return;
    }
    for (DialogButton* button : {yesButton, noButton}) {
        if (button != nullptr) {
            manager->PlaceAbove(button, this);
        }
    }
}

void Dialog::Update() { Widget::Update(); }

// With a component image, the area inside backgroundInsets is drawn as an image box. Otherwise the
// dialog gets a framed box inset by 12 pixels, with a black strip at alpha 128, 12 pixels wide,
// along the right and bottom edges.
void Dialog::DrawBackground(Graphics* g) {
    if (componentImage != nullptr) {
        g->DrawImageBox(Rect(backgroundInsets.left, backgroundInsets.top,
                             width - backgroundInsets.left - backgroundInsets.right,
                             height - backgroundInsets.top - backgroundInsets.bottom),
                        componentImage);
        return;
    }
    g->SetColor(GetColorOr(COLOR_OUTLINE, Color(255, 255, 255)));
    g->DrawRect(12, 12, width - 25, height - 25);
    g->SetColor(GetColorOr(COLOR_BKG, Color(80, 80, 80)));
    g->FillRect(13, 13, width - 26, height - 26);
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(width - 12, 24, 12, height - 36);
    g->FillRect(24, height - 12, width - 24, 12);
}

// atY tracks the baseline. The header's baseline sits ascent minus padding below the top inset;
// the rest of the header's height and spaceAfterHeader follow. WriteTextWrapped returns the height
// the body used, and the footer reuses the header font.
void Dialog::Draw(Graphics* g) {
    EnsureFonts();
    DrawBackground(g);
    int atY = contentInsets.top + backgroundInsets.top;
    if (!header.empty()) {
        atY += headerFont->Ascent() - headerFont->AscentPadding();
        g->SetFont(headerFont);
        g->SetColor(GetColor(COLOR_HEADER));
        WriteCenteredLine(g, atY, header);
        atY += headerFont->Height() - headerFont->Ascent();
        atY += spaceAfterHeader;
    }
    const int left = contentInsets.left + backgroundInsets.left;
    const int right = contentInsets.right + backgroundInsets.right;
    g->SetFont(linesFont);
    g->SetColor(GetColor(COLOR_LINES));
    atY += WriteTextWrapped(g, Rect(left + 2, atY, width - left - right - 4, 0), lines, BodyLineSpacing(),
                            textJustify);
    if (!footer.empty() && buttonMode != BUTTONS_FOOTER) {
        atY += 8 + headerFont->LineSpacing();
        g->SetFont(headerFont);
        g->SetColor(GetColor(COLOR_FOOTER));
        WriteCenteredLine(g, atY, footer);
    }
}

void Dialog::SetCursorKind(int kind) {
    // The cursor changes during a drag only for dialogs that want the hand cursor.
    if (wantsHandCursor && manager != nullptr) {
        AppSetCursor(manager->app, kind);
    }
}

void Dialog::MouseButtonDown(int mouseX, int mouseY, int, int clickCount) {
    // A double or later click does not start a drag.
    if (clickCount != 1) {
        return;
    }
    SetCursorKind(kCursorDragging);
    dragging = true;
    dragGrabX = mouseX;
    dragGrabY = mouseY;
}

void Dialog::MouseButtonUp(int, int, int, int) {
    if (dragging) {
        SetCursorKind(kCursorArrow);
        dragging = false;
    }
}

namespace {

// One axis of a drag: where the dialog's edge goes when the pointer is at `pointer` (dialog coordinates),
// kept within the screen but for the overhang.
int DraggedEdge(int edge, int pointer, int grab, int size, int screenSize) {
    // Example: on an 800-wide screen, a 300-wide dialog at x 450 with grab 100 and the pointer at
    // 200 gives moved = 550; since 850 exceeds 808, moved becomes 508.
    int moved = edge + pointer - grab;
    if (moved < -kDragOverhang) {
        moved = -kDragOverhang;
    } else if (moved + size > screenSize + kDragOverhang) {
        moved = screenSize - size + kDragOverhang;
    }
    return moved;
}

// The grab point follows the pointer where the dialog was stopped, but stays on the dialog; a dialog
// narrower than the margins on both sides keeps it at the first margin.
int FollowedGrab(int edge, int pointer, int moved, int size) {
    // Continuing the example: grab = 450 + 200 - 508 = 142, which lies within 8..291, so the
    // pointer keeps its spot on the dialog while the dialog is held at the edge.
    const int grab = edge + pointer - moved;
    return std::max(kDragOverhang, std::min(grab, size - kDragOverhang - 1));
}

}  // namespace

// The grab points are computed from the old x and y before Move, because the pointer coordinates
// were measured against those edges.
void Dialog::MouseDrag(int mouseX, int mouseY) {
    if (!dragging) {
        return;
    }
    const int screenWidth = manager != nullptr ? manager->width : 0;
    const int screenHeight = manager != nullptr ? manager->height : 0;
    const int newX = DraggedEdge(x, mouseX, dragGrabX, width, screenWidth);
    const int newY = DraggedEdge(y, mouseY, dragGrabY, height, screenHeight);
    dragGrabX = FollowedGrab(x, mouseX, newX, width);
    dragGrabY = FollowedGrab(y, mouseY, newY, height);
    Move(newX, newY);
}

void Dialog::OnButtonPress(int id) {
    // Presses are forwarded but do not set result; only a click can end WaitForResult.
    if ((id == ID_YES || id == ID_NO) && dialogListener != nullptr) {
        dialogListener->OnDialogButtonPress(dialogId, id);
    }
}

void Dialog::OnButtonClick(int id) {
    // Any id other than the two dialog buttons is ignored. result holds the id of the last click.
    if (id != ID_YES && id != ID_NO) {
        return;
    }
    result = id;
    if (dialogListener != nullptr) {
        dialogListener->OnDialogButtonClick(dialogId, id);
    }
}

// Runs app update steps until a step returns false, the dialog leaves its manager, or a click sets
// result; with autoKill, the app then kills the dialog. The method returns NO_RESULT when there is
// no app or the loop ends without a click.
int Dialog::WaitForResult(bool autoKill) {
    VornAppBase* const app = gVornApp;
    if (app != nullptr) {
        bool updated = false;
        while (app->UpdateAppStep(&updated) && manager != nullptr && result == NO_RESULT) {
        }
        if (autoKill) {
            app->KillDialog(dialogId);
        }
    }
    return result;
}

}  // namespace Vorn
