// A year of daily play on the real game: the record's growing counters, its online time and
// its money history still load, save and read back, and each day is refreshed once.

#include <gtest/gtest.h>

#include "online/ConfiguredHost.h"
#include "platform/Settings.h"
#include "save/SaveTransfer.h"
#include "support/HostedGameFixture.h"

namespace quox::save_test {

namespace {

class YearHost final : public ConfiguredHost {
public:
    YearHost() : ConfiguredHost(HostConfig{}) {}

protected:
    void OnPlayVideoAd(int) override {}
    void OnPlayFullScreen() override {}
    void OnWLogin() override {}
};

using YearOfPlayTest = test_support::HostedGameFixture<YearHost>;

TEST_F(YearOfPlayTest, AYearOfDailyPlayLoadsSavesAndReadsBackWithOneRefreshADay) {
    constexpr int Days = 365;
    constexpr double PlayPerDay = 120;  // seconds of 1/60 s frames
    BuildGame(5);
    game->LoadTables();
    game->LoadPlayer();
    DataManager& data = game->GetDataManager();
    const DateTime start = clock.Now();
    for (int day = 1; day <= Days; ++day) {
        clock.Set(start.AddDays(day));
        data.Init();  // the day's first start refreshes it
        ASSERT_EQ(Player().TodayOnlineTime, 0) << "day " << day;
        ASSERT_EQ(Player().WinPhoneTurnCount, 10) << "day " << day;
        Player().WinPhoneTurnCount = 4;  // turns spent
        Run(static_cast<float>(PlayPerDay));
        Player().AddMoney(250, EGetMoneyType::Board);
        for (int video = 0; video < 3; ++video)
            Player().AddAdCount();
        ASSERT_TRUE(data.SavePlayerData());
        clock.Set(clock.Now().AddSeconds(3600));
        data.Init();  // a second start the same day: no refresh
        ASSERT_EQ(Player().WinPhoneTurnCount, 4) << "day " << day;
        ASSERT_NEAR(Player().TodayOnlineTime, PlayPerDay, 1e-3) << "day " << day;
    }
    EXPECT_NEAR(Player().TotalOnlineTime, Days * PlayPerDay, 0.01);
    EXPECT_EQ(Player().RedRecordList.size(), static_cast<size_t>(Days));
    EXPECT_EQ(Player().Money, 250 * Days);
    EXPECT_EQ(Player().TotalADCount, 3 * Days);
    EXPECT_EQ(Player().AdConut, 3 * Days);
    EXPECT_FALSE(log.Contains("player record: "));
    EXPECT_FALSE(log.Contains("get error while"));

    // What the support tool shows: the saved record as stored, read back whole.
    Cryption cipher(Settings::Get("SaveCipherKey").value_or(""));
    const SaveTransfer::Exported shown = SaveTransfer::Export(*store, cipher);
    EXPECT_TRUE(shown.errors.empty());
    const Json& player = shown.document["player"];
    EXPECT_NEAR(player["TotalOnlineTime"].get<double>(), Days * PlayPerDay, 0.01);
    EXPECT_EQ(player["RedRecordList"].size(), static_cast<size_t>(Days));
    EXPECT_EQ(player["RedRecordList"].back()["Time"], clock.Now().ToDateString());
}

}  // namespace

}  // namespace quox::save_test
