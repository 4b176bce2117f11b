#pragma once
// What a board takes over from the player's profile when a level starts.

#include "game/kit/KitHost.h"
#include "game/kit/MainBoard.h"

namespace Vorn {

// The score, lives and tokens the level starts with, shown as they stand.
inline void TakeProfileCounters(MainBoard& board, KitProfile& profile)
{
    board.score = board.displayedScore = profile.Score();
    board.lives = profile.Lives();
    board.tokens = board.displayedTokens = profile.Tokens();
}

// The shooter a level starts in: 2 the super (multi aim) shooter while any of it is left, else 1 the auto
// shooter while any of that is left, else 0.
inline int StartingShooterMode(int superStock, int autoStock)
{
    return superStock > 0 ? 2 : (autoStock > 0 ? 1 : 0);
}

}  // namespace Vorn
