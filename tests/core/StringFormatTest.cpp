// Composite formatting: the table of format items the game's texts use, and bad formats.

#include "core/StringFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace quox {
namespace {

// Formats values through composite format strings and compares the text, then covers malformed
// formats and time spans. The two formatters fail differently: Format returns the format string
// unchanged and logs one error, while FormatTimeSpan returns no value.
struct Case {
    std::string got;
    std::string want;
    const char* what;
};

TEST(StringFormat, FormatItems) {
    // The Format calls run while this table is built; the loop below only compares. Rounding works
    // on the decimal reading of a value: 1.005 is stored slightly below 1.005, but at 15 digits it
    // reads as 1.005 and so rounds up to 1.01.
    const Case cases[] = {
        {Format("{0}", 5), "5", "int"},
        {Format("{0}", int64_t{9000000000}), "9000000000", "long"},
        {Format("{1}-{0}-{1}", "a", 2), "2-a-2", "out of order and repeated"},
        {Format("{{{0}}} {{}}", 7), "{7} {}", "brace escapes"},
        {Format("no items"), "no items", "no items"},
        {Format("{0}{1}", std::string("1.5"), "K"), "1.5K", "strings"},
        {Format("{0}/{1}", true, false), "True/False", "bools"},
        {Format("{0:D2}", 5), "05", "D2 pads"},
        {Format("{0:D2}", -5), "-05", "D2 minus before the zeros"},
        {Format("{0:D2}", 123), "123", "D2 wider value"},
        {Format("{0:D2}", 0), "00", "D2 zero"},
        {Format("{0:0.00}", 2.345), "2.35", "double half away from zero"},
        {Format("{0:0.00}", 1.005), "1.01", "double read at 15 digits"},
        {Format("{0:0.00}", 0.125f), "0.13", "float half away from zero"},
        {Format("{0:0.00}", 2.345f), "2.35", "float read at 7 digits"},
        {Format("{0:0.00}", -1.5), "-1.50", "negative"},
        {Format("{0:0.00}", -0.001), "0.00", "rounds to zero without sign"},
        {Format("{0:0.00}", 5), "5.00", "int with decimals"},
        {Format("{0:0.00}", 1234.5f), "1234.50", "larger float"},
        {Format("{0:0.0}", 999.999f), "1000.0", "carry into the integer part"},
        {Format("{0:0.0}", 0.05), "0.1", "one decimal"},
        {Format("{0:#,##0}", 1234567), "1,234,567", "grouping"},
        {Format("{0:#.##}", 0.5), ".5", "optional digits"},
        {Format("{0:F1}", 2.25), "2.3", "F1"},
        {Format("{0}", 1.5f), "1.5", "plain float"},
        {Format("{0}", 3.0f), "3", "integral float without .0"},
        {Format("{0}", 0.1f), "0.1", "shortest float"},
        {Format("{0}", 0.1), "0.1", "shortest double"},
        {Format("{0}", 123456.0f), "123456", "float below 10^7"},
        {Format("{0}", 1e7f), "1E+07", "float exponent"},
        {Format("{0}", 1e20), "1E+20", "double exponent"},
        {Format("{0}", 0.0001), "0.0001", "small fixed"},
        {Format("{0}", 1e-5), "1E-05", "tiny"},
        {Format("{0}", -2.5), "-2.5", "negative double"},
        {Format("{0}", 0.0f), "0", "zero"},
        {Format("[{0,4}][{0,-4}]", 7), "[   7][7   ]", "alignment"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

TEST(StringFormat, BadFormatReturnsTextAndLogs) {
    // Only one argument is passed, so "{1}" is well formed but points past the end. The others
    // break the syntax: an unclosed item, a stray brace, or a missing or non-numeric index or
    // width.
    const char* bad[] = {"{1}", "{0", "a } b", "{}", "{a}", "{0:D2", "{0,}"};
    for (const char* fmt : bad) {
        // A new capture for each format keeps the count at one line per failure.
        LogCapture capture;
        EXPECT_EQ(Format(fmt, 1), fmt);
        ASSERT_EQ(capture.Lines().size(), 1u) << fmt;
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error) << fmt;
    }
    LogCapture capture;
    EXPECT_EQ(Format("{0:D2}", 1.5f), "{0:D2}") << "D applies to integers only";
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(StringFormat, TimeSpanFormats) {
    // 25 h 2 min 3 s plus 500 ms, which splits into 1 day, 1 hour, 2 minutes and 3.5 seconds.
    const TimeSpan span{(25 * 3600 + 2 * 60 + 3) * TimeSpan::TicksPerSecond +
                        5 * TimeSpan::TicksPerMillisecond * 100};
    // The hour part is what remains after whole days, so 25 hours shows as 01 and the day is
    // dropped unless the format has a d.
    EXPECT_EQ(FormatTimeSpan(span, R"(hh\:mm\:ss)"), "01:02:03");
    EXPECT_EQ(FormatTimeSpan(span, R"(h\:m\:s)"), "1:2:3");
    EXPECT_EQ(FormatTimeSpan(span, R"(d\.hh\:mm)"), "1.01:02");
    // Literals may be quoted or escaped with a backslash; ff keeps two digits of the half second,
    // giving 50.
    EXPECT_EQ(FormatTimeSpan(span, R"(mm':'ss\.ff)"), "02:03.50");
    // The percent sign makes a single letter a custom format; without it, as in the last check,
    // the letter is rejected.
    EXPECT_EQ(FormatTimeSpan(span, "%s"), "3");
    // The fraction has seven digits because a tick is a ten-millionth of a second.
    EXPECT_EQ(FormatTimeSpan(span, "c"), "1.01:02:03.5000000");
    EXPECT_EQ(FormatTimeSpan(span, "h:m"), std::nullopt) << "unescaped literal";
    EXPECT_EQ(FormatTimeSpan(span, "hhh"), std::nullopt);
    EXPECT_EQ(FormatTimeSpan(span, "h"), std::nullopt) << "a lone letter is a standard format";
}

}  // namespace
}  // namespace quox
