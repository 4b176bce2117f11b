#pragma once

// The two dialogs of demo playback: the marker list ('L') and the jump to a time before the end
// ('J'). Both run modally over the main window while the main loop waits, and act by setting the
// application's jump target.

#include <string>
#include <vector>

#include "engine/app/DemoFile.h"
#include "engine/app/Listeners.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/EditListener.h"
#include "engine/widgets/Widget.h"

namespace Vorn {

class EditWidget;
class Font;
class Graphics;
class VornAppBase;

constexpr int DEMO_MARKER_LIST_DIALOG_ID = 0x7D01;
constexpr int DEMO_JUMP_DIALOG_ID = 0x7D02;
// The edit field and the list carry the control id of the dialogs they stand for.
constexpr int DEMO_DIALOG_CONTROL_ID = 100;
// At most this many characters of a typed time are taken.
constexpr int DEMO_JUMP_TEXT_LIMIT = 500;

// Seconds in "h:m:s", "m:s" or "s": each ':'-separated piece in turn is value * 60 + piece; a piece
// that is no number counts 0.
long long ParseDemoJumpTime(const std::string& text);
// The update count that lies the given seconds (plus one) before the end.
int DemoJumpTargetForTime(int demoLength, long long seconds, int millisecondsPerUpdate);

struct DemoMarkerEntry {
    std::string text;
    int updateCount = 0;
};
// The markers still ahead of the current update, in file order, with their time before the end.
std::vector<DemoMarkerEntry> ListDemoMarkers(const std::vector<DemoMarker>& markers, int currentUpdate,
                                             int demoLength, int millisecondsPerUpdate);

// The list of the marker dialog: one row per entry; a click selects, a double-click chooses.
class DemoMarkerList : public Widget {
public:
    DemoMarkerList(std::vector<DemoMarkerEntry> listEntries, Dialog& owner);
    ~DemoMarkerList() override;
    DemoMarkerList(const DemoMarkerList&) = delete;
    DemoMarkerList& operator=(const DemoMarkerList&) = delete;

    void Draw(Graphics* g) override;
    void MouseDown(int mouseX, int mouseY, int clickCode) override;
    void MouseWheel(int delta) override;
    int RowHeight();

    std::vector<DemoMarkerEntry> entries;
    int selected = -1;
    int firstRow = 0;
    Font* font = nullptr;  // owned

private:
    // Jumps to the selected entry when it lies ahead and closes the dialog; otherwise nothing.
    void ChooseSelected();

    Dialog& mOwner;
};

class DemoMarkerListDialog : public Dialog, public DialogListener {
public:
    explicit DemoMarkerListDialog(std::vector<DemoMarkerEntry> entries);
    ~DemoMarkerListDialog() override;

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;

    DemoMarkerList* list;  // owned
};

class DemoJumpDialog : public Dialog, public DialogListener, public EditListener {
public:
    DemoJumpDialog();
    ~DemoJumpDialog() override;

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void OnDialogButtonClick(int dialogId, int buttonId) override;
    void OnEditEnter(int id, const std::wstring& text) override;

    // Stores the typed time, sets the jump target and closes.
    void Accept();

    EditWidget* edit;  // owned
};

// Both return the dialog's result: Dialog::ID_YES after a jump, Dialog::ID_NO when closed
// without one, -1 without an application or widget manager.
int ShowDemoMarkerListDialog();
int ShowDemoJumpDialog();

} // namespace Vorn
