#pragma once
// Pictures that tell the player something at a glance: the aim's looks (what is under it) and the
// token, which has one design wherever the game shows it.

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

// What the aim's cel says. The boards pick cel 0 with nothing under the aim, 1 on a target, 2 on
// someone who must not be hit (a passer-by, the circus manager; the contest's fine plates) and 3
// over a pickup.
enum class AimLook { Neutral = 0, Target = 1, Forbidden = 2, Pickup = 3 };

AimLook AimLookOfCel(int cel);
// The colour each look is painted in: white, green, red and gold.
Rgba AimLookColour(AimLook look);

// The token coin centred on (cx, cy) with radius r; kind 0..3 are the yellow, green, red and blue
// tokens of the boards. Every picture that shows a token paints it with this.
void PaintToken(Canvas& canvas, float cx, float cy, float r, int kind);

// Paints the aim rings, their time gauges and the token pictures; false for any other id.
bool PaintCueArt(const ResourceRow& row, int cel, Canvas& canvas);

}  // namespace Vorn::Gen
