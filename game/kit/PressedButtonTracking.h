#pragma once
// While the mouse button stays down after a press on an AlphaButton, the pressed button looks hovered
// as long as the pointer is over it and normal once the pointer has left it; it stays the pressed one.

namespace Vorn {

class AlphaButton;

// Gives the pressed button its look for the pointer at (atX, atY) and returns the button hovered now:
// the pressed one, or null when the pointer is off it.
AlphaButton* TrackPressedButton(AlphaButton* pressed, int atX, int atY);

}  // namespace Vorn
