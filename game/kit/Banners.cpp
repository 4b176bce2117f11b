/*
 * Runs the board's three kinds of animated sign and the stars they throw off. GoalBanner does all
 * its timing in UpdateF: it flies in on a curve, swells and wobbles, then shrinks. ReadyBanner and
 * TimesUpSign split their work: UpdateF moves the sliding signs, while Update counts rest ticks,
 * sends signs out and spawns stars through SpawnSignSparkle, so both must be called for a sign to
 * leave its rest.
 */
#include "game/kit/Banners.h"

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

constexpr float kTwoPi = 6.2831855f;
constexpr float kSignLean = 0.25f;
constexpr float kShearAtEdge = SlidingSign::kShearAtEdge;
constexpr float kSignY = 240.0f;
constexpr float kCentreX = 400.0f;
// Update calls a sign rests before leaving: READY and KESTAL leave on the 41st, the end sign on
// the 152nd.
constexpr int kReadyRestTicks = 40;
constexpr int kTimesUpRestTicks = 150;
// Highest alpha of the black cover TimesUpSign lays over the screen.
constexpr int kDarkening = 64;

// Indexed by the star's size roll or by a random pick; index 0 red, 1 green, 2 blue.
const Color kFadeColours[3] = {Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255)};

float WidthOf(const Image* image)
{
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

float HeightOf(const Image* image)
{
    return image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f;
}

Matrix3 ShearMatrix(float shear)
{
    Matrix3 matrix;
    matrix.m[1] = shear;
    return matrix;
}

void DrawSheared(Graphics* g, Image* sign, float shear, float centreX, float centreY)
{
    if (sign != nullptr)
        g->DrawImageMatrix(sign, ShearMatrix(shear), centreX, centreY);
}

void DrawResting(Graphics* g, Image* sign, float centreX, float centreY)
{
    if (sign != nullptr)
        g->DrawImage(sign, static_cast<int>(centreX) - sign->GetWidth() / 2,
                     static_cast<int>(centreY) - sign->GetHeight() / 2);
}

void SetFade(Graphics* g, float alpha)
{
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255.0f)));
}

// Yellow stars for READY, green for KESTAL.
Color ReadyColour()
{
    return Color(255, 255 - RandomInt(64), 0);
}

Color KestalColour()
{
    return Color(RandomInt(64), 255, 0);
}

void DarkenScreen(Graphics* g, int alpha)
{
    g->SetColor(Color(0, 0, 0, alpha));
    g->FillRect(0, 0, 800, 600);
}

}  // namespace

void SpawnSignSparkle(ParticleList* list, Image* sign, float centreX, float centreY, float speed, float lean,
                      const Color& colour, SignSparkleEnd end, bool fadeColours)
{
    const float a = RandomFloat(kTwoPi);
    const int r = CRand() % 6;
    // Rolls 0 to 5: three in six give the smallest star, two the small one, one the full star; the
    // roll also picks the fade colour below.
    Image* const star = r <= 2 ? IMAGE_SMALL_SMALL_STAR : (r <= 4 ? IMAGE_SMALL_STAR : IMAGE_STAR);
    const float px = centreX + WidthOf(sign) / 2.0f * std::cos(a);
    // The start point lies on an ellipse around the centre, its horizontal radius half the sign's
    // width and its vertical radius an eighth of its height.
    const float py = centreY + HeightOf(sign) / 8.0f * std::sin(a);
    const float rotation = RandomFloat(kTwoPi);
    float spin = RandomFloat(0.2f) - 0.1f;
    // Sideways drift adds the sign's speed times lean; with speed 8 and lean 0.25 a star heading
    // straight up or down still moves 2 to the side.
    const float vx = std::cos(a) + speed * lean;
    const float endVy = end == SignSparkleEnd::KeepDirection ? std::sin(a)
                        : end == SignSparkleEnd::Sideways    ? 0.0f
                                                             : 1.0f;
    if (lean > 0.0f)
        spin *= 1.0f + speed * 0.1f;
    RMFParticle* const sparkle = new RMFParticle(star, px, py, rotation, spin);
    sparkle->SetFadeIn(true);
    sparkle->SetVelocity(vx, std::sin(a));
    sparkle->SetEndVelocity(vx, endVy);
    sparkle->SetFadeSpeed(4);
    sparkle->SetColor(colour);
    // Only the smallest stars, rolls 0 to 2, get a fade colour, the roll being its index.
    if (fadeColours && r <= 2)
        sparkle->SetFadeColor(kFadeColours[r]);
    sparkle->SetAdditive(true);
    AddOrDelete(list, sparkle);
}

// ---- GoalBanner ----

GoalBanner::GoalBanner()
{
    // Size runs from 0 at grow 0 to 1 at grow 1, with the control at 1 making it rise fastest at
    // the start.
    sizeCurve.SetStart(0.0f);
    sizeCurve.SetControl(1.0f);
    sizeCurve.SetEnd(1.0f);
}

Image* GoalBanner::GoalReachedImage()
{
    return IMAGE_GOAL_REACHED;
}

Image* GoalBanner::ExpertGoalImage()
{
    return IMAGE_EXPERT_GOAL_REACHED;
}

Image* GoalBanner::MaxGoalImage()
{
    return IMAGE_MAX_GOAL_REACHED;
}

Image* GoalBanner::NewHiscoreImage()
{
    return IMAGE_NEW_HISCORE;
}

void GoalBanner::StartFrom(int startX)
{
    xCurve.SetStart(static_cast<float>(startX));
    xCurve.SetControl(kCentreX);
    xCurve.SetEnd(kCentreX);
    active = true;
    done = false;
    x = static_cast<float>(startX);
    y = kY;
    slide = 0.0f;
    grow = 0.0f;
    wobble = 0.0f;
    time = 0.0f;
}

void GoalBanner::UpdateF(float step)
{
    if (!active)
        return;
    time += step;
    if (slide < 1.0f)
        slide = std::min(slide + step * 0.01f, 1.0f);
    if (time < 100.0f && grow < 1.0f)
        grow = std::min(grow + step * 0.015f, 1.0f);
    // The wobble advances per call, not per step, and faster the larger the banner.
    wobble += grow * 0.05f;
    // From time 205 the banner shrinks at the growth rate and ends when the size reaches zero.
    if (time >= 205.0f) {
        grow -= step * 0.015f;
        if (grow <= 0.0f) {
            grow = 0.0f;
            done = true;
            active = false;
        }
    }
    x = xCurve.Evaluate(slide);
}

float GoalBanner::ScaleX() const
{
    // With cos(wobble) at 1 the banner is 1.0 wide by 0.8 tall times Size; at -1 it is 0.7 wide by
    // 1.0 tall.
    return Size() * (0.85f + 0.15f * std::cos(wobble));
}

float GoalBanner::ScaleY() const
{
    return Size() * (0.9f - 0.1f * std::cos(wobble));
}

void GoalBanner::Sparkle(Image* banner)
{
    // No stars until the banner is half grown.
    if (grow < 0.5f)
        return;
    const float a = RandomFloat(kTwoPi);
    Image* const star = CRand() % 3 == 0 ? IMAGE_SMALL_STAR : IMAGE_SMALL_SMALL_STAR;
    // The star starts on the banner's outline ellipse as currently scaled.
    const float px = x + WidthOf(banner) / 2.0f * std::cos(a) * ScaleX();
    const float py = y + HeightOf(banner) / 2.0f * std::sin(a) * ScaleY();
    const float rotation = RandomFloat(kTwoPi);
    const float spin = RandomFloat(0.2f) - 0.1f;
    const int k = RandomInt(64);
    const Color fade = kFadeColours[CRand() % 3];
    RMFParticle* const sparkle = NewFallingStar(star, px, py, rotation, spin, a, Color(255, 255 - k, 0), true);
    sparkle->SetFadeColor(fade);
    AddOrDelete(particles, sparkle);
}

void GoalBanner::Draw(Graphics* g, Image* banner)
{
    if (banner == nullptr)
        return;
    Transform2D transform;
    transform.Scale(ScaleX(), ScaleY());
    g->SetColorizeImages(true);
    // Opacity follows the size, so a half-sized banner draws at alpha 127.
    g->SetColor(Color(255, 255, 255, static_cast<int>(Size() * 255.0f)));
    g->DrawImageTransformF(banner, transform, x, y);
    g->SetColorizeImages(false);
}

// ---- ReadyBanner ----

void ReadyBanner::Start(int atY)
{
    active = true;
    done = false;
    y = static_cast<float>(atY);
    fading = false;
    alpha = 1.0f;
    ready.SetEntry(IMAGE_READY);
    ready.shear = -kShearAtEdge;
    ready.speed = 0.0f;
    kestal.SetEntry(IMAGE_KESTAL);
    kestal.shear = -kShearAtEdge;
    kestal.speed = 0.0f;
    state = 0;
    hold = 0;
}

void ReadyBanner::ComeIn(SlidingSign& sign, float step, int restState)
{
    if (sign.StepIn(step)) {
        state = restState;
        hold = 0;
    }
}

void ReadyBanner::UpdateF(float step)
{
    if (!active || done)
        return;
    switch (state) {
    case 0:
        ComeIn(ready, step, 1);
        break;
    case 1:
        ready.Rest();
        break;
    case 2:
        // In state 2 READY leaves and KESTAL enters together, both stepped each call.
        ready.StepOut(step);
        ComeIn(kestal, step, 4);
        break;
    case 4:
        kestal.Rest();
        break;
    case 5:
        // Only KESTAL's exit finishes the banner; state 6 is past every drawing table.
        if (kestal.StepOut(step)) {
            state = 6;
            done = true;
            active = false;
        }
        break;
    default:
        break;
    }
}

void ReadyBanner::RestThenLeave(SlidingSign& sign, Image* picture, int nextState)
{
    // hold is tested before it counts up: 40 calls return early and the 41st sends the sign out.
    if (hold++ < kReadyRestTicks)
        return;
    state = nextState;
    sign.SetExit(picture);
}

void ReadyBanner::Update()
{
    if (!active || done)
        return;
    if (fading) {
        // Fading lowers alpha 0.02 per Update call, so after 50 calls the banner ends; the rest of
        // that call still runs.
        alpha -= 0.02f;
        if (alpha <= 0.0f) {
            active = false;
            done = true;
        }
    }
    // READY throws stars until it has gone, KESTAL from its coming in until it has gone; the state is the one
    // before a rest ends.
    const bool readySparkles = state <= 2;
    const bool kestalSparkles = state >= 2 && state <= 5;
    if (state == 1)
        RestThenLeave(ready, IMAGE_READY, 2);
    else if (state == 4)
        RestThenLeave(kestal, IMAGE_KESTAL, 5);
    if (readySparkles)
        SparkleReady(kSignLean, ReadyColour());
    if (kestalSparkles)
        SparkleKestal(kSignLean, KestalColour());
}

void ReadyBanner::SparkleReady(float lean, const Color& colour)
{
    SpawnSignSparkle(particles, IMAGE_READY, ready.x, y, ready.speed, lean, colour, SignSparkleEnd::KeepDirection,
                     true);
}

void ReadyBanner::SparkleKestal(float lean, const Color& colour)
{
    SpawnSignSparkle(particles, IMAGE_KESTAL, kestal.x, y, kestal.speed, lean, colour, SignSparkleEnd::Sideways, true);
}

void ReadyBanner::DrawSign(Graphics* g, const SlidingSign& sign, Image* picture, SignPhase phase) const
{
    switch (phase) {
    case SignPhase::In:
        if (alpha < 1.0f)
            SetFade(g, alpha);
        DrawSheared(g, picture, sign.shear, sign.x, y);
        break;
    case SignPhase::Resting:
        if (alpha < 1.0f)
            SetFade(g, alpha);
        DrawResting(g, picture, sign.x, y);
        break;
    case SignPhase::Out:
        if (sign.t < 1.0f) {
            // The leaving sign fades with its progress on top of any click fade: t 0.25 at alpha 1
            // draws at 0.75.
            SetFade(g, (1.0f - sign.t) * alpha);
            DrawSheared(g, picture, sign.shear, sign.x, y);
        }
        break;
    default:
        break;
    }
}

void ReadyBanner::Draw(Graphics* g)
{
    // READY: 0 in, 1 rests, 2 out. KESTAL: 2 in, 4 rests, 3 and 5 out.
    static constexpr SignPhase kReadyPhases[] = {SignPhase::In, SignPhase::Resting, SignPhase::Out};
    static constexpr SignPhase kKestalPhases[] = {SignPhase::Hidden, SignPhase::Hidden, SignPhase::In,
                                                  SignPhase::Out,    SignPhase::Resting, SignPhase::Out};
    // Each sign draws from its own phase table; KESTAL is hidden before state 2 and state 6 draws
    // nothing.
    if (state >= 0 && state < 3)
        DrawSign(g, ready, IMAGE_READY, kReadyPhases[state]);
    if (state >= 0 && state < 6)
        DrawSign(g, kestal, IMAGE_KESTAL, kKestalPhases[state]);
    g->SetColorizeImages(false);
}

// ---- TimesUpSign ----

TimesUpSign::TimesUpSign() : y(kSignY), image(IMAGE_SM_GAME_OVER) {}

void TimesUpSign::Start(bool timeUp)
{
    image = timeUp ? IMAGE_TIMES_UP : IMAGE_SM_GAME_OVER;
    // Only time's up plays a sound, and only when a player exists.
    if (timeUp && KitSoundPlayer() != nullptr)
        KitSoundPlayer()->Play(SOUND_TIME_UP, 0);
    active = true;
    done = false;
    SetEntry(image);
    y = kSignY;
    state = 0;
    hold = 0;
}

bool TimesUpSign::Update()
{
    if (done)
        return false;
    if (!active)
        return true;
    // In the rest state hold counts each call; the 152nd call, once hold exceeds 150, sends the
    // sign out.
    if (state == 1 && hold++ > kTimesUpRestTicks) {
        state = 2;
        SetExit(image);
    }
    if (state <= 2)
        SpawnSparkle(kSignLean, Color(255, RandomInt(64), 0));
    return true;
}

void TimesUpSign::UpdateF(float step)
{
    if (!active)
        return;
    if (state == 0 && StepIn(step)) {
        state = 1;
        hold = 0;
    } else if (state == 1) {
        Rest();
    } else if (state == 2 && StepOut(step)) {
        state = 3;
        done = true;
        active = false;
    }
}

void TimesUpSign::Draw(Graphics* g)
{
    if (!active)
        return;
    // Cover rises with t on entry, holds full while resting and falls on exit: t 0.5 entering
    // darkens at alpha 32.
    const float cover = state == 0 ? t : (state == 1 ? 1.0f : 1.0f - t);
    DarkenScreen(g, static_cast<int>(cover * static_cast<float>(kDarkening)));
    if (state == 0) {
        DrawSheared(g, image, shear, x + 0.5f, y + 0.5f);
    } else if (state == 1) {
        DrawSheared(g, image, 0.0f, x + 0.5f, y + 0.5f);
    } else if (state == 2) {
        SetFade(g, 1.0f - t);
        DrawSheared(g, image, shear, x + 0.5f, y + 0.5f);
    }
    g->SetColorizeImages(false);
}

void TimesUpSign::SpawnSparkle(float lean, const Color& colour)
{
    // Unlike READY and KESTAL, these stars fall and keep their given colour.
    SpawnSignSparkle(particles, image, x, y, speed, lean, colour, SignSparkleEnd::Fall, false);
}

}  // namespace Vorn
