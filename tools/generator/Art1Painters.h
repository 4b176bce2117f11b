#pragma once
// Painters of the menu, map, hiscore, trophy-tent, game-complete and shared screen pictures
// that need more than the generic shapes: pennants, info boards, the mini-game buttons,
// scenery overlays and figures with their own features.

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

// Paints cel `cel` of the row when it is one of these pictures; false leaves it to the others.
bool PaintScreenArtCel(const ResourceRow& row, int cel, Canvas& canvas);

}  // namespace Vorn::Gen
