#pragma once
// The combat values a hero or an enemy is set up with.

#include <cstdint>

namespace quox {

struct UnitConfig {
    int64_t Attack = 0;  // damage of one hit before the critical roll
    int64_t Health = 0;  // full health
    int Critical = 0;    // critical chance, percent
};

}  // namespace quox
