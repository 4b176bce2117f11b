#pragma once
// The boards the application opens, by the game kind of their levels (0 balloon, 1 cake, 2 circus, as the
// level table's game column says). The application reaches the boards only through this table; a new
// board is one more line in the table of BoardTable.cpp. The screens the park map opens beside the boards,
// the three mini games and the prize contest, have a table of their own below.

namespace Vorn {

class GameApp;
class MainBoard;
class Widget;

constexpr int kBoardKindCount = 3;

// Opens a board of that kind as the board's own Open does and stores it in the application's slot of
// that kind: null there when the level file is refused (the player has been told why). Null, and no
// slot touched, for a kind that has no board.
MainBoard* OpenBoardOfKind(GameApp* app, int gameKind, bool replay, int level, bool endless, int endlessDifficulty);

// The board in the application's slot of that kind; null when the slot is empty or there is no such kind.
MainBoard* BoardOfKind(const GameApp* app, int gameKind);
// Empties the application's slot of that kind; the board itself is left alone.
void ClearBoardSlot(GameApp* app, int gameKind);

// The hit masks and the shared animation of the boards and their targets, made from the pictures, and
// freed again (the animation stays).
void CreateBoardStatics();
void FreeBoardStatics();

// The boards whose looks depend on the display follow it into or out of 3D.
void AdaptBoardsToDisplay(GameApp* app);

// ---- the mini games and the contest ----
// The mini games by their game kind (0 balloon, 1 cake, 2 circus), the contest after them.
constexpr int kMiniGameCount = 3;
constexpr int kContestScreen = kMiniGameCount;
constexpr int kParkScreenCount = kMiniGameCount + 1;

// The screen in the application's slot of that one; null when the slot is empty or there is no such one.
Widget* ParkScreenOf(const GameApp* app, int which);
// Empties the application's slot of that one; the screen itself is left alone.
void ClearParkScreenSlot(GameApp* app, int which);
// The screen in the slot, if any, paused as the window loses the focus, or resumed (after a focus loss,
// with the wait that follows one).
void PauseParkScreen(const GameApp* app, int which);
void ResumeParkScreen(const GameApp* app, int which, bool afterFocusLoss);

}  // namespace Vorn
