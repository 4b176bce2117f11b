// The frame of "Vezad Ezeroz" as the game fills it in: construction, the update order, the signs' answers,
// the level's end and award, and the Exit question.

#include "game/minigames/CircusMiniGame.h"

#include <algorithm>

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Image.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/CRand.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/PopupSteps.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// The game's index for profile look-ups and for the shared frame.
constexpr int kGame = kCircusMiniGameIndex;
}  // namespace

CircusMiniGame::CircusMiniGame(GameApp* application) : MiniGame(application, kGame)
{
    // The next clown travels along this curve from near the preview spot at (476, 510) into the
    // launcher while loadT runs from 0 to 1; DrawLauncher evaluates it.
    loadCurve.SetStart(496.0f, 530.0f);
    loadCurve.SetControl(451.0f, 470.0f);
    loadCurve.SetEnd(kLauncher.x, kLauncher.y);
    // levelIndex is taken from the profile's stored level count for this game.
    levelIndex = MiniGameLevels(Profile(), kGame);
    // CRand() % 4 gives 0..3, one of the first four kinds. nextKind gets the same value because
    // StartLevel moves nextKind into loadedKind.
    loadedKind = CRand() % 4;
    nextKind = loadedKind;
    // The instance is owned by this screen and released in the destructor.
    if (app->mSoundManager != nullptr)
        allDownSound = app->mSoundManager->NewInstance(static_cast<unsigned>(SOUND_CIM_ALL_DOWN));
    // StartLevel must run after the launcher kinds are set, since it reads nextKind and deals the
    // grid.
    SetUpFrame(false);
    StartLevel();
    OpenScreen();
}

CircusMiniGame::~CircusMiniGame()
{
    // The pointer is nulled after Discard so the instance cannot be discarded twice.
    if (allDownSound != nullptr) {
        allDownSound->Discard();
        allDownSound = nullptr;
    }
}

void CircusMiniGame::ForgetScreen()
{
    // The app's pointer is cleared only if it still refers to this screen, so a different screen
    // stored there is left alone.
    if (app->circusMiniGame == this)
        app->circusMiniGame = nullptr;
}

// Idle means there is no transition at all, or the current one is not moving.
bool CircusMiniGame::TransitionIdle() const { return app->transition == nullptr || app->transition->IsIdle(); }

// ---- update ----

void CircusMiniGame::Update()
{
    // The base update and the cooldown run every tick; everything below waits while the screen is
    // held or a transition runs.
    Widget::Update();
    StepCooldown();
    if (IsHeld() || !TransitionIdle())
        return;
    StepAnimations();
    StepSigns();
    // The game goes on under the banner; only firing waits for it.
    if (!readyBanner.done)
        readyBanner.Update();
    // A lost level runs the collapse and then the rise; otherwise the ceiling eases toward its
    // target.
    if (levelLost) {
        StepCollapse();
        StepRise();
    } else {
        StepCeiling();
    }
    // Completion is checked after the ceiling moved this tick, since it needs gridTop to equal
    // CeilingTarget.
    CheckCompletion();
    // This step also recomputes gridReady, which PlayClick checks before firing.
    StepAppearFades();
    StepShownScores();
    UpdateShowing(scorePopups, 1.0f);
    particles->Update();
    // The screen is marked for redraw on every tick that got this far.
    MarkDirty();
}

void CircusMiniGame::StepAnimations()
{
    // levelZoom drives the level number's pulse in DrawLevelNumber; a negative value means no
    // pulse.
    StepOneShot(levelZoom, 0.015f);
    shake.Tick();
    // The preview fades in only when no clown is moving to the launcher (loadT negative). At 0.025
    // per tick it goes from 0 to 1 in 40 ticks.
    if (loadT < 0.0f)
        previewAlpha = std::min(previewAlpha + 0.025f, 1.0f);
    // PlayBounce sets this wait to 10, so at most one bounce sound plays every 10 ticks.
    if (bounceSoundWait > 0)
        --bounceSoundWait;
    arrowAlpha = std::min(arrowAlpha + 0.025f, 1.0f);
}

// The frame calls this with the player's choice after a level ends.
void CircusMiniGame::Continuing(bool retry)
{
    if (retry)
        RetryLevel();
    else
        NextLevel();
}

void CircusMiniGame::RetryLevel()
{
    // StartLevel is not called here. StepRise deals the level once gridTop has climbed back to the
    // lowered target, 8 pixels a tick, and only after failedEffect has finished.
    ResumePlay();
    UseAimCursor(app);
    // The crushed grid rises back before the level is dealt again.
    ceilingDrops = 0;
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(SOUND_CIM_UP, 0);
}

void CircusMiniGame::NextLevel()
{
    // Setting levelZoom to 0 starts the new level number's pulse.
    levelZoom = 0.0f;
    StartLevel();
    ResumePlay();
    UseAimCursor(app);
    // The completion effect is cleared so CheckCompletion can fire again for the new level.
    completeEffect.active = false;
    completeEffect.finished = false;
    FadeMiniGameSongIn(app, kMiniGameSongFade);
}

void CircusMiniGame::StepAppearFades()
{
    // The grid starts as ready, and any shown clown still fading in clears the flag. Fade grows by
    // 4 a tick, so a cell starting at 0 needs 64 ticks to reach 255.
    gridReady = true;
    for (auto& column : grid) {
        for (ClownCell& cell : column) {
            if (cell.kind == 0 || cell.fade >= 255)
                continue;
            cell.fade = std::min(cell.fade + 4, 255);
            gridReady = false;
        }
    }
}

void CircusMiniGame::CheckCompletion()
{
    // A level is complete only when no completion effect has run, no clowns are left, and the
    // ceiling has settled on its target. After ScorePop zeroes ceilingDrops, gridTop must first
    // climb back 2 pixels a tick.
    if (completeEffect.active || completeEffect.finished || clownCount > 0 || gridTop != CeilingTarget())
        return;
    // The new level count is increased with SaturatingAdd, so it cannot overflow.
    CompleteLevel(levelIndex, SaturatingAdd(MiniGameLevels(Profile(), kGame), 1), IMAGE_RESULT_LEVEL_COMPLETED);
}

void CircusMiniGame::UpdateFraction(float dt)
{
    Widget::UpdateFraction(dt);
    if (IsHeld() || !TransitionIdle())
        return;
    StepDim();
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    // When StepSignsFraction reports true, the load curve and the flight are not advanced on this
    // call.
    if (StepSignsFraction(dt))
        return;
    // loadT advances by 0.025 per unit of dt.
    StepOneShot(loadT, 0.025f * dt);
    if (flyingKind < 0)
        return;
    // Up to eight substeps run per call. Each moves dt pixels along the unit direction, so
    // collisions are checked at short intervals; the loop stops as soon as Land clears flyingKind.
    for (int step = 0; step < 8 && flyingKind >= 0; ++step)
        FlightSubStep(dt);
}

// ---- input ----

bool CircusMiniGame::MayAskToLeave(bool) const { return !levelLost; }

void CircusMiniGame::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    mouse.x = x;
    // Every shot goes upward: the aim stays at least 40 pixels above the launcher.
    mouse.y = std::min(y, kLowestAim);
}

// Clicks are taken only while no transition is moving.
bool CircusMiniGame::TakesClicks() const { return TransitionIdle(); }

void CircusMiniGame::PlayClick(int, int)
{
    // Firing is refused when nothing is loaded, the level is lost, clowns are still fading in, or
    // the completion effect is showing.
    if (loadedKind == -1 || levelLost || !gridReady || completeEffect.active)
        return;
    Fire();
}

// ---- dialogs and the wipe ----

void CircusMiniGame::BackToPlay() { UseAimCursor(app); }

void CircusMiniGame::OnTransitionFinished()
{
    MiniGame::OnTransitionFinished();
    // The aim cursor is set only when the profile's level count for this game is non-zero;
    // otherwise the cursor is not changed here.
    if (MiniGameLevels(Profile(), kGame) != 0)
        UseAimCursor(app);
}

}  // namespace Vorn
