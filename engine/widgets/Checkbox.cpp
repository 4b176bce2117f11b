/*
 * Implements the checkbox. SetChecked sets the state from code and notifies the listener only on
 * request, while each mouse press flips the state and always notifies a non-null listener; both
 * then repaint. Draw uses two whole images, or two cells cut from uncheckedImage when checkedRect
 * has a width, or a drawn frame with a cross when both images are null.
 */
#include "engine/widgets/Checkbox.h"

#include "engine/graphics/Graphics.h"

namespace Vorn {

Checkbox::Checkbox(Image* unchecked, Image* checkedLook, int checkboxId, CheckboxListener* checkboxListener)
    : listener(checkboxListener), id(checkboxId), uncheckedImage(unchecked), checkedImage(checkedLook) {
    wantsHandCursor = true;
}

void Checkbox::SetChecked(bool check, bool notify) {
    checked = check;
    if (notify && listener != nullptr) {
        listener->OnCheckboxChanged(id, check);
    }
    MarkDirty();
}

bool Checkbox::IsChecked() { return checked; }

void Checkbox::MouseButtonDown(int, int, int, int) {
    checked = !checked;
    if (listener != nullptr) {
        listener->OnCheckboxChanged(id, checked);
    }
    MarkDirty();
}

// With exactly one image and no cells, nothing is drawn.
void Checkbox::Draw(Graphics* g) {
    const bool usesCells = checkedRect.width != 0;
    if (!usesCells && uncheckedImage != nullptr && checkedImage != nullptr) {
        g->DrawImage(checked ? checkedImage : uncheckedImage, 0, 0);
    } else if (usesCells && uncheckedImage != nullptr) {
        g->DrawImageRegion(uncheckedImage, 0, 0, checked ? checkedRect : uncheckedRect);
    } else if (uncheckedImage == nullptr && checkedImage == nullptr) {
        g->SetColor(outlineColor);
        g->FillRect(0, 0, width, height);
        g->SetColor(insideColor);
        g->FillRect(1, 1, width - 2, height - 2);
        if (checked) {
            g->SetColor(crossColor);
            // The two diagonals form the cross inside the one-pixel outline.
            g->DrawLine(1, 1, width - 2, height - 2);
            g->DrawLine(width - 1, 1, 1, height - 2);
        }
    }
}

}  // namespace Vorn
