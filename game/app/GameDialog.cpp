/*
 * Runs every game dialog through one life cycle: the constructor readies the spin curve and flight
 * paths, Update counts down the start delay and pulses the lamps, and UpdateFraction moves the
 * state from appearing through shown, close requested and disappearing as progress rises to 1 and
 * falls back to 0. While flying, Draw spins and scales a snapshot that RenderSnapshot made by
 * drawing the dialog in place; at rest it draws frame, content, lamps and header plate directly.
 * Adopted controls join and leave the widget manager with the dialog but are drawn by it, and they
 * stay disabled until the flight in ends and again once a close is requested. When the flight out
 * ends, the dialog is removed, focus goes back and the listener gets the result, once.
 */
#include "game/app/GameDialog.h"

#include <algorithm>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/StandardDialogListener.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/ButtonLooks.h"
#include "game/kit/ChildWidgetDrawing.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kHeaderPlateCel = 1;
constexpr int kHeaderPlateTop = -28;
constexpr int kTitleBaseline = 30;
const Point kPointerHotSpot(6, 7);

const Color kWhite(255, 255, 255);
const Color kLabelColor(255, 255, 255);
const Color kLabelUnderPointer(255, 255, 128);

// Zero when the small frame image is missing; DrawHeaderPlate positions the plate and the title
// from this width.
int SmallFrameWidth() { return IMAGE_SMALL_DIALOG != nullptr ? IMAGE_SMALL_DIALOG->GetWidth() : 0; }

}  // namespace

void PlayDialogSound(int soundId)
{
    if (gGameApp != nullptr && gGameApp->soundPlayer != nullptr)
        gGameApp->soundPlayer->Play(soundId, 0);
}

// Twelve lamp positions running clockwise from the top-left corner; DrawLamps alternates its even
// and odd cels along this order, so neighbouring lamps use different pulse levels.
const std::vector<Point>& GameDialog::SmallFrameLamps()
{
    static const std::vector<Point> lamps{{12, 13},  {109, 13},  {207, 13}, {304, 13}, {401, 13}, {400, 110},
                                          {401, 207}, {304, 207}, {206, 207}, {110, 207}, {12, 207}, {12, 110}};
    return lamps;
}

// Sixteen positions, also clockwise from the top-left corner, so the even and odd lamps alternate
// around this ring as well.
const std::vector<Point>& GameDialog::LargeFrameLamps()
{
    static const std::vector<Point> lamps{{14, 12},   {111, 12},  {208, 12},  {305, 12}, {402, 12},  {402, 109},
                                          {402, 206}, {402, 303}, {402, 400}, {305, 400}, {208, 400}, {111, 400},
                                          {14, 400},  {14, 303},  {14, 206},  {14, 109}};
    return lamps;
}

GameDialog::GameDialog(int dialogId, Widget* focus, StandardDialogListener* dialogListener,
                       const std::wstring& dialogTitle, Image* frame, bool dimFollows)
    : Dialog(nullptr, nullptr, dialogId, true, L"", L"", L"", BUTTONS_NONE),
      focusWidget(focus),
      listener(dialogListener),
      title(dialogTitle),
      frameImage(frame),
      dimFollowsProgress(dimFollows)
{
    result = 0;
    // With start 1, control 0 and end 0 the spin is 1 at progress 0 and 0 at progress 1, so the
    // snapshot is turned half a turn and shrunk to 0.1 when far away, and upright at full size at
    // rest.
    spinCurve.SetStart(1.0f);
    spinCurve.SetControl(0.0f);
    spinCurve.SetEnd(0.0f);
    // The flight path always ends at the resting place (0, 0); only its start and bend change
    // between the flight in and the flight out.
    flightPath.SetEnd(0.0f, 0.0f);
    // Both flights default to the upper right; derived dialogs may call SetFlightPaths again.
    SetFlightPaths(kUpperRight, kUpperRight);
}

GameDialog::~GameDialog()
{
    // The dialog owns every adopted control and the snapshot, so both go with it.
    for (Widget* control : controls)
        delete control;
    delete snapshot;
}

void GameDialog::PlaceOnBottom(ButtonWidget* button, Image* image, BottomPlace place, int indent)
{
    const int w = image->GetCelWidth();
    const int h = image->GetCelHeight();
    // Centred is the default: for x 200, width 400 and a 100 wide cel the button stands at 350;
    // the left and right cases measure from the content insets plus the indent instead.
    int atX = x + (width - w) / 2;
    if (place == BottomPlace::AtLeft)
        atX = x + contentInsets.left + indent;
    else if (place == BottomPlace::AtRight)
        atX = x + width - contentInsets.right - w - indent;
    // The button's bottom sits on the bottom inset, so the cel height decides its top.
    button->Resize(atX, y + height - contentInsets.bottom - h, w, h);
}

void GameDialog::SetFlightPaths(const FlightPoints& flyingIn, const FlightPoints& flyingOut)
{
    // Only the flight in goes onto the path now; the way out is stored and put in place by OnShown
    // once the dialog is at rest.
    flightPath.SetStart(flyingIn.startX, flyingIn.startY);
    flightPath.SetControl(flyingIn.controlX, flyingIn.controlY);
    flightOut = flyingOut;
}

void GameDialog::PlaceCentred(int offsetY)
{
    const int w = frameImage != nullptr ? frameImage->GetWidth() : 0;
    const int h = frameImage != nullptr ? frameImage->GetHeight() : 0;
    // A missing frame image gives a 0 by 0 dialog at the screen centre; an image 416 wide would
    // sit at x 192 on the 800 wide screen.
    Resize((kScreenWidth - w) / 2, (kScreenHeight - h) / 2 + offsetY, w, h);
}

void GameDialog::AdoptControl(Widget* control)
{
    // The manager must not draw the control, because the dialog draws it through DrawControl,
    // which also puts it into the snapshot.
    control->managerDraws = false;
    controls.push_back(control);
}

ButtonWidget* GameDialog::AddButton(int id, const std::wstring& label, Image* image, int labelOffsetX,
                                    int labelOffsetY)
{
    auto* button = Adopt(new ButtonWidget(id, this));
    button->label = label;
    SetFramedLooks(button, image, 0, 1, 1);
    button->SetFont(FONT_DIALOG);
    button->SetColor(ButtonWidget::COLOR_LABEL, kLabelColor);
    button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, kLabelUnderPointer);
    button->labelOffsetX = labelOffsetX;
    button->labelOffsetY = labelOffsetY;
    // Disabled now and listed for OnShown, so it ignores clicks while the dialog flies in.
    button->SetDisabled(true);
    EnableWhenShown(button);
    return button;
}

Checkbox* GameDialog::AddCheckbox(int id, CheckboxListener* checkboxListener)
{
    auto* box = Adopt(new Checkbox(IMAGE_DIALOG_CHECKBOX, IMAGE_DIALOG_CHECKBOX, id, checkboxListener));
    // The cel rects are only set when the image is loaded; the checkbox is created either way.
    if (IMAGE_DIALOG_CHECKBOX != nullptr) {
        box->uncheckedRect = IMAGE_DIALOG_CHECKBOX->GetCelRect(0);
        box->checkedRect = IMAGE_DIALOG_CHECKBOX->GetCelRect(1);
    }
    box->SetHandCursor(false);
    return box;
}

void GameDialog::EnableWhenShown(Widget* control) { enabledWhenShown.push_back(control); }

void GameDialog::SetControlsDisabled(bool disable)
{
    // Covers every adopted control, including those not listed for OnShown.
    for (Widget* control : controls)
        control->SetDisabled(disable);
}

void GameDialog::RequestClose(int closeResult)
{
    // The order matters: with snapshotOnCloseRequest the snapshot is taken before the controls are
    // disabled; otherwise BeginFlightOut takes it afterwards, so the flight out shows the controls
    // as they are then.
    if (snapshotOnCloseRequest)
        RenderSnapshot();
    result = closeResult;
    // UpdateFraction turns this state into the flight out at its next call, as long as no start
    // delay is running.
    state = STATE_CLOSE_REQUESTED;
    SetControlsDisabled(true);
}

void GameDialog::RenderSnapshot()
{
    // Derived dialogs may re-apply their size here before the snapshot is sized from width and
    // height.
    PrepareSnapshot();
    delete snapshot;
    snapshot = nullptr;
    // This state makes Draw take the in-place path and makes DrawInPlace skip the darkening, so
    // the snapshot holds only the dialog.
    state = STATE_PRERENDERING;
    snapshot = new MemoryImage();
    snapshot->SetImageMode(true, true);
    // The extra rows on top keep the header plate, drawn 28 rows above the frame, inside the
    // image.
    snapshot->Create(width, height + kSnapshotHeadroom);
    Graphics* const g = snapshot->GetGraphics();
    g->Translate(0, kSnapshotHeadroom);
    Draw(g);
    g->Translate(0, -kSnapshotHeadroom);
    delete g;
}

void GameDialog::OnAddedToManager(WidgetManager* widgetManager)
{
    Dialog::OnAddedToManager(widgetManager);
    // Kept after removal so RestoreFocus can still reach the manager at the end of the flight out.
    addedTo = widgetManager;
    for (Widget* control : controls)
        widgetManager->AddWidget(control);
    // OnStartDelayOver plays the same sound when a start delay ends.
    if (playsWhooshWhenAdded)
        PlayDialogSound(SOUND_DIALOG_IN);
}

void GameDialog::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Dialog::OnRemovedFromManager(widgetManager);
    for (Widget* control : controls)
        widgetManager->RemoveWidget(control);
}

void GameDialog::Update()
{
    Dialog::Update();
    // Counts down in whole Update ticks: a delay of 3 reaches 0 and calls OnStartDelayOver on the
    // third call, and the lamps start pulsing on the fourth.
    if (startDelay > 0) {
        --startDelay;
        if (startDelay == 0)
            OnStartDelayOver();
    } else {
        lampPulse.Update(true);
    }
    // Marked dirty every tick, since the lamps and the flight change the picture continuously.
    MarkDirty();
}

void GameDialog::OnStartDelayOver()
{
    if (gGameApp != nullptr && gGameApp->cursor != nullptr)
        gGameApp->cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, kPointerHotSpot.x, kPointerHotSpot.y, true, nullptr, 0, 0);
    PlayDialogSound(SOUND_DIALOG_IN);
}

void GameDialog::UpdateFraction(float fraction)
{
    // Nothing moves while the start delay runs, so the dialog holds at progress 0 until it ends.
    if (startDelay > 0)
        return;
    switch (state) {
    case STATE_APPEARING:
        AdvanceAppearing(fraction);
        break;
    case STATE_CLOSE_REQUESTED:
        // The snapshot for the flight out is made here, one fractional update after the close
        // request, unless the request made it already.
        BeginFlightOut();
        break;
    case STATE_DISAPPEARING:
        AdvanceDisappearing(fraction);
        break;
    default:
        break;
    }
}

void GameDialog::AdvanceAppearing(float fraction)
{
    if (progress < 1.0f) {
        // With a fraction of 1 per call the flight in takes 40 calls to reach 1; the call after
        // that switches to shown.
        progress = std::min(progress + kFlightStepPerTick * fraction, 1.0f);
        return;
    }
    state = STATE_SHOWN;
    OnShown();
}

void GameDialog::OnShown()
{
    // From now on the path starts at the way-out points; since progress falls during the flight
    // out, the dialog travels from its resting place toward them.
    flightPath.SetStart(flightOut.startX, flightOut.startY);
    flightPath.SetControl(flightOut.controlX, flightOut.controlY);
    for (Widget* control : enabledWhenShown)
        control->SetDisabled(false);
}

void GameDialog::BeginFlightOut()
{
    if (!snapshotOnCloseRequest)
        RenderSnapshot();
    state = STATE_DISAPPEARING;
    PlayDialogSound(SOUND_DIALOG_OUT);
}

void GameDialog::AdvanceDisappearing(float fraction)
{
    if (progress > 0.0f) {
        // Falls by the same step per tick as the flight in rose.
        progress = std::max(progress - kFlightStepPerTick * fraction, 0.0f);
        return;
    }
    // The listener hears the result once, even if the dialog stays in a manager that was not the
    // application's.
    if (flightOutEnded)
        return;
    flightOutEnded = true;
    OnFlightOutEnded();
}

void GameDialog::OnFlightOutEnded()
{
    // The listener is told last, after the removal call and with focus already back on
    // focusWidget.
    RemoveFromApplication();
    RestoreFocus();
    TellListener();
}

void GameDialog::RemoveFromApplication()
{
    // Skipped when no application object exists.
    if (gVornApp != nullptr)
        gVornApp->KillDialogPtr(this);
}

void GameDialog::RestoreFocus()
{
    if (addedTo != nullptr)
        addedTo->SetFocus(focusWidget);
}

void GameDialog::TellListener()
{
    if (listener != nullptr)
        listener->OnStandardDialogClosed(this, result);
}

void GameDialog::KeyChar(wchar_t character)
{
    // Only the shown dialog answers keys, so keys during either flight or after a close request
    // are ignored.
    if (state != STATE_SHOWN || (character != kEnter && character != kEscape))
        return;
    OnAnswerKey(character);
}

// Enter answers 1 and Escape 0; this is the result the listener receives.
void GameDialog::OnAnswerKey(wchar_t key) { RequestClose(key == kEnter ? 1 : 0); }

void GameDialog::Draw(Graphics* g)
{
    // Cleared so the darkening and the flying snapshot may draw beyond the dialog's own bounds.
    g->ClearClipRect();
    if (IsFlying())
        DrawFlying(g);
    else
        DrawInPlace(g);
}

void GameDialog::DrawDarkening(Graphics* g, int alpha)
{
    g->SetColor(Color(0, 0, 0, alpha));
    // The origin is the dialog's corner, so starting at minus its position covers the whole 800 by
    // 600 screen.
    g->FillRect(-x, -y, kScreenWidth, kScreenHeight);
}

void GameDialog::DrawFlying(Graphics* g)
{
    // When the dim follows progress it grows during the flight in and fades during the flight out:
    // at progress 0.5 its alpha is 64.
    if (dimOn)
        DrawDarkening(g, dimFollowsProgress ? static_cast<int>(progress * kDimAlpha) : kDimAlpha);
    if (snapshot == nullptr)
        return;
    g->SetColorizeImages(true);
    // The snapshot fades with progress, from invisible at 0 to opaque at 1.
    g->SetColor(Color(255, 255, 255, static_cast<int>(progress * 255)));
    const float spin = spinCurve.Evaluate(progress);
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    flightPath.Evaluate(1.0f - spin, &offsetX, &offsetY);
    Transform2D transform;
    const float turn = spin * kPi;
    // The spin turns the other way on the flight out.
    transform.RotateRad(state == STATE_DISAPPEARING ? -turn : turn);
    // Scale runs from 0.1 when spin is 1 to 1 when spin is 0.
    const float scale = 1.0f - 0.9f * spin;
    transform.Scale(scale, scale);
    // The centre is raised by half the headroom because the snapshot has that many extra rows on
    // top: height 412 gives a 508 row snapshot whose middle row, 254, lies 158 = (412 - 96) / 2
    // rows below the dialog's top.
    g->DrawImageTransformF(snapshot, transform, width * 0.5f + offsetX,
                           (height - kSnapshotHeadroom) * 0.5f + offsetY);
    g->SetColorizeImages(false);
}

void GameDialog::DrawInPlace(Graphics* g)
{
    // No darkening while prerendering, which keeps it out of the snapshot; the flight draws its
    // own.
    if (state != STATE_PRERENDERING && dimOn)
        DrawDarkening(g, kDimAlpha);
    g->SetColor(kWhite);
    if (frameImage != nullptr)
        g->DrawImage(frameImage, 0, 0);
    g->SetFont(FONT_DIALOG);
    DrawContent(g);
    DrawLamps(g);
    if (drawsHeaderPlate)
        DrawHeaderPlate(g);
}

void GameDialog::DrawControl(Graphics* g, Widget* control) { DrawChildWidget(g, control, *this); }

void GameDialog::DrawLamps(Graphics* g)
{
    if (IMAGE_DIALOG_LAMPS == nullptr)
        return;
    g->SetColorizeImages(true);
    for (size_t i = 0; i < lampPositions.size(); ++i) {
        const Point& at = lampPositions[i];
        // Even and odd lamps use different cel pairs and pulse levels, so neighbours alternate: a
        // base cel in white, then a glow cel whose alpha is the pulse level.
        const bool even = i % 2 == 0;
        g->SetColor(kWhite);
        g->DrawImageCel(IMAGE_DIALOG_LAMPS, at.x, at.y, even ? 0 : 2);
        g->SetColor(Color(255, 255, 255, even ? lampPulse.firstLevel : lampPulse.secondLevel));
        g->DrawImageCel(IMAGE_DIALOG_LAMPS, at.x, at.y, even ? 1 : 3);
    }
    g->SetColorizeImages(false);
}

void GameDialog::DrawHeaderPlate(Graphics* g)
{
    g->SetColor(kWhite);
    // Centred over the small frame's width and placed 28 rows above the frame's top.
    if (IMAGE_DIALOG_HEADER != nullptr)
        g->DrawImageCel(IMAGE_DIALOG_HEADER, (SmallFrameWidth() - IMAGE_DIALOG_HEADER->GetWidth()) / 2,
                        kHeaderPlateTop, kHeaderPlateCel);
    g->SetFont(FONT_DIALOG);
    // The caption comes from HeaderCaption, which is the title unless a derived dialog overrides
    // it.
    g->WriteString(HeaderCaption(), SmallFrameWidth() / 2, kTitleBaseline, -1, 0);
}

}  // namespace Vorn
