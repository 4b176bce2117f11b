#pragma once

namespace Vorn {

class Pickup;

// Told once by a pickup made with this listener, when its fade-in passes one half.
class BonusListener {
public:
    virtual ~BonusListener() = default;
    virtual void OnBonusAppeared(Pickup*) {}
};

} // namespace Vorn
