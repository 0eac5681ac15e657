// The checker names the file and the record of every problem it finds.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "TablesTestSupport.h"
#include "tables/TableChecker.h"
#include "tables/TableSchema.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

// Feeds broken input to the checker and looks for the line it must report. Rules about a single
// table or language text are tested on short literals. Rules that span tables, or depend on the
// files in a folder, are tested on a temporary copy of the shipped folders, which is renewed
// before a change is made and then checked again. Expected lines are mostly searched for inside
// the joined report, so further problems caused by the same change do not fail a case. Joined
// gives an empty string for a clean report, and the tests compare against that.
std::string Joined(const std::vector<TableProblem>& problems) {
    std::string text;
    for (const auto& problem : problems)
        text += problem.ToString() + "\n";
    return text;
}

// Most of the records here leave out columns, so their reports also hold lines about missing
// members. That is why a case looks for its line instead of comparing the whole report.
TEST(TableCheckerTest, ProblemsOfOneTable) {
    struct Case {
        const char* asset;
        const char* text;
        const char* expected;  // a line of the report
    };
    // The limits are tried just past the edge where it matters: an int ends at -2147483648, so
    // -2147483649 is refused. The label in a report line carries the record's key, as in "record 1
    // (type 1)", but drops it when the key member itself is given twice.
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
        // The name goes in twice: with its extension it labels the report lines, without it it
        // selects the table class.
        const auto problems =
            TableChecker::CheckTableText(std::string(c.asset) + ".json", c.asset, c.text);
        EXPECT_NE(Joined(problems).find(c.expected), std::string::npos) << c.text << "\n"
                                                                        << Joined(problems);
    }
    // A wrong member type also keeps the game from loading the table.
    const auto wrongType =
        TableChecker::CheckTableText("Enemy.json", "Enemy", R"([{"type":"one"}])");
    // The report quotes the loader's own message, in the wording that TableManagerTest expects in
    // the log for a bad Hero table.
    EXPECT_NE(
        Joined(wrongType).find("the game does not load it: 获取表格出错，生成的json有误 Enemy"),
        std::string::npos);
    // Holds every column in both records, because a missing one would be reported. The number
    // forms are mixed on purpose: a float field takes 3 as well as 3.0, and the long healthRadio
    // takes 2.0 because it has no fraction.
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
    // Only two keys are given, so the other required keys are reported as missing. The last
    // argument is the audit flag.
    const auto missing = TableChecker::CheckLanguageText(
        "Text.txt", "qrmb_5={0}天{1}小时\nredRecord_6=棋盘红包\n", false);
    const std::string report = Joined(missing);
    EXPECT_NE(
        report.find("Text.txt: key tipsView_full: missing (the game would show the key itself)"),
        std::string::npos);
    // The colon closes the key in a report line, so a longer key that merely begins with qrmb_5
    // would not match. The value with its two placeholders must raise no problem of its own.
    EXPECT_EQ(report.find("key qrmb_5:"), std::string::npos);
    EXPECT_NE(
        report.find("Text.txt: key redRecord_6: must be \"name,icon sprite\" (two comma fields)"),
        std::string::npos);

    // With the audit flag set, the value is searched for money words; here the word is the first
    // half of the text.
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
        // Both folders are renewed even when a case checks one, since an audit case may edit a
        // text in Config. Removing them first matters: a file added or renamed by the previous
        // case would otherwise stay, and fs::copy without an overwrite option fails on files that
        // already exist. On the first call there is nothing to remove, which remove_all accepts.
        for (const char* folder : {"Config", "Config_Audit"}) {
            fs::remove_all(_dir.Path() / folder);
            fs::copy(fs::path(test::ShippedAssets()) / folder, _dir.Path() / folder,
                     fs::copy_options::recursive);
        }
    }
    // Returns the report as one string, empty when the folder has no problem.
    std::string Check(const char* folder) {
        return Joined(TableChecker::CheckFolder(_dir / folder));
    }
    // Replaces the first match only, so the searched text must be long enough to hit the intended
    // row. The text is edited as it stands, without parsing, which keeps the rest of the file
    // unchanged.
    void Edit(const std::string& relative, const std::string& from, const std::string& to) {
        const fs::path path = _dir.Path() / relative;
        std::string text = test::ReadText(path);
        const size_t at = text.find(from);
        // Leaves Edit but not the calling test. The file then stays as it was, so the case goes on
        // and fails a second time when its line is not found.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        test::WriteText(path, text);
    }

    // Rewrites a table file through its JSON array.
    void Rewrite(const std::string& relative, const std::function<void(Json&)>& change) {
        // The callback gets the parsed array by reference, so it may alter rows, remove them or
        // assign a whole new array. What it leaves behind is written back as the file.
        const fs::path path = _dir.Path() / relative;
        Json array = Json::parse(test::ReadText(path));
        change(array);
        test::WriteText(path, TableFileText(array));
    }

    // One change to a fresh copy of the folder and a line the check must report for it.
    struct Case {
        const char* folder;
        // A std::function, so that lambdas written in place and those returned by a helper such as
        // dropRow fit the same list.
        std::function<void(CheckerFolderTest&)> change;
        const char* expected;
    };
    // Each case on its own fresh copy, which checks clean before the change.
    void ExpectReported(std::span<const Case> cases) {
        for (const Case& c : cases) {
            Fresh();
            // Without a clean start, the expected line might already be in the report before the
            // change and the case would prove nothing. A failure here leaves the function, so the
            // remaining cases of the list do not run.
            ASSERT_EQ(Check(c.folder), "");
            c.change(*this);
            const std::string report = Check(c.folder);
            // A missing line is noted and the next case still runs.
            EXPECT_NE(report.find(c.expected), std::string::npos) << c.expected << "\n" << report;
        }
    }

    // Must stay public: the case lambdas reach it through a CheckerFolderTest reference, which
    // protected access from the derived test classes would not allow.
    test::TempDir _dir;
};

TEST_F(CheckerFolderTest, CrossTableAndFolderProblemsNameFileAndRecord) {
    // A case names the folder that is checked, which need not be the folder that is edited.
    const Case cases[] = {
        {"Config",
         [](CheckerFolderTest& t) {
             // The value is a valid int, so the table alone has no fault; the problem shows only
             // against the rows of Enemy.
             t.Edit("Config/Level.json", R"("id":1,"wave":1,"type":3)",
                    R"("id":1,"wave":1,"type":77)");
         },
         "Level.json: record 1 (id 1, wave 1): enemy type 77 has no row in Enemy"},
        {"Config",
         [](CheckerFolderTest& t) {
             // The level of an enemy refers to a hero row, and those end at 72, so 80 finds none.
             t.Edit("Config/Level.json", R"("num":2,"level":1,)", R"("num":2,"level":80,)");
         },
         "enemy level 80 has no hero row"},
        {"Config",
         [](CheckerFolderTest& t) {
             // The problem is reported at the task that holds the reference, a_lv10, since a_lv6
             // has no record to name.
             t.Edit("Config/Task.json", R"("preTaskId":"a_lv5")", R"("preTaskId":"a_lv6")");
         },
         "Task.json: record 11 (taskId a_lv10): preTaskId \"a_lv6\" names no task"},
        {"Config",
         [](CheckerFolderTest& t) {
             // a_lv5 starts its chain with an empty preTaskId. Pointing it at a_lv72 closes the
             // loop: from a_lv72 the chain leads back down to a_lv5.
             t.Edit("Config/Task.json", R"("taskId":"a_lv5","preTaskId":"")",
                    R"("taskId":"a_lv5","preTaskId":"a_lv72")");
         },
         "Task.json: record 10 (taskId a_lv5): its chain of preTaskId comes back to itself "
         "(a_lv72 … a_lv5)"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             // The shortest loop, a task that waits for itself.
             t.Edit("Config_Audit/Task.json", R"("taskId":"b_ad10","preTaskId":"")",
                    R"("taskId":"b_ad10","preTaskId":"b_ad10")");
         },
         "Task.json: record 28 (taskId b_ad10): its chain of preTaskId comes back to itself"},
        {"Config",
         [](CheckerFolderTest& t) {
             // Renaming the key takes the setting away while the row itself remains well formed.
             t.Edit("Config/Config.json", R"({"key":"MaxEnergy","value":"30")",
                    R"({"key":"MaxEnergyX","value":"30")");
         },
         "Config.json: key MaxEnergy: missing setting (the game has no default)"},
        {"Config",
         [](CheckerFolderTest& t) {
             // The whole value has to be an integer; a leading digit is not enough.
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
             // The registry forms the class name from the file name as spelt, and a lookup by type
             // wants the exact spelling, so the table loads and is still not found.
             fs::rename(t._dir.Path() / "Config/Robot.json", t._dir.Path() / "Config/robot.json");
         },
         "robot.json: name differs in case from Robot.json: the game registers it as robotTbl and "
         "finds no RobotTbl"},
        {"Config",
         [](CheckerFolderTest& t) { test::WriteText(t._dir.Path() / "Config/notes.md", "x"); },
         "notes.md: not a table, but the game tries every file of this folder as one"},
        {"Config",
         [](CheckerFolderTest& t) {
             // Removing the member from all rows gives the column form of the message. When only
             // some rows lack it, the report names the record instead, as ProblemsOfOneTable
             // shows.
             t.Rewrite("Config/Hero.json", [](Json& heroes) {
                 for (Json& hero : heroes)
                     hero.erase("Attack");
             });
         },
         "Hero.json: column \"Attack\" is missing from every record (the game reads 0)"},
        {"Config",
         [](CheckerFolderTest& t) {
             // Each copy goes directly after its original, so record 2 repeats record 1. The rows
             // are collected in a second array because appending to the one being walked would
             // invalidate the loop.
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
        {"Config",
         [](CheckerFolderTest& t) {
             // 11 is the first value above the allowed kinds.
             t.Edit("Config/SevenGoal.json", R"("day":1,"type":7,)", R"("day":1,"type":11,)");
         },
         "SevenGoal.json: record 2 (day 1, type 11): type 11 is no goal kind (1 to 10)"},
        {"Config",
         [](CheckerFolderTest& t) {
             // 8 is the first day past the seven of the event.
             t.Edit("Config/SevenGoal.json", R"("day":2,"type":2,)", R"("day":8,"type":2,)");
         },
         "SevenGoal.json: record 5 (day 8, type 2): day 8 is no event day (1 to 7)"},
        {"Config",
         [](CheckerFolderTest& t) {
             // The key is day and type together: record 1 already holds day 1 with type 2, and the
             // edit turns record 2 into the same pair.
             t.Edit("Config/SevenGoal.json", R"("day":1,"type":7,)", R"("day":1,"type":2,)");
         },
         "SevenGoal.json: record 2 (day 1, type 2): duplicate key: record 1 has the same key"},
        {"Config",
         [](CheckerFolderTest& t) {
             // The sum of all goal scores is the most a player can reach, so a tier at 2500 would
             // stay out of reach.
             t.Edit("Config/SevenGoalWithDrawItem.json", R"("maxProgress":250)",
                    R"("maxProgress":2500)");
         },
         "SevenGoalWithDrawItem.json: record 1 (id 1): maxProgress 2500 is above the score of "
         "every goal together"},
        {"Config",
         [](CheckerFolderTest& t) {
             // An empty array is valid JSON and has no record to blame, so the message names only
             // the file.
             t.Rewrite("Config/SevenGoalWithDrawItem.json",
                       [](Json& rows) { rows = Json::array(); });
         },
         "SevenGoalWithDrawItem.json: the event needs a withdrawal tier"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             // The first match in the audit file lies in record 2, which is why the expected line
             // names that record.
             t.Edit("Config_Audit/SevenGoal.json", R"("rewardtype":2,)", R"("rewardtype":5,)");
         },
         "SevenGoal.json: record 2 (day 1, type 7): rewardtype 5 pays nothing in audit mode"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             // Turns the first prize into a money kind, which Config may hold but the audit folder
             // may not.
             t.Edit("Config_Audit/Sign.json", R"("day":1,"rewardType":4)",
                    R"("day":1,"rewardType":1)");
         },
         "Sign.json: record 1 (day 1): rewardType 1 pays money, which audit mode must not show"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             // The edited text lies in Config although Config_Audit is checked: the check of the
             // audit folder reads its language text from there.
             t.Edit("Config/Text_Audit.txt", "withdraw_success=领取成功",
                    "withdraw_success=提现成功");
         },
         "Text_Audit.txt: key withdraw_success: audit text uses the money word \"提现\""},
    };
    ExpectReported(cases);
}

TEST_F(CheckerFolderTest, RewardTablesHoldPrizeKindsRowsAndLevelsTheirScreensNeed) {
    // Makes a change that removes one row, counted from 0, so index 6 takes out the seventh. The
    // inner lambda is called after dropRow has returned and therefore holds its own copies of the
    // file name pointer and the index.
    const auto dropRow = [](const char* file, size_t index) {
        return [file, index](CheckerFolderTest& t) {
            // Iterator offsets are signed, hence the cast from size_t.
            t.Rewrite(file, [index](Json& rows) { rows.erase(rows.begin() + static_cast<long>(index)); });
        };
    };
    const Case cases[] = {
        {"Config",
         [](CheckerFolderTest& t) {
             t.Edit("Config/Roulette.json", R"("index":0,"rewardType":1)",
                    R"("index":0,"rewardType":5)");
         },
         "Roulette.json: record 1 (index 0): rewardType 5 is no prize kind"},
        {"Config",
         [](CheckerFolderTest& t) {
             // The rule concerns the total: a draw by weight has nothing to pick from when the
             // weights add up to 0.
             t.Rewrite("Config/Roulette.json", [](Json& rows) {
                 for (Json& row : rows)
                     row["weight"] = 0;
             });
         },
         "Roulette.json: the weights add up to 0"},
        {"Config",
         [](CheckerFolderTest& t) {
             // Day 2 keeps its prize kind, so a count of 0 would promise a prize and pay nothing.
             t.Edit("Config/Sign.json", R"("day":2,"rewardType":2,"rewardCount":20)",
                    R"("day":2,"rewardType":2,"rewardCount":0)");
         },
         "Sign.json: record 2 (day 2): rewardCount of a prize must be at least 1"},
        {"Config", dropRow("Config/Sign.json", 6),
         "Sign.json: needs at least 7 rows: the sign-in calendar has 7 day cells"},
        {"Config",
         [](CheckerFolderTest& t) {
             // 8 is above 0, so the half of the rule that breaks here is the rising order: record
             // 3 no longer exceeds record 2.
             t.Edit("Config/SignOnlineReward.json", R"({"min":20,)", R"({"min":8,)");
         },
         "SignOnlineReward.json: record 3 (min 8): min must be above 0 and rise from row to row"},
        {"Config",
         [](CheckerFolderTest& t) {
             // This table knows two kinds only, so 3 is already out of range.
             t.Edit("Config/OnlineReward.json", R"("id":1,"seconds":300,"rewardType":1)",
                    R"("id":1,"seconds":300,"rewardType":3)");
         },
         "OnlineReward.json: record 1 (id 1): rewardType 3 is no prize kind (1 money, 2 energy)"},
        {"Config", [](CheckerFolderTest& t) { t.Rewrite("Config/OnlineReward.json", [](Json& rows) { rows = Json::array(); }); },
         "OnlineReward.json: needs at least 1 rows"},
        {"Config",
         [](CheckerFolderTest& t) {
             // 6 is refused as an unknown kind. 0 would not be, since it marks a level without a
             // prize, as the next case shows.
             t.Edit("Config/LevelUp.json", R"("Level":2,"LevelUpExp":47,"LevelUpRewardType":1)",
                    R"("Level":2,"LevelUpExp":47,"LevelUpRewardType":6)");
         },
         "LevelUp.json: record 2 (Level 2): LevelUpRewardType 6 is no prize kind"},
        {"Config",
         [](CheckerFolderTest& t) {
             // Kind 0 is valid but takes level 2 out of the prize rows: 59 less one leaves 58, one
             // short of the cells on the screen.
             t.Edit("Config/LevelUp.json", R"("Level":2,"LevelUpExp":47,"LevelUpRewardType":1)",
                    R"("Level":2,"LevelUpExp":47,"LevelUpRewardType":0)");
         },
         "LevelUp.json: 58 prize rows, but the level-up screen lays out 59"},
        {"Config",
         [](CheckerFolderTest& t) {
             // The same edit as in the case before, seen from the other table: LevelUpReward still
             // has its row for level 2. Both lines stand in one report, and each case looks for
             // its own.
             t.Edit("Config/LevelUp.json", R"("Level":2,"LevelUpExp":47,"LevelUpRewardType":1)",
                    R"("Level":2,"LevelUpExp":47,"LevelUpRewardType":0)");
         },
         "LevelUpReward.json: record 1 (Level 2): level 2 has no prize in LevelUp: its red point "
         "could never be cleared"},
        {"Config", dropRow("Config/LevelUpReward.json", 0),
         "LevelUpReward.json: the prize of level 2 in LevelUp has no row here"},
        {"Config",
         [](CheckerFolderTest& t) {
             // Record 1 is already at level 3 or higher, so a 3 in record 2 does not rise. An
             // equal level breaks the rule as well as a lower one.
             t.Edit("Config/LevelReward.json", R"({"Level":8,)", R"({"Level":3,)");
         },
         "LevelReward.json: record 2 (Level 3): levels must rise from row to row"},
        {"Config", dropRow("Config/LevelReward.json", 17),
         "LevelReward.json: 17 prize rows, but the hero-level screen lays out 18"},
        {"Config_Audit",
         [](CheckerFolderTest& t) {
             // The kinds are numbered per table: 2 is money here, while in OnlineReward it is
             // energy. The long search text ties the edit to the row of level 8.
             t.Edit("Config_Audit/LevelReward.json", R"("Level":8,"Name":"石·弓手","Icon":"hero_8","RewardType":5)",
                    R"("Level":8,"Name":"石·弓手","Icon":"hero_8","RewardType":2)");
         },
         "LevelReward.json: record 2 (Level 8): RewardType 2 pays money, which audit mode must "
         "not show"},
    };
    ExpectReported(cases);
}

// The research and shop rows: what each kind of row can pay and the daily count the two
// tables share.
TEST_F(CheckerFolderTest, ResearchAndShopRowsPayWhatTheirKindAllows) {
    // Hides the fixture's Case inside this test. A row number and a JSON patch replace the
    // callback, since the changes here all touch a single row.
    struct Case {
        const char* file;
        int row;  // 0-based
        // An object with the members to overwrite. The JSON library reads the nested braces, a
        // list of pairs that begin with a string, as an object and not as an array.
        Json change;
        const char* expected;
    };
    // Bounds are tried from both sides: PerNeedTime 0 lies under the minimum of 1, and 86400 is
    // itself refused. For the video flag both directions are covered, set on a row of another kind
    // and cleared on a video row.
    const Case cases[] = {
        {"Technology",
         0,
         {{"PerNeedTime", 0}},
         "Technology.json: record 1 (TechID 1): PerNeedTime must be at least 1"},
        {"Technology", 0, {{"PerNeedTime", 86400}}, "PerNeedTime must be below 86400"},
        {"Technology", 1, {{"AwardType", 5}}, "record 2 (TechID 2): AwardType must be 1 to 4"},
        {"Technology", 1, {{"LookAdvertising", 2}}, "LookAdvertising must be 0 or 1"},
        {"Technology", 2, {{"AwardCount", 0.5}}, "AwardCount must be at least 1"},
        {"Technology", 2, {{"ResourcesPicture", ""}}, "ResourcesPicture names no sprite"},
        {"Shop", 0, {{"AwardType", 1}}, "Shop.json: record 1 (TechID 1): AwardType must be 2 to 4"},
        {"Shop", 0, {{"PerNeedTime", -1}}, "PerNeedTime (the price) must be at least 0"},
        // A video button on an energy row would give the energy without a video.
        {"Shop", 0, {{"LookAdvertising", 1}}, "LookAdvertising 1 goes with AwardType 4"},
        {"Shop", 4, {{"LookAdvertising", 0}}, "LookAdvertising 1 goes with AwardType 4"},
        // Only video purchases count, so a limit on another row never applies.
        {"Shop", 1, {{"WatchCount", 3}}, "record 2 (TechID 2): WatchCount must be 0"},
        // A limited video row whose research row has no limit is never restarted by the day.
        {"Technology",
         4,
         {{"WatchCount", 0}},
         "Shop.json: record 5 (TechID 5): a daily limit needs a research row 5 with a daily "
         "limit"},
        {"Shop", 3, {{"IconName", ""}}, "Shop.json: record 4 (TechID 4): IconName names no sprite"},
    };
    for (const Case& c : cases) {
        Fresh();
        // Confirms that the fresh copy has no problem, so a reported line must come from the
        // patch.
        ASSERT_EQ(Check("Config"), "");
        // update overwrites only the members named in the patch; the others keep their shipped
        // values and cause no further problems.
        Rewrite(std::string("Config/") + c.file + ".json",
                [&](Json& rows) { rows[static_cast<size_t>(c.row)].update(c.change); });
        const std::string report = Check("Config");
        EXPECT_NE(report.find(c.expected), std::string::npos) << c.expected << "\n" << report;
    }
    // The shop's research-row check looks in the same folder's research table.
    Fresh();
    // Keeps research rows 1 to 4, which are still numbered in order. The table in Config is left
    // whole, so a check that looked there by mistake would not be caused to complain by this
    // change.
    Rewrite("Config_Audit/Technology.json",
            [](Json& rows) { rows.erase(rows.begin() + 4, rows.end()); });
    EXPECT_NE(Check("Config_Audit")
                  .find("Shop.json: record 6 (TechID 6): a daily limit needs a "
                        "research row 6"),
              std::string::npos);
}

TEST_F(CheckerFolderTest, PiggyBankAndWithdrawalVideoRows) {
    // A change receives both tables, so one list can serve cases for either. Cutting PigLevel to
    // one row leaves nothing but the row that marks the top. The number 100 is the first value
    // above the allowed 0 to 99.
    const std::pair<std::function<void(Json&, Json&)>, const char*> cases[] = {
        {[](Json& pig, Json&) { pig = Json::array({pig[0]}); },
         "PigLevel.json: the last row only marks the top level"},
        {[](Json& pig, Json&) { pig[1]["costAdCoin"] = 0; },
         "PigLevel.json: record 2 (level 2): costAdCoin must be at least 1"},
        {[](Json&, Json& video) { video[0]["id"] = 3; },
         "WithDrawVideo.json: record 1 (id 3): id 3 is also a WithDraw tier"},
        {[](Json&, Json& video) { video[1]["number"] = 100; },
         "WithDrawVideo.json: record 2 (id 12): number must be 0 to 99"},
        {[](Json&, Json& video) { video[2]["randomRatioMin"] = 0.5; },
         "WithDrawVideo.json: record 3 (id 13): randomRatioMin is above randomRatioMax"},
        {[](Json&, Json& video) {
             // Both ends go to 0 so that the minimum is not above the maximum, and the rule under
             // test is the one broken.
             video[0]["randomRatioMin"] = 0;
             video[0]["randomRatioMax"] = 0;
         },
         "WithDrawVideo.json: record 1 (id 11): randomRatioMax must be above 0"},
        {[](Json&, Json& video) { video[0]["amount"] = 0; },
         "WithDrawVideo.json: record 1 (id 11): amount must be above 0"},
    };
    // The expected lines name fixed ids such as 11 and 12, so both folders must keep these in the
    // same rows.
    for (const char* folder : {"Config", "Config_Audit"}) {
        for (const auto& [change, expected] : cases) {
            Fresh();
            ASSERT_EQ(Check(folder), "");
            // Read again for each case, since the copy has just been renewed.
            Json pig = Json::parse(test::ReadText(_dir.Path() / folder / "PigLevel.json"));
            Json video = Json::parse(test::ReadText(_dir.Path() / folder / "WithDrawVideo.json"));
            change(pig, video);
            // Both files are written back, including the one the case left alone; its values are
            // the same, so it adds no problem.
            test::WriteText(_dir.Path() / folder / "PigLevel.json", TableFileText(pig));
            test::WriteText(_dir.Path() / folder / "WithDrawVideo.json", TableFileText(video));
            const std::string report = Check(folder);
            EXPECT_NE(report.find(expected), std::string::npos)
                << folder << ": " << expected << "\n"
                << report;
        }
    }
}

}  // namespace
}  // namespace quox
