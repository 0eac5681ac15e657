// The daily robot run of the bonus pool on the whole game: the first run ever, the noon run
// waited for or run at once, joiners one minute apart, missed days caught up with their own
// day numbers, a second start in the same run of the program, days past the bonus table, and
// the pool's counters.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cashout/CashoutTestSupport.h"
#include "features/task/BonusRobotTask.h"
#include "features/task/RobotTask.h"
#include "save/BonusData.h"
#include "tables/BonusTbl.h"
#include "tables/TableManager.h"

namespace quox {
namespace {

using Dates = std::vector<std::string>;

class RobotTaskTest : public test_support::HostedGameFixture<cashout_test::CashoutHost> {
protected:
    void SetUp() override {
        BuildGame(3);
        game->LoadTables();
    }
    // Starts the schedule (the records loaded) with the pool open since open, at now.
    void Start(const std::string& open, DateTime now) {
        Sdk().BonusOpenTime = open;
        clock.Set(now);
        game->LoadPlayer();
    }
    static DateTime At(int day, int hour, int minute = 0, int second = 0) {
        return DateTime::From(2026, 3, day, hour, minute, second);
    }
    // Runs frames of half a second until the clock shows t.
    void RunUntil(DateTime t) { Run(static_cast<float>((t - clock.Now()).TotalSeconds()), 0.5f); }

    PublicData& Pub() { return *game->GetDataManager().PublicData(); }
    RobotTask& Robots() {
        return *game->GetWorld().PersistentRoot().FindAs<RobotTask>(RobotTask::TypeName);
    }
    BonusRobotTask& Joiners() {
        return *game->GetWorld().PersistentRoot().FindAs<BonusRobotTask>(BonusRobotTask::TypeName);
    }
    int Joined() {
        return static_cast<int>(std::count_if(Pub().RobotKeyList.begin(), Pub().RobotKeyList.end(),
                                              [](const RobotData& r) { return r.Level == 40; }));
    }
    static int NewOn(int day) {
        return TableManager::GetTable<BonusTbl>()->GetBonusConfig(day)->newlyAddBonusPeopleCount;
    }
};

TEST_F(RobotTaskTest, NothingRunsBeforeOrOnTheOpeningDay) {
    Start("2026-03-10", At(10, 15));
    EXPECT_TRUE(Pub().TimerMap.empty());
    EXPECT_TRUE(Pub().RobotKeyList.empty());
    EXPECT_FALSE(Robots().NoonPending());
    EXPECT_NE(log.Joined().find("未开始，开始时间为：2026-03-10"), std::string::npos);
    // A setting that is no date schedules nothing either, and says so.
    Start("10.03.2026", At(10, 15));
    EXPECT_TRUE(Pub().TimerMap.empty());
    EXPECT_NE(log.Joined().find("BonusOpenTime \"10.03.2026\" is no date"), std::string::npos);
}

TEST_F(RobotTaskTest, AStartAt11RunsAtNoonAndTheRobotsJoinAMinuteApart) {
    // The missed opening day fills the robots and chooses none.
    Start("2026-03-09", At(10, 11));
    EXPECT_EQ(Pub().TimerMap, (Dates{"2026-03-09"}));
    ASSERT_EQ(Pub().RobotKeyList.size(), RobotTask::MaxRobots);
    EXPECT_EQ(Joined(), 0);
    EXPECT_TRUE(Pub().BonusRobotKeyList.empty());
    EXPECT_TRUE(Robots().NoonPending());

    RunUntil(At(10, 12, 0, 1));
    const int n = NewOn(2);
    ASSERT_GT(n, 5);
    EXPECT_EQ(Pub().TimerMap, (Dates{"2026-03-09", "2026-03-10"}));
    ASSERT_EQ(Pub().BonusRobotKeyList.size(), static_cast<size_t>(n));
    std::set<std::string> times;
    for (const RobotData& robot : Pub().BonusRobotKeyList) {
        times.insert(robot.Parm.value_or(""));
    }
    EXPECT_EQ(*times.begin(), "2026-03-10 12:01:00");
    EXPECT_EQ(times.count("2026-03-10 12:02:00"), 1u);
    EXPECT_EQ(times.size(), static_cast<size_t>(n));
    EXPECT_EQ(Joined(), 0);
    EXPECT_EQ(Joiners().PendingJoins(), n);
    // Seeded per draw: the seed moved on by one per draw at least.
    EXPECT_GE(Pub().BonusRandomSeed, 2020 + n);

    RunUntil(At(10, 12, 1, 1));
    EXPECT_EQ(Joined(), 1);
    EXPECT_EQ(Pub().BonusData.BonusBuildingNum, 1);
    ASSERT_EQ(Pub().BonusData.BonusPlayerInfos.size(), 1u);
    EXPECT_EQ(Pub().BonusData.BonusPlayerInfos[0].TimeStr, "12:01:00");
    RunUntil(At(10, 12, 2, 1));
    EXPECT_EQ(Joined(), 2);

    RunUntil(At(10, 12, n, 1));
    EXPECT_EQ(Joined(), n);
    EXPECT_TRUE(Pub().BonusRobotKeyList.empty());
    const BonusData& pool = Pub().BonusData;
    EXPECT_EQ(pool.BonusBuildingNum, n);
    EXPECT_EQ(pool.TodayNewAddBonusBuildingNum, n);
    EXPECT_EQ(pool.TodayCanAddBonusBuildingNum, 200 - n);
    // The sixth and later joiners grow the counters, not the list.
    EXPECT_EQ(pool.BonusPlayerInfos.size(), 5u);
    const BonusConfig& row = *TableManager::GetTable<BonusTbl>()->GetBonusConfig(2);
    EXPECT_FLOAT_EQ(pool.YesterdayIncome, row.todayAdIncome);
    EXPECT_FLOAT_EQ(pool.OneBuildingYesterdayIncome, row.dailyEachOneBonus);
}

TEST_F(RobotTaskTest, AStartAt15LetsEveryDueRobotInAtOnce) {
    Start("2026-03-08", At(10, 15));
    EXPECT_EQ(Pub().TimerMap, (Dates{"2026-03-08", "2026-03-09", "2026-03-10"}));
    EXPECT_TRUE(Pub().BonusRobotKeyList.empty());
    EXPECT_EQ(Joiners().PendingJoins(), 0);
    EXPECT_FALSE(Robots().NoonPending());
    EXPECT_EQ(Joined(), NewOn(2) + NewOn(3));
    // Today's joiners carry the run's noon: their times are minutes after 12:00.
    const auto& infos = Pub().BonusData.BonusPlayerInfos;
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.front().TimeStr.substr(0, 3), "12:");
}

TEST_F(RobotTaskTest, MissedDaysRunFirstEachWithItsOwnDayNumber) {
    Start("2026-03-01", At(2, 13));
    EXPECT_EQ(Pub().TimerMap, (Dates{"2026-03-01", "2026-03-02"}));
    log.Clear();
    // Three days later: the three missed days, then today.
    Start("2026-03-01", At(6, 13));
    EXPECT_EQ(Pub().TimerMap, (Dates{"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04",
                                     "2026-03-05", "2026-03-06"}));
    const std::string lines = log.Joined();
    size_t at = 0;
    for (const std::string day :
         {"3,当前时间2026-03-03 12:00:00", "4,当前时间2026-03-04 12:00:00",
          "5,当前时间2026-03-05 12:00:00", "6,当前时间2026-03-06 12:00:00"}) {
        at = lines.find("机器人任务开始执行，当前天数：" + day, at);
        ASSERT_NE(at, std::string::npos) << day;
    }
    EXPECT_EQ(Joined(), NewOn(2) + NewOn(3) + NewOn(4) + NewOn(5) + NewOn(6));
    EXPECT_EQ(Pub().BonusData.TodayCanAddBonusBuildingNum, 600 - Joined());
}

TEST_F(RobotTaskTest, ASecondStartReplacesTheWaitsOfTheFirst) {
    Start("2026-03-08", At(10, 11));
    const int before = Joined();
    // The boot loads the records a second time: one noon run still.
    Start("2026-03-08", At(10, 11, 30));
    EXPECT_TRUE(Robots().NoonPending());
    RunUntil(At(10, 12, 2, 30));
    EXPECT_EQ(Joined(), before + 2);
    // Again between two joiners: those that joined stay joined, the rest come once each.
    Start("2026-03-08", At(10, 12, 2, 30));
    EXPECT_EQ(Joined(), before + 2);
    const int n = NewOn(3);
    EXPECT_EQ(Joiners().PendingJoins(), n - 2);
    RunUntil(At(10, 12, 30));
    EXPECT_EQ(Pub().TimerMap, (Dates{"2026-03-08", "2026-03-09", "2026-03-10"}));
    EXPECT_EQ(Joined(), before + n);
    EXPECT_EQ(Pub().BonusData.BonusBuildingNum, before + n);
    EXPECT_EQ(Pub().BonusData.TodayNewAddBonusBuildingNum, n);
}

TEST_F(RobotTaskTest, DaysPastTheBonusTableKeepItsLastRow) {
    nlohmann::json rows = nlohmann::json::array();
    for (int day = 1; day <= 3; ++day) {
        rows.push_back({{"day", day},
                        {"dailyEachOneBonus", 1.0 + day},
                        {"baseBonusPeopleCount", 100},
                        {"newlyAddBonusPeopleCount", 2 * day},
                        {"todayAdIncome", 1000.0 * day},
                        {"totalAdIncome", 5000.0 * day}});
    }
    ASSERT_TRUE(TableManager::RefreshTbl("Bonus", rows.dump()));
    Start("2026-03-01", At(10, 13));
    EXPECT_EQ(Pub().TimerMap.size(), 10u);
    // Days 2 and 3 by their rows, days 4 to 10 by the last one.
    EXPECT_EQ(Joined(), 4 + 6 + 7 * 6);
    EXPECT_FLOAT_EQ(Pub().BonusData.YesterdayIncome, 3000.0f);
    EXPECT_FLOAT_EQ(Pub().BonusData.HistoryIncome, 15000.0f);
    EXPECT_NE(
        log.Joined().find("day 10 is past the bonus table: its last row (day 3) stands for it"),
        std::string::npos);
}

TEST(BonusDataTest, APoolWithNoRoomTakesJoinersWithoutGrowing) {
    BonusData pool;
    RobotData robot;
    robot.NickName = "robot";
    pool.TodayCanAddBonusBuildingNum = 0;
    pool.AddNewBonusBuilding(robot, "2026-03-10 12:01:00");
    EXPECT_EQ(pool.BonusBuildingNum, 0);
    EXPECT_TRUE(pool.BonusPlayerInfos.empty());
    pool.CalTodayCanAddBuildingNum(1);
    EXPECT_EQ(pool.TodayCanAddBonusBuildingNum, 100);
    for (int i = 0; i < 7; ++i) {
        pool.AddNewBonusBuilding(robot, "2026-03-10 12:0" + std::to_string(i) + ":00");
    }
    EXPECT_EQ(pool.BonusBuildingNum, 7);
    EXPECT_EQ(pool.TodayCanAddBonusBuildingNum, 93);
    ASSERT_EQ(pool.BonusPlayerInfos.size(), 5u);
    EXPECT_EQ(pool.BonusPlayerInfos[4].TimeStr, "12:04:00");
}

}  // namespace
}  // namespace quox
