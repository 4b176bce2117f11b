#pragma once
// The frame across the top of the three main boards: level number and a progress bar of 48 arrows with
// goal and expert-goal marks, or in the endless mode the hiscore to beat; and the fast bonus that flies
// to the bar's tip and counts its seconds down there. The board owns it and drives it every tick.

#include <string>

#include "game/kit/Curves.h"

namespace Vorn {

class GoalBannerListener;
class Graphics;
class Image;
class MemoryImage;
class ParticleList;

class BoardHud {
public:
    static constexpr int kArrowCount = 48;
    static constexpr float kBarLength = 408.0f;
    static constexpr int kFrameX = 64;
    static constexpr int kFrameY = 4;

    BoardHud();
    ~BoardHud();
    BoardHud(const BoardHud&) = delete;
    BoardHud& operator=(const BoardHud&) = delete;

    void SetParticleList(ParticleList* list) { particles = list; }
    // The board told when the bar passes a mark; one board per frame.
    void SetBoard(GoalBannerListener* board) { this->board = board; }
    void SetBalloonBoard(GoalBannerListener* board) { this->board = board; }
    void SetCakeBoard(GoalBannerListener* board) { this->board = board; }
    void SetCircusBoard(GoalBannerListener* board) { this->board = board; }
    void SetLevelNumber(int number) { levelNumber = number; }
    void SetGoals(int expertTargets, int totalTargets, int goalTargets);
    void SetNextHiscore(int newScore, int newHiscore, const std::wstring& name);
    void SetHiscoreRank(int index, int newScore, bool alsoHiscore);

    void Update(int secondsLeft);
    // Minus how far the frame still is above its place (0 once slid in).
    int GetSlideOffset() const { return -SlideOffset(); }

    // One target more; returns the filled arrows.
    int AddProgress();
    // One target fewer, never below a mark already reached.
    void RemoveProgress();
    bool IsSettled() const;
    int GetProgressPercent() const;
    int GetGoalPercent() const;
    int GetExpertPercent() const;

    void StartFastBonus(int atX, int atY, int pickupGlowLevel, int pickupGlowStep);
    void EndFastBonus();
    void AimFastBonus();

    void SparkleAtTarget(int count, bool red);
    void SparkleAt(float atX, float atY, bool red);

    void Draw(Graphics* g);
    void DrawFastBonus(Graphics* g);
    void DrawHiscoreChase(Graphics* g);

    // How far the frame still is above its place.
    int SlideOffset() const;
    // Whether a fast bonus has landed at the bar's tip or the hiscore marker.
    bool FastBonusArrived() const { return fastBonus && flight < 0.0f; }

    // A mark on the bar, the goal or the expert goal: where it stands, and its glow and flag once reached.
    struct GoalMark {
        int count = 0;  // the targets that reach it
        int arrow = 0;
        int x = 0;
        bool reached = false;
        int flagTimer = 0;  // 300 when reached, counting down; -1 once the flag stands
        float flagAngle = 0.0f;
        float glowPhase = 0.0f;
    };

    int count = 0;
    int total = 1;
    GoalMark goal;
    GoalMark expert;
    int filledArrows = 0;
    GoalBannerListener* board = nullptr;
    bool maxReached = false;
    MemoryImage* barImage = nullptr;  // owned
    Graphics* barGraphics = nullptr;  // owned
    float fraction = 0.0f;
    float drawnBar = 0.0f;
    float targetBar = 0.0f;
    int x = kFrameX;
    int y = kFrameY;
    int arrowCels[kArrowCount] = {};
    int goalAnimation = 0;  // 0 none, 1 goal, 2 expert goal, 3 every target
    float pulseStrength = 0.0f;
    float pulseAngle = 0.0f;
    float slide = 0.0f;
    int levelNumber = 0;
    ParticleList* particles = nullptr;
    bool chase = false;
    int score = 0;
    int hiscore = 0;
    int place = 0;
    float chaseFraction = 0.0f;
    float chaseBar = 0.0f;
    std::wstring hiscoreName;
    bool fastBonus = false;
    float flight = -1.0f;  // -1 once arrived and while idle
    CubicBezier2D flightCurve;
    int glowLevel = 0;
    int glowStep = 0;
    int heartbeatTimer = 0;
    float digitPulse = -1.0f;
    int digit = 0;

private:
    void RecountProgress();
    void RenderBar();
    void UpdateFastBonus(int secondsLeft);
    void UpdateChase();
    // That many stars around (centreX, centreY), within a quarter of the target marker's size.
    void SparkleAround(float centreX, float centreY, int stars, bool red);
    void GrowBar();
    void MarkReached(int animation, int sound, GoalMark& mark);
    void PulseMarker();
    void UpdateFlags();
    int MarkerScreenX() const;
    void DrawMarks(Graphics* g);
    void DrawFlag(Graphics* g, const GoalMark& mark, Image* flag);
    void DrawTargetMarker(Graphics* g);
    void DrawFastBonusAtRest(Graphics* g, float centreX, float centreY, int atX, int atY, int digitDx, int digitDy);
    void DrawChaseBar(Graphics* g);
};

}  // namespace Vorn
