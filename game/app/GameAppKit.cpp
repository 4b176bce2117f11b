// What the boards of the kit ask of the application: its screens, hiscores, dialogs and cursor.

#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/InGameMenu.h"
#include "game/app/Map.h"
#include "game/app/TopBlatzer.h"
#include "game/app/TutorialDialog.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Transition.h"

namespace Vorn {

// The kit passes its map modes straight to Map, so each must equal the map's own value; a mismatch
// stops the build.
static_assert(int{KitHost::kMapLevelWon} == int{Map::kLevelWon} && int{KitHost::kMapLevelLost} == int{Map::kLevelLost} &&
                  int{KitHost::kMapReturn} == int{Map::kReturn} && int{KitHost::kMapEndless} == int{Map::kEndless},
              "the kit's map modes are the map's");

Widget* GameApp::KitNewHiscoreScreen(int table, int score, int difficulty)
{
    // The new screen is stored in topBlatzer as well as returned.
    TopBlatzer* const hiscores = new TopBlatzer(this, table, score, difficulty);
    topBlatzer = hiscores;
    return hiscores;
}

Widget* GameApp::KitNewMap(int mode)
{
    Map* const newMap = new Map(this, mode);
    map = newMap;
    return newMap;
}

Dialog* GameApp::KitAddMenuDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener,
                                  const std::wstring& title)
{
    MenuDialog* const menu = new MenuDialog(dialogId, focusWidget, listener, title);
    AddDialog(menu);
    return menu;
}

bool GameApp::KitDialogHeldBy(int id, const StandardDialogListener* listener, const Widget* focusWidget)
{
    // A missing dialog, or one that is not a GameDialog, counts as not held.
    auto* const dialog = dynamic_cast<GameDialog*>(GetDialog(id));
    if (dialog == nullptr)
        return false;
    // Matching either the listener or the focus widget is enough.
    return dialog->GetListener() == listener || dialog->GetFocusWidget() == focusWidget;
}

void GameApp::KitRestorePlainCursor()
{
    // Nothing happens while there is no cursor.
    if (cursor != nullptr)
        cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, 6, 7, true, nullptr, 0, 0);
}

Dialog* GameApp::KitNewTutorialDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener,
                                      const std::wstring& title, const std::wstring& text, Image* picture,
                                      int offset, Image* secondPicture, const wchar_t* secondText)
{
    // A second text selects the continue button and the second picture. Unlike KitAddMenuDialog,
    // the dialog is returned without being added.
    const bool continueButton = secondText != nullptr;
    TutorialDialog* const dialog =
        new TutorialDialog(dialogId, focusWidget, listener, title, text, picture, offset, continueButton, 0);
    if (continueButton)
        dialog->SetPicture(secondPicture, secondText);
    return dialog;
}

}  // namespace Vorn
