#pragma once
// The help a board's frame shows when the player clicks one of its spots: the boxes of the spots, the
// marks of a help shown twice, and the auto-shoot help that all boards share.

#include "game/kit/TutorialMarks.h"

namespace Vorn {

namespace FrameHelp {

// Whether (x, y) lies in the box, its edges included.
bool InBox(int x, int y, int left, int right, int top, int bottom);
// A help shown twice: the first showing sets the lower mark, the second the upper one; false, with the
// flags left alone, once both showings are done.
bool TakeTwiceShown(int& flags, int firstMark, int secondMark);
// The help of the auto-shoot spots, shown to a player this many times at the most.
constexpr int kAutoShootShowings = 4;
extern const TutorialPage kAutoShootHelp;

}  // namespace FrameHelp

}  // namespace Vorn
