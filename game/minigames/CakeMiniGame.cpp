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
#include "game/kit/PopupSteps.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

constexpr int kGame = kCakeMiniGameIndex;
}  // namespace

CakeMiniGame::CakeMiniGame(GameApp* application) : MiniGame(application, kGame)
{
    levelsAtStart = MiniGameLevels(Profile(), kGame);
    levelsCompleted = levelsAtStart;
    SetUpFrame(false);
    for (Cell& cell : grid)
        cell = Cell();
    StartLevel();
    OpenScreen();
}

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
    StepShownScores();
    if (failedEffect.active || completeEffect.active)
        StepSign();
    else if (!readyBanner.done)
        readyBanner.Update();
    else
        GameTick();
    SparkleShowing(scorePopups);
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
    // Both signs move on, unlike the other games, where the first one up holds the rest.
    for (SignEffect* sign : Signs()) {
        if (sign->active)
            sign->UpdateF(dt);
    }
    UpdateShowing(scorePopups, dt);
}

// ---- the level's end ----

void CakeMiniGame::Completion()
{
    CompleteLevel(levelsAtStart, SaturatingAdd(MiniGameLevels(Profile(), kGame), 1), IMAGE_RESULT_LEVEL_COMPLETED);
    levelsCompleted = MiniGameLevels(Profile(), kGame);
    progress = 0;
}

void CakeMiniGame::Failure() { FailLevel(); }

// Won or lost, the level starts afresh.
void CakeMiniGame::Continuing(bool)
{
    ResumePlay();
    PutSignsAway();
    StartLevel();
    FadeMiniGameSongIn(app, kMiniGameSongFade);
}

// ---- input ----

bool CakeMiniGame::MayAskToLeave(bool byKey) const { return byKey ? timeLeft != 0 : timeLeft > 0; }

void CakeMiniGame::PlayClick(int, int)
{
    if (!failedEffect.active && !completeEffect.active && timeLeft > 0)
        PopAt(hover.col, hover.row);
}

}  // namespace Vorn
