#pragma once
// Drawing pieces shared by the board and mini-game painters (Art2*.cpp).

#include <string>

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen::Art2 {

inline const Rgba kSkin = MakeRgb(250, 205, 165);
inline const Rgba kInk = MakeRgb(35, 25, 20);
inline const Rgba kMouth = MakeRgb(160, 30, 40);

// An open curve along an ellipse from angle a0 to a1 (radians, y down).
void StrokeArc(Canvas& canvas, float cx, float cy, float rx, float ry, float a0, float a1, float width,
               const Rgba& colour);
// Eyes open (dots), closed (arcs) or squeezed shut (crosses).
enum class Eyes { Open, Closed, Squeezed };
void PaintEyesAt(Canvas& canvas, float cx, float cy, float spread, float size, Eyes eyes);
// Cream on a face hit by a cake.
void PaintCreamOnFace(Canvas& canvas, float cx, float cy, float r);
// Paints cel 0's drawing and, for cel 1, its mirror image (the game draws the figure facing
// either way from the same picture).
template <typename PaintFn>
void PaintMirroredPair(Canvas& canvas, int cel, PaintFn paint) {
    if (cel % 2 == 0) {
        paint(canvas);
        return;
    }
    Canvas painted(canvas.Width(), canvas.Height());
    paint(painted);
    canvas = painted.MirroredX();
}

// Figures (Art2Figures.cpp).
bool IsBoardClown(const std::string& id);
void PaintBoardClownHead(int clown, int cel, Canvas& canvas);
void PaintClownStamina(int cel, Canvas& canvas);
void PaintClownSpring(int cel, Canvas& canvas);
void PaintSmack(Canvas& canvas);
void PaintSwingingClown(Canvas& canvas);
void PaintCircusManager(int cel, Canvas& canvas);
bool PaintWalker(const ResourceRow& row, int cel, Canvas& canvas);
bool PaintBoardPeeper(const ResourceRow& row, int cel, Canvas& canvas);

// Scenes and things (Art2Scenes.cpp).
void PaintCircusInside(Canvas& canvas);
void PaintAeroplaneRide(Canvas& canvas);
void PaintWallTexture(Canvas& canvas);
void PaintSaucerStallScene(Canvas& canvas);
void PaintCannonField(Canvas& canvas);
void PaintMiniRing(Canvas& canvas);
bool PaintWallCutout(const ResourceRow& row, int cel, Canvas& canvas);
bool PaintBoardThing(const ResourceRow& row, int cel, Canvas& canvas);

// Props of the circus floor (Art2Props.cpp).
bool PaintCircusProp(const ResourceRow& row, int cel, Canvas& canvas);

}  // namespace Vorn::Gen::Art2
