/*
 * Runs the small in-game menu dialog. The constructor adds the four buttons, centres the dialog,
 * renders its snapshot and only then sets it appearing. Resize puts the two large buttons in the
 * top corners inside kInsets and the two small ones along the bottom. A click, Enter or Escape
 * closes the menu with a result, or opens the options or help dialog on top of it. The menu is
 * that dialog's listener, so OnStandardDialogClosed turns the dim back on. When the flight out
 * ends, OnFlightOutEnded runs the hook, tells the listener, leaves the application and gives the
 * focus back, in that order.
 */
#include "game/app/InGameMenu.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/BoardTable.h"
#include "game/app/GameApp.h"
#include "game/app/HelpDialog.h"
#include "game/app/OptionsDialog.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/MainBoard.h"

namespace Vorn {

namespace {

// The guide given when no board of any kind is found: the circus guide, not endless.
struct RunningAttraction {
    int game = HelpDialog::kClowns;
    bool endless = false;
};

// The attraction being played: a balloon board, else a cake board, else the circus.
RunningAttraction FindRunningAttraction()
{
    // Indexed by board kind. The loop below tries the kinds in index order, so the first kind that
    // has a board decides the guide.
    static constexpr int kGuideOfKind[kBoardKindCount] = {HelpDialog::kBalloons, HelpDialog::kCakes,
                                                          HelpDialog::kClowns};
    RunningAttraction running;
    // Without an application the default guide (circus, not endless) is returned unchanged.
    if (gGameApp == nullptr)
        return running;
    for (int kind = 0; kind < kBoardKindCount; ++kind) {
        // Example: if kind 0 has no board and kind 1 has one, the result is kCakes, with that
        // board's endless flag.
        if (const MainBoard* const board = BoardOfKind(gGameApp, kind)) {
            running.game = kGuideOfKind[kind];
            running.endless = board->endless;
            break;
        }
    }
    return running;
}

}  // namespace

MenuDialog::MenuDialog(int dialogId, Widget* focus, StandardDialogListener* dialogListener,
                       const std::wstring& dialogTitle)
    : GameDialog(dialogId, focus, dialogListener, dialogTitle, IMAGE_SMALL_DIALOG, true)
{
    contentInsets = kInsets;
    SetLamps(SmallFrameLamps());
    SetFlightPaths(kUpperLeft, kUpperRight);
    // Each button is stored at the index of its own id, so GetButton(id) and the loop in
    // DrawContent find it by that id.
    buttons[kResume] = AddButton(kResume, L"Resume Game", IMAGE_LARGE_BUTTON, 0, -6);
    buttons[kExitToMap] = AddButton(kExitToMap, L"Exit to Map", IMAGE_LARGE_BUTTON, 0, -6);
    buttons[kOptions] = AddButton(kOptions, L"Options", IMAGE_SMALL_BUTTON, 0, -7);
    buttons[kHelp] = AddButton(kHelp, L"Help", IMAGE_SMALL_BUTTON, 0, -7);
    PlaceCentred();
    RenderSnapshot();
    state = STATE_APPEARING;
    result = 0;
}

MenuDialog::~MenuDialog() = default;

// An id outside 0..3 gives null instead of reading past the four slots.
ButtonWidget* MenuDialog::GetButton(int id) const { return id >= 0 && id < 4 ? buttons[id] : nullptr; }

void MenuDialog::PrepareSnapshot()
{
    // Sizes the dialog to the small dialog picture at its current position. Through Resize this
    // also lays out the buttons. Nothing happens while the picture is missing.
    if (IMAGE_SMALL_DIALOG != nullptr)
        Resize(x, y, IMAGE_SMALL_DIALOG->GetWidth(), IMAGE_SMALL_DIALOG->GetHeight());
}

void MenuDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    GameDialog::Resize(newX, newY, newWidth, newHeight);
    // The button layout needs both button pictures' cel sizes. It is skipped until the buttons
    // exist and both pictures are loaded.
    if (buttons[kResume] == nullptr || IMAGE_LARGE_BUTTON == nullptr || IMAGE_SMALL_BUTTON == nullptr)
        return;
    const int lw = IMAGE_LARGE_BUTTON->GetCelWidth();
    const int lh = IMAGE_LARGE_BUTTON->GetCelHeight();
    buttons[kResume]->Resize(newX + kInsets.left, newY + kInsets.top, lw, lh);
    // Example: with newX 100, newWidth 400 and a cel width of 120, Exit to Map starts at 100 + 400
    // - right inset - 120. Its right edge is then one inset in from the dialog's right edge, as
    // Resume's left edge is from the left.
    buttons[kExitToMap]->Resize(newX + newWidth - kInsets.right - lw, newY + kInsets.top, lw, lh);
    PlaceOnBottom(buttons[kOptions], IMAGE_SMALL_BUTTON, BottomPlace::AtLeft, 15);
    PlaceOnBottom(buttons[kHelp], IMAGE_SMALL_BUTTON, BottomPlace::AtRight, 15);
}

void MenuDialog::DrawContent(Graphics* g)
{
    for (ButtonWidget* button : buttons)
        DrawControl(g, button);
}

void MenuDialog::KeyChar(wchar_t character)
{
    // Keys count only once the dialog is fully shown. Enter and Escape both resume; every other
    // key is ignored.
    if (state != STATE_SHOWN || (character != kEnter && character != kEscape))
        return;
    RequestClose(kResultResume);
}

void MenuDialog::OnButtonClick(int id)
{
    switch (id) {
    case kResume:
        RequestClose(kResultResume);
        break;
    case kExitToMap:
        RequestClose(kResultExit);
        break;
    case kOptions:
        OpenOptions();
        break;
    case kHelp:
        OpenHelp();
        break;
    default:
        break;
    }
}

void MenuDialog::OpenOptions()
{
    // The menu is both the focus widget and the listener, so the options dialog's closing reaches
    // OnStandardDialogClosed.
    auto* options = new OptionsDialog(kOptionsDialogId, this, this, false, L"Options");
    gVornApp->AddDialog(options);
    if (AddedManager() != nullptr)
        AddedManager()->SetFocus(options);
    // The dim stays off while a child dialog is open; OnStandardDialogClosed turns it back on.
    dimOn = false;
}

void MenuDialog::OpenHelp()
{
    // The help dialog gets the guide of the first board found, with that board's endless flag.
    const RunningAttraction running = FindRunningAttraction();
    auto* help = new HelpDialog(this, this, L"Help", running.game, running.endless);
    gVornApp->AddDialog(help);
    if (AddedManager() != nullptr)
        AddedManager()->SetFocus(help);
    dimOn = false;
}

// Any child dialog closing turns the dim back on, whatever its result.
void MenuDialog::OnStandardDialogClosed(Dialog*, int) { dimOn = true; }

void MenuDialog::OnFlightOutEnded()
{
    AnimationDone();
    TellListener();
    RemoveFromApplication();
    RestoreFocus();
}

}  // namespace Vorn
