/*
 * Converts between calendar dates and one count of 100 ns ticks from 0001-01-01, in integer
 * arithmetic. From adds up the days before the date and then the time of day. The date getters and
 * text forms go back through FromDayNumber, while the time getters take remainders of the ticks.
 * Parse passes its numbers through IsValid before calling From, which only asserts them.
 */
#include "platform/DateTime.h"

#include <cassert>
#include <cstdio>

namespace quox {

namespace {

constexpr int64_t DaysPer400Years = 146097;
constexpr int64_t DaysPer100Years = 36524;
constexpr int64_t DaysPer4Years = 1461;
constexpr int64_t DaysPerYear = 365;

// Entry m holds the days before month m + 1, so entry 12 is the whole year; the second row is for
// leap years.
constexpr int DaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Counts 365 days for each full year before this one plus their leap days. For 2001, y is 2000:
// 730000 + 500 - 20 + 5 = 730485.
int64_t DaysBeforeYear(int year) {
    const int64_t y = year - 1;
    return y * DaysPerYear + y / 4 - y / 100 + y / 400;
}

struct CivilDate {
    int year;
    int month;
    int day;
};

// Splits a day number (0 = 0001-01-01) into year, month and day.
CivilDate FromDayNumber(int64_t n) {
    const int64_t y400 = n / DaysPer400Years;
    n -= y400 * DaysPer400Years;
    int64_t y100 = n / DaysPer100Years;
    // Day 146096 divided by 36524 gives exactly 4, but a cycle holds centuries 0 to 3 only.
    // Capping leaves 36524 days, then 24 four-year blocks and 1460 days, where y1 is capped too:
    // 0400-12-31.
    if (y100 == 4) {
        y100 = 3;  // the last day of a 400-year cycle
    }
    n -= y100 * DaysPer100Years;
    const int64_t y4 = n / DaysPer4Years;
    n -= y4 * DaysPer4Years;
    int64_t y1 = n / DaysPerYear;
    if (y1 == 4) {
        y1 = 3;  // the last day of a leap year
    }
    n -= y1 * DaysPerYear;
    const int year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int* before = DaysBeforeMonth[DateTime::IsLeapYear(year) ? 1 : 0];
    int month = 1;
    // With n = 59 a common year moves on to month 3 (59 >= 59) and gives 1 March; a leap year
    // stops at month 2 (59 < 60) and gives 29 February. Entry 12 exceeds n, which ends the loop.
    while (n >= before[month]) {
        ++month;
    }
    return {year, month, static_cast<int>(n - before[month - 1] + 1)};
}

// Reads exactly count decimal digits at text[pos]; -1 when any of them is not a digit.
int ReadDigits(std::string_view text, size_t pos, size_t count) {
    // There is no bounds check: the caller must know that text holds pos + count characters.
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    const int* before = DaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
    return before[month] - before[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
    // The month range is tested before the day, because DaysInMonth uses month as a table index.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

DateTime DateTime::From(int year, int month, int day, int hour, int minute, int second,
                        int millisecond) {
    assert(IsValid(year, month, day, hour, minute, second, millisecond));
    const int64_t days =
        DaysBeforeYear(year) + DaysBeforeMonth[IsLeapYear(year) ? 1 : 0][month - 1] + (day - 1);
    return {days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
            minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
            millisecond * TimeSpan::TicksPerMillisecond};
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // "yyyy-MM-dd" (10 characters) or "yyyy-MM-dd HH:mm:ss" (19 characters), nothing else.
    if (text.size() != 10 && text.size() != 19) {
        return std::nullopt;
    }
    // The length check above keeps the fixed positions read here and below inside the text.
    if (text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const int year = ReadDigits(text, 0, 4);
    const int month = ReadDigits(text, 5, 2);
    const int day = ReadDigits(text, 8, 2);
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (text.size() == 19) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':') {
            return std::nullopt;
        }
        hour = ReadDigits(text, 11, 2);
        minute = ReadDigits(text, 14, 2);
        second = ReadDigits(text, 17, 2);
    }
    if (!IsValid(year, month, day, hour, minute, second, 0)) {
        return std::nullopt;  // also covers a -1 from a non-digit
    }
    return From(year, month, day, hour, minute, second);
}

int DateTime::Year() const {
    return FromDayNumber(Ticks / TimeSpan::TicksPerDay).year;
}

int DateTime::Month() const {
    return FromDayNumber(Ticks / TimeSpan::TicksPerDay).month;
}

int DateTime::Day() const {
    return FromDayNumber(Ticks / TimeSpan::TicksPerDay).day;
}

int DateTime::Hour() const {
    return static_cast<int>((Ticks / TimeSpan::TicksPerHour) % 24);
}

int DateTime::Minute() const {
    return static_cast<int>((Ticks / TimeSpan::TicksPerMinute) % 60);
}

int DateTime::Second() const {
    return static_cast<int>((Ticks / TimeSpan::TicksPerSecond) % 60);
}

int DateTime::Millisecond() const {
    return static_cast<int>((Ticks / TimeSpan::TicksPerMillisecond) % 1000);
}

// Day 0 gives 1 for Monday, and day 6 gives 7 % 7 = 0 for Sunday.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((Ticks / TimeSpan::TicksPerDay + 1) % 7);
}

std::string DateTime::ToDateString() const {
    const CivilDate d = FromDayNumber(Ticks / TimeSpan::TicksPerDay);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

// Milliseconds are left out, so parsing this text gives the moment cut to the whole second.
std::string DateTime::ToString() const {
    const CivilDate d = FromDayNumber(Ticks / TimeSpan::TicksPerDay);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                  Hour(), Minute(), Second());
    return buffer;
}

}  // namespace quox
