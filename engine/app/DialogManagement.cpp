/*
 * Keeps the application's open dialogs by id in dialogMap and in opening order in dialogList, and
 * adds each one to the widget manager behind the widget root when there is one. Adding under an id
 * first kills any dialog already there, so an id names at most one dialog. Modal dialogs are also
 * registered as base modals and reported through OnModalDialogOpened and OnModalDialogClosed.
 * Killing removes a dialog from both collections and deletes it later, while DeleteAllDialogs
 * deletes every dialog at once. Yes and No presses are passed on as button ids offset from the
 * dialog id.
 */
#include "engine/app/VornAppBase.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "engine/widgets/WidgetManagerRoot.h"

namespace Vorn {

namespace {

// For example, dialog 5's Yes becomes button 2005 and its No becomes button 3005.
constexpr int kYesButtonBase = 2000;
constexpr int kNoButtonBase = 3000;

}  // namespace

Dialog* VornAppBase::NewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int buttonMode)
{
    // Builds a dialog without registering it anywhere; DoDialog and AddDialog register it.
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* VornAppBase::DoDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode)
{
    // The new dialog replaces any open dialog with the same id.
    KillDialog(id);
    Dialog* const dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialogWithId(id, dialog);
    return dialog;
}

Dialog* VornAppBase::GetDialog(int id)
{
    const auto found = dialogMap.find(id);
    return found != dialogMap.end() ? found->second : nullptr;
}

void VornAppBase::AddDialog(Dialog* dialog) { AddDialogWithId(dialog->dialogId, dialog); }

void VornAppBase::AddDialogWithId(int id, Dialog* dialog)
{
    KillDialog(id);
    // For example, on an 800 by 600 screen a dialog without a size becomes 400 wide, placed at
    // (200, 120).
    if (dialog->width == 0) {
        // A dialog without a size gets half the screen's width, the height its texts need, centred across
        // and a fifth of the way down.
        const int dialogWidth = mWidth / 2;
        const int dialogHeight = dialog->GetPreferredHeight(dialogWidth);
        dialog->Resize((mWidth - dialogWidth) / 2, mHeight / 5, dialogWidth, dialogHeight);
    }
    dialogMap[id] = dialog;
    dialogList.push_back(dialog);
    WidgetManager* const manager = ManagerBehind(WidgetRoot());
    // Without a manager the dialog is still tracked in both collections, but it is not added as a
    // widget.
    if (manager == nullptr)
        return;
    manager->AddWidget(dialog);
    if (dialog->IsModal()) {
        manager->AddBaseModalDefault(dialog);
        OnModalDialogOpened();
    }
}

void VornAppBase::KillDialogPtr(Dialog* dialog) { KillDialog(dialog->dialogId); }

bool VornAppBase::KillDialog(int id) { return KillDialogEx(id, true, true); }

bool VornAppBase::KillDialogEx(int id, bool removeWidget, bool deleteWidget)
{
    const auto found = dialogMap.find(id);
    if (found == dialogMap.end())
        return false;
    Dialog* const dialog = found->second;
    // A result still at -1 becomes 0, so a dialog killed without an answer reports 0.
    if (dialog->result == -1)
        dialog->result = 0;
    dialogList.remove(dialog);
    dialogMap.erase(found);
    WidgetManager* const manager = ManagerBehind(WidgetRoot());
    // Either flag removes the widget from the manager.
    if (manager != nullptr && (removeWidget || deleteWidget))
        manager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        OnModalDialogClosed();
        if (manager != nullptr)
            manager->RemoveBaseModal(dialog);
    }
    // Deferred, so that a dialog may be killed from inside its own button handler.
    if (deleteWidget)
        DeferDeleteWidget(dialog);
    return true;
}

int VornAppBase::GetDialogCount() { return static_cast<int>(dialogMap.size()); }

void VornAppBase::OnDialogButtonPress(int dialogId, int buttonId)
{
    if (buttonId == Dialog::ID_YES)
        OnButtonPress(dialogId + kYesButtonBase);
    else if (buttonId == Dialog::ID_NO)
        OnButtonPress(dialogId + kNoButtonBase);
}

void VornAppBase::OnDialogButtonClick(int dialogId, int buttonId)
{
    if (buttonId == Dialog::ID_YES)
        OnButtonClick(dialogId + kYesButtonBase);
    else if (buttonId == Dialog::ID_NO)
        OnButtonClick(dialogId + kNoButtonBase);
}

void VornAppBase::DeleteAllDialogs()
{
    WidgetManager* const manager = ManagerBehind(WidgetRoot());
    // Each dialog is deleted at once rather than deferred, and OnModalDialogClosed is not called.
    for (const auto& [id, dialog] : dialogMap) {
        if (manager != nullptr)
            manager->RemoveWidget(dialog);
        delete dialog;
    }
    dialogMap.clear();
    dialogList.clear();
}

}  // namespace Vorn
