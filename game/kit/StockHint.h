#pragma once
// The frame's pulsing glow over a board's third stock, shown while the board is crowded and the stock is
// there; the board fades it in and out with MainBoard::FadeHint.

namespace Vorn {

class Graphics;
class Image;

struct StockHint {
    float level = 0.0f;  // 0 hidden .. 1 full
    float phase = 0.0f;  // radians of the pulse

    // The glow picture added on at (x, y), as bright as the level and the pulse; nothing while hidden.
    void Draw(Graphics* g, Image* glow, int x, int y) const;
};

}  // namespace Vorn
