#pragma once

namespace Vorn {

class Image;
class VornAppBase;

// What the widget system reads of the application and the display. The application installs these at
// start-up; without them (no application object, as in tests) the defaults apply: no cursor change, a
// software display and no surface lock.
struct WidgetAppServices {
    // Cursor kind 1 is the hand, 0 the arrow.
    void (*setCursor)(VornAppBase* app, int kind) = nullptr;
    bool (*is3DAccelerated)(VornAppBase* app) = nullptr;
    // Locks a display-surface screen image for a whole draw pass; false when it is not such an image
    // or could not be locked.
    bool (*lockScreenImage)(Image* screen) = nullptr;
    void (*unlockScreenImage)(Image* screen) = nullptr;
};

void SetWidgetAppServices(const WidgetAppServices& services);
const WidgetAppServices& GetWidgetAppServices();

void AppSetCursor(VornAppBase* app, int kind);
bool AppIs3DAccelerated(VornAppBase* app);
bool LockScreenImage(Image* screen);
void UnlockScreenImage(Image* screen);

}  // namespace Vorn
