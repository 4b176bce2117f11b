#pragma once

// The game's application object: start-up, loading, profiles, hiscores, the level table and the
// screen slots every screen reads and writes.
//
// Ownership of the sections below:
//   start-up, loading, focus, screen modes, shutdown, levels, music  -> GameApp.cpp
//   profiles, difficulty, areas, the profile file                    -> GameAppProfiles.cpp
//   hiscores, level top scores, mini-game top scores, level table    -> GameAppHiscores.cpp

#include <atomic>
#include <string>
#include <vector>

#include "engine/app/VornAppBase.h"
#include "game/kit/KitHost.h"

namespace Vorn {

class Buffer;
class WidgetManager;
class SoundPlayer;
class TheMouse;
class Transition;
class PlayerProfile;
struct HiscoreEntry;

// Screens created by later parts of the game; the slots only hold pointers.
class BalloonBoard;
class CircusBoard;
class CakeBoard;
class SaucerBoard;
class TrophyTent;
class MainMenu;
class Map;
class TopBlatzer;
class BalloonMiniGame;
class CakeMiniGame;
class CircusMiniGame;
class Splash;
class Loader;

constexpr int kProfileCount = 7;
constexpr int kHiscoreTables = 4;
constexpr int kHiscoreRanks = 10;

// The difficulty factors set by GameApp::SetDifficulty; 1.0 until a difficulty is first applied.
extern float gSpeedFactor;
extern float gAmountFactor;

struct MiniGameTopScore {
    int score = 0;
    std::wstring name;
};

// The current profile as the kit sees it (GameAppProfiles.cpp).
class ProfileKitView final : public KitProfile {
public:
    PlayerProfile* profile = nullptr;

    float& DifficultyFactor() override;
    int& GoalStreak() override;
    int& ExpertStreak() override;
    int& Lives() override;
    int& Score() override;
    int& SongChoice() override;
    int& CompletedLevels() override;
    bool& LastAttemptFailed() override;
    int Difficulty() const override;
    std::wstring Name() const override;
    void ResetGame() override;
    int& BestScore(int level) override;
    bool& TokenCounted(int level) override;
    bool& ExpertReached(int level) override;
    bool HasTrophy(int trophy) const override;
    int CountTokenLevel() override;
    int CountFriendlyFreeLevel() override;
    int CountFirstTryLevel() override;
    int CountExpertGoal() override;
    int CountFastHit() override;
    void AwardTrophy(int trophy) override;
    bool ShowTutorials() const override;
    bool& OnceFlag(int mark) override;
    int& Tokens() override;
    int& BoardStock(int row, int slot) override;
    int& AutoStock(int slot) override;
    int& AutoIdleStreak() override;
    int& ThirdStockIdleStreak() override;
    int& ThirdStockReminders() override;
    int& AutoReminders() override;
};

class GameApp : public VornAppBase, public KitHost {
public:
    GameApp();
    ~GameApp() override;

    // ---- what the kit asks of the application ----
    SoundPlayer* KitSounds() const override { return soundPlayer; }
    WidgetManager* KitWidgets() const override { return widgetManager; }
    void KitDeferDelete(Widget* widget) override { DeferDeleteWidget(widget); }
    TrophyLook KitTrophyLook(int trophy, int gameKind) const override;
    MusicInterface* KitMusic() const override { return mMusicInterface; }
    KitProfile* KitCurrentProfile() override;
    VornAppBase* KitApp() override { return this; }
    PlayerProfile* KitPlayerProfile() const override { return GetCurrentProfile(); }
    Transition* KitTransition() const override { return transition; }
    bool KitSaveProfiles() override { return SaveProfiles(); }
    int& KitLevelTopScore(int level) override { return levelTopScores[level]; }
    int KitFindNextHiscore(int table, int score) const override { return FindNextHiscore(table, score); }
    int KitHiscoreScore(int rank, int table) const override { return GetHiscoreScore(rank, table); }
    std::wstring KitHiscoreName(int table, int rank) const override { return GetHiscoreName(table, rank); }
    Widget* KitNewHiscoreScreen(int table, int score, int difficulty) override;
    Widget* KitNewMap(int mode) override;
    Dialog* KitAddMenuDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener,
                             const std::wstring& title) override;
    bool KitDialogHeldBy(int id, const StandardDialogListener* listener, const Widget* focusWidget) override;
    void KitRestorePlainCursor() override;
    Dialog* KitNewTutorialDialog(int dialogId, Widget* focusWidget, StandardDialogListener* listener,
                                 const std::wstring& title, const std::wstring& text, Image* picture, int offset,
                                 Image* secondPicture, const wchar_t* secondText) override;

    // ---- base overrides (GameApp.cpp) ----
    void OnLoadingCompleted() override;
    void InitHook() override;
    void OnShutdown() override;
    void LoadingThreadProc() override;
    void SwitchScreenMode(bool windowed, bool is3D, bool force) override;
    void SetWindowed(bool windowed) override;
    void ReapplyScreenMode() override;
    void GotFocus() override;
    void LostFocus() override;

    // ---- start-up and levels (GameApp.cpp) ----
    void BeginLoading();
    void ShowMainMenu();
    void StartLevel(int level);
    void LoadGameMusic(int choice);
    // A new screen of that size takes the place the screen before it has left: added to the widget
    // manager, with the focus.
    void PlaceScreen(Widget* screen, int screenWidth, int screenHeight);

    // The board a level start makes: level -1 stands for the current profile's next level, and a
    // level below the profile's completed count is a replay.
    struct LevelStart {
        int level = 0;
        int game = 0;  // 0 balloon, 1 cake, 2 circus
        bool replay = false;
    };
    LevelStart ChooseLevelStart(int level) const;

    // The program's exit status: non-zero once loading has failed.
    int ExitStatus() const;
    // Set by the loading thread when a resource group could not be loaded.
    std::atomic<bool> loadingFailed{false};

    // ---- profiles (GameAppProfiles.cpp) ----
    PlayerProfile* GetCurrentProfile() const;
    PlayerProfile* GetProfile(int i) const;
    int GetCurrentProfileIndex() const { return currentProfile; }
    void SelectProfile(int i);
    void SelectProfileByPointer(PlayerProfile* profile);
    void SetDifficulty(int difficulty);
    int CreateProfile(const std::wstring& name);
    void DeleteProfile(int i);
    bool HasFreeProfileSlot() const;
    void RestartCurrentProfile();
    static int GetAreaOfLevel(int level);
    int GetCurrentArea() const;
    static int GetGameOfLevel(int level);
    static bool IsLastLevelOfArea(int level);
    // Reads "profileskt.bin", mending what is damaged; a damaged file is kept aside once as
    // "profileskt.bin.damaged" and the player is told at the next main menu. One that is there but
    // cannot be read is never saved over: it is left in place and this run saves nothing, unless it can
    // never be read (a folder), when it is moved aside.
    void LoadProfiles();
    // False when nothing was written (the old file stays whole); the failure is marked in the
    // settings, so that the next start can tell the player (profileSaveFailedBefore).
    bool SaveProfiles();
    // Whether the settings hold the mark of a failed save.
    bool profileSaveFailureMarked = false;
    // What the player is told once, at the next main menu, about the saved games (a damaged file, a
    // failed save, a folder that cannot be written); empty when there is nothing to tell. Each added
    // text is one message, which the main menu keeps whole on one page of its notice.
    void AddProfileNotice(const std::wstring& text);
    // All messages, one line after another.
    std::wstring ProfileNotice() const;
    std::wstring TakeProfileNotice();
    std::vector<std::wstring> TakeProfileNoticeMessages();
    void TellSaveFailure();
    void TellSaveFolderUnwritable();
    std::vector<std::wstring> profileNoticeMessages;
    bool profileSaveFailureTold = false;
    // The profile file is there but cannot be read (no permission, a link to nothing): it is left as it
    // is, and nothing is saved over it in this run.
    bool profileSavesHeld = false;
    // Where the saves go: the profile file, or the file it links to when it is a link.
    std::string profileSavePath;

    // ---- hiscores and level table (GameAppHiscores.cpp) ----
    void ResetHiscores(int table);
    int FindNextHiscore(int table, int score) const;
    int GetHiscoreScore(int rank, int table) const;
    std::wstring GetHiscoreName(int table, int rank) const;
    HiscoreEntry* GetHiscoreEntry(int rank, int table) const;
    int InsertHiscore(int table, int score);
    // Takes every row read whole, a value out of range back at its default; false when a row was cut
    // short (it stays as it was) or a value was out of range.
    bool ReadHiscores(Buffer& buffer);
    void WriteHiscores(Buffer& buffer) const;
    int GetLevelTopScore(int level) const;
    int GetLevelGoalPercent(int level) const;
    int GetLevelExpertGoalPercent(int level) const;
    // Reads "data/levels.dat"; false when it is missing or short (the missing rows stay unset).
    bool ReadLevelTable();
    // Whether the level table holds a usable row for the level (a level without one cannot start).
    bool HasLevelRow(int level) const;

    // ---- data ----
    int smashManiaDifficulty = 1;
    SoundPlayer* soundPlayer = nullptr;  // owned
    TheMouse* cursor = nullptr;          // owned
    Transition* transition = nullptr;    // owned
    // The root of the widget tree, set by the program entry (or the test driver) before Init.
    WidgetManager* widgetManager = nullptr;

    // Screen slots, in the order the focus and shutdown walks visit them.
    BalloonBoard* balloonBoard = nullptr;
    CircusBoard* circusBoard = nullptr;
    CakeBoard* cakeBoard = nullptr;
    SaucerBoard* saucerBoard = nullptr;
    TrophyTent* trophyTent = nullptr;
    MainMenu* mainMenu = nullptr;
    Map* map = nullptr;
    TopBlatzer* topBlatzer = nullptr;
    BalloonMiniGame* balloonMiniGame = nullptr;
    CakeMiniGame* cakeMiniGame = nullptr;
    CircusMiniGame* circusMiniGame = nullptr;
    Splash* splash = nullptr;
    Loader* loader = nullptr;

    PlayerProfile* profiles[kProfileCount] = {};
    ProfileKitView kitProfile;
    int currentProfile = 0;
    HiscoreEntry* hiscores[kHiscoreTables][kHiscoreRanks] = {};
    int levelTopScores[kLevelCount] = {};
    // Cake ("Zavoz Oziv"), balloon ("Vivured Urave") and circus ("Vezad Ezeroz") mini games.
    MiniGameTopScore cakeMiniTop;
    MiniGameTopScore balloonMiniTop;
    MiniGameTopScore circusMiniTop;

    // The level table; rows that "data/levels.dat" did not supply stay zero.
    float targetsPerSecond[kLevelCount] = {};
    int levelSeconds[kLevelCount] = {};
    int goalPercent[kLevelCount] = {};
    int expertGoalPercent[kLevelCount] = {};
    int levelRowsRead = 0;

    int loadedSong = -1;
    // A failed profile save of an earlier run, to be told on this start.
    bool profileSaveFailedBefore = false;
};

// The one game application, the same object as gVornApp.
extern GameApp* gGameApp;

// The statistics sink: takes the end-of-level query text and discards it.
void SubmitStatistics(std::string text);

} // namespace Vorn
