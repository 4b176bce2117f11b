/*
 * Drives the loading screen while resources load elsewhere. The constructor loads the "Loading"
 * group and fetches its pictures and font, unless the group is loaded already; the destructor
 * unloads it. Each Update first fades the black cover out, then fades the version text in. Once
 * Finish has been called, Update fades the cover back to full black and hands over to the main
 * menu. Draw paints the background, a bar from the application's loaded and total counts, the
 * version text, and the cover over everything.
 */
#include "game/app/Loader.h"

#include <algorithm>
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/util/Common.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/catalogue/Catalogue.h"

namespace Vorn {

namespace {
constexpr const char* kLoadingGroup = "Loading";
}

Loader::Loader(GameApp* application) : app(application)
{
    ResourceManager& resources = *app->GetResourceManager();
    // A failed load leaves the pictures and the font missing; the manager has reported it.
    if (!resources.HasLoadedGroup(kLoadingGroup)) {
        resources.LoadGroup(kLoadingGroup);
        FetchLoadingResources(resources);
    }
}

Loader::~Loader()
{
    ResourceManager& resources = *app->GetResourceManager();
    // Unloads only a group that is loaded, so a failed load is not unloaded.
    if (resources.HasLoadedGroup(kLoadingGroup))
        resources.UnloadGroup(kLoadingGroup);
}

int Loader::FilledWidth(int barWidth, int loaded, int total)
{
    // A total of zero or less gives an empty bar, and the division below never runs with it.
    if (total <= 0)
        return 0;
    // loaded is clamped to 0..total, and the product is taken in 64 bits so that a wide bar times
    // a large count cannot overflow. Example: barWidth 300, loaded 50, total 200 gives 300 * 50 /
    // 200 = 75; a loaded of 250 is clamped to 200 and gives the full 300.
    const int64_t filled = static_cast<int64_t>(barWidth) * std::clamp(loaded, 0, total) / total;
    return static_cast<int>(filled);
}

void Loader::Update()
{
    Widget::Update();
    // At kFadeStep 4 the cover goes from 255 to 0 in 64 updates, then the text rises from 0 to 255
    // in 64 more. After Finish the cover climbs back the same way, and the clamp stops it exactly
    // at 255.
    if (finished) {
        coverAlpha = std::min(coverAlpha + kFadeStep, 255);
        if (coverAlpha == 255) {
            // The widget is handed over for deletion here, so nothing more, not even MarkDirty, is
            // done on it.
            HandOver();
            return;
        }
    } else if (coverAlpha > 0) {
        coverAlpha = std::max(coverAlpha - kFadeStep, 0);
    } else {
        textAlpha = std::min(textAlpha + kFadeStep, 255);
    }
    MarkDirty();
}

void Loader::HandOver()
{
    // The widget is removed from the manager and its deletion deferred, since this runs inside its
    // own Update. The application's loader slot is cleared before the main menu is shown.
    if (app->widgetManager != nullptr)
        app->widgetManager->RemoveWidget(this);
    app->DeferDeleteWidget(this);
    app->loader = nullptr;
    app->ShowMainMenu();
}

void Loader::Draw(Graphics* g)
{
    if (IMAGE_LOADING != nullptr)
        g->DrawImage(IMAGE_LOADING, 0, 0);
    DrawProgressBar(g);
    if (textAlpha > 0)
        DrawVersion(g);
    // The cover is drawn last, over the picture, the bar and the text. The colour is set back to
    // opaque white afterwards.
    if (coverAlpha > 0) {
        g->SetColor(Color(0, 0, 0, coverAlpha));
        g->FillRect(0, 0, width, height);
        g->SetColor(Color(255, 255, 255));
    }
}

// The bar picture holds the full bar in its upper cel row and the empty bar in its lower one.
void Loader::DrawProgressBar(Graphics* g) const
{
    Image* const bar = IMAGE_LOADING_BAR;
    if (bar == nullptr)
        return;
    const int barWidth = bar->GetCelWidth();
    const int barHeight = bar->GetCelHeight();
    const int filled = FilledWidth(barWidth, app->mLoadingDone, app->mLoadingTotal);
    // Example: with a cel width of 400 and filled 100, columns 0..99 of the upper row are drawn at
    // kBarX. Then columns 100..399 of the lower row are drawn at kBarX + 100.
    g->DrawImageRegion(bar, kBarX, kBarY, Rect(0, 0, filled, barHeight));
    g->DrawImageRegion(bar, kBarX + filled, kBarY, Rect(filled, barHeight, barWidth - filled, barHeight));
}

void Loader::DrawVersion(Graphics* g) const
{
    if (FONT_LOADER == nullptr)
        return;
    g->SetFont(FONT_LOADER);
    g->SetColor(Color(255, 255, 255, textAlpha));
    // The version is prefixed with "v" and drawn with the text's current fade alpha.
    g->WriteString(L"v" + StringToWString(app->productVersion), 784, 20, -1, 1);
}

}  // namespace Vorn
