#pragma once

// The test players of the three boards: what each would click next, read from the board as a player sees
// it. The board tests, the recorded replays and the whole quest play with them; BoardPlay and
// FollowNearestTarget in the board-test kit make whole rounds of them.

#include <climits>
#include <functional>
#include <optional>

#include "driver/GameDriver.h"
#include "engine/graphics/Image.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonBunch.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/CakeThrow.h"
#include "game/cake/Hatch.h"
#include "game/cake/Peeper.h"
#include "game/cake/WallObjects.h"
#include "game/catalogue/Catalogue.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"

namespace Vorn::Testing {

// Of the points a test player considers, the one nearest to where it is.
template <class Point>
class NearestPoint {
public:
    NearestPoint(int fromX, int fromY) : mFromX(fromX), mFromY(fromY) {}

    void Consider(const Point& point)
    {
        const long distance = long(point.x - mFromX) * (point.x - mFromX) + long(point.y - mFromY) * (point.y - mFromY);
        if (distance < mBestDistance) {
            mBestDistance = distance;
            mBest = point;
        }
    }

    const std::optional<Point>& Best() const { return mBest; }

private:
    int mFromX;
    int mFromY;
    long mBestDistance = LONG_MAX;
    std::optional<Point> mBest;
};

// ---- the balloon board's aimer ----

struct AimPoint {
    int x = 0;
    int y = 0;
    Balloon* balloon = nullptr;
};

// Points on the balloons of a board that a click there would shoot, nearest to (fromX, fromY) first.
inline std::optional<AimPoint> NearestShootableBalloon(BalloonBoard& board, int fromX, int fromY)
{
    NearestPoint<AimPoint> nearest(fromX, fromY);
    const auto consider = [&](Balloon* balloon) {
        if (balloon == nullptr || balloon->IsPopped() || balloon->pendingSmash != nullptr)
            return;
        const int x = static_cast<int>(balloon->GetHitPointX(0));
        const int y = static_cast<int>(balloon->GetHitPointY(0));
        if (x < 8 || x > 792 || y < 8 || y >= BalloonBoard::kFrameTopY - 8)
            return;
        if (board.stiltWalkers.HitTest(x, y) || board.bikers.HitTest(x, y))
            return;
        bool touched = false;
        Smash* const shot = board.FindShotTarget(x, y, 0, &touched);
        const bool onIt = shot != nullptr && shot->IsBalloonSmash() &&
                          static_cast<BalloonSmash*>(shot)->GetBalloon() == balloon;
        delete shot;
        if (!onIt)
            return;
        nearest.Consider(AimPoint{x, y, balloon});
    };
    for (BalloonHolder* holder : board.holders) {
        for (Balloon* balloon : holder->balloons)
            consider(balloon);
    }
    for (BalloonBunch* bunch : board.bunches) {
        for (int i = 0; i < bunch->GetCount(); ++i)
            consider(bunch->GetBalloon(i));
    }
    return nearest.Best();
}

// ---- the cake board's thrower ----

// What the cake aimer did and saw while it played a board.
struct CakeAimerLog {
    int exitCode = 0;
    int knocks = 0;
    int bucketsTipped = 0;
    int drenched = 0;
    int throws = 0;
    float widestScroll = 0.0f;
};

// A hatch on the screen whose closed door a click opens, or null.
inline Hatch* ClosedDoorOnScreen(CakeBoard& board)
{
    for (Hatch* hatch : board.hatches) {
        const float screenX = static_cast<float>(hatch->GetCentreX()) - board.scrollX;
        if (hatch->doorState == Hatch::DOOR_CLOSED && screenX > 60.0f && screenX < 740.0f)
            return hatch;
    }
    return nullptr;
}

// A hanging bucket over somebody who is out and not splashed yet.
inline Hatch* BucketOverPerson(CakeBoard& board)
{
    for (Hatch* hatch : board.hatches) {
        if (hatch->bucket == nullptr || hatch->bucket->IsBusy() || hatch->peeper == nullptr)
            continue;
        const Peeper& person = *hatch->peeper;
        const float screenX = hatch->bucket->x - board.scrollX;
        if (person.state == Peeper::kStateOut && !person.isManager && screenX > 20.0f && screenX < 720.0f)
            return hatch;
    }
    return nullptr;
}

// The first person out of its hole whom a cake would splash, or null.
inline Peeper* CakePersonToSplash(CakeBoard& board, bool managerToo = false)
{
    for (Hatch* hatch : board.hatches) {
        Peeper* const person = hatch->peeper;
        if (person == nullptr || person->state != Peeper::kStateOut || person->splashCount > 0 ||
            person->finished || (person->isManager && !managerToo))
            continue;
        const float screenX = person->GetCentreX() - board.scrollX;
        if (screenX > 40.0f && screenX < 760.0f)
            return person;
    }
    return nullptr;
}

// One move of the cake aimer: knocks on a closed door, else tips a bucket over somebody (and waits
// for the drenching), else throws at whoever is out, one cake at a time.
inline void CakeAimerStep(CakeBoard& board, GameDriver& driver, const std::function<void(int, int)>& click,
                          CakeAimerLog* log = nullptr)
{
    CakeAimerLog ignored;
    CakeAimerLog& seen = log != nullptr ? *log : ignored;
    const int scroll = static_cast<int>(board.scrollX);
    if (Hatch* const hatch = ClosedDoorOnScreen(board)) {
        click(hatch->GetCentreX() - scroll, hatch->GetCentreY());
        seen.knocks += hatch->doorState == Hatch::DOOR_OPENING ? 1 : 0;
        return;
    }
    if (Hatch* const hatch = BucketOverPerson(board)) {
        const auto celWidth = [](const Image* image) { return image != nullptr ? image->GetCelWidth() : 0; };
        const auto celHeight = [](const Image* image) { return image != nullptr ? image->GetCelHeight() : 0; };
        const int x = static_cast<int>(hatch->bucket->x) + celWidth(IMAGE_BUCKET) / 2 - scroll;
        const int y = static_cast<int>(hatch->bucket->y) + celHeight(IMAGE_BUCKET) / 2;
        click(x, y);
        if (hatch->bucket != nullptr && hatch->bucket->IsBusy()) {
            ++seen.bucketsTipped;
            // Watched through the hatch, never through a pointer kept from before: the person under the
            // bucket is either drenched, or leaves (the hatch empty, or somebody new rising in it).
            bool drenched = false;
            driver.RunUntil(
                [&] {
                    const Peeper* const now = hatch->peeper;
                    drenched = now != nullptr && now->finished;
                    return now == nullptr || now->finished || now->state != Peeper::kStateOut;
                },
                200);
            seen.drenched += drenched ? 1 : 0;
        }
        return;
    }
    if (!board.cakes.empty())
        return;
    if (Peeper* const person = CakePersonToSplash(board)) {
        const int before = board.cakesThrown;
        click(static_cast<int>(person->GetCentreX() - board.scrollX), static_cast<int>(person->GetCentreY()));
        seen.throws += board.cakesThrown - before;
    }
}

// ---- the circus board's puncher ----

struct PunchPoint {
    int x = 0;
    int y = 0;
    SpringClown* clown = nullptr;
};

// Whether a punch at the point with that reach would be aimed at the clown.
inline bool PunchReaches(CircusBoard& board, int x, int y, int reach, const SpringClown* clown)
{
    bool touched = false;
    Smash* const smash = board.FindPunchTarget(x, y, reach, x < 400, &touched);
    const auto* const clownPunch = dynamic_cast<ClownSmash*>(smash);
    const bool onIt = clownPunch != nullptr && clownPunch->clown == clown;
    delete smash;
    return onIt;
}

// The clown nearest to (fromX, fromY) that a click on its aim point would punch.
inline std::optional<PunchPoint> NearestPunchableClown(CircusBoard& board, int fromX, int fromY)
{
    NearestPoint<PunchPoint> nearest(fromX, fromY);
    for (Obstacle* obstacle : board.obstacles) {
        SpringClown* const clown = obstacle->target;
        if (clown == nullptr)
            continue;
        const int x = static_cast<int>(clown->GetAimX());
        const int y = static_cast<int>(clown->GetAimY());
        if (x < 4 || x > 796 || y < 4 || y > CircusBoard::kStripTopY)
            continue;
        if (!PunchReaches(board, x, y, 0, clown))
            continue;
        nearest.Consider(PunchPoint{x, y, clown});
    }
    return nearest.Best();
}

}  // namespace Vorn::Testing
