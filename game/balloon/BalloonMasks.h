#pragma once
// The static hit masks of the balloon game's targets: built once after loading, freed at shutdown.
// Building again frees what an earlier build left.

#include "game/kit/HitMask.h"

namespace Vorn {

inline void FreeBalloonGameMask(HitMask** mask)
{
    if (*mask == nullptr)
        return;
    HitMask::Free(*mask);
    delete *mask;
    *mask = nullptr;
}

// The whole image, every non-zero byte made 255.
inline void BuildBalloonGameMask(HitMask** mask, Image* source)
{
    FreeBalloonGameMask(mask);
    *mask = new HitMask();
    HitMask::Create(*mask, source);
}

// Cel column 0 of the image, byte values kept.
inline void BuildBalloonGameCelMask(HitMask** mask, Image* source)
{
    FreeBalloonGameMask(mask);
    *mask = new HitMask();
    HitMask::CreateFromCel(*mask, source, 0);
}

}  // namespace Vorn
