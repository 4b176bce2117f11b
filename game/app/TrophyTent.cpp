/*
 * Runs the trophy tent screen. The constructor builds one slot per trophy from the trophy table
 * and the fixed places below, starts the lamps and exit button, and, when the profile yields a
 * valid latest trophy, sets up its flight in. Each unpaused Update tick starts and advances
 * sparkles, moves particles, fades in bulb lights, lifts or settles pointed-at trophies, moves the
 * arrival and blinks the lamps; pointer events only choose `hovered` and mark slots as pointed at.
 * Leaving goes through the application's transition: FadeOut with kLeaveChange, then
 * OnTransitionCovered removes the tent and opens the screen chosen by `mode`.
 */
#include "game/app/TrophyTent.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ScreenSupport.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/ButtonLooks.h"
#include "game/kit/ChildWidgetDrawing.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// The arriving trophy's starting spin in radians (4π), eased to 0 by arrivalSpin.
constexpr float kArrivalTurns = 12.566371f;
// Arrival progress per tick: 0.005 takes about 200 ticks to reach 1.
constexpr float kArrivalStep = 0.005f;

// StartRandomSparkle tries to start a sparkle on about one tick in 25.
constexpr int kSparkleChance = 25;
constexpr int kLampPeriodTicks = 50;
constexpr int kFullLight = 255;
// Alpha of the black tint that turns an unearned trophy into a shadow.
constexpr int kShadowAlpha = 56;
// Width of the hover description box and its line spacing, in pixels.
constexpr int kDescriptionWidth = 100;
constexpr int kDescriptionSpacing = 13;

const Color kNameColour(160, 220, 255, 215);
const Color kDescriptionColour(255, 255, 255, 180);
// Arrival stars take one of these at random.
const Color kStarColours[4] = {Color(255, 255, 0), Color(0, 255, 0), Color(255, 0, 0), Color(0, 0, 255)};

// Top-left corner of a trophy picture, plus its two sparkle points measured from that corner.
struct SlotPlace {
    int x;
    int y;
    TrophyTent::SparklePoint sparkles[2];
};

// Indexed by trophy; the upper shelf holds trophies 0 to 6 and the lower shelf 7 to 14, matching
// the bulb strings.
const SlotPlace kSlotPlaces[TROPHY_COUNT] = {
    {3, 166, {{20, 92}, {93, 22}}},    {140, 192, {{6, 26}, {62, 101}}},  {228, 135, {{27, 30}, {86, 142}}},
    {344, 200, {{16, 19}, {52, 5}}},   {467, 184, {{2, 60}, {49, 24}}},   {564, 131, {{5, 25}, {34, 144}}},
    {704, 172, {{27, 10}, {42, 120}}}, {1, 377, {{16, 15}, {88, 60}}},    {93, 380, {{16, 48}, {72, 100}}},
    {221, 359, {{35, 5}, {73, 114}}},  {291, 369, {{70, 4}, {118, 102}}}, {409, 360, {{38, 4}, {40, 108}}},
    {510, 358, {{28, 61}, {50, 24}}},  {579, 391, {{90, 12}, {77, 80}}},  {688, 352, {{16, 19}, {72, 78}}},
};

// `cel` is the lamp's cel while off; DrawLamps uses cel + 1 while on.
struct LampPlace {
    int x;
    int y;
    int cel;
};

const LampPlace kLampPlaces[TrophyTent::kLampCount] = {{14, 20, 2},  {49, 16, 0},  {88, 19, 4},
                                                       {624, 19, 0}, {664, 21, 4}, {712, 22, 2}};

// A lamp stays as it is for 100 to 250 ticks.
int LampTicks() { return (CRand() % 4 + 2) * kLampPeriodTicks; }

// Quietly does nothing when the application has no sound player.
void PlaySound(GameApp* app, int soundId)
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(soundId, 0);
}

void DrawCelWithAlpha(Graphics* g, Image* image, int atX, int atY, int cel, int alpha)
{
    // With colorize on, the white colour's alpha fades the cel without changing its hues.
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawImageCel(image, atX, atY, cel);
}

// How a pointed-at trophy lifts and settles: the step of its progress up and down a tick, the progress
// at which it sounds and at which its text shows, and the step of its wobble's phase.
struct LiftTiming {
    float rise;
    float fall;
    float soundAt;
    float textAt;
    float wobbleStep;
};
// Worked timing: rising by 0.05 a tick a trophy is fully lifted after 20 ticks, sounds around tick
// 15 and shows text from tick 10; falling by 0.015 it takes about 67 ticks to settle.
constexpr LiftTiming kLift{0.05f, 0.015f, 0.75f, 0.5f, 0.05f};

}  // namespace

// Each string hangs between the trophy on its left and on its right, with -1 at a shelf end; y 149
// is the upper row and 319 the lower.
const TrophyTent::BulbString TrophyTent::kBulbStrings[kBulbStringCount] = {
    {&IMAGE_LIGHT_0, 0, 149, -1, 0},       {&IMAGE_LIGHT_0_1, 62, 149, 0, 1},
    {&IMAGE_LIGHT_1_2, 182, 149, 1, 2},    {&IMAGE_LIGHT_2_3, 291, 149, 2, 3},
    {&IMAGE_LIGHT_3_4, 397, 149, 3, 4},    {&IMAGE_LIGHT_4_5, 511, 149, 4, 5},
    {&IMAGE_LIGHT_5_6, 619, 149, 5, 6},    {&IMAGE_LIGHT_6, 734, 149, 6, -1},
    {&IMAGE_LIGHT_7, 0, 319, -1, 7},       {&IMAGE_LIGHT_7_8, 56, 319, 7, 8},
    {&IMAGE_LIGHT_8_9, 157, 319, 8, 9},    {&IMAGE_LIGHT_9_10, 256, 319, 9, 10},
    {&IMAGE_LIGHT_10_11, 352, 319, 10, 11}, {&IMAGE_LIGHT_11_12, 453, 319, 11, 12},
    {&IMAGE_LIGHT_12_13, 552, 319, 12, 13}, {&IMAGE_LIGHT_13_14, 650, 319, 13, 14},
    {&IMAGE_LIGHT_14, 738, 319, 14, -1},
};

// ---- opening and closing ----

TrophyTent::TrophyTent(GameApp* application, int tentMode)
    : app(application), resources(application, "TrophyTent", FetchTrophyTentResources), mode(tentMode)
{
    particles = new ParticleList();

    // The template must be started before SetUpSlots copies it into every slot.
    StartBlingSparkle(sparkleTemplate, 10);
    SetUpSlots();

    PlayerProfile* player = app->GetCurrentProfile();
    // With no profile nothing flies in.
    const int latest = player != nullptr ? player->TakeLatestTrophy() : kNoTrophy;
    // A value from outside the table names no trophy: nothing flies in.
    if (IsTrophyIndex(latest) && slots[latest].picture != nullptr)
        SetUpArrival(latest);
    // Only the arriving slot starts dark; BrightenLights raises it only after it lands, so its
    // bulbs light up afterwards.
    for (int i = 0; i < TROPHY_COUNT; ++i)
        lightAlpha[i] = slots[i].state == kResting ? kFullLight : 0;

    // Scale eases from 1.0 at no lift to 1.2 when fully lifted, read by DrawLiftedSlot through
    // EvaluateX.
    popCurve.SetPoint(0, 1.0f, 0.0f);
    popCurve.SetPoint(1, 1.0f, 0.0f);
    popCurve.SetPoint(2, 1.2f, 0.0f);
    popCurve.SetPoint(3, 1.2f, 0.0f);
    SetUpLamps();
    CreateExitButton();

    // Without a transition the tent appears at once.
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
}

TrophyTent::~TrophyTent()
{
    // The tent owns the particle list and the exit button.
    delete particles;
    particles = nullptr;
    delete exitButton;
    exitButton = nullptr;
}

void TrophyTent::SetUpSlots()
{
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        const TrophyInfo& info = GetTrophyInfo(i);
        TrophySlot& slot = slots[i];
        // A slot whose picture is null is neither drawn nor hoverable.
        slot.picture = info.tentPicture != nullptr ? *info.tentPicture : nullptr;
        slot.title = info.titlePicture != nullptr ? *info.titlePicture : nullptr;
        slot.x = kSlotPlaces[i].x;
        slot.y = kSlotPlaces[i].y;
        const int pictureWidth = slot.picture != nullptr ? slot.picture->width : 0;
        const int pictureHeight = slot.picture != nullptr ? slot.picture->height : 0;
        // Integer halving, then half a pixel off: a 101-wide picture at x 140 gives 50 + 140 - 0.5
        // = 189.5.
        slot.centre.x = static_cast<float>(pictureWidth / 2 + slot.x) - 0.5f;
        slot.centre.y = static_cast<float>(pictureHeight / 2 + slot.y) - 0.5f;
        slot.hoverProgress = 0.0f;
        slot.phase = 0.0f;
        slot.state = kResting;
        slot.sparklePoints[0] = kSlotPlaces[i].sparkles[0];
        slot.sparklePoints[1] = kSlotPlaces[i].sparkles[1];
        slot.sparkle = sparkleTemplate;
        // -1 means no sparkle running on this slot.
        slot.sparkleAt = -1;
    }
}

void TrophyTent::SetUpArrival(int trophy)
{
    TrophySlot& slot = slots[trophy];
    arrivingTrophy = trophy;
    slot.state = kArriving;
    // The flight starts at (400, 320) at double size; with control and end both at the slot centre
    // it heads straight in and slows as it lands at size 1.
    arrivalCurve.SetStart(400.0f, 320.0f, 2.0f);
    arrivalCurve.SetControl(slot.centre.x, slot.centre.y, 1.0f);
    arrivalCurve.SetEnd(slot.centre.x, slot.centre.y, 1.0f);
    // The spin uses the same shape, winding down from kArrivalTurns to 0.
    arrivalSpin.SetStart(kArrivalTurns);
    arrivalSpin.SetControl(0.0f);
    arrivalSpin.SetEnd(0.0f);
    arrivalProgress = 0.0f;
}

void TrophyTent::SetUpLamps()
{
    for (int i = 0; i < kLampCount; ++i) {
        Lamp& lamp = lamps[i];
        // Random start and timers keep the lamps from blinking together.
        lamp.on = CRand() % 2 == 0;
        lamp.ticksLeft = LampTicks();
        lamp.x = kLampPlaces[i].x;
        lamp.y = kLampPlaces[i].y;
        lamp.cel = kLampPlaces[i].cel;
    }
}

void TrophyTent::CreateExitButton()
{
    exitButton = new ButtonWidget(kExitButtonId, this);
    Image* const image = IMAGE_EXIT_BUTTON;
    SetFramedLooks(exitButton, image, 0, 1, 0);
    exitButton->SetHandCursor(false);
    // The tent draws the button itself in Draw, between the lamps and the trophies, so lifted
    // trophies can cover it.
    exitButton->managerDraws = false;
    exitButton->overAlphaFadeInSpeed = 0.05;
    exitButton->overAlphaFadeOutSpeed = 0.05;
    // Right-aligned against an 800-pixel-wide screen at y 510.
    exitButton->Resize(800 - CelWidth(image), 510, CelWidth(image), CelHeight(image));
}

// ---- widget tree ----

void TrophyTent::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    // The exit button joins and leaves the manager together with the tent.
    AddOwnedWidgets(widgetManager, {exitButton});
}

void TrophyTent::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    RemoveOwnedWidgets(widgetManager, {exitButton});
}

void TrophyTent::RemoveFromScreen()
{
    TakeOffScreen(app, this);
    TakeOwnedOffScreen(app, exitButton);
}

// ---- state ----

bool TrophyTent::IsEarned(int trophy) const
{
    const PlayerProfile* player = app->GetCurrentProfile();
    // Without a profile every trophy counts as unearned and shows as a shadow.
    return player != nullptr && player->HasTrophy(trophy);
}

bool TrophyTent::IsTransitionIdle() const { return app->transition == nullptr || app->transition->IsIdle(); }

// Out-of-range indices read as dark (0).
int TrophyTent::GetLightAlpha(int trophy) const { return IsTrophyIndex(trophy) ? lightAlpha[trophy] : 0; }

int TrophyTent::GetParticleCount() const { return particles != nullptr ? particles->Count() : 0; }

void TrophyTent::Pause()
{
    // Pauses nest; each Pause needs a Resume before updates and input run again. MarkDirty lets
    // the pause cover be drawn.
    ++pauseCount;
    MarkDirty();
}

void TrophyTent::Resume()
{
    // Extra Resume calls leave the count at 0 instead of going negative.
    if (pauseCount > 0)
        --pauseCount;
}

// ---- updates ----

void TrophyTent::Update()
{
    // The base widget keeps updating while paused; everything of the tent's own stops.
    Widget::Update();
    if (pauseCount > 0)
        return;
    StartRandomSparkle();
    particles->Update();
    BrightenLights();
    UpdateHoverProgress();
    UpdateSparkles();
    UpdateArrival();
    UpdateLamps();
    MarkDirty();
}

void TrophyTent::StartRandomSparkle()
{
    // About one tick in 25 goes on to pick a trophy.
    if (CRand() % kSparkleChance != 0)
        return;
    const int trophy = CRand() % TROPHY_COUNT;
    TrophySlot& slot = slots[trophy];
    // A pick that is unearned, still arriving or already sparkling is dropped; another may come on
    // a later tick.
    if (!IsEarned(trophy) || slot.state == kArriving || slot.sparkleAt != -1)
        return;
    // Chooses one of the slot's two sparkle points.
    slot.sparkleAt = CRand() % 2;
    slot.sparkle.Start();
}

void TrophyTent::BrightenLights()
{
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        // One step a tick: a dark light takes 255 ticks to reach full.
        if (slots[i].state != kArriving && lightAlpha[i] < kFullLight)
            ++lightAlpha[i];
    }
}

void TrophyTent::UpdateHoverProgress()
{
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        TrophySlot& slot = slots[i];
        // Only pointed-at slots animate; resting ones keep progress 0 and phase unchanged.
        if (slot.state != kPointedAt)
            continue;
        slot.phase += kLift.wobbleStep;
        if (i == hovered) {
            if (slot.hoverProgress >= 1.0f)
                continue;
            const float before = slot.hoverProgress;
            slot.hoverProgress = std::fmin(before + kLift.rise, 1.0f);
            // Sounds only on crossing 0.75 upward, so once per lift; re-pointing at a trophy still
            // above 0.75 stays silent.
            if (before < kLift.soundAt && slot.hoverProgress >= kLift.soundAt)
                PlaySound(app, SOUND_OVER_TROPHY);
        } else if (slot.hoverProgress > 0.0f) {
            slot.hoverProgress -= kLift.fall;
            // The slot returns to resting only once fully settled, so DrawTrophies keeps drawing
            // it lifted until then.
            if (slot.hoverProgress < 0.0f) {
                slot.hoverProgress = 0.0f;
                slot.state = kResting;
            }
        }
    }
}

void TrophyTent::UpdateSparkles()
{
    for (TrophySlot& slot : slots) {
        // A slot's sparkle is cleared once its animation's Update returns false.
        if (slot.sparkleAt != -1 && !slot.sparkle.Update())
            slot.sparkleAt = -1;
    }
}

void TrophyTent::UpdateArrival()
{
    if (arrivingTrophy == kNoTrophy)
        return;
    // The new-trophy sound plays only on the first tick, while progress is still exactly 0.
    if (arrivalProgress == 0.0f)
        PlaySound(app, SOUND_NEW_TROPHY);
    arrivalProgress += kArrivalStep;
    // The trophy waits at its place until every particle is gone before it turns into a resting
    // slot.
    if (arrivalProgress >= 1.0f) {
        arrivalProgress = 1.0f;
        // The trophy takes its place once its stars have faded.
        if (particles->IsEmpty()) {
            slots[arrivingTrophy].state = kResting;
            arrivingTrophy = kNoTrophy;
        }
        return;
    }
    // Stars thin out as the flight goes on: the odds are 1 in 1 + int(5 × progress), so 1 in 1 at
    // 0.1, 1 in 3 at 0.5 and 1 in 5 near the end.
    if (CRand() % (1 + static_cast<int>(5.0f * arrivalProgress)) == 0)
        AddArrivalStar();
}

void TrophyTent::AddArrivalStar()
{
    float atX = 0.0f;
    float atY = 0.0f;
    float scale = 1.0f;
    // Stars start around the trophy's current point on the flight.
    arrivalCurve.Evaluate(arrivalProgress, &atX, &atY, &scale);
    const Image* picture = slots[arrivingTrophy].picture;
    const float direction = RandomFloat(kTwoPi);
    // Quarter of width plus height at the current size: a 100×120 picture at scale 2 gives 220 × 2
    // / 4 = 110.
    const float radius = static_cast<float>(picture->width + picture->height) * scale / 4.0f;
    // Large stars become rarer as progress grows.
    Image* const image = RandomFloat(arrivalProgress) < 0.25f ? IMAGE_STAR : IMAGE_SMALL_STAR;
    const float cosine = std::cos(direction);
    const float sine = std::sin(direction);
    // Separate x and y distances scatter stars over an oval rather than a circle.
    const float distanceX = RandomFloat(radius) + 0.25f;
    const float distanceY = RandomFloat(radius) + 0.25f;
    const float angle = RandomFloat(kTwoPi);
    const float spin = RandomFloat(0.2f) - 0.1f;
    auto* star = new RMFParticle(image, atX + distanceX * cosine, atY + distanceY * sine, angle, spin);
    star->SetFadeIn(true);
    star->SetVelocity(cosine, sine);
    // Stars end up falling downwards while keeping their sideways drift.
    star->SetEndVelocity(cosine, 1.0f);
    star->SetFadeSpeed(4);
    star->SetColor(kStarColours[CRand() % 4]);
    star->SetAdditive(true);
    particles->Add(star);
}

void TrophyTent::UpdateLamps()
{
    for (Lamp& lamp : lamps) {
        const int before = lamp.ticksLeft;
        lamp.ticksLeft -= 1;
        // The check is on the value before the decrement, so a timer of 100 flips the lamp on the
        // 101st tick.
        if (before <= 0) {
            lamp.ticksLeft = LampTicks();
            lamp.on = !lamp.on;
        }
    }
}

// ---- input ----

void TrophyTent::UpdateHover()
{
    // If pictures overlap, the highest-numbered trophy under the pointer wins.
    hovered = -1;
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        const TrophySlot& slot = slots[i];
        if (slot.state == kArriving || slot.picture == nullptr)
            continue;
        const bool inside = mouseX >= slot.x && mouseX < slot.x + slot.picture->width && mouseY >= slot.y &&
                            mouseY < slot.y + slot.picture->height;
        if (inside)
            hovered = i;
    }
    // The mark is not undone when the pointer moves away; UpdateHoverProgress settles the slot and
    // resets it.
    if (hovered != -1)
        slots[hovered].state = kPointedAt;
}

void TrophyTent::FollowPointer(int atX, int atY)
{
    mouseX = atX;
    mouseY = atY;
    // While paused the position is kept, but the hover is not recomputed.
    if (pauseCount == 0)
        UpdateHover();
}

void TrophyTent::MouseMove(int atX, int atY)
{
    Widget::MouseMove(atX, atY);
    FollowPointer(atX, atY);
}

void TrophyTent::MouseDrag(int atX, int atY)
{
    Widget::MouseDrag(atX, atY);
    FollowPointer(atX, atY);
}

void TrophyTent::MouseLeave()
{
    Widget::MouseLeave();
    // Slots keep their pointed-at state and settle back on their own.
    hovered = -1;
}

void TrophyTent::KeyChar(wchar_t character)
{
    // Keys do nothing while paused or while a transition is running.
    if (pauseCount > 0 || !IsTransitionIdle())
        return;
    if (character == kKeyEscape || character == kKeyEnter)
        Leave();
}

void TrophyTent::OnButtonPress(int)
{
    if (pauseCount == 0)
        PlaySound(app, SOUND_BUTTON);
}

void TrophyTent::OnButtonClick(int)
{
    if (pauseCount == 0)
        Leave();
}

// ---- leaving ----

void TrophyTent::Leave()
{
    // Without a transition Leave does nothing and the tent stays.
    if (app->transition != nullptr)
        app->transition->FadeOut(kLeaveChange, this, 0);
}

void TrophyTent::OnTransitionCovered(int id)
{
    // Only the closing wipe (kLeaveChange, 1) leaves the tent; id 0 is ignored.
    if (id == 0)
        return;
    // Members are copied first because RemoveFromScreen queues the tent for deletion.
    GameApp* const application = app;
    const int screenWidth = width;
    const int screenHeight = height;
    const int returnTo = mode;
    RemoveFromScreen();
    // The application's pointer is cleared only if it still names this tent.
    if (application->trophyTent == this)
        application->trophyTent = nullptr;

    Widget* next = nullptr;
    if (returnTo == kToMainMenu) {
        next = MainMenu::OpenInSlot(application);
    } else {
        next = application->KitNewMap(returnTo == kToMapVisit ? Map::kVisit : Map::kReturn);
    }
    application->PlaceScreen(next, screenWidth, screenHeight);
}

// ---- drawing ----

void TrophyTent::Draw(Graphics* g)
{
    g->SetColor(Color::White);
    if (IMAGE_TROPHY_TENT != nullptr)
        g->DrawImage(IMAGE_TROPHY_TENT, 0, 0);
    DrawLights(g);
    DrawLamps(g);
    // Drawing order sets the layering: trophies over the exit button, particles over trophies, the
    // arriving trophy over its stars, and the pause cover over everything.
    DrawChildWidget(g, exitButton, *this);
    DrawTrophies(g);
    particles->Draw(g);
    DrawArrivingTrophy(g);
    DrawPauseCover(g);
}

void TrophyTent::DrawLights(Graphics* g)
{
    g->PushState();
    g->SetColorizeImages(true);
    for (const BulbString& bulbs : kBulbStrings) {
        Image* const image = *bulbs.image;
        if (image == nullptr)
            continue;
        // A shelf-end string belongs to one trophy and fades with its light alone.
        if (bulbs.leftTrophy < 0 || bulbs.rightTrophy < 0) {
            const int trophy = bulbs.leftTrophy < 0 ? bulbs.rightTrophy : bulbs.leftTrophy;
            g->SetColor(Color(255, 255, 255, lightAlpha[trophy]));
            g->DrawImage(image, bulbs.x, bulbs.y);
            continue;
        }
        // Both-sided strings pick cels by both lights: left full and right dark gives cel 0, left
        // dark and right lit gives cel 1 at the right's alpha, both full gives cel 2. A partly lit
        // side is laid over a full cel: left 255 and right 100 draws cel 0 full plus cel 2 at 100.
        const int a = lightAlpha[bulbs.leftTrophy];
        const int b = lightAlpha[bulbs.rightTrophy];
        if (a == 0) {
            if (b != 0)
                DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 1, b);
        } else if (a == kFullLight) {
            if (b == 0) {
                DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 0, kFullLight);
            } else if (b == kFullLight) {
                DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 2, kFullLight);
            } else {
                DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 0, kFullLight);
                DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 2, b);
            }
        } else if (b != 0) {
            DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 1, kFullLight);
            DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 2, a);
        } else {
            DrawCelWithAlpha(g, image, bulbs.x, bulbs.y, 0, a);
        }
    }
    g->PopState();
}

void TrophyTent::DrawLamps(Graphics* g)
{
    if (IMAGE_TROPHY_TENT_LAMPS == nullptr)
        return;
    g->SetColor(Color::White);
    for (const Lamp& lamp : lamps)
        g->DrawImageCel(IMAGE_TROPHY_TENT_LAMPS, lamp.x, lamp.y, lamp.on ? lamp.cel + 1 : lamp.cel);
}

void TrophyTent::DrawTrophies(Graphics* g)
{
    // Three passes: resting trophies first, then those still settling, then the hovered one on top
    // with its text.
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        if (slots[i].state == kResting && i != hovered)
            DrawRestingSlot(g, slots[i], i);
    }
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        if (slots[i].state == kPointedAt && i != hovered)
            DrawLiftedSlot(g, slots[i], i);
    }
    // A hovered slot is normally kPointedAt already, since UpdateHover marks it; an arriving slot
    // is never chosen.
    if (hovered != -1 && slots[hovered].state != kArriving) {
        DrawLiftedSlot(g, slots[hovered], hovered);
        if (slots[hovered].hoverProgress >= kLift.textAt)
            DrawHoverText(g, slots[hovered], hovered);
    }
}

void TrophyTent::DrawRestingSlot(Graphics* g, const TrophySlot& slot, int trophy)
{
    if (slot.picture == nullptr)
        return;
    g->PushState();
    // An unearned trophy is drawn as a faint black silhouette of its own picture.
    if (IsEarned(trophy)) {
        g->SetColor(Color::White);
        g->DrawImage(slot.picture, slot.x, slot.y);
    } else {
        g->SetColorizeImages(true);
        g->SetColor(Color(0, 0, 0, kShadowAlpha));
        g->DrawImage(slot.picture, slot.x, slot.y);
        g->SetColorizeImages(false);
    }
    Image* const sparkle = slot.sparkle.GetImage();
    // Sparkles run only on earned trophies, since StartRandomSparkle skips the others.
    if (slot.sparkleAt != -1 && sparkle != nullptr) {
        const SparklePoint& point = slot.sparklePoints[slot.sparkleAt];
        g->SetColor(Color::White);
        g->DrawImageCel(sparkle, slot.x + point.x - sparkle->GetCelWidth() / 2,
                        slot.y + point.y - sparkle->GetCelHeight() / 2, slot.sparkle.GetCel());
    }
    g->PopState();
}

void TrophyTent::DrawLiftedSlot(Graphics* g, const TrophySlot& slot, int trophy)
{
    if (slot.picture == nullptr)
        return;
    // The wobble swings by up to ±0.1π radians, scaled by progress, so it dies out as the trophy
    // settles.
    const float scale = popCurve.EvaluateX(slot.hoverProgress);
    const float turn = std::sin(slot.phase) * kPi * 0.1f * slot.hoverProgress;
    g->PushState();
    // Smooth filtering for the scaled, turned picture when not drawing in 3D.
    if (!g->is3D)
        g->SetLinearBlend(true);
    Transform2D transform;
    transform.Scale(scale, scale);
    transform.RotateRad(turn);
    if (IsEarned(trophy)) {
        g->SetColor(Color::White);
    } else {
        g->SetColorizeImages(true);
        g->SetColor(Color(0, 0, 0, kShadowAlpha));
    }
    g->DrawImageTransformF(slot.picture, transform, slot.centre.x, slot.centre.y);
    // Colorize is reset so the sparkle is drawn in its own colours even over a shadow.
    g->SetColorizeImages(false);
    g->SetColor(Color::White);

    Image* const sparkle = slot.sparkle.GetImage();
    if (slot.sparkleAt != -1 && sparkle != nullptr) {
        const SparklePoint& point = slot.sparklePoints[slot.sparkleAt];
        // The point is kept from the picture's corner; the transform turns about its centre.
        const float fromCentreX = static_cast<float>(slot.x + point.x) - slot.centre.x;
        const float fromCentreY = static_cast<float>(slot.y + point.y) - slot.centre.y;
        Transform2D sparkleTransform;
        // Offset, then scale and turn, so the sparkle keeps its spot on the picture as it grows
        // and tilts.
        sparkleTransform.Translate(fromCentreX, fromCentreY);
        sparkleTransform.Scale(scale, scale);
        sparkleTransform.RotateRad(turn);
        g->DrawImageTransformRegionF(sparkle, sparkleTransform, sparkle->GetCelRect(slot.sparkle.GetCel()), slot.centre.x,
                                     slot.centre.y);
    }
    g->PopState();
}

void TrophyTent::DrawHoverText(Graphics* g, const TrophySlot& slot, int trophy)
{
    const int pictureHeight = slot.picture != nullptr ? slot.picture->height : 0;
    g->PushState();
    // An earned trophy shows its title picture; an unearned one shows its name and what earns it.
    if (IsEarned(trophy)) {
        if (slot.title != nullptr) {
            // Half the title's width at half size, used to keep the title 2 pixels inside each
            // screen edge: a 300-wide title gives 75, so a centre at x 40 moves to 77.
            const float halfShown = static_cast<float>(slot.title->width / 2) * 0.5f;
            float centreX = slot.centre.x;
            if (slot.centre.x - halfShown < 2.0f)
                centreX = halfShown + 2.0f;
            else if (slot.centre.x + halfShown >= 798.0f)
                centreX = 798.0f - halfShown;
            Transform2D half;
            half.Scale(0.5f, 0.5f);
            g->SetColor(Color::White);
            g->DrawImageTransformF(slot.title, half, centreX,
                                   slot.centre.y + static_cast<float>(pictureHeight / 2));
        }
        g->PopState();
        return;
    }
    if (FONT_SMALL_SHADOW == nullptr) {
        g->PopState();
        return;
    }
    g->SetFont(FONT_SMALL_SHADOW);
    const std::wstring description = TrophyDescription(trophy);
    const int textHeight = GetTextWrappedHeight(g, kDescriptionWidth, description, kDescriptionSpacing);
    // Per-trophy nudges for these three trophies' description text.
    const int dx = trophy == TROPHY_SPLENDID_SHARP_SHOOTER ? -16 : 0;
    int dy = 0;
    if (trophy == TROPHY_ULTRA_FAST)
        dy = 8;
    else if (trophy == TROPHY_SUPER_FAST)
        dy = 16;
    const int left = static_cast<int>(slot.centre.x) - kDescriptionWidth / 2 + dx;
    // The text block is centred on the trophy's centre, then moved 16 pixels down.
    const int top = static_cast<int>(slot.centre.y) - textHeight / 2 + 16 + dy;
    const int centre = left + kDescriptionWidth / 2;

    const TrophyInfo& info = GetTrophyInfo(trophy);
    g->SetColor(kNameColour);
    // A two-line name starts 21 pixels above the description; a single line sits 8 above it.
    if (info.secondNameLine != nullptr) {
        g->WriteString(info.name, centre, top - 21, -1, 0);
        g->WriteString(info.secondNameLine, centre, top - 8, -1, 0);
    } else {
        g->WriteString(TrophyName(trophy), centre, top - 8, -1, 0);
    }
    g->SetColor(kDescriptionColour);
    WriteTextWrapped(g, Rect(left, top, kDescriptionWidth, textHeight), description, kDescriptionSpacing, 0);
    g->PopState();
}

void TrophyTent::DrawArrivingTrophy(Graphics* g)
{
    if (arrivingTrophy == kNoTrophy)
        return;
    Image* const picture = slots[arrivingTrophy].picture;
    if (picture == nullptr)
        return;
    float atX = 0.0f;
    float atY = 0.0f;
    float scale = 1.0f;
    arrivalCurve.Evaluate(arrivalProgress, &atX, &atY, &scale);
    const float angle = arrivalSpin.Evaluate(arrivalProgress);
    Transform2D transform;
    transform.Scale(scale, scale);
    transform.RotateRad(angle);
    g->PushState();
    // The picture fades in over the first half of the flight: alpha = progress × 510, so 127 at
    // 0.25 and full at 0.5.
    if (arrivalProgress < 0.5f) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(arrivalProgress * 510.0f)));
    } else {
        g->SetColor(Color::White);
    }
    g->DrawImageTransformF(picture, transform, atX, atY);
    g->PopState();
}

void TrophyTent::DrawPauseCover(Graphics* g)
{
    // Shown only while the application is inactive, and not when more than one pause is
    // outstanding.
    if (app->mActive || pauseCount > 1)
        return;
    Vorn::DrawPauseCover(g, width, height);
}

}  // namespace Vorn
