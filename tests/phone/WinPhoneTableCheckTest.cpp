// quox-tables check on the phone lottery's tables: a copy of the shipped folder checks clean,
// and each broken cross-reference of the wheel, the notices and the robots is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tables/TableChecker.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

// Each test works on its own copy of the shipped tables and overwrites only the ones it wants
// broken, so the checker still finds the other tables that cross-references may lead to.
class WinPhoneTableCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests running at the same time don't write into
        // each other's folder.
        dir = fs::temp_directory_path() /
              ("quox_phone_check_" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a stopped run may have left behind; copy_file below throws if its target
        // already exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "Config");
        for (const auto& entry :
             fs::directory_iterator(fs::path(QUOX_SOURCE_DIR) / "assets/Config")) {
            fs::copy_file(entry.path(), dir / "Config" / entry.path().filename());
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& asset, const std::string& text) {
        // Opening the stream empties the old file, and the temporary closes at the end of the
        // statement, so the text is on disk before the next check reads it.
        std::ofstream(dir / "Config" / (asset + ".json")) << text;
    }
    std::vector<std::string> Problems() {
        std::vector<std::string> lines;
        // Checks the folder afresh on each call, so it sees the tables as the last Write left
        // them.
        for (const TableProblem& p : TableChecker::CheckFolder((dir / "Config").string())) {
            lines.push_back(p.ToString());
        }
        return lines;
    }
    // The defaults make a valid slot; a test passes a bad count, weight or draw limit where it
    // wants one refused.
    static std::string Slot(int round, int index, int type, int count = 5, int weight = 10,
                            int maxDraw = 1) {
        return "{\"round\":" + std::to_string(round) + ",\"rewardIndex\":" + std::to_string(index) +
               ",\"rewardType\":" + std::to_string(type) +
               ",\"rewardName\":\"n\",\"count\":" + std::to_string(count) +
               ",\"weight\":" + std::to_string(weight) +
               ",\"maxDrawCount\":" + std::to_string(maxDraw) + "}";
    }
    // Builds eight slots with indexes 0 to 7. The slot at cashIndex gets type 4 and the others
    // cycle through 1, 2 and 3, so an index outside 0 to 7 gives a round without a cash slot.
    static std::string Round(int round, int cashIndex = 3) {
        std::string text;
        for (int i = 0; i < 8; ++i) {
            text += (i ? "," : "") + Slot(round, i, i == cashIndex ? 4 : i % 3 + 1);
        }
        return text;
    }

    fs::path dir;
};

TEST_F(WinPhoneTableCheckTest, TheShippedTablesCheckClean) {
    EXPECT_TRUE(Problems().empty()) << ::testing::PrintToString(Problems());
}

// Breaks four tables at once and looks for each expected line among the problems, so one run of
// the checker proves that a fault in one table doesn't hide those in another.
TEST_F(WinPhoneTableCheckTest, BrokenWheelNoticesAndRobotsAreNamed) {
    // Round 1 is valid and round 2 lacks its cash slot. Round 3 has two slots, and the second is
    // wrong in index, type, count and weight together. It is record 18 because 8 + 8 + 1 records
    // come before it.
    Write("WinPhoneTurntableRewards", "[" + Round(1) + "," + Round(2, 9) + "," + Slot(3, 0, 4) +
                                          "," + Slot(3, 2, 12, 0, -1) + "]");
    // The first notice lacks the word for the player and the second has a negative prob. With 0
    // and -3 none is positive, which gives a third line for the table as a whole.
    Write("WinPhoneNoticeConfig",
          R"([{"id":1,"desc":"恭喜获得手机","prob":0},{"id":2,"desc":"恭喜玩家获得","prob":-3}])");
    Write("WinPhoneRobotConfig", R"([{"id":"wp_1","nickName":""}])");
    Write(
        "WinPhoneMisc",
        R"([{"openFunction":true,"addTurnCountStartLevel":5,"startTime":"","endTime":"","huaWeiChipMax":0,"RMBChipMax":100,"signPhoneChipStr":"10,x"}])");
    const std::vector<std::string> want = {
        "WinPhoneTurntableRewards.json: round 2: has no cash slot (rewardType 4), which is paid "
        "when every other slot is full",
        "WinPhoneTurntableRewards.json: round 3: must have 8 slots, it has 2",
        "WinPhoneTurntableRewards.json: record 18 (round 3, rewardIndex 2): rewardIndex must be 1 "
        "(the slots of a round are its wheel indexes 0 to 7 in order)",
        "WinPhoneTurntableRewards.json: record 18 (round 3, rewardIndex 2): rewardType 12 is no "
        "prize kind (1 to 8): the slot pays nothing",
        "WinPhoneTurntableRewards.json: record 18 (round 3, rewardIndex 2): count must be at "
        "least 1",
        "WinPhoneTurntableRewards.json: record 18 (round 3, rewardIndex 2): weight must not be "
        "negative",
        "WinPhoneNoticeConfig.json: record 1 (id 1): desc must name the winner \"玩家\" (a "
        "robot's name goes there)",
        "WinPhoneNoticeConfig.json: record 2 (id 2): prob must not be negative",
        "WinPhoneNoticeConfig.json: no notice has a positive prob (the notice bar stays hidden)",
        "WinPhoneRobotConfig.json: record 1 (id wp_1): nickName is empty",
        "WinPhoneMisc.json: record 1: huaWeiChipMax must be at least 1",
        "WinPhoneMisc.json: record 1: signPhoneChipStr \"10,x\" is not a list of chip counts",
    };
    const std::vector<std::string> found = Problems();
    for (const std::string& line : want) {
        // Only the presence of a line is required, so neither the order of the problems nor
        // further ones matter; on a miss the message prints all that was found.
        EXPECT_NE(std::find(found.begin(), found.end(), line), found.end())
            << line << "\nfound: " << ::testing::PrintToString(found);
    }
    // The other tables are still broken from above, so this second check also has to search for
    // its line instead of comparing the whole list.
    Write("WinPhoneTurntableRewards", "[" + Round(1) + "," + Round(3) + "]");
    const std::vector<std::string> gap = Problems();
    EXPECT_NE(std::find(gap.begin(), gap.end(),
                        "WinPhoneTurntableRewards.json: round 2: has no slots (rounds 1 to 3 and "
                        "every round up to the last must have them; the wheel stops before it)"),
              gap.end())
        << ::testing::PrintToString(gap);
}

}  // namespace
}  // namespace quox
