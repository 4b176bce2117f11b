#pragma once
// The frame's selector of a board's three stocks: it turns toward the stock in use, whose icon grows
// while the others shrink.

#include "game/kit/Curves.h"

namespace Vorn {

// The board draws it with MainBoard::DrawStockSelector.
struct StockSelector {
    SplinePoint points[3];
    // Hundredths summed in floats drift a little off the thirds they should add up to: a step that
    // comes within this much more than a hundredth of its target lands on it, so that a third of a turn
    // or of a size takes its 33 steps and not 34. Each board gives its own.
    float drift = 0.0f;
    float angle = 0.0f;
    float target = 0.0f;
    float iconScales[3] = {1.0f, 1.0f, 1.0f};
    float iconTargetScales[3] = {1.0f, 1.0f, 1.0f};

    // One tick toward the stock in use (0, 1 or 2).
    void Step(int inUse);
};

}  // namespace Vorn
