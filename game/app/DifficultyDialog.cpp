#include "game/app/DifficultyDialog.h"

namespace Vorn {

struct DifficultyDialog::Motion {};

DifficultyDialog::DifficultyDialog(Widget* focus, StandardDialogListener* dialogListener)
    : Dialog(nullptr, nullptr, kDialogId, true, L"", L"", L"", BUTTONS_NONE),
      focusWidget(focus),
      listener(dialogListener),
      motion(std::make_unique<Motion>())
{
}
DifficultyDialog::~DifficultyDialog() = default;

void DifficultyDialog::RenderSnapshot() {}
void DifficultyDialog::OnAddedToManager(WidgetManager* widgetManager) { Dialog::OnAddedToManager(widgetManager); }
void DifficultyDialog::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Dialog::OnRemovedFromManager(widgetManager);
}
void DifficultyDialog::Update() { Dialog::Update(); }
void DifficultyDialog::UpdateFraction(float) {}
void DifficultyDialog::Draw(Graphics*) {}
void DifficultyDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Dialog::Resize(newX, newY, newWidth, newHeight);
}
void DifficultyDialog::KeyChar(wchar_t) {}
void DifficultyDialog::OnButtonClick(int) {}
void DifficultyDialog::OnCheckboxChanged(int, bool) {}
Checkbox* DifficultyDialog::GetBox(int difficulty) const
{
    return difficulty >= 0 && difficulty < 3 ? boxes[difficulty] : nullptr;
}

}  // namespace Vorn
