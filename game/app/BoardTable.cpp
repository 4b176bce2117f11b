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

namespace Vorn {

namespace {

struct BoardKind {
    MainBoard* (*open)(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty);
    MainBoard* (*current)(const GameApp* app);
    void (*clear)(GameApp* app);
};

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

template <class Board, Board* GameApp::*slot>
void Clear(GameApp* app)
{
    app->*slot = nullptr;
}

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
static_assert(std::size(kBoardKinds) == kBoardKindCount);

bool IsBoardKind(int gameKind) { return gameKind >= 0 && gameKind < kBoardKindCount; }

}  // namespace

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

void AdaptBoardsToDisplay(GameApp* app)
{
    // Only the balloon board pre-renders its backdrop for the display.
    if (app->balloonBoard != nullptr)
        app->balloonBoard->AdaptBackdropToDisplay();
}

}  // namespace Vorn
