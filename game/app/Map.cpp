/*
 * Runs the park map screen: the constructor settles the mode (a won level becomes game-complete
 * once the game is done), loads the map's resource groups, and builds the buttons that mode needs.
 * Tents and areas are hidden buttons that serve only as hit shapes. In endless mode each area also
 * gets a polyline route, and a random fraction along it places hover sparkles. Update and
 * UpdateFraction advance glows, particles, the host balloon and the panel fades unless
 * `pauseCount` is above zero. Mouse and key input go first to an open panel, then to the host
 * balloon, then to level spots and tents, and most choices end in `LeaveFor`. Dialogs pause the
 * map, and closing one resumes it.
 */
#include "game/app/Map.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Checkbox.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/DifficultyDialog.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ScreenSupport.h"
#include "game/app/StandardDialogs.h"
#include "game/app/TextBalloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/ButtonLooks.h"
#include "game/kit/Curves.h"
#include "game/kit/FrameAnimation.h"
#include "game/kit/Particles.h"
#include "game/kit/PressedButtonTracking.h"
#include "game/kit/SList.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// A point on a route polyline, in screen coordinates.
struct RoutePoint {
    float x;
    float y;
};

// Each point is joined to the next one, so these 10 points make 9 segments.
constexpr RoutePoint kBalloonRoute[] = {{118, 329}, {131, 295}, {96, 251},  {113, 225}, {306, 156},
                                        {353, 222}, {291, 283}, {288, 344}, {357, 362}, {362, 403}};
constexpr RoutePoint kCakeRoute[] = {{359, 227}, {311, 156}, {528, 162}, {673, 196}, {632, 221},
                                     {649, 261}, {589, 279}, {600, 294}, {552, 323}, {495, 283},
                                     {510, 265}, {457, 254}, {442, 226}, {409, 223}};
constexpr RoutePoint kCircusRoute[] = {{366, 406}, {357, 361}, {543, 337}, {563, 329}, {583, 304},
                                       {606, 294}, {589, 278}, {636, 273}, {659, 247}, {634, 232},
                                       {651, 211}, {680, 210}, {704, 233}, {725, 282}, {753, 293}};
// The circus route ends with one piece that is not joined to the others.
constexpr RoutePoint kCircusTail[] = {{445, 479}, {415, 476}};

// Appends one segment from each point to the next: N points give N-1 segments, and a single point
// adds none. The route owns the new segments, and `DeleteRoute` frees them.
template <int N>
void AddJoinedSegments(MapRoute& route, const RoutePoint (&points)[N])
{
    for (int i = 0; i + 1 < N; ++i)
        route.PushBack(new MapPathSegment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
}

// Deletes every segment and then the route, and sets the pointer to null, so a second call on the
// same pointer returns at once.
void DeleteRoute(MapRoute*& route)
{
    if (route == nullptr)
        return;
    MapPathSegment* segment = nullptr;
    while (route->PopFront(&segment))
        delete segment;
    delete route;
    route = nullptr;
}

// Takes a widget the map owns out of whatever holds it and deletes it.
template <typename W>
void DeleteOwnedWidget(W*& widget)
{
    // The null check makes repeated deletion harmless. The widget is taken off its parent before
    // it is deleted, so the parent does not keep a dangling pointer.
    if (widget == nullptr)
        return;
    if (widget->parent != nullptr)
        widget->parent->RemoveWidget(widget);
    delete widget;
    widget = nullptr;
}

// Ticks between chances of an ambient sparkle; each chance succeeds one time in four.
constexpr int kAmbientSparkleInterval = 25;
// Glow change per tick, so a tent's glow goes from 0 to 1 in 20 ticks.
constexpr float kGlowStep = 0.05f;
// The lowest alpha the endless-mode logo fades to while an area's route is hovered.
constexpr float kLogoFloor = 0.25f;
// Growth of the info box's appearance per unit of update fraction, so a full appearance takes 100
// units.
constexpr float kInfoBoxRate = 0.01f;
// Priority of the deferred overlay that draws the mini-game panel above the other widgets.
constexpr int kPanelOverlayPriority = 10;

}  // namespace

// ---- routes ----

MapPathSegment::MapPathSegment(float x0, float y0, float x1, float y1)
    : startX(x0), startY(y0), dx(x1 - x0), dy(y1 - y0)
{
    // The length is kept so that `ComputeFractions` can weight segments; a zero-length segment
    // gets an inverse of 0 instead of a division by zero.
    length = std::sqrt(dx * dx + dy * dy);
    inverseLength = length > 0.0f ? 1.0f / length : 0.0f;
}

// Linear interpolation along the segment: t 0 is the start, t 1 is the end. For example, t 0.5 on
// (118,329)→(131,295) gives (124.5,312).
void MapPathSegment::PointAt(float t, float* x, float* y) const
{
    *x = startX + t * dx;
    *y = startY + t * dy;
}

// Two passes over the route: the first sums all segment lengths, the second stores each segment's
// cumulative end as a share of that total. Lengths 3 and 1 give end fractions 0.75 and 1.0. If the
// total is zero, every end fraction is 1. An empty route is left alone.
void MapPath::ComputeFractions(MapRoute& route)
{
    if (route.IsEmpty())
        return;
    float total = 0.0f;
    MapRoute::Iterator it(route);
    // The do-while is valid only because the empty case returned above, so the iterator starts on
    // a real segment.
    do {
        total += it.Get()->length;
    } while (it.Next());
    float sum = 0.0f;
    it.Reset();
    do {
        MapPathSegment* const segment = it.Get();
        sum += segment->length;
        segment->endFraction = total > 0.0f ? sum / total : 1.0f;
    } while (it.Next());
}

// Picks the first segment whose end fraction reaches t and maps t into that segment. With ends
// 0.75 and 1.0, t 0.9 lands in the second segment with span 0.25, so the local position is 0.6.
// The fractions must already come from `ComputeFractions`. For an empty route, or a t above every
// end fraction, `x` and `y` keep the caller's values.
void MapPath::PointAt(const MapRoute& route, float t, float* x, float* y)
{
    if (route.IsEmpty())
        return;
    float previousEnd = 0.0f;
    MapRoute::Iterator it(route);
    do {
        const MapPathSegment* const segment = it.Get();
        if (segment->endFraction >= t) {
            const float span = segment->endFraction - previousEnd;
            const float local = span > 0.0f ? (t - previousEnd) / span : 0.0f;
            segment->PointAt(local, x, y);
            return;
        }
        previousEnd = segment->endFraction;
    } while (it.Next());
}

// ---- construction ----

Map::Map(GameApp* application, int startMode) : app(application), mode(startMode)
{
    imageButtons = new SList<AlphaButton*>();
    sparkleAnimation = new FrameAnimation();
    for (MapRoute*& route : routes)
        route = new MapRoute();

    // The promotion must come before `LoadResourceGroups`, which loads the game-complete group
    // only in that mode, and before any button is made for the mode.
    if (mode == kLevelWon && IsGameDone())
        mode = kGameComplete;
    if (mode == kGameComplete)
        LoadClosedParkSong();
    // Runs before `CreateAreaButtons`, which reads the once-flags set here to decide which areas
    // are enabled.
    MarkFinishedAreas();
    LoadResourceGroups();
    if (app->cursor != nullptr)
        app->cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, 6, 7, true, nullptr, 0, 0);
    // Only the quest visit modes, from `kVisit` to `kReturn`, get the tent hit shapes.
    if (mode >= kVisit && mode <= kReturn)
        CreateTentButtons();
    particles = new ParticleList();
    CreateSparkleAnimation();
    // Must be set before `CreateDifficultyBoxes`, whose final `CheckDifficultyBox` marks the box
    // of this value.
    difficulty = mode == kEndless ? app->smashManiaDifficulty : Profile().difficulty;
    CreateScreenButtons();
    if (mode == kEndless) {
        CreateAreaButtons();
        CreateDifficultyBoxes();
        CreateRoutes();
    }
    if (mode == kGameComplete)
        SetUpCelebration();
    infoBoxAppearance = 0.0f;
    tickCount = 0;
    pauseCount = 0;
    CountVisit();
    // The screen fades in from the application's transition when one exists.
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    StartMusic();
}

Map::~Map()
{
    // Particles copy the sparkle animation and the rockets call back into the map: they go first.
    delete particles;
    particles = nullptr;
    for (ButtonWidget*& button : screenButtons)
        DeleteOwnedWidget(button);
    for (ButtonWidget*& button : miniGameButtons)
        DeleteOwnedWidget(button);
    // The tent and area buttons are never added to a widget manager, so they are deleted directly
    // instead of through `DeleteOwnedWidget`.
    delete saucerTentButton;
    delete trophyTentButton;
    for (AlphaButton*& button : areaButtons) {
        delete button;
        button = nullptr;
    }
    delete imageButtons;
    delete hostBalloon;
    for (Checkbox*& box : difficultyBoxes)
        DeleteOwnedWidget(box);
    for (MapRoute*& route : routes)
        DeleteRoute(route);
    delete sparkleAnimation;
    // The resource groups stay loaded when `keepResourceGroups` is set or when the map is leaving
    // for a new game.
    if (!keepResourceGroups && pendingChange != kToNewGame)
        UnloadResourceGroups();
}

PlayerProfile& Map::Profile() const { return *app->GetCurrentProfile(); }

int Map::CompletedLevels() const
{
    // Keeps a profile value outside the spot range from indexing past the level spots.
    return std::clamp(Profile().completedLevels, 0, kMapLevelSpotCount);
}

int Map::TicketCount(int kind) const
{
    if (kind < 0 || kind >= kMiniGameKinds)
        return 0;
    // A damaged profile could hold any count; more than this would not fit on the screen anyway.
    return std::clamp(Profile().tickets[kind], 0, kMaxShownTickets);
}

// While the map is leaving for a mini game, that kind shows one ticket fewer. For example, 3
// tickets with the change pending for kind 1 show 2. A count of 0 stays 0.
int Map::ShownTicketCount(int kind) const
{
    const int count = TicketCount(kind);
    return pendingChange == kToBalloonMiniGame + kind && count > 0 ? count - 1 : count;
}

void Map::MarkFinishedAreas()
{
    // Reaching area n sets the finished flag of every area before it. Area 2 sets the first two
    // flags; this code only sets flags and never clears them.
    const int area = app->GetCurrentArea();
    PlayerProfile& profile = Profile();
    for (int i = 0; i < 3; ++i) {
        if (area >= i + 1)
            profile.onceFlags[kFirstAreaFinishedFlag + i] = true;
    }
}

namespace {

// Skipped when there is no resource manager or the group is already loaded. A failed load or a
// failed fetch shows the resource error.
void LoadGroup(GameApp* app, const char* name, bool (*fetch)(ResourceManager&))
{
    ResourceManager* const resources = app->GetResourceManager();
    if (resources == nullptr || resources->HasLoadedGroup(name))
        return;
    if (!resources->LoadGroup(name) || !fetch(*resources))
        app->ShowResourceError(false);
}

// Unloads only groups that are loaded, so `UnloadResourceGroups` can name the game-complete group
// even when it was never loaded.
void UnloadGroup(GameApp* app, const char* name)
{
    ResourceManager* const resources = app->GetResourceManager();
    if (resources != nullptr && resources->HasLoadedGroup(name))
        resources->UnloadGroup(name);
}

}  // namespace

void Map::LoadResourceGroups()
{
    LoadGroup(app, "Map", FetchMapResources);
    if (mode == kGameComplete)
        LoadGroup(app, "GameComplete", FetchGameCompleteResources);
}

void Map::UnloadResourceGroups()
{
    UnloadGroup(app, "Map");
    UnloadGroup(app, "GameComplete");
}

AlphaButton* Map::CreateImageButton(int id, Image* image, int x, int y)
{
    // The hit mask is built from the image's alpha. The button is kept in `imageButtons` so that
    // hover testing finds it.
    AlphaButton* const button = new AlphaButton(id);
    button->SetImage(image, true);
    // The park picture already shows the tent or area; the button is only its hit shape.
    button->Hide();
    button->CreateHitMask();
    button->SetPosition(x, y);
    imageButtons->PushBack(button);
    return button;
}

void Map::CreateTentButtons()
{
    saucerTentButton = CreateImageButton(kSaucerTent, IMAGE_MAP_SMASHING_SAUCER_ALPHA, 291, 167);
    trophyTentButton = CreateImageButton(kTrophyTent, IMAGE_MAP_TROPHY_TENT_ALPHA, 259, 388);
    // Both glows start dark on every visit.
    saucerGlow = 0.0f;
    trophyGlow = 0.0f;
}

void Map::CreateAreaButtons()
{
    struct AreaShape {
        int id;
        Image* image;
        int x;
        int y;
    };
    const AreaShape shapes[3] = {{kBalloonArea, IMAGE_MAP_BALLOON_MASK, 90, 159},
                                 {kCakeArea, IMAGE_MAP_CAKE_MASK, 308, 138},
                                 {kCircusArea, IMAGE_MAP_CIRCUS_MASK, 354, 204}};
    const int currentArea = app->GetCurrentArea();
    for (int i = 0; i < 3; ++i) {
        AlphaButton* const button = CreateImageButton(shapes[i].id, shapes[i].image, shapes[i].x, shapes[i].y);
        // An area is reachable once the current area has got to it or its finished flag is set.
        // With current area 0 and no flags, all three are disabled. With area 1, only the balloon
        // area is enabled unless later flags are set.
        const bool reached = currentArea >= i + 1 || Profile().onceFlags[kFirstAreaFinishedFlag + i];
        if (!reached)
            button->SetDisabled(true);
        areaButtons[i] = button;
    }
}

ButtonWidget* Map::CreateScreenButton(int id, Image* image)
{
    ButtonWidget* const button = new ButtonWidget(id, this);
    SetFramedLooks(button, image, 0, 1, 0);
    button->overAlphaFadeInSpeed = 0.05;
    button->overAlphaFadeOutSpeed = 0.05;
    // The slot is id - 1, so screen button ids start at 1 and must fit inside `screenButtons`.
    screenButtons[id - 1] = button;
    return button;
}

namespace {

void PlaceButton(ButtonWidget* button, int x, int y)
{
    // Sized to one cel of its image, which is also its click area.
    button->Resize(x, y, CelWidth(button->buttonImage), CelHeight(button->buttonImage));
}

}  // namespace

void Map::CreateScreenButtons()
{
    ButtonWidget* const mainMenu = CreateScreenButton(kMainMenuButton, IMAGE_MAIN_MENU_BUTTON);
    const bool done = IsGameDone();
    if (mode == kFirstVisit) {
        PlaceButton(mainMenu, 4, 524);
        ButtonWidget* const play = CreateScreenButton(kPlayGameButton, IMAGE_PLAY_GAME_BUTTON);
        PlaceButton(play, 796 - CelWidth(IMAGE_PLAY_GAME_BUTTON), 524);
    } else if (mode >= kVisit && mode <= kReturn) {
        PlaceButton(mainMenu, 16, 520);
        // The buttons line up leftwards from the right edge.
        ButtonWidget* const rightmost =
            CreateScreenButton(done ? kNewGameButton : kContinueButton,
                               done ? IMAGE_NEW_GAME_BUTTON : IMAGE_CONTINUE_BUTTON);
        // Each button's left edge is the next one's right edge. With the right edge at 784, Mini
        // Games sits directly left of Continue or New Game.
        PlaceButton(rightmost, 784 - CelWidth(rightmost->buttonImage), 520);
        ButtonWidget* const miniGames = CreateScreenButton(kMiniGamesButton, IMAGE_MINI_GAMES_BUTTON);
        PlaceButton(miniGames, rightmost->x - CelWidth(IMAGE_MINI_GAMES_BUTTON), 520);
        // The extra New Game appears only in a plain visit to an unfinished game. When the game is
        // done, the rightmost button is already New Game.
        if (mode == kVisit && !done) {
            ButtonWidget* const newGame = CreateScreenButton(kNewGameButton, IMAGE_NEW_GAME_BUTTON);
            PlaceButton(newGame, miniGames->x - CelWidth(IMAGE_NEW_GAME_BUTTON), 520);
        }
    } else if (mode == kEndless) {
        PlaceButton(mainMenu, 16, 524);
    } else {
        // Game complete: Main Menu exists without a place or a size, so it is neither seen nor
        // clicked; the celebration shows Continue when it is over.
        ButtonWidget* const next = CreateScreenButton(kContinueButton, IMAGE_CONTINUE_BUTTON);
        PlaceButton(next, 400 - CelWidth(IMAGE_CONTINUE_BUTTON) / 2, 520);
        next->managerDraws = false;
        next->SetDisabled(true);
        next->SetVisible(false);
    }
}

void Map::CreateDifficultyBoxes()
{
    struct BoxPlace {
        int x;
        int labelWidth;
    };
    const BoxPlace places[3] = {{214, 66}, {346, 60}, {467, 64}};
    Image* const image = IMAGE_DIALOG_CHECKBOX;
    for (int i = 0; i < 3; ++i) {
        // The checkbox ids run in order from `kEasyBox`, so `OnCheckboxChanged` recovers the
        // difficulty as id - kEasyBox.
        Checkbox* const box = new Checkbox(image, image, kEasyBox + i, this);
        if (image != nullptr) {
            // Cel 0 is drawn unchecked and cel 1 checked.
            box->uncheckedRect = image->GetCelRect(0);
            box->checkedRect = image->GetCelRect(1);
        }
        box->SetDisabled(false);
        box->SetHandCursor(false);
        // The picture label beside the box belongs to its click area.
        box->Resize(places[i].x, 552, CelWidth(image) + places[i].labelWidth, CelHeight(image));
        difficultyBoxes[i] = box;
    }
    CheckDifficultyBox();
}

void Map::CreateRoutes()
{
    // Route i belongs to the area whose id is kBalloonArea + i, which `RouteOfHoveredArea` relies
    // on.
    AddJoinedSegments(*routes[0], kBalloonRoute);
    AddJoinedSegments(*routes[1], kCakeRoute);
    AddJoinedSegments(*routes[2], kCircusRoute);
    // The tail is appended to the circus route, so its length counts in that route's fractions. A
    // random fraction can therefore place a sparkle on the detached piece.
    AddJoinedSegments(*routes[2], kCircusTail);
    for (MapRoute* route : routes)
        MapPath::ComputeFractions(*route);
}

void Map::CreateSparkleAnimation()
{
    StartBlingSparkle(*sparkleAnimation, 6);
}

void Map::CountVisit()
{
    // Only plain visits and returns after a won or lost level count toward
    // `mapVisitsSinceContest`.
    if (mode == kVisit || mode == kLevelWon || mode == kLevelLost)
        ++Profile().mapVisitsSinceContest;
}

// ---- widget tree ----

void Map::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    AddOwnedWidgets(widgetManager, screenButtons);
    // The difficulty boxes go to the manager only in endless mode, which is the only mode that
    // creates them.
    if (mode == kEndless)
        AddOwnedWidgets(widgetManager, difficultyBoxes);
}

void Map::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    RemoveOwnedWidgets(widgetManager, screenButtons);
    RemoveOwnedWidgets(widgetManager, difficultyBoxes);
    RemoveOwnedWidgets(widgetManager, miniGameButtons);
}

void Map::RemoveFromScreen()
{
    // Takes the map and each owned widget off the screen. The application's map slot is cleared
    // only if it still points at this map.
    TakeOffScreen(app, this);
    for (ButtonWidget*& button : screenButtons)
        TakeOwnedOffScreen(app, button);
    for (Checkbox*& box : difficultyBoxes)
        TakeOwnedOffScreen(app, box);
    for (ButtonWidget*& button : miniGameButtons)
        TakeOwnedOffScreen(app, button);
    if (app->map == this)
        app->map = nullptr;
}

// ---- pausing ----

void Map::Pause()
{
    // Pauses nest: each `Pause` needs one `Resume`. `Resume` never lets the count go below zero.
    ++pauseCount;
    MarkDirty();
}

void Map::Resume()
{
    if (pauseCount > 0)
        --pauseCount;
    MarkDirty();
}

// ---- per tick ----

void Map::Update()
{
    // The base update runs even while paused, so the child widgets keep updating.
    Widget::Update();
    if (pauseCount > 0)
        return;
    UpdateRouteSparkle();
    if (mode == kEndless)
        UpdateLogoAlpha();
    UpdateHostBalloon();
    ++tickCount;
    UpdateTentGlows();
    // Every 25th tick there is a one-in-four chance, so about one ambient sparkle per 100 ticks.
    // It happens only with the panel closed and before night falls.
    if (panelState == kPanelClosed && mode < kNightFalls && tickCount % kAmbientSparkleInterval == 0 &&
        CRand() % 4 == 0)
        AddAmbientSparkle();
    UpdatePulse();
    UpdateCelebration();
    particles->Update();
    MarkDirty();
}

MapRoute* Map::RouteOfHoveredArea() const
{
    if (hoveredImageButton == nullptr)
        return nullptr;
    // Tents have ids outside the three area ids and give no route. Area buttons exist only in
    // endless mode, so only there can a route be returned.
    const int area = hoveredImageButton->id - kBalloonArea;
    return area >= 0 && area < 3 ? routes[area] : nullptr;
}

void Map::UpdateRouteSparkle()
{
    const MapRoute* const route = RouteOfHoveredArea();
    if (route == nullptr)
        return;
    // A uniform fraction of the route's total length, so longer segments get more sparkles.
    const float t = RandomFloat(1.0f);
    float px = 0.0f;
    float py = 0.0f;
    MapPath::PointAt(*route, t, &px, &py);
    Image* const image = CRand() % 2 == 0 ? IMAGE_STAR_4 : IMAGE_STAR_4_SHARP;
    const float offsetX = RandomFloat(8.0f);
    const float offsetY = RandomFloat(8.0f);
    MovingFadingParticle* const sparkle = new MovingFadingParticle(
        image, px + offsetX - 4.0f - CelWidth(image) / 2, py + offsetY - 4.0f - CelHeight(image) / 2);
    // Each velocity component falls in −0.25 to 0.25. The start velocity blends toward the end
    // velocity at 0.01 per step.
    const float vx = RandomFloat(0.5f) - 0.25f;
    const float vy = RandomFloat(0.5f) - 0.25f;
    const float endVx = RandomFloat(0.5f) - 0.25f;
    const float endVy = RandomFloat(0.5f) - 0.25f;
    sparkle->SetVelocity(vx, vy);
    sparkle->SetEndVelocity(endVx, endVy);
    sparkle->SetVelocityBlendRate(0.01f);
    sparkle->cel = CRand() % 4;
    // Green runs from 200 to 255, so sparkles range from orange to pale yellow.
    const int green = 200 + CRand() % 56;
    sparkle->SetColor(Color(255, green, 128));
    sparkle->SetFadeSpeed(6);
    sparkle->SetFadeIn(true);
    sparkle->SetAdditive(true);
    particles->AddBehind(sparkle);
}

void Map::UpdateLogoAlpha()
{
    // Falls 0.025 per tick while a route is hovered and rises 0.01 otherwise. The drop from 1 to
    // 0.25 takes 30 ticks; the rise back takes 75.
    if (RouteOfHoveredArea() != nullptr) {
        if (logoAlpha > kLogoFloor)
            logoAlpha = std::max(logoAlpha - 0.025f, kLogoFloor);
    } else {
        logoAlpha = std::min(logoAlpha + 0.01f, 1.0f);
    }
}

void Map::UpdateHostBalloon()
{
    // Only a balloon that reports `kVanished` is removed. Its id goes to `OnHostBalloonGone`
    // before deletion, and then the screen buttons are re-enabled.
    if (hostBalloon == nullptr || hostBalloon->Update() != TextBalloon::kVanished)
        return;
    const int id = hostBalloon->GetId();
    OnHostBalloonGone(id);
    delete hostBalloon;
    hostBalloon = nullptr;
    SetScreenButtonsEnabled(true);
}

void Map::SetScreenButtonsEnabled(bool enabled)
{
    for (ButtonWidget* button : screenButtons) {
        // The celebration's Continue stays out of reach until its fade has ended.
        if (button == nullptr || (enabled && button->id == kContinueButton && mode >= kGameComplete &&
                                  mode < kCelebrationDone))
            continue;
        button->SetDisabled(!enabled);
    }
}

namespace {

float StepGlow(float glow, const AlphaButton* tent)
{
    // A hovered tent brightens by one step, capped at 1; any other state dims it, floored at 0.
    if (tent != nullptr && tent->GetState() == AlphaButton::STATE_HOVERED)
        return std::min(glow + kGlowStep, 1.0f);
    return std::max(glow - kGlowStep, 0.0f);
}

}  // namespace

void Map::UpdateTentGlows()
{
    saucerGlow = StepGlow(saucerGlow, saucerTentButton);
    trophyGlow = StepGlow(trophyGlow, trophyTentButton);
}

void Map::AddAmbientSparkle()
{
    // Ambient sparkles appear within a fixed band above the park, with x starting at 330 and y
    // starting at 43.
    const float x = RandomFloat(215.0f) + 330.0f;
    const int y = RandomInt(46) + 43;
    particles->Add(new AnimationParticle(x, static_cast<float>(y), *sparkleAnimation));
}

void Map::UpdatePulse()
{
    pulse.Advance(8, 4);
}

void Map::UpdateFraction(float fraction)
{
    Widget::UpdateFraction(fraction);
    // A paused map freezes the info box and the panel fades.
    if (pauseCount > 0)
        return;
    if (infoBoxAppearance < 1.0f)
        infoBoxAppearance = std::min(infoBoxAppearance + fraction * kInfoBoxRate, 1.0f);
    UpdatePanelFades();
}

// ---- drawing ----

void Map::Draw(Graphics* g)
{
    // Paint order is the back picture, the hover glows, the level spots, the labels and info box,
    // the tent signs, and the tickets. Then come the celebration, the particles, the letters and
    // the balloon, with the pause look last.
    DrawImage(g, IMAGE_MAP, 0, 0);
    DrawAreaGlow(g);
    DrawLevelSpots(g);
    if (mode == kEndless)
        DrawDifficultyLabels(g);
    if (mode >= kVisit && mode <= kEndless)
        DrawInfoBox(g);
    DrawTentSign(g, saucerGlow, IMAGE_MAP_SMASHING_SAUCER_GLOW, 308, 258, IMAGE_MAP_SMASHING_SAUCER_SIGN, 387.5f,
                 283.5f);
    DrawTentSign(g, trophyGlow, IMAGE_MAP_TROPHY_TENT_GLOW, 276, 421, IMAGE_MAP_TROPHY_TENT_SIGN, 351.5f, 446.5f);
    if (mode == kEndless)
        DrawImage(g, IMAGE_MAP_START_SMASH_MANIA, 604, 556);
    DrawSmallTickets(g);
    DrawCelebration(g);
    // While the panel is in any state but closed, the particles are not drawn here. The panel is
    // drawn in `DrawOverlay` at the deferred priority instead.
    if (panelState != kPanelClosed)
        DeferOverlay(kPanelOverlayPriority);
    else
        particles->Draw(g);
    if (mode >= kFireworks)
        DrawLetters(g);
    if (hostBalloon != nullptr)
        hostBalloon->Draw(g);
    DrawPauseLook(g);
}

void Map::DrawAreaGlow(Graphics* g)
{
    if (hoveredImageButton == nullptr)
        return;
    switch (hoveredImageButton->id) {
    case kBalloonArea:
        DrawImage(g, IMAGE_MAP_BALLOON_GLOW, 75, 151);
        break;
    case kCakeArea:
        DrawImage(g, IMAGE_MAP_CAKE_GLOW, 301, 130);
        break;
    case kCircusArea:
        DrawImage(g, IMAGE_MAP_CIRCUS_GLOW, 330, 192);
        break;
    default:
        break;
    }
}

void Map::DrawDifficultyLabels(Graphics* g)
{
    if (IMAGE_MAP_DIFFICULTY != nullptr)
        DrawImage(g, IMAGE_MAP_DIFFICULTY, 400 - IMAGE_MAP_DIFFICULTY->width / 2, 524);
    Image* const labels[3] = {IMAGE_MAP_EASY, IMAGE_MAP_NORMAL, IMAGE_MAP_HARD};
    for (int i = 0; i < 3; ++i) {
        const Checkbox* const box = difficultyBoxes[i];
        if (box != nullptr)
            DrawImage(g, labels[i], box->x + 41, box->y + 5);
    }
}

void Map::DrawTentSign(Graphics* g, float glow, Image* glowImage, int glowX, int glowY, Image* sign, float signX,
                       float signY)
{
    if (glow <= 0.0f)
        return;
    g->SetColorizeImages(true);
    // The glow's alpha follows an eased curve of the 0–1 glow value.
    g->SetColor(Color(255, 255, 255, static_cast<int>(EaseOutRise(glow) * 255.0f)));
    DrawImage(g, glowImage, glowX, glowY);
    g->SetColorizeImages(false);
    if (sign == nullptr)
        return;
    // At full glow the sign shrinks to 89.5% of its size, drawn by a transform around the given
    // centre.
    const float scale = 1.0f - 0.105f * EaseOutFall(glow);
    Transform2D transform;
    transform.Scale(scale, scale);
    g->DrawImageTransformF(sign, transform, signX, signY);
}

void Map::DrawSmallTickets(Graphics* g)
{
    const ButtonWidget* const miniGames = ScreenButton(kMiniGamesButton);
    // In a normal visit New Game stands where the tickets would go.
    if (miniGames == nullptr || (mode == kVisit && !IsGameDone()))
        return;
    const int bx = miniGames->x;
    const int y = miniGames->y + 27;
    const int lb = TicketCount(0);
    const int kb = TicketCount(1);
    const int cb = TicketCount(2);
    // Each ticket sits 6 pixels from the next, with a 16-pixel gap after each non-empty kind. For
    // example, with Mini Games at x 500 and counts circus 2, cake 1, balloon 0, circus starts at
    // 464, cake at 442 and balloon at 426.
    const int circusStart = bx - 6 * cb - 24;
    const int cakeStart = bx - 6 * cb - 6 * kb - 24 - (cb > 0 ? 16 : 0);
    const int balloonStart = bx - 6 * (cb + kb + lb + 4) - 16 * ((cb > 0 ? 1 : 0) + (kb > 0 ? 1 : 0));
    struct Row {
        int kind;
        int count;
        int start;
    };
    const Row rows[3] = {{2, cb, circusStart}, {1, kb, cakeStart}, {0, lb, balloonStart}};
    g->SetColorizeImages(true);
    for (const Row& row : rows) {
        // Tickets are drawn from the last to the first. Only the first of each row is at full
        // alpha; the others are half-transparent.
        for (int i = row.count - 1; i >= 0; --i) {
            // Hides the same ticket that `ShownTicketCount` leaves out while the map is leaving
            // for that mini game.
            if (i == 0 && pendingChange == kToBalloonMiniGame + row.kind)
                continue;
            g->SetColor(Color(255, 255, 255, i == 0 ? 255 : 128));
            DrawCel(g, IMAGE_SMALL_MG_TICKETS, row.start + 6 * i, y, row.kind);
        }
    }
    g->SetColorizeImages(false);
}

void Map::DrawPauseLook(Graphics* g)
{
    // The dim cover and the paused picture show only while the application is inactive, with at
    // most one pause and no panel.
    if (pauseCount > 1 || app->mActive || panelState != kPanelClosed)
        return;
    g->SetColor(Color(32, 32, 64, 128));
    g->FillRect(0, 0, width, height);
    if (IMAGE_PAUSED != nullptr)
        DrawImage(g, IMAGE_PAUSED, 400 - IMAGE_PAUSED->width / 2, 300 - IMAGE_PAUSED->height / 2);
}

void Map::DrawOverlay(Graphics* g) { DrawMiniGamePanel(g); }

// ---- mouse ----

void Map::HoverImageButtonAt(int mouseX, int mouseY)
{
    hoveredImageButton = HoverAlphaButtonAt(*imageButtons, hoveredImageButton, mouseX, mouseY);
}

// Only the maps of the quest have level spots to point at.
void Map::HoverSpotAt(int mouseX, int mouseY)
{
    if (mode <= kReturn)
        hoveredSpot = FindLevelSpotAt(mouseX, mouseY);
}

void Map::MouseMove(int mouseX, int mouseY)
{
    Widget::MouseMove(mouseX, mouseY);
    // An open panel or a pause swallows hover changes. While the host balloon is shown, it takes
    // all mouse moves.
    if (panelState != kPanelClosed || pauseCount > 0)
        return;
    if (hostBalloon != nullptr) {
        hostBalloon->MouseMove(mouseX, mouseY);
        return;
    }
    HoverSpotAt(mouseX, mouseY);
    HoverImageButtonAt(mouseX, mouseY);
}

void Map::MouseDown(int mouseX, int mouseY, int clickCode)
{
    Widget::MouseDown(mouseX, mouseY, clickCode);
    if (panelState != kPanelClosed) {
        // Any click closes a fully open panel. While the panel is fading, the click does nothing.
        if (panelState == kPanelOpen)
            StartClosingPanel(true);
        return;
    }
    if (hostBalloon != nullptr) {
        hostBalloon->MouseDown();
        return;
    }
    // Spot presses are recorded only in the quest visit modes, and only while no screen change is
    // pending.
    if (mode >= kVisit && mode <= kReturn && pendingChange == kNoChange)
        pressedSpot = hoveredSpot;
    if (hoveredImageButton != nullptr) {
        pressedImageButton = hoveredImageButton;
        PlaySound(SOUND_BUTTON);
    }
}

void Map::MouseDrag(int mouseX, int mouseY)
{
    Widget::MouseDrag(mouseX, mouseY);
    if (panelState != kPanelClosed)
        return;
    if (hostBalloon != nullptr) {
        hostBalloon->MouseDrag(mouseX, mouseY);
        return;
    }
    HoverSpotAt(mouseX, mouseY);
    if (pressedImageButton != nullptr)
        hoveredImageButton = TrackPressedButton(pressedImageButton, mouseX, mouseY);
}

void Map::MouseUpAt(int mouseX, int mouseY)
{
    Widget::MouseUpAt(mouseX, mouseY);
    if (panelState != kPanelClosed)
        return;
    if (hostBalloon != nullptr) {
        // Any answer from the balloon hides it. `UpdateHostBalloon` removes it once it reports
        // that it has vanished.
        if (hostBalloon->MouseUp(mouseX, mouseY) != TextBalloon::kNoAnswer)
            hostBalloon->Hide();
        return;
    }
    ClickLevelSpot();
    // A spot drawn over a tent's hit area is what the player clicked there: the tent does not take the
    // same click over and send the player elsewhere.
    if (pendingChange == kNoChange && pressedImageButton != nullptr && pressedImageButton == hoveredImageButton)
        ClickImageButton(pressedImageButton->id);
    ReleaseAlphaButton(hoveredImageButton, pressedImageButton);
    // Re-runs hover after the release so the glows and the hovered spot match the pointer again.
    MouseMove(mouseX, mouseY);
}

void Map::ClickLevelSpot()
{
    // A spot counts only when it is both pressed and released over, and never on the first visit.
    // Any miss clears the press.
    if (hoveredSpot < 0 || hoveredSpot != pressedSpot || mode == kFirstVisit) {
        pressedSpot = -1;
        return;
    }
    // The spot numbered the completed-level count is the next level; any lower spot is a replay.
    // With 3 levels done, spot 3 continues and spot 1 replays.
    LeaveFor(hoveredSpot == CompletedLevels() ? kToNextLevel : kToReplay);
}

void Map::ClickImageButton(int id)
{
    switch (id) {
    case kSaucerTent:
        // The saucer tent leads to the contest only from `kContestOpensAtLevel` completed levels
        // on; before that the map says that it is closed.
        if (CompletedLevels() >= kContestOpensAtLevel)
            LeaveFor(kToContest);
        else
            SayContestClosed();
        break;
    case kTrophyTent:
        LeaveFor(kToTrophyTent);
        break;
    case kBalloonArea:
    case kCakeArea:
    case kCircusArea:
        // The area ids and their change ids are both consecutive, so the offset from
        // `kBalloonArea` picks the matching change.
        LeaveFor(kToBalloonArea + (id - kBalloonArea));
        break;
    default:
        break;
    }
}

// ---- keys, buttons, boxes, dialogs ----

bool Map::IsWipeRunning() const
{
    // True while a change of screen is pending or the application's transition is still moving,
    // which blocks keyboard choices.
    return pendingChange != kNoChange || (app->transition != nullptr && !app->transition->IsIdle());
}

void Map::KeyChar(wchar_t character)
{
    // The host balloon takes keys even while paused or during a wipe.
    if (hostBalloon != nullptr) {
        if (hostBalloon->KeyDown(character) != TextBalloon::kNoAnswer)
            hostBalloon->Hide();
        return;
    }
    if (pauseCount > 0 || IsWipeRunning())
        return;
    if (character != kKeyEscape && character != kKeyEnter)
        return;
    if (panelState != kPanelClosed) {
        if (panelState == kPanelOpen)
            StartClosingPanel(false);
        return;
    }
    // Escape returns to the main menu in every mode up to endless. Enter continues only in the
    // quest visit modes, and only when a Continue button exists.
    if (character == kKeyEscape) {
        if (mode <= kEndless)
            LeaveFor(kToMainMenu);
    } else if (mode >= kVisit && mode <= kReturn && ScreenButton(kContinueButton) != nullptr) {
        LeaveFor(kToNextLevel);
    }
}

void Map::OnButtonClick(int id)
{
    // Buttons are ignored while a dialog or another pause is active.
    if (pauseCount > 0)
        return;
    switch (id) {
    case kMainMenuButton:
        LeaveFor(kToMainMenu);
        break;
    case kPlayGameButton:
        OpenDifficultyDialog();
        break;
    case kContinueButton:
        LeaveFor(kToNextLevel);
        break;
    case kNewGameButton:
        OpenNewGameDialog();
        break;
    case kMiniGamesButton:
        OpenMiniGamePanel();
        break;
    case kBalloonMiniGameButton:
    case kCakeMiniGameButton:
    case kCircusMiniGameButton:
        // The three mini-game button ids are consecutive, so the offset is the ticket kind.
        ChooseMiniGame(id - kBalloonMiniGameButton);
        break;
    default:
        break;
    }
}

void Map::ShowDialog(Dialog* dialog)
{
    // The pause taken here is undone by the `Resume` in `OnStandardDialogClosed`.
    Pause();
    app->AddDialog(dialog);
    if (app->widgetManager != nullptr)
        app->widgetManager->SetFocus(dialog);
}

void Map::OpenDifficultyDialog() { ShowDialog(new DifficultyDialog(this, this)); }

void Map::OpenNewGameDialog()
{
    ShowDialog(new StandardDialog(kNewGameDialogId, this, this, true, L"New Game",
                                  L"Your progress will be lost. Do you really want to start a new game?", L"Yes",
                                  L"No", true));
}

void Map::OnStandardDialogClosed(Dialog* dialog, int result)
{
    // Resumes before the null check so that every pause from `ShowDialog` is balanced.
    Resume();
    if (dialog == nullptr)
        return;
    if (dialog->dialogId == kNewGameDialogId) {
        if (result == 1)
            LeaveFor(kToNewGame);
    } else if (dialog->dialogId == kDifficultyDialogId) {
        // Results 0 and 1 are kept; any other result becomes 2.
        difficulty = result == 0 || result == 1 ? result : 2;
        app->SetDifficulty(difficulty);
        LeaveFor(kToFirstLevel);
    }
}

void Map::OnCheckboxChanged(int id, bool)
{
    // The checked flag is ignored: a click always makes its box the choice, so clicking the
    // checked box leaves it checked.
    if (id < kEasyBox || id > kHardBox)
        return;
    const int chosen = id - kEasyBox;
    // The click sound plays only when the choice actually changes.
    if (chosen != difficulty)
        PlaySound(SOUND_CHECKBOX);
    difficulty = chosen;
    app->smashManiaDifficulty = chosen;
    CheckDifficultyBox();
}

void Map::CheckDifficultyBox()
{
    for (Checkbox* box : difficultyBoxes) {
        if (box != nullptr) {
            box->checked = false;
            box->MarkDirty();
        }
    }
    // Clears every box and then checks one. An out-of-range difficulty shows as the nearest box;
    // 5, for example, shows hard.
    const int shown = std::clamp(difficulty, 0, 2);
    if (difficultyBoxes[shown] != nullptr)
        difficultyBoxes[shown]->checked = true;
}

void Map::PlaySound(int soundId) const
{
    // Without a sound player, sounds are silently skipped.
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(soundId, 0);
}

}  // namespace Vorn
