#pragma once
// What the kit needs of the application it runs in: its sound player, its widget manager, its music, a
// deferred deletion, the looks and words of a trophy, and the current player's profile. The application implements it and installs itself for
// as long as it lives; without one (a kit test), sounds stay silent and nothing is added to a screen.

#include <string>

namespace Vorn {

class Image;
class MusicInterface;
class SoundPlayer;
class Widget;
class WidgetManager;

// The fields and counters of the current player's profile the result screen keeps. The application
// answers with its profile behind it; references stay valid while that profile stays current.
// The numbered levels of the map, 0..kLevelCount - 1.
constexpr int kLevelCount = 74;

class KitProfile {
public:
    virtual float& DifficultyFactor() = 0;
    virtual int& GoalStreak() = 0;
    virtual int& ExpertStreak() = 0;
    virtual int Lives() const = 0;
    virtual int Score() const = 0;
    // The per-level marks; level is 0..kLevelCount - 1.
    virtual int BestScore(int level) const = 0;
    virtual bool& TokenCounted(int level) = 0;
    virtual bool& ExpertReached(int level) = 0;
    virtual bool HasTrophy(int trophy) const = 0;
    // Each counts one more toward its trophies and answers the trophy earned by it, or -1.
    virtual int CountTokenLevel() = 0;
    virtual int CountFriendlyFreeLevel() = 0;
    virtual int CountFirstTryLevel() = 0;
    virtual int CountExpertGoal() = 0;

protected:
    ~KitProfile() = default;
};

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
    virtual MusicInterface* KitMusic() const = 0;
    // The current player's profile; null when no player is chosen.
    virtual KitProfile* KitCurrentProfile() = 0;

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
