// Typed settings: defaults, the missing-key line and conversion failures.

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tables/Config.h"
#include "tables/TableManager.h"

namespace quox {
namespace {

// The tables are static and shared by the whole process, so they are cleared before and after each
// test to keep one test's settings from reaching another.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        TableManager::Clear();
        // Numbers are stored as text too; the type is chosen only when a value is read, so one key
        // can succeed as one type and fail as another.
        ASSERT_TRUE(TableManager::RefreshTbl("Config", R"([
            {"key":"RouletteAdCountList","value":"4,7,10"},
            {"key":"CreateEnergyTime","value":"10"},
            {"key":"Negative","value":"-5"},
            {"key":"Plus","value":"+5"},
            {"key":"Spaced","value":" 5"},
            {"key":"LevelRewardMax","value":"5000000000"},
            {"key":"FeedAdDelaySeconds","value":"2.5"},
            {"key":"Comma","value":"2,5"},
            {"key":"Empty","value":""}])"));
    }
    void TearDown() override { TableManager::Clear(); }
};

TEST_F(ConfigTest, ValuesConvertToTheTypeAsked) {
    EXPECT_EQ(Config::Get<int>("CreateEnergyTime"), 10);
    EXPECT_EQ(Config::Get<int>("Negative"), -5);
    EXPECT_EQ(Config::Get<int>("Plus"), 5);
    // Five billion is over the int limit of 2147483647, so this key reads as int64_t but must fail
    // as int.
    EXPECT_EQ(Config::Get<int64_t>("LevelRewardMax"), 5000000000);
    EXPECT_FLOAT_EQ(Config::Get<float>("FeedAdDelaySeconds"), 2.5f);
    EXPECT_DOUBLE_EQ(Config::Get<double>("FeedAdDelaySeconds", 1.0), 2.5);
    EXPECT_EQ(Config::Get<std::string>("RouletteAdCountList"), "4,7,10");
    // A key with an empty value still counts as present, so the default is not used.
    EXPECT_EQ(Config::Get<std::string>("Empty", "dflt"), "");
}

TEST_F(ConfigTest, MissingKeyUsesTheDefaultSilentlyOrFailsWithItsLine) {
    LogCapture log;
    EXPECT_EQ(Config::Get<int>("ADCD", 3), 3);
    EXPECT_EQ(Config::Get<std::string>("Nothing", "4,7,10"), "4,7,10");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_THROW(Config::Get<int>("ADCD"), ConfigKeyNotFound);
    // Joined holds this one line and nothing else, so the failed lookup logs exactly once.
    EXPECT_EQ(log.Joined(), "不存在的配置,key:ADCD");
}

TEST_F(ConfigTest, ValuesThatDoNotConvertFailTheCaller) {
    // As int these fail for different reasons: a list, a leading space, a number out of range, a
    // fraction and no text at all.
    for (const char* key :
         {"RouletteAdCountList", "Spaced", "LevelRewardMax", "FeedAdDelaySeconds", "Empty"}) {
        EXPECT_THROW(Config::Get<int>(key), ConfigFormatError) << key;
        // A default stands in for a missing key only; it does not hide a value that is present but
        // malformed.
        EXPECT_THROW(Config::Get<int>(key, 1), ConfigFormatError) << key;
    }
    EXPECT_THROW(Config::Get<float>("Comma"), ConfigFormatError);  // "." is the decimal point
    EXPECT_THROW(Config::Get<int64_t>("RouletteAdCountList"), ConfigFormatError);
}

TEST(ConfigWithoutTableTest, NoSettingsTableActsAsAMissingKey) {
    TableManager::Clear();
    LogCapture log;
    // Even with no table loaded, a lookup that has a default returns it and does not throw.
    EXPECT_EQ(Config::Get<int>("NewPlayerEnergy", 40), 40);
    EXPECT_THROW(Config::Get<int>("MaxEnergy"), ConfigKeyNotFound);
    EXPECT_TRUE(log.Has("不存在的配置,key:MaxEnergy"));
    // The missing table is logged as well as the missing key, so the lines are looked for one by
    // one instead of comparing the whole log.
    EXPECT_TRUE(log.Has("没有该表格的数据 ConfigTbl"));
}

}  // namespace
}  // namespace quox
