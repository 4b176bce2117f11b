// The frame of "Zavoz Oziv": construction, pause and resume, the update order, the level's end with
// its signs and award, continuing or leaving, the Exit question and the hand-over to the park map.

#include "game/minigames/CakeMiniGame.h"

#include <algorithm>

#include "engine/util/Common.h"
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

constexpr int kGame = kCakeMiniGameIndex;
constexpr const char* kGroup = "CakeMiniGame";
constexpr const char* kSharedGroup = "MiniGames";
constexpr int kExitButtonX = -3;
constexpr int kExitButtonY = 550;
constexpr float kExitSlide = 128.0f;
constexpr float kDimStep = 0.05f;

}  // namespace

CakeMiniGame::CakeMiniGame(GameApp* application) : app(application)
{
    PlayerProfile& profile = Profile();
    levelsAtStart = MiniGameLevels(profile, kGame);
    levelsCompleted = levelsAtStart;
    score = MiniGameBankedScore(profile, kGame);
    LoadMiniGameGroup(app, kGroup, FetchCakeMiniGameResources);
    LoadMiniGameGroup(app, kSharedGroup, FetchMiniGamesResources);
    UsePointerCursor(app);
    particles = new ParticleList();
    readyBanner.SetParticleList(particles);
    for (Cell& cell : grid)
        cell = Cell();
    StartLevel();
    exitButton = MakeMiniGameButton(kMiniGameExitButtonId, this, IMAGE_SMALLER_BUTTON, L"Exit", kExitButtonX,
                                    kExitButtonY);
    levelOver = false;
    dimAmount = 0.0f;
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    FadeMiniGameSongIn(app, kMiniGameSongFirstFadeIn);
}

CakeMiniGame::~CakeMiniGame()
{
    UnloadMiniGameGroup(app, kGroup);
    // The wipe may still hold this screen as its listener when it goes outside the usual hand-over.
    if (app->transition != nullptr && app->transition->listener == this)
        app->transition->listener = nullptr;
    delete particles;
    particles = nullptr;
    delete exitButton;
    exitButton = nullptr;
}

PlayerProfile& CakeMiniGame::Profile() const { return *app->GetCurrentProfile(); }

bool CakeMiniGame::TransitionOpening() const
{
    return app->transition != nullptr && app->transition->phase == Transition::PHASE_OPENING;
}

// ---- joining and leaving the widget manager ----

void CakeMiniGame::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->AddWidget(exitButton);
}

void CakeMiniGame::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->RemoveWidget(exitButton);
}

// ---- pause and resume ----

void CakeMiniGame::Pause()
{
    MarkDirty();
    ++pauseCount;
}

void CakeMiniGame::Resume(bool afterFocusLoss)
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

void CakeMiniGame::StepCooldown()
{
    if (pauseCount == 0 && resumeCooldown < kMiniGameCooldownDone) {
        ++resumeCooldown;
        MarkDirty();
    }
}

// ---- update ----

void CakeMiniGame::Update()
{
    Widget::Update();
    if (TransitionOpening())
        return;
    StepCooldown();
    if (IsHeld())
        return;
    PerTickAnimations();
    if (shownProgress >= goal && !failedEffect.active && !completeEffect.active && !completeEffect.finished) {
        Completion();
        return;
    }
    shownScore = StepCounterToward(shownScore, score);
    shownTopScore = StepCounterToward(shownTopScore, app->cakeMiniTop.score);
    if (failedEffect.active || completeEffect.active)
        StepSign();
    else if (!readyBanner.done)
        readyBanner.Update();
    else
        GameTick();
    for (ScorePopup& popup : scorePopups) {
        if (!popup.done)
            popup.SpawnSparkles();
    }
    EndOfTickAnimations();
    particles->Update();
    MarkDirty();
}

void CakeMiniGame::StepSign()
{
    ClearSomeCandies();
    const int result = failedEffect.active ? failedEffect.Update() : completeEffect.Update();
    if (result == 1)
        Continue();
    else if (result == 2)
        Leave();
}

void CakeMiniGame::UpdateFraction(float dt)
{
    if (IsHeld())
        return;
    dimAmount = std::clamp(dimAmount + (levelOver ? kDimStep : -kDimStep), 0.0f, 1.0f);
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    if (failedEffect.active)
        failedEffect.UpdateF(dt);
    if (completeEffect.active)
        completeEffect.UpdateF(dt);
    for (ScorePopup& popup : scorePopups) {
        if (!popup.done)
            popup.Update(dt);
    }
}

// ---- the level's end ----

void CakeMiniGame::Completion()
{
    PlayerProfile& profile = Profile();
    int& levels = MiniGameLevels(profile, kGame);
    levels = SaturatingAdd(levels, 1);
    MiniGameBankedScore(profile, kGame) = std::max(score, 0);
    levelsCompleted = levels;
    const int award = ChooseAward(profile, kGame, levelsAtStart);
    GrantAward(profile, award, app->GetCurrentArea());
    completeEffect.Start(award, IMAGE_RESULT_LEVEL_COMPLETED, MiniGameTickets(profile, kGame));
    UsePointerCursor(app);
    if (exitButton != nullptr)
        exitButton->SetDisabled(true);
    levelOver = true;
    FadeMiniGameSongOut(app, kMiniGameSongFade);
    app->SaveProfiles();
    progress = 0;
}

void CakeMiniGame::Failure()
{
    PlayerProfile& profile = Profile();
    failedEffect.Start(kFailedSignY, MiniGameTickets(profile, kGame));
    if (exitButton != nullptr)
        exitButton->SetDisabled(true);
    levelOver = true;
    score = MiniGameBankedScore(profile, kGame);
    FadeMiniGameSongOut(app, kMiniGameSongFade);
    app->SaveProfiles();
}

void CakeMiniGame::Continue()
{
    SpendTicket(Profile(), kGame);
    if (exitButton != nullptr)
        exitButton->SetDisabled(false);
    levelOver = false;
    failedEffect.active = false;
    failedEffect.done = false;
    completeEffect.active = false;
    completeEffect.finished = false;
    StartLevel();
    FadeMiniGameSongIn(app, kMiniGameSongFade);
}

void CakeMiniGame::Leave()
{
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
}

// ---- input ----

void CakeMiniGame::KeyChar(wchar_t key)
{
    Widget::KeyChar(key);
    if (key != kEscapeKey || pauseCount > 0 || failedEffect.active || completeEffect.active || timeLeft == 0)
        return;
    Pause();
    OpenExitDialog(app, this, this);
}

void CakeMiniGame::OnButtonClick(int)
{
    if (pauseCount > 0 || timeLeft <= 0)
        return;
    Pause();
    OpenExitDialog(app, this, this);
}

void CakeMiniGame::OnButtonPress(int)
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(SOUND_BUTTON, 0);
}

void CakeMiniGame::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    mouseX = x;
    mouseY = y;
}

void CakeMiniGame::MouseDrag(int x, int y) { MouseMove(x, y); }

void CakeMiniGame::MouseUpAt(int, int) {}

void CakeMiniGame::MouseDown(int x, int y, int clickCode)
{
    Widget::MouseDown(x, y, clickCode);
    if (IsHeld())
        return;
    if (!readyBanner.done) {
        readyBanner.FadeAway();
        return;
    }
    if (!failedEffect.active && !completeEffect.active && timeLeft > 0)
        PopAt(hoverCol, hoverRow);
}

// ---- dialogs and the wipe ----

void CakeMiniGame::OnStandardDialogClosed(Dialog* dialog, int result)
{
    Resume(false);
    if (dialog == nullptr || dialog->dialogId != kMiniGameExitDialogId || result != 1)
        return;
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
    FadeMiniGameSongOut(app, kMiniGameSongFade);
}

void CakeMiniGame::OnTransitionCovered(int)
{
    if (app->cakeMiniGame == this)
        app->cakeMiniGame = nullptr;
    ReplaceWithMap(app, this, exitButton);
}

void CakeMiniGame::OnTransitionFinished()
{
    if (MiniGameLevels(Profile(), kGame) == 0) {
        Pause();
        OpenMiniGameTutorial(app, this, this, L"Zavoz Oziv",
                             L"Click on groups of ^40ff40^three or more similar candy pieces^oldclr^ to make them "
                             L"pop! You lose when the time runs out, but you can pick up hour-\nglasses to get ten "
                             L"more seconds.",
                             IMAGE_TUT_CANDY_FALL, 8, 16);
    }
    readyBanner.Start(kReadyBannerY);
}

// ---- drawing: the frame's part ----

void CakeMiniGame::DrawFramePart(Graphics* g)
{
    const int slide = static_cast<int>(dimAmount * dimAmount * kExitSlide);
    DrawOwnedButton(g, exitButton, -slide);
    if (readyBanner.active)
        readyBanner.Draw(g);
    if (failedEffect.active)
        failedEffect.Draw(g);
    if (completeEffect.active)
        completeEffect.Draw(g);
}

}  // namespace Vorn
