#pragma once
// The balloon game's sounds go through the application's sound player; without an application (the
// tests, a tool) they are silent.

#include "game/app/GameApp.h"
#include "game/kit/GameHelpers.h"
#include "game/kit/SoundPlayer.h"

namespace Vorn {

inline SoundPlayer* BalloonSoundPlayer()
{
    return gGameApp != nullptr ? gGameApp->soundPlayer : nullptr;
}

inline void PlayBalloonSound(int soundId, int minGap)
{
    if (SoundPlayer* const player = BalloonSoundPlayer())
        player->Play(soundId, minGap);
}

// Panned by where the source is on the screen: -400 at the left edge, 400 at the right.
inline void PlayBalloonSoundAt(int soundId, float sourceX, int minGap)
{
    if (SoundPlayer* const player = BalloonSoundPlayer())
        player->PlayPanned(soundId, TruncateToInt(sourceX) - 400, minGap);
}

inline void QueueCandyFlossSound()
{
    if (SoundPlayer* const player = BalloonSoundPlayer())
        player->PlayCandyFlossDelayed();
}

}  // namespace Vorn
