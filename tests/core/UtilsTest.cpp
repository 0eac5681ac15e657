// The shared helpers: random bounds, date arithmetic, number and money texts.

#include "core/Utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace quox {
namespace {

// Checks the stateless-looking helpers of Utils, some of which read shared settings: the random
// generator, the lane bounds and the screen height source. The fixture seeds the generator before
// each of its tests and clears all three afterwards, so one test's settings can't reach the next.
// The date and text tests need none of this and use plain TEST, with a hand-set clock or a fixed
// time zone where the result depends on one.
class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Seed(20260101); }
    void TearDown() override {
        Random::Unseed();
        Utils::SetEnemyXBounds(nullptr);
        Utils::SetScreenHeightSource(nullptr);
    }
};

TEST_F(UtilsTest, RandomRangeIncludesBothBounds) {
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Utils::RandomRange(3, 3), 3);
    }
    std::set<int> seen;
    // With five possible values, 400 draws make a missing one practically impossible, so the set
    // comparison shows that both ends can be drawn.
    for (int i = 0; i < 400; ++i) {
        const int v = Utils::RandomRange(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    std::set<int> swapped;
    for (int i = 0; i < 100; ++i) {
        // Swapped bounds are accepted and mean the same range as (1, 2).
        swapped.insert(Utils::RandomRange(2, 1));
    }
    EXPECT_EQ(swapped, (std::set<int>{1, 2}));
}

TEST_F(UtilsTest, RandomResultBounds) {
    int half = 0;
    for (int i = 0; i < 2000; ++i) {
        // A chance up to 1 is read as a fraction and a larger one as a percentage: 0.1 is 10 %, 50
        // is 50 %, and both 1 and 100 always succeed. Zero and below never do.
        EXPECT_FALSE(Utils::RandomResult(0));
        EXPECT_TRUE(Utils::RandomResult(100));
        EXPECT_FALSE(Utils::RandomResult(-0.01f));
        EXPECT_TRUE(Utils::RandomResult(1.0f));
        half += Utils::RandomResult(50) ? 1 : 0;
    }
    // 1000 hits are expected with a standard deviation of about 22, so the limits leave more than
    // six deviations on either side.
    EXPECT_GT(half, 850);
    EXPECT_LT(half, 1150);
    int tenth = 0;
    for (int i = 0; i < 2000; ++i) {
        tenth += Utils::RandomResult(0.1f) ? 1 : 0;
    }
    // Around 200 hits are expected here, with a deviation of about 13.
    EXPECT_GT(tenth, 130);
    EXPECT_LT(tenth, 270);
}

TEST_F(UtilsTest, RandomEnemyXStaysInTheLane) {
    {
        // Without a bounds source the helper answers 0 and logs one line. The capture has its own
        // block so that it ends before the bounds are set.
        LogCapture capture;
        EXPECT_EQ(Utils::RandomEnemyX(), 0.0f);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    Utils::SetEnemyXBounds([] { return std::pair{-300.0f, 260.0f}; });
    // The extremes start far outside the lane, so the first draw replaces both.
    float low = 1e9f;
    float high = -1e9f;
    for (int i = 0; i < 500; ++i) {
        const float x = Utils::RandomEnemyX();
        low = std::min(low, x);
        high = std::max(high, x);
    }
    EXPECT_GE(low, -300.0f);
    EXPECT_LE(high, 260.0f);
    // The draws must also spread: each 50-unit margin is about 9 % of the 560-unit lane, so 500
    // draws reach both ends.
    EXPECT_LT(low, -250.0f);
    EXPECT_GT(high, 210.0f);
}

TEST_F(UtilsTest, ScreenProIsHeightOver1280) {
    // With no height source set the factor is 1.
    EXPECT_EQ(Utils::ScreenPro(), 1.0f);
    Utils::SetScreenHeightSource([] { return 1920.0f; });
    EXPECT_EQ(Utils::ScreenPro(), 1.5f);
    World world;
    Utils::UseWorldScreen(world);
    EXPECT_EQ(Utils::ScreenPro(), 1.0f) << "the reference screen";
    // 960 / 1280 = 0.75. The world is asked again at each call, so a resize after UseWorldScreen
    // counts.
    world.SetScreenSize(540, 960);
    EXPECT_EQ(Utils::ScreenPro(), 0.75f);
    // The source refers to the local world, so it must go before that world is destroyed at the
    // end of the body, which is earlier than TearDown.
    Utils::SetScreenHeightSource(nullptr);
}

TEST(UtilsDates, DifferencesTruncateTowardsZero) {
    const DateTime t = DateTime::From(2026, 3, 10, 12, 0, 0);
    EXPECT_EQ(Utils::DateDiffSecond(t.AddSeconds(1.9), t), 1);
    // Rounding down would give -2 here; cutting towards zero gives -1.
    EXPECT_EQ(Utils::DateDiffSecond(t.AddSeconds(-1.9), t), -1);
    EXPECT_EQ(Utils::DateDiffSecond(t.AddSeconds(0.5), t), 0);
    // Days keep their fraction and sign: 36 hours are 1.5 days, and six hours the other way are
    // -0.25.
    EXPECT_DOUBLE_EQ(Utils::DateDiffDay(t.AddSeconds(36 * 3600), t), 1.5);
    EXPECT_DOUBLE_EQ(Utils::DateDiffDay(t, t.AddSeconds(6 * 3600)), -0.25);
}

TEST(UtilsDates, TimeStampCountsFromTheLocalEpoch) {
    // A fixed zone eight hours east of UTC: the epoch reads 1970-01-01 08:00 locally.
    setenv("TZ", "CST-8", 1);
    // The C library reads TZ again only when told to, so this must follow setenv and precede the
    // first conversion.
    tzset();
    EXPECT_EQ(Utils::GetTimeStamp(DateTime::From(1970, 1, 1, 8)), 0);
    const DateTime t = DateTime::From(2026, 3, 10, 12, 0, 0);
    // The stamp is in milliseconds, so 1.5 s more adds 1500.
    EXPECT_EQ(Utils::GetTimeStamp(t.AddSeconds(1.5)) - Utils::GetTimeStamp(t), 1500);
    EXPECT_EQ(Utils::GetTimeStamp(DateTime::From(1970, 1, 2, 8)), 86'400'000);
}

TEST(UtilsDates, GreenwichSecondsReadTheWallClock) {
    ManualClock clock(DateTime::From(1970, 1, 2, 0, 0, 10));
    ScopedClock scoped(clock);
    // One day of 86400 s plus 10 s: the clock's fields are counted as they stand, with no zone
    // offset taken off.
    EXPECT_DOUBLE_EQ(Utils::GetNowGreenwichTotalSeconds(), 86410.0);
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(Utils::GetNowGreenwichTotalSeconds(), 86410.5);
}

TEST(UtilsTexts, ShortTimeFormat) {
    struct Case {
        int seconds;
        const char* format;
        bool ignoreZero;
        const char* want;
    };
    // With ignoreZero a one-digit part that is zero is left out, unit included, so 7200 s loses
    // its minutes. Two-digit parts stay even at zero, as the 5 s case shows.
    const Case cases[] = {
        {9000, R"(h\:m)", true, "2小时30分钟"},
        {7200, R"(h\:m)", true, "2小时"},
        {7200, R"(h\:m)", false, "2小时0分钟"},
        {3661, R"(h\:m\:s)", true, "1小时1分钟1秒"},
        {59, R"(h\:m\:s)", true, "59秒"},
        {60, R"(h\:m\:s)", true, "1分钟"},
        {5, R"(hh\:mm\:ss)", true, "00小时00分钟05秒"},
        {25 * 3600 + 60, R"(h\:m)", true, "1小时1分钟"},  // hours are the day's hours
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::GetShortTimeFormat(c.seconds, c.format, c.ignoreZero), c.want)
            << c.seconds << " " << c.format;
    }
    LogCapture capture;
    EXPECT_EQ(Utils::GetShortTimeFormat(0, R"(h\:m)", true), "");
    EXPECT_TRUE(capture.Has("second need >=1"));
    // The colon must be escaped in the format; a bare one gives an empty text and the second log
    // line.
    EXPECT_EQ(Utils::GetShortTimeFormat(10, "h:m", true), "");
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(UtilsTexts, GetStringAbbreviates) {
    struct Case {
        float value;
        const char* want;
    };
    // The unit is chosen before rounding to one decimal, so 999999 stays in K and reads 1000.0K.
    // Negative values get no unit, and G, the largest, simply grows.
    const Case cases[] = {
        {0, "0"},         {12.5f, "12.5"},     {999, "999"},        {1000, "1.0K"},
        {1500, "1.5K"},   {999999, "1000.0K"}, {1e6f, "1.0M"},      {2.5e6f, "2.5M"},
        {2.5e9f, "2.5B"}, {1e12f, "1.0T"},     {3.25e13f, "32.5T"}, {1e15f, "1.0P"},
        {1e18f, "1.0G"},  {5e20f, "500.0G"},   {-5000, "-5000"},    {1049.9f, "1.0K"},
        {1050, "1.1K"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::GetString(c.value), c.want) << c.value;
    }
}

TEST(UtilsTexts, RmbCutsToWholeCents) {
    struct Case {
        float value;
        const char* want;
    };
    // The cut goes towards zero, yet must not lose a cent to float storage: 12345.67f is held as
    // 12345.669921875 and still has to read 12345.67.
    const Case cases[] = {
        {0.129f, "0.12"},
        {-0.129f, "-0.12"},
        {0, "0.00"},
        {1, "1.00"},
        {0.1f, "0.10"},
        {0.29f, "0.29"},
        {12345.67f, "12345.67"},
        {99999.99f, "99999.99"},
        {1e6f, "1000000.00"},
        {-2.5f, "-2.50"},
        {0.999f, "0.99"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::Rmb(c.value), c.want) << c.value;
    }
}

TEST(UtilsTexts, PureNumberAndNickName) {
    EXPECT_EQ(Utils::GetPureNumberByString("item_12"), 12);
    // All digits are joined in order and everything else is skipped, a minus sign included.
    EXPECT_EQ(Utils::GetPureNumberByString("a1b2c3"), 123);
    EXPECT_EQ(Utils::GetPureNumberByString("-5"), 5);
    EXPECT_EQ(Utils::GetPureNumberByString("007"), 7);
    EXPECT_EQ(Utils::GetPureNumberByString("abc"), 0);
    EXPECT_EQ(Utils::GetPureNumberByString(""), 0);
    EXPECT_EQ(Utils::GetPureNumberByString("99999999999"), 0) << "does not fit an int";

    EXPECT_EQ(Utils::SubNickName("abcdefg"), "abcdefg");
    EXPECT_EQ(Utils::SubNickName("abcdefgh"), "abcdefg");
    EXPECT_EQ(Utils::SubNickName(""), "");
    // The limit is seven characters, not bytes: each of these takes three bytes in UTF-8, and the
    // eighth is dropped whole.
    EXPECT_EQ(Utils::SubNickName("玩家一二三四五六"), "玩家一二三四五");
    EXPECT_EQ(Utils::SubNickName("玩家一二三四五"), "玩家一二三四五");
}

// The gaps between the values tell a conversion by value from one by position.
enum class ETestKind { None = 0, Gold = 3, Gem = 7 };

TEST(UtilsTexts, EnumByInt) {
    EXPECT_EQ(Utils::GetEnumByInt<ETestKind>(3), ETestKind::Gold);
    EXPECT_EQ(Utils::GetEnumByInt<ETestKind>(7), ETestKind::Gem);
}

}  // namespace
}  // namespace quox
