#include "platform/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <cmath>
#include <mutex>
#include <random>

namespace quox {

namespace {

// Added to the seed of the crypto-seed stream so that it does not repeat the main stream.
constexpr uint64_t CryptoStreamSalt = 0x9E3779B97F4A7C15ull;

// Fills out from the OS cryptographic source; false when it cannot be read.
bool ReadOsRandom(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = getrandom(bytes + done, size - done, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

uint64_t OsSeed() {
    uint64_t seed = 0;
    if (!ReadOsRandom(&seed, sizeof seed)) {
        std::random_device device;
        seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
    return seed;
}

struct RandomState {
    std::mutex mutex;
    std::mt19937_64 generator{OsSeed()};
    bool seeded = false;
    std::mt19937_64 cryptoStream;
};

RandomState& State() {
    static RandomState state;
    return state;
}

// An unbiased integer in [0, span) (span > 0), by rejecting the short top slice of the range.
uint64_t Below(std::mt19937_64& generator, uint64_t span) {
    const uint64_t threshold = (0 - span) % span;
    for (;;) {
        const uint64_t x = generator();
        if (x >= threshold) {
            return x % span;
        }
    }
}

}  // namespace

void Random::Seed(uint64_t seed) {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    state.generator.seed(seed);
    state.cryptoStream.seed(seed + CryptoStreamSalt);
    state.seeded = true;
}

void Random::Unseed() {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    state.generator.seed(OsSeed());
    state.seeded = false;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    return static_cast<int>(static_cast<int64_t>(lo) +
                            static_cast<int64_t>(Below(state.generator, span)));
}

float Random::Value01() {
    // 2^24 + 1 equally likely steps of 2^-24, so both 0 and 1 can come out and every value
    // is exact in a float.
    constexpr uint64_t Steps = uint64_t{1} << 24;
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    return static_cast<float>(Below(state.generator, Steps + 1)) / static_cast<float>(Steps);
}

double Random::Uniform(double lo, double hi) {
    if (!(hi > lo)) {
        return lo;
    }
    uint64_t bits = 0;
    {
        RandomState& state = State();
        std::lock_guard lock(state.mutex);
        bits = state.generator();
    }
    const double unit = static_cast<double>(bits >> 11) * 0x1.0p-53;  // [0, 1)
    const double value = lo + unit * (hi - lo);
    // Rounding can land on hi itself; keep the upper end open.
    return value < hi ? value : std::nextafter(hi, lo);
}

int32_t Random::CryptoSeed() {
    uint32_t bits = 0;
    {
        RandomState& state = State();
        std::lock_guard lock(state.mutex);
        if (state.seeded) {
            bits = static_cast<uint32_t>(state.cryptoStream() >> 32);
            return static_cast<int32_t>(bits);
        }
    }
    if (!ReadOsRandom(&bits, sizeof bits)) {
        std::random_device device;
        bits = device();
    }
    return static_cast<int32_t>(bits);
}

uint64_t Random::Next() {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    return state.generator();
}

}  // namespace quox
