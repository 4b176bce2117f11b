/*
 * Builds and runs the part that every end-of-level sign shares. UpdateF moves the sign through its
 * states, Update ticks the stars and reports the choice, and Draw layers the dimming, stars, sign,
 * lines and buttons. In state 0 the sign swoops in and plays its sound on arrival. In state 1 it
 * rests while the subclass slides its lines and buttons in. A click picks state 2 or 3, aims the
 * sign off to the right and disables the buttons. The buttons live in subclass slots;
 * CreateButtons makes them and adds them to the widget manager, and RemoveButtons deletes them.
 */
#include "game/kit/SignEffect.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Banners.h"
#include "game/kit/KitHost.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

constexpr int kDimming = 64;
constexpr int kButtonSlide = 500;

// Moves the corner in by one pixel but shrinks the size by only one, so the right and bottom edges
// stay put.
Rect InsetByOne(const Rect& cel) { return Rect(cel.x + 1, cel.y + 1, cel.width - 1, cel.height - 1); }

}  // namespace

ButtonWidget* MakeMiniGameButton(int id, ButtonListener* listener, Image* picture, const wchar_t* label, int x,
                                 int y)
{
    ButtonWidget* const button = new ButtonWidget(id, listener);
    // A null picture gives a button of size zero with no cel rects set.
    const int celWidth = picture != nullptr ? picture->GetCelWidth() : 0;
    const int celHeight = picture != nullptr ? picture->GetCelHeight() : 0;
    button->buttonImage = picture;
    button->overImage = picture;
    button->downImage = picture;
    if (picture != nullptr) {
        button->normalRect = InsetByOne(picture->GetCelRect(0));
        button->overRect = InsetByOne(picture->GetCelRect(1));
        button->downRect = picture->GetCelRect(0);
    }
    button->managerDraws = false;
    button->label = label;
    button->SetFont(FONT_DIALOG);
    button->labelOffsetX = 0;
    button->labelOffsetY = -7;
    button->SetColor(ButtonWidget::COLOR_LABEL, Color(255, 255, 255));
    button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(255, 255, 128));
    button->Resize(x, y, celWidth, celHeight);
    return button;
}

void DrawOwnedButton(Graphics* g, ButtonWidget* button, int dx)
{
    if (button == nullptr)
        return;
    // Push and pop keep the translation from reaching whatever is drawn next.
    g->PushState();
    g->Translate(button->x + dx, button->y);
    button->Draw(g);
    g->PopState();
}

SignEffect::SignEffect(const wchar_t* goOnWords, int belowSign)
    : particles(new ParticleList()), goOnLabel(goOnWords), buttonsBelow(belowSign)
{
}

SignEffect::~SignEffect()
{
    // The buttons are removed by each sign's own destructor, while its button slots still exist.
    delete particles;
}

void SignEffect::Begin(Image* picture, float atY, int ticketCount)
{
    // A reused sign first drops the buttons from its last showing.
    RemoveButtons();
    signImage = picture;
    tickets = ticketCount;
    SetEntry(signImage);
    y = atY;
    active = true;
    finished = false;
    state = 0;
    shownTicks = 0;
}

void SignEffect::CreateButtons()
{
    const int buttonY = static_cast<int>(y) + buttonsBelow;
    if (tickets >= 1) {
        DebugOutput("initing 2 buttons\n");
        const int celWidth = IMAGE_SMALL_BUTTON != nullptr ? IMAGE_SMALL_BUTTON->GetCelWidth() : 0;
        // The two buttons sit either side of x = 400 with a 32-pixel gap: with cels 150 wide, the
        // go-on button spans 234 to 384 and the leave button starts at 416. The single button is
        // centred on 400.
        GoOnButton() = MakeMiniGameButton(kGoOnId, this, IMAGE_SMALL_BUTTON, goOnLabel, 384 - celWidth, buttonY);
        LeaveButton() = MakeMiniGameButton(kLeaveId, this, IMAGE_SMALL_BUTTON, L"Not now", 416, buttonY);
    } else {
        DebugOutput("initing 1 button\n");
        const int celWidth = IMAGE_SMALLER_BUTTON != nullptr ? IMAGE_SMALLER_BUTTON->GetCelWidth() : 0;
        // Without a ticket the only way on is to leave, so "Sure" carries the id of "Not now".
        LeaveButton() = MakeMiniGameButton(kLeaveId, this, IMAGE_SMALLER_BUTTON, L"Sure", 400 - celWidth / 2, buttonY);
    }
    for (ButtonWidget* button : {GoOnButton(), LeaveButton()}) {
        if (button == nullptr)
            continue;
        // They start disabled; SetButtonsDisabled is the only call here that changes that.
        button->SetDisabled(true);
        if (WidgetManager* const manager = KitWidgetManager())
            manager->AddWidget(button);
    }
}

void SignEffect::RemoveButtons()
{
    for (ButtonWidget** slot : {&GoOnButton(), &LeaveButton()}) {
        ButtonWidget*& button = *slot;
        if (button == nullptr)
            continue;
        WidgetManager* const manager = KitWidgetManager();
        // A button may not be in the manager, so membership is checked first. Nulling the slot
        // after the delete makes a second call, such as from Begin after Update, skip it.
        if (manager != nullptr && manager->ContainsWidget(button))
            manager->RemoveWidget(button);
        delete button;
        button = nullptr;
    }
}

void SignEffect::SetButtonsDisabled(bool disabled)
{
    if (GoOnButton() != nullptr)
        GoOnButton()->SetDisabled(disabled);
    if (LeaveButton() != nullptr)
        LeaveButton()->SetDisabled(disabled);
}

int SignEffect::Update()
{
    if (!active || finished)
        return 0;
    particles->Update();
    if (state == 0 || state == 1) {
        Sparkle();
        if (state == 1)
            ++shownTicks;
        return 0;
    }
    // The choice waits until the exit has reached t = 1, the subclass reports its lines and
    // buttons gone, and the last star has died; finished then keeps it from being reported twice.
    if (!(t == 1.0f && AllOut()) || !particles->IsEmpty())
        return 0;
    finished = true;
    active = false;
    RemoveButtons();
    return state == 2 ? kGoOn : kLeave;
}

void SignEffect::UpdateF(float step)
{
    if (!active)
        return;
    switch (state) {
    case 0:
        // The sound plays once, on the update that StepIn reaches the centre.
        if (StepIn(step)) {
            state = 1;
            shownTicks = 0;
            if (KitSoundPlayer() != nullptr)
                KitSoundPlayer()->Play(ArrivalSound(), 0);
        }
        break;
    case 1:
        Rest();
        SlideIn();
        break;
    default:
        StepOut(step);
        SlideOut(step);
        break;
    }
}

void SignEffect::OnButtonClick(int id)
{
    if (id == kGoOnId)
        state = 2;
    else if (id == kLeaveId)
        state = 3;
    else
        return;
    // SetExit restarts t at 0 on a path from the centre to past the right edge; disabling the
    // buttons stops a second click from changing the choice.
    SetExit(signImage);
    SetButtonsDisabled(true);
}

void SignEffect::SpawnSparkle(float lean, const Color& colour)
{
    SpawnSignSparkle(particles, signImage, x, y, speed, lean, colour, SignSparkleEnd::KeepDirection, false);
}

void SignEffect::Draw(Graphics* g)
{
    if (!active)
        return;
    // The dimming follows the sign: alpha 64 times t while it enters, 64 while it is shown, and 64
    // times (1 - t) while it leaves; halfway in, it is 32.
    const float cover = state == 0 ? t : (state == 1 ? 1.0f : 1.0f - t);
    g->SetColor(Color(0, 0, 0, static_cast<int>(static_cast<float>(kDimming) * cover)));
    g->FillRect(0, 0, 800, 600);
    particles->Draw(g);
    if (signImage != nullptr) {
        if (state == 0) {
            Matrix3 sheared;
            sheared.m[1] = shear;
            g->DrawImageMatrix(signImage, sheared, x + 0.5f, y + 0.5f);
        } else {
            DrawSettledSign(g);
        }
    }
    if (state >= 1) {
        DrawLines(g);
        // Squaring what remains of the slide: with the buttons half in, away is 0.25, so the go-on
        // button is drawn 125 pixels left of its place and the leave button 125 right.
        const float away = (1.0f - ButtonsIn()) * (1.0f - ButtonsIn());
        const int slide = static_cast<int>(away * static_cast<float>(kButtonSlide));
        DrawOwnedButton(g, GoOnButton(), -slide);
        DrawOwnedButton(g, LeaveButton(), slide);
    }
    g->SetColorizeImages(false);
}

}  // namespace Vorn
