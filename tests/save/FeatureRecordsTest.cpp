/*
 * Drives the event, task, sign-in, withdrawal and roulette records with a clock that the tests set
 * by hand and JSON tables given as text, then checks the fields that result. The fixture puts the
 * clock on a fixed Monday before each test, and a test moves it forward to cross a day or period
 * limit. Tables go in before the record call that reads them. The steps inside a test mostly share
 * one record, so later expectations build on earlier calls and can't be reordered freely.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.h"

namespace quox::save_test {

class FeatureRecordsTest : public SaveFixture {
protected:
    // The base set-up runs first, so whatever time it leaves in the clock gives way to this one.
    void SetUp() override {
        SaveFixture::SetUp();
        clock.Set(DateTime::From(2026, 3, 9, 10, 0, 0));  // a Monday
    }
};

TEST_F(FeatureRecordsTest, TheSevenDayEventRunsFromItsStartDayToTheSeventh) {
    // Rows match the enum by number: 6 is Sign, 2 is MaxLevel, 9 is Level. Sign has rows for days
    // 1, 3 and 4, so on day 3 two of them have begun and one is still ahead.
    Table("SevenGoal", R"([{"day":1,"type":6,"maxProgress":5},{"day":3,"type":6,"maxProgress":5},
                          {"day":4,"type":6,"maxProgress":5},{"day":2,"type":2,"maxProgress":3},
                          {"day":7,"type":2,"maxProgress":3},{"day":1,"type":9,"maxProgress":2}])");
    Table("SevenGoalWithDrawItem", R"([{"id":1,"maxProgress":100},{"id":2,"maxProgress":200}])");
    SevenGoalData event;
    event.Init();
    EXPECT_EQ(event.StartTime, "2026-03-09");
    EXPECT_EQ(event.NowDay(), 1);
    ASSERT_EQ(event.WithDraws.size(), 2u);
    EXPECT_EQ(event.GetWithDrawInfo(2)->Status, 0);
    // Both kinds of top-level goal start at the top level 1: MaxLevel goals of every day are
    // created at it, Level goals of the first day get it as their first step.
    EXPECT_EQ(event.GetTaskProgress(SevenGoalType::MaxLevel, 7), 1);
    EXPECT_EQ(event.GetTaskProgress(SevenGoalType::Level, 1), 1);

    clock.Set(DateTime::From(2026, 3, 11, 23, 0, 0));  // Wednesday: day 3
    // One call reaches the Sign rows of days 1 and 3. MaxLevel is not held back by the day: its
    // day 7 row goes from 1 to 2 although day 7 is four days off.
    event.AddTaskProgress(SevenGoalType::Sign, 1);
    event.AddTaskProgress(SevenGoalType::MaxLevel, 1);
    EXPECT_EQ(event.GetTaskProgress(SevenGoalType::Sign, 1), 1);
    EXPECT_EQ(event.GetTaskProgress(SevenGoalType::Sign, 3), 1);
    EXPECT_EQ(event.GetTaskProgress(SevenGoalType::Sign, 4), 0);  // a later day waits
    EXPECT_EQ(event.GetTaskProgress(SevenGoalType::MaxLevel, 7), 2);
    EXPECT_EQ(event.LastDay, 3);

    clock.Set(DateTime::From(2026, 3, 15, 23, 59, 59));  // Sunday: day 7
    EXPECT_EQ(event.NowDay(), 7);
    clock.Set(DateTime::From(2026, 3, 16, 0, 0, 0));  // the next Monday: over
    EXPECT_EQ(event.NowDay(), -1);
    EXPECT_TRUE(event.IsEnd);
    // Comparing the whole record as text shows that calls after the end change no stored field and
    // create no goal.
    const std::string ended = ToJsonText(event);
    event.AddTaskProgress(SevenGoalType::MaxLevel, 1);
    event.CheckTask(30);
    EXPECT_EQ(ToJsonText(event), ended);
}

TEST_F(FeatureRecordsTest, GoalsCompleteAtTheirTargetAndFollowTableChanges) {
    Table("SevenGoal", R"([{"day":1,"type":7,"maxProgress":5},{"day":1,"type":8,"maxProgress":5},
                          {"day":1,"type":4,"maxProgress":5}])");
    SevenGoalData event;
    event.Init();
    event.AddTaskProgress(SevenGoalType::Compose, 4);
    // Status 0 is in progress and 1 is complete but unclaimed: 4 of 5 stays at 0, and the fifth
    // step turns it to 1.
    EXPECT_EQ(event.GetByDayType(7, 1)->Status, 0);
    event.AddTaskProgress(SevenGoalType::Compose, 1);
    EXPECT_EQ(event.GetByDayType(7, 1)->Status, 1);
    event.AddTaskProgress(SevenGoalType::Compose, 3);
    EXPECT_EQ(event.GetTaskProgress(SevenGoalType::Compose, 1), 8);  // counts on past the target
    EXPECT_EQ(event.GetByDayType(7, 1)->Status, 1);
    event.AddTaskProgress(SevenGoalType::Enemy, 5);
    // The lookup returns a pointer into the event, so this writes to the record itself.
    event.GetByDayType(8, 1)->Status = 2;  // claimed

    // An update raises the targets, drops one row and adds a top-level goal.
    Table("SevenGoal", R"([{"day":1,"type":7,"maxProgress":10},{"day":1,"type":8,"maxProgress":9},
                          {"day":2,"type":2,"maxProgress":4}])");
    // CheckTask brings the goals in line with the new table, using 7 as the player's level.
    // Existing goals keep their progress and take the new target, so completion can be undone.
    event.CheckTask(7);
    EXPECT_EQ(event.GetByDayType(7, 1)->Status, 0);  // back in progress: 8 of 10
    EXPECT_EQ(event.GetByDayType(7, 1)->MaxProgress, 10);
    EXPECT_EQ(event.GetByDayType(8, 1)->CurrentProgress, 9);  // claimed shows full progress
    EXPECT_EQ(event.GetByDayType(4, 1), nullptr);
    ASSERT_NE(event.GetByDayType(2, 2), nullptr);
    EXPECT_EQ(event.GetByDayType(2, 2)->CurrentProgress, 4);  // min(level 7, target 4)
    // Types 7 and 8 stay, type 4 goes with its row, and the new type 2 goal makes three.
    EXPECT_EQ(event.Goals.size(), 3u);
}

TEST_F(FeatureRecordsTest, TaskCountersCapAtTheTargetAndDailyTasksReset) {
    // Tab 1 holds daily tasks and tab 2 achievements. Both Merge rows have type 4 but different
    // targets, so one call can finish m1 while m2 goes on.
    Table("Task", R"([{"taskId":"m1","tabType":1,"taskType":4,"needCount":3},
                     {"taskId":"m2","tabType":2,"taskType":4,"needCount":10},
                     {"taskId":"top","tabType":2,"taskType":7,"needCount":8}])");
    TaskData tasks;
    tasks.AddTaskCount(ETaskType::Merge, 2);
    EXPECT_FALSE(tasks.ShowRedPoint());
    tasks.AddTaskCount(ETaskType::Merge, 2);
    EXPECT_EQ(tasks.GetTask("m1").Count, 3);
    EXPECT_EQ(tasks.GetTask("m2").Count, 4);
    EXPECT_TRUE(tasks.ShowRedPoint());

    tasks.SetTaskCount(ETaskType::TowerMaxLevel, 5);
    tasks.SetTaskCount(ETaskType::TowerMaxLevel, 3);  // an unfinished counter can go down
    EXPECT_EQ(tasks.GetTask("top").Count, 3);
    tasks.SetTaskCount(ETaskType::Merge, 1);  // a finished one is frozen
    EXPECT_EQ(tasks.GetTask("m1").Count, 3);
    EXPECT_EQ(tasks.GetTask("m2").Count, 1);

    // The red point needs a task that is finished and unrewarded; m2 at 1 of 10 and top at 3 of 8
    // do not count.
    tasks.GetTask("m1").Rewarded = true;
    EXPECT_FALSE(tasks.ShowRedPoint());
    // Set by hand on an unfinished task, just to show that the daily reset leaves tab 2 alone.
    tasks.GetTask("m2").Rewarded = true;
    tasks.ResetDailyTask();
    EXPECT_EQ(tasks.GetTask("m1").Count, 0);
    EXPECT_FALSE(tasks.GetTask("m1").Rewarded);
    EXPECT_TRUE(tasks.GetTask("m2").Rewarded);  // achievements stay
    EXPECT_EQ(tasks.Tasks.size(), 3u);
    EXPECT_EQ(tasks.GetTask("unknown").Count, 0);  // created on demand
    EXPECT_EQ(tasks.Tasks.size(), 4u);
    EXPECT_FALSE(tasks.GetTask("unknown").Finished());  // no row: never finished
}

TEST_F(FeatureRecordsTest, TheSignInCycleRestartsAfterSevenDays) {
    SignData sign;
    clock.Set(DateTime::From(2026, 3, 1, 8, 0, 0));
    sign.Init();
    sign.SignTimeList = {"2026-03-01", "2026-03-03"};
    clock.Set(DateTime::From(2026, 3, 7, 23, 59, 59));
    sign.Check();
    EXPECT_EQ(sign.StartTime, "2026-03-01");
    EXPECT_EQ(sign.SignTimeList.size(), 2u);
    // March 1 is day one, so March 7 is the last day of the cycle and March 8 opens a new one,
    // with its own date as start and no sign-ins.
    clock.Set(DateTime::From(2026, 3, 8, 0, 0, 1));
    sign.Check();
    EXPECT_EQ(sign.StartTime, "2026-03-08");
    EXPECT_TRUE(sign.SignTimeList.empty());

    // An empty start time is handled as a cycle that has to begin today.
    sign.StartTime = "";
    sign.Check();
    EXPECT_EQ(sign.StartTime, "2026-03-08");
}

TEST_F(FeatureRecordsTest, SmallRecords) {
    WithDrawData withdraw;
    // The entries are named "0" to "50"; trimming to 50 must drop the oldest, at the front.
    for (int i = 0; i < 51; ++i)
        withdraw.WithDrawRecordList.emplace_back(std::to_string(i), -1.0f, 10);
    withdraw.CheckDate();
    ASSERT_EQ(withdraw.WithDrawRecordList.size(), 50u);
    EXPECT_EQ(withdraw.WithDrawRecordList.front().Time, "1");
    EXPECT_EQ(withdraw.WithDrawRecordList.back().Time, "50");

    const std::pair<DateTime, int> periods[] = {{DateTime::From(2026, 3, 9, 11, 59, 59), 0},
                                                {DateTime::From(2026, 3, 9, 12, 0, 0), 12},
                                                {DateTime::From(2026, 3, 9, 18, 30, 0), 18}};
    // A new record is built for each time because the constructor takes the period from the clock.
    // Each period includes its first second, so 12:00:00 already belongs to 12.
    for (const auto& [at, period] : periods) {
        clock.Set(at);
        EXPECT_EQ(RouletteData().LastResetHour, period) << at.ToString();
    }

    const PublicData fresh = PublicData::CreatePublicData();
    EXPECT_EQ(fresh.BonusRandomSeed, 2020);
    EXPECT_TRUE(fresh.RobotKeyList.empty() && fresh.BonusRobotKeyList.empty());
}

}  // namespace quox::save_test
