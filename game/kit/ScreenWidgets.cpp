#include "game/kit/ScreenWidgets.h"

#include "engine/app/VornAppBase.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

Rect InnerCelRect(const Image* image, int cel)
{
    const Rect whole = image->GetCelRect(cel);
    return Rect(whole.x + 1, whole.y + 1, whole.width - 1, whole.height - 1);
}

void ShowButtonCels(ButtonWidget* button, Image* image, int downCel)
{
    button->buttonImage = image;
    button->overImage = image;
    button->downImage = image;
    if (image == nullptr)
        return;
    button->normalRect = InnerCelRect(image, 0);
    button->overRect = InnerCelRect(image, 1);
    button->downRect = image->GetCelRect(downCel);
}

void DrawOwnedWidget(Graphics* g, const Widget& screen, Widget* widget)
{
    g->PushState();
    g->Translate(widget->x - screen.x, widget->y - screen.y);
    g->SetColor(Color(255, 255, 255));
    widget->Draw(g);
    g->PopState();
}

void RetireWidget(VornAppBase* app, WidgetManager* widgetManager, Widget* widget)
{
    if (widgetManager != nullptr)
        widgetManager->RemoveWidget(widget);
    app->DeferDeleteWidget(widget);
}

}  // namespace Vorn
