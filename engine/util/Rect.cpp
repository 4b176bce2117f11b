#include "engine/util/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Vorn {

Rect Rect::Intersection(const Rect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    if (right - left < 0 || bottom - top < 0) {
        return Rect(0, 0, 0, 0);
    }
    return Rect(left, top, right - left, bottom - top);
}

RectD RectD::Intersection(const RectD& other) const {
    const double left = std::max(x, other.x);
    const double top = std::max(y, other.y);
    const double right = std::min(x + width, other.x + other.width);
    const double bottom = std::min(y + height, other.y + other.height);
    if (right - left < 0 || bottom - top < 0) {
        return RectD(0, 0, 0, 0);
    }
    return RectD(left, top, right - left, bottom - top);
}

void Ratio::Set(int n, int d) {
    // Euclid with the C remainder, so signs follow the truncating division. Done in 64 bits because
    // INT_MIN % -1 and INT_MIN / -1 overflow an int.
    int64_t a = n;
    int64_t b = d;
    while (b != 0) {
        const int64_t rest = a % b;
        a = b;
        b = rest;
    }
    if (a == 0) {
        // Both zero: there is no ratio to reduce, and dividing would fault.
        numerator = 0;
        denominator = 0;
        return;
    }
    numerator = static_cast<int>(n / a);
    denominator = static_cast<int>(d / a);
}

} // namespace Vorn
