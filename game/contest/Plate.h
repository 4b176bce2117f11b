#pragma once
// The plates of the saucer contest and the shot of a ball thrown at one. A plate rolls along one row
// of the contest's belt, turning like a wheel, until it leaves at the far end or a ball breaks it
// into ten pieces that burst apart and fall.

#include "engine/graphics/Color.h"
#include "game/kit/Shots.h"

namespace Vorn {

class Graphics;
class Image;
class PlateSmash;
class SaucerBoard;

// Counted from 0 in this order; the plate pictures and the prize rows are looked up by it.
enum PlateKind : int {
    PLATE_EMPTY,
    PLATE_FINE_0,
    PLATE_FINE_1,
    PLATE_FINE_2,
    PLATE_TIME,
    PLATE_HEART,
    PLATE_AUTO_AIM,
    PLATE_MULTI_AIM,
    PLATE_LONG_BLOW_PIPE,
    PLATE_BRILLIANT_BLOW_PIPE,
    PLATE_BLOW_PIPE_BATTERY,
    PLATE_LARGE_CAKE,
    PLATE_SUPER_CAKE,
    PLATE_WEDDING_CAKE,
    PLATE_LARGE_GLOVES,
    PLATE_GOLDEN_GLOVES,
    PLATE_POWER_PUNCH,
    PLATE_KIND_COUNT,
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
    struct BeltEnds {
        float left;
        float right;
    };
    static constexpr BeltEnds kBelt{146.0f, 671.0f};

    // Where a plate of the rules demonstration stops rolling, and the rules page it opens there (0 none).
    struct Stop {
        bool active = false;
        float x = 0.0f;
        int rulesPage = 0;
    };

    struct Piece {
        Point offset;  // of the piece's centre from the plate's centre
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
    Stop stop;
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
