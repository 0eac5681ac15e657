// The roulette's arithmetic: the parts of the day and their counters, the draw numbers that
// need a video, the weighted draw over the table, and where the wheel stops.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "features/roulette/RouletteView.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "save/PlayerData.h"
#include "save/RouletteData.h"
#include "platform/JsonRecord.h"
#include "tables/TableManager.h"

namespace quox {
namespace {

// Checks the roulette's rules on plain objects, without a screen. Settings and prize rows go into
// the table manager as JSON, and the clock stands where a test puts it, so the resets depend on
// nothing outside the test. The counter tests use up draws on a RouletteData and read back what is
// left, while the wheel test steps a RouletteWheel frame by frame until it reports its stop. The
// tables are reached through static calls and so are shared between tests, which is why they are
// cleared before and after each one.
class RouletteRulesTest : public ::testing::Test {
protected:
    void SetUp() override { TableManager::Clear(); }
    void TearDown() override { TableManager::Clear(); }

    // Both values are put in as JSON strings, the count too. A failed load ends only this helper,
    // and the calling test runs on with its failure recorded.
    void Settings(const std::string& count, const std::string& adList) {
        ASSERT_TRUE(TableManager::RefreshTbl(
            "Config", R"([{"key":"RouletteCount","value":")" + count +
                          R"("},{"key":"RouletteAdCountList","value":")" + adList + R"("}])"));
    }

    // Has to stay above scoped: members are built in this order, and scoped is built from clock.
    ManualClock clock{DateTime::From(2026, 3, 10, 9, 0, 0)};
    ScopedClock scoped{clock};
};

TEST_F(RouletteRulesTest, EachPartOfTheDayStartsWithEveryDrawBack) {
    Settings("5", "4,7,10");
    clock.Set(DateTime::From(2026, 3, 10, 8, 0, 0));
    RouletteData data;
    data.Start();
    // Spends the whole setting of 5, so a count of 5 later can only come from a reset.
    data.TodayCount = 5;
    struct Case {
        DateTime at;
        bool resets;
        int leave;
        int period;
    };
    // The rows run in order on one record, so each expectation depends on the row before. Parts
    // begin at 0, 12 and 18 o'clock, and LastResetHour holds that hour. The hour alone can't tell
    // two days apart: the last two rows both have 12, yet the later one resets.
    const Case cases[] = {
        {DateTime::From(2026, 3, 10, 11, 59, 59), false, 0, 0},
        {DateTime::From(2026, 3, 10, 12, 0, 0), true, 5, 12},
        {DateTime::From(2026, 3, 10, 17, 59, 0), false, 0, 12},
        {DateTime::From(2026, 3, 10, 18, 0, 0), true, 5, 18},
        {DateTime::From(2026, 3, 10, 23, 59, 0), false, 0, 18},
        {DateTime::From(2026, 3, 11, 0, 0, 0), true, 5, 0},
        {DateTime::From(2026, 3, 11, 11, 0, 0), false, 0, 0},
        // The same part of the day on a later day is a new part: yesterday's draws are gone.
        {DateTime::From(2026, 3, 12, 11, 0, 0), true, 5, 0},
        {DateTime::From(2026, 3, 19, 13, 0, 0), true, 5, 12},
        {DateTime::From(2026, 3, 20, 13, 30, 0), true, 5, 12},
    };
    for (const Case& c : cases) {
        clock.Set(c.at);
        EXPECT_EQ(data.CheckReset(), c.resets) << c.at.ToString();
        EXPECT_EQ(data.LeaveCount(), c.leave) << c.at.ToString();
        EXPECT_EQ(data.LastResetHour, c.period) << c.at.ToString();
        data.TodayCount = 5;  // every draw of the period used again
    }
}

TEST_F(RouletteRulesTest, ARecordSavedWithoutThePeriodsDayCountsOnTheDayOfItsLastSave) {
    Settings("5", "4,7,10");
    clock.Set(DateTime::From(2026, 3, 11, 13, 0, 0));
    // Saved at 12:30 the day before, at 12:30 the same day, or without a save time (the
    // day's first start then stands for it), every draw used.
    struct Case {
        DateTime saved;
        std::string firstStart;
        int leave;
    };
    // Now is 13:00, in the part that began at 12. A save at 12:30 today is in the same part and
    // leaves 0, and the same hour yesterday gives all 5 back. With neither a save time nor a first
    // start, the record counts as old and gets 5.
    const Case cases[] = {{DateTime::From(2026, 3, 10, 12, 30, 0), "2026-03-10 09:00:00", 5},
                          {DateTime::From(2026, 3, 11, 12, 30, 0), "2026-03-11 09:00:00", 0},
                          {DateTime{0}, "2026-03-11 09:00:00", 0},
                          {DateTime{0}, "2026-03-10 09:00:00", 5},
                          {DateTime{0}, "", 5}};
    for (const Case& c : cases) {
        PlayerData player = PlayerData::CreatePlayerData();
        player.EndTime = c.saved.Ticks;
        player.LoginDateTime = c.firstStart;
        player.RouletteData.TodayCount = 5;
        player.RouletteData.LastResetHour = 12;
        nlohmann::json json = player;
        // A new record writes this field, so it is cut out of the JSON before loading.
        json["RouletteData"].erase("LastResetDate");
        auto loaded = FromJsonText<PlayerData>(json.dump());
        ASSERT_TRUE(loaded);
        loaded->Repair();
        EXPECT_EQ(loaded->RouletteData.LeftNow(), c.leave) << c.saved.ToString() << c.firstStart;
        EXPECT_EQ(loaded->RouletteData.LeaveCount(), c.leave) << c.saved.ToString() << c.firstStart;
    }
}

TEST_F(RouletteRulesTest, TheDrawNumbersOfTheSettingNeedAVideo) {
    struct Case {
        std::string count, list;
        std::set<int> videoDraws;  // among the draws of one period, from 1
    };
    // With 5 draws, only the 4 of "4,7,10" comes up, as 7 and 10 lie past the end of the period.
    // Spaces around a number do no harm.
    const Case cases[] = {{"5", "4,7,10", {4}}, {"3", "2", {2}}, {"6", " 1 , 6", {1, 6}}};
    for (const Case& c : cases) {
        Settings(c.count, c.list);
        RouletteData data;
        std::set<int> asked;
        // TodayCount is the number of draws made, so IsAdRoulette answers for draw number
        // TodayCount + 1. The loop ends because the count rises on each pass.
        for (int draw = 1; data.LeaveCount() > 0; ++draw) {
            if (data.IsAdRoulette()) {
                asked.insert(draw);
            }
            ++data.TodayCount;
        }
        EXPECT_EQ(asked, c.videoDraws) << c.list;
        EXPECT_EQ(data.TodayCount, std::stoi(c.count)) << c.list;
    }
}

TEST_F(RouletteRulesTest, ABrokenDrawNumberIsSkippedWithItsLine) {
    Settings("5", "2,x,4");
    // Starts after the settings are loaded, so the message has to come from the record reading its
    // list and not from the table refresh.
    LogCapture log;
    RouletteData data;
    EXPECT_EQ(data.IsAdRoulette(), false);
    EXPECT_EQ(data.AdCountList, (std::vector<int>{2, 4}));
    EXPECT_TRUE(log.Has("RouletteAdCountList: not a draw number: x"));
}

TEST_F(RouletteRulesTest, TheDrawFollowsTheWeights) {
    ASSERT_TRUE(TableManager::RefreshTbl("Roulette", R"([
        {"index":0,"rewardType":1,"count":5,"rewardName":"a","icon":"i","weight":0,"ad":0},
        {"index":1,"rewardType":2,"count":9,"rewardName":"b","icon":"i","weight":3,"ad":1},
        {"index":2,"rewardType":3,"count":1,"rewardName":"c","icon":"i","weight":1,"ad":0}])"));
    const auto table = TableManager::GetTable<RouletteTbl>();
    ASSERT_NE(table, nullptr);
    int drawn[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const auto row = table->Random();
        ASSERT_TRUE(row.has_value());
        // The index is used as an array position, so the rows above must stay numbered 0 to 2.
        ++drawn[row->index];
    }
    EXPECT_EQ(drawn[0], 0);
    // Weight 3 of a total of 4 gives 0.75. Over 4000 draws the standard deviation is about 0.007,
    // so a margin of 0.04 hardly ever fails by chance.
    EXPECT_NEAR(drawn[1] / 4000.0, 0.75, 0.04);
    EXPECT_TRUE(table->list[1].Ad());
    EXPECT_FALSE(table->list[2].Ad());

    ASSERT_TRUE(TableManager::RefreshTbl("Roulette", "[]"));
    // The table is fetched again after the refresh, since the earlier pointer was taken before it.
    EXPECT_FALSE(TableManager::GetTable<RouletteTbl>()->Random().has_value());
}

TEST_F(RouletteRulesTest, TheWheelStopsOnItsSlotAfterFiveTurns) {
    const RouletteWheel::Tuning tuning;
    for (int index = 0; index < 8; ++index) {
        // The frame length must not change where the wheel stops, even at a quarter of a second.
        for (const float dt : {1.0f / 60, 1.0f / 30, 0.25f}) {
            for (const float from : {0.0f, 1935.0f}) {  // fresh, or where the last turn stopped
                RouletteWheel wheel;
                wheel.Start(index, from);
                EXPECT_LT(wheel.Angle(), RouletteWheel::ROUND);
                bool passedEnd = false;
                int frames = 0;
                while (!wheel.Step(dt, tuning)) {
                    // Keeps a wheel that never stops from hanging the test.
                    ASSERT_LT(++frames, 10000);
                    ASSERT_LE(wheel.Speed(), tuning.maxSpeed);
                    passedEnd |= wheel.state() == RouletteWheel::State::End;
                    // However long the frame, the wheel must have left its first state by the time
                    // it reaches EndAngle.
                    if (wheel.state() == RouletteWheel::State::Start) {
                        EXPECT_LT(wheel.Angle(), RouletteWheel::EndAngle(index));
                    }
                }
                EXPECT_TRUE(passedEnd);
                EXPECT_EQ(wheel.state(), RouletteWheel::State::Stop);
                // Eight slots of 45 degrees plus five turns: slot 7 stops at 315 + 1800 = 2115.
                EXPECT_FLOAT_EQ(wheel.Angle(), index * 45.0f + 1800);
            }
        }
    }
    EXPECT_FLOAT_EQ(RouletteWheel::StopAngle(3), 135 + 5 * 360);
    // Two turns before the stop: 1215 against 1935 for slot 3.
    EXPECT_FLOAT_EQ(RouletteWheel::EndAngle(3), 135 + 3 * 360);
}

}  // namespace
}  // namespace quox
