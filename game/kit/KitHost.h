#pragma once
// What the kit needs of the application it runs in: its sound player, its widget manager, its music, a
// deferred deletion, the looks and words of a trophy, the current player's profile, and for the boards
// its screens, hiscores and dialogs. The application implements it and installs itself for as long as
// it lives; without one (a kit test), sounds stay silent and nothing is added to a screen.

#include <string>
#include <vector>

namespace Vorn {

class Dialog;
class Image;
class MusicInterface;
class PlayerProfile;
class StandardDialogListener;
class Transition;
class VornAppBase;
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
    virtual int& Lives() = 0;
    virtual int& Score() = 0;
    virtual int& SongChoice() = 0;
    virtual int& CompletedLevels() = 0;
    virtual bool& LastAttemptFailed() = 0;
    virtual int Difficulty() const = 0;
    virtual std::wstring Name() const = 0;
    // Starts the game over: score, lives and the level marks.
    virtual void ResetGame() = 0;
    // The per-level marks; level is 0..kLevelCount - 1.
    virtual int& BestScore(int level) = 0;
    virtual bool& TokenCounted(int level) = 0;
    virtual bool& ExpertReached(int level) = 0;
    virtual bool HasTrophy(int trophy) const = 0;
    // Each counts one more toward its trophies and answers the trophy earned by it, or -1.
    virtual int CountTokenLevel() = 0;
    virtual int CountFriendlyFreeLevel() = 0;
    virtual int CountFirstTryLevel() = 0;
    virtual int CountExpertGoal() = 0;
    virtual int CountFastHit() = 0;
    virtual void AwardTrophy(int trophy) = 0;

    // ---- what the boards' tutorials and stocks keep in the profile ----
    virtual bool ShowTutorials() const = 0;
    // A once-only mark (the tutorial marks' index).
    virtual bool& OnceFlag(int mark) = 0;
    virtual int& Tokens() = 0;
    // One of a board's three stocks; row 0 balloon, 1 cake, 2 circus.
    virtual int& BoardStock(int row, int slot) = 0;
    // The auto shooter's ticks (slot 0) and the super shooter's (slot 1).
    virtual int& AutoStock(int slot) = 0;
    virtual int& AutoIdleStreak() = 0;
    virtual int& ThirdStockIdleStreak() = 0;
    virtual int& ThirdStockReminders() = 0;
    virtual int& AutoReminders() = 0;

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

    // ---- what a board needs besides: the application's screens, hiscores and dialogs ----
    // How the map opens after a board (the map's own modes).
    enum MapMode : int { kMapLevelWon = 2, kMapLevelLost = 3, kMapReturn = 4, kMapEndless = 5 };

    // The application as the engine knows it: focus, window mode, dialogs, widgets, music.
    virtual VornAppBase* KitApp() = 0;
    // The current profile itself, for the boards of the application; null when no player is chosen.
    virtual PlayerProfile* KitPlayerProfile() const = 0;
    virtual Transition* KitTransition() const = 0;
    virtual bool KitSaveProfiles() = 0;
    // The best score ever made on a numbered level by any player.
    virtual int& KitLevelTopScore(int level) = 0;
    virtual int KitFindNextHiscore(int table, int score) const = 0;
    virtual int KitHiscoreScore(int rank, int table) const = 0;
    virtual std::wstring KitHiscoreName(int table, int rank) const = 0;
    // Makes the hiscore screen (entering score on table) or the map and keeps it as the current one; the
    // caller shows it.
    virtual Widget* KitNewHiscoreScreen(int table, int score, int difficulty) = 0;
    virtual Widget* KitNewMap(int mode) = 0;
    // Makes and adds the in-game menu dialog.
    virtual Dialog* KitAddMenuDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener,
                                     const std::wstring& title) = 0;
    // Whether dialog id is one of the game's dialogs, listened to by listener or focusing focusWidget.
    virtual bool KitDialogHeldBy(int id, const StandardDialogListener* listener, const Widget* focusWidget) = 0;
    virtual void KitRestorePlainCursor() = 0;
    // Makes (does not add) the tutorial dialog: a second page behind a "Continue" button when secondText
    // is set.
    virtual Dialog* KitNewTutorialDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener,
                                         const std::wstring& title, const std::wstring& text, Image* picture,
                                         int offset, Image* secondPicture, const wchar_t* secondText) = 0;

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
