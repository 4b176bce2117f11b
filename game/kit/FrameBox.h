#pragma once
// A spot of a board's frame in screen pixels, its edges included.

#include "game/kit/FrameHelp.h"

namespace Vorn {

struct FrameBox {
    int left;
    int right;
    int top;
    int bottom;

    bool Contains(int x, int y) const { return FrameHelp::InBox(x, y, left, right, top, bottom); }
};

}  // namespace Vorn
