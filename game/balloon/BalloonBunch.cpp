/*
 * Keeps up to five balloons on one tie point and runs their lifetime. AddBalloon fills the slots
 * in order, and Update counts a timer down either to release the next balloon upward (flying mode)
 * or to pull the strings back in (normal mode). When nothing is tied any more, or the pulled-in
 * strings stop animating, the bunch marks itself done, clears its slots and returns false. Each
 * removal tells the board through TargetRemoved and AddBalloonsInPlay(-1), matching the +1 in
 * AddBalloon. LayOutStrings reads tieX, tieY and flying, so SetPosition and SetMode re-lay
 * balloons that are already tied.
 */
#include "game/balloon/BalloonBunch.h"

#include "engine/util/CRand.h"

namespace Vorn {

BalloonBunch::BalloonBunch(BalloonTargetListener* owner) : BalloonKeeper(owner) {}

BalloonBunch::~BalloonBunch()
{
    // Destruction deletes without escapes, so the board is not charged.
    for (int slot = 0; slot < kMaxBalloons; ++slot)
        DeleteBalloonInSlot(slot, false);
}

void BalloonBunch::DeleteBalloonInSlot(int slot, bool escaped)
{
    Balloon* const balloon = balloons[slot];
    if (balloon == nullptr)
        return;
    if (board != nullptr) {
        board->TargetRemoved(balloon);
        board->AddBalloonsInPlay(-1);
    }
    // ReportEscape charges the board once until SetMode clears escapeReported.
    if (escaped)
        ReportEscape();
    delete balloon;
    balloons[slot] = nullptr;
}

void BalloonBunch::SetPosition(int x, int y)
{
    tieX = x;
    tieY = y;
    LayOutStrings();
}

void BalloonBunch::SetMode(bool flyingMode, int ticks)
{
    flying = flyingMode;
    if (flying) {
        // The first balloon rises on the next update.
        timer = 1.0f;
        // Later balloons rise every releaseInterval ticks.
        releaseInterval = ticks;
    } else {
        // In normal mode the ticks are how long the bunch shows before pulling in.
        timer = static_cast<float>(ticks);
    }
    LayOutStrings();
    // A new run may charge an escape again.
    escapeReported = false;
}

bool BalloonBunch::AddBalloon(Balloon* balloon)
{
    // count is the next free slot and only grows until Clear, so emptied slots are not reused.
    if (balloon == nullptr || count >= kMaxBalloons)
        return false;
    // Adding to a finished bunch brings it back to life in the showing state.
    done = false;
    withdrawing = 0;
    balloon->SetBunch(this);
    balloons[count] = balloon;
    ++count;
    balloon->SetRiseSpeed(0.6f);
    if (!flying) {
        // The balloon grows out of the tie point.
        balloon->SetStringScale(0.01f);
        balloon->AnimateStringScale(1.1f, CRand() % 50 + 100);
    }
    LayOutStrings();
    if (board != nullptr)
        board->AddBalloonsInPlay(1);
    return true;
}

void BalloonBunch::LayOutStrings()
{
    // Strings fan symmetrically around the tie point: three balloons get -1, 0 and 1, and four get
    // -1.5 to 1.5.
    const float fanStart = -static_cast<float>(count - 1) / 2.0f;
    for (int i = 0; i < count; ++i) {
        Balloon* const balloon = balloons[i];
        if (balloon == nullptr)
            continue;
        if (flying) {
            // The balloons wait at the tie point without a visible string.
            balloon->SetTopDirectionX(0.0f);
            balloon->SetStringScale(0.001f);
            balloon->InitString(3, static_cast<float>(tieX), static_cast<float>(tieY), 0.0f, -1.0f);
            balloon->HideString();
        } else {
            balloon->SetTopDirectionX(fanStart + static_cast<float>(i));
            // Strings alternate between 5 and 6 points.
            balloon->InitString(5 + i % 2, static_cast<float>(tieX), static_cast<float>(tieY), 0.0f, -1.0f);
        }
    }
}

void BalloonBunch::RespreadStrings()
{
    if (!flying)
        TiedBalloons::Respread(balloons);
}

void BalloonBunch::ReleaseNextBalloon()
{
    // Balloons rise in slot order, skipping any already gone or let go.
    for (Balloon* balloon : balloons) {
        if (balloon != nullptr && balloon->IsHeldIntact()) {
            balloon->Release();
            return;
        }
    }
}

void BalloonBunch::StartWithdrawing()
{
    for (Balloon* balloon : balloons)
        if (balloon != nullptr)
            balloon->AnimateStringScale(0.01f, CRand() % 100 + 100);
    withdrawing = 1;
}

bool BalloonBunch::AnyStringAnimating() const
{
    for (const Balloon* balloon : balloons)
        if (balloon != nullptr && balloon->IsStringScaleAnimating())
            return true;
    return false;
}

bool BalloonBunch::AnyBalloonTied() const
{
    for (const Balloon* balloon : balloons)
        if (balloon != nullptr)
            return true;
    return false;
}

bool BalloonBunch::Update(float step)
{
    if (done)
        return false;
    if (flying) {
        timer -= step;
        if (timer <= 0.0f) {
            timer = static_cast<float>(releaseInterval);
            ReleaseNextBalloon();
        }
    } else if (withdrawing == 0) {
        timer -= step;
        if (timer <= 0.0f)
            StartWithdrawing();
    } else if (!AnyStringAnimating()) {
        // Pulled in: whatever is still tied got away.
        done = true;
        // Clear counts every balloon still tied as escaped.
        Clear();
        return false;
    }
    for (int slot = 0; slot < kMaxBalloons; ++slot) {
        Balloon* const balloon = balloons[slot];
        // A balloon that finishes on its own is deleted without an escape.
        if (balloon != nullptr && !balloon->Update(step))
            DeleteBalloonInSlot(slot, false);
    }
    // With every slot empty, Clear has nothing to report and only resets count.
    if (!AnyBalloonTied()) {
        done = true;
        Clear();
        return false;
    }
    return true;
}

void BalloonBunch::Draw(Graphics* g)
{
    if (!done)
        TiedBalloons::Draw(balloons, g);
}

Smash* BalloonBunch::CreateSmashAt(int x, int y, int maskIndex, bool* outTargeted)
{
    if (done)
        return nullptr;
    return TiedBalloons::CreateSmashAt(balloons, x, y, maskIndex, outTargeted);
}

BalloonHit BalloonBunch::FindBalloonAt(int x, int y, int maskIndex)
{
    return TiedBalloons::FindAt(balloons, x, y, maskIndex);
}

Balloon* BalloonBunch::GetBalloon(int index) const
{
    // The checks on index and count guard the array.
    if (index < 0 || index >= count || index >= kMaxBalloons)
        return nullptr;
    return balloons[index];
}

void BalloonBunch::OnBalloonPopped()
{
    if (board != nullptr)
        board->CountTargetHit();
    // Only balloons still held intact are re-fanned, closing the gap left by the popped one.
    RespreadStrings();
}

void BalloonBunch::Clear()
{
    for (int slot = 0; slot < kMaxBalloons; ++slot)
        DeleteBalloonInSlot(slot, true);
    count = 0;
}

}  // namespace Vorn
