#pragma once
// The helpers the circus floor's props and clowns share: the boards' own drawing helpers, sounds through
// the running application's player (silent without an application), and the floor's angles.

#include "game/app/GameApp.h"
#include "game/kit/BoardSupport.h"

namespace Vorn::CircusFloor {

using BoardSupport::CelHeight;
using BoardSupport::CelWidth;
using BoardSupport::DrawCel;
using BoardSupport::DrawImage;
using BoardSupport::Height;
using BoardSupport::Width;

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;
// Straight up on the screen, in radians (y points down).
constexpr float kUpRadians = 4.712389f;
constexpr float kRadiansToDegrees = 57.29578f;

// Panned by where the source is on the screen: -400 at the left edge, 400 at the right.
inline void PlayPanned(int soundId, float screenX, int minGap) { BoardSupport::PlayPanned(gGameApp, soundId, screenX, minGap); }
inline void Play(int soundId, int minGap) { BoardSupport::Play(gGameApp, soundId, minGap); }

}  // namespace Vorn::CircusFloor
