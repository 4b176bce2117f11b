#pragma once

namespace Vorn {

// Told when the closing screen wipe has covered the screen (the moment to swap screens) and when the
// opening wipe has finished.
class TransitionListener {
public:
    virtual ~TransitionListener() = default;
    virtual void OnTransitionCovered(int) {}
    virtual void OnTransitionFinished() {}
};

} // namespace Vorn
