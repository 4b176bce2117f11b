#include "game/app/BoardTable.h"

#include <iterator>

#include "game/app/GameApp.h"
#include "game/balloon/BalloonBoard.h"
#include "game/cake/CakeBoard.h"
#include "game/circus/CircusBoard.h"

namespace Vorn {

namespace {

using BoardMaker = MainBoard* (*)(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty);

template <class Board, Board* GameApp::*slot>
MainBoard* OpenInto(GameApp* app, bool replay, int level, bool endless, int endlessDifficulty)
{
    Board* const board = Board::Open(app, replay, level, endless, endlessDifficulty);
    app->*slot = board;
    return board;
}

// By game kind.
const BoardMaker kBoardMakers[] = {
    OpenInto<BalloonBoard, &GameApp::balloonBoard>,
    OpenInto<CakeBoard, &GameApp::cakeBoard>,
    OpenInto<CircusBoard, &GameApp::circusBoard>,
};

}  // namespace

MainBoard* OpenBoardOfKind(GameApp* app, int gameKind, bool replay, int level, bool endless, int endlessDifficulty)
{
    if (gameKind < 0 || gameKind >= static_cast<int>(std::size(kBoardMakers)))
        return nullptr;
    return kBoardMakers[gameKind](app, replay, level, endless, endlessDifficulty);
}

}  // namespace Vorn
