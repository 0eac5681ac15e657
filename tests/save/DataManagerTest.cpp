#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "SaveTestSupport.h"
#include "platform/JsonRecord.h"

namespace quox::save_test {

namespace {

// A store whose writes can be refused on demand, and that counts the player-record writes.
class RefusingStore final : public IKeyValueStore {
public:
    // Makes writes and deletes return false without reaching the inner store; reads go on working,
    // so a test can still see the old value.
    bool refuse = false;
    int playerWrites = 0;
    int publicWrites = 0;
    std::optional<std::string> GetString(std::string_view key) override {
        return _inner.GetString(key);
    }
    std::optional<int> GetInt(std::string_view key) override { return _inner.GetInt(key); }
    bool SetString(std::string_view key, std::string_view value) override {
        // Counted before the refusal check, so a refused write counts as well. Other keys, such as
        // those of backups, count for neither record.
        playerWrites += key == DataManager::PlayerKey ? 1 : 0;
        publicWrites += key == DataManager::PublicKey ? 1 : 0;
        return !refuse && _inner.SetString(key, value);
    }
    bool SetInt(std::string_view key, int value) override {
        return !refuse && _inner.SetInt(key, value);
    }
    bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    bool DeleteKey(std::string_view key) override { return !refuse && _inner.DeleteKey(key); }
    std::vector<std::string> Keys() override { return _inner.Keys(); }

private:
    MemoryStore _inner;
};

// The error line of a failed load, as the boot logs it.
bool HasLoadError(const LogCapture& log, const std::string& record) {
    const std::string prefix = "get error while load " + record + " : ";
    // Only the shape is checked, since the message differs from case to case: the prefix, a
    // newline between spaces somewhere after it, and a space at the end.
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Error && line.text.starts_with(prefix) &&
            line.text.find(" \n ") != std::string::npos && line.text.ends_with(" "))
            return true;
    }
    return false;
}

// A node that, in its update, gains money several times and asks for a save after each
// (as enemies dying in one frame do), and notes what the store held meanwhile.
class Killer final : public Node {
public:
    Killer(DataManager& manager, RefusingStore& store) : _manager(manager), _store(store) {}
    int kills = 0;
    bool destroyManager = false;
    // Stays at -1 until an update has run, so 0 means "ran and saw no write".
    int writesDuringFrame = -1;
    bool pendingDuringFrame = false;

protected:
    void Update(float) override {
        // The difference to this value leaves out writes made before the frame, such as those of
        // Init.
        const int before = _store.playerWrites;
        for (int i = 0; i < kills; ++i) {
            _manager.PlayerData()->AddMoney(10, EGetMoneyType::Enemy);
            DataManager::SaveCurrentPlayer();
        }
        writesDuringFrame = _store.playerWrites - before;
        // Read before the Destroy below, while the request is still waiting.
        pendingDuringFrame = _manager.SavePending();
        if (destroyManager)
            _manager.Destroy();
        // One step spends the kills, so the next frame is one without any.
        kills = 0;
    }

private:
    DataManager& _manager;
    RefusingStore& _store;
};

}  // namespace

using DataManagerTest = SaveFixture;

TEST_F(DataManagerTest, SavesAskedForInAFrameAreMadeOnceAtItsEndAndSeenByARelaunch) {
    RefusingStore counted;
    DataManager& manager = Manager(&counted);
    manager.Init();
    Killer& killer = world->SceneRoot().Add<Killer>(manager, counted);
    const int64_t money = manager.PlayerData()->Money;

    killer.kills = 5;
    int before = counted.playerWrites;
    world->Step(1.0f / 60);
    // The requests are only noted during the update; the single write follows within the same
    // Step.
    EXPECT_EQ(killer.writesDuringFrame, 0);
    EXPECT_TRUE(killer.pendingDuringFrame);
    EXPECT_EQ(counted.playerWrites - before, 1) << "five kills in a frame make one save";
    EXPECT_FALSE(manager.SavePending());

    // A frame without a kill saves nothing; outside a frame a save is made at once.
    before = counted.playerWrites;
    world->Step(1.0f / 60);
    EXPECT_EQ(counted.playerWrites, before);
    manager.PlayerData()->AddMoney(10, EGetMoneyType::Enemy);  // its task count saves too
    const int afterMoney = counted.playerWrites;
    EXPECT_GT(afterMoney, before);
    // No Step is running here, so this call must raise the count at once.
    DataManager::SaveCurrentPlayer();
    EXPECT_EQ(counted.playerWrites, afterMoney + 1);

    // What a relaunch reads from the store.
    DataManager relaunch(&counted);
    relaunch.Init();
    // Five kills of 10 in the frame and 10 more outside it make 60.
    EXPECT_EQ(relaunch.PlayerData()->Money, money + 60);
}

TEST_F(DataManagerTest, ADataManagerGoneInTheFrameOfAKillStillSavesIt) {
    RefusingStore counted;
    DataManager& manager = Manager(&counted);
    manager.Init();
    Killer& killer = world->SceneRoot().Add<Killer>(manager, counted);
    const int64_t money = manager.PlayerData()->Money;
    killer.kills = 3;
    killer.destroyManager = true;
    // The manager is destroyed while its save is still pending, so the 3 * 10 money is found again
    // only if that request is carried out before the manager is gone.
    world->Step(1.0f / 60);
    EXPECT_EQ(DataManager::Instance(), nullptr);
    DataManager relaunch(&counted);
    relaunch.Init();
    EXPECT_EQ(relaunch.PlayerData()->Money, money + 30);
}

// A catch-up of many missed days asks for a public-record save each day: a batch makes them
// one write, at its (outermost) end, with the last change in it; a failed write is still logged.
TEST_F(DataManagerTest, PublicSavesInABatchAreOneWriteAtItsEnd) {
    RefusingStore counted;
    DataManager& manager = Manager(&counted);
    manager.Init();
    const int before = counted.publicWrites;
    {
        DataManager::PublicSaveBatch outer(manager);
        for (int day = 1; day <= 3; ++day) {
            manager.PublicData()->BonusRandomSeed = day;
            // Returns true although nothing is written yet: within a batch the result says only
            // that the request was taken.
            EXPECT_TRUE(manager.SavePublicData());
            // Closes on each pass while the outer batch is still open. If an inner end wrote, the
            // count would rise by three before the outer end.
            DataManager::PublicSaveBatch inner(manager);
            manager.SavePublicData();
        }
        EXPECT_EQ(counted.publicWrites, before) << "nothing is written inside the batch";
    }
    EXPECT_EQ(counted.publicWrites, before + 1);
    DataManager relaunch(&counted);
    relaunch.Init();
    // The one write takes the record as it is at the outer end, so day 3 is stored and not the day
    // of the first request.
    EXPECT_EQ(relaunch.PublicData()->BonusRandomSeed, 3);

    // A batch without a save asked for writes nothing; a refused write at its end is logged.
    const int after = counted.publicWrites;
    { DataManager::PublicSaveBatch idle(manager); }
    EXPECT_EQ(counted.publicWrites, after);
    counted.refuse = true;
    {
        DataManager::PublicSaveBatch refused(manager);
        // The call has long returned when the write is refused at the end of the scope, so the log
        // line is the sign of the failure.
        manager.SavePublicData();
    }
    EXPECT_TRUE(log.Has("get error while save publicdata : the store refused the write \n "
                        "IKeyValueStore.SetString "));
}

TEST_F(DataManagerTest, TheMoneyHistoryKeepsItsNewestLinesAndAnOldLongHistoryLoads) {
    DataManager& manager = Manager();
    manager.Init();
    // Starts from a valid saved record, so the long history is the only unusual thing in it.
    Json record = Json::parse(Stored(manager, DataManager::PlayerKey));
    const size_t oldLines = 10'000;
    Json history = Json::array();
    // Each amount is the index of its line, which later shows exactly which lines were kept.
    for (size_t i = 0; i < oldLines; ++i)
        history.push_back({{"Time", "2025-01-01"}, {"Rmb", static_cast<double>(i)},
                           {"RedPocketType", 6}});
    record["RedRecordList"] = history;
    // Goes into the store past the manager, so it must be encrypted the way the manager does it.
    store.SetString(DataManager::PlayerKey, *manager.encrypt(record.dump()));
    log.Clear();
    manager.Init();

    PlayerData& player = *manager.PlayerData();
    EXPECT_FALSE(player.IsNewPlayer);
    EXPECT_EQ(player.GUID, record["GUID"]);
    ASSERT_EQ(player.RedRecordList.size(), PlayerData::MaxRedRecords);
    EXPECT_EQ(player.RedRecordList.front().Rmb,
              static_cast<float>(oldLines - PlayerData::MaxRedRecords));
    EXPECT_EQ(player.RedRecordList.back().Rmb, static_cast<float>(oldLines - 1));
    EXPECT_TRUE(log.Contains("the money history keeps its newest 500 of 10000 lines"));
    EXPECT_FALSE(log.Contains("get error while"));

    // New lines push the oldest out; the saved record holds what the player has.
    player.AddMoney(1234, EGetMoneyType::Board);
    player.UseMoney(0.3f, EGetMoneyType::WithDraw);
    ASSERT_EQ(player.RedRecordList.size(), PlayerData::MaxRedRecords);
    // Two new lines push out two old ones, so the front moves from 9500 to 9502. The gain takes
    // index 498 and the spending, stored as a negative amount, index 499.
    EXPECT_EQ(player.RedRecordList.front().Rmb,
              static_cast<float>(oldLines - PlayerData::MaxRedRecords + 2));
    EXPECT_EQ(player.RedRecordList[PlayerData::MaxRedRecords - 2].Rmb, 1234.0f);
    EXPECT_EQ(player.RedRecordList.back().Rmb, -0.3f);
    ASSERT_TRUE(manager.SavePlayerData());
    const Json saved = Json::parse(Stored(manager, DataManager::PlayerKey));
    EXPECT_EQ(saved["RedRecordList"].size(), PlayerData::MaxRedRecords);
}

TEST_F(DataManagerTest, FirstRunCreatesRefreshesAndSavesBothRecords) {
    int robotRuns = 0;
    hooks.robotTaskInit = [&] { ++robotRuns; };
    DataManager& manager = Manager();
    // There is no record before Init, so callers must allow for null until then.
    EXPECT_EQ(manager.PlayerData(), nullptr);
    manager.Init();

    ASSERT_NE(manager.PlayerData(), nullptr);
    EXPECT_TRUE(manager.PlayerData()->IsNewPlayer);
    const auto saved = FromJsonText<PlayerData>(Stored(manager, DataManager::PlayerKey));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->IsNewPlayer);
    // Saving stamps EndTime with the current time in ticks; the next load measures the time away
    // from it.
    EXPECT_EQ(saved->EndTime, clock.Now().Ticks);
    EXPECT_EQ(saved->LoginDateTime, "2026-03-10 09:30:00");
    const auto publicSaved = FromJsonText<PublicData>(Stored(manager, DataManager::PublicKey));
    ASSERT_TRUE(publicSaved);
    EXPECT_EQ(publicSaved->BonusRandomSeed, 2020);
    EXPECT_TRUE(publicSaved->TimerMap.empty());
    EXPECT_EQ(robotRuns, 1);
    // The host is told of a new player once. The second Init below finds a returning one and must
    // not register it again, though it does run the robot task hook again.
    EXPECT_EQ(host.registered, std::vector<std::string>{saved->GUID});

    // A second start of the same run reads the same record back, now as a returning player.
    const std::string first = ToJsonText(*manager.PlayerData());
    manager.Init();
    EXPECT_FALSE(manager.PlayerData()->IsNewPlayer);
    // Works on a copy, because the flag is the one difference expected. The clock has not moved,
    // so the rest, saved times included, must give the same text.
    PlayerData again = *manager.PlayerData();
    again.IsNewPlayer = true;
    EXPECT_EQ(ToJsonText(again), first);
    EXPECT_EQ(robotRuns, 2);
    EXPECT_EQ(host.registered.size(), 1u);
}

TEST_F(DataManagerTest, OfflineEnergyIsAddedOnLoadAndCutToTheMaximum) {
    // One energy for every 300 seconds away, up to 50.
    SettingsTable({{"CreateEnergyTime", "300"}, {"MaxEnergy", "50"}});
    struct Case {
        int energy;
        double secondsAway;
        int expected;
    };
    // In the first case 3600 / 300 = 12, and 10 + 12 = 22. The cut to the maximum depends on the
    // time passed and not on the energy gained: one second at 80 adds nothing but still cuts to
    // 50, while a negative time does neither.
    const Case cases[] = {
        {10, 3600, 22},   // 12 energy for an hour
        {45, 3600, 50},   // reaches the maximum: cut to it
        {50, 299, 50},    // less than one period: nothing
        {80, 1, 50},      // above the maximum from rewards: cut on the next load
        {80, -3600, 80},  // saved "in the future": nothing added, nothing cut
        {10, 0.5, 10},    // not a whole second
    };
    DataManager& manager = Manager();
    manager.Init();
    for (const Case& c : cases) {
        clock.Set(DateTime::From(2026, 3, 10, 12, 0, 0));
        manager.PlayerData()->Energy = c.energy;
        // A save keeps the latest EndTime it has seen. The first case leaves it at 13:00, so
        // without this reset the save at 12:00 would keep that mark, and the second case would
        // find no time passed.
        manager.PlayerData()->EndTime = 0;  // each case saved afresh at 12:00
        ASSERT_TRUE(manager.SavePlayerData());
        clock.Set(clock.Now().AddSeconds(c.secondsAway));
        manager.Init();
        EXPECT_EQ(manager.PlayerData()->Energy, c.expected)
            << c.energy << " energy, " << c.secondsAway << " s away";
    }
}

TEST_F(DataManagerTest, AClockSetBackKeepsTheLatestSaveTimeForTheOfflineEnergy) {
    SettingsTable({{"CreateEnergyTime", "300"}, {"MaxEnergy", "50"}});
    const DateTime saved = DateTime::From(2026, 3, 10, 12, 0, 0);
    for (const double back : {3600.0, 86400.0, 30 * 86400.0}) {
        DataManager& manager = Manager();
        clock.Set(saved);
        manager.Init();
        manager.PlayerData()->Energy = 10;
        // The previous pass ended with the mark at 12:10, which the save at 12:00 would otherwise
        // keep.
        manager.PlayerData()->EndTime = 0;
        ASSERT_TRUE(manager.SavePlayerData());
        // A run at the earlier time saves (at its load and later) without lowering the mark.
        clock.Set(saved.AddSeconds(-back));
        // The time away is negative here, so no energy is added, and the save within Init must not
        // lower the mark either.
        manager.Init();
        ASSERT_TRUE(manager.SavePlayerData());
        EXPECT_EQ(manager.PlayerData()->EndTime, saved.Ticks) << back << " s back";
        EXPECT_EQ(manager.PlayerData()->Energy, 10) << back << " s back";
        // Forward to ten minutes after the real save: those ten minutes only.
        clock.Set(saved.AddSeconds(600));
        manager.Init();
        // 600 / 300 = 2 on top of 10. Had the mark dropped by the hour of the first pass, 4200
        // seconds would count and give 14 more energy instead of 2.
        EXPECT_EQ(manager.PlayerData()->Energy, 12) << back << " s back";
        EXPECT_EQ(manager.PlayerData()->EndTime, saved.AddSeconds(600).Ticks);
    }
}

TEST_F(DataManagerTest, MissingEnergySettingsSkipOnlyTheOfflineEnergy) {
    // No settings table is filled in, so neither the period nor the maximum is known to the load.
    DataManager& manager = Manager();
    manager.Init();
    manager.PlayerData()->Money = 12345;
    manager.PlayerData()->Energy = 3;
    manager.SavePlayerData();
    // An hour away, which would add energy if the settings were there. The rest of the record must
    // still load as that of a returning player.
    clock.Advance(3600);
    manager.Init();
    EXPECT_EQ(manager.PlayerData()->Money, 12345);
    EXPECT_EQ(manager.PlayerData()->Energy, 3);
    EXPECT_FALSE(manager.PlayerData()->IsNewPlayer);
    EXPECT_TRUE(log.Contains("offline energy skipped"));
}

TEST_F(DataManagerTest, UnreadableSaveIsKeptUnderABackupKeyBeforeAFreshRecordReplacesIt) {
    DataManager& manager = Manager();
    // The texts fail one step later each time: Base64, cipher, JSON syntax, member type, then the
    // range of a number. Those made with encrypt get past the cipher on purpose, so the later
    // steps are reached.
    const std::string notBase64 = "this is not a save";
    const std::string wrongCipher = "QUJDREVGR0hJSktMTU5PUA==";  // one block, bad padding
    const std::string notJson = *manager.encrypt("{\"Money\": 5");
    const std::string wrongType = *manager.encrypt("{\"Money\": \"lots\"}");
    const std::string wrongPublicType = *manager.encrypt("{\"TimerMap\": 5}");
    const std::string notObject = *manager.encrypt("[1,2,3]");
    // Numbers that do not fit their field make the record unreadable, not wrapped.
    const std::string hugeEnergy = *manager.encrypt("{\"Energy\": 1e300}");
    // One more than the largest 32-bit int.
    const std::string wideSeed = *manager.encrypt("{\"BonusRandomSeed\": 2147483648}");
    // Energy is fine here, but a single member that does not fit makes the whole record
    // unreadable.
    const std::string hugeMoney = *manager.encrypt("{\"Money\": 1e300, \"Energy\": 5}");
    const std::string hugeTime = *manager.encrypt("{\"TodayOnlineTime\": 1e300}");
    // One less than the smallest 32-bit int, nested in a list to show that inner members are
    // checked as well.
    const std::string deepLevel = *manager.encrypt(
        "{\"ItemDatas\": [{\"index\": 0, \"itemData\": {\"Level\": -2147483649}}]}");
    const std::string halfBoss = *manager.encrypt("{\"BossRedPocketList\": [100, 2.5]}");
    // Each pair holds the player text and the public text. The public one differs where the bad
    // member belongs to the player record only.
    const std::pair<std::string, std::string> cases[] = {
        {notBase64, notBase64},       {wrongCipher, wrongCipher}, {notJson, notJson},
        {wrongType, wrongPublicType}, {hugeEnergy, wideSeed},     {hugeMoney, wideSeed},
        {hugeTime, wideSeed},         {deepLevel, wideSeed},      {halfBoss, wideSeed},
        {notObject, notObject}};
    for (const auto& [bad, badPublic] : cases) {
        // The clock stands still, so each pass makes the same backup key; a store still holding
        // the last backup would lead to a key with a number added.
        store = MemoryStore();
        log.Clear();
        store.SetString(DataManager::PlayerKey, bad);
        store.SetString(DataManager::PublicKey, badPublic);
        manager.Init();

        EXPECT_TRUE(HasLoadError(log, "playerdata")) << bad;
        EXPECT_TRUE(HasLoadError(log, "publicdata")) << bad;
        // The backup key is the record's key, ".bad." and the time of the load. It holds the
        // stored text as it was, not a decrypted one.
        EXPECT_EQ(store.GetString("Player_Quox.bad.20260310-093000"), bad);
        EXPECT_EQ(store.GetString("Public_Quox.bad.20260310-093000"), badPublic);
        // The fresh records are in place and saved.
        ASSERT_TRUE(manager.PlayerData());
        EXPECT_TRUE(manager.PlayerData()->IsNewPlayer);
        const auto saved = FromJsonText<PlayerData>(Stored(manager, DataManager::PlayerKey));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->GUID, manager.PlayerData()->GUID);
        EXPECT_TRUE(FromJsonText<PublicData>(Stored(manager, DataManager::PublicKey)));
    }

    // A second bad save in the same second keeps the first backup too.
    store.SetString(DataManager::PlayerKey, notBase64 + " again");
    manager.Init();
    // The store was last emptied before the notObject case, so that is the first backup of this
    // second. The later one gets "-2" and does not replace it.
    EXPECT_EQ(store.GetString("Player_Quox.bad.20260310-093000"), notObject);
    EXPECT_EQ(store.GetString("Player_Quox.bad.20260310-093000-2"), notBase64 + " again");

    // The error names the member that does not fit.
    store.SetString(DataManager::PlayerKey, deepLevel);
    manager.Init();
    // The path gives the list index and each member name down to the value.
    EXPECT_TRUE(log.Contains("ItemDatas[0].itemData.Level: -2147483649 does not fit an int"));
}

TEST_F(DataManagerTest, AFailedSaveIsLoggedAndTheStoreKeepsItsValue) {
    RefusingStore refusing;
    DataManager& manager = Manager(&refusing);
    // Runs while writes are still allowed, so there is a good record for the refused save to leave
    // alone.
    manager.Init();
    const std::optional<std::string> before = refusing.GetString(DataManager::PlayerKey);
    ASSERT_TRUE(before);
    manager.PlayerData()->Money = 999;
    refusing.refuse = true;
    // Outside a frame the write is tried at once, so its failure comes back as the result.
    EXPECT_FALSE(manager.SavePlayerData());
    EXPECT_TRUE(
        log.Has("get error while save playerdata : the store refused the write \n "
                "IKeyValueStore.SetString "));
    EXPECT_EQ(refusing.GetString(DataManager::PlayerKey), before);
}

TEST_F(DataManagerTest, FramesAdvanceTheClocksAndTheVideoCooldown) {
    DataManager& manager = Manager();
    manager.Init();
    EXPECT_EQ(manager.ADCDTimes(), 0);  // a video may start at once
    manager.ResetADCDTime();
    EXPECT_EQ(manager.ADCDTimes(), 3);  // "ADCD" not in the settings
    PlayerData& player = *manager.PlayerData();
    // The first of the four steps uses this up; the other three must not take it below 0.
    player.DailyFLBtnCountDown = 0.25f;
    for (int i = 0; i < 4; ++i)
        world->Step(0.25f);
    // 3 seconds less four steps of 0.25.
    EXPECT_FLOAT_EQ(manager.ADCDTimes(), 2);
    EXPECT_FLOAT_EQ(player.TodayOnlineTime, 1);
    EXPECT_FLOAT_EQ(player.TotalOnlineTime, 1);
    EXPECT_FLOAT_EQ(player.FlyRedPocketTime, 1);
    EXPECT_FLOAT_EQ(player.OnlineRewardData.OnlineTime, 1);
    EXPECT_FLOAT_EQ(player.SignData.OnlineTime, 1);
    EXPECT_FLOAT_EQ(player.DailyFLBtnCountDown, 0);  // stops once it is not above 0

    SettingsTable({{"ADCD", "5"}});
    manager.ResetADCDTime();
    EXPECT_EQ(manager.ADCDTimes(), 5);
    for (int i = 0; i < 30; ++i)
        world->Step(0.25f);
    // 30 steps of 0.25 are 7.5 seconds, and 5 - 7.5 = -2.5.
    EXPECT_FLOAT_EQ(manager.ADCDTimes(), -2.5f);  // keeps falling; only its sign matters
}

TEST_F(DataManagerTest, VersionComesFromTheStoreElseFromTheHost) {
    DataManager& manager = Manager();
    EXPECT_EQ(manager.Version(), 7);
    manager.SetVersion(12);
    EXPECT_EQ(manager.Version(), 12);
    // The version is a plain integer under a key of its own, readable without decrypting a record.
    EXPECT_EQ(store.GetInt(DataManager::VersionKey), 12);
}

TEST_F(DataManagerTest, SyncAdCountSetsTheCountersAndSaves) {
    std::function<void(const std::string&)> reply;
    // Keeps the callback instead of answering, so the test decides when a reply comes and what it
    // says.
    hooks.requestSyncAdCount = [&](std::function<void(const std::string&)> onReply) {
        reply = std::move(onReply);
    };
    DataManager& manager = Manager();
    manager.Init();
    // With two numbers the call sets and saves them directly; without any it asks through the hook
    // and waits for the reply.
    manager.SyncAdCount(4, 21);
    auto saved = FromJsonText<PlayerData>(Stored(manager, DataManager::PlayerKey));
    EXPECT_EQ(saved->AdCoin, 4);
    EXPECT_EQ(saved->TotalADCount, 21);

    manager.SyncAdCount();
    // Stops the test here if no request was made, since calling an empty std::function throws.
    ASSERT_TRUE(reply);
    reply("not json");  // failures are silent
    EXPECT_EQ(manager.PlayerData()->AdCoin, 4);
    reply(R"({"adCoin":9,"adCount":33})");
    saved = FromJsonText<PlayerData>(Stored(manager, DataManager::PlayerKey));
    EXPECT_EQ(saved->AdCoin, 9);
    EXPECT_EQ(saved->TotalADCount, 33);

    // An answer that arrives after the data manager is gone does nothing.
    manager.SyncAdCount();
    // Destroys the manager with the world while its callback lives on in the local variable, so
    // the late reply must find out for itself that there is nothing left to update.
    world.reset();
    reply(R"({"adCoin":1,"adCount":1})");
}

TEST_F(DataManagerTest, LoadedValuesTheGameCouldNeverMakeAreRepairedToTheNearestValidOne) {
    SettingsTable({{"CreateEnergyTime", "300"}, {"MaxEnergy", "50"}});
    // Two rows make 2 the highest valid PlayerLevel.
    Table("LevelUp", R"([{"Level":1,"LevelUpExp":100},{"Level":2,"LevelUpExp":200}])");
    struct Case {
        const char* field;
        Json stored;
        Json loaded;  // null: the value is valid and loads as it is, without a log line
    };
    // Values go to the nearer end of their range: DailyAdCoin 51 becomes 50, Energy -5 becomes 0.
    // GameLevel has no upper limit here, so even INT_MAX loads unchanged, while PlayerLevel is
    // also held to the level table.
    const Case cases[] = {
        {"Energy", -5, 0},
        {"Money", -100, 0},
        {"GameLevel", -1, 1},
        {"GameLevel", 0, 1},
        {"GameLevel", 100000, nullptr},
        {"GameLevel", INT_MAX, nullptr},
        {"PlayerLevel", 0, 1},
        {"PlayerLevel", 3, 2},  // past the last row of the level table
        {"PlayerLevel", 2, nullptr},
        {"Exp", -1, 0},
        {"DailyAdCoin", 51, 50},
        {"AdCoin", -2, 0},
        {"TotalADCount", -2, 0},
        {"PigLevel", 0, 1},
        {"TotalOnlineTime", -3.5, 0.0},
        {"TotalOnlineTime", 1e9, nullptr},
        // The offline-energy subtraction would overflow from here: no save time at all.
        {"EndTime", INT64_MIN, 0},
        {"EndTime", INT64_MAX, INT64_C(3155378975999999999)},
    };
    DataManager& manager = Manager();
    manager.Init();
    // Each case changes a fresh copy of this record, so no repair carries over to the next one.
    const Json valid = Json::parse(Stored(manager, DataManager::PlayerKey));
    for (const Case& c : cases) {
        Json record = valid;
        record[c.field] = c.stored;
        // Energy is the control value: unless it is under test it must come out as 7, which shows
        // that a repair leaves other fields alone and that a broken EndTime earns no offline
        // energy.
        record["Energy"] = c.field == std::string("Energy") ? c.stored : Json(7);
        store.SetString(DataManager::PlayerKey, *manager.encrypt(record.dump()));
        log.Clear();
        manager.Init();

        // Init saves what it loaded, so the store already holds the repaired value without another
        // save.
        const Json loaded = Json::parse(Stored(manager, DataManager::PlayerKey));
        const Json& wanted = c.loaded.is_null() ? c.stored : c.loaded;
        // EndTime is stamped anew by the save of the load; the log and the energy show it.
        if (c.field != std::string("EndTime")) {
            EXPECT_EQ(loaded[c.field], wanted) << c.field << " " << c.stored;
        }
        EXPECT_FALSE(manager.PlayerData()->IsNewPlayer) << c.field << " " << c.stored;
        EXPECT_EQ(manager.PlayerData()->GUID, valid["GUID"]);
        // The space at the end keeps a field from matching a longer name that begins the same way.
        const std::string repaired = std::string("player record: ") + c.field + " ";
        EXPECT_EQ(log.Contains(repaired), !c.loaded.is_null()) << c.field << " " << c.stored;
        if (c.field != std::string("Energy")) {
            EXPECT_EQ(manager.PlayerData()->Energy, 7) << c.field << " " << c.stored;
        }
    }
    // The log is emptied for each case, so this sees only the last one; the INT64_MAX row has to
    // stay at the end of the list.
    EXPECT_TRUE(log.Contains("player record: EndTime 9223372036854775807 is out of range, "
                             "repaired to 3155378975999999999"));
}

TEST_F(DataManagerTest, ARecordWithoutItsIdentityOrStoredAsANumberIsKeptAsideAndReplaced) {
    DataManager& manager = Manager();
    manager.Init();
    const Json valid = Json::parse(Stored(manager, DataManager::PlayerKey));
    Json noGuid = valid;
    noGuid.erase("GUID");
    Json emptyId = valid;
    emptyId["Id"] = "";
    // An empty object, a missing GUID and an empty Id are all the same failure: the record needs
    // both values, and neither is made up for it.
    for (const Json& record : {Json::object(), noGuid, emptyId}) {
        store = MemoryStore();
        log.Clear();
        // Decrypts and parses without trouble, so only the identity check can refuse it.
        const std::string bad = *manager.encrypt(record.dump());
        store.SetString(DataManager::PlayerKey, bad);
        manager.Init();
        EXPECT_TRUE(HasLoadError(log, "playerdata")) << record.dump();
        EXPECT_TRUE(log.Contains("the record has no Id or no GUID"));
        EXPECT_EQ(store.GetString("Player_Quox.bad.20260310-093000"), bad);
        EXPECT_TRUE(manager.PlayerData()->IsNewPlayer);
        EXPECT_TRUE(manager.PlayerData()->HasIdentity());
        EXPECT_EQ(manager.PlayerData()->PlayerLevel, 1);
    }

    store = MemoryStore();
    log.Clear();
    // The key exists but holds an integer, so a load must not take the missing text for a first
    // run and overwrite the value.
    store.SetInt(DataManager::PlayerKey, 12345);
    store.SetInt(DataManager::PublicKey, -7);
    manager.Init();
    EXPECT_TRUE(HasLoadError(log, "playerdata"));
    EXPECT_TRUE(HasLoadError(log, "publicdata"));
    // The backup keeps the type too: the integer is still an integer under the backup key.
    EXPECT_EQ(store.GetInt("Player_Quox.bad.20260310-093000"), 12345);
    EXPECT_EQ(store.GetInt("Public_Quox.bad.20260310-093000"), -7);
    EXPECT_TRUE(manager.PlayerData()->IsNewPlayer);
    EXPECT_TRUE(FromJsonText<PlayerData>(Stored(manager, DataManager::PlayerKey)));
    EXPECT_TRUE(FromJsonText<PublicData>(Stored(manager, DataManager::PublicKey)));
}

}  // namespace quox::save_test
