#include "zunumber.h"

#include <algorithm>
#include <cmath>

namespace ZuNumber {

bool inRange(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

bool toInt(double value, int *out, double limit)
{
    // Every int is exact in a double, so these two bounds are exact as well.
    constexpr double kIntMax = 2147483647.0;
    constexpr double kIntMin = -2147483648.0;
    if (!inRange(value, limit) || value >= kIntMax + 1.0 || value <= kIntMin - 1.0)
        return false;
    *out = int(value);
    return true;
}

bool toInt64(double value, qint64 *out, qint64 minimum, qint64 maximum)
{
    // Bounds within 2^53 are exact in a double, so the comparisons are too.
    const double low = double(std::max(minimum, -kMaxExactInteger));
    const double high = double(std::min(maximum, kMaxExactInteger));
    if (!std::isfinite(value))
        return false;
    const double whole = std::trunc(value);
    if (whole < low || whole > high)
        return false;
    *out = qint64(whole);
    return true;
}

} // namespace ZuNumber
