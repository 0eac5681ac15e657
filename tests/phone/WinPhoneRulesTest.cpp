// The phone lottery's rules over its tables: the weighted draw and what it skips, the cash
// slot when nothing is left, the round change, the chip caps, the sign-in chips, when the
// lottery is open, the notices, and a tampered record brought back into range.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "save/PlayerData.h"
#include "save/WinPhoneData.h"
#include "tables/TableManager.h"
#include "tables/WinPhoneNoticeConfigTbl.h"
#include "tables/WinPhoneRobotConfigTbl.h"
#include "tables/WinPhoneTurntableRewardsTbl.h"

namespace quox {
namespace {

// Each test loads small tables of its own from JSON text and calls the rules directly, with no
// screen. The tables belong to the static TableManager, so they are cleared on both sides of a
// test, and the clock is fixed for rules that depend on the date.
class WinPhoneRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TableManager::Clear();
        // The default row opens the lottery, caps both chip kinds at 100 and gives 10 and then 20
        // chips for signing in; a test that needs other values calls Misc again.
        Misc(
            R"({"openFunction":true,"huaWeiChipMax":100,"RMBChipMax":100,"signPhoneChipStr":"10,20"})");
    }
    void TearDown() override { TableManager::Clear(); }

    // Replaces the whole table by this one row, so a column left out of it isn't carried over from
    // the row before.
    void Misc(const std::string& row) {
        ASSERT_TRUE(TableManager::RefreshTbl("WinPhoneMisc", "[" + row + "]"));
    }
    // Rows "round index type count weight maxDrawCount".
    void Wheel(const std::vector<std::array<int, 6>>& rows) {
        std::string text = "[";
        for (const auto& r : rows) {
            // The text starts as a lone bracket, so a length above 1 means that a row is already
            // there and a comma is due.
            text += (text.size() > 1 ? "," : "") + std::string("{\"round\":") +
                    std::to_string(r[0]) + ",\"rewardIndex\":" + std::to_string(r[1]) +
                    ",\"rewardType\":" + std::to_string(r[2]) +
                    ",\"rewardName\":\"n\",\"count\":" + std::to_string(r[3]) +
                    ",\"weight\":" + std::to_string(r[4]) +
                    ",\"maxDrawCount\":" + std::to_string(r[5]) + "}";
        }
        ASSERT_TRUE(TableManager::RefreshTbl("WinPhoneTurntableRewards", text + "]"));
    }
    // Looks the table up on each call, so a test that loads a second wheel reads the new rows and
    // not the old ones.
    const WinPhoneTurntableRewardsTbl& WheelTbl() {
        return *TableManager::GetTable<WinPhoneTurntableRewardsTbl>();
    }
    const WinPhoneMiscTbl& MiscTbl() { return *TableManager::GetTable<WinPhoneMiscTbl>(); }
    // How often each slot is drawn in n draws.
    std::map<int, int> Draws(const WinPhoneData& data, int n) {
        std::map<int, int> drawn;
        for (int i = 0; i < n; ++i) {
            auto row = WheelTbl().RandomTurntableReward(data, MiscTbl());
            // A draw that yields no row is counted under -1, which no slot uses as its index.
            drawn[row ? row->rewardIndex : -1]++;
        }
        return drawn;
    }

    ManualClock clock{DateTime::From(2026, 3, 10, 9, 0, 0)};
    // Takes the clock declared above it, so the order of the two matters: members are destroyed in
    // reverse, and the clock outlives its scope.
    ScopedClock scoped{clock};
};

TEST_F(WinPhoneRulesTest, TheDrawFollowsTheCumulativeWeightsOfTheUsableSlots) {
    // A fixed seed repeats the same draws on every run, so the tolerances below can't fail by
    // chance now and then.
    Random::Seed(7);
    // Slot 0 weight 10 (keys 0–10: 11 of 31 draws), slot 1 weight 20, slot 2 weight 0 takes
    // over slot 1's key, slot 3 is used up, slot 4 is full.
    Wheel({{1, 0, 1, 5, 10, -1},
           {1, 1, 2, 5, 20, 3},
           {1, 2, 3, 5, 0, 2},
           {1, 3, 5, 5, 50, 1},
           {1, 4, 6, 5, 50, -1},
           {2, 0, 4, 5, 100, -1}});
    WinPhoneData data;
    // One draw against a maxDrawCount of 1 uses slot 3 up.
    data.DrawCountList = {{3, 1}};
    // Slot 4 would bring this count to 96 + 5 = 101, past the cap of 100, so its weight of 50
    // drops out of the sum.
    data.HFChipCount2 = 96;
    const auto drawn = Draws(data, 6200);
    EXPECT_EQ(drawn.count(1), 0u);
    EXPECT_EQ(drawn.count(3), 0u);
    EXPECT_EQ(drawn.count(4), 0u);
    EXPECT_NEAR(drawn.at(0) / 6200.0, 11.0 / 31, 0.03);
    // The keys run from 0 to 30 with both ends included. Slot 2 adds nothing to the sum of 30 and
    // so stands at the key of slot 1, taking the 20 keys from 11 to 30.
    EXPECT_NEAR(drawn.at(2) / 6200.0, 20.0 / 31, 0.03);
}

// Two cash slots are in the round, both drawn out. The one that comes first in the table, with 10
// chips, has to win over the later one with 20.
TEST_F(WinPhoneRulesTest, WhenNothingIsLeftTheRoundsFirstCashSlotIsPaid) {
    Wheel({{1, 0, 1, 5, 10, 1}, {1, 1, 4, 10, 10, 1}, {1, 2, 4, 20, 10, 1}, {2, 0, 1, 5, 10, 1}});
    WinPhoneData data;
    // Each slot of round 1 has a maxDrawCount of 1 and one draw here, so the weighted draw has no
    // candidate left.
    data.DrawCountList = {{0, 1}, {1, 1}, {2, 1}};
    const auto row = WheelTbl().RandomTurntableReward(data, MiscTbl());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->rewardIndex, 1);
    EXPECT_EQ(row->rewardType, WinPhoneMiscTbl::MONEY);
    data.CurrentRound = 2;
    // Round 2 has a single slot of type 1; once it is drawn out there is no cash slot to fall back
    // on, and the result is empty.
    data.DrawCountList = {{0, 1}};
    EXPECT_FALSE(WheelTbl().RandomTurntableReward(data, MiscTbl())) << "no cash slot in round 2";
    data.CurrentRound = 5;
    EXPECT_FALSE(WheelTbl().RandomTurntableReward(data, MiscTbl())) << "a round without slots";
}

// The cap itself may be reached: 90 + 10 = 100 is not full, 91 + 10 = 101 is. With one sign-in,
// 100 chips count as 90, so the slot still fits; with two they count as 70.
TEST_F(WinPhoneRulesTest, AChipKindIsFullWhenTheSlotWouldTakeItPastItsCap) {
    Wheel({{1, 0, 1, 10, 1, -1}, {1, 1, 4, 10, 1, -1}, {1, 2, 9, 10, 1, -1}});
    struct Case {
        int phone, cash, signs;
        bool phoneFull, cashFull;
    };
    // The sign-in chips (10, then 20 more) do not count against the cap.
    const Case cases[] = {{90, 90, 0, false, false},
                          {91, 91, 0, true, true},
                          {100, 0, 1, false, false},
                          {100, 0, 0, true, false},
                          {100, 0, 2, false, false}};
    for (const Case& c : cases) {
        WinPhoneData data;
        data.PhoneChipCount1 = c.phone;
        data.RMBChipCount = c.cash;
        data.HasSignCount = c.signs;
        const auto& rows = WheelTbl().GetRound(1);
        EXPECT_EQ(WinPhoneTurntableRewardsTbl::ChipIsFull(rows[0], data, MiscTbl()), c.phoneFull)
            << c.phone << " chips, " << c.signs << " sign-ins";
        EXPECT_EQ(WinPhoneTurntableRewardsTbl::ChipIsFull(rows[1], data, MiscTbl()), c.cashFull)
            << c.cash << " cash chips";
        // Type 9 is no chip kind, so no cap applies to it whatever the counts are.
        EXPECT_FALSE(WinPhoneTurntableRewardsTbl::ChipIsFull(rows[2], data, MiscTbl()));
    }
}

// A slot pays at most up to PrizeChips but is counted as drawn in full. The starting 95 chips plus
// 10 stop at 100, and the second payment of the same slot adds nothing more.
TEST_F(WinPhoneRulesTest, PayingASlotCountsItAndStopsTheChipsAtThePrize) {
    Wheel({{1, 3, 2, 10, 1, 2}, {1, 5, 9, 10, 1, 2}});
    WinPhoneData data;
    data.JDChipCount1 = 95;
    const auto& rows = WheelTbl().GetRound(1);
    data.DoPlay(rows[0]);
    data.DoPlay(rows[0]);
    // Type 9 pays no chips, but the turn still raises PlayCount and the draw count of slot 5.
    data.DoPlay(rows[1]);
    EXPECT_EQ(data.JDChipCount1, WinPhoneData::PrizeChips);
    EXPECT_EQ(data.PlayCount, 3);
    EXPECT_EQ(data.DrawCount(3), 2);
    EXPECT_EQ(data.DrawCount(5), 1);
    // A slot without an entry in the draw list reads as zero draws.
    EXPECT_EQ(data.DrawCount(0), 0);
    EXPECT_FALSE(data.HasDrawn(0));
    data.Sign(30);
    // 30 + 80 would be 110. The chips stop at the prize while the sign-in is still counted and
    // stamped with the fixed clock's time.
    data.Sign(80);
    EXPECT_EQ(data.PhoneChipCount1, WinPhoneData::PrizeChips);
    EXPECT_EQ(data.HasSignCount, 2);
    EXPECT_EQ(data.LastSignTime, "2026-03-10 09:00:00");
}

// A slot holds the round back until its maxDrawCount is reached, until one draw if that is -1, and
// not at all if it is 0. A full chip kind counts as done as well: slot 3 gives 10, so 95 chips
// release it without a draw and 0 chips don't.
TEST_F(WinPhoneRulesTest, TheRoundMovesOnWhenEveryCountedSlotIsDrawnOut) {
    // Slot 0 twice, slot 1 unlimited (once), slot 2 not counted, slot 3 full.
    Wheel({{1, 0, 1, 5, 1, 2},
           {1, 1, 4, 5, 1, -1},
           {1, 2, 2, 5, 1, 0},
           {1, 3, 7, 10, 1, 3},
           {2, 0, 4, 5, 1, 1},
           {3, 0, 4, 5, 1, 1}});
    struct Case {
        std::vector<WinPhoneDrawCount> draws;
        int air;
        bool moves;
    };
    const Case cases[] = {
        {{}, 95, false},
        {{{0, 2}}, 95, false},
        {{{0, 1}, {1, 1}}, 95, false},
        {{{0, 2}, {1, 1}}, 0, false},  // slot 3 still to draw
        {{{0, 2}, {1, 1}}, 95, true},
        {{{0, 3}, {1, 9}, {2, 0}}, 95, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        WinPhoneData data;
        data.DrawCountList = cases[i].draws;
        data.AIRChipCount = cases[i].air;
        EXPECT_EQ(WheelTbl().UpdateTurntableRewardPoolRound(data, MiscTbl()), cases[i].moves)
            << "case " << i;
        EXPECT_EQ(data.CurrentRound, cases[i].moves ? 2 : 1) << "case " << i;
        // Moving on empties the draw list, as the slot indexes start again from 0 in the new
        // round; without a move the list stays untouched.
        EXPECT_EQ(data.DrawCountList.size(), cases[i].moves ? 0 : cases[i].draws.size())
            << "case " << i;
    }
    // This record is drawn out in round 3 and is used again below, where the same state moves on
    // once a fourth round exists.
    WinPhoneData last;
    last.CurrentRound = 3;
    last.DrawCountList = {{0, 1}};
    EXPECT_FALSE(WheelTbl().UpdateTurntableRewardPoolRound(last, MiscTbl())) << "MAX_ROUND";
    EXPECT_EQ(WheelTbl().MaxRound(), WinPhoneMiscTbl::MAX_ROUND);

    // A table of four rounds raises the last round; one of two never moves into nothing.
    Wheel({{1, 0, 4, 5, 1, 1}, {2, 0, 4, 5, 1, 1}, {3, 0, 4, 5, 1, 1}, {4, 0, 4, 5, 1, 1}});
    EXPECT_EQ(WheelTbl().MaxRound(), 4);
    EXPECT_TRUE(WheelTbl().UpdateTurntableRewardPoolRound(last, MiscTbl()));
    EXPECT_EQ(last.CurrentRound, 4);
    Wheel({{1, 0, 4, 5, 1, 1}, {2, 0, 4, 5, 1, 1}});
    // Round 2 is drawn out, but this table has no slots for round 3, so the record stays where it
    // is.
    last.CurrentRound = 2;
    last.DrawCountList = {{0, 1}};
    EXPECT_FALSE(WheelTbl().UpdateTurntableRewardPoolRound(last, MiscTbl()));
}

// An entry that is no number is logged and left out while its neighbours are kept, and blanks
// around a number are accepted. The sum for a number of sign-ins takes that many entries from the
// front.
TEST_F(WinPhoneRulesTest, TheSignInChipsAreReadOnceAndSummedByBonus) {
    Misc(R"({"openFunction":true,"signPhoneChipStr":"10, 20,x,5"})");
    // The capture starts after the table is loaded and still sees the message, so the text is
    // split when the list is first asked for, not on loading.
    LogCapture log;
    EXPECT_EQ(MiscTbl().GetSignPhoneChipList(), (std::vector<int>{10, 20, 5}));
    EXPECT_TRUE(log.Has("signPhoneChipStr: not a chip count: x"));
    EXPECT_EQ(MiscTbl().GetSignPhoneCount(0), 0);
    EXPECT_EQ(MiscTbl().GetSignPhoneCount(2), 30);
    // Asking for more sign-ins than there are entries gives the sum of them all: 10 + 20 + 5 = 35.
    EXPECT_EQ(MiscTbl().GetSignPhoneCount(9), 35);
    // A new row brings a new list; the one parsed before must not outlive its table.
    Misc(R"({"openFunction":true,"signPhoneChipStr":""})");
    EXPECT_TRUE(MiscTbl().GetSignPhoneChipList().empty());
}

// The clock stands at March 10. A start on March 4 makes that the seventh day, still open; a start
// on March 3 is over, with day -1. A start in the future or an empty one keeps the lottery closed
// even when the day passed in is 1.
TEST_F(WinPhoneRulesTest, TheLotteryIsOpenWhileTheSevenDayEventRuns) {
    struct Case {
        const char* misc;
        const char* start;
        int day;
        bool open;
    };
    const Case cases[] = {
        {R"({"openFunction":true})", "2026-03-10", 1, true},
        {R"({"openFunction":true})", "2026-03-04", 7, true},
        {R"({"openFunction":true})", "2026-03-03", -1, false},
        {R"({"openFunction":true})", "2026-03-11", 1, false},
        {R"({"openFunction":true})", "", 1, false},
        {R"({"openFunction":false})", "2026-03-10", 1, false},
    };
    for (const Case& c : cases) {
        Misc(c.misc);
        EXPECT_EQ(MiscTbl().IsOpen(c.start, c.day), c.open) << c.misc << " " << c.start;
    }
    // Without any row there is no switch to read, and the answer is closed.
    ASSERT_TRUE(TableManager::RefreshTbl("WinPhoneMisc", "[]"));
    EXPECT_FALSE(MiscTbl().IsOpen("2026-03-10", 1));
}

// Probs of 3, 1 and 0 add up to 4, so the first notice should come up in 3/4 of the draws and the
// last in none.
TEST_F(WinPhoneRulesTest, NoticesFollowTheirProbAndNameARobot) {
    Random::Seed(3);
    ASSERT_TRUE(TableManager::RefreshTbl("WinPhoneNoticeConfig", R"([
        {"id":1,"desc":"恭喜玩家获得手机碎片x5","prob":3},
        {"id":2,"desc":"恭喜玩家获得耳机","prob":1},
        {"id":3,"desc":"never","prob":0}])"));
    ASSERT_TRUE(TableManager::RefreshTbl("WinPhoneRobotConfig",
                                         R"([{"id":"wp_1","nickName":"一二三四五六七八九"}])"));
    const auto& notices = *TableManager::GetTable<WinPhoneNoticeConfigTbl>();
    std::map<int, int> drawn;
    for (int i = 0; i < 4000; ++i) {
        // The result is used without a check, which holds here because two of the rows have a
        // positive prob.
        drawn[notices.GetNoticeConfigByPro()->id]++;
    }
    EXPECT_EQ(drawn.count(3), 0u);
    EXPECT_NEAR(drawn[1] / 4000.0, 0.75, 0.04);
    const auto lines =
        notices.GetWinPhoneNotices(*TableManager::GetTable<WinPhoneRobotConfigTbl>(), 20);
    ASSERT_EQ(lines.size(), 20u);
    for (const std::string& line : lines) {
        // The nine-character name is cut to its first seven characters and put in place of the
        // word for the player. The cut goes by characters, not bytes, as each of these takes three
        // bytes in UTF-8.
        EXPECT_TRUE(line == "恭喜一二三四五六七获得手机碎片x5" ||
                    line == "恭喜一二三四五六七获得耳机")
            << line;
    }
    // A notice needs a name to show, so without robots the list is empty rather than filled with
    // unfinished lines.
    ASSERT_TRUE(TableManager::RefreshTbl("WinPhoneRobotConfig", "[]"));
    EXPECT_TRUE(
        notices.GetWinPhoneNotices(*TableManager::GetTable<WinPhoneRobotConfigTbl>(), 5).empty());
}

// Repair moves each value to the nearest end of its range: too many chips to the prize, negative
// counts to 0, round 0 to round 1. Each record is repaired in place.
TEST_F(WinPhoneRulesTest, ATamperedLotteryRecordIsBroughtBackIntoRange) {
    WinPhoneData data;
    data.PhoneChipCount2 = 5000;
    data.RMBChipCount = -4;
    data.CurrentRound = 0;
    data.DrawCountList = {{2, -1}};
    LogCapture log;
    data.Repair();
    EXPECT_EQ(data.PhoneChipCount2, WinPhoneData::PrizeChips);
    EXPECT_EQ(data.RMBChipCount, 0);
    EXPECT_EQ(data.CurrentRound, 1);
    EXPECT_EQ(data.DrawCountList[0].Count, 0);
    EXPECT_TRUE(
        log.Has("player record: WinPhoneData.PhoneChipCount2 5000 is out of range, "
                "repaired to 100"));

    // The lottery record sits inside the player record, so repairing the outer one has to reach
    // the inner chip count too.
    PlayerData player;
    player.WinPhoneTurnCount = 50;
    player.AddressList = {"王小明"};
    player.WinPhoneData.AIRChipCount = 101;
    player.Repair();
    EXPECT_EQ(player.WinPhoneTurnCount, 10);
    // The list is filled up with empty strings to its three places, and the entry already there
    // keeps its position.
    EXPECT_EQ(player.AddressList, (std::vector<std::string>{"王小明", "", ""}));
    EXPECT_EQ(player.WinPhoneData.AIRChipCount, WinPhoneData::PrizeChips);
    EXPECT_TRUE(log.Has("player record: AddressList has 1 entries, repaired to 3"));
}

}  // namespace
}  // namespace quox
