#pragma once
// Seedable random sources. Every draw of the game goes through Random so that a test or a
// scenario ("seed N") makes a run repeatable. Unseeded, the generator starts from the OS
// entropy source and CryptoSeed reads the OS cryptographic source.

#include <cstdint>

namespace quox {

class Random {
public:
    // Reseeds every source: the shared generator and the crypto-seed stream.
    static void Seed(uint64_t seed);
    // Back to OS entropy (the default).
    static void Unseed();
    // Uniform integer in [lo, hi], both included; lo when hi <= lo.
    static int Range(int lo, int hi);
    // Uniform float in [0, 1], both included.
    static float Value01();
    // Uniform double in [lo, hi), never hi itself; lo when hi <= lo.
    static double Uniform(double lo, double hi);
    // Four bytes from the OS cryptographic source read as an int; once seeded, the next value
    // of a stream of its own that Seed restarts.
    static int32_t CryptoSeed();
    // Raw 64-bit draw from the shared generator.
    static uint64_t Next();
};

}  // namespace quox
