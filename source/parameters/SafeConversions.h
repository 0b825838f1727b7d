#pragma once

#include <cmath>
#include <limits>

namespace px3
{
// Truncation toward zero, as a plain (int) cast, but defined for every float a host or a
// unit may send: NaN gives 0 and values beyond int's range stop at its ends.
inline int truncateToInt (float value) noexcept
{
    if (std::isnan (value))
        return 0;

    constexpr auto lowest = (float) std::numeric_limits<int>::min();
    constexpr auto highest = 2147483520.0f; // the largest float below 2^31

    if (value <= lowest)  return std::numeric_limits<int>::min();
    if (value >= highest) return (int) highest;
    return (int) value;
}
} // namespace px3
