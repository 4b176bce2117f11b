#pragma once
// The profile's once-only marks that every board uses (indexes into its once-only flags): the first
// showing of the tokens, slot machine, speed bonus and ticket tutorials and of the auto shooter.

namespace Vorn {

enum SharedTutorialMark : int {
    MARK_NONE = 0,
    MARK_TOKENS = 23,
    MARK_SLOT_MACHINE = 24,
    MARK_SPEED_BLATZER = 25,
    MARK_TICKETS = 35,
    MARK_AUTO_SHOOT = 36,
};

}  // namespace Vorn
