#pragma once
// A screen keeps its pop-ups in a fixed ring and reuses the oldest; only those still showing are
// stepped, sparkled and drawn.

#include <cstddef>

#include "game/kit/ScorePopup.h"

namespace Vorn {

template <std::size_t N, typename Visit>
void ForEachLivePopup(ScorePopup (&popups)[N], Visit visit)
{
    for (ScorePopup& popup : popups) {
        if (!popup.done)
            visit(popup);
    }
}

}  // namespace Vorn
