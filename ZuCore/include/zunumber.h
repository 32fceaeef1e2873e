#pragma once
// The one gate for numbers that come from outside (room actions, snapshot records, board files, SVG paths,
// the platform's sizes, ids and times): a double that is not finite, or lies beyond the limit, has no
// place in the program, and converting it to an integer would be undefined. Thread-safe, no state.

#include "zucore_global.h"

namespace ZuNumber {

// 2^24: far beyond any board position, size or stroke width (a tall vertical board of a hundred pages
// stays under 2^18), and small enough that our own sums and products with it stay inside int.
constexpr double kMaxCoordinate = 16777216.0;

// 2^53: the largest range in which a double (a JSON number) still holds every whole number; sizes in
// bytes, ids and times in milliseconds from outside stay inside it.
constexpr qint64 kMaxExactInteger = qint64(1) << 53;

// True when value is finite and its magnitude is at most limit.
ZUCORE_EXPORT bool inRange(double value, double limit = kMaxCoordinate);

// inRange, then value truncated toward zero into *out (left alone on false). A limit beyond int's range
// is cut to it.
ZUCORE_EXPORT bool toInt(double value, int *out, double limit = kMaxCoordinate);

// value truncated toward zero into *out when it is finite and the result lies within [minimum, maximum]
// (left alone on false). Bounds beyond +-2^53 are cut to it.
ZUCORE_EXPORT bool toInt64(double value, qint64 *out, qint64 minimum = -kMaxExactInteger,
    qint64 maximum = kMaxExactInteger);

} // namespace ZuNumber
