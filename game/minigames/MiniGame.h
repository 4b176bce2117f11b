#pragma once
// The frame the three mini games share: the screen with its Exit button, the game's resource groups
// and the song, pausing with the window's focus and the wait after it, the Exit question, the first
// visit's tutorial and the ready banner, the signs of a won and a lost level with the award, going on
// for a ticket or leaving, the pop-up ring and the hand-over to the park map. Each game adds its own
// play and drawing and answers the hooks at the end.

#include <array>

#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/StandardDialogListener.h"
#include "engine/widgets/TransitionListener.h"
#include "engine/widgets/Widget.h"
#include "game/kit/Banners.h"
#include "game/kit/FailedEffect.h"
#include "game/kit/PauseGate.h"
#include "game/kit/ScorePopup.h"
#include "game/minigames/CompleteEffect.h"
#include "game/minigames/MiniGameCommon.h"

namespace Vorn {

class ButtonWidget;
class Font;
class GameApp;
class Graphics;
class Image;
class ParticleList;
class PlayerProfile;
class ResourceManager;
class WidgetManager;

// The tutorial the first visit to a game opens.
struct MiniGameTutorial {
    const wchar_t* title;
    const wchar_t* text;
    Image* const* picture;
    int pictureOffset;
    int textMargin;
};

// What sets one game's frame apart from the others'.
struct MiniGameFrame {
    int game;  // its index in the profile's slots and the map's panel
    const char* group;
    bool (*fetch)(ResourceManager&);
    // The Exit button's place; from the right, x is where the button ends.
    int exitX;
    int exitY;
    bool exitFromRight;
    // How far the Exit button slides away while a level is over; negative: to the left.
    float exitSlide;
    int readyBannerY;
    int failedSignY;
    MiniGameTutorial tutorial;
};

// The frame of each game, by MiniGameIndex.
const MiniGameFrame& MiniGameFrameOf(int game);

class MiniGame : public Widget, public ButtonListener, public StandardDialogListener, public TransitionListener {
public:
    ~MiniGame() override;

    void OnAddedToManager(WidgetManager* widgetManager) override;
    void OnRemovedFromManager(WidgetManager* widgetManager) override;
    void KeyChar(wchar_t key) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void MouseUpAt(int x, int y) override;

    void OnButtonPress(int id) override;
    void OnButtonClick(int id) override;
    void OnStandardDialogClosed(Dialog* dialog, int result) override;
    void OnTransitionCovered(int id) override;
    void OnTransitionFinished() override;

    void Pause();
    void Resume(bool afterFocusLoss);
    bool IsHeld() const { return pause.IsHeld(); }

    // ---- frame members ----
    GameApp* app;
    ParticleList* particles = nullptr;  // owned
    PauseGate pause;
    Point mouse{400, 300};
    int score = 0;
    int shownScore = 0;
    int shownTopScore = 0;
    bool topScoreTaken = false;
    ButtonWidget* exitButton = nullptr;  // owned
    bool levelOver = false;
    float dimAmount = 0.0f;
    ReadyBanner readyBanner;
    FailedEffect failedEffect;
    CompleteEffect completeEffect;
    ScorePopup scorePopups[kMiniGamePopupCount];
    int nextPopup = 0;

protected:
    MiniGame(GameApp* application, int game);

    // Construction, in the game's constructor: SetUpFrame first (the banked score, the resource groups,
    // the cursor, the particles and the Exit button), OpenScreen last (the wipe opens, the song comes).
    void SetUpFrame(bool aimCursor);
    void OpenScreen();

    PlayerProfile& Profile() const;
    void StepCooldown();
    // The veil over the game while a level is over, a fractional step's worth.
    void StepDim();
    // The signs' ticks; their answers go to NextLevel, RetryLevel or the map.
    void StepSigns();
    // The signs' fractional step; true while one is up, when the game's own play waits.
    bool StepSignsFraction(float dt);
    // The failed sign and the completion sign, in the order they are stepped and drawn.
    std::array<SignEffect*, 2> Signs() { return {&failedEffect, &completeEffect}; }
    // The shown score and top score a step nearer to the real ones.
    void StepShownScores();
    // The top-score rule after the score rose from before.
    void ApplyTopScore(int before);
    // The level won: the award for a player who had completed levelsBefore levels chosen and granted,
    // the completed levels and the banked score written, the sign up, the profiles saved. The award.
    int CompleteLevel(int levelsBefore, int levelsAfter, Image* signImage);
    // The level lost: the sign up, the level's points gone, the profiles saved.
    void FailLevel();
    // A sign answered Continue or Retry: the ticket spent, the Exit button back.
    void ResumePlay();
    // Both signs down and ready to come again.
    void PutSignsAway();
    // The wipe closes and the map takes the screen's place.
    void Leave();

    void ShowPointsPopup(int points, float x, float y, int emphasis);
    // The Exit button slid by the veil, the ready banner and the signs.
    void DrawFramePart(Graphics* g);
    // The screen shaken: black behind it, and what is drawn moved by (dx, dy) until the caller pops the
    // state it pushes.
    void BeginShake(Graphics* g, int dx, int dy);
    // The first visit's tutorial, with this game as its owner and listener.
    void OpenTutorial();
    // The pause cover while the window has lost the focus or play waits after its return.
    void DrawPauseCoverWhenHeld(Graphics* g);
    // The shown score, centred on x, in the game's score font.
    void DrawScore(Graphics* g, Font* font, int x, int y);
    // The game's top-score line, centred on x.
    void DrawTopScore(Graphics* g, int x, int y);
    // The frame's part over the game, the shake's state popped when the screen was shaken, and the
    // pause cover over all.
    void FinishFrame(Graphics* g, bool shaken);

    // ---- the game's answers ----
    // A click for the game's play: none comes while play is held, and the first one after the ready
    // banner came sends the banner away.
    virtual void PlayClick(int x, int y) = 0;
    // Whether clicks count at all now (a game may ignore them while the wipe runs).
    virtual bool TakesClicks() const { return true; }
    // The application's pointer to this game is cleared.
    virtual void ForgetScreen() = 0;
    // Whether the Exit question may open now, by the Escape key (no sign is up) or by the button.
    virtual bool MayAskToLeave(bool byKey) const = 0;
    // The completion sign answered Continue (retry false) or the failed sign answered Retry (true).
    virtual void Continuing(bool retry) = 0;
    // Play goes on after the tutorial or an Exit question answered No.
    virtual void BackToPlay() {}
    // The Exit question opens, play held until it is answered.
    virtual void AskToLeave();
    virtual void FadeSongForLeaving();

    const MiniGameFrame frame;

private:
    // One sign's tick: its answer goes on with play or leaves.
    void StepSign(SignEffect& sign, bool retry);
};

}  // namespace Vorn
