#pragma once
// The helpers the cake wall's objects share: the boards' own drawing helpers, and sounds through the
// running application's player (silent without an application).

#include "game/app/GameApp.h"
#include "game/kit/BoardSupport.h"

namespace Vorn::CakeWall {

using BoardSupport::CelHeight;
using BoardSupport::CelWidth;
using BoardSupport::DrawCel;
using BoardSupport::DrawImage;
using BoardSupport::Height;
using BoardSupport::Width;

// Panned by where the source is on the screen: -400 at the left edge, 400 at the right.
inline void PlayPanned(int soundId, float screenX, int minGap) { BoardSupport::PlayPanned(gGameApp, soundId, screenX, minGap); }
inline void Play(int soundId, int minGap) { BoardSupport::Play(gGameApp, soundId, minGap); }

}  // namespace Vorn::CakeWall
