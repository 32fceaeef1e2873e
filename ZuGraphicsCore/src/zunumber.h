#pragma once
// The one gate for numbers that come from outside (room actions, snapshot records, board files, SVG
// paths) on their way to a board: a double that is not finite, or lies beyond the limit, has no place on
// a board, and converting it to int would be undefined. Thread-safe, no state.

#include "zugraphicscore_global.h"

namespace ZuNumber {

// 2^24: far beyond any board position, size or stroke width (a tall vertical board of a hundred pages
// stays under 2^18), and small enough that our own sums and products with it stay inside int.
constexpr double kMaxCoordinate = 16777216.0;

// True when value is finite and its magnitude is at most limit.
ZUGRAPHICSCORE_EXPORT bool inRange(double value, double limit = kMaxCoordinate);

// inRange, then value truncated toward zero into *out (left alone on false). A limit beyond int's range
// is cut to it.
ZUGRAPHICSCORE_EXPORT bool toInt(double value, int *out, double limit = kMaxCoordinate);

} // namespace ZuNumber
