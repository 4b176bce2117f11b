/*
 * Maps a game-kind index to the board type and GameApp slot for that kind, and a park-screen index
 * to the mini game or contest screen for it. It does this through constant tables of function
 * pointers, built from templates over GameApp member pointers. Each public function range-checks
 * the index first and returns null or does nothing when it is out of range. Table order defines
 * the index meaning, and the static_asserts tie each table's length to its count constant. The
 * file also creates and frees the static hit masks and the shared animation that the boards use.
 */
#include "game/app/BoardTable.h"

#include <iterator>

#include "game/app/GameApp.h"
#include "game/balloon/BalloonBoard.h"
#include "game/balloon/BalloonHolder.h"
#include "game/balloon/BalloonPassersBy.h"
#include "game/balloon/SpecialBalloons.h"
#include "game/cake/CakeBoard.h"
#include "game/cake/Peeper.h"
#include "game/circus/CircusBoard.h"
#include "game/circus/Obstacle.h"
#include "game/circus/SpringClown.h"
#include "game/contest/SaucerBoard.h"
#include "game/minigames/BalloonMiniGame.h"
#include "game/minigames/CakeMiniGame.h"
#include "game/minigames/CircusMiniGame.h"

namespace Vorn {

namespace {

struct BoardKind {
    // All three pointers of one entry come from the same board type and slot, so open, look-up and
    // clear always act on the same member.
    MainBoard* (*open)(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty);
    MainBoard* (*current)(const GameApp* app);
    void (*clear)(GameApp* app);
};

// Stores whatever Board::Open returned, null included, in the app's slot, then hands the same
// pointer back as a MainBoard.
template <class Board, Board* GameApp::*slot>
MainBoard* OpenInto(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    Board* const board = Board::Open(app, replay, level, endless, endlessDifficulty);
    app->*slot = board;
    return board;
}

template <class Board, Board* GameApp::*slot>
MainBoard* InSlot(const GameApp* app)
{
    return app->*slot;
}

// Only nulls the slot and does not delete what it pointed at. ParkScreenIn reuses it for screens.
template <class Board, Board* GameApp::*slot>
void Clear(GameApp* app)
{
    app->*slot = nullptr;
}

// Binding every instantiation to one slot template argument means an entry cannot mix two members.
template <class Board, Board* GameApp::*slot>
constexpr BoardKind KindOf()
{
    return {OpenInto<Board, slot>, InSlot<Board, slot>, Clear<Board, slot>};
}

// By game kind.
constexpr BoardKind kBoardKinds[] = {
    KindOf<BalloonBoard, &GameApp::balloonBoard>(),
    KindOf<CakeBoard, &GameApp::cakeBoard>(),
    KindOf<CircusBoard, &GameApp::circusBoard>(),
};
// An entry's position is its game kind number, so adding a kind needs both a new entry and a
// larger kBoardKindCount.
static_assert(std::size(kBoardKinds) == kBoardKindCount);

// Rejects negative values as well as values past the table, so indexing the table never goes out
// of range.
bool IsBoardKind(int gameKind) { return gameKind >= 0 && gameKind < kBoardKindCount; }

struct ParkScreen {
    Widget* (*current)(const GameApp* app);
    void (*clear)(GameApp* app);
    void (*pause)(const GameApp* app);
    void (*resume)(const GameApp* app, bool afterFocusLoss);
};

template <class Screen, Screen* GameApp::*slot>
void PauseInSlot(const GameApp* app)
{
    // An empty slot is skipped, so pausing a screen that is not open does nothing.
    if (Screen* const screen = app->*slot)
        screen->Pause();
}

template <class Screen, Screen* GameApp::*slot>
void ResumeInSlot(const GameApp* app, bool afterFocusLoss)
{
    if (Screen* const screen = app->*slot)
        screen->Resume(afterFocusLoss);
}

template <class Screen, Screen* GameApp::*slot>
Widget* ScreenInSlot(const GameApp* app)
{
    return app->*slot;
}

template <class Screen, Screen* GameApp::*slot>
constexpr ParkScreen ParkScreenIn()
{
    return {ScreenInSlot<Screen, slot>, Clear<Screen, slot>, PauseInSlot<Screen, slot>, ResumeInSlot<Screen, slot>};
}

// The mini games by game kind, then the contest.
constexpr ParkScreen kParkScreens[] = {
    ParkScreenIn<BalloonMiniGame, &GameApp::balloonMiniGame>(),
    ParkScreenIn<CakeMiniGame, &GameApp::cakeMiniGame>(),
    ParkScreenIn<CircusMiniGame, &GameApp::circusMiniGame>(),
    ParkScreenIn<SaucerBoard, &GameApp::saucerBoard>(),
};
// Index kParkScreenCount - 1 is the saucer contest, and the indices before it follow game kind
// order.
static_assert(std::size(kParkScreens) == kParkScreenCount);

bool IsParkScreen(int which) { return which >= 0 && which < kParkScreenCount; }

}  // namespace

// For example, kind 1 opens a CakeBoard into cakeBoard, while kind 3 or -1 returns null without
// touching the app.
MainBoard* OpenBoardOfKind(GameApp* app, int gameKind, bool replay, int level, bool endless, int endlessDifficulty)
{
    if (!IsBoardKind(gameKind))
        return nullptr;
    return kBoardKinds[gameKind].open(app, replay, level, endless, endlessDifficulty);
}

MainBoard* BoardOfKind(const GameApp* app, int gameKind)
{
    return IsBoardKind(gameKind) ? kBoardKinds[gameKind].current(app) : nullptr;
}

void ClearBoardSlot(GameApp* app, int gameKind)
{
    if (IsBoardKind(gameKind))
        kBoardKinds[gameKind].clear(app);
}

// Must run before any board or sprite uses its hit masks, and is paired with FreeBoardStatics.
void CreateBoardStatics()
{
    BalloonBoard::CreateHitMasks();
    DogBalloon::CreateHitMasks();
    GlimboBalloon::CreateHitMasks();
    StarBalloon::CreateHitMasks();
    BalloonHolder::CreateHitMasks();
    StiltWalker::CreateHitMask();
    Biker::CreateHitMask();
    CakeBoard::CreateHitMasks();
    Peeper::CreateSharedAnimation();
    Obstacle::CreateHitMasks();
    SpringClown::CreateHitMasks();
}

void FreeBoardStatics()
{
    BalloonBoard::FreeHitMasks();
    DogBalloon::FreeHitMasks();
    GlimboBalloon::FreeHitMasks();
    StarBalloon::FreeHitMasks();
    BalloonHolder::FreeHitMasks();
    StiltWalker::FreeHitMask();
    Biker::FreeHitMask();
    CakeBoard::FreeHitMasks();
    Obstacle::FreeHitMasks();
    SpringClown::FreeHitMasks();
}

Widget* ParkScreenOf(const GameApp* app, int which)
{
    return IsParkScreen(which) ? kParkScreens[which].current(app) : nullptr;
}

void ClearParkScreenSlot(GameApp* app, int which)
{
    if (IsParkScreen(which))
        kParkScreens[which].clear(app);
}

// Does nothing when the index is invalid or the screen's slot is empty.
void PauseParkScreen(const GameApp* app, int which)
{
    if (IsParkScreen(which))
        kParkScreens[which].pause(app);
}

void ResumeParkScreen(const GameApp* app, int which, bool afterFocusLoss)
{
    if (IsParkScreen(which))
        kParkScreens[which].resume(app, afterFocusLoss);
}

void AdaptBoardsToDisplay(GameApp* app)
{
    // Only the balloon board pre-renders its backdrop for the display.
    if (app->balloonBoard != nullptr)
        app->balloonBoard->AdaptBackdropToDisplay();
}

}  // namespace Vorn
