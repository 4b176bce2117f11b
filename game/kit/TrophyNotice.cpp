/*
 * Runs a trophy announcement as a state machine in state, which Start resets and makes active.
 * Update, once per tick, slides the notice in, throws the confetti burst, fades the text in state
 * 4 and slides the notice out; UpdateF, with the elapsed time, grows the star, title and text in
 * state 1 and shrinks them in state 4, moving on to states 2 and 5. HandleClick turns state 3 into
 * 4 and decides whether a click reaches the board, and Draw places everything from the curves'
 * current values.
 */
#include "game/kit/TrophyNotice.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/kit/KitHost.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

constexpr float kCentreX = 400.0f;
constexpr float kStarRestY = 240.0f;
// Update moves slide by this each tick, so sliding in or out takes about 50 ticks and the board's
// time scale changes by the same step.
constexpr float kSlideStep = 0.02f;
constexpr int kConfettiBurstTicks = 50;

void BuildConfetti(FrameAnimation& animation, Image* image)
{
    animation.SetImage(image);
    for (const int cel : {0, 1, 5, 2, 3, 4})
        animation.AddFrame(cel, 3);
    animation.EnableLooping();
}

}  // namespace

TrophyNotice::TrophyNotice()
{
    BuildConfetti(bigConfetti, IMAGE_BIG_CONFETTI);
    BuildConfetti(confetti, IMAGE_CONFETTI);
    BuildConfetti(smallConfetti, IMAGE_SMALL_CONFETTI);
}

void TrophyNotice::Start(int trophy)
{
    slide = 0.0f;
    spin = 0.0f;
    phase = 0.0f;
    kind = trophy;
    starCurve.SetStart(200.0f);
    starCurve.SetControl(kStarRestY);
    starCurve.SetEnd(kStarRestY);
    starProgress = 0.0f;
    starScaleCurve.SetStart(0.1f);
    starScaleCurve.SetControl(1.0f);
    starScaleCurve.SetEnd(1.0f);
    starScaleProgress = 0.0f;
    // Read as x, the pop scale overshoots past 1 toward 1.25 and settles at 1, so the title and
    // trophy swell before they rest.
    popCurve.SetPoint(0, 0.0f, 0.0f);
    popCurve.SetPoint(1, 1.25f, 0.0f);
    popCurve.SetPoint(2, 1.25f, 0.0f);
    popCurve.SetPoint(3, 1.0f, 0.0f);
    popProgress = 0.0f;
    textAlpha = 0.0f;
    state = 0;
    sparkleTicks = 0;
    // Without a current host the pictures and message of the previous trophy stay.
    if (KitHost::Current() != nullptr) {
        const KitHost::TrophyLook look = KitHost::Current()->KitTrophyLook(trophy, gameKind);
        trophyImage = look.notice;
        titleImage = look.title;
        titleOffset = look.titleOffset;
        message = look.message;
    }
    active = true;
    done = false;
    if (KitSoundPlayer() != nullptr)
        KitSoundPlayer()->Play(SOUND_TROPHY, 0);
}

void TrophyNotice::SparkleOneIn(int odds)
{
    // With odds 4, roughly one call in four throws a piece.
    if (CRand() % odds == 0)
        SpawnSparkle();
}

void TrophyNotice::Update()
{
    if (!active)
        return;
    switch (state) {
    case 0:
        SparkleOneIn(4);
        slide += kSlideStep;
        // Clamped so the time scale reaches exactly 0; from state 1 UpdateF grows the star.
        if (slide >= 1.0f) {
            slide = 1.0f;
            state = 1;
        }
        break;
    case 1:
        SparkleOneIn(3);
        break;
    case 2:
        SpawnSparkle();
        if (++sparkleTicks >= kConfettiBurstTicks)
            state = 3;
        break;
    case 3:
        SparkleOneIn(4);
        break;
    case 4:
        // At 0.025 a tick, full text fades out in 40 ticks while ShrinkOut shrinks the star.
        if (textAlpha > 0.0f)
            textAlpha = std::max(textAlpha - 0.025f, 0.0f);
        SparkleOneIn(4);
        break;
    case 5:
        slide -= kSlideStep;
        if (slide <= 0.0f) {
            slide = 0.0f;
            done = true;
            active = false;
        }
        break;
    default:
        break;
    }
}

void TrophyNotice::GrowIn(float elapsed)
{
    if (starProgress >= 1.0f)
        return;
    // With elapsed 1 per call, star position and scale take about 100 calls and reach 1 on the
    // same call, since both add the same amount; that call moves on to state 2.
    starProgress = std::min(starProgress + 0.01f * elapsed, 1.0f);
    starScaleProgress += 0.01f * elapsed;
    if (starScaleProgress >= 1.0f) {
        starScaleProgress = 1.0f;
        sparkleTicks = 0;
        state = 2;
    }
    // The pop runs twice as fast, full by the halfway mark, and the text starts there, reaching
    // full about when the scale does.
    popProgress = std::min(popProgress + 0.02f * elapsed, 1.0f);
    if (starScaleProgress >= 0.5f && textAlpha < 1.0f)
        textAlpha = std::min(textAlpha + 0.02f * elapsed, 1.0f);
}

void TrophyNotice::ShrinkOut(float elapsed)
{
    if (starProgress <= 0.0f)
        return;
    starProgress = std::max(starProgress - 0.01f * elapsed, 0.0f);
    starScaleProgress -= 0.01f * elapsed;
    // At 0 state 5 slides the notice out; the text is faded in Update instead.
    if (starScaleProgress <= 0.0f) {
        starScaleProgress = 0.0f;
        state = 5;
    }
    popProgress = std::max(popProgress - 0.02f * elapsed, 0.0f);
}

void TrophyNotice::UpdateF(float elapsed)
{
    if (state == 1)
        GrowIn(elapsed);
    else if (state == 4)
        ShrinkOut(elapsed);
    // These two advance per call, not by the elapsed time.
    spin += 0.01f;
    phase += 0.05f;
}

// Inactive, every click reaches the board; in state 3 a click starts the shrink and is kept, and
// clicks pass only while the notice slides in or out.
bool TrophyNotice::HandleClick()
{
    if (!active)
        return true;
    if (state == 3)
        state = 4;
    return state == 0 || state == 5;
}

void TrophyNotice::SpawnSparkle()
{
    ThrowConfetti(particles);
}

void TrophyNotice::ThrowConfetti(ParticleList* into) const
{
    float px = 0.0f;
    float py = 0.0f;
    // Either a random x along the top edge or a random y down the left edge; the other coordinate
    // stays 0.
    if (CRand() % 2 == 0)
        px = RandomFloat(800.0f);
    else
        py = RandomFloat(590.0f);
    const FrameAnimation* const animations[3] = {&bigConfetti, &confetti, &smallConfetti};
    const FrameAnimation& animation = *animations[CRand() % 3];
    const float fall = RandomFloat(2.0f) + 0.5f;
    static const Color kColours[4] = {Color(128, 255, 0), Color(255, 0, 128), Color(0, 200, 255),
                                      Color(255, 255, 0)};
    const Color colour = kColours[CRand() % 4];
    // Without a list or the confetti pictures the piece is left out, after the same draws.
    if (into == nullptr || animation.GetImage() == nullptr)
        return;
    FallingAnimationParticle* const piece = new FallingAnimationParticle(px, py);
    piece->SetAnimation(animation);
    piece->SetFallSpeed(fall);
    piece->SetAdditive(false);
    piece->SetColor(colour);
    into->AddBehind(piece);
}

void TrophyNotice::Draw(Graphics* g)
{
    const float y = starCurve.Evaluate(starProgress);
    const float p = popCurve.EvaluateX(popProgress);
    const float s = starScaleCurve.Evaluate(starScaleProgress);
    g->SetColorizeImages(true);
    // Everything fades with the pop: at popProgress 0.5 the alpha is 127.
    g->SetColor(Color(255, 255, 255, static_cast<int>(popProgress * 255.0f)));
    if (IMAGE_TROPHY_STAR != nullptr) {
        Transform2D star;
        star.Scale(s, s);
        // The star circles 8 pixels around its centre; phase gains 0.05 per UpdateF, so a full
        // turn takes about 126 calls.
        star.Translate(8.0f * std::cos(phase), 8.0f * std::sin(phase));
        star.RotateRad(spin);
        g->DrawImageTransformF(IMAGE_TROPHY_STAR, star, kCentreX, y);
    }
    if (titleImage != nullptr) {
        Transform2D title;
        // The title drifts at most 4 pixels sideways and 2 up or down from its offset, as each
        // term is a product of a sine and a cosine.
        title.Translate(-4.0f * std::cos(0.33f * phase) * std::sin(0.47f * phase),
                        titleOffset - 2.0f * std::sin(0.61f * phase) * std::cos(0.93f * phase));
        title.Scale(p, p);
        g->DrawImageTransformF(titleImage, title, kCentreX, y);
    }
    if (trophyImage != nullptr) {
        Transform2D trophy;
        trophy.Translate(8.0f * std::cos(phase) * std::sin(0.33f * phase),
                         8.0f * std::sin(phase) * std::cos(0.25f * phase));
        trophy.Scale(p, p);
        g->DrawImageTransformF(trophyImage, trophy, kCentreX, y);
    }
    if (FONT_DIALOG != nullptr) {
        const float a = textAlpha;
        // An ease-out of the alpha: at a 0.5, e is 0.75 and the text's alpha 191.
        const float e = 2.0f * a - a * a;
        const int titleHeight = titleImage != nullptr ? titleImage->GetHeight() : 0;
        // The text rises 50 pixels as it fades in, to sit under the title at the star's resting height.
        const int textY = static_cast<int>(50.0f * (1.0f - a) * (1.0f - a) + kStarRestY) + titleHeight / 2 +
                          static_cast<int>(titleOffset) + 18;
        g->SetFont(FONT_DIALOG);
        g->SetColor(Color(255, 255, 160, static_cast<int>(e * 255.0f)));
        g->WriteString(message, static_cast<int>(kCentreX), textY, -1, 0);
    }
    g->SetColorizeImages(false);
}

}  // namespace Vorn
