#pragma once
// The looks of the framed picture buttons of the dialogs and screens: their cels overlap their
// neighbours by one pixel, so the resting and pointed-at looks leave out the cel's first column and row.

#include "engine/util/Rect.h"

namespace Vorn {

class ButtonWidget;
class Image;

// The cel without its first column and row.
Rect InnerCel(const Image* image, int cel);

// Gives the button the image for every look: the normal and the pointed-at cel cut to their inner part,
// the pressed cel whole. A null image leaves the button's rectangles as they are.
void SetFramedLooks(ButtonWidget* button, Image* image, int normalCel, int overCel, int pressedCel);

}  // namespace Vorn
