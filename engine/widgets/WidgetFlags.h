#pragma once

namespace Vorn {

// Bits that select what the update, draw and mouse walks do for a container and its subtree.
namespace WidgetFlags {
constexpr int UPDATE = 0x1;              // Update (and UpdateFraction) run
constexpr int UPDATE_MARKS_DIRTY = 0x2;  // the update walk marks the container dirty every frame
constexpr int DRAW = 0x4;                // Draw runs
constexpr int CLIP = 0x8;                // drawing is clipped to the container's rectangle
constexpr int ALLOW_MOUSE = 0x10;        // the widget can be found under the mouse
constexpr int ALLOW_FOCUS = 0x20;        // the widget may keep keyboard focus when a modal layer is added
}  // namespace WidgetFlags

// A change of walk flags: (flags | addFlags) & ~removeFlags.
struct FlagsMod {
    int addFlags = 0;
    int removeFlags = 0;

    FlagsMod() = default;
    FlagsMod(int add, int remove) : addFlags(add), removeFlags(remove) {}

    int Apply(int flags) const { return (flags | addFlags) & ~removeFlags; }
};

// The flag masks one walk carries; shared by the whole walk and passed by pointer.
struct ModalFlags {
    int aboveModalFlags = 0;
    int belowModalFlags = 0;
    bool atOrAboveModal = false;

    int GetActiveFlags() const { return atOrAboveModal ? aboveModalFlags : belowModalFlags; }
};

struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr Insets() = default;
    constexpr Insets(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
};

}  // namespace Vorn
