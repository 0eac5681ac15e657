#pragma once
// Local wall-clock date and time as ticks of 100 ns since 0001-01-01 00:00:00 (proleptic
// Gregorian), the time stamp form the save uses. No time zone: values are local.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quox {

struct TimeSpan {
    int64_t Ticks = 0;
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * TicksPerSecond)}; }
    static TimeSpan FromDays(double d) { return {static_cast<int64_t>(d * TicksPerDay)}; }
    double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }
    double TotalDays() const { return static_cast<double>(Ticks) / TicksPerDay; }
    int Days() const { return static_cast<int>(Ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>((Ticks / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((Ticks / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((Ticks / TicksPerSecond) % 60); }
    auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
    int64_t Ticks = 0;

    // Builds a moment from calendar parts; out-of-range parts are a programmer error.
    static DateTime From(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);
    // Parses "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (exact digit counts, a real calendar day);
    // none for anything else.
    static std::optional<DateTime> Parse(std::string_view text);
    // True for a leap year of the proleptic Gregorian calendar.
    static bool IsLeapYear(int year);
    // Days of month (1-12) in year: 28 to 31.
    static int DaysInMonth(int year, int month);
    // True when the parts name a moment of years 1-9999.
    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 = Sunday … 6 = Saturday.
    int DayOfWeek() const;
    // The same day at 00:00:00.000.
    DateTime Date() const { return {Ticks - Ticks % TimeSpan::TicksPerDay}; }

    DateTime AddSeconds(double s) const { return {Ticks + TimeSpan::FromSeconds(s).Ticks}; }
    DateTime AddDays(double d) const { return {Ticks + TimeSpan::FromDays(d).Ticks}; }

    // "yyyy-MM-dd".
    std::string ToDateString() const;
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;

    TimeSpan operator-(const DateTime& o) const { return {Ticks - o.Ticks}; }
    DateTime operator+(const TimeSpan& s) const { return {Ticks + s.Ticks}; }
    auto operator<=>(const DateTime&) const = default;
};

}  // namespace quox
