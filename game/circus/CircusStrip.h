#pragma once
// The circus board's interface strip along the bottom of the screen: where its star slots and life
// hearts sit, the glove carousel's turning and its icons' sizes and fading, and the regions behind
// which the strip's help pop-ups wait.

namespace Vorn {

struct StripPoint {
    int x;
    int y;
};

constexpr int kCircusStarSlots = 3;
constexpr int kCircusHeartSlots = 5;

// Star slots relative to the strip's top-left corner.
constexpr StripPoint kCircusStarSlotPoints[kCircusStarSlots] = {{59, 100}, {49, 74}, {61, 48}};

constexpr float kCarouselSmallScale = 0.75f;

// One hundredth of a turn toward the target the shorter way round a circle of circumference 1,
// staying in [0, 1) and stopping on the target instead of passing it.
float TurnCarouselToward(float angle, float target);

// One hundredth nearer the target, stopping on it.
float StepIconScale(float scale, float target);

// How opaque a carousel icon is drawn: a shrunk icon fades, an empty large or golden stock more.
int CarouselIconAlpha(float scale, bool emptyStock);

// The help pop-ups behind the strip.
enum StripHelp : int {
    STRIP_HELP_NONE = 0,
    STRIP_HELP_GLOVES,
    STRIP_HELP_POWER_PUNCH,
    STRIP_HELP_AUTO_SHOOT,
};

// The help region of a press at that screen point, if any.
int StripHelpAt(int x, int y);

}  // namespace Vorn
