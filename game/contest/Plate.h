#pragma once
// The plates of the saucer contest and the shot of a ball thrown at one. A plate rolls along one row
// of the contest's belt, turning like a wheel, until it leaves at the far end or a ball breaks it
// into ten pieces that burst apart and fall.

#include "game/kit/Shots.h"

namespace Vorn {

class Graphics;
class Image;
class PlateSmash;
class SaucerBoard;

enum PlateKind : int {
    PLATE_EMPTY = 0,
    PLATE_FINE_0 = 1,
    PLATE_FINE_1 = 2,
    PLATE_FINE_2 = 3,
    PLATE_TIME = 4,
    PLATE_HEART = 5,
    PLATE_AUTO_AIM = 6,
    PLATE_MULTI_AIM = 7,
    PLATE_LONG_BLOW_PIPE = 8,
    PLATE_BRILLIANT_BLOW_PIPE = 9,
    PLATE_BLOW_PIPE_BATTERY = 10,
    PLATE_LARGE_CAKE = 11,
    PLATE_SUPER_CAKE = 12,
    PLATE_WEDDING_CAKE = 13,
    PLATE_LARGE_GLOVES = 14,
    PLATE_GOLDEN_GLOVES = 15,
    PLATE_POWER_PUNCH = 16,
    PLATE_KIND_COUNT = 17,
};

inline bool IsFinePlate(int kind) { return kind >= PLATE_FINE_0 && kind <= PLATE_FINE_2; }

class Plate {
public:
    static constexpr int kPieceCount = 10;
    // A point this far from the centre, or nearer, is on the plate.
    static constexpr float kReach = 61.0f;
    // The plate rolls like a wheel of this radius.
    static constexpr float kRollRadius = 37.0f;
    // A plate counts as on the belt while its centre is within these.
    static constexpr float kBeltLeft = 146.0f;
    static constexpr float kBeltRight = 671.0f;

    struct Piece {
        int dx = 0;
        int dy = 0;
        Image* image = nullptr;
    };

    // The board may be null: such a plate tells nobody when it breaks or stops.
    explicit Plate(SaucerBoard* owner);

    void Init(int plateKind, float rollSpeed, float atX, float atY);
    void RollTo(float target, int code);
    // One fractional step; false once the board should take the plate away.
    bool Update(float dt);
    void Reverse();
    // The distance of the point from the centre in whole pixels, or -1 beyond the reach.
    int DistanceTo(int px, int py) const;
    // A new shot at the point, owned by the caller, or null beyond the reach.
    PlateSmash* CreateSmashAt(int px, int py);
    void Break();
    void Draw(Graphics* g);

    SaucerBoard* board;
    int kind = PLATE_EMPTY;
    Image* image = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;
    float angle = 0.0f;
    bool broken = false;
    float targetX = 0.0f;
    bool rollingToTarget = false;
    int arrivalCode = 0;
    Piece pieces[kPieceCount];

private:
    void Roll(float dt);
    void RollTowardTarget(float dt);
    void ThrowPieces();
};

// A ball's shot at a point of a plate; the point follows the rolling plate until the shot is frozen.
class PlateSmash : public Smash {
public:
    PlateSmash(Plate* target, int dx, int dy);

    int GetX() override;
    int GetY() override;
    void Apply() override;
    void* GetTarget() override { return plate; }

    Plate* plate;
    int offsetX;
    int offsetY;
};

}  // namespace Vorn
