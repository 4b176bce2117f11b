/*
 * Holds what every mini game screen shares. SetUpFrame loads the game's own and the shared
 * resource groups, creates the owned particle list and exit button, and sets the cursor;
 * OpenScreen then fades the screen and music in. Input reaches the subclass through hooks such as
 * TakesClicks, PlayClick and MayAskToLeave, and Escape or a button click opens the leave dialog
 * behind a pause. A level ends through CompleteLevel or FailLevel, which store progress, show the
 * matching sign and disable the exit button; StepSigns then turns a sign's result into Continuing
 * or Leave. Leaving fades the wipe out, and once it covers the screen the map replaces this
 * screen.
 */
#include "game/minigames/MiniGame.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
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

// SetUpFrame loads this group next to the game's own group.
constexpr const char* kSharedGroup = "MiniGames";
// Twenty steps take the dim from 0 to 1.
constexpr float kDimStep = 0.05f;

}  // namespace

// Only the app and frame are set here; the resources, particles and exit button come from
// SetUpFrame.
MiniGame::MiniGame(GameApp* application, int game) : app(application), frame(MiniGameFrameOf(game)) {}

MiniGame::~MiniGame()
{
    UnloadMiniGameGroup(app, frame.group);
    // The wipe may still hold this screen as its listener when it goes outside the usual hand-over.
    if (app->transition != nullptr && app->transition->listener == this)
        app->transition->listener = nullptr;
    // This screen owns both objects, so they are deleted here.
    delete particles;
    particles = nullptr;
    delete exitButton;
    exitButton = nullptr;
}

void MiniGame::SetUpFrame(bool aimCursor)
{
    // The score starts from the value banked for this game.
    score = MiniGameBankedScore(Profile(), frame.game);
    LoadMiniGameGroup(app, frame.group, frame.fetch);
    LoadMiniGameGroup(app, kSharedGroup, FetchMiniGamesResources);
    if (aimCursor)
        UseAimCursor(app);
    else
        UsePointerCursor(app);
    particles = new ParticleList();
    readyBanner.SetParticleList(particles);
    int exitX = frame.exitX;
    // With exitFromRight, exitX names the button's right edge, so the cel width is subtracted to
    // get its left x.
    if (frame.exitFromRight)
        exitX -= IMAGE_SMALLER_BUTTON != nullptr ? IMAGE_SMALLER_BUTTON->GetCelWidth() : 0;
    exitButton = MakeMiniGameButton(kMiniGameExitButtonId, this, IMAGE_SMALLER_BUTTON, L"Exit", exitX, frame.exitY);
}

void MiniGame::OpenScreen()
{
    if (app->transition != nullptr)
        app->transition->FadeIn(this);
    FadeMiniGameSongIn(app, kMiniGameSongFirstFadeIn);
}

PlayerProfile& MiniGame::Profile() const { return *app->GetCurrentProfile(); }

void MiniGame::OnAddedToManager(WidgetManager* widgetManager)
{
    Widget::OnAddedToManager(widgetManager);
    // The exit button is a separate widget, so it joins and leaves the manager together with this
    // screen.
    if (exitButton != nullptr)
        widgetManager->AddWidget(exitButton);
}

void MiniGame::OnRemovedFromManager(WidgetManager* widgetManager)
{
    Widget::OnRemovedFromManager(widgetManager);
    if (exitButton != nullptr)
        widgetManager->RemoveWidget(exitButton);
}

// ---- pause and resume ----

void MiniGame::Pause()
{
    MarkDirty();
    pause.Pause();
}

void MiniGame::Resume(bool afterFocusLoss)
{
    // A resume with no pause to end is let go: it starts no wait.
    if (!pause.IsPaused())
        return;
    pause.Resume(afterFocusLoss, app->mWindowed);
    MarkDirty();
}

void MiniGame::StepCooldown()
{
    // This redraws only on a call where the cooldown step reports a change.
    if (pause.StepCooldown())
        MarkDirty();
}

// The dim rises toward 1 while the level is over and falls back otherwise. DrawFramePart slides
// the exit button by the dim squared times exitSlide, so a dim of 0.5 moves it a quarter of the
// way.
void MiniGame::StepDim() { dimAmount = std::clamp(dimAmount + (levelOver ? kDimStep : -kDimStep), 0.0f, 1.0f); }

// ---- the level's end ----

void MiniGame::StepSign(SignEffect& sign, bool retry)
{
    // retry tells Continuing whether the go-on choice came from the failed sign.
    if (!sign.active)
        return;
    const int result = sign.Update();
    if (result == SignEffect::kGoOn)
        Continuing(retry);
    else if (result == SignEffect::kLeave)
        Leave();
}

void MiniGame::StepSigns()
{
    // Both signs are stepped on every call; an inactive one returns at once.
    StepSign(failedEffect, true);
    StepSign(completeEffect, false);
}

bool MiniGame::StepSignsFraction(float dt)
{
    // Only the first active sign in Signs() order gets the fractional update. The result says
    // whether any sign was active.
    for (SignEffect* sign : Signs()) {
        if (sign->active) {
            sign->UpdateF(dt);
            return true;
        }
    }
    return false;
}

void MiniGame::StepShownScores()
{
    // Both shown counters step toward their targets; the top one steps toward the stored top score
    // for this game.
    shownScore = StepCounterToward(shownScore, score);
    shownTopScore = StepCounterToward(shownTopScore, MiniGameTop(*app, frame.game).score);
}

void MiniGame::ApplyTopScore(int before)
{
    ApplyTopScoreRule(MiniGameTop(*app, frame.game), topScoreTaken, before, score, Profile().GetName());
}

int MiniGame::CompleteLevel(int levelsBefore, int levelsAfter, Image* signImage)
{
    PlayerProfile& profile = Profile();
    // The level count and banked score are written before ChooseAward, which still receives the
    // count from before this level. A negative score is banked as 0, and the profiles are saved
    // last, after the award is granted.
    MiniGameLevels(profile, frame.game) = levelsAfter;
    MiniGameBankedScore(profile, frame.game) = std::max(score, 0);
    const int award = ChooseAward(profile, frame.game, levelsBefore);
    GrantAward(profile, award, app->GetCurrentArea());
    completeEffect.Start(award, signImage, MiniGameTickets(profile, frame.game));
    UsePointerCursor(app);
    if (exitButton != nullptr)
        exitButton->SetDisabled(true);
    levelOver = true;
    FadeMiniGameSongOut(app, kMiniGameSongFade);
    app->SaveProfiles();
    return award;
}

void MiniGame::FailLevel()
{
    PlayerProfile& profile = Profile();
    failedEffect.Start(frame.failedSignY, MiniGameTickets(profile, frame.game));
    if (exitButton != nullptr)
        exitButton->SetDisabled(true);
    levelOver = true;
    // The score goes back to the last banked value, so points from the failed level are dropped.
    score = MiniGameBankedScore(profile, frame.game);
    FadeMiniGameSongOut(app, kMiniGameSongFade);
    app->SaveProfiles();
}

void MiniGame::ResumePlay()
{
    // Spends one ticket for this game, then re-enables the exit button and lets the level run
    // again.
    SpendTicket(Profile(), frame.game);
    if (exitButton != nullptr)
        exitButton->SetDisabled(false);
    levelOver = false;
}

void MiniGame::PutSignsAway()
{
    // Clearing finished as well as active lets each sign start fresh next time.
    for (SignEffect* sign : Signs()) {
        sign->active = false;
        sign->finished = false;
    }
}

void MiniGame::Leave()
{
    // This is the same fade as an accepted exit dialog; OnTransitionCovered then swaps in the map.
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
}

// ---- input ----

void MiniGame::KeyChar(wchar_t key)
{
    Widget::KeyChar(key);
    // Escape is ignored while paused, while either sign is shown, or when the game refuses. Other
    // keys only reach the base widget.
    if (key != kEscapeKey || pause.count > 0 || failedEffect.active || completeEffect.active || !MayAskToLeave(true))
        return;
    AskToLeave();
}

void MiniGame::OnButtonClick(int)
{
    // A click on any button asks to leave unless the game is paused or refuses; the id is not
    // read.
    if (pause.count > 0 || !MayAskToLeave(false))
        return;
    AskToLeave();
}

void MiniGame::AskToLeave()
{
    // The pause comes first, so play stops behind the dialog; OnStandardDialogClosed resumes it.
    Pause();
    OpenExitDialog(app, this, this);
}

void MiniGame::OnButtonPress(int)
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(SOUND_BUTTON, 0);
}

void MiniGame::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    mouse = Point(x, y);
}

void MiniGame::MouseDown(int x, int y, int clickCode)
{
    Widget::MouseDown(x, y, clickCode);
    if (IsHeld() || !TakesClicks())
        return;
    // While the ready banner is still up, a click only fades the banner, and PlayClick waits for a
    // later click.
    if (!readyBanner.done) {
        readyBanner.FadeAway();
        return;
    }
    PlayClick(x, y);
}

// Dragging is handled as plain movement.
void MiniGame::MouseDrag(int x, int y) { MouseMove(x, y); }

void MiniGame::MouseUpAt(int, int) {}

// ---- dialogs and the wipe ----

void MiniGame::OnStandardDialogClosed(Dialog* dialog, int result)
{
    // Resume runs for every dialog, the tutorial included. Only result 1 from the exit dialog
    // leaves the screen; anything else goes back to play.
    Resume(false);
    if (dialog == nullptr || dialog->dialogId != kMiniGameExitDialogId || result != 1) {
        BackToPlay();
        return;
    }
    if (app->transition != nullptr)
        app->transition->FadeOut(0, this, 0);
    FadeSongForLeaving();
}

void MiniGame::FadeSongForLeaving() { FadeMiniGameSongOut(app, kMiniGameSongFade); }

void MiniGame::OnTransitionCovered(int)
{
    // ForgetScreen runs before the map takes this screen's place.
    ForgetScreen();
    ReplaceWithMap(app, this, exitButton);
}

void MiniGame::OpenTutorial()
{
    const MiniGameTutorial& tutorial = frame.tutorial;
    OpenMiniGameTutorial(app, this, this, tutorial.title, tutorial.text, *tutorial.picture, tutorial.pictureOffset,
                         tutorial.textMargin);
}

void MiniGame::OnTransitionFinished()
{
    // A player with no finished levels of this game gets the tutorial behind a pause. The ready
    // banner starts either way.
    if (MiniGameLevels(Profile(), frame.game) == 0) {
        Pause();
        OpenTutorial();
    }
    readyBanner.Start(frame.readyBannerY);
}

// ---- pop-ups and drawing ----

void MiniGame::ShowPointsPopup(int points, float x, float y, int emphasis)
{
    // The popup comes from scorePopups by way of nextPopup, and an emphasis above 1 selects the
    // larger font.
    ScorePopup& popup = TakePopup(scorePopups, nextPopup);
    popup.StartText(emphasis > 1 ? FONT_FLYING_SCORE : FONT_SMALL_FLYING_SCORE, NumberWithCommas(points), x, y, 200,
                    20, Color(255, 255, 255), false);
    PulseByEmphasis(popup, emphasis);
}

void MiniGame::DrawFramePart(Graphics* g)
{
    DrawOwnedButton(g, exitButton, static_cast<int>(dimAmount * dimAmount * frame.exitSlide));
    if (readyBanner.active)
        readyBanner.Draw(g);
    for (SignEffect* sign : Signs()) {
        if (sign->active)
            sign->Draw(g);
    }
}

void MiniGame::BeginShake(Graphics* g, int dx, int dy)
{
    // The black fill covers the strip that the shift uncovers. The pushed state must be popped by
    // FinishFrame with shaken set.
    g->SetColor(Color(0, 0, 0));
    g->FillRect(0, 0, width, height);
    g->PushState();
    g->Translate(dx, dy);
}

void MiniGame::DrawPauseCoverWhenHeld(Graphics* g)
{
    // The cover shows when the app has lost focus and at most one pause is counted, or while a
    // resume is cooling down.
    if ((pause.count <= 1 && !app->mHasFocus) || pause.IsCoolingDown())
        DrawPauseCover(g, *this);
}

void MiniGame::DrawScore(Graphics* g, Font* font, int x, int y)
{
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255));
    g->WriteString(NumberWithCommas(shownScore), x, y, -1, 0);
}

void MiniGame::DrawTopScore(Graphics* g, int x, int y)
{
    DrawTopScoreLine(g, shownTopScore, MiniGameTop(*app, frame.game).name, x, y);
}

void MiniGame::FinishFrame(Graphics* g, bool shaken)
{
    DrawFramePart(g);
    // The frame part is drawn shaken with the rest, but the pause cover comes after PopState so it
    // stays still.
    if (shaken)
        g->PopState();
    DrawPauseCoverWhenHeld(g);
}

}  // namespace Vorn
