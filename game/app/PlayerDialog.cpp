#include "game/app/PlayerDialog.h"

namespace Vorn {

struct PlayerDialog::Motion {};

PlayerDialog::PlayerDialog(Widget* focus, StandardDialogListener* dialogListener, const std::wstring& titleText)
    : Dialog(nullptr, nullptr, kDialogId, true, L"", L"", L"", BUTTONS_NONE),
      focusWidget(focus),
      listener(dialogListener),
      title(titleText),
      motion(std::make_unique<Motion>())
{
}
PlayerDialog::~PlayerDialog() = default;

void PlayerDialog::RefreshSlots() {}
void PlayerDialog::RenderSnapshot() {}
void PlayerDialog::OnAddedToManager(WidgetManager* widgetManager) { Dialog::OnAddedToManager(widgetManager); }
void PlayerDialog::OnRemovedFromManager(WidgetManager* widgetManager) { Dialog::OnRemovedFromManager(widgetManager); }
void PlayerDialog::Update() { Dialog::Update(); }
void PlayerDialog::UpdateFraction(float) {}
void PlayerDialog::Draw(Graphics*) {}
void PlayerDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Dialog::Resize(newX, newY, newWidth, newHeight);
}
void PlayerDialog::KeyChar(wchar_t) {}
void PlayerDialog::OnButtonClick(int) {}
void PlayerDialog::OnStandardDialogClosed(Dialog*, int) {}
void PlayerDialog::OnCheckboxChanged(int, bool) {}
ButtonWidget* PlayerDialog::GetButton(int) const { return nullptr; }
Checkbox* PlayerDialog::GetSlotBox(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? slotBoxes[slot] : nullptr;
}

}  // namespace Vorn
