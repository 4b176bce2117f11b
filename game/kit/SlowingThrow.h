#pragma once
// How a pop throws its pieces and puffs: off at (vx, vy), slowing to a tenth of that.

#include "game/kit/Particles.h"

namespace Vorn {

inline void ThrowSlowing(MovingFadingParticle& particle, float vx, float vy)
{
    particle.SetVelocity(vx, vy);
    particle.SetEndVelocity(vx / 10.0f, vy / 10.0f);
    particle.SetVelocityBlendRate(0.04f);
}

}  // namespace Vorn
