/*
 * Fills a player record and a public record with values that are hard to store, then checks that
 * saving, loading and saving again leaves the stored text unchanged. FillPlayer supplies the
 * awkward data for both the DataManager round trip and the comparison of the streaming writer with
 * the document writer. The RecordJsonTest cases need no store: they check single floats and the
 * order of the members directly on the JSON text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SaveTestSupport.h"
#include "platform/JsonRecord.h"
#include "tables/RobotTbl.h"

namespace quox::save_test {

namespace {

// A player well into the game: a full board, every feature record filled, long histories
// and floats that have no short decimal form.
void FillPlayer(PlayerData& p) {
    p.IsNewPlayer = false;
    p.PlayerLevel = 23;
    p.Level = 31;
    p.GameLevel = 57;
    p.Exp = 1234;
    // The quote and the backslash must be escaped in JSON, and the rest of the name is multi-byte
    // UTF-8.
    p.NickName = "游客\"引号\"\\";
    // This is 2^53 + 1, so a reader that went through a double would bring back 9007199254740992
    // and fail the Money check below.
    p.Money = 9'007'199'254'740'993;  // beyond a double's 53 bits
    p.Energy = 49;
    p.TodayOnlineTime = 1234.5678f;
    p.TotalOnlineTime = 3.4028235e38f;
    p.DailyFLBtnCountDown = 0.1f;
    // 1.00000012f is the next float above 1, so a writer that kept only six digits would print it
    // as 1 and lose the difference.
    p.WithDrawVideoDataList = {{1, 0.333333343f, false, 2}, {2, 1.00000012f, true, 0}};
    // Entries 3, 7 and 11 become bags and the rest plain items. The round trip test looks at entry
    // 3, so a change to this pattern must keep a bag there.
    for (int i = 0; i < 12; ++i)
        p.ItemDatas.push_back({i, {i, i % 4 == 3 ? ItemType::Bag : ItemType::Item, i + 1, 0}});
    // A full money history: the lines kept, the last two below.
    for (int i = 0; i < static_cast<int>(PlayerData::MaxRedRecords) - 2; ++i)
        p.RedRecordList.emplace_back("2026-03-0" + std::to_string(1 + i % 9),
                                     0.1f * float(i) + 1e-7f, 1 + i % 17);
    // These two lines bring a list that started empty to exactly MaxRedRecords, the size the round
    // trip test expects back.
    p.RedRecordList.emplace_back("2026-03-10", -0.3f, 10);
    // The smallest positive float must stay last, because the test reads it through back(). A
    // reader that flushed tiny values to zero would fail there.
    p.RedRecordList.emplace_back("2026-03-10", std::numeric_limits<float>::denorm_min(), 10);
    p.SevenGoalDatas.StartTime = "2026-03-08";
    p.SevenGoalDatas.LastDay = 3;
    p.SevenGoalDatas.Goals = {{1, 5, 3, 10, 0}, {2, 2, 31, 20, 1}};
    p.SevenGoalDatas.WithDraws = {{1, 2}};
    p.TaskData.Tasks = {{"t1", 3, false}, {"t2", 10, true}};
    p.RouletteData.AdCountList = {4, 7, 10};
    p.OnlineRewardData.OnlineTime = 299.99f;
    p.LevelUpRewardData.RewardRecords = {3, 6};
    p.SignData.SignTimeList = {"2026-03-08", "2026-03-10"};
    p.SignData.OnlineTime = 61.7f;
    p.WithDrawData.WithDrawList = {{1, 1}, {2, 3}};
    p.WithDrawData.WithDrawRecordList = {{"2026-03-09 10:00:00", -0.3f, 10}};
    p.WinPhoneData.DrawCountList = {{0, 2}, {5, 1}};
    p.TechData.ResetLastTotalDays = 20513.123456789;
    p.TechData.Datas = {TechonologyItemData(1), TechonologyItemData(2)};
    // Needs a full double: floats of this size lie 128 apart, so storing it as one would lose the
    // seconds as well as the fraction.
    p.TechData.Datas[1].LastTotalSeconds = 1773135000.123456;
    p.OpenId = "o-123";
    p.BossRedPocketList = {120, 499};
    p.AddressList = {"张三", "13800000000", "北京市"};
}

}  // namespace

using RoundTripTest = SaveFixture;

// The record is filled after the first Init and saved by hand. Those stored texts are then the
// reference for what the second Init writes.
TEST_F(RoundTripTest, ASaveLoadedAndSavedAgainIsByteIdentical) {
    DataManager& manager = Manager();
    manager.Init();
    FillPlayer(*manager.PlayerData());
    manager.PublicData()->BonusData.YesterdayIncome = 0.7f;
    manager.PublicData()->RobotKeyList = {RobotData(RobotConfig{3, "机器人", "p3"})};
    manager.PublicData()->RobotKeyList[0].Parm = "2026-03-10 12:01:00";
    ASSERT_TRUE(manager.SavePlayerData());
    ASSERT_TRUE(manager.SavePublicData());
    const std::optional<std::string> player = store.GetString(DataManager::PlayerKey);
    const std::optional<std::string> pub = store.GetString(DataManager::PublicKey);

    manager.Init();  // loads, refreshes (same day, same second) and saves both again
    // The strings compared are the enciphered ones, so the test also relies on equal text always
    // giving equal cipher output.
    EXPECT_EQ(store.GetString(DataManager::PlayerKey), player);
    EXPECT_EQ(store.GetString(DataManager::PublicKey), pub);

    // Equal texts alone would not prove that nothing was lost, since a value rounded by the first
    // save would be stable from then on. These checks compare the loaded values with the ones
    // FillPlayer set.
    const PlayerData& back = *manager.PlayerData();
    EXPECT_EQ(back.Money, 9'007'199'254'740'993);
    EXPECT_EQ(back.RedRecordList.size(), PlayerData::MaxRedRecords);
    EXPECT_EQ(back.RedRecordList.back().Rmb, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(back.TotalOnlineTime, 3.4028235e38f);
    EXPECT_EQ(back.TechData.Datas[1].LastTotalSeconds, 1773135000.123456);
    EXPECT_EQ(back.OpenId, "o-123");
    // FillPlayer leaves UserId unset, so it must come back as none, unlike OpenId just above.
    EXPECT_FALSE(back.UserId);
    EXPECT_EQ(back.ItemDatas[3].itemData.ItemType, ItemType::Bag);
}

// Both writers get the same record and must agree on every byte, so a change to the escaping or
// number format of one has to be made in the other too.
TEST_F(RoundTripTest, TheStreamingWriterWritesTheDocumentWritersText) {
    PlayerData p = PlayerData::CreatePlayerData();
    FillPlayer(p);
    // Mixes control characters, bytes that are invalid in UTF-8 and a three-byte character cut
    // after its second byte. The spaces after \x01 and \x7f matter: a hex escape takes in all hex
    // digits that follow, so "\x7fbad" would be read as one number.
    p.NickName = std::string("tab\tnew\nline\x01 del\x7f bad\xff\xfe utf8 ") + "\xe7\xba" + " 红包";
    p.OpenId = "\"quoted\\";
    // JSON has no number form for NaN or infinity, so the two writers must also agree on what they
    // put in their place.
    p.TodayOnlineTime = std::numeric_limits<float>::quiet_NaN();
    p.TotalOnlineTime = -std::numeric_limits<float>::infinity();
    // The minimum has no positive counterpart in its type, so a digit writer that simply negated
    // it would overflow.
    p.Money = std::numeric_limits<int64_t>::min();
    p.Exp = std::numeric_limits<int>::min();
    EXPECT_EQ(ToSaveText(p), ToJsonText(p));
    EXPECT_EQ(ToSaveText(PlayerData{}), ToJsonText(PlayerData{}));
    PublicData pub = PublicData::CreatePublicData();
    pub.BonusData.BonusPlayerInfos = {{"机器人", "p", "12:01:00"}};
    pub.RobotKeyList = {RobotData(RobotConfig{1, "a", "b"})};
    EXPECT_EQ(ToSaveText(pub), ToJsonText(pub));
    // What it writes reads back.
    EXPECT_TRUE(FromJsonText<PlayerData>(ToSaveText(p)));
}

TEST(RecordJsonTest, EveryFloatReadsBackToItself) {
    // Every float is written with enough digits to come back unchanged, so a record is stable
    // after its first write whatever its values.
    RedPocketRecord record;
    // 16777217 is 2^24 + 1, which no float holds, so that literal is already 16777216 before it is
    // written. The last two are the largest finite float and the smallest normal one.
    for (float f : {0.1f, 0.3f, 1e-7f, 1.0f / 3.0f, 16777217.0f, 123456.789f, -0.0f,
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::min()}) {
        record.Rmb = f;
        const std::string text = ToJsonText(record);
        const auto back = FromJsonText<RedPocketRecord>(text);
        ASSERT_TRUE(back) << text;
        // Negative zero compares equal to zero, so the value check below would pass even if the
        // sign were lost.
        EXPECT_EQ(std::signbit(back->Rmb), std::signbit(f)) << text;
        EXPECT_EQ(back->Rmb, f) << text;
        EXPECT_EQ(ToJsonText(*back), text);
    }
    // A hand-written short decimal reads as the nearest float and then stays put.
    const auto typed = FromJsonText<RedPocketRecord>(R"({"Time":"","Rmb":0.3,"RedPocketType":10})");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Rmb, 0.3f);
    const std::string once = ToJsonText(*typed);
    // The first written text is compared with the second, not with the typed one, so the writer
    // may use more digits than 0.3.
    EXPECT_EQ(ToJsonText(*FromJsonText<RedPocketRecord>(once)), once);
}

TEST(RecordJsonTest, PlayerMembersAreWrittenInDeclarationOrder) {
    const std::string text = ToJsonText(PlayerData{});
    // A member added to the record or moved within it needs the same change here.
    const char* order[] = {"IsNewPlayer",
                           "PlayerLevel",
                           "Level",
                           "GameLevel",
                           "Exp",
                           "Id",
                           "NickName",
                           "HeadName",
                           "Money",
                           "Energy",
                           "TodayOnlineTime",
                           "TotalOnlineTime",
                           "LoginDateTime",
                           "TodayEnergyCount",
                           "DailyFLBtnCountDown",
                           "WithDrawVideoDataList",
                           "SevenGoalDatas",
                           "TaskData",
                           "RouletteData",
                           "OnlineRewardData",
                           "LevelUpRewardData",
                           "LevelRewardData",
                           "ItemDatas",
                           "SignData",
                           "WithDrawData",
                           "WinPhoneData",
                           "WinPhoneTurnCount",
                           "TechData",
                           "InGuide",
                           "GuideStep",
                           "GUID",
                           "BindWeChat",
                           "TotalADCount",
                           "DailyAdCoin",
                           "OpenId",
                           "UserId",
                           "EndTime",
                           "PigLevel",
                           "PigExp",
                           "AdCoin",
                           "AdConut",
                           "FlyRedPocketDailyCount",
                           "FlyRedPocketTime",
                           "BossRedPocketList",
                           "RedRecordList",
                           "AddressList"};
    size_t at = 0;
    for (const char* name : order) {
        // The quotes and the colon are part of the search, so "Level" is not found inside
        // "PlayerLevel". Starting from the previous match makes a member written too early count
        // as missing.
        const size_t found = text.find(std::string(1, '"').append(name).append("\":"), at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
        at = found;
    }
    // The search above cannot notice a member absent from the list, so the counts are compared as
    // well. The null pointer only carries the record type.
    EXPECT_EQ(RecordFields(static_cast<const PlayerData*>(nullptr)).size(), std::size(order));
    // None is written as null and read back as none.
    EXPECT_NE(text.find("\"OpenId\":null"), std::string::npos);
}

}  // namespace quox::save_test
