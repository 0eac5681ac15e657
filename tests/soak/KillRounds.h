#pragma once
// How many times the kill tests kill their process: a bounded number in the test suite, the
// full count when QUOX_KILL_LONG is set (QUOX_KILL_LONG=1 build/test-soak --gtest_filter='*Kill*').

#include <cstdlib>

namespace quox::soak_test {

inline int KillRounds(int suite, int full) {
    const char* longMode = std::getenv("QUOX_KILL_LONG");
    return longMode != nullptr && *longMode != '\0' && *longMode != '0' ? full : suite;
}

}  // namespace quox::soak_test
