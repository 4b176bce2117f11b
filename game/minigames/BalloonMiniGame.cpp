// The frame of "Vivured Urave": opening with checked layouts, construction, pause and resume, the
// update orders, the level's end with its signs and award, continuing or leaving, the Exit question and
// the hand-over to the park map.

#include "game/minigames/BalloonMiniGame.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/util/Random.h"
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

constexpr int kGame = kBalloonMiniGameIndex;
constexpr const char* kGroup = "BalloonMiniGame";
constexpr const char* kSharedGroup = "MiniGames";
constexpr int kExitButtonX = 662;
constexpr int kExitButtonY = 547;
constexpr float kExitSlide = 136.0f;
constexpr float kDimStep = 0.05f;
constexpr double kLeaveSongFade = 0.2;
constexpr float kTwoPi = 6.2831855f;

int CelCount(const Image* image) { return image != nullptr ? image->numCols * image->numRows : 0; }

// The first wave of the level after that many completed ones; a count no play can reach stays in range.
int FirstWaveOfLevel(int levelsCompleted)
{
    return std::clamp(levelsCompleted, 0, INT_MAX / BalloonMiniGame::kWavesPerLevel - 1) *
           BalloonMiniGame::kWavesPerLevel;
}

}  // namespace

// ---- opening ----

int BalloonMiniGame::BalloonKindCount()
{
    // A kind needs its balloon and its glow picture.
    return std::min(CelCount(IMAGE_MINI_GAME_BALLOONS), CelCount(IMAGE_BM_BALLOONS_OVER));
}

bool BalloonMiniGame::ReadLayouts(BalloonLayoutSet& read, std::string& problem)
{
    const int kinds = BalloonKindCount();
    for (int number = 0; number < kBalloonLayoutCount; ++number) {
        std::string reason;
        if (!ReadBalloonLayoutFile(BalloonLayoutPath(number), kinds, read[number], reason)) {
            problem = "The layout file \"" + BalloonLayoutPath(number) + "\" is damaged and cannot be played (" +
                      reason + ").";
            return false;
        }
    }
    return true;
}

BalloonMiniGame* BalloonMiniGame::Open(GameApp* application)
{
    if (application == nullptr || application->GetCurrentProfile() == nullptr)
        return nullptr;
    // The pictures say how many balloon kinds a layout may use.
    ResourceManager* const resources = application->GetResourceManager();
    const bool wasLoaded = resources != nullptr && resources->HasLoadedGroup(kGroup);
    LoadMiniGameGroup(application, kGroup, FetchBalloonMiniGameResources);
    BalloonLayoutSet read;
    std::string problem;
    if (!ReadLayouts(read, problem)) {
        if (!wasLoaded)
            UnloadMiniGameGroup(application, kGroup);
        const std::string message = problem + "\n\nPlease reinstall the game.";
        DebugOutput("Vivured Urave: " + message + "\n");
        application->MsgBoxA(message, "Zingaroo", 0);
        return nullptr;
    }
    return new BalloonMiniGame(application, read);
}

// ---- construction ----

MiniGameBalloon::MiniGameBalloon(int balloonKind, float atX, float atY)
    : x(atX), y(atY), restX(atX), restY(atY), kind(balloonKind)
{
    swayAngle = RandomFloat(kTwoPi);
    swayRadius = 4.0f + RandomFloat(8.0f);
    swaySpeed = 0.005f + RandomFloat(0.01f);
}

BalloonMiniGame::BalloonMiniGame(GameApp* application, const BalloonLayoutSet& checkedLayouts)
    : app(application), layouts(checkedLayouts)
{
    PlayerProfile& profile = Profile();
    score = MiniGameBankedScore(profile, kGame);
    LoadMiniGameGroup(app, kGroup, FetchBalloonMiniGameResources);
    LoadMiniGameGroup(app, kSharedGroup, FetchMiniGamesResources);
    UseAimCursor(app);
    particles = new ParticleList();
    readyBanner.SetParticleList(particles);
    wave = FirstWaveOfLevel(MiniGameLevels(profile, kGame));
    shownWave = wave;
    HitMask::Create(&hoverMask, IMAGE_BM_BALLOON_ALPHA);
    LoadLayout();
    exitButton = MakeMiniGameButton(kMiniGameExitButtonId, this, IMAGE_SMALLER_BUTTON, L"Exit", kExitButtonX,
                                    kExitButtonY);
    levelOver = false;
    dimAmount = 0.0f;
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    FadeMiniGameSongIn(app, kMiniGameSongFirstFadeIn);
}

BalloonMiniGame::~BalloonMiniGame()
{
    UnloadMiniGameGroup(app, kGroup);
    if (app->transition != nullptr && app->transition->listener == this)
        app->transition->listener = nullptr;
    delete particles;
    particles = nullptr;
    delete exitButton;
    exitButton = nullptr;
    DeleteBalloons();
    HitMask::Free(&hoverMask);
}

void BalloonMiniGame::DeleteBalloons()
{
    for (SList<MiniGameBalloon*>::Iterator it(balloons); it.Get() != nullptr; it.Next())
        delete it.Get();
    balloons.Clear();
}

PlayerProfile& BalloonMiniGame::Profile() const { return *app->GetCurrentProfile(); }

void BalloonMiniGame::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->AddWidget(exitButton);
}

void BalloonMiniGame::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->RemoveWidget(exitButton);
}

// ---- pause and resume ----

void BalloonMiniGame::Pause()
{
    MarkDirty();
    ++pauseCount;
}

void BalloonMiniGame::Resume(bool afterFocusLoss)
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

void BalloonMiniGame::StepCooldown()
{
    if (pauseCount == 0 && resumeCooldown < kMiniGameCooldownDone) {
        ++resumeCooldown;
        MarkDirty();
    }
}

// ---- update ----

void BalloonMiniGame::Update()
{
    Widget::Update();
    StepCooldown();
    if (IsHeld())
        return;
    StepCounters();
    if (!readyBanner.done)
        readyBanner.Update();
    StepSigns();
    SparklePopups();
    Aim();
    if (recoilT >= 0.0f) {
        recoilT += 0.035f;
        if (recoilT >= 1.0f)
            recoilT = -1.0f;
    }
    BuildAimCurve();
    ++tickCount;
    particles->Update();
    MarkDirty();
}

void BalloonMiniGame::StepCounters()
{
    if (waveLabelT >= 0.0f) {
        waveLabelT += 0.015f;
        if (waveLabelT >= 1.0f)
            waveLabelT = -1.0f;
    }
    counterPhase = std::fmod(counterPhase + 0.15f, kTwoPi);
    if (counterPulseT >= 0.0f) {
        counterPulseT += 0.015f;
        if (counterPulseT >= 1.0f)
            counterPulseT = -1.0f;
    }
    // The aim of the previous tick decides whether the arrow shows.
    if (!aimBlocked && flightT < 0.0f)
        aimArrowAlpha = std::min(aimArrowAlpha + 0.05f, 1.0f);
    else
        aimArrowAlpha = std::max(aimArrowAlpha - 0.05f, 0.0f);
    blink += blinkStep;
    if (blink > 1.0f) {
        blink = 1.0f;
        blinkStep = -blinkStep;
    } else if (blink < 0.0f) {
        blink = 0.0f;
        blinkStep = -blinkStep;
    }
    shownScore = StepCounterToward(shownScore, score);
    shownTopScore = StepCounterToward(shownTopScore, app->balloonMiniTop.score);
    if (tickCount % 5 == 0)
        shownBalls = StepCounterToward(shownBalls, ballsLeft);
}

void BalloonMiniGame::StepSigns()
{
    if (failedEffect.active) {
        const int before = randomPopCountdown;
        --randomPopCountdown;
        if (before <= 0) {
            PopRandomBalloon();
            randomPopCountdown = 10 + CRand() % 15;
        }
        const int result = failedEffect.Update();
        if (result == FailedEffect::kRetry)
            Continuing(true);
        else if (result == FailedEffect::kLeave)
            Leave();
    }
    if (completeEffect.active) {
        const int result = completeEffect.Update();
        if (result == CompleteEffect::kContinue)
            Continuing(false);
        else if (result == CompleteEffect::kLeave)
            Leave();
    }
}

void BalloonMiniGame::UpdateFraction(float dt)
{
    if (IsHeld())
        return;
    dimAmount = std::clamp(dimAmount + (levelOver ? kDimStep : -kDimStep), 0.0f, 1.0f);
    UpdatePopups(dt);
    if (!readyBanner.done) {
        readyBanner.UpdateF(dt);
        return;
    }
    if (failedEffect.active) {
        failedEffect.UpdateF(dt);
        return;
    }
    if (completeEffect.active) {
        completeEffect.UpdateF(dt);
        return;
    }
    FlightStep();
    WaveEnd();
    CheckFailure();
    UpdateBalloonMotion(dt);
}

// ---- the level's end ----

void BalloonMiniGame::WaveEnd()
{
    if (flightT >= 0.0f || !balloons.IsEmpty() || ballsInFlight != 0)
        return;
    wave = SaturatingAdd(wave, 1);
    if (wave % kWavesPerLevel != 0) {
        LoadLayout();
        return;
    }
    Completion();
}

void BalloonMiniGame::Completion()
{
    PlayerProfile& profile = Profile();
    int& levels = MiniGameLevels(profile, kGame);
    const int levelsBefore = levels;
    levels = wave / kWavesPerLevel;
    MiniGameBankedScore(profile, kGame) = std::max(score, 0);
    const int award = ChooseAward(profile, kGame, levelsBefore);
    GrantAward(profile, award, app->GetCurrentArea());
    completeEffect.Start(award, IMAGE_BM_AREA_COMPLETED, MiniGameTickets(profile, kGame));
    UsePointerCursor(app);
    FadeMiniGameSongOut(app, kMiniGameSongFade);
    if (exitButton != nullptr)
        exitButton->SetDisabled(true);
    levelOver = true;
    app->SaveProfiles();
}

void BalloonMiniGame::CheckFailure()
{
    if (flightT >= 0.0f || failedEffect.active || completeEffect.active || ballsLeft > 0 || balloons.IsEmpty() ||
        ballsInFlight != 0)
        return;
    PlayerProfile& profile = Profile();
    app->SaveProfiles();
    failedEffect.Start(kFailedSignY, MiniGameTickets(profile, kGame));
    UsePointerCursor(app);
    if (exitButton != nullptr)
        exitButton->SetDisabled(true);
    levelOver = true;
    score = MiniGameBankedScore(profile, kGame);
    FadeMiniGameSongOut(app, kMiniGameSongFade);
}

void BalloonMiniGame::Continuing(bool retry)
{
    PlayerProfile& profile = Profile();
    SpendTicket(profile, kGame);
    UseAimCursor(app);
    if (exitButton != nullptr)
        exitButton->SetDisabled(false);
    levelOver = false;
    failedEffect.active = false;
    failedEffect.done = false;
    completeEffect.active = false;
    completeEffect.finished = false;
    if (retry)
        wave = FirstWaveOfLevel(MiniGameLevels(profile, kGame));
    FadeMiniGameSongIn(app, kMiniGameSongFade);
    LoadLayout();
}

void BalloonMiniGame::Leave()
{
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
}

// ---- input ----

void BalloonMiniGame::KeyChar(wchar_t key)
{
    Widget::KeyChar(key);
    if (key != kEscapeKey || pauseCount > 0 || failedEffect.active || completeEffect.active)
        return;
    Pause();
    OpenExitDialog(app, this, this);
    UsePointerCursor(app);
}

void BalloonMiniGame::OnButtonClick(int)
{
    if (pauseCount > 0 || failedEffect.active || completeEffect.active)
        return;
    Pause();
    OpenExitDialog(app, this, this);
    UsePointerCursor(app);
}

void BalloonMiniGame::OnButtonPress(int)
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(SOUND_BUTTON, 0);
}

void BalloonMiniGame::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    mouseX = x;
    mouseY = y;
}

void BalloonMiniGame::MouseDrag(int x, int y) { MouseMove(x, y); }

void BalloonMiniGame::MouseUpAt(int, int) {}

void BalloonMiniGame::MouseDown(int x, int y, int clickCode)
{
    Widget::MouseDown(x, y, clickCode);
    if (IsHeld())
        return;
    if (!readyBanner.done) {
        readyBanner.FadeAway();
        return;
    }
    const bool wipeRunning = app->transition != nullptr && !app->transition->IsIdle();
    if (failedEffect.active || completeEffect.active || wipeRunning || ballsLeft <= 0 || flightT >= 0.0f ||
        aimBlocked)
        return;
    Fire(x, y);
}

// ---- dialogs and the wipe ----

void BalloonMiniGame::OnStandardDialogClosed(Dialog* dialog, int result)
{
    Resume(false);
    const int id = dialog != nullptr ? dialog->dialogId : -1;
    if (id == kMiniGameTutorialDialogId || result != 1) {
        UseAimCursor(app);
        return;
    }
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
    if (app->mMusicInterface != nullptr && app->mMusicInterface->IsSongPlaying(kMiniGameSong))
        FadeMiniGameSongOut(app, kLeaveSongFade);
}

void BalloonMiniGame::OnTransitionCovered(int)
{
    if (app->balloonMiniGame == this)
        app->balloonMiniGame = nullptr;
    ReplaceWithMap(app, this, exitButton);
}

void BalloonMiniGame::OnTransitionFinished()
{
    if (MiniGameLevels(Profile(), kGame) == 0) {
        Pause();
        OpenMiniGameTutorial(app, this, this, L"Vivured Urave",
                             L"Fire the cannon with your ^40ff40^left mouse button!^oldclr^ Blast more than seven "
                             L"balloons with a single shot to ^40ff40^obtain more ammunition.^oldclr^",
                             IMAGE_TUT_MINI_BALLOON, 0, 0);
    }
    readyBanner.Start(kReadyBannerY);
}

void BalloonMiniGame::DrawFramePart(Graphics* g)
{
    const int slide = static_cast<int>(dimAmount * dimAmount * kExitSlide);
    DrawOwnedButton(g, exitButton, slide);
    if (readyBanner.active)
        readyBanner.Draw(g);
    if (failedEffect.active)
        failedEffect.Draw(g);
    if (completeEffect.active)
        completeEffect.Draw(g);
    if ((pauseCount <= 1 && !app->mHasFocus) || resumeCooldown < kMiniGameCooldownDone)
        DrawPauseCover(g, *this);
}

}  // namespace Vorn
