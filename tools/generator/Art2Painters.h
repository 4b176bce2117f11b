#pragma once
// Painters of the board and mini-game pictures that need more than a generic shape to be told
// apart: the clowns and their props, the circus ring, the painted wall and its figures, the
// people of the balloon and cake boards, and the small marks of the saucer stall.

#include "tools/generator/Canvas.h"
#include "tools/generator/ResourceTable.h"

namespace Vorn::Gen {

// Paints cel `cel` of the row when it is one of the pictures drawn here; false leaves the cel
// to the generic painters.
bool PaintBoardArt(const ResourceRow& row, int cel, Canvas& canvas);

}  // namespace Vorn::Gen
