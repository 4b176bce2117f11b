/*
 * Builds the balloon board's replay case and checks one level run and one endless run against
 * fixed end states. The case loads the balloon hit masks before each started game and reads shots
 * fired and missed from the board. It moves by clicking the shootable balloon nearest its previous
 * click, starting at (400, 300). Each test adds its own open lambda and shot limit.
 */
#include "balloonboard/BalloonBoardTestSupport.h"
#include "replays/ReplayKit.h"

#include <memory>

namespace Vorn::Testing {
namespace {

// The balloon board's aimer, shooting the balloon nearest to its last shot up to a number of shots.
ReplayCase<BalloonBoard> BalloonCase(int shotLimit)
{
    ReplayCase<BalloonBoard> replayCase;
    replayCase.prepare = [](GameApp& app) { EnsureBalloonHitMasks(app); };
    replayCase.current = [](GameApp& app) { return app.balloonBoard; };
    replayCase.shots = [](const BalloonBoard& board) { return std::pair{board.shotsFired, board.shotsMissed}; };
    // Shared so that all copies of the move lambda update one last aim point.
    auto aim = std::make_shared<std::pair<int, int>>(400, 300);
    replayCase.move = [aim, shotLimit](BalloonBoard& board, GameDriver&, const std::function<void(int, int)>& click) {
        // Past the limit the player stops clicking, and the board must then end on its own within
        // the update limit.
        if (board.shotsFired >= shotLimit)
            return;
        if (const std::optional<AimPoint> point = NearestShootableBalloon(board, aim->first, aim->second)) {
            *aim = {point->x, point->y};
            click(point->x, point->y);
        }
    };
    return replayCase;
}

TEST_F(BoardReplayTest, BalloonLevel)
{
    ReplayCase<BalloonBoard> replayCase = BalloonCase(12);
    replayCase.open = [](GameApp& app) {
        app.levelSeconds[0] = 8;
        app.targetsPerSecond[0] = 2.0f;
        return app.balloonBoard = BalloonBoard::Open(&app, false, 0, false, 0);
    };
    RecordAndReplay(replayCase, ReplayEnd{3, 170, 12, 0, 2080, 234, 1, 3, false, false, 0x819f7c45, 0x6d97357b});
}

TEST_F(BoardReplayTest, BalloonEndless)
{
    ReplayCase<BalloonBoard> replayCase = BalloonCase(20);
    replayCase.open = [](GameApp& app) { return app.balloonBoard = BalloonBoard::Open(&app, false, -1, true, 2); };
    RecordAndReplay(replayCase, ReplayEnd{2, 650, 20, 0, 3884, 0, 0, 3, false, true, 0xac853de, 0x6d97357b});
}

}  // namespace
}  // namespace Vorn::Testing
