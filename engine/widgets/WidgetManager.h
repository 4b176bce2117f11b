#pragma once

#include <array>
#include <climits>
#include <list>
#include <vector>

#include "engine/util/Rect.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetContainer.h"
#include "engine/widgets/WidgetFlags.h"

namespace Vorn {

class Graphics;
class Image;
class VornAppBase;

struct DeferredOverlay {
    Widget* widget = nullptr;
    int priority = 0;
};

// What a modal layer replaced, restored when the layer is removed.
struct PreModalState {
    Widget* modalWidget = nullptr;
    Widget* prevBaseModalWidget = nullptr;
    Widget* prevFocusWidget = nullptr;
    FlagsMod prevBelowModalFlagsMod;
};

// Root of the widget tree: input dispatch, focus, pointer-over and capture, modal layers, overlays and the
// update and draw walks. Mouse positions it receives are logical screen coordinates.
class WidgetManager : public WidgetContainer {
public:
    static constexpr int KEY_COUNT = 255;
    static constexpr int KEY_TAB = 9;
    static constexpr int KEY_SHIFT = 16;
    static constexpr int KEY_CONTROL = 17;
    static constexpr int NO_OVERLAY = INT_MAX;

    Widget* defaultTabWidget = nullptr;  // receives Tab typed while Ctrl is held
    Graphics* currentGraphics = nullptr;  // the screen context while DrawScreen runs
    VornAppBase* app = nullptr;
    Image* screenImage = nullptr;
    Widget* popupWidget = nullptr;  // removed when a button is pressed outside it
    std::vector<DeferredOverlay> deferredOverlays;
    int lowestOverlayPriority = NO_OVERLAY;
    bool appHasFocus = true;
    Widget* focusWidget = nullptr;
    Widget* capturedWidget = nullptr;
    Widget* overWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    FlagsMod lostFocusFlagsMod;
    FlagsMod belowModalFlagsMod;
    FlagsMod defaultBelowModalFlagsMod{0, WidgetFlags::ALLOW_MOUSE | WidgetFlags::ALLOW_FOCUS};
    std::list<PreModalState> modalStack;  // most recent last
    Rect logicalRect;
    Rect windowRect;
    bool mouseIn = false;
    int lastMouseX = 0;
    int lastMouseY = 0;
    int heldButtons = 0;     // 1 left, 2 right, 4 middle: pressed and not yet released to the captured widget
    int pressedButtons = 0;  // physically down
    int lastInputFrame = 0;
    std::array<bool, KEY_COUNT> keyDown{};
    int lastButtonCode = 0;  // 1 left, -1 right, 2 middle
    int defaultFlags = WidgetFlags::UPDATE | WidgetFlags::DRAW | WidgetFlags::CLIP | WidgetFlags::ALLOW_MOUSE |
                       WidgetFlags::ALLOW_FOCUS;

    explicit WidgetManager(VornAppBase* owner);
    ~WidgetManager() override;

    void ClearWidgetReferences(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    // Input entries.
    bool MouseMove(int mouseX, int mouseY);
    bool MouseDrag(int mouseX, int mouseY);
    bool MouseDown(int mouseX, int mouseY, int clickCode);
    bool MouseUp(int mouseX, int mouseY, int clickCode);
    bool MouseExit(int mouseX, int mouseY);
    void MouseWheel(int delta);
    bool KeyChar(wchar_t character);
    bool KeyDown(int key);
    bool KeyUp(int key);
    void AppGotFocus();
    void AppLostFocus();

    int GetActiveFlags() const;
    void InitModalFlags(ModalFlags* flags) const;
    Widget* GetAnyWidgetAt(int atX, int atY, int* localX, int* localY);
    Widget* GetWidgetAt(int atX, int atY, int* localX, int* localY);
    void TrackMouse(int mouseX, int mouseY);
    void RecheckMouse();
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void SendButtonUps(Widget* widget, int buttons);
    void ReleaseMouseCapture();
    void RemovePopup();
    void SetBaseModal(Widget* widget, const FlagsMod& belowMod);
    void AddBaseModal(Widget* widget, const FlagsMod& belowMod);
    void AddBaseModalDefault(Widget* widget);
    void RemoveBaseModal(Widget* widget);
    void SetScreenMapping(const Rect& logical, const Rect& window);
    void MapMouseToLogical(int* mouseX, int* mouseY) const;
    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);
    bool DrawScreen();
    // The bounding rectangle of the screen pixels drawn since the last call, in screen pixels (empty when
    // nothing was drawn), and a new start. False when the pixels drawn are not known (the first frames,
    // overlays, which draw anywhere): then the whole screen may have changed.
    bool TakeDrawnArea(Rect* area);
    void AddDeferredOverlay(Widget* widget, int overlayPriority);
    void FlushDeferredOverlays(int maxPriority);

    bool IsKeyDown(int key) const { return key >= 0 && key < KEY_COUNT && keyDown[key]; }

private:
    void MarkInput() { lastInputFrame = updateCount; }
    // Clears the pointer-over and tells the widget; the manager's state is settled before the hook runs.
    void DropOverWidget();
    void DrawOverlayRequest(Widget* widget, int overlayPriority);
    void AddDrawnArea(const Rect& area);

    Rect drawnArea;
    bool drawnWhole = true;
    size_t overlaysDrawn = 0;
};

}  // namespace Vorn
