/*
 * Runs one score pop-up from start to end. StartText or StartImage resets it. StartPulse,
 * SetBurst, ArmBurst, FlyTo and SetArrivalValue must come after the start call, because that call
 * clears them. Each Update moves the pulse, the flash clock, the rocking and the hold, then either
 * fades the pop-up out or carries it along a quadratic curve to its target, returning the arrival
 * value on the update it lands. SpawnSparkles feeds stars into the particle list, and Draw puts
 * the flash ring under the body.
 */
#include "game/kit/ScorePopup.h"

#include <algorithm>
#include <cmath>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/Font.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/WidgetAppServices.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr int kForceArgbTextures = 8;
constexpr float kFlightControlX = 400.0f;
constexpr float kFlightControlY = 300.0f;

void SetCubicX(CubicBezier2D& curve, float a, float b, float c, float d)
{
    curve.SetPoint(0, a, 0.0f);
    curve.SetPoint(1, b, 0.0f);
    curve.SetPoint(2, c, 0.0f);
    curve.SetPoint(3, d, 0.0f);
}

// The vector scaled to the length; a zero vector stays zero rather than becoming not-a-number.
void ScaleToLength(float& dx, float& dy, float length)
{
    const float norm = std::sqrt(dx * dx + dy * dy);
    if (norm <= 0.0f) {
        dx = 0.0f;
        dy = 0.0f;
        return;
    }
    dx *= length / norm;
    dy *= length / norm;
}

// How far an image pop-up at the top burst level rocks: a swing that grows and dies away with the amount.
float RockStrength(float amount)
{
    return CubicBezier1D(0.0f, 2.0f, 0.5f, 0.0f).Evaluate(amount);
}

}  // namespace

ScorePopup::ScorePopup()
{
    // The canvas is made once and redrawn by each StartText, so reusing a slot keeps the same
    // canvas.
    textImage = new MemoryImage();
    textImage->Create(kTextWidth, kTextHeight);
    textImage->SetImageMode(true, true);
    textImage->d3dFlags = kForceArgbTextures;
    textGraphics = new Graphics(textImage);
}

ScorePopup::~ScorePopup()
{
    delete textGraphics;
    delete textImage;
}

void ScorePopup::ResetMotion()
{
    pulse.on = false;
    pulse.at = 0.0f;
    pulse.peak = 0.0f;
    pulse.rate = 0.0f;
    rockPhase = 0.0f;
    rockAmount = 0.0f;
    burstLevel = 0;
    burstWidth = 0;
    burstHeight = 0;
    ringImage = nullptr;
    fly = false;
    // -1 marks a flight not yet begun; AfterHold uses it to take off from wherever the pop-up is
    // when the hold ends.
    flight = -1.0f;
    flightSpin = 0.0f;
}

void ScorePopup::Begin(Image* picture, float atX, float atY, float startAlpha, float holdTicks)
{
    x = atX;
    y = atY;
    image = picture;
    done = false;
    arrivalValue = 0;
    // A random start phase keeps pop-ups shown together from swaying in step; sway starts at 0 and
    // grows, so the swing widens with age.
    swayPhase = RandomFloat(kTwoPi);
    alpha = startAlpha;
    hold = holdTicks;
    sway = 0.0f;
}

void ScorePopup::StartText(Font* font, const std::wstring& text, float atX, float atY, int startAlpha, int holdTicks,
                           const Color& colour, bool x2)
{
    Begin(nullptr, atX, atY, static_cast<float>(startAlpha), static_cast<float>(holdTicks));
    RenderText(font, text, colour, x2);
    width = kTextWidth;
    height = kTextHeight;
    // ResetMotion runs after the start, so any pulse, burst or flight must be set after this call.
    ResetMotion();
}

void ScorePopup::RenderText(Font* font, const std::wstring& text, const Color& colour, bool x2)
{
    // Cleared before the font check, so a null font leaves an empty canvas rather than the last
    // text in this slot.
    textGraphics->ClearRect(0, 0, kTextWidth, kTextHeight);
    textGraphics->SetFont(font);
    textGraphics->SetColor(colour);
    if (font == nullptr)
        return;
    if (!x2) {
        textGraphics->WriteString(text, kTextWidth / 2, 22, -1, 0);
        return;
    }
    // With the badge, text and badge form one row and the badge overlaps the text by 4 pixels with
    // the small font, or 3 with the large one. With the small font, text 60 wide and a badge 40
    // wide: left = (128 - 40 - 60 + 4) / 2 = 16, and the badge starts at 72.
    const int w = font->MeasureString(text);
    if (font == FONT_SMALL_FLYING_SCORE) {
        const int badge = IMAGE_X2_SMALL != nullptr ? IMAGE_X2_SMALL->GetWidth() : 0;
        const int left = (kTextWidth - badge - w + 4) / 2;
        textGraphics->WriteString(text, left, 23, -1, -1);
        if (IMAGE_X2_SMALL != nullptr)
            textGraphics->DrawImage(IMAGE_X2_SMALL, left + w - 4, 0);
    } else {
        const int badge = IMAGE_X2_LARGE != nullptr ? IMAGE_X2_LARGE->GetWidth() : 0;
        const int left = (kTextWidth - badge - w) / 2 - 3;
        textGraphics->WriteString(text, left, 26, -1, -1);
        if (IMAGE_X2_LARGE != nullptr)
            textGraphics->DrawImage(IMAGE_X2_LARGE, left + w - 3, 0);
    }
}

void ScorePopup::StartImage(Image* picture, float atX, float atY, int pictureCel)
{
    // Image pop-ups start transparent and hold for 150 ticks, fading in by 12 per tick, so they
    // are fully shown after about 22 ticks.
    Begin(picture, atX, atY, 0.0f, 150.0f);
    cel = pictureCel;
    width = picture != nullptr ? picture->GetCelWidth() : 0;
    height = picture != nullptr ? picture->GetCelHeight() : 0;
    ResetMotion();
}

void ScorePopup::StartPulse(float peak, float rate)
{
    pulse.on = true;
    pulse.at = 0.0f;
    pulse.peak = peak;
    pulse.rate = rate;
    // The scale points run 0, peak, halfway from peak to 1, then 1, so the pulse ends at normal
    // size; with peak 2 they are 0, 2, 1.5, 1. The ring's curve ends wider, at 1.75.
    SetCubicX(pulse.curve, 0.0f, peak, (peak + 1.0f) / 2.0f, 1.0f);
    SetCubicX(ringCurve, 0.0f, peak / 2.0f, (peak + 1.0f) / 4.0f, 1.75f);
}

void ScorePopup::SetBurst(int level, const Color& colour)
{
    burstLevel = level;
    burstColour = colour;
    // Must follow a start call: the sparkle box is the picture's cel or the whole text canvas.
    const Image* const source = image != nullptr ? image : textImage;
    burstWidth = source->GetCelWidth();
    burstHeight = source->GetCelHeight();
}

void ScorePopup::ArmBurst(Image* ring)
{
    ringImage = ring;
    // At step 1 the flash lasts a hundred ticks, its clock rising 0.01 per tick.
    burstClock = 0.0f;
}

void ScorePopup::FlyTo(float targetX, float targetY)
{
    fly = true;
    flightCurve.SetEnd(targetX, targetY);
    flight = -1.0f;
    flightSpin = 0.0f;
}

void PopupPulse::Advance(float step)
{
    // at is clamped to 1; once on is false, DrawBody stops scaling.
    at += rate * step;
    if (at >= 1.0f) {
        at = 1.0f;
        on = false;
    }
}

int ScorePopup::Update(float step)
{
    // A finished slot does nothing and reports 0 until it is started again.
    if (done)
        return 0;
    AdvanceBurst(step);
    if (pulse.on)
        pulse.Advance(step);
    // Rocking happens only at burst level 4 and builds over 400 ticks at step 1. After that,
    // rockAmount stays at 1 and DrawBody stops rocking.
    if (burstLevel == 4 && rockAmount < 1.0f) {
        rockAmount = std::min(rockAmount + 0.0025f * step, 1.0f);
        rockPhase += 0.05f * step;
    }
    bool stillHolding = false;
    // The update on which hold runs out goes straight to AfterHold.
    if (hold > 0.0f) {
        hold -= step;
        if (hold > 0.0f) {
            alpha = std::min(alpha + 12.0f * step, 255.0f);
            stillHolding = true;
        }
    }
    if (!stillHolding) {
        bool finished = false;
        const int arrived = AfterHold(step, finished);
        if (finished)
            return arrived;
    }
    swayPhase += 0.1f * step;
    y -= rise * step;
    sway += 0.02f * step;
    return 0;
}

void ScorePopup::AdvanceBurst(float step)
{
    if (ringImage == nullptr)
        return;
    const float before = burstClock;
    burstClock += 0.01f * step;
    // Stars are thrown once, on the update the clock crosses 0.25 (tick 25 at step 1), and only
    // above burst level 2. Comparing before and after keeps a large step from skipping the throw
    // or repeating it.
    if (burstLevel > 2 && before < 0.25f && burstClock >= 0.25f)
        ThrowStarRing();
    // Clearing ringImage ends both this clock and the flash drawing.
    if (burstClock >= 1.0f)
        ringImage = nullptr;
}

int ScorePopup::AfterHold(float step, bool& finished)
{
    // Without a flight the pop-up fades by 4 per tick, so from 255 it is done after about 64
    // ticks, and it reports 0.
    if (!fly) {
        alpha -= 4.0f * step;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            done = true;
            finished = true;
        }
        return 0;
    }
    // Take-off spends one update fixing the curve's start at the current point, so the path bends
    // from wherever the pop-up has risen to.
    if (flight < 0.0f) {
        flight = 0.0f;
        flightCurve.SetStart(x, y);
        flightCurve.SetControl(kFlightControlX, kFlightControlY);
        return 0;
    }
    // The flight takes about 67 ticks at step 1. The spin grows with progress, so flying text
    // turns faster near the target.
    flight += 0.015f * step;
    flightSpin += 0.5f * flight * step;
    if (flight >= 1.0f) {
        done = true;
        finished = true;
        // The value comes back on this update only; done stops all later updates.
        return arrivalValue;
    }
    flightCurve.Evaluate(flight, &x, &y);
    return 0;
}

void ScorePopup::ThrowStarRing()
{
    // The stars sit evenly round an ellipse: 45 above level 3, else 30, which puts them 12 degrees
    // apart. Each star's distance from the centre is random, within a share of the ring's size.
    const int count = burstLevel > 3 ? 45 : 30;
    const float w = static_cast<float>(ringImage->GetWidth());
    const float h = static_cast<float>(ringImage->GetHeight());
    for (int i = 0; i < count; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(count);
        const float rx = RandomFloat(0.15f * w) + 0.1f;
        const float ry = RandomFloat(0.12f * h) + 0.1f;
        const float rotation = RandomFloat(kTwoPi);
        const float spin = RandomFloat(0.2f) - 0.1f;
        RMFParticle* const star =
            new RMFParticle(IMAGE_SMALL_STAR, x + rx * std::cos(a), y + ry * std::sin(a), rotation, spin);
        // Each star starts outward and lifted by the pop-up's rise, then blends toward a wider
        // sideways and flatter vertical drift.
        star->SetVelocity(1.2f * std::cos(a), 0.75f * (std::sin(a) - rise));
        star->SetEndVelocity(2.0f * std::cos(a), 0.25f * std::sin(a));
        star->SetVelocityBlendRate(0.011f);
        star->SetFadeSpeed(3);
        star->SetColor(burstColour);
        star->SetAdditive(true);
        // Without a particle list the star is deleted at once, since nothing else holds it.
        if (particles != nullptr)
            particles->Add(star);
        else
            delete star;
    }
}

void ScorePopup::SpawnSparkles()
{
    if (done || burstLevel <= 0)
        return;
    // Each call makes from 0 to burstLevel sparkles at random. A flying pop-up makes none before
    // take-off, while its curve has no start yet.
    const int n = CRand() % (burstLevel + 1);
    if (fly && flight < 0.0f)
        return;
    for (int i = 0; i < n; ++i) {
        if (fly)
            SpawnFlightSparkle();
        else
            SpawnBoxSparkle();
    }
}

void ScorePopup::SpawnFlightSparkle()
{
    float ux = 0.0f;
    float uy = 0.0f;
    // The sparkle bursts out from a point 4 to 12 pixels off the centre. It then blends toward the
    // flight direction, a pull that fades to nothing as the flight nears 1. Its alpha climbs from
    // 128 at take-off to 255 on arrival.
    flightCurve.GetTangent(flight, &ux, &uy);
    ScaleToLength(ux, uy, 1.0f);
    const float b = RandomFloat(kTwoPi);
    const float r = RandomFloat(8.0f) + 4.0f;
    MovingFadingParticle* const sparkle =
        new MovingFadingParticle(IMAGE_STAR_4, x + r * std::cos(b), y + r * std::sin(b));
    sparkle->cel = CRand() % 5;
    sparkle->SetAdditive(true);
    sparkle->SetColor(burstColour);
    sparkle->alpha = 128 + static_cast<int>(127.0f * flight);
    sparkle->SetFadeSpeed(4);
    sparkle->SetVelocity(std::cos(b), std::sin(b));
    sparkle->SetEndVelocity((1.0f - flight) * ux, (1.0f - flight) * uy);
    sparkle->SetVelocityBlendRate(0.015f);
    if (particles != nullptr)
        particles->AddBehind(sparkle);
    else
        delete sparkle;
}

void ScorePopup::SpawnBoxSparkle()
{
    // A random point in the burst box centred on the pop-up. Its direction from the centre, cut to
    // length 0.5, pushes the sparkle outward, and 1.25 times the rise carries it up with the
    // pop-up. A point exactly on the centre gets no push.
    const float px = x + RandomFloat(static_cast<float>(burstWidth)) - static_cast<float>(burstWidth) / 2.0f;
    const float py = y + RandomFloat(static_cast<float>(burstHeight)) - static_cast<float>(burstHeight) / 2.0f;
    float dx = px - x;
    float dy = py - y;
    ScaleToLength(dx, dy, 0.5f);
    MovingFadingParticle* const sparkle = new MovingFadingParticle(IMAGE_STAR_4, px, py);
    sparkle->SetAdditive(true);
    sparkle->cel = CRand() % 5;
    sparkle->SetVelocity(1.5f * dx, dy - 1.25f * rise);
    sparkle->SetEndVelocity(0.5f * dx, 0.25f * (dy - 1.25f * rise));
    sparkle->SetFadeSpeed(4);
    sparkle->SetVelocityBlendRate(0.015f);
    sparkle->alpha = static_cast<int>(alpha);
    sparkle->SetColor(burstColour);
    if (particles != nullptr)
        particles->AddBehind(sparkle);
    else
        delete sparkle;
}

void ScorePopup::Draw(Graphics* g)
{
    if (done)
        return;
    // The flash goes first so the body covers it; colourising is switched off afterwards because
    // both parts turn it on.
    DrawFlash(g);
    DrawBody(g);
    g->SetColorizeImages(false);
}

void ScorePopup::DrawFlash(Graphics* g)
{
    if (ringImage == nullptr)
        return;
    const float c = burstClock;
    // The clock's first half feeds 2c, from 0 to 1, to EaseOutRise, and its second half feeds 2c -
    // 1 to EaseOutFall; at c = 0.75 that is EaseOutFall(0.5).
    const float level = c < 0.5f ? EaseOutRise(2.0f * c) : EaseOutFall(2.0f * c - 1.0f);
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(level * 255.0f)));
    Transform2D transform;
    const float s = ringCurve.EvaluateX(c);
    transform.Scale(s, s);
    g->DrawImageTransformF(ringImage, transform, x, y);
    g->SetDrawMode(DRAWMODE_NORMAL);
}

void ScorePopup::DrawBody(Graphics* g)
{
    // Only text spins and fades with flight progress: at flight 0.4 its alpha is 153, whatever
    // alpha was. A flying picture keeps its alpha and is drawn like a resting one at the moving
    // point.
    const bool textInFlight = image == nullptr && flight >= 0.0f;
    const float shownAlpha = textInFlight ? (1.0f - flight) * 255.0f : alpha;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(shownAlpha)));
    if (textInFlight) {
        Transform2D transform;
        transform.RotateRad(flightSpin);
        g->DrawImageTransformF(textImage, transform, x, y);
        return;
    }
    // Sway moves only the drawn x; x itself stays where Update put it.
    const float cx = x + sway * std::sin(swayPhase);
    // Scaling and rocking need the accelerated path. Without it the body is drawn unscaled and
    // unrotated, its corner placed half its size up and left of (cx, y).
    if (AppIs3DAccelerated(gVornApp)) {
        Transform2D transform;
        if (pulse.on) {
            const float s = pulse.curve.EvaluateX(pulse.at);
            transform.Scale(s, s);
        }
        if (image != nullptr && burstLevel == 4 && rockAmount < 1.0f)
            transform.RotateRad(std::sin(rockPhase) * RockStrength(rockAmount) * kPi * 0.05f);
        if (image != nullptr)
            g->DrawImageTransformRegionF(image, transform, image->GetCelRect(cel), cx, y);
        else
            g->DrawImageTransformF(textImage, transform, cx, y);
        return;
    }
    const int left = static_cast<int>(cx) - width / 2;
    const int top = static_cast<int>(y) - height / 2;
    if (image != nullptr)
        g->DrawImageCel(image, left, top, cel);
    else
        g->DrawImage(textImage, left, top);
}

}  // namespace Vorn
