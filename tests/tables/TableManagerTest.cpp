// Loading tables into the registry and the typed lookups, with their logged lines.

#include <gtest/gtest.h>

#include "TablesTestSupport.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tables/TableList.h"
#include "tables/TableManager.h"

namespace quox {
namespace {

// Exercises the static table registry with a small assets folder and an in-memory store, and
// compares the tables found as well as the exact log lines. Tables enter it in three ways: Init
// clears and loads a whole folder, GetDataFromJson adds one text, and RefreshTbl replaces or adds
// one. Typed lookups then return shared pointers, null on a miss. Since the registry outlives a
// test, the fixture attaches the store and clears the tables before each test and detaches and
// clears again afterwards.
constexpr const char* kHero =
    R"([{"Level":1,"Name":"a","Attack":10},{"Level":2,"Name":"b","Attack":18},{"Level":3,"Name":"c","Attack":32}])";
// The ids start at 7 and still load: the rule that shop rows count up from 1 belongs to the
// checker, not to the loader.
constexpr const char* kShop = R"([{"TechID":7,"Desc":"seven"},{"TechID":8,"Desc":"eight"}])";
constexpr const char* kEnemy = R"([{"type":1,"baseHealth":3.5}])";

// Lookups through the registry, spelt without a comma so that they fit in a test macro.
std::shared_ptr<const HeroConfig> HeroBy(int level) {
    return TableManager::GetConfig<HeroTbl, HeroConfig>(level);
}
std::shared_ptr<const HeroConfig> HeroBy(std::string_view id) {
    return TableManager::GetConfig<HeroTbl, HeroConfig>(id);
}
// Takes a Predicate, so a lambda passed to HeroBy converts to it and selects this overload.
std::shared_ptr<const HeroConfig> HeroBy(const Predicate<HeroConfig>& match) {
    return TableManager::GetConfig<HeroTbl, HeroConfig>(match);
}
std::shared_ptr<const ShopConfig> ShopBy(std::string_view id) {
    return TableManager::GetConfig<ShopTbl, ShopConfig>(id);
}
std::shared_ptr<const TaskConfig> TaskBy(std::string_view id) {
    return TableManager::GetConfig<TaskTbl, TaskConfig>(id);
}

// A small assets folder: three tables in each folder and the two language texts.
class TableManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteText(_dir.Path() / "Config/Hero.json", kHero);
        test::WriteText(_dir.Path() / "Config/Shop.json", kShop);
        test::WriteText(_dir.Path() / "Config/Enemy.json", kEnemy);
        test::WriteText(_dir.Path() / "Config/Text.txt", "a=b\n");
        test::WriteText(_dir.Path() / "Config/Text_Audit.txt", "a=b\n");
        test::WriteText(_dir.Path() / "Config_Audit/Hero.json", R"([{"Level":1,"Name":"audit"}])");
        TableManager::SetStore(&_store);
        // Needed because a table that is already registered wins over a second load, so leftovers
        // would hide this test's texts.
        TableManager::Clear();
    }
    void TearDown() override {
        // The registry holds a plain pointer to _store, which is destroyed after this method, so
        // the pointer has to be taken back here.
        TableManager::SetStore(nullptr);
        TableManager::Clear();
    }

    test::TempDir _dir;
    // Initialised from _dir and therefore declared after it. Members are destroyed in reverse
    // order, so the guard ends before the folder does.
    test::AssetsRootGuard _root{_dir.Path().string()};
    MemoryStore _store;
};

TEST_F(TableManagerTest, InitLoadsTheFolderOfTheAuditFlag) {
    LogCapture log;
    TableManager::Init(false);
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();  // the language texts are skipped
    ASSERT_TRUE(TableManager::GetTable<HeroTbl>());
    EXPECT_EQ(TableManager::GetTable<HeroTbl>()->list.size(), 3u);
    EXPECT_TRUE(TableManager::GetTable<ShopTbl>());

    // The audit folder is tried whole; a language text there is no table.
    test::WriteText(_dir.Path() / "Config_Audit/Text.txt", "a=b\n");
    TableManager::Init(true);
    // In the audit folder Text.txt is handled like a table, so its name becomes TextTbl, for which
    // no class exists. Apart from this line the log is still empty.
    EXPECT_EQ(log.Joined(), "获取表格出错，请检查是否有该表格TextTbl ,并生成了相关的类");
    ASSERT_TRUE(TableManager::GetTable<HeroTbl>());
    EXPECT_EQ(TableManager::GetTable<HeroTbl>()->list.at(0).Name, "audit");
    log.Clear();
    EXPECT_FALSE(TableManager::GetTable<ShopTbl>());  // Init clears first
    EXPECT_EQ(log.Joined(), "没有该表格的数据 ShopTbl");
}

TEST_F(TableManagerTest, StoredUpdateReplacesTheAssetTextUnlessEmpty) {
    // Updates are stored under the asset name without an extension.
    _store.SetString("Hero", R"([{"Level":1,"Name":"downloaded"}])");
    _store.SetString("Shop", "");
    TableManager::Init(false);
    EXPECT_EQ(TableManager::GetTable<HeroTbl>()->list.at(0).Name, "downloaded");
    // Two rows are those of the shipped text: an empty stored string counts as no update.
    EXPECT_EQ(TableManager::GetTable<ShopTbl>()->list.size(), 2u);
}

TEST_F(TableManagerTest, BadTablesAreSkippedWithTheirMessageAndTheRestLoads) {
    struct Case {
        const char* asset;
        const char* text;
        const char* where;  // the second line: where the text fails
    };
    // The second line of the log counts rows from 1 and adds the column when a single field is at
    // fault. An int ends at 2147483647, so 2147483648 is the first value refused.
    const Case cases[] = {
        {"Hero", "not json", "获取表格出错，Hero.json [json.exception.parse_error.101]"},
        {"Hero", R"({"Level":1})", "获取表格出错，Hero.json [json.exception.type_error.302]"},
        {"Hero", R"([1, 2])", "获取表格出错，Hero.json 第1行: type must be object, but is number"},
        {"Hero", R"([{"Level":"one"}])",
         "获取表格出错，Hero.json 第1行 Level列: expected int, found string \"one\""},
        {"Hero", R"([{"Attack":[1]}])",
         "获取表格出错，Hero.json 第1行 Attack列: expected long, found array [1]"},
        // Numbers that do not fit their field refuse the table instead of wrapping.
        {"Hero", R"([{"Level":1},{"Level":2,"Attack":1e300}])",
         "获取表格出错，Hero.json 第2行 Attack列: 1e+300 does not fit a long"},
        {"Hero", R"([{"Level":2147483648}])",
         "获取表格出错，Hero.json 第1行 Level列: 2147483648 does not fit an int"},
        {"Hero", R"([{"Level":-2147483649}])",
         "获取表格出错，Hero.json 第1行 Level列: -2147483649 does not fit an int"},
        {"Hero", R"([{"Level":1.5}])",
         "获取表格出错，Hero.json 第1行 Level列: expected int, found decimal number 1.5"},
        {"Hero", R"([{"Level":true}])",
         "获取表格出错，Hero.json 第1行 Level列: expected int, found bool true"},
        {"Hero", R"([{"AttackSpeed":1e300}])",
         "获取表格出错，Hero.json 第1行 AttackSpeed列: 1e+300 does not fit a float"},
        {"Hero", R"([{"Name":7}])",
         "获取表格出错，Hero.json 第1行 Name列: expected string, found integer 7"},
    };
    for (const Case& c : cases) {
        // Without this, Shop from the previous round would still be registered, its second load
        // would log a line of its own, and the count of two below would fail.
        TableManager::Clear();
        LogCapture log;
        TableManager::GetDataFromJson({c.asset, c.text});
        // Loaded after the bad table to show that the failure does not stop the next one.
        TableManager::GetDataFromJson({"Shop", kShop});
        // Must end the test on a mismatch, because both lines are read by index next.
        ASSERT_EQ(log.Lines().size(), 2u) << c.text << "\n" << log.Joined();
        EXPECT_EQ(log.Lines()[0].text, "获取表格出错，生成的json有误 Hero") << c.text;
        // Only the start is compared; for broken JSON the rest is the library's own wording.
        EXPECT_TRUE(log.Lines()[1].text.starts_with(c.where)) << log.Lines()[1].text;
        EXPECT_FALSE(TableManager::Find("HeroTbl")) << c.text;
        EXPECT_TRUE(TableManager::Find("ShopTbl")) << c.text;
    }
    LogCapture log;
    TableManager::GetDataFromJson({"Heros", "[]"});
    EXPECT_EQ(log.Joined(), "获取表格出错，请检查是否有该表格HerosTbl ,并生成了相关的类");

    // Whole numbers written as decimals still read (a spreadsheet export writes 3.0).
    TableManager::Clear();
    // 3.0 and 1e3 have no fraction and read as 3 and 1000, whereas 1.5 for Level is refused above.
    // The other way round, the integer 2 fits a float field.
    TableManager::GetDataFromJson({"Hero", R"([{"Level":3.0,"Attack":1e3,"AttackSpeed":2}])"});
    ASSERT_TRUE(HeroBy(3));
    EXPECT_EQ(HeroBy(3)->Attack, 1000);
    EXPECT_FLOAT_EQ(HeroBy(3)->AttackSpeed, 2.0f);
}

TEST_F(TableManagerTest, AStoredUpdateThatDoesNotReadFallsBackToTheShippedTable) {
    // One value that does not fit refuses the whole stored text, so the valid Name beside it is
    // not used either.
    _store.SetString("Hero", R"([{"Level":1,"Name":"downloaded","Attack":1e300}])");
    _store.SetString("Shop", "[oops");
    LogCapture log;
    TableManager::Init(false);
    auto hero = TableManager::GetTable<HeroTbl>();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->list.size(), 3u);
    EXPECT_EQ(HeroBy(1)->Name, "a");
    ASSERT_TRUE(TableManager::GetTable<ShopTbl>());
    EXPECT_EQ(TableManager::GetTable<ShopTbl>()->list.size(), 2u);
    const std::string lines = log.Joined();
    // Three lines in this order: the general failure, the place marked as downloaded, and the
    // switch to the shipped file. Shop writes to the same log, so the block is searched for and
    // not compared with the whole.
    EXPECT_NE(lines.find("获取表格出错，生成的json有误 Hero\n"
                         "获取表格出错，下载的表格Hero 第1行 Attack列: 1e+300 does not fit a long\n"
                         "获取表格出错，下载的表格Hero读取失败，改用包内的Hero.json"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("获取表格出错，下载的表格Shop读取失败，改用包内的Shop.json"),
              std::string::npos)
        << lines;
    // The stored text stays: the next update replaces it.
    EXPECT_EQ(_store.GetString("Shop"), "[oops");

    // When the shipped text does not read either, the table stays unregistered.
    TableManager::Clear();
    log.Clear();
    TableManager::GetDataFromJson({"Hero", "[1]"});
    EXPECT_FALSE(TableManager::Find("HeroTbl"));
    EXPECT_NE(log.Joined().find("获取表格出错，Hero.json 第1行: type must be object"),
              std::string::npos)
        << log.Joined();
}

TEST_F(TableManagerTest, RecordsFollowTheirFieldNames) {
    // Members in another order, one missing, one unknown, one misspelt: matched by name only.
    TableManager::GetDataFromJson(
        {"Level", R"([{"redPocektPro":0.5,"id":3,"extra":1},{"redPocketPro":0.9,"wave":2}])"});
    TableManager::GetDataFromJson({"Enemy", "[]"});
    auto levels = TableManager::GetTable<LevelTbl>();
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->list.size(), 2u);
    EXPECT_EQ(levels->list[0].id, 3);
    // The field is really spelt redPocektPro, and the table text has to use that spelling. The
    // second record writes it differently, so its 0.9 is ignored and the field stays 0.
    EXPECT_FLOAT_EQ(levels->list[0].redPocektPro, 0.5f);
    EXPECT_EQ(levels->list[0].wave, 0);
    EXPECT_FLOAT_EQ(levels->list[1].redPocektPro, 0.0f);
    EXPECT_EQ(levels->list[1].wave, 2);
    // An empty array gives a registered table without rows, which differs from having no table.
    EXPECT_TRUE(TableManager::GetTable<EnemyTbl>()->list.empty());
}

TEST_F(TableManagerTest, ClassNamesMatchIgnoringCaseAndKeepTheAssetSpelling) {
    LogCapture log;
    TableManager::GetDataFromJson({"hero", kHero});
    EXPECT_TRUE(log.Lines().empty());
    // The class is found in spite of the small letter, but the table is registered as heroTbl, so
    // the typed lookup for HeroTbl misses it.
    EXPECT_TRUE(TableManager::Find("heroTbl"));
    EXPECT_FALSE(TableManager::GetTable<HeroTbl>());
    EXPECT_EQ(log.Joined(), "没有该表格的数据 HeroTbl");
    EXPECT_EQ(TableManager::GetTblClassName("Hero"), "HeroTbl");
    EXPECT_EQ(TableManager::GetTblConfigClassName("Hero"), "HeroConfig");
    EXPECT_EQ(TableManager::GetTblClassName(""), "Tbl");
}

TEST_F(TableManagerTest, SecondLoadOfATableKeepsTheFirstAndRefreshReplaces) {
    LogCapture log;
    TableManager::GetDataFromJson({"Hero", kHero});
    // Refused with a message, whereas RefreshTbl below replaces the table without one.
    TableManager::GetDataFromJson({"Hero", R"([{"Level":1,"Name":"second"}])"});
    EXPECT_EQ(log.Joined(), "获取表格出错，字典中已存在表格 Hero");
    auto before = HeroBy(1);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Name, "a");

    log.Clear();
    EXPECT_TRUE(TableManager::RefreshTbl("Hero", R"([{"Level":1,"Name":"fresh"}])"));
    EXPECT_TRUE(TableManager::RefreshTbl("Shop", kShop));  // not registered yet: added
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(HeroBy(1)->Name, "fresh");
    EXPECT_TRUE(TableManager::GetTable<ShopTbl>());
    EXPECT_EQ(before->Name, "a");  // a record taken before the refresh keeps its table

    // A refresh that fails returns false and leaves the registered table in place, as the last
    // check shows.
    EXPECT_FALSE(TableManager::RefreshTbl("Hero", "[oops"));
    ASSERT_EQ(log.Lines().size(), 2u);
    // The general line ends with the text itself here, while a failed load ends it with the asset
    // name.
    EXPECT_EQ(log.Lines()[0].text, "获取表格出错，生成的json有误 [oops");
    EXPECT_TRUE(log.Lines()[1].text.starts_with("获取表格出错，下载的表格Hero [json.exception"))
        << log.Lines()[1].text;
    EXPECT_EQ(HeroBy(1)->Name, "fresh");
}

TEST_F(TableManagerTest, LookupsAndTheirMessages) {
    TableManager::Init(false);
    // Opened after Init, so that only messages of the lookups are captured.
    LogCapture log;
    auto hero = HeroBy(2);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->Attack, 18);
    EXPECT_FALSE(HeroBy(99));
    EXPECT_EQ(log.Joined(), "没有找到id为99的HeroConfig数据");

    log.Clear();
    // Attacks are 10, 18 and 32, so both 18 and 32 match; the first in row order is returned,
    // which is level 2.
    auto strong = HeroBy([](const HeroConfig& h) { return h.Attack > 15; });
    ASSERT_TRUE(strong);
    EXPECT_EQ(strong->Level, 2);
    EXPECT_FALSE(HeroBy([](const HeroConfig& h) { return h.Attack > 99; }));
    EXPECT_EQ(log.Joined(), "没有找到匹配的HeroConfig数据");
    auto table = TableManager::GetTable<HeroTbl>();
    // Asks the table itself, not the registry. Several matches come back as a list, and no match
    // gives an empty one.
    EXPECT_EQ(table->GetConfigAll([](const HeroConfig& h) { return h.Level >= 2; }).size(), 2u);
    EXPECT_TRUE(table->GetConfigAll([](const HeroConfig& h) { return h.Level > 3; }).empty());

    log.Clear();
    EXPECT_EQ(ShopBy("7")->Desc, "seven");
    // The id is compared as text: 7 and 07 are the same number but not the same id.
    EXPECT_FALSE(ShopBy("07"));
    EXPECT_EQ(log.Joined(), "没有找到id为07的ShopConfig数据");

    log.Clear();
    // No Task file was written, so the message is about the missing table and not about a missing
    // id.
    EXPECT_FALSE(TaskBy("t1"));
    EXPECT_EQ(log.Joined(), "没有该表格的数据 TaskTbl");
}

TEST_F(TableManagerTest, TableWithoutAnIdLookupRefusesIt) {
    TableManager::Init(false);
    LogCapture log;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((TableManager::GetConfig<EnemyTbl, EnemyConfig>(1)), TableLookupNotImplemented);
    // HeroTbl can be searched by int but not by text. An unsupported kind of id throws, while an
    // unknown id only returns null.
    EXPECT_THROW((HeroBy(std::string_view("1"))), TableLookupNotImplemented);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has("请在子类中实现查找方法"));
}

TEST(TableRegistryTest, EveryTableOfTheCatalogueHasAClass) {
    const auto names = TableManager::KnownClassNames();
    ASSERT_EQ(names.size(), 26u);
    EXPECT_EQ(names.front(), "BonusTbl");
    EXPECT_EQ(names.back(), "WithDrawVideoTbl");
    for (const std::string& name : names) {
        // Cuts off the three letters of "Tbl", so BonusTbl gives Bonus.
        const std::string asset = name.substr(0, name.size() - 3);
        // An empty array holds no record that could fail to read, so a null result points to a
        // missing class.
        EXPECT_TRUE(TableManager::ParseTable(asset, "[]")) << name;
    }
}

}  // namespace
}  // namespace quox
