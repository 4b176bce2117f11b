#pragma once

#include <string>

#include "engine/util/Rect.h"

namespace Vorn {

class Graphics;

// TEMPORARY: the dialog's body text until the drawing context gets its own word-wrap operations; then
// the dialog calls the widget's text operations instead and this goes.
// Lays the text out in the context's font within rect.width from (rect.x, rect.y), breaking at spaces
// and line breaks, draws it when asked, and returns the height used: the last baseline plus the descent.
int LayOutDialogText(Graphics* g, const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                     bool draw);

}  // namespace Vorn
