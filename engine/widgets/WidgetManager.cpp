/*
 * Routes the application's mouse, key and focus events to widgets of the tree, and keeps the
 * manager's pointers to the focus widget, the widget under the pointer (overWidget), the widget
 * holding a press (capturedWidget), the popup and the base modal widget. Mouse handlers hit-test
 * through GetWidgetAt with the active flags, and change the pointer-over only through EnterWidget
 * and LeaveWidget, so isOver and the hand cursor stay paired. Modal layers push a PreModalState
 * and change the flags that apply below the modal widget; removing a layer restores that state.
 * DrawScreen draws the dirty top-level children, collects the bounding rectangle of what they drew
 * for TakeDrawnArea, then draws the deferred overlays in ascending priority.
 */
#include "engine/widgets/WidgetManager.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/widgets/WidgetAppServices.h"

namespace Vorn {

namespace {

// Bits kept in heldButtons and pressedButtons; more than one can be set at once.
constexpr int kLeftBit = 1;
constexpr int kRightBit = 2;
constexpr int kMiddleBit = 4;

// Click codes as the input entries receive them: any negative code is the right button, 3 the
// middle one, and every other code the left one.
constexpr int kClickLeft = 1;
constexpr int kClickRight = -1;
constexpr int kClickMiddle = 3;

// Maps a click code to its bit: -1 gives 2, 3 gives 4, and 1 (or any other non-negative code)
// gives 1.
int ButtonBit(int clickCode) {
    if (clickCode < 0) {
        return kRightBit;
    }
    return clickCode == kClickMiddle ? kMiddleBit : kLeftBit;
}

// The button of a press as remembered in lastButtonCode: 1 left, -1 right, 2 middle.
int ButtonCode(int bit) {
    if (bit == kRightBit) {
        return -1;
    }
    return bit == kMiddleBit ? 2 : 1;
}

}  // namespace

// The manager is the root of its own tree, so its manager pointer refers to itself; SetFocus
// accepts only widgets whose manager is this object.
WidgetManager::WidgetManager(VornAppBase* owner) : app(owner) { manager = this; }

WidgetManager::~WidgetManager() = default;

void WidgetManager::DropOverWidget() {
    Widget* const over = overWidget;
    if (over != nullptr) {
        overWidget = nullptr;
        LeaveWidget(over);
    }
}

// Clears every manager pointer to the widget. A captured widget gets one MouseUp for each button
// still held, and the capture and held bits are cleared before those calls, so its handlers see no
// capture.
void WidgetManager::ClearWidgetReferences(Widget* widget) {
    if (widget == overWidget) {
        DropOverWidget();
    }
    if (widget == capturedWidget) {
        capturedWidget = nullptr;
        const int buttons = heldButtons;
        heldButtons = 0;
        SendButtonUps(widget, buttons);
    }
    if (widget == focusWidget) {
        focusWidget = nullptr;
        widget->LostFocus();
    }
    // Only the pointer is cleared; the modal stack keeps its entries.
    if (widget == baseModalWidget) {
        baseModalWidget = nullptr;
    }
}

// Asking for the current focus widget does nothing, so GotFocus is not sent twice. Null, or a
// widget of another manager, leaves nothing focused. LostFocus runs after the field has changed;
// GotFocus is sent only while the application has focus, otherwise AppGotFocus sends it later.
void WidgetManager::SetFocus(Widget* widget) {
    if (widget == focusWidget) {
        return;
    }
    Widget* const old = focusWidget;
    const bool accepted = widget != nullptr && widget->manager == this;
    focusWidget = accepted ? widget : nullptr;
    if (old != nullptr) {
        old->LostFocus();
    }
    if (accepted && appHasFocus) {
        widget->GotFocus();
    }
}

bool WidgetManager::MouseMove(int mouseX, int mouseY) {
    MarkInput();
    // While any button is held, a move is handled as a drag, so the captured widget keeps getting
    // the pointer.
    if (heldButtons != 0) {
        MouseDrag(mouseX, mouseY);
    } else {
        mouseIn = true;
        TrackMouse(mouseX, mouseY);
    }
    return true;
}

// The captured widget gets positions relative to its absolute position, even when the pointer is
// outside it.
bool WidgetManager::MouseDrag(int mouseX, int mouseY) {
    MarkInput();
    mouseIn = true;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    // Any other widget under the pointer is left at once.
    if (overWidget != nullptr && overWidget != capturedWidget) {
        DropOverWidget();
    }
    // During a drag only the captured widget can become the over widget.
    if (Widget* const captured = capturedWidget) {
        const Point position = captured->GetAbsolutePosition();
        captured->MouseDrag(mouseX - position.x, mouseY - position.y);
        // The captured widget becomes the over widget again when the pointer returns onto it, and
        // loses that when the pointer moves off it.
        if (GetWidgetAt(mouseX, mouseY, nullptr, nullptr) == captured) {
            if (overWidget == nullptr) {
                overWidget = captured;
                EnterWidget(captured);
            }
        } else {
            DropOverWidget();
        }
    }
    return true;
}

bool WidgetManager::MouseDown(int mouseX, int mouseY, int clickCode) {
    MarkInput();
    const int bit = ButtonBit(clickCode);
    pressedButtons |= bit;
    TrackMouse(mouseX, mouseY);
    // A press outside the popup removes the popup before the hit test below.
    if (popupWidget != nullptr && !popupWidget->Contains(mouseX, mouseY)) {
        RemovePopup();
    }
    int localX = 0;
    int localY = 0;
    Widget* target = GetWidgetAt(mouseX, mouseY, &localX, &localY);
    // A second button goes to the capturing widget even when the pointer is over another widget;
    // the local position is then taken from target->x and target->y.
    if (capturedWidget != nullptr) {
        // A second button goes to the widget that already holds the mouse.
        target = capturedWidget;
        localX = mouseX - target->x;
        localY = mouseY - target->y;
    }
    // The capture is set to the hit widget, which can be null: a press on empty space leaves no
    // captured widget, but its bit stays in heldButtons.
    lastButtonCode = ButtonCode(bit);
    heldButtons |= bit;
    capturedWidget = target;
    if (target != nullptr) {
        // Focus moves before isDown and MouseDown, so the widget already has focus inside its
        // MouseDown.
        if (target->TakesFocusOnClick()) {
            SetFocus(target);
        }
        target->isDown = true;
        target->MouseDown(localX, localY, clickCode);
    }
    return true;
}

bool WidgetManager::MouseUp(int mouseX, int mouseY, int clickCode) {
    MarkInput();
    const int bit = ButtonBit(clickCode);
    pressedButtons &= ~bit;
    Widget* const captured = capturedWidget;
    // Delivered only if this button's bit was held. Capture ends only with the last held button:
    // with left and right down, releasing left keeps the capture until right is released.
    const bool deliver = captured != nullptr && (heldButtons & bit) != 0;
    heldButtons &= ~bit;
    if (deliver) {
        if (heldButtons == 0) {
            capturedWidget = nullptr;
        }
        captured->isDown = false;
        captured->MouseUp(mouseX - captured->x, mouseY - captured->y, clickCode);
    }
    // The pointer-over is re-evaluated after the release has been delivered.
    TrackMouse(mouseX, mouseY);
    return true;
}

bool WidgetManager::MouseExit(int, int) {
    MarkInput();
    // With mouseIn false, RecheckMouse stops tracking the last position.
    mouseIn = false;
    DropOverWidget();
    return true;
}

void WidgetManager::MouseWheel(int delta) {
    MarkInput();
    // The wheel goes to the focus widget, not to the widget under the pointer.
    if (focusWidget != nullptr) {
        focusWidget->MouseWheel(delta);
    }
}

bool WidgetManager::KeyChar(wchar_t character) {
    MarkInput();
    // Tab typed with Ctrl held goes to defaultTabWidget rather than the focus widget, and to
    // nobody when defaultTabWidget is null.
    if (character == KEY_TAB && IsKeyDown(KEY_CONTROL)) {
        if (defaultTabWidget != nullptr) {
            defaultTabWidget->KeyChar(character);
        }
    } else if (focusWidget != nullptr) {
        focusWidget->KeyChar(character);
    }
    return true;
}

bool WidgetManager::KeyDown(int key) {
    MarkInput();
    if (key >= 0 && key < KEY_COUNT) {
        keyDown[key] = true;
    }
    if (focusWidget != nullptr) {
        focusWidget->KeyDown(key);
    }
    return true;
}

bool WidgetManager::KeyUp(int key) {
    MarkInput();
    if (key >= 0 && key < KEY_COUNT) {
        keyDown[key] = false;
    }
    // The Tab release with Ctrl held is kept from the focus widget, which matches how KeyChar
    // routes Ctrl+Tab.
    const bool controlTab = key == KEY_TAB && IsKeyDown(KEY_CONTROL);
    if (focusWidget != nullptr && !controlTab) {
        focusWidget->KeyUp(key);
    }
    return true;
}

void WidgetManager::AppGotFocus() {
    if (appHasFocus) {
        return;
    }
    appHasFocus = true;
    if (focusWidget != nullptr) {
        focusWidget->GotFocus();
    }
}

void WidgetManager::AppLostFocus() {
    if (!appHasFocus) {
        return;
    }
    // The mouse buttons are only forgotten here: heldButtons and the capture stay as they are.
    pressedButtons = 0;
    // Keys held while the window loses the keyboard would otherwise never be released.
    for (int key = 0; key < KEY_COUNT; ++key) {
        if (keyDown[key]) {
            KeyUp(key);
        }
    }
    appHasFocus = false;
    if (focusWidget != nullptr) {
        focusWidget->LostFocus();
    }
}

int WidgetManager::GetActiveFlags() const {
    // Without application focus, the defaults pass through lostFocusFlagsMod: a mod that removes
    // UPDATE turns the default 0x3D into 0x3C.
    return appHasFocus ? defaultFlags : lostFocusFlagsMod.Apply(defaultFlags);
}

void WidgetManager::InitModalFlags(ModalFlags* flags) const {
    // A walk starts at or above the modal layer only when there is no base modal widget;
    // DrawScreen switches when it reaches that widget. With the default mod, which removes
    // ALLOW_MOUSE and ALLOW_FOCUS, the below flags from 0x3D are 0x0D.
    flags->atOrAboveModal = baseModalWidget == nullptr;
    flags->aboveModalFlags = GetActiveFlags();
    flags->belowModalFlags = belowModalFlagsMod.Apply(flags->aboveModalFlags);
}

Widget* WidgetManager::GetAnyWidgetAt(int atX, int atY, int* localX, int* localY) {
    return FindWidgetAt(atX, atY, GetActiveFlags(), localX, localY);
}

Widget* WidgetManager::GetWidgetAt(int atX, int atY, int* localX, int* localY) {
    Widget* const found = GetAnyWidgetAt(atX, atY, localX, localY);
    // A disabled widget still blocks the mouse for what lies below it.
    return found != nullptr && found->disabled ? nullptr : found;
}

void WidgetManager::TrackMouse(int mouseX, int mouseY) {
    // Movement is measured against the stored position before that position is overwritten.
    const bool moved = mouseX != lastMouseX || mouseY != lastMouseY;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    int localX = 0;
    int localY = 0;
    Widget* const found = GetWidgetAt(mouseX, mouseY, &localX, &localY);
    // The same over widget gets MouseMove only on real movement; a newly entered widget always
    // gets one after MouseEnter.
    if (found == overWidget) {
        if (found != nullptr && moved) {
            found->MouseMove(localX, localY);
        }
        return;
    }
    DropOverWidget();
    overWidget = found;
    if (found != nullptr) {
        EnterWidget(found);
        found->MouseMove(localX, localY);
    }
}

// Re-evaluates the pointer at its last position without new input, for use after the tree or the
// flags have changed.
void WidgetManager::RecheckMouse() {
    if (capturedWidget != nullptr) {
        // While a widget holds the mouse only a pointer-over that no longer holds is dropped.
        if (overWidget != nullptr && GetWidgetAt(lastMouseX, lastMouseY, nullptr, nullptr) != capturedWidget) {
            DropOverWidget();
        }
    } else if (mouseIn) {
        TrackMouse(lastMouseX, lastMouseY);
    }
}

void WidgetManager::EnterWidget(Widget* widget) {
    widget->isOver = true;
    widget->MouseEnter();
    if (widget->wantsHandCursor) {
        widget->SetHandCursor(true);
    }
}

void WidgetManager::LeaveWidget(Widget* widget) {
    widget->isOver = false;
    widget->MouseLeave();
    if (widget->wantsHandCursor) {
        widget->SetHandCursor(false);
    }
}

void WidgetManager::SendButtonUps(Widget* widget, int buttons) {
    // Sends the bits in the order left, right, middle, each with its click code (1, -1, 3), at the
    // last mouse position taken relative to widget->x and widget->y.
    static constexpr int kBits[] = {kLeftBit, kRightBit, kMiddleBit};
    static constexpr int kCodes[] = {kClickLeft, kClickRight, kClickMiddle};
    for (int i = 0; i < 3; ++i) {
        if (buttons & kBits[i]) {
            widget->isDown = false;
            widget->MouseUp(lastMouseX - widget->x, lastMouseY - widget->y, kCodes[i]);
        }
    }
}

void WidgetManager::ReleaseMouseCapture() {
    Widget* const captured = capturedWidget;
    // With no held button nothing is sent, and a captured pointer left without buttons stays set.
    if (captured == nullptr || heldButtons == 0) {
        return;
    }
    const int buttons = heldButtons;
    heldButtons = 0;
    capturedWidget = nullptr;
    SendButtonUps(captured, buttons);
}

void WidgetManager::RemovePopup() {
    Widget* const popup = popupWidget;
    if (popup != nullptr) {
        popupWidget = nullptr;
        RemoveWidget(popup);
    }
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& belowMod) {
    // Pointer-over and capture below the modal widget are dropped only when the new mod removes
    // ALLOW_MOUSE. Focus below it is dropped only when ALLOW_FOCUS is removed, and no other widget
    // takes it over.
    baseModalWidget = widget;
    belowModalFlagsMod = belowMod;
    if (belowMod.removeFlags & WidgetFlags::ALLOW_MOUSE) {
        if (overWidget != nullptr && IsBelow(overWidget, widget)) {
            DropOverWidget();
        }
        if (capturedWidget != nullptr && IsBelow(capturedWidget, widget)) {
            Widget* const captured = capturedWidget;
            const int buttons = heldButtons;
            capturedWidget = nullptr;
            heldButtons = 0;
            SendButtonUps(captured, buttons);
        }
    }
    if ((belowMod.removeFlags & WidgetFlags::ALLOW_FOCUS) && focusWidget != nullptr &&
        IsBelow(focusWidget, widget)) {
        Widget* const focused = focusWidget;
        focusWidget = nullptr;
        focused->LostFocus();
    }
}

void WidgetManager::AddBaseModal(Widget* widget, const FlagsMod& belowMod) {
    // The state being replaced is saved first, so that RemoveBaseModal can restore it.
    modalStack.push_back(PreModalState{widget, baseModalWidget, focusWidget, belowModalFlagsMod});
    SetBaseModal(widget, belowMod);
}

void WidgetManager::AddBaseModalDefault(Widget* widget) { AddBaseModal(widget, defaultBelowModalFlagsMod); }

void WidgetManager::RemoveBaseModal(Widget* widget) {
    // Only the top layer can be removed.
    if (modalStack.empty() || modalStack.back().modalWidget != widget) {
        return;
    }
    // A layer whose previous modal widget was detached meanwhile unwinds together with the layers beneath
    // it, down to one with a living previous modal widget or the last one.
    bool done = false;
    // For the stack [A (prev null), B (prev null)], removing B restores null with two layers left
    // and goes on; A is the last layer, so it stops. Focus is restored only when nothing holds it
    // after SetBaseModal.
    while (!done && !modalStack.empty()) {
        const PreModalState layer = modalStack.back();
        done = layer.prevBaseModalWidget != nullptr || modalStack.size() == 1;
        SetBaseModal(layer.prevBaseModalWidget, layer.prevBelowModalFlagsMod);
        if (focusWidget == nullptr) {
            focusWidget = layer.prevFocusWidget;
            if (focusWidget != nullptr) {
                focusWidget->GotFocus();
            }
        }
        modalStack.pop_back();
    }
}

void WidgetManager::SetScreenMapping(const Rect& logical, const Rect& window) {
    // The margin counts on both sides: a logical rectangle (10, 5, 800, 600) gives a width of 820
    // and a height of 610.
    width = logical.width + 2 * logical.x;
    height = logical.height + 2 * logical.y;
    logicalRect = logical;
    windowRect = window;
}

void WidgetManager::MapMouseToLogical(int* mouseX, int* mouseY) const {
    // An empty window (no mapping set yet) leaves the position as it is instead of dividing by zero.
    if (windowRect.width != 0) {
        *mouseX = static_cast<int>(static_cast<long long>(*mouseX - windowRect.x) * logicalRect.width /
                                       windowRect.width +
                                   logicalRect.x);
    }
    if (windowRect.height != 0) {
        *mouseY = static_cast<int>(static_cast<long long>(*mouseY - windowRect.y) * logicalRect.height /
                                       windowRect.height +
                                   logicalRect.y);
    }
}

bool WidgetManager::UpdateFrame() {
    ModalFlags flags;
    InitModalFlags(&flags);
    // The count is raised before the walk, so input marked during the walk records this frame.
    ++updateCount;
    lastManagerFrame = updateCount;
    UpdateTree(&flags);
    return dirty;
}

// A fractional update walks the tree but does not advance updateCount.
bool WidgetManager::UpdateFrameFraction(float fraction) {
    ModalFlags flags;
    InitModalFlags(&flags);
    UpdateTreeFraction(&flags, fraction);
    return dirty;
}

bool WidgetManager::DrawScreen() {
    ModalFlags flags;
    InitModalFlags(&flags);
    const auto dirtyCount = std::count_if(children.begin(), children.end(), [](const Widget* c) { return c->dirty; });
    // The overlay state is reset before the early return, so requests from an earlier pass are
    // never drawn.
    lowestOverlayPriority = NO_OVERLAY;
    deferredOverlays.clear();
    // Nothing to draw: the screen is not even locked, since a lock for writing counts as a change of
    // every pixel to whoever presents the screen.
    if (dirtyCount == 0) {
        return false;
    }

    // Compared after the flush to find out whether any overlay drew in this pass.
    const size_t overlaysBefore = overlaysDrawn;
    Graphics screen(screenImage);
    currentGraphics = &screen;
    // One lock for the whole pass instead of one per drawing operation.
    const bool locked = LockScreenImage(screenImage);

    bool drewSomething = false;
    const Rect whole(0, 0, screen.destImage->width, screen.destImage->height);
    Graphics logical(screen);
    logical.Translate(-logicalRect.x, -logicalRect.y);
    const bool is3D = AppIs3DAccelerated(app);
    for (Widget* child : children) {
        // Checked before the skip below, so every child from the base modal widget onward walks
        // with the above-modal flags, drawn or not.
        if (child == baseModalWidget) {
            flags.atOrAboveModal = true;
        }
        if (!child->dirty || !child->visible || !child->managerDraws) {
            continue;
        }
        Graphics childGraphics(logical);
        childGraphics.SetFastStretch(!is3D);
        childGraphics.SetLinearBlend(is3D);
        childGraphics.Translate(child->x, child->y);
        // What the child can reach: its own rectangle when its walk clips to it, widened by every clip
        // rectangle set while it draws.
        const bool clipped =
            child->clipToBounds && (child->flagsMod.Apply(flags.GetActiveFlags()) & WidgetFlags::CLIP) != 0;
        // The reach is in screen pixels: a child at logical (100, 50) with logical offset (10, 5)
        // covers (90, 45) on the screen.
        Rect reach = clipped ? Rect(child->x - logicalRect.x, child->y - logicalRect.y, child->width, child->height)
                                   .Intersection(whole)
                             : whole;
        childGraphics.clipReach = &reach;
        child->DrawTree(&flags, &childGraphics);
        AddDrawnArea(reach.Intersection(whole));
        drewSomething = true;
        // Cleared only after the child has drawn.
        child->dirty = false;
    }
    // NO_OVERLAY as the limit draws the requests left at every priority.
    FlushDeferredOverlays(NO_OVERLAY);
    // Overlays draw on the whole screen, unclipped.
    if (overlaysDrawn != overlaysBefore) {
        drawnWhole = true;
    }

    if (locked) {
        UnlockScreenImage(screenImage);
    }
    currentGraphics = nullptr;
    return drewSomething;
}

// Grows drawnArea to the bounding rectangle: (0, 0, 10, 10) with (20, 5, 5, 5) gives (0, 0, 25,
// 10). Empty areas are ignored.
void WidgetManager::AddDrawnArea(const Rect& area) {
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    if (drawnArea.width <= 0 || drawnArea.height <= 0) {
        drawnArea = area;
        return;
    }
    const int left = std::min(drawnArea.x, area.x);
    const int top = std::min(drawnArea.y, area.y);
    const int right = std::max(drawnArea.x + drawnArea.width, area.x + area.width);
    const int bottom = std::max(drawnArea.y + drawnArea.height, area.y + area.height);
    drawnArea = Rect(left, top, right - left, bottom - top);
}

bool WidgetManager::TakeDrawnArea(Rect* area) {
    // drawnWhole starts true, so the first call reports the drawn pixels as unknown.
    const bool known = !drawnWhole;
    *area = known ? drawnArea : Rect();
    drawnArea = Rect();
    drawnWhole = false;
    return known;
}

void WidgetManager::AddDeferredOverlay(Widget* widget, int overlayPriority) {
    deferredOverlays.push_back(DeferredOverlay{widget, overlayPriority});
    // Tracks the lowest priority so that the next flush starts with it.
    lowestOverlayPriority = std::min(lowestOverlayPriority, overlayPriority);
}

void WidgetManager::DrawOverlayRequest(Widget* widget, int overlayPriority) {
    Graphics overlay(*currentGraphics);
    overlay.Translate(-logicalRect.x, -logicalRect.y);
    overlay.Translate(widget->x, widget->y);
    overlay.SetFastStretch(!overlay.is3D);
    overlay.SetLinearBlend(overlay.is3D);
    widget->DrawOverlayPriority(&overlay, overlayPriority);
    ++overlaysDrawn;
}

// Each pass draws the requests at lowestOverlayPriority, blanks them, and finds the smallest
// priority left; it goes on while that is below maxPriority. Priorities 5, 2, 5 with a limit of 4:
// 2 is drawn, 5 is left, and the two 5s wait for a later flush.
void WidgetManager::FlushDeferredOverlays(int maxPriority) {
    // Overlays are drawn into the screen context of a running DrawScreen only.
    if (currentGraphics == nullptr) {
        return;
    }
    int pending = NO_OVERLAY;
    do {
        pending = NO_OVERLAY;
        // By index: overlays requested while drawing one join the pass, and the vector may grow.
        for (size_t i = 0; i < deferredOverlays.size(); ++i) {
            const DeferredOverlay request = deferredOverlays[i];
            if (request.widget == nullptr) {
                continue;
            }
            if (request.priority == lowestOverlayPriority) {
                DrawOverlayRequest(request.widget, request.priority);
                // Written through the index, because a push_back during the draw may have moved
                // the elements.
                deferredOverlays[i].widget = nullptr;
            } else {
                pending = std::min(pending, request.priority);
            }
        }
        lowestOverlayPriority = pending;
        if (pending == NO_OVERLAY) {
            deferredOverlays.clear();
            return;
        }
    } while (pending < maxPriority);
}

}  // namespace Vorn
