/*
 * Defines the auto-shoot tutorial page the frames share, whose text carries inline colour markup,
 * and the box test and twice-shown marks the frames use for their help spots.
 */
#include "game/kit/FrameHelp.h"

#include "game/catalogue/Catalogue.h"

namespace Vorn {

const TutorialPage FrameHelp::kAutoShootHelp{
    MARK_NONE, L"Auto Shoot", &IMAGE_TUT_AUTO_SHOOT,
    L"Collect tokens to win the ^40ff40^auto shooter^oldclr^ and the ^40ff40^super shooter^oldclr^ in the "
    L"rezuzodu rerezo contest. Activate them by pressing and ^40ff40^holding down your left mouse "
    L"button.^oldclr^"};

bool FrameHelp::InBox(int x, int y, int left, int right, int top, int bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool FrameHelp::TakeTwiceShown(int& flags, int firstMark, int secondMark)
{
    if ((flags & secondMark) != 0)
        return false;
    // Example: flags 0 gets the first mark and true; the next call adds the second mark and true;
    // any later call returns false.
    flags |= (flags & firstMark) != 0 ? secondMark : firstMark;
    return true;
}

}  // namespace Vorn
