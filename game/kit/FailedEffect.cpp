#include "game/kit/FailedEffect.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/kit/KitHost.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Banners.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

constexpr float kCentreX = 400.0f;
constexpr float kShearAtEdge = 3.0f;
constexpr float kLean = 0.25f;
constexpr int kButtonsBelowSign = 115;
constexpr int kDarkening = 64;
constexpr float kSlideStep = 0.025f;
constexpr int kButtonSlideDistance = 500;

WidgetManager* Manager()
{
    return KitWidgetManager();
}

Rect InsetByOne(const Rect& cel)
{
    return Rect(cel.x + 1, cel.y + 1, cel.width - 1, cel.height - 1);
}

float WidthOf(const Image* image)
{
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

}  // namespace

FailedEffect::FailedEffect() : particles(new ParticleList()) {}

FailedEffect::~FailedEffect()
{
    RemoveButtons();
    delete particles;
}

void FailedEffect::Start(int atY, int ticketCount)
{
    RemoveButtons();
    sign = IMAGE_RESULT_LEVEL_FAILED;
    x = -WidthOf(sign);
    y = static_cast<float>(atY);
    xCurve.SetStart(-WidthOf(sign));
    xCurve.SetControl(kCentreX);
    xCurve.SetEnd(kCentreX);
    t = 0.0f;
    state = 0;
    restCount = 0;
    line1 = 0.0f;
    line2 = 0.0f;
    buttons = 0.0f;
    active = true;
    done = false;
    tickets = ticketCount;
    CreateButtons();
}

ButtonWidget* FailedEffect::MakeButton(int id, const wchar_t* label, Image* picture, int atX, int atY)
{
    ButtonWidget* const button = new ButtonWidget(id, this);
    const int celWidth = picture != nullptr ? picture->GetCelWidth() : 0;
    const int celHeight = picture != nullptr ? picture->GetCelHeight() : 0;
    button->Resize(atX, atY, celWidth, celHeight);
    button->buttonImage = picture;
    button->overImage = picture;
    button->downImage = picture;
    if (picture != nullptr) {
        button->normalRect = InsetByOne(picture->GetCelRect(0));
        button->overRect = InsetByOne(picture->GetCelRect(1));
        button->downRect = picture->GetCelRect(0);
    }
    button->label = label;
    button->SetFont(FONT_DIALOG);
    button->labelOffsetX = 0;
    button->labelOffsetY = -7;
    button->SetColor(ButtonWidget::COLOR_LABEL, Color(255, 255, 255));
    button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, Color(255, 255, 128));
    button->managerDraws = false;
    button->SetDisabled(true);
    if (WidgetManager* const manager = Manager())
        manager->AddWidget(button);
    return button;
}

void FailedEffect::CreateButtons()
{
    const int buttonY = static_cast<int>(y) + kButtonsBelowSign;
    if (tickets >= 1) {
        DebugOutput("initing 2 buttons\n");
        const int celWidth = IMAGE_SMALL_BUTTON != nullptr ? IMAGE_SMALL_BUTTON->GetCelWidth() : 0;
        leftButton = MakeButton(kRetryId, L"Retry", IMAGE_SMALL_BUTTON, 384 - celWidth, buttonY);
        rightButton = MakeButton(kLeaveId, L"Not now", IMAGE_SMALL_BUTTON, 416, buttonY);
    } else {
        DebugOutput("initing 1 button\n");
        const int celWidth = IMAGE_SMALLER_BUTTON != nullptr ? IMAGE_SMALLER_BUTTON->GetCelWidth() : 0;
        // Without a ticket the only way on is to leave, so "Sure" carries the id of "Not now".
        rightButton = MakeButton(kLeaveId, L"Sure", IMAGE_SMALLER_BUTTON, 400 - celWidth / 2, buttonY);
    }
}

void FailedEffect::RemoveButtons()
{
    for (ButtonWidget** slot : {&leftButton, &rightButton}) {
        ButtonWidget*& button = *slot;
        if (button == nullptr)
            continue;
        WidgetManager* const manager = Manager();
        if (manager != nullptr && manager->ContainsWidget(button))
            manager->RemoveWidget(button);
        delete button;
        button = nullptr;
    }
}

void FailedEffect::SetButtonsDisabled(bool disabled)
{
    if (leftButton != nullptr)
        leftButton->SetDisabled(disabled);
    if (rightButton != nullptr)
        rightButton->SetDisabled(disabled);
}

int FailedEffect::Update()
{
    if (!active || done)
        return 0;
    particles->Update();
    switch (state) {
    case 0:
        SpawnSparkle(kLean, Color(255, 64 - RandomInt(64), 0));
        return 0;
    case 1:
        ++restCount;
        SpawnSparkle(kLean, Color(255, 64 - RandomInt(64), 0));
        return 0;
    default:
        break;
    }
    const bool everythingAway = t == 1.0f && line1 == 0.0f && line2 == 0.0f && buttons == 0.0f;
    if (!everythingAway || !particles->IsEmpty())
        return 0;
    done = true;
    active = false;
    RemoveButtons();
    return state == 2 ? kRetry : kLeave;
}

void FailedEffect::UpdateF(float step)
{
    if (!active)
        return;
    switch (state) {
    case 0:
        t += 0.015f * step;
        if (t >= 1.0f) {
            t = 1.0f;
            state = 1;
            restCount = 0;
            if (KitSoundPlayer() != nullptr)
                KitSoundPlayer()->Play(SOUND_LOSE, 0);
        }
        x = xCurve.Evaluate(t);
        shear = (1.0f - t) * -kShearAtEdge;
        speed = SignSpeed(xCurve, t, step);
        break;
    case 1:
        shear = 0.0f;
        speed = 0.0f;
        UpdateResting();
        break;
    default:
        UpdateLeaving(step);
        break;
    }
}

void FailedEffect::UpdateResting()
{
    // The lines and buttons move a fixed amount per call, whatever the elapsed time.
    if (restCount > 50)
        line1 = std::min(line1 + kSlideStep, 1.0f);
    if (restCount > 100)
        line2 = std::min(line2 + kSlideStep, 1.0f);
    if (restCount > 150 && buttons < 1.0f) {
        buttons = std::min(buttons + kSlideStep, 1.0f);
        if (buttons == 1.0f)
            SetButtonsDisabled(false);
    }
}

void FailedEffect::UpdateLeaving(float step)
{
    t = std::min(t + 0.02f * step, 1.0f);
    x = xCurve.Evaluate(t);
    shear = t * kShearAtEdge;
    speed = SignSpeed(xCurve, t, step);
    buttons = std::max(buttons - 0.025f, 0.0f);
    line2 = std::max(line2 - 0.023f, 0.0f);
    line1 = std::max(line1 - 0.021f, 0.0f);
}

void FailedEffect::OnButtonClick(int id)
{
    if (id == kRetryId)
        state = 2;
    else if (id == kLeaveId)
        state = 3;
    else
        return;
    xCurve.SetStart(kCentreX);
    xCurve.SetControl(kCentreX);
    xCurve.SetEnd(WidthOf(sign) + 800.0f);
    t = 0.0f;
    SetButtonsDisabled(true);
}

void FailedEffect::SpawnSparkle(float lean, const Color& colour)
{
    SpawnSignSparkle(particles, sign, x, y, speed, lean, colour, SignSparkleEnd::KeepDirection, false);
}

void FailedEffect::Draw(Graphics* g)
{
    if (!active)
        return;
    const float cover = state == 0 ? t : (state == 1 ? 1.0f : 1.0f - t);
    g->SetColor(Color(0, 0, 0, static_cast<int>(cover * static_cast<float>(kDarkening))));
    g->FillRect(0, 0, 800, 600);
    particles->Draw(g);
    DrawSign(g);
    if (state >= 1) {
        DrawLines(g);
        DrawButtons(g);
    }
    g->SetColorizeImages(false);
}

void FailedEffect::DrawSign(Graphics* g)
{
    if (sign == nullptr)
        return;
    Matrix3 sheared;
    sheared.m[1] = shear;
    if (state == 0) {
        g->DrawImageMatrix(sign, sheared, x + 0.5f, y + 0.5f);
    } else if (state == 1) {
        g->DrawImage(sign, static_cast<int>(x) - sign->GetWidth() / 2, static_cast<int>(y) - sign->GetHeight() / 2);
    } else {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>((1.0f - t) * 255.0f)));
        g->DrawImageMatrix(sign, sheared, x + 0.5f, y + 0.5f);
    }
}

void FailedEffect::DrawLines(Graphics* g)
{
    if (IMAGE_MG_AWARDED == nullptr)
        return;
    const float halfWidth = static_cast<float>(IMAGE_MG_AWARDED->GetWidth() / 2);
    const int signHeight = sign != nullptr ? sign->GetHeight() : 0;
    const int firstCel = tickets >= 1 ? 6 : 8;
    const float away1 = (1.0f - line1) * (1.0f - line1);
    const float away2 = (1.0f - line2) * (1.0f - line2);
    const int top = static_cast<int>(y) + signHeight / 2;
    g->DrawImageCel(IMAGE_MG_AWARDED, static_cast<int>(kCentreX - halfWidth + (halfWidth + kCentreX) * away1),
                    top + 13, firstCel);
    g->DrawImageCel(IMAGE_MG_AWARDED, static_cast<int>(kCentreX - halfWidth - (halfWidth + kCentreX) * away2),
                    top + 40, firstCel + 1);
}

void FailedEffect::DrawButtons(Graphics* g)
{
    const float away = (1.0f - buttons) * (1.0f - buttons);
    const int shift = static_cast<int>(away * static_cast<float>(kButtonSlideDistance));
    for (ButtonWidget* button : {leftButton, rightButton}) {
        if (button == nullptr)
            continue;
        const int dx = button == leftButton ? -shift : shift;
        g->PushState();
        g->Translate(button->x + dx, button->y);
        button->Draw(g);
        g->PopState();
    }
}

}  // namespace Vorn
