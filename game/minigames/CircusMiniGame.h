#pragma once
// "Vezad Ezeroz": clowns of four or five kinds hang from a ceiling in a hexagonal grid of ten rows of
// ten. The player fires one clown at a time from the launcher at the bottom; it flies straight, bounces
// off the side walls and off side clowns of other kinds, and sticks where it touches a clown above it,
// the ceiling or a side clown of its own kind. Three or more of a kind pop, and whatever no longer
// hangs from the top row falls. Every fifth landing without a pop brings the ceiling down a row; a
// clown left in the bottom row loses the level, an empty grid wins it.
//
// The frame around the game is the mini-game frame the three mini games share (MiniGame); the park
// map creates the screen, sizes it, adds it and gives it the focus.

#include "engine/graphics/Color.h"
#include "engine/util/Matrix.h"
#include "game/kit/Curves.h"
#include "game/minigames/MiniGame.h"

namespace Vorn {

class SoundInstance;

struct ClownCell {
    int kind = 0;  // 0 empty, 1..5 the clown's kind
    bool visited = false;
    bool marked = false;
    int fade = 0;  // at or below 0 not shown yet, 255 fully shown
};

class CircusMiniGame : public MiniGame {
public:
    // The hexagonal grid: its rows and columns, where its top rests before the ceiling comes down, a
    // row's height and a column's width.
    static constexpr int kGridSize = 10;
    struct GridMeasures {
        int restingTop;
        int rowHeight;
        int columnWidth;
    };
    static constexpr GridMeasures kGrid{40, 52, 56};
    static constexpr int kKindCount = 5;
    // The ceiling comes down at most until the losing row is the top row.
    static constexpr int kMostCeilingDrops = 8;
    static constexpr int kCrushedTop = 505;
    static constexpr int kLandingReach = 56;
    static constexpr float kLeftWall = 134.0f;
    static constexpr float kRightWall = 666.0f;
    static constexpr Vector2 kLauncher{403.0f, 500.0f};
    static constexpr int kLowestAim = 460;

    explicit CircusMiniGame(GameApp* application);
    ~CircusMiniGame() override;

    void Update() override;
    void UpdateFraction(float dt) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void OnTransitionFinished() override;

    // ---- the game ----
    void StartLevel();
    void StartCollapse();
    void ShowShotBanner(Image* image, float x, float y, const Color& colour, Image* burstImage, int grade);
    void FlightSubStep(float dt);
    void Land();

    // ---- the grid ----
    void DealLevel();
    bool IsOccupied(int row, int col) const;
    int CellDistance(int row, int col, int x, int y) const;
    int CountGroup(int col, int row);
    void FloodGroup(int col, int row, int kind, int& count);
    int PopGroup(int row, int col);
    int DropLooseClowns();
    void MarkHanging(int col, int row, int kindFilter);
    void ClearRow(int row);
    // The cell under a point; the column may lie outside the grid at the walls.
    void CellUnder(float x, float y, int& row, int& col) const;
    float CellCentreX(int row, int col) const;
    float CellCentreY(int row) const;
    // The cell a clown that stopped at (row, col) takes: that cell when it is inside the grid and free,
    // else the next one against the flight, else the free cell nearest to the clown. False when the
    // grid has no free cell.
    bool ChooseLandingCell(int row, int col, float x, float y, float dirX, int& landRow, int& landCol) const;
    // The kind at a cell; 0 outside the grid.
    int KindAt(int row, int col) const;
    static bool InGrid(int row, int col) { return row >= 0 && row < kGridSize && col >= 0 && col < kGridSize; }
    static bool IsOddRow(int row) { return row % 2 != 0; }
    int LosingRow() const { return 8 - ceilingDrops; }
    int CeilingTarget() const { return kGrid.restingTop + kGrid.rowHeight * ceilingDrops; }
    void RecountClowns();

    // ---- game members ----
    ClownCell grid[kGridSize][kGridSize];  // [column][row]
    int gridTop = kGrid.restingTop;
    int ceilingDrops = 0;
    int idleShots = 0;
    bool levelLost = false;
    int collapseRow = 0;
    bool wallBounced = false;
    int streak = 0;
    int levelIndex = 0;
    float levelZoom = -1.0f;
    int clownCount = 0;
    int kindCount[kKindCount + 1] = {};  // by kind 1..5; entry 0 unused
    int kindsInLevel = 4;
    float flightX = kLauncher.x;
    float flightY = kLauncher.y;
    int flightCol = 0;
    int flightRow = 0;
    float flightDirX = 1.0f;
    float flightDirY = 1.0f;
    int loadedKind = -1;
    int flyingKind = -1;
    int nextKind = 0;
    float loadT = -1.0f;
    QuadBezier2D loadCurve;
    float previewAlpha = 0.0f;
    float arrowAlpha = 0.0f;
    ScreenShake shake;
    bool gridReady = false;
    int groupSumX = 0;
    int groupSumY = 0;
    int bounceSoundWait = 0;
    SoundInstance* allDownSound = nullptr;  // owned

protected:
    void PlayClick(int x, int y) override;
    bool TakesClicks() const override;
    void ForgetScreen() override;
    bool MayAskToLeave(bool byKey) const override;
    void Continuing(bool retry) override;
    void BackToPlay() override;

private:
    bool TransitionIdle() const;
    void NextLevel();
    void RetryLevel();
    void StepAnimations();
    void StepCeiling();
    void StepCollapse();
    void EndCollapse();
    void StepRise();
    void CheckCompletion();
    void StepAppearFades();
    void Fire();
    void PlayBounce();
    void CeilingSmoke(Image* image, float speed);
    void ScorePop(int n);
    void ScoreDrop(int m);
    void Praise(int total);
    void LoadNextClown();
    // Drawing.
    void DrawClowns(Graphics* g);
    void DrawLauncher(Graphics* g);
    void DrawCeiling(Graphics* g);
    void DrawDecor(Graphics* g);
    void DrawLevelNumber(Graphics* g);
};

}  // namespace Vorn
