#include "zunumber.h"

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

} // namespace ZuNumber
