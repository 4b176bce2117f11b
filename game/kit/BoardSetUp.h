#pragma once
// What every board sets up alike when a level or an endless game starts: the frame's signs cleared,
// and for the endless game the curve of its spawn interval for the difficulty and the frame's first
// hiscore still to pass.

namespace Vorn {

class MainBoard;

namespace BoardSetUp {

// The spawn interval's start, control and end in seconds, for each difficulty (0, 1, 2 and above).
using IntervalCurves = float[3][3];

// The ready, goal, expert, max and hiscore banners, the trophy notice and the result taken down.
void ClearSigns(MainBoard& board);

// The board's endless interval curve for its difficulty.
void SetEndlessIntervalCurve(MainBoard& board, const IntervalCurves& curves);

// The frame shows the next hiscore of the endless table the board's score has yet to pass.
void ShowNextEndlessHiscore(MainBoard& board, int table);

}  // namespace BoardSetUp

}  // namespace Vorn
