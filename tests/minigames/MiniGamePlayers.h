#pragma once

// The test players of the three mini games: what each would do next, read from the game as a player
// sees it. The mini-game tests and the replays play with them.

#include "game/minigames/BalloonMiniGame.h"
#include "game/minigames/CakeMiniGame.h"
#include "game/minigames/CircusMiniGame.h"

namespace Vorn::Testing {

// The balloon game: the apex of the arc that pops the most balloons where they hang now.
struct Apex {
    int x = 0;
    int y = 0;
    int hits = 0;
};
// Balloons the arc through that apex meets as the cannon fires it; 0 when the cannon refuses the apex.
int BalloonsOnArc(const BalloonMiniGame& game, int apexX, int apexY);
Apex BestApex(const BalloonMiniGame& game);
bool AllRisen(const BalloonMiniGame& game);
// A shot may go: nothing in flight, balls left, balloons up.
bool ReadyToShoot(const BalloonMiniGame& game);

// The cake game: an hourglass or a bomb first, else the largest group of three or more settled
// candies; size 0 when there is nothing worth a click.
struct CakePick {
    int c = 0;
    int r = 0;
    int size = 0;
};
CakePick ChooseCakeClick(const CakeMiniGame& game);

// The circus game: the aim whose clown makes the largest group of its kind, higher rows first among
// equals.
struct Shot {
    float x = 400.0f;
    float y = 300.0f;
    int group = -1;
    int row = 99;
};
// Where a clown fired at the point comes to rest.
bool RestingCell(const CircusMiniGame& game, float aimX, float aimY, int kind, int& row, int& col);
Shot BestShot(CircusMiniGame& game);
bool ReadyToFire(const CircusMiniGame& game);

}  // namespace Vorn::Testing
