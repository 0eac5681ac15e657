#pragma once
// Rounding and sign helpers on long and float values.

#include <cmath>
#include <cstdint>

namespace quox {

class MyMath {
public:
    // v rounded up to a whole number.
    static int64_t CeilToLong(double v) { return static_cast<int64_t>(std::ceil(v)); }
    // The larger of a and b.
    static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
    // −1, 0 or 1 by the sign of v (0 for NaN).
    static float Normalize(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }
};

}  // namespace quox
