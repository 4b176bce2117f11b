/*
 * Stores one copy of the service table for the whole process and routes widget requests through
 * it. Each wrapper checks its argument and the table entry first, so with nothing installed the
 * cursor and unlock calls do nothing and the two queries return false.
 */
#include "engine/widgets/WidgetAppServices.h"

namespace Vorn {

namespace {
WidgetAppServices gServices;
}

// Copies the whole table, so every entry is replaced at once.
void SetWidgetAppServices(const WidgetAppServices& services) { gServices = services; }

const WidgetAppServices& GetWidgetAppServices() { return gServices; }

void AppSetCursor(VornAppBase* app, int kind) {
    if (app != nullptr && gServices.setCursor != nullptr) {
        gServices.setCursor(app, kind);
    }
}

bool AppIs3DAccelerated(VornAppBase* app) {
    return app != nullptr && gServices.is3DAccelerated != nullptr && gServices.is3DAccelerated(app);
}

bool LockScreenImage(Image* screen) {
    return screen != nullptr && gServices.lockScreenImage != nullptr && gServices.lockScreenImage(screen);
}

void UnlockScreenImage(Image* screen) {
    if (screen != nullptr && gServices.unlockScreenImage != nullptr) {
        gServices.unlockScreenImage(screen);
    }
}

}  // namespace Vorn
