#pragma once
// The frame's selector of a board's three stocks: it turns toward the stock in use, whose icon grows
// while the others shrink.

#include "game/kit/Curves.h"

namespace Vorn {

// The board draws it with MainBoard::DrawStockSelector.
struct StockSelector {
    SplinePoint points[3];
    float angle = 0.0f;
    float target = 0.0f;
    float iconScales[3] = {1.0f, 1.0f, 1.0f};
    float iconTargetScales[3] = {1.0f, 1.0f, 1.0f};

    // One tick toward the stock in use (0, 1 or 2); a turn within drift of the target lands on it.
    void Step(int inUse, float drift = 0.0f);
};

}  // namespace Vorn
