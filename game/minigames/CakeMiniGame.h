#pragma once
// "Zavoz Oziv": a field of candies in four colours. Clicking a group of three or more touching candies
// of one colour pops them, scores and sends sparkling trails to the goal column; new candies fall in
// from above. The goal column full wins the level, the sixty seconds running out loses it; hourglasses
// give ten seconds more and candy bombs blow a hole into the field.
//
// The frame around the game (resources, ready banner, pause and resume, the signs, the award, the
// Exit button and its question, the top score, leaving to the park map) is the mini-game frame that
// the three mini games share (MiniGame); the park map creates the screen, sizes it, adds it and gives it
// the focus.

#include "game/kit/FlyingParticles.h"
#include "game/minigames/MiniGame.h"

namespace Vorn {

class CakeMiniGame : public MiniGame, public TrailListener {
public:
    static constexpr int kColumns = 17;
    static constexpr int kRows = 13;
    // Columns and rows of the grid, both ends included.
    struct CellRange {
        int left;
        int right;
        int top;
        int bottom;
    };
    // The part of the grid a level fills; only these columns receive new candies.
    static constexpr CellRange kField{3, 14, 4, 12};
    // What a cell holds besides 0, empty, and the candy colours 1 to 4.
    enum SpecialKind { kBomb = 5, kHourglass = 6 };
    static constexpr int kFullTime = 6000;

    // Something dropped into the field by a timer, and how many came this level.
    struct TimedDrop {
        int timer = 0;
        int dropped = 0;
    };

    // A cell of the grid by its column and row.
    struct CellPlace {
        int col = 0;
        int row = 0;

        bool operator==(const CellPlace&) const = default;
    };

    struct Cell {
        int kind = 0;  // 0 empty, 1..4 candy colours, 5 bomb, 6 hourglass
        bool visited = false;
        bool inGroup = false;
        int fallOffset = 0;
        float bounce = -1.0f;
        float wobble = 0.0f;
        int age = 0;
        int alpha = 0;
    };

    explicit CakeMiniGame(GameApp* application);

    void Update() override;
    void UpdateFraction(float dt) override;
    void Draw(Graphics* g) override;
    void TrailArrived(int value) override;

    // ---- the game ----
    void StartLevel();
    void UpdateHoverGroup();
    void FillGroup(int c, int r, int kind);
    void PopAt(int c, int r);
    int ColumnRoom(int c) const;
    void DropCandies(int count, bool hourglass);
    bool HasNoMoves();
    void CountGroup(int c, int r, int kind, int& count);
    void PlaceBomb();
    void ClearSomeCandies();
    void ShowScoreText(int points, int x, int y, int textClass);
    void ShowPopupImage(int type, Image* image, int x, int y, const Color& colour, Image* effectImage);

    static bool InGrid(int c, int r) { return c >= 0 && c < kColumns && r >= 0 && r < kRows; }
    // Column by column, as the grid is stored.
    Cell& CellAt(int c, int r) { return grid[c * kRows + r]; }
    const Cell& CellAt(int c, int r) const { return grid[c * kRows + r]; }
    static int CellCentreX(int c) { return 48 * c - 8; }
    static int CellCentreY(int r) { return 48 * r - 43; }
    static int GoalOfLevel(int levelsCompleted);

    // The completed levels when the screen opened and now.
    int levelsAtStart = 0;
    int levelsCompleted = 0;

    // ---- game members ----
    Cell grid[kColumns * kRows];
    CellPlace hover;
    CellPlace prevHover;
    int groupSize = 0;
    int timeLeft = kFullTime;
    int shownTime = kFullTime;
    int progress = 0;
    int shownProgress = 0;
    int goal = 0;
    int candyCount = 0;
    int spawnTimer = 0;
    int spawnInterval = 1000;
    int hourglassesDropped = 0;
    TimedDrop rescue;  // the hourglass that comes when time runs short
    int pendingTimeTrails = 0;
    TimedDrop bombs{2000, 0};
    int idleTimer = 500;
    int clearTimer = 0;
    ScreenShake shake;
    float levelFlash = -1.0f;
    float timeFlash = -1.0f;
    float timeWiggle = 0.0f;
    float hourglassPhase = 0.0f;

protected:
    void PlayClick(int x, int y) override;
    void ForgetScreen() override;
    bool MayAskToLeave(bool byKey) const override;
    void Continuing(bool retry) override;

private:
    bool TransitionOpening() const;
    // Frame steps.
    void Completion();
    void Failure();
    void StepSign();
    // Game steps.
    void PerTickAnimations();
    void NoMovesCheck();
    void GameTick();
    void StepTime();
    void StepRefill();
    void StepRescueHourglass();
    void StepTimedBombs();
    void EndOfTickAnimations();
    void AgeCell(int c, int r);
    bool FallPass();
    void PopHourglass(int c, int r);
    void PopBomb(int c, int r);
    void PopCandyGroup();
    void Praise();
    void SendGroupTrails(int progressValue);
    void StarBurst(int c, int r);
    void EmptyCell(Cell& cell);
    void AddTrail(int fromX, int fromY, int viaX, int viaY, int toX, int toY, int sparksPerTick,
                  const Color& colour, float speed, int value, bool arrivalBurst);
    int TrailTargetTop() const;
    // Drawing.
    void DrawCells(Graphics* g);
    void DrawLevelNumber(Graphics* g);
    void DrawClock(Graphics* g);
    void DrawGoalColumn(Graphics* g);
};

}  // namespace Vorn
