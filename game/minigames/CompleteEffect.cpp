#include "game/minigames/CompleteEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Banners.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"
#include "game/minigames/MiniGameCommon.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kCentreX = 400.0f;
constexpr float kRestY = 120.0f;
constexpr float kInStep = 0.015f;
constexpr float kOutStep = 0.02f;
constexpr float kShear = 3.0f;
constexpr float kSlideStep = 0.025f;
constexpr float kSparkleShare = 0.25f;
constexpr int kButtonsBelow = 302;
constexpr int kButtonSlide = 500;
constexpr int kDimming = 64;
// Shown ticks after which each line, then the buttons, start to slide in.
constexpr int kLineStartTicks[CompleteEffect::kLineCount] = {50, 100, 150, 200, 250};
constexpr int kButtonStartTicks = 300;
// How fast each line leaves, first to last.
constexpr float kLineLeaveSteps[CompleteEffect::kLineCount] = {0.025f, 0.017f, 0.019f, 0.021f, 0.023f};
constexpr float kButtonLeaveStep = 0.025f;

WidgetManager* Manager() { return gGameApp != nullptr ? gGameApp->widgetManager : nullptr; }

float WidthOf(const Image* image) { return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f; }

float Away(float fade) { return (1.0f - fade) * (1.0f - fade); }

// The left edge of a line w wide centred on the screen, slid off to the left (or right) by its fade.
int SlidLeft(int w, float fade, bool fromRight)
{
    const int half = w / 2;
    const int slide = static_cast<int>(Away(fade) * static_cast<float>(half + 400));
    return 400 - half + (fromRight ? slide : -slide);
}

}  // namespace

CompleteEffect::CompleteEffect() : particles(new ParticleList()) {}

CompleteEffect::~CompleteEffect()
{
    RemoveButtons();
    delete particles;
}

Image* CompleteEffect::AmountImageFor(int kind, int area)
{
    const bool large = area > 2;
    switch (kind) {
    case kAwardLongBlowpipe:
    case kAwardBrilliantBlowpipe:
    case kAwardLargeCakes:
    case kAwardSuperCakes:
    case kAwardLargeGloves:
    case kAwardGoldenGloves:
        return large ? IMAGE_MG_X50 : IMAGE_MG_X25;
    case kAwardBlowpipeBattery:
    case kAwardWeddingCakes:
    case kAwardPowerPunches:
        return large ? IMAGE_MG_X5 : IMAGE_MG_X3;
    case kAwardAutoAim:
    case kAwardMultiAim:
        return IMAGE_MG_X30SEC;
    case kAwardExtraLife:
        return IMAGE_MG_X1;
    default:
        return nullptr;
    }
}

void CompleteEffect::Start(int kind, Image* picture, int ticketCount)
{
    RemoveButtons();
    signImage = picture;
    tickets = ticketCount;
    awardKind = kind;
    if (kind >= 0 && kind < kAwardKindCount)
        amountImage = AmountImageFor(kind, gGameApp != nullptr ? gGameApp->GetCurrentArea() : 0);
    x = -WidthOf(signImage);
    y = kRestY;
    active = true;
    finished = false;
    path.SetStart(-WidthOf(signImage));
    path.SetControl(kCentreX);
    path.SetEnd(kCentreX);
    t = 0.0f;
    state = 0;
    shownTicks = 0;
    std::fill(std::begin(lineFade), std::end(lineFade), 0.0f);
    buttonFade = 0.0f;
    CreateButtons();
}

void CompleteEffect::CreateButtons()
{
    const int buttonY = static_cast<int>(y) + kButtonsBelow;
    if (tickets >= 1) {
        const int celWidth = IMAGE_SMALL_BUTTON != nullptr ? IMAGE_SMALL_BUTTON->GetCelWidth() : 0;
        continueButton = MakeMiniGameButton(kContinueId, this, IMAGE_SMALL_BUTTON, L"Continue", 384 - celWidth, buttonY);
        leaveButton = MakeMiniGameButton(kLeaveId, this, IMAGE_SMALL_BUTTON, L"Not now", 416, buttonY);
    } else {
        const int celWidth = IMAGE_SMALLER_BUTTON != nullptr ? IMAGE_SMALLER_BUTTON->GetCelWidth() : 0;
        leaveButton = MakeMiniGameButton(kLeaveId, this, IMAGE_SMALLER_BUTTON, L"Sure", 400 - celWidth / 2, buttonY);
    }
    for (ButtonWidget* button : {continueButton, leaveButton}) {
        if (button == nullptr)
            continue;
        button->SetDisabled(true);
        if (WidgetManager* const manager = Manager())
            manager->AddWidget(button);
    }
}

void CompleteEffect::RemoveButtons()
{
    for (ButtonWidget** slot : {&continueButton, &leaveButton}) {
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

void CompleteEffect::SetButtonsDisabled(bool disabled)
{
    if (continueButton != nullptr)
        continueButton->SetDisabled(disabled);
    if (leaveButton != nullptr)
        leaveButton->SetDisabled(disabled);
}

int CompleteEffect::Update()
{
    if (!active || finished)
        return 0;
    particles->Update();
    if (state == 0 || state == 1) {
        const int green = 200 + RandomInt(56);
        SpawnSparkle(kSparkleShare, Color(255, green, 0));
        if (state == 1)
            ++shownTicks;
        return 0;
    }
    bool allOut = t == 1.0f && buttonFade == 0.0f;
    for (const float fade : lineFade)
        allOut = allOut && fade == 0.0f;
    if (!allOut || !particles->IsEmpty())
        return 0;
    finished = true;
    active = false;
    RemoveButtons();
    return state == 2 ? kContinue : kLeave;
}

void CompleteEffect::UpdateF(float dt)
{
    if (!active)
        return;
    switch (state) {
    case 0:
        if (t < 1.0f) {
            t += kInStep * dt;
            if (t >= 1.0f) {
                if (gGameApp != nullptr && gGameApp->soundPlayer != nullptr)
                    gGameApp->soundPlayer->Play(SOUND_WIN, 0);
                t = 1.0f;
                state = 1;
                shownTicks = 0;
            }
        }
        x = path.Evaluate(t);
        shear = -kShear * (1.0f - t);
        speed = SignSpeed(path, t, dt);
        break;
    case 1:
        shear = 0.0f;
        speed = 0.0f;
        SlideIn();
        break;
    default:
        LeaveStep(dt);
        break;
    }
}

void CompleteEffect::SlideIn()
{
    // A fixed step per call, whatever the frame stands for.
    for (int line = 0; line < kLineCount; ++line) {
        if (shownTicks > kLineStartTicks[line])
            lineFade[line] = std::min(lineFade[line] + kSlideStep, 1.0f);
    }
    if (shownTicks > kButtonStartTicks && buttonFade < 1.0f) {
        buttonFade = std::min(buttonFade + kSlideStep, 1.0f);
        if (buttonFade >= 1.0f)
            SetButtonsDisabled(false);
    }
}

void CompleteEffect::LeaveStep(float dt)
{
    if (t < 1.0f)
        t = std::min(t + kOutStep * dt, 1.0f);
    x = path.Evaluate(t);
    shear = kShear * t;
    speed = SignSpeed(path, t, dt);
    buttonFade = std::max(buttonFade - kButtonLeaveStep * dt, 0.0f);
    for (int line = kLineCount - 1; line >= 0; --line)
        lineFade[line] = std::max(lineFade[line] - kLineLeaveSteps[line] * dt, 0.0f);
}

void CompleteEffect::OnButtonClick(int id)
{
    if (id == kContinueId)
        state = 2;
    else if (id == kLeaveId)
        state = 3;
    path.SetStart(kCentreX);
    path.SetControl(kCentreX);
    path.SetEnd(800.0f + WidthOf(signImage));
    t = 0.0f;
    SetButtonsDisabled(true);
}

void CompleteEffect::SpawnSparkle(float share, const Color& colour)
{
    const float a = RandomFloat(kTwoPi);
    const int pick = CRand() % 6;
    Image* const picture = pick <= 2 ? IMAGE_SMALL_SMALL_STAR : (pick <= 4 ? IMAGE_SMALL_STAR : IMAGE_STAR);
    const float signWidth = WidthOf(signImage);
    const float signHeight = signImage != nullptr ? static_cast<float>(signImage->GetHeight()) : 0.0f;
    const float angle = RandomFloat(kTwoPi);
    const float spin = RandomFloat(0.2f) - 0.1f;
    auto* sparkle = new RMFParticle(picture, x + signWidth * std::cos(a) * 0.5f,
                                    y + signHeight * std::sin(a) * 0.125f, angle, spin);
    sparkle->SetFadeIn(true);
    sparkle->SetVelocity(std::cos(a) + speed * share, std::sin(a));
    if (share > 0.0f)
        sparkle->spin *= 1.0f + 0.1f * speed;
    sparkle->SetAdditive(true);
    sparkle->SetFadeSpeed(4);
    sparkle->SetColor(colour);
    particles->Add(sparkle);
}

void CompleteEffect::Draw(Graphics* g)
{
    if (!active)
        return;
    const float cover = state == 0 ? t : (state == 1 ? 1.0f : 1.0f - t);
    g->SetColor(Color(0, 0, 0, static_cast<int>(static_cast<float>(kDimming) * cover)));
    g->FillRect(0, 0, 800, 600);
    particles->Draw(g);
    DrawSign(g);
    if (state >= 1) {
        DrawLines(g);
        const int slide = static_cast<int>(Away(buttonFade) * static_cast<float>(kButtonSlide));
        DrawOwnedButton(g, continueButton, -slide);
        DrawOwnedButton(g, leaveButton, slide);
    }
    g->SetColorizeImages(false);
}

void CompleteEffect::DrawSign(Graphics* g)
{
    if (signImage == nullptr)
        return;
    Matrix3 sheared;
    sheared.m[1] = shear;
    if (state == 0) {
        g->DrawImageMatrix(signImage, sheared, x + 0.5f, y + 0.5f);
    } else if (state == 1) {
        g->DrawImage(signImage, static_cast<int>(x - WidthOf(signImage) / 2.0f),
                     static_cast<int>(y - static_cast<float>(signImage->GetHeight()) / 2.0f));
    } else {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(255.0f * (1.0f - t))));
        g->DrawImageMatrix(signImage, sheared, static_cast<float>(static_cast<int>(x)) + 0.5f,
                           static_cast<float>(static_cast<int>(y)) + 0.5f);
        g->SetColorizeImages(false);
    }
}

void CompleteEffect::DrawLines(Graphics* g)
{
    Image* const lines = IMAGE_MG_AWARDED;
    const int signHeight = signImage != nullptr ? signImage->GetHeight() : 0;
    const int top = static_cast<int>(y) + signHeight / 2;
    g->SetColor(Color(255, 255, 255));
    if (lines != nullptr) {
        const int w = lines->GetWidth();
        g->DrawImageCel(lines, SlidLeft(w, lineFade[0], false), top + 8, 0);
        g->DrawImageCel(lines, SlidLeft(w, lineFade[1], true), top + 40, 1);
        const int firstBottomCel = tickets >= 1 ? 2 : 4;
        g->DrawImageCel(lines, SlidLeft(w, lineFade[3], false), top + 200, firstBottomCel);
        g->DrawImageCel(lines, SlidLeft(w, lineFade[4], true), top + 224, firstBottomCel + 1);
    }
    DrawPrizeLine(g, top + 80);
}

void CompleteEffect::DrawPrizeLine(Graphics* g, int lineY)
{
    Image* const prizes = IMAGE_MG_PRICES;
    if (prizes == nullptr)
        return;
    const int prizeWidth = prizes->GetCelWidth();
    const int prizeHeight = prizes->GetCelHeight();
    const int amountWidth = amountImage != nullptr ? amountImage->GetWidth() : 0;
    const int left = SlidLeft(prizeWidth + amountWidth, lineFade[2], false);
    if (awardKind >= 0 && awardKind < prizes->numCols * prizes->numRows)
        g->DrawImageCel(prizes, left, lineY, awardKind);
    if (amountImage != nullptr)
        g->DrawImage(amountImage, left + prizeWidth, lineY + (prizeHeight - amountImage->GetHeight()) / 2);
}

}  // namespace Vorn
