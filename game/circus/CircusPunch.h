#pragma once
// The circus board's gloves: the four kinds a punch is thrown with, how each looks and sizes on its
// flight from a bottom corner of the screen, the heading of the flying glove, and the punch that hits
// no clown and lands as a miss where the player clicked.

#include "game/kit/Shots.h"

namespace Vorn {

class CircusBoard;
class Image;
struct QuadBezier3D;

enum GloveKind : int {
    GLOVE_NONE = -1,  // no glove left: the punch is thrown all the same
    GLOVE_NORMAL = 0,
    GLOVE_LARGE = 1,
    GLOVE_GOLDEN = 2,
    GLOVE_POWER_PUNCH = 3,
};

// The glove picture, its trail's blur and its scale at the start, the control point and the end of
// the flight. Resource globals are named by address, since they are filled anew whenever the group
// loads.
struct GloveLook {
    Image* const* image;
    Image* const* blur;
    float startScale;
    float controlScale;
    float endScale;
};

// Any kind outside the four flies as a normal glove.
const GloveLook& GetGloveLook(int kind);

// The trail blur that goes with a glove picture; the power punch's for a picture of no glove.
Image* GloveBlurFor(const Image* gloveImage);

// Builds the flight of a glove of that look to the target point from the bottom corner on its side.
void AimGloveCurve(QuadBezier3D& curve, int targetX, int targetY, bool fromLeft, const GloveLook& look);
// The target moves: the end and control points follow it, the scales stay.
void FollowGloveTarget(QuadBezier3D& curve, int targetX, int targetY);
// The power punch sweeps from the right across the screen to beyond its left edge.
void AimPowerPunchCurve(QuadBezier3D& curve);

// The glove's heading along the flight at t, in radians: acos(factor * tx), mirrored to 2 pi minus it
// when the flight points upward (tx, ty the normalised tangent). The trail takes a factor of 0.95.
float GloveHeading(const QuadBezier3D& curve, float t, float factor);

// A punch that reached no clown. It flies to the clicked point like any glove; when it lands it
// counts as a missed punch there, unless the punch touched a clown that could take no more
// (inactive: then it only lands).
class GloveMissSmash : public Smash {
public:
    GloveMissSmash(CircusBoard* board, int x, int y);

    int GetX() override { return x; }
    int GetY() override { return y; }
    void Apply() override;

    int x = 0;
    int y = 0;
    bool active = true;
    CircusBoard* board = nullptr;
};

}  // namespace Vorn
