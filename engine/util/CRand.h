#pragma once

namespace Vorn {

// The game's stand-in for the C runtime's rand()/srand(): the classic linear congruential step
// (state * 214013 + 2531011, 32-bit wrap) giving values 0..32767, so that recorded runs replay
// identically on every platform. The state starts at 1, as the runtime's does.
constexpr int CRAND_MAX = 32767;

void CRandSeed(unsigned seed);
int CRand();
// How many numbers CRand has given since the program started: a replay that draws one number more
// or less than its recording has gone another way, even where the score happens to agree.
unsigned long long CRandDraws();

} // namespace Vorn
