#pragma once

// The replay tests record a run in one game and play it back in another, in a test program that may
// have run other games before: what the game keeps for the whole program must then stand where a
// freshly started program has it, or the playback takes another course than the recording.

#include "driver/GameDriver.h"
#include "engine/util/CRand.h"
#include "game/app/TextBalloon.h"

namespace Vorn::Testing {

// Starts the game as a freshly started program and runs it to its main menu: the C runtime's generator
// at its first state (the application draws its default top scores from it before it seeds it), and
// the typing tick that every speech balloon shares at its first phase. False when the menu did not come.
inline bool StartAsAFreshProgram(GameDriver& game)
{
    CRandSeed(1);
    game.Start();
    if (!game.RunToMainMenu())
        return false;
    // The shared phase shows only in typing: a balloon types a character on the tick that brings the
    // phase back to its first state. (Made once the game has loaded its pictures.)
    TextBalloon probe(0, false);
    probe.AddPage(L"..");
    for (int tick = 0; tick < 1000 && probe.GetTyped() == 0; ++tick)
        probe.Update();
    return probe.GetTyped() != 0;
}

}  // namespace Vorn::Testing
