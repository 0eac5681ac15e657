// The checker names the file and the record of every problem it finds.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TablesTestSupport.h"
#include "tables/TableChecker.h"
#include "tables/TableSchema.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<TableProblem>& problems) {
    std::string text;
    for (const auto& problem : problems)
        text += problem.ToString() + "\n";
    return text;
}

TEST(TableCheckerTest, ProblemsOfOneTable) {
    struct Case {
        const char* asset;
        const char* text;
        const char* expected;  // a line of the report
    };
    const Case cases[] = {
        {"Enemy", R"([{"type":1,"baseHealth":"3"}])",
         "Enemy.json: record 1 (type 1): member \"baseHealth\": expected float, found string "
         "\"3\""},
        {"Enemy", R"([{"type":1,"isBoss":1.5}])",
         "Enemy.json: record 1 (type 1): member \"isBoss\": expected int, found decimal number "
         "1.5"},
        {"Enemy", R"([{"type":3000000000}])",
         "Enemy.json: record 1 (type 3000000000): member \"type\": 3000000000 does not fit an int"},
        {"Enemy", R"([{"type":1,"health":3}])",
         "Enemy.json: record 1 (type 1): member \"health\" matches no field of EnemyConfig (the "
         "game ignores it)"},
        {"Enemy", R"([{"type":1,"type":2}])",
         "Enemy.json: record 1: member \"type\" appears twice (only one of them is read)"},
        {"Enemy", R"([{"type":1},{"type":1}])",
         "Enemy.json: record 2 (type 1): duplicate key: record 1 has the same key"},
        {"Enemy", R"({"type":1})", "Enemy.json: the table text is not a JSON array of records"},
        {"Enemy", R"([{"type":1},7])", "Enemy.json: record 2: not an object but integer"},
        {"Enemy", R"([{"type":1}, )", "Enemy.json: not JSON"},
        {"WinPhoneMisc", R"([{"openFunction":1}])",
         "member \"openFunction\": expected bool, found integer 1"},
        {"Hero", R"([{"Level":1},{"Level":3}])",
         "Hero.json: record 2 (Level 3): Level must be 2 (rows are numbered 1, 2, … in order)"},
        {"Hero", R"([{"Level":1}])", "Hero.json: the table must have exactly 72 rows, it has 1"},
        {"LevelUp", R"([{"Level":2}])", "LevelUp.json: record 1 (Level 2): Level must be 1"},
        {"Technology", R"([{"TechID":1},{"TechID":1}])",
         "Technology.json: record 2 (TechID 1): TechID must be 2"},
        {"Shop", R"([{"TechID":2}])", "Shop.json: record 1 (TechID 2): TechID must be 1"},
        {"PigLevel", R"([{"level":1,"needAdCoin":0}])",
         "PigLevel.json: record 1 (level 1): needAdCoin must be at least 1"},
        {"WithDraw", R"([{"id":3,"costAdCoin":"10,20","maxCount":3}])",
         "WithDraw.json: record 1 (id 3): costAdCoin must hold one price per allowed use (3)"},
        {"WithDraw", R"([{"id":10,"costAdCoin":"5","maxCount":-1}])",
         "WithDraw.json: record 1 (id 10): id must be 1 to 9"},
        {"WithDraw", R"([{"id":1,"costAdCoin":"a","maxCount":-1}])",
         "costAdCoin \"a\" is not a list of integers"},
        {"Nope", "[]", "Nope.json: no table class NopeTbl"},
        // Numbers are judged as the game reads them.
        {"Enemy", R"([{"type":1,"healthRadio":1e300}])",
         "Enemy.json: record 1 (type 1): member \"healthRadio\": 1e+300 does not fit a long"},
        {"Enemy", R"([{"type":1,"moveSpeed":1e300}])",
         "member \"moveSpeed\": 1e+300 does not fit a float"},
        {"Enemy", R"([{"type":-2147483649}])", "-2147483649 does not fit an int"},
        {"Enemy", R"([{"type":1,"isBoss":true}])",
         "member \"isBoss\": expected int, found bool true"},
        // Every field of the record is a column the game reads.
        {"Enemy", R"([{"type":1,"moveSpeed":1},{"type":2}])",
         "Enemy.json: column \"baseHealth\" is missing from every record (the game reads 0.0)"},
        {"Enemy", R"([{"type":1,"moveSpeed":1},{"type":2}])",
         "Enemy.json: record 2 (type 2): member \"moveSpeed\" is missing (the game reads 0.0)"},
        {"Enemy", R"([{"type":1}])",
         "Enemy.json: column \"ImageName\" is missing from every record (the game reads \"\")"},
        // Rows of one wave are told apart by their enemy type; a repeated row is reported.
        {"Level", R"([{"id":1,"wave":1,"type":3},{"id":1,"wave":1,"type":3}])",
         "Level.json: record 2 (id 1, wave 1, type 3): duplicate key: record 1 has the same key"},
        {"WinPhoneMisc", R"([{"openFunction":false},{"openFunction":false}])",
         "WinPhoneMisc.json: record 2: duplicate record: the same as record 1"},
    };
    for (const Case& c : cases) {
        const auto problems =
            TableChecker::CheckTableText(std::string(c.asset) + ".json", c.asset, c.text);
        EXPECT_NE(Joined(problems).find(c.expected), std::string::npos) << c.text << "\n"
                                                                        << Joined(problems);
    }
    // A wrong member type also keeps the game from loading the table.
    const auto wrongType =
        TableChecker::CheckTableText("Enemy.json", "Enemy", R"([{"type":"one"}])");
    EXPECT_NE(
        Joined(wrongType).find("the game does not load it: 获取表格出错，生成的json有误 Enemy"),
        std::string::npos);
    const char* kEnemies =
        R"([{"type":1,"ImageName":"a","baseHealth":3.0,"moveSpeed":1,"healthRadio":1,"isBoss":0},
            {"type":2,"ImageName":"b","baseHealth":3,"moveSpeed":1.5,"healthRadio":2.0,"isBoss":1}])";
    EXPECT_EQ(Joined(TableChecker::CheckTableText("Enemy.json", "Enemy", kEnemies)), "");
    // The two waves of a boss level hold one row per enemy type.
    EXPECT_EQ(Joined(TableChecker::CheckTableText(
                  "Level.json", "Level",
                  R"([{"id":5,"wave":3,"type":1,"num":2,"level":4,"redPocektPro":0.0},
                      {"id":5,"wave":3,"type":101,"num":1,"level":3,"redPocektPro":0.0}])")),
              "");
}

TEST(TableCheckerTest, ProblemsOfLanguageTexts) {
    const auto missing = TableChecker::CheckLanguageText(
        "Text.txt", "qrmb_5={0}天{1}小时\nredRecord_6=棋盘红包\n", false);
    const std::string report = Joined(missing);
    EXPECT_NE(
        report.find("Text.txt: key tipsView_full: missing (the game would show the key itself)"),
        std::string::npos);
    EXPECT_EQ(report.find("key qrmb_5:"), std::string::npos);
    EXPECT_NE(
        report.find("Text.txt: key redRecord_6: must be \"name,icon sprite\" (two comma fields)"),
        std::string::npos);

    const auto audit =
        TableChecker::CheckLanguageText("Text_Audit.txt", "withdraw_success=提现成功\n", true);
    EXPECT_NE(Joined(audit).find(
                  "Text_Audit.txt: key withdraw_success: audit text uses the money word \"提现\""),
              std::string::npos);
}

// A copy of the shipped folders with one change applied.
class CheckerFolderTest : public ::testing::Test {
public:
    // Replaces the copy by a fresh one.
    void Fresh() {
        for (const char* folder : {"Config", "Config_Audit"}) {
            fs::remove_all(_dir.Path() / folder);
            fs::copy(fs::path(test::ShippedAssets()) / folder, _dir.Path() / folder,
                     fs::copy_options::recursive);
        }
    }
    std::string Check(const char* folder) {
        return Joined(TableChecker::CheckFolder(_dir / folder));
    }
    void Edit(const std::string& relative, const std::string& from, const std::string& to) {
        const fs::path path = _dir.Path() / relative;
        std::string text = test::ReadText(path);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        test::WriteText(path, text);
    }

    // Rewrites a table file through its JSON array.
    void Rewrite(const std::string& relative, const std::function<void(Json&)>& change) {
        const fs::path path = _dir.Path() / relative;
        Json array = Json::parse(test::ReadText(path));
        change(array);
        test::WriteText(path, TableFileText(array));
    }

    test::TempDir _dir;
};

TEST_F(CheckerFolderTest, CrossTableAndFolderProblemsNameFileAndRecord) {
    struct Case {
        const char* folder;
        std::function<void(CheckerFolderTest&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"Config",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Level.json", R"("id":1,"wave":1,"type":3)",
                    R"("id":1,"wave":1,"type":77)");
         },
         "Level.json: record 1 (id 1, wave 1): enemy type 77 has no row in Enemy"},
        {"Config",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Level.json", R"("num":3,"level":1)", R"("num":3,"level":80)");
         },
         "enemy level 80 has no hero row"},
        {"Config",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Task.json", R"("preTaskId":"a_lv5")", R"("preTaskId":"a_lv6")");
         },
         "Task.json: record 11 (taskId a_lv10): preTaskId \"a_lv6\" names no task"},
        {"Config",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Task.json", R"("taskId":"a_lv5","preTaskId":"")",
                    R"("taskId":"a_lv5","preTaskId":"a_lv72")");
         },
         "Task.json: record 10 (taskId a_lv5): its chain of preTaskId comes back to itself "
         "(a_lv72 … a_lv5)"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             t.Edit("Config_Audit/Task.json", R"("taskId":"b_ad10","preTaskId":"")",
                    R"("taskId":"b_ad10","preTaskId":"b_ad10")");
         },
         "Task.json: record 28 (taskId b_ad10): its chain of preTaskId comes back to itself"},
        {"Config",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Config.json", R"({"key":"MaxEnergy","value":"30")",
                    R"({"key":"MaxEnergyX","value":"30")");
         },
         "Config.json: key MaxEnergy: missing setting (the game has no default)"},
        {"Config",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Config.json", R"({"key":"ADCD","value":"3")",
                    R"({"key":"ADCD","value":"3s")");
         },
         "Config.json: key ADCD: value \"3s\" is not an integer"},
        {"Config", [](CheckerFolderTest& t) { t.Edit("Config/Text.txt", "qrmb_5=", "qrmb_55="); },
         "Text.txt: key qrmb_5: missing"},
        {"Config", [](CheckerFolderTest& t) { fs::remove(t._dir.Path() / "Config/Robot.json"); },
         "Robot.json: missing: the game would have no RobotTbl"},
        {"Config",
         [](CheckerFolderTest& t) {
             fs::rename(t._dir.Path() / "Config/Robot.json", t._dir.Path() / "Config/robot.json");
         },
         "robot.json: name differs in case from Robot.json: the game registers it as robotTbl and "
         "finds no RobotTbl"},
        {"Config",
         [](CheckerFolderTest& t) { test::WriteText(t._dir.Path() / "Config/notes.md", "x"); },
         "notes.md: not a table, but the game tries every file of this folder as one"},
        {"Config",
         [](CheckerFolderTest& t) {
             t.Rewrite("Config/Hero.json", [](Json& heroes) {
                 for (Json& hero : heroes)
                     hero.erase("Attack");
             });
         },
         "Hero.json: column \"Attack\" is missing from every record (the game reads 0)"},
        {"Config",
         [](CheckerFolderTest& t) {
             t.Rewrite("Config/Level.json", [](Json& levels) {
                 Json twice = Json::array();
                 for (const Json& row : levels) {
                     twice.push_back(row);
                     twice.push_back(row);
                 }
                 levels = twice;
             });
         },
         "Level.json: record 2 (id 1, wave 1, type 3): duplicate key: record 1 has the same key"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             t.Edit("Config_Audit/Sign.json", R"("day":1,"rewardType":4)",
                    R"("day":1,"rewardType":1)");
         },
         "Sign.json: record 1 (day 1): rewardType 1 pays money, which audit mode must not show"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Text_Audit.txt", "withdraw_success=领取成功",
                    "withdraw_success=提现成功");
         },
         "Text_Audit.txt: key withdraw_success: audit text uses the money word \"提现\""},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_EQ(Check(c.folder), "");
        c.change(*this);
        const std::string report = Check(c.folder);
        EXPECT_NE(report.find(c.expected), std::string::npos) << c.expected << "\n" << report;
    }
}

}  // namespace
}  // namespace quox
