#pragma once
// The helpers the cake wall's objects share: the boards' own drawing helpers, and sounds through the
// running application's player (silent without an application).

#include "game/app/GameApp.h"
#include "game/kit/BoardSupport.h"

namespace Vorn::CakeWall {

// The drawing helpers as they are; the sounds below go through the running application instead.
using namespace BoardSupport;

// Panned by where the source is on the screen: -400 at the left edge, 400 at the right.
inline void PlayPanned(int soundId, float screenX, int minGap) { BoardSupport::PlayPanned(gGameApp, soundId, screenX, minGap); }
inline void Play(int soundId, int minGap) { BoardSupport::Play(gGameApp, soundId, minGap); }

}  // namespace Vorn::CakeWall
