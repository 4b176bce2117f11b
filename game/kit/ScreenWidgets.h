#pragma once
// A screen that owns widgets takes them off when it closes.

namespace Vorn {

class VornAppBase;
class Widget;
class WidgetManager;

// Takes the widget off the manager, when there is one, and queues it for deletion.
void RetireWidget(VornAppBase* app, WidgetManager* widgetManager, Widget* widget);

}  // namespace Vorn
