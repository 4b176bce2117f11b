#pragma once
// What the kit needs of the application it runs in: its sound player, its widget manager, a deferred
// deletion, and the looks and words of a trophy. The application implements it and installs itself for
// as long as it lives; without one (a kit test), sounds stay silent and nothing is added to a screen.

#include <string>

namespace Vorn {

class Image;
class SoundPlayer;
class Widget;
class WidgetManager;

class KitHost {
public:
    // What a trophy's award notice shows.
    struct TrophyLook {
        Image* notice = nullptr;
        Image* title = nullptr;
        float titleOffset = 0.0f;  // from the star's y down to the title's centre
        std::wstring message;
    };

    virtual ~KitHost() = default;

    virtual SoundPlayer* KitSounds() const = 0;
    virtual WidgetManager* KitWidgets() const = 0;
    // Deletes the widget once the main loop is past the current update.
    virtual void KitDeferDelete(Widget* widget) = 0;
    // The notice of a trophy for a game kind (shooter, cake thrower, puncher).
    virtual TrophyLook KitTrophyLook(int trophy, int gameKind) const = 0;

    static KitHost* Current() { return current; }
    static void Install(KitHost* host) { current = host; }

private:
    static inline KitHost* current = nullptr;
};

// The host's sound player; null without a host.
inline SoundPlayer* KitSoundPlayer() { return KitHost::Current() != nullptr ? KitHost::Current()->KitSounds() : nullptr; }
inline WidgetManager* KitWidgetManager()
{
    return KitHost::Current() != nullptr ? KitHost::Current()->KitWidgets() : nullptr;
}

}  // namespace Vorn
