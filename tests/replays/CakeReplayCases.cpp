/*
 * Builds the cake board's replay case and checks one level run and one endless run against fixed
 * end states. Moves are left to CakeAimerStep until the throw limit is reached. The fixture keeps
 * a CakeLevelFolder so a test can write its own level file before opening the board.
 */
#include "cakeboard/CakeBoardTestSupport.h"
#include "replays/ReplayKit.h"

namespace Vorn::Testing {
namespace {

// The cake board's aimer, up to a number of throws.
ReplayCase<CakeBoard> CakeCase(int throwLimit)
{
    ReplayCase<CakeBoard> replayCase;
    replayCase.current = [](GameApp& app) { return app.cakeBoard; };
    replayCase.shots = [](const CakeBoard& board) { return std::pair{board.cakesThrown, board.cakesMissed}; };
    replayCase.move = [throwLimit](CakeBoard& board, GameDriver& game, const std::function<void(int, int)>& click) {
        if (board.cakesThrown < throwLimit)
            CakeAimerStep(board, game, click);
    };
    return replayCase;
}

class CakeReplayTest : public BoardReplayTest {
protected:
    CakeLevelFolder mFolder;
};

// A level of the test's own: a short wall with doors and buckets, which the aimer wins.
TEST_F(CakeReplayTest, CakeLevel)
{
    // Level 12 is written first, and the fresh test player starts with 12 completed levels.
    mFolder.Write(12, ShortDoorAndBucketWall().Encode());
    ReplayCase<CakeBoard> replayCase = CakeCase(1000);
    replayCase.completedLevels = 12;
    replayCase.open = [this](GameApp& app) {
        // The board is opened inside mFolder.Within, around the call that reads level 12.
        return app.cakeBoard = mFolder.Within([&] { return CakeBoard::Open(&app, false, 12, false, 1); });
    };
    RecordAndReplay(replayCase, ReplayEnd{3, 1920, 9, 0, 4954, 2695, 13, 3, false, false, 0xf82b8173, 0x6d97357b});
}

TEST_F(CakeReplayTest, CakeEndless)
{
    ReplayCase<CakeBoard> replayCase = CakeCase(20);
    replayCase.completedLevels = 8;
    replayCase.open = [](GameApp& app) { return app.cakeBoard = CakeBoard::Open(&app, false, -1, true, 2); };
    RecordAndReplay(replayCase, ReplayEnd{2, 2150, 20, 0, 9348, 0, 8, 3, false, true, 0xc0bf617c, 0x6d97357b});
}

}  // namespace
}  // namespace Vorn::Testing
