// The frame of "Vivured Urave" as the game fills it in: opening with checked layouts, construction, the
// update orders, the level's end with its signs and award, continuing, and the Exit question.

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
#include "game/kit/PopupSteps.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

// The index of this game in the shared frame; it selects the frame entry with its resource group,
// and the profile's count of completed levels.
constexpr int kGame = kBalloonMiniGameIndex;
constexpr double kLeaveSongFade = 0.2;
constexpr float kTwoPi = 6.2831855f;

// A missing picture counts as no cels, so BalloonKindCount gives 0 and then every non-zero layout
// value is refused.
int CelCount(const Image* image) { return image != nullptr ? image->numCols * image->numRows : 0; }

// The first wave of the level after that many completed ones; a count no play can reach stays in range.
int FirstWaveOfLevel(int levelsCompleted)
{
    // The clamp keeps the multiplication by kWavesPerLevel inside int; with 4 completed levels the
    // next level starts at wave 12.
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

// Stops at the first damaged file, so problem names only that one; the entry for the failing file
// is left cleared by the reader.
bool BalloonMiniGame::ReadLayouts(BalloonLayoutSet& read, std::string& problem)
{
    // Kinds are counted once from the loaded pictures, so the pictures' group must already be
    // loaded; Open loads it before calling this.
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
    const MiniGameFrame& gameFrame = MiniGameFrameOf(kGame);
    // Remembers whether the group was loaded before, so that a refusal unloads only a group Open
    // itself loaded.
    const bool wasLoaded = resources != nullptr && resources->HasLoadedGroup(gameFrame.group);
    LoadMiniGameGroup(application, gameFrame.group, gameFrame.fetch);
    BalloonLayoutSet read;
    std::string problem;
    if (!ReadLayouts(read, problem)) {
        if (!wasLoaded)
            UnloadMiniGameGroup(application, gameFrame.group);
        const std::string message = problem + "\n\nPlease reinstall the game.";
        DebugOutput("Vivured Urave: " + message + "\n");
        // The message is written to the debug output and shown to the player, and null tells the
        // caller that no screen was made.
        application->MsgBoxA(message, "Zingaroo", 0);
        return nullptr;
    }
    // The checked layouts are copied into the screen's own array, so the files are not read again
    // while it is open.
    return new BalloonMiniGame(application, read);
}

// ---- construction ----

MiniGameBalloon::MiniGameBalloon(int balloonKind, float atX, float atY)
    : x(atX), y(atY), restX(atX), restY(atY), kind(balloonKind)
{
    // Each balloon gets its own random start angle, radius and speed on its sway circle, so the
    // field does not sway in step.
    swayAngle = RandomFloat(kTwoPi);
    swayRadius = 4.0f + RandomFloat(8.0f);
    swaySpeed = 0.005f + RandomFloat(0.01f);
}

BalloonMiniGame::BalloonMiniGame(GameApp* application, const BalloonLayoutSet& checkedLayouts)
    : MiniGame(application, kGame), layouts(checkedLayouts)
{
    SetUpFrame(true);
    PlayerProfile& profile = Profile();
    // The game starts at the first wave of the level after the profile's completed ones, and
    // shownWave matches it so LoadLayout does not pulse the wave label for the opening layout.
    wave = FirstWaveOfLevel(MiniGameLevels(profile, kGame));
    shownWave = wave;
    // The hover mask is built from the balloon alpha picture; UpdateBalloonMotion tests the mouse
    // against it, and the destructor frees it.
    HitMask::Create(&hoverMask, IMAGE_BM_BALLOON_ALPHA);
    LoadLayout();
    OpenScreen();
}

BalloonMiniGame::~BalloonMiniGame()
{
    DeleteBalloons();
    HitMask::Free(&hoverMask);
}

void BalloonMiniGame::DeleteBalloons()
{
    // The list holds owned raw pointers, so each balloon is deleted before the list is emptied.
    for (SList<MiniGameBalloon*>::Iterator it(balloons); it.Get() != nullptr; it.Next())
        delete it.Get();
    balloons.Clear();
}

void BalloonMiniGame::ForgetScreen()
{
    // The application's pointer is cleared only when it still names this screen.
    if (app->balloonMiniGame == this)
        app->balloonMiniGame = nullptr;
}

// ---- update ----

void BalloonMiniGame::Update()
{
    // The fixed tick: Widget::Update and the cooldown always run, and everything after them runs
    // only while the frame is not held.
    Widget::Update();
    StepCooldown();
    if (IsHeld())
        return;
    StepCounters();
    if (!readyBanner.done)
        readyBanner.Update();
    StepSigns();
    SparkleShowing(scorePopups);
    // Aim must run before BuildAimCurve, which starts the curve at the muzzle point of the new
    // angle.
    Aim();
    StepOneShot(recoilT, 0.035f);
    BuildAimCurve();
    // tickCount paces the ball counter and the gap between pop sounds; LoadLayout resets it to 0.
    ++tickCount;
    particles->Update();
    MarkDirty();
}

void BalloonMiniGame::StepCounters()
{
    StepOneShot(waveLabelT, 0.015f);
    counterPhase = std::fmod(counterPhase + 0.15f, kTwoPi);
    StepOneShot(counterPulseT, 0.015f);
    // The aim of the previous tick decides whether the arrow shows.
    if (!aimBlocked && flightT < 0.0f)
        aimArrowAlpha = std::min(aimArrowAlpha + 0.05f, 1.0f);
    else
        aimArrowAlpha = std::max(aimArrowAlpha - 0.05f, 0.0f);
    // blink swings between 0 and 1 by blinkStep (0.02 a tick), so one sweep takes 50 ticks; it
    // sets the aim arrow's alpha.
    blink += blinkStep;
    if (blink > 1.0f) {
        blink = 1.0f;
        blinkStep = -blinkStep;
    } else if (blink < 0.0f) {
        blink = 0.0f;
        blinkStep = -blinkStep;
    }
    StepShownScores();
    // The shown count takes one step toward balls.left only every fifth tick, so the counter
    // visibly counts rather than jumps.
    if (tickCount % 5 == 0)
        balls.shown = StepCounterToward(balls.shown, balls.left);
}

void BalloonMiniGame::StepSigns()
{
    // While the failed sign is up, the balloons left pop one by one.
    if (failedEffect.active) {
        // The value before the decrement decides, so a balloon pops on the tick the countdown had
        // already reached 0; the countdown is then set again from CRand.
        const int before = randomPopCountdown;
        --randomPopCountdown;
        if (before <= 0) {
            PopRandomBalloon();
            randomPopCountdown = 10 + CRand() % 15;
        }
    }
    MiniGame::StepSigns();
}

// The per-frame step with dt: while the ready banner runs, or while StepSignsFraction takes the
// frame, no ball moves and no wave can end.
void BalloonMiniGame::UpdateFraction(float dt)
{
    if (IsHeld())
        return;
    StepDim();
    UpdateShowing(scorePopups, dt);
    if (!readyBanner.done) {
        readyBanner.UpdateF(dt);
        return;
    }
    if (StepSignsFraction(dt))
        return;
    // FlightStep moves the ball and pops balloons before the two end checks, and both checks wait
    // until no shot is flying and no won balls are on their way.
    FlightStep();
    WaveEnd();
    CheckFailure();
    UpdateBalloonMotion(dt);
}

// ---- the level's end ----

void BalloonMiniGame::WaveEnd()
{
    // A wave ends only when no shot is flying, the field is empty and no won balls are still
    // heading for the counter. wave stops at the int limit. Inside a level the next layout simply
    // loads; reaching a multiple of three completes the level, so going from wave 5 to 6 completes
    // level 2.
    if (flightT >= 0.0f || !balloons.IsEmpty() || balls.inFlight != 0)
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
    // wave is a multiple of three here, so wave / kWavesPerLevel is the number of levels now
    // completed, for example 2 after wave 6.
    CompleteLevel(MiniGameLevels(Profile(), kGame), wave / kWavesPerLevel, IMAGE_BM_AREA_COMPLETED);
}

void BalloonMiniGame::CheckFailure()
{
    // A loss needs every ball fired and landed, no won balls in flight and balloons still on the
    // field. It is skipped while a sign is up, so FailLevel runs only once.
    if (flightT >= 0.0f || failedEffect.active || completeEffect.active || balls.left > 0 || balloons.IsEmpty() ||
        balls.inFlight != 0)
        return;
    UsePointerCursor(app);
    FailLevel();
}

void BalloonMiniGame::Continuing(bool retry)
{
    ResumePlay();
    UseAimCursor(app);
    PutSignsAway();
    // A retry goes back to the first wave of the profile's current level; that wave is a multiple
    // of three, so LoadLayout also refills the balls. Without a retry, wave stays where WaveEnd
    // left it.
    if (retry)
        wave = FirstWaveOfLevel(MiniGameLevels(Profile(), kGame));
    FadeMiniGameSongIn(app, kMiniGameSongFade);
    LoadLayout();
}

// ---- input ----

bool BalloonMiniGame::MayAskToLeave(bool) const { return !failedEffect.active && !completeEffect.active; }

void BalloonMiniGame::AskToLeave()
{
    MiniGame::AskToLeave();
    // The pointer cursor replaces the aim cursor while the question is up; BackToPlay brings the
    // aim cursor back.
    UsePointerCursor(app);
}

void BalloonMiniGame::PlayClick(int x, int y)
{
    const bool wipeRunning = app->transition != nullptr && !app->transition->IsIdle();
    // A click fires only when no sign or screen wipe is running, a ball is left, none is flying
    // and the current aim is allowed.
    if (failedEffect.active || completeEffect.active || wipeRunning || balls.left <= 0 || flightT >= 0.0f ||
        aimBlocked)
        return;
    Fire(x, y);
}

// ---- dialogs and the wipe ----

void BalloonMiniGame::BackToPlay() { UseAimCursor(app); }

void BalloonMiniGame::FadeSongForLeaving()
{
    // The song fades only if this game's song is the one playing.
    if (app->mMusicInterface != nullptr && app->mMusicInterface->IsSongPlaying(kMiniGameSong))
        FadeMiniGameSongOut(app, kLeaveSongFade);
}

}  // namespace Vorn
