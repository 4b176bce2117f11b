/*
 * Implements the number text, counter stepping, rotated rectangle test and glow pulse declared
 * with it. Only GlowPulse keeps state, in its own fields; the others work on the values passed in.
 */
#include "game/kit/GameHelpers.h"

#include <cstdio>
#include <algorithm>

namespace Vorn {

void FormatNumberWithCommas(char* out, int value)
{
    // Through long long so that the lowest int has a magnitude too.
    const long long signedValue = value;
    const unsigned long long magnitude =
        static_cast<unsigned long long>(signedValue < 0 ? -signedValue : signedValue);
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%llu", magnitude);

    char* write = out;
    if (value < 0)
        *write++ = '-';
    // Example: 1234567 has 7 digits, so the first group is 1 digit and commas go before digits 1
    // and 4, giving "1,234,567". A length divisible by three gets a full first group, so 123456
    // gives "123,456".
    const int firstGroup = length % 3 == 0 ? 3 : length % 3;
    for (int i = 0; i < length; ++i) {
        if (i >= firstGroup && (i - firstGroup) % 3 == 0)
            *write++ = ',';
        *write++ = digits[i];
    }
    *write = '\0';
}

int StepCounterToward(int current, int target)
{
    if (current == target)
        return current;
    const long long direction = target > current ? 1 : -1;
    long long distance = target > current ? static_cast<long long>(target) - current
                                          : static_cast<long long>(current) - target;
    // Example: from 0 toward 1000, the single step leaves 999. Then 10 and 100 are added because
    // 989 > 20 and 889 > 200, but 1000 is not; the result is 111. long long keeps the distance
    // from overflowing between extreme ints.
    long long shown = current;
    shown += direction;
    distance -= 1;
    // Each further step is ten times the last and taken only while ten times its threshold remains.
    for (long long step = 10; step <= 1000000; step *= 10) {
        if (distance > 2 * step) {
            shown += direction * step;
            distance -= step;
        }
    }
    return static_cast<int>(shown);
}

bool PointInRotatedRect(int centreX, int centreY, int height, int width, int x, int y, float radians)
{
    const RotatedOffset offset(x - centreX, y - centreY, radians);
    // Adding half the size moves the rectangle's centre to (width/2, height/2), so the test runs
    // against 0..width-1 and 0..height-1.
    const int ox = offset.x + width / 2;
    const int oy = offset.y + height / 2;
    return ox >= 0 && ox < width && oy >= 0 && oy < height;
}

namespace {

constexpr int GLOW_FIRST_SPELL = 20;
constexpr int GLOW_CHANGE_OVER = 40;
constexpr int GLOW_RISE = 16;
constexpr int GLOW_FALL = 8;
constexpr int GLOW_FULL = 255;

int FollowGlow(bool lit, int level)
{
    // Lit levels rise by 16 and stop at 255, so from 0 they are full in 16 ticks; unlit ones fall
    // by 8 and reach 0 in 32 ticks.
    if (lit)
        return level < GLOW_FULL ? std::min(level + GLOW_RISE, GLOW_FULL) : level;
    return level > 0 ? std::max(level - GLOW_FALL, 0) : level;
}

}  // namespace

void GlowPulse::Update(bool on)
{
    if (!on) {
        firstOn = false;
        secondOn = false;
    } else {
        // The first on tick lights the first part and sets the timer. Because the decrement
        // follows at once, the first changeover comes on the 20th on tick and then every 40.
        if (!firstOn && !secondOn) {
            firstOn = true;
            timer = GLOW_FIRST_SPELL;
        }
        if (--timer <= 0) {
            timer = GLOW_CHANGE_OVER;
            firstOn = !firstOn;
            secondOn = !secondOn;
        }
    }
    firstLevel = FollowGlow(firstOn, firstLevel);
    secondLevel = FollowGlow(secondOn, secondLevel);
}

}  // namespace Vorn
