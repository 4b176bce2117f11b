/*
 * Runs the frame at the top of the board. Each Update tick slides the frame in and advances the
 * fast bonus. It then either eases the hiscore chase bar or moves the drawn bar toward targetBar,
 * which fires the mark pulses, sparkles, sounds and banners. SetGoals must run before the progress
 * calls, because it fixes total and the marks' positions and renders the cached bar picture.
 * AddProgress and RemoveProgress only change count and targetBar, and the drawn bar catches up a
 * quarter pixel per tick. Draw paints the frame at its slid origin, and DrawFastBonus paints the
 * bonus while it flies toward drawnBar's tip.
 */
#include "game/kit/BoardHud.h"

#include <algorithm>
#include <cmath>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/util/Common.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/WidgetAppServices.h"
#include "game/kit/KitHost.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Banners.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// Pixels the drawn bar moves per Update, so filling the whole 408-pixel bar takes 1632 ticks.
constexpr float kBarStep = 0.25f;
constexpr int kMarkReach = 149;  // the bar's truncated length plus this reaches a mark's x
constexpr int kMarkerLeft = 110;  // frame x of the target marker at bar length 0
constexpr int kMarkerTop = 21;
// Update ticks a reached mark's flag waits, unseen, before it starts to tip upright.
constexpr int kFlagWait = 300;
// Radians the flag starts tilted by; at 0.01 per tick it stands after 95 ticks.
constexpr float kFlagStartAngle = 0.9424779f;
// Ticks between heartbeats of a landed fast bonus; each beat's swell lasts 40 of them.
constexpr int kHeartbeatTicks = 75;
constexpr int kGoalAnimation = 1;
constexpr int kExpertAnimation = 2;
constexpr int kMaxAnimation = 3;
// The hiscore marker, in screen pixels.
constexpr int kMarkerScreenX = 72;
constexpr int kMarkerScreenY = 13;

// Zero for a missing picture, so layout arithmetic still runs without it.
int WidthOf(const Image* image)
{
    return image != nullptr ? image->GetWidth() : 0;
}

int HeightOf(const Image* image)
{
    return image != nullptr ? image->GetHeight() : 0;
}

void PlaySound(int soundId)
{
    if (KitSoundPlayer() != nullptr)
        KitSoundPlayer()->Play(soundId, 0);
}

void DrawIfLoaded(Graphics* g, Image* image, int atX, int atY)
{
    if (image != nullptr)
        g->DrawImage(image, atX, atY);
}

// Maps the fast bonus glow level to a grey for additive drawing, e.g. 100 gives 178.
int Grey(int glowLevel)
{
    return glowLevel / 2 + 128;
}

// Must be paired with EndGlow, or later drawing stays additive and tinted.
void BeginGlow(Graphics* g, int grey)
{
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    g->SetColorizeImages(true);
    g->SetColor(Color(grey, grey, grey));
}

void EndGlow(Graphics* g)
{
    g->SetDrawMode(DRAWMODE_NORMAL);
    g->SetColorizeImages(false);
}

// The heartbeat's swell: 1 + 0.75 p (1 - p)^2, peaking about 1.11.
float HeartbeatScale(float pulse)
{
    return CubicBezier1D(1.0f, 1.25f, 1.0f, 1.0f).Evaluate(pulse);
}

}  // namespace

// The 48 arrows all use cel 3 except the first three (cels 0, 1, 2) and the last two (cels 5, 6),
// which draw the bar's ends.
BoardHud::BoardHud()
{
    for (int i = 0; i < kArrowCount; ++i)
        arrowCels[i] = 3;
    arrowCels[0] = 0;
    arrowCels[1] = 1;
    arrowCels[2] = 2;
    arrowCels[kArrowCount - 2] = 5;
    arrowCels[kArrowCount - 1] = 6;
}

// The Graphics is deleted before the MemoryImage it was created on.
BoardHud::~BoardHud()
{
    delete barGraphics;
    delete barImage;
}

// slide rises by 0.01 per Update, so the frame is in place after 100 ticks and stays at offset 0
// from then on.
int BoardHud::SlideOffset() const
{
    return slide < 1.0f ? static_cast<int>(100.0f * EaseOutFall(slide)) : 0;
}

// Resets all progress for a new level. Each mark's arrow is its share of the 48 arrows, floored.
// For example, a goal of 30 of 60 targets gives arrow 24 and x = arrowWidth + 36 * 9. GrowBar
// reaches that mark once the truncated bar length plus 149 meets it.
void BoardHud::SetGoals(int expertTargets, int totalTargets, int goalTargets)
{
    expert.count = expertTargets;
    // A level without targets would divide by zero everywhere below; it shows as a level of one.
    total = std::max(totalTargets, 1);
    goal.count = goalTargets;
    count = 0;
    goal.reached = false;
    expert.reached = false;
    maxReached = false;
    goalAnimation = 0;
    fraction = 0.0f;
    drawnBar = 0.0f;
    targetBar = 0.0f;
    filledArrows = 0;
    goal.arrow = goal.count * kArrowCount / total;
    expert.arrow = expert.count * kArrowCount / total;
    const int arrowWidth = IMAGE_DARK_ARROWS != nullptr ? IMAGE_DARK_ARROWS->GetCelWidth() : 0;
    goal.x = arrowWidth + (goal.arrow + 12) * 9;
    expert.x = arrowWidth + (expert.arrow + 12) * 9;
    // The cached bar picture depends on the arrows just computed, so it is rebuilt here.
    RenderBar();
}

// Rebuilds the cached bar, deleting the previous pair first. Arrows before the goal use the dark
// picture, those up to the expert arrow the goal picture, and the rest the expert picture, laid
// out 9 pixels apart from x 93.
void BoardHud::RenderBar()
{
    delete barGraphics;
    delete barImage;
    barImage = new MemoryImage();
    barImage->SetImageMode(false, false);
    barImage->Create(WidthOf(IMAGE_INTERFACE), HeightOf(IMAGE_INTERFACE));
    barGraphics = new Graphics(barImage);
    DrawIfLoaded(barGraphics, IMAGE_INTERFACE, 0, 0);
    for (int i = 0; i < kArrowCount; ++i) {
        Image* const arrows = i < goal.arrow ? IMAGE_DARK_ARROWS : (i < expert.arrow ? IMAGE_GOAL_ARROWS : IMAGE_EXPERT_ARROWS);
        if (arrows != nullptr)
            barGraphics->DrawImageCel(arrows, 93 + 9 * i, 18, arrowCels[i]);
    }
}

// Place starts at 10. A zero score switches the frame to the chase view and empties the chase bar.
void BoardHud::SetNextHiscore(int newScore, int newHiscore, const std::wstring& name)
{
    score = newScore;
    hiscore = newHiscore;
    hiscoreName = name;
    place = 10;
    if (newScore == 0) {
        chase = true;
        chaseFraction = 0.0f;
        chaseBar = 0.0f;
    }
}

void BoardHud::SetHiscoreRank(int index, int newScore, bool alsoHiscore)
{
    // index is zero-based, and -1 shows as first place.
    place = index == -1 ? 1 : index + 1;
    score = newScore;
    if (alsoHiscore)
        hiscore = newScore;
}

// For example, 15 of 60 targets gives fraction 0.25, targetBar 102 and 15 * 48 / 60 = 12 filled
// arrows.
void BoardHud::RecountProgress()
{
    fraction = static_cast<float>(count) / static_cast<float>(total);
    targetBar = fraction * kBarLength;
    filledArrows = count * kArrowCount / total;
}

int BoardHud::AddProgress()
{
    ++count;
    RecountProgress();
    return filledArrows;
}

// A reached mark holds the count at or above its own count, so the bar never drops back below it;
// a zero count also stays put.
void BoardHud::RemoveProgress()
{
    if (expert.reached && count <= expert.count)
        return;
    if (goal.reached && count <= goal.count)
        return;
    if (count <= 0)
        return;
    --count;
    RecountProgress();
}

// The exact float compare holds because each bar step is clamped onto targetBar with min or max.
bool BoardHud::IsSettled() const
{
    return drawnBar == targetBar && goalAnimation == 0;
}

// Integer division truncates, e.g. 7 of 48 gives 14.
int BoardHud::GetProgressPercent() const
{
    return count * 100 / total;
}

int BoardHud::GetGoalPercent() const
{
    return goal.count * 100 / total;
}

int BoardHud::GetExpertPercent() const
{
    return expert.count * 100 / total;
}

void BoardHud::Update(int secondsLeft)
{
    if (slide < 1.0f)
        slide = std::min(slide + 0.01f, 1.0f);
    // The fast bonus runs in both views, while chase mode returns early and skips the bar, glows
    // and flags.
    UpdateFastBonus(secondsLeft);
    if (chase) {
        UpdateChase();
        return;
    }
    for (GoalMark* mark : {&goal, &expert}) {
        if (mark->reached)
            mark->glowPhase = std::fmod(mark->glowPhase + 0.05f, kTwoPi);
    }
    targetBar = fraction * kBarLength;
    // While a pulse plays the bar stands still, so the marker pulses in place. A shrinking bar
    // only steps down and never reaches a mark.
    if (goalAnimation == 0) {
        if (drawnBar < targetBar)
            GrowBar();
        else if (drawnBar > targetBar)
            drawnBar = std::max(drawnBar - kBarStep, targetBar);
    } else {
        PulseMarker();
    }
    UpdateFlags();
}

void BoardHud::UpdateFastBonus(int secondsLeft)
{
    if (!fastBonus)
        return;
    // Only one digit is shown, so seconds above 9 show as 9.
    digit = std::clamp(secondsLeft, 0, 9);
    // While flying, the end point is re-aimed each tick because drawnBar can still move. At 0.015
    // per tick the flight ends after 67 ticks, and flight -1 then means it has landed.
    if (flight >= 0.0f) {
        AimFastBonus();
        flight += 0.015f;
        if (flight > 1.0f)
            flight = -1.0f;
    } else {
        --heartbeatTimer;
        // digitPulse runs from 0 past 1 in 40 ticks and then rests at -1 until the next beat.
        if (digitPulse >= 0.0f) {
            digitPulse += 0.025f;
            if (digitPulse > 1.0f)
                digitPulse = -1.0f;
        }
        if (heartbeatTimer <= 0) {
            digitPulse = 0.0f;
            heartbeatTimer = kHeartbeatTicks;
            PlaySound(SOUND_ZINGAROO_HEART);
        }
    }
    BounceGlow(glowLevel, glowStep);
}

// The chase bar eases toward the score's share by 0.001 per tick, e.g. 5000 of 20000 gives 0.25,
// reached from empty in 250 ticks. A share above 1 is clamped when drawn.
void BoardHud::UpdateChase()
{
    // With nothing to beat the share is full as soon as there is a score, and empty before.
    if (hiscore > 0)
        chaseFraction = static_cast<float>(score) / static_cast<float>(hiscore);
    else
        chaseFraction = score > 0 ? 1.0f : 0.0f;
    if (chaseBar < chaseFraction)
        chaseBar = std::min(chaseBar + 0.001f, chaseFraction);
    else if (chaseBar > chaseFraction)
        chaseBar = std::max(chaseBar - 0.001f, chaseFraction);
}

// Starts a full-strength pulse with 40 stars, plays the mark's sound and sets the flag to wait 300
// ticks before tipping.
void BoardHud::MarkReached(int animation, int sound, GoalMark& mark)
{
    mark.reached = true;
    pulseStrength = 1.0f;
    pulseAngle = 0.0f;
    goalAnimation = animation;
    SparkleAtTarget(4, false);
    PlaySound(sound);
    mark.flagAngle = kFlagStartAngle;
    mark.flagTimer = kFlagWait;
}

// When one step passes both marks, the expert call runs second and its animation is the one kept.
void BoardHud::GrowBar()
{
    drawnBar = std::min(drawnBar + kBarStep, targetBar);
    const int tip = static_cast<int>(drawnBar);
    if (!goal.reached && tip + kMarkReach >= goal.x)
        MarkReached(kGoalAnimation, SOUND_GOAL_REACHED, goal);
    if (!expert.reached && tip + kMarkReach >= expert.x)
        MarkReached(kExpertAnimation, SOUND_EXPERT_REACHED, expert);
    // This fires once: afterwards goalAnimation blocks GrowBar, and once the pulse ends drawnBar
    // already equals targetBar.
    if (fraction == 1.0f && drawnBar == targetBar) {
        pulseStrength = 1.0f;
        pulseAngle = 0.0f;
        maxReached = true;
        goalAnimation = kMaxAnimation;
        SparkleAtTarget(4, false);
        PlaySound(SOUND_EXPERT_REACHED);
    }
}

// Each half-sine pulse takes 32 ticks at 0.1 rad. Strength falls 1, 0.75, 0.5, 0.25, 0, giving
// four pulses with 30, 20 and 10 stars after the first three, after which the animation clears.
void BoardHud::PulseMarker()
{
    pulseAngle += 0.1f;
    if (pulseAngle < kPi)
        return;
    pulseAngle = 0.0f;
    pulseStrength -= 0.25f;
    if (pulseStrength > 0.0f)
        SparkleAtTarget(static_cast<int>(pulseStrength * 4.0f), false);
    // Saved before the clear below so the banner can still be chosen from it.
    const int animation = goalAnimation;
    if (pulseStrength <= 0.0f)
        goalAnimation = 0;
    // 1 - 0.25 is exact in float, so this matches once, at the end of the first pulse.
    if (pulseStrength == 0.75f) {
        // The banner follows the end of the first pulse.
        const int markerX = MarkerScreenX();
        if (board == nullptr)
            return;
        if (animation == kGoalAnimation)
            board->ShowGoalBanner(markerX);
        else if (animation == kExpertAnimation)
            board->ShowExpertGoalBanner(markerX);
        else if (animation == kMaxAnimation)
            board->ShowMaxGoalBanner(markerX);
    }
}

// Screen x of the target marker's centre at the bar's tip.
int BoardHud::MarkerScreenX() const
{
    return x + kMarkerLeft + static_cast<int>(drawnBar) + WidthOf(IMAGE_TARGET) / 2;
}

// A reached flag counts down from 300, then tips by 0.01 per tick to 0. Timer -1 then stops both
// the countdown and the tipping.
void BoardHud::UpdateFlags()
{
    for (GoalMark* mark : {&goal, &expert}) {
        if (mark->flagTimer > 0)
            --mark->flagTimer;
        if (mark->reached && mark->flagTimer == 0) {
            mark->flagAngle -= 0.01f;
            if (mark->flagAngle <= 0.0f) {
                mark->flagAngle = 0.0f;
                mark->flagTimer = -1;
            }
        }
    }
}

// ---- fast bonus ----

void BoardHud::StartFastBonus(int atX, int atY, int pickupGlowLevel, int pickupGlowStep)
{
    // A second start while one is active is ignored. The curve runs in frame coordinates from the
    // pickup point, minus the frame's slid origin, through a fixed point (400, 200) to the end set
    // by AimFastBonus.
    if (fastBonus)
        return;
    flight = 0.0f;
    fastBonus = true;
    flightCurve.SetPoint(0, static_cast<float>(atX - x), static_cast<float>(atY - (y - SlideOffset())));
    flightCurve.SetPoint(1, 400.0f, 200.0f);
    digitPulse = -1.0f;
    glowLevel = pickupGlowLevel;
    glowStep = pickupGlowStep;
    heartbeatTimer = kHeartbeatTicks;
    AimFastBonus();
}

void BoardHud::AimFastBonus()
{
    // In chase mode the target is the hiscore marker's screen spot less the frame origin.
    // Otherwise it is 12 pixels left of the target marker at y 9.
    const float endX = chase ? static_cast<float>(kMarkerScreenX - x) : drawnBar + kMarkerLeft - 12.0f;
    const float endY = chase ? static_cast<float>(kMarkerScreenY - y) : 9.0f;
    // The last two points are equal, so the curve ends exactly on the target.
    flightCurve.SetPoint(2, endX, endY);
    flightCurve.SetPoint(3, endX, endY);
}

// Ends the landed bonus with red sparkles and leaves a fading copy of its picture at its resting
// spot in screen coordinates.
void BoardHud::EndFastBonus()
{
    if (!fastBonus)
        return;
    float fadeX = 0.0f;
    float fadeY = 0.0f;
    if (chase) {
        SparkleAt(static_cast<float>(WidthOf(IMAGE_FAST_BONUS) / 2 + kMarkerScreenX),
                  static_cast<float>(HeightOf(IMAGE_FAST_BONUS) / 2 + kMarkerScreenY), true);
        fadeX = static_cast<float>(kMarkerScreenX);
        fadeY = static_cast<float>(y - SlideOffset() + kMarkerScreenY);
    } else {
        SparkleAtTarget(4, true);
        fadeX = drawnBar + kMarkerLeft - 12.0f + static_cast<float>(x);
        fadeY = static_cast<float>(y - SlideOffset() + 9);
    }
    FadingParticle* const fading = new FadingParticle(fadeX, fadeY, IMAGE_FAST_BONUS);
    fading->SetFadeSpeed(4);
    AddOrDelete(particles, fading);
    flight = -1.0f;
    fastBonus = false;
}

// ---- sparkles ----

void BoardHud::SparkleAtTarget(int sparkleCount, bool red)
{
    // Screen centre of the target marker at the bar's tip; each count gives ten stars, so 4 means
    // 40.
    const float centreX = drawnBar + kMarkerLeft + static_cast<float>(WidthOf(IMAGE_TARGET) / 2 + x);
    const float centreY = static_cast<float>(y + kMarkerTop + HeightOf(IMAGE_TARGET) / 2);
    SparkleAround(centreX, centreY, sparkleCount * 10, red);
}

void BoardHud::SparkleAt(float atX, float atY, bool red)
{
    SparkleAround(atX, atY, 40, red);
}

void BoardHud::SparkleAround(float centreX, float centreY, int stars, bool red)
{
    for (int i = 0; i < stars; ++i) {
        const float a = RandomFloat(kTwoPi);
        const float rx = RandomFloat(static_cast<float>(WidthOf(IMAGE_TARGET)) / 4.0f);
        const float ry = RandomFloat(static_cast<float>(HeightOf(IMAGE_TARGET)) / 4.0f);
        const float rotation = RandomFloat(kTwoPi);
        const float spin = RandomFloat(0.2f) - 0.1f;
        const int k = RandomInt(64);
        AddOrDelete(particles, NewFallingStar(IMAGE_SMALL_STAR, centreX + rx * std::cos(a), centreY + ry * std::sin(a),
                                              rotation, spin, a, Color(255, red ? k : 255 - k, 0), false));
    }
}

// ---- drawing ----

void BoardHud::Draw(Graphics* g)
{
    // Every return path below undoes this translation.
    const int originY = y - SlideOffset();
    g->Translate(x, originY);
    DrawIfLoaded(g, IMAGE_INTERFACE_LEFT, -16, -9);
    DrawIfLoaded(g, IMAGE_INTERFACE_RIGHT, 657, -9);
    DrawIfLoaded(g, IMAGE_INTERFACE_TOP, 15, -15);
    DrawIfLoaded(g, IMAGE_INTERFACE_BOTTOM, 15, 66);
    if (chase) {
        DrawHiscoreChase(g);
        g->Translate(-x, -originY);
        return;
    }
    DrawIfLoaded(g, barImage, 15, 12);
    if (FONT_LEVEL != nullptr) {
        g->SetFont(FONT_LEVEL);
        g->SetColor(Color(255, 255, 255));
        g->WriteString(ToWide(StrFormat("%d", levelNumber)), 39, 50, -1, 0);
    }
    // Reveals the filled arrows up to the bar's tip plus 13 pixels.
    if (IMAGE_FILLED_ARROWS != nullptr)
        g->DrawImageRegion(IMAGE_FILLED_ARROWS, 120, 30,
                           Rect(0, 0, static_cast<int>(drawnBar) + 13, IMAGE_FILLED_ARROWS->GetHeight()));
    DrawMarks(g);
    DrawFlag(g, goal, IMAGE_GOAL_REACHED_FLAG);
    DrawFlag(g, expert, IMAGE_EXPERT_GOAL_REACHED_FLAG);
    DrawTargetMarker(g);
    g->Translate(-x, -originY);
}

void BoardHud::DrawMarks(Graphics* g)
{
    struct Look {
        const GoalMark& mark;
        Image* arrows;
        int glowCel;
    };
    // Each reached mark gets a solid arrow cel and an additive glow whose grey swings between 145
    // and 255 with its phase.
    for (const Look& look : {Look{goal, IMAGE_GOAL_ARROWS, 0}, Look{expert, IMAGE_EXPERT_ARROWS, 1}}) {
        if (!look.mark.reached)
            continue;
        if (look.arrows != nullptr)
            g->DrawImageCel(look.arrows, look.mark.x - 23, 30, 4);
        BeginGlow(g, static_cast<int>(std::cos(look.mark.glowPhase) * 55.0f + 200.0f));
        if (IMAGE_GLOWING_ARROWS != nullptr)
            g->DrawImageCel(IMAGE_GLOWING_ARROWS, look.mark.x - 26, 26, look.glowCel);
        EndGlow(g);
    }
}

void BoardHud::DrawFlag(Graphics* g, const GoalMark& mark, Image* flag)
{
    // The flag stays hidden through its 300-tick wait. It is rotated while tipping and drawn
    // upright once its timer is -1.
    if (!mark.reached || mark.flagTimer > 0 || flag == nullptr)
        return;
    g->PushState();
    // The flag shows only above the bar's top edge.
    g->SetClipRect(0, 0, 800, 30);
    Transform2D transform;
    if (mark.flagTimer == 0)
        transform.RotateRad(-mark.flagAngle);
    g->DrawImageTransformF(flag, transform, static_cast<float>(mark.x - 16), 30.0f);
    g->PopState();
}

void BoardHud::DrawTargetMarker(Graphics* g)
{
    const int tip = static_cast<int>(drawnBar);
    // A mark pulse scales the large target by 0.5 + 0.5 × strength × sin(angle), e.g. 1.0 at full
    // strength mid-pulse. A landed fast bonus takes the marker's place instead.
    if (goalAnimation != 0 && !FastBonusArrived()) {
        if (IMAGE_TARGET_LARGE == nullptr)
            return;
        const float s = 0.5f + 0.5f * pulseStrength * std::sin(pulseAngle);
        Transform2D transform;
        transform.Scale(s, s);
        const float centreX = static_cast<float>(tip + kMarkerLeft + WidthOf(IMAGE_TARGET) / 2);
        const float centreY = static_cast<float>(kMarkerTop + HeightOf(IMAGE_TARGET) / 2);
        if (AppIs3DAccelerated(gVornApp))
            g->DrawImageTransformF(IMAGE_TARGET_LARGE, transform, centreX, centreY);
        else
            g->DrawImageTransform(IMAGE_TARGET_LARGE, transform, centreX, centreY);
    } else if (FastBonusArrived()) {
        const float left = drawnBar - 12.0f + kMarkerLeft;
        const float centreX = left + static_cast<float>(WidthOf(IMAGE_FAST_BONUS) / 2) - 1.0f;
        const float centreY = 9.0f + static_cast<float>(HeightOf(IMAGE_FAST_BONUS) / 2) - 0.5f;
        DrawFastBonusAtRest(g, centreX, centreY, static_cast<int>(left), 9, 25, 29);
    } else {
        DrawIfLoaded(g, IMAGE_TARGET, tip + kMarkerLeft, kMarkerTop);
    }
}

// During a heartbeat, the bonus, its glow and its digit are drawn scaled about the centre.
// Otherwise they are drawn unscaled at (atX, atY), with the glow 7 pixels up and left and the
// digit at the given offset.
void BoardHud::DrawFastBonusAtRest(Graphics* g, float centreX, float centreY, int atX, int atY, int digitDx,
                                   int digitDy)
{
    const int grey = Grey(glowLevel);
    if (digitPulse > 0.0f) {
        const float s = HeartbeatScale(digitPulse);
        const bool is3D = AppIs3DAccelerated(gVornApp);
        // Without 3D, fast stretching is off for the scaled draw and restored afterwards.
        if (!is3D)
            g->SetFastStretch(false);
        Transform2D transform;
        transform.Scale(s, s);
        if (IMAGE_FAST_BONUS != nullptr)
            g->DrawImageTransformF(IMAGE_FAST_BONUS, transform, centreX, centreY);
        BeginGlow(g, grey);
        if (IMAGE_FAST_GLOW != nullptr)
            g->DrawImageTransformF(IMAGE_FAST_GLOW, transform, centreX, centreY);
        EndGlow(g);
        if (IMAGE_FAST_COUNT_DOWN != nullptr)
            g->DrawImageTransformRegionF(IMAGE_FAST_COUNT_DOWN, transform, IMAGE_FAST_COUNT_DOWN->GetCelRect(digit),
                                         centreX - 1.0f, centreY + 0.5f);
        if (!is3D)
            g->SetFastStretch(true);
        return;
    }
    DrawIfLoaded(g, IMAGE_FAST_BONUS, atX, atY);
    BeginGlow(g, grey);
    DrawIfLoaded(g, IMAGE_FAST_GLOW, atX - 7, atY - 7);
    EndGlow(g);
    if (IMAGE_FAST_COUNT_DOWN != nullptr)
        g->DrawImageCel(IMAGE_FAST_COUNT_DOWN, atX + digitDx, atY + digitDy, digit);
}

void BoardHud::DrawChaseBar(Graphics* g)
{
    Image* const bar = IMAGE_INTERFACE_SM_BAR;
    if (bar == nullptr)
        return;
    const int w = bar->GetWidth();
    const int half = bar->GetHeight() / 2;
    // The filled bar is the picture's lower half, cut to d columns, at most the full width. For
    // example, d = 10 draws 7 solid columns at x 119 to 125, then three fading columns at 126, 127
    // and 128.
    const int d = static_cast<int>(std::min(chaseBar * static_cast<float>(w), static_cast<float>(w)));
    if (d <= 0)
        return;
    if (d > 3)
        g->DrawImageRegion(bar, 119, 29, Rect(0, half, d - 3, half));
    // The full bar ends in three columns of falling opacity.
    g->SetColorizeImages(true);
    // A bar of 1 or 2 columns keeps only its faintest tail columns.
    if (d > 2) {
        g->SetColor(Color(255, 255, 255, 191));
        g->DrawImageRegion(bar, 116 + d, 29, Rect(d - 3, half, 1, half));
    }
    if (d > 1) {
        g->SetColor(Color(255, 255, 255, 127));
        g->DrawImageRegion(bar, 117 + d, 29, Rect(d - 2, half, 1, half));
    }
    g->SetColor(Color(255, 255, 255, 63));
    g->DrawImageRegion(bar, 118 + d, 29, Rect(d - 1, half, 1, half));
    g->SetColorizeImages(false);
}

void BoardHud::DrawHiscoreChase(Graphics* g)
{
    g->SetColor(Color(255, 255, 255));
    DrawIfLoaded(g, IMAGE_INTERFACE, 15, 12);
    DrawIfLoaded(g, IMAGE_INTERFACE_SM_LEVEL, 15, 12);
    if (IMAGE_INTERFACE_SM_BAR != nullptr)
        g->DrawImageCel(IMAGE_INTERFACE_SM_BAR, 119, 29, 0);
    DrawChaseBar(g);
    if (FastBonusArrived()) {
        // Frame-relative position of the hiscore marker, without the slide offset.
        const int atX = kMarkerScreenX - x;
        const int atY = kMarkerScreenY - y;
        const float centreX = static_cast<float>(atX + WidthOf(IMAGE_FAST_BONUS) / 2) - 0.5f;
        const float centreY = static_cast<float>(atY + HeightOf(IMAGE_FAST_BONUS) / 2) - 0.5f;
        DrawFastBonusAtRest(g, centreX, centreY, atX, atY, 26, 29);
    }
    if (FONT_DIALOG == nullptr)
        return;
    // The hiscore, with commas, is written into a 32-character buffer.
    char hiscoreText[32] = {};
    FormatNumberWithCommas(hiscoreText, hiscore);
    const std::string line = StrFormat("Next Hiscore #%d   ^fff020^%s^oldclr^    by   ^A8EEFF^%s^oldclr^", place,
                                       hiscoreText, ToNarrow(hiscoreName).c_str());
    g->SetFont(FONT_DIALOG);
    g->SetColor(Color(255, 255, 255));
    // Subtracting the current translation puts the text at screen x 400 whatever the frame's
    // offset.
    g->WriteString(ToWide(line), 400 - static_cast<int>(g->transX), 49, -1, 0);
}

void BoardHud::DrawFastBonus(Graphics* g)
{
    // Draws only while flying; a landed bonus is drawn by Draw at the marker.
    if (!fastBonus || flight < 0.0f)
        return;
    const int originY = y - SlideOffset();
    g->Translate(x, originY);
    float fx = 0.0f;
    float fy = 0.0f;
    flightCurve.Evaluate(flight, &fx, &fy);
    const int atX = static_cast<int>(fx);
    const int atY = static_cast<int>(fy);
    DrawIfLoaded(g, IMAGE_FAST_BONUS, atX, atY);
    BeginGlow(g, Grey(glowLevel));
    DrawIfLoaded(g, IMAGE_FAST_GLOW, atX - 7, atY - 7);
    EndGlow(g);
    g->Translate(-x, -originY);
}

}  // namespace Vorn
