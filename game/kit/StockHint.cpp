/*
 * Adds the hint's glow on in a grey that pulses with the sine of the phase, scaled by the level.
 */
#include "game/kit/StockHint.h"

#include <cmath>

#include "engine/graphics/Graphics.h"

namespace Vorn {

void StockHint::Draw(Graphics* g, Image* glow, int x, int y) const
{
    if (level > 0.0f && glow != nullptr) {
        // At level 0.5 and a sine of 1, grey is 127.
        const int grey = static_cast<int>((std::sin(phase) * 127.0f + 128.0f) * level);
        g->PushState();
        g->SetDrawMode(DRAWMODE_ADDITIVE);
        g->SetColorizeImages(true);
        g->SetColor(Color(grey, grey, grey));
        g->DrawImage(glow, x, y);
        g->PopState();
    }
}

}  // namespace Vorn
