#pragma once
// Rounding and sign helpers on long and float values.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace quox {

class MyMath {
public:
    // v rounded up to a whole number.
    static int64_t CeilToLong(double v) { return static_cast<int64_t>(std::ceil(v)); }
    // The larger of a and b.
    static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
    // −1, 0 or 1 by the sign of v (0 for NaN).
    static float Normalize(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }
    // a + b held within the range of T: the sum stops at T's largest or smallest value
    // instead of wrapping round.
    template <class T>
    static T SaturatingAdd(T a, T b) {
        static_assert(std::is_integral_v<T>);
        T sum{};
        if (!__builtin_add_overflow(a, b, &sum))
            return sum;
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    // a − b held within the range of T, as SaturatingAdd.
    template <class T>
    static T SaturatingSub(T a, T b) {
        static_assert(std::is_integral_v<T>);
        T difference{};
        if (!__builtin_sub_overflow(a, b, &difference))
            return difference;
        return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
};

}  // namespace quox
