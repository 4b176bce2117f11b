/*
 * Setup steps each board runs alike: clearing every sign, picking the endless spawn curve for the
 * difficulty, and showing the next hiscore to beat.
 */
#include "game/kit/BoardSetUp.h"

#include "game/kit/BoardHud.h"
#include "game/kit/KitHost.h"
#include "game/kit/MainBoard.h"

namespace Vorn {

namespace BoardSetUp {

void ClearSigns(MainBoard& board)
{
    board.readyBanner.active = board.readyBanner.done = false;
    for (GoalBanner* banner : {&board.goalBanner, &board.expertBanner, &board.maxBanner, &board.hiscoreBanner})
        banner->active = banner->done = false;
    board.trophyNotice.active = board.trophyNotice.done = false;
    board.result.Reset();
}

void SetEndlessIntervalCurve(MainBoard& board, const IntervalCurves& curves)
{
    const int difficulty = board.endlessDifficulty;
    // Difficulty 0 and 1 pick their own rows, and any other value picks the third.
    const float(&points)[3] = curves[difficulty == 0 ? 0 : (difficulty == 1 ? 1 : 2)];
    board.endlessIntervalCurve.SetStart(points[0]);
    board.endlessIntervalCurve.SetControl(points[1]);
    board.endlessIntervalCurve.SetEnd(points[2]);
}

void ShowNextEndlessHiscore(MainBoard& board, int table)
{
    KitHost* const host = board.host;
    // The host finds the rank of the next hiscore above the board's score, and its score and name
    // are passed to the frame.
    const int rank = host->KitFindNextHiscore(table, board.score);
    board.hud->SetNextHiscore(board.score, host->KitHiscoreScore(rank, table), host->KitHiscoreName(table, rank));
}

}  // namespace BoardSetUp

}  // namespace Vorn
