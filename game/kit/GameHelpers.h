#pragma once
// Small helpers several screens share: score text, the counter that runs toward its target, the
// rotation of the rotated hit tests and the two-level glow pulse of the dialogs.

#include <cmath>

namespace Vorn {

// Whether the level closes one of the six areas of the map.
inline bool IsLastLevelOfAnArea(int level)
{
    return level == 7 || level == 16 || level == 30 || level == 44 || level == 57 || level == 73;
}

// pi / 180 as the float the rotated tests multiply degrees with.
constexpr float DEGREES_TO_RADIANS = 0.0174532905221f;

// Truncation toward zero that stays defined for values beyond the int range.
inline int TruncateToInt(float v)
{
    constexpr float LIMIT = 1.0e9f;
    if (!(v > -LIMIT))
        return v < 0.0f ? -static_cast<int>(LIMIT) : 0;
    if (v > LIMIT)
        return static_cast<int>(LIMIT);
    return static_cast<int>(v);
}

// The offset (dx, dy) turned by radians, each coordinate truncated toward zero.
struct RotatedOffset {
    int x;
    int y;
    RotatedOffset(int dx, int dy, float radians)
    {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        const float fx = static_cast<float>(dx);
        const float fy = static_cast<float>(dy);
        x = TruncateToInt(fx * c - fy * s);
        y = TruncateToInt(fy * c + fx * s);
    }
};

// The decimal text with a comma before every group of three digits ("1,234,567"), terminated; out
// needs room for 16 characters.
void FormatNumberWithCommas(char* out, int value);

// The next value a counter shows on its way to target: it never passes the target and slows down as
// it gets near.
int StepCounterToward(int current, int target);

// Whether (x, y) lies in the width x height rectangle centred at (centreX, centreY) and turned by
// radians.
bool PointInRotatedRect(int centreX, int centreY, int height, int width, int x, int y, float radians);

// The glow of an item that brightens and darkens in turn: level moves by step and bounces off -255
// and 255, where the step changes sign.
inline void BounceGlow(int& level, int& step)
{
    level += step;
    if (level >= 255) {
        level = 255;
        step = -step;
    } else if (level <= -255) {
        level = -255;
        step = -step;
    }
}

// Two parts that glow in turn while on: the first lights for 20 ticks, then they change over every 40.
// Owners start it zeroed.
struct GlowPulse {
    bool firstOn = false;
    bool secondOn = false;
    int firstLevel = 0;   // 0..255
    int secondLevel = 0;  // 0..255
    int timer = 0;        // ticks until the parts change over

    void Update(bool on);
};

}  // namespace Vorn
