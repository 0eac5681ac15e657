/*
 * Serves the time through one process-wide clock pointer and falls back to the system clock while
 * none is installed. Install stores only the pointer, so a clock must outlive its installation.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace quox {

namespace {

std::atomic<const IClock*> g_installed{nullptr};

const SystemClock& DefaultClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    const auto whole = floor<seconds>(since);
    const std::time_t unixSeconds = static_cast<std::time_t>(whole.count());
    std::tm local{};
    if (localtime_r(&unixSeconds, &local) == nullptr) {
        return DateTime{};
    }
    // One tick is 100 ns: a quarter of a second is 250,000,000 ns, so 2,500,000 ticks.
    const int64_t fractionTicks = duration_cast<nanoseconds>(since - whole).count() / 100;
    // A leap second (tm_sec 60) is folded into the last second of the minute.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    const DateTime wall = DateTime::From(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                         local.tm_hour, local.tm_min, second);
    return {wall.Ticks + fractionTicks};
}

double SystemClock::RealSeconds() const {
    using namespace std::chrono;
    // The start is fixed by the first call, which therefore returns about 0.
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

const IClock& Clock::Get() {
    // Acquire pairs with the release in Install, so a thread that sees the pointer also sees the
    // finished clock behind it.
    const IClock* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultClock();
}

void Clock::Install(const IClock* clock) {
    g_installed.store(clock, std::memory_order_release);
}

}  // namespace quox
