// The play of "Vezad Ezeroz": a level's start, firing, the flight with its walls and side clowns, the
// landing with its pops, drops and praise, the next clown, the ceiling, the collapse of a lost level
// and the rise after "Retry", and the pop-ups.

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/sound/SoundInstance.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/util/CRand.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"
#include "game/minigames/CircusMiniGame.h"

namespace Vorn {

namespace {

// Shots are aimed from (400, 500), the same point the arrow is drawn from, while the clown itself
// starts at kLauncher.
constexpr float kAimX = 400.0f;
constexpr float kAimY = 500.0f;
// The number of ticks PlayBounce waits before another bounce sound may play.
constexpr int kBounceSoundWait = 10;
// The number of landings without a pop before the ceiling comes down a row.
constexpr int kShotsPerDrop = 5;
const Color kStarColour(200, 200, 0);

// The points and pop-up grade of a pop of n clowns, before the streak.
struct Reward {
    int points;
    int grade;
};

// Pops of 3..8 use the table; from 9 on the points are 1000 per clown past eight. A pop of 5 gives
// index 2, 50 points, grade 4; a pop of 10 gives 2000, grade 10. Counts below 3 clamp to the first
// entry.
Reward RewardOfPop(int n)
{
    static const Reward kRewards[] = {{10, 1}, {25, 2}, {50, 4}, {100, 6}, {250, 8}, {500, 10}};
    if (n >= 9)
        return {1000 * (n - 8), 10};
    return kRewards[std::clamp(n, 3, 8) - 3];
}

// The same table is shifted for drops of 1..6; from 7 on the points are 1000 per clown past six. A
// drop of 3 gives 50 points; a drop of 8 gives 2000.
Reward RewardOfDrop(int m)
{
    static const Reward kRewards[] = {{10, 1}, {25, 2}, {50, 4}, {100, 6}, {250, 8}, {500, 10}};
    if (m >= 7)
        return {1000 * (m - 6), 10};
    return kRewards[std::clamp(m, 1, 6) - 1];
}

// Positive products that would pass INT_MAX are capped there: 1000 × 3,000,000 gives INT_MAX. Zero
// or negative operands are multiplied plainly.
int SaturatingMultiply(int a, int b)
{
    if (a <= 0 || b <= 0)
        return a * b;
    return a > INT_MAX / b ? INT_MAX : a * b;
}

}  // namespace

// ---- a level ----

void CircusMiniGame::StartLevel()
{
    arrowAlpha = 0.0f;
    bounceSoundWait = 0;
    gridReady = false;
    levelLost = false;
    gridTop = kGrid.restingTop;
    ceilingDrops = 0;
    topScoreTaken = false;
    // The preview kind becomes the loaded clown. The new preview comes from the first four kinds
    // only, 0..3, though the grid may hold five.
    loadedKind = nextKind;
    nextKind = CRand() % 4;
    idleShots = 0;
    streak = 0;
    // levelIndex is re-read from the profile each time a level starts.
    levelIndex = MiniGameLevels(Profile(), kCircusMiniGameIndex);
    DealLevel();
}

void CircusMiniGame::StartCollapse()
{
    // The guard makes the collapse start only once, even when both Land and StepCeiling detect the
    // loss.
    if (levelLost)
        return;
    levelLost = true;
    if (allDownSound != nullptr)
        allDownSound->Start(false, false);
    // The losing row is emptied at once, and the crush starts from the row above it. With
    // ceilingDrops 0 that clears row 8 now and then rows 7 down to 0 as the grid sinks.
    ClearRow(LosingRow());
    // With the ceiling at its lowest there is no row above the losing one left to crush.
    collapseRow = 7 - ceilingDrops;
    particles->AddRingBurst(kAimX, kAimY, IMAGE_CIM_BIG_SMOKE, 8, 1.0f, flightDirX, flightDirY);
    particles->AddRingBurst(kAimX, kAimY, IMAGE_CIM_SMALL_SMOKE, 8, 1.0f, 2.0f * flightDirX, 2.0f * flightDirY);
    particles->AddFallingBurst(kAimX, kAimY, IMAGE_CIM_STAR, 6, 1.0f, 0.0f, -1.0f, 18.0f, kStarColour);
}

// ---- firing and flight ----

void CircusMiniGame::Fire()
{
    wallBounced = false;
    const float dx = static_cast<float>(mouse.x) - kAimX;
    const float dy = static_cast<float>(mouse.y) - kAimY;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero-length aim would divide by zero, so nothing is fired.
    if (length <= 0.0f)
        return;
    // The direction is a unit vector, so each FlightSubStep moves dt pixels.
    flightDirX = dx / length;
    flightDirY = dy / length;
    flyingKind = loadedKind;
    // loadedKind is -1 until LoadNextClown, which keeps PlayClick from firing again mid-flight.
    loadedKind = -1;
    flightX = kLauncher.x;
    flightY = kLauncher.y;
    particles->AddRingBurst(kLauncher.x, kLauncher.y, IMAGE_CIM_BIG_SMOKE, 8, 1.0f, flightDirX, flightDirY);
    particles->AddRingBurst(kLauncher.x, kLauncher.y, IMAGE_CIM_SMALL_SMOKE, 8, 1.0f, 2.0f * flightDirX,
                            2.0f * flightDirY);
    particles->AddFallingBurst(kLauncher.x, kLauncher.y, IMAGE_STAR_4, 10, 1.5f, flightDirX, flightDirY, 18.0f,
                               kStarColour);
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(SOUND_CIM_AWAY, 0);
}

void CircusMiniGame::PlayBounce()
{
    if (bounceSoundWait > 0)
        return;
    if (app->soundPlayer != nullptr)
        app->soundPlayer->PlayBouncePanned(static_cast<int>(flightX) - 400);
    bounceSoundWait = kBounceSoundWait;
}

void CircusMiniGame::FlightSubStep(float dt)
{
    flightX += dt * flightDirX;
    flightY += dt * flightDirY;
    // A wall reflects only a clown moving toward it, so one that is still past the wall after the
    // reflection is not flipped back on the next substep.
    if (flightDirX < 0.0f && flightX <= kLeftWall) {
        flightDirX = -flightDirX;
        wallBounced = true;
        PlayBounce();
    }
    if (flightDirX > 0.0f && flightX >= kRightWall) {
        flightDirX = -flightDirX;
        wallBounced = true;
        PlayBounce();
    }
    CellUnder(flightX, flightY, flightRow, flightCol);
    const int xi = static_cast<int>(flightX);
    const int yi = static_cast<int>(flightY);
    // The two cells above: odd rows sit half a column right, so their upper diagonal is col + 1,
    // and even rows use col − 1. A clown at row 3, column 4 checks row 2, columns 4 and 5.
    const int upperDiagonal = IsOddRow(flightRow) ? flightCol + 1 : flightCol - 1;
    for (const int upperCol : {flightCol, upperDiagonal}) {
        // Touching an occupied cell above, within 56 pixels (one column width), stops the flight.
        if (IsOccupied(flightRow - 1, upperCol) && CellDistance(flightRow - 1, upperCol, xi, yi) < kLandingReach) {
            Land();
            return;
        }
    }
    // A purely vertical shot has no side neighbour in its path to test.
    if (flightDirX == 0.0f)
        return;
    const int sideCol = flightDirX < 0.0f ? flightCol - 1 : flightCol + 1;
    if (!IsOccupied(flightRow, sideCol) || CellDistance(flightRow, sideCol, xi, yi) >= kLandingReach)
        return;
    // KindAt is 1-based and flyingKind 0-based, hence the +1. A side clown of the same kind
    // catches the shot; any other kind sends it back horizontally.
    if (KindAt(flightRow, sideCol) == flyingKind + 1) {
        Land();
        return;
    }
    // Side-clown bounces do not set wallBounced, so only wall bounces earn Praise's extra point.
    flightDirX = -flightDirX;
    PlayBounce();
}

// ---- landing ----

void CircusMiniGame::Land()
{
    int row = 0;
    int col = 0;
    // flyingKind is cleared first, which also ends the substep loop in UpdateFraction.
    const int kind = flyingKind + 1;
    flyingKind = -1;
    if (!ChooseLandingCell(flightRow, flightCol, flightX, flightY, flightDirX, row, col)) {
        // No free cell is left anywhere: the grid has reached the floor.
        StartCollapse();
        return;
    }
    flightRow = row;
    flightCol = col;
    // RecountClowns at the end rebuilds these totals after any pop or drop.
    ++clownCount;
    if (kind >= 1 && kind <= kKindCount)
        ++kindCount[kind];
    // The old score goes to ApplyTopScore once all points for this landing are added.
    const int before = score;
    particles->AddFallingBurst(CellCentreX(row, col), CellCentreY(row), IMAGE_STAR_4, 10, 1.0f, 0.0f, -1.0f, 18.0f,
                               kStarColour);
    grid[col][row].kind = kind;
    // The landed clown shows at full fade at once, so it does not hold gridReady back.
    grid[col][row].fade = 255;
    // The sums are zeroed before PopGroup because ScorePop reads them as totals over the popped
    // clowns and divides by n.
    groupSumX = 0;
    groupSumY = 0;
    const int n = PopGroup(row, col);
    if (n >= 3) {
        ScorePop(n);
    } else {
        // A landing without a pop breaks the streak.
        streak = 0;
        if (app->soundPlayer != nullptr)
            app->soundPlayer->PlayPanned(SOUND_CIM_STICK, static_cast<int>(flightX) - 400, 0);
        // A clown landing in the losing row loses at once. Otherwise, every fifth landing without
        // a pop raises ceilingDrops, which moves CeilingTarget 52 pixels lower; StepCeiling then
        // walks gridTop down to it 1 pixel a tick.
        if (row == LosingRow()) {
            StartCollapse();
        } else if (++idleShots >= kShotsPerDrop) {
            idleShots = 0;
            // Below its lowest place the losing row would lie above the grid.
            if (ceilingDrops < kMostCeilingDrops) {
                ++ceilingDrops;
                if (app->soundPlayer != nullptr)
                    app->soundPlayer->Play(SOUND_CIM_DOWN, 0);
            }
        }
    }
    ApplyTopScore(before);
    RecountClowns();
    // LoadNextClown reads kindCount, so it must follow RecountClowns.
    LoadNextClown();
}

void CircusMiniGame::ScorePop(int n)
{
    // The pop-up sits at the mean position of the popped clowns; n is at least 3, so there is no
    // division by zero.
    const int centreX = groupSumX / n;
    const int centreY = groupSumY / n;
    if (app->soundPlayer != nullptr)
        app->soundPlayer->PlayPanned(SOUND_BALLOON_HIT_3, centreX - 400, 0);
    // streak counts consecutive pops and multiplies the points: a 4-clown pop as the third pop in
    // a row scores 25 × 3 = 75.
    streak = SaturatingAdd(streak, 1);
    const Reward pop = RewardOfPop(n);
    const int points = SaturatingMultiply(pop.points, streak);
    ShowPointsPopup(points, static_cast<float>(centreX), static_cast<float>(centreY), pop.grade);
    score = SaturatingAdd(score, points);
    particles->AddRingBurst(flightX, flightY, IMAGE_CIM_BIG_SMOKE, 8, 1.0f, 0.0f, 0.0f);
    particles->AddRingBurst(flightX, flightY, IMAGE_CIM_SMALL_SMOKE, 8, 1.0f, 0.0f, 0.0f);
    // The sums are zeroed again so DropLooseClowns can total the falling clowns for ScoreDrop.
    groupSumX = 0;
    groupSumY = 0;
    const int m = DropLooseClowns();
    if (m > 0)
        ScoreDrop(m);
    // Praise counts the popped and dropped clowns, plus one if the shot bounced off a wall.
    Praise(n + m + (wallBounced ? 1 : 0));
    // With the grid empty, ceilingDrops goes back to 0 so the ceiling climbs home; CheckCompletion
    // waits until it has arrived.
    if (clownCount <= 0) {
        if (app->soundPlayer != nullptr)
            app->soundPlayer->Play(SOUND_CIM_UP, 0);
        ceilingDrops = 0;
    }
}

void CircusMiniGame::ScoreDrop(int m)
{
    const Reward drop = RewardOfDrop(m);
    const int points = SaturatingMultiply(drop.points, streak);
    // The caller passes only m > 0, so the averages are defined.
    ShowPointsPopup(points, static_cast<float>(groupSumX / m), static_cast<float>(groupSumY / m), drop.grade);
    score = SaturatingAdd(score, points);
}

void CircusMiniGame::Praise(int total)
{
    if (total < 4)
        return;
    // One rank a clown from four on, Magnificent from seven.
    const int rank = std::min(total - 3, 4);
    const PraiseLook praise = PraiseLookOf(rank);
    ShowShotBanner(praise.image, 400.0f, 300.0f, praise.colour, praise.effect, rank);
    PlayPraiseSound(app, rank);
}

void CircusMiniGame::LoadNextClown()
{
    // Collect the 0-based kinds still on the grid.
    std::vector<int> kinds;
    for (int kind = 1; kind <= kKindCount; ++kind) {
        if (kindCount[kind] > 0)
            kinds.push_back(kind - 1);
    }
    // With no clowns left nothing is loaded; loadedKind stays -1 from Fire, so no further shot can
    // be fired.
    if (kinds.empty())
        return;
    const int count = static_cast<int>(kinds.size());
    // nextGone is true when the previewed kind is out of range or no longer on the grid.
    const bool nextGone = nextKind < 0 || nextKind >= kKindCount || kindCount[nextKind + 1] == 0;
    // Near the end of a level the launcher only brings kinds that are still on the grid.
    if (nextGone && count < 3 && clownCount < 10)
        loadedKind = kinds[CRand() % count];
    else
        loadedKind = nextKind;
    // loadT = 0 starts the move along loadCurve, and both alphas restart their fade-in.
    loadT = 0.0f;
    previewAlpha = 0.0f;
    arrowAlpha = 0.0f;
    // The next preview is drawn only from kinds still on the grid.
    nextKind = kinds[CRand() % count];
}

// ---- the ceiling, the collapse and the rise ----

void CircusMiniGame::CeilingSmoke(Image* image, float speed)
{
    // The puff is placed at x 102..687, within 8 pixels above or below the ceiling edge.
    const float x = static_cast<float>(102 + CRand() % 586);
    const float y = static_cast<float>(gridTop - 8 + CRand() % 16);
    particles->AddRingBurst(x, y, image, 3, speed, 0.0f, 0.0f);
}

void CircusMiniGame::StepCeiling()
{
    const int target = CeilingTarget();
    // The ceiling comes down 1 pixel a tick and goes back up 2 pixels a tick, never passing the
    // target.
    if (gridTop < target) {
        const int x = 102 + CRand() % 586;
        const int y = gridTop - 8 + CRand() % 16;
        Image* const smoke = CRand() % 2 == 0 ? IMAGE_CIM_SMALL_SMOKE : IMAGE_CIM_BIG_SMOKE;
        const float speed = RandomFloat(0.5f) + 0.5f;
        particles->AddRingBurst(static_cast<float>(x), static_cast<float>(y), smoke, 3, speed, 0.0f, 0.0f);
        ++gridTop;
        // The losing row is checked once, when gridTop is 25 pixels short of the target. With
        // ceilingDrops 1, the target is 92 and the check happens at 67.
        if (gridTop == target - 25) {
            for (int col = 0; col < kGridSize; ++col) {
                if (KindAt(LosingRow(), col) != 0) {
                    StartCollapse();
                    break;
                }
            }
        }
    } else if (gridTop > target) {
        gridTop = std::max(target, gridTop - 2);
    }
}

void CircusMiniGame::StepCollapse()
{
    // The crush pauses while the failed effect shows, and stays stopped once that effect has
    // finished.
    if (failedEffect.active || failedEffect.finished)
        return;
    CeilingSmoke(IMAGE_CIM_SMALL_SMOKE, 1.0f);
    CeilingSmoke(IMAGE_CIM_BIG_SMOKE, 1.0f);
    // The grid sinks 2 pixels a tick. Each time gridTop reaches a multiple of 52, the next row up
    // is cleared until collapseRow drops below 0; reaching 505 ends the collapse.
    for (int step = 0; step < 2; ++step) {
        if (gridTop >= kCrushedTop) {
            EndCollapse();
            return;
        }
        ++gridTop;
        if (gridTop % kGrid.rowHeight == 0 && collapseRow >= 0) {
            ClearRow(collapseRow);
            --collapseRow;
        }
    }
}

void CircusMiniGame::EndCollapse()
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->Play(SOUND_CIM_BOOM, 0);
    shake.Start(0.7853982f);
    if (allDownSound != nullptr)
        allDownSound->Halt();
    // The pointer cursor replaces the aim cursor before FailLevel.
    UsePointerCursor(app);
    FailLevel();
}

void CircusMiniGame::StepRise()
{
    // The rise waits until the failed effect has finished and no transition is moving.
    if (!failedEffect.finished || !TransitionIdle())
        return;
    const int target = CeilingTarget();
    if (gridTop <= target)
        return;
    // The grid climbs 8 pixels a tick, and the last step snaps to the target, so it never
    // overshoots.
    gridTop -= 8;
    if (gridTop > target)
        return;
    gridTop = target;
    levelZoom = 0.0f;
    // StartLevel deals the level again once the grid is home; clearing failedEffect lets
    // StepCollapse run on a later loss.
    StartLevel();
    levelLost = false;
    failedEffect.active = false;
    failedEffect.finished = false;
    FadeMiniGameSongIn(app, kMiniGameSongFade);
}

// ---- pop-ups ----

void CircusMiniGame::ShowShotBanner(Image* image, float x, float y, const Color& colour, Image* burstImage, int grade)
{
    ScorePopup& popup = TakePopup(scorePopups, nextPopup);
    popup.StartImage(image, x, y, 0);
    // Ranks 1 to 3 pulse at growing sizes, while rank 4 shows without a pulse.
    if (grade == 1)
        popup.StartPulse(1.5f, 0.01f);
    else if (grade == 2)
        popup.StartPulse(1.7f, 0.01f);
    else if (grade == 3)
        popup.StartPulse(1.8f, 0.01f);
    popup.SetParticleList(particles);
    popup.SetBurst(grade, colour);
    // The burst is armed only when an effect image was given.
    if (burstImage != nullptr)
        popup.ArmBurst(burstImage);
}

}  // namespace Vorn
