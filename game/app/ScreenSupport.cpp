#include "game/app/ScreenSupport.h"

#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

HeldResourceGroup::HeldResourceGroup(GameApp* application, const char* groupName, Fetcher fetch)
    : app(application), group(groupName)
{
    ResourceManager* resources = app->GetResourceManager();
    if (resources != nullptr && !resources->HasLoadedGroup(group)) {
        resources->LoadGroup(group);
        fetch(*resources);
    }
}

HeldResourceGroup::~HeldResourceGroup()
{
    ResourceManager* resources = app->GetResourceManager();
    if (resources != nullptr && resources->HasLoadedGroup(group))
        resources->UnloadGroup(group);
}

void SetRaisedCels(ButtonWidget* button, Image* image, int normalCel, int overCel, int pressedCel)
{
    button->buttonImage = image;
    button->overImage = image;
    button->downImage = image;
    if (image == nullptr)
        return;
    button->normalRect = CelWithoutFirstColumnAndRow(image, normalCel);
    button->overRect = CelWithoutFirstColumnAndRow(image, overCel);
    button->downRect = image->GetCelRect(pressedCel);
}

void DrawOwnedButton(Graphics* g, const Widget& screen, ButtonWidget* button)
{
    if (button == nullptr)
        return;
    g->PushState();
    g->Translate(button->x - screen.x, button->y - screen.y);
    g->SetColor(Color(255, 255, 255));
    button->Draw(g);
    g->PopState();
}

void DrawPauseCover(Graphics* g, int width, int height)
{
    g->SetColor(Color(32, 32, 64, 128));
    g->FillRect(0, 0, width, height);
    if (IMAGE_PAUSED == nullptr)
        return;
    g->SetColor(Color(255, 255, 255));
    g->DrawImage(IMAGE_PAUSED, 400 - IMAGE_PAUSED->width / 2, 300 - IMAGE_PAUSED->height / 2);
}

void AddOwnedWidgets(WidgetManager* widgetManager, std::initializer_list<Widget*> widgets)
{
    for (Widget* widget : widgets) {
        if (widget != nullptr)
            widgetManager->AddWidget(widget);
    }
}

void RemoveOwnedWidgets(WidgetManager* widgetManager, std::initializer_list<Widget*> widgets)
{
    for (Widget* widget : widgets) {
        if (widget != nullptr)
            widgetManager->RemoveWidget(widget);
    }
}

void TakeOffScreen(GameApp* app, Widget* widget)
{
    if (app->widgetManager != nullptr)
        app->widgetManager->RemoveWidget(widget);
    app->DeferDeleteWidget(widget);
}

}  // namespace Vorn
