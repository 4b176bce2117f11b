/*
 * Walking figures carry balloons on strings from their hand. BalloonHolder moves the figure along
 * the ground, keeps each string anchored to the bobbing hand, fades or walks off once empty, and
 * reports pops, escapes and blows to its board listener. Each subclass fills in figure data
 * through SetKind in its constructor and overrides Update, BalloonPopped or Struck for its own
 * behaviour: resting, turning back, flying and falling, pausing with an animation, or pacing
 * between turn points. BalloonHolderSmash is the shot at a figure and follows it until frozen, and
 * TiedBalloons holds the array loops shared with BalloonBunch. CreateHitMasks must run before any
 * holder is constructed, because the constructors copy kindMasks entries.
 */
#include "game/balloon/BalloonHolder.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/CRand.h"
#include "game/balloon/BalloonMasks.h"
#include "game/balloon/BalloonSound.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/Angles.h"
#include "game/kit/HitMask.h"

namespace Vorn {

// One mask per kind, shared by all holders of that kind; the walking mask replaces the flying
// girl's once she lands.
HitMask* BalloonHolder::kindMasks[kKinds] = {};
HitMask* BalloonHolder::flyingGirlWalkingMask = nullptr;

namespace {

using namespace Angles;

// The ground line: a standing figure's top is kGroundY minus its height.
constexpr float kGroundY = 540.0f;
constexpr float kScreenWidth = 800.0f;
// How many updates the hit cel stays up after a blow or the salesman's pop.
constexpr int kHitPoseTicks = 75;
constexpr int kCryGap = 50;

}  // namespace

// ---- what a holder and a bunch report ----

void BalloonKeeper::ReportPop(int score, float px, float py, bool batteryShot)
{
    if (board != nullptr)
        board->AddHitScore(score, px, py, batteryShot);
}

void BalloonKeeper::ReportEscape()
{
    // Only the first escape of a keeper charges the board.
    if (!escapeReported && board != nullptr)
        board->ChargeEscape();
    escapeReported = true;
}

// ---- the shot at a figure ----

BalloonHolderSmash::BalloonHolderSmash(BalloonHolder* target, int dx, int dy)
    : holder(target), offsetX(dx), offsetY(dy)
{
}

int BalloonHolderSmash::GetX()
{
    // Once frozen the shot keeps its last point; before that it adds its offset to the holder's
    // truncated x, so it tracks the walking figure.
    if (frozen)
        return frozenX;
    return TruncateToInt(holder->x) + offsetX;
}

int BalloonHolderSmash::GetY()
{
    if (frozen)
        return frozenY;
    return TruncateToInt(holder->GetY()) + offsetY;
}

void BalloonHolderSmash::Apply()
{
    // A frozen shot lands without striking the holder.
    if (!frozen)
        holder->Struck();
}

// ---- static masks ----

void BalloonHolder::CreateHitMasks()
{
    BuildBalloonGameCelMask(&kindMasks[ACADEMIC], IMAGE_ACADEMIC_BALLOON_HOLDER_MASK);
    BuildBalloonGameCelMask(&kindMasks[ENGLISH], IMAGE_ENGLISH_BALLOON_HOLDER_MASK);
    BuildBalloonGameCelMask(&kindMasks[OLD_WOMAN], IMAGE_OLD_WOMAN_BALLOON_HOLDER_MASK);
    BuildBalloonGameCelMask(&kindMasks[COUPLE], IMAGE_LOVING_BALLOON_HOLDERS_MASK);
    BuildBalloonGameMask(&kindMasks[FLYING_GIRL], IMAGE_FLYING_GIRL_MASK);
    BuildBalloonGameCelMask(&kindMasks[BOY], IMAGE_BOY_BALLOON_HOLDER_MASK);
    BuildBalloonGameCelMask(&kindMasks[LOLLIPOP_GIRL], IMAGE_LOLLIPOP_BALLOON_HOLDER_MASK);
    BuildBalloonGameCelMask(&kindMasks[SALESMAN], IMAGE_SALESMAN_BALLOON_HOLDER_MASK);
    BuildBalloonGameMask(&flyingGirlWalkingMask, IMAGE_FLYING_GIRL_WALKING_MASK);
}

void BalloonHolder::FreeHitMasks()
{
    for (HitMask*& mask : kindMasks)
        FreeBalloonGameMask(&mask);
    FreeBalloonGameMask(&flyingGirlWalkingMask);
}

// ---- life ----

BalloonHolder::BalloonHolder(BalloonTargetListener* owner) : BalloonKeeper(owner) {}

BalloonHolder::~BalloonHolder()
{
    // Balloons still tied get away with the holder; only the first charges the board.
    for (int i = 0; i < liveCount; ++i)
        ReportEscape();
    // Each deleted balloon is reported to the board with TargetRemoved and AddBalloonsInPlay(-1).
    for (int slot = 0; slot < slotCount; ++slot)
        DeleteBalloonInSlot(slot);
}

void BalloonHolder::SetKind(int kindNumber, Image* figure, HitMask* mask, float speed, float bob, Point handPoint,
                            int height, Point dropPoint, int points, bool hitPose, bool fades)
{
    // hand and drop are given for the unmirrored figure, so SetKind must come before EnterFromLeft
    // mirrors them.
    kind = kindNumber;
    figureImage = figure;
    figureMask = mask;
    walkSpeed = speed;
    bobAmplitude = bob;
    hand = handPoint;
    figureHeight = height;
    drop = dropPoint;
    stringPoints = points;
    hasHitPose = hitPose;
    fadesWhenEmpty = fades;
}

int BalloonHolder::GetCelWidth() const
{
    return figureImage != nullptr ? figureImage->GetCelWidth() : 0;
}

void BalloonHolder::EnterFromLeft()
{
    // facing 2 walks right (positive velocity), 1 walks left and 0 stands still.
    facing = 2;
    const int width = GetCelWidth();
    // The holder starts 200 pixels beyond its own width off the left edge; a width of 100 puts it
    // at -300.
    x = static_cast<float>(-width - 200);
    y = kGroundY - static_cast<float>(figureHeight);
    speedFactor = 1.0f;
    targetSpeedFactor = 1.0f;
    // The figure is drawn mirrored.
    hand.x = width - hand.x;
    drop.x = width - drop.x;
}

void BalloonHolder::EnterFromRight()
{
    facing = 1;
    // The holder starts beyond the 800-pixel screen on the right.
    x = 1000.0f;
    y = kGroundY - static_cast<float>(figureHeight);
    speedFactor = 1.0f;
    targetSpeedFactor = 1.0f;
}

bool BalloonHolder::AddBalloon(Balloon* balloon)
{
    // Slots are used in order and slotCount never falls, so a popped slot is not refilled.
    if (balloon == nullptr || slotCount >= kMaxBalloons)
        return false;
    balloon->SetHolder(this);
    balloons[slotCount] = balloon;
    ++slotCount;
    // liveCount and heldCount start together; releasing lowers only heldCount.
    ++liveCount;
    ++heldCount;
    LayOutStrings();
    if (board != nullptr)
        board->AddBalloonsInPlay(1);
    return true;
}

float BalloonHolder::GetVelocity() const
{
    // speedFactor can go negative (the couple's -2, the salesman's -1), which reverses the
    // velocity while facing stays unchanged.
    const float speed = walkSpeed * speedFactor;
    if (facing == 1)
        return -speed;
    if (facing == 2)
        return speed;
    return 0.0f;
}

float BalloonHolder::GetBob() const
{
    // bobPhase is in degrees.
    return bobAmplitude * std::sin(bobPhase * kDegreesToRadians);
}

float BalloonHolder::GetCentreX() const
{
    // Half the width uses integer division before conversion.
    return x + static_cast<float>(GetCelWidth() / 2);
}

void BalloonHolder::LayOutStrings()
{
    // The fan is centred on the slot count, popped slots included.
    const float fanStart = -static_cast<float>(slotCount - 1) / 2.0f;
    // The strings lean back against the walking direction, 2.5 units per unit of velocity.
    const float lean = -2.5f * GetVelocity();
    for (int slot = 0; slot < slotCount; ++slot) {
        Balloon* const balloon = balloons[slot];
        if (balloon == nullptr)
            continue;
        balloon->SetTopDirectionX(fanStart + static_cast<float>(slot));
        // Odd slots get 2 or 3 more string points; with stringPoints = 7 they get 9 or 10.
        const int count = slot % 2 == 0 ? stringPoints : stringPoints + CRand() % 2 + 2;
        balloon->InitString(count, x + static_cast<float>(hand.x), y + static_cast<float>(hand.y), lean, -1.0f);
    }
}

void BalloonHolder::RespreadStrings() { TiedBalloons::Respread(balloons); }

// ---- update ----

void BalloonHolder::EaseSpeedFactor(float step)
{
    // Moves toward the target by rate times step without overshooting it. The salesman's rate of
    // 0.025 takes 40 unit steps to go from 0 to 1.
    const float change = speedFactorRate * step;
    if (speedFactor < targetSpeedFactor)
        speedFactor = std::min(speedFactor + change, targetSpeedFactor);
    else if (speedFactor > targetSpeedFactor)
        speedFactor = std::max(speedFactor - change, targetSpeedFactor);
}

void BalloonHolder::DeleteBalloonInSlot(int slot)
{
    Balloon* const balloon = balloons[slot];
    if (balloon == nullptr)
        return;
    // The balloon is reported before deletion and the count is lowered after; no escape is
    // charged.
    if (board != nullptr)
        board->TargetRemoved(balloon);
    delete balloon;
    balloons[slot] = nullptr;
    if (board != nullptr)
        board->AddBalloonsInPlay(-1);
}

void BalloonHolder::UpdateBalloons(float step, bool ownTopDirection)
{
    const float velocity = GetVelocity();
    const float handPointX = x + static_cast<float>(hand.x);
    // The anchor follows the bobbing hand.
    const float handPointY = y + GetBob() + static_cast<float>(hand.y);
    for (int slot = 0; slot < slotCount; ++slot) {
        Balloon* const balloon = balloons[slot];
        if (balloon == nullptr)
            continue;
        // The flying girl keeps each balloon's own top direction at half string scale; walkers
        // lean back against their motion.
        if (ownTopDirection) {
            balloon->SetStringScale(0.5f);
            balloon->MoveAnchor(handPointX, handPointY, balloon->topDirX, balloon->topDirY);
        } else {
            // The strings lean back against the walking direction.
            balloon->MoveAnchor(handPointX, handPointY, -2.5f * velocity, -1.0f);
        }
        if (!balloon->Update(step))
            DeleteBalloonInSlot(slot);
    }
}

bool BalloonHolder::IsPastFarEdge() const
{
    return (facing == 1 && x < static_cast<float>(-GetCelWidth())) || (facing == 2 && x > kScreenWidth);
}

bool BalloonHolder::Update(float step)
{
    // The hit pose counts down once per call, whatever the step.
    if (reactionTicks > 0)
        --reactionTicks;
    EaseSpeedFactor(step);
    const float velocity = GetVelocity();
    x += velocity * step;
    // The bob advances with speed, so a standing figure stops bobbing.
    bobPhase += velocity * 8.0f * step;
    UpdateBalloons(step, false);
    // An empty holder that fades loses 4 alpha per call, and it leaves once invisible with no live
    // balloon and CanLeave true.
    if (heldCount <= 0 && fadesWhenEmpty) {
        alpha -= 4;
        if (alpha <= 0) {
            alpha = 0;
            if (liveCount <= 0 && CanLeave())
                return false;
        }
    }
    // Otherwise the holder leaves once past the edge it walks toward and CanLeave allows it.
    if (IsPastFarEdge() && CanLeave())
        return false;
    return true;
}

bool BalloonHolder::CanLeave() const
{
    const float velocity = GetVelocity();
    for (const Balloon* balloon : balloons) {
        if (balloon == nullptr)
            continue;
        // The holder waits while any balloon's GetState() is not 0.
        if (balloon->GetState() != 0)
            return false;
        // Balloons must be 80 pixels beyond the edge in the walking direction, below -80 or past
        // 880; at zero velocity only the state check applies.
        if (velocity < 0.0f && balloon->GetCentreX() > -80.0f)
            return false;
        if (velocity > 0.0f && balloon->GetCentreX() < 880.0f)
            return false;
    }
    return true;
}

// ---- drawing ----

void BalloonHolder::DrawBalloons(Graphics* g) { TiedBalloons::Draw(balloons, g); }

void BalloonHolder::DrawFigure(Graphics* g, int cel, bool colourise)
{
    if (figureImage == nullptr)
        return;
    // Colourising draws the figure with its fading alpha.
    if (colourise) {
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, alpha));
    }
    const int left = TruncateToInt(x);
    const int top = TruncateToInt(y + GetBob());
    // Walking right draws the cel mirrored, matching the mirrored hand and drop points.
    if (facing == 2)
        g->DrawImageCelMirror(figureImage, left, top, cel);
    else
        g->DrawImageCel(figureImage, left, top, cel);
    if (colourise)
        g->SetColorizeImages(false);
}

void BalloonHolder::Draw(Graphics* g)
{
    // Balloons are drawn first so the figure stands in front of them.
    DrawBalloons(g);
    // An empty fading holder shows its hit cel, if it has one, tinted with alpha; otherwise cel 1
    // shows during a reaction.
    if (heldCount <= 0 && fadesWhenEmpty)
        DrawFigure(g, hasHitPose ? 1 : 0, true);
    else
        DrawFigure(g, reactionTicks > 0 ? 1 : 0, false);
}

// ---- reactions ----

void BalloonHolder::BalloonPopped(bool wasHeld)
{
    if (wasHeld) {
        // Losing a held balloon halves the speed, which EaseSpeedFactor then restores toward the
        // target.
        --heldCount;
        speedFactor *= 0.5f;
        // The last held balloon makes the board drop a pickup at the holder's drop point.
        if (heldCount <= 0 && board != nullptr)
            board->DropHolderPickup(TruncateToInt(x) + drop.x, TruncateToInt(y) + drop.y);
        RespreadStrings();
    }
    // liveCount falls for every pop, held or already released.
    --liveCount;
    if (board != nullptr)
        board->CountTargetHit();
}

namespace {

// How each kind takes a hit on the figure, after it stops: whether it lets its balloons go, and its
// ouch (none where null). The flying girl answers in her own way.
struct HitAnswer {
    bool letsGo;
    // Points at the sound id variable; null means silence.
    int* ouch;
};
// Indexed by kind, so the entries follow the kind numbering; the flying girl overrides Struck and
// does not read hers.
const HitAnswer kHitAnswers[BalloonHolder::kKinds] = {
    {true, &SOUND_ACADEMIC_OUCH},   // academic
    {false, &SOUND_ENGLISH_OUCH},   // English
    {true, &SOUND_OLD_LADY_OUCH},   // old woman
    {true, nullptr},                // couple
    {false, nullptr},               // flying girl
    {true, &SOUND_BOY_OUCH},        // boy
    {true, &SOUND_GIRL_OUCH},       // lollipop girl
    {false, &SOUND_SALESMAN_OUCH},  // salesman
};

}  // namespace

void BalloonHolder::Struck()
{
    // A blow stops the holder dead; easing then brings it back to targetSpeedFactor.
    speedFactor = 0.0f;
    if (board != nullptr)
        board->MarkForbiddenHit();
    if (hasHitPose)
        reactionTicks = kHitPoseTicks;
    const HitAnswer& answer = kHitAnswers[kind];
    if (answer.letsGo)
        ReleaseBalloons(false);
    if (answer.ouch != nullptr)
        PlayBalloonSound(*answer.ouch, 0);
}

void BalloonHolder::MaybeCry(bool wasHeld, int soundId)
{
    // A cry comes at most once per holder, with even odds, and only after a held pop that left
    // nothing held.
    if (wasHeld && !cried && CRand() % 2 == 1 && heldCount <= 0) {
        PlayBalloonSound(soundId, kCryGap);
        cried = true;
    }
}

// ---- shots and hits ----

Smash* BalloonHolder::CreateSmashAt(int px, int py, int maskIndex, bool* outTargeted)
{
    // The figure is in front of its balloons.
    const int relativeX = px - TruncateToInt(x);
    // The test is relative to the bobbed top-left of the figure.
    const int relativeY = py - TruncateToInt(y + GetBob());
    // A standing figure (facing 0) is not tested, so shots go to its balloons.
    if (figureMask != nullptr && facing != 0) {
        // Walking right uses the mirrored mask, as in drawing.
        const int value = facing == 1 ? figureMask->GetAlpha(relativeX, relativeY)
                                      : figureMask->GetAlphaMirrored(relativeX, relativeY);
        if (value != 0)
            return new BalloonHolderSmash(this, relativeX, relativeY);
    }
    // The figure covers its balloons, so balloons are tried only off the figure.
    return TiedBalloons::CreateSmashAt(balloons, px, py, maskIndex, outTargeted);
}

BalloonHit BalloonHolder::FindBalloonAt(int px, int py, int maskIndex)
{
    return TiedBalloons::FindAt(balloons, px, py, maskIndex);
}


// ---- releasing ----

bool BalloonHolder::CanBeReleased(const Balloon* balloon, bool anywhere) const
{
    if (balloon == nullptr || !balloon->IsHeldIntact())
        return false;
    // Unless anywhere is set, only balloons centred between 32 and 768 can be let go, so none
    // escapes off screen.
    return anywhere || (balloon->GetCentreX() > 32.0f && balloon->GetCentreX() < 768.0f);
}

void BalloonHolder::ReleaseBalloon(Balloon* balloon)
{
    balloon->Release();
    // liveCount is unchanged because the released balloon can still be popped.
    --heldCount;
}

bool BalloonHolder::ReleaseRandomBalloon()
{
    Balloon* candidates[kMaxBalloons];
    int count = 0;
    for (Balloon* balloon : balloons)
        if (CanBeReleased(balloon, false))
            candidates[count++] = balloon;
    if (count == 0)
        return false;
    // The released balloon is chosen uniformly among those allowed.
    ReleaseBalloon(candidates[CRand() % count]);
    return true;
}

void BalloonHolder::ReleaseSomeBalloons()
{
    int count = 0;
    for (const Balloon* balloon : balloons)
        if (CanBeReleased(balloon, false))
            ++count;
    // Nothing to let go (the last one just popped, or the rest are off screen).
    if (count == 0)
        return;
    // Releases run from 1 to count - 1, or 1 when count is 1. With three candidates, CRand() % 3
    // of 0, 1 or 2 gives 1, 1 or 2 releases.
    int releases = CRand() % count;
    if (releases == 0)
        releases = 1;
    // Each pass chooses afresh; released balloons are no longer candidates.
    for (int i = 0; i < releases; ++i)
        ReleaseRandomBalloon();
}

void BalloonHolder::ReleaseBalloons(bool anywhere)
{
    for (Balloon* balloon : balloons)
        if (CanBeReleased(balloon, anywhere))
            ReleaseBalloon(balloon);
}

// ---- academic ----

AcademicBalloonHolder::AcademicBalloonHolder(BalloonTargetListener* owner) : BalloonHolder(owner)
{
    SetKind(ACADEMIC, IMAGE_ACADEMIC_BALLOON_HOLDER, kindMasks[ACADEMIC], 1.25f, 6.0f, {16, 90},
            218, {60, 66}, 7, true, true);
}

void AcademicBalloonHolder::BalloonPopped(bool wasHeld)
{
    BalloonHolder::BalloonPopped(wasHeld);
    if (wasHeld) {
        // The academic runs off and lets a random share of the rest go after each held pop.
        RunAway();
        ReleaseSomeBalloons();
    }
    MaybeCry(wasHeld, SOUND_ACADEMIC_OUCH);
}

// ---- English ----

EnglishBalloonHolder::EnglishBalloonHolder(BalloonTargetListener* owner) : BalloonHolder(owner)
{
    SetKind(ENGLISH, IMAGE_ENGLISH_BALLOON_HOLDER, kindMasks[ENGLISH], 1.75f, 6.0f, {18, 160},
            242, {48, 41}, 8, true, true);
}

void EnglishBalloonHolder::BalloonPopped(bool wasHeld)
{
    BalloonHolder::BalloonPopped(wasHeld);
    if (wasHeld) {
        RunAway();
        // After a held pop the English holder has even odds of letting one more go.
        if (CRand() % 2 == 0)
            ReleaseRandomBalloon();
    }
    MaybeCry(wasHeld, SOUND_ENGLISH_AHH);
}

// ---- old woman ----

OldWomanBalloonHolder::OldWomanBalloonHolder(BalloonTargetListener* owner) : BalloonHolder(owner)
{
    SetKind(OLD_WOMAN, IMAGE_OLD_WOMAN_BALLOON_HOLDER, kindMasks[OLD_WOMAN], 0.8f, 3.0f, {9, 85},
            195, {60, 66}, 4, false, true);
    // Her first rest begins after 400 to 699 ticks.
    timer = static_cast<float>(CRand() % 300 + 400);
}

bool OldWomanBalloonHolder::Update(float step)
{
    timer -= step;
    if (timer <= 0.0f) {
        // She slows to a stop, rests, and sets off again.
        targetSpeedFactor = resting ? 1.0f : 0.0f;
        timer = static_cast<float>(CRand() % 200 + 200);
        resting = !resting;
    }
    return BalloonHolder::Update(step);
}

void OldWomanBalloonHolder::BalloonPopped(bool wasHeld)
{
    BalloonHolder::BalloonPopped(wasHeld);
    // A held pop makes her let go of every balloon on screen.
    if (wasHeld)
        ReleaseBalloons(false);
    MaybeCry(wasHeld, SOUND_OLD_LADY_OUCH);
}

// ---- couple ----

LovingBalloonHolders::LovingBalloonHolders(BalloonTargetListener* owner) : BalloonHolder(owner)
{
    SetKind(COUPLE, IMAGE_LOVING_BALLOON_HOLDERS, kindMasks[COUPLE], 0.95f, 4.0f, {40, 34},
            210, {60, 66}, 6, false, true);
    // They turn back after 500 to 899 ticks.
    timer = static_cast<float>(CRand() % 400 + 500);
}

bool LovingBalloonHolders::Update(float step)
{
    if (!turnedBack) {
        timer -= step;
        if (timer <= 0.0f) {
            // They slow down, stop and walk back the way they came at double speed.
            targetSpeedFactor = -2.0f;
            turnedBack = true;
        }
    }
    if (turnedBack) {
        // Once turned back, either screen edge lets them leave.
        const bool offScreen = x < static_cast<float>(-GetCelWidth()) || x > kScreenWidth;
        if (offScreen && CanLeave())
            return false;
    }
    return BalloonHolder::Update(step);
}

// ---- flying girl ----

FlyingGirlBalloonHolder::FlyingGirlBalloonHolder(BalloonTargetListener* owner) : BalloonHolder(owner)
{
    SetKind(FLYING_GIRL, IMAGE_FLYING_GIRL, kindMasks[FLYING_GIRL], 1.0f, 6.0f, {103, 10},
            141, {60, 66}, 5, false, false);
}

float FlyingGirlBalloonHolder::FlightHeightFor(int held) const
{
    // Feet height at the screen edges: 440 with nothing held, falling 540/7 per balloon. Three
    // held give about 208.6 and seven give -100.
    return 440.0f - static_cast<float>(held) * 540.0f / 7.0f;
}

void FlyingGirlBalloonHolder::EnterFromLeft()
{
    BalloonHolder::EnterFromLeft();
    // The height is set at entry so she does not sink from 0; her balloons must be added before
    // she enters.
    flightHeight = FlightHeightFor(heldCount);
    targetFlightHeight = flightHeight;
}

void FlyingGirlBalloonHolder::EnterFromRight()
{
    BalloonHolder::EnterFromRight();
    flightHeight = FlightHeightFor(heldCount);
    targetFlightHeight = flightHeight;
}

void FlyingGirlBalloonHolder::BalloonPopped(bool wasHeld)
{
    BalloonHolder::BalloonPopped(wasHeld);
    // Each pop raises the target height value and lowers her; with none held she falls.
    targetFlightHeight = FlightHeightFor(heldCount);
    if (heldCount <= 0) {
        phase = FALLING;
        if (wasHeld)
            PlayBalloonSound(SOUND_FLYING_GIRL_FALL, 0);
    }
}

void FlyingGirlBalloonHolder::Struck()
{
    if (board != nullptr)
        board->MarkForbiddenHit();
    // A blow only matters in flight, where she lets every balloon go, on screen or not.
    if (phase == FLYING) {
        ReleaseBalloons(true);
        phase = FALLING;
        PlayBalloonSound(SOUND_FLYING_GIRL_FALL, 0);
    }
}

void FlyingGirlBalloonHolder::Fly(float step)
{
    // Larger heights are lower on screen, so after a pop she sinks at 0.1 per step and rises back
    // at 0.01.
    if (targetFlightHeight > flightHeight)
        flightHeight = std::min(flightHeight + 0.1f * step, targetFlightHeight);
    else
        flightHeight = std::max(flightHeight - 0.01f * step, targetFlightHeight);
    // She drifts back and forth, mostly forward.
    speedFactor = std::sin(bobPhase * kDegreesToRadians) * 0.5f + 0.25f;
    x += GetVelocity() * step;
    const float centre = std::clamp(static_cast<float>(GetCelWidth() / 2) + x, 0.0f, kScreenWidth);
    // An arc that sags toward the middle of the screen.
    y = (kGroundY - flightHeight) * std::sin(centre * 3.1415927f / kScreenWidth) * 0.75f + flightHeight -
        static_cast<float>(figureHeight);
    // Here bobPhase counts steps in degrees, one swing per 360.
    bobPhase += step;
}

void FlyingGirlBalloonHolder::Fall(float step)
{
    // She falls at 4 per step and lands on the ground line.
    y += 4.0f * step;
    const float ground = kGroundY - static_cast<float>(figureHeight);
    if (y < ground)
        return;
    y = ground;
    phase = WALKING;
    speedFactor = 0.0f;
    // On landing she swaps to the walking figure and its mask, so shots test the new shape.
    figureImage = IMAGE_FLYING_GIRL_WALKING;
    figureMask = flyingGirlWalkingMask;
    RunAway();
}

void FlyingGirlBalloonHolder::Walk(float step)
{
    EaseSpeedFactor(step);
    const float velocity = GetVelocity();
    x += velocity * step;
    bobPhase += velocity * 8.0f * step;
}

bool FlyingGirlBalloonHolder::Update(float step)
{
    // She falls whenever nothing is held, even if no pop reported it.
    if (phase == FLYING && heldCount <= 0)
        phase = FALLING;
    if (phase == FLYING)
        Fly(step);
    else if (phase == FALLING)
        Fall(step);
    else
        Walk(step);
    // Her balloons keep their own top directions instead of leaning with motion.
    UpdateBalloons(step, true);
    // No fade or hit-pose logic runs for her; she leaves only past the far edge.
    return !(IsPastFarEdge() && CanLeave());
}

void FlyingGirlBalloonHolder::Draw(Graphics* g)
{
    DrawBalloons(g);
    DrawFigure(g, 0, false);
}

// ---- boy and lollipop girl ----

PausingBalloonHolder::PausingBalloonHolder(BalloonTargetListener* owner) : BalloonHolder(owner)
{
    // The first pause comes after 200 to 399 ticks.
    timer = static_cast<float>(CRand() % 200 + 200);
}

bool PausingBalloonHolder::Update(float step)
{
    timer -= step;
    if (timer <= 0.0f) {
        // Each pause tries to let one balloon go, stops the figure, starts the animation and sets
        // the next pause.
        const bool released = ReleaseRandomBalloon();
        animating = true;
        timer = static_cast<float>(NextPauseDelay());
        anim.Start();
        speedFactor = 0.0f;
        OnPauseStarted(released);
    }
    if (animating) {
        anim.Update();
        if (anim.IsFinished())
            animating = false;
    }
    return BalloonHolder::Update(step);
}

void PausingBalloonHolder::Draw(Graphics* g)
{
    DrawBalloons(g);
    // During the animation its cel replaces cel 0.
    DrawFigure(g, animating ? anim.GetCel() : 0, heldCount <= 0 && fadesWhenEmpty);
}

BoyBalloonHolder::BoyBalloonHolder(BalloonTargetListener* owner) : PausingBalloonHolder(owner)
{
    SetKind(BOY, IMAGE_BOY_BALLOON_HOLDER, kindMasks[BOY], 1.5f, 8.0f, {62, 90}, 156, {60, 66}, 7, false, false);
    anim.SetImage(figureImage);
    // The boy plays cels 0 to 8 for 10 ticks each, then 7 and 8 for 20 each, then 7 and 8 for 10
    // each.
    for (int cel = 0; cel <= 8; ++cel)
        anim.AddFrame(cel, 10);
    anim.AddFrame(7, 20);
    anim.AddFrame(8, 20);
    anim.AddFrame(7, 10);
    anim.AddFrame(8, 10);
}

int BoyBalloonHolder::NextPauseDelay()
{
    // The boy's pauses come 150 to 249 ticks apart.
    return CRand() % 100 + 150;
}

void BoyBalloonHolder::OnPauseStarted(bool released)
{
    // The candy floss sound plays only when a balloon actually went.
    if (released)
        QueueCandyFlossSound();
}

void BoyBalloonHolder::BalloonPopped(bool wasHeld)
{
    BalloonHolder::BalloonPopped(wasHeld);
    MaybeCry(wasHeld, SOUND_BOY_AHH);
}

LollipopBalloonHolder::LollipopBalloonHolder(BalloonTargetListener* owner) : PausingBalloonHolder(owner)
{
    SetKind(LOLLIPOP_GIRL, IMAGE_LOLLIPOP_BALLOON_HOLDER, kindMasks[LOLLIPOP_GIRL], 1.7f, 10.0f, {40, 119},
            175, {60, 66}, 9, false, false);
    anim.SetImage(figureImage);
    for (int cel = 0; cel <= 8; ++cel)
        anim.AddFrame(cel, 10);
    // The girl plays cels 0 to 8, then 3 back down to 0, 10 ticks each.
    for (int cel = 3; cel >= 0; --cel)
        anim.AddFrame(cel, 10);
}

int LollipopBalloonHolder::NextPauseDelay()
{
    // Her pauses come 100 to 199 ticks apart.
    return CRand() % 100 + 100;
}

void LollipopBalloonHolder::BalloonPopped(bool wasHeld)
{
    BalloonHolder::BalloonPopped(wasHeld);
    MaybeCry(wasHeld, SOUND_GIRL_AHH);
}

// ---- salesman ----

SalesmanBalloonHolder::SalesmanBalloonHolder(BalloonTargetListener* owner) : BalloonHolder(owner)
{
    SetKind(SALESMAN, IMAGE_SALESMAN_BALLOON_HOLDER, kindMasks[SALESMAN], 1.9f, 8.0f, {118, 31},
            180, {68, 75}, 6, true, true);
    // His first turn is at the screen centre.
    turnX = 400.0f - static_cast<float>(GetCelWidth() / 2);
    // He turns 3 to 5 more times before walking off.
    turnsLeft = CRand() % 3 + 3;
    // He eases four times slower than the default rate.
    speedFactorRate = 0.025f;
}

bool SalesmanBalloonHolder::Update(float step)
{
    // The heading comes from the target speed, so the turn check follows where he is going even
    // while he is still easing.
    float heading = walkSpeed * targetSpeedFactor;
    if (facing == 1)
        heading = -heading;
    if (turnsLeft >= 0) {
        const bool reachedTurn = (heading > 0.0f && x > turnX) || (heading < 0.0f && x < turnX);
        if (reachedTurn) {
            // Turns count down to zero; then he walks off at full speed and turnsLeft = -1 ends
            // the checks.
            if (turnsLeft > 0) {
                ChooseTurnPoint();
                --turnsLeft;
            } else {
                // Done selling: he walks off.
                targetSpeedFactor = 1.0f;
                turnsLeft = -1;
            }
        }
    }
    return BalloonHolder::Update(step);
}

void SalesmanBalloonHolder::ChooseTurnPoint()
{
    const float centre = GetCentreX();
    float turn;
    // Right of 500 he turns back to 101 to 300, left of 300 to 500 to 699, otherwise within 199
    // either way. A centre of 600 with CRand() % 200 = 50 gives 250.
    if (centre > 500.0f) {
        turn = 300.0f - static_cast<float>(CRand() % 200);
    } else if (centre < 300.0f) {
        turn = 500.0f + static_cast<float>(CRand() % 200);
    } else {
        const float r = static_cast<float>(CRand() % 200);
        turn = CRand() % 2 == 0 ? centre + r : centre - r;
    }
    // He always heads for the turn point, walking backwards when it is behind him.
    const bool turnIsLeft = centre > turn;
    // Facing 1 moves left with a positive factor. Facing 2 with the turn to the left gives -1, so
    // he walks left backwards.
    if (facing == 1)
        targetSpeedFactor = turnIsLeft ? 1.0f : -1.0f;
    else
        targetSpeedFactor = turnIsLeft ? -1.0f : 1.0f;
    // Stored as a left edge, like the first turn.
    turnX = turn - static_cast<float>(GetCelWidth() / 2);
}

void SalesmanBalloonHolder::BalloonPopped(bool wasHeld)
{
    BalloonHolder::BalloonPopped(wasHeld);
    // The salesman shows his hit pose on every pop, held or not.
    reactionTicks = kHitPoseTicks;
    if (wasHeld && CRand() % 2 == 0)
        ReleaseRandomBalloon();
    MaybeCry(wasHeld, SOUND_SALESMAN_AHH);
}

// ---- balloons tied together ----

Smash* TiedBalloons::CreateSmashAt(std::span<Balloon* const> balloons, int x, int y, int maskIndex,
                                   bool* outTargeted)
{
    Smash* made = nullptr;
    for (Balloon* balloon : balloons) {
        if (balloon == nullptr)
            continue;
        // Each balloon may set outTargeted; a later balloon's smash replaces and deletes an
        // earlier one.
        Smash* const smash = balloon->CreateSmashAt(x, y, 0, maskIndex, outTargeted);
        if (smash != nullptr) {
            delete made;
            made = smash;
        }
    }
    return made;
}

BalloonHit TiedBalloons::FindAt(std::span<Balloon* const> balloons, int x, int y, int maskIndex)
{
    BalloonHit found;
    for (Balloon* balloon : balloons) {
        if (balloon == nullptr)
            continue;
        const int hit = balloon->HitTest(x, y, maskIndex);
        // The last hit in slot order wins, matching Draw, which draws later slots on top.
        if (hit != 0)
            found = {balloon, hit};
    }
    return found;
}

void TiedBalloons::Respread(std::span<Balloon* const> balloons)
{
    int held = 0;
    for (const Balloon* balloon : balloons)
        if (balloon != nullptr && balloon->IsHeldIntact())
            ++held;
    // Only held balloons are re-fanned around the hand: three give -1, 0 and 1.
    float top = -static_cast<float>(held - 1) / 2.0f;
    for (Balloon* balloon : balloons) {
        if (balloon != nullptr && balloon->IsHeldIntact()) {
            balloon->SetTopDirectionX(top);
            top += 1.0f;
        }
    }
}

void TiedBalloons::Draw(std::span<Balloon* const> balloons, Graphics* g)
{
    for (Balloon* balloon : balloons)
        if (balloon != nullptr)
            balloon->Draw(g);
}

}  // namespace Vorn
