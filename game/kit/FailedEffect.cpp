/*
 * Runs the lost-mini-game sign through the hooks of its sign-effect base. Start sets the two text
 * lines and the buttons to zero, which counts as fully out, and creates the buttons. SlideIn then
 * brings each one in after its own delay, and SlideOut takes them back at staggered rates. The
 * drawing hooks draw the sign either plain or sheared and fading, and draw the two lines sliding
 * in from opposite sides.
 */
#include "game/kit/FailedEffect.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {

constexpr float kCentreX = 400.0f;
constexpr float kLean = 0.25f;
constexpr int kButtonsBelowSign = 115;
constexpr float kSlideStep = 0.025f;

}  // namespace

FailedEffect::FailedEffect() : SignEffect(L"Retry", kButtonsBelowSign) {}

FailedEffect::~FailedEffect() { RemoveButtons(); }

void FailedEffect::Start(int atY, int ticketCount)
{
    Begin(IMAGE_RESULT_LEVEL_FAILED, static_cast<float>(atY), ticketCount);
    line1 = 0.0f;
    line2 = 0.0f;
    buttons = 0.0f;
    CreateButtons();
}

void FailedEffect::Sparkle() { SpawnSparkle(kLean, Color(255, 64 - RandomInt(64), 0)); }

int FailedEffect::ArrivalSound() const { return SOUND_LOSE; }

void FailedEffect::SlideIn()
{
    // The lines and buttons move a fixed amount per call, whatever the elapsed time.
    if (shownTicks > 50)
        line1 = std::min(line1 + kSlideStep, 1.0f);
    if (shownTicks > 100)
        line2 = std::min(line2 + kSlideStep, 1.0f);
    // At 0.025 per call each part takes 40 calls to arrive. The buttons are enabled only once they
    // are fully in, and the buttons < 1 test keeps them from being re-enabled on every later call.
    if (shownTicks > 150 && buttons < 1.0f) {
        buttons = std::min(buttons + kSlideStep, 1.0f);
        if (buttons == 1.0f)
            SetButtonsDisabled(false);
    }
}

// The step is ignored. The buttons leave in 40 calls, but line1 at 0.021 needs 48, so AllOut waits
// for line1.
void FailedEffect::SlideOut(float)
{
    buttons = std::max(buttons - 0.025f, 0.0f);
    line2 = std::max(line2 - 0.023f, 0.0f);
    line1 = std::max(line1 - 0.021f, 0.0f);
}

void FailedEffect::DrawSettledSign(Graphics* g)
{
    if (state == 1) {
        g->DrawImage(signImage, static_cast<int>(x) - signImage->GetWidth() / 2,
                     static_cast<int>(y) - signImage->GetHeight() / 2);
        return;
    }
    // The lines and buttons fade with the leaving sign.
    Matrix3 sheared;
    sheared.m[1] = shear;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>((1.0f - t) * 255.0f)));
    g->DrawImageMatrix(signImage, sheared, x + 0.5f, y + 0.5f);
}

void FailedEffect::DrawLines(Graphics* g)
{
    if (IMAGE_MG_AWARDED == nullptr)
        return;
    const float halfWidth = static_cast<float>(IMAGE_MG_AWARDED->GetWidth() / 2);
    const int signHeight = signImage != nullptr ? signImage->GetHeight() : 0;
    const int firstCel = tickets >= 1 ? 6 : 8;
    const float away1 = (1.0f - line1) * (1.0f - line1);
    const float away2 = (1.0f - line2) * (1.0f - line2);
    const int top = static_cast<int>(y) + signHeight / 2;
    // At line1 0, x is 400 - halfWidth + halfWidth + 400 = 800, just off the right edge; at line1
    // 1 it is 400 - halfWidth, centred. The second line mirrors this, starting at -2 × halfWidth,
    // just off the left edge.
    g->DrawImageCel(IMAGE_MG_AWARDED, static_cast<int>(kCentreX - halfWidth + (halfWidth + kCentreX) * away1),
                    top + 13, firstCel);
    g->DrawImageCel(IMAGE_MG_AWARDED, static_cast<int>(kCentreX - halfWidth - (halfWidth + kCentreX) * away2),
                    top + 40, firstCel + 1);
}

}  // namespace Vorn
