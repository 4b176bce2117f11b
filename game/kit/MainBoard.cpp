#include "game/kit/MainBoard.h"

#include "engine/sound/MusicInterface.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/Dialog.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameDialog.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/TopBlatzer.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/BoardHud.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

constexpr int kReadyBannerY = 240;

}  // namespace

MainBoard::MainBoard(GameApp* application, bool endlessGame, int difficulty)
    : app(application), endless(endlessGame), endlessDifficulty(difficulty)
{
}

PlayerProfile& MainBoard::Profile() const { return *app->GetCurrentProfile(); }

void MainBoard::PlaySound(int soundId, int minGap) const
{
    if (app != nullptr && app->soundPlayer != nullptr)
        app->soundPlayer->Play(soundId, minGap);
}

// ---- pause ----

void MainBoard::Pause()
{
    ++pauseCount;
    MarkDirty();
}

void MainBoard::Resume(bool withDelay)
{
    --pauseCount;
    if (pauseCount > 0)
        return;
    pauseCount = 0;
    if (app->widgetManager != nullptr) {
        mouseX = app->widgetManager->lastMouseX;
        mouseY = app->widgetManager->lastMouseY;
    }
    if (withDelay)
        resumeDelay = app->mWindowed ? 0 : -75;
}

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

// ---- the tick ----

void MainBoard::TickFrame()
{
    if (pauseCount != 0 && !(pauseCount > 0 && app->mHasFocus))
        return;
    hud->Update(fastBonusTimer / 100);
    if (menuButton != nullptr)
        menuButton->SetPosition(670, 23 + hud->GetSlideOffset());
}

void MainBoard::TickEndless()
{
    if (hiscoreBanner.active)
        hiscoreBanner.SparkleNewHiscore();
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

// ---- score pop-ups and the hiscore chase ----

void MainBoard::UpdateScorePopups(float dt)
{
    for (ScorePopup& popup : scorePopups) {
        if (popup.done)
            continue;
        const int rankBefore = endless ? app->FindNextHiscore(EndlessHiscoreTable(), score) : 0;
        const int arrived = popup.Update(dt);
        if (arrived == 0)
            continue;
        score += arrived;
        if (endless)
            TellHiscoreChase(rankBefore, app->FindNextHiscore(EndlessHiscoreTable(), score));
    }
}

void MainBoard::TellHiscoreChase(int rankBefore, int rankAfter)
{
    hud->SetHiscoreRank(rankAfter, score, rankBefore == -1);
    if (rankAfter == rankBefore)
        return;
    hud->SparkleAt(604.0f, 46.0f, false);
    if (ChimesOnHiscoreRank())
        PlaySound(SOUND_GOAL_REACHED);
    if (rankAfter == -1) {
        hud->SetNextHiscore(score, score, Profile().GetName());
        PlaySound(SOUND_TROPHY);
    } else {
        hud->SetNextHiscore(score, app->GetHiscoreScore(rankAfter, EndlessHiscoreTable()),
                            app->GetHiscoreName(EndlessHiscoreTable(), rankAfter));
    }
    hiscoreBanner.Start();
    PlaySound(SOUND_EXPERT_REACHED);
}

void MainBoard::SparkleScorePopups()
{
    for (ScorePopup& popup : scorePopups) {
        if (!popup.done)
            popup.SpawnSparkles();
    }
}

void MainBoard::DrawScorePopups(Graphics* g)
{
    for (ScorePopup& popup : scorePopups) {
        if (!popup.done)
            popup.Draw(g);
    }
}

// ---- the level's end ----

void MainBoard::ActOnResult(int value)
{
    // The player may have left from the menu meanwhile; that wipe keeps its id.
    if (value == 0 || exitCode != 0)
        return;
    PlayerProfile& profile = Profile();
    const int outcome = result.GetOutcome();
    const auto nextSong = [&]() { profile.songChoice = (profile.songChoice + 1) % 3; };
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
            app->SaveProfiles();
    } else if (outcome == OUTCOME_LEVEL_FAILED || outcome == OUTCOME_GAME_OVER) {
        exitCode = kExitLost;
        CloseScreen(kExitLost, 0);
    }
}

void MainBoard::CloseScreen(int code, int delay)
{
    if (app->transition != nullptr)
        app->transition->FadeOut(code, this, delay);
}

void MainBoard::FadeSongOut(double speed)
{
    if (app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongOut(kGameSongSlot, true, speed);
}

void MainBoard::RecordLevelScore(bool addToTotal)
{
    PlayerProfile& profile = Profile();
    const int points = score - profile.score + result.GetBonusScore();
    if (level >= 0 && level < kLevelCount) {
        if (points > profile.bestScore[level])
            profile.bestScore[level] = points;
        if (points > app->levelTopScores[level])
            app->levelTopScores[level] = points;
    }
    if (addToTotal)
        profile.score += points;
}

// ---- the wipes ----

void MainBoard::OnTransitionFinished()
{
    if (app->mMusicInterface != nullptr)
        app->mMusicInterface->FadeSongIn(kGameSongSlot, -1, 0.002, false);
    if (!PrepareLevelStartDialog())
        readyBanner.Start(kReadyBannerY);
}

void MainBoard::OnTransitionCovered(int id)
{
    WidgetManager* const manager = app->widgetManager;
    for (ButtonWidget** slot : {&result.retryButton, &result.mapButton}) {
        if (*slot == nullptr)
            continue;
        Widget* const button = *slot;
        if (manager != nullptr)
            manager->RemoveWidget(button);
        app->DeferDeleteWidget(button);
        *slot = nullptr;
    }
    if (endless) {
        LeaveBoard();
        app->SaveProfiles();
        if (id == kExitLost) {
            TopBlatzer* const hiscores = new TopBlatzer(app, EndlessHiscoreTable(), score, endlessDifficulty);
            app->topBlatzer = hiscores;
            ShowNextScreen(hiscores);
        } else {
            ShowNextMap(Map::kEndless);
        }
        return;
    }
    if (id == 0)
        return;
    LeaveBoard();
    PlayerProfile& profile = Profile();
    switch (id) {
    case kExitToMap:
        ShowNextMap(Map::kReturn);
        break;
    case kExitWon:
    case kExitNextLevel:
        UpdateIdleStreaks();
        RecordLevelScore(true);
        CopyStocksToProfile();
        if (!replay) {
            ++profile.completedLevels;
            profile.lastAttemptFailed = false;
        }
        app->SaveProfiles();
        if (id == kExitNextLevel)
            OpenNextBoard(false, Map::kLevelWon);
        else
            ShowNextMap(replay ? Map::kReturn : Map::kLevelWon);
        break;
    case kExitLost:
        UpdateIdleStreaks();
        RecordLevelScore(false);
        --profile.lives;
        if (!replay)
            profile.lastAttemptFailed = true;
        if (profile.lives >= 0) {
            app->SaveProfiles();
            ShowNextMap(Map::kLevelLost);
        } else {
            TopBlatzer* const hiscores = new TopBlatzer(app, kLevelHiscoreTable, profile.score, profile.difficulty);
            app->topBlatzer = hiscores;
            ShowNextScreen(hiscores);
            profile.ResetGame();
            app->SaveProfiles();
        }
        break;
    case kExitRetry:
        UpdateIdleStreaks();
        RecordLevelScore(false);
        --profile.lives;
        if (!replay)
            profile.lastAttemptFailed = true;
        app->SaveProfiles();
        // The result of a replay offers no retry, so replay is false here in practice and the
        // player's next level follows; the same level again is kept for a replay that would.
        OpenNextBoard(replay, Map::kLevelLost);
        break;
    default:
        break;
    }
}

void MainBoard::RestorePlainCursor()
{
    if (app->cursor != nullptr)
        app->cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, 6, 7, true, nullptr, 0, 0);
}

void MainBoard::LeaveBoard()
{
    RestorePlainCursor();
    if (app->widgetManager != nullptr)
        app->widgetManager->RemoveWidget(this);
    app->DeferDeleteWidget(this);
    ForgetBoardSlot();
}

void MainBoard::ShowNextScreen(Widget* screen)
{
    screen->Resize(0, 0, width, height);
    if (app->widgetManager != nullptr) {
        app->widgetManager->AddWidget(screen);
        app->widgetManager->SetFocus(screen);
    }
}

void MainBoard::ShowNextMap(int mode)
{
    Map* const map = new Map(app, mode);
    app->map = map;
    ShowNextScreen(map);
}

void MainBoard::ForgetDialogsAndTransition()
{
    if (app == nullptr)
        return;
    if (app->transition != nullptr && app->transition->listener == this)
        app->transition->listener = nullptr;
    for (int id : DialogIds()) {
        auto* const dialog = dynamic_cast<GameDialog*>(app->GetDialog(id));
        if (dialog == nullptr)
            continue;
        if (dialog->GetListener() == static_cast<StandardDialogListener*>(this) ||
            dialog->GetFocusWidget() == static_cast<Widget*>(this))
            app->KillDialog(id);
    }
    ForgetBoardSlot();
}

}  // namespace Vorn
