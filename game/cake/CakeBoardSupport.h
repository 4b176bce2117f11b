#pragma once
// The helpers the cake board's source files share: the boards' own (sounds, drawing that passes over a
// missing picture) with the application they are called with.

#include "game/app/GameApp.h"
#include "game/kit/BoardSupport.h"

namespace Vorn::CakeBoardSupport {

using namespace BoardSupport;

}  // namespace Vorn::CakeBoardSupport
