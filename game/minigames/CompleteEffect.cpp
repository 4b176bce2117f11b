/*
 * Drives the won-level sign through the hooks it overrides from SignEffect. Start sets every line
 * and button fade to 0, picks the prize amount picture for the current park area and creates the
 * buttons. SlideIn raises each line's fade once shownTicks passes that line's start tick, and it
 * enables the buttons when their fade reaches 1. SlideOut lowers the fades at per-line speeds
 * scaled by dt, and AllOut reports when all of them are 0. The draw methods place each line by its
 * fade, sliding it from the left or right edge.
 */
#include "game/minigames/CompleteEffect.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/minigames/MiniGameCommon.h"

namespace Vorn {

namespace {

// This is the resting y handed to Begin in Start.
constexpr float kRestY = 120.0f;
constexpr float kSlideStep = 0.025f;
constexpr float kSparkleShare = 0.25f;
// Passed to the SignEffect constructor together with the first button's label.
constexpr int kButtonsBelow = 302;
// Shown ticks after which each line, then the buttons, start to slide in.
constexpr int kLineStartTicks[CompleteEffect::kLineCount] = {50, 100, 150, 200, 250};
constexpr int kButtonStartTicks = 300;
// How fast each line leaves, first to last.
constexpr float kLineLeaveSteps[CompleteEffect::kLineCount] = {0.025f, 0.017f, 0.019f, 0.021f, 0.023f};
constexpr float kButtonLeaveStep = 0.025f;

// Eases the slide: a fade of 0 gives 1 (fully away), 0.5 gives 0.25, and 1 gives 0 (in place).
float Away(float fade) { return (1.0f - fade) * (1.0f - fade); }

// The left edge of a line w wide centred on the screen, slid off to the left (or right) by its fade.
int SlidLeft(int w, float fade, bool fromRight)
{
    // For w = 300 at fade 0, the slide is 550, so the left edge sits at -300 (right edge at x 0),
    // or at 800 when sliding from the right. At fade 1 it sits at 250.
    const int half = w / 2;
    const int slide = static_cast<int>(Away(fade) * static_cast<float>(half + 400));
    return 400 - half + (fromRight ? slide : -slide);
}

}  // namespace

CompleteEffect::CompleteEffect() : SignEffect(L"Continue", kButtonsBelow) {}

CompleteEffect::~CompleteEffect() { RemoveButtons(); }

Image* CompleteEffect::AmountImageFor(int kind, int area)
{
    // Areas above 2 get the larger amounts. Kinds outside the listed cases get no amount picture.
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
    // amountImage is assigned only for a kind in 0..kAwardKindCount-1, and with no app the area is
    // taken as 0. All fades start at 0, so every line and the buttons begin off screen.
    Begin(picture, kRestY, ticketCount);
    awardKind = kind;
    if (kind >= 0 && kind < kAwardKindCount)
        amountImage = AmountImageFor(kind, gGameApp != nullptr ? gGameApp->GetCurrentArea() : 0);
    std::fill(std::begin(lineFade), std::end(lineFade), 0.0f);
    buttonFade = 0.0f;
    CreateButtons();
}

void CompleteEffect::Sparkle()
{
    // Red stays at 255 and green is 200 plus a random amount, so sparkles differ in shade.
    const int green = 200 + RandomInt(56);
    SpawnSparkle(kSparkleShare, Color(255, green, 0));
}

int CompleteEffect::ArrivalSound() const { return SOUND_WIN; }

void CompleteEffect::SlideIn()
{
    // A fixed step per call, whatever the frame stands for.
    for (int line = 0; line < kLineCount; ++line) {
        // Each line needs 40 calls at 0.025 to go from 0 to 1, and the start ticks of successive
        // lines are 50 apart.
        if (shownTicks > kLineStartTicks[line])
            lineFade[line] = std::min(lineFade[line] + kSlideStep, 1.0f);
    }
    if (shownTicks > kButtonStartTicks && buttonFade < 1.0f) {
        buttonFade = std::min(buttonFade + kSlideStep, 1.0f);
        // The buttons are enabled on the call that brings their fade to 1.
        if (buttonFade >= 1.0f)
            SetButtonsDisabled(false);
    }
}

void CompleteEffect::SlideOut(float dt)
{
    buttonFade = std::max(buttonFade - kButtonLeaveStep * dt, 0.0f);
    for (int line = kLineCount - 1; line >= 0; --line)
        lineFade[line] = std::max(lineFade[line] - kLineLeaveSteps[line] * dt, 0.0f);
}

bool CompleteEffect::AllOut() const
{
    // The exact comparisons work because SlideOut clamps every fade at 0.
    return buttonFade == 0.0f && std::all_of(std::begin(lineFade), std::end(lineFade), [](float f) { return f == 0.0f; });
}

void CompleteEffect::DrawSettledSign(Graphics* g)
{
    const float width = static_cast<float>(signImage->GetWidth());
    const float height = static_cast<float>(signImage->GetHeight());
    // In state 1 the sign is drawn plainly, centred on (x, y). Otherwise it is sheared and its
    // alpha falls with t; for example, t 0.5 gives 127.
    if (state == 1) {
        g->DrawImage(signImage, static_cast<int>(x - width / 2.0f), static_cast<int>(y - height / 2.0f));
        return;
    }
    // Unlike the failed sign, this one fades alone: its lines and buttons stay solid as they slide out.
    Matrix3 sheared;
    sheared.m[1] = shear;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(255.0f * (1.0f - t))));
    g->DrawImageMatrix(signImage, sheared, static_cast<float>(static_cast<int>(x)) + 0.5f,
                       static_cast<float>(static_cast<int>(y)) + 0.5f);
    g->SetColorizeImages(false);
}

void CompleteEffect::DrawLines(Graphics* g)
{
    Image* const lines = IMAGE_MG_AWARDED;
    const int signHeight = signImage != nullptr ? signImage->GetHeight() : 0;
    // The lines hang below the sign: cels 0 and 1 at top + 8 and top + 40, the prize at top + 80,
    // and the two bottom lines at top + 200 and top + 224. With at least one ticket the bottom
    // lines use cels 2 and 3, otherwise 4 and 5.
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
    // The prize cel and the amount picture are centred together as one line of their summed width.
    // The amount is centred vertically against the cel; for example, a cel 60 high and an amount
    // 20 high give an offset of 20.
    const int left = SlidLeft(prizeWidth + amountWidth, lineFade[2], false);
    // The cel index must be below the number of cels in the prizes picture.
    if (awardKind >= 0 && awardKind < prizes->numCols * prizes->numRows)
        g->DrawImageCel(prizes, left, lineY, awardKind);
    if (amountImage != nullptr)
        g->DrawImage(amountImage, left + prizeWidth, lineY + (prizeHeight - amountImage->GetHeight()) / 2);
}

}  // namespace Vorn
