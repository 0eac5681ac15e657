/*
 * Pins down a date type that is a single count of 100-nanosecond ticks since 0001-01-01, and the
 * clocks that produce it. The calendar tests turn parts into ticks and back, and compare them with
 * fixed values and with the std::chrono calendar; others cover parsing and arithmetic. The clock
 * tests change process-wide state, namely the TZ variable and the installed clock, so they do it
 * through scope objects that put the old state back when a block ends. Real clock readings are
 * compared with tolerances.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "platform/Clock.h"

namespace quox {
namespace {

// One moment in three forms that must agree: parts, ticks and text. Days of the week count from
// Sunday as 0, so Monday 0001-01-01 has 1 and Thursday 1970-01-01 has 4.
struct KnownMoment {
    int year, month, day, hour, minute, second;
    // Needs 64 bits. For 1970-01-01 it is 719162 days times 864000000000, which is
    // 621355968000000000.
    int64_t ticks;
    int dayOfWeek;
    const char* text;
};

// Tick values as .NET's DateTime gives them (days since 0001-01-01 times 864000000000).
constexpr KnownMoment KnownMoments[] = {
    {1, 1, 1, 0, 0, 0, 0, 1, "0001-01-01 00:00:00"},
    {1600, 2, 29, 0, 0, 0, 504645984000000000, 2, "1600-02-29 00:00:00"},
    {1900, 3, 1, 0, 0, 0, 599317056000000000, 4, "1900-03-01 00:00:00"},
    {1970, 1, 1, 0, 0, 0, 621355968000000000, 4, "1970-01-01 00:00:00"},
    {2000, 2, 29, 0, 0, 0, 630873792000000000, 2, "2000-02-29 00:00:00"},
    {2024, 12, 31, 23, 59, 59, 638712863990000000, 2, "2024-12-31 23:59:59"},
    {2026, 1, 1, 8, 30, 5, 639028530050000000, 4, "2026-01-01 08:30:05"},
    {9999, 12, 31, 23, 59, 59, 3155378975990000000, 5, "9999-12-31 23:59:59"},
};

TEST(DateTimeTest, KnownTicksPartsAndTexts) {
    for (const KnownMoment& m : KnownMoments) {
        SCOPED_TRACE(m.text);
        const DateTime t = DateTime::From(m.year, m.month, m.day, m.hour, m.minute, m.second);
        EXPECT_EQ(t.Ticks, m.ticks);
        // Built from the table's ticks and not from t, so reading the parts is tested apart from
        // composing them.
        const DateTime back{m.ticks};
        EXPECT_EQ(back.Year(), m.year);
        EXPECT_EQ(back.Month(), m.month);
        EXPECT_EQ(back.Day(), m.day);
        EXPECT_EQ(back.Hour(), m.hour);
        EXPECT_EQ(back.Minute(), m.minute);
        EXPECT_EQ(back.Second(), m.second);
        EXPECT_EQ(back.DayOfWeek(), m.dayOfWeek);
        EXPECT_EQ(back.ToString(), m.text);
        EXPECT_EQ(back.ToDateString(), std::string(m.text).substr(0, 10));
        EXPECT_EQ(DateTime::Parse(m.text), back);
    }
}

// Every day of years 1-9999 against the standard library's civil calendar.
TEST(DateTimeTest, EveryDayMatchesTheStandardCalendar) {
    using namespace std::chrono;
    // sys_days counts from 1970-01-01 and is negative before it. Adding this offset moves
    // 0001-01-01 from -719162 to 0, where the ticks start.
    constexpr int64_t DaysFromYearOneToUnixEpoch = 719162;
    const sys_days first = sys_days(year{1} / January / 1);
    const sys_days last = sys_days(year{9999} / December / 31);
    int64_t mismatches = 0;
    for (sys_days d = first; d <= last; d += days{1}) {
        const year_month_day ymd(d);
        const int y = static_cast<int>(ymd.year());
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const int64_t expected =
            (d.time_since_epoch().count() + DaysFromYearOneToUnixEpoch) * TimeSpan::TicksPerDay;
        const DateTime t{expected};
        if (DateTime::From(y, m, dd).Ticks != expected || t.Year() != y || t.Month() != m ||
            t.Day() != dd || t.DayOfWeek() != static_cast<int>(weekday(d).c_encoding())) {
            // The range has 3652059 days, so one broken rule could fail millions of times. Five
            // dates are printed, and the counter keeps the total for the final check.
            if (++mismatches <= 5) {
                ADD_FAILURE() << "mismatch at " << y << "-" << m << "-" << dd;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DateTimeTest, LeapYearRule) {
    // A year divisible by 4 is a leap year, but a century only if 400 divides it. So 2000 is one,
    // while 1900 and 2100 are not.
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
    EXPECT_FALSE(DateTime::IsLeapYear(2026));
    EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2026, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2026, 12), 31);
}

TEST(DateTimeTest, ParseAcceptsBothFormsOnly) {
    EXPECT_EQ(DateTime::Parse("2000-02-29"), DateTime::From(2000, 2, 29));
    EXPECT_EQ(DateTime::Parse("2027-01-01 00:00:00"), DateTime::From(2027, 1, 1));
    EXPECT_EQ(DateTime::Parse("2026-06-15 23:59:59"), DateTime::From(2026, 6, 15, 23, 59, 59));

    // A text must be exactly a date of 10 characters or a date and time of 19. "+026-01-01" has
    // the right length and would pass a number parser that takes signs, so each digit place has to
    // hold a digit.
    const char* rejected[] = {
        "",
        "2001-02-29",  // not a leap year
        "1900-02-29",  // century, not a leap year
        "2026-04-31",  // April has 30 days
        "2026-13-01",
        "2026-00-10",
        "2026-01-00",
        "0000-01-01",  // there is no year 0
        "2026-1-1",    // digit counts are exact
        "26-01-01",
        "2026/01/01",
        "2026-01-01 24:00:00",
        "2026-01-01 23:60:00",
        "2026-01-01 23:59:60",
        "2026-01-01T10:00:00",
        "2026-01-01 10:00",
        "2026-01-01 10:00:00 ",
        " 2026-01-01",
        "2026-01-01 1a:00:00",
        "+026-01-01",
        "2026-0x-01",
    };
    for (const char* text : rejected) {
        EXPECT_EQ(DateTime::Parse(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(DateTimeTest, SubSecondPartsDateAndArithmetic) {
    const DateTime t = DateTime::From(2024, 2, 28, 22, 15, 30, 250);
    EXPECT_EQ(t.Millisecond(), 250);
    EXPECT_EQ(t.ToString(), "2024-02-28 22:15:30");  // milliseconds are not written
    EXPECT_EQ(t.Date(), DateTime::From(2024, 2, 28));

    // Across the leap day: two calendar days to March 1st.
    EXPECT_EQ((DateTime::From(2024, 3, 1) - DateTime::From(2024, 2, 28)).Days(), 2);
    EXPECT_EQ(t.AddDays(1).ToDateString(), "2024-02-29");
    // 7200 seconds from 22:15:30 pass midnight, so the day moves on to the leap day along with the
    // hour.
    EXPECT_EQ(t.AddSeconds(2 * 3600).ToString(), "2024-02-29 00:15:30");
    const TimeSpan span = DateTime::From(2026, 1, 2, 3, 4, 5) - DateTime::From(2026, 1, 1);
    // These are the parts of the span and not totals: 1 day, 3 hours, 4 minutes and 5 seconds give
    // 3 for Hours, not 27.
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 3);
    EXPECT_EQ(span.Minutes(), 4);
    EXPECT_EQ(span.Seconds(), 5);
    EXPECT_EQ(DateTime::From(9, 3, 4, 5, 6, 7).ToString(), "0009-03-04 05:06:07");
}

// Runs a block under a POSIX TZ value and puts the old one back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            // The value is copied because the pointer from getenv may no longer hold the old text
            // after setenv.
            _old = old;
        }
        setenv("TZ", tz, 1);
        // The C library keeps its own copy of the zone rules. tzset makes it read TZ again, both
        // here and after the old value is back.
        tzset();
    }
    ~TimeZoneScope() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            // A variable that was not set has to be removed again, because an empty TZ does not
            // mean the same as none.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST(ClockTest, SystemClockReadsLocalWallTime) {
    constexpr int64_t UnixEpochTicks = 621355968000000000;
    SystemClock clock;
    int64_t utcTicks = 0;
    int64_t unixNow = 0;
    {
        TimeZoneScope utc("UTC0");
        unixNow = static_cast<int64_t>(std::time(nullptr));
        utcTicks = clock.Now().Ticks;
    }
    // Ticks since 1970 divided by ticks per second give Unix time. Two seconds of tolerance cover
    // the whole seconds of std::time and the delay between the two readings.
    EXPECT_NEAR(static_cast<double>(utcTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond,
                static_cast<double>(unixNow), 2.0);

    int64_t eastTicks = 0;
    {
        // POSIX writes the offset as what must be added to local time to get UTC, so -8 means a
        // zone east of Greenwich.
        TimeZoneScope east("XST-8");  // eight hours ahead of UTC, no daylight saving
        eastTicks = clock.Now().Ticks;
    }
    const double hoursAhead =
        static_cast<double>(eastTicks - utcTicks) / static_cast<double>(TimeSpan::TicksPerHour);
    // The two readings are taken one after the other. 0.01 hours allows 36 seconds between them.
    EXPECT_NEAR(hoursAhead, 8.0, 0.01);
}

TEST(ClockTest, RealSecondsNeverGoBack) {
    SystemClock clock;
    const double a = clock.RealSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double b = clock.RealSeconds();
    // The sleep lasts at least 20 ms, and asking for 15 leaves room for a coarse clock.
    EXPECT_GE(b - a, 0.015);
    EXPECT_GE(clock.RealSeconds(), b);
}

TEST(ClockTest, InstallSwapsTheProcessClock) {
    ManualClock manual(DateTime::From(2026, 3, 1, 12, 0, 0));
    {
        // The manual clock is declared outside this block, so it outlives the time during which it
        // is installed.
        ScopedClock scope(manual);
        EXPECT_EQ(&Clock::Get(), &manual);
        EXPECT_EQ(Clock::Now().ToString(), "2026-03-01 12:00:00");
        // One call moves both readings: the date goes from 12:00:00 to 12:01:30, and the running
        // seconds from 0 to 90.
        manual.Advance(90);
        EXPECT_EQ(Clock::Now().ToString(), "2026-03-01 12:01:30");
        EXPECT_DOUBLE_EQ(Clock::Get().RealSeconds(), 90.0);
    }
    // Back on the system clock: a real time far from the manual one.
    EXPECT_NE(dynamic_cast<const SystemClock*>(&Clock::Get()), nullptr);
    EXPECT_GT(Clock::Now().Year(), 2020);
}

}  // namespace
}  // namespace quox
