// The sign-in rules as plain functions: the cycle's day number and its restart, one sign-in a
// day also when the clock is set back, and the fill of the online-time bar.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "features/sign/OnlineProcessItem.h"
#include "platform/Clock.h"
#include "save/SignData.h"

namespace quox {
namespace {

DateTime Day(int day, int hour = 10) {
    return DateTime::From(2026, 3, day, hour, 0, 0);
}

class SignDataTest : public ::testing::Test {
protected:
    // A cycle started on March 1st.
    void SetUp() override {
        clock.Set(Day(1));
        sign.Init();
    }
    void At(int day) { clock.Set(Day(day)); }

    ManualClock clock;
    ScopedClock scoped{clock};
    SignData sign;
};

TEST_F(SignDataTest, DayNumberRunsOneToSevenThenCheckStartsANewCycle) {
    EXPECT_EQ(sign.GetCurDayNum(), 1);
    ASSERT_TRUE(sign.Sign(Day(1)));
    At(7);
    sign.Check();
    EXPECT_EQ(sign.GetCurDayNum(), 7);
    EXPECT_EQ(sign.StartTime, "2026-03-01");
    EXPECT_EQ(sign.SignTimeList.size(), 1u);
    At(8);
    sign.Check();
    EXPECT_EQ(sign.StartTime, "2026-03-08");
    EXPECT_EQ(sign.GetCurDayNum(), 1);
    EXPECT_TRUE(sign.SignTimeList.empty());
    EXPECT_TRUE(sign.IsCanSign(Day(8)));
}

TEST_F(SignDataTest, OneSignInADayAndAMissedDayStaysUnsigned) {
    ASSERT_TRUE(sign.Sign(Day(1)));
    EXPECT_TRUE(sign.Signed());
    EXPECT_FALSE(sign.IsCanSign(Day(1, 23)));
    EXPECT_FALSE(sign.Sign(Day(1, 23)));
    At(3);
    EXPECT_FALSE(sign.Signed());
    EXPECT_EQ(sign.GetCurDayNum(), 3);
    ASSERT_TRUE(sign.Sign(Day(3)));
    EXPECT_EQ(sign.SignTimeList, (std::vector<std::string>{"2026-03-01", "2026-03-03"}));
}

TEST_F(SignDataTest, AClockSetBackGivesNoSecondClaim) {
    At(3);
    ASSERT_TRUE(sign.Sign(Day(3)));
    // Back to the missed day 2, and before the cycle: nothing to sign, the cycle kept.
    for (int day : {2, 1}) {
        At(day);
        sign.Check();
        EXPECT_FALSE(sign.IsCanSign(Day(day))) << day;
    }
    clock.Set(DateTime::From(2026, 2, 27, 10, 0, 0));
    sign.Check();
    EXPECT_EQ(sign.GetCurDayNum(), 1);
    EXPECT_FALSE(sign.IsCanSign(clock.Now()));
    EXPECT_EQ(sign.StartTime, "2026-03-01");
    // Past the last signed day again: the calendar opens.
    At(4);
    EXPECT_TRUE(sign.Sign(Day(4)));
}

TEST_F(SignDataTest, AnUnreadableStartIsACycleStartingToday) {
    sign.StartTime = "garbage";
    At(5);
    EXPECT_EQ(sign.GetCurDayNum(), 1);
    sign.Check();
    EXPECT_EQ(sign.StartTime, "2026-03-05");
}

TEST_F(SignDataTest, OnlineClaimsAreRecordedOnceAndResetDaily) {
    sign.UpdateTime(599.5f);
    EXPECT_EQ(sign.OnlineMinute(), 9);
    EXPECT_TRUE(sign.ClaimOnline(5));
    EXPECT_FALSE(sign.ClaimOnline(5));
    sign.ResetDaily();
    EXPECT_TRUE(sign.OnlineRewardGet.empty());
    EXPECT_EQ(sign.OnlineMinute(), 0);
}

TEST(OnlineBarFill, FollowsTheUnevenAnchors) {
    const std::vector<int> mins{5, 10, 20, 30};
    struct Case {
        int64_t minutes;
        float fill;
    };
    const Case cases[] = {
        {0, 0.0f},     {2, 0.03f},   {5, 0.075f}, {7, 0.075f + 2.0f / 5 * 0.275f},
        {10, 0.35f},   {15, 0.51f},  {20, 0.67f}, {25, 0.835f},
        {29, 0.967f},  {30, 1.0f},   {500, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(OnlineProcessItem::Fill(c.minutes, mins), c.fill, 1e-5) << c.minutes;
    }
}

TEST(OnlineBarFill, ShortOrEmptyTablesStayOnTheBar) {
    EXPECT_EQ(OnlineProcessItem::Fill(40, {}), 0.0f);
    // Two prizes: the second one's anchor once both are reached.
    EXPECT_NEAR(OnlineProcessItem::Fill(40, {5, 10}), 0.35f, 1e-6);
    EXPECT_NEAR(OnlineProcessItem::Fill(7, {5, 10}), 0.075f + 0.4f * 0.275f, 1e-6);
    // Only the first four prizes count.
    EXPECT_NEAR(OnlineProcessItem::Fill(35, {5, 10, 20, 30, 40}), 1.0f, 1e-6);
}

}  // namespace
}  // namespace quox
