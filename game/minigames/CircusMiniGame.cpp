// The frame of "Vezad Ezeroz": construction, pause and resume, the update order, the signs, the
// level's end and award, continuing or leaving, the Exit question and the hand-over to the park map.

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
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

constexpr int kGame = kCircusMiniGameIndex;
constexpr const char* kGroup = "CircusMiniGame";
constexpr const char* kSharedGroup = "MiniGames";
constexpr int kExitButtonY = 550;
constexpr float kExitSlide = 128.0f;
constexpr float kDimStep = 0.05f;

}  // namespace

CircusMiniGame::CircusMiniGame(GameApp* application) : app(application)
{
    loadCurve.SetStart(496.0f, 530.0f);
    loadCurve.SetControl(451.0f, 470.0f);
    loadCurve.SetEnd(kLauncherX, kLauncherY);
    PlayerProfile& profile = Profile();
    levelIndex = MiniGameLevels(profile, kGame);
    loadedKind = CRand() % 4;
    nextKind = loadedKind;
    if (app->mSoundManager != nullptr)
        allDownSound = app->mSoundManager->NewInstance(static_cast<unsigned>(SOUND_CIM_ALL_DOWN));
    shakeCurve.SetPoint(0, 0.0f, 0.0f);
    shakeCurve.SetPoint(1, 1.0f, 0.0f);
    shakeCurve.SetPoint(2, 0.0f, 0.0f);
    shakeCurve.SetPoint(3, 0.0f, 0.0f);
    score = MiniGameBankedScore(profile, kGame);
    LoadMiniGameGroup(app, kGroup, FetchCircusMiniGameResources);
    LoadMiniGameGroup(app, kSharedGroup, FetchMiniGamesResources);
    UsePointerCursor(app);
    particles = new ParticleList();
    readyBanner.SetParticleList(particles);
    const int celWidth = IMAGE_SMALLER_BUTTON != nullptr ? IMAGE_SMALLER_BUTTON->GetCelWidth() : 0;
    exitButton = MakeMiniGameButton(kMiniGameExitButtonId, this, IMAGE_SMALLER_BUTTON, L"Exit", 803 - celWidth,
                                    kExitButtonY);
    StartLevel();
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    FadeMiniGameSongIn(app, kMiniGameSongFirstFadeIn);
}

CircusMiniGame::~CircusMiniGame()
{
    UnloadMiniGameGroup(app, kGroup);
    if (app->transition != nullptr && app->transition->listener == this)
        app->transition->listener = nullptr;
    if (allDownSound != nullptr) {
        allDownSound->Discard();
        allDownSound = nullptr;
    }
    delete particles;
    particles = nullptr;
    delete exitButton;
    exitButton = nullptr;
}

PlayerProfile& CircusMiniGame::Profile() const { return *app->GetCurrentProfile(); }

bool CircusMiniGame::TransitionIdle() const { return app->transition == nullptr || app->transition->IsIdle(); }

void CircusMiniGame::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->AddWidget(exitButton);
}

void CircusMiniGame::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->RemoveWidget(exitButton);
}

// ---- pause and resume ----

void CircusMiniGame::Pause()
{
    MarkDirty();
    ++pauseCount;
}

void CircusMiniGame::Resume(bool afterFocusLoss)
{
    if (pauseCount <= 0)
        return;
    --pauseCount;
    if (pauseCount <= 0) {
        pauseCount = 0;
        if (afterFocusLoss)
            resumeCooldown = app->mWindowed ? 0 : -75;
    }
    MarkDirty();
}

void CircusMiniGame::StepCooldown()
{
    if (pauseCount == 0 && resumeCooldown < kMiniGameCooldownDone) {
        ++resumeCooldown;
        MarkDirty();
    }
}

// ---- update ----

void CircusMiniGame::Update()
{
    Widget::Update();
    StepCooldown();
    if (IsHeld() || !TransitionIdle())
        return;
    StepAnimations();
    StepSigns();
    // The game goes on under the banner; only firing waits for it.
    if (!readyBanner.done)
        readyBanner.Update();
    if (levelLost) {
        StepCollapse();
        StepRise();
    } else {
        StepCeiling();
    }
    CheckCompletion();
    StepAppearFades();
    shownScore = StepCounterToward(shownScore, score);
    shownTopScore = StepCounterToward(shownTopScore, app->circusMiniTop.score);
    UpdatePopups(1.0f);
    particles->Update();
    MarkDirty();
}

void CircusMiniGame::StepAnimations()
{
    if (levelZoom >= 0.0f) {
        levelZoom += 0.015f;
        if (levelZoom >= 1.0f)
            levelZoom = -1.0f;
    }
    if (shakeT >= 0.0f) {
        shakeT += 0.01f;
        shakePhase += 0.2f;
        if (shakeT >= 1.0f)
            shakeT = -1.0f;
    }
    if (loadT < 0.0f)
        previewAlpha = std::min(previewAlpha + 0.025f, 1.0f);
    if (bounceSoundWait > 0)
        --bounceSoundWait;
    arrowAlpha = std::min(arrowAlpha + 0.025f, 1.0f);
}

void CircusMiniGame::StepSigns()
{
    if (failedEffect.active) {
        const int result = failedEffect.Update();
        if (result == FailedEffect::kRetry) {
            SpendTicket(Profile(), kGame);
            UseAimCursor(app);
            if (exitButton != nullptr)
                exitButton->SetDisabled(false);
            // The crushed grid rises back before the level is dealt again.
            ceilingDrops = 0;
            if (app->soundPlayer != nullptr)
                app->soundPlayer->Play(SOUND_CIM_UP, 0);
            levelOver = false;
        } else if (result == FailedEffect::kLeave) {
            Leave();
        }
    }
    if (completeEffect.active) {
        const int result = completeEffect.Update();
        if (result == CompleteEffect::kContinue) {
            SpendTicket(Profile(), kGame);
            levelZoom = 0.0f;
            StartLevel();
            UseAimCursor(app);
            if (exitButton != nullptr)
                exitButton->SetDisabled(false);
            levelOver = false;
            completeEffect.active = false;
            completeEffect.finished = false;
            FadeMiniGameSongIn(app, kMiniGameSongFade);
        } else if (result == CompleteEffect::kLeave) {
            Leave();
        }
    }
}

void CircusMiniGame::StepAppearFades()
{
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
    if (completeEffect.active || completeEffect.finished || clownCount > 0 || gridTop != CeilingTarget())
        return;
    PlayerProfile& profile = Profile();
    const int award = ChooseAward(profile, kGame, levelIndex);
    GrantAward(profile, award, app->GetCurrentArea());
    int& levels = MiniGameLevels(profile, kGame);
    levels = SaturatingAdd(levels, 1);
    MiniGameBankedScore(profile, kGame) = std::max(score, 0);
    completeEffect.Start(award, IMAGE_RESULT_LEVEL_COMPLETED, MiniGameTickets(profile, kGame));
    UsePointerCursor(app);
    if (exitButton != nullptr)
        exitButton->SetDisabled(true);
    levelOver = true;
    FadeMiniGameSongOut(app, kMiniGameSongFade);
    app->SaveProfiles();
}

void CircusMiniGame::UpdateFraction(float dt)
{
    Widget::UpdateFraction(dt);
    if (IsHeld() || !TransitionIdle())
        return;
    dimAmount = std::clamp(dimAmount + (levelOver ? kDimStep : -kDimStep), 0.0f, 1.0f);
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    if (failedEffect.active) {
        failedEffect.UpdateF(dt);
        return;
    }
    if (completeEffect.active) {
        completeEffect.UpdateF(dt);
        return;
    }
    if (loadT >= 0.0f) {
        loadT += 0.025f * dt;
        if (loadT >= 1.0f)
            loadT = -1.0f;
    }
    if (flyingKind < 0)
        return;
    for (int step = 0; step < 8 && flyingKind >= 0; ++step)
        FlightSubStep(dt);
}

void CircusMiniGame::Leave()
{
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
}

// ---- input ----

void CircusMiniGame::KeyChar(wchar_t key)
{
    Widget::KeyChar(key);
    if (key != kEscapeKey || pauseCount > 0 || failedEffect.active || completeEffect.active || levelLost)
        return;
    Pause();
    OpenExitDialog(app, this, this);
}

void CircusMiniGame::OnButtonClick(int)
{
    if (pauseCount > 0 || levelLost)
        return;
    Pause();
    OpenExitDialog(app, this, this);
}

void CircusMiniGame::OnButtonPress(int)
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(SOUND_BUTTON, 0);
}

void CircusMiniGame::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    mouseX = x;
    // Every shot goes upward: the aim stays at least 40 pixels above the launcher.
    mouseY = std::min(y, kLowestAim);
}

void CircusMiniGame::MouseDrag(int x, int y) { MouseMove(x, y); }

void CircusMiniGame::MouseUpAt(int, int) {}

void CircusMiniGame::MouseDown(int x, int y, int clickCode)
{
    Widget::MouseDown(x, y, clickCode);
    if (IsHeld() || !TransitionIdle())
        return;
    if (!readyBanner.done) {
        readyBanner.FadeAway();
        return;
    }
    if (loadedKind == -1 || levelLost || !gridReady || completeEffect.active)
        return;
    Fire();
}

// ---- dialogs and the wipe ----

void CircusMiniGame::OnStandardDialogClosed(Dialog* dialog, int result)
{
    Resume(false);
    const int id = dialog != nullptr ? dialog->dialogId : -1;
    if (id == kMiniGameTutorialDialogId || result != 1) {
        UseAimCursor(app);
        return;
    }
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
    FadeMiniGameSongOut(app, kMiniGameSongFade);
}

void CircusMiniGame::OnTransitionCovered(int)
{
    if (app->circusMiniGame == this)
        app->circusMiniGame = nullptr;
    ReplaceWithMap(app, this, exitButton);
}

void CircusMiniGame::OnTransitionFinished()
{
    if (MiniGameLevels(Profile(), kGame) == 0) {
        Pause();
        OpenMiniGameTutorial(app, this, this, L"Vezad Ezeroz",
                             L"Aim and fire clowns with your ^40ff40^left mouse button^oldclr^ to make groups of "
                             L"^40ff40^three or more similar clowns^oldclr^ disappear. Get rid of all the clowns to "
                             L"finish the level.",
                             IMAGE_TUT_MINI_CIRCUS, 0, 0);
    } else {
        UseAimCursor(app);
    }
    readyBanner.Start(kReadyBannerY);
}

}  // namespace Vorn
