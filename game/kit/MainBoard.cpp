/*
 * Runs one level or endless game of a board from opening to leaving: it picks and checks the level
 * index, reads and rejects level files, sets up the HUD, banners and menu button, and steps
 * combos, score pop-ups, floor pickups, the fast bonus and the stock selector. The end of a level
 * moves through three stages in order: CheckLevelOver starts the result, ActOnResult sets exitCode
 * and starts a wipe through CloseScreen, and OnTransitionCovered then does the profile
 * bookkeeping, removes the board and shows the next screen. Pause and Resume are counted and must
 * match; menus and tutorials pause, and OnStandardDialogClosed resumes. All player state is read
 * and written through the host's KitProfile, so HostProfile may only be used while a player is
 * chosen.
 */
#include "game/kit/MainBoard.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/app/VornAppBase.h"
#include "engine/resources/ResourceManager.h"
#include "engine/util/Buffer.h"
#include "engine/util/Common.h"
#include "engine/graphics/Graphics.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/BoardSupport.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/KitHost.h"
#include "game/kit/Particles.h"
#include "game/kit/Pickup.h"
#include "game/kit/PopupSteps.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"
#include "game/kit/TutorialMarks.h"

namespace Vorn {

namespace {

// The y the ready banner starts at. It is used both when the level-start dialog closes and when
// the wipe ends with no dialog to show.
constexpr int kReadyBannerY = 240;
// A full turn in radians, for the random direction of the fast bonus sparkle.
constexpr float kTwoPi = 6.2831855f;

}  // namespace

// Only stores its arguments. The HUD, the menu button and the banners' particle lists are set up
// later by SetUpFrame.
MainBoard::MainBoard(GameApp* application, KitHost* kitHost, bool endlessGame, int difficulty)
    : app(application), host(kitHost), endless(endlessGame), endlessDifficulty(difficulty)
{
}

// The board owns the HUD and both particle lists. The buttons are not freed here; ReleaseFrame
// deletes them.
MainBoard::~MainBoard()
{
    delete hud;
    hud = nullptr;
    delete hudParticles;
    hudParticles = nullptr;
    delete effectParticles;
    effectParticles = nullptr;
}

// ---- opening ----

int MainBoard::ChooseLevelIndex(KitHost* kitHost, bool replay, int level, bool endless, int endlessFile)
{
    // In an endless game the file number is used whatever else is asked. A replay keeps the level
    // it was given. Otherwise the count of completed levels is the next level, e.g. 5 completed
    // opens index 5; with no host or profile the given level is used.
    if (endless)
        return endlessFile;
    if (replay)
        return level;
    KitProfile* const profile = kitHost != nullptr ? kitHost->KitCurrentProfile() : nullptr;
    return profile != nullptr ? profile->CompletedLevels() : level;
}

bool MainBoard::IsOpenableIndex(const char* boardName, bool endless, int index)
{
    // Endless indices are not range-checked here. A level index must lie in 0..kLevelCount - 1, so
    // 74 is refused and only logged.
    if (endless || (index >= 0 && index < kLevelCount))
        return true;
    DebugOutput(StrFormat("%s: there is no level %d\n", boardName, index));
    return false;
}

bool MainBoard::ReadLevelFile(VornAppBase* application, const std::string& path, Buffer& buffer, std::string& problem)
{
    // A null application is reported as an unreadable file, so the caller gets a single problem
    // text for both cases.
    if (application == nullptr || !application->ReadBufferFromFile(path, buffer, false)) {
        problem = "the file cannot be read";
        return false;
    }
    return true;
}

std::string MainBoard::MissingLevelRowMessage(int index)
{
    // The index is 0-based but the message counts from 1, so index 0 reads as "Level 1".
    return StrFormat("Level %d is missing from the level table \"data/levels.dat\" and cannot be played.\n\nPlease "
                     "reinstall the game.",
                     index + 1);
}

std::string MainBoard::DamagedLevelMessage(const std::string& path, const std::string& problem)
{
    return StrFormat("The level file \"%s\" is damaged and cannot be played (%s).\n\nPlease reinstall the game.",
                     path.c_str(), problem.c_str());
}

void MainBoard::TellLevelRefused(VornAppBase* application, const char* boardName, const std::string& message)
{
    // The same text goes to the debug log and to a message box. application is dereferenced
    // without a check, so the caller must pass a live one.
    DebugOutput(std::string(boardName) + ": " + message + "\n");
    application->MsgBoxA(message, "Zingaroo", 0);
}

// Returns the manager only when it loaded the group in this call. It returns null both when there
// is no manager and when the group was already loaded, so null here does not mean failure.
ResourceManager* MainBoard::LoadResourceGroup(const char* group)
{
    ResourceManager* const resources = host->KitApp()->GetResourceManager();
    if (resources == nullptr || resources->HasLoadedGroup(group))
        return nullptr;
    resources->LoadGroup(group);
    return resources;
}

void MainBoard::SetUpFrame(int menuButtonId, ParticleList* bannerParticles, int trophyGameKind)
{
    CreateMenuButton(menuButtonId);
    hud = new BoardHud();
    hud->SetParticleList(hudParticles);
    hud->SetBoard(this);
    readyBanner.SetParticleList(bannerParticles);
    // All four goal banners, the ready banner, the trophy notice and the time's-up sign draw into
    // the same banner particle list.
    for (GoalBanner* banner : {&goalBanner, &expertBanner, &maxBanner, &hiscoreBanner})
        banner->SetParticleList(bannerParticles);
    trophyNotice.SetParticleList(bannerParticles);
    trophyNotice.gameKind = trophyGameKind;
    timesUpSign.SetParticleList(bannerParticles);
    result.owner = this;
    result.replay = replay;
}

void MainBoard::ReleaseFrame(const char* resourceGroup)
{
    // tearingDown is set first, so OnBonusAppeared shows no tutorial while the board is being
    // dismantled.
    tearingDown = true;
    ForgetDialogsAndTransition();
    BoardSupport::DeleteAll(buttons);
    // All three pointers pointed into buttons, which has just been deleted.
    menuButton = hoveredButton = pressedButton = nullptr;
    // On a retry or a move to the next level, the group pictures and the resource group stay
    // loaded. Only other exits release them.
    if (exitCode == kExitRetry || exitCode == kExitNextLevel || app == nullptr)
        return;
    ForgetGroupPictures();
    ResourceManager* const resources = host->KitApp()->GetResourceManager();
    if (resources != nullptr && resources->HasLoadedGroup(resourceGroup))
        resources->UnloadGroup(resourceGroup);
}

void MainBoard::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    // The result's retry and map buttons are taken out of the manager together with the board, but
    // only when the result is showing and both buttons exist. They are not deleted here;
    // OnTransitionCovered defers their deletion.
    if (!result.active || result.retryButton == nullptr || result.mapButton == nullptr)
        return;
    if (widgetManager != nullptr) {
        widgetManager->RemoveWidget(result.retryButton);
        widgetManager->RemoveWidget(result.mapButton);
    }
}

void MainBoard::OnStandardDialogClosed(Dialog* dialog, int resultValue)
{
    // A null dialog gets id -1, which matches none of the board's dialog ids.
    const int id = dialog != nullptr ? dialog->dialogId : -1;
    // Closing the level-start dialog starts the ready banner unless another won-stock tutorial
    // replaces it. Those tutorials reuse kLevelStartDialogId, so they chain one after another
    // until none is left unseen.
    if (id == kLevelStartDialogId) {
        if (endless || !ShowNextWonStockPopup())
            readyBanner.Start(kReadyBannerY);
    } else if (resultValue == 1 && exitCode == 0) {
        // Once the level is ending its wipe decides where the player goes (a won level stays won).
        exitCode = kExitToMap;
        CloseScreen(kExitToMap, 0);
        FadeSongOut(0.02);
    }
    // Matches the Pause taken when the menu or the tutorial opened.
    Resume(false);
}

// Earlier flags take precedence. Super shooting gives 35, auto shooting 25, then a stocked super
// 35, a large stock 25, and otherwise 18. For example, autoShooting together with superStock gives
// 25.
float MainBoard::ShotReach(bool superShooting, bool autoShooting, bool superStock, bool largeStock)
{
    if (superShooting)
        return 35.0f;
    if (autoShooting)
        return 25.0f;
    if (superStock)
        return 35.0f;
    return largeStock ? 25.0f : 18.0f;
}

// hint moves toward 1 by rise while shown and toward 0 by fall otherwise, clamped to 0..1. phase
// advances 0.05 on every call, shown or not, and wraps at a full turn.
void MainBoard::FadeHint(bool shown, float rise, float fall, float& hint, float& phase)
{
    if (shown)
        hint = std::min(hint + rise, 1.0f);
    else
        hint = std::max(hint - fall, 0.0f);
    phase = std::fmod(phase + 0.05f, BoardSupport::kTwoPi);
}

namespace {

// One row per combo announcement: its sound, the pitch step, the text image, the burst image and
// the burst colour.
struct ComboTier {
    int* sound;
    int pitch;  // -1: played unpitched
    Image** text;
    Image** effect;
    Color colour;
};

// The table is built once. Out-of-range tiers are clamped, so any tier above 3 gets the last row.
const ComboTier& TierOf(int tier)
{
    static const ComboTier kTiers[4] = {
        {&SOUND_SCORE_PLUS, 0, &IMAGE_GW_NICE, &IMAGE_GW_NICE_EFFECT, Color(255, 200, 64)},
        {&SOUND_SCORE_PLUS, 1, &IMAGE_GW_PERFECT, &IMAGE_GW_PERFECT_EFFECT, Color(64, 255, 64)},
        {&SOUND_SCORE_PLUS, 2, &IMAGE_GW_EXCELLENT, &IMAGE_GW_EXCELLENT_EFFECT, Color(64, 64, 255)},
        {&SOUND_MAGNIFICENT, -1, &IMAGE_GW_STAR_BLATZER, &IMAGE_GW_STAR_BLATZER_EFFECT, Color(255, 64, 255)},
    };
    return kTiers[std::clamp(tier, 0, 3)];
}

}  // namespace

// A hit within comboWindow ticks of the previous one extends the chain, and the first extension
// jumps from 0 to 2 to count the earlier hit. Points are multiplied by the combo unless
// fixedPoints is set, e.g. combo 3 triples them. Every third step is announced. Returns how far to
// raise the caller's pop-up: half the announcement's height, or 0.
float MainBoard::StepCombo(int& points, float x, float y, bool breaksCombo, bool fixedPoints)
{
    float raise = 0.0f;
    if (ticksSinceHit < comboWindow && !breaksCombo) {
        combo = combo == 0 ? 2 : combo + 1;
        if (!fixedPoints)
            points *= combo;
        if (combo % 3 == 0)
            AnnounceCombo(x, y, raise);
    } else {
        combo = 0;
    }
    return raise;
}

void MainBoard::AnnounceCombo(float x, float y, float& raise)
{
    // Combos 3, 6, 9 and 12 map to tiers 0, 1, 2 and 3.
    const int tier = (combo - 1) / 3;
    const ComboTier& announced = TierOf(tier);
    if (announced.pitch >= 0)
        BoardSupport::PlayPitched(host, *announced.sound, announced.pitch);
    else
        PlaySound(*announced.sound);
    Image* const text = *announced.text;
    // Passing kind tier + 1 makes AddImagePopup use pulse rows 1..4 and give the pop-up a burst.
    AddImagePopup(tier + 1, text, x, y - 70.0f, 0, announced.colour, *announced.effect);
    raise = static_cast<float>(BoardSupport::Height(text) / 2);
    // On the fourth tier the combo star is launched either before or after the bonus pop-up, as
    // ComboStarAfterBonus decides.
    const bool fourth = tier >= 3;
    if (fourth && !ComboStarAfterBonus())
        LaunchComboStar(x, y);
    // The bonus grows with the chain: combo 6 adds a pop-up of 200 that is credited to the score.
    AddScorePopup(combo / 3 * 100, x, y - 15.0f, 10, true);
    if (fourth) {
        if (ComboStarAfterBonus())
            LaunchComboStar(x, y);
        // The fourth tier restarts the chain, so a combo never goes past 12.
        combo = 0;
    }
}

// While an overlay is up, every press is swallowed. A hovered button becomes the pressed one; a
// press anywhere else skips the result's counting.
bool MainBoard::OverlayTakesPress(bool overlay)
{
    if (!overlay)
        return false;
    if (hoveredButton != nullptr)
        pressedButton = hoveredButton;
    else if (result.active)
        result.SkipCounting();
    return true;
}

void MainBoard::ReleasePressedButton(int menuButtonId, int menuDialogId, bool opensMenu)
{
    // The menu opens only when the press and the release land on the same button. That button is
    // set back to normal even when it opened nothing.
    if (opensMenu && pressedButton != nullptr && pressedButton == hoveredButton) {
        if (pressedButton->id == menuButtonId)
            OpenMenu(menuDialogId);
        pressedButton->SetState(AlphaButton::STATE_NORMAL);
    }
    hoveredButton = nullptr;
    pressedButton = nullptr;
}

// ---- the tick ----

bool MainBoard::StartTick()
{
    // The widget update, the HUD step and the pause cooldown run even while paused. The return
    // value tells the caller whether the game's own step may run.
    Widget::Update();
    TickFrame();
    if (pause.StepCooldown())
        MarkDirty();
    return !IsPaused();
}

void MainBoard::TickBonusRain()
{
    // Confetti falls on about one tick in four until the rain runs out.
    if (bonusRainTicks <= 0)
        return;
    --bonusRainTicks;
    if (CRand() % 4 == 0)
        SpawnConfetti(FrameParticles());
}

void MainBoard::TickStarBursts()
{
    // One burst fires every 30 ticks. The spot index is the number still pending after the
    // decrement, so with 3 pending the spots come as 2, 1, 0.
    if (pendingStarBursts <= 0)
        return;
    if (--starBurstTimer > 0)
        return;
    --pendingStarBursts;
    const SplinePoint spot = StarBurstSpot(pendingStarBursts);
    FrameParticles()->AddFallingBurst(spot.x, spot.y, IMAGE_STAR_4, 32, 1.0f, 0.0f, 0.0f, -16.0f,
                                      Color(255, 200, 64));
    starBurstTimer = 30;
}

// Returns the time step the rest of the board should use. While a trophy notice shows, that step
// is scaled by the notice and the result is not advanced, so a trophy won during counting holds
// the count until the notice finishes.
float MainBoard::UpdateBannersF(float dt)
{
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    for (GoalBanner* banner : {&goalBanner, &expertBanner, &maxBanner, &hiscoreBanner}) {
        if (banner->active)
            banner->UpdateF(dt);
    }
    if (trophyNotice.active) {
        trophyNotice.UpdateF(dt);
        return dt * trophyNotice.GetTimeScale();
    }
    if (result.active) {
        const int trophy = result.UpdateF(dt);
        if (trophy >= 0) {
            trophyNotice.Start(trophy);
            HostProfile().AwardTrophy(trophy);
        }
    }
    return dt;
}

void MainBoard::ChargeEndlessEscape()
{
    // Nothing is charged while a wipe is running. Escape costs 100 tokens when there are enough,
    // otherwise a life. With no lives left, lives drops to -1 and the time's-up sign ends the
    // game; at -1, further calls charge nothing.
    constexpr int kTokenPrice = 100;
    if (Transition* const transition = host->KitTransition(); transition != nullptr && !transition->IsIdle())
        return;
    if (tokens >= kTokenPrice) {
        tokens -= kTokenPrice;
        PlaySound(SOUND_TOKEN_PAY);
    } else if (lives > 0) {
        --lives;
        DropLifeHeart();
    } else if (lives == 0) {
        lives = -1;
        timesUpSign.Start(false);
        FadeSongOut(0.05);
        ExpirePickupsOnLoss();
        PlaySound(SOUND_LOSE);
    }
}

// Both accessors dereference the host's answer without a check, so they may only be used while a
// player is chosen.
PlayerProfile& MainBoard::Profile() const { return *host->KitPlayerProfile(); }

KitProfile& MainBoard::HostProfile() const { return *host->KitCurrentProfile(); }

// Silent when there is no host or no sound player.
void MainBoard::PlaySound(int soundId, int minGap) const
{
    if (host != nullptr && host->KitSounds() != nullptr)
        host->KitSounds()->Play(soundId, minGap);
}

// ---- pause ----

void MainBoard::Pause()
{
    pause.Pause();
    MarkDirty();
}

void MainBoard::Resume(bool withDelay)
{
    // An unmatched resume ends no pause but still starts the wait after a focus loss.
    if (!pause.Resume(withDelay, withDelay && host->KitApp()->mWindowed))
        return;
    // When a pause actually ends, the board's mouse position is refreshed from the manager's last
    // known one.
    if (WidgetManager* const manager = host->KitWidgets(); manager != nullptr) {
        mouseX = manager->lastMouseX;
        mouseY = manager->lastMouseY;
    }
}

// The mouse position is tracked even while paused, but hover only changes when not paused.
// Disabled buttons are skipped, and where buttons overlap the last one in the list wins.
void MainBoard::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    mouseX = x;
    mouseY = y;
    if (pause.count > 0 || buttons.empty())
        return;
    if (hoveredButton != nullptr) {
        hoveredButton->SetState(AlphaButton::STATE_NORMAL);
        hoveredButton = nullptr;
    }
    for (AlphaButton* button : buttons) {
        if (button->GetState() != AlphaButton::STATE_DISABLED && button->HitTest(x, y))
            hoveredButton = button;
    }
    if (hoveredButton != nullptr)
        hoveredButton->SetState(AlphaButton::STATE_HOVERED);
}

// While a button is held, sliding off it shows it as normal and sliding back shows it hovered, so
// ReleasePressedButton acts only when the release lands on it.
void MainBoard::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    mouseX = x;
    mouseY = y;
    if (pressedButton == nullptr)
        return;
    if (pressedButton->HitTest(x, y)) {
        hoveredButton = pressedButton;
        hoveredButton->SetState(AlphaButton::STATE_HOVERED);
    } else {
        hoveredButton = nullptr;
        pressedButton->SetState(AlphaButton::STATE_NORMAL);
    }
}

// ---- the in-game menu ----

void MainBoard::KeyChar(wchar_t character)
{
    // Keys are ignored while any pause is held. 27 is Escape, which opens the menu; 32 is the
    // space bar.
    if (pause.count >= 1)
        return;
    if (character == 27)
        OpenMenu(EscapeMenuId());
    else if (character == 32)
        SpaceKeyAction();
}

// Clears the hover and press state before the button is added. The button belongs to buttons and
// is deleted in ReleaseFrame.
void MainBoard::CreateMenuButton(int id)
{
    hoveredButton = nullptr;
    pressedButton = nullptr;
    menuButton = new AlphaButton(id);
    menuButton->SetImage(IMAGE_MENU_BUTTON, true);
    menuButton->SetStateCel(AlphaButton::STATE_NORMAL, 0, 0);
    menuButton->SetStateCel(AlphaButton::STATE_HOVERED, 1, 0);
    // The start position. TickFrame moves the button down with the HUD's slide.
    menuButton->SetPosition(670, 23);
    menuButton->CreateMenuButtonHitMask();
    buttons.push_back(menuButton);
}

void MainBoard::OpenMenu(int dialogId)
{
    // The board pauses first so the game stands still under the menu; OnStandardDialogClosed
    // resumes it.
    Pause();
    RestorePlainCursor();
    Dialog* const menu = host->KitAddMenuDialog(dialogId, this, this, L"Menu");
    if (WidgetManager* const manager = host->KitWidgets(); manager != nullptr)
        manager->SetFocus(menu);
}

void MainBoard::SpawnConfetti(ParticleList* into)
{
    trophyNotice.ThrowConfetti(into);
}

// ---- the tick ----

void MainBoard::TickFrame()
{
    // Runs when there is no pause, or when the pause count is positive and the window has focus. A
    // negative count skips it.
    if (pause.count != 0 && !(pause.count > 0 && host->KitApp()->mHasFocus))
        return;
    // Integer division: the HUD gets the fast bonus time left in whole hundreds of ticks.
    hud->Update(fastBonusTimer / 100);
    if (menuButton != nullptr)
        menuButton->SetPosition(670, 23 + hud->GetSlideOffset());
}

void MainBoard::TickEndless()
{
    if (hiscoreBanner.active)
        hiscoreBanner.SparkleNewHiscore();
    // The first time the sign's Update answers false with no exit pending, the board closes as
    // lost.
    if (!timesUpSign.Update() && exitCode == 0) {
        exitCode = kExitLost;
        CloseScreen(kExitLost, 0);
    }
}

void MainBoard::TickLevel()
{
    if (goalBanner.active)
        goalBanner.SparkleGoalReached();
    if (expertBanner.active)
        expertBanner.SparkleExpertGoal();
    if (maxBanner.active)
        maxBanner.SparkleMaxGoal();
    // A trophy notice holds the result back, so only the result's particles move. Without a notice
    // the result's answer is acted on, and until a result has finished, the board checks whether
    // the level is over.
    if (trophyNotice.active) {
        trophyNotice.Update();
        if (result.active && result.particles != nullptr)
            result.particles->Update();
    } else if (result.active) {
        ActOnResult(result.Update());
    } else if (!result.finished) {
        CheckLevelOver();
    }
}

void MainBoard::TickFastBonusSparkle()
{
    // On each tick while the fast bonus is on and no result shows, one star appears at
    // AimSparkleDistance from the aim in a random direction. It drifts outward, slows to a quarter
    // of its speed and is tinted red to orange, with green in 0..63.
    if (!hud->fastBonus || result.active)
        return;
    const float distance = AimSparkleDistance();
    const int cel = CRand() % 5;
    const float angle = RandomFloat(kTwoPi);
    const int green = CRand() % 64;
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    auto* const star = new MovingFadingParticle(IMAGE_STAR_4, static_cast<float>(mouseX) + dx * distance,
                                                static_cast<float>(mouseY) + dy * distance);
    star->cel = cel;
    star->SetColor(Color(255, green, 0));
    star->SetFadeSpeed(2);
    star->SetVelocity(dx, dy);
    star->SetEndVelocity(dx * 0.25f, dy * 0.25f);
    star->SetAdditive(true);
    FrameParticles()->AddBehind(star);
}

// ---- pickups and the fast bonus ----

void MainBoard::TickFloorPickups(std::list<Pickup*>& pickups)
{
    // Finished pickups are collected into a list and removed after the loop, so the range-for's
    // iterator stays valid. pickupUnderAim is cleared when its pickup is deleted.
    std::vector<Pickup*> gone;
    // Collecting a slot machine puts its tokens at the front, before the pickups still to be ticked.
    for (Pickup* pickup : pickups) {
        const int state = pickup->Tick();
        if (state == Pickup::kCollected) {
            CollectFloorPickup(pickup);
            pickup->SpawnCollectBurst();
            gone.push_back(pickup);
        } else if (state == Pickup::kGone) {
            gone.push_back(pickup);
        }
    }
    for (Pickup* pickup : gone) {
        pickups.remove(pickup);
        if (pickup == pickupUnderAim)
            pickupUnderAim = nullptr;
        delete pickup;
    }
}

void MainBoard::ShortenFloorPickups(const std::list<Pickup*>& pickups, bool& fading)
{
    fading = true;
    for (Pickup* pickup : pickups)
        pickup->ShortenLifetime();
}

// Works in two steps. The first call only shortens every pickup's lifetime and answers false;
// later calls answer true once the list is empty.
bool MainBoard::FloorPickupsGone(const std::list<Pickup*>& pickups, bool& fading)
{
    if (!fading) {
        ShortenFloorPickups(pickups, fading);
        return false;
    }
    return pickups.empty();
}

bool MainBoard::CollectFloorPickupUnderAim(std::list<Pickup*>& pickups)
{
    // The aimed pickup is collected, given its burst, removed from the list and deleted, and the
    // pointer is cleared so it cannot dangle.
    Pickup* const pickup = pickupUnderAim;
    if (pickup == nullptr)
        return false;
    CollectFloorPickup(pickup);
    pickup->SpawnCollectBurst();
    pickups.remove(pickup);
    delete pickup;
    pickupUnderAim = nullptr;
    return true;
}

void MainBoard::UpdateFastBonus()
{
    // The timer counts down. On the tick it reaches 0 the factor returns to 1, and the HUD is told
    // only if a raised factor was running.
    if (fastBonusTimer > 0 && --fastBonusTimer == 0) {
        if (speedFactor > 1.0f)
            hud->EndFastBonus();
        speedFactor = 1.0f;
    }
    // gameSpeed eases toward speedFactor by 0.01 per tick, so going from 1.5 back to 1.0 takes 50
    // ticks.
    if (gameSpeed < speedFactor)
        gameSpeed = std::min(gameSpeed + 0.01f, speedFactor);
    else if (gameSpeed > speedFactor)
        gameSpeed = std::max(gameSpeed - 0.01f, speedFactor);
}

void MainBoard::CountFastHit()
{
    // The profile counts the hit and answers a trophy, or -1 when none is earned.
    const int trophy = HostProfile().CountFastHit();
    if (trophy < 0)
        return;
    trophyNotice.Start(trophy);
    HostProfile().AwardTrophy(trophy);
}

// ---- the stock selector ----

float MainBoard::TurnSelectorToward(float angle, float target, float drift)
{
    constexpr float kStep = 0.01f;
    // Angles are fractions of a turn in 0..1. The shorter way round is taken, and a tie turns up
    // when target > angle. Within kStep + drift the angle snaps to the target. Example: angle 0.95
    // and target 0.05 give upward 0.1 against downward 0.9, so the angle steps up by 0.01 and
    // wraps past 1 to 0.
    if (angle == target)
        return target;
    const float upward = std::fmod(target - angle + 1.0f, 1.0f);
    const float downward = 1.0f - upward;
    bool up = upward < downward;
    if (upward == downward)
        up = target > angle;
    if ((up ? upward : downward) <= kStep + drift)
        return target;
    float next = angle + (up ? kStep : -kStep);
    if (next >= 1.0f)
        next -= 1.0f;
    else if (next < 0.0f)
        next += 1.0f;
    return next;
}

void MainBoard::DrawStockSelector(Graphics* g, const SplinePoint (&points)[3], float angle, float target,
                                  const SelectorIcon (&icons)[3], float smallScale)
{
    struct Placed {
        SelectorIcon icon;
        float x;
        float y;
    };
    // The three icons sit a third of a turn apart on a closed spline through points: icons[1] two
    // thirds ahead and icons[2] one third ahead.
    const float turns[3] = {std::fmod(angle, 1.0f), std::fmod(angle + 0.66f, 1.0f), std::fmod(angle + 0.33f, 1.0f)};
    Placed placed[3] = {{icons[0], 0.0f, 0.0f}, {icons[1], 0.0f, 0.0f}, {icons[2], 0.0f, 0.0f}};
    for (int i = 0; i < 3; ++i)
        CardinalSplinePoint(points, 3, turns[i], true, 0.2f, &placed[i].x, &placed[i].y);
    // Icons are drawn in order of y, so lower icons cover higher ones. stable_sort keeps the icon
    // order when two share a y.
    std::stable_sort(std::begin(placed), std::end(placed), [](const Placed& a, const Placed& b) { return a.y < b.y; });
    const bool atRest = angle == target;
    for (const Placed& at : placed) {
        const SelectorIcon& icon = at.icon;
        // An icon at smallScale uses its small image unscaled; any other uses the large image,
        // scaled.
        const bool small = icon.scale == smallScale;
        Image* const image = small ? icon.small : icon.large;
        if (image == nullptr)
            continue;
        Transform2D transform;
        if (!small && icon.scale != 1.0f)
            transform.Scale(icon.scale, icon.scale);
        // Alpha falls as the icon shrinks: scale 0.67 with fade 100 gives 255 - 100 = 155. The
        // result is clamped to 0..255.
        const int alpha = 255 - static_cast<int>((1.0f - icon.scale) * static_cast<float>(icon.fade) / 0.33f);
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, std::clamp(alpha, 0, 255)));
        // At rest the icon is drawn at integer positions, and with fractional positions while the
        // selector turns.
        if (atRest)
            g->DrawImageTransform(image, transform, at.x, at.y);
        else
            g->DrawImageTransformF(image, transform, at.x, at.y);
        g->PopState();
    }
}

// ---- score pop-ups and the hiscore chase ----

void MainBoard::AddScorePopup(int points, float x, float y, int comboLevel, bool credit)
{
    // Negative points are shown in red-orange without grouping; others get comma grouping. During
    // a fast bonus a non-negative pop-up is marked doubled, and a credited one adds twice its
    // points when it arrives.
    std::wstring text;
    if (points < 0) {
        text = BoardSupport::Widen(std::to_string(points));
    } else {
        char digits[16];
        FormatNumberWithCommas(digits, points);
        text = BoardSupport::Widen(digits);
    }
    const bool doubled = points >= 0 && speedFactor > 1.0f;
    const Color colour = points < 0 ? Color(255, 64, 0) : Color(255, 255, 255);
    Font* font = FONT_SMALL_FLYING_SCORE;
    int hold = 20;
    // comboLevel 2 and up uses the large font and a pulse, 4 and up a stronger pulse, and 10 and
    // up also holds for 100 ticks instead of 20.
    if (comboLevel >= 10) {
        font = FONT_FLYING_SCORE;
        hold = 100;
    } else if (comboLevel >= 2) {
        font = FONT_FLYING_SCORE;
    }
    ScorePopup& popup = scorePopups[popupIndex];
    popup.StartText(font, text, ScreenX(x), y, 200, hold, colour, doubled);
    if (comboLevel >= 10)
        popup.StartPulse(2.0f, 0.025f);
    else if (comboLevel >= 4)
        popup.StartPulse(1.5f, 0.025f);
    else if (comboLevel >= 2)
        popup.StartPulse(1.25f, 0.025f);
    // A credited pop-up flies to the score counter and only adds to score when it arrives, in
    // UpdateScorePopups, so score lags behind the pop-up.
    if (credit) {
        const SplinePoint counter = ScoreCounterSpot();
        popup.FlyTo(counter.x, counter.y);
        popup.SetBurst(4, Color(255, 200, 100));
        popup.SetParticleList(hudParticles);
        popup.SetArrivalValue(doubled ? points * 2 : points);
    }
    // The pop-ups form a ring: the next one overwrites the oldest slot, whether or not it is still
    // showing.
    popupIndex = (popupIndex + 1) % kScorePopupCount;
}

void MainBoard::AddImagePopup(int kind, Image* image, float x, float y, int cel, const Color& colour,
                              Image* burstImage)
{
    // The centre is clamped so the whole cel stays on the 800-wide screen.
    const float half = static_cast<float>(BoardSupport::CelWidth(image) / 2);
    const float screenX = std::min(std::max(ScreenX(x), half), 800.0f - half);
    ScorePopup& popup = scorePopups[popupIndex];
    popup.StartImage(image, screenX, y, cel);
    static const float kPeaks[5] = {1.5f, 1.5f, 1.6f, 1.7f, 1.8f};
    // kind picks the pulse peak from 1.5 to 1.8. Kind 0 grows faster and gets no burst; kinds 1..4
    // burst in colour.
    const int pulse = std::clamp(kind, 0, 4);
    popup.StartPulse(kPeaks[pulse], pulse == 0 ? 0.015f : 0.01f);
    popup.SetParticleList(hudParticles);
    if (kind >= 1 && kind <= 4)
        popup.SetBurst(kind, colour);
    if (burstImage != nullptr)
        popup.ArmBurst(burstImage);
    popupIndex = (popupIndex + 1) % kScorePopupCount;
}

void MainBoard::UpdateScorePopups(float dt)
{
    for (ScorePopup& popup : scorePopups) {
        if (popup.done)
            continue;
        // score only grows here, as credited pop-ups arrive. In an endless game the hiscore rank
        // is compared before and after each arrival.
        const int rankBefore = endless ? host->KitFindNextHiscore(EndlessHiscoreTable(), score) : 0;
        const int arrived = popup.Update(dt);
        if (arrived == 0)
            continue;
        score += arrived;
        if (endless)
            TellHiscoreChase(rankBefore, host->KitFindNextHiscore(EndlessHiscoreTable(), score));
    }
}

void MainBoard::TellHiscoreChase(int rankBefore, int rankAfter)
{
    // A rank of -1 means the score beats every entry. The third argument tells the HUD whether
    // that was already so before this arrival.
    hud->SetHiscoreRank(rankAfter, score, rankBefore == -1);
    if (rankAfter == rankBefore)
        return;
    hud->SparkleAt(604.0f, 46.0f, false);
    if (ChimesOnHiscoreRank())
        PlaySound(SOUND_GOAL_REACHED);
    // With no entry left to chase, the next target shown is the player's own score and name, with
    // the trophy sound.
    if (rankAfter == -1) {
        hud->SetNextHiscore(score, score, HostProfile().Name());
        PlaySound(SOUND_TROPHY);
    } else {
        hud->SetNextHiscore(score, host->KitHiscoreScore(rankAfter, EndlessHiscoreTable()),
                            host->KitHiscoreName(EndlessHiscoreTable(), rankAfter));
    }
    hiscoreBanner.Start();
    PlaySound(SOUND_EXPERT_REACHED);
}

void MainBoard::SparkleScorePopups()
{
    SparkleShowing(scorePopups);
}

void MainBoard::DrawScorePopups(Graphics* g)
{
    DrawShowing(scorePopups, g);
}

// ---- the level's end ----

void MainBoard::ActOnResult(int value)
{
    // The player may have left from the menu meanwhile; that wipe keeps its id.
    if (value == 0 || exitCode != 0)
        return;
    // Retry reaches this code only for a failed level, which is replayed, or a completed level,
    // which goes on to the next one. Map leaves as won or lost. A completed last level sets no
    // exit code and starts no wipe here; it only saves when SavesAfterLastLevel says so.
    KitProfile& profile = HostProfile();
    const int outcome = result.GetOutcome();
    // Each won level moves the song choice on, cycling through 0, 1 and 2.
    const auto nextSong = [&]() { profile.SongChoice() = (profile.SongChoice() + 1) % 3; };
    if (value == ResultEffect::kRetryId) {
        if (outcome == OUTCOME_LEVEL_FAILED) {
            exitCode = kExitRetry;
            CloseScreen(kExitRetry, 0);
        } else if (outcome == OUTCOME_LEVEL_COMPLETED) {
            exitCode = kExitNextLevel;
            CloseScreen(kExitNextLevel, 0);
            nextSong();
        }
        return;
    }
    if (value != ResultEffect::kMapId)
        return;
    if (outcome == OUTCOME_LEVEL_COMPLETED || outcome == OUTCOME_AREA_COMPLETED) {
        exitCode = kExitWon;
        CloseScreen(kExitWon, 0);
        nextSong();
    } else if (outcome == OUTCOME_LAST_LEVEL_COMPLETED) {
        nextSong();
        if (SavesAfterLastLevel())
            host->KitSaveProfiles();
    } else if (outcome == OUTCOME_LEVEL_FAILED || outcome == OUTCOME_GAME_OVER) {
        exitCode = kExitLost;
        CloseScreen(kExitLost, 0);
    }
}

void MainBoard::CheckLevelOver()
{
    // The level ends only when the play area is empty, the HUD has settled, no goal banner shows,
    // no star is in flight and the pickups are gone.
    const bool over = PlayAreaEmpty() && hud->IsSettled() && !goalBanner.active && !expertBanner.active &&
                      !maxBanner.active && starsInFlight <= 0;
    if (!over || !PickupsGone())
        return;
    RestorePlainCursor();
    const LevelTally tally = Tally();
    // Integer percentages. 40 shots with 10 missed give 75. No shots give an accuracy of 0; when
    // nothing was dropped, a share is 100.
    const int accuracy = tally.shots > 0 ? 100 - tally.missed * 100 / tally.shots : 0;
    const int bonusShare = tally.bonusesDropped > 0 ? tally.bonusesTaken * 100 / tally.bonusesDropped : 100;
    const int tokenShare = tokensDropped > 0 ? tally.tokensTaken * 100 / tokensDropped : 100;
    result.Start(hud->GetProgressPercent(), hud->GetGoalPercent(), level, hud->GetExpertPercent(), accuracy,
                 bonusShare, tokenShare, score - levelStartScore, forbiddenHit);
    // The menu button is disabled while the result shows.
    if (menuButton != nullptr)
        menuButton->SetDisabled(true);
}

void MainBoard::CloseScreen(int code, int delay)
{
    // Without a transition nothing happens, so exitCode can be set while no wipe ever runs.
    if (Transition* const transition = host->KitTransition(); transition != nullptr)
        transition->FadeOut(code, this, delay);
}

void MainBoard::FadeSongOut(double speed)
{
    if (MusicInterface* const music = host->KitMusic(); music != nullptr)
        music->FadeSongOut(kGameSongSlot, true, speed);
}

void MainBoard::RecordLevelScore(bool addToTotal)
{
    KitProfile& profile = HostProfile();
    // score starts from the profile's total, so this is the level's gain plus the result's bonus.
    // A total of 10,000, a board score of 12,500 and a bonus of 700 give 3,200.
    const int points = score - profile.Score() + result.GetBonusScore();
    // The player's best and the best of all players are kept only for numbered levels. The total
    // grows only when addToTotal is set.
    if (level >= 0 && level < kLevelCount) {
        if (points > profile.BestScore(level))
            profile.BestScore(level) = points;
        if (points > host->KitLevelTopScore(level))
            host->KitLevelTopScore(level) = points;
    }
    if (addToTotal)
        profile.Score() += points;
}

// ---- the wipes ----

void MainBoard::OnTransitionFinished()
{
    if (MusicInterface* const music = host->KitMusic(); music != nullptr)
        music->FadeSongIn(kGameSongSlot, -1, 0.002, false);
    // The level-start tutorial, if any, takes the place of the ready banner; closing it starts the
    // banner.
    if (!PrepareLevelStartDialog())
        readyBanner.Start(kReadyBannerY);
}

void MainBoard::OnTransitionCovered(int id)
{
    WidgetManager* const manager = host->KitWidgets();
    // Runs once the wipe covers the screen. The result's buttons are removed first and their
    // deletion deferred, then the board acts on the wipe's id.
    for (ButtonWidget** slot : {&result.retryButton, &result.mapButton}) {
        if (*slot == nullptr)
            continue;
        Widget* const button = *slot;
        if (manager != nullptr)
            manager->RemoveWidget(button);
        host->KitDeferDelete(button);
        *slot = nullptr;
    }
    // In an endless game every id leaves the board: a loss goes to the hiscore screen and anything
    // else back to the endless map.
    if (endless) {
        LeaveBoard();
        host->KitSaveProfiles();
        if (id == kExitLost) {
            ShowNextScreen(host->KitNewHiscoreScreen(EndlessHiscoreTable(), score, endlessDifficulty));
        } else {
            ShowNextMap(KitHost::kMapEndless);
        }
        return;
    }
    // In a level, id 0 asks for nothing.
    if (id == 0)
        return;
    // LeaveBoard only defers the board's deletion, so the members stay usable for the rest of this
    // call.
    LeaveBoard();
    KitProfile& profile = HostProfile();
    // A lost or retried level costs a life and counts as a failed attempt unless it was a replay.
    const auto loseLife = [&] {
        UpdateIdleStreaks();
        RecordLevelScore(false);
        --profile.Lives();
        if (!replay)
            profile.LastAttemptFailed() = true;
    };
    switch (id) {
    case kExitToMap:
        ShowNextMap(KitHost::kMapReturn);
        break;
    case kExitWon:
    case kExitNextLevel:
        // The idle streaks are updated before CopyStocksToProfile, because they compare the
        // profile's stock counts at the start of the level with what is left. A replay does not
        // advance CompletedLevels.
        UpdateIdleStreaks();
        RecordLevelScore(true);
        CopyStocksToProfile();
        if (!replay) {
            ++profile.CompletedLevels();
            profile.LastAttemptFailed() = false;
        }
        host->KitSaveProfiles();
        if (id == kExitNextLevel)
            OpenNextBoard(false, KitHost::kMapLevelWon);
        else
            ShowNextMap(replay ? KitHost::kMapReturn : KitHost::kMapLevelWon);
        break;
    case kExitLost:
        loseLife();
        // Losing the last life takes Lives to -1, which ends the game. The hiscore screen is given
        // the total before ResetGame clears it, and the profile is saved after the reset.
        if (profile.Lives() >= 0) {
            host->KitSaveProfiles();
            ShowNextMap(KitHost::kMapLevelLost);
        } else {
            ShowNextScreen(host->KitNewHiscoreScreen(kLevelHiscoreTable, profile.Score(), profile.Difficulty()));
            profile.ResetGame();
            host->KitSaveProfiles();
        }
        break;
    case kExitRetry:
        loseLife();
        host->KitSaveProfiles();
        // The result of a replay offers no retry, so replay is false here in practice and the
        // player's next level follows; the same level again is kept for a replay that would.
        OpenNextBoard(replay, KitHost::kMapLevelLost);
        break;
    default:
        break;
    }
}

void MainBoard::RestorePlainCursor()
{
    host->KitRestorePlainCursor();
}

void MainBoard::LeaveBoard()
{
    // The board takes itself out of the manager and defers its own deletion, then forgets its
    // board slot.
    RestorePlainCursor();
    if (WidgetManager* const manager = host->KitWidgets(); manager != nullptr)
        manager->RemoveWidget(this);
    host->KitDeferDelete(this);
    ForgetBoardSlot();
}

void MainBoard::ShowNextScreen(Widget* screen)
{
    // The new screen takes the board's size. screen is used without a check, so it must not be
    // null.
    screen->Resize(0, 0, width, height);
    if (WidgetManager* const manager = host->KitWidgets(); manager != nullptr) {
        manager->AddWidget(screen);
        manager->SetFocus(screen);
    }
}

void MainBoard::ShowNextMap(int mode)
{
    ShowNextScreen(host->KitNewMap(mode));
}

void MainBoard::ForgetDialogsAndTransition()
{
    if (host == nullptr)
        return;
    // Unhooks the wipe if it still reports to this board, and kills any of the board's dialogs
    // that are held by it or focus it.
    if (Transition* const transition = host->KitTransition(); transition != nullptr && transition->listener == this)
        transition->listener = nullptr;
    for (int id : DialogIds()) {
        if (host->KitDialogHeldBy(id, static_cast<StandardDialogListener*>(this), static_cast<Widget*>(this)))
            host->KitApp()->KillDialog(id);
    }
    ForgetBoardSlot();
}

// ---- tutorials and stocks ----

namespace {

// Each reminder is shown at most twice, after three idle levels in a row. An auto shooter that
// uses fewer than 25 ticks in a level counts as idle.
constexpr int kMaxReminders = 2;
constexpr int kIdleLevelsBeforeReminder = 3;
constexpr int kShooterUseWorthNoting = 25;

// The tutorials of the bonuses every board drops; MARK_NONE for another kind.
TutorialPage SharedBonusPage(int kind)
{
    // The token and ticket ranges include both bounds.
    if (kind >= PICKUP_YELLOW_TOKEN && kind <= PICKUP_BLUE_TOKEN)
        return {MARK_TOKENS, L"Tokens", &IMAGE_TUT_TOKENS,
                L"You can pick up ^40ff40^tokens^oldclr^ by simply moving your aim over them. Visit ^40ff40^the "
                L"Rezuzodu Rerezo Tent^oldclr^ from the map when you've saved up a bunch, to spend them on a bonus "
                L"game."};
    if (kind == PICKUP_SLOT_MACHINE)
        return {MARK_SLOT_MACHINE, L"Slot Machine", &IMAGE_TUT_SLOT_MACHINE,
                L"^40ff40^Slot machines^oldclr^ are filled with tokens. ^40ff40^Aim at one^oldclr^ and it'll burst "
                L"open. Then pick up the scattered ^40ff40^tokens^oldclr^ by moving your aim over them!"};
    if (kind == PICKUP_FAST_BONUS)
        return {MARK_SPEED_BLATZER, L"Speed Blatzer", &IMAGE_TUT_SPEED,
                L"If you click on the ^40ff40^Speed Blatzer bonus^oldclr^ everything will speed up for some seconds. "
                L"During this period you'll ^40ff40^score double points!^oldclr^"};
    if (kind >= PICKUP_BALLOON_MINI_TICKET && kind <= PICKUP_CIRCUS_MINI_TICKET)
        return {MARK_TICKETS, L"Mini Game Tickets", &IMAGE_TUT_TICKETS,
                L"Each ^40ff40^ticket^oldclr^ that you pick up lets you play a round of one of the ^40ff40^mini "
                L"games.^oldclr^ Visit the map and click on the mini games button to spend your tickets!"};
    return {MARK_NONE, L"", nullptr, L""};
}

}  // namespace

void MainBoard::ShowTutorial(int dialogId, const std::wstring& title, const std::wstring& text, Image* picture,
                             int offset, Image* secondPicture, const wchar_t* secondText)
{
    // The dialog is made first, then the board pauses and the dialog is added and focused;
    // OnStandardDialogClosed brings the matching resume.
    Dialog* const dialog =
        host->KitNewTutorialDialog(dialogId, this, this, title, text, picture, offset, secondPicture, secondText);
    Pause();
    host->KitApp()->AddDialog(dialog);
    if (WidgetManager* const manager = host->KitWidgets(); manager != nullptr)
        manager->SetFocus(dialog);
}

void MainBoard::ShowTutorial(int dialogId, const TutorialPage& page)
{
    // page.picture is dereferenced, so every page needs one. The second picture is optional.
    ShowTutorial(dialogId, page.title, page.text, *page.picture, page.offset,
                 page.secondPicture != nullptr ? *page.secondPicture : nullptr, page.secondText);
}

bool MainBoard::HasWonStock(int which) const
{
    KitProfile& profile = HostProfile();
    // Stocks below WON_SHOOTERS are the board's own slots in its row. The shooters count as won
    // when either auto stock has ticks.
    if (which < WON_SHOOTERS)
        return profile.BoardStock(Tutorials().stockRow, which) > 0;
    return profile.AutoStock(kAutoAimStock) > 0 || profile.AutoStock(kMultiAimStock) > 0;
}

bool MainBoard::ShowNextWonStockPopup()
{
    KitProfile& profile = HostProfile();
    for (int which = WON_FIRST_STOCK; which < WON_STOCK_COUNT; ++which) {
        TutorialPage page = Tutorials().won[which];
        // The shooters page is shown with its later text when it arrives this way.
        if (which == WON_SHOOTERS)
            page.text = Tutorials().shootersLaterText;
        // A page is shown only for a stock the player has and only once; its mark is set after it
        // is shown.
        if (!HasWonStock(which) || profile.OnceFlag(page.mark))
            continue;
        ShowTutorial(kLevelStartDialogId, page);
        profile.OnceFlag(page.mark) = true;
        RestorePlainCursor();
        return true;
    }
    return false;
}

bool MainBoard::PrepareLevelStartDialog()
{
    KitProfile& profile = HostProfile();
    // The first page that applies wins, in this order: the endless page, the level's tutorial, won
    // stocks, the third-stock reminder, then the shooter reminder. The once-marks and reminder
    // counters are spent even when tutorials are turned off, so those pages are used up unseen.
    const auto show = [&](const TutorialPage& page) {
        if (!profile.ShowTutorials())
            return false;
        ShowTutorial(kLevelStartDialogId, page);
        return true;
    };
    if (endless) {
        const TutorialPage& page = Tutorials().endless;
        if (profile.OnceFlag(page.mark))
            return false;
        profile.OnceFlag(page.mark) = true;
        return show(page);
    }
    for (const LevelTutorial& tutorial : Tutorials().levels) {
        if (tutorial.level != level || profile.OnceFlag(tutorial.page.mark))
            continue;
        profile.OnceFlag(tutorial.page.mark) = true;
        return show(tutorial.page);
    }
    for (int which = WON_FIRST_STOCK; which < WON_STOCK_COUNT; ++which) {
        const TutorialPage& page = Tutorials().won[which];
        if (!HasWonStock(which) || profile.OnceFlag(page.mark))
            continue;
        profile.OnceFlag(page.mark) = true;
        return show(page);
    }
    if (profile.ThirdStockIdleStreak() >= kIdleLevelsBeforeReminder && StocksLeft().own[WON_THIRD_STOCK] > 0 &&
        profile.ThirdStockReminders() < kMaxReminders) {
        ++profile.ThirdStockReminders();
        profile.ThirdStockIdleStreak() = 0;
        return show(Tutorials().thirdStockReminder);
    }
    if (profile.AutoIdleStreak() >= kIdleLevelsBeforeReminder && profile.AutoReminders() < kMaxReminders) {
        ++profile.AutoReminders();
        profile.AutoIdleStreak() = 0;
        return show(Tutorials().shootersReminder);
    }
    return false;
}

void MainBoard::OnBonusAppeared(Pickup* pickup)
{
    if (pickup == nullptr || tearingDown)
        return;
    KitProfile& profile = HostProfile();
    if (!profile.ShowTutorials())
        return;
    // The shared bonus pages are tried first, then the board's own bonus kind. The page uses
    // kHelpDialogId, so closing it does not start the ready banner.
    TutorialPage page = SharedBonusPage(pickup->GetKind());
    if (page.mark == MARK_NONE && pickup->GetKind() == Tutorials().ownBonusKind)
        page = Tutorials().ownBonus;
    if (page.mark == MARK_NONE || profile.OnceFlag(page.mark))
        return;
    ShowTutorial(kHelpDialogId, page);
    profile.OnceFlag(page.mark) = true;
}

void MainBoard::UpdateIdleStreaks()
{
    KitProfile& profile = HostProfile();
    // The third stock is idle when the player held some and used none this level.
    const bool thirdIdle = profile.BoardStock(Tutorials().stockRow, WON_THIRD_STOCK) > 0 && ThirdStockUsed() == 0;
    profile.ThirdStockIdleStreak() = thirdIdle ? profile.ThirdStockIdleStreak() + 1 : 0;
    const int autoAtStart = profile.AutoStock(kAutoAimStock);
    // The auto shooter is idle when there were ticks at the start and fewer than 25 were used: 100
    // at the start with 80 left is 20 used, which is idle. Any other case resets the streak to 0.
    const bool autoIdle = autoAtStart > 0 && autoAtStart - StocksLeft().autoAim < kShooterUseWorthNoting;
    profile.AutoIdleStreak() = autoIdle ? profile.AutoIdleStreak() + 1 : 0;
}

void MainBoard::CopyStocksToProfile()
{
    KitProfile& profile = HostProfile();
    // Tokens, the board's three stocks and both auto stocks are overwritten with what is left at
    // the level's end.
    const StockCounts left = StocksLeft();
    profile.Tokens() = tokens;
    for (int slot = 0; slot < 3; ++slot)
        profile.BoardStock(Tutorials().stockRow, slot) = left.own[slot];
    profile.AutoStock(kAutoAimStock) = left.autoAim;
    profile.AutoStock(kMultiAimStock) = left.multiAim;
}

void MainBoard::OpenNextBoard(bool replayAgain, int mapModeOtherwise)
{
    // The same level is opened again only for a replay; otherwise the profile's next level opens.
    // When no board opens, the map opens in mapModeOtherwise.
    MainBoard* const board = OpenFollowingBoard(replayAgain, replayAgain ? level : HostProfile().CompletedLevels());
    if (board == nullptr) {
        ShowNextMap(mapModeOtherwise);
        return;
    }
    ShowNextScreen(board);
}

}  // namespace Vorn
