// The frame of "Zavoz Oziv" as the game fills it in: construction, the update order, the level's end
// with its signs and award, continuing, and the Exit question.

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
// The Exit button slides out to the left.
constexpr MiniGameFrame kFrame{kGame,
                           "CakeMiniGame",
                           FetchCakeMiniGameResources,
                           -3,
                           550,
                           false,
                           -128.0f,
                           CakeMiniGame::kReadyBannerY,
                           CakeMiniGame::kFailedSignY,
                           {L"Zavoz Oziv",
                            L"Click on groups of ^40ff40^three or more similar candy pieces^oldclr^ to make them "
                            L"pop! You lose when the time runs out, but you can pick up hour-\nglasses to get ten "
                            L"more seconds.",
                            &IMAGE_TUT_CANDY_FALL, 8, 16}};

}  // namespace

CakeMiniGame::CakeMiniGame(GameApp* application) : MiniGame(application, kFrame)
{
    levelsAtStart = MiniGameLevels(Profile(), kGame);
    levelsCompleted = levelsAtStart;
    SetUpFrame(false);
    for (Cell& cell : grid)
        cell = Cell();
    StartLevel();
    OpenScreen();
}

CakeMiniGame::~CakeMiniGame() = default;

void CakeMiniGame::ForgetScreen()
{
    if (app->cakeMiniGame == this)
        app->cakeMiniGame = nullptr;
}

bool CakeMiniGame::TransitionOpening() const
{
    return app->transition != nullptr && app->transition->phase == Transition::PHASE_OPENING;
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
    SparklePopups();
    EndOfTickAnimations();
    particles->Update();
    MarkDirty();
}

void CakeMiniGame::StepSign()
{
    ClearSomeCandies();
    StepSigns();
}

void CakeMiniGame::UpdateFraction(float dt)
{
    if (IsHeld())
        return;
    StepDim();
    if (readyBanner.active)
        readyBanner.UpdateF(dt);
    if (failedEffect.active)
        failedEffect.UpdateF(dt);
    if (completeEffect.active)
        completeEffect.UpdateF(dt);
    UpdatePopups(dt);
}

// ---- the level's end ----

void CakeMiniGame::Completion()
{
    CompleteLevel(levelsAtStart, SaturatingAdd(MiniGameLevels(Profile(), kGame), 1), IMAGE_RESULT_LEVEL_COMPLETED);
    levelsCompleted = MiniGameLevels(Profile(), kGame);
    progress = 0;
}

void CakeMiniGame::Failure() { FailLevel(); }

void CakeMiniGame::NextLevel() { Continue(); }

void CakeMiniGame::RetryLevel() { Continue(); }

void CakeMiniGame::Continue()
{
    ResumePlay();
    failedEffect.active = false;
    failedEffect.finished = false;
    completeEffect.active = false;
    completeEffect.finished = false;
    StartLevel();
    FadeMiniGameSongIn(app, kMiniGameSongFade);
}

// ---- input ----

bool CakeMiniGame::MayAskToLeave(bool byKey) const { return byKey ? timeLeft != 0 : timeLeft > 0; }

void CakeMiniGame::PlayClick(int, int)
{
    if (!failedEffect.active && !completeEffect.active && timeLeft > 0)
        PopAt(hoverCol, hoverRow);
}

}  // namespace Vorn
