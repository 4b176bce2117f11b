#pragma once
// What a screen does with the widgets it owns: buttons cut from the cels of one picture, widgets the
// screen draws itself rather than the widget manager, and taking them off when the screen closes.

#include "engine/util/Rect.h"

namespace Vorn {

class ButtonWidget;
class Graphics;
class Image;
class VornAppBase;
class Widget;
class WidgetManager;

// The cel without its first column and row, where the button sheets draw a frame line.
Rect InnerCelRect(const Image* image, int cel);

// The button shows the picture: inner cel 0 normally, inner cel 1 under the pointer and the whole
// cel downCel pressed. A null picture leaves the rectangles as they are.
void ShowButtonCels(ButtonWidget* button, Image* image, int downCel);

// Draws a widget of the screen's at its place within the screen, untinted.
void DrawOwnedWidget(Graphics* g, const Widget& screen, Widget* widget);

// Takes the widget off the manager, when there is one, and queues it for deletion.
void RetireWidget(VornAppBase* app, WidgetManager* widgetManager, Widget* widget);

}  // namespace Vorn
