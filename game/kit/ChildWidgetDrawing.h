#pragma once
// Screens and dialogs that draw their own child widgets (so that the children are part of a snapshot or
// of the screen's own drawing order) draw each at its place relative to themselves.

namespace Vorn {

class Graphics;
class Widget;

// Draws the child, when there is one, translated to its place relative to the parent, in white, inside
// a saved drawing state.
void DrawChildWidget(Graphics* g, Widget* child, const Widget& parent);

}  // namespace Vorn
