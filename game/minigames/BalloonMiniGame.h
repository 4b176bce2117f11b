#pragma once
// "Vivured Urave": a cannon at the lower left fires one ball at a time along an arc whose top is the
// point the player aims at; the ball flies on through every balloon it touches. A level is three waves
// (three layouts) with one stock of balls; shots that pop six balloons or more win balls back, and
// the level is lost when the balls are gone and balloons are left.
//
// The frame around the game is the mini-game frame the three mini games share (MiniGame). The park map
// opens the screen through Open, which refuses it (and tells the player) when a layout file is damaged.

#include <array>

#include "engine/graphics/Color.h"
#include "engine/util/Matrix.h"
#include "game/kit/Curves.h"
#include "game/kit/FlyingParticles.h"
#include "game/kit/HitMask.h"
#include "game/kit/SList.h"
#include "game/minigames/BalloonLayout.h"
#include "game/minigames/MiniGame.h"

namespace Vorn {

using BalloonLayoutSet = std::array<BalloonLayout, kBalloonLayoutCount>;

// One balloon on the field.
struct MiniGameBalloon {
    MiniGameBalloon(int balloonKind, float atX, float atY);

    float x;  // top-left corner of the balloon's cel
    float y;
    float restX;  // the layout cell: centre of the sway circle
    float restY;
    int kind;
    float swayAngle;
    float swayRadius;
    float swaySpeed;
    float rise = 0.0f;  // 0 below the screen, 1 at its place
    float riseDelay = 0.0f;
    float glow = 0.0f;
};

// The cannon's balls: those left to fire, the count the counter shows (it follows a step every few
// ticks), and those a good shot won back that are still flying to the counter.
struct BallStock {
    int left = 0;
    int shown = 10;
    int inFlight = 0;
};

class BalloonMiniGame : public MiniGame, public TrailListener {
public:
    // The point the cannon turns about.
    static constexpr Vector2 kPivot{64.0f, 411.0f};
    static constexpr float kSteepestAim = 5.0f;
    static constexpr float kNearestAim = 150.0f;
    static constexpr int kWavesPerLevel = 3;

    // Reads and checks the 18 layout files first: a damaged one is refused with a message to the
    // player, and no screen is made (null).
    static BalloonMiniGame* Open(GameApp* application);
    // The number of balloon kinds the pictures hold (a layout may use kinds below it).
    static int BalloonKindCount();
    static bool ReadLayouts(BalloonLayoutSet& layouts, std::string& problem);

    BalloonMiniGame(GameApp* application, const BalloonLayoutSet& layouts);
    ~BalloonMiniGame() override;

    void Update() override;
    void UpdateFraction(float dt) override;
    void Draw(Graphics* g) override;
    void TrailArrived(int count) override;

    // ---- the game ----
    void LoadLayout();
    void PopBurst(int kind, float x, float y);
    void PopRandomBalloon();
    void ShowShotBanner(Image* image, float x, float y, const Color& colour, Image* effectImage, int bonusBalls);
    void Aim();
    void BuildAimCurve();
    // The ball's point on the flight arc at t (past its end it keeps falling).
    void BallPoint(float t, float* bx, float* by) const;
    void UpdateBalloonMotion(float dt);
    void FlightStep();

    // The balls a level starting at that wave gets.
    static int LevelAllowance(int wave);
    // The pop centre of a balloon: the middle of its cel.
    static float PopCentreX(const MiniGameBalloon& balloon);
    static float PopCentreY(const MiniGameBalloon& balloon);

    // ---- game members ----
    BalloonLayoutSet layouts;
    int wave = 0;
    int shownWave = 0;
    BallStock balls;
    SList<MiniGameBalloon*> balloons;  // owned
    HitMask hoverMask;
    float aimAngle = 0.0f;
    bool aimBlocked = true;
    QuadBezier2D aimCurve;
    QuadBezier2D flightCurve;
    float flightLength = 0.0f;
    float flightT = -1.0f;
    int hitsThisShot = 0;
    int pointsTable[7] = {1, 5, 10, 25, 50, 75, 100};
    float recoilT = -1.0f;
    float waveLabelT = -1.0f;
    float counterPulseT = -1.0f;
    float counterPhase = 0.0f;
    float blink = 0.0f;
    float blinkStep = 0.02f;
    float aimArrowAlpha = 0.0f;
    int tickCount = 0;
    int lastPopSoundTick = 0;
    int randomPopCountdown = 0;
    Point lastClick{400, 300};

protected:
    void PlayClick(int x, int y) override;
    void ForgetScreen() override;
    bool MayAskToLeave(bool byKey) const override;
    void Continuing(bool retry) override;
    void BackToPlay() override;
    void AskToLeave() override;
    void FadeSongForLeaving() override;

private:
    void StepCounters();
    void StepSigns();
    void WaveEnd();
    void CheckFailure();
    void Completion();
    void Fire(int x, int y);
    void HitBalloons(float bx, float by);
    void EndShot();
    void PlayPopSound(float x);
    void DeleteBalloons();
    // Drawing.
    void DrawBalloons(Graphics* g);
    void DrawAimArrow(Graphics* g);
    void DrawCannon(Graphics* g);
    void DrawWaveLabel(Graphics* g);
    void DrawBallCounter(Graphics* g);
};

}  // namespace Vorn
