// What sets the three mini games' frames apart, one row a game.

#include "game/catalogue/Catalogue.h"
#include "game/minigames/MiniGame.h"

namespace Vorn {

namespace {

// By MiniGameIndex.
constexpr MiniGameFrame kFrames[] = {
    // The Exit button slides out to the right.
    {kBalloonMiniGameIndex, "BalloonMiniGame", FetchBalloonMiniGameResources, 662, 547, false, 136.0f, 250, 182,
     {L"Vivured Urave",
      L"Fire the cannon with your ^40ff40^left mouse button!^oldclr^ Blast more than seven balloons with a single "
      L"shot to ^40ff40^obtain more ammunition.^oldclr^",
      &IMAGE_TUT_MINI_BALLOON, 0, 0}},
    // The Exit button slides out to the left.
    {kCakeMiniGameIndex, "CakeMiniGame", FetchCakeMiniGameResources, -3, 550, false, -128.0f, 300, 200,
     {L"Zavoz Oziv",
      L"Click on groups of ^40ff40^three or more similar candy pieces^oldclr^ to make them pop! You lose when the "
      L"time runs out, but you can pick up hour-\nglasses to get ten more seconds.",
      &IMAGE_TUT_CANDY_FALL, 8, 16}},
    // The Exit button stands at the right edge and slides out to the right.
    {kCircusMiniGameIndex, "CircusMiniGame", FetchCircusMiniGameResources, 803, 550, true, 128.0f, 250, 200,
     {L"Vezad Ezeroz",
      L"Aim and fire clowns with your ^40ff40^left mouse button^oldclr^ to make groups of ^40ff40^three or more "
      L"similar clowns^oldclr^ disappear. Get rid of all the clowns to finish the level.",
      &IMAGE_TUT_MINI_CIRCUS, 0, 0}},
};

}  // namespace

const MiniGameFrame& MiniGameFrameOf(int game) { return kFrames[game]; }

}  // namespace Vorn
