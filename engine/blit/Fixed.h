#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vorn::Blit {

// Conversions toward zero. Values beyond the target range (which no valid drawing produces) saturate
// instead of being undefined behaviour; in range they equal a plain cast.
inline int TruncToInt(double v)
{
    if (!(v > -2147483649.0))
        return std::isnan(v) ? 0 : std::numeric_limits<int>::min();
    if (!(v < 2147483648.0))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

inline std::int64_t TruncToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    if (v >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v);
}

}  // namespace Vorn::Blit
