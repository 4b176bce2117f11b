#pragma once
// The boards the application opens, by the game kind of their levels (0 balloon, 1 cake, 2 circus, as the
// level table's game column says). A new board is one more line in the table of BoardTable.cpp.

namespace Vorn {

class GameApp;
class MainBoard;

// Opens a board of that kind as the board's own Open does and stores it in the application's slot of
// that kind: null there when the level file is refused (the player has been told why). Null, and no
// slot touched, for a kind that has no board.
MainBoard* OpenBoardOfKind(GameApp* app, int gameKind, bool replay, int level, bool endless, int endlessDifficulty);

}  // namespace Vorn
