/*
 * Points all three button states at one image: normal and hover use cels inset by one pixel, and
 * pressed uses the full cel.
 */
#include "game/kit/ButtonLooks.h"

#include "engine/graphics/Image.h"
#include "engine/widgets/ButtonWidget.h"

namespace Vorn {

// Moves the cel's top-left corner in by one pixel, e.g. (0,0,40,20) becomes (1,1,39,19).
Rect InnerCel(const Image* image, int cel)
{
    const Rect whole = image->GetCelRect(cel);
    return Rect(whole.x + 1, whole.y + 1, whole.width - 1, whole.height - 1);
}

void SetFramedLooks(ButtonWidget* button, Image* image, int normalCel, int overCel, int pressedCel)
{
    button->buttonImage = image;
    button->overImage = image;
    button->downImage = image;
    // A missing image leaves the rects as they were.
    if (image == nullptr)
        return;
    button->normalRect = InnerCel(image, normalCel);
    button->overRect = InnerCel(image, overCel);
    button->downRect = image->GetCelRect(pressedCel);
}

}  // namespace Vorn
