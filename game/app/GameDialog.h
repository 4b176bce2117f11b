#pragma once
// The look and motion every game dialog shares: a frame image with a header plate, a title and a ring
// of blinking lamps; it flies in spinning and growing over a darkened screen as a pre-rendered snapshot,
// waits for the player, flies out spinning the other way and only then reports its result once.
//
// The dialog's controls are top-level widgets of the widget manager (so that they take the mouse), but
// the manager does not draw them: the dialog draws them itself, so that they are part of its snapshot.

#include <string>
#include <vector>

#include "engine/graphics/Point.h"
#include "engine/widgets/Dialog.h"
#include "game/kit/Curves.h"
#include "game/kit/GameHelpers.h"

namespace Vorn {

class ButtonWidget;
class Checkbox;
class CheckboxListener;
class Graphics;
class Image;
class MemoryImage;
class StandardDialogListener;
class WidgetManager;

class GameDialog : public Dialog {
public:
    enum FlightState {
        STATE_PRERENDERING = 0,  // only while the snapshot is drawn
        STATE_APPEARING = 1,
        STATE_SHOWN = 2,
        STATE_CLOSE_REQUESTED = 3,
        STATE_DISAPPEARING = 4,
    };

    // Where a flight starts and bends, relative to the dialog's resting place.
    struct FlightPoints {
        float startX;
        float startY;
        float controlX;
        float controlY;
    };
    static constexpr FlightPoints kUpperLeft{-400.0f, -100.0f, -200.0f, 0.0f};
    static constexpr FlightPoints kUpperRight{400.0f, -100.0f, 200.0f, 0.0f};

    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;
    // Rows above the dialog in the snapshot, room for the header plate that reaches above the frame.
    static constexpr int kSnapshotHeadroom = 96;
    static constexpr float kFlightStepPerTick = 0.025f;
    static constexpr int kDimAlpha = 128;
    static constexpr wchar_t kEnter = 13;
    static constexpr wchar_t kEscape = 27;

    // The lamp rings of the small and the large dialog frame.
    static const std::vector<Point>& SmallFrameLamps();
    static const std::vector<Point>& LargeFrameLamps();

    ~GameDialog() override;

    // Draws the dialog in place into a new snapshot (the old one goes), the dialog 96 rows down. The state
    // is 0 while it draws; the caller sets the next one.
    void RenderSnapshot();

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void UpdateFraction(float fraction) override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t character) override;

    int GetState() const { return state; }
    float GetProgress() const { return progress; }
    int GetResult() const { return result; }
    bool IsDimOn() const { return dimOn; }
    bool DimFollowsProgress() const { return dimFollowsProgress; }
    const std::wstring& GetTitle() const { return title; }
    Widget* GetFocusWidget() const { return focusWidget; }
    StandardDialogListener* GetListener() const { return listener; }
    MemoryImage* GetSnapshot() const { return snapshot; }
    const GlowPulse& GetLampPulse() const { return lampPulse; }
    const std::vector<Point>& GetLampPositions() const { return lampPositions; }
    int GetStartDelay() const { return startDelay; }
    // The dialog's controls in the order they were adopted.
    const std::vector<Widget*>& GetControls() const { return controls; }

protected:
    // The base dialog with no images, modal, no texts and no buttons of its own; dim on, state 1, result 0.
    // The derived dialog adds its controls, sizes itself and renders its first snapshot.
    GameDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener, const std::wstring& title,
               Image* frameImage, bool dimFollowsProgress);

    // What lies between the frame image and the lamps: texts, pictures and the controls.
    virtual void DrawContent(Graphics* g) = 0;
    // The text on the header plate.
    virtual std::wstring HeaderCaption() const { return title; }
    // Runs right before every snapshot; the dialogs that re-apply their size do it here.
    virtual void PrepareSnapshot() {}
    // The flight in has ended: the flight path turns to the way out and the waiting controls are enabled.
    virtual void OnShown();
    // Enter or Escape while shown.
    virtual void OnAnswerKey(wchar_t key);
    // The flight out has ended. By default: remove, focus, listener.
    virtual void OnFlightOutEnded();
    // The start delay has run out: the pointer cursor comes back and the dialog's whoosh plays.
    virtual void OnStartDelayOver();

    // Owns the control from now on; the dialog adds it to the manager with itself and draws it itself.
    template <typename Control>
    Control* Adopt(Control* control)
    {
        AdoptControl(control);
        return control;
    }
    void AdoptControl(Widget* control);
    // A push button in the dialogs' style: the image's cel 0 (without its first column and row) as the
    // normal look, cel 1 cut the same way when pointed at, cel 1 whole when pressed; a copy of the dialog
    // font, white label turning light yellow under the pointer; disabled until the dialog has flown in.
    ButtonWidget* AddButton(int id, const std::wstring& label, Image* image, int labelOffsetX, int labelOffsetY);
    // A tick box in the dialogs' style: the dialog checkbox image, cel 0 unticked and cel 1 ticked, with
    // the arrow pointer. Left enabled; the caller decides whether it waits for the flight in.
    Checkbox* AddCheckbox(int id, CheckboxListener* checkboxListener);
    // Controls enabled by OnShown; buttons always are.
    void EnableWhenShown(Widget* control);
    void SetControlsDisabled(bool disable);

    // The answer: stores the result, asks for the flight out and disables every control.
    void RequestClose(int closeResult);
    // Sized to the frame image and centred on the screen (the vertical offset moves it down).
    void PlaceCentred(int offsetY = 0);
    // Where a button stands on the bottom inset of the content area.
    enum class BottomPlace { AtLeft, Centred, AtRight };
    // Sizes the button to the image's cel and stands it on the bottom inset of the dialog as it is placed
    // now: at the left inset, centred, or at the right inset; the indent moves it that far further in.
    void PlaceOnBottom(ButtonWidget* button, Image* image, BottomPlace place, int indent = 0);
    void SetFlightPaths(const FlightPoints& flyingIn, const FlightPoints& flyingOut);
    void SetLamps(const std::vector<Point>& positions) { lampPositions = positions; }

    // The steps at the end of the flight out.
    void RemoveFromApplication();
    void RestoreFocus();
    void TellListener();

    // Draws the control at its place relative to the dialog, in white, inside a saved drawing state.
    void DrawControl(Graphics* g, Widget* control);
    // The snapshot spinning and scaling along the flight path over the darkening.
    void DrawFlying(Graphics* g);
    bool IsFlying() const { return state == STATE_APPEARING || state == STATE_DISAPPEARING; }
    // The widget manager the dialog was last added to; kept after it has left, for the focus.
    WidgetManager* AddedManager() const { return addedTo; }

    Widget* focusWidget;               // not owned
    StandardDialogListener* listener;  // not owned
    std::wstring title;
    Image* frameImage;                  // not owned
    MemoryImage* snapshot = nullptr;    // owned
    bool dimOn = true;
    bool dimFollowsProgress;
    GlowPulse lampPulse;
    std::vector<Point> lampPositions;
    QuadBezier1D spinCurve;
    QuadBezier2D flightPath;
    FlightPoints flightOut = kUpperRight;
    float progress = 0.0f;
    int state = STATE_APPEARING;
    // Update ticks before the flight in may start; the lamps rest meanwhile.
    int startDelay = 0;
    // Rendered by the close request itself instead of at the next fractional update.
    bool snapshotOnCloseRequest = false;
    bool playsWhooshWhenAdded = true;
    bool drawsHeaderPlate = true;

private:
    void AdvanceAppearing(float fraction);
    void AdvanceDisappearing(float fraction);
    void BeginFlightOut();
    void DrawInPlace(Graphics* g);
    void DrawDarkening(Graphics* g, int alpha);
    void DrawLamps(Graphics* g);
    void DrawHeaderPlate(Graphics* g);

    std::vector<Widget*> controls;         // owned
    std::vector<Widget*> enabledWhenShown;  // a subset of controls
    WidgetManager* addedTo = nullptr;       // the manager the dialog was last added to
    bool flightOutEnded = false;            // the final steps ran; they run once
};

// Plays a sound through the game's sound player with no minimum gap; silent before the player exists.
void PlayDialogSound(int soundId);

}  // namespace Vorn
