/*
 * The app, not the caller, frees the widget; a null manager skips only the removal.
 */
#include "game/kit/ScreenWidgets.h"

#include "engine/app/VornAppBase.h"
#include "engine/widgets/WidgetManager.h"

namespace Vorn {

void RetireWidget(VornAppBase* app, WidgetManager* widgetManager, Widget* widget)
{
    if (widgetManager != nullptr)
        widgetManager->RemoveWidget(widget);
    app->DeferDeleteWidget(widget);
}

}  // namespace Vorn
