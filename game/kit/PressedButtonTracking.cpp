/*
 * Sets the pressed button to hovered or normal by its own HitTest; pressed is always dereferenced,
 * so it must not be null.
 */
#include "game/kit/PressedButtonTracking.h"

#include "game/kit/AlphaButton.h"

namespace Vorn {

AlphaButton* TrackPressedButton(AlphaButton* pressed, int atX, int atY)
{
    if (pressed->HitTest(atX, atY)) {
        pressed->SetState(AlphaButton::STATE_HOVERED);
        return pressed;
    }
    pressed->SetState(AlphaButton::STATE_NORMAL);
    return nullptr;
}

}  // namespace Vorn
