#pragma once
// The static hit masks of the balloon game's targets: built once after loading, freed at shutdown.
// Building again frees what an earlier build left.

#include "game/kit/HitMask.h"

namespace Vorn {

inline void FreeBalloonGameMask(HitMask** mask)
{
    HitMask::Delete(*mask);
}

// The whole image, every non-zero byte made 255.
inline void BuildBalloonGameMask(HitMask** mask, Image* source)
{
    FreeBalloonGameMask(mask);
    *mask = HitMask::MakeFrom(source);
}

// Cel column 0 of the image, byte values kept.
inline void BuildBalloonGameCelMask(HitMask** mask, Image* source)
{
    FreeBalloonGameMask(mask);
    *mask = new HitMask();
    HitMask::CreateFromCel(*mask, source, 0);
}

}  // namespace Vorn
