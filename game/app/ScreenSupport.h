#pragma once

// What the application's full screens (the main menu, the park map, the hiscore screen and the trophy
// tent) share. A screen goes on with whatever of its groups loaded, so an image that is missing draws
// nothing and measures 0.

#include <cstddef>
#include <initializer_list>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/util/Rect.h"
#include "game/kit/BoardSupport.h"

namespace Vorn {

class AlphaButton;
class ButtonWidget;
class FrameAnimation;
class GameApp;
class ResourceManager;
class Widget;
class WidgetManager;
template <typename T>
class SList;

// A screen's resource group for as long as the screen lives: loaded, with its images and sounds
// fetched, unless a screen before it left it loaded; unloaded when the screen goes.
class HeldResourceGroup {
public:
    using Fetcher = bool (*)(ResourceManager& manager);
    HeldResourceGroup(GameApp* application, const char* group, Fetcher fetch);
    ~HeldResourceGroup();
    HeldResourceGroup(const HeldResourceGroup&) = delete;
    HeldResourceGroup& operator=(const HeldResourceGroup&) = delete;

private:
    GameApp* app;
    const char* group;
};

// The keys every screen answers.
inline constexpr wchar_t kKeyEnter = 13;
inline constexpr wchar_t kKeyEscape = 27;

// The menus' song, which plays on through the main menu, the map and the hiscore screen, and the step
// it fades in by.
inline constexpr int kMenuSong = 0;
inline constexpr double kMenuSongFadeIn = 0.002;

// A brightness that runs back and forth between 0 and 255: at either end it stops there and turns, with
// the step up or down given.
struct PingPongLevel {
    int level;
    int step;

    void Advance(int upStep, int downStep)
    {
        level += step;
        if (level < 0) {
            level = 0;
            step = upStep;
        } else if (level > 255) {
            level = 255;
            step = -downStep;
        }
    }
};

// Sets the animation up as the bling sparkle, its frames each shown for the ticks given, and starts it.
void StartBlingSparkle(FrameAnimation& sparkle, int frameTicks);

// A picture the screen's group did not supply measures 0 and draws nothing, as on the boards.
using BoardSupport::CelHeight;
using BoardSupport::CelWidth;
using BoardSupport::DrawCel;
using BoardSupport::DrawImage;
using BoardSupport::Width;

// Text centred on x with its baseline at y.
inline void WriteCentred(Graphics* g, const std::wstring& text, int x, int y)
{
    g->WriteString(text, x, y, -1, 0);
}

// Lights the last button of the list under the point, after putting the one lit before back to normal
// (a disabled button is never under it). Returns the lit one, or null.
AlphaButton* HoverAlphaButtonAt(const SList<AlphaButton*>& buttons, AlphaButton* litBefore, int x, int y);

// The press is over: the held button goes back to normal, and nothing is lit or held any more.
void ReleaseAlphaButton(AlphaButton*& hovered, AlphaButton*& held);

// The dimmed screen and the paused sign while the application is without the focus.
void DrawPauseCover(Graphics* g, int width, int height);

// The screen's own widgets go onto and off the widget manager with it; null ones are skipped.
void AddOwnedWidget(WidgetManager* widgetManager, Widget* widget);
void RemoveOwnedWidget(WidgetManager* widgetManager, Widget* widget);

inline void AddOwnedWidgets(WidgetManager* widgetManager, std::initializer_list<Widget*> widgets)
{
    for (Widget* widget : widgets)
        AddOwnedWidget(widgetManager, widget);
}

inline void RemoveOwnedWidgets(WidgetManager* widgetManager, std::initializer_list<Widget*> widgets)
{
    for (Widget* widget : widgets)
        RemoveOwnedWidget(widgetManager, widget);
}

template <typename W, std::size_t N>
void AddOwnedWidgets(WidgetManager* widgetManager, W* const (&widgets)[N])
{
    for (W* widget : widgets)
        AddOwnedWidget(widgetManager, widget);
}

template <typename W, std::size_t N>
void RemoveOwnedWidgets(WidgetManager* widgetManager, W* const (&widgets)[N])
{
    for (W* widget : widgets)
        RemoveOwnedWidget(widgetManager, widget);
}

// Takes the widget off the application's widget manager and queues it for deletion.
void TakeOffScreen(GameApp* app, Widget* widget);

// The same for a widget a screen owns, whose pointer the screen then forgets; nothing for a null one.
template <typename W>
void TakeOwnedOffScreen(GameApp* app, W*& widget)
{
    if (widget == nullptr)
        return;
    TakeOffScreen(app, widget);
    widget = nullptr;
}

}  // namespace Vorn
