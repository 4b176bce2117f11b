/*
 * Builds the two demo-playback dialogs, a list of markers still ahead and a jump-to-time box, and
 * runs each one modally. The Show functions build a dialog and hand it to RunDemoDialog. It
 * centres the dialog, adds it under its id and pumps messages through RouteDialogInput until there
 * is a result or shutdown. Either dialog ends by setting the app's demoJumpTarget to an update
 * count, from the chosen marker or from typed h:m:s text. The jump dialog also stores the typed
 * text in the settings store and preloads it next time.
 */
#include "engine/app/DemoDialogs.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/app/DemoRecorder.h"
#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/Font.h"
#include "engine/resources/SysFont.h"
#include "engine/util/Common.h"
#include "engine/widgets/EditWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "engine/widgets/WidgetManagerRoot.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace Vorn {

namespace {

namespace Msg = Platform::Msg;

constexpr char kJumpTimeValue[] = "DemoJumpTime";
// A stored time longer than this is not offered again.
constexpr size_t kStoredJumpTimeLimit = 1000;
// Far beyond any demo: keeps the arithmetic on typed numbers from overflowing.
constexpr long long kMaxSeconds = 1000000000000LL;
constexpr int kListInset = 10;
constexpr int kMarkerDialogWidth = 300;
constexpr int kMarkerDialogHeight = 325;
constexpr int kJumpDialogWidth = 300;
constexpr int kJumpDialogHeight = 150;
constexpr int kEditHeight = 24;

// Keeps large second counts from wrapping when they become int fields or targets.
int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// The decimal value at the start of the piece, as atoi reads it; 0 when there is none.
long long PieceValue(const std::string& piece)
{
    size_t pos = 0;
    while (pos < piece.size() && (piece[pos] == ' ' || piece[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < piece.size() && (piece[pos] == '-' || piece[pos] == '+'))
        negative = piece[pos++] == '-';
    long long value = 0;
    while (pos < piece.size() && piece[pos] >= '0' && piece[pos] <= '9')
        value = std::min(value * 10 + (piece[pos++] - '0'), kMaxSeconds);
    return negative ? -value : value;
}

// The path is "SOFTWARE\" followed by the app's registry key without its trailing slash.
std::string JumpTimeKeyPath(const VornAppBase& app) { return "SOFTWARE\\" + RemoveTrailingSlash(app.mRegistryKey); }

// Playback takes no real input, so the dialog's input is handed to the widgets here rather than
// through the deferred messages; everything else goes the usual way.
bool RouteDialogInput(VornAppBase& app, const Platform::Message& message, Dialog& dialog)
{
    // Messages for other windows are left to the normal dispatch.
    const bool ownWindow = message.window == app.mMainWindow.get() || message.window == app.mInvisibleWindow.get();
    if (!ownWindow)
        return false;
    WidgetRootSeam& widgets = *app.WidgetRoot();
    switch (message.message) {
    case Msg::KeyDown:
    case Msg::SysKeyDown:
        // Escape closes the dialog as ID_NO instead of reaching the widgets.
        if (static_cast<int>(message.wParam) == Platform::Key::Escape)
            dialog.result = Dialog::ID_NO;
        else
            widgets.KeyDown(static_cast<int>(message.wParam));
        return true;
    case Msg::KeyUp:
    case Msg::SysKeyUp: widgets.KeyUp(static_cast<int>(message.wParam)); return true;
    case Msg::Char: widgets.KeyChar(static_cast<wchar_t>(message.wParam & 0xFFFF)); return true;
    // One wheel step per 120 units of delta; 240 gives 2, and partial steps are dropped.
    case Msg::MouseWheel: widgets.MouseWheel(Platform::WheelParamDelta(message.wParam) / 120); return true;
    case Msg::Close:
        // The close still reaches the application, which then shuts down.
        dialog.result = Dialog::ID_NO;
        return false;
    default: break;
    }
    // Every message numbered from MouseMove to MButtonUp is treated as mouse input; all others go
    // to normal dispatch.
    if (message.message < Msg::MouseMove || message.message > Msg::MButtonUp)
        return false;
    int x = Platform::PointParamX(message.lParam);
    int y = Platform::PointParamY(message.lParam);
    widgets.MapMouseToLogical(x, y);
    // Each mouse message moves the pointer first. Click codes are 1 left, -1 right, 3 middle, and
    // 2 and -2 for left and right double clicks.
    widgets.MouseMove(x, y);
    switch (message.message) {
    case Msg::LButtonDown: widgets.MouseDown(x, y, 1); break;
    case Msg::LButtonDblClk: widgets.MouseDown(x, y, 2); break;
    case Msg::RButtonDown: widgets.MouseDown(x, y, -1); break;
    case Msg::RButtonDblClk: widgets.MouseDown(x, y, -2); break;
    case Msg::MButtonDown: widgets.MouseDown(x, y, 3); break;
    case Msg::LButtonUp: widgets.MouseUp(x, y, 1); break;
    case Msg::RButtonUp: widgets.MouseUp(x, y, -1); break;
    case Msg::MButtonUp: widgets.MouseUp(x, y, 3); break;
    default: break;
    }
    return true;
}

// Shows the dialog centred and waits, drawing, until it has a result. The time spent waiting is
// not caught up afterwards.
int RunDemoDialog(VornAppBase& app, Dialog* dialog, Widget* focus)
{
    WidgetManager* const manager = ManagerBehind(app.WidgetRoot());
    // Without a WidgetManager the dialog is never added, so it is deleted here and -1 is returned.
    if (manager == nullptr) {
        delete dialog;
        return -1;
    }
    // Centres the dialog: a 300-wide dialog in a 640-wide app sits at x = 170.
    dialog->Resize((app.mWidth - dialog->width) / 2, (app.mHeight - dialog->height) / 2, dialog->width,
                   dialog->height);
    // The id is kept because the dialog is later removed by id, not by pointer.
    const int id = dialog->dialogId;
    app.AddDialogWithId(id, dialog);
    if (focus != nullptr)
        manager->SetFocus(focus);
    while (dialog->result == Dialog::NO_RESULT && !app.mShutDown) {
        Platform::Message message;
        // Pumping stops as soon as a result appears, so the remaining messages stay queued for the
        // main loop.
        while (dialog->result == Dialog::NO_RESULT && Platform::PeekMessage(message)) {
            if (!RouteDialogInput(app, message, *dialog))
                Platform::DispatchMessage(message);
        }
        if (dialog->result != Dialog::NO_RESULT)
            break;
        app.Redraw();
        // Sleeps one frame time, at least 1 ms, even when mFrameTime is 0 or negative.
        Platform::SleepMs(static_cast<uint32_t>(std::max(app.mFrameTime, 1)));
    }
    // A shutdown without a result counts as ID_NO.
    const int result = dialog->result == Dialog::NO_RESULT ? Dialog::ID_NO : dialog->result;
    app.KillDialog(id);
    // Timing is reset so the main loop does not replay the updates missed while the dialog was
    // open.
    app.ResetTiming(true);
    app.WidgetRoot()->MarkAllDirty();
    return result;
}

Font* MakeListFont() { return new SysFont(nullptr, "Tahoma", 8, 0, false, false, false); }

} // namespace

// Each ':'-separated piece adds to the running total times 60: "45" gives 45, "1:30" gives 90 and
// "1:02:03" gives 3723. Empty pieces count as 0, and the total is clamped at every step.
long long ParseDemoJumpTime(const std::string& text)
{
    long long value = 0;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        const std::string piece = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        value = std::clamp(value * 60 + PieceValue(piece), -kMaxSeconds, kMaxSeconds);
        if (colon == std::string::npos)
            return value;
        start = colon + 1;
    }
}

int DemoJumpTargetForTime(int demoLength, long long seconds, int millisecondsPerUpdate)
{
    const long long perUpdate = std::max(millisecondsPerUpdate, 1);
    // Seconds are time left before the end: length 6000, 9 s and 10 ms per update gives 6000 - 10
    // * 1000 / 10 = 5000. A step of 0 or less counts as 1 ms.
    return ClampToInt(static_cast<long long>(demoLength) - (seconds + 1) * 1000 / perUpdate);
}

std::vector<DemoMarkerEntry> ListDemoMarkers(const std::vector<DemoMarker>& markers, int currentUpdate,
                                             int demoLength, int millisecondsPerUpdate)
{
    // Markers at or behind the current update are left out, and the rest keep their order. The
    // time shown is what remains: length 10000, marker 4000 and 10 ms per update give
    // "(00:01:00)".
    std::vector<DemoMarkerEntry> entries;
    for (const DemoMarker& marker : markers) {
        if (marker.updateCount <= currentUpdate)
            continue;
        const long long seconds =
            (static_cast<long long>(demoLength) - marker.updateCount) * millisecondsPerUpdate / 1000;
        const std::string text =
            StrFormat("%s (%02d:%02d:%02d)", marker.name.c_str(), ClampToInt(seconds / 3600),
                      ClampToInt((seconds / 60) % 60), ClampToInt(seconds % 60));
        entries.push_back({text, marker.updateCount});
    }
    return entries;
}

// ---- marker list ----

DemoMarkerList::DemoMarkerList(std::vector<DemoMarkerEntry> listEntries, Dialog& owner)
    : entries(std::move(listEntries)), mOwner(owner)
{
}

DemoMarkerList::~DemoMarkerList() { delete font; }

int DemoMarkerList::RowHeight()
{
    if (font == nullptr)
        font = MakeListFont();
    // At least 1, so the row arithmetic in MouseDown never divides by zero.
    return std::max(font->Height(), 1);
}

void DemoMarkerList::Draw(Graphics* g)
{
    const int rowHeight = RowHeight();
    g->SetColor(Color(255, 255, 255));
    g->FillRect(0, 0, width, height);
    g->SetColor(Color(128, 128, 128));
    g->DrawRect(0, 0, width - 1, height - 1);
    g->SetFont(font);
    // Draws from firstRow until a row would start below the bottom edge; the selected row is navy
    // with white text.
    for (int row = firstRow; row < static_cast<int>(entries.size()); ++row) {
        const int top = (row - firstRow) * rowHeight;
        if (top >= height)
            break;
        if (row == selected) {
            g->SetColor(Color(0, 0, 128));
            g->FillRect(1, top, width - 2, rowHeight);
        }
        g->SetColor(row == selected ? Color(255, 255, 255) : Color(0, 0, 0));
        // The text baseline is the row top plus the font ascent.
        g->DrawString(StringToWString(entries[static_cast<size_t>(row)].text), 2, top + font->Ascent());
    }
}

void DemoMarkerList::MouseDown(int mouseX, int mouseY, int clickCode)
{
    (void)mouseX;
    // Only left single (1) and double (2) clicks count; a double click selects the row and then
    // chooses it.
    if (clickCode != 1 && clickCode != 2)
        return;
    const int row = firstRow + mouseY / RowHeight();
    // A click below the last entry leaves the selection as it was, but a double click there still
    // chooses it.
    if (mouseY >= 0 && row < static_cast<int>(entries.size())) {
        selected = row;
        MarkDirty();
    }
    if (clickCode == 2)
        ChooseSelected();
}

void DemoMarkerList::MouseWheel(int delta)
{
    const int lastFirst = std::max(0, static_cast<int>(entries.size()) - 1);
    // Wheel-up (positive delta) scrolls back. firstRow stays within 0 and size - 1, so the last
    // entry can be scrolled to the top.
    firstRow = std::clamp(firstRow - delta, 0, lastFirst);
    MarkDirty();
}

void DemoMarkerList::ChooseSelected()
{
    VornAppBase* const app = gVornApp;
    if (app == nullptr || selected < 0 || selected >= static_cast<int>(entries.size()))
        return;
    const int target = entries[static_cast<size_t>(selected)].updateCount;
    // A marker already reached is ignored and the dialog stays open.
    if (app->mUpdateCount >= target)
        return;
    app->demoJumpTarget = target;
    // Setting the owner's result is what ends RunDemoDialog's loop.
    mOwner.result = Dialog::ID_YES;
}

DemoMarkerListDialog::DemoMarkerListDialog(std::vector<DemoMarkerEntry> entries)
    : Dialog(nullptr, nullptr, DEMO_MARKER_LIST_DIALOG_ID, true, L"Marker List", L"", L"", BUTTONS_NONE),
      list(new DemoMarkerList(std::move(entries), *this))
{
    // There are no buttons: only choosing a marker, Escape or a window close ends the dialog.
    dialogListener = this;
    Resize(0, 0, kMarkerDialogWidth, kMarkerDialogHeight);
}

// The dialog owns the list; the list owns the font it creates lazily.
DemoMarkerListDialog::~DemoMarkerListDialog() { delete list; }

void DemoMarkerListDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Dialog::Resize(newX, newY, newWidth, newHeight);
    if (list == nullptr)
        return;
    EnsureFonts();
    const int top = contentInsets.top + headerFont->Height() + spaceAfterHeader;
    // The list sits under the header, inset 10 px left, right and bottom, with its height never
    // below 0.
    list->Resize(x + kListInset, y + top, width - 2 * kListInset, std::max(height - top - kListInset, 0));
}

void DemoMarkerListDialog::OnAddedToManager(WidgetManager* widgetManager)
{
    Dialog::OnAddedToManager(widgetManager);
    // The list is a separate widget, added and removed with the dialog, so that it gets its own
    // input.
    widgetManager->AddWidget(list);
}

void DemoMarkerListDialog::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Dialog::OnRemovedFromManager(widgetManager);
    widgetManager->RemoveWidget(list);
}

// ---- jump to time ----

DemoJumpDialog::DemoJumpDialog()
    : Dialog(nullptr, nullptr, DEMO_JUMP_DIALOG_ID, true, L"Jump To Time", L"", L"", BUTTONS_OK_CANCEL),
      edit(new EditWidget(DEMO_DIALOG_CONTROL_ID, this))
{
    dialogListener = this;
    edit->maxChars = DEMO_JUMP_TEXT_LIMIT;
    Resize(0, 0, kJumpDialogWidth, kJumpDialogHeight);
    VornAppBase* const app = gVornApp;
    if (app == nullptr || app->mRegistryKey.empty())
        return;
    // Straight from the settings store: the dialog's own value is no part of the replay.
    uint32_t type = 0;
    std::vector<uint8_t> stored;
    // Only a string value of at most 1000 bytes is offered, and it is read straight from the
    // store.
    if (Platform::ReadSetting(JumpTimeKeyPath(*app), kJumpTimeValue, type, stored) &&
        type == Platform::SettingType::String && stored.size() <= kStoredJumpTimeLimit) {
        const std::wstring text = StringToWString(std::string(stored.begin(), stored.end()));
        edit->SetText(text, true);
        edit->selectionAnchor = 0;
        edit->cursorPos = static_cast<int>(text.size());
    }
}

DemoJumpDialog::~DemoJumpDialog() { delete edit; }

void DemoJumpDialog::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Dialog::Resize(newX, newY, newWidth, newHeight);
    if (edit == nullptr)
        return;
    EnsureFonts();
    const int left = contentInsets.left + backgroundInsets.left;
    const int top = contentInsets.top + headerFont->Height() + spaceAfterHeader;
    // The edit sits under the header with the same left inset on both sides and a fixed 24 px
    // height.
    edit->Resize(x + left, y + top, std::max(width - 2 * left, 0), kEditHeight);
}

void DemoJumpDialog::OnAddedToManager(WidgetManager* widgetManager)
{
    Dialog::OnAddedToManager(widgetManager);
    widgetManager->AddWidget(edit);
}

void DemoJumpDialog::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Dialog::OnRemovedFromManager(widgetManager);
    widgetManager->RemoveWidget(edit);
}

void DemoJumpDialog::OnDialogButtonClick(int, int buttonId)
{
    // Only the OK button (ID_YES) accepts here.
    if (buttonId == ID_YES)
        Accept();
}

void DemoJumpDialog::OnEditEnter(int, const std::wstring&) { Accept(); }

void DemoJumpDialog::Accept()
{
    // The result is set first, so the dialog closes even when there is no app.
    result = ID_YES;
    VornAppBase* const app = gVornApp;
    if (app == nullptr)
        return;
    // The text is cut to DEMO_JUMP_TEXT_LIMIT characters before it is stored and parsed, so what
    // is saved matches what is used.
    const std::string text = WStringToString(edit->text.substr(0, DEMO_JUMP_TEXT_LIMIT));
    if (!app->mRegistryKey.empty())
        Platform::WriteSetting(JumpTimeKeyPath(*app), kJumpTimeValue, Platform::SettingType::String, text.data(),
                               text.size());
    // mFrameTime serves as the milliseconds per update.
    app->demoJumpTarget = DemoJumpTargetForTime(app->demoLength, ParseDemoJumpTime(text), app->mFrameTime);
}

// ---- showing them ----

int ShowDemoMarkerListDialog()
{
    VornAppBase* const app = gVornApp;
    if (app == nullptr)
        return -1;
    // When the demo seam is not a DemoRecorder, an empty list is shown.
    const auto* const recorder = dynamic_cast<const DemoRecorder*>(app->Demo());
    const std::vector<DemoMarker> none;
    auto* const dialog = new DemoMarkerListDialog(
        ListDemoMarkers(recorder != nullptr ? recorder->demoMarkers : none, app->mUpdateCount, app->demoLength,
                        app->mFrameTime));
    // Focus goes to the list, so the wheel and keys reach it first.
    return RunDemoDialog(*app, dialog, dialog->list);
}

int ShowDemoJumpDialog()
{
    VornAppBase* const app = gVornApp;
    if (app == nullptr)
        return -1;
    auto* const dialog = new DemoJumpDialog();
    // Focus goes to the edit, so typing starts at once.
    return RunDemoDialog(*app, dialog, dialog->edit);
}

} // namespace Vorn
