#include "game/app/GameApp.h"

#include <mutex>

#include "engine/raster/SwRaster.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/CRand.h"
#include "engine/util/Common.h"
#include "engine/widgets/WidgetManager.h"
#include "game/app/Hiscore.h"
#include "game/app/Loader.h"
#include "game/app/MainMenu.h"
#include "game/app/Map.h"
#include "game/app/PlayerProfile.h"
#include "game/app/Splash.h"
#include "game/app/TopBlatzer.h"
#include "game/app/TrophyTent.h"
#include "game/app/BoardTable.h"
#include "game/catalogue/Catalogue.h"
#include "game/kit/MainBoard.h"
#include "game/kit/Pickup.h"
#include "game/kit/SoundPlayer.h"
#include "game/kit/Transition.h"

namespace Vorn {

GameApp* gGameApp = nullptr;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Music slots: the menu song, the in-game song of the current choice, the mini-game song.
constexpr int kMenuSongSlot = 0;
constexpr int kGameSongSlot = 1;
constexpr int kMiniGameSongSlot = 2;

// The cursor sorts after every screen among the widget manager's children.
constexpr int kCursorZOrder = 100;

constexpr const char* kPermanentGroup = "Permanent";
constexpr const char* kMaskGroup = "Mask";

// The volume every later instance of a sound starts at; a sound of the permanent group that is not
// listed keeps the volume of its manifest entry.
struct SoundVolume {
    const int* sound;
    double volume;
};

const SoundVolume kSoundVolumes[] = {
    {&SOUND_BONUS_APPEAR, 0.1},
    {&SOUND_SHOOT_PEA_0, 0.12}, {&SOUND_SHOOT_PEA_1, 0.12}, {&SOUND_WATER_HIT, 0.12}, {&SOUND_GLOVE_0, 0.12},
    {&SOUND_GLOVE_1, 0.12}, {&SOUND_GLOVE_2, 0.12}, {&SOUND_BOING, 0.12}, {&SOUND_FIREWORKS_LAUNCH, 0.12},
    {&SOUND_BONUS_DISAPPEAR, 0.2}, {&SOUND_WATER_OUT, 0.2}, {&SOUND_CLOWN_LAUGH, 0.2}, {&SOUND_CLOWN_HIT, 0.2},
    {&SOUND_GIRL_AHH, 0.25}, {&SOUND_CIM_AWAY, 0.25}, {&SOUND_CIM_BOUNCE, 0.25}, {&SOUND_CIM_STICK, 0.25},
    {&SOUND_CANDY_FLOSS, 0.3}, {&SOUND_BALLOON_FART, 0.3}, {&SOUND_SCORE, 0.3}, {&SOUND_ENGLISH_AHH, 0.3},
    {&SOUND_ACADEMIC_OUCH, 0.3}, {&SOUND_BUCKET, 0.3}, {&SOUND_BUSINESSMAN_HIT, 0.3}, {&SOUND_HATMAN_LAUGH, 0.3},
    {&SOUND_HATMAN_HIT, 0.3}, {&SOUND_LOLLIPOP_HIT, 0.3},
    {&SOUND_ZINGAROO_HEART, 0.4}, {&SOUND_MISS, 0.4}, {&SOUND_BUSINESSMAN_LAUGH, 0.4}, {&SOUND_COUPLE_LAUGH, 0.4},
    {&SOUND_HAIRBOY_LAUGH, 0.4}, {&SOUND_HAIRBOY_HIT, 0.4}, {&SOUND_HATBOY_LAUGH, 0.4}, {&SOUND_HATBOY_HIT, 0.4},
    {&SOUND_LOLLIPOP_LAUGH, 0.4}, {&SOUND_OLDMAN_LAUGH, 0.4}, {&SOUND_OLDMAN_HIT, 0.4}, {&SOUND_CAKE_EAT_0, 0.4},
    {&SOUND_OVER_TROPHY, 0.4}, {&SOUND_FIREWORKS_1, 0.4}, {&SOUND_FIREWORKS_2, 0.4},
    {&SOUND_BONUS_RAIN, 0.5}, {&SOUND_ZINGAROO, 0.5}, {&SOUND_ENGLISH_OUCH, 0.5}, {&SOUND_GIRL_OUCH, 0.5},
    {&SOUND_SALESMAN_OUCH, 0.5}, {&SOUND_SALESMAN_AHH, 0.5}, {&SOUND_BOY_OUCH, 0.5}, {&SOUND_BOY_AHH, 0.5},
    {&SOUND_FLYING_GIRL_FALL, 0.5}, {&SOUND_OLD_LADY_OUCH, 0.5}, {&SOUND_BIKER_HIT_0, 0.5}, {&SOUND_BIKER_HIT_1, 0.5},
    {&SOUND_STILT_WALKER_HIT_0, 0.5}, {&SOUND_STILT_WALKER_HIT_1, 0.5}, {&SOUND_KNOCK, 0.5},
    {&SOUND_POWER_PUNCH, 0.5}, {&SOUND_CLOWN_LAUGH_5, 0.5}, {&SOUND_BAD_CLICK, 0.5},
    {&SOUND_WIN, 0.6}, {&SOUND_LOSE, 0.6}, {&SOUND_TROPHY, 0.6}, {&SOUND_HATCH_OPEN_0, 0.6},
    {&SOUND_HATCH_OPEN_1, 0.6}, {&SOUND_HATCH_CLOSE, 0.6}, {&SOUND_SMACK_0, 0.6}, {&SOUND_SMACK_1, 0.6},
    {&SOUND_SMACK_2, 0.6}, {&SOUND_CLOWN_LAUGH_0, 0.6}, {&SOUND_CLOWN_LAUGH_1, 0.6}, {&SOUND_CLOWN_LAUGH_2, 0.6},
    {&SOUND_CLOWN_LAUGH_4, 0.6},
    {&SOUND_CAMERAMAN_RUN, 0.65}, {&SOUND_TOKEN, 0.65},
    {&SOUND_CLOWN_LAUGH_3, 0.7}, {&SOUND_MANAGER, 0.7}, {&SOUND_CM_POP, 0.7},
    {&SOUND_BUTTON, 0.75}, {&SOUND_BAD_PLATE, 0.75}, {&SOUND_SCORE_PLUS, 0.75},
    {&SOUND_CAKE_EAT_1, 0.8},
    {&SOUND_CANNON_0, 0.9}, {&SOUND_CANNON_1, 0.9},
};

// The default top score of a mini game: the base plus a little chance, in whole tens.
MiniGameTopScore DefaultMiniGameTop(int base)
{
    const int chance = CRand() % 500;
    return {((base + chance) / 10) * 10, L"Kestal"};
}

const char* GameSongFile(int choice)
{
    switch (choice) {
    case 0: return "data/music/ingame3.ogg";
    case 1: return "data/music/ingame1.ogg";
    default: return "data/music/ingame2.ogg";
    }
}

int SongNumber(int choice) { return choice == 0 || choice == 1 ? choice : 2; }

// Loads the group record by record, counting each for the progress bar; false when the program is
// quitting, which ends loading at once.
bool LoadGroupCounting(GameApp& app, const char* group)
{
    ResourceManager& resources = *app.GetResourceManager();
    resources.BeginGroupLoad(group);
    while (resources.LoadNextPending()) {
        ++app.mLoadingDone;
        if (app.mShutDown)
            return false;
        // The loading screen marks itself dirty every tick, so the widget tree, which belongs to the
        // main thread, is left alone here.
    }
    return true;
}

// A group loaded without error and whose ids the catalogue all found.
bool GroupFetched(ResourceManager& resources, bool (*fetch)(ResourceManager&))
{
    return !resources.InError() && fetch(resources);
}

// The game classes' shared hit masks, from the mask images, which are unloaded afterwards; and the
// cake game's shared peeper animation, which is no mask; the spring clowns' stamina animation is built
// with their masks.
void CreateStaticHitMasks()
{
    CreateBoardStatics();
    Pickup::CreateHitMasks();
}

// The cake game's shared animation stays.
void FreeStaticHitMasks()
{
    FreeBoardStatics();
    Pickup::FreeHitMasks();
}

// Takes a screen off the widget manager and deletes it.
template <typename Screen>
void DeleteScreen(WidgetManager* widgets, Screen*& screen)
{
    if (screen == nullptr)
        return;
    if (widgets != nullptr && widgets->ContainsWidget(screen))
        widgets->RemoveWidget(screen);
    delete screen;
    screen = nullptr;
}

void RemoveFromManager(WidgetManager* widgets, Widget* widget)
{
    if (widgets != nullptr && widget != nullptr)
        widgets->RemoveWidget(widget);
}

// The board slots in the order the application keeps its screens: the circus board follows the
// balloon board, the cake board comes after both.
constexpr int kBoardSlotOrder[kBoardKindCount] = {0, 2, 1};

// The screens after the boards, in slot order: the contest, the trophy tent, the main menu, the map,
// the hiscores and the mini games. The application's own screens go to visit, the contest and the mini
// games (by their place in the park screens' table) to visitPark.
template <class Visit, class VisitPark>
void VisitLaterScreens(GameApp& app, Visit&& visit, VisitPark&& visitPark)
{
    visitPark(kContestScreen);
    visit(app.trophyTent);
    visit(app.mainMenu);
    visit(app.map);
    visit(app.topBlatzer);
    for (int game = 0; game < kMiniGameCount; ++game)
        visitPark(game);
}

template <class Screen>
void PauseScreen(Screen* screen)
{
    if (screen != nullptr)
        screen->Pause();
}

// The application has the focus again: screens that wait a moment before play goes on are told why.
template <class Screen>
void ResumeAfterFocus(Screen* screen)
{
    if (screen == nullptr)
        return;
    if constexpr (requires { screen->Resume(true); })
        screen->Resume(true);
    else
        screen->Resume();
}

// The board of that kind, if any, off the widget manager and deleted, its slot emptied.
void DeleteBoard(GameApp* app, WidgetManager* widgets, int gameKind)
{
    MainBoard* board = BoardOfKind(app, gameKind);
    DeleteScreen(widgets, board);
    ClearBoardSlot(app, gameKind);
}

void ShowFullScreen(WidgetManager* widgets, Widget* screen, bool focus)
{
    screen->Resize(0, 0, kScreenWidth, kScreenHeight);
    if (widgets == nullptr)
        return;
    widgets->AddWidget(screen);
    if (focus)
        widgets->SetFocus(screen);
}

} // namespace

GameApp::GameApp()
{
    gGameApp = this;
    KitHost::Install(this);
    cakeMiniTop = DefaultMiniGameTop(24000);
    balloonMiniTop = DefaultMiniGameTop(12000);
    circusMiniTop = DefaultMiniGameTop(3000);
    soundPlayer = new SoundPlayer(this);

    // Defaults only: the stored settings that Init reads override them.
    mMakerName = "KESTAL";
    mProductName = "Zingaroo";
    productVersion = "1.01";
    mWindowTitle = StringToWString(mProductName);
    mRegistryKey = "KESTAL\\Zingaroo";
    SetMusicVolume(0.5);
    SetSfxVolume(0.8);
    mWidth = kScreenWidth;
    mHeight = kScreenHeight;
    mWindowed = false;
    mFullscreenBits = 32;
    mSmoothUpdates = true;
    mWaitForVSync = true;
    mSoftVSyncWhenWindowed = false;
    // Without a stored choice the 3D self test decides whether the graphics card draws.
    m3DAutomatic = true;
    debugKeysEnabled = false;
    mStartLoadingAutomatically = false;

    static std::once_flag rasterTable;
    std::call_once(rasterTable, SwRasterInitTable);
}

GameApp::~GameApp()
{
    // The loading procedure uses the music, the profiles and the resource manager.
    WaitForLoadingThread();
    if (mMusicInterface != nullptr)
        mMusicInterface->UnloadAllSongs();
    DeleteScreen(widgetManager, cursor);
    DeleteScreen(widgetManager, transition);
    delete soundPlayer;
    soundPlayer = nullptr;
    DeleteScreen(widgetManager, splash);
    DeleteScreen(widgetManager, loader);
    // The circus board and the contest follow the balloon board, and the mini games come last,
    // once they exist.
    for (const int kind : kBoardSlotOrder)
        DeleteBoard(this, widgetManager, kind);
    VisitLaterScreens(
        *this, [&](auto*& screen) { DeleteScreen(widgetManager, screen); },
        [&](int which) {
            Widget* screen = ParkScreenOf(this, which);
            DeleteScreen(widgetManager, screen);
            ClearParkScreenSlot(this, which);
        });
    if (widgetManager != nullptr)
        widgetManager->RemoveAllWidgets(false, false);
    mLoopDepth = 0;
    DeleteDeferredWidgets();
    for (PlayerProfile*& profile : profiles) {
        delete profile;
        profile = nullptr;
    }
    for (auto& table : hiscores) {
        for (HiscoreEntry*& entry : table) {
            delete entry;
            entry = nullptr;
        }
    }
    if (gGameApp == this)
        gGameApp = nullptr;
    if (KitHost::Current() == this)
        KitHost::Install(nullptr);
}

int GameApp::ExitStatus() const { return loadingFailed ? kFatalExitCode : 0; }

// ---- start-up ----

void GameApp::InitHook()
{
    LoadProfiles();
    LoadResourceManifest();
    splash = new Splash(this);
    ShowFullScreen(widgetManager, splash, false);
    ResourceManager& resources = *GetResourceManager();
    mLoadingTotal = resources.CountGroupResources(kPermanentGroup) + resources.CountGroupResources(kMaskGroup);
}

void GameApp::BeginLoading()
{
    if (loader != nullptr || mLoadingStarted)
        return;
    if (splash != nullptr) {
        RemoveFromManager(widgetManager, splash);
        DeferDeleteWidget(splash);
        splash = nullptr;
    }
    loader = new Loader(this);
    ShowFullScreen(widgetManager, loader, true);
    StartLoadingThread();
}

void GameApp::LoadingThreadProc()
{
    // A missing level table is passed over: its rows stay zero.
    ReadLevelTable();
    const PlayerProfile* const profile = GetCurrentProfile();
    LoadGameMusic(profile != nullptr ? profile->songChoice : 0);
    if (mMusicInterface != nullptr) {
        mMusicInterface->LoadSong(kMenuSongSlot, "data/music/menu.ogg");
        mMusicInterface->LoadSong(kMiniGameSongSlot, "data/music/minigame.ogg");
    }

    ResourceManager& resources = *GetResourceManager();
    if (!LoadGroupCounting(*this, kPermanentGroup))
        return;
    if (GroupFetched(resources, FetchPermanentResources)) {
        if (!LoadGroupCounting(*this, kMaskGroup))
            return;
        if (GroupFetched(resources, FetchMaskResources))
            return;
    }

    // The game cannot run without its permanent resources: tell why and end the program, with a
    // status that says it failed.
    ShowResourceError(false);
    loadingFailed = true;
    mShutdownRequested = true;
}

void GameApp::OnLoadingCompleted()
{
    if (mShutdownRequested)
        return;
    if (loader != nullptr)
        loader->Finish();
    if (mSoundManager != nullptr) {
        for (const SoundVolume& entry : kSoundVolumes)
            mSoundManager->SetSoundDefaultVolume(static_cast<unsigned>(*entry.sound), entry.volume);
    }
    CreateStaticHitMasks();
    GetResourceManager()->UnloadGroup(kMaskGroup);
}

void GameApp::ShowMainMenu()
{
    if (cursor == nullptr) {
        cursor = new TheMouse();
        cursor->zOrder = kCursorZOrder;
        if (widgetManager != nullptr)
            widgetManager->AddWidget(cursor);
    }
    if (transition == nullptr) {
        transition = new Transition();
        ShowFullScreen(widgetManager, transition, false);
    }
    ShowFullScreen(widgetManager, MainMenu::OpenInSlot(this), true);
}

// ---- levels and music ----

GameApp::LevelStart GameApp::ChooseLevelStart(int level) const
{
    const PlayerProfile* const profile = GetCurrentProfile();
    const int completed = profile != nullptr ? profile->completedLevels : 0;
    LevelStart start;
    start.level = level == -1 ? completed : level;
    start.game = GetGameOfLevel(start.level);
    start.replay = start.level < completed;
    return start;
}

void GameApp::StartLevel(int level)
{
    const LevelStart start = ChooseLevelStart(level);
    // A board that cannot be opened (its level file refused, the player told) leaves its slot
    // empty; the caller sees that.
    Widget* const board = OpenBoardOfKind(this, start.game, start.replay, start.level, false, 0);
    if (board != nullptr)
        ShowFullScreen(widgetManager, board, true);
}

void GameApp::PlaceScreen(Widget* screen, int screenWidth, int screenHeight)
{
    screen->Resize(0, 0, screenWidth, screenHeight);
    if (widgetManager != nullptr) {
        widgetManager->AddWidget(screen);
        widgetManager->SetFocus(screen);
    }
}

void GameApp::LoadGameMusic(int choice)
{
    if (choice == loadedSong) {
        DebugOutput("Didn't load no song 'cause it's already loaded\n");
        return;
    }
    if (mMusicInterface != nullptr && loadedSong != -1)
        mMusicInterface->UnloadSong(kGameSongSlot);
    loadedSong = choice;
    if (mMusicInterface != nullptr && mMusicInterface->LoadSong(kGameSongSlot, GameSongFile(choice)))
        DebugOutput(StrFormat("Loaded song %d\n", SongNumber(choice)));
}

// ---- focus and screen modes ----

// Every screen there is, in slot order: the boards, then the screens after them.
void GameApp::LostFocus()
{
    for (const int kind : kBoardSlotOrder)
        PauseScreen(BoardOfKind(this, kind));
    VisitLaterScreens(
        *this, [](auto* screen) { PauseScreen(screen); }, [this](int which) { PauseParkScreen(this, which); });
}

void GameApp::GotFocus()
{
    for (const int kind : kBoardSlotOrder)
        ResumeAfterFocus(BoardOfKind(this, kind));
    VisitLaterScreens(
        *this, [](auto* screen) { ResumeAfterFocus(screen); },
        [this](int which) { ResumeParkScreen(this, which, true); });
}

// A balloon board's pre-rendered backdrop follows the display into or out of 3D; no other screen
// is told.
void GameApp::SwitchScreenMode(bool windowed, bool is3D, bool force)
{
    VornAppBase::SwitchScreenMode(windowed, is3D, force);
    AdaptBoardsToDisplay(this);
}

void GameApp::SetWindowed(bool windowed)
{
    VornAppBase::SetWindowed(windowed);
    AdaptBoardsToDisplay(this);
}

void GameApp::ReapplyScreenMode()
{
    VornAppBase::ReapplyScreenMode();
    AdaptBoardsToDisplay(this);
}

// ---- shutdown ----

void GameApp::OnShutdown()
{
    RemoveFromManager(widgetManager, cursor);
    RemoveFromManager(widgetManager, transition);
    RemoveFromManager(widgetManager, splash);
    RemoveFromManager(widgetManager, loader);
    for (const int kind : kBoardSlotOrder)
        RemoveFromManager(widgetManager, BoardOfKind(this, kind));
    VisitLaterScreens(
        *this, [&](Widget* screen) { RemoveFromManager(widgetManager, screen); },
        [&](int which) { RemoveFromManager(widgetManager, ParkScreenOf(this, which)); });
    SaveProfiles();
    FreeStaticHitMasks();
}

void SubmitStatistics(std::string text) { (void)text; }

} // namespace Vorn
