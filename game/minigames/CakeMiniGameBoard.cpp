// The candy field of "Zavoz Oziv": dealing a level, the group under the mouse, popping groups, bombs
// and hourglasses, refills, the clock, the no-moves check, the falling candies and the trails that
// carry points and seconds to their counters.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Particles.h"
#include "game/kit/SoundPlayer.h"
#include "game/minigames/CakeMiniGame.h"

namespace Vorn {

namespace {

// Used to wrap the hourglass and clock-wiggle phases with fmod so they stay within one turn.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
const Color kStarColour(200, 200, 0);
// Indexed by kind - 1, so colour 1 is the first entry; it tints the trails of popped candies.
const Color kCandyColours[4] = {Color(64, 255, 64), Color(255, 64, 64), Color(255, 255, 64), Color(255, 64, 255)};

// What a popped group of a size earns.
struct GroupReward {
    // points go to the score at once; dropped is how many new candies fall in; textClass picks the
    // font and pulse of the score text; progress rides on the group's first trail to the goal
    // column.
    int points;
    int dropped;
    int hourglassOneIn;  // 0 never, 1 always, n: when rand() % n is 0
    int textClass;
    int progress;
};

// Group sizes are clamped to 3..12, giving indices 0..9. For example, size 7 gives index 4: 250
// points, 5 new candies, an hourglass one time in six, text class 2 and 25 progress. Size 15 is
// clamped to 12 and uses the last entry.
const GroupReward& RewardOfGroup(int size)
{
    static const GroupReward kRewards[] = {
        {10, 1, 0, 1, 5},      {25, 2, 0, 1, 10},     {50, 3, 8, 1, 15},     {100, 4, 7, 2, 20},
        {250, 5, 6, 2, 25},    {500, 6, 5, 3, 50},    {1000, 7, 4, 3, 100},  {2500, 8, 3, 3, 150},
        {5000, 9, 2, 4, 200},  {10000, 10, 1, 4, 250},
    };
    const int index = std::clamp(size, 3, 12) - 3;
    return kRewards[index];
}

// Bombs (5) and hourglasses (6) are not candies, so they never form colour groups.
bool IsCandy(int kind) { return kind >= 1 && kind <= 4; }

}  // namespace

// Completed levels are clamped to 0..5: no levels gives 1250, three gives 2450, and five or more
// stay at 3250.
int CakeMiniGame::GoalOfLevel(int completed) { return 1250 + 400 * std::clamp(completed, 0, 5); }

// ---- a level ----

void CakeMiniGame::StartLevel()
{
    shake = ScreenShake();
    bombs = {2000, 0};
    hourglassesDropped = 0;
    rescue = {0, 0};
    pendingTimeTrails = 0;
    idleTimer = 500;
    progress = 0;
    goal = GoalOfLevel(levelsCompleted);
    // levelFlash starts only when Completion raised levelsCompleted since the last deal, so a
    // retry after a loss does not flash.
    if (levelsAtStart != levelsCompleted)
        levelFlash = 0.0f;
    levelsAtStart = levelsCompleted;
    // Bursts stars on whatever the last level left in the field. This must run before the grid is
    // wiped below. In the constructor the grid is already empty, so the first deal shows none.
    for (int c = kField.left; c <= kField.right; ++c) {
        for (int r = kField.top; r <= kField.bottom; ++r) {
            if (CellAt(c, r).kind > 0)
                StarBurst(c, r);
        }
    }
    timeLeft = kFullTime;
    shownTime = kFullTime;
    clearTimer = 0;
    shownTopScore = 0;
    topScoreTaken = false;
    spawnTimer = 0;
    spawnInterval = 1000;
    for (Cell& cell : grid)
        cell = Cell();
    // The loop fills all 12 columns by 9 rows of the field, so a fresh level starts with
    // candyCount at 108.
    candyCount = 0;
    for (int c = kField.left; c <= kField.right; ++c) {
        for (int r = kField.top; r <= kField.bottom; ++r) {
            Cell& cell = CellAt(c, r);
            cell.kind = CRand() % 4 + 1;
            // The rows fade in from the bottom one after another.
            cell.alpha = -180 + 20 * (r - kField.top) - CRand() % 20;
            // The negative alpha delays each cell: AgeCell adds 4 per tick, so the top row (about
            // -180 to -199) takes roughly 45–50 ticks to start showing, and the bottom row (about
            // -20 to -39) takes 5–10.
            ++candyCount;
        }
    }
}

// ---- the group under the mouse ----

void CakeMiniGame::UpdateHoverGroup()
{
    // Both marks must be cleared before every new flood fill. FillGroup stops at visited cells,
    // and SendGroupTrails pops every cell marked inGroup.
    for (Cell& cell : grid) {
        cell.visited = false;
        cell.inGroup = false;
    }
    // hover comes straight from the mouse position, so it can lie outside the grid.
    if (!InGrid(hover.col, hover.row))
        return;
    Cell& cell = CellAt(hover.col, hover.row);
    if (cell.kind == 0)
        return;
    // A bomb or hourglass is marked as a group of one. groupSize is not touched here, because
    // PopAt handles these kinds before it looks at groupSize.
    if (!IsCandy(cell.kind)) {
        cell.inGroup = true;
        return;
    }
    groupSize = 0;
    FillGroup(hover.col, hover.row, cell.kind);
}

// Four-way recursive flood fill. A cell is marked visited before its kind is checked, so cells of
// other colours next to the group are also looked at only once. inGroup is set after the
// neighbours are visited.
void CakeMiniGame::FillGroup(int c, int r, int kind)
{
    if (!InGrid(c, r))
        return;
    Cell& cell = CellAt(c, r);
    if (cell.visited)
        return;
    cell.visited = true;
    // A falling candy never belongs to a group.
    if (cell.fallOffset != 0 || cell.kind != kind)
        return;
    ++groupSize;
    FillGroup(c - 1, r, kind);
    FillGroup(c + 1, r, kind);
    FillGroup(c, r - 1, kind);
    FillGroup(c, r + 1, kind);
    cell.inGroup = true;
}

// Unlike FillGroup, only matching cells are marked visited. A cell of another colour stays
// unvisited and can start its own count later in HasNoMoves.
void CakeMiniGame::CountGroup(int c, int r, int kind, int& count)
{
    if (!InGrid(c, r))
        return;
    Cell& cell = CellAt(c, r);
    if (cell.visited || cell.fallOffset != 0 || cell.kind != kind)
        return;
    cell.visited = true;
    ++count;
    CountGroup(c - 1, r, kind, count);
    CountGroup(c + 1, r, kind, count);
    CountGroup(c, r - 1, kind, count);
    CountGroup(c, r + 1, kind, count);
}

bool CakeMiniGame::HasNoMoves()
{
    // Empty cells are pre-marked visited so they never start a count. A bomb anywhere counts as a
    // move.
    for (Cell& cell : grid) {
        cell.visited = cell.kind == 0;
        if (cell.kind == kBomb)
            return false;
    }
    // Groups may only start in rows 9 to 12, but CountGroup can follow a group upward beyond them.
    // Any count of three ends the search.
    for (int r = 9; r <= 12; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            Cell& cell = CellAt(c, r);
            if (cell.visited)
                continue;
            int count = 0;
            CountGroup(c, r, cell.kind, count);
            if (count >= 3)
                return false;
        }
    }
    return true;
}

// ---- popping ----

void CakeMiniGame::PopAt(int c, int r)
{
    if (!InGrid(c, r))
        return;
    Cell& cell = CellAt(c, r);
    if (cell.kind == 0)
        return;
    if (cell.kind == kHourglass) {
        PopHourglass(c, r);
    } else if (cell.kind == kBomb) {
        PopBomb(c, r);
    } else if (groupSize < 3) {
        if (app->soundPlayer != nullptr)
            app->soundPlayer->Play(SOUND_BAD_CLICK, 0);
        cell.bounce = 0.0f;
    } else {
        PopCandyGroup();
    }
}

// Hourglasses never added to candyCount, so none is taken off here. The trail value -10 makes
// TrailArrived add 1000 ticks, which is ten of the sixty seconds. pendingTimeTrails holds
// StepTime's failure while the trail flies.
void CakeMiniGame::PopHourglass(int c, int r)
{
    Cell& cell = CellAt(c, r);
    cell.kind = 0;
    cell.bounce = -1.0f;
    cell.fallOffset = 0;
    ShowPopupImage(0, IMAGE_CM_TIME_BONUS, mouse.x, mouse.y, Color(255, 255, 255), nullptr);
    if (app->soundPlayer != nullptr)
        app->soundPlayer->PlayPanned(SOUND_TIME_BONUS, CellCentreX(c) - 400, 0);
    AddTrail(mouse.x, mouse.y, 358, 99, 52, 104, 2, Color(255, 200, 64), 0.015f, -10, true);
    ++pendingTimeTrails;
}

void CakeMiniGame::PopBomb(int c, int r)
{
    const float x = static_cast<float>(CellCentreX(c));
    const float y = static_cast<float>(CellCentreY(r));
    // Every filled cell within Manhattan distance 2 is blown, 13 cells including the bomb itself.
    // From distance 3 to 7 a cell goes one time in d: one in three at distance 3, one in seven at
    // distance 7.
    particles->AddRingBurst(x, y, IMAGE_CM_BIG_SMOKE, 8, 1.25f, 0.0f, 0.0f);
    particles->AddRingBurst(x, y, IMAGE_CM_SMALL_SMOKE, 8, 1.5f, 0.0f, 0.0f);
    int removed = 0;
    for (int cc = 0; cc < kColumns; ++cc) {
        for (int rr = 0; rr < kRows; ++rr) {
            Cell& cell = CellAt(cc, rr);
            if (cell.kind == 0)
                continue;
            const int d = std::abs(cc - c) + std::abs(rr - r);
            const bool blown = d <= 2 || (d <= 7 && CRand() % d == 0);
            if (!blown)
                continue;
            cell.kind = 0;
            --candyCount;
            StarBurst(cc, rr);
            ++removed;
        }
    }
    const int before = score;
    // Each removed cell earns 10 points at once. The trail below carries 15 progress per cell to
    // the goal column.
    score = SaturatingAdd(score, 10 * removed);
    ApplyTopScore(before);
    AddTrail(CellCentreX(c), CellCentreY(r), 696, 50, 744, 243, 1, Color(255, 255, 64), 0.01f, 15 * removed, true);
    // Refills 10 columns at most. The hourglass, one time in three, is still dropped only when the
    // clock is at half or below.
    DropCandies(10, CRand() % 3 == 0);
    // Puts off the next no-moves check by 300 ticks.
    idleTimer = 300;
    if (app->soundPlayer != nullptr) {
        app->soundPlayer->Play(SOUND_CANNON_0, 0);
        app->soundPlayer->PlayPitched(SOUND_CM_POP, CRand() % 3);
    }
    shake.Start(kPi / 4.0f);
}

void CakeMiniGame::PopCandyGroup()
{
    if (app->soundPlayer != nullptr)
        app->soundPlayer->PlayPitched(SOUND_CM_POP, CRand() % 3);
    const int before = score;
    const GroupReward& reward = RewardOfGroup(groupSize);
    score = SaturatingAdd(score, reward.points);
    // hourglassOneIn 0 never drops one, 1 always does, and n > 1 drops one when CRand() % n is 0.
    const bool hourglass = reward.hourglassOneIn == 1 || (reward.hourglassOneIn > 1 && CRand() % reward.hourglassOneIn == 0);
    // New candies are dropped before SendGroupTrails empties the group. ColumnRoom therefore still
    // counts the popped cells as filled.
    DropCandies(reward.dropped, hourglass);
    ShowScoreText(reward.points, mouse.x, mouse.y, reward.textClass);
    Praise();
    ApplyTopScore(before);
    SendGroupTrails(reward.progress);
}

void CakeMiniGame::Praise()
{
    if (groupSize < 5)
        return;
    // Two more candies in the group, one rank higher.
    const int rank = std::min((groupSize - 3) / 2, 4);
    const PraiseLook praise = PraiseLookOf(rank);
    ShowPopupImage(rank, praise.image, mouse.x, mouse.y - 70, praise.colour, praise.effect);
    PlayPraiseSound(app, rank);
}

void CakeMiniGame::SendGroupTrails(int progressValue)
{
    // The scan goes row by row, so the top-left cell of the group is first. Only its trail carries
    // the progress value and the arrival burst; the others carry 0, which adds nothing in
    // TrailArrived.
    bool first = true;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            Cell& cell = CellAt(c, r);
            if (!cell.inGroup)
                continue;
            const Color colour = IsCandy(cell.kind) ? kCandyColours[cell.kind - 1] : Color(255, 255, 255);
            AddTrail(CellCentreX(c), CellCentreY(r), 696, 50, 744, 243, 1, colour, 0.01f, first ? progressValue : 0,
                     first);
            first = false;
            cell.inGroup = false;
            cell.kind = 0;
            // Every popped candy was counted when it was dealt or dropped, so each is taken off
            // here.
            --candyCount;
            StarBurst(c, r);
        }
    }
}

void CakeMiniGame::AddTrail(int fromX, int fromY, int viaX, int viaY, int toX, int toY, int sparksPerTick,
                            const Color& colour, float speed, int value, bool arrivalBurst)
{
    auto* trail = new TrailParticle();
    trail->SetSparks(IMAGE_CM_FUZZ, particles, sparksPerTick, colour);
    trail->SetSpeed(speed);
    trail->SetPath(fromX, fromY, viaX, viaY, toX, toY);
    // value follows TrailArrived's rule: negative means tenths of a minute for the clock, zero or
    // positive means goal progress.
    trail->SetCakeMiniGameTarget(value, this);
    if (arrivalBurst)
        trail->EnableArrivalBurst();
    trail->SetNarrowSpread();
    particles->AddBehind(trail);
}

void CakeMiniGame::StarBurst(int c, int r)
{
    particles->AddFallingBurst(static_cast<float>(CellCentreX(c)), static_cast<float>(CellCentreY(r)), IMAGE_CM_STAR,
                               8, 1.5f, 0.0f, -1.0f, 0.0f, kStarColour);
}

// Clears every field except alpha, so a cell a candy falls out of keeps how far it has faded in.
void CakeMiniGame::EmptyCell(Cell& cell)
{
    const int alpha = cell.alpha;
    cell = Cell();
    cell.alpha = alpha;
}

void CakeMiniGame::TrailArrived(int value)
{
    // A value of -10 adds 1000 ticks, capped at kFullTime. timeFlash restarts only if it is not
    // already running.
    if (value < 0) {
        timeLeft = std::min(timeLeft + 100 * -value, kFullTime);
        --pendingTimeTrails;
        if (timeFlash < 0.0f)
            timeFlash = 0.0f;
        return;
    }
    // This raises only the real progress. shownProgress climbs toward it in PerTickAnimations, and
    // Update compares the shown value with goal.
    progress = SaturatingAdd(progress, value);
}

// ---- new pieces ----

int CakeMiniGame::ColumnRoom(int c) const
{
    // A column with any candy still in rows 0–3, above the field, has no room, so a column takes
    // one drop at a time.
    if (c < 0 || c >= kColumns)
        return 0;
    for (int r = 0; r < kField.top; ++r) {
        if (CellAt(c, r).kind != 0)
            return 0;
    }
    int room = 0;
    // Counts the empty cells from the field's top row down to the first filled one: empty rows 4–6
    // over a candy in row 7 give 3.
    for (int r = kField.top; r < kRows && CellAt(c, r).kind == 0; ++r)
        ++room;
    return room;
}

void CakeMiniGame::DropCandies(int count, bool hourglass)
{
    // Above 3000 ticks, half the full clock, no hourglass falls.
    if (timeLeft > 3000)
        hourglass = false;
    std::vector<int> columns;
    for (int c = kField.left; c <= kField.right; ++c) {
        if (ColumnRoom(c) > 0)
            columns.push_back(c);
    }
    // The roomiest columns come first, and the stable sort keeps ties in left-to-right order. Each
    // column gets one drop at most, and the roomiest gets the hourglass.
    std::stable_sort(columns.begin(), columns.end(), [this](int a, int b) { return ColumnRoom(a) > ColumnRoom(b); });
    const int drops = std::min(count, static_cast<int>(columns.size()));
    for (int i = 0; i < drops; ++i) {
        Cell& cell = CellAt(columns[i], 0);
        if (i == 0 && hourglass) {
            cell.kind = kHourglass;
            cell.wobble = 0.0f;
            cell.age = 0;
            ++hourglassesDropped;
        } else {
            cell.kind = CRand() % 4 + 1;
            ++candyCount;
        }
        // Starting at -48, FallPass's 4 per tick takes 24 ticks for the first cell. Every later
        // cell starts at 0 and takes 12 ticks.
        cell.fallOffset = -48;
        cell.bounce = -1.0f;
    }
}

void CakeMiniGame::PlaceBomb()
{
    std::vector<Cell*> candidates;
    for (int c = 0; c < kColumns; ++c) {
        // Any column but only the bottom three rows. The candy becomes the bomb, so candyCount
        // stays the same.
        for (int r = 10; r <= 12; ++r) {
            Cell& cell = CellAt(c, r);
            if (cell.kind > 0 && cell.kind != kHourglass)
                candidates.push_back(&cell);
        }
    }
    if (candidates.empty())
        return;
    Cell* const chosen = candidates[CRand() % static_cast<int>(candidates.size())];
    chosen->kind = kBomb;
    chosen->bounce = 0.0f;
    // The grid is column-major, so index / kRows is the column and index % kRows is the row.
    const int index = static_cast<int>(chosen - grid);
    StarBurst(index / kRows, index % kRows);
    ++bombs.dropped;
}

void CakeMiniGame::ClearSomeCandies()
{
    const int before = clearTimer;
    // Called on every tick while a sign shows. It clears up to four random filled field cells,
    // skipping picks already emptied this round. It then waits 10 to 24 ticks.
    --clearTimer;
    if (before > 0)
        return;
    std::vector<Cell*> filled;
    for (int c = kField.left; c <= kField.right; ++c) {
        for (int r = kField.top; r <= kField.bottom; ++r) {
            if (CellAt(c, r).kind > 0)
                filled.push_back(&CellAt(c, r));
        }
    }
    if (!filled.empty()) {
        for (int pick = 0; pick < 4; ++pick) {
            Cell* const cell = filled[CRand() % static_cast<int>(filled.size())];
            if (cell->kind == 0)
                continue;
            cell->kind = 0;
            const int index = static_cast<int>(cell - grid);
            StarBurst(index / kRows, index % kRows);
        }
    }
    clearTimer = CRand() % 15 + 10;
}

// ---- one running tick ----

void CakeMiniGame::GameTick()
{
    // Cell c spans x from 48c-32 to 48c+16 around its centre 48c-8, and cell r spans y from 48r-67
    // to 48r-19. This inverts CellCentreX and CellCentreY.
    hover.col = (mouse.x + 32) / 48;
    hover.row = (mouse.y + 67) / 48;
    // The group is recomputed only when the hovered cell changes. EndOfTickAnimations also
    // recomputes it when candies land.
    if (hover != prevHover) {
        UpdateHoverGroup();
        prevHover = hover;
    }
    StepTime();
    StepRefill();
    StepRescueHourglass();
    StepTimedBombs();
}

void CakeMiniGame::StepTime()
{
    if (timeLeft <= 0)
        return;
    --timeLeft;
    // While an hourglass trail flies the clock waits at 0 for its seconds.
    if (timeLeft == 0 && pendingTimeTrails <= 0)
        Failure();
}

void CakeMiniGame::StepRefill()
{
    const int before = spawnTimer;
    ++spawnTimer;
    // The first refill waits 1001 ticks. After that, fewer candies mean shorter waits and bigger
    // drops: with 35 candies, 5 or 6 fall every 21 ticks.
    if (before < spawnInterval)
        return;
    spawnTimer = 0;
    int count = 0;
    if (candyCount < 20) {
        spawnInterval = 10;
        count = CRand() % 2 + 6;
    } else if (candyCount < 40) {
        spawnInterval = 20;
        count = CRand() % 2 + 5;
    } else if (candyCount < 60) {
        spawnInterval = 30;
        count = CRand() % 2 + 4;
    } else if (candyCount < 80) {
        spawnInterval = 40;
        count = CRand() % 2 + 3;
    } else {
        spawnInterval = 20 * (CRand() % 3 + 2);
        count = CRand() % 2 + 1;
    }
    DropCandies(count, false);
}

void CakeMiniGame::StepRescueHourglass()
{
    // At most two rescue hourglasses per level. None at all once all hourglasses dropped reach
    // levelsCompleted + 5.
    if (rescue.dropped >= 2 || hourglassesDropped >= levelsCompleted + 5)
        return;
    ++rescue.timer;
    // rescue.timer keeps counting while the clock is high. An hourglass comes as soon as fewer
    // than 800 ticks remain, if more than 700 ticks have passed since the last one.
    if (timeLeft < 800 && rescue.timer > 700) {
        ++rescue.dropped;
        rescue.timer = 0;
        DropCandies(1, true);
    }
}

void CakeMiniGame::StepTimedBombs()
{
    // bombs.dropped also counts the bombs PlaceBomb adds from NoMovesCheck, so those use up the
    // three timed ones too.
    if (bombs.dropped >= 3)
        return;
    const int before = bombs.timer;
    --bombs.timer;
    if (before > 0)
        return;
    // The first roll comes 2001 ticks into a level. A hit waits 1000 ticks before the next roll, a
    // miss 500.
    if (CRand() % 3 == 0) {
        bombs.timer = 1000;
        PlaceBomb();
    } else {
        bombs.timer = 500;
    }
}

// ---- animations ----

int CakeMiniGame::TrailTargetTop() const
{
    const int h = IMAGE_CM_TIME != nullptr ? IMAGE_CM_TIME->GetHeight() : 0;
    // Example: an image 200 high with shownProgress 625 of goal 1250 fills 100, so trails aim at y
    // 232.
    const int filled = goal > 0 ? h * shownProgress / goal : 0;
    return 132 + std::max(0, h - filled);
}

void CakeMiniGame::PerTickAnimations()
{
    shake.Tick();
    hourglassPhase = std::fmod(hourglassPhase + 0.25f, kTwoPi);
    StepOneShot(levelFlash, 0.015f);
    timeWiggle = std::fmod(timeWiggle + 0.15f, kTwoPi);
    StepOneShot(timeFlash, 0.015f);
    TrailTargetY = static_cast<float>(TrailTargetTop() - 8);
    NoMovesCheck();
    // The shown clock rises by at most 25 per tick but drops to timeLeft at once. Progress climbs
    // by 1 per tick and falls by 16.
    shownTime = std::min(shownTime + 25, timeLeft);
    if (shownProgress < progress)
        ++shownProgress;
    else if (shownProgress > progress)
        shownProgress = std::max(shownProgress - 16, progress);
}

void CakeMiniGame::NoMovesCheck()
{
    if (readyBanner.active || failedEffect.active || completeEffect.active)
        return;
    // After the first 500 ticks the field is checked every 300 ticks. A board with no moves gets a
    // bomb.
    if (--idleTimer > 0)
        return;
    idleTimer = 300;
    if (HasNoMoves())
        PlaceBomb();
}

void CakeMiniGame::EndOfTickAnimations()
{
    for (int r = kRows - 1; r >= 0; --r) {
        for (int c = 0; c < kColumns; ++c)
            AgeCell(c, r);
    }
    // Landing moves candies between cells, so the hover group must be rebuilt.
    if (FallPass())
        UpdateHoverGroup();
}

void CakeMiniGame::AgeCell(int c, int r)
{
    Cell& cell = CellAt(c, r);
    cell.alpha = std::min(cell.alpha + 4, 255);
    if (cell.bounce >= 0.0f) {
        // A bounce runs from 0 to 1 in 20 ticks. A bomb's bounce starts again at 0, so it keeps
        // bouncing.
        cell.bounce += 0.05f;
        if (cell.bounce >= 1.0f)
            cell.bounce = cell.kind == kBomb ? 0.0f : -1.0f;
    }
    if (cell.kind != kHourglass)
        return;
    ++cell.age;
    // After 500 ticks an hourglass wobbles 0.005 more per tick. It vanishes at 3.0, about 1100
    // ticks after it dropped, and gives no seconds.
    if (cell.age > 500)
        cell.wobble += 0.005f;
    if (cell.wobble >= 3.0f) {
        cell.kind = 0;
        StarBurst(c, r);
        if (app->soundPlayer != nullptr)
            app->soundPlayer->PlayPitched(SOUND_CM_POP, CRand() % 3);
    }
}

bool CakeMiniGame::FallPass()
{
    bool landed = false;
    // Bottom-up, so a candy moved into row r+1 was already passed this pass and moves only one
    // cell per pass.
    for (int r = kRows - 2; r >= 0; --r) {
        for (int c = 0; c < kColumns; ++c) {
            Cell& cell = CellAt(c, r);
            Cell& below = CellAt(c, r + 1);
            // A cell keeps falling while the cell below is empty or is itself still falling.
            if (cell.kind == 0 || (below.kind != 0 && below.fallOffset <= 0))
                continue;
            cell.fallOffset += 4;
            if (cell.fallOffset < 48)
                continue;
            below.kind = cell.kind;
            below.age = cell.age;
            below.wobble = cell.wobble;
            below.fallOffset = 0;
            below.bounce = -1.0f;
            EmptyCell(cell);
            // The candy has landed when it reaches the bottom row or rests on a filled cell.
            const bool onGround = r + 1 == kRows - 1 || CellAt(c, r + 2).kind != 0;
            if (!onGround)
                continue;
            landed = true;
            // Only a candy that fell some way, with nothing following it, bounces.
            if (r >= 1 && CellAt(c, r - 1).kind == 0)
                below.bounce = 0.0f;
        }
    }
    return landed;
}

// ---- pop-ups ----

void CakeMiniGame::ShowScoreText(int points, int x, int y, int textClass)
{
    ScorePopup& popup = TakePopup(scorePopups, nextPopup);
    // From the reward table: groups of 3–5 use class 1 and the small font, 6–7 class 2, 8–10 class
    // 3, and 11 or more class 4 with the biggest pulse.
    Font* const font = textClass <= 1 ? FONT_SMALL_FLYING_SCORE : FONT_FLYING_SCORE;
    popup.StartText(font, NumberWithCommas(points), static_cast<float>(x), static_cast<float>(y), 200, 20,
                    Color(255, 255, 255), false);
    if (textClass == 2 || textClass == 3)
        popup.StartPulse(1.25f, 0.025f);
    else if (textClass >= 4)
        popup.StartPulse(1.5f, 0.025f);
}

void CakeMiniGame::ShowPopupImage(int type, Image* image, int x, int y, const Color& colour, Image* effectImage)
{
    ScorePopup& popup = TakePopup(scorePopups, nextPopup);
    popup.StartImage(image, static_cast<float>(x), static_cast<float>(y), 0);
    // Type 0, the hourglass bonus, is only a pulsing image. Praise ranks 1–4 pulse to 1.5–1.8 and
    // burst in the praise colour.
    if (type <= 0) {
        popup.StartPulse(1.5f, 0.015f);
        return;
    }
    static const float kPeaks[] = {1.5f, 1.6f, 1.7f, 1.8f};
    popup.StartPulse(kPeaks[std::min(type, 4) - 1], 0.01f);
    popup.SetParticleList(particles);
    popup.SetBurst(type, colour);
    if (effectImage != nullptr)
        popup.ArmBurst(effectImage);
}

}  // namespace Vorn
