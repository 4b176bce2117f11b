#pragma once
// The helpers the balloon board's source files share: the boards' own (sounds, drawing that passes over
// a missing picture) with the application they are called with.

#include "game/app/GameApp.h"
#include "game/kit/BoardSupport.h"

namespace Vorn::BalloonBoardSupport {

using namespace BoardSupport;

}  // namespace Vorn::BalloonBoardSupport
