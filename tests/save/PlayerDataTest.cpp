/*
 * Checks the player record from its creation through money, experience, ads, pop-ups, the daily
 * refresh and badges, reading both the live record and the copy in the store. Most tests install
 * their tables first and then call Player(), which loads a new player on an empty store. Pop-ups,
 * new levels and money gains reach the fixture's lists, such as shown and host.levels, where the
 * tests compare them. Avatar and stage rules need no manager or store and run as plain tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "SaveTestSupport.h"
#include "platform/JsonRecord.h"

namespace quox::save_test {

namespace {

// Each row gives the experience needed to leave its level: 100 from 1 to 2, then 200 from 2 to 3.
// Level 3 is the last row, so its 300 leads to no further level.
constexpr const char* kLevelUp =
    R"([{"Level":1,"LevelUpExp":100},{"Level":2,"LevelUpExp":200},{"Level":3,"LevelUpExp":300}])";

}  // namespace

class PlayerDataTest : public SaveFixture {
protected:
    // The registered data manager's fresh player.
    // A fresh player of the registered data manager (made on first use), on an empty store.
    PlayerData& Player() {
        DataManager* manager = DataManager::Instance();
        if (!manager)
            manager = &Manager();
        // The store is emptied before Init, or Init would load what an earlier player had saved.
        store = MemoryStore();
        manager->Init();
        // Cleared after Init, because creating a player already reports to the host; the lists
        // then hold only what the test itself causes.
        shown.clear();
        host.registered.clear();
        return *manager->PlayerData();
    }
    // Reads the stored copy rather than the live player, so a match proves that the call under
    // test saved. A manager must already be registered, which Player() sees to.
    std::optional<PlayerData> Saved() {
        return FromJsonText<PlayerData>(Stored(*DataManager::Instance(), DataManager::PlayerKey));
    }
};

TEST_F(PlayerDataTest, ANewPlayerGetsTheStartingValues) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> settings;
        int energy;
        int energyGrants;
    };
    // Without settings the built-in 40 and 50 apply; with both settings present, their values
    // replace them.
    const Case cases[] = {{{}, 40, 50},
                          {{{"NewPlayerEnergy", "25"}, {"EnergyDailyCount", "9"}}, 25, 9}};
    DataManager& manager = Manager();  // its hooks reach the host
    for (const Case& c : cases) {
        // Each round starts without tables, so no setting of an earlier case is left over.
        TableManager::Clear();
        // The first case installs no settings table at all, so it covers a missing table rather
        // than an empty one.
        if (!c.settings.empty())
            SettingsTable(c.settings);
        host.registered.clear();
        const PlayerData p = PlayerData::CreatePlayerData();
        EXPECT_EQ(p.Energy, c.energy);
        EXPECT_EQ(p.TodayEnergyCount, c.energyGrants);
        EXPECT_TRUE(p.IsNewPlayer);
        EXPECT_EQ(p.PlayerLevel, 1);
        EXPECT_EQ(p.Level, 1);
        EXPECT_EQ(p.GameLevel, 1);
        EXPECT_EQ(p.Exp, 0);
        EXPECT_EQ(p.Money, 0);
        EXPECT_EQ(p.LoginDateTime, "2026-03-10 09:30:00");
        EXPECT_EQ(p.WinPhoneTurnCount, 10);
        EXPECT_TRUE(p.InGuide);
        EXPECT_EQ(p.GuideStep, 1);
        EXPECT_FALSE(p.BindWeChat);
        EXPECT_FALSE(p.OpenId);
        EXPECT_FALSE(p.UserId);
        EXPECT_EQ(p.EndTime, 0);
        EXPECT_EQ(p.PigLevel, 1);
        EXPECT_EQ(p.AddressList, (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(p.SevenGoalDatas.StartTime, "2026-03-10");
        EXPECT_EQ(p.SevenGoalDatas.LastDay, 1);
        EXPECT_EQ(p.SignData.StartTime, "2026-03-10");
        // One day before the clock, unlike the start dates above, which are today's.
        EXPECT_EQ(p.WinPhoneData.LastSignTime, "2026-03-09 09:30:00");
        EXPECT_EQ(p.WinPhoneData.CurrentRound, 1);
        EXPECT_EQ(p.RouletteData.LastResetHour, 0);  // 9:30 is in the period from 0:00
        EXPECT_EQ(p.RouletteData.Hours, (std::vector<int>{0, 12, 18}));

        // The upper limit is exclusive, and every value of nine digits fits into an int. Text that
        // doesn't start with a number makes stoi throw, which fails the test.
        const int id = std::stoi(p.Id);
        EXPECT_TRUE(id >= 100000000 && id < 999999999) << p.Id;
        ASSERT_TRUE(p.NickName.starts_with("游客")) << p.NickName;
        // The prefix is cut by its size in bytes, since each of its two characters takes three
        // bytes in UTF-8. For the avatar below, 10 is the length of the plain ASCII prefix.
        const int nick = std::stoi(p.NickName.substr(std::string("游客").size()));
        EXPECT_TRUE(nick >= 10000 && nick < 99999) << p.NickName;
        ASSERT_TRUE(p.HeadName.starts_with("icon_head_"));
        const int head = std::stoi(p.HeadName.substr(10));
        EXPECT_TRUE(head >= 1 && head <= 15) << p.HeadName;
        EXPECT_EQ(p.GUID.size(), 32u);
        EXPECT_TRUE(std::all_of(p.GUID.begin(), p.GUID.end(), [](char ch) {
            return std::isdigit(ch) || (ch >= 'a' && ch <= 'f');
        })) << p.GUID;
        // Exactly one registration per creation, with the same GUID that the record keeps.
        EXPECT_EQ(host.registered, std::vector<std::string>{p.GUID});
    }
    // A device identifier of 64 characters or more gives the GUID; a shorter one does not.
    const std::string device(70, 'd');
    hooks.deviceUniqueIdentifier = [&] { return device; };
    manager.SetHooks(hooks);
    // The 70 characters are cut to the first 64. The 63 characters further down are not padded:
    // the generated GUID of 32 is used instead.
    EXPECT_EQ(PlayerData::CreatePlayerData().GUID, std::string(64, 'd'));
    const std::string shortId(63, 'e');
    hooks.deviceUniqueIdentifier = [&] { return shortId; };
    manager.SetHooks(hooks);
    EXPECT_EQ(PlayerData::CreatePlayerData().GUID.size(), 32u);
}

TEST_F(PlayerDataTest, MoneyGainsKeepTheHistoryGoalsAndCounters) {
    Table("SevenGoal", R"([{"day":1,"type":5,"maxProgress":3}])");
    Table("Task", R"([{"taskId":"money","tabType":2,"taskType":8,"needCount":1200}])");
    // The tables come first, because the event's goals are built from them while the player is
    // created.
    PlayerData& p = Player();

    // Enemy money raises the balance but writes no history line and moves no goal.
    EXPECT_EQ(p.AddMoney(500, EGetMoneyType::Enemy), 500);
    EXPECT_TRUE(p.RedRecordList.empty());
    EXPECT_EQ(p.SevenGoalDatas.GetTaskProgress(5, 1), 0);

    EXPECT_EQ(p.AddMoney(500, EGetMoneyType::Board), 1000);
    ASSERT_EQ(p.RedRecordList.size(), 1u);
    EXPECT_EQ(p.RedRecordList[0].Time, "2026-03-10");
    EXPECT_EQ(p.RedRecordList[0].Rmb, 500);
    EXPECT_EQ(p.RedRecordList[0].RedPocketType, 6);
    EXPECT_EQ(p.SevenGoalDatas.GetTaskProgress(5, 1), 1);

    // A negative amount returns the old balance. The history size of 2 after the next gain shows
    // that it left no line either.
    EXPECT_EQ(p.AddMoney(-5, EGetMoneyType::Sign), 1000);  // ignored entirely
    EXPECT_EQ(p.AddMoney(300, EGetMoneyType::Sign), 1300);
    EXPECT_EQ(p.RedRecordList.size(), 2u);
    EXPECT_EQ(p.SevenGoalDatas.GetTaskProgress(5, 1), 1);  // only red bags of the board count

    // The gains add up to 1300, but the counter stops at its target of 1200.
    EXPECT_EQ(p.TaskData.GetTask("money").Count, 1200);  // capped at the target
    // The host hears of each positive gain, including the Enemy one that is missing from the
    // history; the negative amount is not reported.
    EXPECT_EQ(host.redPockets, (std::vector<float>{500, 500, 300}));
    // The money task counter saves the record.
    EXPECT_EQ(Saved()->Money, 1300);
}

TEST_F(PlayerDataTest, WithdrawalsTakeYuanAndRecordThemNegative) {
    PlayerData& p = Player();
    p.Money = 20000;
    // One yuan is 10000 units, so 0.3 takes 3000 from 20000. The history line keeps the yuan
    // amount, not the units.
    EXPECT_FLOAT_EQ(p.UseMoney(0.3f, EGetMoneyType::WithDraw), 17000);
    ASSERT_EQ(p.RedRecordList.size(), 1u);
    EXPECT_EQ(p.RedRecordList[0].Rmb, -0.3f);
    EXPECT_EQ(p.RedRecordList[0].RedPocketType, 10);
    // As a float, 0.7 lies slightly below its decimal value, so cutting the product with 10000
    // could give 6999; the amount has to be rounded.
    EXPECT_FLOAT_EQ(p.UseMoney(0.7f, EGetMoneyType::WithDraw), 10000);  // 7000 units, not 6999
    // The integer overload takes units directly and lets the balance go below zero: 10000 - 12000
    // = -2000.
    EXPECT_EQ(p.UseMoney(int64_t{12000}), -2000);                       // no check, no history line
    EXPECT_EQ(p.RedRecordList.size(), 2u);
}

TEST_F(PlayerDataTest, ExperienceClimbsTheLevelTableAndTheTopLevelKeepsCollecting) {
    Table("LevelUp", kLevelUp);
    SettingsTable({{"LevelUpExp_3", "40"}});
    PlayerData& p = Player();
    // 350 - 100 reaches level 2 with 250 left, and 250 - 200 reaches level 3 with 50 left. The
    // host is told of each level passed, not just the final one.
    EXPECT_EQ(p.AddExp(350), 50);
    EXPECT_EQ(p.PlayerLevel, 3);
    EXPECT_EQ(host.levels, (std::vector<int>{2, 3}));
    // The last row still supplies the divisor, though filling it leads nowhere.
    EXPECT_FLOAT_EQ(p.GetExpRatio(), 50.0f / 300.0f);

    // Zero and negative amounts change nothing and return the current experience.
    EXPECT_EQ(p.AddExp(0), 50);
    EXPECT_EQ(p.AddExp(-20), 50);
    EXPECT_EQ(p.AddExp(1000), 1050);  // level 3 is the last row
    EXPECT_EQ(p.PlayerLevel, 3);
    EXPECT_EQ(host.levels.size(), 2u);

    // Merge is number 3, so it reads "LevelUpExp_3" and adds 40 to 1050.
    p.AddExp(ELevelUpExpType::Merge);
    EXPECT_EQ(p.Exp, 1090);
    p.AddExp(ELevelUpExpType::PlayAd);  // no "LevelUpExp_1": nothing, logged
    EXPECT_EQ(p.Exp, 1090);
    EXPECT_TRUE(log.Contains("LevelUpExp_1"));
}

TEST_F(PlayerDataTest, AtTheLastRowExperienceAndTheAdCountersStopAtTheirLargestValue) {
    Table("LevelUp", kLevelUp);
    SettingsTable({{"LevelUpExp_1", "25"}});
    PlayerData& p = Player();
    p.PlayerLevel = 3;  // the last row
    // The video's 25 experience would pass INT_MAX from here, so the sum must stop at the limit
    // instead of wrapping to a negative number.
    p.Exp = INT_MAX - 10;
    p.AdConut = INT_MAX;
    // One below the limit: this counter still takes its normal step, while the two around it are
    // already full.
    p.TotalADCount = INT_MAX - 1;
    p.AdCoin = INT_MAX;
    // Messages from the set-up are dropped, so the log check below sees only the calls that
    // follow.
    log.Clear();
    p.AddAdCount();
    EXPECT_EQ(p.Exp, INT_MAX);
    EXPECT_EQ(p.PlayerLevel, 3);
    EXPECT_EQ(p.AdConut, INT_MAX);
    EXPECT_EQ(p.TotalADCount, INT_MAX);
    EXPECT_EQ(p.AdCoin, INT_MAX);
    // The ratio is not cut to 1: INT_MAX is divided by the 300 of the last row.
    EXPECT_GT(p.GetExpRatio(), 1.0f);
    p.AddExp(1000);
    EXPECT_EQ(p.Exp, INT_MAX);
    EXPECT_FALSE(log.Contains("LevelUpConfig")) << log.Joined();  // the row was found each time

    // The same rule for 64-bit money: 100 more would overflow, so the balance stops at INT64_MAX.
    p.Money = INT64_MAX - 5;
    p.AddMoney(100, EGetMoneyType::Enemy);
    EXPECT_EQ(p.Money, INT64_MAX);
    p.Energy = INT_MAX - 1;
    EXPECT_EQ(p.AddEnergy(5), INT_MAX);
}

TEST_F(PlayerDataTest, TheFiftyFirstVideoOfADayEarnsNoAdCoin) {
    Table("LevelUp", kLevelUp);
    // One experience per video makes Exp a plain count, and 51 stays below the 100 needed for
    // level 2.
    SettingsTable({{"LevelUpExp_1", "1"}});
    // The target of 100 lies above 51, so the cap can't hide a lost count.
    Table("Task", R"([{"taskId":"ads","tabType":1,"taskType":2,"needCount":100}])");
    PlayerData& p = Player();
    for (int i = 0; i < 51; ++i)
        p.AddAdCount();
    // Only the coin count has a daily limit of 50. The video counters, the task and the experience
    // go on to 51.
    EXPECT_EQ(p.DailyAdCoin, 50);
    EXPECT_EQ(p.AdCoin, 50);
    EXPECT_EQ(p.AdConut, 51);
    EXPECT_EQ(p.TotalADCount, 51);
    EXPECT_EQ(p.TaskData.GetTask("ads").Count, 51);
    EXPECT_EQ(p.Exp, 51);

    p.ChangeAdCoin(-20);  // the piggy bank spends and saves
    // The change lands in AdConut: 51 - 20 = 31.
    EXPECT_EQ(Saved()->AdConut, 31);
}

TEST_F(PlayerDataTest, AWonLevelClosingAStagePaysABossAmount) {
    // The maximum is exclusive, so a range from 200 to 201 can only draw 200, which makes the
    // amount predictable.
    SettingsTable({{"bossMoneyMin", "200"}, {"bossMoneyMax", "201"}});
    struct Case {
        int gameLevel;  // after the win
        bool visible;
        bool audit;
        bool shown;  // the boss money pop-up, or the audit money pop-up in audit mode
    };
    // GameLevel is already one past the won level: 6 means level 5 was won and 11 means level 10,
    // both the last of a stage of five.
    const Case cases[] = {
        {6, false, false, true},
        {11, false, false, true},
        {6, true, false, false},  // waits in the list for the boss money screen
        {6, false, true, true},
    };
    for (const Case& c : cases) {
        PlayerData& p = Player();
        p.GameLevel = c.gameLevel;
        // With 77 already waiting, the order of the list shows that a new amount joins at the
        // back.
        p.BossRedPocketList = {77};
        screenVisible = c.visible;
        inAudit = c.audit;
        p.AddBossRedPocket();
        // The amount is stored and saved in all four cases, whether or not a pop-up opens, so a
        // hidden pop-up loses no money.
        EXPECT_EQ(p.BossRedPocketList, (std::vector<int>{77, 200})) << c.gameLevel;
        EXPECT_EQ(Saved()->BossRedPocketList, p.BossRedPocketList);
        if (!c.shown) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        const MoneyPopup& popup = shown[0];
        EXPECT_EQ(popup.bossMoney, !c.audit);
        EXPECT_EQ(popup.auditLook, c.audit);
        if (!c.audit) {
            continue;
        }
        EXPECT_EQ(popup.amount, 77);  // the oldest amount is shown
        EXPECT_EQ(popup.source, EGetMoneyType::Sell);
        ASSERT_TRUE(popup.onGet);
        // The amount leaves the list only when the player collects it, and the shorter list is
        // saved at once.
        popup.onGet();
        EXPECT_EQ(p.BossRedPocketList, std::vector<int>{200});
        EXPECT_EQ(Saved()->BossRedPocketList, std::vector<int>{200});
    }
}

TEST_F(PlayerDataTest, AWonLevelInsideAStageMayOpenTheLevelMoneyScreen) {
    SettingsTable({{"gameLevelUpMoneyMin", "300"}, {"gameLevelUpMoneyMax", "301"}});
    // Level 4 has two waves with different shares. The 0.9 of the first covers all ten possible
    // draws, so the pop-up is certain; the 0 of the second would open it just one time in ten.
    Table("Level", R"([{"id":4,"wave":1,"redPocektPro":0.9},{"id":4,"wave":2,"redPocektPro":0},
                      {"id":11,"wave":1,"redPocektPro":0.9},{"id":51,"wave":1,"redPocektPro":0.9}])");
    PlayerData& p = Player();
    p.GameLevel = 5;  // won level 4
    p.AddBossRedPocket();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].bossMoney);
    EXPECT_FALSE(shown[0].auditLook);
    EXPECT_EQ(shown[0].amount, 300);
    EXPECT_EQ(shown[0].source, EGetMoneyType::MapUp);
    // Level money goes straight to the pop-up and is not queued like boss money.
    EXPECT_TRUE(p.BossRedPocketList.empty());

    inAudit = true;
    // Same player and same won level, so audit mode alone accounts for the new look and source.
    p.AddBossRedPocket();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].auditLook);
    EXPECT_EQ(shown[1].source, EGetMoneyType::Sell);

    screenVisible = true;
    // A visible screen holds the pop-up back, so the count stays at 2.
    p.AddBossRedPocket();
    EXPECT_EQ(shown.size(), 2u);
    screenVisible = false;
    inAudit = false;

    // Won level 51 uses row 11, not row 51; won level 6 has no row at all.
    for (int gameLevel : {52, 7}) {
        shown.clear();
        p.GameLevel = gameLevel;
        p.AddBossRedPocket();
        EXPECT_EQ(shown.size(), gameLevel == 52 ? 1u : 0u) << gameLevel;
    }
}

TEST_F(PlayerDataTest, TheLevelMoneyChanceIsTheRowsShareOfTenDraws) {
    // r / 10 ≤ redPocektPro for r in 0–9: a share of 0 still pays one time in ten.
    for (const auto& [pro, expected] : {std::pair{"0", 0.1}, {"0.45", 0.5}, {"0.9", 1.0}}) {
        TableManager::Clear();
        // For 0.45 the draws 0 to 4 pay, which is five of ten. For 0.9 all ten do.
        Table("Level", std::string(R"([{"id":2,"redPocektPro":)") + pro + "}]");
        PlayerData& p = Player();
        // GameLevel 3 means level 2 was won, which lies inside a stage, so no boss amount is
        // involved and the pop-ups counted come from the level share.
        p.GameLevel = 3;
        for (int i = 0; i < 2000; ++i)
            p.AddBossRedPocket();
        EXPECT_NEAR(shown.size() / 2000.0, expected, 0.03) << pro;
        world.reset();
    }
}

TEST(PlayerHeadTest, TheHeadIsTheStoredAvatarOrOnePickedByTheId) {
    auto head = [](std::string headName, std::string id) {
        PlayerData p;
        p.HeadName = std::move(headName);
        p.Id = std::move(id);
        return p.HeadSprite();
    };
    // A valid stored name wins whatever the id is, even an empty one.
    EXPECT_EQ(head("icon_head_7", "123456789"), "icon_head_7");
    EXPECT_EQ(head("icon_head_12", ""), "icon_head_12");
    // Without a stored avatar (or with a broken one) the id picks it, the same every time.
    for (const char* broken : {"", "icon_head_", "ui_bg_main"}) {
        // A bare prefix or a foreign name must give the same avatar as no name at all, so the
        // choice depends on the id alone.
        const std::string picked = head(broken, "123456789");
        EXPECT_EQ(picked, head("", "123456789")) << broken;
        ASSERT_TRUE(picked.starts_with("icon_head_")) << picked;
        const int n = std::stoi(picked.substr(10));
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 15);
    }
    std::set<std::string> spread;
    // These 30 ids differ only in their last two digits, yet must yield more than ten of the
    // fifteen avatars, so neighbouring ids may not crowd onto a few.
    for (int id = 100000000; id < 100000030; ++id)
        spread.insert(head("", std::to_string(id)));
    EXPECT_GT(spread.size(), 10u) << "the ids give few avatars";
}

TEST(PlayerStageTest, StagesAndTheLevelRowsReusedAboveFifty) {
    // Five levels make a stage: stage (level - 1) / 5 + 1, place (level - 1) % 5 + 1. Level 6
    // gives 5 / 5 + 1 = 2 and 5 % 5 + 1 = 1.
    const std::pair<int, std::array<int, 2>> stages[] = {{1, {1, 1}}, {4, {1, 4}},   {5, {1, 5}},
                                                         {6, {2, 1}}, {50, {10, 5}}, {51, {11, 1}}};
    for (const auto& [level, stage] : stages)
        EXPECT_EQ(PlayerData::GetGameLevelStage(level), stage) << level;
    // GameLevel after the win → Level table id of the won level.
    const std::pair<int, int> rows[] = {{2, 1},   {50, 49}, {51, 50}, {52, 11}, {53, 12},
                                        {90, 49}, {91, 50}, {92, 11}, {131, 50}};
    for (const auto& [gameLevel, row] : rows)
        EXPECT_EQ(PlayerData::GetLevelRowId(gameLevel), row) << gameLevel;
}

TEST_F(PlayerDataTest, DailyRefreshResetsTheDayOnlyOnItsFirstStart) {
    Table("Task", R"([{"taskId":"d","tabType":1,"taskType":4,"needCount":5},
                     {"taskId":"a","tabType":2,"taskType":4,"needCount":5}])");
    // A WatchCount of 2 limits the studies per day, while 0 means no limit; only the limited row
    // has a daily count to reset.
    Table("Technology", R"([{"TechID":1,"WatchCount":2},{"TechID":2,"WatchCount":0}])");
    PlayerData& p = Player();
    // Puts the record into a used state before each refresh. It leaves LoginDateTime alone, since
    // that field decides whether a new day has begun.
    auto played = [&] {
        p.WinPhoneTurnCount = 3;
        p.TodayOnlineTime = 100;
        p.TaskData.Tasks = {{"d", 5, true}, {"a", 5, true}};
        p.OnlineRewardData = {50, 2};
        p.SignData.OnlineRewardGet = {5};
        p.SignData.OnlineTime = 70;
        p.DailyAdCoin = 50;
        p.TechData.Datas = {TechonologyItemData(1), TechonologyItemData(2)};
        for (TechonologyItemData& d : p.TechData.Datas) {
            d.TodayCurrentStudyCount = 2;
            d.StudyState = 3;
        }
        p.TodayEnergyCount = 0;
        p.FlyRedPocketDailyCount = 4;
        p.FlyRedPocketTime = 30;
        // One entry over the limit of 50, with the last one marked, shows that trimming keeps the
        // newest.
        p.WithDrawData.WithDrawRecordList.assign(51, RedPocketRecord("t", -1, 10));
        p.WithDrawData.WithDrawRecordList.back().Time = "last";
    };

    played();
    // Still the login date, so only the work of every start is done: the fly timer is cleared and
    // the withdrawal list trimmed. The login time stays as it was.
    clock.Set(DateTime::From(2026, 3, 10, 23, 59, 59));
    p.DailyRefresh();
    EXPECT_EQ(p.FlyRedPocketTime, 0);
    EXPECT_EQ(p.WithDrawData.WithDrawRecordList.size(), 50u);
    EXPECT_EQ(p.WithDrawData.WithDrawRecordList.back().Time, "last");
    EXPECT_EQ(p.WinPhoneTurnCount, 3);
    EXPECT_EQ(p.DailyAdCoin, 50);
    EXPECT_EQ(p.TaskData.Tasks[0].Count, 5);
    EXPECT_EQ(p.LoginDateTime, "2026-03-10 09:30:00");

    played();
    // Midnight is only 14.5 hours after the login, so the change of date counts and not a span of
    // 24 hours.
    clock.Set(DateTime::From(2026, 3, 11, 0, 0, 0));
    p.DailyRefresh();
    EXPECT_EQ(p.WinPhoneTurnCount, 10);
    EXPECT_EQ(p.TodayOnlineTime, 0);
    EXPECT_EQ(p.LoginDateTime, "2026-03-11 00:00:00");
    EXPECT_EQ(p.TaskData.Tasks[0].Count, 0);  // daily task
    EXPECT_FALSE(p.TaskData.Tasks[0].Rewarded);
    EXPECT_EQ(p.TaskData.Tasks[1].Count, 5);  // achievement kept
    EXPECT_TRUE(p.TaskData.Tasks[1].Rewarded);
    EXPECT_EQ(p.OnlineRewardData.OnlineTime, 0);
    EXPECT_EQ(p.OnlineRewardData.RewardedId, 0);
    EXPECT_TRUE(p.SignData.OnlineRewardGet.empty());
    EXPECT_EQ(p.SignData.OnlineTime, 0);
    EXPECT_EQ(p.DailyAdCoin, 0);
    EXPECT_EQ(p.TechData.Datas[0].TodayCurrentStudyCount, 0);  // limited row
    EXPECT_EQ(p.TechData.Datas[0].StudyState, 0);
    EXPECT_EQ(p.TechData.Datas[1].TodayCurrentStudyCount, 2);  // unlimited row kept
    EXPECT_EQ(p.TechData.Datas[1].StudyState, 3);
    // No "EnergyDailyCount" setting is installed, so the default of 50 comes back.
    EXPECT_EQ(p.TodayEnergyCount, 50);
    EXPECT_EQ(p.FlyRedPocketDailyCount, 0);

    // An unreadable login time counts as a new day.
    played();
    // The clock hasn't moved since the last refresh, so the broken text alone brings the reset. A
    // readable time is written back, ready for the next comparison.
    p.LoginDateTime = "garbage";
    p.DailyRefresh();
    EXPECT_EQ(p.WinPhoneTurnCount, 10);
    EXPECT_EQ(p.LoginDateTime, "2026-03-11 00:00:00");
}

TEST_F(PlayerDataTest, Badges) {
    // AdConut is compared with the cost in the row of the current level: 5 at level 1, 6 at level
    // 2. Level 3 has no cost, and that must not be read as free.
    Table("PigLevel", R"([{"level":1,"costAdCoin":5},{"level":2,"costAdCoin":6},{"level":3}])");
    Table("SevenGoal", R"([{"day":1,"type":6,"maxProgress":1},{"day":2,"type":6,"maxProgress":1},
                          {"day":2,"type":7,"maxProgress":9}])");
    PlayerData& p = Player();
    p.AdConut = 4;
    EXPECT_FALSE(p.HasRedPoint_Pig());
    p.AdConut = 5;
    EXPECT_TRUE(p.HasRedPoint_Pig());
    p.PigLevel = 2;
    EXPECT_FALSE(p.HasRedPoint_Pig());
    p.AdConut = 6;
    EXPECT_TRUE(p.HasRedPoint_Pig());
    p.PigLevel = 3;  // the top level
    EXPECT_FALSE(p.HasRedPoint_Pig());

    EXPECT_FALSE(p.ShowSevenDayRedPoint(2));
    // Status 1 is complete but unclaimed. The badge looks at the goals of the day asked for, so
    // day 2 lights up although the event is still on day 1, and day 1 stays dark.
    p.SevenGoalDatas.GetByDayType(7, 2)->Status = 1;
    EXPECT_TRUE(p.ShowSevenDayRedPoint(2));
    EXPECT_FALSE(p.ShowSevenDayRedPoint(1));
}

}  // namespace quox::save_test
