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
    // Uniform integer in [lo, hi], both included (lo <= hi).
    static int Range(int lo, int hi);
    // Uniform float in [0, 1], both included.
    static float Value01();
    // Uniform double in [lo, hi).
    static double Uniform(double lo, double hi);
    // Four bytes from a cryptographic source read as an int (deterministic once seeded).
    static int32_t CryptoSeed();
    // Raw 64-bit draw from the shared generator.
    static uint64_t Next();
};

}  // namespace quox
