// The research record: the countdown's first value on the research clock, that clock's
// latest-time mark, the entry made on demand and saved, and the new day.

#include <gtest/gtest.h>

#include <climits>

#include "cashout/CashoutTestSupport.h"
#include "core/Utils.h"
#include "save/TechonologyData.h"

namespace quox {
namespace {

TEST(ResearchClock, TheCountdownStartsFromTheTimeLeftAndNeverAboveTheStudyTime) {
    struct Case {
        double start;
        double now;
        int expected;
    };
    const Case cases[] = {
        {1000, 1000, 61},    // just started: the study time + 1, ticked once at once
        {1000, 1030.5, 30},  // fractions cut
        {1000, 1060, 1},     // the last tick turns it collectable
        {1000, 1061, 0},    {1000, 1e12, -1},  // over long ago
        {0, 1e18, -1},                         // a start never stamped, no int overflow
        {5000, 1000, 61},                      // a start after now (a tampered save) counts no time
        {-1e300, 1000, -1},
    };
    for (const Case& c : cases) {
        TechonologyItemData data(1);
        data.LastTotalSeconds = c.start;
        EXPECT_EQ(data.ResidueSeconds(60, c.now), c.expected) << c.start << " " << c.now;
    }
}

TEST(ResearchClock, ReadsTheLatestTimeTheRecordHasSeenWhenTheClockIsBehindIt) {
    ManualClock clock(DateTime::From(2026, 3, 10, 10, 0, 0));
    ScopedClock scoped(clock);
    const double now = Utils::GetNowGreenwichTotalSeconds();
    const int64_t anHourLater = DateTime::From(2026, 3, 10, 11, 0, 0).Ticks;
    EXPECT_DOUBLE_EQ(TechonologyData::StudyNow(0), now);
    EXPECT_DOUBLE_EQ(TechonologyData::StudyNow(anHourLater), now + 3600);
    EXPECT_DOUBLE_EQ(TechonologyData::StudyNow(DateTime::From(2026, 3, 10, 9, 0, 0).Ticks), now);
}

class ResearchRecordTest : public cashout_test::CashoutFixture {};

TEST_F(ResearchRecordTest, AMissingEntryIsMadeWaitingAndSaved) {
    TechonologyData& tech = Player().TechData;
    ASSERT_TRUE(tech.Datas.empty());
    // The saved record, deciphered.
    const auto saved = [this] {
        const std::optional<std::string> text = store->GetString(DataManager::PlayerKey);
        return text ? game->GetDataManager().decrypt(*text).value_or("") : "";
    };
    TechonologyItemData& entry = tech.GetData(4);
    EXPECT_EQ(entry.Id, 4);
    EXPECT_EQ(entry.StudyState, static_cast<int>(BookItemState::WaitStudy));
    EXPECT_EQ(entry.TodayCurrentStudyCount, 0);
    EXPECT_EQ(entry.LastTotalSeconds, 0);
    game->GetDataManager().FlushPendingSave();
    EXPECT_NE(saved().find(R"("TechData":{"ResetLastTotalDays":0.0,"Datas":[{"Id":4,)"),
              std::string::npos)
        << saved();
    // Found again, not made twice.
    entry.TodayCurrentStudyCount = 2;
    EXPECT_EQ(tech.GetData(4).TodayCurrentStudyCount, 2);
    EXPECT_EQ(tech.Datas.size(), 1u);
}

TEST_F(ResearchRecordTest, TheNewDayRestartsLimitedRowsOnly) {
    // Row 1 limited (3), row 2 without limit, id 40 in no research row.
    EditTable("Technology", [](nlohmann::json& rows) { rows[1]["WatchCount"] = 0; });
    TechonologyData& tech = Player().TechData;
    const auto set = [&](int id, BookItemState state, int count) {
        TechonologyItemData& entry = tech.GetData(id);
        entry.StudyState = static_cast<int>(state);
        entry.TodayCurrentStudyCount = count;
    };
    set(1, BookItemState::AlreadyReward, 3);
    set(3, BookItemState::UnderStudy, 2);
    set(2, BookItemState::AlreadyReward, 5);
    set(40, BookItemState::AlreadyReward, 1);
    // The day's refresh of the player record calls it on the first start of a day.
    clock.Set(DateTime::From(2026, 3, 11, 8, 0, 0));
    Player().DailyRefresh();
    EXPECT_EQ(tech.GetData(1).StudyState, static_cast<int>(BookItemState::WaitStudy));
    EXPECT_EQ(tech.GetData(1).TodayCurrentStudyCount, 0);
    // A study under way runs on; only its count restarts.
    EXPECT_EQ(tech.GetData(3).StudyState, static_cast<int>(BookItemState::UnderStudy));
    EXPECT_EQ(tech.GetData(3).TodayCurrentStudyCount, 0);
    EXPECT_EQ(tech.GetData(2).StudyState, static_cast<int>(BookItemState::AlreadyReward));
    EXPECT_EQ(tech.GetData(2).TodayCurrentStudyCount, 5);
    EXPECT_EQ(tech.GetData(40).TodayCurrentStudyCount, 1);
    // A second start of the same day restarts nothing.
    set(1, BookItemState::WaitStudy, 2);
    Player().DailyRefresh();
    EXPECT_EQ(tech.GetData(1).TodayCurrentStudyCount, 2);
}

}  // namespace
}  // namespace quox
