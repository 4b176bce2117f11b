// One turn of the contest: plate waves, the aim, the balls, broken plates, prizes and the miss marks.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/AppSeams.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "engine/util/Matrix.h"
#include "engine/util/Random.h"
#include "game/app/GameApp.h"
#include "game/app/PlayerProfile.h"
#include "game/balloon/Balloon.h"
#include "game/catalogue/Catalogue.h"
#include "game/contest/SaucerBoard.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/Particles.h"
#include "game/kit/Transition.h"

namespace Vorn {

namespace {

constexpr float kTwoPi = 6.2831855f;
// The y of each of the three belt rows' plates, top row first.
constexpr float kRowY[SaucerBoard::kRowCount] = {221.0f, 315.0f, 401.0f};

// A wave's first plate enters at the visible end of the belt; the others follow 80 pixels apart.
constexpr float kRightwardStartX = 146.0f;
constexpr float kLeftwardStartX = 671.0f;
constexpr float kPlateSpacing = 80.0f;

// The throw and the aim take plates only over the belt; a ball that lands beyond it misses.
constexpr int kAimLeft = 183;
constexpr int kAimRight = 625;
constexpr int kLandLeft = 188;
constexpr int kLandRight = 618;

// timeLeft is in hundredths of a displayed second, so a fine plate costs 10 seconds and a time
// plate gives 10 back.
constexpr int kFineTimeCost = 1000;
constexpr int kTimePlateBonus = 1000;
constexpr int kTokenCap = 999;
// Each aim prize adds 500 to the stored aim time, which is capped at 1000.
constexpr int kAimTimeReward = 500;
constexpr int kAimTimeCap = 1000;
// Heart plates are offered only while the player has fewer than 5 lives.
constexpr int kHeartPlatesUntilLives = 5;

// Indexed by gameKind, then by prize tier: the first, second and third item plates of each game.
const int kItemPlates[3][3] = {
    {PLATE_LONG_BLOW_PIPE, PLATE_BRILLIANT_BLOW_PIPE, PLATE_BLOW_PIPE_BATTERY},
    {PLATE_LARGE_CAKE, PLATE_SUPER_CAKE, PLATE_WEDDING_CAKE},
    {PLATE_LARGE_GLOVES, PLATE_GOLDEN_GLOVES, PLATE_POWER_PUNCH},
};

struct PrizeRowInfo {
    int platesNeeded;
    int y;
    int icon;
};

// For each prize row: the plates needed to win it, its y on the prize table, and its item-bar
// icon. Rows are 37 pixels apart.
const PrizeRowInfo kPrizeRows[SaucerBoard::kPrizeRowCount] = {
    {2, 240, SaucerBoard::kFirstItemIcon}, {3, 277, SaucerBoard::kSecondItemIcon},
    {4, 314, SaucerBoard::kThirdItemIcon}, {5, 351, SaucerBoard::kAutoAimIcon},
    {5, 388, SaucerBoard::kMultiAimIcon},  {5, 425, SaucerBoard::kHeartIcon},
};

bool IsPrizeRow(int row) { return row >= 0 && row < SaucerBoard::kPrizeRowCount; }

// Rows are visited top to bottom, and the plates within each row in list order.
template <typename Visit>
void ForEachPlate(SList<Plate*>* rows, Visit visit)
{
    for (int row = 0; row < SaucerBoard::kRowCount; ++row) {
        for (SList<Plate*>::Iterator it(rows[row]); it.current != nullptr; it.Next())
            visit(it.Get(), row);
    }
}

}  // namespace

// ---- the prize table's rows ----

int SaucerBoard::PrizeRowOfKind(int kind)
{
    // Kinds that are not prizes give -1, for which PrizeProgress returns null.
    switch (kind) {
    case PLATE_LONG_BLOW_PIPE:
    case PLATE_LARGE_CAKE:
    case PLATE_LARGE_GLOVES:
        return kFirstItemRow;
    case PLATE_BRILLIANT_BLOW_PIPE:
    case PLATE_SUPER_CAKE:
    case PLATE_GOLDEN_GLOVES:
        return kSecondItemRow;
    case PLATE_BLOW_PIPE_BATTERY:
    case PLATE_WEDDING_CAKE:
    case PLATE_POWER_PUNCH:
        return kThirdItemRow;
    case PLATE_AUTO_AIM:
        return kAutoAimRow;
    case PLATE_MULTI_AIM:
        return kMultiAimRow;
    case PLATE_HEART:
        return kHeartRow;
    default:
        return -1;
    }
}

int SaucerBoard::PlatesNeeded(int row) { return IsPrizeRow(row) ? kPrizeRows[row].platesNeeded : 0; }

int SaucerBoard::PrizeRowY(int row) { return IsPrizeRow(row) ? kPrizeRows[row].y : 0; }

int SaucerBoard::PrizeIcon(int row) { return IsPrizeRow(row) ? kPrizeRows[row].icon : kTokensIcon; }

int* SaucerBoard::PrizeProgress(int row)
{
    switch (row) {
    case kFirstItemRow:
        return &firstItemProgress;
    case kSecondItemRow:
        return &secondItemProgress;
    case kThirdItemRow:
        return &thirdItemProgress;
    case kAutoAimRow:
        return &autoAimProgress;
    case kMultiAimRow:
        return &multiAimProgress;
    case kHeartRow:
        return &heartProgress;
    default:
        return nullptr;
    }
}

int SaucerBoard::PrizeProgressOf(int row) const
{
    // Reuses the non-const lookup only to read the counter; nothing is written through it.
    const int* const progress = const_cast<SaucerBoard*>(this)->PrizeProgress(row);
    return progress != nullptr ? *progress : 0;
}

// ---- a new turn ----

void SaucerBoard::ResetTurn()
{
    timeLeft = kTurnTicks;
    turnTicks = 0;
    lastWaveRightward = false;
    // Starting speed rises with contests played, counting at most 10: 1.7 + 0.02 × 10 = 1.9 at
    // most. With min and max equal, every wave runs at that speed until the first widening.
    const int turns = std::min(Profile().contestsPlayed, 10);
    minSpeed = 1.7f + 0.02f * static_cast<float>(turns);
    maxSpeed = minSpeed;
    // The first wave is due after 100 ticks, and later waves are due every 210 until TurnTick
    // shortens the interval.
    spawnCountdown = 100;
    spawnInterval = 210;
    finePlatesHit = 0;
    timePlatesHit = 0;
    // Every index in range has a counter, so the pointer is never null here.
    for (int row = 0; row < kPrizeRowCount; ++row)
        *PrizeProgress(row) = 0;
    prizesThisTurn = 0;
    heartsOffered = 0;
    for (auto& row : prizeMarks) {
        for (PrizeMark& mark : row)
            mark = PrizeMark();
    }
    ++turnsThisVisit;
}

// ---- the clock ----

void SaucerBoard::TurnTick()
{
    // The ball trail keeps being added after time runs out, while the last balls are still flying.
    AddBallTrail();
    if (timeLeft > 0) {
        UpdateAimCursor();
        --timeLeft;
        if (timeLeft <= 0)
            TimeUp();
        ++turnTicks;
        // Every 500 ticks the interval drops by 25 while it is above 125: 210, 185, 160, 135, 110,
        // then it stays at 110.
        if (turnTicks % 500 == 0 && spawnInterval > 125)
            spawnInterval -= 25;
        if (turnTicks % 400 == 0) {
            const float fewerTurns = static_cast<float>(10 - std::min(Profile().contestsPlayed, 10));
            // Every 400 ticks both speeds rise, up to caps that depend on experience: after 10
            // contests the caps are 2.8 and 2.25, and with none they are 2.6 and 2.05.
            maxSpeed = std::min(maxSpeed + 0.1f, 2.8f - fewerTurns * 0.02f);
            minSpeed = std::min(minSpeed + 0.08f, 2.25f - fewerTurns * 0.02f);
        }
        SpawnWave();
        return;
    }
    // After time runs out, the turn ends only once the belt is empty, no ball is flying and the
    // "time's up" sign has finished.
    if (IsBeltEmpty() && ballPath == nullptr && timesUpSign.done)
        EndTurn();
}

void SaucerBoard::TimeUp()
{
    timesUpSign.Start(true);
    SetPointerCursor();
    app->SaveProfiles();
}

void SaucerBoard::EndTurn()
{
    state = kTurnOver;
    SetPointerCursor();
    // The salesman walks to (620, 143) before another turn is offered.
    MoveSalesmanTo(620.0f, 143.0f);
    OfferAnotherTurn();
}

void SaucerBoard::SetAimCursor(int cel)
{
    Image* const aim = IMAGE_NORMAL_AIM;
    if (app->cursor == nullptr || aim == nullptr)
        return;
    // The aim cursor's hotspot is at the centre of its cel.
    app->cursor->SetCursor(aim, cel, aim->GetCelWidth() / 2, aim->GetCelHeight() / 2, false, nullptr, 0, 0);
}

void SaucerBoard::SetPointerCursor()
{
    if (app->cursor != nullptr)
        app->cursor->SetCursor(IMAGE_MOUSE_POINTER, 0, 6, 7, true, nullptr, 0, 0);
}

// ---- plate waves ----

void SaucerBoard::SpawnWave()
{
    // Once the countdown reaches 0 it stays at or below 0, so the wave is retried each tick until
    // some row has no plates.
    --spawnCountdown;
    if (spawnCountdown > 0)
        return;
    int emptyRows[kRowCount] = {};
    int emptyCount = 0;
    for (int row = 0; row < kRowCount; ++row) {
        if (plateRows[row].IsEmpty())
            emptyRows[emptyCount++] = row;
    }
    if (emptyCount == 0)
        return;
    // The interval is added before the share for missing plates is taken off.
    spawnCountdown += spawnInterval;
    const int row = emptyRows[CRand() % emptyCount];
    // After a rightward wave, the next one is rightward with chance 1 in 5; after a leftward wave,
    // with chance 4 in 5, so the direction mostly alternates.
    const bool rightward = lastWaveRightward ? CRand() % 5 == 4 : CRand() % 5 != 4;
    // The speed is picked uniformly between the two limits.
    const float speed = minSpeed == maxSpeed ? minSpeed : minSpeed + RandomFloat(maxSpeed - minSpeed);
    int fewer = 0;
    if (turnTicks >= 4500)
        fewer = CRand() % 4;
    else if (turnTicks >= 3000)
        fewer = CRand() % 3;
    else if (turnTicks >= 1500)
        fewer = CRand() % 2;
    // Fewer plates also mean a shorter wait: with an interval of 160 and 2 plates fewer, the
    // countdown loses 80.
    spawnCountdown -= spawnInterval * fewer / 4;
    lastWaveRightward = rightward;
    for (int i = 0; i < 4 - fewer; ++i) {
        const float offset = kPlateSpacing * static_cast<float>(i);
        auto* plate = new Plate(this);
        const int kind = ChoosePlateKind();
        if (rightward)
            plate->Init(kind, speed, kRightwardStartX - offset, kRowY[row]);
        else
            plate->Init(kind, -speed, kLeftwardStartX + offset, kRowY[row]);
        plateRows[row].PushBack(plate);
    }
}

int SaucerBoard::ChoosePlateKind()
{
    // r runs from 0 to 32: 0–5 empty, 6–12 fine, 13 time, 14 heart or fine, 15–16 auto-aim, 17–18
    // multi-aim, 19–23 first item, 24–28 second, 29–32 third. Prizes not on offer become empty
    // plates.
    const int r = CRand() % 33;
    if (r <= 5)
        return PLATE_EMPTY;
    if (r <= 12)
        return PLATE_FINE_0 + CRand() % 3;
    if (r == 13)
        return timePlatesHit < 3 ? PLATE_TIME : PLATE_EMPTY;
    if (r == 14) {
        // A heart is offered while lives are under 5, fewer than 2 fine plates have been hit, and
        // fewer than 5 hearts have appeared this turn; otherwise the plate becomes a fine.
        if (Profile().lives < kHeartPlatesUntilLives && finePlatesHit < 2 && heartsOffered < 5) {
            ++heartsOffered;
            return PLATE_HEART;
        }
        return PLATE_FINE_1;
    }
    if (r <= 16)
        return autoAimOffered ? PLATE_AUTO_AIM : PLATE_EMPTY;
    if (r <= 18)
        return multiAimOffered ? PLATE_MULTI_AIM : PLATE_EMPTY;
    if (r <= 23)
        return kItemPlates[gameKind][0];
    if (r <= 28)
        return secondItemOffered ? kItemPlates[gameKind][1] : PLATE_EMPTY;
    return thirdItemOffered ? kItemPlates[gameKind][2] : PLATE_EMPTY;
}

// ---- moving plates ----

void SaucerBoard::UpdatePlates(float dt)
{
    struct Gone {
        Plate* plate;
        int row;
    };
    // Plates that leave are gathered first and removed afterwards, so no row list changes while it
    // is being walked.
    std::vector<Gone> gone;
    ForEachPlate(plateRows, [&](Plate* plate, int row) {
        if (!plate->Update(dt))
            gone.push_back({plate, row});
    });
    for (const Gone& leaving : gone) {
        plateRows[leaving.row].Remove(leaving.plate);
        // Queued smashes aimed at the plate are frozen before it is deleted, and the aim is
        // cleared below, so nothing keeps pointing at the freed plate.
        FreezeSmashesAt(leaving.plate);
        if (aimedPlate == leaving.plate)
            aimedPlate = nullptr;
        delete leaving.plate;
    }
}

void SaucerBoard::FreezeSmashesAt(const Plate* plate)
{
    for (SList<Smash*>::Iterator it(smashQueue); it.current != nullptr; it.Next()) {
        Smash* const shot = it.Get();
        if (!shot->frozen && shot->GetTarget() == plate)
            shot->Freeze();
    }
}

bool SaucerBoard::IsBeltEmpty() const
{
    return std::all_of(std::begin(plateRows), std::end(plateRows),
                       [](const SList<Plate*>& row) { return row.IsEmpty(); });
}

int SaucerBoard::PlateCount() const
{
    int count = 0;
    for (const SList<Plate*>& row : plateRows)
        count += row.Count();
    return count;
}

// ---- aiming and throwing ----

void SaucerBoard::UpdateAimCursor()
{
    // The aim is worked out again each tick: the plate with the smallest non-negative distance to
    // the mouse wins, and negative distances are skipped.
    aimedPlate = nullptr;
    if (mouseX >= kAimLeft && mouseX <= kAimRight) {
        int nearest = -1;
        ForEachPlate(plateRows, [&](Plate* plate, int) {
            const int distance = plate->DistanceTo(mouseX, mouseY);
            if (distance >= 0 && (nearest < 0 || distance < nearest)) {
                nearest = distance;
                aimedPlate = plate;
            }
        });
    }
    int cel = 0;
    if (aimedPlate != nullptr)
        cel = IsFinePlate(aimedPlate->kind) ? 2 : 1;
    SetAimCursor(cel);
}

void SaucerBoard::Throw(int atX, int atY)
{
    PlateSmash* found = nullptr;
    if (atX >= kAimLeft && atX <= kAimRight) {
        // If several plates accept the throw, the last one visited wins and the smashes created
        // earlier are deleted.
        ForEachPlate(plateRows, [&](Plate* plate, int) {
            PlateSmash* const shot = plate->CreateSmashAt(atX, atY);
            if (shot == nullptr)
                return;
            delete found;
            found = shot;
        });
    }
    if (found != nullptr)
        smashQueue.PushBack(found);
    else
        smashQueue.PushBack(new MissSmash(atX, atY));
}

// ---- the ball ----

void SaucerBoard::UpdateBall(float dt)
{
    // Only the shot at the front of the queue flies; the others wait their turn.
    if (smashQueue.IsEmpty())
        return;
    Smash* const shot = smashQueue.Front();
    const float toX = static_cast<float>(shot->GetX());
    const float toY = static_cast<float>(shot->GetY());
    // The first call only creates the path from (400, 600) at scale 1 and plays the sound; the
    // flight starts on the next call.
    if (ballPath == nullptr) {
        ballPath = std::make_unique<QuadBezier3D>();
        ballPath->SetStart(400.0f, 600.0f, 1.0f);
        AimBallAt(toX, toY);
        ballT = 0.0f;
        app->PlaySample(CRand() % 2 == 0 ? SOUND_SHOOT_PEA_0 : SOUND_SHOOT_PEA_1);
        return;
    }
    // The end is aimed again on every call, so the ball follows a target that is still moving.
    AimBallAt(toX, toY);
    // At dt 1 a flight takes 10 calls.
    ballT += 0.1f * dt;
    if (ballT < 1.0f)
        return;
    // The shot is taken off the queue before it lands, deleted after, and the path is cleared so
    // the next queued shot starts a new flight.
    smashQueue.RemoveFront();
    LandShot(shot);
    delete shot;
    ballPath.reset();
}

Vector3 SaucerBoard::BallNow() const
{
    // Requires ballPath to be set; DrawBall and AddBallTrail check this before calling.
    Vector3 ball;
    ballPath->Evaluate(ballT, &ball.x, &ball.y, &ball.z);
    return ball;
}

void SaucerBoard::AimBallAt(float toX, float toY)
{
    // The control point is midway between the launch x of 400 and the target, at the target's
    // height, with depth 0.5: a target at (600, 300) gives a control point of (500, 300).
    ballPath->SetControl((toX + 400.0f) / 2.0f, toY, 0.5f);
    ballPath->SetEnd(toX, toY, 0.1f);
}

void SaucerBoard::LandShot(Smash* shot)
{
    const int atX = shot->GetX();
    const int atY = shot->GetY();
    const bool offTheBelt = atX > kLandRight || atX < kLandLeft;
    if (offTheBelt || shot->GetTarget() == nullptr) {
        ShowMissMark(atX, atY);
        PlaySound(SOUND_MISS);
        return;
    }
    shot->Apply();
}

void SaucerBoard::AddBallTrail()
{
    // Blurs are added only in 3D mode and only on even ticks.
    if (!Is3D() || tick % 2 != 0 || ballPath == nullptr || IMAGE_BALL_BLUR == nullptr)
        return;
    const Vector3 ball = BallNow();
    auto* blur = new FadingParticle(ball.x, ball.y, IMAGE_BALL_BLUR);
    blur->SetScale(2.0f * ball.z, 2.0f * ball.z);
    blur->SetFadeSpeed(32);
    topParticles->Add(blur);
}

// ---- broken plates and prizes ----

void SaucerBoard::OnPlateBroken(int kind, float atX, float atY)
{
    PlayerProfile& profile = Profile();
    // An empty plate earns one token, up to 999, and flashes the tokens icon even when the cap has
    // been reached.
    if (kind == PLATE_EMPTY) {
        if (profile.tokens < kTokenCap)
            ++profile.tokens;
        flashTimers[kTokensIcon] = 0.0f;
        return;
    }
    if (IsFinePlate(kind)) {
        ++finePlatesHit;
        PlayPanned(SOUND_BAD_PLATE, atX);
        timeLeft -= kFineTimeCost;
        if (timeLeft <= 0) {
            timeLeft = 0;
            TimeUp();
        }
        // The ouch face starts when no face animation is running, or with chance 1 in 2 when only
        // a blink is running.
        if (salesmanAnimation == nullptr || (salesmanAnimation == &blinkAnimation && CRand() % 2 == 0))
            StartFaceAnimation(&ouchAnimation);
        return;
    }
    if (kind == PLATE_TIME) {
        ++timePlatesHit;
        timeLeft += kTimePlateBonus;
        PlayPanned(SOUND_TIME_BONUS, atX);
        // Starts the clock's swell, which DrawTime reads.
        timeBonusPulse = 0.0f;
        return;
    }
    const int row = PrizeRowOfKind(kind);
    int* const progress = PrizeProgress(row);
    if (progress == nullptr)
        return;
    const int needed = PlatesNeeded(row);
    // The counter never reaches the row's length, but a mark outside the row would be outside the table.
    const int column = std::clamp(*progress, 0, needed - 1);
    // Starts growing the mark in the slot that matches the current count.
    prizeMarks[row][column].state = 1;
    ++*progress;
    if (*progress >= needed)
        WinPrize(row, atX, atY);
}

void SaucerBoard::WinPrize(int row, float atX, float atY)
{
    PlayPanned(SOUND_GOOD_PLATE, atX);
    PlayerProfile& profile = Profile();
    ++prizesThisTurn;
    *PrizeProgress(row) = 0;
    int* const stocks = GameStocks();
    switch (row) {
    case kFirstItemRow:
        // First and second item prizes add 10 to their stock, the third adds 1, aim prizes add
        // time, and the heart row adds a life.
        stocks[0] += 10;
        break;
    case kSecondItemRow:
        stocks[1] += 10;
        break;
    case kThirdItemRow:
        stocks[2] += 1;
        break;
    case kAutoAimRow:
        profile.autoStocks[0] = std::min(profile.autoStocks[0] + kAimTimeReward, kAimTimeCap);
        break;
    case kMultiAimRow:
        profile.autoStocks[1] = std::min(profile.autoStocks[1] + kAimTimeReward, kAimTimeCap);
        break;
    default:
        ++profile.lives;
        break;
    }
    // Only item prizes can bring on the happy face, with chance 1 in 5, when no face animation is
    // running or only a blink is.
    if (row <= kThirdItemRow &&
        (salesmanAnimation == nullptr || salesmanAnimation == &blinkAnimation) && CRand() % 5 == 0)
        StartFaceAnimation(&happyAnimation);
    const int icon = PrizeIcon(row);
    flashTimers[icon] = 0.0f;
    // Stars burst both where the plate broke and at the centre of the prize's item-bar icon.
    AddPrizeStars(atX, atY);
    const Image* const image = IconImage(icon);
    const float halfWidth = image != nullptr ? static_cast<float>(image->GetWidth()) / 2.0f : 0.0f;
    const float halfHeight = image != nullptr ? static_cast<float>(image->GetHeight()) / 2.0f : 0.0f;
    AddPrizeStars(static_cast<float>(itemBarPositions[icon].x) + halfWidth,
                  static_cast<float>(itemBarPositions[icon].y) + halfHeight);
}

void SaucerBoard::AddPrizeStars(float atX, float atY)
{
    Image* const image = CRand() % 2 == 0 ? IMAGE_STAR : IMAGE_SMALL_STAR;
    if (image == nullptr)
        return;
    for (int k = 0; k < 10; ++k) {
        // Ten stars leave 36° apart at speed 2 and slow down towards speed 0.5.
        const float direction = static_cast<float>(k) * kTwoPi / 10.0f;
        const float rotation = RandomFloat(kTwoPi);
        const float spin = RandomFloat(0.2f) - 0.1f;
        auto* star = new RMFParticle(image, atX, atY, rotation, spin);
        const float vx = 2.0f * std::cos(direction);
        const float vy = 2.0f * std::sin(direction);
        star->SetVelocity(vx, vy);
        star->SetEndVelocity(vx / 4.0f, vy / 4.0f);
        star->SetVelocityBlendRate(0.025f);
        star->SetFadeSpeed(6);
        // Red stays at 255, green drops randomly from 255 and blue is 0, giving yellow to orange
        // stars.
        star->SetColor(Color(255, 255 - RandomInt(64), 0));
        star->SetAdditive(true);
        star->SetFadeIn(true);
        pieceParticles->Add(star);
    }
}

// ---- miss marks ----

void SaucerBoard::ShowMissMark(int atX, int atY)
{
    // Miss marks reuse a ring of kMissMarks popups, so once all are in use the oldest one is
    // restarted.
    ScorePopup& mark = scorePopups[nextPopup];
    mark.StartImage(IMAGE_MISS, static_cast<float>(atX), static_cast<float>(atY), 0);
    mark.StartPulse(1.5f, 0.015f);
    nextPopup = (nextPopup + 1) % kMissMarks;
}

}  // namespace Vorn
