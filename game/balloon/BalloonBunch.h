#pragma once
// Up to five balloons tied to one fixed point of the level. Normally they grow out of the point on
// lengthening strings, stay a while and are pulled back in; in the flying mode they rise from the point
// one after the other.

#include "game/balloon/BalloonHolder.h"

namespace Vorn {

class BalloonBunch : public BalloonKeeper {
public:
    static constexpr int kMaxBalloons = 5;

    Balloon* balloons[kMaxBalloons] = {};  // null once the balloon is deleted
    int count = 0;                         // balloons tied so far
    int tieX = 0;
    int tieY = 0;
    bool flying = false;
    int withdrawing = 0;  // 0 showing, 1 pulling the strings in
    float timer = 0.0f;   // normal: updates until the strings are pulled in; flying: to the next rising balloon
    int releaseInterval = 0;
    bool done = true;  // until the first balloon is tied

    explicit BalloonBunch(BalloonTargetListener* board);
    ~BalloonBunch();
    BalloonBunch(const BalloonBunch&) = delete;
    BalloonBunch& operator=(const BalloonBunch&) = delete;

    void SetPosition(int x, int y);
    void SetMode(bool flying, int ticks);
    // False when five balloons are tied already; the balloon then stays with its creator.
    bool AddBalloon(Balloon* balloon);
    // False once finished.
    bool Update(float step);
    void Draw(Graphics* g);
    Smash* CreateSmashAt(int x, int y, int maskIndex, bool* outTargeted);
    BalloonHit FindBalloonAt(int x, int y, int maskIndex);
    bool IsDone() const { return done; }
    int GetCount() const { return count; }
    // Null for an index at or past the count.
    Balloon* GetBalloon(int index) const;

    void OnBalloonPopped();
    // Every balloon still tied counts as escaped.
    void Clear();

    void LayOutStrings();
    void RespreadStrings();

private:
    void ReleaseNextBalloon();
    void StartWithdrawing();
    bool AnyStringAnimating() const;
    bool AnyBalloonTied() const;
    void DeleteBalloonInSlot(int slot, bool escaped);
};

}  // namespace Vorn
