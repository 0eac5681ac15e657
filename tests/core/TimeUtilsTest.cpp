// The daily rollover and the day/hour countdown text.

#include "core/TimeUtils.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace quox {
namespace {

// Checks TimeUtils against a hand-set clock and a replaceable text lookup, so neither the real
// date nor a text table affects the results. A stamp belongs to an earlier day when its ticks lie
// below today's midnight: midnight itself gives false, one tick less gives true. The countdown
// drops leftover minutes and seconds.
TEST(TimeUtils, IsDailyFirstComparesWithTodaysMidnight) {
    ManualClock clock(DateTime::From(2026, 3, 10, 12, 30, 0));
    ScopedClock scoped(clock);
    EXPECT_TRUE(TimeUtils::IsDailyFirst(DateTime::From(2026, 3, 9, 23, 59, 59).Ticks));
    EXPECT_FALSE(TimeUtils::IsDailyFirst(DateTime::From(2026, 3, 10, 0, 0, 0).Ticks));
    EXPECT_TRUE(TimeUtils::IsDailyFirst(DateTime::From(2026, 3, 10).Ticks - 1));
    EXPECT_FALSE(TimeUtils::IsDailyFirst(DateTime::From(2026, 3, 10, 23, 59, 59).Ticks));
    // Just after midnight the whole of yesterday counts as before today.
    clock.Set(DateTime::From(2026, 3, 11, 0, 0, 1));
    EXPECT_TRUE(TimeUtils::IsDailyFirst(DateTime::From(2026, 3, 10, 23, 59, 59).Ticks));
}

TEST(TimeUtils, DayCountDown) {
    TimeUtils::SetTextLookup(
        [](const std::string& key) { return key == "qrmb_5" ? std::string("{0}天{1}小时") : key; });
    EXPECT_EQ(TimeUtils::GetDayCountDownTime(89999), "0天24小时");
    EXPECT_EQ(TimeUtils::GetDayCountDownTime(90000), "1天1小时");
    EXPECT_EQ(TimeUtils::GetDayCountDownTime(3599), "0天0小时");
    EXPECT_EQ(TimeUtils::GetDayCountDownTime(3 * 86400 + 5 * 3600 + 59), "3天5小时");
    // The lookup is shared by all callers, so it is put back; the bare key has no placeholders to
    // fill.
    TimeUtils::SetTextLookup(nullptr);
    EXPECT_EQ(TimeUtils::GetDayCountDownTime(90000), "qrmb_5") << "default lookup is the key";
}

}  // namespace
}  // namespace quox
