#pragma once

// Included by the application side only: the functions here call into the application object, so the
// widget module itself never depends on it.

#include <memory>

#include "engine/app/VornAppBase.h"
#include "engine/widgets/WidgetAppServices.h"
#include "engine/widgets/WidgetManager.h"
#include "engine/widgets/WidgetManagerRoot.h"

namespace Vorn {

// Lets the widget system reach the application's cursor and its display's 3D flag. The screen lock entries
// are kept as they are; the display installs them when its screen image can be locked.
inline void InstallWidgetAppServices() {
    WidgetAppServices services = GetWidgetAppServices();
    services.setCursor = [](VornAppBase* app, int kind) { app->SetCursor(kind); };
    services.is3DAccelerated = [](VornAppBase* app) { return app->Display() != nullptr && app->Display()->Is3D(); };
    SetWidgetAppServices(services);
}

// Puts a widget manager behind the application's widget-tree seam and returns it; the application keeps
// the pointer as its widget manager (it lives as long as the seam).
inline WidgetManager* InstallWidgetManager(VornAppBase* app) {
    InstallWidgetAppServices();
    auto root = std::make_unique<WidgetManagerRoot>(app);
    WidgetManager* const manager = &root->Manager();
    app->SetWidgetRootSeam(std::move(root));
    return manager;
}

}  // namespace Vorn
