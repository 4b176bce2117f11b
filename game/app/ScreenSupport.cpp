/*
 * Carries out the helpers the full screens share. A HeldResourceGroup loads and fetches its group
 * when built and unloads it when destroyed. The button helpers move alpha buttons between normal
 * and hovered, and the widget helpers put a screen's widgets onto or off the widget manager.
 */
#include "game/app/ScreenSupport.h"

#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ButtonWidget.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/AlphaButton.h"
#include "game/kit/FrameAnimation.h"
#include "game/kit/SList.h"
#include "game/kit/ScreenWidgets.h"

namespace Vorn {

HeldResourceGroup::HeldResourceGroup(GameApp* application, const char* groupName, Fetcher fetch)
    : app(application), group(groupName)
{
    ResourceManager* resources = app->GetResourceManager();
    // A group that is already loaded is neither loaded again nor fetched again.
    if (resources != nullptr && !resources->HasLoadedGroup(group)) {
        resources->LoadGroup(group);
        fetch(*resources);
    }
}

HeldResourceGroup::~HeldResourceGroup()
{
    // Unloads the group whenever it is still loaded, even when an earlier screen loaded it.
    ResourceManager* resources = app->GetResourceManager();
    if (resources != nullptr && resources->HasLoadedGroup(group))
        resources->UnloadGroup(group);
}

void StartBlingSparkle(FrameAnimation& sparkle, int frameTicks)
{
    constexpr int kBlingFrames = 9;
    // Cels 0 to 8 are added in order, each shown for frameTicks.
    for (int cel = 0; cel < kBlingFrames; ++cel)
        sparkle.AddFrame(cel, frameTicks);
    sparkle.SetImage(IMAGE_BLING_PARTICLE);
    sparkle.Start();
}

AlphaButton* HoverAlphaButtonAt(const SList<AlphaButton*>& buttons, AlphaButton* litBefore, int x, int y)
{
    // Reset first, so a button still under the point ends up hovered again.
    if (litBefore != nullptr)
        litBefore->SetState(AlphaButton::STATE_NORMAL);
    AlphaButton* under = nullptr;
    // The do-while reads the first element before testing, so an empty list is skipped. Later hits
    // overwrite earlier ones, so the last match wins.
    if (!buttons.IsEmpty()) {
        SList<AlphaButton*>::Iterator it(buttons);
        do {
            if (it.Get()->HitTest(x, y))
                under = it.Get();
        } while (it.Next());
    }
    if (under != nullptr)
        under->SetState(AlphaButton::STATE_HOVERED);
    return under;
}

void ReleaseAlphaButton(AlphaButton*& hovered, AlphaButton*& held)
{
    if (held != nullptr)
        held->SetState(AlphaButton::STATE_NORMAL);
    hovered = nullptr;
    held = nullptr;
}

void DrawPauseCover(Graphics* g, int width, int height)
{
    g->SetColor(Color(32, 32, 64, 128));
    g->FillRect(0, 0, width, height);
    // The dimming is drawn even when the sign is missing.
    if (IMAGE_PAUSED == nullptr)
        return;
    g->SetColor(Color::White);
    // Centred on (400, 300), not on the width and height given.
    g->DrawImage(IMAGE_PAUSED, 400 - IMAGE_PAUSED->width / 2, 300 - IMAGE_PAUSED->height / 2);
}

void AddOwnedWidget(WidgetManager* widgetManager, Widget* widget)
{
    if (widget != nullptr)
        widgetManager->AddWidget(widget);
}

void RemoveOwnedWidget(WidgetManager* widgetManager, Widget* widget)
{
    if (widget != nullptr)
        widgetManager->RemoveWidget(widget);
}

void TakeOffScreen(GameApp* app, Widget* widget)
{
    RetireWidget(app, app->widgetManager, widget);
}

}  // namespace Vorn
