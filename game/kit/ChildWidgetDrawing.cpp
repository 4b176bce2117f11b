/*
 * Draws one child widget at its offset from the parent, in white, and restores the graphics state
 * afterward; a null child is skipped.
 */
#include "game/kit/ChildWidgetDrawing.h"

#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"

namespace Vorn {

void DrawChildWidget(Graphics* g, Widget* child, const Widget& parent)
{
    if (child == nullptr)
        return;
    g->PushState();
    g->Translate(child->x - parent.x, child->y - parent.y);
    g->SetColor(Color(255, 255, 255));
    child->Draw(g);
    g->PopState();
}

}  // namespace Vorn
