#pragma once
// The people who walk across the balloon board with balloons in one hand. The player pops the balloons
// and must not hit the people; each kind reacts in its own way to pops and hits.

#include <span>

#include "engine/graphics/Color.h"
#include "game/balloon/Balloon.h"
#include "game/kit/FrameAnimation.h"

namespace Vorn {

class BalloonHolder;

// What a holder's or bunch's balloon hit test found: the balloon in front and its hit value.
struct BalloonHit {
    Balloon* balloon = nullptr;
    int hit = 0;
};

// What a holder and a bunch do alike with the balloons tied to them (null slots left out). The later
// a balloon in the slots, the further in front it is drawn, so it wins a hit.
namespace TiedBalloons {
// The shot of the frontmost balloon that takes the point, or null.
Smash* CreateSmashAt(std::span<Balloon* const> balloons, int x, int y, int maskIndex, bool* outTargeted);
BalloonHit FindAt(std::span<Balloon* const> balloons, int x, int y, int maskIndex);
// The balloons still held whole fan out again, evenly about the hand.
void Respread(std::span<Balloon* const> balloons);
void Draw(std::span<Balloon* const> balloons, Graphics* g);
}  // namespace TiedBalloons

// What a holder and a bunch share toward their board: the scores of their balloons' pops, and the one
// charge of an escape (only the first of their balloons to get away charges the board).
class BalloonKeeper {
public:
    BalloonTargetListener* board = nullptr;
    bool escapeReported = false;

    explicit BalloonKeeper(BalloonTargetListener* owner) : board(owner) {}

    void ReportPop(int score, float x, float y, bool batteryShot);
    void ReportEscape();
};

// A shot at the figure of a holder.
class BalloonHolderSmash : public Smash {
public:
    BalloonHolder* holder = nullptr;
    int offsetX = 0;  // the hit point relative to the holder's position
    int offsetY = 0;

    BalloonHolderSmash(BalloonHolder* holder, int offsetX, int offsetY);

    int GetX() override;
    int GetY() override;
    void Apply() override;
    void* GetTarget() override { return holder; }
};

class BalloonHolder : public BalloonKeeper {
public:
    static constexpr int kMaxBalloons = 8;
    static constexpr int kKinds = 8;
    enum Kind {
        ACADEMIC = 0,
        ENGLISH = 1,
        OLD_WOMAN = 2,
        COUPLE = 3,
        FLYING_GIRL = 4,
        BOY = 5,
        LOLLIPOP_GIRL = 6,
        SALESMAN = 7,
    };

    // Figure masks by kind (the flying girl's while she flies), and hers once she walks.
    static HitMask* kindMasks[kKinds];
    static HitMask* flyingGirlWalkingMask;

    static void CreateHitMasks();
    static void FreeHitMasks();

    bool cried = false;
    Image* figureImage = nullptr;  // cel 0 walking, cel 1 hit pose where there is one
    HitMask* figureMask = nullptr;
    Balloon* balloons[kMaxBalloons] = {};
    int slotCount = 0;
    int liveCount = 0;  // added and neither popped nor escaped
    int heldCount = 0;  // still in the hand
    float speedFactor = 0.0f;
    float targetSpeedFactor = 0.0f;
    float speedFactorRate = 0.01f;
    float walkSpeed = 0.0f;
    float x = 0.0f;  // top-left of the figure, without the bob
    float y = 0.0f;
    float bobAmplitude = 0.0f;
    float bobPhase = 0.0f;  // degrees
    int facing = 0;         // 1 walking left, 2 walking right (drawn mirrored), 0 before entering
    Point hand;  // where the strings are held, from the top-left of the figure
    int figureHeight = 0;
    int reactionTicks = 0;
    int alpha = 255;
    Point drop;  // where a pickup drops from, likewise
    int stringPoints = 7;
    bool fadesWhenEmpty = true;
    int kind = 0;
    bool hasHitPose = false;

    explicit BalloonHolder(BalloonTargetListener* board);
    virtual ~BalloonHolder();
    BalloonHolder(const BalloonHolder&) = delete;
    BalloonHolder& operator=(const BalloonHolder&) = delete;

    virtual void EnterFromLeft();
    virtual void EnterFromRight();
    // False when the board is to delete the holder.
    virtual bool Update(float step);
    virtual void Unused() {}
    virtual void Draw(Graphics* g);
    virtual void BalloonPopped(bool wasHeld);
    // A hit on the figure: the holder stops and, by its kind, lets its balloons go and cries out.
    virtual void Struck();

    // False, with the balloon left to the caller, when kMaxBalloons are tied already.
    bool AddBalloon(Balloon* balloon);
    Smash* CreateSmashAt(int x, int y, int maskIndex, bool* outTargeted);
    BalloonHit FindBalloonAt(int x, int y, int maskIndex);

    float GetVelocity() const;
    float GetBob() const;
    float GetX() const { return x; }
    float GetY() const { return y + GetBob(); }
    float GetCentreX() const;
    int GetCelWidth() const;
    void RunAway() { targetSpeedFactor = 2.5f; }
    bool ReleaseRandomBalloon();
    void ReleaseSomeBalloons();
    void ReleaseBalloons(bool anywhere);
    void LayOutStrings();
    void RespreadStrings();
    bool CanLeave() const;
    void DrawBalloons(Graphics* g);

protected:
    // The kind's constructor values.
    void SetKind(int kind, Image* figure, HitMask* mask, float walkSpeed, float bob, Point hand, int figureHeight,
                 Point drop, int stringPoints, bool hasHitPose, bool fadesWhenEmpty);
    void EaseSpeedFactor(float step);
    // Moves every balloon's anchor with the hand and updates it, deleting those that are gone.
    void UpdateBalloons(float step, bool ownTopDirection);
    void DrawFigure(Graphics* g, int cel, bool colourise);
    // The cry of a kind when its last held balloon was lost.
    void MaybeCry(bool wasHeld, int soundId);
    bool IsPastFarEdge() const;
    bool CanBeReleased(const Balloon* balloon, bool anywhere) const;
    void ReleaseBalloon(Balloon* balloon);
    void DeleteBalloonInSlot(int slot);
};

class AcademicBalloonHolder : public BalloonHolder {
public:
    explicit AcademicBalloonHolder(BalloonTargetListener* board);
    void BalloonPopped(bool wasHeld) override;
};

class EnglishBalloonHolder : public BalloonHolder {
public:
    explicit EnglishBalloonHolder(BalloonTargetListener* board);
    void BalloonPopped(bool wasHeld) override;
};

class OldWomanBalloonHolder : public BalloonHolder {
public:
    float timer = 0.0f;
    bool resting = false;

    explicit OldWomanBalloonHolder(BalloonTargetListener* board);
    bool Update(float step) override;
    void BalloonPopped(bool wasHeld) override;
};

class LovingBalloonHolders : public BalloonHolder {
public:
    float timer = 0.0f;
    bool turnedBack = false;

    explicit LovingBalloonHolders(BalloonTargetListener* board);
    bool Update(float step) override;
};

class FlyingGirlBalloonHolder : public BalloonHolder {
public:
    enum Phase { FLYING = 0, FALLING = 1, WALKING = 2 };

    float flightHeight = 0.0f;
    float targetFlightHeight = 0.0f;
    int phase = FLYING;

    explicit FlyingGirlBalloonHolder(BalloonTargetListener* board);
    void EnterFromLeft() override;
    void EnterFromRight() override;
    bool Update(float step) override;
    void Draw(Graphics* g) override;
    void BalloonPopped(bool wasHeld) override;
    void Struck() override;

private:
    // The height of her flight line with the balloons in her hand.
    float FlightHeightFor(int held) const;
    void Fly(float step);
    void Fall(float step);
    void Walk(float step);
};

// The boy and the lollipop girl pause now and then, play their animation and let a balloon go.
class PausingBalloonHolder : public BalloonHolder {
public:
    float timer = 0.0f;
    bool animating = false;
    FrameAnimation anim;

    explicit PausingBalloonHolder(BalloonTargetListener* board);
    bool Update(float step) override;
    void Draw(Graphics* g) override;

protected:
    virtual int NextPauseDelay() = 0;
    virtual void OnPauseStarted(bool released) { (void)released; }
};

class BoyBalloonHolder : public PausingBalloonHolder {
public:
    explicit BoyBalloonHolder(BalloonTargetListener* board);
    void BalloonPopped(bool wasHeld) override;

protected:
    int NextPauseDelay() override;
    void OnPauseStarted(bool released) override;
};

class LollipopBalloonHolder : public PausingBalloonHolder {
public:
    explicit LollipopBalloonHolder(BalloonTargetListener* board);
    void BalloonPopped(bool wasHeld) override;

protected:
    int NextPauseDelay() override;
};

class SalesmanBalloonHolder : public BalloonHolder {
public:
    float turnX = 0.0f;
    int turnsLeft = 0;

    explicit SalesmanBalloonHolder(BalloonTargetListener* board);
    bool Update(float step) override;
    void BalloonPopped(bool wasHeld) override;

    void ChooseTurnPoint();
};

}  // namespace Vorn
