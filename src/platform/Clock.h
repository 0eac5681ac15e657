#pragma once
// The clock the game reads: local wall time and a monotonic real-time counter. The
// system clock is installed by default; tests and scenarios install a ManualClock.

#include "platform/DateTime.h"

namespace quox {

class IClock {
public:
    virtual ~IClock() = default;
    // Local wall-clock time.
    virtual DateTime Now() const = 0;
    // Seconds of real time since some fixed start; never goes back.
    virtual double RealSeconds() const = 0;
};

class SystemClock final : public IClock {
public:
    DateTime Now() const override;
    double RealSeconds() const override;
};

// A clock that moves only when told to.
class ManualClock final : public IClock {
public:
    explicit ManualClock(DateTime start = DateTime::From(2026, 1, 1)) : _now(start) {}
    DateTime Now() const override { return _now; }
    double RealSeconds() const override { return _real; }
    void Set(DateTime t) { _now = t; }
    // Moves wall time and real time forward together.
    void Advance(double seconds) {
        _now = _now.AddSeconds(seconds);
        _real += seconds;
    }

private:
    DateTime _now;
    double _real = 0;
};

// The process-wide clock. Install swaps it (nullptr restores the system clock).
class Clock {
public:
    static const IClock& Get();
    static DateTime Now() { return Get().Now(); }
    static void Install(const IClock* clock);
};

// Installs a clock for one scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(const IClock& clock) { Clock::Install(&clock); }
    ~ScopedClock() { Clock::Install(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace quox
