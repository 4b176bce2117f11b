/*
 * Builds the circus board's replay case and checks one level run and one endless run against fixed
 * end states. Its move clicks the punchable clown nearest its previous click, starting at (400,
 * 300), until the punch limit is reached. Both tests start the fresh player with 17 completed
 * levels.
 */
#include "circusboard/CircusBoardTestSupport.h"
#include "replays/ReplayKit.h"

#include <memory>

namespace Vorn::Testing {
namespace {

// The circus board's puncher, punching the clown nearest to its last punch up to a number of punches.
ReplayCase<CircusBoard> CircusCase(int punchLimit)
{
    ReplayCase<CircusBoard> replayCase;
    replayCase.current = [](GameApp& app) { return app.circusBoard; };
    replayCase.shots = [](const CircusBoard& board) { return std::pair{board.punches, board.misses}; };
    // Shared so that every copy of the move lambda updates the same last punch point.
    auto aim = std::make_shared<std::pair<int, int>>(400, 300);
    replayCase.move = [aim, punchLimit](CircusBoard& board, GameDriver&, const std::function<void(int, int)>& click) {
        if (board.punches >= punchLimit)
            return;
        if (const std::optional<PunchPoint> point = NearestPunchableClown(board, aim->first, aim->second)) {
            *aim = {point->x, point->y};
            click(point->x, point->y);
        }
    };
    return replayCase;
}

TEST_F(BoardReplayTest, CircusLevel)
{
    ReplayCase<CircusBoard> replayCase = CircusCase(1000);
    replayCase.completedLevels = 17;
    replayCase.open = [](GameApp& app) {
        // Level 17's time is set before Open so the board is built with it. Changing it moves the
        // expected end state.
        app.levelSeconds[17] = 20;
        return app.circusBoard = CircusBoard::Open(&app, false, 17, false, 0);
    };
    RecordAndReplay(replayCase, ReplayEnd{3, 470, 10, 0, 4661, 705, 18, 3, false, false, 0x984e960d, 0x6d97357b});
}

TEST_F(BoardReplayTest, CircusEndless)
{
    ReplayCase<CircusBoard> replayCase = CircusCase(20);
    replayCase.completedLevels = 17;
    replayCase.open = [](GameApp& app) { return app.circusBoard = CircusBoard::Open(&app, false, -1, true, 2); };
    RecordAndReplay(replayCase, ReplayEnd{2, 2820, 20, 0, 10236, 0, 17, 3, false, true, 0x2ac0c32f, 0x6d97357b});
}

}  // namespace
}  // namespace Vorn::Testing
